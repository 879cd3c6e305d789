#pragma once
// The "%File" dialog's chooser on the widget kit's file chooser, started in a
// given folder and owned by a given window.
#include <string>

#include "engine/controls/QVFileChooser.h"
#include "platform/ui/Types.h"

class QVWidgetFileChooser : public QVFileChooser {
public:
    QVWidgetFileChooser(plat::HWND owner, std::string folder)
        : owner_(owner), folder_(std::move(folder)) {}
    int run(const Request& request, std::string& path) override;

private:
    plat::HWND owner_;
    std::string folder_;
};
