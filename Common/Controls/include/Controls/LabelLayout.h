// Arithmetic of the small text and button controls (labels, link buttons, grouping buttons, icon
// push buttons, fitted window text); the windows in Controls/ui paint what these compute.
#pragma once

#include "Win/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Static-control styles and text-drawing flags, with their classic values.
namespace textfmt {
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD SS_CENTERIMAGE = 0x200;

inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_EXPANDTABS = 0x40;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
}  // namespace textfmt

// One band of a label's background ramp, [left, right) over the full height.
struct RampBand {
    int left, right;
    COLORREF colour;
};

// A horizontal ramp from `from` at the left to `to` at the right in min(100, width) bands; the
// last band reaches the right edge. Empty for a width of 0 or less.
std::vector<RampBand> LabelRamp(int width, COLORREF from, COLORREF to);

// The text-drawing flags a label uses for its static style and text.
UINT LabelTextFormat(DWORD style, std::wstring_view text, bool pathEllipsis);

// The part of a link button that reacts to the mouse: all of it in bold style, else from x = 20
// to the end of the text.
RECT HyperlinkHotArea(bool bold, int width, int height, int textExtent);

// Where an icon push button puts its image, caption and focus frame.
struct SXButtonInput {
    SIZE client;
    SIZE image;            // 0 x 0: no image
    SIZE text;             // 0 x 0: no caption
    bool automatic = true; // else the fixed positions below, -1 centring on that axis
    POINT imagePos{-1, -1};
    POINT textPos{-1, -1};
    int imageMargin = 4;
    int textOffset = 8;
    bool isDefault = false;
    bool pressed = false;
};
struct SXButtonPlacement {
    RECT face;       // the push-button face (one smaller inside a default frame)
    POINT image;     // drawing position, pressed offset included
    POINT text;
    RECT focus;      // the face inset by min(3, shorter side / 4)
};
SXButtonPlacement PlaceSXButton(const SXButtonInput& in);

// The corner tab's pixels: seven rows of 7, 6, ... 1 from (left + offset + 1, top + offset + 1).
std::vector<POINT> ColorTabPixels(const RECT& face, int offset);

// The glyph pixels of a grouping button centred at (cx, cy): kind 1 two up-chevrons, kind 3 two
// down-chevrons; kind 2 (the bullet) is drawn smoothed and has none.
std::vector<POINT> GroupingGlyphPixels(int kind, int cx, int cy);

// Shortens `text` until `measure` says it fits `width`: a text that fits is kept; otherwise
// "..." is appended and the characters before it removed one at a time until it fits or only
// "..." is left.
std::wstring FitText(std::wstring text, int width, const std::function<int(const std::wstring&)>& measure);
