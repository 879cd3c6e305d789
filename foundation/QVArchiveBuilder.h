#pragma once
// The "-ar" action: packs every file of a folder and its subfolders into the
// game archive (folder\name, "qvs_arc.dat" for an empty name) and writes the
// log "game_arlog.txt" of the names given beside it. An entry's name is the
// file name up to its first ".", in upper case; an earlier archive and log are
// not packed. Problems are written to the log, the trace and standard error.
#include <string>

// The archive name the action uses when none is given.
inline constexpr const char* kArchiveDefaultName = "qvs_arc.dat";
inline constexpr const char* kArchiveLogName = "game_arlog.txt";

// What a written archive holds, for the line the program says.
struct QVArchiveSummary {
    std::string path;
    int files = 0;
};

// True when the archive was written. When the folder holds no file, message
// receives the text for the caller's message box and nothing is written.
bool buildArchive(const char* folder, const char* name, std::string* message,
                  QVArchiveSummary* summary = nullptr);
