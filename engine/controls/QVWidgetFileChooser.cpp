/*
 * Translates a request into the widget kit's form, adds the starting folder and passes the kit's
 * answer straight back.
 */
#include "engine/controls/QVWidgetFileChooser.h"

#include "platform/ui/widgets/FileChooser.h"

int QVWidgetFileChooser::run(const Request& request, std::string& path) {
    plat::FileChooser::Request r;
    r.open = request.open;
    r.defaultExt = request.defaultExt;
    r.filter = request.filter;
    r.flags = request.flags;
    r.folder = folder_;
    plat::FileChooser chooser;
    return chooser.run(owner_, r, path);
}
