#include "platform/ui/widgets/ControlClasses.h"

#include <map>
#include <mutex>

#include "platform/text/Cp932.h"
#include "platform/ui/widgets/AddressField.h"
#include "platform/ui/widgets/Button.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/Edit.h"
#include "platform/ui/widgets/Header.h"
#include "platform/ui/widgets/ListBox.h"
#include "platform/ui/widgets/ListView.h"
#include "platform/ui/widgets/ScrollBar.h"
#include "platform/ui/widgets/Static.h"
#include "platform/ui/widgets/TabControl.h"
#include "platform/ui/widgets/TreeView.h"

namespace plat {
namespace {

template <typename T>
Window* make() {
    T* control = new T();
    control->setAutoDelete(true);
    return control;
}

std::mutex g_mutex;
std::map<std::string, ControlFactory>& registered() {
    static std::map<std::string, ControlFactory> classes;
    return classes;
}

}  // namespace

Window* createControlWindow(std::string_view className) {
    const std::string upper = text::toUpperAscii(className);
    if (upper == "BUTTON") return make<Button>();
    if (upper == "EDIT") return make<Edit>();
    if (upper == "STATIC") return make<Static>();
    if (upper == "LISTBOX") return make<ListBox>();
    if (upper == "COMBOBOX") return make<ComboBox>();
    if (upper == "SCROLLBAR") return make<ScrollBar>();
    if (upper == "SYSLISTVIEW32") return make<ListView>();
    if (upper == "SYSHEADER32") return make<Header>();
    if (upper == "SYSTABCONTROL32") return make<TabControl>();
    if (upper == "SYSTREEVIEW32") return make<TreeView>();
    if (upper == "SYSIPADDRESS32") return make<AddressField>();
    ControlFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = registered().find(upper);
        if (it == registered().end()) return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

void addControlClass(const std::string& name, ControlFactory factory) {
    std::lock_guard<std::mutex> lock(g_mutex);
    registered()[text::toUpperAscii(name)] = std::move(factory);
}

}  // namespace plat
