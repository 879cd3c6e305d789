#pragma once
// A scope of script variables. The engine's global scope lives for the whole
// run and holds the built-in variables; every block, function body and trigger
// body gets a scope of its own. A block's scope sees its enclosing scopes up to
// the first one without an outer link, then the global scope; a scope made
// without an outer link sees only itself and the global scope.
//
// Names compare byte for byte ($A and $a are two variables) and are kept in
// ascending byte order, the order in which the save file and the variable
// window list them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarValue.h"

class QVCondNode;
class QVDataNode;
class QVDataRoot;
class QVParamSet;
class QVVarNode;
class QVStatement;

class QVVarTable {
public:
    // globalScope null makes this the global scope, with the built-in variables.
    QVVarTable(QVVarTable* globalScope, QVVarTable* outerScope);
    QVVarTable(const QVVarTable&) = delete;
    QVVarTable& operator=(const QVVarTable&) = delete;
    // Deletes the variables, then the handles that refer into other trees,
    // then every other complex value.
    virtual ~QVVarTable();

    // Defines name in this scope, with a storage kind from the variable
    // statement's mode (for lists and handles, from the statement itself); the complex value, when
    // given, passes to the scope. A value text that names a visible variable defines a copy of its
    // value. False, and the value is discarded, for an empty name or one
    // already defined here (that variable stays as it was).
    bool define(int mode, const std::string& name, const std::string& valueText,
                std::unique_ptr<QVVarValue> value, QVStatement* statement);
    // False for a reserved name or one not defined in this scope.
    bool undefine(const std::string& name);
    static bool isReserved(const std::string& name);
    // The names of the built-in variables (the reserved ones without regard
    // to case, and "$LastErrNo").
    static bool isBuiltIn(const std::string& name);

    // Innermost visible variable; null for an empty name, one without the
    // leading "$", or one defined nowhere visible.
    QVVarEntry* find(const std::string& name) const;
    // Innermost visible complex value of that name (no "$" needed).
    QVVarValue* findComplexValue(const std::string& name) const;
    // One operand: a "$" name copies the visible variable into out (sharing
    // its complex value) and answers it; a literal fills out's type and value
    // and answers null, as does an undefined name, which leaves out alone.
    QVVarEntry* resolveValue(const std::string& token, QVVarEntry& out) const;
    // When text names a visible variable, text becomes its value text; false,
    // text unchanged, otherwise.
    bool replaceByValue(std::string& text, QVVarEntry** found = nullptr) const;

    // Typed setters for built-in and bound variables: a mismatch is traced and
    // changes nothing. The result is whether the variable exists.
    bool setNumber(const std::string& name, int32_t value);
    bool setString(const std::string& name, const std::string& text);

    // Adds this scope's variables of the given storage kind to out (a name
    // already there stays). True.
    bool collectStored(std::map<std::string, QVVarEntry*>& out, int storage) const;
    // This scope's variables, then the outer chain's, then the global
    // scope's, each variable once. True.
    bool collectScopes(std::vector<QVVarEntry*>& out) const;
    // Stores the "$"-named values of a set that a control or a callback
    // delivered. True.
    bool applyParams(const QVParamSet& set);

    // Expressions (operands at base + 5 + 10 k, operators before them at
    // base + 4 + 10 k) evaluated strictly left to right into target, or into
    // the variable leftName when target is null, then written back through
    // the left member at base + 3. False when the left variable is missing,
    // when there is no operand, and when nothing but list copies and copies
    // between handles without trees took place.
    bool assign(QVStatement& statement, const std::string& leftName, int base,
                QVVarEntry* target = nullptr);
    // The path with every "$" token between "/", "[", "]" and "%" replaced
    // by that variable's value.
    void expandPath(const std::string& path, std::string& out) const;
    // The first node at path in the tree of the handle name (or of value,
    // when given); an empty path is the top node.
    bool findNode(const std::string& name, const std::string& path, QVDataRoot*& root,
                  QVDataNode*& node, QVVarValue* value = nullptr) const;
    // Every node at path, appended to nodes; true when nodes is not empty.
    bool nodeData(const std::string& name, const std::string& path, QVDataRoot*& root,
                  std::vector<QVDataNode*>& nodes) const;
    // Gives an empty handle its tree; false, and the caller keeps the tree,
    // otherwise.
    bool setNodeRoot(const std::string& name, QVDataRoot* tree);
    // Makes handleName a view of the subtree at path in sourceName's tree,
    // releasing the view it held before.
    bool setNodeReference(const std::string& handleName, const std::string& sourceName,
                          const std::string& path);

    // Empties every visible handle that is a view of tree, or of such a view,
    // so that none is left pointing into freed nodes. Whoever deletes or
    // replaces a handle's tree calls it first, from the current scope.
    void releaseViewsOf(QVDataRoot* tree);

    // Condition trees: a chain a OP1 b OP2 c is a OP1 (b OP2 c), with short
    // circuit; a group is one operand.
    bool testCondition(QVCondNode& condition);
    bool evaluateCondition(QVCondNode& condition);
    // Operators 0 differ, 1 equal, 2 greater, 3 less, 4 greater or equal,
    // 5 less or equal. Numbers order by value and test equality by their
    // decimal texts; texts are only equal or not; lists compare as sets.
    bool compare(int op, const QVVarEntry& left, const QVVarEntry& right) const;
    bool compareText(int op, const QVVarEntry& left, const QVVarEntry& right) const;
    bool compareComplex(int op, const QVVarEntry& left, const QVVarEntry& right) const;

    // Runs one variable statement in this scope. True.
    bool execVarStatement(QVStatement& statement);
    // The "Add" and "Del" operations on a list or shuffle.
    bool appendItems(const std::string& leftName, QVStatement& statement);
    bool removeItems(const std::string& leftName, QVStatement& statement);

    QVVarTable* globalScope() const { return globalScope_; }
    QVVarTable* outerScope() const { return outerScope_; }
    const std::map<std::string, std::unique_ptr<QVVarEntry>>& entries() const { return entries_; }

private:
    // The scope searched after this one.
    const QVVarTable* nextScope() const { return outerScope_ ? outerScope_ : globalScope_; }
    void defineBuiltIn(const char* name, int32_t type, int32_t number);
    bool editItems(const std::string& leftName, QVStatement& statement, bool append);
    bool evaluateChain(QVCondNode& first, int depth);
    bool compareOperands(QVCondNode& node);
    // The handle of that name, or null.
    QVVarNode* findHandle(const std::string& name) const;

    std::map<std::string, std::unique_ptr<QVVarEntry>> entries_;
    std::map<std::string, std::unique_ptr<QVVarValue>> objects_;
    QVVarTable* globalScope_;
    QVVarTable* outerScope_;
};
