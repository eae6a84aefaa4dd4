#include "Effects/OilPaint.h"

#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"

#include "RunWithParams.h"

#include <algorithm>
#include <vector>

namespace {

// A window reaches at most the image: radii from preset files are held to its larger side.
int WindowRadius(int radius, int width, int height) { return std::clamp(radius, 0, std::min(1 << 16, std::max(width, height))); }

}  // namespace

int OilPaintShift(int levels) {
    if (levels > 255)
        return 5;
    int shift = 7;
    for (int classes = 2; classes < levels && shift > 0; classes *= 2)
        --shift;
    return shift;
}

void OilPaintBoost(int bgr[3], int boost) {
    if (boost == 0)
        return;
    const bool up = boost > 0;
    // Any step of more than 255 levels ends at a limit: larger boosts act the same and cannot overflow.
    boost = std::clamp(boost, -256, 256);
    // Channel, then the near and far steps of its boost.
    auto push = [&](int& v, int nearStep, int farStep) {
        if ((v < 140 && up) || (v > 100 && !up))
            v += nearStep * boost;
        else if ((v < 180 && up) || (v > 60 && !up))
            v += farStep * boost;
        v = std::clamp(v, 0, 255);
    };
    int &b = bgr[0], &g = bgr[1], &r = bgr[2];
    if (b > g && b > r)
        push(b, 10, 5);
    else if (r > g)
        push(r, 6, 3);
    else
        push(g, 3, 1);
}

int COilPaint::GetBandOverlap(int, const CFilterParams& params) const {
    const auto* p = dynamic_cast<const COilPaintParams*>(&params);
    // Held so that the runner's band arithmetic cannot overflow; the window never reaches further.
    return p ? std::clamp(p->radius, 0, 1 << 16) : 0;
}

int COilPaint::Paint(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                     const COilPaintParams& p) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || sh->biCompression != 0 || s.bits != 24 || d.bits != 24 ||
        !d.SameSize(s))
        return 0;
    const int w = s.width, h = s.height;
    const int shift = OilPaintShift(p.value2);
    const int r = WindowRadius(p.radius, w, h);
    std::vector<uint8_t> classes;
    try {
        classes.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = s.Row(y);
        for (int x = 0; x < w; ++x, in += 3)
            classes[size_t(y) * size_t(w) + size_t(x)] = uint8_t(((5 * in[1] + 2 * in[2] + in[0]) >> 3) >> shift);
    }
    const RowRange rows = RowsToCompute(p, h);
    for (int i = rows.first; i < rows.end; ++i) {
        const int y0 = std::max(0, i - r), y1 = std::min(h - 1, i + r);
        uint8_t* out = d.Row(i);
        for (int k = 0; k < w; ++k) {
            const int x0 = std::max(0, k - r), x1 = std::min(w - 1, k + r);
            int count[256] = {};
            for (int y = y0; y <= y1; ++y) {
                const uint8_t* c = classes.data() + size_t(y) * size_t(w);
                for (int x = x0; x <= x1; ++x)
                    ++count[c[x]];
            }
            int mode = 0;
            for (int c = 1; c < 256; ++c)
                if (count[c] > count[mode])
                    mode = c;
            int64_t sum[3] = {};
            for (int y = y0; y <= y1; ++y) {
                const uint8_t* c = classes.data() + size_t(y) * size_t(w);
                const uint8_t* px = s.Row(y);
                for (int x = x0; x <= x1; ++x)
                    if (c[x] == mode)
                        sum[0] += px[3 * x], sum[1] += px[3 * x + 1], sum[2] += px[3 * x + 2];
            }
            int bgr[3];
            for (int c = 0; c < 3; ++c)
                bgr[c] = int(sum[c] / count[mode]);
            OilPaintBoost(bgr, p.value3);
            for (int c = 0; c < 3; ++c)
                out[3 * k + c] = uint8_t(bgr[c]);
        }
        if (!ReportRow(p, i, h))
            return 0;
    }
    return 1;
}

CDIBPtr COilPaint::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<COilPaintParams>(source, params, &Paint);
}
