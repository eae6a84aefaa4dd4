#include "ControlsUI/DrawingHelpers.h"

#include "Controls/DrawingHelpers.h"

#include <cstdint>
#include <map>
#include <tuple>

#include <wx/bitmap.h>
#include <wx/image.h>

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

namespace {

// One side of a dotted frame as a bitmap: `length` pixels along one row or column, the first a
// dot when `parity` is 0; transparent gaps are left out through the alpha. Kept, as a list draws
// the same focus frame on every paint and a point at a time is a drawing call each.
const wxBitmap& DottedLine(int length, bool vertical, int parity, const wxColour& dot, bool transparent,
                           const wxColour& background) {
    using Key = std::tuple<int, bool, int, uint32_t, bool, uint32_t>;
    static std::map<Key, wxBitmap> kept;
    const Key key{length, vertical, parity, dot.GetRGB(), transparent, transparent ? 0u : background.GetRGB()};
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    if (kept.size() >= 64) kept.clear();
    wxImage image(vertical ? 1 : length, vertical ? length : 1, false);
    if (transparent) image.InitAlpha();
    for (int i = 0; i < length; ++i) {
        const bool isDot = ((parity + i) & 1) == 0;
        const int x = vertical ? 0 : i, y = vertical ? i : 0;
        if (isDot || !transparent) {
            const wxColour& c = isDot ? dot : background;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
        if (transparent) image.SetAlpha(x, y, isDot ? 255 : 0);
    }
    return kept.emplace(key, wxBitmap(image, transparent ? 32 : 24)).first->second;
}

}  // namespace

void DrawDottedFrame(wxDC& dc, const wxRect& rect, const wxColour& dot, bool transparent, const wxColour& background) {
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // The checkerboard is in logical units: a bitmap pixel is one of them only at scale 1.
    double sx = 1, sy = 1, lx = 1, ly = 1;
    dc.GetUserScale(&sx, &sy);
    dc.GetLogicalScale(&lx, &ly);
    if (sx == 1 && sy == 1 && lx == 1 && ly == 1 && dot.IsOk() && (transparent || background.IsOk())) {
        const int right = rect.GetRight(), bottom = rect.GetBottom();
        auto line = [&](int x, int y, int length, bool vertical) {
            if (length > 0)
                dc.DrawBitmap(DottedLine(length, vertical, (x + y) & 1, dot, transparent, background), x, y, true);
        };
        line(rect.x, rect.y, rect.width, false);
        if (rect.height > 1)
            line(rect.x, bottom, rect.width, false);
        line(rect.x, rect.y + 1, rect.height - 2, true);
        if (rect.width > 1)
            line(right, rect.y + 1, rect.height - 2, true);
        return;
    }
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
