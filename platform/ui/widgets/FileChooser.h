#pragma once
// The file chooser for open and save: a folder's sub-folders and the files
// that pass the chosen filter, a file-name field and the filter box, on the
// game folder's file system. A name without an extension gets the default
// one; opening needs an existing file; saving over one asks first with
// OFN_OVERWRITEPROMPT. There is no read-only box (OFN_HIDEREADONLY is how
// the program always asks).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/sys/File.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/FileFilter.h"

namespace plat {

constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;

class PLAT_API FileChooser : public Dialog {
public:
    // Control ids of the chooser, as the desktop numbers them.
    static constexpr uint32_t kListId = 1120;
    static constexpr uint32_t kNameId = 1152;
    static constexpr uint32_t kFilterId = 1136;
    static constexpr uint32_t kFolderId = 1088;

    struct Request {
        bool open = true;
        std::string defaultExt;  // without the dot
        std::string filter;
        uint32_t flags = 0;
        std::string folder;  // where it starts; the module folder when empty
    };

    // IDOK with path set to the chosen file, or IDCANCEL (path unchanged).
    int32_t run(HWND owner, const Request& request, std::string& path);

    const std::string& folder() const { return folder_; }
    // The names the list shows: folders as "[name]", then the files.
    std::vector<std::string> shownNames() const;
    // What OK does with the name typed: false keeps the chooser open.
    bool accept(const std::string& name);

protected:
    bool onInitDialog(HWND focus, LPARAM initParam) override;
    void onOK() override;
    LRESULT onCommand(WPARAM wp, LPARAM lp, bool& handled) override;

private:
    void fill();
    void enter(const std::string& folder);
    std::string join(const std::string& name) const;

    Request request_;
    FileFilter filter_;
    std::string folder_;
    std::string chosen_;
    std::vector<fs::DirEntry> entries_;  // as listed, folders first
};

}  // namespace plat
