#pragma once
// The debug window: the script listing with its breakpoints and the line
// about to run, the Step, Stop/Run and Hide/Show buttons, and the log of the
// engine's texts for the script author. It runs on the user-interface thread
// with the engine; the engine asks it before each statement whether to stop
// (checkLine) and tells it of each run by posted messages. It resumes the
// engine only by posting WM_QV_COMMAND to the game screen.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/controls/QVDragListCtrl.h"
#include "engine/debug/QVDbgLog.h"
#include "engine/debug/QVDbgScript.h"
#include "engine/debug/QVDbgSourceView.h"
#include "engine/debug/QVDbgState.h"
#include "engine/select/QVSkinButton.h"
#include "platform/ui/Window.h"
#include "platform/ui/widgets/ImageList.h"

class QVVarDebugWnd;

class QVGameDbgWnd : public plat::Window {
public:
    static constexpr uint32_t kStepId = 1082;
    static constexpr uint32_t kRunId = 1084;
    static constexpr uint32_t kListingId = 1086;
    static constexpr uint32_t kHideId = 1087;
    static constexpr uint32_t kResultsId = 1088;
    static constexpr int kClientWidth = 480;
    static constexpr int kClientHeight = 640;
    // Hidden, the whole window is 48 pixels high, the display's caption and
    // borders included; its client keeps at least the row of buttons.
    static constexpr int kHiddenHeight = 48;
    static constexpr int kButtonRowHeight = 20;
    static constexpr const char* kTitle = "Quavel Debug Window";

    // owner: the game screen, which the window resumes; varWnd: the variable
    // window it shows and hides (may be null); fontName: the buttons' face.
    QVGameDbgWnd(const std::string& scriptText, plat::HWND owner, QVVarDebugWnd* varWnd,
                 std::string fontName);
    ~QVGameDbgWnd() override;

    bool create();
    // Called when the author closes the window, before it goes.
    void setClosedHook(std::function<void()> hook) { closedHook_ = std::move(hook); }
    // Before each statement, from the engine: true stops the run there.
    bool checkLine(const QVDbgCheck& check);
    // Takes a text over for the log; it is shown once the window's queue
    // reaches it, and freed with the window if it never does.
    void postText(std::unique_ptr<QVDebugText> text);

    const QVDbgScript& script() const { return script_; }
    QVDbgState& state() { return state_; }
    const QVDbgLog& log() const { return log_; }
    QVDbgSourceView& listing() { return listing_; }
    QVSkinButton& stepButton() { return step_; }
    QVSkinButton& runButton() { return run_; }
    QVSkinButton& hideButton() { return hide_; }
    QVDragListCtrl& results() { return results_; }
    bool shown() const { return shown_; }

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onClose() override;
    void onPaint(plat::PaintContext& pc) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    void onLineClick(int area, int index);
    void onButton(uint32_t id);
    void onDebugText();
    plat::LRESULT onNotify(plat::LPARAM lp);
    void toggleShown();
    void resume(int flags);
    // Brings the buttons in line with the state, outside its lock.
    void syncButtons();

    QVDbgScript script_;
    QVDbgState state_;
    QVDbgLog log_;
    std::deque<std::unique_ptr<QVDebugText>> inbox_;
    QVDbgSourceView listing_{script_, state_};
    QVSkinButton step_;
    QVSkinButton run_;
    QVSkinButton hide_;
    QVDragListCtrl results_;
    std::unique_ptr<plat::ImageList> icons_;
    plat::HWND owner_;
    QVVarDebugWnd* varWnd_;
    std::string fontName_;
    bool shown_ = true;
    std::function<void()> closedHook_;
};
