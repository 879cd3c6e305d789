// The control host against real plug-ins opened with dlopen from the game
// folder, under the headless window layer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/controls/QVCtrlHost.h"
#include "engine/controls/QVCtrlHostSite.h"
#include "engine/controls/QVFileChooser.h"
#include "engine/tests/support/VarScript.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVDib.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/QVCustomCtrl.h"
#include "script/QVStatement.h"

namespace {

// The smallest concrete statement the host can run: its overrides give fixed answers, so a test
// fills in parameters by number and nothing else. The type id 18 matters, because the first test
// expects it back as the first value of the command posted after a creation.
class CustomStatement : public QVStatement {
public:
    bool registerDefaults() override { return true; }
    std::string getParamName(int) const override { return {}; }
    int getParamId(const char*) const override { return 0; }
    int getTypeId() const override { return 18; }
    const char* getTag() const override { return "@CUSTOM"; }
    int getKind() const override { return kKindPlain; }
    bool acceptsStoredId(int) const override { return true; }
};

// Sets a statement parameter, adding it when it is not there yet.
void put(QVStatement& s, int id, const std::string& text) {
    if (!s.setText(id, text.c_str())) s.addText(id, text.c_str());
}
// Numbers are stored as text, so both overloads end in the same setText or addText call. A literal
// 0 picks this overload, not the string one.
void put(QVStatement& s, int id, int value) {
    put(s, id, std::to_string(value));
}

// A set of one string value, as the host would build it.
QVParamSet* parseSetOf(const char* text) {
    auto* set = new QVParamSet;
    set->append(std::make_unique<QVParamString>("", text));
    return set;
}

// What one window received from the controls.
struct Report {
    plat::UINT msg;
    plat::WPARAM id;
    std::vector<std::string> values;  // "name=kind:value"
};

// Flattens a value to text so whole reports can be compared as string vectors. An unnamed value
// starts with "=", so the number 12 gives "=i:12", and a list named $L with items a and b gives
// "$L=l:a;b". A kind that is not int, string or list shows just its type number, which is how NULL
// becomes "=k0".
std::string describe(const QVParamValue& v) {
    std::string out = v.name + "=";
    if (const auto* i = v.as<QVParamInt>()) return out + "i:" + std::to_string(i->value);
    if (const auto* s = v.as<QVParamString>()) return out + "s:" + s->value;
    if (const auto* l = v.as<QVParamList>()) {
        out += "l:";
        for (size_t k = 0; k < l->values.size(); ++k) out += (k ? ";" : "") + l->values[k];
        return out;
    }
    return out + "k" + std::to_string(v.getType());
}

// The game screen: records control reports and commands, answers picture
// requests for "arc.bmp" as the real one does from its archive.
class Screen : public plat::Window {
public:
    std::vector<Report> reports;
    std::vector<std::pair<plat::WPARAM, plat::LPARAM>> commands;
    int refreshes = 0;
    // Filled when a second Screen stands in for the network window, as the popup test does.
    std::vector<plat::WPARAM> netSends;

protected:
    // Sets handled for the five messages it knows and leaves the flag alone for others. The result
    // is 0 either way, so a picture request is answered through the QVDib it carries, not through
    // the return value.
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg == WM_QV_NOTIFY || msg == WM_QV_CTRLEVENT) {
            handled = true;
            Report r{msg, wp, {}};
            // The cell and the set pass to the receiver.
            if (auto* cell = reinterpret_cast<QVEventCell*>(lp)) {
                // The set is taken out of the cell before the cell is deleted, and lives to the
                // end of this block. The values must be turned into strings before then, because
                // they go with it.
                std::unique_ptr<QVParamSet> set(cell->set);
                delete cell;
                for (const QVParamValue* v : set->values()) r.values.push_back(describe(*v));
            }
            reports.push_back(r);
        } else if (msg == WM_QV_COMMAND) {
            handled = true;
            commands.emplace_back(wp, lp);
        } else if (msg == WM_QV_NETSEND) {
            handled = true;
            netSends.push_back(wp);
        } else if (msg == WM_QV_REFRESHSCREEN) {
            handled = true;
            ++refreshes;
        } else if (msg == WM_QV_LOADPICTURE) {
            handled = true;
            // wp is the asker's own QVDib, filled in place. The 3 by 2 size is what the picture
            // test sees as "Width=i:3"; for another name the QVDib stays as it came.
            if (std::string(reinterpret_cast<const char*>(lp)) == "arc.bmp")
                reinterpret_cast<QVDib*>(wp)->create({3, 2}, 24);
        }
        return 0;
    }
};

// Replaces the file dialog: it keeps each request and returns the preset answer at once. The path
// is written on IDOK alone, so after a cancel the caller's string is untouched.
class Chooser : public QVFileChooser {
public:
    int answer = plat::IDCANCEL;
    std::string path;
    std::vector<Request> requests;
    int run(const Request& request, std::string& out) override {
        requests.push_back(request);
        if (answer == plat::IDOK) out = path;
        return answer;
    }
};

// The host's surroundings, with everything the host sets kept in public fields for the tests to
// read. It also owns the game screen, the message window and the picture, so it has to outlive the
// host that refers to it.
class Site : public QVCtrlHostSite {
public:
    Screen screen;
    // Destroyed and made anew on each move between parents, so a handle read before a move is
    // stale afterwards. The tests ask for msg.handle() again each time.
    plat::Window msg;
    QVDib picture;
    plat::HWND target = 0;
    plat::HWND pad = 0;
    int32_t awaited = 0;
    std::vector<std::string> warnings;
    // The last registration per window: true after adding, false after removal. Reading a window
    // that was never registered also gives false, as operator[] inserts an empty entry.
    std::map<plat::HWND, bool> modeless;
    QVVarTable scope{nullptr, nullptr};
    Chooser chooser;
    // Carries the visibility across the destroy and create of a move, when no window exists that
    // could be asked.
    bool msgVisible = true;

    // Changes the parent by destroying the old window and creating a new child with the same id
    // 1051. WS_VISIBLE is added from msgVisible, so a hidden box does not pop up because it moved.
    bool makeMessageWindow(plat::HWND parent, const plat::Rect& rect) {
        msg.destroyWindow();
        uint32_t style = plat::WS_CHILD | plat::WS_CLIPSIBLINGS;
        if (msgVisible) style |= plat::WS_VISIBLE;
        return msg.createChild(parent, 1051, rect, style);
    }

    plat::HWND gameWindow() override { return screen.handle(); }
    std::string gameFolder() override { return std::string(QV_TEST_BINARY_DIR) + "/game/"; }
    QVDib* screenPicture() override { return &picture; }
    plat::Rect messageRect() override { return {20, 360, 620, 470}; }
    bool lendMessageWindow(plat::HWND parent, const plat::Rect& rect, QVDib*) override {
        // Must be read before the next call, which destroys the window it describes.
        // returnMessageWindow does not read it again, so the box comes back with the visibility it
        // had when it was lent.
        msgVisible = msg.isVisible();
        return makeMessageWindow(parent, rect);
    }
    // Also makes the very first message window, in SetUp, where destroyWindow finds none yet and
    // msgVisible is still true.
    bool returnMessageWindow() override {
        return makeMessageWindow(screen.handle(), messageRect());
    }
    plat::HWND keyTarget() override { return target; }
    void setKeyTarget(plat::HWND t) override { target = t; }
    void setGamePadWindow(plat::HWND w) override { pad = w; }
    void registerModeless(plat::HWND w, bool add) override { modeless[w] = add; }
    void setAwaitedControl(int32_t id) override { awaited = id; }
    QVVarTable* currentScope() override { return &scope; }
    void debugWarning(int, const std::string& text) override { warnings.push_back(text); }
    QVFileChooser* fileChooser() override { return &chooser; }
    plat::HWND net = 0;
    plat::HWND netWindow() override { return net; }
    // "@node" passes the node that `node` points at.
    QVDataNode* node = nullptr;
    // Literal text cannot carry a node pointer, so one marker word is caught here and other texts
    // go to the base class. The pointer is read when the value is made, so a test has to set node
    // before it runs the statement.
    std::unique_ptr<QVParamValue> makeParamValue(const std::string& text) override {
        if (text == "@node") return std::make_unique<QVParamNode>("", node);
        return QVCtrlHostSite::makeParamValue(text);
    }
};

// Brings up a headless window layer, a game screen of 640 by 480 and a fresh host for each test.
// Tests build statements by parameter number, run them through the host, then check the windows,
// the Site's fields, the posted reports and the trace log.
class CtrlHost : public ::testing::Test {
protected:
    void SetUp() override {
        // The order counts: windows need the initialised layer, the message window needs the
        // screen as its parent, and the host comes last because it is built on a finished site.
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        ASSERT_TRUE(QVTraceManager::instance().open(dir.file("t.log").c_str(), nullptr, 10));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 640, 480};
        ASSERT_TRUE(site.screen.create(p));
        ASSERT_TRUE(site.picture.create({640, 480}, 24));
        ASSERT_TRUE(site.returnMessageWindow());
        host = std::make_unique<QVCtrlHost>(site);
    }
    void TearDown() override {
        // The host goes first, while the window layer and the trace log are still open for
        // whatever it does when closing its controls.
        host.reset();
        QVTraceManager::instance().close();
        plat::Ui::shutdown();
    }
    std::string log() const {
        std::string s;
        plat::fs::readFile(dir.file("t.log"), s);
        return s;
    }
    // Searches the whole log since SetUp, so a line written by an earlier step of the same test
    // also counts as found.
    bool traced(const std::string& line) const { return log().find(line) != std::string::npos; }

    // A statement of one action; params become its value list.
    CustomStatement& statement(int action, int id, std::vector<std::string> params = {}) {
        statements.push_back(std::make_unique<CustomStatement>());
        CustomStatement& s = *statements.back();
        put(s, 180001, action);
        put(s, 180003, id);
        // The count goes in 180005 and the values in 180100 upwards, so the third value is 180102.
        // With no values the count is left out altogether.
        if (!params.empty()) put(s, 180005, static_cast<int>(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            put(s, 180100 + static_cast<int>(i), params[i].c_str());
        return s;
    }
    // The Rect is read as x, y, width and height here, not as four edges: {10, 20, 100, 50} makes
    // a window with edges 10, 20, 110 and 70.
    CustomStatement& createStatement(int id, plat::Rect r, std::vector<std::string> params = {"x"},
                                     const char* library = "qvp_testctrl.so") {
        CustomStatement& s = statement(QVCtrlHost::kCreate, id, std::move(params));
        put(s, 180004, library);
        put(s, 180006, r.left);
        put(s, 180007, r.top);
        put(s, 180008, r.right);   // width
        put(s, 180009, r.bottom);  // height
        return s;
    }
    // The result is execCustom's: true when the run has to stop and wait for the control, false
    // otherwise. A refused creation also gives false, so the tests look at windowOf or
    // controlCount to learn whether a control was made.
    bool create(int id, plat::Rect xywh, std::vector<std::string> params = {"x"},
                const char* library = "qvp_testctrl.so") {
        return host->execCustom(createStatement(id, xywh, std::move(params), library));
    }
    plat::HWND windowOf(int id) {
        const QVCtrlEntry* e = host->findEntry(id);
        return e ? e->window : 0;
    }
    // Pumps first, because reports are posted and would otherwise still be queued. Gives the
    // values of the newest report, or an empty vector when none has come.
    std::vector<std::string> lastReport() {
        plat::Ui::pump();
        return site.screen.reports.empty() ? std::vector<std::string>{}
                                           : site.screen.reports.back().values;
    }

    ScratchDir dir;
    Site site;
    std::unique_ptr<QVCtrlHost> host;
    std::vector<std::unique_ptr<CustomStatement>> statements;
};

}  // namespace

TEST_F(CtrlHost, CreatesAControlOnTheGameScreenAndHandsItTheParameters) {
    // "echo" makes the test control report the values it was given, which shows how each text was
    // typed: "12" and "-3" become integers, "NULL" an empty value of kind 0.
    EXPECT_FALSE(create(1201, {10, 20, 100, 50}, {"echo", "12", "abc", "NULL", "-3"}));
    const plat::HWND w = windowOf(1201);
    ASSERT_TRUE(plat::isWindow(w));
    EXPECT_EQ(plat::getParent(w), site.screen.handle());
    EXPECT_EQ(plat::getWindowRect(w), (plat::Rect{10, 20, 110, 70}));
    EXPECT_EQ(plat::getDlgCtrlId(w), 1201u);
    EXPECT_NE(host->findControl(1201), nullptr);
    // The plug-in asked for a style bit the host never creates with.
    const uint32_t style = static_cast<uint32_t>(plat::getWindowLong(w, plat::GWL_STYLE));
    EXPECT_EQ(style & 0x00010000u, 0u);
    // The upper half of the style is compared whole, so any extra or lost bit there fails, not
    // just the one the plug-in asked for.
    EXPECT_EQ(style & 0xFFFF0000u, 0x52000000u);
    EXPECT_EQ(lastReport(),
              (std::vector<std::string>{"What=s:echo", "=s:echo", "=i:12", "=s:abc", "=k0", "=i:-3",
                                        "Background=i:1", "Style=i:" + std::to_string(style)}))
        << "NULL keeps its place, so the values after it keep theirs";
    ASSERT_FALSE(site.screen.commands.empty());
    // Control reports and commands arrive on the same screen but are kept apart; 18 is the
    // statement's own type id.
    EXPECT_EQ(site.screen.commands.back(), (std::pair<plat::WPARAM, plat::LPARAM>{18, 1}));
    EXPECT_EQ(host->libraryCount(), 1u);
}

// A compiled game stores an empty value as no value at all: an empty item
// of the list still holds its place, as it does in a script read as text,
// so the values after it keep theirs.
TEST_F(CtrlHost, AnEmptyItemKeepsItsPlaceInAGameFileReadBack) {
    CustomStatement& written = createStatement(1201, {10, 20, 100, 50}, {"echo", "", "16", "c"});
    uint32_t size = 0;
    // The first pass has no buffer and only adds up the size; the second one writes. Both take
    // their position by reference, so it has to start at 0 again before the bytes are read back.
    ASSERT_TRUE(written.serializeBuffer(true, nullptr, size, 0));
    std::vector<uint8_t> bytes(size);
    uint32_t at = 0;
    ASSERT_TRUE(written.serializeBuffer(true, bytes.data(), at, size));
    statements.push_back(std::make_unique<CustomStatement>());
    CustomStatement& read = *statements.back();
    at = 0;
    ASSERT_TRUE(read.serializeBuffer(false, bytes.data(), at, size));
    std::string empty;
    // The count 4 was written while item 180101 is gone from the statement read back. The report
    // must still show "=s:" in that place, with 16 and c behind it.
    ASSERT_FALSE(read.getString(180101, empty)) << "the game file keeps no empty text";
    EXPECT_FALSE(host->execCustom(read));
    std::vector<std::string> report = lastReport();
    ASSERT_GE(report.size(), 5u);
    // Cuts off the Background and Style values that follow the echoed ones, which this test does
    // not care about.
    report.resize(5);
    EXPECT_EQ(report, (std::vector<std::string>{"What=s:echo", "=s:echo", "=s:", "=i:16", "=s:c"}));
}

// Variables reach a control as the values they hold: a list as its items
// (it came as its current item), a number as a number, a text as text; an
// undefined one is left out (it came as its own name).
TEST_F(CtrlHost, VariablesAreHandedOnAsTheValuesTheyHold) {
    ASSERT_TRUE(runVar(site.scope, "List", "$L", "a;b"));
    ASSERT_TRUE(site.scope.define(1, "$T", "abc", nullptr, nullptr));
    ASSERT_TRUE(site.scope.define(1, "$n", "5", nullptr, nullptr));
    // Six texts go in and five values come out, so "x" moves up into the place of $undef. That is
    // unlike an empty or NULL item, which holds its place.
    EXPECT_FALSE(create(1201, {10, 20, 100, 50}, {"echo", "$L", "$T", "$n", "$undef", "x"}));
    std::vector<std::string> report = lastReport();
    ASSERT_GE(report.size(), 6u);
    report.resize(6);
    // Values taken from a variable carry its name, while literal ones stay unnamed.
    EXPECT_EQ(report, (std::vector<std::string>{"What=s:echo", "=s:echo", "$L=l:a;b", "$T=s:abc",
                                                "$n=i:5", "=s:x"}));
    EXPECT_TRUE(traced("invalid varname. name=$undef"));
}

TEST_F(CtrlHost, RefusesIdsOutsideTheRangeAndRectanglesOffTheScreenOrWithoutSize) {
    struct Case {
        int id;
        plat::Rect xywh;
        bool made;
        const char* trace;
    };
    // Cases sit on both sides of each limit. Ids 1201 to 1236 are used as valid, so 1200 and 1237
    // are refused. On the 640 by 480 screen 630+10 and 470+10 just fit, while 631+10=641 and
    // 471+10=481 do not. In the last case 2147483000+2147483000 does not fit in 32 bits; a wrapped
    // sum would be negative and pass as inside the screen.
    const std::vector<Case> cases = {
        {1236, {0, 0, 10, 10}, true, nullptr},
        {1237, {0, 0, 10, 10}, false, "invalid resId=1237"},
        {1200, {0, 0, 10, 10}, false, "invalid resId=1200"},
        {1202, {630, 470, 10, 10}, true, nullptr},
        {1203, {631, 0, 10, 10}, false, "invalid pos(631,0) or size(10,10)"},
        {1204, {0, 471, 10, 10}, false, "invalid pos(0,471) or size(10,10)"},
        {1205, {-1, 0, 10, 10}, false, "invalid pos(-1,0) or size(10,10)"},
        {1206, {5, 5, 0, 10}, false, "invalid pos(5,5) or size(0,10)"},
        {1207, {5, 5, 10, -4}, false, "invalid pos(5,5) or size(10,-4)"},
        {1208, {2147483000, 5, 2147483000, 4}, false, "invalid pos("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t posts = site.screen.commands.size();
        EXPECT_FALSE(create(c.id, c.xywh));
        EXPECT_EQ(windowOf(c.id) != 0, c.made);
        plat::Ui::pump();
        // A creation that worked adds one command and a refused one adds none, so the count before
        // each case is the base for comparison.
        EXPECT_EQ(site.screen.commands.size(), posts + (c.made ? 1 : 0)) << "errors post nothing";
        if (c.trace) {
            EXPECT_TRUE(traced(c.trace));
        }
    }
    // 1236 is still alive from the first case, so the second request is refused with a warning,
    // and the control count below stays at the two that were made.
    EXPECT_FALSE(create(1236, {0, 0, 10, 10}));
    EXPECT_TRUE(traced("already create control. resId=1236"));
    ASSERT_FALSE(site.warnings.empty());
    EXPECT_NE(site.warnings.back().find("resId=1236"), std::string::npos);
    // An id of 0 is traced as missing, not as out of range.
    EXPECT_FALSE(create(0, {0, 0, 10, 10}));
    EXPECT_TRUE(traced("resId nothing."));
    EXPECT_EQ(host->controlCount(), 2u);
}

TEST_F(CtrlHost, LibrariesBelowVersion0x20000OrWithoutItAreRefusedAndTriedAgainLater) {
    EXPECT_FALSE(create(1201, {0, 0, 8, 8}, {"x"}, "qvp_testold.so"));
    EXPECT_TRUE(traced("failed invalid library version. path="));
    // 131071 is 0x1FFFF, the highest version still below the required 0x20000.
    EXPECT_TRUE(traced("version=131071"));
    ASSERT_EQ(site.warnings.size(), 1u);
    EXPECT_NE(site.warnings[0].find("version=131071"), std::string::npos);
    EXPECT_FALSE(create(1201, {0, 0, 8, 8}, {"x"}, "qvp_testnover.so"));
    ASSERT_EQ(site.warnings.size(), 2u);
    EXPECT_NE(site.warnings[1].find("quavel"), std::string::npos);
    // The same id is used for each refused library and then succeeds further down, so a failed
    // load must not leave the id taken.
    EXPECT_FALSE(create(1201, {0, 0, 8, 8}, {"x"}, "qvp_missing.so"));
    EXPECT_TRUE(traced("failed load library. path="));
    EXPECT_EQ(host->libraryCount(), 0u) << "refused libraries are not kept";
    EXPECT_EQ(host->controlCount(), 0u);
    // A game written for the desktop names its plug-ins ".dll".
    EXPECT_FALSE(create(1201, {0, 0, 8, 8}, {"x"}, "QVP_TESTCTRL.DLL"));
    EXPECT_NE(windowOf(1201), 0u);
    EXPECT_FALSE(create(1202, {0, 0, 8, 8}, {"x"}, "QVP_TESTCTRL.DLL"));
    EXPECT_EQ(host->libraryCount(), 1u) << "the same name is loaded once";
}

TEST_F(CtrlHost, AControlThatAsksToBeAwaitedStopsTheRunUntilItsEvent) {
    EXPECT_TRUE(create(1203, {0, 0, 8, 8}, {"wait"}));
    EXPECT_EQ(site.awaited, 1203);
    // Cleared so that the next check proves the configure step set it again, not that the
    // creation's value was left over.
    site.awaited = 0;
    EXPECT_TRUE(host->execCustom(statement(QVCtrlHost::kConfigure, 1203, {"wait"})));
    EXPECT_EQ(site.awaited, 1203);
    // Sending the event does not itself ask for a wait, so the result is false, and the answer
    // comes as WM_QV_CTRLEVENT once the queue is pumped.
    EXPECT_FALSE(host->execCustom(statement(QVCtrlHost::kConfigure, 1203, {"event"})));
    plat::Ui::pump();
    ASSERT_FALSE(site.screen.reports.empty());
    const Report& r = site.screen.reports.back();
    EXPECT_EQ(r.msg, WM_QV_CTRLEVENT);
    EXPECT_EQ(r.id, 1203u);
    EXPECT_EQ(r.values, (std::vector<std::string>{"What=s:event", "$Result=i:42"}));
    // With no such control there is nobody to send the event, so a true result here would stop the
    // run for good.
    EXPECT_FALSE(host->execCustom(statement(QVCtrlHost::kConfigure, 1299, {"wait"})));
    EXPECT_TRUE(traced("control nothing. resId=1299"));
}

TEST_F(CtrlHost, ParentsAreControlsThatHoldTheNewRectangleElseTheGameScreen) {
    ASSERT_FALSE(create(1201, {100, 100, 200, 200}));
    const plat::HWND outer = windowOf(1201);
    struct Case {
        int id;
        const char* parent;
        plat::Rect xywh;
        bool inside;
        const char* warning;
    };
    // Control 1201 spans 100 to 300 both ways. 1202 ends at 160 and 170 and lies inside; 1203
    // starts at 90, left of it; 1204 ends at 310, past its right edge. A parent that does not fit
    // or does not exist gives a warning and the game screen instead, so the control is still made.
    const std::vector<Case> cases = {
        {1202, "1201", {110, 120, 50, 50}, true, nullptr},
        {1203, "1201", {90, 120, 50, 50}, false, "親(100,100-300,300)"},
        {1204, "1201", {250, 250, 60, 10}, false, "子(250,250-310,260)"},
        {1205, "1222", {0, 0, 10, 10}, false, "ResId=1222"},
        {1206, "msgwnd", {0, 0, 10, 10}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        site.warnings.clear();
        CustomStatement& s = createStatement(c.id, c.xywh, {"echo"});
        put(s, 180012, c.parent);
        host->execCustom(s);
        const plat::HWND w = windowOf(c.id);
        ASSERT_NE(w, 0u);
        EXPECT_EQ(plat::getParent(w), c.inside ? outer : site.screen.handle());
        // The rectangle is used as given, in the parent's coordinates.
        EXPECT_EQ(plat::getWindowRect(w).left, c.xywh.left);
        if (c.warning) {
            ASSERT_EQ(site.warnings.size(), 1u);
            EXPECT_NE(site.warnings[0].find(c.warning), std::string::npos) << site.warnings[0];
        } else {
            EXPECT_TRUE(site.warnings.empty());
        }
    }
    // A child of the message window draws on no background.
    EXPECT_EQ(lastReport()[2], "Background=i:0");
}

TEST_F(CtrlHost, ChildControlsThatWentWithTheirParentAreForgotten) {
    ASSERT_FALSE(create(1201, {0, 0, 300, 300}));
    CustomStatement& s = createStatement(1202, {10, 10, 50, 50});
    put(s, 180012, "1201");
    host->execCustom(s);
    const plat::HWND child = windowOf(1202);
    ASSERT_EQ(plat::getParent(child), windowOf(1201));
    // Keys are pointed at the child before its parent is destroyed, so the host has a stale handle
    // to clean up beyond its list of controls.
    host->execCustom(statement(QVCtrlHost::kKeyFocus, 1202));
    EXPECT_EQ(site.target, child);
    // Names the parent alone; the child's window goes with it, and the host has to notice that
    // without a destroy statement for 1202.
    host->execCustom(statement(QVCtrlHost::kDestroy, 1201));
    EXPECT_FALSE(plat::isWindow(child));
    EXPECT_EQ(host->findControl(1202), nullptr);
    EXPECT_EQ(host->controlCount(), 0u);
    EXPECT_EQ(site.target, 0u) << "the gone child is no key target";
    // Its id is free again, and closing everything touches nothing freed.
    EXPECT_FALSE(create(1202, {0, 0, 10, 10}));
    EXPECT_NE(windowOf(1202), 0u);
    EXPECT_TRUE(host->destroyAllControls());
    EXPECT_EQ(host->controlCount(), 0u);
}

TEST_F(CtrlHost, AControlThatClosesItselfIsForgotten) {
    // The window is already gone when the creation returns, so the host must look at it again
    // before keeping an entry for it.
    EXPECT_FALSE(create(1210, {0, 0, 8, 8}, {"close"}));
    EXPECT_EQ(host->controlCount(), 0u);
    EXPECT_TRUE(traced("control window gone. resId=1210"));
    ASSERT_FALSE(create(1211, {0, 0, 8, 8}));
    // The same end in a later call: the control closes its window while the host is in the middle
    // of configuring it.
    host->execCustom(statement(QVCtrlHost::kConfigure, 1211, {"close"}));
    EXPECT_EQ(host->findControl(1211), nullptr);
    EXPECT_FALSE(host->execCustom(statement(QVCtrlHost::kDestroy, 1211)));
    EXPECT_TRUE(traced("control nothing. resId=1211"));
}

TEST_F(CtrlHost, TheMessageWindowIsLentToAControlOverItAndGivenBack) {
    // The control covers y 300 to 480 and the message box lies at 360 to 470 on the screen. Inside
    // the control that is 360-300=60 to 470-300=170.
    ASSERT_FALSE(create(1220, {0, 300, 640, 180}, {"x"}, "qvp_testlend.so"));
    const plat::HWND lender = windowOf(1220);
    EXPECT_EQ(plat::getParent(site.msg.handle()), lender);
    EXPECT_EQ(site.msg.rect(), (plat::Rect{20, 60, 620, 170})) << "in the control's coordinates";
    EXPECT_TRUE(site.msg.isVisible());
    EXPECT_TRUE(site.modeless[lender]) << "it asked for activation notices";
    plat::Ui::pump();
    EXPECT_EQ(site.screen.refreshes, 1);
    host->execCustom(statement(QVCtrlHost::kDestroy, 1220));
    EXPECT_EQ(plat::getParent(site.msg.handle()), site.screen.handle());
    EXPECT_EQ(site.msg.rect(), site.messageRect());
    EXPECT_TRUE(site.msg.isVisible());
    // Destroying the control must also take back its registration, or activation notices would go
    // to a dead window.
    EXPECT_FALSE(site.modeless[lender]);

    // A lender that does not cover the whole box keeps it off.
    ASSERT_FALSE(create(1221, {0, 400, 640, 80}, {"x"}, "qvp_testlend.so"));
    EXPECT_EQ(plat::getParent(site.msg.handle()), site.screen.handle());
}

TEST_F(CtrlHost, TheMessageWindowComesBackWhenItsControlGoesWithAParent) {
    ASSERT_FALSE(create(1201, {0, 0, 640, 480}));
    // Hidden before the lending, since that is the moment when the site notes the visibility it
    // later restores.
    site.msg.showWindow(plat::SW_HIDE);
    CustomStatement& s = createStatement(1202, {0, 300, 640, 180}, {"x"}, "qvp_testlend.so");
    put(s, 180012, "1201");
    host->execCustom(s);
    ASSERT_EQ(plat::getParent(site.msg.handle()), windowOf(1202));
    // The lender is a grandchild of the screen here and is not named in the statement. The message
    // window inside it must be back on the game screen although only 1201 was asked to go.
    host->execCustom(statement(QVCtrlHost::kDestroy, 1201));
    EXPECT_EQ(plat::getParent(site.msg.handle()), site.screen.handle());
    EXPECT_FALSE(site.msg.isVisible()) << "hidden it was, hidden it stays";
}

TEST_F(CtrlHost, ControlsAskTheGameScreenForPicturesAndOthersGetNoAnswer) {
    ASSERT_FALSE(create(1201, {0, 0, 100, 100}, {"picture", "arc.bmp"}));
    EXPECT_EQ(lastReport(), (std::vector<std::string>{"What=s:picture", "Valid=i:1", "Width=i:3"}));
    CustomStatement& s = createStatement(1202, {10, 10, 20, 20}, {"picture", "arc.bmp"});
    put(s, 180012, "1201");
    host->execCustom(s);
    // Only the game screen answers: the child loads the name itself, from the
    // program's folder, where there is no such file. Its parent passes the
    // report on.
    EXPECT_EQ(lastReport(), (std::vector<std::string>{"What=s:picture", "Valid=i:0", "Width=i:0"}));
    EXPECT_EQ(site.screen.reports.back().id, 1202u);
}

TEST_F(CtrlHost, EnableShowAndKeyFocusWorkOnListsOfControls) {
    ASSERT_FALSE(create(1201, {0, 0, 8, 8}));
    ASSERT_FALSE(create(1202, {0, 0, 8, 8}, {"x"}, "qvp_testlend.so"));
    // Builds a statement on several controls: the count in 180010, the ids from 180500 on, so a
    // third id is 180502. The single id stays 0. The spelled-out return type keeps the result a
    // reference; otherwise the lambda would return a copy.
    auto list = [&](int action, std::vector<int> ids, int key, int value) -> CustomStatement& {
        CustomStatement& s = statement(action, 0);
        put(s, 180010, static_cast<int>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i) put(s, 180500 + static_cast<int>(i), ids[i]);
        put(s, key, value);
        return s;
    };
    // An unknown id is traced and skipped without stopping the others, and the traced count is the
    // 3 ids asked for, not the 2 that were found.
    host->execCustom(list(QVCtrlHost::kEnableList, {1201, 1202, 1230}, 180011, 0));
    EXPECT_FALSE(plat::isWindowEnabled(windowOf(1201)));
    EXPECT_FALSE(plat::isWindowEnabled(windowOf(1202)));
    EXPECT_TRUE(traced("control nothing. resId=1230"));
    EXPECT_TRUE(traced("Contorl Disenable. count=3"));
    // For 180014 the value 2 hides and 1 shows.
    host->execCustom(list(QVCtrlHost::kShowList, {1202}, 180014, 2));
    EXPECT_FALSE(plat::isWindowVisible(windowOf(1202)));
    EXPECT_TRUE(traced("Contorl Hide. count=1"));
    host->execCustom(list(QVCtrlHost::kShowList, {1202}, 180014, 1));
    EXPECT_TRUE(plat::isWindowVisible(windowOf(1202)));

    // Focusing a control directs the keys to it and the game pad to the game screen. An id of 0
    // clears both.
    host->execCustom(statement(QVCtrlHost::kKeyFocus, 1201));
    EXPECT_EQ(site.target, windowOf(1201));
    EXPECT_EQ(site.pad, site.screen.handle());
    host->execCustom(statement(QVCtrlHost::kKeyFocus, 0));
    EXPECT_EQ(site.target, 0u);
    EXPECT_EQ(site.pad, 0u);

    CustomStatement& disabled = createStatement(1203, {0, 0, 8, 8});
    // The same parameter the enable list uses, given at creation, makes the control start
    // disabled.
    put(disabled, 180011, 0);
    host->execCustom(disabled);
    EXPECT_FALSE(plat::isWindowEnabled(windowOf(1203)));
}

TEST_F(CtrlHost, TheFileDialogStoresItsAnswerAndOnOkThePath) {
    ASSERT_TRUE(site.scope.define(1, "$N", "0", nullptr, nullptr));
    ASSERT_TRUE(site.scope.define(1, "$P", "old", nullptr, nullptr));
    auto dialog = [&](std::vector<std::string> params) -> CustomStatement& {
        CustomStatement& s = statement(QVCtrlHost::kDialog, 0, std::move(params));
        // Overwrites the id 0 that statement() stored: a dialog is chosen by name in the same
        // parameter that otherwise holds a control id.
        put(s, 180003, "%file");
        return s;
    };
    // The first value names the variable for the answer, the second the one for the path. "0" asks
    // for a save dialog, and "png" selects the picture filter, whose default extension is still
    // bmp.
    host->execCustom(dialog({"$N", "$P", "0", "png"}));
    ASSERT_EQ(site.chooser.requests.size(), 1u);
    EXPECT_FALSE(site.chooser.requests[0].open);
    EXPECT_EQ(site.chooser.requests[0].defaultExt, "bmp");
    EXPECT_EQ(site.chooser.requests[0].filter,
              "Graphic File (*.bmp;*.png;*.jpg)|*.bmp;*.png;*.jpg|All Files (*.*)|*.*||");
    // 2 is IDCANCEL, stored even though the path variable keeps its old text.
    EXPECT_EQ(site.scope.find("$N")->valueText(), "2");
    EXPECT_EQ(site.scope.find("$P")->valueText(), "old");

    site.chooser.answer = plat::IDOK;
    site.chooser.path = "save/a.txt";
    // With the last two values left out, it is an open dialog for txt files.
    host->execCustom(dialog({"$N", "$P"}));
    ASSERT_EQ(site.chooser.requests.size(), 2u);
    EXPECT_TRUE(site.chooser.requests[1].open);
    EXPECT_EQ(site.chooser.requests[1].defaultExt, "txt");
    EXPECT_EQ(site.scope.find("$N")->valueText(), "1");
    EXPECT_EQ(site.scope.find("$P")->valueText(), "save/a.txt");

    host->execCustom(dialog({"$N"}));
    EXPECT_EQ(site.chooser.requests.size(), 2u) << "fewer than two values do nothing";
    CustomStatement& missing = statement(QVCtrlHost::kDialog, 0, {"x"});
    put(missing, 180003, "NoSuchDialog");
    host->execCustom(missing);
    ASSERT_FALSE(site.warnings.empty());
    EXPECT_NE(site.warnings.back().find("NoSuchDialog"), std::string::npos);
    // Only "false", "0" and "none" ask for a save dialog.
    for (const char* word : {"yes", "on", "open"}) {
        host->execCustom(dialog({"$N", "$P", word}));
        EXPECT_TRUE(site.chooser.requests.back().open) << word;
    }
    host->execCustom(dialog({"$N", "$P", "none"}));
    EXPECT_FALSE(site.chooser.requests.back().open);
}

TEST_F(CtrlHost, AControlHandedANodeIsToldOfChangesAndOfTheTreesEnd) {
    auto tree = std::make_unique<QVDataRoot>();
    auto* top = new QVDataNode("Top");
    tree->addChild(top);
    auto* value = new QVDataNode("A");
    top->addChild(value);
    value->setValue("red");
    // Set before the creation, because "@node" is turned into a pointer when the statement's
    // values are built.
    site.node = value;
    ASSERT_FALSE(create(1201, {0, 0, 8, 8}, {"watch", "@node"}));
    EXPECT_EQ(lastReport(), (std::vector<std::string>{"What=s:watching"}));
    ASSERT_EQ(tree->watchers().size(), 1u);

    value->setValue("blue");
    // The notice is sent by hand with the node's path; the control reads the value itself, so it
    // reports "blue" and not the "red" it started with.
    tree->notifyWatchers(site.screen.handle(), "/Top/A", 1, true);
    EXPECT_EQ(lastReport(),
              (std::vector<std::string>{"What=s:changed", "Path=s:/Top/A", "Value=s:blue"}));
    // The tree goes while the control still holds a node of it: the control
    // is told first and lets go, so its end touches nothing freed.
    tree.reset();
    EXPECT_EQ(lastReport(), (std::vector<std::string>{"What=s:dropped"}));
    // The node is gone by now, so this shows the control no longer reaches for the tree when it
    // closes.
    host->execCustom(statement(QVCtrlHost::kDestroy, 1201));
    EXPECT_EQ(host->controlCount(), 0u);
}

TEST_F(CtrlHost, ControlsThatAnswerAChangeWithAChangeDoNotRecurseWithoutEnd) {
    QVDataRoot tree;
    auto* top = new QVDataNode("Top");
    tree.addChild(top);
    site.node = top;
    ASSERT_FALSE(create(1201, {0, 0, 8, 8}, {"watch", "@node", "answer"}));
    ASSERT_FALSE(create(1202, {0, 0, 8, 8}, {"watch", "@node", "answer"}));
    plat::Ui::pump();
    // Drops the reports from starting to watch, so the count below holds change notices alone.
    site.screen.reports.clear();
    tree.notifyWatchers(site.screen.handle(), "/Top", 1, true);
    plat::Ui::pump();
    // Both are told; below each, every further level tells the other one,
    // until the depth limit refuses the next notice.
    EXPECT_EQ(site.screen.reports.size(), 2u + 2u * (QVDataRoot::kMaxNoticeDepth - 1));
    EXPECT_TRUE(traced("notice nested too deep. path=/Top"));
    // The tree is a local and ends before TearDown destroys the host, so the controls have to go
    // here, while they can still unregister from it.
    EXPECT_TRUE(host->destroyAllControls());
    EXPECT_TRUE(tree.watchers().empty()) << "the controls unregistered as they went";
}

TEST_F(CtrlHost, APopupIsATransparentChildAndDestroyingTellsTheNetworkWindow) {
    Screen net;
    plat::WindowParams p;
    p.style = plat::WS_POPUP;
    p.rect = {0, 0, 4, 4};
    ASSERT_TRUE(net.create(p));
    site.net = net.handle();
    CustomStatement& s = createStatement(1204, {10, 10, 20, 20});
    // Asks for a popup; the host still makes a child of the game screen and sets the transparent
    // extended style on it.
    put(s, 180013, 1);
    host->execCustom(s);
    const plat::HWND w = windowOf(1204);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(plat::getParent(w), site.screen.handle());
    EXPECT_NE(plat::getWindowLong(w, plat::GWL_EXSTYLE) & plat::WS_EX_TRANSPARENT, 0);
    EXPECT_FALSE(host->execCustom(statement(QVCtrlHost::kDestroy, 1204)));
    EXPECT_FALSE(plat::isWindow(w));
    plat::Ui::pump();
    // The network window forgets the control: the id in the high word.
    EXPECT_EQ(net.netSends, (std::vector<plat::WPARAM>{plat::makeLong(0, 1204)}));
}

TEST_F(CtrlHost, DestroyingEveryControlGivesTheMessageWindowBack) {
    ASSERT_FALSE(create(1220, {0, 0, 640, 480}, {"x"}, "qvp_testlend.so"));
    ASSERT_FALSE(create(1221, {0, 0, 10, 10}));
    ASSERT_EQ(plat::getParent(site.msg.handle()), windowOf(1220));
    // The lender and an ordinary control go in one call, and the box must be moved out before the
    // lender's window takes it along.
    EXPECT_TRUE(host->destroyAllControls());
    EXPECT_EQ(host->controlCount(), 0u);
    EXPECT_EQ(plat::getParent(site.msg.handle()), site.screen.handle());
    EXPECT_TRUE(site.msg.isVisible());
}

TEST_F(CtrlHost, TheControlsOperationsKeepTheirSlotsAcrossModules) {
    ASSERT_FALSE(create(1201, {0, 0, 8, 8}, {"x"}));
    QVCustomCtrl* ctrl = host->findControl(1201);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->m_pData, nullptr);
    // Each call lands in the plug-in's own code for that operation.
    EXPECT_FALSE(ctrl->setParamString("echo;5;a|b"));
    const std::vector<std::string> echoed = lastReport();
    ASSERT_GE(echoed.size(), 4u);
    EXPECT_EQ(echoed[1], "=s:echo");
    EXPECT_EQ(echoed[2], "=i:5");
    EXPECT_EQ(echoed[3], "=l:a;b");
    EXPECT_TRUE(ctrl->redraw());
    ctrl->releaseData();
    EXPECT_EQ(ctrl->m_pData, nullptr);
    // After releaseData has cleared m_pData the control must still accept a new set, and "wait"
    // shows that its content arrived, as the result turns true.
    EXPECT_TRUE(ctrl->setData(parseSetOf("wait")));
}
