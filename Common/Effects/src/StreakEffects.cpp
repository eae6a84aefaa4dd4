#include "Effects/StreakEffects.h"

#include "Effects/EffectRandom.h"
#include "Effects/LineDrawing.h"
#include "Effects/LineEffects.h"
#include "ImageLib/AngledScanLines.h"
#include "Win/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int WholeTurn(int angle) {
    const int a = angle % 360;
    return a < 0 ? a + 360 : a;
}

// lo + a draw over hi - lo values; lo itself when the range is empty (and then nothing is drawn).
int RandomRange(int lo, int hi) {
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
                const int leaving = j - step * length;
                if (n > length) {
                    const AngledScanLine::Point& l = line.points[size_t(leaving)];
                    sum[0] -= l.blue, sum[1] -= l.green, sum[2] -= l.red, --n;
                }
                uint8_t* o = out.Row(e.row) + 3 * size_t(e.column);
                o[0] = uint8_t(sum[0] / n), o[1] = uint8_t(sum[1] / n), o[2] = uint8_t(sum[2] / n);
            }
        }
        if (!ReportRow(p, count + i, 2 * count))
            return false;
    }
    return true;
}

bool CRain::Pass(const RawImage& out, const RawImage& in, const CRainParams& p) {
    const int w = in.width, h = in.height;
    const double D = std::hypot(double(w), double(h));
    const int L = std::max(1, int(std::clamp(p.value2, 1, 1000) / 1000.0 * D * 0.3));
    const int lv = int(std::clamp(p.value6, 0, 100) / 100.0 * L);
    const int angle = WholeTurn(p.value1), spread = std::clamp(p.value5, 0, 180);
    const int streaks = 10 * std::clamp(p.value4, 0, 10000);
    CDIBPtr layer = CreateResultLike(m_currentSource);
    RawImage streakLayer;
    if (layer.IsNull() || !streakLayer.Set(&layer->GetBitmapInfo()->bmiHeader, layer->GetBits()))
        return false;
    std::memset(layer->GetBits(), 0, size_t(streakLayer.stride) * h);
    for (int i = 0; i < streaks; ++i) {
        const int x0 = RandomRange(-L, w + L);
        const int y0 = RandomRange(-L, h + L);
        const int length = RandomRange(L - lv, L + lv);
        const double a = RandomRange(angle - spread, angle + spread) / 57.3;
        const int x1 = int(std::cos(a) * length + x0), y1 = int(std::sin(a) * length + y0);
        DrawAntialiasedLine(x0, y0, x1, y1, layer->GetBits(), int(streakLayer.stride), h, w);
    }
    const int radius = p.value7 < 1 ? 0 : HeldBlurRadius(p.value7, in);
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
            const double k = opacity * s[3 * x] / 255.0;
            for (int c = 0; c < 3; ++c)
                o[3 * x + c] = k > 0.001 ? uint8_t(k * colour[c] + (1 - k) * b[3 * x + c]) : b[3 * x + c];
        }
        if (!ReportRow(p, y, h))
            return false;
    }
    return true;
}
