#pragma once
// The variable debug window: the variables of the current scope and of the
// scopes around it with their type and value, and the content of a clicked
// List or data-node variable as a tree. The rows are copies of the texts,
// made when the window refreshes; nothing here points at a variable after
// the refresh or the click that read it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/controls/QVDragListCtrl.h"
#include "platform/ui/widgets/MiniFrame.h"
#include "platform/ui/widgets/TreeView.h"

class QVDataNode;
class QVVarEntry;
class QVVarTable;

class QVVarDebugWnd : public plat::MiniFrame {
public:
    static constexpr uint32_t kListId = 1085;
    static constexpr uint32_t kTreeId = 1094;
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 640;
    // Levels of a node tree that open expanded (depths 0 to 2).
    static constexpr int kExpandedDepth = 2;
    static constexpr const char* kTitle = "Quavel Variable Debug Window";

    struct Row {
        std::string name;
        std::string type;
        std::string value;
    };
    // The scope whose variables the window shows, asked at each refresh and
    // click (null: none).
    using ScopeSource = std::function<QVVarTable*()>;

    explicit QVVarDebugWnd(ScopeSource scope) : scope_(std::move(scope)) {}
    ~QVVarDebugWnd() override;

    // At the right edge of the work area, owned by parent.
    bool create(plat::HWND parent);
    // The variables changed: the rows are read again once the window's queue
    // reaches the request (many changes in one run read them once). Nothing
    // while the window is hidden; showing it reads them.
    void refresh();
    // Reads the rows now.
    void refreshNow();
    void setShown(bool shown);
    // A click on a row: its variable's content in the tree (or nothing).
    void showContent(int row);

    const std::vector<Row>& rows() const { return rows_; }
    int selected() const { return selected_; }
    QVDragListCtrl& list() { return list_; }
    plat::TreeView& tree() { return tree_; }

    // Fills the tree under parent with node, its siblings and everything
    // below them, without recursion: a node with many children or a deep
    // tree costs no stack. Items at depth kExpandedDepth or less that have
    // children open expanded. Answers false for a null node.
    static bool addNodeTree(plat::TreeView& tree, plat::TreeItem parent, QVDataNode* node);

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onPaint(plat::PaintContext& pc) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    plat::LRESULT onNotify(plat::LPARAM lp);
    // The variable a row was read from, found again in the scopes of now:
    // the same name at the same place, else the first of that name.
    QVVarEntry* entryOf(int row) const;
    void addListItems(QVVarEntry& entry);

    ScopeSource scope_;
    std::vector<Row> rows_;
    QVDragListCtrl list_;
    plat::TreeView tree_;
    int selected_ = -1;
    bool refreshPosted_ = false;
};
