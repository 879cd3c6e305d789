#pragma once
// Compiles a script text through a file, as generation does, with the real
// keyword factory.
#include <memory>
#include <string>

class QVStatement;

std::unique_ptr<QVStatement> compileScriptText(const std::string& text, int lineLimit,
                                               std::string* error);
// A file path of the test's binary folder, unique within the run.
std::string scratchPath(const char* stem);
