/*
 * Three effects on 24-bit images: block means, tiles shifted over a flat colour, and pixels
 * fetched from a random spot nearby. Each RunBasic hands its worker to RunWithParams; the worker
 * opens both images, derives its sizes from the diagonal and writes the destination while reading
 * picture data only from the source. The two random effects seed their generator from a parameter,
 * so the order of the draws is part of the result. A worker returns 0 if the images do not fit or
 * ReportRow gives false.
 */
#include "Effects/CellEffects.h"

#include "Effects/EffectRandom.h"
#include "Effects/RawImage.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool OpenPair24(const BITMAPINFOHEADER* dh, const uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                RawImage& d, RawImage& s) {
    return d.Set(dh, db) && s.Set(sh, sb) && s.bits == 24 && d.bits == 24 && d.SameSize(s);
}

// The products are taken in double because width * width would overflow an int from 46341 pixels
// on.
double Diagonal(const RawImage& s) { return std::sqrt(double(s.width) * s.width + double(s.height) * s.height); }

// A size of at least one pixel from a fraction of a length; far beyond any image it stays there.
int AtLeastOne(double v) { return int(std::clamp(v, 1.0, 1e9)); }

}  // namespace

// A setting of 50 on a diagonal of 1000 gives 0.5 * 100 = 50 pixels; setting 1 on a diagonal of
// 500 gives 0.5, raised to 1 so that the loops stepping by it advance.
int PixelateCellSize(int setting, double diagonal) {
    return AtLeastOne(std::clamp(setting, 1, 100) / 100.0 * (diagonal * 0.1));
}

int CPixelate::Pixelate(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                        const CPixelateParams& p) {
    RawImage d, s;
    if (!OpenPair24(dh, db, sh, sb, d, s))
        return 0;
    const int cw = PixelateCellSize(p.strength, Diagonal(s));
    const int ch = p.value3 ? cw : PixelateCellSize(p.value2, Diagonal(s));
    // The step is cut to what is left, so the last cells may be smaller: height 10 with ch 4 gives
    // rows 0..3, 4..7 and 8..9.
    for (int y0 = 0; y0 < s.height; y0 += std::min(ch, s.height - y0)) {
        const int y1 = y0 + std::min(ch, s.height - y0);
        for (int x0 = 0; x0 < s.width; x0 += std::min(cw, s.width - x0)) {
            const int x1 = x0 + std::min(cw, s.width - x0);
            // One cell may span a large image, and sums of 255 per pixel pass 32 bits beyond about
            // 16.8 million pixels.
            uint64_t sum[3] = {};
            for (int y = y0; y < y1; ++y)
                for (const uint8_t *px = s.Row(y) + 3 * size_t(x0), *end = s.Row(y) + 3 * size_t(x1); px < end; px += 3)
                    sum[0] += px[0], sum[1] += px[1], sum[2] += px[2];
            const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            const uint8_t mean[3] = {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)};
            for (int y = y0; y < y1; ++y)
                for (uint8_t *px = d.Row(y) + 3 * size_t(x0), *end = d.Row(y) + 3 * size_t(x1); px < end; px += 3)
                    std::memcpy(px, mean, 3);
        }
        if (!ReportRow(p, y0, s.height))
            return 0;
    }
    return 1;
}

int CScatteredTiles::Scatter(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                             const CScatteredTilesParams& p) {
    RawImage d, s;
    if (!OpenPair24(dh, db, sh, sb, d, s))
        return 0;
    win::CrtRandomState random(uint32_t(std::clamp(p.value6, 1, 999)));
    const double D = Diagonal(s);
    const int g = AtLeastOne(std::clamp(p.value4, 1, 1000) / 1000.0 * (D * 0.3));
    const int n = AtLeastOne(std::clamp(p.value1, 1, 1000) / 1000.0 * (D * 0.1));
    const int h = p.value3 ? n : AtLeastOne(std::clamp(p.value2, 1, 1000) / 1000.0 * (D * 0.1));
    const COLORREF c = COLORREF(p.value5);
    const uint8_t fill[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
    // Shifted tiles leave gaps, so the whole destination gets the fill colour first.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            std::memcpy(d.Row(y) + 3 * size_t(x), fill, 3);
    for (int r0 = 0; r0 < s.height; r0 += std::min(h, s.height - r0)) {
        for (int c0 = 0; c0 < s.width; c0 += std::min(n, s.width - c0)) {
            // One draw serves both axes, so a tile moves along a diagonal; where tiles overlap,
            // the later one wins.
            const int u = RandomUpTo(random.Next(), g) - g / 2;
            for (int i = 0; i < h && r0 + i < s.height; ++i) {
                const int ty = r0 + i + u;
                if (ty >= s.height)
                    break;  // every later row of the tile lies further out
                if (ty < 0)
                    continue;
                for (int j = 0; j < n && c0 + j < s.width; ++j) {
                    const int tx = c0 + j + u;
                    if (tx >= s.width)
                        break;
                    if (tx < 0)
                        continue;
                    // The outermost pixels of a tile become a border in the fill colour, so a tile
                    // 1 or 2 pixels wide or high shows no picture. The test uses the full tile
                    // size, so a tile cut short by the source's edge has no border on that side.
                    const bool inner = i > 0 && i < h - 1 && j > 0 && j < n - 1;
                    std::memcpy(d.Row(ty) + 3 * size_t(tx), inner ? s.Row(r0 + i) + 3 * size_t(c0 + j) : fill, 3);
                }
            }
        }
        if (!ReportRow(p, r0, s.height))
            return 0;
    }
    return 1;
}

int CSpread::Spread(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                    const CSpreadParams& p) {
    RawImage d, s;
    if (!OpenPair24(dh, db, sh, sb, d, s))
        return 0;
    win::CrtRandomState random(uint32_t(p.value3));
    const double D = Diagonal(s);
    // Diagonal 1000 with value1 50 gives a range of 5; value1 5 gives 0.5, truncated to 0, which
    // leaves that axis alone and makes no draws for it.
    const int ex = int(D * std::clamp(p.value1, 1, 1000) / 10000), ey = int(D * std::clamp(p.value2, 1, 1000) / 10000);
    for (int i = 0; i < s.height; ++i) {
        uint8_t* out = d.Row(i);
        for (int j = 0; j < s.width; ++j) {
            int sx = j, sy = i;
            if (ex != 0) {
                sx = j + RandomUpTo(random.Next(), ex) - ex / 2;
                // A target outside the image falls back to the pixel's own column, while the row
                // may still move.
                if (sx >= s.width || sx < 0)
                    sx = j;
            }
            if (ey != 0) {
                sy = i + RandomUpTo(random.Next(), ey) - ey / 2;
                if (sy >= s.height || sy < 0)
                    sy = i;
            }
            std::memcpy(out + 3 * size_t(j), s.Row(sy) + 3 * size_t(sx), 3);
        }
        if (!ReportRow(p, i, s.height))
            return 0;
    }
    return 1;
}

CDIBPtr CPixelate::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CPixelateParams>(source, params, &Pixelate);
}

CDIBPtr CScatteredTiles::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CScatteredTilesParams>(source, params, &Scatter);
}

CDIBPtr CSpread::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CSpreadParams>(source, params, &Spread);
}
