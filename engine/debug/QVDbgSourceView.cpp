/*
 * Paints in layers: the plain listing first, then the current statement again in red with its
 * arrow, then the breakpoint dots. Texts come from the script and dots from the shared debugger
 * state, asked afresh at each paint. Rows are 0-based, while the current line and the breakpoints
 * are 1-based.
 */
#include "engine/debug/QVDbgSourceView.h"

#include <algorithm>

#include "engine/debug/QVDbgScript.h"
#include "engine/debug/QVDbgState.h"
#include "platform/gfx/TextFlags.h"

namespace {

constexpr plat::ColorRef kRed = plat::rgb(255, 0, 0);
// Lines above the current one that stay in view when the listing follows it.
constexpr int kLinesAbove = 5;

}  // namespace

int QVDbgSourceView::lineCount() const {
    return script_.count();
}

std::string_view QVDbgSourceView::lineText(int index, std::string& room) const {
    return script_.shown(index, room);
}

int QVDbgSourceView::maxTopLine() const {
    return QVTextView::maxTopLine() + kLinesAbove;
}

void QVDbgSourceView::setCurrentLine(int line) {
    currentLine_ = line;
    setTopLine(std::max(0, line - kLinesAbove));
}

void QVDbgSourceView::paint(plat::DeviceContext& dc) {
    QVTextView::paint(dc);
    const int spacing = lineSpacing();
    const int count = lineCount();
    if (currentLine_ > 0 && currentLine_ <= count) {
        // A continued statement is red over all its lines.
        int index = currentLine_ - 1;
        bool first = true;
        while (index >= 0 && (first || script_.continues(index))) {
            const int y = rowTop(index);
            // A row out of view is passed over without ending the walk, since lines further up may
            // still be in view.
            if (y >= 0) {
                paintLine(dc, index, y, kRed, true);
                if (first) {
                    plat::Rect arrow{10, y, kNumberRight, y + spacing};
                    dc.setTextColor(kRed);
                    dc.drawText("→", arrow, plat::DT_LEFT | plat::DT_SINGLELINE);
                }
            }
            first = false;
            --index;
        }
    }
    dc.setTextColor(kRed);
    for (int i = topLine(); i < count; ++i) {
        const int y = rowTop(i);
        if (y < 0) break;
        if (!state_.isBreakpoint(i + 1)) continue;
        plat::Rect dot{2, y, kNumberRight, y + spacing};
        dc.drawText("●", dot, plat::DT_LEFT | plat::DT_SINGLELINE);
    }
}
