#pragma once
// A library of the system that the layer is built on but opens only when it
// is first needed: the heavy ones, whose own dependencies would otherwise all
// load with the program. Its functions are called through a table of
// pointers, Api, bound once by the first caller, from whichever thread.
#include <mutex>
#include <string>

#include "platform/sys/Library.h"

namespace plat {

template <typename Api>
class LateLibrary {
public:
    // Fills the table from the open library; answers the name of a function
    // it did not find, or null.
    using Binder = const char* (*)(LibraryHandle library, Api& api);

    // fileName as the dynamic linker finds it; what names the library in errors.
    LateLibrary(const char* fileName, const char* what, Binder bind)
        : fileName_(fileName), what_(what), bind_(bind) {}

    // The table; null, with error saying why, when the library cannot be
    // opened or lacks one of the functions.
    const Api* get(std::string& error) {
        std::call_once(once_, [this] {
            LibraryHandle library = openSystemLibrary(fileName_);
            if (!library) {
                failure_ = std::string("the ") + what_ + " cannot be opened: " + libraryError();
                return;
            }
            // Kept open for the rest of the process, as a linked library would be.
            if (const char* missing = bind_(library, api_)) {
                failure_ = std::string("the ") + what_ + " lacks " + missing;
                return;
            }
            bound_ = true;
        });
        if (!bound_) {
            error = failure_;
            return nullptr;
        }
        return &api_;
    }

private:
    const char* fileName_;
    const char* what_;
    Binder bind_;
    std::once_flag once_;
    Api api_{};
    bool bound_ = false;
    std::string failure_;
};

}  // namespace plat
