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

const wxColour kPanelGrey(150, 150, 150);

wxBitmap OverPanelGrey(const wxBitmap& picture) {
    wxBitmap opaque(picture.GetWidth(), picture.GetHeight(), 24);
    wxMemoryDC dc(opaque);
    dc.SetBackground(wxBrush(kPanelGrey));
    dc.Clear();
    dc.DrawBitmap(picture, 0, 0, true);
    dc.SelectObject(wxNullBitmap);
    return opaque;
}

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

    // The pictures once; a missing one is empty, and the layout counts it as 0 × 0. Each lies on
    // the panel's grey wherever it is drawn, so it is blended over that grey here, once, and each
    // painting copies opaque pixels.
    for (UINT id = kFirstPicture; id <= kLastPicture; ++id) {
        wxBitmap picture = LoadResourceBitmap(nullptr, id);
        if (picture.IsOk()) m_pictures[id] = OverPanelGrey(picture);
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

void CSlideshowControlWnd::SetCounter(int current, int total) {
    m_model.SetCounter(current, total);
    if (test_events::Enabled())
        test_events::Event("control panel counter").Add("current", current).Add("total", total);
}

// Each movement that brings the panel also puts it on top again: a click on the show (a window
// manager's click-to-raise, or the toolkit's own restacking of the full-screen window) can have
// put the show over it, and nothing else keeps a panel above its show where no manager runs.
void CSlideshowControlWnd::StartFadeIn() {
    if (!m_shownSetting) return;
    m_model.StartFadeIn();
    if (IsShown()) Raise();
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

// Loaded once: the texts are the bundle's for the panel's life.
const wxString& CSlideshowControlWnd::Text(UINT id) {
    const auto found = m_texts.find(id);
    if (found != m_texts.end()) return found->second;
    return m_texts[id] = wxString(LoadResourceString(nullptr, id));
}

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

bool CSlideshowControlWnd::CursorInside() { return ScreenRect().Contains(wxGetMousePosition()); }

// The server's answer: under a reparenting window manager the toolkit's own idea of a frame's
// position can be the one inside the manager's frame, (0, 0).
wxRect CSlideshowControlWnd::ScreenRect() const {
    GdkWindow* window = m_widget ? gtk_widget_get_window(m_widget) : nullptr;
    if (!window || !gtk_widget_get_realized(m_widget)) return GetScreenRect();
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    return wxRect(wxPoint(x, y), GetSize());
}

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
        if (test_events::Enabled()) test_events::Event("control panel released").Add("paused", m_model.Paused());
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

// Every text lies on the panel's grey: each is laid out and drawn once in its colour, and a
// painting copies its pixels. The counter and the label change a few times a show, so the kept
// texts stay few; the cache starts again should they not.
const wxBitmap& CSlideshowControlWnd::TextPicture(const wxString& text, const wxColour& colour) {
    const wxString key = text + wxString::Format("\x1f%06x", unsigned(colour.GetRGB()));
    const auto found = m_textPictures.find(key);
    if (found != m_textPictures.end()) return found->second;
    if (m_textPictures.size() > 64) m_textPictures.clear();
    wxMemoryDC measure;
    measure.SetFont(GetFont());
    const wxSize extent = measure.GetTextExtent(text);
    wxBitmap picture(std::max(extent.x, 1), std::max(extent.y, 1), 24);
    {
        wxMemoryDC dc(picture);
        dc.SetFont(GetFont());
        dc.SetBackground(wxBrush(kPanelGrey));
        dc.Clear();
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(colour);
        if (!text.empty()) dc.DrawText(text, 0, 0);
    }
    return m_textPictures[key] = picture;
}

wxSize CSlideshowControlWnd::Extent(const wxString& text) {
    // The colour does not change the size: any kept picture of the text answers.
    return TextPicture(text, wxColour(240, 240, 240)).GetSize();
}

// A single line at the rectangle's left, centred in its height.
void CSlideshowControlWnd::DrawLine(wxDC& dc, const wxString& text, const wxColour& colour, const wxRect& box) {
    if (text.empty()) return;
    const wxBitmap& picture = TextPicture(text, colour);
    dc.DrawBitmap(picture, box.x, box.y + (box.height - picture.GetHeight()) / 2, false);
}

void CSlideshowControlWnd::PaintPanel(wxDC& dc) {
    const wxSize client = GetClientSize();
    const int W = client.x, H = client.y;
    const wxColour light = Rgb(240, 240, 240);
    // The grey fill, the two white outlines and the track change only with the slider's switch:
    // drawn once and copied.
    const bool slider = m_model.SliderEnabled() != 0;
    if (!m_base.IsOk() || m_base.GetSize() != client || m_baseHasTrack != slider) {
        m_baseHasTrack = slider;
        m_base.Create(W, H, 24);
        wxMemoryDC base(m_base);
        base.SetPen(*wxTRANSPARENT_PEN);
        base.SetBrush(wxBrush(kPanelGrey));
        base.DrawRectangle(0, 0, W, H);
        base.SetPen(*wxWHITE_PEN);
        base.SetBrush(*wxTRANSPARENT_BRUSH);
        base.DrawRoundedRectangle(0, 0, W - 1, H - 1, kCornerRadius);
        base.DrawRoundedRectangle(1, 1, W - 3, H - 3, kCornerRadius);
        if (slider) {
            base.SetBrush(*wxBLACK_BRUSH);
            base.DrawRoundedRectangle(ToRect(m_model.Layout().track), 5);
        }
    }
    dc.DrawBitmap(m_base, 0, 0, false);

    if (m_model.SliderEnabled()) {
        // The knob reaches above and below the track, so its rounded corners always lie on the grey:
        // drawn once on it.
        const wxRect knob = ToRect(m_model.KnobRect());
        if (!m_knob.IsOk() || m_knob.GetSize() != knob.GetSize()) {
            m_knob.Create(knob.width, knob.height, 24);
            wxMemoryDC picture(m_knob);
            picture.SetBackground(wxBrush(kPanelGrey));
            picture.Clear();
            picture.SetPen(*wxWHITE_PEN);
            picture.SetBrush(wxBrush(Rgb(75, 75, 75)));
            picture.DrawRoundedRectangle(0, 0, knob.width, knob.height, 5);
        }
        dc.DrawBitmap(m_knob, knob.x, knob.y, false);
        const wxString label = wxString::Format("%s = %d", Text(kSpeedName), m_model.SpeedLabelSeconds());
        DrawLine(dc, label, light, ToRect(m_model.SpeedLabelRect()));
    }

    const wxString close = Text(kCloseText);
    if (!m_model.CloseTextPlaced()) m_model.PlaceCloseText(close.empty() ? 0 : Extent(close).x);
    const int closeState = m_model.State(Element::Close);
    DrawLine(dc, close, closeState == kHot ? Rgb(10, 10, 10) : closeState == kPressed ? Rgb(70, 70, 70) : light,
             ToRect(m_model.CloseTextRect()));

    const wxString counter = wxString::Format("%d/%d", m_model.Current(), m_model.Total());
    m_model.FitCounter(Extent(counter).x);
    DrawLine(dc, counter, light, ToRect(m_model.Layout().counter));

    for (Element e : {Element::PlayPause, Element::Previous, Element::Next, Element::Mute, Element::Repeat,
                      Element::Random}) {
        const auto found = m_pictures.find(m_model.PictureId(e));
        if (found == m_pictures.end()) continue;
        const RECT& r = m_model.ElementRect(e);
        dc.DrawBitmap(found->second, r.left, r.top, false);
    }
    if (const UINT label = m_model.HoverLabelId()) {
        const wxString& text = Text(label);
        const RECT& random = m_model.Layout().random;
        const int centre = (random.left + random.right) / 2;
        if (!text.empty()) {
            const wxBitmap& picture = TextPicture(text, light);
            dc.DrawBitmap(picture, centre - picture.GetWidth() / 2, 5, false);
        }
    }
}
