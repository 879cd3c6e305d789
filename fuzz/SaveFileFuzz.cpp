// The save file as the engine reads it: the slot labels, each slot with its
// screen and variables, and the common record. The input is the file before
// scrambling; it is scrambled with the save key first, so mutations reach the
// records. The file is read once, and every load takes its record from that
// reading as the engine's own loads do from theirs.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/QVGameDefinition.h"
#include "engine/save/QVSaveFile.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVObjectList.h"
#include "foundation/TextUtil.h"
#include "script/QVGameParamVar.h"
#include "support/FuzzFiles.h"

namespace {

// One variable of every stored kind, in the slots and in the common record:
// the statements are read once, and run on each input's fresh variables.
void defineStored(QVVarTable& scope) {
    static const auto statements = [] {
        const struct {
            const char* mode;
            const char* name;
            const char* value;
        } kVars[] = {{"DefStrage", "$num", "12"},
                     {"DefStrage", "$text", "text"},
                     {"ListStrage", "$list", "x;y;z"},
                     {"DataHandleStrage", "$handle", ""},
                     {"BinaryStrage", "$bin", ""},
                     {"CommonDefStrage", "$cnum", "1"},
                     {"CommonListStrage", "$clist", "a;b"},
                     {"CommonDataHandleStrage", "$chandle", ""}};
        std::vector<std::unique_ptr<QVGameParamVar>> out;
        for (const auto& v : kVars) {
            auto statement = std::make_unique<QVGameParamVar>();
            if (!statement->setTextByName("VarMode", v.mode) ||
                !statement->setTextByName(v.name, v.value))
                __builtin_trap();
            out.push_back(std::move(statement));
        }
        return out;
    }();
    for (const auto& statement : statements)
        if (!scope.execVarStatement(*statement)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    // Each record's default time is a local date: with a zone named, the C
    // library no longer looks at /etc/localtime again for each one.
    static const bool zoned = setenv("TZ", "UTC0", 1) == 0;
    (void)zoned;
    static const std::string key = QVSaveFile::buildKey(QVGameDefinition());
    // Variables are defined only for a file that reads: what the first ones
    // of a process set up once is set up here, so that it shows in no input's
    // coverage.
    static const bool defined = [] {
        QVVarTable scope(nullptr, nullptr);
        defineStored(scope);
        return true;
    }();
    (void)defined;
    std::vector<uint8_t> bytes(data, data + size);
    xorBuffer(bytes.data(), static_cast<int>(bytes.size()),
              reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()));
    startFuzzFiles();
    const std::string path = putFuzzFile("qvs_usr.dat", bytes.data(), bytes.size());

    QVObjectList records;
    if (!QVSaveFile(path, key).readRecords(records)) return 0;
    std::array<QVSlotTime, 3> times;
    std::array<std::string, 3> titles;
    QVSaveFile::listSlots(records, times, titles);
    QVVarTable global(nullptr, nullptr);
    defineStored(global);
    QVSaveFile::VarMap slotVars;
    global.collectStored(slotVars, QVVarEntry::kStorageSlot);
    for (int slot = 1; slot <= QVSaveFile::kSlots; ++slot) {
        QVSlotTime time;
        QVSlotInfo info;
        QVSaveFile::loadSlot(records, slot, time, info, slotVars);
    }
    QVSaveFile::VarMap common;
    global.collectStored(common, QVVarEntry::kStorageCommon);
    QVSaveFile::loadGlobals(records, common);
    std::string text;
    for (const auto& [name, entry] : slotVars) text = entry->valueText();
    for (const auto& [name, entry] : common) text = entry->valueText();
    return 0;
}
