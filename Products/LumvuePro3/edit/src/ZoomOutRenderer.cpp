/*
 * Draws pictures reduced in size, either by averaging a small box of source pixels for each
 * destination pixel or by taking the nearest one. The renderer also remembers, for window columns
 * and rows, which source pixel they came from, so a later repaint can skip the scaling arithmetic.
 * Init must succeed before anything is remembered; scaling or averaging then fills the maps, and
 * the repaint methods read them. Both passes write the same start maps, so the last writer at a
 * position decides what is found there.
 */
#include "Edit/ZoomOutRenderer.h"

#include "NearestRow.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Each destination column's (row's) first source pixel and count: per source pixel
// sum += destination count, and when the sum exceeds the source count the next cell starts.
struct Cells {
    std::vector<int32_t> start, count;
    void Build(int first, int srcCount, int dstCount) {
        // The loop's bound admits a cell index equal to dstCount, which the extra element covers.
        count.assign(size_t(dstCount) + 1, 0);
        start.assign(size_t(dstCount) + 1, first);
        int sum = 0, cell = 0;
        for (int c = 0; c < srcCount; ++c) {
            sum += dstCount;
            // Strictly greater, so a pixel that exactly fills a cell still belongs to it. For 5
            // source and 2 destination pixels the sum runs 2, 4, 6: the third pixel opens cell 1,
            // giving counts 2 and 3 and starts first and first + 2.
            if (sum > srcCount && cell < dstCount) {
                ++cell;
                start[size_t(cell)] = first + c;
                sum -= srcCount;
            }
            ++count[size_t(cell)];
        }
    }
};

// The mean of an s × s box from (col, row): s = 8, 4 or 2 for cells of at least 8, 4 or 2 pixels
// (bilevel pictures at least 2), else the pixel itself. A box past the image's edge repeats it.
void BoxMean(const CanvasSourceImage& image, int col, int row, int n, uint8_t* out) {
    // Only powers of two are used, so the mean is a shift. A cell of 5 pixels averages a 4 x 4 box
    // from its first pixel and leaves the rest unread.
    const int s = n >= 8 ? 8 : n >= 4 ? 4 : (n > 1 || image.bitCount == 1) ? 2 : 1;
    if (s == 1) {
        image.Pixel(image.Row(row), col, out);
        return;
    }
    // The box holds 64, 16 or 4 pixels, hence shifts of 6, 4 and 2; fractions are dropped.
    const int shift = s == 8 ? 6 : s == 4 ? 4 : 2;
    uint32_t b = 0, g = 0, r = 0;
    uint8_t p[3];
    for (int dy = 0; dy < s; ++dy) {
        // Clamping to the last row and column keeps a box that starts near the edge inside the
        // image.
        const uint8_t* line = image.Row(std::min(row + dy, image.height - 1));
        for (int dx = 0; dx < s; ++dx) {
            image.Pixel(line, std::min(col + dx, image.width - 1), p);
            b += p[0], g += p[1], r += p[2];
        }
    }
    out[0] = uint8_t(b >> shift), out[1] = uint8_t(g >> shift), out[2] = uint8_t(r >> shift);
}

// The averaged pixels of the job's clip; rowCell (colCell) answers a window row's (column's)
// first source pixel and count, a negative start for none.
template <class RowCell, class ColCell>
bool AverageRows(const CanvasDrawJob& job, RowCell rowCell, ColCell colCell) {
    const RECT& d = job.rects.dest;
    // The row buffer is indexed from the destination's left edge, not the clip's, so it must hold
    // the full destination width even for a narrow clip.
    if (size_t(d.right - d.left) > job.rowCapacity) return false;
    const int x0 = std::max(job.clip.left, d.left), x1 = std::min(job.clip.right, d.right);
    // Nothing visible counts as drawn, not as a failure.
    if (x0 >= x1) return true;
    // Rows may be worked on in parallel, so the body reads shared data and writes only to the
    // buffer it is handed.
    job.ForRows(true, [&](int y, uint8_t* buffer) {
        const std::pair<int, int> rc = rowCell(y);
        // A row without a source is left undrawn, whereas a column without one is painted black.
        if (rc.first < 0) return;
        for (int x = x0; x < x1; ++x) {
            uint8_t* out = buffer + 3 * size_t(x - d.left);
            const std::pair<int, int> cc = colCell(x);
            if (cc.first < 0) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // The smaller count picks the box, so a cell 9 wide and 5 high is averaged over 4 x 4.
            BoxMean(*job.image, cc.first, rc.first, std::min(cc.second, rc.second), out);
        }
        job.Finish(buffer, x0 - d.left, y, x1 - x0);
    });
    return true;
}

// Averaging is for reductions: the source at least as large as the destination both ways.
bool CanAverage(const CanvasDrawJob& job) {
    // Callers rely on this check before building cells: it guarantees positive destination sizes,
    // without which the vectors in Build would get a meaningless length.
    if (!job.image || !job.sink || !job.row) return false;
    const RECT& s = job.rects.source;
    const RECT& d = job.rects.dest;
    return d.right > d.left && d.bottom > d.top && s.right - s.left >= d.right - d.left &&
           s.bottom - s.top >= d.bottom - d.top;
}

struct JobCells {
    Cells columns, rows;
    // Must be given a job that passed CanAverage.
    explicit JobCells(const CanvasDrawJob& job) {
        const RECT& s = job.rects.source;
        const RECT& d = job.rects.dest;
        columns.Build(s.left, s.right - s.left, d.right - d.left);
        rows.Build(s.top, s.bottom - s.top, d.bottom - d.top);
    }
};

// Subtracting the destination's origin turns window positions into cell indices. The cells are
// held by reference, so they must live until the call returns; a temporary in the call does.
template <class Cellish>
bool AverageFromCells(const CanvasDrawJob& job, const Cellish& cells) {
    const RECT& d = job.rects.dest;
    return AverageRows(
        job,
        [&](int y) {
            const size_t j = size_t(y - d.top);
            return std::pair<int, int>(cells.rows.start[j], cells.rows.count[j]);
        },
        [&](int x) {
            const size_t i = size_t(x - d.left);
            return std::pair<int, int>(cells.columns.start[i], cells.columns.count[i]);
        });
}

}  // namespace

// The one-off form: it computes the cells for this job and keeps nothing.
bool DrawDIBZoomedOut(const CanvasDrawJob& job) {
    if (!CanAverage(job)) return false;
    return AverageFromCells(job, JobCells(job));
}

int ZoomOutRenderer::Init(int width, int height) {
    // Works once: a renderer that already has maps refuses a second size.
    if (m_mapWidth > 0 || width <= 0 || height <= 0) return -1;
    try {
        // -1 marks a position with no source pixel yet.
        m_columnMap.assign(size_t(width), -1);
        m_rowMap.assign(size_t(height), -1);
        m_columnCounts.assign(size_t(width), 0);
        m_rowCounts.assign(size_t(height), 0);
    } catch (const std::bad_alloc&) {
        // The sizes are still unset here, so after a failed allocation the maps count as absent
        // and Init may be tried again.
        m_columnMap.clear(), m_rowMap.clear(), m_columnCounts.clear(), m_rowCounts.clear();
        return -1;
    }
    m_mapWidth = width;
    m_mapHeight = height;
    return 0;
}

// Scales one row by nearest neighbour and notes on the way where each pixel came from. Without
// maps the row is still scaled and just nothing is noted.
template <class Fetch>
uint8_t* ZoomOutRenderer::Record(Fetch fetch, int srcCount, uint8_t* dst, int dstCount, int sourceRow, int windowY,
                                 int firstColumn, int windowX) {
    // Map index is window position plus kMapMargin, so positions slightly left of or above the
    // window still have a slot. Every reader must add the same margin.
    const int rowIndex = windowY + kMapMargin;
    if (m_mapHeight > 0 && rowIndex >= 0 && rowIndex < m_mapHeight) m_rowMap[size_t(rowIndex)] = sourceRow;
    m_recorded = m_mapWidth > 0;
    return ScaleNearest(fetch, srcCount, dst, dstCount, [&](int i, int s) {
        const int index = windowX + i + kMapMargin;
        // Stored as a column of the whole image: with firstColumn 100, the row's source pixel 7 is
        // noted as 107.
        if (index >= 0 && index < m_mapWidth) m_columnMap[size_t(index)] = firstColumn + s;
    });
}

// src points at the first source pixel wanted, so firstColumn goes into the map alone and does not
// move the read.
uint8_t* ZoomOutRenderer::ScaleRow24(const uint8_t* src, int srcCount, uint8_t* dst, int dstCount, int sourceRow,
                                     int windowY, int firstColumn, int windowX) {
    return Record(
        [src](int s, uint8_t* out) {
            const uint8_t* p = src + 3 * size_t(s);
            out[0] = p[0], out[1] = p[1], out[2] = p[2];
        },
        srcCount, dst, dstCount, sourceRow, windowY, firstColumn, windowX);
}

uint8_t* ZoomOutRenderer::ScaleRow555(const uint8_t* src, int srcCount, uint8_t* dst, int dstCount, int sourceRow,
                                      int windowY, int firstColumn, int windowX) {
    // An image with only its bit count set, borrowed for its 16-bit pixel conversion. As with
    // 24-bit rows, src already points at the first pixel wanted.
    CanvasSourceImage widen;
    widen.bitCount = 16;
    return Record([&](int s, uint8_t* out) { widen.Pixel(src, s, out); }, srcCount, dst, dstCount, sourceRow,
                  windowY, firstColumn, windowX);
}

uint8_t* ZoomOutRenderer::ScaleRow(const CanvasSourceImage& image, const uint8_t* row, int srcCount, uint8_t* dst,
                                   int dstCount, int sourceRow, int windowY, int firstColumn, int windowX) {
    // Here row is the start of the image's row, so firstColumn is added when reading as well as
    // when recording.
    return Record([&](int s, uint8_t* out) { image.Pixel(row, firstColumn + s, out); }, srcCount, dst, dstCount,
                  sourceRow, windowY, firstColumn, windowX);
}

// Repaints by nearest neighbour from the recorded positions. Answers false until a row has been
// recorded, so the caller can draw another way.
bool ZoomOutRenderer::RenderFromMaps(const CanvasDrawJob& job) const {
    if (!m_recorded || !job.image || !job.sink || !job.row) return false;
    const CanvasSourceImage& image = *job.image;
    const RECT& d = job.rects.dest;
    if (size_t(d.right - d.left) > job.rowCapacity) return false;
    const int x0 = std::max(job.clip.left, d.left), x1 = std::min(job.clip.right, d.right);
    if (x0 >= x1) return true;
    // A gather per pixel, on one thread as the nearest-neighbour pass.
    job.ForRows(false, [&](int y, uint8_t* buffer) {
        const int source = RowAt(y);
        // The maps may have been recorded for a larger picture than the job's, so each position is
        // checked against this image.
        if (source < 0 || source >= image.height) return;
        const uint8_t* row = image.Row(source);
        for (int x = x0; x < x1; ++x) {
            uint8_t* out = buffer + 3 * size_t(x - d.left);
            const int column = ColumnAt(x);
            if (column < 0 || column >= image.width) out[0] = out[1] = out[2] = 0;
            else image.Pixel(row, column, out);
        }
        job.Finish(buffer, x0 - d.left, y, x1 - x0);
    });
    return true;
}

// Stores the cells before drawing, so that RenderAveragedCached can repeat the result without
// building them again.
bool ZoomOutRenderer::RenderAveraged(const CanvasDrawJob& job) {
    if (!CanAverage(job)) return false;
    const JobCells cells(job);
    const RECT& d = job.rects.dest;
    for (int i = 0; i < d.right - d.left; ++i) {
        const int index = d.left + i + kMapMargin;
        // Positions beyond the maps are drawn but not remembered.
        if (index < 0 || index >= m_mapWidth) continue;
        m_columnMap[size_t(index)] = cells.columns.start[size_t(i)];
        m_columnCounts[size_t(index)] = cells.columns.count[size_t(i)];
    }
    for (int j = 0; j < d.bottom - d.top; ++j) {
        const int index = d.top + j + kMapMargin;
        if (index < 0 || index >= m_mapHeight) continue;
        m_rowMap[size_t(index)] = cells.rows.start[size_t(j)];
        m_rowCounts[size_t(index)] = cells.rows.count[size_t(j)];
    }
    // Without maps nothing was stored, and the cached form must keep refusing.
    m_counted = m_mapWidth > 0;
    m_countedRows = d.bottom - d.top;
    return AverageFromCells(job, cells);
}

// Takes starts and counts from the maps instead of the job's rectangles. A position that was never
// filled has start -1, so its row is skipped or its pixel is black.
bool ZoomOutRenderer::RenderAveragedCached(const CanvasDrawJob& job) const {
    if (!m_counted || !CanAverage(job)) return false;
    return AverageRows(
        job,
        [&](int y) {
            const int index = y + kMapMargin;
            // Outside the maps the answer is a negative start, which AverageRows takes as no
            // source.
            if (index < 0 || index >= m_mapHeight) return std::pair<int, int>(-1, 0);
            return std::pair<int, int>(m_rowMap[size_t(index)], m_rowCounts[size_t(index)]);
        },
        [&](int x) {
            const int index = x + kMapMargin;
            if (index < 0 || index >= m_mapWidth) return std::pair<int, int>(-1, 0);
            return std::pair<int, int>(m_columnMap[size_t(index)], m_columnCounts[size_t(index)]);
        });
}

// Gives the source column under a window column, or -1 outside the map or where nothing was
// recorded.
int ZoomOutRenderer::ColumnAt(int windowX) const {
    const int index = windowX + kMapMargin;
    return index >= 0 && index < m_mapWidth ? m_columnMap[size_t(index)] : -1;
}

int ZoomOutRenderer::RowAt(int windowY) const {
    const int index = windowY + kMapMargin;
    return index >= 0 && index < m_mapHeight ? m_rowMap[size_t(index)] : -1;
}
