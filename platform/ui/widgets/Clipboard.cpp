#include "platform/ui/widgets/Clipboard.h"

#include <mutex>
#include <optional>

namespace plat {
namespace {

std::mutex g_mutex;
std::optional<std::string> g_text;

}  // namespace

void Clipboard::setText(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_text = text;
}

std::string Clipboard::text() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_text.value_or(std::string());
}

bool Clipboard::hasText() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_text.has_value();
}

void Clipboard::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_text.reset();
}

}  // namespace plat
