// The grid over 100,000 rows: one redraw (every visible cell fetched and
// drawn) and one filter pass over all rows, against one redraw of the same
// grid with no rows (an empty frame) measured in the same run. A redraw of
// 100,000 rows must cost what one of 100 rows costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "plugins/grid/QVGridCustomCtrl.h"

using nodetest::add;

namespace {

// The control is handed pointers into this struct. Destroying it does not delete ctrl, so both
// benchmarks call destroyWindow() first, while the two trees and the host window still exist.
struct Fixture {
    plat::Window host;
    QVDataRoot definition;
    QVDataRoot data;
    QVGridCustomCtrl* ctrl = nullptr;
};

// A 300 x 240 grid of three columns over rows lines of data.
std::unique_ptr<Fixture> makeGrid(int rows) {
    auto f = std::make_unique<Fixture>();
    plat::WindowParams p;
    p.style = plat::WS_POPUP | plat::WS_VISIBLE;
    p.rect = {0, 0, 640, 480};
    f->host.create(p);
    QVDataNode* top = new QVDataNode("QVGridDefine");
    f->definition.addChild(top);
    QVDataNode* filter = add(add(top, "Option"), "Filter");
    add(filter, "Column", "1");
    add(add(filter, "CondType", "Greater"), "Data", "50");
    QVDataNode* define = add(top, "Define");
    // Three widths of 90 add up to 270, within the control's 300.
    for (const char* name : {"Name", "Score", "Rank"}) {
        QVDataNode* c = add(define, "C");
        add(c, "Name", name);
        add(c, "Width", "90");
    }
    QVDataNode* table = new QVDataNode("Table");
    f->data.addChild(table);
    for (int i = 0; i < rows; ++i) {
        QVDataNode* line = add(table, "Line");
        add(add(line, "Col"), "Text", ("player " + std::to_string(i)).c_str());
        add(add(line, "Col"), "Text", std::to_string(i % 100).c_str());
        add(add(line, "Col"), "Text", i % 3 ? "silver" : "gold");
    }
    QVCustomCtrlInfo info;
    // Edges, not sizes: 310 - 10 = 300 wide, 250 - 10 = 240 high.
    info.rect = {10, 10, 310, 250};
    f->ctrl = static_cast<QVGridCustomCtrl*>(newCustomCtrl<QVGridCustomCtrl>(&info));
    p.style = info.style;
    p.rect = info.rect;
    p.parent = f->host.handle();
    p.id = 1201;
    f->ctrl->create(p);
    // The parameters carry addresses of trees inside the heap-allocated Fixture; returning the
    // unique_ptr moves only the pointer, so they stay valid. release() gives up ownership of the
    // set.
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamNode>("$def", &f->definition));
    set->append(std::make_unique<QVParamNode>("$rows", &f->data));
    f->ctrl->setData(set.release());
    return f;
}

void redraw(benchmark::State& state, int rows) {
    plat::Ui::init(plat::BackendKind::Headless);
    {
        // Building the grid stays outside the timed loop. The inner block ends the fixture's life
        // before Ui::shutdown().
        auto f = makeGrid(rows);
        for (auto _ : state) f->ctrl->redraw();
        f->ctrl->destroyWindow();
    }
    plat::Ui::shutdown();
}

void BM_EmptyFrame(benchmark::State& state) {
    redraw(state, 0);
}
void BM_Redraw100Rows(benchmark::State& state) {
    redraw(state, 100);
}
void BM_Redraw100000Rows(benchmark::State& state) {
    redraw(state, 100000);
}

void BM_Filter100000Rows(benchmark::State& state) {
    plat::Ui::init(plat::BackendKind::Headless);
    {
        auto f = makeGrid(100000);
        QVGridFilter filter;
        filter.column = 1;
        filter.condType = QVGridFilter::kGreater;
        filter.number = 50;
        // rows() gives read-only access; the cast lets the loop filter the grid's own rows without
        // calling redraw().
        QVGridRows& rows = const_cast<QVGridRows&>(f->ctrl->rows());
        for (auto _ : state) {
            rows.filter(&filter, 3);
            benchmark::DoNotOptimize(rows.shownCount());
        }
        f->ctrl->destroyWindow();
    }
    plat::Ui::shutdown();
}

}  // namespace

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_Redraw100Rows);
BENCHMARK(BM_Redraw100000Rows);
BENCHMARK(BM_Filter100000Rows);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Results are looked up by registered function name once the run is over, so renaming a
    // benchmark means changing its string here too.
    reporter.printRatio("BM_Redraw100Rows", "BM_EmptyFrame");
    reporter.printRatio("BM_Redraw100000Rows", "BM_EmptyFrame");
    reporter.printRatio("BM_Filter100000Rows", "BM_EmptyFrame");
    benchmark::Shutdown();
    return 0;
}
