#pragma once
// A list of texts with a cursor; the variable's plain value follows the item
// at the cursor.
#include "engine/vars/QVVarValue.h"

class QVVarList : public QVVarValue {
public:
    // Item counts a definition may give: one item, or two up to this many.
    static constexpr int kMaxDefinedItems = 128;

    QVVarList(std::string name, QVVarTable* owner) : QVVarValue(std::move(name), owner) {}
    ~QVVarList() override;

    void loadFromNodes(const std::vector<QVDataNode*>& nodes) override;
    bool setup(QVStatement& statement) override;
    bool addItem(const std::string& text) override;
    // A valid index removes that item (with a text only when it matches,
    // without regard to case): true. Index -1 removes every item, or every
    // one matching the text: false. The cursor keeps its item where it can.
    bool removeItem(int index, const char* text) override;
    bool getItems(std::vector<std::string>& out) const override;
    std::string getValue() override;
    bool advance() override;
    // Moves the cursor to index (to 0 for an index out of range).
    std::string index(int index) override;
    void memberAccess(QVVarTable& scope, QVVarEntry& entry, QVStatement* statement, int paramId,
                      int flags, int* outFlags) override;
    int getKind() const override;
    bool acceptsItems() const override;
    int count() const override;
    bool setItems(const std::vector<std::string>& items) override;

    void setItem(int index, const std::string& text);
    // Items become source's items from the BEGIN to the END expression of
    // the statement, inclusive and clamped to the source.
    void copyRange(const QVVarList& source, QVStatement& statement, QVVarTable& scope);

    // The items of a list or shuffle definition.
    static std::vector<std::string> readDefinedItems(QVStatement& statement);

    int cursor() const { return cursor_; }

private:
    void eraseAt(size_t position);

    std::vector<std::string> items_;
    int32_t cursor_ = 0;
};
