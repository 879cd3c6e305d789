/*
 * Runs an action map control inside a headless host window and lets a test step it. A test calls
 * create, builds the node trees with chara, nodeMap and the other builders, and passes the roots
 * on with mainCommand. Each round then runs the worker once and pumps the messages, which brings
 * its events to MapHost, where takeEvents collects them as text. The trees outlive the control, so
 * they can serve a second one.
 */
#include "MapFixture.h"

#include "MapRounds.h"
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "foundation/QVMessages.h"
#include "foundation/TextUtil.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/NodeHelpers.h"

using nodetest::add;

namespace {

// Laid over the block whose address comes in wp, so the order and types of the fields must match
// the sender's.
struct HostBlock {
    int32_t size = 0;
    uint8_t* data = nullptr;
};

}  // namespace

// The name asked for comes as a C string in lp and the place for the answer in wp. A name not in
// the table returns 0 and leaves that place untouched.
plat::LRESULT MapHost::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                 bool& handled) {
    handled = true;
    switch (msg) {
        case WM_QV_LOADPICTURE: {
            auto* pic = reinterpret_cast<QVDib*>(wp);
            const auto found = pictures.find(reinterpret_cast<const char*>(lp));
            if (found == pictures.end()) return 0;
            found->second(*pic);
            return 1;
        }
        case WM_QV_LOADBINARY: {
            auto* block = reinterpret_cast<HostBlock*>(wp);
            const auto found = blobs.find(reinterpret_cast<const char*>(lp));
            if (found == blobs.end()) return 0;
            block->size = static_cast<int32_t>(found->second.size());
            // The extra byte keeps the request above zero for an empty blob, as malloc(0) may
            // return null. The buffer is handed over and not freed here.
            block->data = static_cast<uint8_t*>(std::malloc(found->second.size() + 1));
            std::memcpy(block->data, found->second.data(), found->second.size());
            return 1;
        }
        case WM_QV_NOTIFY:
            eventIds.push_back(static_cast<uint32_t>(wp));
            // Both lists grow together, so the same index in each means the same event.
            events.push_back(takeEventSet(lp));
            return 0;
        case WM_QV_REFRESHSCREEN:
            ++refreshes;
            return 0;
        default:
            handled = false;
            return 0;
    }
}

plat::ColorRef tileColor(int t) {
    // No channel wraps up to tile 18, which gives (254, 2, 166), so the sixteen tiles of the
    // fixture's sheet all differ.
    return plat::rgb(static_cast<uint8_t>(20 + 13 * t), static_cast<uint8_t>(200 - 11 * t),
                     static_cast<uint8_t>(40 + 7 * t));
}

void paintTiles(QVDib& pic, int across, int down, int size) {
    pic.create({across * size, down * size}, 24);
    for (int t = 0; t < across * down; ++t) {
        // Tiles are numbered row by row: with 4 across and size 16, tile 6 is in column 2, row 1,
        // and starts at (32, 16).
        const plat::Rect r{(t % across) * size, (t / across) * size, (t % across + 1) * size,
                           (t / across + 1) * size};
        pic.fillRect(&r, tileColor(t));
        // Tiles from 4 on have a corner of the key colour, as overlay tiles do.
        if (t >= 4) {
            const plat::Rect corner{r.left, r.top, r.left + 4, r.top + 4};
            pic.fillRect(&corner, kKeyColour);
        }
    }
}

// A file that can't be read gives a text with its path, so a failed comparison names it. Letters a
// to f count as digits wherever they stand, so words belong behind "#".
std::string readHex(const std::string& path) {
    std::string text;
    if (!plat::fs::readFile(path, text)) return "(missing " + path + ")";
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (std::isxdigit(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            const char byte = static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
            i += 2;
            size_t repeat = 1;
            if (i < text.size() && text[i] == '*') {
                size_t end = i + 1;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
                // For "FF*3" end stops after the 3 and three bytes FF are added. The count must
                // follow the star directly, since stoul throws on an empty text.
                repeat = static_cast<size_t>(std::stoul(text.substr(i + 1, end - i - 1)));
                i = end;
            }
            out.append(repeat, byte);
            continue;
        }
        ++i;
    }
    return out;
}

void paintSprites(QVDib& pic, int frames, int rows, int w, int h, plat::ColorRef colour) {
    pic.create({frames * w, rows * h}, 24);
    const plat::Rect all = pic.getRect();
    pic.fillRect(&all, plat::rgb(255, 0, 255));
    for (int f = 0; f < frames; ++f)
        for (int r = 0; r < rows; ++r) {
            // Right and bottom are exclusive: with w 16, frame 1 is coloured from x 17 to 30,
            // leaving one pixel of key colour on each side.
            const plat::Rect in{f * w + 1, r * h + 1, (f + 1) * w - 1, (r + 1) * h - 1};
            pic.fillRect(&in, colour);
        }
}

// A null value after the first leaves an empty place, as in "a=1;;b=2". A value that is neither
// int nor string shows its name alone.
std::string describe(const QVParamSet& set) {
    std::string out;
    for (const QVParamValue* v : set.values()) {
        if (!out.empty()) out += ";";
        if (!v) continue;
        out += v->name + "=";
        if (const auto* i = v->as<QVParamInt>()) out += fromInt(i->value);
        if (const auto* s = v->as<QVParamString>()) out += s->value;
    }
    return out;
}

void MapTest::SetUp() {
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    plat::WindowParams p;
    p.style = plat::WS_POPUP | plat::WS_VISIBLE;
    p.rect = {0, 0, 640, 480};
    ASSERT_TRUE(host.create(p));
    layer.create({640, 480}, 24);
    // The two characters differ in colour so that a single pixel tells which one was drawn. A test
    // can add pictures or replace these before it sends Main.
    host.pictures["tiles"] = [](QVDib& pic) { paintTiles(pic, 4, 4, 16); };
    host.pictures["hero"] = [](QVDib& pic) {
        paintSprites(pic, 2, 4, 16, 16, plat::rgb(250, 250, 0));
    };
    host.pictures["npc"] = [](QVDib& pic) {
        paintSprites(pic, 2, 4, 16, 16, plat::rgb(0, 0, 250));
    };
}

// Goes backwards through SetUp: destroy still needs the host and a running Ui to pump.
void MapTest::TearDown() {
    destroy();
    host.destroyWindow();
    plat::Ui::shutdown();
}

// The trees are kept from an earlier control; a test that wants new ones sets top and res to null.
QVActionMapCtrl& MapTest::create(plat::Rect rect) {
    destroy();
    QVCustomCtrlInfo info;
    info.rect = rect;
    info.hostLayer = &layer;
    ctrl = static_cast<QVActionMapCtrl*>(newCustomCtrl<QVActionMapCtrl>(&info));
    plat::WindowParams p;
    p.style = info.style;
    p.rect = rect;
    p.parent = host.handle();
    p.id = 1201;
    // EXPECT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(ctrl->create(p));
    seenSleeps = 0;
    return *ctrl;
}

// Clearing ctrl makes a second call do nothing, so TearDown can follow a test that has already
// destroyed the control.
void MapTest::destroy() {
    if (!ctrl) return;
    ctrl->destroyWindow();
    ctrl = nullptr;
    pump();
}

void MapTest::mainCommand(QVDataRoot* map, QVDataRoot* resources, int interval) {
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamString>("", "Main"));
    // A null root still takes its place in the set, so the resources stay third and the interval
    // fourth. An interval of 0 is sent; a negative one adds no entry.
    set->append(map ? std::unique_ptr<QVParamValue>(std::make_unique<QVParamNode>("", map))
                    : nullptr);
    set->append(resources ? std::unique_ptr<QVParamValue>(
                                std::make_unique<QVParamNode>("", resources))
                          : nullptr);
    if (interval >= 0) set->append(std::make_unique<QVParamInt>("", interval));
    ctrl->setData(set.release());
    // Rounds are told apart by the control's count of sleeps, so a number left from before this
    // Main must not be carried over.
    seenSleeps = 0;
    pump();
}

// Each text becomes an unnamed string value, in the order given. Unlike mainCommand this leaves
// seenSleeps alone.
void MapTest::command(std::vector<std::string> values) {
    auto set = std::make_unique<QVParamSet>();
    for (const std::string& v : values) set->append(std::make_unique<QVParamString>("", v));
    ctrl->setData(set.release());
    pump();
}

// Built on the first call and reused after that, so chara can call it freely.
QVDataNode* MapTest::resources() {
    if (res) return res;
    res = new QVDataNode("Resources");
    resRoot.addChild(res);
    QVDataNode* m = add(res, "Map", "field");
    add(m, "CX", "16");
    add(m, "CY", "16");
    add(m, "BmpId", "tiles");
    // The same colour as kKeyColour, written as text; the two must change together.
    add(m, "TransColor", "255,0,255");
    return res;
}

QVDataNode* MapTest::chara(const char* id, int x, int y, int type, int size) {
    QVDataNode* p = add(resources(), "Player", id);
    add(p, "PosX", fromInt(x).c_str());
    add(p, "PosY", fromInt(y).c_str());
    add(p, "CX", fromInt(size).c_str());
    add(p, "CY", fromInt(size).c_str());
    add(p, "Type", fromInt(type).c_str());
    // Every id but "hero" gets the blue sheet.
    add(p, "BmpId", std::strcmp(id, "hero") == 0 ? "hero" : "npc");
    return p;
}

// resId counts only in the call that creates the node; later calls return it unchanged.
QVDataNode* MapTest::mapTop(const char* resId) {
    if (top) return top;
    top = new QVDataNode("Map");
    mapRoot.addChild(top);
    add(top, "ResId", resId);
    return top;
}

QVDataNode* MapTest::nodeMap(const std::vector<std::string>& rows, const char* resId) {
    QVDataNode* t = mapTop(resId);
    for (const std::string& row : rows) {
        QVDataNode* line = add(t, "Line");
        for (char c : row) {
            QVDataNode* cell = add(line, "Cell");
            // '#' gives tile 1 with a wall, '7' gives tile 7 without one, and any other character
            // an open tile 0.
            const int tile = c == '#' ? 1 : (c >= '0' && c <= '9') ? c - '0' : 0;
            add(cell, "Index", fromInt(tile).c_str());
            add(cell, "Wall", c == '#' ? "1" : "0");
        }
    }
    return t;
}

void MapTest::option(const char* name) {
    QVDataNode* o = findChildNode(mapTop(), "Option");
    if (!o) o = add(mapTop(), "Option");
    add(o, name);
}

// The first id becomes the one that player() returns. Each call adds another Chara node, whereas
// option and eventList reuse theirs.
void MapTest::charas(const std::vector<const char*>& ids) {
    QVDataNode* c = add(mapTop(), "Chara");
    for (const char* id : ids) add(c, "Player", id);
}

QVDataNode* MapTest::eventList() {
    QVDataNode* e = findChildNode(mapTop(), "EventList");
    return e ? e : add(mapTop(), "EventList");
}

void MapTest::pump() {
    // Several passes, so that messages posted while others are handled get their turn too.
    for (int i = 0; i < 3; ++i) plat::Ui::pump();
}

void MapTest::round() {
    roundOnly();
    pump();
}

void MapTest::roundOnly() {
    // A failed ASSERT leaves only this function, so round still pumps afterwards.
    ASSERT_NE(ctrl, nullptr);
    runOneRound(*ctrl, seenSleeps);
}

void MapTest::keyDown(uint32_t vk, uint32_t repeat) {
    // The key is sent to the host window, so the control needs the focus to receive it.
    plat::setFocus(ctrl->handle());
    plat::headless::keyDown(host.handle(), vk, repeat);
    pump();
}

void MapTest::keyUp(uint32_t vk) {
    plat::setFocus(ctrl->handle());
    plat::headless::keyUp(host.handle(), vk);
    pump();
}

std::vector<std::string> MapTest::takeEvents() {
    std::vector<std::string> out;
    // A missing set still gives an entry, which keeps the number of events right.
    for (const auto& set : host.events) out.push_back(set ? describe(*set) : "(none)");
    host.events.clear();
    host.eventIds.clear();
    return out;
}

plat::ColorRef MapTest::backPixel(int x, int y) {
    // The worker draws on its own thread, so the lock is held while reading. The mask drops the
    // top byte so that the result compares equal to plat::rgb values.
    std::lock_guard<std::recursive_mutex> guard(ctrl->lock());
    return ctrl->backBuffer().getPixelColor(x, y) & 0xFFFFFF;
}

// Counts from the map's own corner, so scrolling doesn't shift it as it does backPixel.
plat::ColorRef MapTest::mapPixel(int x, int y) {
    std::lock_guard<std::recursive_mutex> guard(ctrl->lock());
    return ctrl->mapPicture().getPixelColor(x, y) & 0xFFFFFF;
}

// Returns a copy, which later rounds don't change; with no characters it is a default one.
QVMapChara MapTest::player() {
    const auto s = ctrl->snapshot();
    return s.actives.empty() ? QVMapChara() : s.actives.front();
}
