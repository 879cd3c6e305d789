#pragma once
// The save file: a scrambled list of four records, the common record (0) and
// the three save slots (1 to 3). Every save and load reads and writes the file
// whole; a save replaces it atomically and reports a failed write.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QVGameDefinition;
class QVObjectList;
class QVSaveData;
class QVVarEntry;

struct QVSlotTime {
    uint32_t used = 0;
    uint32_t seconds = 0;
};

struct QVSlotInfo {
    std::string title;
    std::string gameName;
    std::string label;
    int32_t line = 0;
    std::array<std::string, 3> picture;
    std::array<int32_t, 3> x{};
    std::array<int32_t, 3> y{};
    std::string music;
    bool messageShown = false;
};

class QVSaveFile {
public:
    using VarMap = std::map<std::string, QVVarEntry*>;
    static constexpr int kSlots = 3;
    static constexpr int kMaxVariables = 1024;
    static constexpr const char* kVersion = "02.00";
    static constexpr const char* kTitle = "save file";
    // The definition setting that holds the key material; the program's own
    // material when it is absent or empty.
    static constexpr const char* kKeySetting = "SaveDataKey";

    QVSaveFile(std::string path, std::string key) : path_(std::move(path)), key_(std::move(key)) {}

    // perGame names the file after the script; empty when that name would
    // leave the folder.
    static std::string fileName(const std::string& folder, bool perGame,
                                const std::string& scriptName);
    // Never empty, and never all zero bytes (which would not scramble).
    static std::string buildKey(const QVGameDefinition& definition);

    bool saveLoadSlot(bool save, int slot, QVSlotTime& time, QVSlotInfo& info,
                      const VarMap& variables);
    bool saveLoadGlobals(bool save, const VarMap& variables);
    bool readSlotInfo(std::array<QVSlotTime, 3>& times, std::array<std::string, 3>& titles);

    // A load is a reading of the file's records and then the taking of one
    // record's values; these are the two halves, so that one reading can serve
    // several loads. False when the file does not read.
    bool readRecords(QVObjectList& records) const;
    // The loads of saveLoadSlot, saveLoadGlobals and readSlotInfo from records
    // that readRecords gave, which they leave as they are.
    static bool loadSlot(QVObjectList& records, int slot, QVSlotTime& time, QVSlotInfo& info,
                         const VarMap& variables);
    static bool loadGlobals(QVObjectList& records, const VarMap& variables);
    static void listSlots(QVObjectList& records, std::array<QVSlotTime, 3>& times,
                          std::array<std::string, 3>& titles);

    static bool serializeVariables(bool write, QVSaveData& record, const VarMap& variables);
    static std::string slotLabel(const QVSlotTime& time, const std::string& title);
    static std::string listToBinary(const std::vector<std::string>& items);
    static std::vector<std::string> binaryToList(const uint8_t* data, uint32_t length);
    // Gives a data-handle variable the tree saved in the block: loaded into the
    // tree it holds, or else built into a new root. False when it is no handle
    // or the block is damaged.
    static bool attachNodeRoot(QVVarEntry& entry, const uint8_t* data, uint32_t length);

    const std::string& path() const { return path_; }

private:
    // The file's records, or four fresh ones when it does not read.
    void readOrFresh(QVObjectList& list) const;
    bool write(QVObjectList& list) const;

    std::string path_;
    std::string key_;
};
