#pragma once
// A fresh temporary folder for one test, removed with everything in it.
#include <string>
#include <string_view>

#include "platform/sys/File.h"

class ScratchDir {
public:
    ScratchDir() : path_(plat::fs::makeTempDirectory("qvtest")) {}
    // A fresh folder inside folder, a game folder, for files that the game
    // names: name() gives their names relative to it.
    explicit ScratchDir(std::string_view folder) : path_(plat::fs::makeTempDirectory("qvtest", folder)) {
        const size_t slash = path_.find_last_of("/\\");
        relative_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    }
    ~ScratchDir() {
        if (!path_.empty()) plat::fs::removeTree(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // path + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The name a game inside whose folder this lies gives for file.
    std::string name(const std::string& file) const { return relative_ + "/" + file; }

private:
    std::string path_;
    std::string relative_;
};
