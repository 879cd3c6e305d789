#include "script/QVScriptSource.h"

#include <algorithm>
#include <cstring>

#include "foundation/QVTextLines.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/CondTokens.h"

namespace {

constexpr const wchar_t* kBlankTab = L" \t";

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

QVScriptSource::QVScriptSource(const char* keyword) : keyword_(keyword ? keyword : "") {}

QVScriptSource::~QVScriptSource() = default;

bool QVScriptSource::recordText(int index, std::string& out) const {
    if (!isHeld(index)) return false;
    out = recordView(index);
    return true;
}

int QVScriptSource::recordCount() const {
    return firstRecord_ + static_cast<int>(records_.size());
}

bool QVScriptSource::startsWith(int index, char c) const {
    return isHeld(index) && recordAt(index).first == c;
}

int QVScriptSource::findBlockEnd(int index) const {
    int depth = 1;
    for (int i = std::max(index, 0); i < recordCount(); ++i) {
        if (startsWith(i, '}') && --depth <= 0) return i;
        if (startsWith(i, '{')) ++depth;
    }
    return -1;
}

bool QVScriptSource::continueMessage(int linesSoFar, std::string& text) {
    return false;
}

bool QVScriptSource::addText(int line, const std::string& text) {
    bool any = false;
    forEachToken(text, "{}", [&](std::string_view token) {
        // A text goes into the last chunk when it fits; otherwise a new chunk
        // starts, at least as long as the text: twice the last one, from 4 KiB
        // up to a megabyte, so that a short script does not take a megabyte.
        // Lengths and offsets are 32-bit: the reader refuses scripts that
        // could pass them.
        constexpr size_t kFirstChunk = 4096;
        constexpr size_t kChunk = 1 << 20;
        if (textChunks_.empty() ||
            textChunks_.back().capacity() - textChunks_.back().size() < token.size()) {
            const size_t size =
                textChunks_.empty() ? kFirstChunk
                                    : std::min(kChunk, 2 * textChunks_.back().capacity());
            textChunks_.emplace_back();
            textChunks_.back().reserve(std::max(size, token.size()));
        }
        std::string& chunk = textChunks_.back();
        QVLineRecord record;
        // "(" is below 0x40: never a trail byte.
        record.first = token.find('(') != std::string_view::npos ? '(' : token[0];
        record.line = line;
        record.chunk = firstChunk_ + static_cast<uint32_t>(textChunks_.size() - 1);
        record.offset = static_cast<uint32_t>(chunk.size());
        record.length = static_cast<uint32_t>(token.size());
        chunk.append(token);
        records_.push_back(record);
        any = true;
    });
    return any;
}

void QVScriptSource::releaseBefore(int index) {
    while (!records_.empty() && firstRecord_ < index) {
        records_.pop_front();
        ++firstRecord_;
    }
    const uint32_t keep = records_.empty() ? firstChunk_ + static_cast<uint32_t>(textChunks_.size())
                                           : records_.front().chunk;
    while (!textChunks_.empty() && firstChunk_ < keep) {
        textChunks_.pop_front();
        ++firstChunk_;
    }
}

void QVScriptSource::releaseRecords() {
    releaseBefore(recordCount());
}

bool QVScriptSource::parenState(std::string_view text, ParenState& state) const {
    // "(" and ")" are below 0x40, never trail bytes: outside parentheses a
    // line without either leaves the state as it is.
    if (state.depth == 0 && text.find('(') == std::string_view::npos &&
        text.find(')') == std::string_view::npos)
        return false;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = plat::text::charLength(text, pos);
        if (length == 1) {
            const char c = text[pos];
            if (c == '(')
                ++state.depth;
            else if (c == ')')
                --state.depth;
            else if ((c == '{' || c == '}') && state.depth != 0)
                state.braceInside = true;
        }
        pos += length;
    }
    return state.depth > 0;
}

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// One physical line as the reader keeps it: trimmed of blanks and tabs and cut
// before its last run of "#". changed tells whether either took anything off;
// the kept text then goes through the codec, as the text helpers hand it back.
std::string_view cleanLine(std::string_view line, bool& changed) {
    // Blank, tab, carriage return and line feed are below 0x40: never trail bytes.
    size_t begin = 0, end = line.size();
    while (begin < end && (line[begin] == '\r' || line[begin] == '\n')) ++begin;
    while (end > begin && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
    line = line.substr(begin, end - begin);
    begin = 0, end = line.size();
    while (begin < end && isBlankOrTab(line[begin])) ++begin;
    while (end > begin && isBlankOrTab(line[end - 1])) --end;
    changed = begin > 0 || end < line.size();
    line = line.substr(begin, end - begin);
    if (line.empty() || line[0] == '#') return {};
    // Up to the run of "#" that holds the last one ("#" is below 0x40 too).
    const size_t last = line.rfind('#');
    if (last != std::string_view::npos) {
        size_t cut = last;
        while (cut > 0 && line[cut - 1] == '#') --cut;
        line = line.substr(0, cut);
        changed = true;
    }
    return line;
}

// The line without its trailing run of "\" characters, when it ends in one
// (a double-byte character whose trail byte is 0x5C does not count).
bool cutContinuation(std::string_view& line) {
    size_t keptEnd = 0;
    bool endsInMark = false;
    for (plat::text::CharReader r(line); !r.atEnd();) {
        endsInMark = r.next() == L'\\';
        if (!endsInMark) keptEnd = r.pos();
    }
    if (!endsInMark) return false;
    line = line.substr(0, keptEnd);
    return true;
}

}  // namespace

bool QVScriptSource::readLines(const char* path, const char* key, std::string* error) {
    records_.clear();
    textChunks_.clear();
    firstRecord_ = 0;
    firstChunk_ = 0;
    if (plat::fs::fileSize(path) >= kMaxScriptBytes)
        return fail(error, plat::format("script file too large. path=%s", path));
    std::string bytes;
    bool opened = false;
    if (!QVTextLines::readAll(path, bytes, opened) || bytes.size() >= kMaxScriptBytes)
        bytes.clear();
    const size_t keyLength = key ? std::strlen(key) : 0;
    if (keyLength > 0 && !bytes.empty())
        xorBuffer(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                  reinterpret_cast<const uint8_t*>(key), static_cast<int>(keyLength));
    // The text ends at its first zero byte, as a C text would.
    bytes.resize(std::strlen(bytes.c_str()));
    ParenState paren;
    std::string pending, converted;
    bool continuing = false;
    int lastLine = 0;
    const std::string_view text = bytes;
    int number = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view physical = text.substr(start, end - start);
        start = end + 1;
        ++number;
        bool changed = false;
        std::string_view line = cleanLine(physical, changed);
        if (line.empty()) continue;
        lastLine = number;
        if (cutContinuation(line)) {
            // Double-byte aware: a character whose trail byte is 0x5C does
            // not continue the line.
            pending += plat::text::canonical(line);
            continuing = true;
            continue;
        }
        if (changed) {
            converted = plat::text::canonical(line);
            line = converted;
        }
        if (parenState(line, paren) && paren.braceInside)
            return fail(error, plat::format("Line(%d):%s\n括弧の対応ができていません。", number,
                                            std::string(line).c_str()));
        pending += line;
        addText(number, pending);
        pending.clear();
        continuing = false;
        paren.depth = 0;
    }
    // A last line that still ends in "\" is kept, not dropped.
    if (continuing) addText(lastLine, pending);
    return true;
}

QVStatement* QVScriptSource::loadScript(const char* path, const char* key, QVKeywordFactory factory,
                                        std::string* error) {
    QVStatement* root = readAndCompile(path ? path : "", key, factory, error);
    if (!root) traceOut("failed load script. path=%s", path ? path : "");
    return root;
}

QVStatement* QVScriptSource::readAndCompile(const char* path, const char* key,
                                            QVKeywordFactory factory, std::string* error) {
    if (!readLines(path, key, error)) return nullptr;
    if (records_.empty()) {
        fail(error, plat::format("not found file. path=%s", path));
        return nullptr;
    }
    factory_ = factory;
    QVStatement* root = factory_ ? factory_("ROOT", "") : nullptr;
    if (!root) {
        fail(error, "not create root object.");
        return nullptr;
    }
    if (!compileRange(0, recordCount(), root, error, nullptr)) {
        delete root;
        return nullptr;
    }
    return root;
}
