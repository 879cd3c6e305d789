#pragma once
// Small stand-ins the engine tests share: a window that keeps the notices of
// skinned buttons, and a resource library holding dialog templates.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/QVMessages.h"
#include "platform/sys/Resource.h"
#include "platform/ui/Window.h"

// Keeps every WM_QV_NOTIFY it gets (wParam the sender's id, lParam the state).
class NoticeWindow : public plat::Window {
public:
    using Notice = std::pair<plat::WPARAM, plat::LPARAM>;
    std::vector<Notice> notices;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg == WM_QV_NOTIFY) {
            notices.emplace_back(wp, lp);
            handled = true;
        }
        return 0;
    }
};

// Dialog templates by name, as a game's resource library holds them.
class DialogLibrary : public plat::ResourceSource {
public:
    std::map<std::string, std::string> dialogs;
    bool find(const plat::ResourceId& type, const plat::ResourceId& name,
              std::string_view& bytes) const override {
        if (!type.matches(plat::ResourceId(plat::RT_DIALOG))) return false;
        for (const auto& [key, value] : dialogs)
            if (plat::ResourceId(std::string_view(key)).matches(name)) {
                bytes = value;
                return true;
            }
        return false;
    }
};
