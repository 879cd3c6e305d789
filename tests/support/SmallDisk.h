#pragma once
// A game folder run on a disk of its own, so that tests see what the program
// does when its writes fail: a small memory file system mounted in a mount
// namespace, filled to leave a given number of bytes free, or read-only.
#include <string>

#include "GameFolder.h"

namespace smalldisk {

// Empty when this machine can make such disks; else why not (a reason to skip).
std::string unavailable();

struct Disk {
    long freeBytes = 0;     // left free after filling the disk
    bool readOnly = false;  // mounted read-only after the files are put on it
};

// Moves the game folder's files onto a fresh disk mounted at game/disk (the
// program and its libraries are copied), fills or locks it as disk says, runs
// "./quavel arguments" there, and moves what is on the disk afterwards back
// into the game folder. Paths the program reports lie under game/disk.
RunResult run(const GameFolder& game, const std::string& arguments, const Disk& disk);

}  // namespace smalldisk
