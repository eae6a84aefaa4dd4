/*
 * Draws and runs a trackbar-like slider in plain wxWidgets: the left button and the keys move the
 * thumb, the right button sweeps out a selection range. Mouse positions become values through
 * ValueAt, the setters store them and ask for a repaint, and OnPaint works out the geometry afresh
 * from the client size. The parent hears of user moves through command events, while the setters
 * send none. Shades are derived from the thumb and system colours and pens from the shades, so a
 * colour change must run RecomputeColors and then CreatePens.
 */
#include "SoundEditorUI/MyMacSliderCtrl.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

// Carries a TB_ code in GetInt and the position in GetExtraLong. The selection event below carries
// neither, and the released event comes from the keyboard path alone.
wxDEFINE_EVENT(EVT_MAC_SLIDER_SCROLL, wxCommandEvent);
wxDEFINE_EVENT(EVT_MAC_SLIDER_SELECTION, wxCommandEvent);
wxDEFINE_EVENT(EVT_MAC_SLIDER_RELEASED, wxCommandEvent);

namespace {

// The thumb's size across and along the channel; the channel's thickness.
constexpr int kThumbAcross = 20, kThumbAlong = 11, kChannelThickness = 5, kTicLength = 3;

COLORREF SystemColor(wxSystemColour which) {
    const wxColour c = wxSystemSettings::GetColour(which);
    return RGB(c.Red(), c.Green(), c.Blue());
}
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

CMyMacSliderCtrl::CMyMacSliderCtrl(wxWindow* parent, wxWindowID id, long trackbarStyle, const wxPoint& pos,
                                   const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      selectionColor_(SystemColor(wxSYS_COLOUR_HIGHLIGHT)),
      channelColor_(SystemColor(wxSYS_COLOUR_WINDOW)),
      thumbColor_(SystemColor(wxSYS_COLOUR_BTNFACE)),
      style_(trackbarStyle) {
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    RecomputeColors();
    CreatePens();
    Bind(wxEVT_PAINT, &CMyMacSliderCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CMyMacSliderCtrl::OnLeftDown, this);
    // wxWidgets reports the second press of a quick pair as a double click, not as another
    // left-down, so without this it would not start a drag.
    Bind(wxEVT_LEFT_DCLICK, &CMyMacSliderCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CMyMacSliderCtrl::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CMyMacSliderCtrl::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CMyMacSliderCtrl::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CMyMacSliderCtrl::OnRightUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMyMacSliderCtrl::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CMyMacSliderCtrl::OnKeyDown, this);
    // The middle button and the wheel never move the thumb, nor reach the parent.
    Bind(wxEVT_MIDDLE_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent&) {});
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
}

CMyMacSliderCtrl::~CMyMacSliderCtrl() { DeletePens(); }

wxSize CMyMacSliderCtrl::DoGetBestSize() const {
    const int across = kThumbAcross + 2 * kTicLength + 6;
    return Vertical() ? wxSize(across, 120) : wxSize(200, across);
}

// A maximum below the minimum collapses the range to one value, which keeps min_ <= max_ as
// std::clamp demands here and in SetPos. The position is pulled in without telling the parent: 40
// becomes 30 after SetRange(0, 30).
void CMyMacSliderCtrl::SetRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    pos_ = std::clamp(pos_, min_, max_);
    Refresh(false);
}

// Clamps silently and sends no event, so a caller that moves the thumb gets no notification back.
// An unchanged position skips the repaint.
void CMyMacSliderCtrl::SetPos(int position) {
    const int limited = std::clamp(position, min_, max_);
    if (limited == pos_) return;
    pos_ = limited;
    Refresh(false);
}

// The ends are stored as given; a start that is not below the end makes DrawChannel paint no
// selection. The mouse handlers pass redraw as false because they refresh on their own.
void CMyMacSliderCtrl::SetSelection(int start, int end, bool redraw) {
    selStart_ = start;
    selEnd_ = end;
    if (redraw) Refresh(false);
}

// OnPaint steps by this value from min_ to max_, so with zero its loop would not end.
void CMyMacSliderCtrl::SetTicFreq(int frequency) {
    ticFreq_ = std::max(1, frequency);
    Refresh(false);
}

// Works on each channel alone, and one that would pass 255 stays as it was rather than being
// capped: with n = 51, 200 becomes 251 but 210 stays 210. Darken does the same at the lower end.
COLORREF CMyMacSliderCtrl::Lighten(COLORREF color, int n) {
    COLORREF result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int byte = int((color >> shift) & 0xFF);
        result |= COLORREF(byte + n > 255 ? byte : byte + n) << shift;
    }
    return result;
}

COLORREF CMyMacSliderCtrl::Darken(COLORREF color, int n) {
    COLORREF result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int byte = int((color >> shift) & 0xFF);
        result |= COLORREF(byte < n ? byte : byte - n) << shift;
    }
    return result;
}

// Flooring the half difference, where integer division would cut toward zero, gives the same
// result in either order: 10 and 5 give 10 - 3 = 7, 5 and 10 give 5 + 2 = 7.
COLORREF CMyMacSliderCtrl::Midpoint(COLORREF a, COLORREF b) {
    COLORREF result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
        const int mid = x + int(std::floor((y - x) / 2.0));
        result |= COLORREF(mid & 0xFF) << shift;
    }
    return result;
}

// Rounds halves upward: RoundTo(2.96, 1) is floor(29.6 + 0.5) / 10 = 3.0, and 2.94 gives 2.9.
// Callers truncate afterwards, so with one decimal a value reaches the next unit only from about
// .95 on.
double CMyMacSliderCtrl::RoundTo(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::floor(value * scale + 0.5) / scale;
}

// The second step each way builds on the first, so the order of the lines matters. For a thumb
// channel of 180, light is 231 and lighter stays 231, while dark is 129 and darker 78.
void CMyMacSliderCtrl::RecomputeColors() {
    lightColor_ = Lighten(thumbColor_, 51);
    lighterColor_ = Lighten(lightColor_, 51);
    darkColor_ = Darken(thumbColor_, 51);
    darkerColor_ = Darken(darkColor_, 51);
    channelOutlineColor_ = Midpoint(SystemColor(wxSYS_COLOUR_BTNSHADOW), SystemColor(wxSYS_COLOUR_3DDKSHADOW));
    channelEdgeColor_ = Midpoint(SystemColor(wxSYS_COLOUR_BTNFACE), SystemColor(wxSYS_COLOUR_BTNSHADOW));
    highlightColor_ = SystemColor(wxSYS_COLOUR_BTNHIGHLIGHT);
}

// The control owns the pens. Nulling each pointer lets this run again, from CreatePens or the
// destructor, without a double delete.
void CMyMacSliderCtrl::DeletePens() {
    for (wxPen** pen : {&basePen_, &lightPen_, &lighterPen_, &darkPen_, &darkerPen_, &channelOutlinePen_,
                        &channelEdgePen_, &highlightPen_}) {
        delete *pen;
        *pen = nullptr;
    }
}

void CMyMacSliderCtrl::CreatePens() {
    DeletePens();
    basePen_ = new wxPen(Colour(thumbColor_), 1);
    lightPen_ = new wxPen(Colour(lightColor_), 1);
    lighterPen_ = new wxPen(Colour(lighterColor_), 1);
    darkPen_ = new wxPen(Colour(darkColor_), 1);
    darkerPen_ = new wxPen(Colour(darkerColor_), 1);
    channelOutlinePen_ = new wxPen(Colour(channelOutlineColor_), 1);
    channelEdgePen_ = new wxPen(Colour(channelEdgeColor_), 1);
    highlightPen_ = new wxPen(Colour(highlightColor_), 1);
}

void CMyMacSliderCtrl::SetChannelColor(COLORREF color) {
    channelColor_ = color;
    RecomputeColors();
    CreatePens();
}

void CMyMacSliderCtrl::SetThumbColor(COLORREF color) {
    thumbColor_ = color;
    RecomputeColors();
    CreatePens();
    Refresh(true);
    Update();
}

void CMyMacSliderCtrl::SetSelectionColor(COLORREF color) {
    selectionColor_ = color;
    RecomputeColors();
    CreatePens();
    Refresh(true);
    Update();
}

// The channel stops 11 / 2 + 1 = 6 pixels short of each end, so a thumb centred on its first or
// last pixel still fits in the window. A 200 by 32 control gets a channel at (6, 13) of 188 by 5.
wxRect CMyMacSliderCtrl::ChannelRect() const {
    const wxSize size = GetClientSize();
    const int half = kThumbAlong / 2 + 1;
    if (Vertical()) {
        const int x = (size.x - kChannelThickness) / 2;
        return wxRect(x, half, kChannelThickness, std::max(0, size.y - 2 * half));
    }
    const int y = (size.y - kChannelThickness) / 2;
    return wxRect(half, y, std::max(0, size.x - 2 * half), kChannelThickness);
}

// Centres the thumb on the pixel for pos_. In a control 200 wide with a range of 0 to 50, position
// 25 gives x = 6 + int(0.5 * 187) - 5 = 94, and the ends give 1 and 188. An empty range uses span
// 0, which avoids a division by zero.
wxRect CMyMacSliderCtrl::ThumbRect() const {
    const wxRect channel = ChannelRect();
    const double span = max_ > min_ ? double(pos_ - min_) / double(max_ - min_) : 0.0;
    if (Vertical()) {
        const int y = channel.y + int(span * (channel.height - 1)) - kThumbAlong / 2;
        return wxRect(channel.x + channel.width / 2 - kThumbAcross / 2, y, kThumbAcross, kThumbAlong);
    }
    const int x = channel.x + int(span * (channel.width - 1)) - kThumbAlong / 2;
    return wxRect(x, channel.y + channel.height / 2 - kThumbAcross / 2, kThumbAlong, kThumbAcross);
}

// Spreads the range over the whole client width, not over the channel: in 200 pixels with 0 to 50,
// x = 100 is 25. During a capture x can lie outside the window and the value outside the range;
// PositionFromPoint leaves the limiting to SetPos.
double CMyMacSliderCtrl::ValueAt(int x) const {
    const int width = std::max(1, GetClientSize().x);
    return float(float(x) / float(width) * float(max_ - min_) + float(min_));
}

void CMyMacSliderCtrl::PositionFromPoint(int x) {
    const double v = RoundTo(ValueAt(x), 1);
    SetPos(int(std::trunc(v)));
}

// The event is queued, so the parent handles it after the current handler has returned, with the
// position as it was at this call. wxQueueEvent takes ownership of the heap object.
void CMyMacSliderCtrl::PostScroll(int code) {
    if (!GetParent()) return;
    auto* event = new wxCommandEvent(EVT_MAC_SLIDER_SCROLL, GetId());
    event->SetEventObject(this);
    event->SetInt(code);
    event->SetExtraLong(pos_);
    wxQueueEvent(GetParent()->GetEventHandler(), event);
}

void CMyMacSliderCtrl::OnLeftDown(wxMouseEvent& event) {
    if (leftDragging_ || !IsEnabled()) return;
    SetFocus();
    leftDragging_ = true;
    CaptureMouse();
    PositionFromPoint(event.GetX());
    PostScroll(TB_THUMBTRACK);
    Refresh(false);
    Update();
}

// A left drag reports each motion, even when the position stays the same. A right drag only
// updates the selection on screen; the parent hears of it from OnRightUp.
void CMyMacSliderCtrl::OnMotion(wxMouseEvent& event) {
    if (leftDragging_) {
        PositionFromPoint(event.GetX());
        PostScroll(TB_THUMBTRACK);
        Refresh(false);
        Update();
    } else if (rightDragging_) {
        rightMoved_ = true;
        // No decimals here, so the moving end goes to the nearest unit: 7.6 gives 8, where the
        // anchor's one decimal gives 7.
        selectionEnd_ = int(std::trunc(RoundTo(ValueAt(event.GetX()), 0)));
        SetSelection(std::min(selectionEnd_, selectionAnchor_), std::max(selectionEnd_, selectionAnchor_), false);
        Refresh(false);
    }
}

// Clearing the flag first lets the closing Update paint the thumb undarkened. Both events carry
// the final position, and TB_THUMBPOSITION marks the end of the drag.
void CMyMacSliderCtrl::OnLeftUp(wxMouseEvent& event) {
    if (!leftDragging_) return;
    leftDragging_ = false;
    if (HasCapture()) ReleaseMouse();
    PositionFromPoint(event.GetX());
    PostScroll(TB_THUMBTRACK);
    PostScroll(TB_THUMBPOSITION);
    Refresh(false);
    Update();
}

void CMyMacSliderCtrl::OnRightDown(wxMouseEvent& event) {
    if (rightDragging_ || !IsEnabled()) return;
    CaptureMouse();
    rightDragging_ = true;
    selectionAnchor_ = int(std::trunc(RoundTo(ValueAt(event.GetX()), 1)));
}

// Without a motion since the press this is a plain click: its end comes from the release point,
// normally equal to the anchor, which leaves an empty selection.
void CMyMacSliderCtrl::OnRightUp(wxMouseEvent& event) {
    if (!rightDragging_) return;
    rightDragging_ = false;
    if (HasCapture()) ReleaseMouse();
    if (!rightMoved_) selectionEnd_ = int(std::trunc(RoundTo(ValueAt(event.GetX()), 1)));
    rightMoved_ = false;
    if (selectionEnd_ < selectionAnchor_) std::swap(selectionEnd_, selectionAnchor_);
    SetSelection(selectionAnchor_, selectionEnd_, false);
    if (GetParent()) {
        auto* posted = new wxCommandEvent(EVT_MAC_SLIDER_SELECTION, GetId());
        posted->SetEventObject(this);
        wxQueueEvent(GetParent()->GetEventHandler(), posted);
    }
    Refresh(true);
    Update();
}

// wxWidgets expects a window that captures the mouse to handle the loss of it. With the flags
// down, a later button-up returns early, so the drag ends without a final event and the last
// values stay.
void CMyMacSliderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    leftDragging_ = rightDragging_ = rightMoved_ = false;
    Refresh(false);
}

// A page is a fifth of the range but at least 1: 10 for 0 to 50, and 1 for 0 to 3, where the
// division gives 0. Targets may overshoot because SetPos clamps them; the events go out even at a
// limit.
void CMyMacSliderCtrl::OnKeyDown(wxKeyEvent& event) {
    const int page = std::max(1, (max_ - min_) / 5);
    int code = -1, target = pos_;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: case WXK_UP: code = TB_LINEUP; target = pos_ - 1; break;
    case WXK_RIGHT: case WXK_DOWN: code = TB_LINEDOWN; target = pos_ + 1; break;
    case WXK_PAGEUP: code = TB_PAGEUP; target = pos_ - page; break;
    case WXK_PAGEDOWN: code = TB_PAGEDOWN; target = pos_ + page; break;
    case WXK_HOME: code = TB_TOP; target = min_; break;
    case WXK_END: code = TB_BOTTOM; target = max_; break;
    default: event.Skip(); return;
    }
    SetPos(target);
    PostScroll(code);
    PostScroll(TB_ENDTRACK);
    wxCommandEvent released(EVT_MAC_SLIDER_RELEASED, GetId());
    released.SetEventObject(this);
    // ProcessEvent calls the parent at once, so this arrives ahead of the two scroll events queued
    // just before it.
    if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(released);
}

void CMyMacSliderCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    const wxRect channel = ChannelRect();
    // Tics: below (or beside) the channel, on both sides with TBS_BOTH, above with TBS_TOP.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT), 1));
    const wxSize size = GetClientSize();
    // Uses the same span formula as ThumbRect, so a tic lines up with the centre of the thumb at
    // that value. With 0 to 50 and a frequency of 20 the tics stand at 0, 20 and 40.
    for (int v = min_; v <= max_; v += ticFreq_) {
        const double span = max_ > min_ ? double(v - min_) / double(max_ - min_) : 0.0;
        if (Vertical()) {
            const int y = channel.y + int(span * (channel.height - 1));
            if (!(style_ & TBS_TOP) || (style_ & TBS_BOTH)) dc.DrawLine(size.x - kTicLength - 1, y, size.x - 1, y);
            if (style_ & (TBS_TOP | TBS_BOTH)) dc.DrawLine(0, y, kTicLength, y);
        } else {
            const int x = channel.x + int(span * (channel.width - 1));
            if (!(style_ & TBS_TOP) || (style_ & TBS_BOTH)) dc.DrawLine(x, size.y - kTicLength - 1, x, size.y - 1);
            if (style_ & (TBS_TOP | TBS_BOTH)) dc.DrawLine(x, 0, x, kTicLength);
        }
    }
    DrawChannel(dc, channel);
    DrawThumb(dc, ThumbRect());
}

// A disabled control borrows the button face as channelColor_ until the last line puts the saved
// colour back, so each path must reach it. l0 to b0 keep the full rectangle for the selection; l
// to b are shifted for the border lines.
void CMyMacSliderCtrl::DrawChannel(wxDC& dc, const wxRect& channelRect) {
    const COLORREF saved = channelColor_;
    if (!IsEnabled()) channelColor_ = SystemColor(wxSYS_COLOUR_BTNFACE);
    const int l0 = channelRect.GetLeft(), t0 = channelRect.GetTop();
    const int r0 = channelRect.GetRight() + 1, b0 = channelRect.GetBottom() + 1;
    int l = l0, t = t0, r = r0, b = b0;
    if (min_ != 0 || max_ != 0) {
        b -= 1;
        t += 1;
    }
    if (Vertical()) {
        b -= 1;
        t += 1;
    } else {
        r -= 1;
        b += 1;
        l += 1;
    }
    if ((Vertical() ? b - t : r - l) > 3) {
        dc.SetPen(*channelOutlinePen_);
        dc.SetBrush(wxBrush(Colour(channelColor_)));
        dc.DrawRoundedRectangle(l, t, r - l, b - t, 1.0);
    }
    r += 1;
    dc.SetPen(*channelEdgePen_);
    const wxPoint edge[] = {{l - 1, b - 2}, {l - 1, t + 1}, {l + 1, t - 1}, {r - 2, t - 1}};
    dc.DrawLines(4, edge);
    dc.SetPen(*highlightPen_);
    const wxPoint light[] = {{l, b - 1}, {l + 1, b}, {r - 2, b}, {r - 2, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}, {r - 3, t - 1}};
    dc.DrawLines(7, light);
    if (selStart_ < selEnd_ && max_ > min_) {
        const float E = float(Vertical() ? b0 - t0 : r0 - l0);
        // Units scaled to the full channel length: a selection of 10 to 20 in 0 to 50 on 188
        // pixels gives p1 = 37 and p2 = 75.
        const int p1 = int(float(selStart_ - min_) * E / float(max_ - min_));
        const int p2 = int(E * float(selEnd_ - min_) / float(max_ - min_));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(selectionColor_)));
        if (Vertical()) {
            dc.DrawRectangle(wxRect(wxPoint(l0 + 1, t0 + p1 + 2), wxPoint(r0 - 2, t0 + p2 - 2)));
        } else {
            // c1 keeps one pixel visible when both ends fall on the same one. c2 pulls the right
            // end back at the maximum: with p2 = 188 it lands on l0 + 185, where it would
            // otherwise be l0 + 188, past the last channel pixel.
            const int c1 = p1 == p2 ? 1 : 0, c2 = selEnd_ == max_ ? -2 : 1;
            dc.DrawRectangle(wxRect(wxPoint(l0 + p1 + 1, t0 + 2), wxPoint(l0 + p2 + c1 + c2 - 1, b0 - 2)));
        }
    }
    channelColor_ = saved;
}

// During a left drag the thumb colour is darkened and the pens rebuilt from it; the closing block
// must undo this, or each paint would darken the thumb further. The shape branches also trim l, t,
// r and b to the face that carries the grip.
void CMyMacSliderCtrl::DrawThumb(wxDC& dc, wxRect thumb) {
    const COLORREF saved = thumbColor_;
    if (leftDragging_) {
        thumbColor_ = Darken(thumbColor_, 51);
        RecomputeColors();
        CreatePens();
    }
    int l = thumb.GetLeft(), t = thumb.GetTop(), r = thumb.GetRight() + 1, b = thumb.GetBottom() + 1;
    const int w = r - l, h = b - t;
    const wxPen frame(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME), 1);
    const wxBrush fill(Colour(thumbColor_));
    auto line = [&](wxPen* pen, std::initializer_list<wxPoint> points) {
        dc.SetPen(*pen);
        const std::vector<wxPoint> p(points);
        dc.DrawLines(int(p.size()), p.data());
    };
    auto pixel = [&](COLORREF color, int x, int y) {
        dc.SetPen(wxPen(Colour(color), 1));
        dc.DrawPoint(x, y);
    };
    auto outline = [&](std::initializer_list<wxPoint> points) {
        dc.SetPen(frame);
        dc.SetBrush(fill);
        const std::vector<wxPoint> p(points);
        dc.DrawPolygon(int(p.size()), p.data());
    };
    const bool enabled = IsEnabled();
    if (style_ & TBS_BOTH) {
        dc.SetPen(frame);
        dc.SetBrush(fill);
        dc.DrawRoundedRectangle(l, t, w, h, 2.0);
        l += 1, t += 1, r -= 1, b -= 1;
        line(lightPen_, {{l, b - 1}, {l, t}, {r - 1, t}});
        line(darkPen_, {{r - 1, t}, {r - 1, b - 1}, {l, b - 1}});
        pixel(lighterColor_, l, t);
        pixel(thumbColor_, r - 1, t);
        pixel(darkerColor_, r - 1, b - 1);
        pixel(thumbColor_, l, b - 1);
    } else if (!Vertical()) {
        // Half the thumb's width, 5 for 11, so the two slopes end in a flat tip three pixels wide,
        // from l + 4 to l + 6.
        const int k = w / 2;
        if (style_ & TBS_TOP) {
            outline({{l, t + k - 1}, {l, b - 2}, {l + 1, b - 1}, {r - 2, b - 1}, {r - 1, b - 2}, {r - 1, t + k - 1},
                     {r - k, t}, {l + k - 1, t}});
            if (w > 5) {
                line(lightPen_, {{l + 1, t + k}, {l + 1, b - 2}});
                line(lightPen_, {{r - k, t + 1}, {r - k - 2, t + 1}});
                line(lighterPen_, {{l + 1, t + k - 1}, {l + k, t}});
                line(darkPen_, {{l + 2, b - 2}, {r - 2, b - 2}, {r - 2, t + k - 1}, {r - k, t + 1}});
            }
            t += 2, l += 1, r -= 1;
        } else {
            outline({{l, t + 1}, {l, b - k}, {l + k - 1, b - 1}, {r - k, b - 1}, {r - 1, b - k}, {r - 1, t + 1},
                     {r - 2, t}, {l, t}});
            if (w > 5) {
                pixel(lighterColor_, l + 1, t + 1);
                line(lightPen_, {{l + 1, t + 2}, {l + 1, b - k + 1}});
                line(lightPen_, {{l + 2, t + 1}, {r - 2, t + 1}});
                line(darkPen_, {{l + 2, b - k + 1}, {l + k - 1, b - 2}, {r - k, b - 2}});
                line(darkPen_, {{r - 2, b - k - 1}, {r - 2, t + 1}});
                line(darkerPen_, {{r - k, b - 2}, {r - 1, b - k - 1}});
            }
            l += 1, r -= 1, b -= 2;
        }
    } else {
        const int k = h / 2;
        if (style_ & TBS_TOP) {  // points left
            outline({{l + k - 1, t}, {l, t + k - 1}, {l, b - k}, {l + k - 1, b - 1}, {r - 2, b - 1}, {r - 1, b - 2},
                     {r - 1, t + 1}, {r - 2, t}});
            line(lighterPen_, {{l + 1, t + k - 1}, {l + k, t}});
            line(lightPen_, {{l + 1, t + k + 1}, {l + 1, t + k - 1}});
            line(lightPen_, {{l + k, t + 1}, {r - 2, t + 1}});
            line(darkPen_, {{l + 2, b - k + 1}, {l + k - 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}});
            l += 2, t += 1;
        } else {  // points right
            outline({{l, t + 1}, {l, b - 2}, {l + 1, b - 1}, {r - k, b - 1}, {r - 1, b - k}, {r - 1, t + k - 1},
                     {r - k, t}, {l, t}});
            line(lightPen_, {{l + 1, b - 2}, {l + 1, t + 1}, {r - k + 1, t + 1}});
            pixel(lighterColor_, l + 1, t + 1);
            line(darkPen_, {{l + 2, b - 2}, {r - k, b - 2}});
            line(darkPen_, {{r - 2, t + k}, {r - 2, t + k - 1}, {r - k, t + 1}});
            line(darkerPen_, {{r - k, b - 2}, {r - 1, b - k - 1}});
            t += 1, r -= 1;
        }
    }
    // The grip.
    if (enabled && !Vertical() && w > 5) {
        // Light ridges with dark ones between them: for w = 11, light at l + 1, 3, 5 and 7, dark
        // at l + 2, 4 and 6. w is still the width before the trim.
        for (int i = 0; i < (w > 9 ? 4 : 2); ++i) line(lightPen_, {{l + 1 + 2 * i, t + 5}, {l + 1 + 2 * i, b - 5}});
        for (int i = 0; i < (w > 9 ? 3 : 2); ++i) line(darkerPen_, {{l + 2 + 2 * i, t + 5}, {l + 2 + 2 * i, b - 4}});
        for (int i = 0; i < (w > 9 ? 4 : 2); ++i) pixel(lighterColor_, l + 1 + 2 * i, t + 4);
    } else if (enabled && Vertical() && h > 5) {
        for (int i = 0; i < (h > 9 ? 4 : 2); ++i) line(lightPen_, {{l + 5, t + 1 + 2 * i}, {r - 5, t + 1 + 2 * i}});
        for (int i = 0; i < (h > 9 ? 3 : 2); ++i) line(darkerPen_, {{l + 5, t + 2 + 2 * i}, {r - 4, t + 2 + 2 * i}});
        for (int i = 0; i < (h > 9 ? 4 : 2); ++i) pixel(lighterColor_, l + 4, t + 1 + 2 * i);
    }
    if (leftDragging_) {
        thumbColor_ = saved;
        RecomputeColors();
        CreatePens();
    }
}
