#pragma once
// The in-place editors that stand over one cell of a table: an edit box and a
// drop-down list. The engine's report-list editors and the grid plug-in's
// editors are built on them; each says where its cell is and whom it tells.
//
// Both report once, when the focus leaves them, then close and delete
// themselves. The edit box keeps its text on Enter and cancels on Escape
// (either gives the focus back to the table); the list reports the selected
// choice, and with nothing selected the cell stays as it was.
//
// Header only: the engine and every plug-in build their own copy, so nothing
// here may keep state beyond the window itself.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/Edit.h"

class QVCellEditBox : public plat::Edit {
public:
    static constexpr uint32_t kId = 5016;
    static constexpr uint32_t kStyle = 0x50800080;

    const std::string& initialText() const { return initialText_; }

    // Enter and Escape reach the box before any dialog around the table
    // could take them as its default button or cancel.
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
        if (msg == plat::WM_KEYDOWN && (wp == plat::VK_RETURN || wp == plat::VK_ESCAPE)) {
            onKeyDown(static_cast<uint32_t>(wp), 1, 0);
            return 0;
        }
        return plat::Edit::windowProc(msg, wp, lp);
    }

protected:
    // Makes the box over rect of table in the table's font, shows text
    // (all selected, or the caret at its end) and takes the focus.
    bool open(plat::HWND table, const plat::Rect& rect, const std::string& text, bool selectAll) {
        table_ = table;
        initialText_ = text;
        if (!createChild(table, kId, rect, kStyle)) return false;
        sendMessage(plat::WM_SETFONT,
                    static_cast<plat::WPARAM>(plat::sendMessage(table, plat::WM_GETFONT)), 0);
        setText(text);
        if (selectAll) {
            sendMessage(plat::EM_SETSEL, 0, -1);
        } else {
            const auto end = static_cast<plat::WPARAM>(text.size());
            sendMessage(plat::EM_SETSEL, end, static_cast<plat::LPARAM>(end));
            sendMessage(plat::EM_SCROLLCARET);
        }
        plat::setFocus(handle());
        return true;
    }

    // The one report: the text, or null for a cancelled edit.
    virtual void reportCell(const std::string* text) = 0;

    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override {
        if (vk == plat::VK_RETURN || vk == plat::VK_ESCAPE) {
            // Escape leaves the cell as it was.
            if (vk == plat::VK_ESCAPE) {
                cancelled_ = true;
                setText(initialText_);
            }
            plat::setFocus(table_);
            return;
        }
        Edit::onKeyDown(vk, repeat, flags);
    }

    void onKillFocus(plat::HWND gaining) override {
        Edit::onKillFocus(gaining);
        if (reported_) return;
        reported_ = true;
        const std::string result = text();
        reportCell(cancelled_ ? nullptr : &result);
        postMessage(plat::WM_CLOSE);
    }

    void postNcDestroy() override { delete this; }

private:
    plat::HWND table_ = 0;
    std::string initialText_;
    bool cancelled_ = false;
    bool reported_ = false;
};

class QVCellComboBox : public plat::ComboBox {
public:
    static constexpr uint32_t kId = 5017;
    static constexpr uint32_t kStyle = 0x50A00043;

protected:
    // Makes the list over rect (the cell and its dropped part) of table in the
    // table's font; the caller adds the choices.
    bool open(plat::HWND table, const plat::Rect& rect) {
        if (!createChild(table, kId, rect, kStyle)) return false;
        sendMessage(plat::WM_SETFONT,
                    static_cast<plat::WPARAM>(plat::sendMessage(table, plat::WM_GETFONT)), 0);
        return true;
    }

    // The one report: the selected choice, or null when none is selected.
    virtual void reportCell(const std::string* text) = 0;

    // Called once the focus has left the box and its parts; later calls do nothing.
    void reportChoice() {
        if (reported_) return;
        reported_ = true;
        const auto sel = sendMessage(plat::CB_GETCURSEL);
        if (sel < 0) {
            reportCell(nullptr);
        } else {
            const std::string result = choiceText(sel);
            reportCell(&result);
        }
        postMessage(plat::WM_CLOSE);
    }

    bool reported() const { return reported_; }

    void postNcDestroy() override { delete this; }

private:
    std::string choiceText(plat::LRESULT sel) {
        const auto len = sendMessage(plat::CB_GETLBTEXTLEN, static_cast<plat::WPARAM>(sel), 0);
        std::vector<char> buffer(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
        sendMessage(plat::CB_GETLBTEXT, static_cast<plat::WPARAM>(sel),
                    reinterpret_cast<plat::LPARAM>(buffer.data()));
        return std::string(buffer.data());
    }

    bool reported_ = false;
};
