#include "Effects/OilPaint.h"

#include "Effects/EffectFrame.h"
#include "EffectPlanes.h"
#include "Effects/RawImage.h"

#include "RunWithParams.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

// A window reaches at most the image: radii from preset files are held to its larger side.
int WindowRadius(int radius, int width, int height) { return std::clamp(radius, 0, std::min(1 << 16, std::max(width, height))); }

// Row i of the painted picture; `classes` holds the class of every pixel from row `top` on.
template <class Sum>
void PaintRow(const RawImage& d, const RawImage& s, const uint8_t* classes, int top, int i, int r,
              int classCount, int boost) {
    const int w = s.width, h = s.height;
    std::vector<int> count((static_cast<size_t>(classCount) + 3) & ~size_t(3));
    std::vector<Sum> sums(3 * size_t(classCount));
    const int y0 = std::max(0, i - r), y1 = std::min(h - 1, i + r);
    const int rowsInWindow = y1 - y0 + 1;
    std::vector<const uint8_t*> pixelRows(static_cast<size_t>(rowsInWindow)), classRows(pixelRows.size());
    for (int y = y0; y <= y1; ++y) {
        pixelRows[size_t(y - y0)] = s.Row(y);
        classRows[size_t(y - y0)] = classes + size_t(y - top) * size_t(w);
    }
    int mode = 0;  // the lowest class of the largest count
    // The largest count first, in four chains the processor runs side by side (the counts are
    // padded with empty classes to a multiple of four), then the first class that has it.
    auto recount = [&] {
        const int* counts = count.data();
        int m0 = 0, m1 = 0, m2 = 0, m3 = 0;
        for (size_t c = 0; c < count.size(); c += 4) {
            m0 = std::max(m0, counts[c]), m1 = std::max(m1, counts[c + 1]);
            m2 = std::max(m2, counts[c + 2]), m3 = std::max(m3, counts[c + 3]);
        }
        const int largest = std::max(std::max(m0, m1), std::max(m2, m3));
        mode = 0;
        while (counts[mode] != largest)
            ++mode;
    };
    // A class that grows takes the lead when it passes the leader, or equals it from below; with
    // `lead` false the caller counts afresh afterwards.
    auto add = [&](int x, bool lead) {
        for (int k = 0; k < rowsInWindow; ++k) {
            const int c = classRows[size_t(k)][x];
            const uint8_t* px = pixelRows[size_t(k)] + 3 * size_t(x);
            const int n = ++count[size_t(c)];
            Sum* sum = &sums[3 * size_t(c)];
            sum[0] += px[0], sum[1] += px[1], sum[2] += px[2];
            if (lead && (n > count[size_t(mode)] || (n == count[size_t(mode)] && c < mode)))
                mode = c;
        }
    };
    // True when the leader lost a pixel: another class may lead now.
    auto remove = [&](int x) {
        bool leaderShrank = false;
        for (int k = 0; k < rowsInWindow; ++k) {
            const int c = classRows[size_t(k)][x];
            const uint8_t* px = pixelRows[size_t(k)] + 3 * size_t(x);
            --count[size_t(c)];
            Sum* sum = &sums[3 * size_t(c)];
            sum[0] -= px[0], sum[1] -= px[1], sum[2] -= px[2];
            leaderShrank |= c == mode;
        }
        return leaderShrank;
    };
    for (int x = 0; x <= std::min(w - 1, r); ++x)
        add(x, false);
    recount();
    uint8_t* out = d.Row(i);
    for (int x = 0; x < w; ++x) {
        if (x > 0) {
            const bool shrank = x - r - 1 >= 0 && remove(x - r - 1);
            if (x + r < w)
                add(x + r, !shrank);
            if (shrank)
                recount();
        }
        const Sum* sum = &sums[3 * size_t(mode)];
        int bgr[3];
        if constexpr (sizeof(Sum) == 4) {
            // Sums below 2^31 over counts below 2^23: the rounded quotient of doubles is never
            // within a rounding step of the next integer, so truncating it is the integer
            // quotient, three pipelined divisions instead of three integer ones in a row.
            const double n = count[size_t(mode)];
            bgr[0] = int(sum[0] / n), bgr[1] = int(sum[1] / n), bgr[2] = int(sum[2] / n);
        } else {
            const Sum n = count[size_t(mode)];
            bgr[0] = int(sum[0] / n), bgr[1] = int(sum[1] / n), bgr[2] = int(sum[2] / n);
        }
        OilPaintBoost(bgr, boost);
        for (int c = 0; c < 3; ++c)
            out[3 * x + c] = uint8_t(bgr[c]);
    }
}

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
    // Every byte is written below: no need to clear 24 MB of a full picture first.
    std::unique_ptr<uint8_t[]> classes(new (std::nothrow) uint8_t[size_t(w) * size_t(std::max(1, bottom - top))]);
    if (!classes)
        return 0;
    const int64_t pixels = int64_t(w) * (rows.end - rows.first);
    // Rows go to the library's threads as they come free: a slider step on a busy machine waits
    // for no thread that was handed a fixed share and then lost its processor.
    if (!ForEachRowOf(p, bottom - top, pixels, 0.0, 0.2, [&](int k) {
            const uint8_t* in = s.Row(top + k);
            uint8_t* c = classes.get() + size_t(k) * size_t(w);
            for (int x = 0; x < w; ++x, in += 3)
                c[x] = uint8_t(((5 * in[1] + 2 * in[2] + in[0]) >> 3) >> shift);
        }))
        return 0;
    // The window slides along the row: per class a count and the channel sums, a column entering
    // on the right and one leaving on the left. The commonest class is kept as the window moves
    // and counted afresh only when a leaving pixel was of it, so a pixel costs O(radius) mostly.
    // Sums fit 32 bits up to a window of 8 million pixels (and divide in half the time).
    const int64_t windowArea = std::min<int64_t>(2 * r + 1, w) * std::min<int64_t>(2 * r + 1, h);
    const bool painted = windowArea * 255 <= INT32_MAX
                             ? ForEachRowOf(p, rows.end - rows.first, pixels, 0.2, 1.0,
                                            [&](int k) { PaintRow<int32_t>(d, s, classes.get(), top, rows.first + k, r, classCount, p.value3); })
                             : ForEachRowOf(p, rows.end - rows.first, pixels, 0.2, 1.0,
                                            [&](int k) { PaintRow<int64_t>(d, s, classes.get(), top, rows.first + k, r, classCount, p.value3); });
    return painted ? 1 : 0;
}

CDIBPtr COilPaint::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<COilPaintParams>(source, params, &Paint);
}
