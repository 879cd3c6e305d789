// The script text reader: script texts against tree dumps and exact error texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "script/QVGameScript.h"
#include "script/StatementFactory.h"
#include "support/TestStatements.h"
#include "support/TreeDump.h"

namespace {

std::string writeScript(const std::string& text) {
    static int serial = 0;
    // CTest runs the cases of this file side by side: each gets its own names.
    std::string path = std::string(QV_TEST_BINARY_DIR) + "/script_source_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(++serial) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct Compiled {
    std::unique_ptr<QVStatement> root;
    std::string error;
    std::string dump;
};

Compiled compile(const std::string& text, int lineLimit = 1,
                 QVKeywordFactory factory = testKeywordFactory) {
    QVGameScript source("MSG");
    source.setMessageLineLimit(lineLimit);
    std::string path = writeScript(text);
    Compiled c;
    c.root.reset(source.loadScript(path.c_str(), nullptr, factory, &c.error));
    c.dump = dumpTree(c.root.get());
    std::remove(path.c_str());
    return c;
}

struct Case {
    const char* what;
    const char* text;
    const char* dump;
    int lineLimit = 1;
};

void expectDumps(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Compiled got = compile(c.text, c.lineLimit);
        EXPECT_TRUE(got.root) << c.what << ": " << got.error;
        EXPECT_EQ(got.dump, c.dump) << c.what;
    }
}

TEST(ScriptSourceTest, LinesCommentsAndContinuations) {
    expectDumps({
        {"comments", "# heading\n  hello # note\r\n\t\n#x\nworld##x\na#b#c\n",
         "@ROOT\n  @MSG@2 10001=hello\\n\n  @MSG@5 10001=world\\n\n  @MSG@6 10001=a#b\\n\n"},
        {"continued", "abc\\\n  def\\\\\nghi\nend",
         "@ROOT\n  @MSG@3 10001=abcdefghi\\n\n  @MSG@4 10001=end\\n\n"},
        {"continued past a comment line", "ab\\\n# note\ncd", "@ROOT\n  @MSG@3 10001=abcd\\n\n"},
        {"last line continued", "first\nlast\\",
         "@ROOT\n  @MSG@1 10001=first\\n\n  @MSG@2 10001=last\\n\n"},
        {"last lines continued", "one\\\ntwo\\\n", "@ROOT\n  @MSG@2 10001=onetwo\\n\n"},
        // 表, ソ and 能 end in the byte of "\" and continue nothing.
        {"trail byte 0x5C", "表\nソ\n能\n",
         "@ROOT\n  @MSG@1 10001=表\\n\n  @MSG@2 10001=ソ\\n\n  @MSG@3 10001=能\\n\n"},
        {"trail byte then backslash", "表\\\n示", "@ROOT\n  @MSG@2 10001=表示\\n\n"},
        {"at without blank", "@SYS\n@@JUMP JumpID=a",
         "@ROOT\n  @MSG@1 10001=SYS\\n\n  @JUMP@2 80001=a\n"},
        {"statement parameters", "@WAIT Wait=3 , Mode=Signal",
         "@ROOT\n  @WAIT@1 100001=3 100002=1\n"},
        {"prose with parameters", "Mode=Var,VarStr=$a", "@ROOT\n  @MSG@1 10002=2 10003=$a\n"},
    });
}

TEST(ScriptSourceTest, BlocksAndConditions) {
    expectDumps({
        {"brace after a statement", "{\n@LABEL LabelID=a}\nafter",
         "@ROOT\n  @BLOCK@1\n    @LABEL@2 60001=a\n  @MSG@3 10001=after\\n\n"},
        // "ボ" and "マ" end in the bytes of "{" and "}".
        {"trail bytes are no braces", "ボマ", "@ROOT\n  @MSG@1 10001=ボマ\\n\n"},
        {"quoted braces", "\"{b}\" {x}",
         "@ROOT\n  @MSG@1 10001=\"{b}\"\\n\n  @BLOCK@1\n    @MSG@1 10001=x\\n\n"},
        {"nested blocks", "{\n{\na\n}\nb\n}\nc",
         "@ROOT\n  @BLOCK@1\n    @BLOCK@2\n      @MSG@3 10001=a\\n\n    @MSG@5 10001=b\\n\n"
         "  @MSG@7 10001=c\\n\n"},
        {"condition with a single body", "($a=1)\n@JUMP JumpID=x\nafter",
         "@ROOT\n  @CONDITION@1 140007=1 140008=1\n"
         "    ? 140001=1 140002=$a 140005=1 140007=3 140008=1\n"
         "    @JUMP@2 80001=x\n  @MSG@3 10001=after\\n\n"},
        {"loop with a block", "@While($i<3){\nloop\n}\nend",
         "@ROOT\n  @CONDITION@1 140000=@While 140007=1 140008=1\n"
         "    ? 140001=3 140002=$i 140005=3 140007=3 140008=1\n"
         "    @BLOCK@1\n      @MSG@2 10001=loop\\n\n  @MSG@4 10001=end\\n\n"},
        {"condition as a body", "($a=1)\n($b=2)\nx\ny",
         "@ROOT\n  @CONDITION@1 140007=1 140008=1\n"
         "    ? 140001=1 140002=$a 140005=1 140007=3 140008=1\n"
         "    @CONDITION@2 140007=1 140008=1\n"
         "      ? 140001=1 140002=$b 140005=2 140007=3 140008=1\n"
         "      @MSG@3 10001=x\\n\n  @MSG@4 10001=y\\n\n"},
        {"condition statement line", "@WHILE IfMode=1,LefttVar=$a,RightVar=2\n@JUMP JumpID=x",
         "@ROOT\n  @CONDITION@1 140001=1 140002=$a 140005=2\n    @JUMP@2 80001=x\n"},
    });
}

TEST(ScriptSourceTest, ExecutionLinksFollowTheScript) {
    Compiled c = compile("a\n{\nb\n}\n($x=1)\nc\nd");
    ASSERT_TRUE(c.root) << c.error;
    std::vector<int> types;
    for (QVStatement* s = c.root->getFirstChild(); s; s = s->next()) {
        types.push_back(s->getTypeId());
        EXPECT_EQ(s->parent(), c.root.get());
    }
    EXPECT_EQ(types, (std::vector<int>{1, 101, 14, 1}));
}

// A compiled script survives the binary form of the compiled file unchanged.
TEST(ScriptSourceTest, CompiledTreeRoundTripsThroughTheBinaryForm) {
    Compiled c = compile(
        "@BMP BitmapBackShow=FADEIN,BitmapBackPath=bg.bmp\n"
        "こんにちは[BR]表示\\\n続き\n"
        "@While($i<3&($j>=2|$k.a=1)){\n  @VAR $i=$i+1\n  loop <next>\n}\n"
        "@VAR VarMode=List\n@VAR $l=a;b;\"c\"\n@WAIT Wait=2\n"
        "($x!=3)\n@JUMP JumpID=end\n@LABEL LabelID=end\n@SYS SystemID=FIN\n"
        "@MUSIC Type=BGM,Action=Start,Keyword=title\n",
        3);
    ASSERT_TRUE(c.root) << c.error;
    uint32_t size = 0;
    ASSERT_TRUE(c.root->serialize(true, nullptr, size, 0, testTypeFactory));
    std::vector<uint8_t> bytes(size + 1);
    uint32_t position = 0;
    ASSERT_TRUE(c.root->serialize(true, bytes.data(), position, size + 1, testTypeFactory));
    std::unique_ptr<QVStatement> back(testTypeFactory(100));
    position = 0;
    ASSERT_TRUE(back->serialize(false, bytes.data(), position, size + 1, testTypeFactory));
    EXPECT_EQ(position, size);
    EXPECT_EQ(dumpTree(back.get()), c.dump);
    std::vector<QVStatement*> all;
    back->collectTree(all);
    EXPECT_EQ(all.size(), 15u) << c.dump;
}

TEST(ScriptSourceTest, MessagesGatherUpToTheLineLimit) {
    expectDumps({
        {"limit 3", "a\nb\nc\nd", "@ROOT\n  @MSG@3 10001=a\\nb\\nc\\n\n  @MSG@4 10001=d\\n\n", 3},
        {"limit 1", "a\nb", "@ROOT\n  @MSG@1 10001=a\\n\n  @MSG@2 10001=b\\n\n", 1},
        {"next marker", "a\nb<NEXT>\nc", "@ROOT\n  @MSG@2 10001=a\\nb\\n\n  @MSG@3 10001=c\\n\n",
         5},
        {"statement ends a message", "a\nb\n@JUMP JumpID=x\nc",
         "@ROOT\n  @MSG@2 10001=a\\nb\\n\n  @JUMP@3 80001=x\n  @MSG@4 10001=c\\n\n", 5},
        {"block ends a message", "a\n{\nb\n}",
         "@ROOT\n  @MSG@1 10001=a\\n\n  @BLOCK@2\n    @MSG@3 10001=b\\n\n", 5},
        // The count starts again after every message, however it ended.
        {"count restarts", "a\n@JUMP JumpID=x\nb\nc\nd",
         "@ROOT\n  @MSG@1 10001=a\\n\n  @JUMP@2 80001=x\n  @MSG@4 10001=b\\nc\\n\n"
         "  @MSG@5 10001=d\\n\n",
         2},
    });
}

TEST(ScriptSourceTest, FaultyScriptsAreRefused) {
    struct Fault {
        const char* what;
        const char* text;
        const char* error;
    };
    std::vector<Fault> faults = {
        {"brace inside parentheses", "ok\n(a{\n", "Line(2):(a{\n括弧の対応ができていません。"},
        {"open parenthesis alone", "(a", "invalid condition statement.\nLine(1)(a"},
        {"trail byte of a brace inside parentheses", "(ボ",
         "invalid condition statement.\nLine(1)(ボ"},
        {"brace seen before", "(a{)\n(b", "Line(2):(b\n括弧の対応ができていません。"},
        {"prose with a parenthesis", "Hello (world)",
         "invalid condition statement.\nLine(1)Hello (world)"},
        {"statement with a parenthesis", "@JUMP JumpID=a(1)",
         "invalid condition statement.\nLine(1)@JUMP JumpID=a(1)"},
        {"unclosed block", "a\n{\nb", "block statment pare nothing.\nLine(2){"},
        {"bad parameter", "@JUMP JumpID=a,X=1", "Line(1):@JUMP JumpID=a,X=1\ninvalid name. name=X"},
        // Id 0 holds the line and is no parameter, even where every name is accepted.
        {"unknown condition parameter", "@WHILE Foo=1\nx",
         "Line(1):@WHILE Foo=1\ninvalid element name or value. name=Foo, value=1"},
        {"bad message", "Mode=Var", "Line(1):Mode=Var\nnot define parameter. name=VarStr"},
        {"condition at the end", "hello\n($a=1)", "statement body nothing.\nLine(2)($a=1)"},
        {"loop at the end", "@WHILE IfMode=1", "statement body nothing.\nLine(1)@WHILE IfMode=1"},
        {"condition before a block end", "{\n($a=1)\n}", "statement body nothing.\nLine(2)($a=1)"},
        {"condition as the last body", "($a=1)\n($b=1)", "statement body nothing.\nLine(2)($b=1)"},
        {"only comments", "# a\n\n  # b\n", nullptr},
        {"empty", "", nullptr},
    };
    for (const Fault& f : faults) {
        Compiled c = compile(f.text);
        EXPECT_FALSE(c.root) << f.what;
        if (f.error) {
            EXPECT_EQ(c.error, f.error) << f.what;
        } else {
            EXPECT_EQ(c.error.rfind("not found file. path=", 0), 0u) << f.what << ": " << c.error;
        }
    }
}

TEST(ScriptSourceTest, AScriptTooLongForItsRecordsIsRefusedBeforeItIsRead) {
    // Sparse: the reader must refuse it by its size, not by reading it.
    const std::string path = writeScript("");
    std::filesystem::resize_file(path, QVScriptSource::kMaxScriptBytes);
    QVGameScript source("MSG");
    std::string error;
    EXPECT_EQ(source.loadScript(path.c_str(), nullptr, testKeywordFactory, &error), nullptr);
    EXPECT_EQ(error, "script file too large. path=" + path);
    std::remove(path.c_str());
}

TEST(ScriptSourceTest, MissingFileAndFactoryFailures) {
    QVGameScript source("MSG");
    std::string error;
    EXPECT_EQ(source.loadScript("/nonexistent/qvs_msg.txt", nullptr, testKeywordFactory, &error),
              nullptr);
    EXPECT_EQ(error, "not found file. path=/nonexistent/qvs_msg.txt");

    QVKeywordFactory noRoot = [](const char* keyword, const char* params) -> QVStatement* {
        return keywordToType(keyword) == 100 ? nullptr : testKeywordFactory(keyword, params);
    };
    EXPECT_EQ(compile("a", 1, noRoot).error, "not create root object.");
    QVKeywordFactory noLabel = [](const char* keyword, const char* params) -> QVStatement* {
        return keywordToType(keyword) == 6 ? nullptr : testKeywordFactory(keyword, params);
    };
    EXPECT_EQ(compile("a\n@LABEL LabelID=x", 1, noLabel).error,
              "object create error. invalid id=LABEL\nLine(2):");
}

// The reader lets go of records as it compiles them; a fault far into a long
// script still names its own line and text, also for a message gathered over
// lines that began before the fault's.
TEST(ScriptSourceTest, FaultsFarIntoALongScriptNameTheirOwnRecord) {
    std::string filler;
    for (int i = 0; i < 30000; ++i) filler += "@LABEL LabelID=l" + std::to_string(i) + std::string(40, 'x') + "\n";
    const std::string longLine(1500, 'm');
    struct Fault {
        const char* what;
        std::string tail;
        int lineLimit;
        std::string error;
    };
    const std::vector<Fault> faults = {
        {"a statement", "@JUMP JumpID=a,X=1\n", 1,
         "Line(30001):@JUMP JumpID=a,X=1\ninvalid name. name=X"},
        {"a message gathered over three lines", longLine + "\n" + longLine + "\n" + longLine + "\n", 3,
         "Line(30003):" + longLine + "\ntoo long message. length=4503"},
        {"a block left open", "{\n{\nx\n}\n", 1, "block statment pare nothing.\nLine(30001){"},
    };
    for (const Fault& f : faults) {
        Compiled c = compile(filler + f.tail, f.lineLimit);
        EXPECT_FALSE(c.root) << f.what;
        EXPECT_EQ(c.error, f.error) << f.what;
    }
    // And the same filler compiles whole: every label is there, in order.
    Compiled ok = compile(filler + "@LABEL LabelID=last\n");
    ASSERT_TRUE(ok.root);
    ASSERT_EQ(ok.root->children().size(), 30001u);
    std::string last;
    ok.root->children()[30000]->getText(60001, last);
    EXPECT_EQ(last, "last");
}

// The reader keeps the texts in chunks, small at first and larger later: texts
// of every length up to three thousand bytes, and a line longer than the first
// chunk, read back each whole and in order.
TEST(ScriptSourceTest, TextsAcrossTheChunksReadBackWhole) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3000; ++i) {
        const size_t length = static_cast<size_t>(i % 997) * 3;
        ids.push_back("l" + std::to_string(i) + std::string(length, static_cast<char>('a' + i % 26)));
    }
    ids.insert(ids.begin() + 1, "big" + std::string(4087, 'b'));
    std::string script;
    for (const std::string& id : ids) script += "@LABEL LabelID=" + id + "\n";
    Compiled c = compile(script);
    ASSERT_TRUE(c.root) << c.error.substr(0, 100);
    ASSERT_EQ(c.root->children().size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        std::string id;
        c.root->children()[i]->getText(60001, id);
        ASSERT_EQ(id, ids[i]) << "label " << i;
    }
}

// Crafted nesting must fail with a message, not exhaust the stack.
TEST(ScriptSourceTest, NestingIsBounded) {
    auto blocks = [](int depth) { return std::string(depth, '{') + "x" + std::string(depth, '}'); };
    EXPECT_TRUE(compile(blocks(QVScriptSource::kMaxNesting - 1)).root);
    EXPECT_EQ(compile(blocks(QVScriptSource::kMaxNesting)).error, "nesting too deep.\nLine(1)x");
    Compiled deep = compile(blocks(100000));
    EXPECT_FALSE(deep.root);
    EXPECT_EQ(deep.error, "nesting too deep.\nLine(1){");

    std::string conditions;
    for (int i = 0; i < 50000; ++i) conditions += "($a=1)\n";
    Compiled chained = compile(conditions + "x");
    EXPECT_FALSE(chained.root);
    EXPECT_EQ(chained.error.rfind("nesting too deep.\nLine(", 0), 0u) << chained.error;
}

}  // namespace
