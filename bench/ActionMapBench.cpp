// One tick of the action map (movement, collision, the visible area redrawn
// with its characters) on a 256 x 256 map of 16-pixel tiles with 64
// characters in a 640 x 480 control, against one full-frame copy of 640 x 480
// at 24 bits measured in the same run. "copies" is the tick's time in frame
// copies; "budget" its share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "foundation/QVDib.h"
#include "foundation/QVMessages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "plugins/actmap/QVActionMapCtrl.h"

using nodetest::add;

namespace {

struct HostBlock {
    int32_t size = 0;
    uint8_t* data = nullptr;
};

// Stands for the game screen: the tile and sprite sheets and the cells.
class BenchHost : public plat::Window {
public:
    std::string cells;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg == WM_QV_LOADPICTURE) {
            handled = true;
            auto* pic = reinterpret_cast<QVDib*>(wp);
            const bool tiles = std::strcmp(reinterpret_cast<const char*>(lp), "tiles") == 0;
            pic->create(tiles ? plat::Size{256, 256} : plat::Size{64, 96}, 24);
            for (int y = 0; y < pic->getHeight(); ++y)
                for (int x = 0; x < pic->getWidth(); ++x)
                    std::memset(pic->pixelAddress(x, y), (x * 7 + y * 3) & 0xFF, 3);
            return 1;
        }
        if (msg == WM_QV_LOADBINARY) {
            handled = true;
            auto* block = reinterpret_cast<HostBlock*>(wp);
            block->size = static_cast<int32_t>(cells.size());
            block->data = static_cast<uint8_t*>(std::malloc(cells.size()));
            std::memcpy(block->data, cells.data(), cells.size());
            return 1;
        }
        return 0;
    }
};

// Seconds of processor time for n calls of f.
template <class F>
double timeOf(int n, F&& f) {
    const std::clock_t start = std::clock();
    for (int i = 0; i < n; ++i) f();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void BM_TickOf256x256With64Characters(benchmark::State& state) {
    plat::Ui::init(plat::BackendKind::Headless);
    BenchHost host;
    plat::WindowParams p;
    p.style = plat::WS_POPUP | plat::WS_VISIBLE;
    p.rect = {0, 0, 640, 480};
    host.create(p);
    // Tiles 0..255 across the map, a wall every 13th cell.
    host.cells.assign(256 * 256 * 4, '\0');
    for (size_t i = 0; i < 256 * 256; ++i) {
        host.cells[i * 4] = static_cast<char>(i % 251);
        host.cells[i * 4 + 2] = i % 13 == 0 ? 1 : 0;
    }

    QVDataRoot res;
    QVDataNode* r = new QVDataNode("Res");
    res.addChild(r);
    QVDataNode* m = add(r, "Map", "big");
    add(m, "CX", "16");
    add(m, "CY", "16");
    add(m, "BmpId", "tiles");
    QVDataRoot map;
    QVDataNode* t = new QVDataNode("Map");
    map.addChild(t);
    add(t, "ResId", "big");
    QVDataNode* bin = add(t, "BinSet");
    add(bin, "BinaryId", "cells");
    add(bin, "CX", "256");
    add(bin, "CY", "256");
    QVDataNode* chara = add(t, "Chara");
    for (int i = 0; i < 64; ++i) {
        const std::string id = "c" + std::to_string(i);
        QVDataNode* c = add(r, "Player", id.c_str());
        // Around the player, so most are in view and drawn.
        add(c, "PosX", std::to_string(100 + (i % 8) * 4).c_str());
        add(c, "PosY", std::to_string(100 + (i / 8) * 3 + 1).c_str());
        add(c, "CX", "16");
        add(c, "CY", "24");
        add(c, "BmpId", "sprites");
        add(chara, "Player", id.c_str());
    }

    QVCustomCtrlInfo info;
    info.rect = {0, 0, 640, 480};
    auto* ctrl = static_cast<QVActionMapCtrl*>(newCustomCtrl<QVActionMapCtrl>(&info));
    p.style = info.style;
    p.parent = host.handle();
    p.id = 1201;
    ctrl->create(p);
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamString>("", "Main"));
    set->append(std::make_unique<QVParamNode>("", &map));
    set->append(std::make_unique<QVParamNode>("", &res));
    // The worker runs but never wakes: the clock is virtual. Rounds are run here.
    set->append(std::make_unique<QVParamInt>("", 1000000));
    ctrl->setData(set.release());
    plat::sendMessage(ctrl->handle(), plat::WM_KEYDOWN, plat::VK_RIGHT, 1);

    QVDib frameFrom, frameTo;
    frameFrom.create({640, 480}, 24);
    frameTo.create({640, 480}, 24);
    const plat::Point at{0, 0};
    const plat::Size size{640, 480};
    auto copy = [&] {
        frameTo.copy(&frameFrom, &at, &at, &size);
        benchmark::DoNotOptimize(frameTo.getBits());
    };
    // Walking right and back keeps the player moving and the view scrolling.
    int n = 0;
    auto tick = [&] {
        if (++n % 64 == 0) {
            const bool right = (n / 64) % 2 == 0;
            plat::sendMessage(ctrl->handle(), plat::WM_KEYUP, right ? plat::VK_LEFT : plat::VK_RIGHT, 1);
            plat::sendMessage(ctrl->handle(), plat::WM_KEYDOWN, right ? plat::VK_RIGHT : plat::VK_LEFT, 1);
        }
        ctrl->runRound();
    };
    for (auto _ : state) tick();

    const double copySeconds = timeOf(500, copy) / 500;
    const double tickSeconds = timeOf(500, tick) / 500;
    state.counters["copies"] = tickSeconds / copySeconds;
    state.counters["budget"] = tickSeconds / (1.0 / 60);
    ctrl->destroyWindow();
    host.destroyWindow();
    plat::Ui::shutdown();
}

}  // namespace

BENCHMARK(BM_TickOf256x256With64Characters)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
