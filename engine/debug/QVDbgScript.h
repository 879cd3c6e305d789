#pragma once
// The script text a game compiled for debugging carries, as the debug window
// lists it: one entry per physical line, and where each statement begins.
#include <string>
#include <string_view>
#include <vector>

class QVDbgScript {
public:
    // Keeps the text and splits it at line feeds. A carriage return before a
    // line feed (or at the end of the text) belongs to the line break, not to
    // the line, so a CRLF script lists as it reads.
    explicit QVDbgScript(std::string text);
    // The lines are views into the text it keeps.
    QVDbgScript(const QVDbgScript&) = delete;
    QVDbgScript& operator=(const QVDbgScript&) = delete;

    int count() const { return static_cast<int>(lines_.size()); }
    // The line at index (0-based), a view into the text; empty for no line.
    std::string_view line(int index) const {
        return has(index) ? at(index).text : std::string_view();
    }
    // The 0-based line where the statement that index belongs to begins (-1
    // for no line): the reader joins a line that ends with "\" to the next
    // one (blank and comment lines between them are passed over), so from
    // index up while the line before ends with "\".
    int statementStart(int index) const { return has(index) ? at(index).start : -1; }
    // True when the line, trimmed of blanks and tabs, begins with "@".
    bool beginsStatement(int index) const { return has(index) && at(index).statement; }
    // True when the line (comments cut off) ends with the continuation "\".
    bool continues(int index) const { return has(index) && at(index).continues; }
    // The 1-based line number a breakpoint of the statement whose last line
    // is line (1-based, as the engine reports it) is kept under: the number
    // of its first line.
    int breakLineOf(int line) const {
        const int start = statementStart(line - 1);
        return start < 0 ? line : start + 1;
    }
    // The line at index as the listing draws it: expandTabs of it, known at
    // once for a line with no tab and no double-byte text.
    std::string_view shown(int index, std::string& room) const {
        return has(index) && at(index).plain ? at(index).text : expandTabs(line(index), room);
    }
    // The line with its tabs expanded to the next multiple of width columns
    // (1 at least); a double-byte character takes two columns. Most lines
    // have nothing to expand and are given back as they are; any other is
    // written into room (what it held is replaced), which a caller keeps for
    // line after line.
    static std::string_view expandTabs(std::string_view line, std::string& room, int width = 4);

private:
    // Each line as read once: a breakpoint check runs before every statement.
    struct Line {
        std::string_view text;
        int start;       // the line its statement begins at
        bool statement;  // begins with "@"
        bool continues;  // ends with "\" before its comment
        bool plain;      // no tab and no high byte: drawn as it is
    };
    // One comparison: a negative index is a large unsigned one.
    bool has(int index) const { return static_cast<size_t>(index) < lines_.size(); }
    const Line& at(int index) const { return lines_[static_cast<size_t>(index)]; }

    std::string text_;
    std::vector<Line> lines_;  // one block for all of them
};
