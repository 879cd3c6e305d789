#pragma once
// The frame's menu (resource 128): File with Exit, Options with one empty
// placeholder that triggers append to, and Help with About.
#include <cstdint>
#include <memory>

#include "platform/ui/widgets/Menu.h"

constexpr uint32_t ID_APP_ABOUT = 57664;
constexpr uint32_t ID_APP_EXIT = 57665;
// Position of the pop-up that triggers append their items to.
constexpr int kOptionsPopup = 1;

std::shared_ptr<plat::Menu> buildMainMenu();
