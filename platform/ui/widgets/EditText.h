#pragma once
// The text, caret and selection of an edit field, without any window: every
// position lies on a character boundary of the cp932 text, so the caret never
// stops between a lead byte and its trail byte, and deletion removes whole
// characters.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

class PLAT_API EditText {
public:
    static constexpr size_t kDefaultLimit = 30000;

    const std::string& text() const { return text_; }
    // Caret at the start, no selection; text beyond the limit is kept (as
    // WM_SETTEXT does on the desktop).
    void setText(std::string_view text);
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    size_t selStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t selEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::string selectedText() const;
    // Anchor and caret, snapped back to character boundaries; -1 (npos) as the
    // end means the end of the text, a start of npos removes the selection.
    void setSelection(size_t anchor, size_t caret);

    size_t limit() const { return limit_; }
    // 0 restores the default.
    void setLimit(size_t limit) { limit_ = limit ? limit : kDefaultLimit; }

    // Replaces the selection by s, cut at a character boundary to fit the
    // limit; answers false when nothing of s fitted and nothing was deleted.
    bool replaceSelection(std::string_view s);
    // Backspace and Delete: the selection, else one character.
    bool deleteBack();
    bool deleteForward();

    // Caret movement; extend keeps the anchor (Shift).
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveWordLeft(bool extend);
    void moveWordRight(bool extend);
    void moveHome(bool extend);
    void moveEnd(bool extend);
    void moveTo(size_t pos, bool extend);

    // The boundary before / after pos.
    size_t prevBoundary(size_t pos) const;
    size_t nextBoundary(size_t pos) const;
    // The nearest boundary at or before pos.
    size_t snap(size_t pos) const;
    // Was reached by the last refused insert.
    bool limitHit() const { return limitHit_; }

private:
    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = kDefaultLimit;
    bool limitHit_ = false;
};

}  // namespace plat
