#pragma once
// Generation embeds stored data trees in the compiled game file, so the game
// needs neither the node library nor the source file at run time.
#include <string>

class QVStatement;

// Embeds the tree of every @DATA statement under root whose Mode is Create
// and whose Option is "Store", in tree order; the first failure stops with
// false and its text in error.
bool embedDataNodes(QVStatement* root, const char* folder, std::string* error);
// Loads one such statement's tree (DllName, SrcName) and keeps its text form
// in the statement; nothing is kept for an empty text.
bool loadNodeTreeForEmbedding(QVStatement* statement, const char* folder, std::string* error);

// Loads a tree through a node library and gives its tree text form. The
// library is the file dllName of folder (a plain file name: a path that leads
// elsewhere is refused); its qvget_datanode is called with folder + srcName, or
// with srcName itself when that is XML text (beginning with "<"). False with
// the error text of the failing step.
bool loadNodeTreeText(const std::string& dllName, const std::string& srcName,
                      const char* folder, std::string& text, std::string* error);
