// A small window showing an icon group's 32-bit picture with per-pixel alpha over its parent's
// background, in a mode (`Grey`, `Normal`, `Dark`) that the owner switches with `SetMode`.
#pragma once

#include "ControlsUI/AlphaBitmap.h"

#include <wx/window.h>

class CAlphaIconStatic : public wxWindow {
public:
    // False when the group has no 32-bit picture of the size.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const ResourceModule* module, UINT groupIconId,
                int width, int height);
    // A changed mode repaints the area the window covers.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Paints the parent's background and the picture.
    void Render(wxDC& dc);

private:
    wxBitmap m_bitmap;
    int m_mode = Normal;
};

// Puts an alpha icon window in the place of `control` (a placeholder of a dialog layout: same id,
// position and tab order; the placeholder is destroyed). Null, leaving the control alone, when the
// icon is not found.
CAlphaIconStatic* SubclassAlphaIconStatic(wxWindow* control, UINT groupIconId, int width, int height,
                                          const ResourceModule* module = nullptr);
