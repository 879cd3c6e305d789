#include "platform/ui/widgets/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/text/Cp932.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/widgets/MessageBoxDialog.h"

namespace plat {
namespace {

std::atomic<bool> g_echo{false};

}  // namespace

void MessageBox::setEchoToStandardError(bool on) {
    g_echo = on;
}
bool MessageBox::echoToStandardError() {
    return g_echo;
}

int32_t MessageBox::defaultAnswer(uint32_t flags) {
    return MessageBoxDialog::defaultAnswer(flags);
}

int32_t MessageBox::show(HWND owner, std::string_view text, std::string_view caption,
                         uint32_t flags) {
    if (g_echo) {
        const std::string line = text::toUtf8(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.owner = owner;
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.flags = flags;
    if (auto answer = ModalLoop::askAnswerHook(request)) return *answer;

    MessageBoxDialog box{std::string(text), flags};
    const int32_t r = box.runModal(owner, box.buildTemplate(std::string(caption)));
    // A loop that ended without a button (destroyed, cancelled for want of
    // input) answers as closing the box does.
    return r < 0 || r == IDCANCEL ? box.closeAnswer() : r;
}

}  // namespace plat
