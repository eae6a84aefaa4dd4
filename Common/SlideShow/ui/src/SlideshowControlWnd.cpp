#include "SlideShowUI/SlideshowControlWnd.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "ControlsUI/ResourceImages.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "SlideShowUI/ShowWindows.h"

using namespace ctlpanel;

namespace {

constexpr int kHoverTimer = 9347;  // in place of the system's hover report
constexpr int kCornerRadius = 25;  // corner ellipses of 50 × 50

wxRect ToRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
wxColour Rgb(int r, int g, int b) { return wxColour(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b)); }

// The outline of a rounded rectangle over `size` with quarter ellipses of the corner radius, as
// the points of a polygon region.
wxRegion RoundedRegion(const wxSize& size, int radius) {
    std::vector<wxPoint> points;
    const int w = size.x, h = size.y;
    const int r = std::min({radius, w / 2, h / 2});
    const auto corner = [&](double cx, double cy, double from) {
        for (int step = 0; step <= 8; ++step) {
            const double a = from + step * (M_PI / 2) / 8;
            points.emplace_back(int(std::lround(cx + r * std::cos(a))), int(std::lround(cy - r * std::sin(a))));
        }
    };
    corner(w - r, r, 0);          // top right
    corner(r, r, M_PI / 2);       // top left
    corner(r, h - r, M_PI);       // bottom left
    corner(w - r, h - r, 1.5 * M_PI);  // bottom right
    return wxRegion(points.size(), points.data());
}

}  // namespace

CSlideshowControlWnd::CSlideshowControlWnd(wxWindow* showWindow, IControlPanelOwner* owner, Forwarding forwarding,
                                           const wxRect& screenRect) :
    m_model(*this, owner), m_forwarding(std::move(forwarding)) {
    Create(showWindow, wxID_ANY, "Slide Show Controls", screenRect.GetPosition(), screenRect.GetSize(),
           wxBORDER_NONE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxFRAME_FLOAT_ON_PARENT |
               wxFRAME_SHAPED);
    // The visual can be chosen only before the window reaches the server: RGBA where a compositor
    // blends it, the screen's own otherwise.
    auto* widget = static_cast<GtkWidget*>(GetHandle());
    GdkScreen* screen = gtk_widget_get_screen(widget);
    GdkVisual* rgba = screen ? gdk_screen_get_rgba_visual(screen) : nullptr;
    if (rgba && gdk_screen_is_composited(screen) && !gtk_widget_get_realized(widget)) {
        gtk_widget_set_visual(widget, rgba);
        m_composited = true;
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    for (wxTimer* timer : {&m_fadeIn, &m_fadeOut, &m_hideCheck, &m_hover}) timer->SetOwner(this);
    Bind(wxEVT_TIMER, &CSlideshowControlWnd::OnTimer, this);
    Bind(wxEVT_PAINT, &CSlideshowControlWnd::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    for (const auto& type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
                             wxEVT_MOUSEWHEEL})
        Bind(type, &CSlideshowControlWnd::OnMouse, this);
    Bind(wxEVT_CHAR_HOOK, &CSlideshowControlWnd::OnKey, this);
    Bind(wxEVT_MENU, &CSlideshowControlWnd::OnCommand, this, kCommandRepeat, kCommandFast);
    Bind(wxEVT_SHOW, &CSlideshowControlWnd::OnShowWindow, this);

    // The pictures once; a missing one is empty, and the layout counts it as 0 × 0.
    for (UINT id = kFirstPicture; id <= kLastPicture; ++id) {
        wxBitmap picture = LoadResourceBitmap(nullptr, id);
        if (picture.IsOk()) m_pictures[id] = picture;
    }
    const wxSize client = GetClientSize();
    m_model.Create(RECT{0, 0, client.x, client.y}, [this](UINT id) {
        const auto found = m_pictures.find(id);
        return found == m_pictures.end() ? SIZE{0, 0} : SIZE{found->second.GetWidth(), found->second.GetHeight()};
    });
    SetShape(RoundedRegion(client, kCornerRadius));
    // A frame without children takes no keys until its drawing area has the toolkit's focus.
    FocusShowWindow(this);
    // Without a compositor an opacity of 0 is a hidden window.
    if (m_composited) Show();
}

CSlideshowControlWnd::~CSlideshowControlWnd() {
    for (wxTimer* timer : {&m_fadeIn, &m_fadeOut, &m_hideCheck, &m_hover}) timer->Stop();
}

void CSlideshowControlWnd::SetSpeedSliderEnabled(int enabled) {
    m_model.SetSpeedSliderEnabled(enabled);
    Refresh(false);
}

void CSlideshowControlWnd::StartFadeIn() {
    if (m_shownSetting) m_model.StartFadeIn();
}

void CSlideshowControlWnd::SetControlsShown(bool shown) {
    m_shownSetting = shown;
    if (!shown) {
        for (wxTimer* timer : {&m_fadeIn, &m_fadeOut, &m_hideCheck, &m_hover}) timer->Stop();
        Hide();
    } else if (m_composited || m_model.Alpha() > 0) {
        Show();
    }
}

wxString CSlideshowControlWnd::Text(UINT id) const { return wxString(LoadResourceString(nullptr, id)); }

// ---- what the model asks of the window

wxTimer* CSlideshowControlWnd::TimerFor(int id) {
    switch (id) {
        case kFadeInTimer: return &m_fadeIn;
        case kFadeOutTimer: return &m_fadeOut;
        case kHideCheckTimer: return &m_hideCheck;
        case kHoverTimer: return &m_hover;
        default: return nullptr;
    }
}

void CSlideshowControlWnd::StartTimer(int id, int ms) {
    if (wxTimer* timer = TimerFor(id)) timer->Start(std::max(ms, 1));
}

void CSlideshowControlWnd::StopTimer(int id) {
    if (wxTimer* timer = TimerFor(id)) timer->Stop();
}

void CSlideshowControlWnd::ApplyAlpha(int alpha) {
    if (m_composited) {
        SetTransparent(wxByte(std::clamp(alpha, 0, 255)));
        if (m_shownSetting && !IsShown()) Show();
    } else if (alpha <= 0) {
        if (IsShown()) Hide();
    } else if (m_shownSetting && !IsShown()) {
        Show();
    }
    if (test_events::Enabled() && (alpha == 0 || alpha >= kMaxAlpha - kAlphaStep))
        test_events::Event("control panel alpha").Add("alpha", alpha);
}

void CSlideshowControlWnd::Invalidate(const RECT* rect) {
    if (rect) {
        RefreshRect(ToRect(*rect), false);
    } else {
        Refresh(false);
    }
}

void CSlideshowControlWnd::ArmTracking(int hoverMs) { m_hover.StartOnce(std::max(hoverMs, 1)); }

bool CSlideshowControlWnd::CursorInside() { return GetScreenRect().Contains(wxGetMousePosition()); }

// ---- events

void CSlideshowControlWnd::OnShowWindow(wxShowEvent& event) {
    event.Skip();
    // The shape reaches the server with the window.
    if (event.IsShown()) SetShape(RoundedRegion(GetClientSize(), kCornerRadius));
}

void CSlideshowControlWnd::OnTimer(wxTimerEvent& event) {
    wxTimer& timer = event.GetTimer();
    if (&timer == &m_hover) {
        if (CursorInside()) m_model.MouseHover();
    } else if (&timer == &m_fadeIn) {
        m_model.OnTimer(kFadeInTimer);
    } else if (&timer == &m_fadeOut) {
        m_model.OnTimer(kFadeOutTimer);
    } else if (&timer == &m_hideCheck) {
        m_model.OnTimer(kHideCheckTimer);
    }
}

void CSlideshowControlWnd::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const int x = event.GetX(), y = event.GetY();
    if (type == wxEVT_MOTION) {
        m_model.MouseMove(x, y);
    } else if (type == wxEVT_LEFT_DOWN) {
        // The drag goes on outside the panel, as the press's grab keeps the pointer.
        if (!HasCapture()) CaptureMouse();
        m_model.LeftDown(x, y);
    } else if (type == wxEVT_LEFT_UP) {
        if (HasCapture()) ReleaseMouse();
        m_model.LeftUp(x, y);
    } else if (type == wxEVT_ENTER_WINDOW) {
        ArmTracking(m_model.hideDelay / 2);
    } else if (type == wxEVT_LEAVE_WINDOW) {
        // A drag keeps the pointer; its leave is not the cursor leaving.
        if (m_model.Dragging()) return;
        m_hover.Stop();
        m_model.MouseLeave();
    } else if (type == wxEVT_MOUSEWHEEL) {
        if (m_forwarding.wheel) m_forwarding.wheel(event.GetWheelRotation());
        return;
    }
    event.Skip();
}

// The show's own shortcuts work while the panel has the focus.
void CSlideshowControlWnd::OnKey(wxKeyEvent& event) {
    if (m_forwarding.key) {
        m_forwarding.key(event);
    } else {
        event.Skip();
    }
}

void CSlideshowControlWnd::OnCommand(wxCommandEvent& event) {
    if (!m_model.Command(event.GetId())) event.Skip();
}

// ---- painting

void CSlideshowControlWnd::OnPaint(wxPaintEvent&) {
    const wxSize client = GetClientSize();
    if (!m_buffer.IsOk() || m_buffer.GetSize() != client) m_buffer.Create(client.x, client.y, 24);
    wxBufferedPaintDC dc(this, m_buffer);
    PaintPanel(dc);
    ++m_paints;
}

void CSlideshowControlWnd::PaintPanel(wxDC& dc) {
    const wxSize client = GetClientSize();
    const int W = client.x, H = client.y;
    const wxColour light = Rgb(240, 240, 240);
    dc.SetFont(GetFont());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Rgb(150, 150, 150)));
    dc.DrawRectangle(0, 0, W, H);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(0, 0, W - 1, H - 1, kCornerRadius);
    dc.DrawRoundedRectangle(1, 1, W - 3, H - 3, kCornerRadius);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    if (m_model.SliderEnabled()) {
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRoundedRectangle(ToRect(m_model.Layout().track), 5);
        dc.SetBrush(wxBrush(Rgb(75, 75, 75)));
        dc.DrawRoundedRectangle(ToRect(m_model.KnobRect()), 5);
        dc.SetTextForeground(light);
        const wxString label = wxString::Format("%s = %d", Text(kSpeedName), m_model.SpeedLabelSeconds());
        dc.DrawLabel(label, ToRect(m_model.SpeedLabelRect()), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }

    const wxString close = Text(kCloseText);
    if (!m_model.CloseTextPlaced()) m_model.PlaceCloseText(dc.GetTextExtent(close).x);
    const int closeState = m_model.State(Element::Close);
    dc.SetTextForeground(closeState == kHot ? Rgb(10, 10, 10) : closeState == kPressed ? Rgb(70, 70, 70) : light);
    dc.DrawLabel(close, ToRect(m_model.CloseTextRect()), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);

    dc.SetTextForeground(light);
    const wxString counter = wxString::Format("%d/%d", m_model.Current(), m_model.Total());
    m_model.FitCounter(dc.GetTextExtent(counter).x);
    dc.DrawLabel(counter, ToRect(m_model.Layout().counter), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);

    for (Element e : {Element::PlayPause, Element::Previous, Element::Next, Element::Mute, Element::Repeat,
                      Element::Random}) {
        const auto found = m_pictures.find(m_model.PictureId(e));
        if (found == m_pictures.end()) continue;
        const RECT& r = m_model.ElementRect(e);
        dc.DrawBitmap(found->second, r.left, r.top, true);
    }
    if (const UINT label = m_model.HoverLabelId()) {
        const wxString text = Text(label);
        const wxSize extent = dc.GetTextExtent(text);
        const RECT& random = m_model.Layout().random;
        const int centre = (random.left + random.right) / 2;
        dc.DrawText(text, centre - extent.x / 2, 5);
    }
}
