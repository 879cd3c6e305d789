#pragma once
// The debug window's script listing: the listing of QVTextView with the line
// about to run in red behind an arrow, and a dot at each breakpoint.
#include "engine/debug/QVTextView.h"

class QVDbgScript;
class QVDbgState;

class QVDbgSourceView : public QVTextView {
public:
    QVDbgSourceView(const QVDbgScript& script, const QVDbgState& state)
        : script_(script), state_(state) {}

    int lineCount() const override;
    std::string_view lineText(int index, std::string& room) const override;
    int maxTopLine() const override;
    // line: 1-based, 0 for none; the listing scrolls to show it.
    void setCurrentLine(int line);
    int currentLine() const { return currentLine_; }

protected:
    void paint(plat::DeviceContext& dc) override;

private:
    const QVDbgScript& script_;
    const QVDbgState& state_;
    int currentLine_ = 0;
};
