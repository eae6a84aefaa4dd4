#include "Edit/EditViewArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Edit/ZoomLevels.h"

PreviewZoomChoice ChoosePreviewZoom(int request) {
    if (request == kFitZoomRequest) return {true, 0, false};
    const int level = std::clamp(request, 0, kZoomLevelCount - 1);
    return {false, level, level == kActualSizeZoomLevel};
}

int PreviewFitZoomLevel(int imageWidth, int imageHeight, int clientWidth, int clientHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return -1;
    // Compared as fractions: a level equal to the ratio (an image that fits at exactly 1/2) is
    // not below it. The levels rise, so the last one below is the closest.
    int chosen = 0;
    for (int i = 0; i < kZoomLevelCount; ++i) {
        const ZoomLevel level = GetZoomLevel(i);
        if (int64_t(level.num) * imageWidth < int64_t(clientWidth) * level.den &&
            int64_t(level.num) * imageHeight < int64_t(clientHeight) * level.den)
            chosen = i;
    }
    return chosen;
}

PreviewBarLayout LayoutPreviewBar(int width, int height) {
    const int a = std::max(0, (height - 20) / 2), b = width / 5;
    PreviewBarLayout layout;
    layout.upper = {0, 0, width, a};
    layout.zoomIn = {0, a, b, a + 20};
    layout.zoomOut = {b, a, 2 * b, a + 20};
    layout.actualSize = {2 * b, a, 3 * b, a + 20};
    layout.fit = {3 * b, a, 4 * b, a + 20};
    layout.survey = {4 * b, a, width, a + 20};
    layout.lower = {0, a + 20, width, 2 * a + 20};
    return layout;
}

POINT SurveyWindowOffset(const SurveyView& v) {
    if (v.imageWidth <= 0 || v.imageHeight <= 0 || v.zoom <= 0) return {};
    const double iw = v.imageWidth, ih = v.imageHeight, z = v.zoom;
    const double x = v.viewWidth / (iw * z) * v.surveyWidth * 0.5 + v.surveyWidth * (v.scroll.x / z / iw) - 0.3;
    const double y = v.viewHeight / (ih * z) * v.surveyHeight * 0.25 + v.surveyHeight * (v.scroll.y / z / ih) - 1;
    return {LONG(std::trunc(x)), LONG(std::trunc(y))};
}

POINT SurveyPointToScroll(const SurveyView& v, int x, int y) {
    if (v.imageWidth <= 0 || v.imageHeight <= 0 || v.zoom <= 0 || v.surveyWidth <= 0 || v.surveyHeight <= 0)
        return v.scroll;
    const double iw = v.imageWidth, ih = v.imageHeight, z = v.zoom;
    const double sx = (x + 0.3 - v.viewWidth / (iw * z) * v.surveyWidth * 0.5) * z * iw / v.surveyWidth;
    const double sy = (y + 1 - v.viewHeight / (ih * z) * v.surveyHeight * 0.25) * z * ih / v.surveyHeight;
    return {LONG(std::lround(sx)), LONG(std::lround(sy))};
}

int ZoomPercent(int num, int den) {
    if (num <= 0 || den <= 0) return 100;
    return int(double(num) / den * 100 + 0.5);
}

double ViewFitZoom(const ViewFit& f) {
    if (f.imageWidth <= 0 || f.imageHeight <= 0 || f.scale <= 0) return 0;
    double w = f.clientWidth > 5 ? f.clientWidth - 5 : f.clientWidth;
    double h = f.clientHeight > 5 ? f.clientHeight - 5 : f.clientHeight;
    if (f.verticalBar) w += f.barWidth;
    if (f.horizontalBar) h += f.barHeight;
    const double iw = f.imageWidth, ih = f.imageHeight;
    const double fx = w / iw, fy = h / ih;
    double z = f.mode == 1 ? fx * f.scale : f.mode == 2 ? fy * f.scale : std::min(fx, fy) * f.scale;
    if (!f.enlarge && fx * f.scale > 1 && fy * f.scale > 1) return 1.0;
    // Fitting one side lets the other scroll: its bar takes room from the fitted side.
    if (f.mode == 1 && ih * z > h) {
        w -= f.barWidth;
        z = w / iw * f.scale;
    } else if (f.mode == 2 && iw * z > w) {
        h -= f.barHeight;
        z = h / ih * f.scale;
    }
    return z;
}

std::wstring ScreenMessageLabel(const std::wstring& text) {
    std::wstring label;
    label.reserve(text.size());
    for (wchar_t c : text) {
        label += c;
        if (c == L'&') label += L'&';
    }
    return label;
}

RECT ScreenMessageRect(const RECT& client, int textWidth, int textHeight) {
    const LONG centre = (client.left + client.right) / 2;
    const double bottom = client.bottom * 0.9;
    return {centre - textWidth, LONG(bottom - 3.0 * textHeight), centre + textWidth, LONG(bottom)};
}

int ScreenMessageTimerMs(double seconds) {
    if (!(seconds > 0)) return 0;
    // A duration beyond the timer's range stays until hidden rather than wrapping.
    const double ms = seconds * 1000;
    return ms >= 2147483647.0 ? 0 : std::max(1, int(ms));
}
