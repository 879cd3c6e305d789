#pragma once
// The script text a game compiled for debugging carries, as the debug window
// lists it: one entry per physical line, and where each statement begins.
#include <string>
#include <vector>

class QVDbgScript {
public:
    // Splits at line feeds. A carriage return before a line feed belongs to
    // the line break, not to the line, so a CRLF script lists as it reads.
    explicit QVDbgScript(const std::string& text);

    const std::vector<std::string>& lines() const { return lines_; }
    int count() const { return static_cast<int>(lines_.size()); }
    // The 0-based line where the statement that index belongs to begins:
    // the reader joins a line that ends with "\" to the next one (blank and
    // comment lines between them are passed over), so from index up while
    // the line before ends with "\".
    int statementStart(int index) const;
    // True when the line, trimmed of blanks and tabs, begins with "@".
    bool beginsStatement(int index) const;
    // True when the line (comments cut off) ends with the continuation "\".
    bool continues(int index) const;
    // The 1-based line number a breakpoint of the statement whose last line
    // is line (1-based, as the engine reports it) is kept under: the number
    // of its first line.
    int breakLineOf(int line) const;
    // Tabs expanded to the next multiple of width columns; a double-byte
    // character takes two columns.
    static std::string expandTabs(const std::string& line, int width = 4);

private:
    struct Shape {
        bool blank;      // empty, blanks and tabs, or a comment
        bool statement;  // begins with "@"
        bool continues;  // ends with "\" before its comment
    };
    static Shape shapeOf(const std::string& line);

    std::vector<std::string> lines_;
    // Worked out once: a breakpoint check runs before every statement.
    std::vector<int> starts_;
    std::vector<Shape> shapes_;
};
