// Top-level windows shown from a premultiplied 32-bit bitmap with per-pixel alpha, the desktop's
// layered windows: the window gets the screen's RGBA visual where a compositor runs and paints
// nothing but the bitmap it was last given, at a constant alpha. Clicks on fully transparent
// pixels fall through. Without a compositor the window shows opaque (its transparent pixels
// black), cut to the pixels that are not fully transparent.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/frame.h>

namespace layered {

class LayeredWindow {
public:
    // A borderless top-level frame ready for Update; shown by the first Update.
    static wxFrame* Create(wxWindow* parent, const wxString& title, long extraStyle = 0);
    // Whether `frame` got the RGBA visual of a composited screen.
    static bool IsComposited(const wxFrame* frame);
    // Shows the rows (premultiplied blue, green, red, alpha; `topRow` the first, each `stride`
    // bytes after the one above, negative for bottom-up memory) at `position` with `size` and
    // `constantAlpha`. The input region follows the pixels when the size changed or `reshape`
    // asks for it (a new theme). False when `frame` is no layered window or the rows are missing.
    static bool Update(wxFrame* frame, wxPoint position, wxSize size, const uint8_t* topRow, ptrdiff_t stride,
                       uint8_t constantAlpha, bool reshape = false);
};

}  // namespace layered
