#pragma once
// The control classes templates name: the predefined ones and those that
// code above registers.
#include <string>
#include <string_view>

#include "platform/ui/Window.h"
#include "platform/ui/widgets/Dialog.h"

namespace plat {

// A new self-deleting window object for the class, or null for an unknown name.
Window* createControlWindow(std::string_view className);
void addControlClass(const std::string& name, ControlFactory factory);

}  // namespace plat
