#pragma once
// The table window inside the grid control. It keeps no data: it holds the
// columns, a row count, the selection and the cells of the rows on screen,
// and fetches every visible cell from its parent (WM_QV_GRIDGETCELL) when it
// refills. It draws into a back buffer, resizes and auto-fits columns,
// scrolls by rows and by 32-pixel steps, selects rows with Ctrl and Shift,
// moves with the arrow keys, opens the in-place editors and reports clicks
// and double clicks to its parent.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "foundation/QVDib.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"
#include "plugins/grid/QVGridTypes.h"

class QVGridCtrl : public plat::Window {
public:
    static constexpr uint32_t kId = 1001;

    // View flags.
    static constexpr uint32_t kFullRowSelect = 0x20;
    static constexpr uint32_t kTransparent = 0x40;
    static constexpr uint32_t kEditing = 0x80;
    static constexpr uint32_t kNoHeader = 0x100;
    static constexpr uint32_t kHalfBright = 0x400;
    static constexpr uint32_t kKeyImages = 0x800;
    static constexpr uint32_t kEditClick = 0x10000;
    static constexpr uint32_t kEditDoubleClick = 0x20000;
    static constexpr uint32_t kEditCtrlClick = 0x40000;
    static constexpr uint32_t kEditCtrlDoubleClick = 0x80000;
    static constexpr uint32_t kEditDefault = 0x100000;

    // Mouse states.
    static constexpr uint32_t kResizing = 0x1;
    static constexpr uint32_t kDoubleClicked = 0x2;
    static constexpr uint32_t kEditorOpen = 0x4;

    // rowAt's answer for a band that holds no row.
    static constexpr int kNoRow = 0xFFFF;
    static constexpr int kScrollUnit = 32;
    static constexpr int kMinColumnWidth = 10;
    // The timer the editors start on the grid when they close.
    static constexpr uintptr_t kEditTimer = 2;

    // FIXME: the window layer has no mouse cursors yet; the grid keeps the
    // shape it would show, so it can be tested and shown once there are.
    enum class Cursor { Arrow, Size, Hand };

    // A row height of 0 is taken as 10.
    explicit QVGridCtrl(int rowHeight);
    ~QVGridCtrl() override;

    void applyOptions(uint32_t viewFlags, const QVGridViewOptions& options);
    void addColumn(std::unique_ptr<QVGridColumn> column);
    void clearColumns();
    // After the columns changed: new display rows, the horizontal bar, a refill.
    void layout();
    void setRowCount(int count);
    void setImages(std::vector<std::unique_ptr<QVDib>> images);
    void setEditSets(std::unique_ptr<QVGridEditSets> sets);
    // Fetches every visible cell and draws; true when the rows did not fill
    // the view.
    bool refill();
    // Draws from the held cells.
    void draw();
    // -1 fits every column in turn.
    void autoFit(int column);
    bool startEditor(int row, int column);

    int rowAt(int y) const;
    int columnAt(int x) const;
    int borderAt(int x) const;
    int firstVisibleColumn() const;
    // The largest top row the wheel, the keys and the bar may reach.
    int scrollLimit() const;

    uint32_t viewFlags() const { return viewFlags_; }
    uint32_t mouseState() const { return mouseState_; }
    int currentRow() const { return currentRow_; }
    int currentColumn() const { return currentColumn_; }
    const std::vector<int>& selection() const { return selection_; }
    int rowCount() const { return rowCount_; }
    int topRow() const { return topRow_; }
    int horzPos() const { return horzPos_; }
    int rowHeight() const { return rowHeight_; }
    int viewRows() const { return viewRows_; }
    const std::vector<std::unique_ptr<QVGridColumn>>& columns() const { return columns_; }
    const std::vector<QVGridRow>& displayRows() const { return displayRows_; }
    const QVGridEditSets* editSets() const { return editSets_.get(); }
    QVGridEditSets* editSets() { return editSets_.get(); }
    const std::vector<std::unique_ptr<QVDib>>& images() const { return images_; }
    Cursor cursor() const { return cursor_; }
    const std::shared_ptr<plat::Font>& font() const { return font_; }
    QVDib& backBuffer() { return back_; }

protected:
    uint32_t classStyleBits() const override;
    int onCreate(const plat::WindowParams& params) override;
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext&) override { return true; }
    void onLButtonDown(uint32_t keys, plat::Point p) override;
    void onLButtonDblClk(uint32_t keys, plat::Point p) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onMouseMove(uint32_t keys, plat::Point p) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, plat::Point screen) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onTimer(uintptr_t id) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    int rowsTop() const;
    int visibleHeight() const;
    int clientWidth() const { return clientRect_.width(); }
    // In 64 bits: the widths come from the game's data.
    int64_t totalWidth() const;
    int horzMax() const;
    int shownRows() const;
    void makeFont();
    void fetch(int row, int column, QVGridShownCell& out);
    int textHeightLines(const std::string& text, int width) const;
    int textWidth(const std::string& text) const;
    void layoutHorz();
    void showVert();
    void setTopRow(int top);
    void present();
    void press(uint32_t keys, plat::Point p, bool doubleClick);
    // What a release on a row does; true when it was an editing gesture.
    bool releaseOnRow(uint32_t keys, int row);
    void selectOnly(int row);
    void selectAfterClick(uint32_t keys, int old);
    void ensureVisible(int row, int column, uint32_t key);
    void onScroll(bool vertical, uint32_t code, int pos);
    void drawCell(class QVDibDC& dc, const plat::Rect& rect, const QVGridShownCell& cell,
                  bool selected, int column);
    bool cellRect(int row, int column, plat::Rect& rect) const;

    QVDib back_;
    plat::Rect clientRect_;
    std::shared_ptr<plat::Font> font_;
    uint32_t viewFlags_ = 0;
    Cursor cursor_ = Cursor::Arrow;
    uint32_t mouseState_ = 0;
    int pressedIndex_ = 0;
    int lastX_ = 0, lastY_ = 0;
    int currentRow_ = -1;
    int currentColumn_ = -1;
    std::vector<int> selection_;
    std::set<int> selected_;
    int rowCount_ = 0;
    int viewRows_ = 0;
    int rowHeight_ = 18;
    int topRow_ = 0;
    int horzPos_ = 0;
    QVGridViewOptions options_;
    std::vector<std::unique_ptr<QVGridColumn>> columns_;
    std::vector<QVGridRow> displayRows_;
    std::vector<std::unique_ptr<QVDib>> images_;
    std::unique_ptr<QVGridEditSets> editSets_;
};
