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
#include <vector>

#include "engine/data/QVDataBlob.h"
#include "foundation/QVStrPair.h"

class QVParamSet;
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

// Appends "Status" (the status word of status) to set, which is created when
// null (the caller then owns it), then each item in order: into the visible
// variable of its name, or, for a text item whose name is not visible, as a
// parameter of that name. The block (null: none) comes from a peer: the first
// item that runs past its end ends the unpacking, and nothing beyond the end
// is read. True.
bool unpackNetVars(QVVarTable& scope, int status, const QVDataBlob* block, QVParamSet*& set);
