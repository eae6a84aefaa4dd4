#include "ControlsUI/DrawingHelpers.h"

#include "Controls/DrawingHelpers.h"

namespace {

COLORREF Ref(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

void DrawGradientFill(wxDC& dc, const wxRect& rect, const wxColour& from, const wxColour& to, bool horizontal,
                      bool mirrored) {
    const RECT r{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1};
    for (const GradientBand& band : GradientBands(r, Ref(from), Ref(to), horizontal, mirrored)) {
        const wxRect area(band.rect.left, band.rect.top, band.rect.right - band.rect.left, band.rect.bottom - band.rect.top);
        // The toolkit's gradient runs from the first colour towards the given direction.
        dc.GradientFillLinear(area, Colour(band.from), Colour(band.to), horizontal ? wxEAST : wxSOUTH);
    }
}

void DrawDottedFrame(wxDC& dc, const wxRect& rect, const wxColour& dot, bool transparent, const wxColour& background) {
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const wxPen dotPen(dot), gapPen(background);
    auto point = [&](int x, int y) {
        const bool isDot = ((x + y) & 1) == 0;  // checkerboard in device-independent logical units
        if (!isDot && transparent)
            return;
        dc.SetPen(isDot ? dotPen : gapPen);
        dc.DrawPoint(x, y);
    };
    for (int x = rect.x; x <= rect.GetRight(); ++x) {
        point(x, rect.y);
        if (rect.height > 1)
            point(x, rect.GetBottom());
    }
    for (int y = rect.y + 1; y < rect.GetBottom(); ++y) {
        point(rect.x, y);
        if (rect.width > 1)
            point(rect.GetRight(), y);
    }
    dc.SetPen(wxNullPen);
}

void RefreshWindowFrame(wxWindow* window, bool invalidate, bool frameChanged) {
    if (!window)
        return;
    if (frameChanged)
        window->SendSizeEvent();
    if (invalidate)
        window->Refresh(true);
}
