#pragma once
// The dialog behind MessageBox::show: lays its icon, text and buttons out in
// pixels once the font is known.
#include <cstdint>
#include <string>

#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {

class MessageBoxDialog : public Dialog {
public:
    MessageBoxDialog(std::string text, uint32_t flags) : text_(std::move(text)), flags_(flags) {}
    // The template: caption, text static and the buttons of the flags.
    DialogTemplate buildTemplate(const std::string& caption) const;
    // The answer a box gives when it is closed without a button.
    int32_t closeAnswer() const;
    bool hasCancel() const;
    // The button Enter presses: the one the default-button flags name.
    static int32_t defaultAnswer(uint32_t flags);

protected:
    bool onInitDialog(HWND focus, LPARAM initParam) override;
    void onPaint(PaintContext& pc) override;
    void onCancel() override;
    LRESULT onCommand(WPARAM wp, LPARAM lp, bool& handled) override;

private:
    BoxIcon icon() const;
    std::string text_;
    uint32_t flags_;
};

}  // namespace plat
