/*
 * Shows a device-independent bitmap stretched over the whole client area of a window. The two Show
 * methods only store pointers into the caller's memory and ask for a repaint, and each paint
 * converts the pixels anew through ToImage. The caller must therefore keep header, colour table
 * and bits in place for as long as the window may paint them.
 */
#include "FoundationUI/DibViewWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {
// Largest bitmap side the window converts; beyond it nothing is drawn.
constexpr int64_t kMaxSide = 1 << 15;

// Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes. The width is widened before abs because the smallest 32-bit value has no
// positive counterpart.
uint64_t RowBytes(const BITMAPINFOHEADER& h) { return ((uint64_t(std::abs(int64_t(h.biWidth))) * h.biBitCount + 31) / 32) * 4; }
}  // namespace

size_t DibColorTableBytes(const BITMAPINFOHEADER& header) {
    uint64_t entries = header.biClrUsed;
    // A count of 0 means a full table at 8 bits and below: 4 bits per pixel give 16 entries, 64
    // bytes. Deeper bitmaps then have no table.
    if (entries == 0 && header.biBitCount <= 8) entries = uint64_t(1) << header.biBitCount;
    if (entries > 256) entries = 256;
    return size_t(entries * sizeof(RGBQUAD));
}

// Shrinks to the rectangle but never enlarges, then adds 4 to each side length and centres. A
// 100x50 bitmap in a 200x200 rectangle at 0,0 gives x 48, y 73, size 104x54. A bitmap as wide as
// the rectangle starts at x -2, so the result sticks out by 2 on both sides.
wxRect FitDibViewRect(int bitmapWidth, int bitmapHeight, const RECT& rect) {
    int w = std::min(rect.right - rect.left, bitmapWidth);
    int h = std::min(rect.bottom - rect.top, bitmapHeight);
    int x = (rect.left + rect.right - w - 4) / 2;
    int y = (rect.top + rect.bottom - h - 4) / 2;
    return wxRect(x, y, w + 4, h + 4);
}

DibViewWindow::DibViewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE, "DibViewWndClass") {
    // wxAutoBufferedPaintDC requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &DibViewWindow::OnPaint, this);
}

int DibViewWindow::ShowDib(const BITMAPINFO* info, const void* bits) {
    info_ = info;
    bits_ = bits;
    // 0 stands for a size that is not known; ToImage then makes no length check.
    bitsSize_ = 0;
    Refresh(true);
    return 1;
}

int DibViewWindow::ShowPackedDib(const void* block, size_t size) {
    if (!block || size < sizeof(BITMAPINFOHEADER)) return 0;
    const auto* info = static_cast<const BITMAPINFO*>(block);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return 0;
    // The colour table follows the header and the pixels follow the table: a 40-byte header at 8
    // bits with biClrUsed 0 puts them at 40 + 1024 = 1064.
    uint64_t offset = uint64_t(h.biSize) + DibColorTableBytes(h);
    uint64_t image = RowBytes(h) * uint64_t(std::abs(int64_t(h.biHeight)));
    // The first test keeps size - offset from wrapping below zero. On failure the bitmap shown
    // before stays in place.
    if (offset > size || image > size - offset) return 0;
    info_ = info;
    bits_ = static_cast<const uint8_t*>(block) + offset;
    bitsSize_ = size_t(image);
    Refresh(true);
    return 1;
}

int DibViewWindow::FitToRect(const RECT* rect) {
    if (!rect || !info_) return 0;
    wxRect r = FitDibViewRect(info_->bmiHeader.biWidth, std::abs(info_->bmiHeader.biHeight), *rect);
    SetSize(r);
    return 1;
}

// Gives an invalid image for anything it can't convert, which OnPaint takes as the sign to fill
// the background only.
wxImage DibViewWindow::ToImage() const {
    if (!info_ || !bits_) return {};
    const BITMAPINFOHEADER& h = info_->bmiHeader;
    int64_t width = h.biWidth, height = std::abs(int64_t(h.biHeight));
    if (h.biCompression != BI_RGB || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
    if (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32 && h.biBitCount != 4 && h.biBitCount != 1)
        return {};
    uint64_t stride = RowBytes(h);
    if (bitsSize_ && stride * uint64_t(height) > bitsSize_) return {};
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info_) + h.biSize);
    size_t tableEntries = DibColorTableBytes(h) / sizeof(RGBQUAD);
    wxImage image(int(width), int(height), false);
    unsigned char* out = image.GetData();
    // A positive height means that the last row is stored first, so rows are read from the end.
    bool bottomUp = h.biHeight > 0;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(bits_) + stride * uint64_t(bottomUp ? height - 1 - y : y);
        for (int64_t x = 0; x < width; ++x) {
            uint8_t r, g, b;
            if (h.biBitCount >= 24) {
                const uint8_t* p = row + x * (h.biBitCount / 8);
                b = p[0], g = p[1], r = p[2];
            } else {
                unsigned bpp = h.biBitCount;
                unsigned bit = unsigned(x) * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8
                // and takes byte 1 shifted by 4; x = 3 takes the same byte shifted by 0.
                unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index past the end of the table becomes black instead of reading beyond it.
                RGBQUAD q = index < tableEntries ? table[index] : RGBQUAD{};
                b = q.rgbBlue, g = q.rgbGreen, r = q.rgbRed;
            }
            unsigned char* o = out + (y * width + x) * 3;
            o[0] = r, o[1] = g, o[2] = b;
        }
    }
    return image;
}

void DibViewWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxSize client = GetClientSize();
    wxImage image = ToImage();
    if (!image.IsOk() || client.x <= 0 || client.y <= 0) {
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        return;
    }
    dc.DrawBitmap(wxBitmap(image.Scale(client.x, client.y, wxIMAGE_QUALITY_NORMAL)), 0, 0);
}
