#include "Edit/BubbleText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <optional>
#include <tuple>

#include "Effects/CellEffects.h"
#include "Effects/Dauber.h"
#include "Effects/Emboss.h"
#include "Effects/GaussianBlur.h"
#include "Effects/LineEffects.h"
#include "Effects/SwirlRipple.h"
#include "Effects/Weave.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/EffectParams.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/ToneOps.h"

namespace {

auto ShadowFields(const BubbleTextParams& p) {
    return std::tie(p.applyShadow, p.shadowBlur, p.shadowOpacity, p.shadowOffsetX, p.shadowOffsetY);
}
auto BevelFields(const BubbleTextParams& p) {
    return std::tie(p.applyBevel, p.bevelAngle, p.bevelElevation, p.bevelWeight, p.bevelThin);
}
auto BalloonFields(const BubbleTextParams& p) {
    return std::tie(p.borderColor, p.bubbleColor, p.applyBubble, p.stemAngle, p.borderWidth, p.stemLength,
                    p.bubbleStyle);
}
auto EffectFields(const BubbleTextParams& p) {
    return std::tie(p.applyEffect, p.effectCheckbox, p.effect, p.effectAngle, p.effectSetting1, p.effectSetting2);
}
auto FontFields(const BubbleTextParams& p) {
    return std::tie(p.bold, p.italic, p.underline, p.charset, p.textColor, p.justification, p.fontHeight,
                    p.fontSizeRequest, p.fontWidth, p.fontName);
}

// The smallest rectangle (top-down) holding every non-zero pixel of an 8-bit picture; none when
// all of it is black.
std::optional<RECT> InkRect(const CDIBPtr& grey) {
    const int width = grey->GetWidth(), height = grey->GetHeight();
    const auto lit = [](uint8_t v) { return v != 0; };
    RECT ink{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = grey->GetScanLine(grey->MemoryRowOf(y));
        const uint8_t* end = row + width;
        // Most rows are black: they are passed over eight pixels at a time.
        const uint8_t* first = row;
        for (uint64_t eight = 0; end - first >= 8; first += 8) {
            std::memcpy(&eight, first, 8);
            if (eight != 0) break;
        }
        first = std::find_if(first, end, lit);
        if (first == end) continue;
        const uint8_t* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), lit).base();
        ink.left = std::min<LONG>(ink.left, LONG(first - row));
        ink.right = std::max<LONG>(ink.right, LONG(last - row));
        ink.top = std::min<LONG>(ink.top, y);
        ink.bottom = y + 1;
    }
    if (ink.bottom == 0) return std::nullopt;
    return ink;
}

// A black 8-bit picture with the colour table and row order of `grey`.
CDIBPtr BlackGreyLike(const CDIBPtr& grey, int width, int height) {
    return GetDIBManager()->CreateDIB(width, grey->IsTopDown() ? -height : height, 8, grey->GetNumColors(),
                                      grey->GetPalette());
}

// A new picture holding `cut` (top-down) of an 8-bit picture.
CDIBPtr CutGrey(const CDIBPtr& grey, const RECT& cut) {
    const int width = cut.right - cut.left, height = cut.bottom - cut.top;
    CDIBPtr piece = BlackGreyLike(grey, width, height);
    if (piece.IsNull()) return piece;
    for (int y = 0; y < height; ++y)
        std::memcpy(piece->GetScanLine(piece->MemoryRowOf(y)), grey->GetScanLine(grey->MemoryRowOf(cut.top + y)) + cut.left,
                    size_t(width));
    return piece;
}

}  // namespace

bool SameShadowGroup(const BubbleTextParams& a, const BubbleTextParams& b) { return ShadowFields(a) == ShadowFields(b); }
bool SameBevelGroup(const BubbleTextParams& a, const BubbleTextParams& b) { return BevelFields(a) == BevelFields(b); }
bool SameBalloonGroup(const BubbleTextParams& a, const BubbleTextParams& b) {
    return BalloonFields(a) == BalloonFields(b);
}
bool SameEffectGroup(const BubbleTextParams& a, const BubbleTextParams& b) { return EffectFields(a) == EffectFields(b); }
bool SameFontGroup(const BubbleTextParams& a, const BubbleTextParams& b) { return FontFields(a) == FontFields(b); }

bool operator==(const BubbleTextParams& a, const BubbleTextParams& b) {
    return a.opacity == b.opacity && a.blendMode == b.blendMode && a.rect == b.rect && a.text == b.text &&
           a.fitText == b.fitText && SameShadowGroup(a, b) && SameBevelGroup(a, b) && SameBalloonGroup(a, b) &&
           SameEffectGroup(a, b) && SameFontGroup(a, b);
}

BubbleTextParams BoundedBubbleText(BubbleTextParams p) {
    auto percent = [](int& v) { v = std::clamp(v, 0, 100); };
    auto notNegative = [](int& v) { v = std::max(v, 0); };
    percent(p.opacity);
    percent(p.shadowOpacity);
    notNegative(p.shadowBlur);
    notNegative(p.bevelThin);
    notNegative(p.borderWidth);
    p.stemLength = std::clamp(p.stemLength, 0, kMaxBubbleCircles);
    p.fontHeight = std::clamp(p.fontHeight, 1, p.fitText == 1 ? kMaxFontTenths : kMaxFontTenths / 10);
    return p;
}

int FontTenths(const BubbleTextParams& p) { return p.fitText == 1 ? p.fontHeight : p.fontHeight * 10; }

std::wstring FontFace(const BubbleTextParams& p) { return p.fontName.substr(0, 31); }

int ReliefLightAngle(int angle) {
    if (angle >= 0 && angle < 180) return 180 - angle;
    if (angle >= 180 && angle < 360) return 540 - angle;
    return angle;
}

unsigned PlainTextFlags(const BubbleTextParams& p) {
    if (p.fitText == 1) return kTextCentre | kTextWordBreak | kTextNoPrefix;
    return unsigned(std::clamp(p.justification, 0, 2)) | kTextVCentre | kTextWordBreak | kTextNoPrefix;
}

namespace {

// The typed lines: "\r\n", "\n" and "\r" each end one.
std::vector<std::wstring_view> TypedLines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\n' && text[i] != L'\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// One typed line broken into lines no wider than `width` where it has spaces to break at.
void WrapLine(std::wstring_view line, int width, const IBubbleTextMeasure& measure, std::vector<std::wstring>& out) {
    while (true) {
        if (measure.TextWidth(line) <= width) break;
        // The longest run of whole words that fits; a first word wider than the box stands alone.
        size_t cut = std::wstring_view::npos;
        for (size_t i = line.find(L' '); i != std::wstring_view::npos; i = line.find(L' ', i + 1)) {
            if (i == 0) continue;
            if (measure.TextWidth(line.substr(0, i)) > width) {
                if (cut == std::wstring_view::npos) cut = i;
                break;
            }
            cut = i;
        }
        if (cut == std::wstring_view::npos) break;
        std::wstring_view head = line.substr(0, cut);
        while (!head.empty() && head.back() == L' ') head.remove_suffix(1);
        out.emplace_back(head);
        line.remove_prefix(cut);
        while (!line.empty() && line.front() == L' ') line.remove_prefix(1);
        if (line.empty()) return;
    }
    out.emplace_back(line);
}

}  // namespace

std::vector<BubbleTextLine> LayoutBubbleText(std::wstring_view text, const RECT& box, unsigned flags,
                                             const IBubbleTextMeasure& measure) {
    std::vector<BubbleTextLine> placed;
    if (text.empty()) return placed;
    const int width = box.right - box.left, lineHeight = measure.LineHeight();
    std::vector<std::wstring> lines;
    for (std::wstring_view typed : TypedLines(text)) {
        if (flags & kTextWordBreak) WrapLine(typed, width, measure, lines);
        else lines.emplace_back(typed);
    }
    const int blockHeight = int(lines.size()) * lineHeight;
    int y = (flags & kTextVCentre) ? box.top + (box.bottom - box.top - blockHeight) / 2 : box.top;
    for (std::wstring& line : lines) {
        const int w = measure.TextWidth(line);
        const int x = (flags & kTextRight) ? box.right - w : (flags & kTextCentre) ? box.left + (width - w) / 2 : box.left;
        placed.push_back({std::move(line), RECT{x, y, x + w, y + lineHeight}});
        y += lineHeight;
    }
    return placed;
}

SpeechBalloonShape SpeechBalloon(int W, int H, int stemAngle, int stemLength) {
    SpeechBalloonShape s;
    s.ellipse = {W / 8, H / 8, W - W / 8, H - H / 8};
    const double rx = (W - W / 8) / 2, ry = (H - H / 8) / 2;
    const double theta = stemAngle * std::numbers::pi / 180.0, half = std::numbers::pi / 2;
    const double length = (stemLength + 8) / 10.0;
    auto at = [&](double fx, double fy) { return POINT{LONG(fx), LONG(fy)}; };
    s.tail[0] = at(W / 2 + 0.5 * rx * std::cos(theta + half), H / 2 - 0.5 * ry * std::sin(theta + half));
    // The tip stays on the picture: a tail that would leave it ends on its edge.
    s.tail[1] = {std::clamp(LONG(W / 2 + length * rx * std::cos(theta)), LONG(0), LONG(std::max(W - 1, 0))),
                 std::clamp(LONG(H / 2 - length * ry * std::sin(theta)), LONG(0), LONG(std::max(H - 1, 0)))};
    s.tail[2] = at(W / 2 + 0.5 * rx * std::cos(theta - half), H / 2 - 0.5 * ry * std::sin(theta - half));
    const double c45 = std::cos(std::numbers::pi / 4);
    s.textBox = {LONG(W / 2 - c45 * rx), LONG(H / 2 - c45 * ry), LONG(W / 2 + c45 * rx), LONG(H / 2 + c45 * ry)};
    return s;
}

ThoughtBalloonShape ThoughtBalloon(int W, int H, int stemAngle, int stemLength) {
    ThoughtBalloonShape s;
    const int rx = (W - W / 4) / 2, ry = (H - H / 4) / 2;
    const double theta = stemAngle * std::numbers::pi / 180.0;
    const int cx = int(W / 2 - (W / 2 - rx) * std::cos(theta)), cy = int(H / 2 + (H / 2 - ry) * std::sin(theta));
    s.ellipse = {cx - rx, cy - ry, cx + rx, cy + ry};
    int r1 = (W - W / 4) / 12, r2 = ry / 6;
    int x = int(cx + rx * 1.2 * std::cos(theta)), y = int(cy - ry * 1.2 * std::sin(theta));
    for (int i = 0; i < std::min(stemLength, kMaxBubbleCircles); ++i) {
        s.circles.push_back({x - r1, y - r2, x + r1, y + r2});
        x += int(r1 * 2 * std::cos(theta));
        y += int(-r2 * 2 * std::sin(theta));
        r1 = int(r1 / 1.5);
        r2 = int(r2 / 1.5);
    }
    const double c45 = std::cos(std::numbers::pi / 4);
    s.textBox = {LONG(cx - c45 * rx), LONG(cy - c45 * ry), LONG(cx + c45 * rx), LONG(cy + c45 * ry)};
    return s;
}

namespace {

template <class Filter, class Params>
CDIBPtr RunFilter(const CDIBPtr& image, Params& params, const EffectFilterSettings& s) {
    params.progressFunc = s.progress;
    params.progressData = s.progressContext;
    Filter filter;
    return filter.Run(image, params);
}

}  // namespace

CDIBPtr ApplyEffectFilter(const CDIBPtr& image, const EffectFilterSettings& s) {
    if (image.IsNull()) return {};
    const int s1 = s.setting1, s2 = s.setting2;
    switch (s.kind) {
    case 0: {
        CDauberParams p;
        std::tie(p.strength, p.value2, p.value3, p.value4, p.value5) = std::tuple(s1, s2, 1, 0, 1);
        return RunFilter<CDauber>(image, p, s);
    }
    case 1: {
        CScatteredTilesParams p;
        std::tie(p.value1, p.value2, p.value3, p.value4, p.value5, p.value6) = std::tuple(s1, s1, 1, s2, 0, 10);
        return RunFilter<CScatteredTiles>(image, p, s);
    }
    case 2: {
        CGaussianBlurParams p;
        p.radius = std::max(s1, 0);
        return RunFilter<CGaussianBlur>(image, p, s);
    }
    case 3: {
        CSpreadParams p;
        std::tie(p.value1, p.value2, p.value3) = std::tuple(s1, s1, 1);
        return RunFilter<CSpread>(image, p, s);
    }
    case 4: {
        CFurryEdgesParams p;
        const int direction = s.angle - 90 < 0 ? s.angle - 90 + 360 : s.angle - 90;
        std::tie(p.value1, p.value2, p.value3, p.value5, p.value6, p.value7, p.value8, p.value9, p.value10,
                 p.value11) = std::tuple(s1, 40, s2, 0, int(s.colour), s.option == 0 ? 1 : 0, COLORREF(0), direction, 20, 1);
        GetConvolutionPreset(&p.value4, 3);
        return RunFilter<CFurryEdges>(image, p, s);
    }
    case 5: {
        CRippleParams p;
        std::tie(p.centreX, p.centreY, p.value3, p.strength, p.value5, p.value6, p.value7, p.value8, p.value9) =
            std::tuple(500, 500, s1, s2, 1, 1, 1, 0, 0);
        return RunFilter<CRipple>(image, p, s);
    }
    case 6: {
        CShiftParams p;
        std::tie(p.value1, p.value2, p.value3, p.value4, p.value5, p.value6) = std::tuple(s.angle - 180, s1, s2, 1, 0, 10);
        return RunFilter<CShift>(image, p, s);
    }
    case 7: {
        CSwirlParams p;
        std::tie(p.value1, p.value2, p.value3, p.value4, p.value5, p.value6, p.value7, p.value8, p.value9) =
            std::tuple(500, 500, 600, s1, 6, 1, 1, 0, 0);
        return RunFilter<CSwirl>(image, p, s);
    }
    case 8: {
        CBlindsParams p;
        std::tie(p.value1, p.value2, p.value3, p.value4) = std::tuple(s.angle - 180, s1, s2, 0);
        return RunFilter<CBlinds>(image, p, s);
    }
    case 9: {
        CPixelateParams p;
        std::tie(p.strength, p.value2, p.value3) = std::tuple(s1, s2, s.option);
        return RunFilter<CPixelate>(image, p, s);
    }
    case 10: {
        CWeaveParams p;
        std::tie(p.value1, p.value2, p.value3) = std::tuple(s1, s2, 0);
        return RunFilter<CWeave>(image, p, s);
    }
    default:
        return {};
    }
}

CDIBPtr BlurredMask(const CDIBPtr& mask, int radius) {
    if (mask.IsNull()) return {};
    if (radius <= 0) return GetDIBManager()->CopyDIB(mask);
    CGaussianBlur blur;
    CGaussianBlurParams params;
    params.radius = radius;
    if (mask->GetBitCount() != 8 || !mask->GetBits()) return blur.Run(mask, params);
    // A text or box mask is mostly black, and the blur spreads the shape by at most the radius.
    // Each pass averages a window held to the line, so a window that meets a cut edge is weighed
    // differently: a margin of twice the radius keeps every window that sees the shape inside the
    // cut, and the blurred cut laid back on black equals the whole picture blurred.
    const std::optional<RECT> ink = InkRect(mask);
    if (!ink) return GetDIBManager()->CopyDIB(mask);
    const int margin = 2 * radius + 2;
    const RECT cut{std::max<int>(ink->left - margin, 0), std::max<int>(ink->top - margin, 0),
                   std::min<int>(ink->right + margin, mask->GetWidth()),
                   std::min<int>(ink->bottom + margin, mask->GetHeight())};
    if (cut.left == 0 && cut.top == 0 && cut.right == mask->GetWidth() && cut.bottom == mask->GetHeight())
        return blur.Run(mask, params);
    const CDIBPtr piece = CutGrey(mask, cut);
    const CDIBPtr blurred = piece.IsNull() ? piece : blur.Run(piece, params);
    if (blurred.IsNull()) return blurred;
    CDIBPtr whole = BlackGreyLike(mask, mask->GetWidth(), mask->GetHeight());
    if (!whole.IsNull()) PasteDIB(whole, blurred, POINT{cut.left, cut.top});
    return whole;
}

int LightRelief(const CDIBPtr& picture, const CDIBPtr& blurredMask, int angle, int elevation, int strength,
                PixelProgressFunc progress, void* context) {
    if (picture.IsNull() || blurredMask.IsNull()) return 0;
    CEmbossParams p;
    p.value1 = ReliefLightAngle(angle);
    p.value2 = elevation;
    p.value3 = strength;
    p.value4 = 1;
    p.progressFunc = progress;
    p.progressData = context;
    CEmboss emboss;
    const CDIBPtr relief = emboss.Run(blurredMask, p);
    return relief.IsNull() ? 0 : AddEmbossShading(picture, relief);
}
