#include "platform/ui/widgets/EditText.h"

#include "platform/text/Cp932.h"

namespace plat {

void EditText::setText(std::string_view text) {
    text_.assign(text);
    caret_ = anchor_ = 0;
}

std::string EditText::selectedText() const {
    return text_.substr(selStart(), selEnd() - selStart());
}

size_t EditText::snap(size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    size_t at = 0;
    while (at < text_.size()) {
        const size_t next = at + text::charLength(text_, at);
        if (next > pos) return at;
        at = next;
    }
    return text_.size();
}

size_t EditText::prevBoundary(size_t pos) const {
    pos = snap(pos);
    if (pos == 0) return 0;
    return snap(pos - 1);
}

size_t EditText::nextBoundary(size_t pos) const {
    pos = snap(pos);
    if (pos >= text_.size()) return text_.size();
    return pos + text::charLength(text_, pos);
}

void EditText::setSelection(size_t anchor, size_t caret) {
    if (anchor == std::string::npos) {
        caret_ = anchor_ = snap(caret == std::string::npos ? caret_ : caret);
        return;
    }
    anchor_ = snap(anchor);
    caret_ = snap(caret);
}

bool EditText::replaceSelection(std::string_view s) {
    limitHit_ = false;
    const size_t a = selStart(), b = selEnd();
    const size_t kept = text_.size() - (b - a);
    size_t room = kept < limit_ ? limit_ - kept : 0;
    std::string_view add = s;
    if (add.size() > room) {
        // Cut at the last whole character that fits.
        size_t cut = 0;
        while (cut < add.size()) {
            const size_t n = text::charLength(add, cut);
            if (cut + n > room) break;
            cut += n;
        }
        add = add.substr(0, cut);
        limitHit_ = true;
    }
    if (add.empty() && a == b) return false;
    text_.replace(a, b - a, add);
    caret_ = anchor_ = a + add.size();
    return true;
}

bool EditText::deleteBack() {
    if (!hasSelection()) {
        if (caret_ == 0) return false;
        anchor_ = prevBoundary(caret_);
    }
    return replaceSelection({});
}

bool EditText::deleteForward() {
    if (!hasSelection()) {
        if (caret_ >= text_.size()) return false;
        anchor_ = nextBoundary(caret_);
    }
    return replaceSelection({});
}

void EditText::moveTo(size_t pos, bool extend) {
    caret_ = snap(pos);
    if (!extend) anchor_ = caret_;
}

void EditText::moveLeft(bool extend) {
    // Without Shift a selection collapses to its start.
    if (!extend && hasSelection()) return moveTo(selStart(), false);
    moveTo(prevBoundary(caret_), extend);
}

void EditText::moveRight(bool extend) {
    if (!extend && hasSelection()) return moveTo(selEnd(), false);
    moveTo(nextBoundary(caret_), extend);
}

void EditText::moveWordLeft(bool extend) {
    size_t p = caret_;
    while (p > 0 && text_[prevBoundary(p)] == ' ') p = prevBoundary(p);
    while (p > 0 && text_[prevBoundary(p)] != ' ') p = prevBoundary(p);
    moveTo(p, extend);
}

void EditText::moveWordRight(bool extend) {
    size_t p = caret_;
    while (p < text_.size() && text_[p] != ' ') p = nextBoundary(p);
    while (p < text_.size() && text_[p] == ' ') p = nextBoundary(p);
    moveTo(p, extend);
}

void EditText::moveHome(bool extend) {
    moveTo(0, extend);
}
void EditText::moveEnd(bool extend) {
    moveTo(text_.size(), extend);
}

}  // namespace plat
