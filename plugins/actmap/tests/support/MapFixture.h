#pragma once
// An action map inside a window that stands for the game screen: it answers
// picture and data requests from tables the test fills, records the events
// the map reports, and drives the worker one round at a time on the virtual
// clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "foundation/QVEffectDib.h"
#include "foundation/QVParamSet.h"
#include "platform/ui/Window.h"
#include "pluginbase/NodeHelpers.h"
#include "plugins/actmap/QVActionMapCtrl.h"

class MapHost : public plat::Window {
public:
    // Named pictures the map asks for; each painter fills a fresh picture.
    std::map<std::string, std::function<void(QVDib&)>> pictures;
    // Named data blocks for WM_QV_LOADBINARY.
    std::map<std::string, std::string> blobs;
    std::vector<std::unique_ptr<QVParamSet>> events;
    std::vector<uint32_t> eventIds;
    int refreshes = 0;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
};

// The key colour of the fixture's overlay tiles and sprites.
constexpr plat::ColorRef kKeyColour = plat::rgb(255, 0, 255);
// A hand-written hex file: pairs of hex digits, "XX*N" for N bytes of XX,
// "#" comments to the end of the line, anything else ignored.
std::string readHex(const std::string& path);
// The colour of tile t in the fixture's sheets.
plat::ColorRef tileColor(int t);
// A sheet of across x down tiles of size x size pixels, tile t in tileColor(t).
void paintTiles(QVDib& pic, int across, int down, int size);
// A sprite sheet of frames x rows cells of w x h: key colour at (0, 0) and
// the border of each cell, the inside in colour.
void paintSprites(QVDib& pic, int frames, int rows, int w, int h, plat::ColorRef colour);
// The event's values as name=value text joined by ";".
std::string describe(const QVParamSet& set);

class MapTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the control in the host at rect (destroys an earlier one).
    QVActionMapCtrl& create(plat::Rect rect = {0, 0, 160, 128});
    void destroy();
    // "Main" with whichever roots and interval are given (null/negative: left out).
    void mainCommand(QVDataRoot* map, QVDataRoot* resources, int interval = -1);
    void command(std::vector<std::string> values);

    // The resources: a tile sheet "tiles" of 16-pixel tiles (4 x 4) as Map
    // "field", and characters added by chara().
    QVDataNode* resources();
    QVDataNode* chara(const char* id, int x, int y, int type = 0, int size = 16);
    // A node map: one row per text, '#' a wall of tile 1, a digit that tile.
    QVDataNode* nodeMap(const std::vector<std::string>& rows, const char* resId = "field");
    // The map top without cells, for binary maps.
    QVDataNode* mapTop(const char* resId = "field");
    void option(const char* name);
    void charas(const std::vector<const char*>& ids);
    QVDataNode* eventList();

    void pump();
    // Lets the worker run exactly one round and hands its events out.
    void round();
    // The same without handing the events out.
    void roundOnly();
    void rounds(int n) {
        for (int i = 0; i < n; ++i) round();
    }
    void keyDown(uint32_t vk, uint32_t repeat = 1);
    void keyUp(uint32_t vk);
    // Texts of the events reported since the last call.
    std::vector<std::string> takeEvents();
    plat::ColorRef backPixel(int x, int y);
    plat::ColorRef mapPixel(int x, int y);
    QVMapChara player();

    MapHost host;
    QVEffectDib layer;
    QVDataRoot mapRoot;
    QVDataRoot resRoot;
    QVActionMapCtrl* ctrl = nullptr;
    QVDataNode* top = nullptr;
    QVDataNode* res = nullptr;
    uint32_t seenSleeps = 0;
};
