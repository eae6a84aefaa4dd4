#include "Effects/OilPaint.h"

#include "Effects/EffectFrame.h"
#include "EffectPlanes.h"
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
    const int classCount = 256 >> shift;
    const RowRange rows = RowsToCompute(p, h);
    // Classes of the rows the band's windows reach.
    const int top = std::max(0, rows.first - r), bottom = std::min(h, rows.end + r);
    std::vector<uint8_t> classes;
    try {
        classes.resize(size_t(w) * size_t(std::max(0, bottom - top)));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int64_t pixels = int64_t(w) * (rows.end - rows.first);
    // Rows go to the library's threads as they come free: a slider step on a busy machine waits
    // for no thread that was handed a fixed share and then lost its processor.
    if (!ForEachRowOf(p, bottom - top, pixels, 0.0, 0.2, [&](int k) {
            const uint8_t* in = s.Row(top + k);
            uint8_t* c = classes.data() + size_t(k) * size_t(w);
            for (int x = 0; x < w; ++x, in += 3)
                c[x] = uint8_t(((5 * in[1] + 2 * in[2] + in[0]) >> 3) >> shift);
        }))
        return 0;
    // The window slides along the row: per class a count and the channel sums, a column entering
    // on the right and one leaving on the left, so a pixel costs O(radius + classes).
    const bool painted = ForEachRowOf(p, rows.end - rows.first, pixels, 0.2, 1.0, [&](int k) {
        const int i = rows.first + k;
        std::vector<int> count(static_cast<size_t>(classCount));
        std::vector<int64_t> sums(3 * size_t(classCount));
        const int y0 = std::max(0, i - r), y1 = std::min(h - 1, i + r);
        auto column = [&](int x, int sign) {
            for (int y = y0; y <= y1; ++y) {
                const int c = classes[size_t(y - top) * size_t(w) + size_t(x)];
                const uint8_t* px = s.Row(y) + 3 * size_t(x);
                count[size_t(c)] += sign;
                for (int q = 0; q < 3; ++q)
                    sums[3 * size_t(c) + size_t(q)] += sign * px[q];
            }
        };
        for (int x = 0; x <= std::min(w - 1, r); ++x)
            column(x, 1);
        uint8_t* out = d.Row(i);
        for (int x = 0; x < w; ++x) {
            if (x > 0) {
                if (x - r - 1 >= 0)
                    column(x - r - 1, -1);
                if (x + r < w)
                    column(x + r, 1);
            }
            int mode = 0;  // the lowest class of the largest count
            for (int c = 1; c < classCount; ++c)
                if (count[size_t(c)] > count[size_t(mode)])
                    mode = c;
            int bgr[3];
            for (int c = 0; c < 3; ++c)
                bgr[c] = int(sums[3 * size_t(mode) + size_t(c)] / count[size_t(mode)]);
            OilPaintBoost(bgr, p.value3);
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = uint8_t(bgr[c]);
        }
    });
    return painted ? 1 : 0;
}

CDIBPtr COilPaint::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<COilPaintParams>(source, params, &Paint);
}
