/*
 * Works out the geometry, text flags and pixel lists that controls need for painting, without
 * drawing anything itself. The functions are independent of one another and keep no state: sizes,
 * styles and colours go in, and rectangles, points or strings come out. FitText alone calls back
 * to its caller, to measure candidate texts.
 */
#include "Controls/LabelLayout.h"

#include <algorithm>

using namespace textfmt;

std::vector<RampBand> LabelRamp(int width, COLORREF from, COLORREF to) {
    std::vector<RampBand> bands;
    if (width <= 0)
        return bands;
    // At most 100 bands, and never more than there are pixels, so step is at least 1. A width of
    // 250 gives 100 bands of 2 pixels, and the last one stretches from 198 to 250 to take up the
    // remainder.
    const int n = std::min(100, width);
    const int step = width / n;
    // Integer per-channel steps in 1/256, as the classic label drew them.
    const auto channel = [n](int start, int end, int i) { return start + (i * ((end - start) * 256 / n)) / 256; };
    bands.reserve(size_t(n));
    // The index stops at n - 1, so the last band falls just short of the end colour: from 0 to 255
    // in 100 bands the step is 652, and band 99 gets 64548 / 256 = 252.
    for (int i = 0; i < n; ++i) {
        const COLORREF colour = RGB(BYTE(channel(GetRValue(from), GetRValue(to), i)),
                                    BYTE(channel(GetGValue(from), GetGValue(to), i)),
                                    BYTE(channel(GetBValue(from), GetBValue(to), i)));
        bands.push_back({i * step, i + 1 == n ? width : (i + 1) * step, colour});
    }
    return bands;
}

UINT LabelTextFormat(DWORD style, std::wstring_view text, bool pathEllipsis) {
    UINT format;
    if (style & SS_CENTERIMAGE) {
        // DT_VCENTER works only together with DT_SINGLELINE, so text with line breaks is centred
        // horizontally only. This branch overrides the alignment in SS_TYPEMASK and leaves tabs
        // unexpanded.
        format = text.find(L"\r\n") == std::wstring_view::npos ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : DT_CENTER;
    } else {
        switch (style & SS_TYPEMASK) {
        case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
        case SS_LEFTNOWORDWRAP: format = DT_LEFT; break;
        default: format = DT_WORDBREAK; break;
        }
        if (text.find(L'\t') != std::wstring_view::npos)
            format |= DT_EXPANDTABS;
    }
    if (pathEllipsis)
        format |= DT_PATH_ELLIPSIS;
    return format;
}

RECT HyperlinkHotArea(bool bold, int width, int height, int textExtent) {
    if (bold)
        return {0, 0, width, height};
    // The text extent serves as the right edge and is not added to the 20; an extent of 20 or less
    // gives an empty area.
    return {20, 0, std::max(20, textExtent), height};
}

SXButtonPlacement PlaceSXButton(const SXButtonInput& in) {
    SXButtonPlacement out;
    out.face = {0, 0, in.client.cx, in.client.cy};
    if (in.isDefault)
        out.face = {1, 1, in.client.cx - 1, in.client.cy - 1};
    const int offset = in.pressed ? 1 : 0;
    const bool hasImage = in.image.cx > 0 && in.image.cy > 0;
    const bool hasText = in.text.cx > 0 || in.text.cy > 0;
    const auto centre = [](LONG room, LONG size) { return (room - size) / 2; };

    // Starts centred on both axes. Automatic placement moves the image to the margin only if there
    // is text beside it; otherwise a coordinate of -1 means "stay centred" for that axis alone.
    POINT image{centre(in.client.cx, in.image.cx), centre(in.client.cy, in.image.cy)};
    if (in.automatic) {
        if (hasText)
            image.x = in.imageMargin;
    } else {
        if (in.imagePos.x != -1) image.x = in.imagePos.x;
        if (in.imagePos.y != -1) image.y = in.imagePos.y;
    }
    out.image = {image.x + offset, image.y + offset};

    POINT text{centre(in.client.cx, in.text.cx), centre(in.client.cy, in.text.cy)};
    bool yCentred = true;
    if (in.automatic) {
        if (hasImage) {
            // Centres the text in the space right of the image. With client 100, text 40, offset
            // 6, image 16 and margin 4, room is 34 and x becomes 4 + 16 + 6 + 17 = 43. Negative
            // room counts as 0, so wide text never slides back over the image.
            const LONG room = in.client.cx - in.text.cx - in.textOffset - in.image.cx - in.imageMargin;
            text.x = in.imageMargin + in.image.cx + in.textOffset + std::max<LONG>(0, room) / 2;
        }
    } else {
        if (in.textPos.x != -1) text.x = in.textPos.x;
        if (in.textPos.y != -1) {
            text.y = in.textPos.y;
            yCentred = false;
        }
    }
    if (yCentred)
        --text.y;  // a centred caption sits one pixel high
    // The pressed offset shifts image and text, but not the face or the focus rectangle.
    out.text = {text.x + offset, text.y + offset};

    const LONG shorter = std::min(out.face.right - out.face.left, out.face.bottom - out.face.top);
    // A quarter of the shorter side caps the inset, so a small face can't turn the focus rectangle
    // inside out: a side of 8 gives 2, and 12 or more gives 3.
    const LONG inset = std::min<LONG>(3, std::max<LONG>(0, shorter) / 4);
    out.focus = {out.face.left + inset, out.face.top + inset, out.face.right - inset, out.face.bottom - inset};
    return out;
}

std::vector<POINT> ColorTabPixels(const RECT& face, int offset) {
    std::vector<POINT> pixels;
    // A right-angled triangle, one pixel in from the shifted corner, with rows of 7 pixels down to
    // 1, 28 in all.
    const LONG x = face.left + offset + 1, y = face.top + offset + 1;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7 - row; ++col)
            pixels.push_back({x + col, y + row});
    return pixels;
}

std::vector<POINT> GroupingGlyphPixels(int kind, int cx, int cy) {
    std::vector<POINT> pixels;
    if (kind != 1 && kind != 3)
        return pixels;
    // Each chevron is rows of 7, 5, 3 and 1 pixels centred on cx, pointing away from its base.
    const int direction = kind == 1 ? -1 : 1;      // from the base towards the tip
    // The two bases are chosen so that both kinds cover the same rows, cy - 4 to cy + 3. Kind 1
    // has bases cy + 3 and cy - 1 and points up; kind 3 has cy - 4 and cy and points down.
    const int firstBase = kind == 1 ? cy + 3 : cy - 4;
    for (int chevron = 0; chevron < 2; ++chevron) {
        const int base = firstBase + chevron * 4 * direction;
        for (int row = 0; row < 4; ++row)
            for (int x = cx - 3 + row; x <= cx + 3 - row; ++x)
                pixels.push_back({x, base + row * direction});
    }
    return pixels;
}

std::wstring FitText(std::wstring text, int width, const std::function<int(const std::wstring&)>& measure) {
    const int full = measure(text);
    if (full <= width)
        return text;
    static constexpr std::wstring_view dots = L"...";
    // Handled early because n - 1 below would wrap for an empty text.
    if (text.empty()) return std::wstring(dots);
    // The longest prefix that fits with the dots. Every measure lays the text out again and a
    // list paints many cut names a frame, so the search starts where the width's share of the
    // text ends and steps from there (a text's width grows with its length).
    const size_t n = text.size();
    auto fits = [&](size_t m) { return measure(text.substr(0, m) + std::wstring(dots)) <= width; };
    // Ten characters of width 8, dots of 12 and a width of 60 start at k = 7. That needs 68, so
    // the search steps down to 6, which needs exactly 60. The max calls keep a negative width out
    // of the size_t cast and a zero out of the divisor.
    size_t k = std::min(n - 1, size_t(double(n) * std::max(0, width) / std::max(1, full)));
    if (fits(k)) {
        while (k + 1 < n && fits(k + 1)) ++k;
    } else {
        while (k > 0 && !fits(k - 1)) --k;
        // The loop stops at a k whose predecessor fits, hence one more step. At k = 0 the dots are
        // returned even if they are too wide themselves.
        if (k > 0) --k;
    }
    return text.substr(0, k) + std::wstring(dots);
}
