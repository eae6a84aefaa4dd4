#include "Edit/LightCurveView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Win/MulDiv.h"

namespace light_curve_view {

namespace {

constexpr COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }

// `a` weighted wa against `b` weighted wb, per channel in integers. Inline, so that the fixed
// weights of the rows' mixes (the boundary row mixes every level) divide by a constant.
inline COLORREF Mix(COLORREF a, COLORREF b, int wa, int wb) {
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
    double peak = 0, savedPeak = 0;  // the largest gains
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

namespace {

// The picture row by row: every cell of a row in one column range shows one level, so a row is
// worked out as 256 colours.
class PictureRows {
public:
    PictureRows(const PictureInput& in, int rows) : m_in(in), m_rows(std::max(rows, 1)) {
        m_strip = in.HasStrip() ? m_rows / 4 : 0;
        if (m_strip > 0) PrepareStrip();
        const int areaRows = m_rows - m_strip;
        const bool both = in.showBrightening && in.showDarkening;
        // The brightening area above the boundary row, the darkening area below it.
        const int h = std::max(both ? (areaRows - 1) / 2 : areaRows - 1, 0);
        m_boundary = m_strip + (in.showBrightening ? h : 0);
        m_bothShown = both;
        Prepare(m_areas[0], in.brightening, in.savedBrightening, in.brighteningMarker, in.brighteningScale,
                m_boundary - m_strip, h);
        Prepare(m_areas[1], in.darkening, in.savedDarkening, in.darkeningMarker, in.darkeningScale,
                m_rows - 1 - m_boundary, h);
        // A cell under a curve takes one of four colours (fill or changed fill, on the edge or
        // not), tinted near the marker: worked out once per level, so the rows only compare gains.
        const Palette& pal = in.palette;
        for (int a = 0; a < 2; ++a) {
            int weight[256];
            const int m = m_areas[a].marker;
            for (int v = 0; v < 256; ++v) {
                const double d = v - m;
                // The hover marker's weight: a Gaussian of the edit width, full at the level itself.
                weight[v] = m == kNoMarker ? 0
                            : v == m       ? 100
                                           : int(std::lround(25 * std::exp(-d * d / (2 * in.editWidth * in.editWidth))));
            }
            for (int raised = 0; raised < 2; ++raised)
                for (int edge = 0; edge < 2; ++edge) {
                    COLORREF base = Mix(pal[raised ? kChangedFill : kFill], pal[kBackground], 7, 3);
                    if (edge) base = Mix(base, pal[kFrame], 6, 4);
                    for (int v = 0; v < 256; ++v)
                        m_under[a][raised][edge][v] = weight[v] ? Mix(pal[kMarker], base, weight[v], 100 - weight[v]) : base;
                }
        }
    }

    int Rows() const { return m_rows; }

    void Row(int row, COLORREF* colours) const {
        const Palette& pal = m_in.palette;
        if (row < m_strip) {
            StripRow(row, colours);
            return;
        }
        const bool isBoundary = row == m_boundary;
        const int a = row < m_boundary || (isBoundary && m_in.showBrightening) ? 0 : 1;
        const bool shown = a == 0 ? m_in.showBrightening : m_in.showDarkening;
        const Area& area = m_areas[a];
        const int k = a == 0 ? m_boundary - row : row - m_boundary;
        const double gain = area.rowGain[size_t(k)], outer = area.rowGain[size_t(k) + 1];
        const COLORREF background = pal[kBackground];
        std::fill(colours, colours + 256, background);
        if (!shown || !area.curve) {
            // nothing of this area is drawn
        } else {
            const double* curve = area.curve;
            const double* saved = area.saved;
            const bool highlight = m_in.highlightChange && saved;
            // Rows above the curve and its saved copy everywhere keep the background.
            if (gain <= area.peak || gain <= area.savedPeak) {
                for (int v = 0; v < 256; ++v) {
                    const double g = curve[v];
                    const bool raised = highlight && gain > saved[v];
                    // outer > g: the curve's edge
                    if (gain <= g) colours[v] = m_under[a][raised][outer > g][v];
                }
                if (m_in.showSaved && saved)
                    for (int v = 0; v < 256; ++v)
                        if (gain <= saved[v] && outer > saved[v]) colours[v] = Mix(colours[v], pal[kSavedLine], 8, 2);
            }
            if (area.marker != kNoMarker) {
                // (30 - 15 d) x 2 percent at level distance d: nothing left at d = 2.
                for (int v = std::max(area.marker - 1, 0); v <= std::min(area.marker + 1, 255); ++v) {
                    const int w = (30 - 15 * std::abs(v - area.marker)) * 2;
                    colours[v] = Mix(pal[kMarker], colours[v], w, 100 - w);
                }
            }
        }
        if (isBoundary && m_bothShown)
            for (int v = 0; v < 256; ++v) colours[v] = Mix(colours[v], pal[kFrame], 1, 1);
    }

private:
    // The strip's bars and marks as heights above its bottom in rows, worked out once.
    void PrepareStrip() {
        for (int layer = 0; layer < 2; ++layer) {
            if (!m_in.showHistogram[layer]) continue;
            for (int series = 0; series < 2; ++series) {
                const int32_t* counts = m_in.histograms[layer][series];
                if (!counts) continue;
                const int32_t largest = *std::max_element(counts, counts + 256);
                if (largest <= 0) continue;
                for (int v = 0; v < 256; ++v)
                    m_bars[layer][series][v] =
                        counts[v] > 0 ? std::pow(double(counts[v]) / largest, 0.625) * (m_strip - 1) : 0.0;
            }
        }
    }

    // Strip row `row` from the top: the background, the grey ramp, the histogram bars (the first
    // series in front), the level marks; its last row, where the areas begin, is the frame.
    void StripRow(int row, COLORREF* colours) const {
        const Palette& pal = m_in.palette;
        if (row == m_strip - 1) {
            std::fill(colours, colours + 256, pal[kFrame]);
            return;
        }
        const double above = m_strip - 2 - row;  // rows above the frame row
        for (int v = 0; v < 256; ++v) colours[v] = m_in.showRamp ? Rgb(v, v, v) : pal[10];
        static constexpr int kSeriesColour[2][2] = {{7, 6}, {8, 9}};
        for (int layer = 0; layer < 2; ++layer) {
            if (!m_in.showHistogram[layer]) continue;
            for (int series = 1; series >= 0; --series)
                for (int v = 0; v < 256; ++v)
                    if (above < m_bars[layer][series][v]) colours[v] = pal[size_t(kSeriesColour[layer][series])];
        }
        if (m_in.showLevels && m_in.levelStatistics) {
            // Per level the mean a local maximum (white) or minimum (black) of that level lies at,
            // with one deviation either side, on the strip's own level axis; and the level itself.
            const double rowsPerLevel = double(m_strip - 2) / 255;
            const double* stats = m_in.levelStatistics;
            for (int v = 0; v < 256; ++v) {
                auto near = [&](double level) { return level >= 0 && std::fabs(level * rowsPerLevel - above) < 0.5; };
                auto within = [&](double mean, double deviation) {
                    return mean >= 0 && std::fabs(mean * rowsPerLevel - above) <= deviation * rowsPerLevel;
                };
                if (within(stats[v], stats[256 + v])) colours[v] = Mix(colours[v], pal[12], 1, 1);
                if (within(stats[512 + v], stats[768 + v])) colours[v] = Mix(colours[v], pal[14], 1, 1);
                if (near(v)) colours[v] = pal[15];
                if (near(stats[v])) colours[v] = pal[11];
                if (near(stats[512 + v])) colours[v] = pal[13];
            }
        }
    }

    static void Prepare(Area& area, const double* curve, const double* saved, int marker, double scale, int height,
                        int h) {
        area.curve = curve, area.saved = saved, area.marker = marker;
        auto peak = [](const double* c) { return c ? *std::max_element(c, c + 256) : 0.0; };
        area.peak = peak(curve), area.savedPeak = peak(saved);
        area.rowGain.resize(size_t(height) + 2);
        for (int k = 0; k <= height + 1; ++k) area.rowGain[size_t(k)] = RowGain(UsableScale(scale), k, h);
    }

    const PictureInput& m_in;
    int m_rows;
    int m_strip = 0;  // rows of the strip at the top
    double m_bars[2][2][256] = {};  // [layer][series][level]: bar heights in rows
    int m_boundary = 0;
    bool m_bothShown = false;
    Area m_areas[2];
    COLORREF m_under[2][2][2][256];
};

// The level each of the picture's columns shows.
const std::array<int, kPictureWidth>& ColumnLevels() {
    static const auto levels = [] {
        std::array<int, kPictureWidth> out{};
        for (int x = 0; x < kPictureWidth; ++x) out[size_t(x)] = std::clamp(MulDiv(x, 255, kPictureWidth - 1), 0, 255);
        return out;
    }();
    return levels;
}

}  // namespace

void RenderPicture(const PictureInput& in, int rows, std::vector<uint8_t>& rgb) {
    const PictureRows picture(in, rows);
    rgb.assign(size_t(kPictureWidth) * size_t(picture.Rows()) * 3, 0);
    const auto& levels = ColumnLevels();
    COLORREF colours[256];
    for (int row = 0; row < picture.Rows(); ++row) {
        picture.Row(row, colours);
        uint8_t* out = rgb.data() + size_t(row) * kPictureWidth * 3;
        for (int x = 0; x < kPictureWidth; ++x) {
            const COLORREF c = colours[levels[size_t(x)]];
            out[3 * x] = GetRValue(c), out[3 * x + 1] = GetGValue(c), out[3 * x + 2] = GetBValue(c);
        }
    }
}

void RenderShownPicture(const PictureInput& in, int rows, int width, int height, uint8_t* out) {
    if (width <= 0 || height <= 0) return;
    const PictureRows picture(in, rows);
    rows = picture.Rows();
    // Each shown pixel averages the picture's cells whose start falls in its span; the columns of
    // a span show a few levels, counted once per column.
    const auto& levels = ColumnLevels();
    std::vector<int> spanStart(size_t(width) + 1);
    for (int x = 0; x <= width; ++x) spanStart[size_t(x)] = int(int64_t(x) * kPictureWidth / width);
    std::vector<uint32_t> spanCells(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        spanCells[size_t(x)] = uint32_t(std::clamp(spanStart[size_t(x) + 1], spanStart[size_t(x)] + 1, kPictureWidth) -
                                        spanStart[size_t(x)]);
    // The rows of a span add up per level first, the three channels in 16-bit lanes of one word:
    // a level's columns then share the sum.
    uint64_t levelSums[256];
    COLORREF colours[256];
    // Rounded averages by a multiplication: a division per channel would cost most of the paint,
    // and even one division a pixel is a third of it. The cell counts change with the rows a
    // line spans (one or two values over the whole picture), so the inverses are made again only
    // when that count changes.
    std::vector<uint64_t> inverses(static_cast<size_t>(width));
    int inversesFor = 0;
    for (int y = 0; y < height; ++y) {
        const int top = int(int64_t(y) * rows / height);
        const int bottom = std::clamp(int(int64_t(y + 1) * rows / height), top + 1, rows);
        if (bottom - top != inversesFor) {
            inversesFor = bottom - top;
            for (int x = 0; x < width; ++x) {
                const uint64_t cells = uint64_t(spanCells[size_t(x)]) * uint64_t(inversesFor);
                inverses[size_t(x)] = ((uint64_t(1) << 32) + cells - 1) / cells;
            }
        }
        std::fill(levelSums, levelSums + 256, uint64_t(0));
        for (int row = top; row < bottom; ++row) {
            picture.Row(row, colours);
            for (int v = 0; v < 256; ++v) {
                const uint64_t c = colours[v];
                levelSums[v] += (c & 0xFF) | (c & 0xFF00) << 8 | (c & 0xFF0000) << 16;
            }
        }
        uint8_t* line = out + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            uint64_t sum = 0;
            const int from = spanStart[size_t(x)], to = from + int(spanCells[size_t(x)]);
            for (int column = from; column < to; ++column) sum += levelSums[levels[size_t(column)]];
            const uint32_t cells = spanCells[size_t(x)] * uint32_t(bottom - top);
            const uint64_t inverse = inverses[size_t(x)];
            // The three channels written out: as a loop the compiler kept a shift by a variable
            // count and a branch per channel.
            const uint64_t half = cells / 2;
            line[3 * x] = uint8_t(((sum & 0xFFFF) + half) * inverse >> 32);
            line[3 * x + 1] = uint8_t((((sum >> 16) & 0xFFFF) + half) * inverse >> 32);
            line[3 * x + 2] = uint8_t((((sum >> 32) & 0xFFFF) + half) * inverse >> 32);
        }
    }
}

}  // namespace light_curve_view
