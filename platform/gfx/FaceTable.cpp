#include "platform/gfx/FaceTable.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <map>
#include <mutex>
#include <utility>

#include "platform/text/Cp932.h"

namespace plat {
namespace {

constexpr const char* kPopFace = "\x01pop";  // marks the pop face in the table

struct Alias {
    const char* face;    // cp932, as games name it
    const char* family;  // fontconfig family
};

// The faces of the desktop's Japanese fonts and what stands in for them.
const Alias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},    {"MS Gothic", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
    {"ＭＳ UI Gothic", "IPAPGothic"},  {"MS UI Gothic", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},        {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},
    {"HGP創英角ﾎﾟｯﾌﾟ体", kPopFace},    {"HG創英角ﾎﾟｯﾌﾟ体", kPopFace},
    {"HGS創英角ﾎﾟｯﾌﾟ体", kPopFace},    {"System", "IPAGothic"},
};

// Rounded faces that suit the pop face, in order of preference.
const char* const kRoundedFamilies[] = {"Kosugi Maru", "M PLUS Rounded 1c", "Rounded M+ 1c",
                                        "Rounded Mplus 1c", "VL PGothic"};

constexpr const char* kFallbackFamily = "IPAPGothic";

// Exact bytes, or ASCII letters without case for names that are pure ASCII
// (a trail byte of a double-byte name must never be case-folded).
bool sameFace(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) return false;
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::mutex g_fcMutex;

}  // namespace
}  // namespace plat

// Present only in sanitizer builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace plat {
namespace {

FcConfig* loadConfig() {
    // fontconfig drops a few blocks while it parses its configuration; they
    // are its own, once per process, and would fail every leak check.
    if (__lsan_disable) __lsan_disable();
    FcConfig* loaded = FcInitLoadConfigAndFonts();
    if (__lsan_enable) __lsan_enable();
    return loaded;
}

// The configuration's load, begun by preload on a thread of its own or else
// by the first lookup on its own thread.
std::once_flag g_loadBegun;
std::future<FcConfig*> g_load;

FcConfig* config() {
    static FcConfig* c = [] {
        std::call_once(g_loadBegun, [] { g_load = std::async(std::launch::deferred, loadConfig); });
        return g_load.get();
    }();
    return c;
}

struct Match {
    FaceFile file;
    std::string family;
    bool japanese = false;
};

// fontconfig's best match for a UTF-8 family; false when it finds no file.
bool match(const std::string& family, bool bold, Match& out) {
    std::lock_guard<std::mutex> lock(g_fcMutex);
    FcConfig* cfg = config();
    if (!cfg) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(cfg, pat, &result);
    FcPatternDestroy(pat);
    if (!found) return false;
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int index = 0;
    FcLangSet* langs = nullptr;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        out.file.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch)
            out.file.index = index;
        if (FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            out.family = reinterpret_cast<const char*>(fam);
        if (FcPatternGetLangSet(found, FC_LANG, 0, &langs) == FcResultMatch && langs)
            out.japanese = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) !=
                           FcLangDifferentLang;
    }
    FcPatternDestroy(found);
    return ok;
}

// True when fontconfig has a face of exactly that family.
bool installed(const char* family, Match& out) {
    return match(family, false, out) && sameFace(out.family, family);
}

std::string popFamily() {
    static const std::string chosen = [] {
        Match m;
        for (const char* f : kRoundedFamilies)
            if (installed(f, m)) return std::string(f);
        return std::string(kFallbackFamily);
    }();
    return chosen;
}

}  // namespace

void FaceTable::preload() {
    std::call_once(g_loadBegun, [] { g_load = std::async(std::launch::async, loadConfig); });
}

std::string FaceTable::familyFor(std::string_view faceName) {
    for (const Alias& a : kAliases) {
        if (!sameFace(faceName, a.face)) continue;
        return a.family == kPopFace ? popFamily() : std::string(a.family);
    }
    if (faceName.empty()) return kFallbackFamily;
    return text::toUtf8(faceName);
}

FaceFile FaceTable::find(std::string_view faceName, bool bold) {
    // Controls create their fonts again and again; a match costs milliseconds.
    static std::mutex cacheMutex;
    static std::map<std::pair<std::string, bool>, FaceFile> cache;
    const std::pair<std::string, bool> key(faceName, bold);
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    const std::string family = familyFor(faceName);
    Match m, fallback;
    FaceFile found;
    // A face without Japanese coverage cannot draw the game's text.
    if (match(family, bold, m) && m.japanese)
        found = m.file;
    else if (match(kFallbackFamily, bold, fallback))
        found = fallback.file;
    else
        found = m.file;
    std::lock_guard<std::mutex> lock(cacheMutex);
    cache.emplace(key, found);
    return found;
}

}  // namespace plat
