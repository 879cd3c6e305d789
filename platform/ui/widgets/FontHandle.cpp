#include "platform/ui/widgets/FontHandle.h"

#include <map>
#include <mutex>

namespace plat {
namespace {

std::mutex g_mutex;
std::map<HFONT, std::weak_ptr<Font>> g_fonts;

}  // namespace

HFONT fontHandle(const std::shared_ptr<Font>& font) {
    if (!font) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto it = g_fonts.begin(); it != g_fonts.end();)
        it = it->second.expired() ? g_fonts.erase(it) : std::next(it);
    const HFONT h = reinterpret_cast<HFONT>(font.get());
    g_fonts[h] = font;
    return h;
}

std::shared_ptr<Font> fontFromHandle(HFONT handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_fonts.find(handle);
    return it == g_fonts.end() ? nullptr : it->second.lock();
}

std::shared_ptr<Font> defaultGuiFont() {
    static std::shared_ptr<Font> font = [] {
        auto f = Font::create(-12, FW_NORMAL, "ＭＳ Ｐゴシック");
        return f ? f : Font::defaultFont();
    }();
    return font;
}

}  // namespace plat
