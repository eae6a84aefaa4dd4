/*
 * Draws a soft shadow along the bottom and right sides of a rectangle, as two strips and three
 * corner pieces of black pixels whose alpha alone varies. A piece is made as a 32-bit bitmap,
 * filled pixel by pixel from an alpha function scaled by m_peak, and blended onto the device
 * context. The strips live for one call, while a single corner bitmap is kept and refilled for the
 * three corners in turn.
 */
#include "FileListUI/DropShadow.h"

#include <wx/rawbmp.h>

#include "FileList/ThumbnailPixels.h"

namespace {

// Black pixels of the given alpha; alpha(x, y) for every pixel, y from the top.
template <class Alpha>
bool FillAlpha(wxBitmap& bitmap, Alpha alpha) {
    wxAlphaPixelData data(bitmap);
    if (!data) return false;
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < bitmap.GetWidth(); ++x, ++p) {
            p.Red() = p.Green() = p.Blue() = 0;
            p.Alpha() = static_cast<unsigned char>(alpha(x, y));
        }
        row.OffsetY(data, 1);
    }
    return true;
}

wxBitmap MakeAlphaBitmap(int width, int height) {
    // An object no wider than the shadow gives a strip length of zero or less, such as 8 - 8 = 0;
    // the empty bitmap then fails the caller's IsOk and that strip is left out.
    if (width <= 0 || height <= 0) return {};
    wxBitmap bitmap(width, height, 32);
    if (!bitmap.IsOk()) return {};
    bitmap.UseAlpha(true);
    return bitmap;
}

}  // namespace

int CDropShadow::Draw(wxDC& dc, const RECT& object, int size) {
    if (size <= 0) return 0;
    // With l 0, r 100 and size 8 the bottom strip covers x 8 to 99, and the corners take 0 to 7
    // and 100 to 107.
    const int l = object.left, t = object.top, r = object.right, bottom = object.bottom;
    // The strips are made for this call only.
    if (wxBitmap strip = MakeAlphaBitmap(r - l - size, size);
        strip.IsOk() &&
        FillAlpha(strip, [&](int, int y) { return DropShadowStripAlpha(y, size) * m_peak / kDropShadowPeak; }))
        dc.DrawBitmap(strip, l + size, bottom, true);
    if (wxBitmap strip = MakeAlphaBitmap(size, bottom - t - size);
        strip.IsOk() &&
        FillAlpha(strip, [&](int x, int) { return DropShadowStripAlpha(x, size) * m_peak / kDropShadowPeak; }))
        dc.DrawBitmap(strip, r, t + size, true);

    // The corner bitmap is kept from the first call that could make it.
    if (!m_corner.IsOk()) {
        m_corner = MakeAlphaBitmap(size, size);
        if (!m_corner.IsOk()) return 0;
        m_cornerSize = size;
        ++m_cornerAllocations;
    }
    const struct {
        ShadowCorner corner;
        int x, y;
    } corners[] = {{ShadowCorner::kBottomLeft, l, bottom},
                   {ShadowCorner::kTopRight, r, t},
                   {ShadowCorner::kBottomRight, r, bottom}};
    int result = 0;
    for (const auto& c : corners) {
        result = FillAlpha(m_corner, [&](int x, int y) {
            return DropShadowCornerAlpha(c.corner, x, y, m_cornerSize) * m_peak / kDropShadowPeak;
        });
        if (result) dc.DrawBitmap(m_corner, c.x, c.y, true);
    }
    return result;
}
