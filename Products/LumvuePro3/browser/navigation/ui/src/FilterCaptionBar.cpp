#include "BrowserNavigationUI/FilterCaptionBar.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"

namespace {
constexpr int kMargin = 4, kImageGap = 4;
}

CFilterCaptionBar::CFilterCaptionBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE, "FilterCaptionBar") {
    // Everything is painted at once into a buffer: no erase, no flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Bold: the scheme's caption pair has little contrast for thin strokes.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    Bind(wxEVT_PAINT, &CFilterCaptionBar::OnPaint, this);
}

void CFilterCaptionBar::SetCaption(const wxString& text, const wxBitmapBundle& image) {
    m_text = text;
    m_image = image;
    Refresh();
}

wxSize CFilterCaptionBar::DoGetBestClientSize() const { return wxSize(-1, kHeight); }

void CFilterCaptionBar::PaintTo(wxDC& dc) {
    // Colours are read at every paint, so a scheme change shows at the next one.
    const wxRect client(GetClientSize());
    FillRectSolid(dc, client, GetUiFilterCaptionColor());
    int x = kMargin;
    if (m_image.IsOk()) {
        const wxBitmap bitmap = m_image.GetBitmapFor(this);
        dc.DrawBitmap(bitmap, x, (client.height - bitmap.GetLogicalHeight()) / 2, true);
        x += int(bitmap.GetLogicalWidth()) + kImageGap;
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(UiColour(GetUiFilterCaptionTextColor()));
    const int room = client.width - x - kMargin;
    if (room <= 0 || m_text.empty()) return;
    const wxString shown = wxControl::Ellipsize(m_text, dc, wxELLIPSIZE_END, room);
    dc.DrawText(shown, x, (client.height - dc.GetCharHeight()) / 2);
}

void CFilterCaptionBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}
