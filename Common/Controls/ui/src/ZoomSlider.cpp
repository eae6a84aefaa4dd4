/*
 * Runs a zoom bar made of two picture buttons, a draggable track between them and an optional list
 * of percentages. The track control queues kZoomScrollMessage to its parent when it is dragged,
 * wheeled or stepped; OnTrack answers by rewriting the list's text and telling the owner with
 * kChangedMessage. The two buttons take the same road through the track's NotifyParent, while text
 * entered in the list moves the track silently and notifies the owner directly. Range and list
 * choice are read in Create, so they have to be set before it for the list to match.
 */
#include "ControlsUI/ZoomSlider.h"

#include "Controls/Icon.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/MemDC.h"
#include "Foundation/DibSection.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

wxColour ColourOf(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF SystemColour(wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}

wxBitmap IconPicture(const ResourceModule* module, UINT id, int width, int height) {
    HBITMAP section = LoadAlphaIconWithMask(module, id, width, height, nullptr);
    wxBitmap bitmap = AlphaBitmapFromSection(section);
    // The section is deleted only after the conversion has read it.
    DeleteObject(section);
    return bitmap;
}

void Fill(wxDC& dc, const wxRect& rect, COLORREF colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColourOf(colour)));
    dc.DrawRectangle(rect);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

}  // namespace

// ---- CZoomSliderCtrl ----

bool CZoomSliderCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    // Set before creation: the paint handler covers the whole client area, so the toolkit need not
    // erase it first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    m_background = SystemColour(wxSYS_COLOUR_BTNFACE);
    m_fill = SystemColour(wxSYS_COLOUR_WINDOW);
    m_border = SystemColour(wxSYS_COLOUR_ACTIVECAPTION);
    m_thumbDragging = IconPicture(m_module, 7049, CZoomTrack::kThumbWidth, CZoomTrack::kThumbHeight);
    m_thumb = IconPicture(m_module, 7050, CZoomTrack::kThumbWidth, CZoomTrack::kThumbHeight);
    // The size handler is bound only below, so the track gets its first size by hand.
    const wxSize client = GetClientSize();
    m_track.SetSize(client.x, client.y);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        m_track.SetSize(GetClientSize().x, GetClientSize().y);
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_PAINT, &CZoomSliderCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CZoomSliderCtrl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CZoomSliderCtrl::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CZoomSliderCtrl::OnLeftUp, this);
    Bind(wxEVT_MOUSEWHEEL, &CZoomSliderCtrl::OnWheel, this);
    // The toolkit expects a window that captures the mouse to handle its loss. The code that
    // Release returns is dropped here, so the parent is not told.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_track.Release(-1, -1); });
    return true;
}

// With notify false the position changes silently, which lets the owning control set it without
// hearing its own change back in OnTrack.
void CZoomSliderCtrl::SetPos(int position, bool notify) {
    m_track.SetPos(position);
    Refresh();
    if (notify)
        NotifyParent(kZoomEndScroll);
}

void CZoomSliderCtrl::NotifyParent(int code) {
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    // The event is queued, so the parent handles it after the current mouse handler has returned.
    // It must be on the heap, because wxQueueEvent takes ownership and deletes it.
    auto* event = new CControlEvent(kZoomScrollMessage, this);
    event->WithInts(code, m_track.GetPos());
    wxQueueEvent(parent, event);
}

void CZoomSliderCtrl::Draw(wxDC& dc) {
    const wxSize client = GetClientSize();
    Fill(dc, wxRect(client), m_background);
    const RECT track = m_track.TrackRect();
    dc.SetPen(wxPen(ColourOf(m_border)));
    dc.SetBrush(wxBrush(ColourOf(m_fill)));
    dc.DrawRectangle(track.left, track.top, track.right - track.left, track.bottom - track.top);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
    const wxBitmap& thumb = m_track.IsDragging() ? m_thumbDragging : m_thumb;
    // A picture that could not be made is left out, and the track is still drawn without its
    // thumb.
    if (thumb.IsOk()) {
        const RECT place = m_track.ThumbRect();
        DrawAlphaBitmap(dc, 0, 0, 0, 0, place.left, place.top, thumb, Normal);
    }
}

void CZoomSliderCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem);
}

void CZoomSliderCtrl::OnLeftDown(wxMouseEvent& event) {
    // The capture is taken only if the press began a drag, so that moves outside the window still
    // reach OnMotion. A code of 0 means there is nothing to report.
    const int code = m_track.Press(event.GetX(), event.GetY());
    if (m_track.IsDragging() && !HasCapture())
        CaptureMouse();
    if (code)
        NotifyParent(code);
    Refresh();
    event.Skip();
}

void CZoomSliderCtrl::OnMotion(wxMouseEvent& event) {
    if (const int code = m_track.Move(event.GetX(), event.GetY())) {
        Refresh();
        NotifyParent(code);
    }
    event.Skip();
}

void CZoomSliderCtrl::OnLeftUp(wxMouseEvent& event) {
    // Releasing the capture ourselves raises no capture-lost event, so Release gets the real end
    // point below and its code reaches the parent.
    if (HasCapture())
        ReleaseMouse();
    if (const int code = m_track.Release(event.GetX(), event.GetY()))
        NotifyParent(code);
    Refresh();
    event.Skip();
}

void CZoomSliderCtrl::OnWheel(wxMouseEvent& event) {
    if (const int code = m_track.Wheel(event.GetWheelRotation())) {
        Refresh();
        NotifyParent(code);
    }
}

// ---- CZoomSlider ----

CZoomSlider::CZoomSlider(const ResourceModule* module)
    : m_module(module), m_zoomInTimer(this, kZoomInTimer), m_zoomOutTimer(this, kZoomOutTimer) {}

// A window must not be destroyed while it holds the mouse capture, so this lets go of it as well
// as stopping the timers.
CZoomSlider::~CZoomSlider() { StopRepeat(); }

// Before Create the range is just kept in m_core, and Create hands it to the track.
void CZoomSlider::SetRange(int min, int max, int defaultValue) {
    m_core.SetRange(min, max, defaultValue);
    if (m_slider)
        m_slider->SetRange(min, max);
}

bool CZoomSlider::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size == wxDefaultSize ? GetPreferredSize() : size,
                          wxBORDER_NONE | wxCLIP_CHILDREN))
        return false;
    m_background = SystemColour(wxSYS_COLOUR_BTNFACE);
    m_slider = new CZoomSliderCtrl(m_module);
    m_slider->Create(this, kTrackId, wxPoint(18, 0), wxSize(65, 21));
    m_slider->SetRange(m_core.GetMin(), m_core.GetMax());
    // Silent, so that building the control is not reported as a change.
    m_slider->SetPos(m_core.GetDefault(), false);
    if (m_showList) {
        m_list = new CFlatComboBox;
        m_list->Create(this, kListId, wxPoint(105, 0), wxSize(65, 21), 0);
        m_entries = ZoomListEntries(m_core.GetMin(), m_core.GetMax());
        for (const auto& entry : m_entries) m_list->Append(entry);
        m_list->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        // m_listCommands is off while SetZoomText writes to the list, so only the user's choice
        // gets through to ApplyListText.
        m_list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
            if (m_listCommands && event.GetEventObject() == m_list)
                ApplyListText(m_list->GetString(m_list->GetSelection()));
        });
        m_list->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            if (m_listCommands && event.GetEventObject() == m_list)
                ApplyListText(m_list->GetValue());
        });
        // Needs the track's position and the filled entries, so it comes after both.
        SetZoomText(m_core.ShownValue(GetPos()));
    }
    m_zoomInPicture = IconPicture(m_module, 3620, 16, 16);
    m_zoomOutPicture = IconPicture(m_module, 3621, 16, 16);
    Bind(wxEVT_SIZE, &CZoomSlider::OnSize, this);
    Bind(wxEVT_PAINT, &CZoomSlider::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CZoomSlider::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CZoomSlider::OnLeftUp, this);
    Bind(wxEVT_TIMER, &CZoomSlider::OnTimer, this);
    Bind(EVT_CONTROL_NOTIFY, &CZoomSlider::OnTrack, this);
    // The sizing done during creation came before the binding, so OnSize is called once by hand to
    // place the button rectangles.
    wxSizeEvent sized(GetSize());
    OnSize(sized);
    return true;
}

void CZoomSlider::SetPosition(int position) {
    if (!m_slider)
        return;
    m_slider->SetPos(position, false);
    if (m_list)
        SetZoomText(m_core.ShownValue(GetPos()));
}

// Selects the first entry whose leading number equals percent, or none, and shows the number
// either way: 137 without a matching entry clears the selection and still shows "137%".
void CZoomSlider::SetZoomText(int percent) {
    if (!m_list)
        return;
    m_listCommands = false;  // our own text is no input
    int selection = wxNOT_FOUND;
    for (size_t i = 0; i < m_entries.size() && selection == wxNOT_FOUND; ++i) {
        int number = 0;
        if (LeadingNumber(m_entries[i], number) && number == percent)
            selection = int(i);
    }
    m_list->SetSelection(selection);
    m_list->SetValue(wxString::Format("%d%%", percent));
    m_listCommands = true;
}

// Stops at the maximum: from 95 with step 10 and a maximum of 100 it goes to 100. The sum is taken
// in 64 bits because position plus step could overflow an int. Already at the maximum, nothing
// moves and no message is queued. StepDown mirrors this at the minimum.
void CZoomSlider::StepUp(int step) {
    if (GetPos() < m_core.GetMax()) {
        SetPosition(int(std::min<int64_t>(int64_t(GetPos()) + step, m_core.GetMax())));
        m_slider->NotifyParent(kZoomEndScroll);
    }
}

void CZoomSlider::StepDown(int step) {
    if (GetPos() > m_core.GetMin()) {
        SetPosition(int(std::max<int64_t>(int64_t(GetPos()) - step, m_core.GetMin())));
        m_slider->NotifyParent(kZoomEndScroll);
    }
}

// With a list the focus may sit in a child window, so the search climbs from the focused window
// through its parents.
bool CZoomSlider::HasFocus() const {
    const wxWindow* focus = wxWindow::FindFocus();
    if (!m_list)
        return focus == this;
    for (; focus; focus = focus->GetParent())
        if (focus == this)
            return true;
    return false;
}

void CZoomSlider::SetBackgroundColor(COLORREF colour) {
    m_background = colour;
    if (m_slider)
        m_slider->SetBackgroundColor(colour);
    Refresh();
}

void CZoomSlider::SetListBackgroundColor(COLORREF colour) {
    if (m_list)
        m_list->SetBackgroundColour(ColourOf(colour));
}

void CZoomSlider::SetListTextColor(COLORREF colour) {
    if (m_list)
        m_list->SetForegroundColour(ColourOf(colour));
}

void CZoomSlider::SetTrackFillColor(COLORREF colour) {
    if (m_slider)
        m_slider->SetTrackFillColor(colour);
}

void CZoomSlider::SetTrackBorderColor(COLORREF colour) {
    if (m_slider)
        m_slider->SetTrackBorderColor(colour);
}

void CZoomSlider::Notify() {
    CControlEvent event(kChangedMessage, this);
    NotifyOwner(event);
}

// Text without a leading number, or with a value that m_core turns down, is ignored. The track is
// set silently and the owner told directly: going through OnTrack would call SetZoomText and
// rewrite the text while the user is still typing it.
void CZoomSlider::ApplyListText(const wxString& text) {
    int value = 0, position = 0;
    if (!LeadingNumber(text.ToStdWstring(), value) || !m_core.PositionForValue(value, position))
        return;
    if (position == GetPos())
        return;
    m_slider->SetPos(position, false);
    Notify();
}

void CZoomSlider::Draw(wxDC& dc) {
    Fill(dc, wxRect(GetClientSize()), m_background);
    if (m_zoomOutPicture.IsOk())
        DrawAlphaBitmap(dc, 0, 0, 0, 0, m_zoomOut.x, m_zoomOut.y, m_zoomOutPicture, Normal);
    if (m_zoomInPicture.IsOk())
        DrawAlphaBitmap(dc, 0, 0, 0, 0, m_zoomIn.x, m_zoomIn.y, m_zoomInPicture, Normal);
}

void CZoomSlider::OnSize(wxSizeEvent& event) {
    // The x positions match those in Create: zoom-out covers 0 to 17, the track 18 to 82, zoom-in
    // 85 to 102, and the list starts at 105. A client height of 21 gives top = 3.
    const int top = (GetClientSize().y - 15) / 2;
    m_zoomOut = wxRect(0, top, 18, 16);
    m_zoomIn = wxRect(85, top, 18, 16);
    Refresh();
    event.Skip();
}

void CZoomSlider::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem);
}

void CZoomSlider::OnLeftDown(wxMouseEvent& event) {
    // Ends a hold that is still running, so the mouse is not captured twice and the two timers
    // never run together.
    StopRepeat();
    const wxPoint at = event.GetPosition();
    const bool zoomIn = m_zoomIn.Contains(at);
    if (!zoomIn && !m_zoomOut.Contains(at))
        return;
    CaptureMouse();
    const int step = m_core.ButtonStep(zoomIn, GetPos());
    if (zoomIn) {
        StepUp(step);
        // The first step has been made at once; the timer then repeats every 100 ms until the
        // button is released.
        m_zoomInTimer.Start(100);
    } else {
        StepDown(step);
        m_zoomOutTimer.Start(100);
    }
}

void CZoomSlider::OnLeftUp(wxMouseEvent&) { StopRepeat(); }

void CZoomSlider::StopRepeat() {
    m_zoomInTimer.Stop();
    m_zoomOutTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    m_core.ResetRepeat();
}

void CZoomSlider::OnTimer(wxTimerEvent& event) { Repeat(event.GetId()); }

// At the end of the range the timer keeps running until the button is released, but its ticks
// neither move the track nor queue a message.
void CZoomSlider::Repeat(int timerId) {
    if (timerId != kZoomInTimer && timerId != kZoomOutTimer)
        return;
    const int step = m_core.NextRepeatStep();
    if (timerId == kZoomInTimer && GetPos() < m_core.GetMax())
        SetPosition(int(std::min<int64_t>(int64_t(GetPos()) + step, m_core.GetMax())));
    else if (timerId == kZoomOutTimer && GetPos() > m_core.GetMin())
        SetPosition(int(std::max<int64_t>(int64_t(GetPos()) - step, m_core.GetMin())));
    else
        return;
    m_slider->NotifyParent(kZoomEndScroll);
}

// The position is read from the track now, not from the event, so when several messages are
// waiting each of them shows the latest position. Other messages are skipped, to be handled
// elsewhere.
void CZoomSlider::OnTrack(CControlEvent& event) {
    if (event.Message() != kZoomScrollMessage || event.Sender() != m_slider) {
        event.Skip();
        return;
    }
    if (m_list)
        SetZoomText(m_core.ShownValue(GetPos()));
    Notify();
}
