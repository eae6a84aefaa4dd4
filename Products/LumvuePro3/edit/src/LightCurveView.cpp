#include "Edit/LightCurveView.h"

#include <algorithm>
#include <cmath>

#include "Win/MulDiv.h"

namespace light_curve_view {

namespace {

constexpr COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }

// `a` weighted wa against `b` weighted wb, per channel in integers.
COLORREF Mix(COLORREF a, COLORREF b, int wa, int wb) {
    const int total = wa + wb;
    auto channel = [&](int shift) {
        return ((int((a >> shift) & 0xFF) * wa + int((b >> shift) & 0xFF) * wb) / total) << shift;
    };
    return COLORREF(channel(0) | channel(8) | channel(16));
}

double Largest(const double* curve) {
    double most = kLeastPeakGain;
    for (int i = 0; i < 256; ++i)
        if (curve[i] > most) most = curve[i];  // NaN never wins
    return most;
}

// An axis needs a gain above 1 at its far edge, or every row stands for the same gain.
double UsableScale(double scale) { return scale > 1.0 && std::isfinite(scale) ? scale : kLeastPeakGain; }

// One area of the picture: its rows go from the boundary outwards.
struct Area {
    const double* curve;
    const double* saved;
    int marker;
    std::vector<double> rowGain;  // by distance k = 0..h from the boundary
};

}  // namespace

Palette DefaultPalette() {
    return {Rgb(255, 255, 255), Rgb(128, 128, 128), Rgb(255, 220, 193), Rgb(128, 128, 128), Rgb(255, 64, 128),
            Rgb(80, 40, 0),     Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(255, 255, 255),
            Rgb(160, 160, 160), Rgb(0, 255, 0),     Rgb(0, 192, 0),     Rgb(0, 255, 0),     Rgb(0, 192, 0),
            Rgb(192, 192, 255), Rgb(192, 192, 255), Rgb(0, 255, 0),     Rgb(0, 0, 255)};
}

void ApplySchemeColours(Palette& palette, COLORREF pageBack, COLORREF border, COLORREF text) {
    palette[kBackground] = pageBack;
    palette[kFrame] = border;
    palette[kFill] = palette[kSavedLine] = palette[kChangedFill] = text;
    palette[kMarker] = Rgb(255, 255, 128);
    const COLORREF red = Rgb(255, 0, 0);
    auto half = [](COLORREF a, COLORREF b, int shift) {
        return ((int((a >> shift) & 0xFF) + int((b >> shift) & 0xFF) + 1) / 2) << shift;
    };
    palette[kChangedFill] = COLORREF(half(text, red, 0) | half(text, red, 8) | half(text, red, 16));
}

int LevelAtX(int x, int width) { return std::clamp(MulDiv(x, 255, width), 0, 255); }

int DragAmount(int startY, int y) { return (startY - y) * 50; }

int EditDelta(int amount, bool byDrag, bool darkening) {
    const int delta = amount / (byDrag ? 30 : 120);  // C++ division truncates toward zero
    return darkening ? -delta : delta;
}

double RescaleTarget(const double* curve, double target) {
    const double b = Largest(curve);
    if (!(target > 1.0) || !std::isfinite(target)) return b * b;  // no axis to compare with
    const long share = std::lround(100 * std::log(b) / std::log(target));
    return share >= 100 || share < 25 ? b * b : target;
}

double StepScale(double shown, double target) {
    const double step = (target - shown) / 3;
    return std::fabs(step) < 0.01 ? target : shown + step;
}

int StepMarker(int shown, int target) {
    const int step = (target - shown + 1) / 3;
    return step == 0 ? target : shown + step;
}

double RowGain(double scale, int k, int h) { return h > 0 ? std::pow(scale, double(k) / h) : 1.0; }

void RenderPicture(const PictureInput& in, int rows, std::vector<uint8_t>& rgb) {
    rows = std::max(rows, 1);
    rgb.assign(size_t(kPictureWidth) * size_t(rows) * 3, 0);
    const Palette& pal = in.palette;
    const bool both = in.showBrightening && in.showDarkening;
    // The brightening area above the boundary row, the darkening area below it.
    const int h = both ? (rows - 1) / 2 : rows - 1;
    const int boundary = in.showBrightening ? h : 0;
    Area areas[2];
    auto prepare = [&](Area& area, const double* curve, const double* saved, int marker, double scale, int height) {
        area.curve = curve, area.saved = saved, area.marker = marker;
        area.rowGain.resize(size_t(height) + 2);
        for (int k = 0; k <= height + 1; ++k) area.rowGain[size_t(k)] = RowGain(UsableScale(scale), k, h);
    };
    prepare(areas[0], in.brightening, in.savedBrightening, in.brighteningMarker, in.brighteningScale, boundary);
    prepare(areas[1], in.darkening, in.savedDarkening, in.darkeningMarker, in.darkeningScale, rows - 1 - boundary);

    int levels[kPictureWidth];
    for (int x = 0; x < kPictureWidth; ++x) levels[x] = std::clamp(MulDiv(x, 255, kPictureWidth - 1), 0, 255);
    // The hover marker's weight per level: a Gaussian of the edit width, full at the level itself.
    int markerWeight[2][256];
    for (int a = 0; a < 2; ++a) {
        const int m = areas[a].marker;
        for (int v = 0; v < 256; ++v) {
            if (m == kNoMarker) {
                markerWeight[a][v] = 0;
                continue;
            }
            const double d = v - m;
            markerWeight[a][v] =
                v == m ? 100 : int(std::lround(25 * std::exp(-d * d / (2 * in.editWidth * in.editWidth))));
        }
    }

    for (int row = 0; row < rows; ++row) {
        uint8_t* out = rgb.data() + size_t(row) * kPictureWidth * 3;
        const bool isBoundary = row == boundary;
        const int a = row < boundary || (isBoundary && in.showBrightening) ? 0 : 1;
        const bool shown = a == 0 ? in.showBrightening : in.showDarkening;
        const Area& area = areas[a];
        const int k = a == 0 ? boundary - row : row - boundary;
        const double gain = area.rowGain[size_t(k)], outer = area.rowGain[size_t(k) + 1];
        for (int x = 0; x < kPictureWidth; ++x) {
            const int v = levels[x];
            COLORREF c = pal[kBackground];
            if (shown && area.curve) {
                const double g = area.curve[v];
                if (gain <= g) {
                    const bool raised = in.highlightChange && area.saved && gain > area.saved[v];
                    c = Mix(pal[raised ? kChangedFill : kFill], pal[kBackground], 7, 3);
                    if (outer > g) c = Mix(c, pal[kFrame], 6, 4);  // the curve's edge
                    if (markerWeight[a][v]) c = Mix(pal[kMarker], c, markerWeight[a][v], 100 - markerWeight[a][v]);
                }
                if (in.showSaved && area.saved) {
                    const double s = area.saved[v];
                    if (gain <= s && outer > s) c = Mix(c, pal[kSavedLine], 8, 2);
                }
                if (area.marker != kNoMarker) {
                    // (30 - 15 d) x 2 percent: nothing left at d = 2.
                    const int d = std::abs(v - area.marker);
                    if (d < 2) c = Mix(pal[kMarker], c, (30 - 15 * d) * 2, 100 - (30 - 15 * d) * 2);
                }
            }
            if (isBoundary && both) c = Mix(c, pal[kFrame], 1, 1);
            out[3 * x] = GetRValue(c), out[3 * x + 1] = GetGValue(c), out[3 * x + 2] = GetBValue(c);
        }
    }
}

}  // namespace light_curve_view
