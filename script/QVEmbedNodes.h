#pragma once
// Generation embeds stored data trees in the compiled game file, so the game
// needs neither the node library nor the source file at run time.
#include <string>

// Loads a tree through a node library and gives its tree text form. The
// library is the file dllName of folder (a plain file name: a path that leads
// elsewhere is refused); its qvget_datanode is called with folder + srcName, or
// with srcName itself when that is XML text (beginning with "<"). False with
// the error text of the failing step.
bool loadNodeTreeText(const std::string& dllName, const std::string& srcName,
                      const char* folder, std::string& text, std::string* error);
