// The debugger's own logic without windows: the script's lines and where
// statements begin, the stop decisions and buttons, and the result log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/debug/QVDbgLog.h"
#include "engine/debug/QVDbgScript.h"
#include "engine/debug/QVDbgState.h"
#include "engine/run/QVEngineEvent.h"
#include "platform/text/Cp932.h"
#include "script/QVStatementTypes.h"

namespace {

// A string of every byte of a literal, zero bytes too.
template <size_t N>
std::string bytes(const char (&s)[N]) {
    return std::string(s, N - 1);
}

// A line as the listing draws it.
std::string shown(std::string_view line) {
    std::string room;
    return std::string(QVDbgScript::expandTabs(line, room));
}

// What the listing shows of a script: each line as drawn (tabs expanded), the
// line where its statement begins and whether it begins one. A carriage return
// before a line feed or at the end of the text is the break's; one inside a
// line is the line's.
TEST(DbgScript, ListsEachLineAsTheWindowShowsIt) {
    struct Line {
        std::string shown;
        int start;
        bool statement;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Line> lines;
    } cases[] = {
        {"line feeds",
         "@LABEL LabelID=a\nHello\n",
         {{"@LABEL LabelID=a", 0, true}, {"Hello", 1, false}}},
        {"crlf and an empty line",
         "a\r\n\r\nb",
         {{"a", 0, false}, {"", 1, false}, {"b", 2, false}}},
        {"a lone carriage return", "a\rb\n", {{"a\rb", 0, false}}},
        {"a carriage return last", "a\r", {{"a", 0, false}}},
        {"a carriage return after the last line feed", "a\n\r", {{"a", 0, false}}},
        {"a carriage return before a lone one", "a\r\r\nb", {{"a\r", 0, false}, {"b", 1, false}}},
        {"nothing", "", {{"", 0, false}}},
        {"one line feed", "\n", {{"", 0, false}}},
        {"one crlf", "\r\n", {{"", 0, false}}},
        {"two line feeds", "\n\n", {{"", 0, false}, {"", 1, false}}},
        {"a last line without its end", "x\ny", {{"x", 0, false}, {"y", 1, false}}},
        {"blanks and tabs at both ends",
         " \t@SEL SelCount=2,\\ \t\r\n\t \r\n  # note\n\tSel01Caption=a\t\n@X \\ # c\nnext\n",
         {{"    @SEL SelCount=2,\\   ", 0, true},
          {"     ", 0, false},
          {"  # note", 0, false},
          {"    Sel01Caption=a  ", 0, false},
          // A blank between the "\\" and its comment ends the statement.
          {"@X \\ # c", 4, true},
          {"next", 5, false}}},
        {"continued through a comment",
         "@A \\## c\nb\n",
         {{"@A \\## c", 0, true}, {"b", 0, false}}},
        {"cp932 lines",
         "\x82\xA0\t\x82\xA2\r\n\x83\x5C\n@\x83\x5C\\\n\t\x83\x5C\n\x82\xA0\x82\xA0\t#\\",
         {{"\x82\xA0  \x82\xA2", 0, false},
          // The trail byte of the kana is no continuation.
          {"\x83\x5C", 1, false},
          {"@\x83\x5C\\", 2, true},
          {"    \x83\x5C", 2, false},
          {"\x82\xA0\x82\xA0    #\\", 4, false}}},
        {"invalid bytes",
         bytes("\x82\tx\n\xFF\t\x80\n\x82\na\0b\t\n\0\n \0@\\\nz\x82"),
         {// A lead byte takes the byte after it, a tab too, as its pair.
          {"\x82\tx", 0, false},
          {"\xFF   \x80", 1, false},
          {"\x82", 2, false},
          // The text of a line ends at a zero byte; the line is drawn whole.
          {bytes("a\0b "), 3, false},
          {bytes("\0"), 4, false},
          // Blank: what follows its zero byte is no statement and no continuation.
          {bytes(" \0@\\"), 5, false},
          {"z\x82", 6, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDbgScript script(c.text);
        ASSERT_EQ(script.count(), static_cast<int>(c.lines.size()));
        std::string room;
        for (int i = 0; i < script.count(); ++i) {
            SCOPED_TRACE(i);
            const Line& want = c.lines[static_cast<size_t>(i)];
            EXPECT_EQ(script.shown(i, room), want.shown);
            EXPECT_EQ(script.statementStart(i), want.start);
            EXPECT_EQ(script.beginsStatement(i), want.statement);
        }
    }
}

TEST(DbgScript, EveryLineOfAContinuedStatementBelongsToItsAtLine) {
    const QVDbgScript script(
        "Hello\n"                // 0
        "@SEL SelCount=2,\\\n"   // 1
        "  Sel01Caption=a,\\\n"  // 2
        "\n"                     // 3: blank and comment lines do not end it
        "# a comment\n"          // 4
        "  Sel02Caption=b\n"     // 5
        "@LABEL LabelID=x\n"     // 6
        "ソ\n"                   // 7: ends with the trail byte 0x5C
        "text after it\n");      // 8
    const int starts[] = {0, 1, 1, 1, 1, 1, 6, 7, 8};
    for (int i = 0; i < script.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.statementStart(i), starts[i]);
    }
    EXPECT_TRUE(script.beginsStatement(1));
    EXPECT_FALSE(script.beginsStatement(5));
    EXPECT_FALSE(script.continues(7));
    // The engine reports a continued statement at its last line.
    EXPECT_EQ(script.breakLineOf(6), 2);
    EXPECT_EQ(script.breakLineOf(7), 7);
    EXPECT_EQ(script.statementStart(-1), -1);
    EXPECT_EQ(script.statementStart(9), -1);
}

TEST(DbgScript, TabsStopEveryFourColumns) {
    EXPECT_EQ(shown("\tx"), "    x");
    EXPECT_EQ(shown("ab\tx"), "ab  x");
    // A double-byte character is two columns wide.
    EXPECT_EQ(shown("あ\tx"), "あ  x");
    EXPECT_EQ(shown("abcd\t"), "abcd    ");
    // One room for line after line, a long one first: each is drawn as alone.
    std::string room;
    for (const char* line : {"\tlong line\twith\ttabs\tand \x82\xA0", "\tx", "plain", "\t"})
        EXPECT_EQ(QVDbgScript::expandTabs(line, room), shown(line));
}

// The reading of a line through its wide text, and tab expansion one byte at
// a time: what the listing must keep giving, whatever the bytes.
struct WideShape {
    bool blank, statement, continues;
};
WideShape wideShape(const std::string& line) {
    const std::wstring w = plat::text::toWide(line.c_str());
    if (w.empty()) return {line.empty(), false, false};
    const size_t first = w.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {true, false, false};
    std::wstring t = w.substr(first, w.find_last_not_of(L" \t") - first + 1);
    WideShape shape{t[0] == L'#', t[0] == L'@', false};
    if (!shape.blank) {
        size_t cut = t.rfind(L'#');
        if (cut != std::wstring::npos) {
            while (cut > 0 && t[cut - 1] == L'#') --cut;
            t.resize(cut);
        }
        shape.continues = !t.empty() && t.back() == L'\\';
    }
    return shape;
}
std::string expandByBytes(const std::string& line) {
    std::string out;
    int column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            out.append(static_cast<size_t>(4 - column % 4), ' ');
            column += 4 - column % 4;
        } else if (plat::text::isLeadByte(c) && i + 1 < line.size()) {
            out += line[i];
            out += line[++i];
            column += 2;
        } else {
            out += line[i];
            ++column;
        }
    }
    return out;
}

// Every pair of bytes (a zero byte too) alone, before a "\", after a blank and
// around a tab and a comment: each line reads as its wide text says, and each
// probe's blankness shows in whether the line after it joins the statement
// above it.
TEST(DbgScript, AnyBytesReadAsTheirWideText) {
    std::vector<std::string> probes;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            if (a == '\n' || b == '\n') continue;
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            for (const std::string& p :
                 {pair, pair + "\\", " " + pair + "\\ #x", "\t" + pair + "\t#", "\\" + pair + "\\",
                  "@" + pair, "#" + pair + "\t"})
                probes.push_back(p);
        }
    }
    std::string text;
    for (const std::string& p : probes) text += "@S\\\n" + p + "\nx\n";
    const QVDbgScript script(text);
    ASSERT_EQ(script.count(), static_cast<int>(probes.size() * 3));
    std::string room;
    for (size_t n = 0; n < probes.size(); ++n) {
        const int at = static_cast<int>(n * 3) + 1;
        const std::string line(script.line(at));
        const WideShape want = wideShape(line);
        const int next = want.blank ? at - 1 : (want.continues ? at - 1 : at + 1);
        if (script.beginsStatement(at) != want.statement ||
            script.continues(at) != want.continues || script.statementStart(at + 1) != next ||
            shown(line) != expandByBytes(line) || script.shown(at, room) != expandByBytes(line)) {
            ADD_FAILURE() << "line " << at << " reads otherwise than its wide text";
            break;
        }
    }
}

QVDbgCheck check(int line, int type = QVStatementType::kVar, bool show = false) {
    QVDbgCheck c;
    c.line = line;
    c.type = type;
    c.show = show;
    return c;
}

TEST(DbgState, ABreakpointStopsAndEnablesStep) {
    QVDbgState s;
    EXPECT_TRUE(s.toggleBreakpoint(3));
    EXPECT_FALSE(s.checkLine(check(2), 2).stop);
    const QVDbgState::CheckResult r = s.checkLine(check(4), 3);
    EXPECT_TRUE(r.stop);
    EXPECT_TRUE(r.showLine);
    EXPECT_EQ(s.state(), 0u);
    EXPECT_TRUE(s.buttons().stepEnabled);
    EXPECT_TRUE(s.buttons().showsRun);
    EXPECT_FALSE(s.toggleBreakpoint(3));
    EXPECT_FALSE(s.checkLine(check(4), 3).stop);
}

TEST(DbgState, AStatementThatWaitsIsShownWithoutStopping) {
    QVDbgState s;
    const QVDbgState::CheckResult r = s.checkLine(check(5, QVStatementType::kMessage, true), 5);
    EXPECT_FALSE(r.stop);
    EXPECT_TRUE(r.showLine);
    EXPECT_EQ(s.state() & QVDbgState::kRunning, 0u);
}

TEST(DbgState, StepStopsBeforeTheNextStatementThatIsNotABlock) {
    QVDbgState s;
    s.runEnded(2);
    const int flags = s.step();
    EXPECT_EQ(flags, QVEngineEvent::kSkipDebugCheck);
    EXPECT_FALSE(s.buttons().stepEnabled);
    s.runStarted();
    EXPECT_FALSE(s.checkLine(check(7, QVStatementType::kBlock), 7).stop);
    EXPECT_TRUE(s.checkLine(check(8, QVStatementType::kCondition), 8).stop);
    // Once: the statement after it runs on.
    EXPECT_FALSE(s.checkLine(check(9), 9).stop);
}

// Between the slices of a long run the buttons work while the engine runs:
// Step then breaks in as Stop does, instead of resuming a run under way.
TEST(DbgState, StepWhileRunningStopsAtTheNextStatementAndDoesNotResume) {
    QVDbgState s;
    s.runStarted();
    EXPECT_EQ(s.step(), 0);
    EXPECT_FALSE(s.buttons().stepEnabled);
    EXPECT_TRUE(s.buttons().showsRun);
    EXPECT_FALSE(s.checkLine(check(3, QVStatementType::kBlock), 3).stop);
    EXPECT_TRUE(s.checkLine(check(4), 4).stop);
    EXPECT_TRUE(s.buttons().stepEnabled);
    s.runEnded(2);
    EXPECT_EQ(s.step(), QVEngineEvent::kSkipDebugCheck);
}

TEST(DbgState, StopWhileRunningStopsAtTheNextStatementAndDoesNotResume) {
    QVDbgState s;
    s.runStarted();
    EXPECT_EQ(s.runOrStop(), 0);
    EXPECT_TRUE(s.buttons().showsRun);
    EXPECT_TRUE(s.checkLine(check(4), 4).stop);
    s.runEnded(2);
    // Run, from the stop: resumes and no longer stops.
    EXPECT_EQ(s.runOrStop(), QVEngineEvent::kSkipDebugCheck);
    EXPECT_FALSE(s.buttons().showsRun);
    EXPECT_FALSE(s.checkLine(check(5), 5).stop);
}

TEST(DbgState, AStopInsideATakenChainResumesInIt) {
    QVDbgState s;
    s.runEnded(4);
    EXPECT_EQ(s.state(), QVDbgState::kChainedStop);
    EXPECT_EQ(s.step(), QVEngineEvent::kSkipDebugCheck | QVEngineEvent::kChainTaken);
}

TEST(DbgState, RunResultsSetTheButtons) {
    struct Case {
        int result;
        bool enabled;
    } cases[] = {{1, false}, {2, true}, {3, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        QVDbgState s;
        s.runStarted();
        EXPECT_TRUE(s.buttons().runEnabled);
        s.runEnded(c.result);
        EXPECT_EQ(s.buttons().stepEnabled, c.enabled);
        EXPECT_EQ(s.buttons().runEnabled, c.enabled);
        EXPECT_TRUE(s.buttons().showsRun);
    }
}

TEST(DbgState, ARefusedEventLeavesTheDebuggerAsItWas) {
    QVDbgState s;
    s.runStarted();
    s.runEnded(2);
    const QVDbgState::Buttons stopped = s.buttons();
    s.runStarted();
    s.runEnded(0);
    EXPECT_EQ(s.buttons(), stopped);
    EXPECT_EQ(s.state(), 0u);
}

TEST(DbgLog, TheHundredAndSecondTextRemovesTheOldest) {
    QVDbgLog log;
    for (int i = 1; i <= 102; ++i)
        log.add(std::make_unique<QVDebugText>(i, "text " + std::to_string(i), 0));
    EXPECT_EQ(log.size(), QVDbgLog::kLimit + 1);
    ASSERT_NE(log.at(0), nullptr);
    EXPECT_EQ(log.at(0)->line, 2);
    EXPECT_EQ(log.at(100)->line, 102);
    EXPECT_EQ(log.at(101), nullptr);
    EXPECT_EQ(log.at(-1), nullptr);
}

}  // namespace
