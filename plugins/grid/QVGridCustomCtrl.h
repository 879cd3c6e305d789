#pragma once
// The grid control: a table that game authors define and fill with data-node
// trees. It owns the grid window, reads the definition (options, columns)
// and the rows from the nodes the script hands over, filters the rows,
// answers the grid window's cell requests, writes edited texts back into the
// nodes, reports clicks to the host and reads its rows again when a tree it
// watches changes. The script never waits for it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pluginbase/QVCustomCtrl.h"
#include "pluginbase/QVCustomCtrlInfo.h"
#include "plugins/grid/QVGridCtrl.h"
#include "plugins/grid/QVGridDefinition.h"
#include "plugins/grid/QVGridRows.h"

class QVDataNode;
class QVDataRoot;
class QVNodeWatch;

class QVGridCustomCtrl : public QVCustomCtrl {
public:
    static constexpr int kRowHeight = 18;

    // Takes the border out of the caller's style: the grid draws its own lines.
    explicit QVGridCustomCtrl(QVCustomCtrlInfo& info);
    ~QVGridCustomCtrl() override;

    // Always false.
    bool setData(QVParamSet* set) override;
    // Parses nothing: false.
    bool setParamString(const char*) override { return false; }
    bool redraw() override;

    QVGridCtrl& grid() { return grid_; }
    const QVGridRows& rows() const { return rows_; }
    uint32_t flags() const { return flags_; }
    const std::string& watchedPath() const { return watchedPath_; }
    QVDataRoot* watchedRoot() const { return watchedRoot_; }
    const std::vector<std::string>& imageNames() const { return imageNames_; }

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onDestroy() override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    struct Named {
        QVDataNode* top = nullptr;
        QVDataRoot* root = nullptr;
    };

    void readOptions();
    bool readColumns();
    void refresh();
    void loadImages();
    void watchRoots();
    void unwatchAll();
    void dropTree(QVDataRoot* gone);
    void report(int status, plat::WPARAM wp);
    void editEnded(plat::LPARAM lp);
    void choices(plat::LPARAM lp);
    void nodeChanged(plat::WPARAM code, plat::LPARAM lp);
    void redrawHeld();

    QVCustomCtrlInfo info_;
    QVGridCtrl grid_{kRowHeight};
    QVGridRows rows_;
    QVDataRoot* definitionRoot_ = nullptr;
    QVDataNode* definitionTop_ = nullptr;
    QVDataRoot* dataRoot_ = nullptr;
    QVDataNode* dataTop_ = nullptr;
    // The root the rows were read from.
    QVDataRoot* rowsRoot_ = nullptr;
    std::optional<QVGridFilter> filter_;
    std::map<std::string, Named> namedNodes_;
    std::vector<std::string> imageNames_;
    std::vector<QVGridColumnPath> columnPaths_;
    std::string lineName_;
    std::string watchedPath_;
    QVDataRoot* watchedRoot_ = nullptr;
    // Every root this control refers into, so that it hears when one goes.
    std::vector<QVDataRoot*> watched_;
    int columnCount_ = 0;
    uint32_t flags_ = 0;
    plat::ColorRef defaultBackColor_;
    plat::ColorRef defaultTextColor_;
    // Counts the times the rows were read; an editor opened before the last
    // read stands for a cell that may be another one now.
    uint32_t readCount_ = 0;
    std::optional<uint32_t> editReadCount_;
};
