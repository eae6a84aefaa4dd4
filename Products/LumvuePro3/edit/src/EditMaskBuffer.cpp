/*
 * Keeps a selection as an 8-bit mask, together with the row runs, column runs and bounds from
 * which its outline is drawn. Editing methods change the mask bytes and then call RebuildOutline,
 * which scans only the area inside the bounds, so an edit that can select new pixels has to widen
 * the bounds first. A lasso takes three steps: SetCombineMode, AddPolygonPoint for the points,
 * then FillPolygon. Offset moves the runs along with the mask instead of scanning again.
 * DrawOutline paints a limited number of runs per call and keeps its place in two cursors.
 */
#include "Edit/EditMaskBuffer.h"

#include "EditEngines/MagicWandSelector.h"
#include "EditEngines/PasteImage.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "Win/MulDiv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Empty and inverted rectangles both fail this test, which lets callers treat them alike as having
// no area.
bool Proper(const RECT& r) { return r.left < r.right && r.top < r.bottom; }

RECT Normalised(RECT r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Copying through memcpy allows a read at any address, since the scanned stretches need not start
// on an eight-byte boundary.
uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// 32 bytes at a time: the stretches inside and outside a selection are long, and one branch a
// block instead of one a word is what keeps the outline's scan near a plain search's pace.
bool SameBlock(const uint8_t* a, const uint8_t* b) {
    return ((Word(a) ^ Word(b)) | (Word(a + 8) ^ Word(b + 8)) | (Word(a + 16) ^ Word(b + 16)) |
            (Word(a + 24) ^ Word(b + 24))) == 0;
}

// The value has to repeat one byte eight times, as 0 and ~0 do; then the byte order of the machine
// does not matter.
bool BlockIs(const uint8_t* p, uint64_t value) {
    return ((Word(p) ^ value) | (Word(p + 8) ^ value) | (Word(p + 16) ^ value) | (Word(p + 24) ^ value)) == 0;
}

// With a width of 200, a span from -5 to 300 becomes 0 to 200, and one lying wholly to the right
// collapses to the empty span 200 to 200.
RECT ClippedTo(RECT r, int width, int height) {
    r.left = std::clamp<LONG>(r.left, 0, width);
    r.right = std::clamp<LONG>(r.right, 0, width);
    r.top = std::clamp<LONG>(r.top, 0, height);
    r.bottom = std::clamp<LONG>(r.bottom, 0, height);
    return r;
}

}  // namespace

EditMaskBuffer::EditMaskBuffer(int width, int height) { Init(width, height); }

EditMaskBuffer::EditMaskBuffer(const CDIBPtr& maskImage) {
    Init(maskImage.IsNull() ? 0 : maskImage->GetWidth(), maskImage.IsNull() ? 0 : maskImage->GetHeight());
    // A null maskImage led to a zero size and thus to a null m_mask, so the first test also guards
    // the dereferences after it. An image of another depth leaves the mask all zero.
    if (!m_mask.IsNull() && maskImage->GetBitCount() == 8 && maskImage->GetBits())
        for (int y = 0; y < m_height; ++y)
            std::memcpy(Row(y), maskImage->GetScanLine(maskImage->MemoryRowOf(y)), size_t(m_width));
    RebuildOutline(kDefaultThreshold);
}

// Makes a deep copy of the bytes, so later edits to either buffer leave the other alone. The lasso
// points are not taken over, and the drawing cursors and phase start again from Init.
EditMaskBuffer::EditMaskBuffer(const EditMaskBuffer& other) {
    Init(other.GetWidth(), other.GetHeight());
    // The bits always: a buffer whose runs a combine mode has just emptied still holds its mask.
    if (!m_mask.IsNull() && !other.m_mask.IsNull())
        std::memcpy(m_mask->GetBits(), other.m_mask->GetBits(), size_t(m_mask->GetImageSize()));
    if (!other.IsEmpty()) {
        m_rowRuns = other.m_rowRuns;
        m_columnRuns = other.m_columnRuns;
        m_bounds = other.m_bounds;
    }
    // Init does not set the combine mode, so it has to be copied separately.
    m_combineMode = other.m_combineMode;
    m_passComplete = 0;
}

EditMaskBuffer::~EditMaskBuffer() = default;

// A member added to the class has to be added here too, or a swap would leave it with the wrong
// mask.
void EditMaskBuffer::Swap(EditMaskBuffer& other) noexcept {
    using std::swap;
    swap(m_combineMode, other.m_combineMode);
    swap(m_width, other.m_width);
    swap(m_height, other.m_height);
    swap(m_lasso, other.m_lasso);
    swap(m_columnRuns, other.m_columnRuns);
    swap(m_rowRuns, other.m_rowRuns);
    swap(m_mask, other.m_mask);
    swap(m_bounds, other.m_bounds);
    swap(m_dash1, other.m_dash1);
    swap(m_dash2, other.m_dash2);
    swap(m_rowCursor, other.m_rowCursor);
    swap(m_columnCursor, other.m_columnCursor);
    swap(m_phase, other.m_phase);
    swap(m_calls, other.m_calls);
    swap(m_passComplete, other.m_passComplete);
}

void EditMaskBuffer::Init(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_bounds = kUnsetBounds;
    m_passComplete = 1;
    m_lasso.clear();
    m_rowRuns.clear();
    m_columnRuns.clear();
    m_lasso.reserve(500);
    m_rowRuns.reserve(500);
    m_columnRuns.reserve(500);
    m_dash1 = 0;
    m_dash2 = RGB(255, 255, 255);
    m_rowCursor = m_columnCursor = 0;
    m_calls = 0;
    m_phase = 0;
    // A zeroed 8-bit image with the grey palette (entry i = (i, i, i)), bottom-up rows.
    m_mask = m_width && m_height ? GetDIBManager()->CreateGrayDIB(m_width, m_height) : CDIBPtr();
    // A failed allocation falls back to a zero size. The bounds tests on m_width and m_height then
    // keep callers away from the null image.
    if (m_mask.IsNull())
        m_width = m_height = 0;
}

int EditMaskBuffer::GetWidth() const { return m_mask.IsNull() ? 0 : m_mask->GetWidth(); }
int EditMaskBuffer::GetHeight() const { return m_mask.IsNull() ? 0 : m_mask->GetHeight(); }

// Takes y counted from the top and finds its place in memory. It needs a non-null mask, which
// callers have to ensure beforehand.
uint8_t* EditMaskBuffer::Row(int y) const { return m_mask->GetScanLine(m_mask->MemoryRowOf(y)); }

CDIBPtr* EditMaskBuffer::GetMaskImage(CDIBPtr* out) const {
    *out = m_mask;
    return out;
}

// The size tests have to come before Row: with a null mask both sizes are 0, so no point gets as
// far as the dereference.
bool EditMaskBuffer::ContainsPoint(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_width && y < m_height && Row(y)[x] != 0;
}

// Reports an empty rectangle whenever there are no runs, even if m_bounds still holds the old
// area, as it does after SetCombineMode(1) on a filled mask.
void EditMaskBuffer::GetBounds(RECT* out) const {
    *out = Proper(m_bounds) && !m_rowRuns.empty() && !m_columnRuns.empty() ? m_bounds : RECT{0, 0, 0, 0};
}

void EditMaskBuffer::SetCombineMode(int mode) {
    m_combineMode = mode;
    // The bounds are settled before the runs are emptied. When adding to or subtracting from an
    // existing selection they stay, so that the next rebuild also covers the pixels selected
    // earlier. The mask bytes are not touched here.
    if (mode == 0 || IsEmpty())
        m_bounds = kUnsetBounds;
    m_lasso.clear();
    m_rowRuns.clear();
    m_columnRuns.clear();
}

void EditMaskBuffer::Clear() {
    m_lasso.clear();
    m_rowRuns.clear();
    m_columnRuns.clear();
    m_bounds = kUnsetBounds;
    if (!m_mask.IsNull())
        std::memset(m_mask->GetBits(), 0, size_t(m_mask->GetImageSize()));
}

// Right and bottom are exclusive, hence the + 1: a single point (5, 7) on unset bounds gives left
// 5, top 7, right 6, bottom 8. The widened bounds are what FillPolygon's rebuild later scans.
void EditMaskBuffer::AddPolygonPoint(int x, int y) {
    m_lasso.push_back({x, y});
    m_bounds.left = std::min<LONG>(m_bounds.left, x);
    m_bounds.top = std::min<LONG>(m_bounds.top, y);
    m_bounds.right = std::max<LONG>(m_bounds.right, LONG(x) + 1);
    m_bounds.bottom = std::max<LONG>(m_bounds.bottom, LONG(y) + 1);
}

// Spans [x1, x2) of rows firstRow, firstRow + 1, ..., clipped to the image.
void EditMaskBuffer::Rasterise(const std::vector<std::pair<int, int>>& rowSpans, int firstRow, uint8_t value) {
    for (size_t i = 0; i < rowSpans.size(); ++i) {
        // The row is computed in 64 bits because a shape may begin near the end of the int range,
        // where the sum would overflow.
        const int64_t y = int64_t(firstRow) + int64_t(i);
        if (y < 0 || y >= m_height)
            continue;
        const int x1 = std::max(rowSpans[i].first, 0), x2 = std::min(rowSpans[i].second, m_width);
        if (x1 < x2)
            std::memset(Row(int(y)) + x1, value, size_t(x2 - x1));
    }
}

namespace {

// The rows of a shape as spans [x1, x2) from row `top` on; an empty span is (0, 0).
std::vector<std::pair<int, int>> RectangleSpans(RECT r) {
    return std::vector<std::pair<int, int>>(size_t(std::max<int64_t>(0, int64_t(r.bottom) - r.top)),
                                            {r.left, r.right});
}

// The pixels whose centres lie inside the ellipse inscribed in the box.
std::vector<std::pair<int, int>> EllipseSpans(RECT r) {
    std::vector<std::pair<int, int>> spans;
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double rx = (double(r.right) - r.left) / 2, ry = (double(r.bottom) - r.top) / 2;
    for (int64_t y = r.top; y < r.bottom; ++y) {
        const double dy = (double(y) + 0.5 - cy) / ry;
        const double inside = 1 - dy * dy;
        // A box without width has rx 0 and ends up here. The empty span still has to be pushed,
        // because Rasterise takes the index in the list as the row's distance from the top.
        if (!(rx > 0 && inside >= 0)) {
            spans.push_back({0, 0});
            continue;
        }
        const double half = rx * std::sqrt(inside);
        // For a 4 by 4 box at the origin, row 0 has half = 1.32, so x runs from ceil(0.18) = 1 to
        // floor(2.82) + 1 = 3, which is pixels 1 and 2. Row 1 has half = 1.94 and gives all four
        // pixels.
        spans.push_back({int(std::ceil(cx - half - 0.5)), int(std::floor(cx + half - 0.5)) + 1});
    }
    return spans;
}

}  // namespace

// Mode 1 adds the shape, mode 2 removes it and any other mode replaces the selection. Shape 2 is
// an ellipse, any other a rectangle. The corners may come in either order.
void EditMaskBuffer::DrawShape(int left, int top, int right, int bottom, int mode, int shape) {
    if (m_mask.IsNull())
        return;
    RECT r = Normalised({left, top, right, bottom});
    // With nothing selected there is nothing to combine with, so both adding and removing turn
    // into a fresh selection of the shape.
    if (IsEmpty())
        mode = 0;
    uint8_t value = 255;
    switch (mode) {
    case 1:
        // The bounds become the union of the old area and the shape, so that the rebuild finds the
        // runs of both.
        m_bounds = {std::min(m_bounds.left, r.left), std::min(m_bounds.top, r.top), std::max(m_bounds.right, r.right + 1),
                    std::max(m_bounds.bottom, r.bottom + 1)};
        break;
    case 2:
        // Removing pixels cannot extend the selection, so the old bounds still cover whatever
        // remains.
        value = 0;
        break;
    default:
        m_combineMode = 0;
        m_lasso.clear();
        std::memset(m_mask->GetBits(), 0, size_t(m_mask->GetImageSize()));
        // An ellipse larger than the image is pulled inside it, so that its outline shows.
        if (shape == 2) {
            // In an image 100 wide, a box from -10 to 120 becomes 1 to 99. Sides already within
            // the image are kept.
            r.left = r.left < 0 ? 1 : r.left;
            r.top = r.top < 0 ? 1 : r.top;
            r.right = r.right > m_width ? m_width - 1 : r.right;
            r.bottom = r.bottom > m_height ? m_height - 1 : r.bottom;
        }
        // The whole mask was just cleared, so scanning the shape's own box is enough.
        m_bounds = r;
        break;
    }
    m_rowRuns.clear();
    m_columnRuns.clear();
    Rasterise(shape == 2 ? EllipseSpans(r) : RectangleSpans(r), r.top, value);
    RebuildOutline(kDefaultThreshold);
}

// Calls span with rows in ascending order and with x1 < x2 inside the image; one row may get
// several spans. Where the outline crosses itself, a region enclosed twice counts as outside.
void ForEachPolygonSpan(const std::vector<POINT>& polygon, int width, int height,
                        const std::function<void(int y, int x1, int x2)>& span) {
    if (polygon.size() < 3 || width <= 0 || height <= 0)
        return;
    // Each row at its pixel centres yc: the edges that span it (lower end included, upper end
    // not) cross it, and the inside lies between odd and even crossings. An edge from y1 to y2
    // spans the rows min .. max - 1; the edges are taken up as the rows reach them, so that a
    // row looks only at the edges it meets.
    struct Edge {
        double xi, yi, xj, yj;
        int first, last;
    };
    std::vector<Edge> edges;
    const size_t n = polygon.size();
    // Starting j at the last point adds the closing edge, so the polygon need not repeat its first
    // point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const POINT a = polygon[i], b = polygon[j];
        // A level edge crosses no row of pixel centres, and its zero height would be a division by
        // zero further down.
        if (a.y == b.y)
            continue;
        // An edge from y 2 to y 5 covers rows 2, 3 and 4. The row where it ends belongs to the
        // next edge, so a shared corner is not counted twice.
        const int first = std::max<LONG>(0, std::min(a.y, b.y)), last = std::min<LONG>(height - 1, std::max(a.y, b.y) - 1);
        if (first <= last)
            edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), first, last});
    }
    // With the edges ordered by first row, a single index moving forward finds those that begin on
    // the current row. The list must not grow after this, because active holds pointers into it.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });
    std::vector<const Edge*> active;
    std::vector<double> crossings;
    size_t next = 0;
    for (int y = edges.empty() ? height : edges.front().first; y < height; ++y) {
        while (next < edges.size() && edges[next].first == y)
            active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->last < y; });
        if (active.empty()) {
            if (next == edges.size())
                break;
            continue;
        }
        const double yc = y + 0.5;
        crossings.clear();
        for (const Edge* e : active)
            crossings.push_back((e->xj - e->xi) * (yc - e->yi) / (e->yj - e->yi) + e->xi);
        // The crossings have to be in order from left to right, since the loop below takes them in
        // pairs of entry and exit.
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Centres x + 0.5 with crossings[k] <= x + 0.5 < crossings[k + 1].
            const double a = std::clamp(crossings[k] - 0.5, -1.0, double(width));
            const double b = std::clamp(crossings[k + 1] - 0.5, -1.0, double(width));
            // The clamps keep the doubles within int range before the casts. Crossings at 1.2 and
            // 4.5 give a = 0.7 and b = 4.0, so pixels 1 to 3 are filled; the centre at 4.5 is the
            // excluded end.
            const int x1 = std::max(0, int(std::ceil(a))), x2 = std::min(width, int(std::ceil(b)));
            if (x1 < x2)
                span(y, x1, x2);
        }
    }
}

// Applies the collected lasso points in the mode set by SetCombineMode. Fewer than three points
// fill nothing, but mode 0 has cleared the old selection by then. The points are kept afterwards.
void EditMaskBuffer::FillPolygon() {
    if (m_mask.IsNull())
        return;
    const int mode = m_combineMode;
    if (mode == 0)
        std::memset(m_mask->GetBits(), 0, size_t(m_mask->GetImageSize()));
    if (mode == 0 || mode == 1 || mode == 2) {
        const uint8_t value = mode == 2 ? 0 : 255;
        ForEachPolygonSpan(m_lasso, m_width, m_height,
                           [&](int y, int x1, int x2) { std::memset(Row(y) + x1, value, size_t(x2 - x1)); });
    }
    RebuildOutline(kDefaultThreshold);
}

// Partly selected pixels stay partial: 64 becomes 191, and a second call restores 64.
void EditMaskBuffer::Invert() {
    if (m_mask.IsNull())
        return;
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = Row(y);
        for (int x = 0; x < m_width; ++x)
            row[x] = uint8_t(255 - row[x]);
    }
    // Pixels outside the old bounds were 0 and are now 255, so the whole image has to be scanned.
    m_bounds = {0, 0, m_width, m_height};
    RebuildOutline(kDefaultThreshold);
}

void EditMaskBuffer::MagicWandSelect(const CDIBPtr& image, int x, int y, uint32_t colour, int tolerance, int mode,
                                     int compareMode, int contiguous) {
    if (m_mask.IsNull() || image.IsNull() || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return;
    // IsEmpty has to be asked before SetCombineMode, which empties the runs.
    if (IsEmpty())
        mode = 0;
    SetCombineMode(mode);
    if (mode == 0)
        std::memset(m_mask->GetBits(), 0, size_t(m_mask->GetImageSize()));

    CMagicWandSelector wand;
    CMagicWandSelectorParams p;
    // The lowest byte goes into the first field: 0x00332211 gives 0x11, 0x22, 0x33.
    p.colour = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 0};
    p.tolerance = tolerance;
    p.seedX = x;
    p.seedY = y;
    p.matchMode = compareMode;
    p.contiguous = contiguous;
    // Only 24-bit pictures: converted, another depth would be selected and its mask handed back
    // in that depth.
    p.convertFormat = 0;
    const CDIBPtr selected = image->GetBitCount() == 24 ? wand.Run(image, p) : CDIBPtr();
    // A selection of another size cannot be laid over the mask, so it is dropped like a failed
    // one.
    const bool fits = !selected.IsNull() && selected->GetWidth() == m_width && selected->GetHeight() == m_height;
    if (fits) {
        CompositeParams place;
        switch (mode) {
        case 0:
            m_mask = selected;
            break;
        case 1:
            CompositeDIB(m_mask, {}, selected, selected, place);
            // The wand may have selected pixels anywhere, so the old bounds are no longer enough
            // for the rebuild.
            m_bounds = {0, 0, m_width, m_height};
            break;
        case 2: {
            CNegative negative;
            // The negative is 0 where the wand gave 255, which is the value that removal has to
            // write.
            const CDIBPtr inverted = negative.Run(selected, CNegativeParams{});
            if (!inverted.IsNull())
                CompositeDIB(m_mask, {}, inverted, selected, place);
            break;
        }
        default:
            break;
        }
    }
    // This also runs when the wand gave nothing: SetCombineMode has emptied the runs, and the
    // rebuild brings back the outline of the selection that modes 1 and 2 left in place.
    RebuildOutline(kDefaultThreshold);
}

void EditMaskBuffer::PasteInto(CDIBPtr* out, const CDIBPtr& headerImage, const CDIBPtr& pasteImage, const POINT* at) {
    CImagePtr result;
    PasteImage(result, headerImage, pasteImage, at ? *at : POINT{0, 0});
    *out = result.GetDIB();
}

void EditMaskBuffer::Offset(int dx, int dy) {
    if (m_mask.IsNull())
        return;
    // Pasting onto a zeroed image leaves the pixels uncovered by the move unselected.
    const CDIBPtr zero = GetDIBManager()->CreateGrayDIB(m_width, m_height);
    CDIBPtr moved;
    const POINT at{dx, dy};
    PasteInto(&moved, zero, m_mask, &at);
    // Nothing has been changed up to here, so a failed paste leaves mask, runs and bounds in
    // agreement.
    if (moved.IsNull())
        return;
    m_mask = moved;
    // The runs move with the mask; what leaves the image is cut off, so that the outline shows
    // only pixels of the mask.
    auto clipRuns = [&](std::vector<MaskRun>& runs, bool rows) {
        std::vector<MaskRun> kept;
        kept.reserve(runs.size());
        for (MaskRun r : runs) {
            r = {r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy};
            if (rows) {
                // In an image 100 wide, a row run from 90 to 98 moved right by 5 becomes 95 to 103
                // and is cut to 95 to 100. A run whose row has left the image is dropped. Column
                // runs are treated the same way with x and y exchanged.
                r.x1 = std::max(r.x1, 0), r.x2 = std::min(r.x2, m_width);
                if (r.y1 < 0 || r.y1 >= m_height || r.x1 >= r.x2)
                    continue;
            } else {
                r.y1 = std::max(r.y1, 0), r.y2 = std::min(r.y2, m_height);
                if (r.x1 < 0 || r.x1 >= m_width || r.y1 >= r.y2)
                    continue;
            }
            kept.push_back(r);
        }
        runs.swap(kept);
    };
    clipRuns(m_rowRuns, true);
    clipRuns(m_columnRuns, false);
    // Dropped runs may leave a cursor beyond the end of its list. At the list's size it counts as
    // finished, which is what DrawOutline tests.
    m_rowCursor = std::min<unsigned>(m_rowCursor, unsigned(m_rowRuns.size()));
    m_columnCursor = std::min<unsigned>(m_columnCursor, unsigned(m_columnRuns.size()));
    m_bounds = ClippedTo({m_bounds.left + dx, m_bounds.top + dy, m_bounds.right + dx, m_bounds.bottom + dy}, m_width,
                         m_height);
}

CDIBPtr* EditMaskBuffer::CopyToImage(CDIBPtr* out, BOOL flip) const {
    // Releasing first means that each early return below hands back a null image.
    out->Release();
    if (m_mask.IsNull())
        return out;
    CDIBPtr copy = GetDIBManager()->CreateDIB(m_width, m_height, 8, m_mask->GetNumColors(), m_mask->GetPalette());
    if (copy.IsNull())
        return out;
    // Both images have the same width and depth, so whole lines can be copied, padding included.
    // Rows are taken in memory order, and flip only reverses that order.
    const size_t stride = m_mask->GetBytesPerLine();
    for (int row = 0; row < m_height; ++row)
        std::memcpy(copy->GetScanLine(flip ? m_height - 1 - row : row), m_mask->GetScanLine(row), stride);
    *out = copy;
    return out;
}

// For mask bytes changed without going through the editing methods. The old bounds may miss new
// pixels, so they are dropped and the whole image is scanned.
void EditMaskBuffer::MaskBitsChanged() {
    m_bounds = kUnsetBounds;
    RebuildOutline(kDefaultThreshold);
}

// Rebuilds both run lists from the mask bytes. Pixels outside the current bounds are not looked
// at, and bounds that were already set can grow here but do not shrink to a smaller selection.
void EditMaskBuffer::RebuildOutline(int threshold) {
    m_rowRuns.clear();
    m_columnRuns.clear();
    if (m_mask.IsNull())
        return;
    // The area is fixed before scanning, because the scan itself changes m_bounds.
    const RECT area = ClippedTo(Normalised(Proper(m_bounds) ? m_bounds : RECT{0, 0, m_width, m_height}), m_width,
                                m_height);
    // Runs above the limit; the bounds grow to every non-zero pixel of the area. Masks are mostly
    // stretches of 0 and of 255, which the row runs pass over eight bytes at a time.
    auto scan = [&](int limit) {
        const int w = area.right - area.left;
        if (w <= 0)
            return;
        // Columns are walked row by row with the rows, which reads the mask once, in memory
        // order: a column's run starts where its value rises above the limit from the row before
        // and ends where it falls; eight columns whose bytes equal the row before's change
        // nothing. The runs come out in the order they end; placed by column (a counting sort),
        // they read column by column, top to bottom.
        std::vector<int> open(size_t(w), -1), perColumn(size_t(w) + 1, 0);
        std::vector<MaskRun> ended;
        // A finished run is counted one slot to the right of its column, so that the running sum
        // further down yields start positions. The end row y is exclusive.
        auto close = [&](int i, int y) {
            ended.push_back({area.left + i, open[size_t(i)], area.left + i, y});
            ++perColumn[size_t(i) + 1];
        };
        // The first row has nothing above it, so each of its pixels over the limit opens a column
        // run.
        const uint8_t* previous = nullptr;
        for (int y = area.top; y < area.bottom; ++y) {
            const uint8_t* row = Row(y) + area.left;
            for (int i = 0; i < w;) {
                if (previous) {
                    while (i + 32 <= w && SameBlock(row + i, previous + i))
                        i += 32;
                    if (i >= w)
                        break;
                }
                if (previous && i + 8 <= w && Word(row + i) == Word(previous + i)) {
                    i += 8;
                    continue;
                }
                // Only up to eight pixels are compared singly before the loop returns to the
                // faster block tests.
                const int chunkEnd = std::min(w, i + 8);
                for (; i < chunkEnd; ++i) {
                    const bool above = row[i] > limit, wasAbove = previous && previous[i] > limit;
                    if (above && !wasAbove)
                        open[size_t(i)] = y;
                    else if (!above && wasAbove)
                        close(i, y);
                }
            }
            previous = row;

            // These track non-zero pixels, not only those above the limit, so the bounds include
            // soft edges. With a limit of 100, the row 0 0 40 200 255 0 gives the run 3 to 5 but
            // bounds from 2 to 5.
            int first = -1, last = -1;
            for (int x = 0; x < w;) {
                while (x + 32 <= w && BlockIs(row + x, 0))
                    x += 32;
                while (x + 8 <= w && Word(row + x) == 0)
                    x += 8;
                while (x < w && row[x] <= limit) {
                    if (row[x] && first < 0)
                        first = x;
                    if (row[x])
                        last = x;
                    ++x;
                }
                if (x >= w)
                    break;
                const int start = x;
                if (first < 0)
                    first = x;
                // Bytes of 255 lie above any limit below 255, so whole blocks can join the run
                // without single comparisons.
                while (x + 32 <= w && BlockIs(row + x, ~uint64_t(0)))
                    x += 32;
                while (x + 8 <= w && Word(row + x) == ~uint64_t(0))
                    x += 8;
                while (x < w && row[x] > limit)
                    ++x;
                last = x - 1;
                m_rowRuns.push_back({area.left + start, y, area.left + x, y});
            }
            if (first < 0)
                continue;
            m_bounds = {std::min<LONG>(m_bounds.left, area.left + first), std::min<LONG>(m_bounds.top, y),
                        std::max<LONG>(m_bounds.right, area.left + last + 1), std::max<LONG>(m_bounds.bottom, y + 1)};
        }
        // Runs that reach the last row have had no falling edge, so they are closed here at the
        // exclusive bottom.
        for (int i = 0; previous && i < w; ++i)
            if (previous[i] > limit)
                close(i, area.bottom);
        // Counts of 2, 0 and 1 runs for three columns are held as 0 2 0 1 and become 0 2 2 3:
        // column 0 starts at index 0, column 2 at index 2.
        for (int i = 0; i < w; ++i)
            perColumn[size_t(i) + 1] += perColumn[size_t(i)];
        m_columnRuns.resize(ended.size());
        // Each placement moves its column's start on by one. The runs of a column ended from top
        // to bottom, so they keep that order.
        for (const MaskRun& r : ended)
            m_columnRuns[size_t(perColumn[size_t(r.x1 - area.left)]++)] = r;
    };
    scan(threshold);
    // A feathered selection whose values all lie at or below the threshold still gets an outline.
    if ((m_rowRuns.empty() || m_columnRuns.empty()) && threshold > 0) {
        m_rowRuns.clear();
        m_columnRuns.clear();
        scan(0);
    }
    m_bounds = ClippedTo(Normalised(m_bounds), m_width, m_height);
    // The cursors are limited, not reset, so a drawing pass under way goes on from its place in
    // the new lists.
    m_rowCursor = std::min<unsigned>(m_rowCursor, unsigned(m_rowRuns.size()));
    m_columnCursor = std::min<unsigned>(m_columnCursor, unsigned(m_columnRuns.size()));
}

// Draws the next portion of the outline, at most kRunsPerStep row runs and as many column runs, so
// a long outline is spread over several calls. The scale is num / den and the offsets are added
// after scaling.
void EditMaskBuffer::DrawOutline(OutlineSurface& surface, int num, int den, int offsetX, int offsetY) {
    ++m_calls;
    // A pass ends only when both lists are used up and kStepsPerPass calls have been made, so a
    // short outline does not advance its dashes faster than that. The call that ends a pass also
    // begins the next one.
    if (m_calls < kStepsPerPass || m_rowCursor < m_rowRuns.size() || m_columnCursor < m_columnRuns.size()) {
        m_passComplete = 0;
    } else {
        m_rowCursor = m_columnCursor = 0;
        m_calls = 0;
        m_phase = (m_phase + 1) % 8;
        m_passComplete = 1;
    }
    if (num <= 0 || den <= 0)
        return;
    // One mask pixel's edge is drawn this many pixels long: a scale of 5 / 2 gives 3, and 1 / 4
    // rounds to 0 and is raised to 1.
    const int dash = std::max(1, int(std::floor(double(num) / den + 0.5)));
    const RECT clip = surface.ClipBox();
    auto inClip = [&](int x, int y) { return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom; };
    // Bit 4 of the sum changes every four pixels, giving dashes of four in each colour: at phase
    // 0, sums 0 to 3 take m_dash2 and 4 to 7 take m_dash1. Each finished pass shifts the pattern
    // by one pixel, and it repeats after eight.
    auto colour = [&](int i, int x, int y) { return ((i + m_phase + x + y) & 4) ? m_dash1 : m_dash2; };
    auto map = [&](int v, int offset) { return MulDiv(v, num, den) + offset; };
    for (int k = 0; k < kRunsPerStep; ++k) {
        if (m_rowCursor < m_rowRuns.size()) {
            // A row run supplies the upright pieces at its left and right ends, and a column run
            // the level pieces at its top and bottom, so together they close the outline.
            const MaskRun& r = m_rowRuns[m_rowCursor++];
            const int y = map(r.y1, offsetY);
            for (const int x : {map(r.x1, offsetX), map(r.x2, offsetX)})
                if (inClip(x, y))
                    for (int i = 0; i < dash; ++i)
                        surface.SetPixel(x, y + i, colour(i, x, y));
        }
        if (m_columnCursor < m_columnRuns.size()) {
            const MaskRun& r = m_columnRuns[m_columnCursor++];
            const int x = map(r.x1, offsetX);
            for (const int y : {map(r.y1, offsetY), map(r.y2, offsetY)})
                if (inClip(x, y))
                    for (int i = 0; i < dash; ++i)
                        surface.SetPixel(x + i, y, colour(i, x, y));
        }
    }
}
