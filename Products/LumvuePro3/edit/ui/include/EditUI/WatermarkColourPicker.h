// The small window in which the watermark pages' user clicks the colour of the watermark that is
// to become transparent. It shows the watermark stretched inside a thin border and tells its
// parent the colour under a click: EVT_CONTROL_NOTIFY with message kColourPicked and the colour
// (0x00BBGGRR) as First. The colour is read from the window's own paint buffer, never from the
// screen (which Wayland does not offer and X gives racily): over the picture the picture's pixel,
// over the border the border's colour. The window holds a reference to the picture, so the page
// may drop its own.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

class CWatermarkColourPicker : public wxWindow {
public:
    static constexpr int kColourPicked = 0x0400 + 3;  // WM_USER + 3, as the pages know it
    static constexpr UINT kCursorIcon = 26101;         // the eyedropper with a minus

    CWatermarkColourPicker(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize);

    // Shows the picture (none: the window is filled with the button face) and repaints.
    void SetPicture(CDIBPtr picture);
    const CDIBPtr& GetPicture() const { return m_picture; }
    // Takes the picture's size plus the border, no larger than `area` (parent client
    // coordinates), centred in it; false without a picture.
    bool FitInto(const wxRect& area);
    // What a click at the client point reports, as 0x00BBGGRR.
    COLORREF ColourAt(wxPoint point);
    wxColour GetBorderColour() const;

private:
    // The window's picture as it is painted: the border, the picture stretched inside it.
    const wxImage& PaintBuffer();
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    CDIBPtr m_picture;
    wxImage m_source;   // the picture as the toolkit's image
    wxImage m_buffer;   // what was last painted, the client's size
    bool m_stale = true;
};
