#pragma once
// The host of plug-in controls: the control statement's actions (create,
// configure, destroy, enable, show, dialogs, key focus), the libraries they
// come from and the map of live controls by id (1201 to 1236).
//
// Controls end with their windows, also when a parent control or the game
// screen goes first; the host holds window handles and forgets every control
// whose window is gone before it uses the map, so it never touches a freed
// control.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/QVEngineMessages.h"
#include "engine/controls/QVCtrlEntry.h"
#include "engine/controls/QVCtrlLibraries.h"
#include "foundation/QVParamSet.h"

class QVCtrlHostSite;
class QVCustomCtrl;
class QVStatement;

class QVCtrlHost {
public:
    static constexpr int32_t kFirstId = QVChildId::kFirstControl;
    static constexpr int32_t kLastId = QVChildId::kLastControl;
    static constexpr int32_t kScreenWidth = 640;
    static constexpr int32_t kScreenHeight = 480;
    static constexpr int kMaxParams = 128;

    // Parent kinds of createControl.
    static constexpr int kOnGameScreen = 1;
    static constexpr int kOnMessageWindow = 2;
    static constexpr int kInControl = 3;

    // Statement actions.
    static constexpr int kCreate = 1;
    static constexpr int kConfigure = 2;
    static constexpr int kDestroy = 3;
    static constexpr int kEnableList = 4;
    static constexpr int kDialog = 5;
    static constexpr int kKeyFocus = 6;
    static constexpr int kShowList = 7;

    explicit QVCtrlHost(QVCtrlHostSite& site);
    QVCtrlHost(const QVCtrlHost&) = delete;
    QVCtrlHost& operator=(const QVCtrlHost&) = delete;
    // Closes the remaining controls before their libraries are unloaded.
    ~QVCtrlHost();

    // True when the run must wait for the control's WM_QV_CTRLEVENT.
    bool execCustom(QVStatement& statement);
    // Null, traced, when the library has no qvget_customctrl, the plug-in
    // makes no control or its window cannot be created.
    QVCtrlEntry* createControl(plat::LibraryHandle library, const plat::Rect& rect, int32_t id,
                               int parentKind, QVCtrlEntry* parent, bool popup);
    // A new set of the statement's parameters (1 to 128 of them).
    std::unique_ptr<QVParamSet> buildCtrlParams(QVStatement& statement);
    // True for every name starting with "%" (handled here).
    bool builtinDialog(const std::string& name, QVStatement& statement);
    // The live control of that id, or null.
    QVCustomCtrl* findControl(int32_t id);
    const QVCtrlEntry* findEntry(int32_t id);
    // Closes every control and empties the map. True.
    bool destroyAllControls();
    // Drops the entries of controls whose windows are gone (taking the
    // message window back from one that held it). The game screen may call
    // it whenever it learns that windows went; the host calls it itself
    // before every use of the map.
    void forgetGone();
    size_t controlCount();
    size_t libraryCount() const { return libraries_.size(); }

private:
    bool create(QVStatement& s, bool& wait);
    bool configure(QVStatement& s, bool& wait);
    void destroy(QVStatement& s);
    void forEachInList(QVStatement& s, bool show);
    void dialog(QVStatement& s);
    void keyFocus(QVStatement& s);
    bool fileDialog(QVParamSet& set);
    void giveBackMessageWindow(QVCtrlEntry& entry);
    // Clears the key target and stops the game pad when window is the target.
    void releaseKeyTarget(plat::HWND window);

    QVCtrlHostSite& site_;
    // Declared before the controls so they are unloaded after them.
    QVCtrlLibraries libraries_;
    std::map<int32_t, std::unique_ptr<QVCtrlEntry>> controls_;
};
