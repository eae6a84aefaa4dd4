#include "Effects/DisplacementEffects.h"

#include "Win/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Index i reflected in the axis a when it lies on the smaller side, else i itself.
int Reflected(int i, int axis, int size) {
    if (axis < size / 2)
        return i <= axis ? 2 * axis - i : i;
    return i >= axis ? 2 * axis - i : i;
}

void CopyPixel(uint8_t* to, const uint8_t* from) { to[0] = from[0], to[1] = from[1], to[2] = from[2]; }

}  // namespace

bool CMirror::Pass(const RawImage& out, const RawImage& in, const CMirrorParams& p) {
    const double at = std::clamp(p.value1, 1, 1000) / 1000.0;
    const bool columns = p.value2 != 0;
    const int axis = int(at * (columns ? in.width : in.height));
    for (int y = 0; y < in.height; ++y) {
        uint8_t* d = out.Row(y);
        if (columns) {
            const uint8_t* s = in.Row(y);
            for (int x = 0; x < in.width; ++x)
                CopyPixel(d + 3 * x, s + 3 * Reflected(x, axis, in.width));
        } else {
            std::memcpy(d, in.Row(Reflected(y, axis, in.height)), size_t(in.width) * 3);
        }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}

bool CBathroomWindow::Pass(const RawImage& out, const RawImage& in, const CBathroomWindowParams& p) {
    const bool rows = p.value2 != 0;
    const double strip = std::clamp(p.value1, 1, 20) / 100.0;
    const int d = std::max(1, int(strip * (rows ? in.height : in.width)));
    // Offsets -d .. d - 1, restarting every 2d; a shift out of the image keeps the pixel.
    auto shifted = [d](int i, int size) {
        const int j = i + i % (2 * d) - d;
        return j >= 0 && j < size ? j : i;
    };
    for (int y = 0; y < in.height; ++y) {
        uint8_t* o = out.Row(y);
        if (rows) {
            std::memcpy(o, in.Row(shifted(y, in.height)), size_t(in.width) * 3);
        } else {
            const uint8_t* s = in.Row(y);
            for (int x = 0; x < in.width; ++x)
                CopyPixel(o + 3 * x, s + 3 * shifted(x, in.width));
        }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}

bool CWater::Pass(const RawImage& out, const RawImage& in, const CWaterParams& p) {
    const int h = in.height;
    const int e = int(std::clamp(p.value1, 0, 100) / 100.0 * h);
    const double amplitude = p.value5, wavelength = p.value6, divisor = p.value7, shading = p.value8;
    for (int y = 0; y < h; ++y) {
        uint8_t* o = out.Row(y);
        if (y > e) {
            std::memcpy(o, in.Row(y), size_t(in.width) * 3);
        } else {
            // The wave is 0 where its expression has no value (row 0, a zero divisor or amplitude).
            const double t = double(y) / e;
            const double l = wavelength / (divisor * t);
            const double b = amplitude / t;
            const double wave = std::sin(y / (l * l)) * b;
            int64_t a = std::isfinite(wave) ? int64_t(std::clamp(wave, -1e9, 1e9)) : 0;
            int64_t from = 2 * int64_t(e) - a - y;
            if (from < 0 || from > h) {
                a = 0;
                from = 2 * int64_t(e) - y;
            }
            const double crest = shading * double(a) / b;
            const int n = std::isfinite(crest) ? int(std::clamp(crest, -1e4, 1e4)) : 0;
            const int shade = (n > 0 ? -n : 0) - 20;
            const uint8_t* s = in.Row(int(std::clamp<int64_t>(from, 0, h - 1)));
            for (int x = 0; x < 3 * in.width; ++x)
                o[x] = uint8_t(std::clamp(s[x] + shade, 0, 255));
        }
        if (!ReportRow(p, y, h))
            return false;
    }
    return true;
}

bool CPixelExplosion::Pass(const RawImage& out, const RawImage& in, const CPixelExplosionParams& p) {
    win::CrtRandomState random(uint32_t(std::clamp(p.value6, 1, 999)));
    const double D = std::hypot(double(in.width), double(in.height));
    const int cx = int(std::clamp(p.value1, 1, 1000) / 1000.0 * in.width);
    const int cy = int(std::clamp(p.value2, 1, 1000) / 1000.0 * in.height);
    const double f = D * std::clamp(p.value3, 1, 100) / 800.0;
    // Held to at least 1: a scatter wider than the generator's range draws 0 .. 32767.
    const int step = std::max(1, int(std::min(32767.0 / f, 32767.0)));
    const double m = 0.5 * f;
    const bool alongX = p.value4 != 0, alongY = p.value5 != 0;
    for (int y = 0; y < in.height; ++y) {
        uint8_t* o = out.Row(y);
        for (int x = 0; x < in.width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double angle = std::atan2(dy, dx);
            const int offset = random.Next() / step;
            const double r = std::hypot(dx, dy) + offset - m;
            int sx = x, sy = y;
            if (alongX) {
                const int c = cx + int(std::cos(angle) * r);
                sx = c >= 0 && c < in.width ? c : x;
            }
            if (alongY) {
                const int c = cy + int(r * std::sin(angle));
                sy = c >= 0 && c < in.height ? c : y;
            }
            CopyPixel(o + 3 * x, in.Row(sy) + 3 * sx);
        }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}
