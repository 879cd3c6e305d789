#pragma once
// A selection run against a stand-in engine: the game screen is a headless
// window, pictures come from a table, labels from a set, and what the
// selection asks of the engine (jumps, sounds, refreshes) is kept.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VarScript.h"
#include "VarTrace.h"
#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "engine/run/QVEngineEvent.h"
#include "engine/select/QVSelExec.h"
#include "engine/select/QVSkinButton.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVDib.h"
#include "foundation/QVMessages.h"
#include "platform/text/Format.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameParamSel.h"

namespace seltest {

// The game screen: keeps the WM_QV_COMMAND codes it gets.
class ScreenWindow : public plat::Window {
public:
    std::vector<plat::WPARAM> commands;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM, bool& handled) override {
        if (msg == WM_QV_COMMAND) {
            commands.push_back(wp);
            handled = true;
        }
        return 0;
    }
};

class FakeSite : public QVSelSite {
public:
    QVVarTable* scope() override { return &global; }
    plat::HWND gameWindow() override { return screen.handle(); }
    const QVDib* screenPicture() override { return screenShown ? &picture : nullptr; }
    std::vector<plat::HWND> controlWindows() override { return controls; }
    std::string fontName() override { return "ＭＳ ゴシック"; }
    int buttonVisual() override { return visual; }
    plat::ColorRef buttonColour(int i) override {
        return i == 0 ? plat::rgb(1, 2, 3) : plat::rgb(4, 5, 6);
    }
    bool loadPicture(QVDib& target, const std::string& name) override {
        loads.push_back(name);
        if (auto f = faces.find(name); f != faces.end()) {
            const QVDib& from = *f->second;
            // A loader that answers yes but gives no picture.
            if (!from.isValid()) return true;
            if (!target.create(from.getSize(), from.getBitCount())) return false;
            const plat::Point origin{0, 0};
            const plat::Size size = from.getSize();
            target.copy(&from, &origin, &origin, &size);
            return true;
        }
        auto it = pictures.find(name);
        if (it == pictures.end()) return false;
        if (!target.create({it->second.cx, it->second.cy}, 24)) return false;
        const plat::Rect all{0, 0, it->second.cx, it->second.cy};
        target.fillRect(&all, plat::rgb(90, 90, 90));
        return true;
    }
    bool jumpToLabel(std::string& label) override {
        jumps.push_back(label);
        return labels.count(label) != 0;
    }
    void playSystemSound(int index) override { sounds.push_back(index); }
    void variablesChanged() override { ++refreshes; }

    QVVarTable global{nullptr, nullptr};
    ScreenWindow screen;
    QVDib picture;
    bool screenShown = true;
    std::vector<plat::HWND> controls;
    int visual = 0;
    // Plain grey pictures of a size, and pictures copied as they are.
    std::map<std::string, plat::Size> pictures;
    std::map<std::string, std::unique_ptr<QVDib>> faces;
    std::vector<std::string> loads;
    std::set<std::string> labels;
    std::vector<std::string> jumps;
    std::vector<int> sounds;
    int refreshes = 0;
};

using Params = std::vector<std::pair<std::string, std::string>>;

class SelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 640, 480};
        ASSERT_TRUE(site.screen.create(p));
        ASSERT_TRUE(site.picture.create({640, 480}, 24));
    }
    void TearDown() override {
        sel.closeButtons();
        site.screen.destroyWindow();
        plat::Ui::shutdown();
    }

    QVGameParamSel& statement(const Params& params) {
        auto s = std::make_unique<QVGameParamSel>();
        for (const auto& [name, text] : params)
            EXPECT_TRUE(s->setTextByName(name.c_str(), text.c_str())) << name;
        statements.push_back(std::move(s));
        return *statements.back();
    }
    // count plain choices with captions "C1".. and jump ids "L1"..
    static Params plain(int count, Params extra = {}) {
        Params p{{"SelCount", plat::format("%d", count)}};
        for (int i = 1; i <= count; ++i) {
            p.emplace_back(plat::format("Sel%02dCaption", i), plat::format("C%d", i));
            p.emplace_back(plat::format("Sel%02dJumpID", i), plat::format("L%d", i));
        }
        p.insert(p.end(), extra.begin(), extra.end());
        return p;
    }
    QVEngineEvent choice(int index, intptr_t spare = 0) {
        QVEngineEvent e;
        e.code = QVEngineEvent::kSelect;
        e.index = index;
        e.spare = spare;
        return e;
    }
    std::vector<plat::Rect> rects() const {
        std::vector<plat::Rect> out;
        for (plat::HWND b : sel.buttons()) out.push_back(plat::getWindowRect(b));
        return out;
    }
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> out;
        for (plat::HWND b : sel.buttons()) out.push_back(plat::getDlgCtrlId(b));
        return out;
    }
    QVSkinButton* button(size_t i) const {
        return static_cast<QVSkinButton*>(plat::windowFromHandle(sel.buttons().at(i)));
    }
    int32_t number(const std::string& name) const {
        const QVVarEntry* e = site.global.find(name);
        return e ? e->number : -9999;
    }

    TraceCapture trace;
    FakeSite site;
    QVSelExec sel{site};
    std::vector<std::unique_ptr<QVGameParamSel>> statements;
};

// A node list: list{item=a{cap=..;go=..;v=..} x n}; more gives an item more children.
class SelNodeFixture : public SelFixture {
protected:
    void makeList(int n, const std::function<void(int, QVDataNode*)>& more = {}) {
        ASSERT_TRUE(runVar(site.global, "DataHandle", "$src", ""));
        auto* root = new QVDataRoot;
        auto* list = new QVDataNode("list");
        root->addChild(list);
        for (int i = 0; i < n; ++i) {
            QVDataNode* item = nodetest::add(list, "item");
            nodetest::add(item, "cap", plat::format("cap%d", i).c_str());
            nodetest::add(item, "go", plat::format("G%d", i).c_str());
            nodetest::add(item, "v", plat::format("val%d", i).c_str());
            if (more) more(i, item);
        }
        ASSERT_TRUE(site.global.setNodeRoot("$src", root));
    }
    static Params nodes(const std::string& count, const std::string& init, Params extra = {}) {
        Params p{{"SelVarType", "Node"},
                 {"SelCount", count},
                 {"SrcNode", "$src"},
                 {"CtrlVar", "$i"},
                 {"CtrlInit", init},
                 {"SelCaption", "list/item[$i]/cap"},
                 {"SelJumpID", "list/item[$i]/go"}};
        p.insert(p.end(), extra.begin(), extra.end());
        return p;
    }
};

}  // namespace seltest
