/*
 * Turns channel counts into a HistogramPicture of point lists, colours and layout values, without
 * drawing anything itself. SetImage or SetImages fills the histograms, the setters and mouse calls
 * store the display state, and Paint combines both for a given client rectangle. Paint fixes the
 * plot area and bar height first, because AddChannel and the free geometry functions depend on
 * them. The curves are listed in the order Paint adds them.
 */
#include "Controls/tone/HistogramPlot.h"

#include "Foundation/BitmapHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Levels count with a 0.625 power so that small counts stay visible beside a peak.
double Compressed(int32_t count, int maxCount) { return maxCount * std::pow(double(count) / maxCount, 0.625); }

// Channel order here is red, green, blue, luminance, the same as in kKinds and in the shown array
// of Paint.
const int32_t* ChannelCounts(const CHistogramSet& set, int channel) {
    switch (channel) {
        case 0: return set.GetRed();
        case 1: return set.GetGreen();
        case 2: return set.GetBlue();
        default: return set.GetLuminance();
    }
}

}  // namespace

CurveColour HistogramCurveColour(CurveKind kind, COLORREF top, COLORREF bottom) {
    const COLORREF mid = BlendColors(top, bottom, 0.5);
    const int y = (299 * GetRValue(mid) + 587 * GetGValue(mid) + 114 * GetBValue(mid)) / 1000;
    // Picks a level that contrasts with the background's middle brightness: dark ones up to 127
    // give 255, lighter ones give y - 129, so 200 gives 71.
    const int f = y <= 127 ? 255 : std::max(y - 129, 0);
    // A quarter of that level tints the other two components: on black, red becomes 255, 63, 63.
    const BYTE g = BYTE(f / 4);
    const BYTE d = BYTE((y + f) / 2);
    switch (kind) {
        case CurveKind::Red: return {RGB(255, g, g), 160};
        case CurveKind::RedSecond: return {RGB(128, g, g), 160};
        case CurveKind::Green: return {RGB(g, 255, g), 160};
        case CurveKind::GreenSecond: return {RGB(g, 128, g), 160};
        case CurveKind::Blue: return {RGB(g, g, 255), 160};
        case CurveKind::BlueSecond: return {RGB(g, g, 128), 160};
        case CurveKind::Luminance: return {RGB(BYTE(f), BYTE(f), BYTE(f)), 160};
        case CurveKind::LuminanceSecond: return {RGB(d, d, d), 128};
    }
    return {RGB(BYTE(f), BYTE(f), BYTE(f)), 160};
}

// The setting -1 means automatic: a thirtieth of the plot width, held between 3 and 10, so 240
// pixels give 8.
int HistogramBarHeight(int setting, int plotWidth) { return setting == -1 ? std::clamp(plotWidth / 30, 3, 10) : setting; }

std::array<double, 256> HistogramLevelX(const RECT& plot) {
    std::array<double, 256> x{};
    x[0] = plot.left + 1;
    // Level 0 sits at left + 1 and level 255 at right - 1. The step stays fractional, so narrow
    // plots place several levels on one pixel instead of losing the end of the scale.
    const double step = (Width(plot) - 2) / 255.0;
    for (size_t i = 1; i < x.size(); ++i) x[i] = x[i - 1] + step;
    return x;
}

// The scale is in counts per pixel. The result is an outline from the left base over all 256
// levels to the right base, plus one closing point at the lower left that AddChannel drops for
// unfilled curves.
std::vector<POINT> HistogramCurvePoints(const int32_t* counts, int maxCount, double scale, const RECT& plot,
                                        int barHeight) {
    if (!counts || maxCount <= 0 || !(scale > 0) || std::all_of(counts, counts + 256, [](int32_t c) { return c == 0; }))
        return {};
    const int base = plot.bottom - barHeight;
    const std::array<double, 256> x = HistogramLevelX(plot);
    std::vector<POINT> points;
    points.reserve(259);
    points.push_back({plot.left, base});
    for (int j = 0; j < 256; ++j) {
        // With maxCount 1000 and scale 10, a count of 100 compresses to 237 and rises 23 pixels
        // instead of 10. The cap keeps the later conversion to int defined when the scale is tiny.
        const double h = std::min(double(int(Compressed(std::max(counts[j], 0), maxCount))) / scale, 1e9);
        // The upper bound can't fall below 0, which keeps std::clamp valid for a plot without
        // height.
        const int y = std::clamp(int(plot.bottom - int(h) - barHeight), 0, std::max(base, 0));
        points.push_back({LONG(x[size_t(j)]), y});
    }
    points.push_back({plot.right - 1, base});
    points.push_back({plot.left + 1, base});
    return points;
}

std::vector<POINT> HistogramLevelsPoints(const HistogramLevels& levels, const RECT& plot, int barHeight) {
    const double plotHeight = Height(plot) - barHeight;
    // Output levels per pixel; the small substitute height avoids dividing by zero when the bar
    // fills the plot.
    const double k = 255.0 / (plotHeight > 0 ? plotHeight : 0.0001);
    const int base = plot.bottom - barHeight;
    const std::array<double, 256> xs = HistogramLevelX(plot);
    // A non-positive gamma has no exponent; the curve then stays straight.
    const double exponent = levels.gamma > 0 ? 1.0 / levels.gamma : 1.0;
    const int span = levels.inputWhite - levels.inputBlack;
    std::vector<POINT> points;
    for (int x = 0; x < 255; ++x) {
        double v;
        // Levels outside the input range are settled first, so the division further down sees x
        // between black and white. The third test catches both divisors being 0.
        if (x > levels.inputWhite) v = 1;
        else if (x < levels.inputBlack) v = 0;
        else if (span == 0 || levels.inputWhite == 0) v = 1;
        else v = std::pow(double(x - levels.inputBlack) / span * levels.outputWhite / levels.inputWhite, exponent);
        double value = v * std::abs(levels.outputWhite - levels.outputBlack) + levels.outputBlack;
        value = std::min(value, double(levels.outputWhite));
        // For an input and output range of 0 to 255, gamma 1 and 100 pixels of height, level 128
        // lies about 50 pixels above the base.
        const double y = std::clamp(base - value / k, -1e9, 1e9);
        points.push_back({LONG(xs[size_t(x)]), LONG(y)});
    }
    return points;
}

// Maps a mouse x to a level, rounding to the nearest: in a client from 0 to 257, x 129 gives 128.
// Positions outside the client count as its edges, and a client without usable width gives 0.
int HistogramRangeLevel(int x, int clientLeft, int clientRight) {
    x = std::clamp(x, clientLeft, std::max(clientLeft, clientRight));
    if (x < clientLeft + 1) x = clientLeft;
    const int span = clientRight - clientLeft - 1;
    if (span <= 0) return 0;
    const int level = int(double(x - 1) / span * 255 + 0.5);
    return std::clamp(level, 0, 255);
}

CHistogramPlot::CHistogramPlot() {
    // Nothing counted yet: the display shows its text until an image comes.
    for (int i = 0; i < 3; ++i) {
        histogramA.SetValid(i, 0);
        histogramB.SetValid(i, 0);
    }
}

int CHistogramPlot::SetImage(const CDIBPtr& image) { return histogramA.Compute(image); }

// If the first image fails, the second isn't computed and histogramB keeps its former state.
bool CHistogramPlot::SetImages(const CDIBPtr& first, const CDIBPtr& second) {
    if (!histogramA.Compute(first)) return false;
    return histogramB.Compute(second) != 0;
}

void CHistogramPlot::SetChannels(bool red, bool green, bool blue, bool luminance) {
    showRed = red;
    showGreen = green;
    showBlue = blue;
    showLuminance = luminance;
}

// Null levels hide the levels curve but leave the stored values as they were.
void CHistogramPlot::SetDisplay(int mode, bool red, bool green, bool blue, bool luminance,
                                const HistogramLevels* newLevels, int last) {
    barMode = mode;
    SetChannels(red, green, blue, luminance);
    levelsShown = newLevels != nullptr;
    if (newLevels) levels = *newLevels;
    lastArgument = last;
}

bool CHistogramPlot::ButtonDown() {
    if (selectionEnabled) {
        // Only arms the drag. The first MouseMove after it sets the starting level, since no
        // position is passed here.
        dragging = true;
        secondEndStarted = false;
    }
    return selectionEnabled;
}

void CHistogramPlot::MouseMove(int x, int clientLeft, int clientRight) {
    const int level = HistogramRangeLevel(x, clientLeft, clientRight);
    if (!dragging) {
        // Without a drag both ends follow the mouse, so the selection is a single level.
        selectionFirst = selectionSecond = level;
    } else if (!secondEndStarted) {
        selectionFirst = selectionSecond = level;
        secondEndStarted = true;
    } else {
        // The first end stays fixed while this one follows, and it may lie on either side: drag
        // moves to levels 40, 60 and 30 leave 40 and 30.
        selectionSecond = level;
    }
}

// The channel must be 0 to 3, as it indexes kKinds. The picture's plot and barHeight must already
// be set.
void CHistogramPlot::AddChannel(HistogramPicture& picture, const CHistogramSet& set, int channel, bool second,
                                bool fill, int maxCount, double scale) const {
    static constexpr CurveKind kKinds[4][2] = {{CurveKind::Red, CurveKind::RedSecond},
                                               {CurveKind::Green, CurveKind::GreenSecond},
                                               {CurveKind::Blue, CurveKind::BlueSecond},
                                               {CurveKind::Luminance, CurveKind::LuminanceSecond}};
    std::vector<POINT> points =
        HistogramCurvePoints(ChannelCounts(set, channel), maxCount, scale, picture.plot, picture.barHeight);
    if (points.empty()) return;
    // Without the closing point the outline stops at the right base and has no line back along the
    // bottom. The check for an empty list has to come first, as pop_back needs an element.
    if (!fill) points.pop_back();
    const CurveKind kind = kKinds[channel][second ? 1 : 0];
    picture.curves.push_back({kind, HistogramCurveColour(kind, backgroundTop, backgroundBottom), fill,
                              std::move(points)});
}

HistogramPicture CHistogramPlot::Paint(const RECT& client) const {
    HistogramPicture p;
    p.client = client;
    p.plot = {client.left + marginLeft, client.top + marginTop, client.right - marginRight,
              client.bottom - marginBottom};
    p.barHeight = HistogramBarHeight(barHeight, Width(p.plot));
    p.base = p.plot.bottom - p.barHeight;
    // Kept above zero because the scales below divide by it.
    const double plotHeight = std::max(double(Height(p.plot) - p.barHeight), 0.0001);
    // The pen is 1 pixel wide until the shorter side of the plot reaches 400, then 2.
    p.penWidth = std::clamp(std::min(Width(p.plot), Height(p.plot)) / 200, 1, 2);
    const std::array<double, 256> x = HistogramLevelX(p.plot);
    if (dragging) {
        p.band = true;
        p.bandLeft = int(x[size_t(std::clamp(GetSelectionStart(), 0, 255))]);
        p.bandRight = int(x[size_t(std::clamp(GetSelectionEnd(), 0, 255))]);
    }
    const bool grey = histogramA.GetGreyFlag() != 0;
    // A grey first image brings in luminance even when that channel is switched off.
    const bool shown[4] = {showRed, showGreen, showBlue, showLuminance || grey};
    const auto maxOf = [&](const CHistogramSet& set) { return set.GetMaxCount(shown[0], shown[1], shown[2], shown[3]); };
    if (histogramA.IsValid() && compareMode == 0) {
        // One maximum over the shown channels gives them a common scale, so their heights can be
        // compared. If it is 0, the scale is 0 too and HistogramCurvePoints returns nothing.
        const int m = maxOf(histogramA);
        const double scale = m / plotHeight;
        for (int c = 0; c < 4; ++c)
            if (shown[c]) AddChannel(p, histogramA, c, false, !dragging, m, scale);
        // Outlines of the colour channels follow all the fills, so a later fill doesn't come after
        // them in the list. During a drag the first pass makes outlines as well.
        for (int c = 0; c < 3; ++c)
            if (shown[c]) AddChannel(p, histogramA, c, false, false, m, scale);
    } else if (compareMode == 1 && histogramA.IsValid() && histogramB.IsValid()) {
        // Each image is scaled to its own maximum, so images of different sizes compare by shape
        // and not by pixel count.
        const int ma = maxOf(histogramA), mb = maxOf(histogramB);
        for (int c = 3; c >= 0; --c) {
            if (!shown[c]) continue;
            AddChannel(p, histogramA, c, false, true, ma, ma / plotHeight);
            AddChannel(p, histogramB, c, true, true, mb, mb / plotHeight);
            // The first image's outline is added again after the second's fill, so it comes later
            // in the list than the fill that overlaps it.
            AddChannel(p, histogramA, c, false, false, ma, ma / plotHeight);
        }
    } else {
        p.text = true;
    }
    if (levelsShown) p.levels = HistogramLevelsPoints(levels, p.plot, p.barHeight);
    // The order is red, blue, green, so barMode 1 is blue although channel 1 is green in this
    // class. Grey images and other modes get white.
    static constexpr COLORREF kBars[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};
    p.barColour = !grey && barMode >= 0 && barMode < 3 ? kBars[barMode] : RGB(255, 255, 255);
    return p;
}
