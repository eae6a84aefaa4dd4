// The text layer's description (styled text, or a speech or thought balloon with the text inside)
// and what its pictures are made of without drawing: which settings change the pixels, how the
// text falls into lines, where a balloon's ellipse, tail and circles lie, and the image effects
// that decorate text and box edges. The drawing itself is the painter's (EditUI/BubbleTextPainter.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"
#include "Win/WinTypes.h"

struct BubbleTextParams {
    int opacity = 100;  // percent, for the layer
    int blendMode = 0;  // for the layer
    PixelProgressFunc progressCallback = nullptr;
    void* progressContext = nullptr;
    RECT rect{};  // image pixels; the pictures have its size
    std::wstring text;  // lines separated as typed
    int fitText = 0;  // 1: fontHeight is already the fitted size in tenths of a point
    int applyEffect = 0;
    int effect = 3;  // 0-10 (ApplyEffectFilter)
    int effectSetting1 = 0, effectSetting2 = 0;
    int effectAngle = 0;  // degrees
    int effectCheckbox = 0;
    int applyBevel = 0;
    int bevelAngle = 0;  // light direction in degrees, also the shadow's
    int bevelElevation = 40;
    int bevelWeight = 15;
    int bevelThin = 0;  // blur radius of the bevel's mask
    int shadowOffsetX = 0, shadowOffsetY = 0;
    int shadowOpacity = 0, shadowBlur = 0;
    int applyShadow = 0;
    int applyBubble = 0;
    COLORREF borderColor = 0;
    COLORREF bubbleColor = RGB(255, 255, 255);
    int stemLength = 2;  // speech: tail length; thought: number of small circles
    int stemAngle = 0;   // degrees counter-clockwise from the positive x axis
    int borderWidth = 0;
    int bubbleStyle = 0;  // 0 plain text, 1 speech balloon, 2 thought balloon
    int fontSizeRequest = 0;
    int fontHeight = 20;  // points, or tenths of a point when fitText is 1
    int fontWidth = 20;
    int justification = 1;  // 0 left, 1 centre, 2 right
    int bold = 0, italic = 0, underline = 0;
    int charset = 0;
    COLORREF textColor = 0;
    std::wstring fontName;
};

// The groups of fields that decide what is drawn again (the renderer's cache rules).
bool SameShadowGroup(const BubbleTextParams& a, const BubbleTextParams& b);
bool SameBevelGroup(const BubbleTextParams& a, const BubbleTextParams& b);
bool SameBalloonGroup(const BubbleTextParams& a, const BubbleTextParams& b);
bool SameEffectGroup(const BubbleTextParams& a, const BubbleTextParams& b);
bool SameFontGroup(const BubbleTextParams& a, const BubbleTextParams& b);
// Opacity, blend mode, rect, text and all five groups (the callbacks do not count).
bool operator==(const BubbleTextParams& a, const BubbleTextParams& b);

// Descriptions come from the dialog and from stored settings: percentages are kept within 0-100,
// radii, widths and counts are not negative, the circle count and font size stay within what can be
// drawn. Kinds outside 0-10 are kept (they mean "no effect").
BubbleTextParams BoundedBubbleText(BubbleTextParams params);
inline constexpr int kMaxBubbleCircles = 64;
inline constexpr int kMaxFontTenths = 20000;  // 2,000 points
// Side of the largest picture the renderer makes; the tool cuts the rect to the picture first.
inline constexpr int kMaxBubbleSide = 30000;

// The font's size in tenths of a point: fontHeight in fit mode, else fontHeight x 10.
int FontTenths(const BubbleTextParams& params);
// At most 31 characters of the face name reach the font.
std::wstring FontFace(const BubbleTextParams& params);

// The azimuth that lights a relief from `angle`: 180 - angle below 180, 540 - angle up to 359,
// any other angle as it is. The bevel of the text and the emboss of the box both turn it so.
int ReliefLightAngle(int angle);

// Draw-text flags as the text layer uses them.
inline constexpr unsigned kTextCentre = 0x1;
inline constexpr unsigned kTextRight = 0x2;
inline constexpr unsigned kTextVCentre = 0x4;
inline constexpr unsigned kTextWordBreak = 0x10;
inline constexpr unsigned kTextNoPrefix = 0x800;
// Fit mode: centred and wrapped (0x811); otherwise the justification, wrapped and centred
// vertically (justification | 0x814).
unsigned PlainTextFlags(const BubbleTextParams& params);
// Text inside a balloon: centred both ways in its box.
inline constexpr unsigned kBalloonTextFlags = kTextCentre | kTextVCentre | kTextWordBreak | kTextNoPrefix;

// How wide a run of text is in the layer's font, and how far apart its lines are.
class IBubbleTextMeasure {
public:
    virtual ~IBubbleTextMeasure() = default;
    virtual int TextWidth(std::wstring_view text) const = 0;
    virtual int LineHeight() const = 0;
};

struct BubbleTextLine {
    std::wstring text;
    RECT rect{};  // where the line is drawn: its measured width, one line high
    friend bool operator==(const BubbleTextLine&, const BubbleTextLine&) = default;
};
// The text's lines in `box`: a line break as typed ends a line ("\r\n", "\n" or "\r"); with
// kTextWordBreak a line that is too wide breaks after the last space that fits, and a word wider
// than the box stands alone on its line (the clip cuts it). Spaces at a break are dropped. Each
// line is placed by the horizontal flags; with kTextVCentre the block is centred in the box, else
// it starts at its top. No text gives no lines.
std::vector<BubbleTextLine> LayoutBubbleText(std::wstring_view text, const RECT& box, unsigned flags,
                                             const IBubbleTextMeasure& measure);

// A speech balloon of a W x H picture: the ellipse from (W/8, H/8) to (W - W/8, H - H/8), a tail
// of three points whose tip lies (stemLength + 8) / 10 radii out along stemAngle and never off
// the picture, and the text box inscribed at 45 degrees.
struct SpeechBalloonShape {
    RECT ellipse{};
    POINT tail[3]{};
    RECT textBox{};
};
SpeechBalloonShape SpeechBalloon(int width, int height, int stemAngle, int stemLength);

// A thought balloon: the main ellipse moved away from the stem's direction, stemLength ever
// smaller circles leading out along it (none for 0), and the text box inscribed in the ellipse.
struct ThoughtBalloonShape {
    RECT ellipse{};
    std::vector<RECT> circles;
    RECT textBox{};
};
ThoughtBalloonShape ThoughtBalloon(int width, int height, int stemAngle, int stemLength);

// One of the eleven image effects that decorate text (and the box's edge) on a 24-bit image:
// 0 dauber, 1 scattered tiles, 2 Gaussian blur, 3 spread, 4 furry edges (stroked in `colour`,
// `option` 0 keeps the source under the strokes), 5 ripple, 6 shift, 7 swirl, 8 blinds,
// 9 pixelate (`option` its third setting), 10 weave. `angle` is the effect's direction in degrees.
// Any other kind, or a failed filter, gives an empty image.
struct EffectFilterSettings {
    int kind = -1;
    int setting1 = 0, setting2 = 0;
    int angle = 0;
    int option = 0;
    COLORREF colour = 0;
    PixelProgressFunc progress = nullptr;
    void* progressContext = nullptr;
};
CDIBPtr ApplyEffectFilter(const CDIBPtr& image, const EffectFilterSettings& settings);

// The mask blurred by `radius` (0 or less: a copy), or empty when it cannot be made.
CDIBPtr BlurredMask(const CDIBPtr& mask, int radius);

// Lights a 24-bit picture by the relief embossed from its blurred mask: the light from `angle`
// (turned by ReliefLightAngle) at `elevation` with `strength`, added to every channel. 0 when
// the relief cannot be made or does not fit the picture.
int LightRelief(const CDIBPtr& picture, const CDIBPtr& blurredMask, int angle, int elevation, int strength,
                PixelProgressFunc progress = nullptr, void* context = nullptr);
