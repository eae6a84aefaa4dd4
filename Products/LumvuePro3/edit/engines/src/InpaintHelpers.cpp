/*
 * Finds the boundary of a selection mask for an inpainting fill, relates it to the edges of the
 * picture, and converts between pixel regions and masks. MaskNeighbourhood reads the eight pixels
 * round a position of a MaskView, and the walks step along a boundary through its entries and
 * exits. Classified boundary pixels are filtered into edge points, and a walk from such a point
 * can find the texture patch that is copied back to it, changing both image and fill mask. Mask
 * rows count from the opposite end to the y that MemoryRowOf, crops and SpanRegion take, so
 * crossing over needs height - 1 - row.
 */
#include "EditEngines/InpaintHelpers.h"

#include "Effects/Parallel.h"
#include "Effects/PointEffects.h"
#include "Effects/RawImage.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace {

constexpr double kHalfPi = 1.570796325;
// 1,048,576 pixels, the area of a 1024 by 1024 picture.
constexpr int64_t kEdgeMapBandedPixels = int64_t(1) << 20;

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Direction of neighbour i in degrees, 0..360.
double NeighbourDegrees(int i) {
    // atan2 answers in -180..180, so directions towards smaller rows come out negative: (dx 0,
    // drow -1) gives -90, returned as 270.
    const double d = Degrees(std::atan2(double(MaskNeighbourhood::kDrow[i]), double(MaskNeighbourhood::kDx[i])));
    return d < 0 ? d + 360.0 : d;
}

// Whole pixels, rounded down: (0,0) to (3,4) is 5, and to (1,1) is 1. Comparisons between two
// results therefore tie for distances that differ by less than a pixel.
int TruncDistance(POINT a, POINT b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return int(std::trunc(std::sqrt(dx * dx + dy * dy)));
}

// Whether B or one of its eight neighbours is set at the position.
bool Meets(const MaskView& b, POINT p) {
    const MaskNeighbourhood n(b, p.x, p.y);
    return n.CentreSet() || n.AnySet();
}

// Walks stay one pixel inside the mask, where every neighbour is a pixel of it.
bool Inner(const MaskView& mask, POINT p) {
    return p.x >= 1 && p.y >= 1 && p.x < mask.Width() - 1 && p.y < mask.Height() - 1;
}

bool Has24(const CDIBPtr& image) { return !image.IsNull() && image->GetBits() && image->GetBitCount() == 24; }

// Null for a position outside the image or an image that is not 24-bit, so callers can work near
// the borders without clipping first.
uint8_t* Pixel24(const CDIBPtr& image, int x, int row) {
    if (!Has24(image) || x < 0 || row < 0 || x >= image->GetWidth() || row >= image->GetHeight())
        return nullptr;
    return image->GetScanLine(image->MemoryRowOf(image->GetHeight() - 1 - row)) + 3 * size_t(x);
}

void Paint(const CDIBPtr& image, int x, int row, uint8_t red, uint8_t green, uint8_t blue) {
    // Bytes of a 24-bit pixel lie in blue, green, red order.
    if (uint8_t* p = Pixel24(image, x, row))
        p[0] = blue, p[1] = green, p[2] = red;
}

}  // namespace

MaskView::MaskView(const CDIBPtr& mask) {
    // Three pixels each way is the least size at which some position has all eight neighbours in
    // the mask. A refused mask leaves the view invalid, which callers test through IsValid before
    // reading.
    if (mask.IsNull() || !mask->GetBits() || mask->GetBitCount() != 8 || mask->GetWidth() < 3 ||
        mask->GetHeight() < 3)
        return;
    m_mask = mask;
    m_width = mask->GetWidth();
    m_height = mask->GetHeight();
    m_first = mask->GetScanLine(mask->MemoryRowOf(m_height - 1));
    // The signed distance in bytes from row 0 to row 1, taken from two real scan lines so that it
    // holds for either memory order of the DIB; it can be negative.
    m_step = mask->GetScanLine(mask->MemoryRowOf(m_height - 2)) - m_first;
    m_valid = true;
}

MaskNeighbourhood::MaskNeighbourhood(const MaskView& mask, int x, int row)
    : m_x(x), m_row(row), m_centre(mask.At(x, row) != 0) {
    for (int i = 0; i < 8; ++i)
        m_set[i] = mask.At(x + kDx[i], row + kDrow[i]) != 0;
}

int MaskNeighbourhood::CountSet() const { return int(std::count(m_set, m_set + 8, true)); }

// An entry is a set neighbour whose predecessor in the ring is clear, the start of a run of set
// pixels. With only 2, 3 and 4 set, the entry is 2 and the exit is 4. The modulo joins 7 back to
// 0. A ring that is all set or all clear has no entry and returns 0. All eight flags are written
// either way.
int MaskNeighbourhood::FindEntries(bool flags[8]) const {
    int count = 0;
    for (int i = 0; i < 8; ++i)
        count += flags[i] = m_set[i] && !m_set[(i + 7) % 8];
    return count;
}

int MaskNeighbourhood::FindExits(bool flags[8]) const {
    int count = 0;
    for (int i = 0; i < 8; ++i)
        count += flags[i] = m_set[i] && !m_set[(i + 1) % 8];
    return count;
}

// The highest flagged index wins. The position is written only on success.
bool MaskNeighbourhood::PickLast(const bool flags[8], POINT& position) const {
    for (int i = 7; i >= 0; --i)
        if (flags[i]) {
            position = {m_x + kDx[i], m_row + kDrow[i]};
            return true;
        }
    return false;
}

bool MaskNeighbourhood::PickNearest(const bool flags[8], double degrees, POINT& position) const {
    int best = -1;
    double bestDistance = 1e9;
    for (int i = 0; i < 8; ++i) {
        if (!flags[i])
            continue;
        // Adding 720 keeps the dividend positive for angles in 0..360, and the shorter way round
        // is then taken. A neighbour at 0 against 350 degrees gives 370, reduced to 10, so the
        // distance is 10 and not 350.
        const double d = std::fabs(std::fmod(NeighbourDegrees(i) - degrees + 720.0, 360.0));
        const double around = std::min(d, 360.0 - d);
        // The strict comparison gives a tie to the lower index.
        if (around < bestDistance)
            best = i, bestDistance = around;
    }
    if (best < 0)
        return false;
    position = {m_x + kDx[best], m_row + kDrow[best]};
    return true;
}

bool MaskNeighbourhood::AnySet() const { return std::find(m_set, m_set + 8, true) != m_set + 8; }

// Averages only the neighbours that are clear in the mask and lie inside the image, with the
// division rounding down. The result is 0 when there are none, which is the same value as black.
COLORREF MaskNeighbourhood::MeanColourUnderClear(const CDIBPtr& image) const {
    int sum[3] = {0, 0, 0}, count = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t* p = m_set[i] ? nullptr : Pixel24(image, m_x + kDx[i], m_row + kDrow[i]);
        if (!p)
            continue;
        sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
        ++count;
    }
    // Guards the divisions below against a zero count.
    if (!count)
        return 0;
    return RGB(sum[2] / count, sum[1] / count, sum[0] / count);
}

RECT MaskBoundingBox(const CDIBPtr& mask) {
    // Top holds the largest row and bottom the smallest, the reverse of a picture rectangle, so
    // each field starts at the far end of its range. An empty or invalid mask leaves the seeds and
    // returns an inverted box, with left far greater than right.
    RECT box{999999, 0, 0, 999999};
    const MaskView view(mask);
    for (int row = 0; view.IsValid() && row < view.Height(); ++row) {
        const uint8_t* bytes = view.Row(row);
        const uint8_t* end = bytes + view.Width();
        const uint8_t* first = std::find_if(bytes, end, [](uint8_t b) { return b != 0; });
        if (first == end)
            continue;
        // Searches backwards from the row's end. A set byte is known to exist, so the search
        // cannot fail, and base() - 1 turns the reverse iterator into a pointer to that byte.
        const uint8_t* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                           [](uint8_t b) { return b != 0; }).base() - 1;
        box.left = std::min<LONG>(box.left, LONG(first - bytes));
        box.right = std::max<LONG>(box.right, LONG(last - bytes));
        box.top = std::max<LONG>(box.top, row);
        box.bottom = std::min<LONG>(box.bottom, row);
    }
    // Widened by two pixels on each side without clamping: columns 10..20 and rows 5..8 give left
    // 8, right 22, top 10, bottom 3. The box can reach past the mask, so users of it must clamp.
    return {box.left - 2, box.top + 2, box.right + 2, box.bottom - 2};
}

CDIBPtr EdgeMap(int width, int height, const uint8_t* bits, int threshold, PixelProgressFunc progress, void* data) {
    if (!bits || width <= 0 || height <= 0)
        return {};
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 24);
    if (image.IsNull())
        return {};
    // The caller's buffer must hold GetImageSize() bytes laid out as the new 24-bit DIB is, row
    // padding and row order included, because it is copied as one block.
    std::memcpy(image->GetBits(), bits, size_t(image->GetImageSize()));
    // The maps the fill asks for are crops around the selection, rebuilt every few passes: each
    // is a millisecond's work, which starting the band runner's threads (and waiting for the last
    // of them on a busy machine) would take longer than. Only a whole large picture's is banded.
    const bool banded = WorthParallel(int64_t(width) * height, kEdgeMapBandedPixels);
    CSobel sobel;
    CSobelParams sobelParams;
    sobelParams.progressFunc = progress;
    sobelParams.progressData = data;
    sobelParams.allowThreads = banded;
    // Gradient first, then the cut to two levels, then 8-bit grey, the only depth MaskView
    // accepts. A null result at any stage ends the work with a null map.
    const CDIBPtr edges = sobel.Run(image, sobelParams);
    if (edges.IsNull())
        return {};
    CThreshold cut;
    CThresholdParams cutParams;
    cutParams.threshold = threshold;
    cutParams.allowThreads = banded;
    const CDIBPtr binary = cut.Run(edges, cutParams);
    if (binary.IsNull())
        return {};
    return ConvertDIBFormat(binary, PF_GRAY8);
}

// Appends to records without clearing them and returns how many were added. A pixel of the scanned
// kind is recorded if at least one neighbour is of the other kind. Columns and rows are half-open
// ranges, clamped to the mask.
int ClassifyBoundaryPixels(const CDIBPtr& mask, std::vector<BoundaryPixel>& records, int firstColumn, int rowEnd,
                           int columnEnd, int firstRow, int inside, BoundaryScan scan) {
    const MaskView view(mask);
    if (!view.IsValid())
        return 0;
    // A range widened past the selection's edge stops one pixel inside the mask, or at its edge.
    const int margin = scan == BoundaryScan::OneInside ? 1 : 0;
    firstColumn = std::max(firstColumn, margin);
    firstRow = std::max(firstRow, margin);
    columnEnd = std::min(columnEnd, view.Width() - margin);
    rowEnd = std::min(rowEnd, view.Height() - margin);
    // Tells whether a position is of the scanned kind, which is the set pixels for a non-zero
    // `inside` and the clear ones for zero.
    auto isInside = [&](int x, int row) {
        // Up to the edge, the outside counts as the scanned kind: it is never a neighbour of the other.
        if (x < 0 || row < 0 || x >= view.Width() || row >= view.Height())
            return true;
        return (view.At(x, row) != 0) == (inside != 0);
    };
    const bool set = inside != 0;
    int count = 0;
    for (int row = firstRow; row < rowEnd; ++row) {
        // Rows with both neighbours in the mask are read without checks in the columns between
        // the first and the last: the scan runs once a pass over the whole box, so it is the
        // fill's hottest loop.
        const bool innerRow = row >= 1 && row < view.Height() - 1;
        const uint8_t* below = innerRow ? view.Row(row - 1) : nullptr;
        const uint8_t* here = innerRow ? view.Row(row) : nullptr;
        const uint8_t* above = innerRow ? view.Row(row + 1) : nullptr;
        for (int x = firstColumn; x < columnEnd; ++x) {
            if (innerRow && x >= 1 && x < view.Width() - 1) {
                if ((here[x] != 0) != set)
                    continue;
                // Neighbour i of MaskNeighbourhood's order, clear of the scanned kind.
                const bool other[8] = {(above[x] != 0) != set,     (above[x + 1] != 0) != set,
                                       (here[x + 1] != 0) != set,  (below[x + 1] != 0) != set,
                                       (below[x] != 0) != set,     (below[x - 1] != 0) != set,
                                       (here[x - 1] != 0) != set,  (above[x - 1] != 0) != set};
                // Sums the offsets towards neighbours of the other kind, a rough normal.
                // Neighbours 1, 2 and 3 alone give nx 3, ny 0. Opposite neighbours cancel to 0, 0,
                // so the flag and not the sum decides whether this is a boundary pixel.
                int nx = 0, ny = 0;
                bool boundary = false;
                for (int i = 0; i < 8; ++i)
                    if (other[i]) {
                        nx += MaskNeighbourhood::kDx[i], ny += MaskNeighbourhood::kDrow[i];
                        boundary = true;
                    }
                if (boundary) {
                    // The record takes ny before nx.
                    records.push_back({x, row, ny, nx});
                    ++count;
                }
                continue;
            }
            // Only pixels on the mask's outermost rows and columns get here, since their
            // neighbours need the bounds check. Both paths must keep the same test and the same
            // sums; with a margin of one this path is not reached.
            if (!isInside(x, row))
                continue;
            int nx = 0, ny = 0;
            bool boundary = false;
            for (int i = 0; i < 8; ++i) {
                const int dx = MaskNeighbourhood::kDx[i], dy = MaskNeighbourhood::kDrow[i];
                if (!isInside(x + dx, row + dy)) {
                    nx += dx, ny += dy;
                    boundary = true;
                }
            }
            if (boundary) {
                records.push_back({x, row, ny, nx});
                ++count;
            }
        }
    }
    return count;
}

// Keeps the records whose position in the edge map is above 128, appending them to points. The map
// must share the mask's coordinates. An unusable map returns before anything is painted.
void CollectEdgePoints(const std::vector<BoundaryPixel>& records, const CDIBPtr& edgeMap, bool mark,
                       const CDIBPtr& image, std::vector<POINT>& points) {
    const MaskView edges(edgeMap);
    if (!edges.IsValid())
        return;
    for (const BoundaryPixel& r : records) {
        if (mark)
            Paint(image, r.x, r.row, 40, 155, 255);
        if (edges.At(r.x, r.row) > 128) {
            points.push_back({r.x, r.row});
            // Painted over the colour given to every record above, so the order of the two
            // matters.
            if (mark)
                Paint(image, r.x, r.row, 0, 255, 0);
        }
    }
}

// Finds a point at the given distance from a boundary pixel, square to the local boundary. Returns
// 0 and leaves the point alone if the pixel is not on a simple edge, a walk fails, or the two walk
// ends share a row or a column.
int BoundaryNormalPoint(const CDIBPtr& mask, int x, int row, POINT& point, double distance) {
    const MaskView view(mask);
    if (!view.IsValid())
        return 0;
    bool flags[8];
    const MaskNeighbourhood here(view, x, row);
    // Requires one run of at least two set neighbours. Isolated pixels, line ends, full interiors
    // and places where several runs meet have no single direction to measure.
    if (here.CountSet() <= 1 || here.FindEntries(flags) != 1 || here.FindExits(flags) != 1)
        return 0;
    // Takes five steps from the pixel, following entries one way round the boundary or exits the
    // other. Every step must stay inside the mask's border, otherwise the whole walk fails.
    auto walk = [&](bool entries, POINT& end) {
        end = {x, row};
        for (int step = 0; step < 5; ++step) {
            const MaskNeighbourhood n(view, end.x, end.y);
            if ((entries ? n.FindEntries(flags) : n.FindExits(flags)) == 0 || !n.PickLast(flags, end) ||
                !Inner(view, end))
                return false;
        }
        return true;
    };
    POINT a, b;
    if (!walk(true, a) || !walk(false, b) || a.y == b.y || a.x == b.x)
        return 0;
    // The chord runs from the entry end to the exit end, and a quarter turn back points to the
    // clear side. With the set pixels at smaller rows, entries lead towards +x and exits towards
    // -x, so the chord is near 180 degrees and the result near 90, towards larger rows.
    const double theta = std::atan2(double(b.y) - a.y, double(b.x) - a.x) - kHalfPi;
    point = {x + LONG(std::trunc(std::cos(theta) * distance + 0.5)), row + LONG(std::trunc(std::sin(theta) * distance + 0.5))};
    return 1;
}

namespace {

// Forward along A's entries from the start, at most `limit` steps, stopping when B is met. The
// steps made and whether B was met.
struct Walk {
    // Equals the start when no step was made.
    POINT end;
    int steps = 0;
    bool met = false;
};

// At most `limit` steps from the start, each to the neighbour `pick` chooses on A, stopping when B
// is met or the step would leave the pixels one inside A.
template <class Pick>
Walk WalkAlong(const MaskView& a, const MaskView& b, POINT start, int limit, Pick pick) {
    // The start itself is not tested against B; only positions reached by a step are.
    Walk w{start};
    for (; w.steps < limit; ++w.steps) {
        const MaskNeighbourhood n(a, w.end.x, w.end.y);
        POINT next;
        if (!pick(n, next) || !Inner(a, next))
            break;
        w.end = next;
        if (Meets(b, w.end)) {
            // The break skips the loop's own increment, so the step that met B is counted here.
            ++w.steps, w.met = true;
            break;
        }
    }
    return w;
}

// Forward: the last entry of each position.
Walk WalkForward(const MaskView& a, const MaskView& b, POINT start, int limit) {
    return WalkAlong(a, b, start, limit, [](const MaskNeighbourhood& n, POINT& next) {
        bool flags[8];
        return n.FindEntries(flags) && n.PickLast(flags, next);
    });
}

// Backward: the exit nearest the direction away from the forward walk's end.
Walk WalkBackward(const MaskView& a, const MaskView& b, POINT start, POINT forwardEnd, int limit) {
    double theta = Degrees(std::atan2(double(forwardEnd.y) - start.y, double(forwardEnd.x) - start.x));
    // Brings theta into 180..540, so that theta - 180 below is a direction in 0..360. A forward
    // end at -90 degrees becomes 270 and the walk prefers 90. The direction is fixed for the whole
    // walk, not updated at each step.
    if (theta < 180.0)
        theta += 360.0;
    return WalkAlong(a, b, start, limit, [&](const MaskNeighbourhood& n, POINT& next) {
        bool flags[8];
        return n.FindExits(flags) && n.PickNearest(flags, theta - 180.0, next);
    });
}

}  // namespace

// Walks both ways and returns the end farther from the start. A result of 1 means only that the
// forward walk moved; neither walk need have met B.
int WalkToMask(const CDIBPtr& a, int x, int row, const CDIBPtr& b, int limit, POINT& point) {
    const MaskView va(a), vb(b);
    if (!va.IsValid() || !vb.IsValid())
        return 0;
    const POINT start{x, row};
    const Walk f = WalkForward(va, vb, start, limit);
    if (f.steps == 0)
        return 0;
    const Walk g = WalkBackward(va, vb, start, f.end, limit);
    // A tie goes to the backward end. If the backward walk could not move, its distance is 0 and
    // any forward end a pixel or more away wins.
    point = TruncDistance(g.end, start) < TruncDistance(f.end, start) ? f.end : g.end;
    return 1;
}

// Unlike WalkToMask, succeeds only if B was met, and tries the backward walk only after the
// forward one has missed. The point is untouched on failure.
int WalkToMaskFirst(const CDIBPtr& a, int x, int row, const CDIBPtr& b, POINT& point) {
    const MaskView va(a), vb(b);
    if (!va.IsValid() || !vb.IsValid())
        return 0;
    const POINT start{x, row};
    const Walk f = WalkForward(va, vb, start, 20);
    if (f.met) {
        point = f.end;
        return 1;
    }
    // If the forward walk made no step its end is the start, atan2(0, 0) gives 0, and the backward
    // walk prefers 180 degrees, towards -x.
    const Walk g = WalkBackward(va, vb, start, f.end, 20);
    if (g.met) {
        point = g.end;
        return 1;
    }
    return 0;
}

// Adds a segment from the normal point back to the boundary pixel, or beyond it when textureReach
// is positive. Nothing is added where the boundary yields no normal.
void AddNormalSegment(const CInpaintParams& params, const CDIBPtr& mask, int offset, int x, int row,
                      std::vector<NormalSegment>& segments) {
    POINT p;
    if (!BoundaryNormalPoint(mask, x, row, p, offset + params.texturePatchSize / 2))
        return;
    POINT end{x, row};
    if (params.textureReach > 0) {
        const double a = std::atan2(double(row) - p.y, double(x) - p.x);
        const double dx = double(x) - p.x, dy = double(row) - p.y;
        // Extends the line from p through the pixel by the reach. With p (3,4), pixel (0,0) and
        // reach 6, the length is 5 + 6 = 11, the offsets -6.6 and -8.8 are cut to -6 and -8, and
        // the end is (-3,-4).
        const double l = std::sqrt(dx * dx + dy * dy) + params.textureReach;
        end = {p.x + LONG(std::trunc(l * std::cos(a))), p.y + LONG(std::trunc(l * std::sin(a)))};
    }
    segments.push_back({p.x, p.y, end.x, end.y});
}

// For each point, follows the edge map to a far end and copies the square there back to the point.
// Points with no usable walk are skipped, so 1 can be returned with nothing copied. A 0 from
// inside the loop leaves earlier patches in place.
int CopyPatchesAlongEdges(const CDIBPtr& fillMask, const CDIBPtr& edgeMap, const std::vector<POINT>& points,
                          int limit, int patchSize, const CDIBPtr& image, bool mark) {
    if (!Has24(image) || !MaskView(fillMask).IsValid() || fillMask->GetWidth() != image->GetWidth() ||
        fillMask->GetHeight() != image->GetHeight())
        return 0;
    const int H = image->GetHeight();
    const int w = patchSize / 2;
    for (const POINT& p : points) {
        POINT q;
        if (!WalkToMask(edgeMap, p.x, p.y, fillMask, limit, q))
            continue;
        // The far end must be well away from the point: for a limit of 20 the whole-pixel distance
        // must exceed 15, so 16 is the least accepted.
        if (!(TruncDistance(q, p) > 0.75 * limit))
            continue;
        // Mask rows become picture y here, as the crop and composite rectangles need; Paint takes
        // rows, hence the H - 1 - y in the marking code.
        const int yP = H - 1 - p.y, yQ = H - 1 - q.y;
        const RECT square{q.x - w, yQ - w, q.x + w, yQ + w};
        // Marking only outlines the source square and then skips the copy, so the fill mask stays
        // as it was.
        if (mark) {
            Paint(image, q.x, q.y, 255, 0, 255);
            for (int i = square.left; i <= square.right; ++i) {
                Paint(image, i, H - 1 - square.top, 255, 0, 255);
                Paint(image, i, H - 1 - square.bottom, 255, 0, 255);
            }
            for (int j = square.top; j <= square.bottom; ++j) {
                Paint(image, square.left, H - 1 - j, 255, 0, 255);
                Paint(image, square.right, H - 1 - j, 255, 0, 255);
            }
            continue;
        }
        CImagePtr patch, farMaskSquare;
        if (CropDIB(patch, image, square).IsNull() || CropDIB(farMaskSquare, fillMask, square).IsNull())
            return 0;
        // 255 where the far square lies outside the fill mask: only pixels that are already
        // picture are carried over (the fill mask's own pixels are what is being replaced).
        const CDIBPtr selector = farMaskSquare.GetDIB();
        for (int y = 0; y < selector->GetHeight(); ++y) {
            uint8_t* s = selector->GetScanLine(y);
            for (int x = 0; x < selector->GetWidth(); ++x)
                s[x] = s[x] < 128 ? 255 : 0;
        }
        CompositeParams place;
        place.x = p.x - w;
        place.y = yP - w;
        if (!CompositeDIB(image, fillMask, patch, selector, place))
            return 0;
        const CDIBPtr filled = GetDIBManager()->CreateGrayDIB(selector->GetWidth(), selector->GetHeight());
        // Writes through the same selector into the fill mask, at the same place as the patch. It
        // must follow the image composite, which still takes the unchanged mask as an argument;
        // later points walk and crop with the updated one.
        if (filled.IsNull() || !CompositeDIB(fillMask, {}, filled, selector, place))
            return 0;
    }
    return 1;
}

// Right and bottom are exclusive, which is why y + 1 is used. Seeding from the first run avoids
// sentinel values, and an empty region gives a zero rectangle.
RECT SpanRegion::Bounds() const {
    if (runs.empty())
        return {0, 0, 0, 0};
    RECT box{runs[0].left, runs[0].y, runs[0].right, runs[0].y + 1};
    for (const Run& r : runs) {
        box.left = std::min<LONG>(box.left, r.left);
        box.right = std::max<LONG>(box.right, r.right);
        box.top = std::min<LONG>(box.top, r.y);
        box.bottom = std::max<LONG>(box.bottom, r.y + 1);
    }
    return box;
}

// Collects the horizontal runs of pixels that lie outside the key colour's range. A bitmap that is
// missing or cannot be turned into 24-bit gives an empty region, as does one made up wholly of key
// pixels.
SpanRegion RegionFromBitmap(const CDIBPtr& bitmap, uint32_t key, uint32_t tolerance) {
    SpanRegion region;
    if (bitmap.IsNull() || !bitmap->GetBits())
        return region;
    const CDIBPtr picture = bitmap->GetBitCount() == 24 ? bitmap : ConvertDIBFormat(bitmap, PF_RGB24);
    if (picture.IsNull() || picture->GetBitCount() != 24)
        return region;
    int low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        // The lowest byte of the key is compared with the pixel's first byte, blue, so the key
        // reads 0xRRGGBB and not as a COLORREF. Tolerance only extends upwards: a key byte of 250
        // with tolerance 16 accepts 250..255.
        low[k] = int((key >> (8 * k)) & 255);
        high[k] = std::min(low[k] + int((tolerance >> (8 * k)) & 255), 255);
    }
    auto outside = [&](const uint8_t* p) {
        for (int k = 0; k < 3; ++k)
            if (p[k] < low[k] || p[k] > high[k])
                return true;
        return false;
    };
    const int w = picture->GetWidth();
    for (int y = 0; y < picture->GetHeight(); ++y) {
        const uint8_t* row = picture->GetScanLine(picture->MemoryRowOf(y));
        // There is no increment in the header because a run moves x itself. In a row six wide with
        // key pixels at 0 and 4, the runs are 1..4 and 5..6, right end exclusive.
        for (int x = 0; x < w;) {
            if (!outside(row + 3 * size_t(x))) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < w && outside(row + 3 * size_t(x)))
                ++x;
            region.runs.push_back({y, left, x});
        }
    }
    return region;
}

// The mask covers just the region's bounding box, so a caller that places it needs the box's left
// and top as well. An empty region gives null.
CDIBPtr RegionToMask(const SpanRegion& region) {
    if (region.IsEmpty())
        return {};
    const RECT box = region.Bounds();
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(box.right - box.left, box.bottom - box.top);
    if (mask.IsNull())
        return {};
    for (const SpanRegion::Run& r : region.runs) {
        uint8_t* row = mask->GetScanLine(mask->MemoryRowOf(r.y - box.top));
        std::fill(row + (r.left - box.left), row + (r.right - box.left), uint8_t(255));
    }
    return mask;
}
