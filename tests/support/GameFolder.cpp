#include "GameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

GameFolder::GameFolder(bool withPicturePlugin) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    path_ = std::string(QV_TEST_BINARY_DIR) + "/e2e_games/" + name;
    fs::remove_all(path_);
    fs::create_directories(path_);
    const fs::path program(QV_QUAVEL_PATH);
    const fs::path from = program.parent_path();
    // moduleFolder is where the program file is, so it must be a copy.
    fs::copy_file(program, path_ + "/quavel");
    fs::copy_file(from / "libqvplatform.so", path_ + "/libqvplatform.so");
    if (withPicturePlugin) fs::copy_file(from / "qvp_picture.so", path_ + "/qvp_picture.so");
}

GameFolder::~GameFolder() {
    if (!::testing::Test::HasFailure()) fs::remove_all(path_);
}

std::string GameFolder::file(const std::string& name) const {
    return path_ + "/" + name;
}

void GameFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string GameFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool GameFolder::exists(const std::string& name) const {
    return fs::exists(file(name));
}

std::string inEnvironment(const std::string& env) {
    return "timeout -s KILL 60 env -u QV_BACKEND " + env;
}

namespace {

RunResult collect(const GameFolder& game) {
    RunResult result;
    result.status = std::atoi(game.read("status.out").c_str());
    result.errors = game.read("stderr.out");
    result.output = game.read("stdout.out");
    for (const char* name : {"status.out", "stderr.out", "stdout.out"}) fs::remove(game.file(name));
    return result;
}

}  // namespace

std::string GameFolder::lockFile() const {
    return path_ + "/qv-quavel.lock";
}

RunResult GameFolder::run(const std::string& arguments, const std::string& prefix) const {
    // The instance lock lives in XDG_RUNTIME_DIR: one per folder lets the
    // tests run side by side.
    const std::string command = "cd '" + path_ + "' && XDG_RUNTIME_DIR='" + path_ +
                                "' QV_BACKEND=headless " + prefix + " ./quavel " + arguments +
                                " 2>stderr.out >stdout.out; echo $? >status.out";
    if (std::system(command.c_str()) != 0) return {};
    return collect(*this);
}

RunResult GameFolder::playUntilThenSignal(const std::string& marker, const char* signal) const {
    const std::string command =
        "cd '" + path_ + "' || exit 1; XDG_RUNTIME_DIR='" + path_ +
        "' QV_BACKEND=headless ./quavel 2>stderr.out >stdout.out & p=$!; "
        "for i in $(seq 300); do grep -qF '" + marker + "' trace.txt 2>/dev/null && break; "
        "sleep 0.1; done; kill -" + signal + " $p; "
        "(sleep 5; kill -KILL $p) >/dev/null 2>&1 & k=$!; wait $p; echo $? >status.out; "
        "kill $k 2>/dev/null; wait $k 2>/dev/null; true";
    if (std::system(command.c_str()) != 0) return {};
    return collect(*this);
}
