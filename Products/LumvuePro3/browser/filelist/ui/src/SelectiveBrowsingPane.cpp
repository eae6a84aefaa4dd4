/*
 * Sets up a pane that starts hidden, and an info window that paints its caption in bold over the
 * pane gradient. SetCaption stores the text and asks for a repaint, which draws whatever text is
 * stored by then.
 */
#include "FileListUI/SelectiveBrowsingPane.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"

CSelectiveBrowsingPane::CSelectiveBrowsingPane(wxWindow* wrapper, wxWindow* content) : CBasePane(wrapper, content) {
    SetId(kId);
    SetName("SelectiveBrowsingPane");
    Hide();
}

CSelectiveBrowsingInfoPane::CSelectiveBrowsingInfoPane(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC needs this style: the background is not erased separately, so OnPaint
    // has to cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSelectiveBrowsingInfoPane::OnPaint, this);
}

void CSelectiveBrowsingInfoPane::SetCaption(const wxString& text) {
    m_caption = text;
    Refresh();
}

void CSelectiveBrowsingInfoPane::Refresh(bool eraseBackground, const wxRect* rect) {
    wxWindow::Refresh(eraseBackground, rect);
}

void CSelectiveBrowsingInfoPane::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect all(GetClientSize());
    CLumvueVisualStyle::FillPaneGradient(dc, all, false);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    dc.SetFont(font);
    dc.SetTextForeground(UiColour(GetUiPaneTextColor()));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // A 200x50 client area leaves 188x42 for the text.
    dc.DrawLabel(m_caption, all.Deflate(6, 4), wxALIGN_LEFT | wxALIGN_TOP);
}
