#include "EditUI/ScreenMessage.h"

#include <memory>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "Edit/EditViewArithmetic.h"
#include "Foundation/TestEvents.h"

namespace {

// User-interface thread only, as the message itself.
CScreenMessageThingee* g_message = nullptr;

constexpr int kCornerRadius = 6;

wxFont MessageFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, 16));
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

}  // namespace

CScreenMessageThingee::CScreenMessageThingee(wxWindow* parent, const std::wstring& text, double seconds)
    : m_parent(parent), m_font(MessageFont()), m_label(ScreenMessageLabel(text)) {
    g_message = this;
    if (!parent) return;
    const wxString shown = GetShownText();
    wxSize extent;
    {
        wxClientDC dc(parent);
        dc.SetFont(m_font);
        extent = dc.GetTextExtent(shown);
    }
    const wxSize client = parent->GetClientSize();
    const RECT r = ScreenMessageRect(RECT{0, 0, client.x, client.y}, extent.x, extent.y);
    m_rect = wxRect(wxPoint(r.left, r.top), wxPoint(r.right - 1, r.bottom - 1));
    m_composited = parent->IsTransparentBackgroundSupported();

    auto* window = new wxPopupWindow(parent, wxBORDER_NONE | wxFRAME_SHAPED);
    window->SetId(kControlId);
    window->SetBackgroundStyle(m_composited ? wxBG_STYLE_TRANSPARENT : wxBG_STYLE_PAINT);
    window->SetLabel(m_label);
    window->SetSize(wxRect(parent->ClientToScreen(m_rect.GetPosition()), m_rect.GetSize()));
    window->Bind(wxEVT_PAINT, [this, window](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(window);
        Draw(dc, m_composited);
        // Where a program test finds the message on the screen once it shows.
        const wxPoint at = window->GetScreenPosition();
        test_events::Event("screen message painted")
            .Add("text", GetShownText().utf8_string())
            .Add("screenX", at.x)
            .Add("screenY", at.y)
            .Add("width", m_rect.width)
            .Add("height", m_rect.height);
    });
    // Without a compositor the rounded outline cuts the window.
    if (!m_composited) {
        wxGraphicsPath outline = wxGraphicsRenderer::GetDefaultRenderer()->CreatePath();
        outline.AddRoundedRectangle(0, 0, m_rect.width, m_rect.height, kCornerRadius);
        window->SetShape(outline);
    }
    m_window = window;
    window->Show();
    m_timerMs = ScreenMessageTimerMs(seconds);
    m_timer.SetOwner(this, 0);
    Bind(wxEVT_TIMER, &CScreenMessageThingee::OnTimer, this);
    if (m_timerMs > 0) m_timer.StartOnce(m_timerMs);
    window->Update();
}

CScreenMessageThingee::~CScreenMessageThingee() {
    m_timer.Stop();
    if (wxPopupWindow* window = m_window.get()) window->Destroy();
    if (g_message == this) g_message = nullptr;
}

wxString CScreenMessageThingee::GetShownText() const { return wxControl::RemoveMnemonics(m_label); }

void CScreenMessageThingee::Draw(wxDC& dc, bool composited) const {
    const wxSize size = m_rect.GetSize();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (gc) {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        if (composited) {
            gc->SetCompositionMode(wxCOMPOSITION_SOURCE);
            gc->SetBrush(wxBrush(wxColour(0, 0, 0, 0)));
            gc->DrawRectangle(0, 0, size.x, size.y);
            gc->SetCompositionMode(wxCOMPOSITION_OVER);
        }
        gc->SetBrush(wxBrush(wxColour(32, 32, 32, composited ? 160 : 255)));
        gc->SetPen(wxPen(wxColour(32, 32, 32, composited ? 200 : 255), 1));
        gc->DrawRoundedRectangle(0, 0, size.x - 1, size.y - 1, composited ? 0 : kCornerRadius);
        gc->SetFont(m_font, *wxWHITE);
        double tw = 0, th = 0;
        gc->GetTextExtent(GetShownText(), &tw, &th);
        gc->DrawText(GetShownText(), (size.x - tw) / 2, (size.y - th) / 2);
    }
}

void CScreenMessageThingee::OnTimer(wxTimerEvent&) {
    // The window goes; the object waits for HideScreenMessage or the next message.
    if (wxPopupWindow* window = m_window.get()) window->Destroy();
    m_window = nullptr;
}

void ShowScreenMessage(wxWindow* parent, const std::wstring& text, double seconds) {
    HideScreenMessage();
    new CScreenMessageThingee(parent, text, seconds);
}

void HideScreenMessage() {
    CScreenMessageThingee* message = g_message;
    if (!message) return;
    if (wxPopupWindow* window = message->GetWindow()) window->Hide();
    if (wxWindow* parent = message->GetParent()) parent->Update();
    delete message;
}

CScreenMessageThingee* GetScreenMessage() { return g_message; }
