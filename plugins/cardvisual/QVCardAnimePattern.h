#pragma once
// An animation pattern: the picture names of its frames, in node order.
#include <string>
#include <vector>

class QVCardAnimePattern {
public:
    virtual ~QVCardAnimePattern() = default;

    std::vector<std::string> frames;
};
