#pragma once
// File and folder helpers over the platform's file layer: paths are cp932 and
// may use "\" or "/"; names are looked up without regard to case.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/QVStrPair.h"

// The whole file, up to its first zero byte; false (out unchanged) when it
// cannot be opened or read.
bool readWholeFile(const char* path, std::string& out);
// Every path exists; totalSize adds up their sizes (folders count 0, the sum
// stops at 0xFFFFFFFF). The first missing path is traced and ends the walk.
bool fileExists(const std::vector<std::string>& paths, uint32_t& totalSize);
// Appends (name, folder\name) for each entry of folder matching pattern ('*' and
// '?', without regard to case; "*.*" matches every name), descending into the
// matching folders. includeFolders appends the first level's folders too, as
// (name, folder\name\). A folder reached again through a link is not entered.
// With linksOut, the symbolic links that lead out of folder (or nowhere) go
// there as paths instead, neither listed nor entered.
// True when found is not empty afterwards; false, found unchanged, when folder
// cannot be read.
bool findFiles(const char* folder, const char* pattern, std::vector<QVStrPair>& found, bool includeFolders,
               std::vector<std::string>* linksOut = nullptr);
// The wildcard match findFiles uses.
bool matchesPattern(const char* pattern, const char* name);
// folder and name with one separator between them ("/" unless folder already
// ends with "\" or "/"); name alone for an empty folder.
std::string joinPath(const std::string& folder, const std::string& name);
// The path with every "\" separator written as the platform's "/" and runs
// of separators as one (a "\" byte inside a double-byte character stays), as
// users see paths here.
std::string platformSeparators(const std::string& path);
// The running program's folder, ending with a separator; empty when unknown.
std::string getModuleDirectory();
// There is no system folder here: always empty.
std::string getWindowsDirectory();
// Folder kinds of getSpecialFolder.
enum QVSpecialFolder {
    kFolderAppData = 0,
    kFolderControls = 1,
    kFolderDesktop = 2,
    kFolderStartMenu = 3,
    kFolderPrograms = 4,
    kFolderPersonal = 5,
    kFolderCommonDesktop = 6,
    kFolderCommonPrograms = 7,
};
// The folder of kind (any other kind: the desktop); false, path empty, when
// this system has no such folder. owner is unused here.
bool getSpecialFolder(void* owner, int kind, std::string& path);
