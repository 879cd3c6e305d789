// Dialog templates, their initialisation data, menus and accelerator tables,
// all read from resource bytes a game brings.
#include <cstdint>
#include <string_view>

#include "platform/ui/widgets/Accelerators.h"
#include "platform/ui/widgets/DialogTemplate.h"
#include "platform/ui/widgets/Menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto dialog = plat::DialogTemplate::parse(bytes)) {
        // Round trip what was read, then feed the same bytes as init data.
        auto again = plat::DialogTemplate::parse(dialog->serialize());
        (void)again;
        dialog->addInitData(bytes);
    } else {
        plat::DialogTemplate empty;
        empty.addInitData(bytes);
    }
    plat::Menu::parse(bytes);
    plat::AcceleratorTable::parse(bytes);
    return 0;
}
