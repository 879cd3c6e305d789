#pragma once
// One segment of a node path: "name", "name[n]" or "name[%text]", in wide text.
// Within a segment the last "[" and the last "]" count; text after "]" is
// ignored; "name[]" is "name".
#include <string>
#include <string_view>

class QVNodePath {
public:
    enum class Kind { Plain, Position, Key };

    // Splits path at its first "/" and parses the segment before it.
    explicit QVNodePath(std::wstring_view path);

    std::wstring_view name() const { return name_; }
    Kind kind() const { return kind_; }
    // Same-name position for Plain (0) and Position segments.
    long position() const { return position_; }
    // The key of a Key segment, still wide.
    std::wstring_view keyText() const { return keyText_; }
    // The path after the first "/", empty when there is none.
    std::wstring_view rest() const { return rest_; }
    bool hasRest() const { return !rest_.empty(); }

    // Node names match when they have the same number of wide characters and
    // are equal without regard to (ASCII) case. Used for path lookups and for
    // numbering siblings, so a node's written path always finds it again.
    static bool namesMatch(std::wstring_view a, std::wstring_view b);
    // The one spelling of the names that match name (its ASCII letters in
    // lower case): namesMatch(a, b) is foldName(a) == foldName(b).
    static std::wstring foldName(std::wstring_view name);

private:
    std::wstring_view name_;
    Kind kind_ = Kind::Plain;
    long position_ = 0;
    std::wstring_view keyText_;
    std::wstring_view rest_;
};
