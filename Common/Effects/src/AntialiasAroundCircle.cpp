/*
 * Keeps a centred disc of a 24-bit image and paints everything outside it in one colour, with each
 * pixel settled by its distance from the centre and a one-pixel ring blending the two.
 */
#include "Effects/AntialiasAroundCircle.h"

#include "Effects/RawImage.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int CAntialiasAroundCircle::Antialias(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh,
                                      const uint8_t* sb, const CAntialiasAroundCircleParams& p) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return 0;
    // With a shorter side of 210 the radius g is 100, which leaves a margin of about 5 pixels at
    // each end of that side.
    const double cx = s.width / 2.0, cy = s.height / 2.0, g = std::min(s.width, s.height) / 2.1;
    const int icx = int(cx), icy = int(cy), ig = int(g);
    const uint8_t fill[3] = {GetBValue(p.color), GetGValue(p.color), GetRValue(p.color)};
    const RowRange rows = RowsToCompute(p, s.height);
    for (int i = rows.first; i < rows.end; ++i) {
        const uint8_t* in = s.Row(i);
        uint8_t* out = d.Row(i);
        for (int k = 0; k < s.width; ++k) {
            const double d2 = std::hypot(k - cx, i - cy);
            const uint8_t* px = in + 3 * size_t(k);
            uint8_t* o = out + 3 * size_t(k);
            if ((std::abs(k - icx) < ig || std::abs(i - icy) < ig) && d2 < g + 1) {
                // u is how far the pixel lies past the radius: at u = 0.25 a channel of 200 over a
                // fill of 0 gives 200 * 0.75 = 150, and at u <= 0 the source byte is copied.
                const double u = d2 - g;
                for (int c = 0; c < 3; ++c)
                    o[c] = u > 0 && u < 1 ? uint8_t(px[c] * (1 - u) + fill[c] * u) : px[c];
            } else {
                std::copy_n(fill, 3, o);
            }
        }
        if (!ReportRow(p, i, s.height))
            return 0;
    }
    return 1;
}

CDIBPtr CAntialiasAroundCircle::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CAntialiasAroundCircleParams>(source, params, &Antialias);
}
