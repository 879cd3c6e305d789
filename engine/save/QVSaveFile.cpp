/*
 * Moves script variables, slot times and screen state between memory and a keyed file of four
 * records. A save reads the existing records or starts with fresh ones, refills a single record
 * from blank and writes the whole list, so the other three carry over. A load reads the records
 * and copies one of them into the caller's structures and variables. Variables are matched by name
 * against the caller's map, which alone decides what is saved and what may change. The object
 * holds just the path and the key, so nothing read is kept between calls.
 */
#include "engine/save/QVSaveFile.h"

#include <ctime>
#include <memory>

#include "datanode/QVDataRoot.h"
#include "engine/run/QVGameDefinition.h"
#include "engine/save/QVSaveData.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarValue.h"
#include "foundation/QVBinaryValue.h"
#include "foundation/QVObjectList.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/sys/GamePath.h"
#include "platform/sys/LocalTime.h"
#include "platform/text/Format.h"
#include "script/QVCompiledFile.h"
#include "script/QVNodeText.h"

namespace {

// Set in a stored type word when the variable holds an object. The remaining bits are then the
// object's kind; without the flag the word is the plain type.
constexpr uint32_t kComplexFlag = 0x10000000;
// The index in the list is the slot number, with the common record at 0, so this must stay kSlots
// + 1.
constexpr int kRecords = 4;

// Variable k owns a block of ids: field 0 is its name, 1 its type word and 2 its value. For k = 2
// and field 1 the id is 20001 + 200 + 1 = 20202.
int varId(int k, int field) {
    return QVSaveData::kVarBase + QVSaveData::kVarStep * k + field;
}

// Stores the used word and then the seconds, low byte first on every machine. Seconds of
// 0x01020304 become the bytes 04 03 02 01 at positions 4 to 7.
void putTime(QVSaveData& record, const QVSlotTime& time) {
    uint8_t bytes[8];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(time.used >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(time.seconds >> (8 * i));
    }
    record.set(QVSaveData::kTime, std::make_unique<QVBinaryValue>(bytes, 8u));
}

// A missing or short block leaves the caller's time as it was.
bool getTime(const QVSaveData& record, QVSlotTime& time) {
    QVBinaryTable::Block block;
    if (!record.get(QVSaveData::kTime, block) || !block.data || block.length < 8) return false;
    time.used = 0;
    time.seconds = 0;
    for (int i = 0; i < 4; ++i) {
        time.used |= static_cast<uint32_t>(block.data[i]) << (8 * i);
        time.seconds |= static_cast<uint32_t>(block.data[4 + i]) << (8 * i);
    }
    return true;
}

// Null for an index outside the list and for an item of another class, so one test covers both.
QVSaveData* recordAt(QVObjectList& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.items().size()) return nullptr;
    return dynamic_cast<QVSaveData*>(list.items()[static_cast<size_t>(index)]);
}

}  // namespace

std::string QVSaveFile::fileName(const std::string& folder, bool perGame,
                                 const std::string& scriptName) {
    if (!perGame) return plat::fs::joinFolder(folder, "qvs_usr.dat");
    // The script name is the game's: a name that leaves the folder gives no
    // file, so saves fail and loads find nothing.
    std::string path;
    plat::fs::gamePath(folder, plat::format("%s_usr.dat", scriptName.c_str()), path);
    return path;
}

// Writing and reading both use this key, so the setting must be the same for a file to be read
// back.
std::string QVSaveFile::buildKey(const QVGameDefinition& definition) {
    std::string material = definition.getString("Definition", kKeySetting, "");
    std::string key;
    int length = 0;
    buildGameDataKey(key, length, material.c_str());
    // Material that XORs to nothing but zero bytes would leave the file plain.
    if (key.find_first_not_of('\0') == std::string::npos) buildGameDataKey(key, length, nullptr);
    return key;
}

bool QVSaveFile::readRecords(QVObjectList& list) const {
    QVFileHeader header;
    if (!list.serializePath(false, path_.c_str(), QVSaveData::create, &header,
                            reinterpret_cast<const uint8_t*>(key_.data()),
                            static_cast<int>(key_.size())))
        return false;
    // The list is already filled when the version is compared, so after a false result its content
    // must not be used.
    return header.version() == kVersion;
}

// Afterwards the list holds exactly four records of the right class, which is why the saves use
// recordAt without a null test. It is all or nothing: a file with three records is replaced by
// four fresh ones.
void QVSaveFile::readOrFresh(QVObjectList& list) const {
    if (readRecords(list) && list.items().size() == static_cast<size_t>(kRecords)) {
        bool all = true;
        for (int i = 0; i < kRecords; ++i) all = all && recordAt(list, i);
        if (all) return;
    }
    // A failed reading may have left items behind, and they would shift the fresh records away
    // from their slot numbers.
    list.clear();
    for (int i = 0; i < kRecords; ++i) list.add(new QVSaveData());
}

bool QVSaveFile::write(QVObjectList& list) const {
    // readRecords accepts this version only, so both must change together.
    QVFileHeader header = QVFileHeader::build(kVersion, kTitle);
    if (!list.serializePath(true, path_.c_str(), QVSaveData::create, &header,
                            reinterpret_cast<const uint8_t*>(key_.data()),
                            static_cast<int>(key_.size()))) {
        traceOut("failed save file write. path=%s (%s)", path_.c_str(),
                 plat::fs::lastError().c_str());
        return false;
    }
    return true;
}

// For a save, time.used comes from the caller and time.seconds is filled in here. For a load, a
// file that does not read leaves all arguments untouched.
bool QVSaveFile::saveLoadSlot(bool save, int slot, QVSlotTime& time, QVSlotInfo& info,
                              const VarMap& variables) {
    // Slot 0 is refused because the common record has its own functions.
    if (slot < 1 || slot > kSlots) return false;
    QVObjectList list;
    if (save) {
        readOrFresh(list);
        QVSaveData* record = recordAt(list, slot);
        // Afresh: ids an earlier save wrote must not outlive what this one shows.
        QVSaveData().copyTo(*record);
        // The caller's time gets the new seconds before the write, so it changes even if the write
        // fails. The used word is stored as given, and with 0 the slot would be listed as NO DATA.
        time.seconds = static_cast<uint32_t>(plat::wallSeconds());
        putTime(*record, time);
        record->addText(QVSaveData::kGameName, info.gameName.c_str());
        record->addText(QVSaveData::kLabel, info.label.c_str());
        // The layers use ids 40011, 40021 and 40031. Layers 1 and 2 add their position right
        // behind, so layer 1 has x at 40022 and y at 40023; layer 0 stores no position.
        for (int i = 0; i < 3; ++i) {
            auto l = static_cast<size_t>(i);
            // The record was just blanked, so the absent id is what marks the layer as empty.
            if (info.picture[l].empty()) continue;
            record->addText(QVSaveData::kPicture + 10 * i, info.picture[l].c_str());
            if (i == 0) continue;
            record->addText(QVSaveData::kPicture + 10 * i + 1, fromInt(info.x[l]).c_str());
            record->addText(QVSaveData::kPicture + 10 * i + 2, fromInt(info.y[l]).c_str());
        }
        if (!info.music.empty()) record->addText(QVSaveData::kMusic, info.music.c_str());
        record->addText(QVSaveData::kMessageShown, info.messageShown ? "1" : "0");
        serializeVariables(true, *record, variables);
        return write(list);
    }
    return readRecords(list) && loadSlot(list, slot, time, info, variables);
}

bool QVSaveFile::loadSlot(QVObjectList& list, int slot, QVSlotTime& time, QVSlotInfo& info,
                          const VarMap& variables) {
    if (slot < 1 || slot > kSlots) return false;
    QVSaveData* record = recordAt(list, slot);
    if (!record) return false;
    // The result is not needed: a record without a time keeps the caller's.
    getTime(*record, time);
    record->getString(QVSaveData::kGameName, info.gameName);
    record->getString(QVSaveData::kLabel, info.label);
    record->getString(QVSaveData::kTitle, info.title);
    for (int i = 0; i < 3; ++i) {
        auto l = static_cast<size_t>(i);
        record->getString(QVSaveData::kPicture + 10 * i, info.picture[l]);
        if (i == 0) continue;
        std::string n;
        if (record->getString(QVSaveData::kPicture + 10 * i + 1, n)) info.x[l] = toInt(n);
        if (record->getString(QVSaveData::kPicture + 10 * i + 2, n)) info.y[l] = toInt(n);
    }
    record->getString(QVSaveData::kMusic, info.music);
    std::string shown;
    if (record->getString(QVSaveData::kMessageShown, shown)) info.messageShown = toInt(shown) != 0;
    // The load succeeds even if the variable list breaks off; variables taken before that point
    // keep their loaded values.
    serializeVariables(false, *record, variables);
    return true;
}

bool QVSaveFile::saveLoadGlobals(bool save, const VarMap& variables) {
    QVObjectList list;
    if (save) {
        readOrFresh(list);
        QVSaveData* record = recordAt(list, 0);
        // Blanking the record drops variables that are no longer in the map.
        QVSaveData().copyTo(*record);
        serializeVariables(true, *record, variables);
        return write(list);
    }
    return readRecords(list) && loadGlobals(list, variables);
}

bool QVSaveFile::loadGlobals(QVObjectList& list, const VarMap& variables) {
    QVSaveData* record = recordAt(list, 0);
    if (!record) return false;
    serializeVariables(false, *record, variables);
    return true;
}

bool QVSaveFile::readSlotInfo(std::array<QVSlotTime, 3>& times,
                              std::array<std::string, 3>& titles) {
    QVObjectList list;
    if (!readRecords(list)) return false;
    listSlots(list, times, titles);
    return true;
}

// Slot n fills index n - 1, and a missing record leaves its entries unchanged.
void QVSaveFile::listSlots(QVObjectList& list, std::array<QVSlotTime, 3>& times,
                           std::array<std::string, 3>& titles) {
    for (int slot = 1; slot <= kSlots; ++slot) {
        QVSaveData* record = recordAt(list, slot);
        if (!record) continue;
        getTime(*record, times[static_cast<size_t>(slot - 1)]);
        record->getString(QVSaveData::kTitle, titles[static_cast<size_t>(slot - 1)]);
    }
}

// The block starts with its total length in four bytes, low byte first, and each item ends with a
// zero byte. The items "ab" and "c" give 4 + 3 + 2 = 9 bytes, and an empty list gives 4. An item
// must not contain a zero byte, since it would come back as two.
std::string QVSaveFile::listToBinary(const std::vector<std::string>& items) {
    std::string block(4, '\0');
    for (const std::string& item : items) {
        block += item;
        block += '\0';
    }
    auto length = static_cast<uint32_t>(block.size());
    for (int i = 0; i < 4; ++i)
        block[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
    return block;
}

std::vector<std::string> QVSaveFile::binaryToList(const uint8_t* data, uint32_t length) {
    std::vector<std::string> items;
    if (!data || length < 4) return items;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(data[i]) << (8 * i);
    // The shorter of the stored and the real length wins, so a damaged length cannot lead past the
    // block.
    uint32_t end = stored < length ? stored : length;
    uint32_t at = 4;
    // For the nine-byte example, "ab" is taken from 4 to 6 and "c" from 7 to 8, and the loop ends
    // at 9. A last item without its zero byte is still taken.
    while (at < end) {
        uint32_t start = at;
        while (at < end && data[at] != 0) ++at;
        items.emplace_back(reinterpret_cast<const char*>(data + start), at - start);
        ++at;  // the zero byte
    }
    return items;
}

bool QVSaveFile::attachNodeRoot(QVVarEntry& entry, const uint8_t* data, uint32_t length) {
    auto* handle = dynamic_cast<QVVarNode*>(entry.value);
    // The node readers count in int, so a longer block is refused before the cast.
    if (!handle || !data || length > static_cast<uint32_t>(INT32_MAX)) return false;
    const char* bytes = reinterpret_cast<const char*>(data);
    int offset = 0;
    if (QVDataRoot* tree = handle->tree()) {
        // The text goes into the first child of the tree, so a tree that has none cannot take it.
        QVDataNode* top = tree->getFirstChild();
        return top && loadNodeText(top, bytes, static_cast<int>(length), offset, true);
    }
    // A damaged text leaves the handle what was read before the damage, as a
    // data statement that builds from damaged bytes does.
    auto* root = new QVDataRoot();
    handle->setTree(root);
    return buildNodeTree(root, bytes, static_cast<int>(length), offset);
}

// Writing numbers the variables in the order of the map, but reading looks them up by name, so
// declarations may be added or removed between a save and a load. A false result means that
// reading stopped at a broken entry, with the earlier ones already applied.
bool QVSaveFile::serializeVariables(bool write, QVSaveData& record, const VarMap& variables) {
    if (write) {
        record.addText(QVSaveData::kCount, fromInt(static_cast<int>(variables.size())).c_str());
        int k = 0;
        for (const auto& [name, entry] : variables) {
            record.addText(varId(k, 0), name.c_str());
            if (entry->value) {
                int kind = entry->value->getKind();
                record.addText(
                    varId(k, 1),
                    fromInt(static_cast<int>(kComplexFlag | static_cast<uint32_t>(kind))).c_str());
                std::string block;
                if (kind == QVVarValue::kKindList) {
                    std::vector<std::string> items;
                    entry->value->getItems(items);
                    // Even an empty list gives a four-byte block, so it is stored and empties the
                    // list again on loading. A handle without a tree leaves the block empty and
                    // gets no value id.
                    block = listToBinary(items);
                } else if (kind == QVVarValue::kKindNode) {
                    auto* handle = dynamic_cast<QVVarNode*>(entry->value);
                    // A handle without a tree stores no value.
                    if (handle && handle->tree()) writeNodeTextBytes(handle->tree(), block);
                }
                if (!block.empty())
                    record.set(varId(k, 2), std::make_unique<QVBinaryValue>(
                                                reinterpret_cast<const uint8_t*>(block.data()),
                                                static_cast<uint32_t>(block.size())));
            } else {
                record.addText(varId(k, 1), fromInt(entry->type).c_str());
                std::string text =
                    entry->type == QVVarEntry::kTypeNumber ? fromInt(entry->number) : entry->text;
                record.addText(varId(k, 2), text.c_str());
            }
            ++k;
        }
        return true;
    }
    std::string countText;
    // A record without a count, or with one outside 0 to kMaxVariables, loads no variables and
    // still counts as a success.
    if (!record.getString(QVSaveData::kCount, countText)) return true;
    int count = toInt(countText);
    if (count < 0 || count > kMaxVariables) return true;
    for (int k = 0; k < count; ++k) {
        std::string name;
        std::string typeText;
        if (!record.getString(varId(k, 0), name) || !record.getString(varId(k, 1), typeText))
            return false;
        auto it = variables.find(name);
        // A saved variable that the map does not hold is passed over, and its value is not even
        // read.
        if (it == variables.end()) continue;
        QVVarEntry& entry = *it->second;
        auto word = static_cast<uint32_t>(toInt(typeText));
        if (word & kComplexFlag) {
            int kind = static_cast<int>(word & ~kComplexFlag);
            QVBinaryTable::Block block;
            bool has = record.get(varId(k, 2), block) && block.data;
            if (kind == QVVarValue::kKindList) {
                // A list is loaded only into a variable that is a list now; otherwise the variable
                // stays as it is.
                if (has && entry.value && entry.value->getKind() == QVVarValue::kKindList)
                    entry.value->setItems(binaryToList(block.data, block.length));
            } else if (kind == QVVarValue::kKindNode) {
                // A handle saved without a tree has no block: nothing to attach.
                if (has) attachNodeRoot(entry, block.data, block.length);
            } else {
                return false;
            }
            continue;
        }
        std::string text;
        if (!record.getString(varId(k, 2), text)) return false;
        // The variable takes the stored type, whatever it held before. A word other than 1 loads
        // as text.
        if (word == 1) {
            entry.type = QVVarEntry::kTypeNumber;
            entry.number = toInt(text);
        } else {
            entry.type = QVVarEntry::kTypeText;
            entry.text = text;
        }
    }
    return true;
}

// A used slot gives a label such as "2003/01/01 00:00:00 title". If the time cannot be converted,
// the date part stays empty and the label is a space and the title.
std::string QVSaveFile::slotLabel(const QVSlotTime& time, const std::string& title) {
    if (time.used == 0) return "NO DATA";
    char text[32] = {};
    std::tm local{};
    if (plat::localTime(time.seconds, local))
        std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return std::string(text) + " " + title;
}
