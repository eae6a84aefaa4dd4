/*
 * Reduces 24-bit rows to a palette of at most 256 colours in two passes. PrescanRow counts the
 * colours of every row, FinishPrescan cuts the occupied colour space into boxes and averages each
 * into a palette entry, and QuantizeRow then maps pixels to indexes, with error diffusion if
 * asked. m_histogram serves both passes: first it holds pixel counts, then, zeroed, a cache of
 * palette indexes filled on demand by Lookup. Rows must therefore not be prescanned once mapping
 * has begun.
 */
#include "ImageLib/MedianCutQuantizer.h"

#include "QuantizerTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Bounds are inclusive and count histogram cells: 0 to 31 for blue and red, 0 to 63 for green.
// `volume` is a squared weighted diagonal, 0 for a single cell, and `colorCount` counts occupied
// cells, not pixels.
struct Box {
    int bmin, bmax, gmin, gmax, rmin, rmax;
    int64_t volume;
    int64_t colorCount;
};

class Cutter {
public:
    explicit Cutter(const std::vector<uint16_t>& h) : m_h(h) {}

    // Cell (1, 2, 3) lies at (1 * 64 + 2) * 32 + 3 = 2115. PrescanRow fills the same vector
    // through Cell(), so both must use one layout.
    uint16_t At(int b, int g, int r) const { return m_h[(size_t(b) * 64 + size_t(g)) * 32 + size_t(r)]; }

    // The chosen axis (0 blue, 1 green, 2 red) is pinned to v, so its loop runs once while the
    // other two cover the box.
    bool PlaneEmpty(const Box& x, int axis, int v) const {
        for (int b = axis == 0 ? v : x.bmin; b <= (axis == 0 ? v : x.bmax); ++b)
            for (int g = axis == 1 ? v : x.gmin; g <= (axis == 1 ? v : x.gmax); ++g)
                for (int r = axis == 2 ? v : x.rmin; r <= (axis == 2 ? v : x.rmax); ++r)
                    if (At(b, g, r))
                        return false;
        return true;
    }

    // Moves each bound inwards to the first plane with a counted colour, then recomputes both
    // measures. The end planes are then occupied, which ensures that both halves of a later cut
    // hold colours. A box with no colours keeps its bounds.
    void Shrink(Box& x) const {
        int* lo[3] = {&x.bmin, &x.gmin, &x.rmin};
        int* hi[3] = {&x.bmax, &x.gmax, &x.rmax};
        for (int axis = 0; axis < 3; ++axis) {
            if (*hi[axis] > *lo[axis]) {
                for (int v = *lo[axis]; v <= *hi[axis]; ++v)
                    if (!PlaneEmpty(x, axis, v)) {
                        *lo[axis] = v;
                        break;
                    }
                for (int v = *hi[axis]; v >= *lo[axis]; --v)
                    if (!PlaneEmpty(x, axis, v)) {
                        *hi[axis] = v;
                        break;
                    }
            }
        }
        // The factors are cell size times colour weight: 8 * 1 for blue, 4 * 3 for green, 8 * 2
        // for red. The full cube gives 248, 756 and 496, so a volume of 879056.
        const int64_t db = 8 * (x.bmax - x.bmin), dg = 12 * (x.gmax - x.gmin), dr = 16 * (x.rmax - x.rmin);
        x.volume = db * db + dg * dg + dr * dr;
        int64_t count = 0;
        for (int b = x.bmin; b <= x.bmax; ++b)
            for (int g = x.gmin; g <= x.gmax; ++g)
                for (int r = x.rmin; r <= x.rmax; ++r)
                    if (At(b, g, r))
                        ++count;
        x.colorCount = count;
    }

private:
    const std::vector<uint16_t>& m_h;
};

}  // namespace

CMedianCutQuantizer::CMedianCutQuantizer(int desiredColors, bool dither, int width, const uint8_t* colors)
    : m_dither(dither), m_width(std::max(width, 0)), m_colors(std::clamp(desiredColors, 1, 256)),
      m_histogram(size_t(32) * 64 * 32, 0) {
    if (colors) {
        for (int i = 0; i < m_colors; ++i)
            for (int c = 0; c < 3; ++c)
                m_colorMap[c][i] = colors[3 * i + c];
    }
    quant::FillClampTable(m_clamp);
    if (m_dither) {
        // Room for two pixels more than the row, so errors can be carried past its ends.
        m_errors.assign(size_t(3) * size_t(m_width) + 6, 0);
        for (int e = -255; e <= 255; ++e) {
            const int a = e < 0 ? -e : e;
            // Small errors pass unchanged, those from 16 to 47 grow at half speed and larger ones
            // stop at 32: 10 stays 10, 40 becomes 28, 100 becomes 32. This limits the streaks that
            // large errors would drag across the picture.
            const int limited = a < 16 ? a : a < 48 ? 16 + (a - 16) / 2 : 32;
            m_errorLimit[e + 255] = e < 0 ? -limited : limited;
        }
    }
}

void CMedianCutQuantizer::PrescanRow(const uint8_t* row) {
    for (int x = 0; x < m_width; ++x) {
        uint16_t& cell = m_histogram[Cell(row[3 * x] >> 3, row[3 * x + 1] >> 2, row[3 * x + 2] >> 3)];
        // Stops at the maximum, because a wrap to 0 would make the most frequent colour look
        // absent.
        if (cell != 0xFFFF)
            ++cell;
    }
}

void CMedianCutQuantizer::FinishPrescan() {
    Cutter cutter(m_histogram);
    std::vector<Box> boxes;
    boxes.reserve(size_t(m_colors));
    boxes.push_back({0, 31, 0, 63, 0, 31, 0, 0});
    cutter.Shrink(boxes[0]);
    const int wanted = m_colors;
    while (int(boxes.size()) < wanted) {
        // The first half of the cuts goes to the boxes with the most colours, the rest to the
        // largest ones. For 256 colours the change comes once there are 129 boxes.
        const bool byCount = int(boxes.size()) * 2 <= wanted;
        int pick = -1;
        int64_t best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const int64_t key = byCount ? boxes[i].colorCount : boxes[i].volume;
            if (boxes[i].volume > 0 && key > best) {
                best = key;
                pick = int(i);
            }
        }
        // Nothing is left to cut: each box is a single cell, or no pixel was counted. The palette
        // then has fewer colours than requested.
        if (pick < 0)
            break;
        Box& old = boxes[size_t(pick)];
        const int eb = 8 * (old.bmax - old.bmin), eg = 12 * (old.gmax - old.gmin), er = 16 * (old.rmax - old.rmin);
        // Green wins ties, red must beat green, and blue must beat both. The chosen axis spans at
        // least two cells because the box has a volume above 0.
        int axis = 1;
        if (er > eg)
            axis = 2;
        if (eb > eg && eb > er)
            axis = 0;
        Box fresh = old;
        int* lo[3] = {&old.bmin, &old.gmin, &old.rmin};
        int* hi[3] = {&old.bmax, &old.gmax, &old.rmax};
        int* newLo[3] = {&fresh.bmin, &fresh.gmin, &fresh.rmin};
        // Cells 10 to 13 are cut into 10 to 11 and 12 to 13.
        const int lb = (*lo[axis] + *hi[axis]) / 2;
        *hi[axis] = lb;
        *newLo[axis] = lb + 1;
        cutter.Shrink(old);
        cutter.Shrink(fresh);
        boxes.push_back(fresh);
    }
    m_colors = int(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& x = boxes[i];
        int64_t total = 0, sb = 0, sg = 0, sr = 0;
        for (int b = x.bmin; b <= x.bmax; ++b)
            for (int g = x.gmin; g <= x.gmax; ++g)
                for (int r = x.rmin; r <= x.rmax; ++r) {
                    const int64_t n = cutter.At(b, g, r);
                    if (!n)
                        continue;
                    total += n;
                    // Each cell counts with its centre value, weighted by its pixels. Blue cell 10
                    // with 3 pixels and cell 11 with 1 give 84 * 3 + 92 = 344, and (344 + 2) / 4 =
                    // 86; half the total is added for rounding.
                    sb += (8 * b + 4) * n;
                    sg += (4 * g + 2) * n;
                    sr += (8 * r + 4) * n;
                }
        if (total) {
            m_colorMap[0][i] = uint8_t((sb + total / 2) / total);
            m_colorMap[1][i] = uint8_t((sg + total / 2) / total);
            m_colorMap[2][i] = uint8_t((sr + total / 2) / total);
        }
    }
    // From here on 0 means "no index cached", so leftover counts would be read as palette indexes.
    std::fill(m_histogram.begin(), m_histogram.end(), 0);
}

// Reads m_colors entries, a number FinishPrescan may have lowered. Cached indexes belong to the
// old colours and are dropped.
void CMedianCutQuantizer::SetColorMap(const RGBQUAD* colors) {
    for (int i = 0; i < m_colors; ++i) {
        m_colorMap[0][i] = colors[i].rgbBlue;
        m_colorMap[1][i] = colors[i].rgbGreen;
        m_colorMap[2][i] = colors[i].rgbRed;
    }
    std::fill(m_histogram.begin(), m_histogram.end(), 0);
}

// Fills a block of 4 x 8 x 4 cells around the given one, since neighbouring colours are likely to
// follow. Colours too far from the whole block are sorted out first, so the cell loops compare
// only a few.
void CMedianCutQuantizer::FillInverse(int b5, int g6, int r5) {
    const int bb = b5 >> 2, gb = g6 >> 3, rb = r5 >> 2;
    // Centres of the block's first cells, with the last ones below. b5 = 13 gives bb = 3 and blue
    // centres from 100 to 124.
    const int minb = bb * 32 + 4, ming = gb * 32 + 2, minr = rb * 32 + 4;
    const int maxb = minb + 24, maxg = ming + 28, maxr = minr + 24;
    const int mins[3] = {minb, ming, minr}, maxs[3] = {maxb, maxg, maxr};
    const int centres[3] = {(minb + maxb) >> 1, (ming + maxg) >> 1, (minr + maxr) >> 1};
    const int scale[3] = {1, 3, 2};

    int64_t nearest[256];
    int64_t minFarthest = INT64_MAX;
    for (int i = 0; i < m_colors; ++i) {
        int64_t near = 0, far = 0;
        for (int c = 0; c < 3; ++c) {
            const int v = m_colorMap[c][i];
            int64_t dn, df;
            // Per axis, dn is the distance to the nearest edge of the block and df to the
            // farthest. For a blue block of 4 to 28, v = 40 gives 12 and 36, while v = 10 lies
            // inside and gives 0 and 18; signs vanish in the squares.
            if (v < mins[c]) {
                dn = (v - mins[c]) * scale[c];
                df = (v - maxs[c]) * scale[c];
            } else if (v > maxs[c]) {
                dn = (v - maxs[c]) * scale[c];
                df = (v - mins[c]) * scale[c];
            } else {
                dn = 0;
                df = (v <= centres[c] ? v - maxs[c] : v - mins[c]) * scale[c];
            }
            near += dn * dn;
            far += df * df;
        }
        nearest[i] = near;
        minFarthest = std::min(minFarthest, far);
    }
    int candidates[256];
    int count = 0;
    for (int i = 0; i < m_colors; ++i)
        if (nearest[i] <= minFarthest)
            candidates[count++] = i;

    for (int ib = 0; ib < 4; ++ib)
        for (int ig = 0; ig < 8; ++ig)
            for (int ir = 0; ir < 4; ++ir) {
                const int cb = minb + 8 * ib, cg = ming + 4 * ig, cr = minr + 8 * ir;
                int64_t best = INT64_MAX;
                int winner = 0;
                for (int k = 0; k < count; ++k) {
                    const int i = candidates[k];
                    const int64_t db = (cb - m_colorMap[0][i]) * 1, dg = (cg - m_colorMap[1][i]) * 3,
                                  dr = (cr - m_colorMap[2][i]) * 2;
                    const int64_t d = db * db + dg * dg + dr * dr;
                    if (d < best) {
                        best = d;
                        winner = i;
                    }
                }
                // Stored as index + 1 to keep 0 free for "not filled"; index 255 becomes 256,
                // which needs the 16-bit cell.
                m_histogram[Cell(bb * 4 + ib, gb * 8 + ig, rb * 4 + ir)] = uint16_t(winner + 1);
            }
}

// The inputs must be 0 to 255. Colours that share a cell get the same index, so the answer is
// exact only to the cell's precision.
int CMedianCutQuantizer::Lookup(int b, int g, int r) {
    const int b5 = b >> 3, g6 = g >> 2, r5 = r >> 3;
    uint16_t cell = m_histogram[Cell(b5, g6, r5)];
    if (cell == 0) {
        FillInverse(b5, g6, r5);
        cell = m_histogram[Cell(b5, g6, r5)];
    }
    return cell - 1;
}

void CMedianCutQuantizer::QuantizeRow(const uint8_t* in, uint8_t* out, int width) {
    // The error buffer was sized for m_width, so a wider request is cut down.
    width = std::clamp(width, 0, m_width);
    if (!m_dither) {
        for (int x = 0; x < width; ++x)
            out[x] = uint8_t(Lookup(in[3 * x], in[3 * x + 1], in[3 * x + 2]));
        return;
    }
    // The direction changes with each dithered row, so errors don't all drift to one side. Rows
    // must come in image order, one call each, because the errors carry over.
    const int dir = m_rightToLeft ? -1 : 1;
    m_rightToLeft = !m_rightToLeft;
    int x = dir > 0 ? 0 : width - 1;
    quant::Diffusion fs;
    int16_t* slots = m_errors.data();
    for (int i = 0; i < width; ++i, x += dir) {
        int value[3];
        // The table's offset of 256 makes room for sums below 0: pixel 5 with an error of -20
        // reads entry 241.
        for (int c = 0; c < 3; ++c)
            value[c] = m_clamp[256 + in[3 * x + c] + m_errorLimit[fs.Incoming(slots, x, c) + 255]];
        const int index = Lookup(value[0], value[1], value[2]);
        out[x] = uint8_t(index);
        // The error is measured from the corrected value, not the input pixel, so what earlier
        // pixels left over is passed on.
        for (int c = 0; c < 3; ++c)
            fs.Spread(slots, x, dir, c, value[c] - m_colorMap[c][index]);
    }
    if (width > 0)
        fs.Finish(slots, x - dir);
}

// `colors` needs room for m_colors entries, at most 256; the count is returned.
int CMedianCutQuantizer::GetColorMap(RGBQUAD* colors) const {
    for (int i = 0; i < m_colors; ++i)
        colors[i] = {m_colorMap[0][i], m_colorMap[1][i], m_colorMap[2][i], 0};
    return m_colors;
}

// Releases only the error buffer, which dithering needs, so it belongs after the last row. The
// palette stays readable.
void CMedianCutQuantizer::FreeTables() {
    m_errors.clear();
    m_errors.shrink_to_fit();
}
