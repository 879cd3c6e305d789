// The six small controls configured by parameter strings from a game's
// script: the first byte picks the control, the rest is its string. Each is
// then driven a little (a button notice, ticks, a click) and closed. The game
// folder they load pictures from is kept in memory and holds three small
// pictures, so that names can find one and no name reaches the disk.
#include <cstdint>
#include <string>

#include "foundation/QVMessages.h"
#include "platform/sys/File.h"
#include "platform/sys/MemoryFiles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "plugins/anime/QVAnimeCtrl.h"
#include "plugins/baloon/QVBaloonHostCtrl.h"
#include "plugins/bmp/QVBmpCtrl.h"
#include "plugins/btnhlp/QVBtnHelpCtrl.h"
#include "plugins/fxbtn/QVFxBtnCtrl.h"
#include "plugins/slot/QVSlotCtrl.h"
#include "pluginbase/tests/support/PictureBytes.h"

namespace {

// Stands for the game screen: it takes over the sets that controls report.
class Host : public plat::Window {
protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM, plat::LPARAM lp, bool& handled) override {
        if (msg != WM_QV_NOTIFY && msg != WM_QV_CTRLEVENT) return 0;
        handled = true;
        takeEventSet(lp);
        return 0;
    }
};

struct Setup {
    Host parent;
    const std::string folder = plat::fs::moduleFolder();
    const std::string a = pbtest::bmpFile(8, 8, plat::rgb(255, 0, 255));
    const std::string b = pbtest::bmpFile(16, 16, plat::rgb(0, 128, 0));
    const std::string sheet = pbtest::bmpFile(64, 32, plat::rgb(200, 200, 0));
    Setup() {
        plat::Ui::init(plat::BackendKind::Headless);
        plat::WindowParams params;
        params.style = plat::WS_POPUP | plat::WS_VISIBLE;
        params.rect = {0, 0, 640, 480};
        parent.create(params);
        // These controls only read files: the folder is made once.
        plat::fs::setMemoryFolder(folder);
        plat::fs::writeFileAtomic(folder + "/a.bmp", a);
        plat::fs::writeFileAtomic(folder + "/b.bmp", b);
        plat::fs::writeFileAtomic(folder + "/sheet.bmp", sheet);
    }
};

template <class T>
T* make(plat::HWND parent) {
    QVCustomCtrlInfo info;
    // A small control: every code path of a larger one, and a quarter of its pixels.
    info.rect = {10, 10, 74, 74};
    auto* ctrl = new T(info);
    plat::WindowParams params;
    params.style = info.style & ~0x00010000u;
    params.rect = info.rect;
    params.parent = parent;
    params.id = 1201;
    if (!ctrl->create(params)) {
        delete ctrl;
        return nullptr;
    }
    return ctrl;
}

template <class T, class Drive>
void run(plat::HWND parent, const std::string& text, Drive drive) {
    T* ctrl = make<T>(parent);
    if (!ctrl) return;
    ctrl->setParamString(text.c_str());
    drive(*ctrl);
    plat::Ui::pump();
    ctrl->destroyWindow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    static Setup setup;
    const plat::HWND parent = setup.parent.handle();
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.c_str();  // a C text ends at its first zero byte
    auto notices = [](QVCustomCtrl& c) {
        for (plat::LPARAM state : {0, 1, 3, 2}) c.sendMessage(WM_QV_NOTIFY, 1102, state);
    };
    switch (data[0] % 6) {
        case 0:
            run<QVBtnHelpCtrl>(parent, text, notices);
            break;
        case 1:
            run<QVBmpCtrl>(parent, text, [](QVBmpCtrl& c) { c.redraw(); });
            break;
        case 2:
            run<QVFxBtnCtrl>(parent, text, [](QVFxBtnCtrl& c) {
                c.sendMessage(plat::WM_MOUSEMOVE, 0, 0);
                c.sendMessage(plat::WM_LBUTTONDOWN, 0, 0);
                c.sendMessage(plat::WM_LBUTTONUP, 0, 0);
            });
            break;
        case 3:
            run<QVSlotCtrl>(parent, text, [](QVSlotCtrl& c) {
                for (int i = 0; i < 3; ++i) c.sendMessage(plat::WM_LBUTTONUP, 0, 0);
                for (int i = 0; i < 200 && c.running(); ++i) c.tick();
            });
            break;
        case 4:
            run<QVAnimeCtrl>(parent, text, [](QVAnimeCtrl& c) {
                for (int i = 0; i < 20; ++i) c.tick();
            });
            break;
        default:
            run<QVBaloonHostCtrl>(parent, text, [](QVBaloonHostCtrl& c) {
                if (QVBaloonCtrl* b = c.balloon()) b->sendMessage(plat::WM_LBUTTONUP, 0, 0);
                plat::Ui::pump();
            });
            break;
    }
    return 0;
}
