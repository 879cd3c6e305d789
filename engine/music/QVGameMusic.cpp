/*
 * Plays background music and sound effects by keyword, using the lists of an ini file. init reads
 * the mode, keeps the entries whose files suit it, creates the music player if there is music, and
 * loads the system sounds into memory; only when all of that succeeds does keywordMusic react.
 * Background music goes through the one player and its keyword is remembered, while effects come
 * from the loaded sounds or are played straight from a file. shutdown stops the sound and makes
 * keywordMusic idle again.
 */
#include "engine/music/QVGameMusic.h"

#include "engine/QVEngineMessages.h"
#include "foundation/FileUtil.h"
#include "foundation/QVIniFile.h"
#include "foundation/QVTraceManager.h"
#include "platform/audio/OneShotSound.h"
#include "platform/sys/GamePath.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

constexpr uint32_t kSysSeLimit = 0x100000;

// The text after the last "." ('.' is never the second byte of a character).
std::string extensionOf(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

bool hasExtension(const std::string& file, const char* ext) {
    // Case is ignored, so "A.WAV" counts as "wav". A name without a dot has an empty extension and
    // matches none of the types used here.
    return plat::text::equalsNoCase(extensionOf(file), ext);
}

// Kinds other than MIDI and WAVE fall through to "mp3"; init calls this only after limiting the
// kind to the MIDI to MP3 range.
const char* modeExtension(int kind) {
    switch (kind) {
        case QVMciPlayer::kKindMidi:
            return "mid";
        case QVMciPlayer::kKindWave:
            return "wav";
        default:
            return "mp3";
    }
}

}  // namespace

QVGameMusic::QVGameMusic(std::string programFolder) : programFolder_(std::move(programFolder)) {}

// Several spellings share a kind, such as "MID" and "MIDI", and case is ignored. A null or unknown
// name gives 0.
int QVGameMusic::kindFromName(const char* name) {
    static const struct {
        const char* name;
        int kind;
    } kNames[] = {{"CDDA", kKindCdda}, {"MIDI", kKindMidi}, {"WAVE", kKindWave},
                  {"MP3", kKindMp3},   {"MID", kKindMidi},  {"WAV", kKindWave}};
    for (const auto& n : kNames)
        if (plat::text::equalsNoCase(name ? name : "", n.name)) return n.kind;
    return 0;
}

// Resolves against gameFolder_, which init sets first, before any path is built.
std::string QVGameMusic::musicPath(const std::string& name) const {
    std::string path;
    plat::fs::gamePath(gameFolder_, "Music\\" + name, path);
    return path;
}

bool QVGameMusic::init(plat::HWND parent, std::string& error) {
    // The ini name is appended with no separator, so a folder passed to the constructor must end
    // with one.
    const std::string folder = programFolder_.empty() ? getModuleDirectory() : programFolder_;
    gameFolder_ = folder;
    QVIniFile ini;
    if (!ini.load((folder + "qvs_music.ini").c_str(), ';')) {
        error = "game_music.ini file nothing.";
        return false;
    }
    QVIniFile::Pairs bgm;
    ini.getSection("[BGM]", bgm);
    std::string mode;
    if (!ini.getString("[Definition]", "BGMMode", mode)) {
        error = "not def BGM Mode";
        return false;
    }
    const int kind = kindFromName(mode.c_str());
    // Relies on the numeric order of the kind constants, with WAVE between MIDI and MP3. A name
    // can be known to kindFromName and still be refused here.
    if (kind < kKindMidi || kind > kKindMp3) {
        error = plat::format("invalid BGM Mode=%s", mode.c_str());
        return false;
    }
    bgmKind_ = kind;
    bgmList_.clear();
    for (const auto& [key, value] : bgm) {
        // A keyword without a file is skipped silently. One with the wrong type is traced and
        // dropped, and init goes on: in MIDI mode "a.mp3" is left out.
        if (value.empty()) continue;
        if (hasExtension(value, modeExtension(kind)))
            bgmList_.emplace_back(key, value);
        else
            traceOut("unmatch music file=%s", value.c_str());
    }
    // An empty music list is no error; the player is simply not created.
    if (!bgmList_.empty() && !create(parent, bgmKind_, QVChildId::kMusicPlayer, 1)) {
        error = errorText();
        return false;
    }
    QVIniFile::Pairs se;
    ini.getSection("[SE]", se);
    seList_.clear();
    for (const auto& [key, value] : se) {
        if (value.empty()) continue;
        // Effects must be wav files whatever the music mode is. They are not opened here but when
        // their keyword is played.
        if (hasExtension(value, "wav"))
            seList_.emplace_back(key, value);
        else
            traceOut("unmatch SE file=%s", value.c_str());
    }
    QVIniFile::Pairs sysSe;
    ini.getSection("[SysSE]", sysSe);
    std::vector<QVStrPair> entries;
    for (const auto& [key, value] : sysSe) entries.emplace_back(key, value);
    if (!initSysSe(entries, error)) return false;
    // Set last, so a first init that fails at any step leaves keywordMusic doing nothing.
    ready_ = true;
    return true;
}

// The memory sounds are part of the game's sound: an empty list, a missing
// file (traced, "failed. path=") or 1 MB of them leave the game silent.
bool QVGameMusic::initSysSe(const std::vector<QVStrPair>& entries, std::string& error) {
    sysSeIndex_.clear();
    std::vector<std::string> paths;
    std::vector<std::string> keywords;
    for (const QVStrPair& e : entries) {
        if (e.second.empty()) continue;
        if (!hasExtension(e.second, "wav")) {
            traceOut("unmatch SysSE file=%s", e.second.c_str());
            continue;
        }
        // paths and keywords must grow together: the position in them is the sound number that
        // sysSeIndex_ stores and playSound receives. A skipped entry therefore adds to neither.
        paths.push_back(musicPath(e.second));
        keywords.push_back(e.first);
    }
    uint32_t total = 0;
    // A missing file and too large a total share this branch and its message. A total of exactly
    // 1048576 bytes is already refused.
    if (!fileExists(paths, total) || total >= kSysSeLimit) {
        error = plat::format("too big size SysSE File. size=%d(Total 1MByte Over)",
                             static_cast<int>(total));
        return false;
    }
    if (!loadSound(paths)) {
        error = "SysSE File invalid";
        return false;
    }
    for (size_t i = 0; i < keywords.size(); ++i)
        sysSeIndex_.emplace(keywords[i], static_cast<int>(i));
    return true;
}

// op 1 starts a sound and other values stop it; kind 1 is the background music and kind 2 the
// effects. With op 1 and another kind, control reaches the last branches and nothing happens.
void QVGameMusic::keywordMusic(const char* keyword, int op, int kind) {
    if (!ready_) return;
    const std::string word = keyword ? keyword : "";
    if (op == 1 && kind == 1) {
        // Asking for the music that is already current leaves it playing instead of starting it
        // over.
        if (!currentBgm_.empty() && plat::text::equalsNoCase(word, currentBgm_)) {
            traceOut("already bgm playing. name=%s", word.c_str());
            return;
        }
        for (const QVStrPair& e : bgmList_) {
            if (!plat::text::equalsNoCase(e.first, word)) continue;
            if (playFile(musicPath(e.second).c_str())) {
                currentBgm_ = e.first;
            } else {
                // The old music was stopped before the open: nothing plays now.
                currentBgm_.clear();
                traceOut("keywordMusic error. info=%s", errorText().c_str());
            }
            return;
        }
        return;
    }
    if (op == 1 && kind == 2) {
        // The loaded sounds are searched first, so a keyword listed under both [SysSE] and [SE]
        // plays the one in memory.
        auto it = sysSeIndex_.find(word);
        if (it != sysSeIndex_.end()) {
            playSound(it->second);
            return;
        }
        for (const QVStrPair& e : seList_) {
            if (!plat::text::equalsNoCase(e.first, word)) continue;
            if (!plat::OneShotSound::playFile(musicPath(e.second)))
                traceOut("keywordMusic error. se=%s", e.second.c_str());
            return;
        }
        return;
    }
    if (kind == 1) {
        stop();
        // Without this, the same keyword would still count as playing and could not be started
        // again after a stop.
        currentBgm_.clear();
    } else if (kind == 2) {
        plat::OneShotSound::stop();
    }
}

bool QVGameMusic::shutdown() {
    traceOut("QVGameMusic::shutdown start.");
    // A call before init has succeeded, or a second call, stops nothing and still returns true.
    if (ready_) {
        stop();
        currentBgm_.clear();
        plat::OneShotSound::stop();
    }
    ready_ = false;
    traceOut("QVGameMusic::shutdown end.");
    return true;
}
