#pragma once
// Inside the platform library: the memory folder of MemoryFiles.h, as the
// functions of File.h consult it. A key is a path's place under the folder:
// its components below it, "." and ".." resolved, joined with "/", folded to
// lower case; the folder itself is the empty key.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/File.h"

namespace plat::fs {

// The components of a cp932 path, split at single-byte separators only.
std::vector<std::string> pathComponents(std::string_view path);

namespace memory {

// False at once while no memory folder is set (the only cost on the disk's way).
bool keyOf(std::string_view path, std::string& key);
// The native form of a path under the folder, looked up nowhere.
std::string nativeOf(std::string_view path);

bool isFile(const std::string& key);
bool isDirectory(const std::string& key);
bool makeDirectory(const std::string& key);
int64_t fileSize(const std::string& key);
bool identity(const std::string& key, uint64_t& device, uint64_t& inode);
bool readFile(const std::string& key, std::string& bytes);
bool writeFile(const std::string& key, std::string_view bytes);
std::FILE* openFile(const std::string& key, const char* mode);
bool removeFile(const std::string& key);
bool renameFile(const std::string& from, const std::string& to);
bool listDirectory(const std::string& key, std::vector<DirEntry>& entries);
bool removeTree(const std::string& key);

}  // namespace memory
}  // namespace plat::fs
