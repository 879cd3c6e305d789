#pragma once
// Reads a compiled game file back, as the engine will.
#include <memory>
#include <string>

class QVStatement;

// Null when the file does not read with the key of that material ("" for
// the program's own).
std::unique_ptr<QVStatement> readCompiledGame(const std::string& path,
                                              const std::string& material = "");
// A text value of the root, or "" when it has none.
std::string rootText(const QVStatement& root, int id);
int rootNumber(const QVStatement& root, int id);
