// A small window that shows a device-independent bitmap stretched over its
// client area (button-face colour when it has none). It does not own the
// bitmap: the caller keeps the header and bits alive while they are shown.
#pragma once

#include <cstddef>

#include <wx/image.h>
#include <wx/window.h>

#include "Foundation/BitmapTypes.h"

class DibViewWindow : public wxWindow {
public:
    DibViewWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    // The bitmap from its header (with colour table) and its bits; 1.
    int ShowDib(const BITMAPINFO* info, const void* bits);
    // A packed bitmap (header, colour table, bits) of `size` bytes; 1, or 0
    // when the block is too short for what its header says (nothing shown then).
    int ShowPackedDib(const void* block, size_t size);
    // Fits the window to the bitmap inside `rect` (each direction on its own);
    // 1, or 0 without a rectangle or a bitmap.
    int FitToRect(const RECT* rect);

    bool HasDib() const { return info_ != nullptr; }
    // The shown bitmap as an image; empty for a format that cannot be shown.
    wxImage ToImage() const;

private:
    void OnPaint(wxPaintEvent& event);

    const BITMAPINFO* info_ = nullptr;
    const void* bits_ = nullptr;
    size_t bitsSize_ = 0;  // 0 = not known (ShowDib)
};

// The window's place for a bitmap of w x h inside `rect`: size min(RW, w) + 4
// by min(RH, h) + 4, centred.
wxRect FitDibViewRect(int bitmapWidth, int bitmapHeight, const RECT& rect);
// Bytes of colour table that follow the header: biClrUsed entries, else
// 2^biBitCount up to 8 bits, else none.
size_t DibColorTableBytes(const BITMAPINFOHEADER& header);
