#pragma once
// The complex value a script variable may own besides its plain number or
// text: a list, a random number, a shuffled draw or a data-node handle. The
// scope that defines the variable owns the value; the variable only points at
// it. The base answers "not supported" for the optional operations.
#include <string>
#include <vector>

class QVDataNode;
class QVStatement;
class QVVarEntry;
class QVVarTable;

class QVVarValue {
public:
    static constexpr int kKindList = 1;
    static constexpr int kKindRandom = 2;
    static constexpr int kKindShuffle = 4;
    static constexpr int kKindNode = 8;
    // Bit 0 of memberAccess's flags: read (value to entry); clear: write.
    static constexpr int kAccessRead = 1;

    QVVarValue(std::string name, QVVarTable* owner) : name_(std::move(name)), owner_(owner) {}
    QVVarValue(const QVVarValue&) = delete;
    QVVarValue& operator=(const QVVarValue&) = delete;

    virtual ~QVVarValue();
    // Replaces the items by the nodes' values.
    virtual void loadFromNodes(const std::vector<QVDataNode*>& nodes);
    // Reads the definition from the variable statement.
    virtual bool setup(QVStatement& statement) = 0;
    virtual bool addItem(const std::string& text);
    // text null: by position only.
    virtual bool removeItem(int index, const char* text);
    virtual bool getItems(std::vector<std::string>& out) const;
    virtual std::string getValue() = 0;
    virtual bool advance() = 0;
    virtual std::string index(int index) = 0;
    // Reads (flags bit 0) or writes the variable's value or the member named
    // at the statement's parameter paramId + 1, between value and entry;
    // outFlags, when given, receives the bits that tell what was accessed.
    virtual void memberAccess(QVVarTable& scope, QVVarEntry& entry, QVStatement* statement,
                              int paramId, int flags, int* outFlags);
    // Name equal without regard to case.
    virtual bool nameEquals(const std::string& text) const;
    virtual int getKind() const = 0;
    virtual bool acceptsItems() const = 0;
    virtual int count() const;
    // Replaces all items by copies, in order (a control delivering a list for
    // the variable); false, nothing done, for a value that holds no items.
    virtual bool setItems(const std::vector<std::string>& items);

    const std::string& name() const { return name_; }
    QVVarTable* owner() const { return owner_; }

private:
    std::string name_;
    QVVarTable* owner_;
};
