#pragma once
// The classic look in one place: bevels, button faces, check and radio marks,
// arrows, focus rectangles and labels, all in the system colours. Controls
// decide what to draw; this class alone knows how it looks.
#include <cstdint>
#include <string_view>

#include "platform/Api.h"
#include "platform/gfx/DeviceContext.h"

namespace plat {

enum class Edge {
    Raised,   // button face, scroll thumb
    Pressed,  // a push button held down
    Sunken,   // edit, list box and combo fields (client edge)
    Thin,     // one-pixel sunken line (static sunken, simple border)
    Etched,   // group box and etched frames
};

enum class ArrowDir { Up, Down, Left, Right };

// The pictures of message boxes.
enum class BoxIcon { None, Error, Question, Warning, Information };

class PLAT_API StylePainter {
public:
    // Size of check and radio marks, and of window scroll bars.
    static constexpr int kMarkSize = 13;
    static constexpr int kScrollSize = 16;

    static ColorRef color(int sysIndex);
    // Draws the edge and answers the rectangle inside it.
    static Rect drawEdge(DeviceContext& dc, const Rect& r, Edge edge);
    // Face, bevel and, for the default button, the dark outer frame.
    static void drawPushButton(DeviceContext& dc, const Rect& r, bool pressed, bool isDefault);
    // state: 0 unchecked, 1 checked, 2 indeterminate.
    static void drawCheckBox(DeviceContext& dc, const Rect& box, uint32_t state, bool pushed,
                             bool enabled);
    static void drawRadio(DeviceContext& dc, const Rect& box, bool checked, bool pushed,
                          bool enabled);
    static void drawArrow(DeviceContext& dc, const Rect& r, ArrowDir dir, bool enabled);
    static void drawScrollButton(DeviceContext& dc, const Rect& r, ArrowDir dir, bool pressed,
                                 bool enabled);
    // A header item's face: raised, or flat in the shadow colour while held.
    static void drawHeaderItem(DeviceContext& dc, const Rect& r, bool pressed);
    // A tab: raised on its top and sides, open at the bottom; the selected
    // tab also clears the display frame's top line below it.
    static void drawTab(DeviceContext& dc, const Rect& r, bool selected);
    // Dotted focus rectangle.
    static void drawFocusRect(DeviceContext& dc, const Rect& r);
    // Text with '&' mnemonics (unless DT_NOPREFIX); disabled text is embossed.
    static void drawLabel(DeviceContext& dc, std::string_view text, Rect r, uint32_t format,
                          bool enabled, ColorRef textColor);
    // Etched frame with the caption cut into its top line.
    static void drawGroupBox(DeviceContext& dc, const Rect& r, std::string_view caption,
                             bool enabled, ColorRef background, ColorRef textColor);
    // A 32 x 32 message-box picture at the rectangle's top-left.
    static void drawIcon(DeviceContext& dc, const Rect& r, BoxIcon icon);
    // A menu's check mark, centred in r.
    static void drawMenuCheck(DeviceContext& dc, const Rect& r, ColorRef c);
    // Dither used for the scroll-bar track.
    static void drawTrack(DeviceContext& dc, const Rect& r, bool pressed);
};

}  // namespace plat
