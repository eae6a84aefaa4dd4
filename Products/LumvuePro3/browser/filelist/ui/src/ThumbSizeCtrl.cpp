/*
 * Implements the thumbnail size control: a slider between a smaller and a larger icon, with a size
 * text shown while hovering. The slider hands mouse input to its model and queues
 * wxEVT_THUMB_SLIDER to its parent. CBaseThumbSizeCtrl answers that event by passing the position
 * to SetSize, and lets m_timing decide when a timer leads to Commit. CThumbSizeCtrl keeps the size
 * in the options and reports through a callback.
 */
#include "FileListUI/ThumbSizeCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Options/Options.h"

wxDEFINE_EVENT(wxEVT_THUMB_SLIDER, wxCommandEvent);

namespace {

constexpr int kTrackOutlineEntry = 81, kTrackFillEntry = 80, kSizeTextEntry = 113;
// Tied to the fixed positions in OnSizeEvent: 68 pixels before the slider and 20 after it.
constexpr int kSliderWidthRest = 88;  // the text, the two icons and their gaps

wxBitmap LoadIcon(UINT id, int width, int height) {
    CAlphaBitmapHelper helper;
    // The section is owned here and deleted once the wxBitmap is made. Without one the result is
    // an invalid bitmap, which the paint code skips by testing IsOk.
    HBITMAP section = helper.LoadIconBitmap(nullptr, id, width, height, false);
    if (!section) return {};
    wxBitmap bitmap = AlphaBitmapFromSection(section);
    DeleteObject(section);
    return bitmap;
}

// The control's background: its custom colour, or the pane gradient over `gradient`.
void FillBackground(wxDC& dc, const wxRect& rect, const wxRect& gradient, const std::optional<COLORREF>& colour) {
    if (colour) {
        dc.SetBrush(wxBrush(UiColour(*colour)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        return;
    }
    // The gradient is laid out over the larger rectangle but clipped to `rect`, so a child window
    // can show just its slice of the parent's background.
    wxDCClipper clip(dc, rect);
    CLumvueVisualStyle::FillPaneGradient(dc, gradient, true);
}

}  // namespace

CThumbSliderCtrl::CThumbSliderCtrl(wxWindow* parent, const COLORREF* background)
    : wxWindow(parent, kId, wxPoint(0, 0), wxSize(100, 15), wxBORDER_NONE) {
    if (background) m_background = *background;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pressed = LoadIcon(CBaseThumbSizeCtrl::kPressedThumb, kSliderThumbWidth, kSliderThumbHeight);
    m_normal = LoadIcon(CBaseThumbSizeCtrl::kNormalThumb, kSliderThumbWidth, kSliderThumbHeight);
    m_model.SetClientSize(100, 15);
    Bind(wxEVT_PAINT, &CThumbSliderCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CThumbSliderCtrl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CThumbSliderCtrl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CThumbSliderCtrl::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CThumbSliderCtrl::OnLeftUp, this);
    Bind(wxEVT_MOUSEWHEEL, &CThumbSliderCtrl::OnWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CThumbSliderCtrl::OnCaptureLost, this);
}

// When the model returns false there is neither a repaint nor an event. ShowSize passes `notify`
// as false, so showing a stored size does not come back through OnSlider and store it again.
void CThumbSliderCtrl::SetPos(int position, bool notify) {
    if (!m_model.SetPos(position)) return;
    wxWindow::Refresh();
    if (notify) Post(kSliderEnd);
}

void CThumbSliderCtrl::SetBackgroundColor(std::optional<COLORREF> colour) {
    m_background = colour;
    wxWindow::Refresh();
}

void CThumbSliderCtrl::Post(int code) {
    auto* event = new wxCommandEvent(wxEVT_THUMB_SLIDER, GetId());
    event->SetEventObject(this);
    event->SetInt(code);
    event->SetExtraLong(m_model.GetPos());
    // wxQueueEvent takes ownership of the event and delivers it later, after the current handler
    // has returned. OnSlider reads the code from the int and the position from the extra long.
    wxQueueEvent(GetParent(), event);
}

void CThumbSliderCtrl::PaintTo(wxDC& dc) {
    const wxSize size = GetClientSize();
    // The parent's own background, continued under the slider.
    wxRect gradient(GetParent()->GetClientSize());
    // Repeats the 5-pixel shift of the parent's PaintTo, then converts to slider coordinates. For
    // a slider at (68, 2) the gradient starts at x = -5 - 68 = -73 and y = -2, so the two
    // backgrounds meet without a seam.
    gradient.x -= 5, gradient.width += 5;
    gradient.Offset(-GetPosition());
    FillBackground(dc, wxRect(size), gradient, m_background);
    const RECT t = m_model.TrackRect();
    dc.SetPen(wxPen(UiColour(GetUiColorEntry(kTrackOutlineEntry))));
    dc.SetBrush(wxBrush(UiColour(GetUiColorEntry(kTrackFillEntry))));
    dc.DrawRectangle(t.left, t.top, t.right - t.left, t.bottom - t.top);
    const wxBitmap& thumb = m_model.IsDragging() ? m_pressed : m_normal;
    const RECT r = m_model.ThumbRect();
    if (thumb.IsOk()) dc.DrawBitmap(thumb, r.left, r.top, true);
}

void CThumbSliderCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CThumbSliderCtrl::OnSize(wxSizeEvent& event) {
    m_model.SetClientSize(event.GetSize().x, event.GetSize().y);
    wxWindow::Refresh();
}

void CThumbSliderCtrl::Answer(const ThumbSliderModel::Answer& answer) {
    if (answer.redraw) wxWindow::Refresh();
    if (answer.post != kSliderNoNotification) Post(answer.post);
}

void CThumbSliderCtrl::OnLeftDown(wxMouseEvent& event) {
    const ThumbSliderModel::Answer answer = m_model.Press(event.GetX(), event.GetY());
    // Capture keeps motion and release events coming when the pointer leaves the slider during a
    // drag. The HasCapture test avoids capturing twice.
    if (m_model.IsDragging() && !HasCapture()) CaptureMouse();
    Answer(answer);
}

void CThumbSliderCtrl::OnMotion(wxMouseEvent& event) {
    Answer(m_model.Move(event.GetX(), event.GetY()));
    // The size text shows over the slider too.
    wxMouseEvent forward(wxEVT_MOTION);
    // wxWidgets does not pass mouse events up to the parent by itself. The new event carries no
    // pointer position, which is enough for CBaseThumbSizeCtrl::OnMotion, as it reads none.
    forward.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(forward);
}

void CThumbSliderCtrl::OnLeftUp(wxMouseEvent& event) {
    // Read before Release changes the model, since afterwards it could not tell whether this click
    // had been a drag.
    const bool dragging = m_model.IsDragging();
    const ThumbSliderModel::Answer answer = m_model.Release(event.GetX(), event.GetY());
    if (dragging && HasCapture()) ReleaseMouse();
    Answer(answer);
}

void CThumbSliderCtrl::OnWheel(wxMouseEvent& event) { Answer(m_model.Wheel(event.GetWheelRotation())); }

void CThumbSliderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The toolkit took the pointer away: the drag ends where it is.
    if (m_model.IsDragging()) {
        // A lost capture comes without a pointer position, so the model gets a point 4 pixels into
        // the thumb where it now stands. The capture is already gone, so ReleaseMouse must not be
        // called here.
        const RECT r = m_model.ThumbRect();
        Answer(m_model.Release(r.left + 4, r.top));
    }
}

// The slider is a child window, so wxWidgets destroys it together with this one. The range and
// size are not set here: virtual calls would not yet reach the derived class, so its constructor
// calls Init instead.
CBaseThumbSizeCtrl::CBaseThumbSizeCtrl(wxWindow* parent, wxWindowID id, const COLORREF* background)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN),
      m_slider(new CThumbSliderCtrl(this, background)),
      m_timing(*this),
      m_commitTimer(this, ThumbSizeTiming::kCommitTimer),
      m_hoverTimer(this, ThumbSizeTiming::kHoverTimer) {
    if (background) m_background = *background;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_largerIcon = LoadIcon(kLargerIcon, 16, 16);
    m_smallerIcon = LoadIcon(kSmallerIcon, 16, 16);
    Bind(wxEVT_THUMB_SLIDER, &CBaseThumbSizeCtrl::OnSlider, this);
    Bind(wxEVT_PAINT, &CBaseThumbSizeCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CBaseThumbSizeCtrl::OnSizeEvent, this);
    Bind(wxEVT_LEFT_DOWN, &CBaseThumbSizeCtrl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CBaseThumbSizeCtrl::OnMotion, this);
    Bind(wxEVT_TIMER, &CBaseThumbSizeCtrl::OnTimer, this);
}

CBaseThumbSizeCtrl::~CBaseThumbSizeCtrl() {
    m_commitTimer.Stop();
    m_hoverTimer.Stop();
}

void CBaseThumbSizeCtrl::Init() {
    // The range goes first, so that the position set by Refresh meets the control's real limits.
    m_slider->SetRange(GetMinSize(), GetMaxSize());
    Refresh();
}

// When m_timers is set it replaces both built-in timers. Otherwise the wxTimer is started without
// the one-shot flag, so it repeats until Stop is called for the same id.
void CBaseThumbSizeCtrl::Start(int id, int milliseconds) {
    if (m_timers) return m_timers->Start(id, milliseconds);
    (id == ThumbSizeTiming::kCommitTimer ? m_commitTimer : m_hoverTimer).Start(milliseconds);
}

void CBaseThumbSizeCtrl::Stop(int id) {
    if (m_timers) return m_timers->Stop(id);
    (id == ThumbSizeTiming::kCommitTimer ? m_commitTimer : m_hoverTimer).Stop();
}

void CBaseThumbSizeCtrl::DrawBackground(wxDC& dc, const wxRect& rect) {
    FillBackground(dc, rect, rect, m_background);
}

void CBaseThumbSizeCtrl::SetBackgroundColor(COLORREF colour) {
    m_background = colour;
    m_slider->SetBackgroundColor(colour);
    wxWindow::Refresh();
}

void CBaseThumbSizeCtrl::FormatText() {
    int width = 0, height = 0;
    GetSize(width, height);
    m_text = wxString::Format("%dx%d", width, height);
}

// Hides wxWindow::Refresh and does more: it reads the size again and moves the slider. Code that
// needs just a repaint therefore calls wxWindow::Refresh by its qualified name.
void CBaseThumbSizeCtrl::Refresh() {
    int width = 0, height = 0;
    GetSize(width, height);
    ShowSize(width);
}

void CBaseThumbSizeCtrl::ShowSize(int position) {
    m_slider->SetPos(position, false);
    FormatText();
    wxWindow::Refresh();
}

// m_timing changes the slider's model directly, bypassing CThumbSliderCtrl::SetPos, so the repaint
// and the event are issued here. The new size reaches SetSize when the queued event arrives in
// OnSlider.
void CBaseThumbSizeCtrl::Increase(int step) {
    const int code = m_timing.Increase(m_slider->Model(), step);
    if (code != kSliderNoNotification) {
        m_slider->wxWindow::Refresh();
        m_slider->Post(code);
    }
}

void CBaseThumbSizeCtrl::Decrease(int step) {
    const int code = m_timing.Decrease(m_slider->Model(), step);
    if (code != kSliderNoNotification) {
        m_slider->wxWindow::Refresh();
        m_slider->Post(code);
    }
}

void CBaseThumbSizeCtrl::OnSlider(wxCommandEvent& event) {
    m_timing.OnSliderNotification(event.GetInt());
    // SetSize must come before FormatText, which asks GetSize for the numbers to show.
    SetSize(int(event.GetExtraLong()));
    FormatText();
    wxWindow::Refresh();
}

void CBaseThumbSizeCtrl::FireTimer(int id) {
    // The hover state is compared before and after the timer call, so the window is repainted when
    // the size text has to appear or go.
    const bool hovering = m_timing.IsHovering();
    if (m_timing.OnTimer(id)) Commit();
    if (hovering != m_timing.IsHovering()) wxWindow::Refresh();
}

void CBaseThumbSizeCtrl::OnTimer(wxTimerEvent& event) { FireTimer(event.GetId()); }

void CBaseThumbSizeCtrl::OnMotion(wxMouseEvent& event) {
    if (m_timing.OnMouseMove()) wxWindow::Refresh();
    event.Skip();
}

void CBaseThumbSizeCtrl::OnLeftDown(wxMouseEvent& event) {
    if (m_larger.Contains(event.GetPosition()))
        Increase(1);
    else if (m_smaller.Contains(event.GetPosition()))
        Decrease(1);
}

void CBaseThumbSizeCtrl::OnSizeEvent(wxSizeEvent& event) {
    const int w = event.GetSize().x, h = event.GetSize().y;
    // Centres the 16-pixel icons, one pixel low: a height of 24 gives 8 / 2 + 1 = 5.
    const int d = (h - 16) / 2 + 1;
    m_textRect = wxRect(0, 0, 50, h);
    m_smaller = wxRect(50, d, 18, 16);
    m_larger = wxRect(w - 18, d, 16, 16);
    const int sliderHeight = std::max(h - 4, 1);
    // At a width of 200 the slider runs from 68 to 180 and the larger icon starts at 182. The
    // lower limits keep the slider at least 1 pixel wide and high in a tiny window.
    m_slider->SetSize(68, (h - sliderHeight) / 2, std::max(w - kSliderWidthRest, 1), sliderHeight);
    wxWindow::Refresh();
}

void CBaseThumbSizeCtrl::PaintTo(wxDC& dc) {
    wxRect all(GetClientSize());
    // CThumbSliderCtrl::PaintTo assumes this same shift, so change both together.
    all.x -= 5, all.width += 5;
    DrawBackground(dc, all);
    if (m_timing.IsHovering()) {
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(UiColour(GetUiColorEntry(kSizeTextEntry)));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLabel(m_text, m_textRect, wxALIGN_CENTER);
    }
    if (m_smallerIcon.IsOk()) dc.DrawBitmap(m_smallerIcon, m_smaller.GetTopLeft(), true);
    if (m_largerIcon.IsOk()) dc.DrawBitmap(m_largerIcon, m_larger.GetTopLeft(), true);
}

void CBaseThumbSizeCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

CThumbSizeCtrl::CThumbSizeCtrl(wxWindow* parent, COptions* options, std::function<void(bool)> apply,
                               const COLORREF* background)
    : CBaseThumbSizeCtrl(parent, kId, background), m_options(options), m_apply(std::move(apply)) {
    SetName("ThumbSizeCtrl");
    // Init reads the range and size through m_options, so that member has to be set by now.
    Init();
}

int CThumbSizeCtrl::GetMaxSize() {
    if (!m_options) return 320;
    return m_options->GetThumbnailOptions().Lock()->m_maxDisplayThumbSize;
}

void CThumbSizeCtrl::ReadSize(int& width, int& height) {
    ThumbSize size{100, 75};
    // Without options the size stays at 100x75, matching the fallback maximum of 320 in
    // GetMaxSize.
    if (m_options) size = m_options->GetThumbnailOptions().Lock()->GetThumbSize(0);
    width = size.cx, height = size.cy;
}

void CThumbSizeCtrl::WriteSize(int size) {
    if (m_options) m_options->GetThumbnailOptions().Lock()->m_thumbWidth = size;
}

// Runs for each slider event, so it stores the width without saving the options. The callback gets
// false here and true from Commit.
void CThumbSizeCtrl::SetSize(int size) {
    WriteSize(size);
    if (m_apply) m_apply(false);
}

void CThumbSizeCtrl::Commit() {
    // The frame reads the committed size back from the store, and the next start keeps it.
    if (m_options) m_options->GetThumbnailOptions().Lock()->Save();
    if (m_apply) m_apply(true);
}
