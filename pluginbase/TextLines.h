#pragma once
// The few lines of text that several controls draw over their pictures.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/DeviceContext.h"

// Turns every "<BR>" (and, when square is set, every "[BR]"), exact case, into
// a line break and splits the text at line breaks. An empty text gives no lines.
std::vector<std::string> splitBreakLines(const std::string& text, bool square);

// Draws each line with format in a band that starts at (x, y), reaches to
// width - x and 1.5 font heights down, and moves 1.2 font heights + 1 down
// for each further line.
void drawTextLines(plat::DeviceContext& dc, const std::vector<std::string>& lines, int x, int y,
                   int width, int fontHeight, uint32_t format);

// The face in which the picture controls draw their captions and help.
inline constexpr const char kCaptionFace[] = "HGP創英角ﾎﾟｯﾌﾟ体";
