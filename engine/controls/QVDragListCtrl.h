#pragma once
// A report list that shows a text when empty, lets the user reorder rows by
// dragging, keeps a current cell that Left and Right move, and opens an
// in-place editor over a clicked cell by the editor definitions its owner
// gives. A list with owner data starts no drags: its rows cannot be inserted.
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/QVListComboCtrl.h"
#include "foundation/QVMessages.h"
#include "platform/ui/widgets/ImageList.h"
#include "platform/ui/widgets/ListView.h"

// WM_QV_LABELEDITED is posted to the parent after an edit changed a cell:
// wParam item, lParam sub-item.

struct QVCellEditorDef {
    int kind = 0;  // 1 edit box, 2 combo box, 3 list box
    int column = 0;
    QVFillChoices fillChoices = nullptr;
    std::string initialText;
    uint32_t keyMask = 0;  // 0: any click; else a click's MK_ flags must share a bit
    void* context = nullptr;
};

class QVDragListCtrl : public plat::ListView {
public:
    static constexpr const char* kEmptyText = "このビューにはアイテムがありません。";
    static constexpr const char* kClassName = "QVDragListCtrl";

    // Lets dialog templates name the class; the lists they make delete
    // themselves with their windows.
    static void registerDialogClass();

    void addEditor(const QVCellEditorDef& def) { editors_.push_back(def); }
    // A left-aligned column of width pixels at index.
    void addColumn(int index, const char* title, int width);
    bool moveItem(int from, int to);
    bool copyItem(int from, int to);
    // The column's position in the header's order, -1 when absent.
    int columnOrder(int column) const;
    void ensureColumnVisible(int column);

    bool dragging() const { return dragging_; }
    int dragItem() const { return dragItem_; }
    int currentColumn() const { return currentColumn_; }

protected:
    void onPaintEmpty(plat::DeviceContext& dc, const plat::Rect& area) override;
    void onLButtonDown(uint32_t keys, plat::Point p) override;
    void onMouseMove(uint32_t keys, plat::Point p) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    bool onReflectedNotify(plat::NmHdr& hdr, plat::LRESULT& result) override;

private:
    void beginDrag(const plat::NmListView& nm);
    void scrollDuringDrag(bool up);
    plat::LRESULT customDraw(plat::NmLvCustomDraw& cd);
    void endLabelEdit(const plat::NmLvDispInfo& info);
    int columnAtOrder(int position) const;
    int headerCount() const;

    bool dragging_ = false;
    std::unique_ptr<plat::ImageList> dragImage_;
    int dragItem_ = -1;
    int currentColumn_ = -1;
    std::vector<QVCellEditorDef> editors_;
};
