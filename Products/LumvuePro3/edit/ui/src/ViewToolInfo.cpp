#include "EditUI/ViewToolInfo.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "Foundation/BitmapHelpers.h"

namespace {

constexpr int kIconStep = 20;

wxColour Colour(COLORREF c) { return wxColour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF); }

}  // namespace

CViewToolInfo::CViewToolInfo(CValueAnimator::Clock clock) : m_animator(std::move(clock)) {}

bool CViewToolInfo::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE, "CViewToolInfo")) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(EVT_VALUE_ANIMATOR, &CViewToolInfo::OnFadeStep, this, kFadeMessage);
    Bind(wxEVT_PAINT, &CViewToolInfo::OnPaintEvent, this);
    Bind(wxEVT_SIZE, &CViewToolInfo::OnSizeEvent, this);
    return true;
}

wxColour CViewToolInfo::Face() const { return Colour(EditorColorRecord::Instance().Color(1)); }

void CViewToolInfo::SetToolInfo(const wxBitmap* icon, const std::wstring& title, const std::wstring& detail) {
    if (!m_text.Set(icon, title, detail)) return;
    // A change during a fade starts the fade-out again from the top.
    m_animator.Start(kToolInfoFadeOut.seconds, kToolInfoFadeOut.interval, kToolInfoFadeOut.from, kToolInfoFadeOut.to,
                     this, kFadeMessage, 1);
}

const wchar_t* CViewToolInfo::GetTooltipText() const {
    return m_text.Tooltip().empty() ? nullptr : m_text.Tooltip().c_str();
}

void CViewToolInfo::OnFadeStep(wxCommandEvent& event) {
    m_alpha = event.GetInt();
    Refresh(true);
    Update();
    if (m_alpha != 0) return;
    RenderStrip();
    m_animator.Start(kToolInfoFadeIn.seconds, kToolInfoFadeIn.interval, kToolInfoFadeIn.from, kToolInfoFadeIn.to, this,
                     kFadeMessage, 1);
}

void CViewToolInfo::OnSizeEvent(wxSizeEvent& event) {
    RenderStrip();
    event.Skip();
}

void CViewToolInfo::RenderStrip() {
    const wxSize client = GetClientSize();
    m_cache = wxBitmap();
    if (client.x <= 0 || client.y <= 0) return;
    m_cache = wxBitmap(client.x, client.y, 24);
    wxMemoryDC dc(m_cache);
    const EditorColorRecord& colours = EditorColorRecord::Instance();
    dc.SetBackground(wxBrush(Face()));
    dc.Clear();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The panel's text (entry 150, the record's second plain field): its light grey (151) blended
    // with the face would hardly read.
    dc.SetTextForeground(Colour(BlendColors(colours.Color(1), colours.Plain(1), 0.3)));
    const auto* icon = static_cast<const wxBitmap*>(m_text.Icon());
    const wxString title(m_text.Title());
    int need = title.empty() ? 0 : dc.GetTextExtent(title).x;
    if (icon) need += kIconStep;
    const bool fits = client.x >= need;
    m_text.SetTitleFits(fits);
    if (const wchar_t* tip = GetTooltipText()) SetToolTip(wxString(tip));
    else UnsetToolTip();
    int x = fits ? (client.x - need) / 2 : 0;
    if (icon && icon->IsOk()) dc.DrawBitmap(*icon, x, 0, true);
    if (icon) x += kIconStep;
    if (title.empty()) return;
    const wxRect box(x, 2, std::max(0, client.x - x), std::max(0, client.y - 2));
    dc.SetClippingRegion(box);
    dc.DrawLabel(wxControl::Ellipsize(title, dc, wxELLIPSIZE_END, box.width), box, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    dc.DestroyClippingRegion();
}

void CViewToolInfo::PaintInto(wxDC& dc) {
    dc.SetBackground(wxBrush(Face()));
    dc.Clear();
    if (!m_cache.IsOk()) return;
    // The strip over the face at the fade's opacity.
    wxImage strip = m_cache.ConvertToImage();
    if (!strip.HasAlpha()) strip.InitAlpha();
    unsigned char* alpha = strip.GetAlpha();
    std::fill(alpha, alpha + size_t(strip.GetWidth()) * strip.GetHeight(), static_cast<unsigned char>(m_alpha));
    dc.DrawBitmap(wxBitmap(strip), 0, 0, false);
}

void CViewToolInfo::OnPaintEvent(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintInto(dc);
}
