#pragma once
// A fresh temporary folder for one test, removed with everything in it.
#include <string>

#include "platform/sys/File.h"

class ScratchDir {
public:
    ScratchDir() : path_(plat::fs::makeTempDirectory("qvtest")) {}
    ~ScratchDir() {
        if (!path_.empty()) plat::fs::removeTree(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // path + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
