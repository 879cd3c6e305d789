#pragma once
// The network page of the options sheet: the players of qvs_sock.ini's
// [User] section, name and IPv4 address each, edited with the name field,
// the address field and "更新". It reads the file when first shown and, when
// a row changed, writes [User] anew on OK; the file's other sections stay.
#include <string>
#include <utility>
#include <vector>

#include "foundation/QVIniFile.h"
#include "platform/ui/widgets/NotifyDefs.h"
#include "platform/ui/widgets/PropertyPage.h"

class QVDragListCtrl;

class QVNetworkSetPage : public plat::PropertyPage {
public:
    static constexpr uint32_t kTemplateId = 140;
    static constexpr uint32_t kListId = 1093;
    static constexpr uint32_t kNameId = 1002;
    static constexpr uint32_t kUpdateId = 1004;
    static constexpr uint32_t kAddressId = 1005;
    static constexpr const char* kFileName = "qvs_sock.ini";

    using Row = std::pair<std::string, std::string>;  // name, address

    explicit QVNetworkSetPage(std::string programFolder);

    // FIXME: built in code until the program carries its own dialog resources.
    static plat::DialogTemplate buildTemplate();

    // The rows of settings' [User], every pair in file order.
    void loadUsers(const QVIniFile& settings);
    const std::vector<Row>& rows() const { return rows_; }

    // A row clicked: its name and, when it is one, its IPv4 address into the fields.
    void onClickList();
    // "更新": the fields change the row of that name, else the row of that
    // address, else become a new row. False, told in a message box, for a
    // name or address that could not be stored.
    bool onUpdate();

    void onOK() override;
    bool saveFailed() const { return saveFailed_; }
    std::string settingsPath() const { return programFolder_ + kFileName; }

protected:
    bool onInitDialog(plat::HWND focus, plat::LPARAM initParam) override;
    plat::LRESULT onCommand(plat::WPARAM wp, plat::LPARAM lp, bool& handled) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    void onGetDispInfo(plat::NmHdr& hdr);
    void showCount();
    // The name as the file would read it back, or empty with why in reason.
    static std::string checkedName(const std::string& typed, std::string& reason);

    std::vector<Row> rows_;
    QVIniFile settings_;
    std::string programFolder_;
    QVDragListCtrl* list_ = nullptr;
    bool changed_ = false;
    bool saveFailed_ = false;
};
