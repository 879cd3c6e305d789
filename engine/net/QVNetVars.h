#pragma once
// The network variable payload: values of the sending game packed into one
// byte block, which the receiving game unpacks into its own variables and
// into the parameters of its network trigger.
//
// Block (integers uint32, little-endian, no gaps): the item count, then for
// each item its name (the receiving variable's, with "$") and a zero byte, its
// type, the length of its data, and the data: a text and its zero byte (type
// 0); each list item and its zero byte (type 1); a data-node tree's text form
// and a zero byte (type 8).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/QVDataBlob.h"
#include "foundation/QVStrPair.h"

class QVParamSet;
class QVVarEntry;
class QVVarTable;

constexpr uint32_t kNetItemText = 0;
constexpr uint32_t kNetItemList = 1;
constexpr uint32_t kNetItemTree = 8;

// Each pair is (source, name): an operand resolved in scope (a "$" variable or
// a literal) and the name the item gets. A handle's tree goes as a tree, a
// list's items as a list, anything else as its value text; an undefined
// source, an empty text, an empty list and a handle without a tree are left
// out. The blob owns its data.
std::unique_ptr<QVDataBlob> packNetVars(const QVVarTable& scope,
                                        const std::vector<QVStrPair>& pairs);

// What a peer may write, one rule for every route (the variable exchange and
// game data): a variable the game already has, under exactly that name,
// visible in scope, and not a built-in one; null otherwise. A peer never
// defines, removes or retypes a variable. (Who may send, and when, is the
// session's: only the target, at the step that expects it.)
QVVarEntry* netWritable(const QVVarTable& scope, const std::string& name);

// Most items one block stores (a network statement sends at most 970); the
// rest are left out.
constexpr uint32_t kMaxNetItems = 1024;
// A received list with more items than this is not stored at all.
constexpr size_t kMaxNetListItems = 4096;

// Appends "Status" (the status word of status) to set, which is created when
// null (the caller then owns it), then each item in order: into the variable
// of its name when netWritable allows it (a tree only into a handle that
// holds a tree of its own, never into a view of another one; a list's items
// only into a list), or, for a text item whose name is no visible variable,
// as a parameter of that name. The block (null: none) comes from a peer: the
// first item that runs past its end ends the unpacking, and nothing beyond
// the end is read. True.
bool unpackNetVars(QVVarTable& scope, int status, const QVDataBlob* block, QVParamSet*& set);
