#pragma once
// The network versus window: the main frame's second child, shown instead of
// the game screen while the player picks an opponent. It shows the engine's
// versus session (QVNetPlay) - the player list (control 1072) and the buttons
// "更新" 1090, "対戦" 1091 and "中断" 1092 - answers its questions in message
// boxes, and passes the hub's nudges, the session's hand-backs, the
// player-list reply, its packet-time timer and WM_QV_NETSEND on to it.
#include <functional>
#include <memory>
#include <string>

#include "engine/controls/QVPopListCtrl.h"
#include "engine/net/QVNetPlay.h"
#include "platform/ui/Window.h"

class QVSkinButton;

class QVNetVersusWnd : public plat::Window, public QVNetPlayView {
public:
    static constexpr uint32_t kWindowId = 138;
    static constexpr uint32_t kListId = 1072;
    static constexpr uint32_t kRefreshId = 1090;
    static constexpr uint32_t kVersusId = 1091;
    static constexpr uint32_t kAbortId = 1092;
    static constexpr uint32_t kTimeTimer = 1;

    QVNetVersusWnd() = default;
    ~QVNetVersusWnd() override;

    // A child of parent over rect (WS_CHILD, WS_CLIPCHILDREN, WS_BORDER);
    // the buttons' captions are in fontName, the application's font.
    bool createWnd(plat::HWND parent, const plat::Rect& rect, const std::string& fontName);
    // The engine's network part this window shows; null before the engine goes.
    void attach(QVNetPlay* play);
    // How the window asks its frame to show it (status 1 while hidden).
    void setShowHook(std::function<void()> hook) { showHook_ = std::move(hook); }
    // 2..4 columns: name, (address), status, (game id).
    void setColumns(int columns);
    int columns() const { return columns_; }
    int selectedRow() const;
    QVPopListCtrl& list() { return list_; }
    // The text of a row's column as the list shows it.
    std::string cellText(int row, int column) const;

    // QVNetPlayView
    bool askYesNo(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void listChanged() override;
    void statusChanged(int status) override;

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onPaint(plat::PaintContext& pc) override;
    void onTimer(uintptr_t id) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    void onButton(uint32_t id);

    QVNetPlay* play_ = nullptr;
    QVPopListCtrl list_;
    QVSkinButton* buttons_[3] = {nullptr, nullptr, nullptr};
    int columns_ = 2;
    std::string fontName_;
    std::function<void()> showHook_;
};
