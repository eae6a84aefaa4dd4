/*
 * Three directional effects, each a Pass that fills `out` and returns false when a step fails or
 * the progress report asks to stop. The blur runs a sliding mean along slanted lines of points;
 * the rain draws random streaks into a separate layer that masks a colour over the picture; the
 * wind picks some edge pixels at random and trails them along parallel lines. Rain and wind also
 * read m_currentSource, which must hold a picture of the same size before Pass runs.
 */
#include "Effects/StreakEffects.h"

#include "Effects/EffectRandom.h"
#include "Effects/LineDrawing.h"
#include "Effects/LineEffects.h"
#include "ImageLib/AngledScanLines.h"
#include "Win/CrtRandom.h"

#include "KernelRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// % keeps the sign of its left side, so a negative remainder is lifted by a turn: -30 gives 330,
// and 360 gives 0.
int WholeTurn(int angle) {
    const int a = angle % 360;
    return a < 0 ? a + 360 : a;
}

// lo + a draw over hi - lo values; lo itself when the range is empty (and then nothing is drawn).
int RandomRange(int lo, int hi) {
    // Skipping the draw leaves the generator where it was, so a zero spread or length variation in
    // the rain also shifts the draws that follow.
    if (hi <= lo)
        return lo;
    return lo + RandomUpToWide([] { return win::CrtRand(); }, hi - lo);
}

}  // namespace

bool CLinearBlur::Pass(const RawImage& out, const RawImage& in, const CLinearBlurParams& p) {
    const int angle = WholeTurn(p.value1);
    const AngledScanLines* lines = GetLineTable(angle, nullptr, nullptr);
    if (!lines)
        return false;
    const int length = std::clamp(p.value2, 1, 10000), sweep = AngledSweepDirection(angle);
    const int count = lines->LineCount();
    for (int i = 0; i < count; ++i) {
        const AngledScanLine& line = *lines->GetLine(i);
        if (line.first >= 0) {
            // The window of j is j, j + sweep, ... (length points) inside first..last: walked
            // against the sweep, a running sum takes the point that enters and drops the one that
            // leaves.
            const int begin = sweep < 0 ? line.first : line.last, end = sweep < 0 ? line.last + 1 : line.first - 1;
            const int step = -sweep;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int j = begin; j != end; j += step) {
                const AngledScanLine::Point& e = line.points[size_t(j)];
                sum[0] += e.blue, sum[1] += e.green, sum[2] += e.red, ++n;
                // May lie outside the line until the window is full, so it is an index only once n
                // exceeds length. With length 3 and step 1 from point 0, j = 3 adds point 3 and
                // drops point 0.
                const int leaving = j - step * length;
                if (n > length) {
                    const AngledScanLine::Point& l = line.points[size_t(leaving)];
                    sum[0] -= l.blue, sum[1] -= l.green, sum[2] -= l.red, --n;
                }
                uint8_t* o = out.Row(e.row) + 3 * size_t(e.column);
                o[0] = uint8_t(sum[0] / n), o[1] = uint8_t(sum[1] / n), o[2] = uint8_t(sum[2] / n);
            }
        }
        // Takes the second half of the progress range: with 500 lines it reports 500 to 999 of
        // 1000.
        if (!ReportRow(p, count + i, 2 * count))
            return false;
    }
    return true;
}

bool CRain::Pass(const RawImage& out, const RawImage& in, const CRainParams& p) {
    const int w = in.width, h = in.height;
    const double D = std::hypot(double(w), double(h));
    // Streak length in pixels, at most 30% of the diagonal: 500 on 600 x 800 gives 0.5 * 1000 *
    // 0.3 = 150.
    const int L = std::max(1, int(std::clamp(p.value2, 1, 1000) / 1000.0 * D * 0.3));
    // Never more than L, so the shortest length drawn below is 0, not negative.
    const int lv = int(std::clamp(p.value6, 0, 100) / 100.0 * L);
    const int angle = WholeTurn(p.value1), spread = std::clamp(p.value5, 0, 180);
    const int streaks = 10 * std::clamp(p.value4, 0, 10000);
    CDIBPtr layer = CreateResultLike(m_currentSource);
    RawImage streakLayer;
    if (layer.IsNull() || !streakLayer.Set(&layer->GetBitmapInfo()->bmiHeader, layer->GetBits()))
        return false;
    // The layer is a mask: a byte left over from allocation would show up as rain.
    std::memset(layer->GetBits(), 0, size_t(streakLayer.stride) * h);
    for (int i = 0; i < streaks; ++i) {
        // Starts reach L beyond each side, so streaks can enter from outside the picture. The
        // order of the draws shapes the result.
        const int x0 = RandomRange(-L, w + L);
        const int y0 = RandomRange(-L, h + L);
        const int length = RandomRange(L - lv, L + lv);
        const double a = RandomRange(angle - spread, angle + spread) / 57.3;
        const int x1 = int(std::cos(a) * length + x0), y1 = int(std::sin(a) * length + y0);
        DrawAntialiasedLine(x0, y0, x1, y1, layer->GetBits(), int(streakLayer.stride), h, w);
    }
    const int radius = p.value7 < 1 ? 0 : HeldBlurRadius(p.value7);
    CDIBPtr blurred;
    if (radius >= 1) {
        blurred = GetGaussianBlur(radius, p.progressFunc, p.progressData);
        if (blurred.IsNull() || blurred->GetWidth() != w || blurred->GetHeight() != h)
            return false;
    }
    const double opacity = std::clamp(p.value3, 0, 255) / 255.0;
    const double colour[3] = {double(GetBValue(p.value8)), double(GetGValue(p.value8)), double(GetRValue(p.value8))};
    for (int y = 0; y < h; ++y) {
        const uint8_t* b = blurred.IsNull() ? in.Row(y) : blurred->GetScanLine(y);
        const uint8_t* s = streakLayer.Row(y);
        uint8_t* o = out.Row(y);
        for (int x = 0; x < w; ++x) {
            // The layer's first channel serves as coverage for all three. With opacity 128/255,
            // coverage 255, colour 200 and background 100, k is 0.502 and the pixel becomes 150.
            const double k = opacity * s[3 * x] / 255.0;
            for (int c = 0; c < 3; ++c)
                o[3 * x + c] = k > 0.001 ? uint8_t(k * colour[c] + (1 - k) * b[3 * x + c]) : b[3 * x + c];
        }
        if (!ReportRow(p, y, h))
            return false;
    }
    return true;
}

// Covers the picture with parallel lines, stepping along the axis nearer the direction so that the
// slope stays within about -1..1. Opposite directions share the same lines and differ only in
// sweep.
WindLines LayWindLines(int direction, int width, int height) {
    constexpr double S = 0.70710678, kRadians = 3.14159265358979323846 / 180.0;
    // Clamped, not wrapped as in WholeTurn: 360 becomes 359 and -10 becomes 0.
    const int t = std::clamp(direction, 0, 359);
    const int W = width, H = height;
    WindLines l;
    const int octant = t <= 45 ? 0 : t <= 90 ? 1 : t <= 135 ? 2 : t <= 180 ? 3 : t <= 225 ? 4 : t <= 270 ? 5 : t <= 315 ? 6 : 7;
    // A line drifts sideways by at most about its number of steps, so 1 / S = 1.414 times that is
    // ample margin; surplus lines meet no pixel.
    switch (octant % 4) {
    case 0: l.from = -int(W / S), l.to = H; break;
    case 1: l.from = -int(H / S), l.to = W; break;
    case 2: l.from = 0, l.to = int(H / S + W); break;
    default: l.from = 0, l.to = int(W / S + H); break;
    }
    l.alongX = octant % 4 == 0 || octant % 4 == 3;
    l.steps = l.alongX ? W : H;
    l.slope = l.alongX ? std::tan(t * kRadians) : std::tan((90 - t) * kRadians);
    l.sweep = octant >= 3 && octant <= 6 ? 1 : -1;
    return l;
}

bool CWind::Pass(const RawImage& out, const RawImage& in, const CWindParams& p) {
    const int W = in.width, H = in.height;
    win::CrtRandomState random(uint32_t(std::clamp(p.value10, 1, 999)));
    const double D = std::hypot(double(W), double(H));
    const double chance = std::clamp(p.value5, 1, 100) / 100.0;
    const int L = std::max(1, int(std::clamp(p.value2, 1, 100) / 100.0 * 0.2 * D));
    // At least 1, so the 0 that marks a step without a streak start never passes the comparison
    // below.
    const int threshold = std::clamp(p.value3, 1, 255);
    const CDIBPtr edges = ConvolveWithKernel(m_currentSource, p.value9, p);
    if (edges.IsNull() || edges->GetBitCount() != 24 || edges->GetWidth() != W || edges->GetHeight() != H)
        return false;
    const WindLines lines = LayWindLines(p.value1, W, H);
    struct Step {
        int x, y, value;
        uint8_t bgr[3];
    };
    std::vector<Step> steps(static_cast<size_t>(lines.steps));
    std::vector<double> weight(static_cast<size_t>(L));
    for (int j = 0; j < L; ++j)
        weight[size_t(j)] = double(L) / (j + 1);
    const int wind[3] = {GetBValue(p.value4), GetGValue(p.value4), GetRValue(p.value4)};
    const int baseField[3] = {GetBValue(p.value8), GetGValue(p.value8), GetRValue(p.value8)};
    for (int i = lines.from; i < lines.to; ++i) {
        int first = -1, last = -1;
        for (int s = 0; s < lines.steps; ++s) {
            const int n = int(s * lines.slope + i + 0.5);
            const int x = lines.alongX ? s : n, y = lines.alongX ? n : s;
            if (x < 0 || x >= W || y < 0 || y >= H)
                continue;
            // The line crosses the picture once, so first..last is one unbroken run and entries
            // left by the previous line are not read.
            if (first < 0)
                first = s;
            last = s;
            Step& e = steps[size_t(s)];
            e.x = x, e.y = y, e.value = 0;
            std::memcpy(e.bgr, in.Row(y) + 3 * size_t(x), 3);
            const uint8_t* g = edges->GetScanLine(y) + 3 * size_t(x);
            const int mean = (g[0] + g[1] + g[2]) / 3;
            // The draw is made for every pixel past the threshold, on the border too.
            if (mean >= threshold && random.Next() > (1 - chance) * 32767 && x != 0 && x != W - 1 && y != 0 &&
                y != H - 1)
                e.value = mean;
        }
        // A pixel with no streak start at or before it takes the colour of the line's first step.
        const uint8_t* startColour = first >= 0 ? steps[size_t(first)].bgr : nullptr;
        for (int k = first; first >= 0 && k <= last; ++k) {
            const Step& e = steps[size_t(k)];
            if (e.value >= threshold)
                startColour = e.bgr;
            // Sums the starts within L steps along the sweep, each weakened by distance. With L =
            // 4 and a single start of 255, M / (4 * 255) is 1 at the start, 1/2 one step off and
            // 1/4 three steps off.
            int64_t M = 0;
            int taken = 0;
            for (int j = 0; j < L; ++j) {
                const int at = k + j * lines.sweep;
                if (at < first || at > last)
                    continue;
                M += int64_t(steps[size_t(at)].value * weight[size_t(j)]);
                ++taken;
            }
            // taken is at least 1, as j = 0 is k itself. Several close starts can push a above 1
            // and b below 0, which the clamp below catches.
            const double a = double(M) / (double(taken) * 255.0), b = 1.0 - a;
            uint8_t* o = out.Row(e.y) + 3 * size_t(e.x);
            for (int c = 0; c < 3; ++c) {
                const double base = p.value7 ? e.bgr[c] : baseField[c];
                const double streak = p.value6 ? startColour[c] : wind[c];
                o[c] = uint8_t(std::clamp(b * base + a * streak, 0.0, 255.0));
            }
        }
        if (!ReportRow(p, i - lines.from, lines.to - lines.from))
            return false;
    }
    return true;
}
