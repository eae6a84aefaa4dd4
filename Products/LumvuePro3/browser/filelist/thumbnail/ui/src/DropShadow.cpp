/*
 * Paints the shadow from two edge strips and three corners, all black bitmaps that differ only in
 * alpha. Draw takes the strips from Strip, makes the corners when it has none, and blends each
 * piece over the DC; a piece that cannot be filled is not kept.
 */
#include "ThumbnailUI/DropShadow.h"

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
            // Black is zero in every channel, so premultiplying by alpha would change nothing.
            p.Red() = p.Green() = p.Blue() = 0;
            p.Alpha() = static_cast<unsigned char>(alpha(x, y));
        }
        row.OffsetY(data, 1);
    }
    return true;
}

wxBitmap MakeAlphaBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    wxBitmap bitmap(width, height, 32);
    if (!bitmap.IsOk()) return {};
    bitmap.UseAlpha(true);
    return bitmap;
}

}  // namespace

const wxBitmap& CDropShadow::Strip(bool bottom, int length, int size) {
    // The key leaves out the size, so a new size empties the table. Clearing ends earlier
    // references, so Draw uses each strip before asking for the next.
    if (size != m_stripSize || m_strips.size() >= 64) {
        m_strips.clear();
        m_stripSize = size;
    }
    wxBitmap& strip = m_strips[{bottom, length}];
    if (strip.IsOk()) return strip;
    strip = bottom ? MakeAlphaBitmap(length, size) : MakeAlphaBitmap(size, length);
    const bool filled =
        strip.IsOk() && FillAlpha(strip, [&](int x, int y) {
            return DropShadowStripAlpha(bottom ? y : x, size) * m_peak / kDropShadowPeak;
        });
    if (!filled) strip = wxBitmap();  // tried again next time
    return strip;
}

int CDropShadow::Draw(wxDC& dc, const RECT& object, int size) {
    if (size <= 0) return 0;
    const int l = object.left, t = object.top, r = object.right, bottom = object.bottom;
    // With left 0, right 100 and size 8, the strip is 92 long from x = 8, between corners at 0 and
    // 100. An object no wider than the size gives an invalid strip, which is skipped.
    if (const wxBitmap& strip = Strip(true, r - l - size, size); strip.IsOk()) dc.DrawBitmap(strip, l + size, bottom, true);
    if (const wxBitmap& strip = Strip(false, bottom - t - size, size); strip.IsOk()) dc.DrawBitmap(strip, r, t + size, true);

    // The corner bitmaps are kept from the first call that could make them.
    const struct {
        ShadowCorner corner;
        int x, y;
    } corners[] = {{ShadowCorner::kBottomLeft, l, bottom},
                   {ShadowCorner::kTopRight, r, t},
                   {ShadowCorner::kBottomRight, r, bottom}};
    // All three are built locally and stored together, so a valid first one stands for the set.
    if (!m_corners[0].IsOk()) {
        wxBitmap made[3];
        for (int i = 0; i < 3; ++i) {
            made[i] = MakeAlphaBitmap(size, size);
            if (!made[i].IsOk() || !FillAlpha(made[i], [&](int x, int y) {
                    return DropShadowCornerAlpha(corners[i].corner, x, y, size) * m_peak / kDropShadowPeak;
                }))
                return 0;
        }
        for (int i = 0; i < 3; ++i) m_corners[i] = made[i];
        ++m_cornerAllocations;
    }
    for (int i = 0; i < 3; ++i) dc.DrawBitmap(m_corners[i], corners[i].x, corners[i].y, true);
    return 1;
}
