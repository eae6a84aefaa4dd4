/*
 * Repaints a 24-bit picture as flat patches, each in the mean colour of its pixels, parted by
 * black seams. Seed points are scattered over a coarse grid, then grow ring by ring in turn,
 * claiming free pixels and adding their source colours to the cell's sums. The result is written
 * only after the growth ends, when the means are known, so a cancel leaves its pixels untouched.
 */
#include "Effects/StainedGlass.h"

#include "Effects/EffectRandom.h"
#include "Effects/RawImage.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Cell {
    int x = 0, y = 0;
    int64_t count = 0;
    int64_t sum[3] = {};  // blue, green, red
    bool finished = false;
};

}  // namespace

// Cell sides are thousandths of the picture's sides, but at least 3 pixels: a size of 50 on 1000 x
// 600 gives 50 x 30 and 20 * 21 = 420 cells. A picture under 3 pixels wide gets no cells, so Glaze
// copies it unchanged.
StainedGlassGrid MakeStainedGlassGrid(int cellSize, int width, int height) {
    StainedGlassGrid g;
    g.cellWidth = int(std::clamp(cellSize / 1000.0 * width, 3.0, 1e9));
    g.cellHeight = int(std::clamp(cellSize / 1000.0 * height, 3.0, 1e9));
    g.cells = int64_t(width / g.cellWidth) * int64_t(height / g.cellHeight + 1);
    return g;
}

int CStainedGlass::Glaze(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                         const CStainedGlassParams& p) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return 0;
    const int W = s.width, H = s.height;
    const size_t total = size_t(W) * size_t(H);
    const StainedGlassGrid grid = MakeStainedGlassGrid(p.value1, W, H);
    std::vector<Cell> cells;
    std::vector<int32_t> owner;
    std::vector<uint8_t> seam;
    try {
        cells.resize(size_t(grid.cells));
        owner.assign(total, -1);
        seam.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    win::CrtRandomState random(uint32_t(p.value2));
    for (int gx = 0, gy = 0; Cell& c : cells) {
        // x may come out as W and y as H, one past the last pixel; the bounds test in the growth
        // loop keeps such a seed from writing outside.
        c.x = std::min(W, RandomUpTo(random.Next(), grid.cellWidth) + gx);
        c.y = std::min(H, gy + RandomUpTo(random.Next(), grid.cellHeight));
        gx += grid.cellWidth;
        if (gx > W) {
            gx = 0;
            gy += grid.cellHeight;
            if (gy > H)
                gy = 0;
        }
    }
    size_t claimed = 0;
    const double diagonal = std::sqrt(double(W) * W + double(H) * H);
    for (int r = 1; claimed < total && r <= diagonal; ++r) {
        // About 0.4 pixel of arc, so neighbouring samples land on the same or adjoining pixels; at
        // r = 1 it is 0.38 radians, 17 samples.
        const float step = float(std::atan2(0.4, double(r)));
        for (size_t k = 0; k < cells.size(); ++k) {
            Cell& c = cells[k];
            if (c.finished)
                continue;
            bool grew = false;
            for (float t = 0; t <= 6.2831855f; t += step) {
                // Truncation towards zero pulls samples inwards, which is how ring 1 reaches the
                // seed pixel itself.
                const int px = int(std::cos(double(t)) * r) + c.x, py = int(std::sin(double(t)) * r) + c.y;
                if (px < 0 || px >= W || py < 0 || py >= H)
                    continue;
                const size_t at = size_t(py) * size_t(W) + size_t(px);
                if (owner[at] != -1)
                    continue;
                // Only the pixel claimed later is marked as seam here; the neighbour's own mark
                // stays as it is.
                owner[at] = int32_t(k);
                // Neighbours by linear index: a row's ends meet the neighbouring rows' ends.
                for (int64_t dy : {-int64_t(W), int64_t(0), int64_t(W)})
                    for (int64_t dx : {-1, 0, 1}) {
                        const int64_t n = int64_t(at) + dy + dx;
                        if ((dy || dx) && n >= 0 && n < int64_t(total) && owner[size_t(n)] != -1 &&
                            owner[size_t(n)] != int32_t(k))
                            seam[at] = 1;
                    }
                // Seam pixels count towards the mean too, although they are painted black.
                const uint8_t* px3 = s.Row(py) + 3 * size_t(px);
                c.sum[0] += px3[0], c.sum[1] += px3[1], c.sum[2] += px3[2];
                ++c.count, ++claimed, grew = true;
            }
            if (p.progressFunc && !p.progressFunc(p.progressData, int(std::min<size_t>(claimed, INT32_MAX)),
                                                  int(std::min<size_t>(total, INT32_MAX))))
                return 0;
            // A ring that wins nothing retires the cell for good, even if free pixels lie farther
            // out.
            c.finished = !grew;
        }
    }
    // Pixels no cell reached keep their own colour rather than whatever the result held.
    for (int y = 0; y < H; ++y) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < W; ++x) {
            const size_t at = size_t(y) * size_t(W) + size_t(x);
            uint8_t* o = out + 3 * size_t(x);
            if (owner[at] == -1) {
                std::memcpy(o, in + 3 * size_t(x), 3);
            } else if (seam[at]) {
                o[0] = o[1] = o[2] = 0;
            } else {
                // count is at least 1 here, since an owned pixel was counted when it was claimed.
                const Cell& c = cells[size_t(owner[at])];
                for (int ch = 0; ch < 3; ++ch)
                    o[ch] = uint8_t(c.sum[ch] / c.count);
            }
        }
    }
    return 1;
}

CDIBPtr CStainedGlass::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CStainedGlassParams>(source, params, &Glaze);
}

CDIBPtr CStainedGlass::RunWithDefaults(const CDIBPtr& source) { return Run(source, CStainedGlassParams{}); }
