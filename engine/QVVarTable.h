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

#include "engine/QVVarEntry.h"
#include "engine/QVVarValue.h"

class QVParamSet;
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

    QVVarTable* globalScope() const { return globalScope_; }
    QVVarTable* outerScope() const { return outerScope_; }
    const std::map<std::string, std::unique_ptr<QVVarEntry>>& entries() const { return entries_; }

private:
    // The scope searched after this one.
    const QVVarTable* nextScope() const { return outerScope_ ? outerScope_ : globalScope_; }
    void defineBuiltIn(const char* name, int32_t type, int32_t number);

    std::map<std::string, std::unique_ptr<QVVarEntry>> entries_;
    std::map<std::string, std::unique_ptr<QVVarValue>> objects_;
    QVVarTable* globalScope_;
    QVVarTable* outerScope_;
};
