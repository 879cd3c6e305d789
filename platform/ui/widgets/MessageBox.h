#pragma once
// Message boxes: a caption, a text, an icon and OK, OK/Cancel, Yes/No (and
// the other standard button sets), run as a modal dialog. The answer hook is
// asked first; in a command-line action the text also goes to standard error
// as UTF-8.
#include <cstdint>
#include <string_view>

#include "platform/Api.h"
#include "platform/ui/Types.h"
#include "platform/ui/widgets/DialogDefs.h"

namespace plat {

class PLAT_API MessageBox {
public:
    // Answers IDOK, IDCANCEL, IDYES, IDNO ... A box without a Cancel button
    // that is closed otherwise answers its first button (IDNO for Yes/No).
    static int32_t show(HWND owner, std::string_view text, std::string_view caption,
                        uint32_t flags = MB_OK);
    // The answer of a box of these flags when Enter is pressed at once.
    static int32_t defaultAnswer(uint32_t flags);
    // Set by command-line actions, which have no one to look at a window.
    static void setEchoToStandardError(bool on);
    static bool echoToStandardError();
};

}  // namespace plat
