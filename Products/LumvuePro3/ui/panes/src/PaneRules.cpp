#include "ViewerPanes/PaneRules.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

int HistogramChannelMode(const HistogramChannels& c) {
    if (c.grey || int(c.red) + int(c.green) + int(c.blue) != 1) return 3;
    if (c.red) return 0;
    return c.blue ? 1 : 2;
}

int HistogramStripIndent(int stripWidth) { return std::clamp(stripWidth - 160, 0, 16); }

int SurveySliderPos(double zoomPercent) {
    const double pos = zoomPercent / 10.0;
    if (!(pos > kSurveySliderMin)) return kSurveySliderMin;  // also catches NaN
    if (pos >= kSurveySliderMax) return kSurveySliderMax;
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
    if (image.width <= box.width && image.height <= box.height) return image;
    // Compare the aspects in 64 bits so that the wider side decides without rounding.
    if (int64_t(image.width) * box.height >= int64_t(image.height) * box.width) {
        const int h = int(int64_t(image.height) * box.width / image.width);
        return {box.width, std::max(1, h)};
    }
    const int w = int(int64_t(image.width) * box.height / image.height);
    return {std::max(1, w), box.height};
}

PaneRect CentreRect(PaneSize size, const PaneRect& box) {
    const int left = box.left + (box.Width() - size.width) / 2, top = box.top + (box.Height() - size.height) / 2;
    return {left, top, left + size.width, top + size.height};
}

std::optional<int> PageFromComboText(const std::wstring& text, int pageCount) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    long long n = 0;
    size_t digits = 0;
    for (; i < text.size() && std::iswdigit(text[i]) && digits < 10; ++i, ++digits) n = n * 10 + (text[i] - L'0');
    while (i < text.size() && std::iswspace(text[i])) ++i;
    if (digits == 0 || i != text.size() || n < 1 || n > pageCount) return std::nullopt;
    return int(n - 1);
}
