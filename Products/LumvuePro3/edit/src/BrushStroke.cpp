/*
 * Paints clone strokes by copying a patch of the picture from an offset and blending it back
 * through a round, optionally feathered mask. Each segment goes through the same path: compute
 * boxes, crop the patch, get the mask, composite, then record coverage. A stroke fixes its offset
 * at its first segment and remembers its points, so it can be replayed on another target. The mask
 * cache serves both painting and replay.
 */
#include "Edit/BrushStroke.h"

#include <algorithm>
#include <cmath>

#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"

// Halves round up, so size 5 gives 3 while size 4 gives 2.
int BrushHalfWidth(int brushSize) { return int(brushSize * 0.5 + 0.5); }

namespace {

RECT Inflated(RECT r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// The mask as 16-bit grey with 255 at 65535 (v × 257), so that a fully painted pixel of a 16-bit
// picture takes its source exactly; the widening that shifts by 8 stops at 65280 and mixes in a
// little of the old pixel.
CDIBPtr WidenMask(const CDIBPtr& mask) {
    const int w = mask->GetWidth(), h = mask->GetHeight();
    CDIBPtr wide = GetDIBManager()->CreateDIB(w, h, 16, 0, nullptr, nullptr, true);
    if (wide.IsNull() || !wide->GetBits()) return {};
    for (int row = 0; row < h; ++row) {
        const uint8_t* in = mask->GetScanLine(row);
        auto* out = reinterpret_cast<uint16_t*>(wide->GetScanLine(row));
        for (int x = 0; x < w; ++x) out[x] = uint16_t(in[x] * 257u);
    }
    return wide;
}

}  // namespace

// The source and target boxes have equal size, the segment grown by feather plus half the brush.
// For (100,100) to (110,100) with size 20, feather 5 and offset (50,0), the source is 135, 85,
// 175, 115 and the patch is placed at (85,85).
BrushSegmentBoxes ComputeBrushSegment(POINT p0, POINT p1, int brushSize, int feather, POINT offset, SIZE image) {
    BrushSegmentBoxes b;
    b.half = BrushHalfWidth(brushSize);
    b.segment = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    RECT s = Inflated(b.segment, feather);
    s = {s.left + offset.x, s.top + offset.y, s.right + offset.x, s.bottom + offset.y};
    b.source = Inflated(s, b.half);
    b.place = {b.segment.left - (b.half + feather), b.segment.top - (b.half + feather)};
    // The source box must keep off the last row and column: a patch reaching them is not taken.
    b.inside = b.source.left >= 0 && b.source.top >= 0 && b.source.right <= image.cx - 1 &&
               b.source.bottom <= image.cy - 1;
    return b;
}

RECT StrokeCommitBounds(const RECT& pointBounds, int brushSize, int feather, SIZE image) {
    // Grows by the full brush size, more than the half width the segments use, so the bounds cover
    // the painted area with room to spare. Clamping both edges can leave an empty rectangle when
    // the stroke lies outside the image.
    const RECT r = Inflated(pointBounds, feather + brushSize);
    return {std::clamp<LONG>(r.left, 0, image.cx), std::clamp<LONG>(r.top, 0, image.cy),
            std::clamp<LONG>(r.right, 0, image.cx), std::clamp<LONG>(r.bottom, 0, image.cy)};
}

// Draws a line with round ends by testing each pixel's distance to the segment. Width 3 gives a
// radius of 1.5, so a dab covers a 3 × 3 block: the corners lie at squared distance 2, within
// 2.25.
CDIBPtr RasteriseBrushSegment(int width, int height, POINT p0, POINT p1, int penWidth) {
    if (width <= 0 || height <= 0) return {};
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    if (mask.IsNull() || !mask->GetBits()) return {};
    const double r = std::max(penWidth, 1) * 0.5;
    const double ax = p0.x, ay = p0.y, dx = double(p1.x) - ax, dy = double(p1.y) - ay;
    const double length2 = dx * dx + dy * dy;
    const int reach = int(std::ceil(r));
    // Limiting the scan to the segment's surroundings inside the mask saves work and keeps the row
    // writes in bounds.
    const int x0 = std::max<int>(0, std::min(p0.x, p1.x) - reach), x1 = std::min<int>(width - 1, std::max(p0.x, p1.x) + reach);
    const int y0 = std::max<int>(0, std::min(p0.y, p1.y) - reach), y1 = std::min<int>(height - 1, std::max(p0.y, p1.y) + reach);
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = mask->GetScanLine(mask->MemoryRowOf(y));
        for (int x = x0; x <= x1; ++x) {
            // The distance of the pixel's centre to the nearest point of the segment.
            double t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
            if (ex * ex + ey * ey <= r * r) row[x] = 255;
        }
    }
    if (p0.x >= 0 && p0.x < width && p0.y >= 0 && p0.y < height) mask->GetScanLine(mask->MemoryRowOf(p0.y))[p0.x] = 255;
    return mask;
}

void RecordBrushCoverage(const CDIBPtr& coverage, const CDIBPtr& mask, POINT place, int opacity) {
    if (coverage.IsNull() || !coverage->GetBits() || coverage->GetBitCount() != 8 || mask.IsNull() ||
        mask->GetBitCount() != 8)
        return;
    // Integer arithmetic truncates here: opacity 50 gives 127.
    const int strength = std::clamp(opacity, 0, 100) * 255 / 100;
    // Clips the placed mask against the coverage on all sides, since place may be negative or the
    // mask may run past the far edge.
    const int x0 = std::max<int>(0, place.x), x1 = std::min<int>(coverage->GetWidth(), place.x + mask->GetWidth());
    const int y0 = std::max<int>(0, place.y), y1 = std::min<int>(coverage->GetHeight(), place.y + mask->GetHeight());
    for (int y = y0; y < y1; ++y) {
        const uint8_t* weights = mask->GetScanLine(mask->MemoryRowOf(y - place.y));
        uint8_t* covered = coverage->GetScanLine(coverage->MemoryRowOf(y));
        for (int x = x0; x < x1; ++x) {
            // The composite's arithmetic for a source byte of 255.
            const int e = weights[x - place.x] * strength / 255, c = covered[x];
            // Coverage builds up towards 255: at opacity 50 a full-weight pixel goes from 0 to
            // 126, then to 189. Full strength is handled separately because the shift by 8 would
            // stop at 254.
            covered[x] = uint8_t(e >= 255 ? 255 : c + (((255 - c) * e) >> 8));
        }
    }
}

namespace {

CDIBPtr FeatheredBrushMask(int width, int height, POINT a, POINT b, int brushSize, int feather) {
    CDIBPtr mask = RasteriseBrushSegment(width, height, a, b, brushSize);
    // Zero feather keeps the hard-edged mask and skips the blur.
    if (mask.IsNull() || feather <= 0) return mask;
    CGaussianBlur blur;
    CGaussianBlurParams params;
    params.radius = feather;
    return blur.Run(mask, params);
}

}  // namespace

// Finds a mask by its size, its end points within the patch, and its brush and feather. As those
// points are relative to the patch, equally shaped segments share a mask wherever they lie: the
// example segment above becomes (15,15) to (25,15) anywhere on the image.
CDIBPtr CBrushMaskCache::Get(int width, int height, POINT a, POINT b, int brushSize, int feather) {
    for (const Entry& e : m_entries)
        if (e.width == width && e.height == height && e.a == a && e.b == b && e.brushSize == brushSize &&
            e.feather == feather)
            return e.mask;
    CDIBPtr mask = FeatheredBrushMask(width, height, a, b, brushSize, feather);
    // A failed mask is not stored, so the next request tries again.
    if (mask.IsNull()) return mask;
    Entry entry{width, height, a, b, brushSize, feather, mask};
    if (m_entries.size() < kShapes) {
        m_entries.push_back(std::move(entry));
    } else {
        // Once full, entries are overwritten in turn, the oldest first.
        m_entries[m_next] = std::move(entry);
        m_next = (m_next + 1) % kShapes;
    }
    return mask;
}

int CloneBrushSegment(const CDIBPtr& target, POINT p0, POINT p1, POINT offset, const CloneBrushSettings& settings,
                      SIZE image, RECT* invalid, const CDIBPtr& coverage, CBrushMaskCache* masks) {
    if (target.IsNull() || !target->GetBits()) return 0;
    const int f = std::max(settings.feather, 0);
    const BrushSegmentBoxes b = ComputeBrushSegment(p0, p1, settings.brushSize, f, offset, image);
    // Set before the bounds check, so the caller gets the area even when the segment is then
    // skipped and 0 is returned.
    if (invalid) *invalid = Inflated(b.segment, f + settings.brushSize);
    if (!b.inside) return 0;
    CImagePtr patch;
    CropDIB(patch, target, b.source);
    if (patch.IsNull()) return 0;
    // The same corner as b.place; subtracting it moves the end points into the patch's
    // coordinates.
    const POINT origin{b.segment.left - f - b.half, b.segment.top - f - b.half};
    const LONG w = b.source.right - b.source.left, h = b.source.bottom - b.source.top;
    const POINT from{p0.x - origin.x, p0.y - origin.y}, to{p1.x - origin.x, p1.y - origin.y};
    const CDIBPtr mask = masks ? masks->Get(w, h, from, to, settings.brushSize, f)
                               : FeatheredBrushMask(w, h, from, to, settings.brushSize, f);
    if (mask.IsNull()) return 0;
    // An image of 16 bits a channel takes its patch at full depth and a 16-bit mask.
    const CDIBPtr weights = target->GetBitCount() == 64 ? WidenMask(mask) : mask;
    if (weights.IsNull()) return 0;
    CompositeParams blend;
    blend.x = b.place.x;
    blend.y = b.place.y;
    blend.mode = settings.blendMode;
    blend.opacity = settings.opacity;
    if (!CompositeDIB(target, {}, patch.GetDIB(), weights, blend)) return 0;
    // Coverage is recorded only after a successful composite, and from the 8-bit mask, since
    // RecordBrushCoverage ignores a 16-bit one.
    RecordBrushCoverage(coverage, mask, b.place, settings.opacity);
    return 1;
}

void CCloneStroke::SetSource(POINT source) {
    m_source = source;
    m_hasSource = true;
    // Releases the start point, so the next painted segment fixes a new offset from this source.
    m_startFixed = false;
}

POINT CCloneStroke::GetOffset() const {
    // With source (200,50) and start (120,80) the offset is (80,-30), and it stays the same for
    // later segments until a new source is set. Before the first segment it is zero.
    return m_startFixed ? POINT{m_source.x - m_start.x, m_source.y - m_start.y} : POINT{0, 0};
}

int CCloneStroke::PaintSegment(const CDIBPtr& target, POINT p0, POINT p1, const CloneBrushSettings& settings, SIZE image,
                               RECT* invalid) {
    if (!m_startFixed) {
        m_start = p0;
        m_startFixed = true;
    }
    // A stroke starts with its dab at p0; each later segment adds its end.
    m_points.push_back(m_points.empty() ? p0 : p1);
    return CloneBrushSegment(target, p0, p1, GetOffset(), settings, image, invalid, {}, &m_masks);
}

int CCloneStroke::Replay(const CDIBPtr& target, const CloneBrushSettings& settings, SIZE image) const {
    if (m_points.empty()) return 0;
    const POINT offset = GetOffset();
    // A dab at the first point comes first, so a stroke of a single point also paints; the loop
    // then joins neighbouring points. The return value counts the segments that painted.
    int painted = CloneBrushSegment(target, m_points.front(), m_points.front(), offset, settings, image, nullptr, {},
                                    &m_masks);
    for (size_t i = 1; i < m_points.size(); ++i)
        painted += CloneBrushSegment(target, m_points[i - 1], m_points[i], offset, settings, image, nullptr, {}, &m_masks);
    return painted;
}
