#include "SmallDisk.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace smalldisk {

std::string unavailable() {
    if (geteuid() != 0) return "mounting a small disk needs root";
    if (std::system("unshare -m --propagation private sh -c "
                    "'d=$(mktemp -d) && mount -t tmpfs -o size=1m tmpfs \"$d\" && umount \"$d\"; "
                    "s=$?; rmdir \"$d\"; exit $s' >/dev/null 2>&1") != 0)
        return "this machine cannot mount a memory file system in a mount namespace";
    return {};
}

RunResult run(const GameFolder& game, const std::string& arguments, const Disk& disk) {
    const std::string g = game.path();
    // Room for the program and its libraries (larger in a sanitizer build),
    // and some for the game's files and what the run writes.
    uintmax_t size = 32u << 20;
    for (const auto& e : std::filesystem::directory_iterator(g)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && (name == "quavel" || e.path().extension() == ".so"))
            size += e.file_size();
    }
    std::ofstream(game.file("smalldisk.sh"))
        << "G='" << g << "'; D=\"$G/disk\"\n"
        << "mkdir -p \"$D\" && mount -t tmpfs -o size=" << (size >> 20) + 1
        << "m tmpfs \"$D\" || exit 97\n"
        << "cd \"$G\" || exit 97\n"
        << "for f in * .[!.]*; do\n"
        << "  case \"$f\" in disk|smalldisk.sh|'*'|'.[!.]*') ;;\n"
        << "    quavel|*.so) cp -p \"$f\" \"$D/\" ;;\n"
        << "    *) mv \"$f\" \"$D/\" ;; esac\n"
        << "done\n"
        << "cd \"$D\" || exit 97\n"
        << "dd if=/dev/zero of=fill bs=65536 >/dev/null 2>&1\n"
        << "[ " << disk.freeBytes << " -gt 0 ] && truncate -s -" << disk.freeBytes << " fill\n"
        << (disk.readOnly ? "rm -f fill; mount -o remount,ro \"$D\" || exit 97\n" : "")
        << "XDG_RUNTIME_DIR=\"$G\" QV_BACKEND=headless timeout -s KILL 60 ./quavel " << arguments
        << " 2>\"$G/stderr.out\" >\"$G/stdout.out\"; echo $? >\"$G/status.out\"\n"
        << "rm -f fill\n"
        << "for f in * .[!.]*; do\n"
        << "  case \"$f\" in quavel|*.so|'*'|'.[!.]*') ;; *) cp -pR \"$f\" \"$G/\" ;; esac\n"
        << "done\n"
        << "cd \"$G\"; umount \"$D\"; rmdir \"$D\"\n";
    const std::string command = "unshare -m --propagation private sh '" + game.file("smalldisk.sh") +
                                "' >'" + g + "/smalldisk.out' 2>&1";
    const int status = std::system(command.c_str());
    std::remove(game.file("smalldisk.sh").c_str());
    RunResult result;
    if (status != 0) {
        result.errors = "the small disk was not made: " + game.read("smalldisk.out");
        return result;
    }
    result.status = std::atoi(game.read("status.out").c_str());
    result.errors = game.read("stderr.out");
    result.output = game.read("stdout.out");
    for (const char* name : {"status.out", "stderr.out", "stdout.out", "smalldisk.out"})
        std::remove(game.file(name).c_str());
    return result;
}

}  // namespace smalldisk
