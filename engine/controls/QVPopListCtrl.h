#pragma once
// A report list in a fixed decorative font under a header painted white on
// black.
#include <memory>

#include "platform/ui/widgets/ListView.h"

class QVListHeaderCtrl;

class QVPopListCtrl : public plat::ListView {
public:
    static constexpr int kFontHeight = 14;
    static const char* const kFaceName;

    // The list's header, once the window exists.
    QVListHeaderCtrl* headerCtrl() const { return headerCtrl_; }

protected:
    int onCreate(const plat::WindowParams& params) override;
    plat::Header* newHeader() override;

private:
    QVListHeaderCtrl* headerCtrl_ = nullptr;
};
