#pragma once
// Inside the platform library: where the file functions keep why the last
// failed one of this thread failed, for plat::fs::lastError.
#include <string>

namespace plat::fs {

// What was being done, and the system's reason for err.
void noteFailure(const char* what, int err);
void noteFailureText(std::string text);

}  // namespace plat::fs
