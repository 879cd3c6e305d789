#include "NetNamespaces.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/run/QVGameDefinition.h"
#include "engine/save/QVSaveFile.h"
#include "engine/vars/QVVarEntry.h"

namespace fs = std::filesystem;

bool mustNotSkip() {
    const char* v = std::getenv("QV_NO_SKIP");
    return v && *v && std::string(v) != "0";
}

int shellStatus(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool pollFor(const std::function<bool()>& done, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (done()) return true;
        usleep(50 * 1000);
    }
    return done();
}

pid_t descendantNamed(pid_t root, const std::string& name) {
    if (root <= 0) return 0;
    const std::string proc = "/proc/" + std::to_string(root);
    if (shellOutput("cat " + proc + "/comm 2>/dev/null") == name) return root;
    const std::string children = shellOutput("cat " + proc + "/task/*/children 2>/dev/null");
    for (size_t at = 0; at < children.size();) {
        if (pid_t found = descendantNamed(std::atoi(children.c_str() + at), name)) return found;
        at = children.find(' ', at);
        if (at == std::string::npos) break;
        ++at;
    }
    return 0;
}

namespace {

QVSaveFile saveFileOf(const std::string& folder) {
    return QVSaveFile(folder + "/qvs_usr.dat", QVSaveFile::buildKey(QVGameDefinition()));
}

}  // namespace

std::map<std::string, std::string> savedSlot1(const std::string& folder,
                                              const std::vector<std::string>& names) {
    std::map<std::string, QVVarEntry> entries;
    for (const std::string& name : names) entries[name];
    QVSaveFile::VarMap map;
    for (auto& [name, entry] : entries) map[name] = &entry;
    QVSlotTime time;
    QVSlotInfo info;
    std::map<std::string, std::string> out;
    if (!saveFileOf(folder).saveLoadSlot(false, 1, time, info, map)) return out;
    for (auto& [name, entry] : entries) out[name] = entry.valueText();
    return out;
}

bool seedSlot1(const std::string& folder, const std::map<std::string, std::string>& values) {
    std::map<std::string, QVVarEntry> entries;
    QVSaveFile::VarMap map;
    for (const auto& [name, text] : values) {
        QVVarEntry& e = entries[name];
        e.type = QVVarEntry::kTypeText;
        e.text = text;
        map[name] = &e;
    }
    QVSlotTime time{1, 1};
    QVSlotInfo info;
    info.label = "start";
    return saveFileOf(folder).saveLoadSlot(true, 1, time, info, map);
}

std::string NetNamespacePair::missingTool(const std::vector<std::string>& tools) {
    for (const std::string& tool : tools)
        if (shellStatus("command -v " + tool + " >/dev/null 2>&1") != 0)
            return tool + " is not installed";
    return {};
}

NetNamespacePair::NetNamespacePair(const std::string& prefix) {
    const std::string id = std::to_string(getpid());
    names_[0] = prefix + id + "a";
    names_[1] = prefix + id + "b";
}

NetNamespacePair::~NetNamespacePair() {
    for (int i = 0; i < 2; ++i)
        if (made_[i]) shellStatus("ip netns del " + names_[i]);
}

std::string NetNamespacePair::make() {
    canMake_ = false;
    if (geteuid() != 0) return "network namespaces need root";
    if (std::string missing = missingTool({"ip", "unshare", "ss"}); !missing.empty())
        return missing;
    if (shellStatus("ip netns add " + names_[0] + " 2>/dev/null") != 0)
        return "this machine cannot make network namespaces";
    canMake_ = true;
    made_[0] = true;
    made_[1] = shellStatus("ip netns add " + names_[1]) == 0;
    if (!made_[1]) return "the second namespace failed";
    if (shellStatus("ip link add " + names_[0] + " type veth peer name " + names_[1]) != 0)
        return "the veth pair failed";
    for (int i = 0; i < 2; ++i) {
        const std::string in = "ip -n " + names_[i] + " ";
        if (shellStatus("ip link set " + names_[i] + " netns " + names_[i]) != 0 ||
            shellStatus(in + "link set lo up && " + in + "link set " + names_[i] + " up") != 0)
            return "the link of " + names_[i] + " failed";
    }
    return {};
}

bool NetNamespacePair::addAddresses(int i, const std::vector<std::string>& cidrs,
                                    const std::string& batchFile) {
    {
        std::ofstream out(batchFile);
        for (const std::string& c : cidrs) out << "addr add " << c << " dev " << names_[i] << "\n";
    }
    return shellStatus("ip -n " + names_[i] + " -batch '" + batchFile + "'") == 0;
}

pid_t NetNamespacePair::startGame(int i, const std::string& folder, const std::string& host,
                                  const std::string& address, const std::string& env) {
    std::ofstream(folder + "/hosts") << "127.0.0.1 localhost\n" << address << " " << host << "\n";
    fs::remove(folder + "/status.out");
    const std::string inner = "mount --bind '" + folder + "/hosts' /etc/hosts && hostname " + host +
                              " && env " + env + " ./quavel; echo \\$? >status.out";
    // The game is the shell's child or grandchild, as ip runs it.
    const std::string shell =
        shellOutput("cd '" + folder + "' && " + exec(i) + "unshare -u -m sh -c \"" + inner +
                    "\" >stdout.out 2>stderr.out & echo $!");
    pid_t game = 0;
    pollFor(
        [&] {
            game = descendantNamed(std::atoi(shell.c_str()), "quavel");
            return game > 0;
        },
        20);
    return game;
}
