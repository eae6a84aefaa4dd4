// The stroke arithmetic of the brush tools (the clone brush and the heal brush): where one segment
// of a stroke reads and writes, when it is skipped, the round-capped mask it paints through, the
// rectangle a finished stroke commits, and the clone brush's painting of segments and its replay
// of a recorded stroke. No window is involved: the tools in EditUI drive these on the working
// images.
#pragma once

#include <vector>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

// Half the brush, as the boxes are widened by it: trunc(size × 0.5 + 0.5).
int BrushHalfWidth(int brushSize);

// The boxes of one segment from p0 to p1 (image pixels, top-down; right and bottom exclusive).
struct BrushSegmentBoxes {
    RECT segment{};    // the two points' box, normalised
    RECT source{};     // the segment inflated by the feather, moved by the offset, widened by half
    POINT place{};     // where the patch lands: the segment's top-left less (half + feather)
    int half = 0;
    bool inside = false;  // the source box lies inside (0, 0, width − 1, height − 1): else skipped
};
BrushSegmentBoxes ComputeBrushSegment(POINT p0, POINT p1, int brushSize, int feather, POINT offset, SIZE image);

// A finished stroke's rectangle: the points' bounds inflated by feather + size, clamped to the image.
RECT StrokeCommitBounds(const RECT& pointBounds, int brushSize, int feather, SIZE image);

// An 8-bit grey mask of width × height, 255 where a pen of `penWidth` with round ends drawn from p0
// to p1 (mask pixels) covers a pixel's centre, 0 elsewhere; p0 is always set, so a click paints a
// dab. A pen narrower than 1 draws one pixel wide, as the window system's pens do. Empty when the
// image cannot be made.
CDIBPtr RasteriseBrushSegment(int width, int height, POINT p0, POINT p1, int penWidth);

// The feathered masks of the segment shapes a brush painted last. A segment's mask depends only on
// its vector, the brush size and the feather, and a drag repeats a few vectors over and over, so
// most segments take a mask made before instead of rasterising and blurring a new one.
class CBrushMaskCache {
public:
    static constexpr size_t kShapes = 64;
    // The mask of a segment from a to b (mask pixels) in a width × height mask, blurred by the
    // feather when it is above 0; empty when it cannot be made.
    CDIBPtr Get(int width, int height, POINT a, POINT b, int brushSize, int feather);
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        int width, height;
        POINT a, b;
        int brushSize, feather;
        CDIBPtr mask;
    };
    std::vector<Entry> m_entries;
    size_t m_next = 0;  // the entry a new shape replaces once all are taken
};

// What the clone brush paints with, from the drawing settings.
struct CloneBrushSettings {
    int brushSize = 10;
    int feather = 10;
    int blendMode = 0;
    int opacity = 100;  // percent
};

// The clone brush's stroke: the source point, the stroke start that fixes the offset, and the
// points in the order their segments were painted.
class CCloneStroke {
public:
    // A new source; the next segment fixes a new stroke start (and so the offset).
    void SetSource(POINT source);
    bool HasSource() const { return m_hasSource; }
    POINT GetSource() const { return m_source; }
    // source − stroke start; (0, 0) before the start is fixed.
    POINT GetOffset() const;
    bool IsStartFixed() const { return m_startFixed; }

    // Paints the segment p0 → p1 onto `target` from `target` itself (24 or 64 bits a pixel) and
    // records it: a stroke starts with a dab (p0 = p1), whose point is kept, and each later
    // segment keeps its end. `invalid` gets the image rectangle to redraw. 1 painted, 0 skipped
    // (source box outside the image, or an image that could not be made).
    int PaintSegment(const CDIBPtr& target, POINT p0, POINT p1, const CloneBrushSettings& settings, SIZE image,
                     RECT* invalid);
    // The recorded points: the first dab's point, then each segment's end.
    const std::vector<POINT>& GetPoints() const { return m_points; }
    void ClearPoints() { m_points.clear(); }

    // Paints the recorded stroke onto `target` (another depth of the same picture): the first
    // dab, then each segment in order, with the same geometry and offset. How many segments were
    // painted.
    int Replay(const CDIBPtr& target, const CloneBrushSettings& settings, SIZE image) const;

private:
    POINT m_source{}, m_start{};
    bool m_hasSource = false, m_startFixed = false;
    std::vector<POINT> m_points;
    mutable CBrushMaskCache m_masks;
};

// One segment of the clone brush with a known offset (source − destination): the patch under the
// source box, cropped from `target` itself, laid back at the destination through the segment's
// mask (blurred by the feather when it is above 0) with the blend mode and opacity. 1 painted, 0
// skipped. The heal brush's preview is the same segment, which also records in `coverage` (an
// 8-bit image of the target's size, when given) where and how strongly the stroke painted.
int CloneBrushSegment(const CDIBPtr& target, POINT p0, POINT p1, POINT offset, const CloneBrushSettings& settings,
                      SIZE image, RECT* invalid, const CDIBPtr& coverage = {}, CBrushMaskCache* masks = nullptr);

// Adds a brush patch's mask to a stroke's coverage at `place`: each covered byte moves towards 255
// by the mask's weight at `opacity` percent, as a white patch laid on in the normal blend mode
// would (the blend mode of the paint itself does not count: how strongly a pixel was painted is
// what the repair reads). Bytes outside the coverage are left out.
void RecordBrushCoverage(const CDIBPtr& coverage, const CDIBPtr& mask, POINT place, int opacity);
