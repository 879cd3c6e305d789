#pragma once
// Files and folders. Paths are cp932 text as the system writes them: "\" and "/"
// both separate. When the exact name is missing, each component is looked up
// without regard to case. Names are converted to and from the file system's
// UTF-8 names through the cp932 codec.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"

namespace plat::fs {

// The native (UTF-8, "/"-separated) path for a cp932 path, with case-insensitive
// resolution of the components that exist.
PLAT_API std::string toNative(std::string_view path);
// The cp932 form of a native path, name by name: a name that is UTF-8 of
// characters cp932 has is converted, any other keeps its bytes (so a
// Shift_JIS name reads as itself), and toNative leads back to it.
PLAT_API std::string fromNative(std::string_view native);

PLAT_API bool exists(std::string_view path);
PLAT_API bool isFile(std::string_view path);
PLAT_API bool isDirectory(std::string_view path);
// Size in bytes, or -1.
PLAT_API int64_t fileSize(std::string_view path);

// Whole-file read; false when the file cannot be opened or read.
PLAT_API bool readFile(std::string_view path, std::string& bytes);
// Writes a temporary file beside the target and renames it over the target, so
// a failed write never destroys the old file.
PLAT_API bool writeFileAtomic(std::string_view path, std::string_view bytes);
// fopen over the resolved path; the caller closes it.
PLAT_API std::FILE* openFile(std::string_view path, const char* mode);
// Copies the first size bytes of the file at path to to, through a buffer of
// its own bounded size, whatever the size; false (lastError says why) when the
// file cannot be read or holds fewer bytes, or the write fails.
PLAT_API bool copyFileInto(std::FILE* to, std::string_view path, uint64_t size);
// Keeps what was being done and the system's reason for the failure that a
// stream call (fwrite, fflush, fclose) just reported, for lastError.
PLAT_API void noteStreamError(const char* what);

// Why the last file operation of this thread that failed did (the system's
// words, in cp932), for the line that tells the user.
PLAT_API std::string lastError();

PLAT_API bool removeFile(std::string_view path);
PLAT_API bool renameFile(std::string_view from, std::string_view to);
// True when the folder exists afterwards.
PLAT_API bool makeDirectory(std::string_view path);

struct DirEntry {
    std::string name;  // cp932
    bool isDirectory = false;
    bool isLink = false;  // a symbolic link; the other fields describe where it leads
    int64_t size = 0;
    // Identity of the file a link leads to, so walks can tell folders already seen.
    uint64_t device = 0;
    uint64_t inode = 0;
};
// Entries of a folder, sorted by name, without "." and "..".
PLAT_API bool listDirectory(std::string_view path, std::vector<DirEntry>& entries);
// Identity (device, inode) of the file or folder path leads to; false when missing.
PLAT_API bool fileIdentity(std::string_view path, uint64_t& device, uint64_t& inode);

// The folder that holds the running program (cp932, no trailing separator).
PLAT_API std::string moduleFolder();
// The running program's own file; empty when unknown.
PLAT_API std::string modulePath();

// The folder for temporary files ($TMPDIR, else /tmp), cp932.
PLAT_API std::string tempFolder();
// A new, empty folder of our own under parent (tempFolder() when empty);
// empty when it cannot be made.
PLAT_API std::string makeTempDirectory(std::string_view prefix, std::string_view parent = {});
// Makes link a symbolic link to target.
PLAT_API bool makeLink(std::string_view target, std::string_view link);
// Removes a file or a folder with everything in it, without following links.
PLAT_API bool removeTree(std::string_view path);

}  // namespace plat::fs
