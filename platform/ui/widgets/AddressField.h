#pragma once
// The IPv4 address field: four octet fields of up to three digits between
// dots. Digits go into the current field; a full field, '.' or a blank moves
// to the next; a value above 255 becomes 255 when its field is left. The
// address is set and read as one 32-bit number, the first octet highest.
// Leaving a field (for another, or with the focus) reports it with
// IPN_FIELDCHANGED; changes of the text come as EN_CHANGE.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/NotifyDefs.h"

namespace plat {

constexpr uint32_t IPM_CLEARADDRESS = 0x0464;
constexpr uint32_t IPM_SETADDRESS = 0x0465;
constexpr uint32_t IPM_GETADDRESS = 0x0466;
constexpr uint32_t IPM_SETFOCUS = 0x0468;
constexpr uint32_t IPM_ISBLANK = 0x0469;
constexpr uint32_t IPN_FIELDCHANGED = notifyCode(-860);

constexpr uint32_t makeIpAddress(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

struct NmIpAddress {
    NmHdr hdr;
    int32_t iField = 0;
    int32_t iValue = 0;
};

class PLAT_API AddressField : public Control {
public:
    static constexpr int kFields = 4;

    const char* className() const override { return "SYSIPADDRESS32"; }

    // A field's digits as shown ("" when blank).
    const std::string& fieldText(int field) const;
    int currentField() const { return current_; }
    // The number of fields that are not blank; address gets the value with
    // blank fields as 0.
    int address(uint32_t& out) const;

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onChar(uint32_t ch, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    uint32_t dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    Rect fieldRect(int field) const;
    // Leaves the current field for another: clamps it, tells the parent.
    void moveTo(int field);
    void clampField(int field);
    void changed();

    std::array<std::string, kFields> fields_;
    int current_ = 0;
    bool focused_ = false;
    bool replace_ = false;  // typing replaces the field just entered
};

}  // namespace plat
