// The audio control driven by numbered commands and by a command tree, with
// what the mix holds afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "datanode/QVDataRoot.h"
#include "foundation/QVMessages.h"
#include "foundation/QVParamSet.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "plugins/audio/QVAudioCtrl.h"
#include "plugins/audio/tests/support/StreamFixture.h"

namespace {

constexpr size_t kSecond = StreamTest::kRate;

// Values of a numbered command: integers and texts.
struct V {
    V(int i) : isInt(true), number(i) {}  // NOLINT
    V(const char* t) : text(t) {}         // NOLINT
    bool isInt = false;
    int number = 0;
    std::string text;
};

// Counts the change notices a window receives.
class Watcher : public plat::Window {
public:
    int notices = 0;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM, plat::LPARAM lp, bool& handled) override {
        if (msg != WM_QV_NODECHANGED) return 0;
        handled = true;
        delete reinterpret_cast<QVNodeWatch*>(lp);
        ++notices;
        return 0;
    }
};

// A command tree as scripts build it: the node handed over holds "Command",
// "BGM" and "SE" side by side.
struct CommandTree {
    explicit CommandTree(int bgmChannels = 3, int seChannels = 7) {
        audio = new QVDataNode("audio");
        root.addChild(audio);
        QVDataNode* command = add(audio, "Command");
        mode = add(command, "Mode", "None");
        target = add(command, "Channel", "0");
        QVDataNode* bgm = add(audio, "BGM");
        for (int i = 0; i < bgmChannels; ++i) {
            QVDataNode* c = add(bgm, "Channel");
            bgmFile.push_back(add(c, "ResId"));
            bgmStyle.push_back(add(c, "PlayStyle"));
        }
        QVDataNode* se = add(audio, "se");  // names compare without case
        for (int i = 0; i < seChannels; ++i) seFile.push_back(add(add(se, "Channel"), "ResId"));
    }
    static QVDataNode* add(QVDataNode* parent, const char* name, const char* value = "") {
        auto* n = new QVDataNode(name);
        n->setValue(value);
        parent->addChild(n);
        return n;
    }
    void command(const char* word, const char* channel) {
        mode->setValue(word);
        target->setValue(channel);
    }
    // What a data statement does after a change.
    void notify(const char* path = "/audio/Command/Mode") { root.notifyWatchers(0, path, 1, false); }
    bool watchedBy(plat::HWND w) const {
        for (const QVNodeWatch* e : root.watchers())
            if (e->window == w) return true;
        return false;
    }

    QVDataRoot root;
    QVDataNode* audio = nullptr;
    QVDataNode* mode = nullptr;
    QVDataNode* target = nullptr;
    std::vector<QVDataNode*> bgmFile;
    std::vector<QVDataNode*> bgmStyle;
    std::vector<QVDataNode*> seFile;
};

class AudioCtrlTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        QVCustomCtrlInfo info;
        info.rect = {0, 0, 10, 10};
        ctrl = new QVAudioCtrl(info);
        EXPECT_EQ(info.style & plat::WS_VISIBLE, 0u);
        ASSERT_TRUE(ctrl->createChild(owner->handle(), 1201, info.rect, info.style));
        watch(*ctrl);
    }
    void TearDown() override {
        destroy();
        StreamTest::TearDown();
    }
    void destroy() {
        if (ctrl) ctrl->destroyWindow();  // the control deletes itself
        ctrl = nullptr;
        watched.clear();
    }
    bool send(const std::vector<V>& values) {
        auto set = std::make_unique<QVParamSet>();
        for (const V& v : values) {
            if (v.isInt)
                set->append(std::make_unique<QVParamInt>("", v.number));
            else
                set->append(std::make_unique<QVParamString>("", v.text));
        }
        return ctrl->setData(set.release());
    }
    bool bind(QVDataNode* node) {
        auto set = std::make_unique<QVParamSet>();
        set->append(std::make_unique<QVParamNode>("", node));
        return ctrl->setData(set.release());
    }
    size_t now() const { return frameAt(plat::Clock::now() - started); }
    int state(int channel) { return ctrl->channel(channel)->state(); }
    void stopAll() {
        for (int i = 0; i < QVAudioCtrl::kChannels; ++i) send({3, i});
        play(10);
    }

    QVAudioCtrl* ctrl = nullptr;
};

TEST_F(AudioCtrlTest, FileSetOpensChannelsAndSlotsByPositionAndSkipsOtherKinds) {
    wav("a.wav", track(kSecond));
    wav("c.wav", track(kSecond));
    const std::vector<int16_t> last = track(441, 700);
    wav("se6.wav", last);
    // Values 1 to 3 are channels, 4 to 10 slots; an integer is skipped and a
    // value after the tenth is not looked at.
    EXPECT_FALSE(send({0, relative("a.wav").c_str(), 5, relative("c.wav").c_str(), 1, 2, 3, 4, 5,
                       6, relative("se6.wav").c_str(), relative("a.wav").c_str()}));
    settle();
    EXPECT_EQ(state(0), QVStreamChannel::Ready);
    EXPECT_EQ(state(1), QVStreamChannel::Closed);
    EXPECT_EQ(state(2), QVStreamChannel::Ready);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(ctrl->slot(i)->isLoaded()) << i;
    ASSERT_TRUE(ctrl->slot(6)->isLoaded());
    const size_t from = now();
    send({2, 6});
    play(30);
    EXPECT_EQ(slice(heard(), from, last.size()), last);
    // Names are taken in the program's folder, never as given.
    send({0, path("c.wav").c_str()});
    EXPECT_EQ(state(0), QVStreamChannel::Closed);
}

TEST_F(AudioCtrlTest, BgmPlayChoosesTheChannelAndWhetherItLoops) {
    for (const char* name : {"0.wav", "1.wav", "2.wav"}) wav(name, track(kSecond));
    send({0, relative("0.wav").c_str(), relative("1.wav").c_str(), relative("2.wav").c_str()});
    struct Case {
        std::vector<V> values;
        int channel;
        bool loop;
    };
    const Case cases[] = {
        {{1}, 0, true},       {{1, 2}, 2, false},     {{1, 1, 0}, 1, true}, {{1, 7}, 0, true},
        {{1, 0, 3}, 0, false}, {{1, "two"}, 0, true}, {{1, 1}, 1, false},   {{1, -1, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " values " << c.values.size());
        settle();
        EXPECT_FALSE(send(c.values));
        for (int i = 0; i < QVAudioCtrl::kChannels; ++i)
            EXPECT_EQ(state(i) == QVStreamChannel::Playing, i == c.channel) << i;
        EXPECT_EQ(ctrl->channel(c.channel)->isLooping(), c.loop);
        stopAll();
    }
}

TEST_F(AudioCtrlTest, ThreeChannelsAndSevenSlotsAreHeardTogether) {
    std::vector<std::vector<int16_t>> music;
    std::vector<V> files{0};
    for (int i = 0; i < 3; ++i) {
        music.push_back(track(3 * kSecond, static_cast<int16_t>(1 + 100 * i)));
        const std::string name = "m" + std::to_string(i) + ".wav";
        wav(name, music.back());
        files.push_back(relative(name).c_str());
    }
    std::vector<std::vector<int16_t>> effects;
    for (int i = 0; i < 7; ++i) {
        effects.push_back(std::vector<int16_t>(4410, static_cast<int16_t>(-(i + 1) * 10)));
        const std::string name = "e" + std::to_string(i) + ".wav";
        wav(name, effects.back());
        files.push_back(relative(name).c_str());
    }
    send(files);
    settle();
    const size_t from = now();
    send({1, 0, 0});
    send({1, 1, 0});
    send({1, 2, 1});
    for (int i = 0; i < 7; ++i) send({2, i});
    play(8000);
    const std::vector<int16_t> h = heard();
    // Frame by frame: the three tracks (two looping, one once) and the effects.
    std::vector<int16_t> want(frameAt(7900));
    for (size_t k = 0; k < want.size(); ++k) {
        int sum = music[0][k % music[0].size()] + music[1][k % music[1].size()];
        if (k < music[2].size()) sum += music[2][k];
        if (k < 4410)
            for (const auto& e : effects) sum += e[k];
        want[k] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
    EXPECT_EQ(slice(h, from, want.size()), want);
    EXPECT_EQ(state(2), QVStreamChannel::Ready);  // ended and stopped by the control
    EXPECT_EQ(state(0), QVStreamChannel::Playing);
}

TEST_F(AudioCtrlTest, SePlayAndBgmStopTakeOnlyNumbersInRange) {
    wav("m.wav", track(3 * kSecond));
    wav("e.wav", std::vector<int16_t>(441, 1234));
    send({0, relative("m.wav").c_str(), "", "", "", "", "", relative("e.wav").c_str()});
    send({1});
    for (const std::vector<V>& ignored : std::vector<std::vector<V>>{
             {3, 3}, {3, -1}, {3, "0"}, {3}, {2, 7}, {2, "3"}, {9, 0}, {"3", 0}}) {
        send(ignored);
        EXPECT_EQ(state(0), QVStreamChannel::Playing);
    }
    const size_t quiet = now();
    play(100);
    // Only the music: no effect was started.
    EXPECT_EQ(slice(heard(), quiet, frameAt(90)), slice(track(3 * kSecond), quiet, frameAt(90)));
    const size_t from = now();
    send({2, 3});
    send({3, 0});
    EXPECT_NE(state(0), QVStreamChannel::Playing);
    play(50);
    EXPECT_EQ(slice(heard(), from, 441), std::vector<int16_t>(441, 1234));
    EXPECT_EQ(audibleIn(heard(), from + 441, frameAt(40)), 0u);
}

TEST_F(AudioCtrlTest, ATreeCommandRunsOnEveryNoticeAndModeBecomesNone) {
    CommandTree t;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "b" + std::to_string(i) + ".wav";
        wav(name, track(kSecond));
        t.bgmFile[i]->setValue(relative(name).c_str());
    }
    t.bgmFile[1]->setValue("");  // an empty name leaves the channel alone
    t.bgmStyle[0]->setValue("loop");
    const std::vector<int16_t> bell = std::vector<int16_t>(441, 4321);
    wav("bell.wav", bell);
    t.seFile[4]->setValue(relative("bell.wav").c_str());
    t.command("BGMFileSet", "ALL");
    EXPECT_FALSE(bind(t.audio));
    EXPECT_TRUE(ctrl->isBound());
    EXPECT_STREQ(t.mode->getValue(), "None");
    settle();
    EXPECT_EQ(state(0), QVStreamChannel::Ready);
    EXPECT_EQ(state(1), QVStreamChannel::Closed);
    EXPECT_EQ(state(2), QVStreamChannel::Ready);

    struct Step {
        const char* mode;
        const char* channel;
        int playing[3];
    };
    const Step steps[] = {
        {"BGMPlay", "ALL", {0, 0, 0}},  {"bgmplay", "0", {1, 0, 0}}, {"BGMPlay", "2", {1, 0, 1}},
        {"BGMStop", "ALL", {1, 0, 1}},  {"BGMStop", "2", {1, 0, 0}}, {"Dance", "0", {1, 0, 0}},
        {"BGMStop", "nine", {0, 0, 0}},  // read as channel 0
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.mode << " " << s.channel);
        t.command(s.mode, s.channel);
        t.notify();
        EXPECT_STREQ(t.mode->getValue(), "None");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(state(i) == QVStreamChannel::Playing, s.playing[i] == 1) << i;
    }
    EXPECT_FALSE(ctrl->channel(2)->isLooping());

    t.command("SEFileSet", "4");
    t.notify();
    EXPECT_TRUE(ctrl->slot(4)->isLoaded());
    EXPECT_FALSE(ctrl->slot(3)->isLoaded());
    t.command("SEPlay", "ALL");
    t.notify();
    size_t from = now();
    play(20);
    EXPECT_EQ(audibleIn(heard(), from, frameAt(20)), 0u);
    t.command("SEPlay", "4");
    t.notify();
    from = now();
    play(20);
    EXPECT_EQ(slice(heard(), from, 441), bell);
}

TEST_F(AudioCtrlTest, ACommandWrittenWithoutANoticeRunsAtTheNextNoticeOrHandOver) {
    CommandTree t;
    wav("b.wav", track(kSecond));
    t.bgmFile[0]->setValue(relative("b.wav").c_str());
    ASSERT_FALSE(bind(t.audio));
    t.command("BGMFileSet", "0");
    play(10);
    EXPECT_EQ(state(0), QVStreamChannel::Closed);
    // A notice about any node of the tree runs what Mode says.
    t.notify("/audio/BGM/Channel/ResId");
    settle();
    EXPECT_EQ(state(0), QVStreamChannel::Ready);
    // Handing the same node over again runs it too, as does a null node.
    t.command("BGMPlay", "0");
    bind(t.audio);
    EXPECT_EQ(state(0), QVStreamChannel::Playing);
    t.command("BGMStop", "0");
    bind(nullptr);
    EXPECT_NE(state(0), QVStreamChannel::Playing);
    EXPECT_STREQ(t.mode->getValue(), "None");
}

TEST_F(AudioCtrlTest, AnIncompleteTreeIsNotBoundAndItsCommandsAreIgnored) {
    struct Case {
        int bgm;
        int se;
    };
    for (const Case& c : {Case{3, 6}, Case{2, 7}}) {
        SCOPED_TRACE(testing::Message() << c.bgm << " BGM, " << c.se << " SE");
        CommandTree t(c.bgm, c.se);
        wav("b.wav", track(kSecond));
    t.bgmFile[0]->setValue(relative("b.wav").c_str());
        t.command("BGMFileSet", "0");
        EXPECT_FALSE(bind(t.audio));
        EXPECT_FALSE(ctrl->isBound());
        EXPECT_FALSE(t.watchedBy(ctrl->handle()));
        t.notify();
        EXPECT_STREQ(t.mode->getValue(), "BGMFileSet");
        EXPECT_EQ(state(0), QVStreamChannel::Closed);
        EXPECT_FALSE(ctrl->runNodeCommand());
    }
    // Without Mode.
    CommandTree t;
    t.mode->detach();
    delete t.mode;
    EXPECT_FALSE(bind(t.audio));
    EXPECT_FALSE(ctrl->isBound());
}

TEST_F(AudioCtrlTest, OnlyTheTreeBoundNowIsWatchedAndItsOwnWriteNotifiesNobody) {
    CommandTree first;
    CommandTree second;
    Watcher other;
    plat::WindowParams p;
    p.style = plat::WS_POPUP;
    ASSERT_TRUE(other.create(p));
    ASSERT_TRUE(second.root.watch(other.handle(), true));

    bind(first.audio);
    EXPECT_TRUE(first.watchedBy(ctrl->handle()));
    bind(second.audio);
    EXPECT_FALSE(first.watchedBy(ctrl->handle()));
    EXPECT_TRUE(second.watchedBy(ctrl->handle()));

    // One notice from the script: the control's "None" tells nobody again.
    second.command("SEPlay", "1");
    second.notify();
    plat::Ui::pump();
    EXPECT_EQ(other.notices, 1);
    EXPECT_STREQ(second.mode->getValue(), "None");

    const plat::HWND control = ctrl->handle();
    destroy();
    EXPECT_FALSE(second.watchedBy(control));
    EXPECT_FALSE(first.watchedBy(control));
}

TEST_F(AudioCtrlTest, ATreeDeletedWhileBoundIsForgotten) {
    auto t = std::make_unique<CommandTree>();
    bind(t->audio);
    t.reset();  // tells its watchers it goes
    EXPECT_FALSE(ctrl->isBound());
    EXPECT_FALSE(ctrl->runNodeCommand());
    destroy();  // must not touch the deleted tree
}

}  // namespace
