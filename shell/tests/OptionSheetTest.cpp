// The options sheet driven headless as a user would: clicks on cells, the
// kind box, the fields and the buttons; the settings files compared before
// and after OK or Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/QVDragListCtrl.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/File.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/AddressField.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "platform/ui/widgets/TabControl.h"
#include "shell/QVOptionSheet.h"

namespace {

// Chosen so that under WAVE the BGM rows differ: opening names a .wav SetUp creates, title a .mid,
// lost a .wav that SetUp leaves out. The comment line and the close-set sections serve too: a
// written file has no comment and gets a blank line after each section, so a rewrite shows in a
// byte compare.
constexpr const char* kMusic =
    "; the game's music\n"
    "[Definition]\nBGMMode=WAVE\nOther=kept\n"
    "[BGM]\nopening=town.wav\ntitle=theme.mid\nlost=gone.wav\n"
    "[SE]\nclick=click.wav\nbell=\n"
    "[SysSE]\nbeep=beep.wav\n";

// Alice and alice differ only in letter case and must stay two rows. Bob has a host name where the
// others have an IP address, and [Column] is a section the network page must carry through a
// write.
constexpr const char* kSock =
    "[User]\nAlice=10.0.0.1\nalice=10.0.0.2\nBob=bob.example\n"
    "[Column]\nCount=3\n";

// A test writes its settings files, calls makeSheet, then does its clicks inside run. What the
// controls show is copied to locals there, because the controls exist only while the sheet is
// open; files and messages are compared after run returns.
class OptionSheetTest : public ::testing::Test {
public:  // the table of cases below drives the sheet through these
    void SetUp() override {
        // Named after the running test, so tests do not see each other's files. The closing slash
        // matters: file names are appended to it directly.
        folder = std::string(QV_TEST_BINARY_DIR) + "/options_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // A failed test leaves its folder behind, so the next run starts by clearing it.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "Music");
        // Five .wav, two .mid and one .mp3. The tests count on these numbers and on gone.wav not
        // being among them, so a file added here changes what the lists offer.
        for (const char* f : {"town.wav", "field.wav", "click.wav", "bell.wav", "beep.wav",
                              "theme.mid", "battle.mid", "end.mp3"})
            write("Music/" + std::string(f), "x");
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        // Message boxes are noted and answered; the sheet itself runs.
        plat::ModalLoop::setAnswerHook(
            [this](const plat::ModalRequest& r) -> std::optional<int32_t> {
                // No answer means the loop runs the request for real, which the sheet needs. A
                // message box gets IDOK at once, since nobody is there to close it.
                if (r.kind != plat::ModalRequest::Kind::MessageBox) return std::nullopt;
                messages.push_back(r.text);
                return plat::IDOK;
            });
    }
    void TearDown() override {
        // The idle hook set by run refers to run's own locals, and the answer hook to this
        // fixture, so neither may outlive the test.
        plat::ModalLoop::setIdleHook(nullptr);
        plat::ModalLoop::setAnswerHook(nullptr);
        plat::Ui::shutdown();
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }

    // Binary mode keeps line ends and cp932 bytes as given. The stream is a temporary, so the file
    // is closed and complete when the statement ends.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder + name, std::ios::binary) << bytes;
    }
    // A file that cannot be read gives a text no settings file holds, so a failed comparison tells
    // a missing file from an empty one.
    std::string read(const std::string& name) {
        std::string s;
        return plat::fs::readFile(folder + name, s) ? s : std::string("(missing)");
    }
    // Handling one message can post others, so it goes on until a round finds nothing to do.
    void pump() {
        while (plat::Ui::pump() > 0) {
        }
    }

    // Runs the sheet and calls step once it is shown; a sheet still open
    // afterwards is cancelled.
    int32_t run(const std::function<void()>& step) {
        bool done = false;
        plat::ModalLoop::setIdleHook([&](plat::HWND) {
            if (done) return;
            // Set before the step runs: idle calls that come while the step is pumping messages,
            // or after it, return at once instead of starting it again.
            done = true;
            pump();
            step();
            // A step that closed the sheet with OK needs nothing more. Otherwise, as when OK was
            // refused or the step returned early, Cancel ends the loop; without it doModal would
            // not return.
            if (sheet->exists()) press(plat::IDCANCEL);
        });
        return sheet->doModal(0);
    }
    void click(plat::HWND h, plat::Point p) {
        plat::headless::click(h, p);
        pump();
    }
    void press(uint32_t id) { click(sheet->item(id), {5, 5}); }
    void showNetworkPage() {
        // The network page is tab 1, counted from 0. Its place is asked of the tab control, so the
        // click does not depend on how wide the captions are.
        const plat::HWND tab = sheet->item(plat::PropertySheet::kTabId);
        plat::Rect r;
        plat::sendMessage(tab, plat::TCM_GETITEMRECT, 1, reinterpret_cast<plat::LPARAM>(&r));
        click(tab, {r.left + 4, r.top + 4});
    }
    // The id must be that of a list on a page whose controls exist; for any other window the cast
    // gives null, and there is no reference to return.
    QVDragListCtrl& list(plat::PropertyPage& page, uint32_t id) {
        return *dynamic_cast<QVDragListCtrl*>(plat::windowFromHandle(page.item(id)));
    }
    // Each row as "column 0|column 1".
    std::vector<std::string> rows(QVDragListCtrl& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.count(); ++i)
            out.push_back(l.itemText(i, 0) + "|" + l.itemText(i, 1));
        return out;
    }
    void clickCell(QVDragListCtrl& l, int item, int subItem) {
        plat::Rect r;
        // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
        // noted.
        ASSERT_TRUE(l.subItemRect(item, subItem, plat::LVIR_BOUNDS, r));
        click(l.handle(), {r.left + 4, (r.top + r.bottom) / 2});
    }
    // Opens the cell's drop-down list and picks choice (its text).
    void chooseFile(QVDragListCtrl& l, int item, const std::string& choice) {
        // Column 1 holds the file. The click opens a combo box over the cell and gives it the
        // focus, which is how the box is found here.
        clickCell(l, item, 1);
        const plat::HWND combo = plat::getFocus();
        ASSERT_EQ(plat::getClassName(combo), "COMBOBOX");
        // The search starts at the top (-1) and gives the index, or -1 when the text is not in the
        // list.
        const auto at =
            plat::sendMessage(combo, plat::CB_FINDSTRINGEXACT, static_cast<plat::WPARAM>(-1),
                              reinterpret_cast<plat::LPARAM>(choice.c_str()));
        ASSERT_GE(at, 0) << choice << " is not offered";
        // The box starts on the cell's file, or on none (then Down selects the first).
        const auto from = plat::sendMessage(combo, plat::CB_GETCURSEL);
        // At most one of the two loops runs. From -1 (none) to entry 2 takes three Downs, for i =
        // -1, 0 and 1; from 4 to 1 takes three Ups. When the box already stands on the choice no
        // key is sent.
        for (auto i = from; i < at; ++i) plat::headless::key(combo, plat::VK_DOWN);
        for (auto i = from; i > at; --i) plat::headless::key(combo, plat::VK_UP);
        pump();
        // Leaving the box ends the edit.
        plat::setFocus(l.handle());
        pump();
    }
    // Opens the cell as chooseFile does but only reads the entries. The focus then goes back to
    // the list with no choice made, so the cell keeps its file.
    std::vector<std::string> offered(QVDragListCtrl& l, int item) {
        clickCell(l, item, 1);
        const plat::HWND combo = plat::getFocus();
        std::vector<std::string> out;
        const auto n = plat::sendMessage(combo, plat::CB_GETCOUNT);
        for (plat::LRESULT i = 0; i < n; ++i) {
            // CB_GETLBTEXT is not told the size of the buffer, so an entry may have at most 299
            // bytes and its ending zero.
            char buffer[300] = {};
            plat::sendMessage(combo, plat::CB_GETLBTEXT, static_cast<plat::WPARAM>(i),
                              reinterpret_cast<plat::LPARAM>(buffer));
            out.push_back(buffer);
        }
        plat::setFocus(l.handle());
        pump();
        return out;
    }
    // Index 0 is MIDI, 1 WAVE and 2 MP3. CB_SETCURSEL moves the selection without notifying the
    // parent, so the page would keep the old kind's files if the WM_COMMAND were not sent as well.
    void chooseKind(int index) {
        const plat::HWND box = sheet->musicPage().item(QVMusicSetPage::kKindBoxId);
        plat::setFocus(box);
        plat::sendMessage(box, plat::CB_SETCURSEL, static_cast<plat::WPARAM>(index));
        // As the box tells its page of a choice the user made.
        plat::sendMessage(sheet->musicPage().handle(), plat::WM_COMMAND,
                          plat::makeLong(QVMusicSetPage::kKindBoxId, plat::CBN_SELCHANGE),
                          static_cast<plat::LPARAM>(box));
        pump();
    }

    std::string folder;
    std::vector<std::string> messages;
    std::unique_ptr<QVOptionSheet> sheet;

    // Replaces any earlier sheet, so a second call in one test is like opening the options anew.
    // The settings files should be in the folder before this.
    void makeSheet() { sheet = std::make_unique<QVOptionSheet>(QVOptionSheet::kCaption, folder); }
};

TEST_F(OptionSheetTest, TheMusicPageShowsTheFilesThatFitAndOKWritesTheChoicesOnly) {
    write("qvs_music.ini", kMusic);
    write("qvs_sock.ini", kSock);
    makeSheet();
    std::vector<std::string> bgm, se, offeredBgm, offeredSe;
    const int32_t r = run([&] {
        QVMusicSetPage& page = sheet->musicPage();
        EXPECT_EQ(plat::getWindowText(sheet->handle()), "オプション設定");
        // BGMMode=WAVE selects entry 1.
        EXPECT_EQ(plat::sendMessage(page.item(QVMusicSetPage::kKindBoxId), plat::CB_GETCURSEL), 1);
        bgm = rows(list(page, QVMusicSetPage::kBgmListId));
        se = rows(list(page, QVMusicSetPage::kSeListId));
        offeredBgm = offered(list(page, QVMusicSetPage::kBgmListId), 0);
        offeredSe = offered(list(page, QVMusicSetPage::kSeListId), 0);
        // One cell that has a file (opening) and one that is empty (bell) are changed; the other
        // rows are left alone to show that they are written back as they were.
        chooseFile(list(page, QVMusicSetPage::kBgmListId), 0, "field.wav");
        chooseFile(list(page, QVMusicSetPage::kSeListId), 1, "bell.wav");
        press(plat::IDOK);
    });
    EXPECT_EQ(r, plat::IDOK);
    // A .mid under WAVE and a file the folder lacks show empty.
    EXPECT_EQ(bgm, (std::vector<std::string>{"opening|town.wav", "title|", "lost|"}));
    EXPECT_EQ(se, (std::vector<std::string>{"click|click.wav", "bell|"}));
    // They are town, field, click, bell and beep. The count also shows that no blank entry and no
    // .mid or .mp3 is offered.
    EXPECT_EQ(offeredBgm.size(), 5u) << "the .wav files of the music folder";
    EXPECT_EQ(offeredSe, offeredBgm);
    // title and lost were shown empty, yet their files are still written: an empty cell means
    // "does not fit", not "cleared".
    EXPECT_EQ(read("qvs_music.ini"),
              "[Definition]\nBGMMode=WAVE\nOther=kept\n\n"
              "[BGM]\nopening=field.wav\ntitle=theme.mid\nlost=gone.wav\n\n"
              "[SE]\nclick=click.wav\nbell=bell.wav\n\n"
              "[SysSE]\nbeep=beep.wav\n\n");
    EXPECT_EQ(read("qvs_sock.ini"), kSock) << "a page never shown writes nothing";
    EXPECT_TRUE(messages.empty());
}

// File names are bytes: a Shift_JIS name in the music folder is offered as
// the game's text shows it, and the choice is written as those very bytes,
// which lead back to the file. (The literals here are cp932, as the program's
// text is; "曲の一" holds byte pairs that are UTF-8 too.)
TEST_F(OptionSheetTest, AShiftJisFileNameIsOfferedAsItReadsAndWrittenAsItsBytes) {
    write("Music/曲の一.wav", "x");
    write("Music/テーマ.wav", "x");
    write("qvs_music.ini", "[Definition]\nBGMMode=WAVE\n[BGM]\nopening=テーマ.wav\n[SE]\n");
    makeSheet();
    std::vector<std::string> bgm;
    run([&] {
        QVMusicSetPage& page = sheet->musicPage();
        bgm = rows(list(page, QVMusicSetPage::kBgmListId));
        // Offered by the name the game's text gives it, and chosen.
        chooseFile(list(page, QVMusicSetPage::kBgmListId), 0, "曲の一.wav");
        press(plat::IDOK);
    });
    EXPECT_EQ(bgm, std::vector<std::string>{"opening|テーマ.wav"});
    EXPECT_EQ(read("qvs_music.ini"),
              "[Definition]\nBGMMode=WAVE\n\n[BGM]\nopening=曲の一.wav\n\n[SE]\n\n");
    // The backslash is taken as a folder separator by readFile, though the file was created with a
    // forward slash.
    EXPECT_EQ(read("Music\\曲の一.wav"), "x") << "the name written is the file's";
}

TEST_F(OptionSheetTest, AKindChangeShowsThatKindsFilesAndKeepsWhatDoesNotFit) {
    write("qvs_music.ini", kMusic);
    makeSheet();
    std::vector<std::string> asMidi, asMp3;
    run([&] {
        QVDragListCtrl& l = list(sheet->musicPage(), QVMusicSetPage::kBgmListId);
        // The sheet opens as WAVE and goes through MIDI to MP3. Under MIDI only title fits; under
        // MP3 no row does, until lost is given end.mp3. The files hidden on the way must survive
        // both changes.
        chooseKind(0);
        asMidi = rows(l);
        chooseKind(2);
        asMp3 = rows(l);
        chooseFile(l, 2, "end.mp3");
        press(plat::IDOK);
    });
    EXPECT_EQ(asMidi, (std::vector<std::string>{"opening|", "title|theme.mid", "lost|"}));
    EXPECT_EQ(asMp3, (std::vector<std::string>{"opening|", "title|", "lost|"}));
    // The rows shown empty keep their files; only the choice made is written.
    EXPECT_EQ(read("qvs_music.ini"),
              "[Definition]\nBGMMode=MP3\nOther=kept\n\n"
              "[BGM]\nopening=town.wav\ntitle=theme.mid\nlost=end.mp3\n\n"
              "[SE]\nclick=click.wav\nbell=\n\n"
              "[SysSE]\nbeep=beep.wav\n\n");
}

TEST_F(OptionSheetTest, NothingChosenOrCancelLeavesTheFilesAsTheyWere) {
    const std::string unknownKind =
        "[Definition]\nBGMMode=CDDA\n[BGM]\nopening=theme.mid\n[SE]\nclick=click.wav\n";
    struct Case {
        const char* what;
        std::string music;
        std::function<void(OptionSheetTest&)> step;
    } cases[] = {
        // A cell clicked and left without a choice, then OK: its file stays.
        {"untouched cell", kMusic,
         [](OptionSheetTest& t) {
             QVDragListCtrl& l = t.list(t.sheet->musicPage(), QVMusicSetPage::kBgmListId);
             // The first click opens the box on row 0; the second, on the name column of another
             // row, takes the focus away and so ends the edit without a choice.
             t.clickCell(l, 0, 1);
             t.clickCell(l, 1, 0);
             t.press(plat::IDOK);
         }},
        // A kind no page entry names: the box shows none and OK keeps the file's.
        {"unknown kind", unknownKind,
         [](OptionSheetTest& t) {
             EXPECT_EQ(plat::sendMessage(t.sheet->musicPage().item(QVMusicSetPage::kKindBoxId),
                                         plat::CB_GETCURSEL),
                       -1);
             EXPECT_EQ(t.rows(t.list(t.sheet->musicPage(), QVMusicSetPage::kBgmListId)),
                       (std::vector<std::string>{"opening|theme.mid"}))
                 << "the files of MIDI";
             t.press(plat::IDOK);
         }},
        {"cancel", kMusic,
         [](OptionSheetTest& t) {
             // Both the kind and a file are changed, and the second page is opened too, so Cancel
             // has changes to drop and two pages that must not write.
             t.chooseKind(0);
             t.chooseFile(t.list(t.sheet->musicPage(), QVMusicSetPage::kBgmListId), 0,
                          "battle.mid");
             t.showNetworkPage();
             t.press(plat::IDCANCEL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written afresh and a new sheet is made for each case, so none starts from
        // what the one before it left.
        write("qvs_music.ini", c.music);
        write("qvs_sock.ini", kSock);
        makeSheet();
        run([&] { c.step(*this); });
        EXPECT_EQ(read("qvs_music.ini"), c.music) << "comments and all";
        EXPECT_EQ(read("qvs_sock.ini"), kSock);
    }
}

TEST_F(OptionSheetTest, WithoutMusicSettingsOnlyAChosenKindIsWritten) {
    makeSheet();
    run([&] {
        // The rows come from the entries of the settings file, not from the music folder: the
        // folder has files here, but without entries there are no rows.
        EXPECT_EQ(list(sheet->musicPage(), QVMusicSetPage::kBgmListId).count(), 0);
        press(plat::IDOK);
    });
    EXPECT_FALSE(std::filesystem::exists(folder + "qvs_music.ini")) << "nothing to write";
    makeSheet();
    run([&] {
        chooseKind(1);
        press(plat::IDOK);
    });
    // Only the section with the chosen kind appears; no empty [BGM] or [SE] is added.
    EXPECT_EQ(read("qvs_music.ini"), "[Definition]\nBGMMode=WAVE\n\n");
}

TEST_F(OptionSheetTest, TheNetworkPageEditsPlayersAndKeepsTheOtherSections) {
    write("qvs_sock.ini", kSock);
    makeSheet();
    std::vector<std::string> shown, afterUpdates;
    std::string nameAfterClick;
    bool addressAfterHostClick = false;
    uint32_t addressAfterClick = 0;
    run([&] {
        showNetworkPage();
        QVNetworkSetPage& page = sheet->networkPage();
        QVDragListCtrl& l = list(page, QVNetworkSetPage::kListId);
        shown = rows(l);
        const plat::HWND name = page.item(QVNetworkSetPage::kNameId);
        const plat::HWND address = page.item(QVNetworkSetPage::kAddressId);
        // Clicking a row copies its name and address into the fields below, from which the Update
        // button works.
        clickCell(l, 1, 0);
        nameAfterClick = plat::getWindowText(name);
        plat::sendMessage(address, plat::IPM_GETADDRESS, 0,
                          reinterpret_cast<plat::LPARAM>(&addressAfterClick));
        // A host name cannot stand in the address field: it is emptied.
        clickCell(l, 2, 0);
        addressAfterHostClick = plat::sendMessage(address, plat::IPM_ISBLANK) != 0;

        auto update = [&](const char* who, uint32_t ip) {
            plat::sendMessage(name, plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(who));
            plat::sendMessage(address, plat::IPM_SETADDRESS, 0, ip);
            click(page.item(QVNetworkSetPage::kUpdateId), {5, 5});
        };
        update("BOB", plat::makeIpAddress(10, 0, 0, 9));    // Bob's row, another case
        update("Carol", plat::makeIpAddress(10, 0, 0, 1));  // Alice's address: renamed
        update("Dave", plat::makeIpAddress(192, 168, 1, 4));
        update("alice", plat::makeIpAddress(10, 0, 0, 7));  // that very name first
        afterUpdates = rows(l);
        press(plat::IDOK);
    });
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Alice|10.0.0.1", "alice|10.0.0.2", "Bob|bob.example"}))
        << "names in other letter case are players of their own";
    EXPECT_EQ(nameAfterClick, "alice");
    EXPECT_EQ(addressAfterClick, plat::makeIpAddress(10, 0, 0, 2));
    EXPECT_TRUE(addressAfterHostClick) << "blank";
    EXPECT_EQ(afterUpdates, (std::vector<std::string>{"Carol|10.0.0.1", "alice|10.0.0.7",
                                                      "Bob|10.0.0.9", "Dave|192.168.1.4"}));
    EXPECT_EQ(read("qvs_sock.ini"),
              "[User]\nCarol=10.0.0.1\nalice=10.0.0.7\nBob=10.0.0.9\nDave=192.168.1.4\n\n"
              "[Column]\nCount=3\n\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionSheetTest, UpdateRefusesWhatTheFileCouldNotReadBack) {
    write("qvs_sock.ini", kSock);
    makeSheet();
    std::vector<std::string> after;
    run([&] {
        showNetworkPage();
        QVNetworkSetPage& page = sheet->networkPage();
        const plat::HWND name = page.item(QVNetworkSetPage::kNameId);
        const plat::HWND address = page.item(QVNetworkSetPage::kAddressId);
        // A name is refused when it is blank, or when it would change the meaning of its line:
        // "a=b" would read back as the key a, and "[Column]" as the start of a section. Eve is a
        // good name refused only for want of an address.
        struct Case {
            const char* name;
            bool fullAddress;
        } cases[] = {{"", true},    {"   ", true},      {"a=b", true},
                     {"x;y", true}, {"[Column]", true}, {"Eve", false}};
        for (const Case& c : cases) {
            plat::sendMessage(name, plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(c.name));
            plat::sendMessage(address, plat::IPM_CLEARADDRESS);
            if (c.fullAddress)
                plat::sendMessage(address, plat::IPM_SETADDRESS, 0,
                                  plat::makeIpAddress(1, 2, 3, 4));
            // Called directly, not through the button, because the result is what tells a refusal.
            EXPECT_FALSE(page.onUpdate()) << c.name;
        }
        after = rows(list(page, QVNetworkSetPage::kListId));
        press(plat::IDOK);
    });
    // One message for each of the six cases.
    EXPECT_EQ(messages.size(), 6u);
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(read("qvs_sock.ini"), kSock) << "no row changed";
}

TEST_F(OptionSheetTest, AFileThatCannotBeWrittenIsToldAndTheSheetStaysOpen) {
    write("qvs_sock.ini", kSock);
    // A folder where the file should be: it reads as missing and cannot be replaced.
    std::filesystem::create_directories(folder + "qvs_music.ini");
    makeSheet();
    bool openAfterOK = false;
    const int32_t r = run([&] {
        // A change is needed: with no music settings and nothing chosen, OK has nothing to write
        // and so could not fail.
        chooseKind(0);
        press(plat::IDOK);
        // Noted before Cancel closes the sheet; afterwards it could not be told whether OK had
        // left it open.
        openAfterOK = sheet->exists();
        press(plat::IDCANCEL);
    });
    EXPECT_EQ(r, plat::IDCANCEL);
    EXPECT_TRUE(openAfterOK);
    // Still set after Cancel, so the caller can learn of the failure once the sheet is gone.
    EXPECT_TRUE(sheet->saveFailed());
    // An ASSERT, since the next check reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("qvs_music.ini (replace: Is a directory)"), std::string::npos)
        << messages[0];
}

}  // namespace
