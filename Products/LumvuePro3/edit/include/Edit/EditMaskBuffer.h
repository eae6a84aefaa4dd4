// The edit mode's selection: an 8-bit grey mask of the working image's size (0 not selected, 255
// selected, values between from feathering), with the row and column runs of its selected pixels
// from which the canvas draws the animated outline, the selection's bounds and the points of a
// lasso being drawn. Shapes, lassos, inversion, moves and the magic wand change it; every change
// ends with RebuildOutline, so the runs and bounds always describe the mask.
//
// Shapes and lassos are rasterised here, exactly and the same on every platform: a rectangle
// covers [left, right) x [top, bottom); an ellipse the pixels whose centres lie inside the ellipse
// inscribed in that box (the midpoint rule); a lasso the pixels whose centres lie inside the
// polygon by the even-odd rule. The drawing surface over a copy of the mask, for tools that draw
// into it with a graphics context, belongs to the canvas's window library.
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

// The edit mode's one polygon fill: calls span(y, x1, x2) for each stretch [x1, x2) of row y
// (from the top, clipped to width x height) whose pixel centres lie inside `polygon` by the
// even-odd rule, rows in order. Fewer than three points cover nothing.
void ForEachPolygonSpan(const std::vector<POINT>& polygon, int width, int height,
                        const std::function<void(int y, int x1, int x2)>& span);

// A row run (x1, y, x2, y) is a maximal stretch [x1, x2) of one row above the threshold; a column
// run (x, y1, x, y2) the same down a column, [y1, y2).
struct MaskRun {
    int32_t x1, y1, x2, y2;
};

// Where DrawOutline sets its pixels: the canvas's device context, or a test's image.
class OutlineSurface {
public:
    virtual ~OutlineSurface() = default;
    virtual RECT ClipBox() const = 0;  // window pixels, right and bottom exclusive
    virtual void SetPixel(int x, int y, COLORREF colour) = 0;
};

struct EditMaskBuffer {
    // Bounds that hold no selection yet.
    static constexpr RECT kUnsetBounds{0xFFFF, 0xFFFF, 0, 0};
    static constexpr int kDefaultThreshold = 50;
    static constexpr int kRunsPerStep = 300;  // of each kind, per DrawOutline
    static constexpr unsigned kStepsPerPass = 26;  // at least, before the phase advances

    EditMaskBuffer(int width, int height);
    // The mask's bits copied from an 8-bit image of its layout, then RebuildOutline(50).
    explicit EditMaskBuffer(const CDIBPtr& maskImage);
    // The mask, its runs and bounds; not the lasso points. The animation starts again.
    EditMaskBuffer(const EditMaskBuffer& other);
    EditMaskBuffer& operator=(const EditMaskBuffer&) = delete;
    ~EditMaskBuffer();

    void Init(int width, int height);
    // Exchanges everything two buffers hold, so that a buffer someone else owns can take another
    // selection in place.
    void Swap(EditMaskBuffer& other) noexcept;

    bool IsEmpty() const { return m_rowRuns.empty() && m_columnRuns.empty(); }
    int GetWidth() const;
    int GetHeight() const;
    CDIBPtr* GetMaskImage(CDIBPtr* out) const;
    const CDIBPtr& MaskImage() const { return m_mask; }
    bool ContainsPoint(int x, int y) const;
    // The bounds; empty (0, 0, 0, 0) when they are inverted or either run list is empty.
    void GetBounds(RECT* out) const;

    // 0 replace, 1 add, 2 subtract. In mode 0, or with no runs, the bounds become unset; the lasso
    // and both run lists are emptied.
    void SetCombineMode(int mode);
    int GetCombineMode() const { return m_combineMode; }
    void Clear();

    void AddPolygonPoint(int x, int y);
    const std::vector<POINT>& LassoPoints() const { return m_lasso; }
    // The lasso into the mask in the combine mode (replace clears the rest), then RebuildOutline(50).
    void FillPolygon();
    // A rectangle (shape 1) or an ellipse (shape 2) in `mode`; a buffer without runs replaces.
    void DrawShape(int left, int top, int right, int bottom, int mode, int shape);
    // Every value v becomes 255 - v; the whole image becomes the bounds.
    void Invert();
    // Selects by colour through CMagicWandSelector: `colour` holds the pixel's bytes as a 24-bit
    // pixel stores them (blue in the low byte). Nothing happens outside the image; adding to an
    // empty selection replaces; a picture the wand cannot take (anything but 24-bit) clears the
    // mask in mode 0 and leaves it in modes 1 and 2.
    void MagicWandSelect(const CDIBPtr& image, int x, int y, uint32_t colour, int tolerance, int mode,
                         int compareMode, int contiguous);
    // Moves the selection, clipped at the image's edges; lasso points stay.
    void Offset(int dx, int dy);
    // A copy of the mask (size, depth, palette, bits), rows reversed when `flip` is set.
    CDIBPtr* CopyToImage(CDIBPtr* out, BOOL flip) const;
    // `out` becomes a copy of headerImage with pasteImage pasted at `at` (top-down), clipped.
    static void PasteInto(CDIBPtr* out, const CDIBPtr& headerImage, const CDIBPtr& pasteImage, const POINT* at);

    // Rescans the mask: runs of values above the threshold (0 when nothing exceeds it) within the
    // bounds (the whole image when they are no proper rectangle), and the bounds grown to the
    // non-zero pixels there.
    void RebuildOutline(int threshold);
    // After the mask's bits were changed from outside (a drawing into them, see EditUI's
    // CMaskDrawing): the bounds are found again over the whole image and the outline rebuilt.
    void MaskBitsChanged();
    const std::vector<MaskRun>& RowRuns() const { return m_rowRuns; }
    const std::vector<MaskRun>& ColumnRuns() const { return m_columnRuns; }

    // One step of the marching ants: up to 300 row and 300 column runs from the cursors, each run's
    // two ends drawn as dashes one image pixel long at the zoom num / den, offset by (ox, oy). The
    // phase advances only after a complete pass and at least 26 steps.
    void DrawOutline(OutlineSurface& surface, int num, int den, int offsetX, int offsetY);
    int GetPhase() const { return m_phase; }
    bool PassComplete() const { return m_passComplete != 0; }

private:
    void Rasterise(const std::vector<std::pair<int, int>>& rowSpans, int firstRow, uint8_t value);
    uint8_t* Row(int y) const;  // y from the top

    int m_combineMode = 0;
    int m_width = 0, m_height = 0;
    std::vector<POINT> m_lasso;
    std::vector<MaskRun> m_columnRuns, m_rowRuns;
    CDIBPtr m_mask;
    RECT m_bounds = kUnsetBounds;
    COLORREF m_dash1 = 0, m_dash2 = RGB(255, 255, 255);
    unsigned m_rowCursor = 0, m_columnCursor = 0;
    int m_phase = 0;
    unsigned m_calls = 0;
    int m_passComplete = 1;
};
