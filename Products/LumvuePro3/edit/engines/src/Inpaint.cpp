#include "EditEngines/Inpaint.h"

#include "EditEngines/InpaintHelpers.h"
#include "EditEngines/RepairEngines.h"
#include "Effects/GaussianBlur.h"
#include "Effects/RawImage.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/OperationNames.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

bool HasPixels(const CDIBPtr& image) { return !image.IsNull() && image->GetBits(); }

int Sign(int v) { return (v > 0) - (v < 0); }

// Rectangles are top-down, right and bottom excluded.
RECT Widened(const RECT& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }
RECT ClippedTo(const RECT& r, int width, int height) {
    return {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
            std::min<LONG>(r.bottom, height)};
}
bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

CDIBPtr Crop(const CDIBPtr& image, const RECT& rect) {
    CImagePtr crop;
    CropDIB(crop, image, rect);
    return crop.GetDIB();
}

// A bottom-up 24-bit copy: the edge map reads the picture's bits in the manager's own layout.
CDIBPtr LayoutCopy(const CDIBPtr& source) {
    const int w = source->GetWidth(), h = source->GetHeight();
    CDIBPtr copy = GetDIBManager()->CreateDIB(w, h, 24);
    if (!HasPixels(copy))
        return {};
    for (int y = 0; y < h; ++y)
        std::memcpy(copy->GetScanLine(copy->MemoryRowOf(y)), source->GetScanLine(source->MemoryRowOf(y)),
                    size_t(w) * 3);
    return copy;
}

// One run of the filter: the picture being filled, the hole still to fill and the lists the
// stages hand on. Nothing outlives it.
class InpaintRun {
public:
    InpaintRun(const CInpaintParams& p, CDIBPtr result, CDIBPtr hole)
        : m_p(p), m_result(std::move(result)), m_hole(std::move(hole)), m_width(m_result->GetWidth()),
          m_height(m_result->GetHeight()) {
        m_out.Set(&m_result->GetBitmapInfo()->bmiHeader, m_result->GetBits());
        // The selection's box widened by 2, clipped to the picture before any scan: bottom-up rows.
        const RECT box = MaskBoundingBox(m_hole);
        if (!IsEmptyMaskBox(box)) {
            m_firstColumn = std::max<int>(box.left, 0);
            m_columnEnd = std::min<int>(box.right + 1, m_width);
            m_firstRow = std::max<int>(box.bottom, 0);
            m_rowEnd = std::min<int>(box.top + 1, m_height);
        }
        // Room for every pixel of the box, once: a small selection on a large photo stays small.
        m_rim.reserve(size_t(std::max(m_columnEnd - m_firstColumn, 0)) * size_t(std::max(m_rowEnd - m_firstRow, 0)));
    }

    CDIBPtr Fill() {
        if (!PropagateEdges())
            return {};
        m_rest = GetDIBManager()->CopyDIB(m_hole);
        if (m_rest.IsNull() || !PeelRings() || !Smooth() || !AddTexture())
            return {};
        return m_result;
    }

private:
    // The box as a top-down rectangle.
    RECT Box() const { return {m_firstColumn, m_height - m_rowEnd, m_columnEnd, m_height - m_firstRow}; }

    // The edge map of the picture around the box: the edge walks go at most the structure distance
    // from the box, and the Sobel of a crop matches the picture's one pixel inside the crop. Laid
    // into a map of the picture's size when `wholeSize` (the edge walks read it in picture
    // coordinates); the fill stage's rebuilds are read by nobody, so they stay the crop's size.
    CDIBPtr EdgeImage(bool wholeSize = true) const {
        const RECT window =
            ClippedTo(Widened(Box(), m_p.structureDistance + m_p.structurePatchSize + 2), m_width, m_height);
        if (IsEmpty(window) || (window.right - window.left == m_width && window.bottom - window.top == m_height))
            return EdgeMap(m_width, m_height, m_result->GetBits(), m_p.edgeThreshold, m_p.progressFunc,
                           m_p.progressData);
        const CDIBPtr part = Crop(m_result, window);
        if (!HasPixels(part))
            return {};
        const CDIBPtr edges = EdgeMap(part->GetWidth(), part->GetHeight(), part->GetBits(), m_p.edgeThreshold,
                                      m_p.progressFunc, m_p.progressData);
        if (edges.IsNull() || !wholeSize)
            return edges;
        CDIBPtr whole = GetDIBManager()->CreateGrayDIB(m_width, m_height);
        if (!HasPixels(whole))
            return {};
        std::memset(whole->GetBits(), 0, size_t(whole->GetImageSize()));
        PasteDIB(whole, edges, POINT{window.left, window.top});
        return whole;
    }

    void FindRim(int inside) {
        m_rim.clear();
        ClassifyBoundaryPixels(m_hole, m_rim, m_firstColumn, m_rowEnd, m_columnEnd, m_firstRow, inside,
                               BoundaryScan::ToTheEdge);
    }

    uint8_t* Pixel(int x, int row) const { return m_out.TopRow(m_height - 1 - row) + 3 * size_t(x); }

    // Edges meeting the hole from outside are continued into it with squares copied from where
    // they come from.
    bool PropagateEdges() {
        for (int pass = 0; pass < m_p.structurePasses; ++pass) {
            const CDIBPtr edges = EdgeImage();
            if (edges.IsNull())
                return false;
            FindRim(0);
            std::vector<POINT> points;
            CollectEdgePoints(m_rim, edges, m_p.showRim != 0, m_result, points);
            // One point at a time: a square that would reach past the picture loses that edge only.
            for (const POINT& point : points)
                CopyPatchesAlongEdges(m_hole, edges, {point}, m_p.structureDistance, m_p.structurePatchSize, m_result,
                                      m_p.showRim != 0);
        }
        return true;
    }

    // Ring by ring from the rim inward, each rim pixel taking the colour of its neighbour toward
    // the filled side; every sampled pass collects texture items along the rim.
    bool PeelRings() {
        const MaskView hole(m_hole);
        for (int pass = 1; pass <= m_p.fillPasses; ++pass) {
            if (pass % m_p.structureDistance == 0 && EdgeImage(false).IsNull())
                return false;
            FindRim(1);
            const bool sampled = pass % m_p.texturePeriod == 1;
            for (size_t k = 0; k < m_rim.size(); ++k) {
                const BoundaryPixel& r = m_rim[k];
                if (sampled && k % size_t(m_p.textureStep) == 0)
                    AddNormalSegment(m_p, m_hole, pass, r.x, r.row, m_items);
                TakeColourFromOutside(hole, r);
                if (m_p.progressFunc)
                    m_p.progressFunc(m_p.progressData, 10, 100);
            }
            if (m_rim.empty())
                break;
            for (const BoundaryPixel& r : m_rim)
                m_hole->GetScanLine(m_hole->MemoryRowOf(m_height - 1 - r.row))[r.x] = 0;
        }
        return true;
    }

    // The rim pixel takes the colour of its neighbour toward the filled side. Where that
    // neighbour is still to be filled (filled sides facing each other, or only diagonal ones),
    // copying it would carry the hole's own content on: the filled neighbour nearest that
    // direction then (the first going round when they are even), which keeps edges sharp.
    void TakeColourFromOutside(const MaskView& hole, const BoundaryPixel& r) {
        auto filled = [&](int x, int row) {
            return x >= 0 && row >= 0 && x < m_width && row < m_height && !hole.At(x, row);
        };
        int x = r.x + Sign(r.nx), row = r.row + Sign(r.ny);
        if (!filled(x, row)) {
            int best = INT_MIN;
            for (int i = 0; i < 8; ++i) {
                const int dx = MaskNeighbourhood::kDx[i], dy = MaskNeighbourhood::kDrow[i];
                const int toward = dx * r.nx + dy * r.ny;
                if (filled(r.x + dx, r.row + dy) && toward > best)
                    best = toward, x = r.x + dx, row = r.row + dy;
            }
            if (best == INT_MIN)
                return;  // an inner rim pixel always has a filled neighbour
        }
        std::memmove(Pixel(r.x, r.row), Pixel(x, row), 3);
    }

    // A soft blur laid over what the fill stage covered, through the rest mask.
    bool Smooth() {
        if (m_p.smoothingRadius <= 0 || IsEmpty(Box()))
            return true;
        const RECT window = ClippedTo(Widened(Box(), m_p.smoothingRadius), m_width, m_height);
        const CDIBPtr part = Crop(m_result, window);
        const CDIBPtr blurred = HasPixels(part) ? GetDIBManager()->CopyDIB(part) : CDIBPtr();
        if (!HasPixels(blurred) ||
            !SoftBlur(&part->GetBitmapInfo()->bmiHeader, part->GetBits(), blurred->GetBits(), m_p.smoothingRadius,
                      nullptr, nullptr, 0.0, 1.0))
            return false;
        CompositeParams place;
        place.x = window.left;
        place.y = window.top;
        return CompositeDIB(m_result, m_rest, blurred, {}, place) != 0;
    }

    // Squares near the rim given the texture of the squares beside them on the boundary's normal.
    // All squares lie in one window, known before the first: the working copies and the done
    // region cover that window only (its origin is m_window's top-left).
    bool AddTexture() {
        if (m_p.textureStep >= 99 || m_items.empty())
            return true;
        m_window = {m_width, m_height, 0, 0};
        for (const NormalSegment& item : m_items) {
            RECT source, target;
            if (Squares(item, source, target))
                for (const RECT& r : {source, target})
                    m_window = {std::min(m_window.left, r.left), std::min(m_window.top, r.top),
                                std::max(m_window.right, r.right), std::max(m_window.bottom, r.bottom)};
        }
        if (IsEmpty(m_window))
            return true;
        // Done: everything outside the rest mask, as the span region of its negative.
        const CDIBPtr rest = Crop(m_rest, m_window);
        CNegative negative;
        const CDIBPtr inverted = HasPixels(rest) ? negative.Run(rest, CNegativeParams()) : CDIBPtr();
        if (inverted.IsNull())
            return false;
        const int windowWidth = m_window.right - m_window.left;
        m_done.assign(size_t(windowWidth) * size_t(m_window.bottom - m_window.top), 0);
        for (const SpanRegion::Run& run : RegionFromBitmap(inverted, 0, 0x101010).runs)
            std::fill_n(m_done.begin() + ptrdiff_t(size_t(run.y) * windowWidth + run.left), run.right - run.left, 1);

        CDIBPtr working;
        const int count = int(m_items.size());
        for (int n = 0; n < count; ++n) {
            if (m_p.progressFunc && !m_p.progressFunc(m_p.progressData, n, count))
                return true;  // a cancel keeps what was filled
            if (n % m_p.texturePeriod == 0 || working.IsNull()) {
                working = Crop(m_result, m_window);
                if (!HasPixels(working))
                    return false;
            }
            if (!RepairItem(working, m_items[size_t(n)]))
                return false;
        }
        return true;
    }

    // The source and target squares of an item, top-down, of one size: each side is cut where
    // either square would leave the picture. False when nothing of them remains.
    bool Squares(const NormalSegment& item, RECT& source, RECT& target) const {
        const int half = m_p.texturePatchSize / 2, side = m_p.texturePatchSize;
        const POINT s{item.x1, m_height - 1 - item.row1}, t{item.x2, m_height - 1 - item.row2};
        const int left = std::min({half, int(s.x), int(t.x)});
        const int top = std::min({half, int(s.y), int(t.y)});
        const int right = std::min({side - half, m_width - int(s.x), m_width - int(t.x)});
        const int bottom = std::min({side - half, m_height - int(s.y), m_height - int(t.y)});
        if (left + right <= 0 || top + bottom <= 0)
            return false;
        source = {s.x - left, s.y - top, s.x + right, s.y + bottom};
        target = {t.x - left, t.y - top, t.x + right, t.y + bottom};
        return true;
    }

    bool RepairItem(const CDIBPtr& working, const NormalSegment& item) {
        RECT sourceRect, targetRect;
        if (!Squares(item, sourceRect, targetRect))
            return true;
        auto inWindow = [&](const RECT& r) {
            return RECT{r.left - m_window.left, r.top - m_window.top, r.right - m_window.left, r.bottom - m_window.top};
        };
        const CDIBPtr sourceSquare = Crop(working, inWindow(sourceRect));
        const CDIBPtr targetSquare = Crop(working, inWindow(targetRect));
        if (!HasPixels(sourceSquare) || !HasPixels(targetSquare))
            return false;
        const int brightness = MeanBrightness(sourceSquare);
        CExtractTexture extract;
        CExtractTextureParams extractParams;
        extractParams.greyOffset = brightness;
        CRepair repair;
        CRepairParams repairParams;
        repairParams.textureImage = extract.RunBasic(sourceSquare, extractParams);
        repairParams.baseImage = targetSquare;
        const CDIBPtr repaired = repair.RunBasic(targetSquare, repairParams);
        if (repaired.IsNull())
            return false;

        // The fresh part (the target square less what is done) in white, blurred at radius 5 so
        // the square blends in; the blur reaches 5 pixels, so a window 6 wider sees all it would.
        const RECT window = ClippedTo(Widened(targetRect, 6), m_width, m_height);
        CDIBPtr fresh = GetDIBManager()->CreateGrayDIB(window.right - window.left, window.bottom - window.top);
        if (!HasPixels(fresh))
            return false;
        std::memset(fresh->GetBits(), 0, size_t(fresh->GetImageSize()));
        for (int y = targetRect.top; y < targetRect.bottom; ++y) {
            uint8_t* row = fresh->GetScanLine(fresh->MemoryRowOf(y - window.top)) - window.left;
            uint8_t* done = m_done.data() + size_t(y - m_window.top) * (m_window.right - m_window.left) - m_window.left;
            for (int x = targetRect.left; x < targetRect.right; ++x)
                if (!done[x])
                    row[x] = 255, done[x] = 1;
        }
        CGaussianBlur blur;
        CGaussianBlurParams blurParams;
        blurParams.radius = 5;
        blurParams.allowThreads = 0;
        const CDIBPtr soft = blur.Run(fresh, blurParams);
        const CDIBPtr weights = HasPixels(soft)
                                    ? Crop(soft, RECT{targetRect.left - window.left, targetRect.top - window.top,
                                                      targetRect.right - window.left, targetRect.bottom - window.top})
                                    : CDIBPtr();
        if (!HasPixels(weights))
            return false;
        CompositeParams place;
        place.x = targetRect.left;
        place.y = targetRect.top;
        return CompositeDIB(m_result, {}, repaired, weights, place) != 0;
    }

    const CInpaintParams& m_p;
    CDIBPtr m_result, m_hole, m_rest;
    RawImage m_out;
    int m_width, m_height;
    int m_firstColumn = 0, m_columnEnd = 0, m_firstRow = 0, m_rowEnd = 0;  // bottom-up rows
    std::vector<BoundaryPixel> m_rim;
    std::vector<NormalSegment> m_items;
    RECT m_window{};              // the texture squares' window, top-down
    std::vector<uint8_t> m_done;  // one byte a pixel of the window
};

}  // namespace

CInpaint::~CInpaint() = default;

CInpaintParams CInpaint::Clamped(const CInpaintParams& params) {
    CInpaintParams p = params;
    // Periods and distances divide pass and item numbers; squares of no side cut nothing.
    p.texturePeriod = std::max(p.texturePeriod, 1);
    // The distance also widens the edge maps' window: kept where that sum cannot overflow.
    p.structureDistance = std::clamp(p.structureDistance, 1, 10000);
    p.textureStep = std::max(p.textureStep, 1);
    p.texturePatchSize = std::clamp(p.texturePatchSize, 1, 64);
    p.structurePatchSize = std::clamp(p.structurePatchSize, 1, 64);
    p.fillPasses = std::clamp(p.fillPasses, 0, 10000);
    p.smoothingRadius = std::clamp(p.smoothingRadius, 0, 248);
    p.textureReach = std::clamp(p.textureReach, 0, 248);
    return p;
}

CDIBPtr CInpaint::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* record = dynamic_cast<const CInpaintParams*>(&params);
    if (!record || !HasPixels(source) || source->GetBitCount() != 24)
        return {};
    const CDIBPtr& selection = record->mask;
    if (!HasPixels(selection) || selection->GetBitCount() != 8 || selection->GetWidth() != source->GetWidth() ||
        selection->GetHeight() != source->GetHeight())
        return {};
    SourceScope scope(*this, source);
    CDIBPtr result = LayoutCopy(source);
    CDIBPtr hole = GetDIBManager()->CopyDIB(selection);
    if (result.IsNull() || hole.IsNull())
        return {};
    const CInpaintParams p = Clamped(*record);
    return InpaintRun(p, std::move(result), std::move(hole)).Fill();
}
