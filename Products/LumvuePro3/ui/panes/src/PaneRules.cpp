/*
 * Plain arithmetic behind the panes' controls, with no state between calls. Slider positions are
 * held within their limits, and sizes that cannot be fitted give an empty size.
 */
#include "ViewerPanes/PaneRules.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

int HistogramChannelMode(const HistogramChannels& c) {
    // Red with blue counts 2 and no colour at all counts 0, so both give the combined mode.
    if (c.grey || int(c.red) + int(c.green) + int(c.blue) != 1) return 3;
    if (c.red) return 0;
    return c.blue ? 1 : 2;
}

// With boxes of 160, a strip of 170 indents by 10, one of 200 by 16 and one of 150 by 0.
int HistogramStripIndent(int stripWidth, int boxesWidth) { return std::clamp(stripWidth - boxesWidth, 0, 16); }

int SurveySliderPos(double zoomPercent) {
    const double pos = zoomPercent / 10.0;
    if (!(pos > kSurveySliderMin)) return kSurveySliderMin;  // also catches NaN
    if (pos >= kSurveySliderMax) return kSurveySliderMax;
    // Both limits are checked before the cast, so a huge zoom cannot overflow the int. The
    // fraction is dropped: 155 % gives position 15.
    return int(pos);
}

std::wstring SurveySliderText(int pos) { return std::to_wstring(pos * 10) + L"%"; }

double SurveyZoomFactor(int pos) { return std::clamp(pos, kSurveySliderMin, kSurveySliderMax) / 10.0; }

int MagnifierSliderPos(int storedPower) { return std::clamp(storedPower, kMagnifierMin, kMagnifierMax); }

std::wstring MagnifierPowerText(int pos) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f", pos / 10.0);
    return text;
}

int MagnifierZoomIn(int pos) { return pos >= kMagnifierMax ? pos : pos + 1; }
int MagnifierZoomOut(int pos) { return pos <= kMagnifierMin ? pos : pos - 1; }

PaneSize FitImage(PaneSize image, PaneSize box) {
    if (image.width <= 0 || image.height <= 0 || box.width <= 0 || box.height <= 0) return {};
    // The 1.0 keeps small images from being enlarged. 2000 x 1500 in 240 x 240 takes the smaller
    // of 0.12 and 0.16 and gives 240 x 180.
    const float scale = std::min({float(box.width) / float(image.width), float(box.height) / float(image.height), 1.0f});
    // A sliver of an image keeps one pixel rather than vanishing.
    return {std::max(1, int(float(image.width) * scale + 0.5f)), std::max(1, int(float(image.height) * scale + 0.5f))};
}

PaneRect CentreRect(PaneSize size, const PaneRect& box) {
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int left = cx - size.width / 2, top = cy - size.height / 2;
    // Right and bottom come from left and top, so the size stays exact even when the halves were
    // truncated.
    return {left, top, left + size.width, top + size.height};
}

std::optional<int> PageFromComboText(const std::wstring& text, int pageCount) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    long long n = 0;
    size_t digits = 0;
    // Ten digits cannot overflow `n`; an eleventh stays unread, and the test for the end of the
    // text then rejects it.
    for (; i < text.size() && std::iswdigit(text[i]) && digits < 10; ++i, ++digits) n = n * 10 + (text[i] - L'0');
    while (i < text.size() && std::iswspace(text[i])) ++i;
    // With 5 pages, " 3 " gives 2, while "0", "6" and "3a" give none.
    if (digits == 0 || i != text.size() || n < 1 || n > pageCount) return std::nullopt;
    return int(n - 1);
}

COLORREF ViewerBackColor(int style, COLORREF chosen, bool fullScreen, COLORREF schemeColour) {
    if (style == 1) return chosen;
    return fullScreen ? RGB(0, 0, 0) : schemeColour;
}
