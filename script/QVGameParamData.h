#pragma once
// @DATA: creates, links, reads, writes, copies, removes, counts and saves
// data-node trees held by script variables. A Create with Option "Store"
// carries the tree's text form in the compiled game file.
#include <vector>

#include "foundation/QVBinaryValue.h"
#include "script/QVOpenTableStatement.h"
#include "script/QVStatementTypes.h"
#include "script/QVVarDefinition.h"

class QVGameParamData : public QVOpenTableStatement {
public:
    static constexpr int kType = QVStatementType::kData;
    static constexpr int kMode = 200001;
    static constexpr int kHandle = 200002;
    static constexpr int kDllName = 200003;
    static constexpr int kSrcName = 200004;
    static constexpr int kSrcHandle = 200005;
    static constexpr int kPath = 200006;
    static constexpr int kSrcPath = 200007;
    static constexpr int kUpdate = 200010;
    static constexpr int kSaveName = 200011;
    static constexpr int kTarget = 200012;
    static constexpr int kOption = 200013;
    static constexpr int kNodeName = 200015;
    static constexpr int kOverWrite = 200016;
    static constexpr int kCountVar = 200017;
    static constexpr int kData = 201001;
    static constexpr int kVar = 202001;

    static constexpr int kModeCreate = 1;
    static constexpr int kModeRef = 2;
    static constexpr int kModeSet = 3;
    static constexpr int kModeGet = 4;
    static constexpr int kModeClone = 5;
    static constexpr int kModeRemove = 6;
    static constexpr int kModeCreateNode = 7;
    static constexpr int kModeCount = 8;
    static constexpr int kModeSave = 10;

    QVGameParamData();

    bool checkParams(const std::vector<std::string>& names, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@DATA"; }
    bool acceptsStoredId(int id) const override;
    bool serialize(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                   QVStatementFactory factory) override;

    // Whether the statement carries its tree (Option "Store", any case).
    bool storesTree() const;
    const QVBinaryValue& embeddedTree() const { return tree_; }
    void setEmbeddedTree(const std::string& text);

    // The handle named by parameter id must be defined as a data handle on a
    // line before line.
    bool checkHandle(int id, const QVVarDefinitions& definitions, std::string* error,
                     int line) const;

protected:
    QVParamTable table() const override;

private:
    bool serializeTree(bool write, uint8_t* buffer, uint32_t& position, uint32_t size);

    QVBinaryValue tree_;
};

// Mode and Target words; -1 for any other word.
int dataModeNumber(const char* text);
int dataTargetNumber(const char* text);
