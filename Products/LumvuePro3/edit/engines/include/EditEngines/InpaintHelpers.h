// The mask and contour routines of the inpainting filter: the selection's extent, an edge map,
// the boundary pixels of a mask with their outward direction, walks along a boundary until it
// meets another mask, patch copying from such meeting points, and span regions of a picture.
//
// Masks are 8-bit; a byte is set when it is non-zero. Positions (x, row) count rows bottom-up,
// as the buffer of a bottom-up image runs: row + 1 is the row above in the picture. Every read of
// a neighbour is checked: a position beside the edge sees the outside as clear, the scans keep one
// pixel inside the mask, and masks smaller than 3 x 3 are refused.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterParams.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A mask read at (x, row), rows bottom-up; 0 outside it. Holds the mask, so that a view of a
// temporary image stays valid.
class MaskView {
public:
    explicit MaskView(const CDIBPtr& mask);
    bool IsValid() const { return m_valid; }  // 8-bit, at least 3 x 3
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint8_t At(int x, int row) const {
        return x >= 0 && x < m_width && row >= 0 && row < m_height ? Row(row)[x] : 0;
    }
    // The bytes of a row inside the mask, unchecked.
    const uint8_t* Row(int row) const { return m_first + ptrdiff_t(row) * m_step; }

private:
    // Rows are evenly spaced in either memory order: the first row and the step from one to the
    // next, so that a view made per call (the boundary walks make one for each rim pixel) costs
    // nothing to make.
    CDIBPtr m_mask;
    const uint8_t* m_first = nullptr;
    ptrdiff_t m_step = 0;
    int m_width = 0, m_height = 0;
    bool m_valid = false;
};

// The 3 x 3 neighbourhood of a mask byte: the centre and its eight neighbours, numbered clockwise
// from above: (x, row + 1), (x + 1, row + 1), (x + 1, row), (x + 1, row - 1), (x, row - 1),
// (x - 1, row - 1), (x - 1, row), (x - 1, row + 1).
class MaskNeighbourhood {
public:
    static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int kDrow[8] = {1, 1, 0, -1, -1, -1, 0, 1};

    MaskNeighbourhood(const MaskView& mask, int x, int row);

    int CountSet() const;
    // Entries: set neighbours whose predecessor going clockwise is clear; exits: set neighbours
    // whose successor is clear, where the boundary leaves the set ring. Each clear-to-set change
    // around the ring is one entry and each set-to-clear change one exit, so a walk along either
    // stays on set pixels of the boundary, one way round or the other. Both give the count and a
    // flag for each neighbour.
    int FindEntries(bool flags[8]) const;
    int FindExits(bool flags[8]) const;
    // The position of the last flagged neighbour; false when none is flagged.
    bool PickLast(const bool flags[8], POINT& position) const;
    // The flagged neighbour whose direction (degrees, 0 = right, 90 = up) lies nearest the angle
    // around the circle; false when none is flagged.
    bool PickNearest(const bool flags[8], double degrees, POINT& position) const;
    bool AnySet() const;
    bool CentreSet() const { return m_centre; }
    // Mean colour of the 24-bit picture's pixels under the clear neighbours (0 when none).
    COLORREF MeanColourUnderClear(const CDIBPtr& image) const;

private:
    int m_x, m_row;
    bool m_centre;
    bool m_set[8];
};

struct BoundaryPixel {
    int32_t x, row, ny, nx;  // (nx, ny): sum of the steps towards the neighbours outside
};

struct NormalSegment {
    int32_t x1, row1, x2, row2;
};

// (smallest set column - 2, largest set row + 2, largest set column + 2, smallest set row - 2),
// rows bottom-up. An empty (or refused) mask keeps the sentinel (999997, 2, 2, 999997), which
// every caller must test: IsEmptyMaskBox.
RECT MaskBoundingBox(const CDIBPtr& mask);
inline bool IsEmptyMaskBox(const RECT& box) { return box.left > box.right || box.bottom > box.top; }

// An 8-bit grey edge image of a 24-bit picture (bottom-up rows of width x height): Sobel, then
// the threshold. Empty when a step fails or is cancelled.
CDIBPtr EdgeMap(int width, int height, const uint8_t* bits, int threshold, PixelProgressFunc progress = nullptr,
                void* data = nullptr);

// How far a boundary scan reaches: one pixel inside the mask, or up to its edge, where the
// outside is no neighbour at all (a hole at the edge is then filled from inside only).
enum class BoundaryScan { OneInside, ToTheEdge };

// Appends the boundary pixels of the columns firstColumn..columnEnd - 1 and rows firstRow..rowEnd - 1,
// limited to the mask as `scan` says: bytes that are set (inside 1) or clear (inside 0) with at
// least one neighbour of the other kind. Returns how many were appended.
int ClassifyBoundaryPixels(const CDIBPtr& mask, std::vector<BoundaryPixel>& records, int firstColumn, int rowEnd,
                           int columnEnd, int firstRow, int inside, BoundaryScan scan = BoundaryScan::OneInside);

// Appends (x, row) of each record whose edge-map byte is above 128. With `mark`, the record's pixel
// of the 24-bit picture is coloured (red 40, green 155, blue 255), and green when it is appended.
void CollectEdgePoints(const std::vector<BoundaryPixel>& records, const CDIBPtr& edgeMap, bool mark,
                       const CDIBPtr& image, std::vector<POINT>& points);

// The point `distance` away from (x, row) across the boundary, from the directions five steps
// along it either way. 0 where the boundary is not a single line there, runs straight along a
// row or a column, or comes within a pixel of the mask's edge within the five steps.
int BoundaryNormalPoint(const CDIBPtr& mask, int x, int row, POINT& point, double distance);

// Walks A's boundary from (x, row) forward (entries) and then backward (exits, away from the
// forward end), at most `limit` steps each, stopping where B or a neighbour of it is set or where
// the next step would leave the pixels one inside A. Gives the end farther from the start; 0 when
// not even the first forward step can be made.
int WalkToMask(const CDIBPtr& a, int x, int row, const CDIBPtr& b, int limit, POINT& point);
// The first position within 20 steps, forward first, then backward, that meets B; 0 when none.
int WalkToMaskFirst(const CDIBPtr& a, int x, int row, const CDIBPtr& b, POINT& point);

// Appends (P, end) for the normal point P at offset + half the patch size, the end being (x, row)
// or, with an extension e > 0, the point e beyond it on the line from P.
void AddNormalSegment(const CInpaintParams& params, const CDIBPtr& mask, int offset, int x, int row,
                      std::vector<NormalSegment>& segments);

// For each point, copies the square patch found where the edge map's boundary meets the fill mask
// onto the point's place, through the fill mask: the patch's pixels outside the fill mask land on
// the point's square's pixels inside it, which are then cleared in it. With `mark`,
// only draws the meeting points and squares into the 24-bit picture. 0 when a crop or an image
// fails, which ends the routine.
int CopyPatchesAlongEdges(const CDIBPtr& fillMask, const CDIBPtr& edgeMap, const std::vector<POINT>& points,
                          int limit, int patchSize, const CDIBPtr& image, bool mark);

// The pixels of a picture as row runs, in place of a window-system region: rows from the top,
// each run [left, right).
struct SpanRegion {
    struct Run {
        int32_t y, left, right;
    };
    std::vector<Run> runs;
    bool IsEmpty() const { return runs.empty(); }
    RECT Bounds() const;  // (0, 0, 0, 0) when empty
};

// The runs of pixels of which at least one byte k (blue, green, red) lies outside
// [key byte k, min(key byte k + tolerance byte k, 255)], key byte 0 being the value's lowest byte.
// Empty for an empty image; pictures of other depths are taken as 24-bit.
SpanRegion RegionFromBitmap(const CDIBPtr& bitmap, uint32_t key, uint32_t tolerance);
// An 8-bit mask of the region's bounding box with the region 255, placed relative to that box.
// Empty for an empty region or a failed image.
CDIBPtr RegionToMask(const SpanRegion& region);
