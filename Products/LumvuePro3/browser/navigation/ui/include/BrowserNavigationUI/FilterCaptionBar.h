// The bar above the file list that names the active filter: the caption and its image, as the
// view filter sets them after every browse, drawn on the scheme's caption colours.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/window.h>

class CFilterCaptionBar : public wxWindow {
public:
    // The height the file list's layout reserves for the bar.
    static constexpr int kHeight = 20;

    CFilterCaptionBar(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

    // The caption and its image (an empty bundle for none); the bar repaints.
    void SetCaption(const wxString& text, const wxBitmapBundle& image = {});
    const wxString& GetCaption() const { return m_text; }

    // The whole bar into `dc` at the current scheme (the paint handler and the picture tests).
    void PaintTo(wxDC& dc);

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_text;
    wxBitmapBundle m_image;
};
