#pragma once
// Reads a script text into line records (comments removed, continued lines
// joined, every "{" and "}" a record of its own) and compiles them into a
// statement tree under a @ROOT statement: braces become @BLOCK statements, a
// record with a parenthesis a condition with the next record as its body, a
// record beginning with "@" the statement its keyword names, and other text is
// gathered into message statements. Also reads and writes the compiled game
// file (QVCompiledFile.cpp).
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "script/QVLineRecord.h"
#include "script/QVStatement.h"

class QVScriptSource {
public:
    // Parenthesis state of the lines read so far: the depth of the current
    // logical line, and whether a brace was ever seen inside parentheses.
    struct ParenState {
        int depth = 0;
        bool braceInside = false;
    };
    // Blocks and conditions nest at most this deep.
    static constexpr int kMaxNesting = 128;
    // A script file must be smaller: record offsets and line numbers are 32-bit.
    static constexpr int64_t kMaxScriptBytes = 0x7FFFFFFF;

    // keyword: the statement keyword that plain message text is compiled under.
    explicit QVScriptSource(const char* keyword);
    QVScriptSource(const QVScriptSource&) = delete;
    QVScriptSource& operator=(const QVScriptSource&) = delete;
    virtual ~QVScriptSource();

    virtual bool recordText(int index, std::string& out) const;
    virtual int recordCount() const;
    virtual bool startsWith(int index, char c) const;
    // Index of the "}" that closes a block whose contents start at index; -1.
    virtual int findBlockEnd(int index) const;
    // Makes one statement from keyword and parameter text for the record at
    // index, adds it to parent and links it after previous.
    virtual bool compileStatement(int index, const char* keyword, std::string& paramText,
                                  QVStatement* parent, QVStatement*& previous, std::string* error,
                                  QVStatement** out);
    // Reads and compiles a script file; the caller owns the root. Null on
    // failure, with the reason in error.
    virtual QVStatement* loadScript(const char* path, const char* key, QVKeywordFactory factory,
                                    std::string* error);
    // Writes the tree under *root, or reads one into *root, as a compiled game
    // file. header: the 56-byte file header, written from or read into.
    virtual bool compiledFile(bool write, QVStatement** root, const char* path, const uint8_t* key,
                              int keyLength, uint8_t* header, QVStatementFactory factory);
    // Compiles records from..to-1 into parent; last receives the extent end
    // of the last record compiled.
    virtual bool compileRange(int from, int to, QVStatement* parent, std::string* error, int* last);
    // Tracks parentheses over one physical line; true while some are open.
    virtual bool parenState(std::string_view text, ParenState& state) const;
    // Splits a logical line into records at "{" and "}".
    virtual bool addText(int line, const std::string& text);
    // Whether the message goes on after this text line.
    virtual bool continueMessage(int linesSoFar, std::string& text);

    // Frees the records once the tree is compiled; the statements keep what
    // they need of them.
    void releaseRecords();

private:
    QVStatement* readAndCompile(const char* path, const char* key, QVKeywordFactory factory,
                                std::string* error);
    bool readLines(const char* path, const char* key, std::string* error);
    // Compiles the body of the container at index into it; bodyEnd receives
    // the body's extent end.
    bool compileBody(int index, QVStatement* container, std::string* error, int& bodyEnd);
    // Message text gathered over several records; index: the record that
    // last continued it, whose line the message takes.
    struct PendingMessage {
        std::string text;
        int lines = 0;
        int index = 0;
    };
    bool flushMessage(int index, PendingMessage& message, QVStatement* parent,
                      QVStatement*& previous, std::string* error);
    bool compileBlock(int index, QVStatement* parent, QVStatement*& previous, std::string* error,
                      int& end);
    bool compileCondition(int index, QVStatement* parent, QVStatement*& previous,
                          std::string* error, int& end);

    // Whether the record at index is still held: compiling lets go of the
    // records it has passed (releaseBefore), so a long script is not held
    // twice, as records and as statements.
    bool isHeld(int index) const {
        return index >= firstRecord_ && index < recordCount();
    }
    // The record at a held index.
    const QVLineRecord& recordAt(int index) const {
        return records_[static_cast<size_t>(index - firstRecord_)];
    }
    std::string_view recordView(int index) const { return viewOf(recordAt(index)); }
    std::string_view viewOf(const QVLineRecord& r) const {
        return std::string_view(textChunks_[r.chunk - firstChunk_]).substr(r.offset, r.length);
    }
    std::string textOf(const QVLineRecord& r) const { return std::string(viewOf(r)); }
    // Lets go of the records before index and of the text chunks only they use.
    void releaseBefore(int index);

    // The held records: records_[0] is record firstRecord_. Their texts lie in
    // chunks of up to about a megabyte; textChunks_[0] is chunk firstChunk_.
    std::deque<QVLineRecord> records_;
    int firstRecord_ = 0;
    std::deque<std::string> textChunks_;
    uint32_t firstChunk_ = 0;
    std::string keyword_;
    QVKeywordFactory factory_ = nullptr;
    int nesting_ = 0;
};
