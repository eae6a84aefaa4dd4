/*
 * Joins a bitmap slider with an optional number edit and spin button that all show one position.
 * Create builds the children from the chosen style and the limits held in m_core. Moves by spin,
 * wheel or typing go to the slider first, which clamps them, and the position read back from it is
 * what the other children receive. Report then asks m_core whether the owner is to be told. Until
 * Create has run, the setters reach only m_core and the stored caption or scale, and GetValue
 * returns 0.
 */
#include "ControlsUI/FancySlider.h"

#include "Controls/edits/NumericBehavior.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/MemDC.h"
#include "ControlsUI/ResourceImages.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <cmath>

namespace {

wxColour ColourOf(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The null brush and pen at the end restore the DC's original ones, so the caller has to select
// its own again before drawing.
void FillRect(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

wxRect RectOf(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
int TruncatedDefault(float value) { return int(std::trunc(value)); }

}  // namespace

// ---- CFancySpinButtonCtrl ----

bool CFancySpinButtonCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, long(wxBORDER_NONE) | long(wxSP_VERTICAL)))
        return false;
    Bind(wxEVT_PAINT, &CFancySpinButtonCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CFancySpinButtonCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CFancySpinButtonCtrl::OnLeftUp, this);
    // wxWidgets expects a window that captures the mouse to handle losing it; here the loss also
    // has to end the repeat timer.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Stop(); });
    Bind(wxEVT_TIMER, &CFancySpinButtonCtrl::OnTimer, this);
    return true;
}

// Sends the proposed value first, while m_value still holds the old one, so a handler can compare
// the two and veto. wxEVT_SPIN follows only after the value is stored. The sum is made in 64 bits
// so that it cannot overflow before the clamp: from 95 with a maximum of 100, a step of 10
// proposes 100.
void CFancySpinButtonCtrl::Step(bool up, int amount) {
    const int64_t next = int64_t(m_value) + (up ? amount : -int64_t(amount));
    const int value = int(std::max<int64_t>(std::min<int64_t>(next, m_max), m_min));
    wxSpinEvent change(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
    change.SetEventObject(this);
    change.SetPosition(value);
    // An event that no handler takes counts as allowed.
    if (HandleWindowEvent(change) && !change.IsAllowed())
        return;
    m_value = value;
    wxSpinEvent done(wxEVT_SPIN, GetId());
    done.SetEventObject(this);
    done.SetPosition(value);
    HandleWindowEvent(done);
}

void CFancySpinButtonCtrl::Draw(wxDC& dc) {
    const wxSize size = GetClientSize();
    FillRect(dc, wxRect(size), ColourOf(m_face));
    dc.SetPen(IsEnabled() ? *wxBLACK_PEN : wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
    const int cx = size.x / 2, cy = size.y / 2;
    dc.DrawLine(cx, cy - 5, cx - 3, cy - 2);
    dc.DrawLine(cx, cy - 5, cx + 3, cy - 2);
    dc.DrawLine(cx, cy + 4, cx - 3, cy + 1);
    dc.DrawLine(cx, cy + 4, cx + 3, cy + 1);
    dc.SetPen(wxNullPen);
}

void CFancySpinButtonCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem);
}

void CFancySpinButtonCtrl::OnLeftDown(wxMouseEvent& event) {
    if (!IsEnabled())
        return;
    // The upper half steps up: with a height of 21 the middle is 10, so y 9 goes up and y 10 goes
    // down.
    m_up = event.GetY() < GetClientSize().y / 2;
    m_ticks = 0;
    // The capture brings the button release here even when the pointer has left the window;
    // otherwise the timer could go on stepping.
    if (!HasCapture())
        CaptureMouse();
    // The first step happens at the press itself; the timer adds another every 100 ms until Stop.
    Step(m_up, m_step);
    m_repeat.Start(100);
}

void CFancySpinButtonCtrl::OnLeftUp(wxMouseEvent&) { Stop(); }

void CFancySpinButtonCtrl::OnTimer(wxTimerEvent&) {
    ++m_ticks;
    Step(m_up, RepeatStep());
}

void CFancySpinButtonCtrl::Stop() {
    m_repeat.Stop();
    m_ticks = 0;
    // Stop also serves the capture-lost event, so the mouse is released only while it is still
    // held.
    if (HasCapture())
        ReleaseMouse();
}

// ---- CFancySlider ----

CFancySlider::CFancySlider(const ResourceModule* module) : m_module(module), m_style(GetFancySliderStyle(0)) {}

CFancySlider::~CFancySlider() = default;

void CFancySlider::SetParams(const FancySliderParams& params) {
    m_caption = params.caption;
    // Range, page size and step pass from m_core to the slider in Create, so they need to be set
    // before it.
    m_core.SetParams(params);
    if (m_slider)
        m_slider->SetLabel(m_caption);
}

// Builds the children once: as soon as m_slider is set, a further call returns false. The window
// itself must already exist at its intended size, since the children are placed from the client
// size read here.
bool CFancySlider::Create(int styleType, const BitmapSliderStyle* channelStyle) {
    if (m_slider)
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_style = GetFancySliderStyle(styleType);
    const wxSize client = GetClientSize();

    // Once created, a child belongs to this window, which destroys it with itself; the member
    // pointers own nothing.
    m_slider = new CBitmapSlider(m_module);
    if (!m_slider->Create(this, kSliderId, wxPoint(0, 0), client))
        return false;
    m_slider->SetLabel(m_caption);
    m_slider->SetChannelBitmaps(UINT(m_style.channel), UINT(m_style.activeChannel), false, kSliderKeyPixel, 0, 0,
                                channelStyle);
    m_slider->SetThumbBitmaps(UINT(m_style.thumb), UINT(m_style.activeThumb), true, kSliderKeyPixel, 0, 0);
    m_slider->SetShowValue(m_style.showValue != 0);
    m_slider->SetVertical(m_style.vertical != 0);
    m_slider->SetFocusRectDrawing(false, false);
    m_slider->SetRange(m_core.SliderMin(), m_core.SliderMax());
    m_slider->SetPageSize(m_core.PageSize());
    if (m_core.Step() > 1)
        m_slider->SetStepAndScale(m_core.Step(), m_core.IsLogarithmic());

    if (m_style.hasEdit) {
        const int scroll = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
        const FancySliderLayout layout = LayOutFancySlider(m_style, client.x, client.y, scroll);
        // The decimal places choose between two edit types. m_numeric keeps the rules of whichever
        // was made, so the remaining code need not know the type; it points to something the edit
        // owns and must not outlive it.
        if (m_core.DecimalPlaces() > 0) {
            auto* edit = new CAMSEditCtrl<CAMSNumericEdit>(9, 4);
            m_numeric = &edit->Rules();
            m_edit = edit;
        } else {
            auto* edit = new CAMSEditCtrl<CAMSIntegerEdit>(9);
            m_numeric = &edit->Rules();
            m_edit = edit;
        }
        const long align = m_style.vertical ? wxTE_CENTRE : wxTE_RIGHT;
        const wxRect place = RectOf(layout.edit);
        if (!m_edit->Create(this, kEditId, {}, place.GetPosition(), place.GetSize(), align))
            return false;
        m_numeric->SetRange(m_core.Minimum(), m_core.Maximum());
        m_numeric->ChangeFlags(0x00FF, 0);
        m_numeric->AllowNegative(m_core.Minimum() < 0);
        if (Dark())
            m_edit->SetBackgroundColor(kDarkEditBackground);
        m_edit->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        m_edit->Bind(wxEVT_TEXT, &CFancySlider::OnEditText, this);
        if (m_style.hasSpin) {
            // The light looks place the spin button one pixel above and below the strip; it is
            // kept inside the window, where none of it is cut off.
            const wxRect spinPlace = RectOf(layout.spin).Intersect(wxRect(client));
            auto* spin = new CFancySpinButtonCtrl;
            spin->Create(this, kSpinId, spinPlace.GetPosition(), spinPlace.GetSize());
            if (!Dark()) {
                const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
                spin->SetFace(RGB(face.Red(), face.Green(), face.Blue()));
            }
            m_spin = spin;
            m_spin->SetRange(m_core.SliderMin(), m_core.SliderMax());
            // Both directions share OnSpin, which is called before the button stores its step and
            // can therefore refuse it.
            m_spin->Bind(wxEVT_SPIN_UP, &CFancySlider::OnSpin, this);
            m_spin->Bind(wxEVT_SPIN_DOWN, &CFancySlider::OnSpin, this);
            m_edit->SetSpinBuddy(true);
        }
    }
    if (m_style.vertical)
        m_slider->SetMargins(0, 0, 0, 0);
    else
        m_slider->SetMargins(2, 3, 2, 0);

    const int position = TruncatedDefault(m_core.Default());
    m_slider->SetPos(position);
    // The slider may have clamped the default, so the spin button and the edit take the position
    // read back from it, not the one passed in.
    if (m_spin)
        m_spin->SetValue(m_slider->GetPos());
    m_core.SetLastValue(m_slider->GetPos());
    SetEditValue(m_slider->GetPos());
    m_slider->SetFrame(m_style.frame != 0);
    m_slider->SetFrameClosed(!m_style.hasEdit && !m_style.hasSpin);

    m_cursor = LoadResourceCursor(m_module, 7004);
    if (m_cursor.IsOk()) {
        SetCursor(m_cursor);
        m_slider->SetCursor(m_cursor);
    }
    Bind(wxEVT_PAINT, &CFancySlider::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CFancySlider::OnLeftDown, this);
    Bind(EVT_CONTROL_NOTIFY, &CFancySlider::OnSliderMoved, this);
    Bind(wxEVT_SET_FOCUS, &CFancySlider::OnSetFocus, this);
    // Context menu events are command events and climb from the children to this window, so one
    // binding is enough.
    Bind(wxEVT_CONTEXT_MENU, &CFancySlider::OnContextMenu, this);
    // Plain mouse events do not climb to the parent in wxWidgets, so each window needs its own
    // binding. The edit and spin entries are null in styles without them.
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_slider), static_cast<wxWindow*>(m_edit),
                             static_cast<wxWindow*>(m_spin)}) {
        if (!window)
            continue;
        window->Bind(wxEVT_MOUSEWHEEL, &CFancySlider::OnWheel, this);
        window->Bind(wxEVT_RIGHT_DOWN, &CFancySlider::OnRightDown, this);
        window->Bind(wxEVT_RIGHT_UP, &CFancySlider::OnRightUp, this);
    }
    Bind(wxEVT_MOTION, &CFancySlider::OnMotion, this);
    m_slider->Bind(wxEVT_MOTION, &CFancySlider::OnMotion, this);
    return true;
}

void CFancySlider::SetRangeAndDefault(float min, float max, float defaultValue, const wxString* caption) {
    if (caption) {
        m_caption = caption->ToStdWstring();
        if (m_slider)
            m_slider->SetLabel(*caption);
    }
    // The core comes first because the limits of the slider and spin button are read from it. The
    // position is set last; set earlier, it would be clamped to the old range.
    m_core.SetRangeAndDefault(min, max, defaultValue);
    if (m_slider) {
        m_slider->SetRange(m_core.SliderMin(), m_core.SliderMax());
        m_slider->SetPageSize(m_core.PageSize());
    }
    // While a separate edit scale is in use, the edit keeps the limits of that scale.
    if (m_numeric && !m_editScale.shown) {
        m_numeric->SetRange(min, max);
        m_numeric->AllowNegative(min < 0);
    }
    if (m_spin)
        m_spin->SetRange(m_core.SliderMin(), m_core.SliderMax());
    SetPosition(TruncatedDefault(defaultValue));
    m_core.SetLastValue(GetValue());
}

// Position and value are not the same thing: the core converts the slider's position into the
// value the owner sees.
int CFancySlider::GetValue() const { return m_slider ? m_core.ValueOf(m_slider->GetPos()) : 0; }

void CFancySlider::SetPosition(int position) {
    if (!m_slider)
        return;
    m_slider->SetPos(position);  // clamps
    if (m_spin)
        m_spin->SetValue(m_slider->GetPos());
    SetEditValue(m_slider->GetPos());
    // The value set is the one the owner knows: a user's move back to the value reported before
    // it is a change to report.
    m_core.SetLastValue(GetValue());
}

// Takes a slider position and writes it as text, converted by the edit scale if there is one. The
// flag marks the text as the control's own, so that OnEditText does not read it back as typing and
// move the slider again.
void CFancySlider::SetEditValue(int value) {
    if (!m_edit)
        return;
    m_writingEdit = true;
    m_edit->ChangeValue(std::to_wstring(m_editScale.shown ? m_editScale.shown(value) : value));
    m_writingEdit = false;
}

// A scale with `shown` set brings its own limits for the edit; an empty one returns the edit to
// the core's minimum and maximum. The text is written again at the end, since the same position
// may now read as another number.
void CFancySlider::SetEditScale(FancyEditScale scale) {
    m_editScale = std::move(scale);
    if (m_numeric) {
        const bool own = bool(m_editScale.shown);
        const double low = own ? m_editScale.low : m_core.Minimum(), high = own ? m_editScale.high : m_core.Maximum();
        m_numeric->SetRange(low, high);
        m_numeric->AllowNegative(low < 0);
    }
    if (m_slider)
        SetEditValue(m_slider->GetPos());
}

void CFancySlider::SetValueDivisor(int divisor) {
    if (m_slider)
        m_slider->SetValueDivisor(divisor);
}

void CFancySlider::SetChannelStyle(const BitmapSliderStyle* style) {
    if (m_slider)
        m_slider->SetChannelBitmaps(UINT(m_style.channel), UINT(m_style.activeChannel), false, kSliderKeyPixel, 0, 0,
                                    style);
}

void CFancySlider::SetStep(int step, bool logarithmic, bool apply) {
    // Stored even when the children are left alone, and OnSpin reads it from here, so it affects
    // spin clicks at once.
    m_core.SetStep(step, logarithmic);
    if (!apply || step <= 1)
        return;
    if (m_slider)
        m_slider->SetStepAndScale(step, logarithmic);
    if (m_spin)
        m_spin->SetIncrement(step);
}

// Notifies the owner directly, not through Report, because SetPosition has already recorded the
// new value as the one the owner knows. The event is therefore sent even if the slider stood at
// its default.
void CFancySlider::ResetToDefault() {
    SetPosition(TruncatedDefault(m_core.Default()));
    if (m_core.IsNotify()) {
        CControlEvent event(WM_FANCYSLIDER_CHANGED, this);
        NotifyOwner(event);
        // Read again after the owner's handler has run, as that may have moved the slider.
        m_core.SetLastValue(GetValue());
    }
}

wxSize CFancySlider::CalcSize() const {
    const wxSize edit = m_edit ? m_edit->GetSize() : wxSize();
    const int spin = m_spin ? m_spin->GetSize().x : 0;
    const SIZE size = CalcFancySliderSize(m_style, edit.x, edit.y, spin);
    return wxSize(size.cx, size.cy);
}

// Expects the slider to hold the new position already and brings the others into line. `writeEdit`
// is false when the move came from typing, where rewriting would disturb the text. Report comes
// last, so the owner finds all parts in agreement.
void CFancySlider::Moved(bool writeEdit) {
    const int position = m_slider->GetPos();
    if (m_spin && m_spin->GetValue() != position)
        m_spin->SetValue(position);
    if (writeEdit)
        SetEditValue(position);
    Report();
}

void CFancySlider::Report() {
    if (m_core.Report(GetValue())) {
        CControlEvent event(WM_FANCYSLIDER_CHANGED, this);
        NotifyOwner(event);
    }
}

void CFancySlider::DrawBackground(wxDC& dc) {
    const wxRect client(GetClientSize());
    // Nothing else erases this window, so the parent's background has to go first, under the strip
    // and frame.
    PaintParentBackground(this, dc, client);
    if (m_edit && !m_style.vertical) {
        const bool enabled = m_edit->IsEnabled();
        const wxColour strip = Dark() ? ColourOf(kDarkEditBackground)
                                      : wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE);
        const int left = 170;
        FillRect(dc, wxRect(left, 0, m_edit->GetSize().x, 5), strip);
        if (enabled) {
            // In a framed window 260 wide with a spin button of 16, right is 260 - 1 - 16 = 243
            // and the line is 73 long. A window too narrow gives a length of 0 instead of a
            // negative one.
            const int right = client.width - (m_style.frame ? 1 : 0) - (m_spin ? m_spin->GetSize().x : 0);
            FillRect(dc, wxRect(left, 0, std::max(0, right - left), 1), ColourOf(kEditStripLine));
        }
    }
    if (m_style.frame) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(client);
        dc.SetBrush(wxNullBrush);
        dc.SetPen(wxNullPen);
    }
}

// Gives the asking child the parent's background alone, without the strip or frame that
// DrawBackground adds.
void CFancySlider::PaintBackgroundFor(wxWindow*, wxDC& dc, const wxRect& rect) { PaintParentBackground(this, dc, rect); }

void CFancySlider::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    DrawBackground(*mem);
}

// Hands a press on the bare area to the slider. The coordinates can stay as they are because
// Create places the slider at 0, 0; a slider placed elsewhere would need them shifted.
void CFancySlider::OnLeftDown(wxMouseEvent& event) {
    wxMouseEvent passed(event);
    passed.SetEventObject(m_slider);
    m_slider->GetEventHandler()->ProcessEvent(passed);
}

void CFancySlider::OnSliderMoved(CControlEvent& event) {
    // Other notifications arrive through the same event type and are skipped, so that handlers
    // further on still get them.
    if (event.Message() != WM_BITMAPSLIDER_MOVED || event.Sender() != m_slider) {
        event.Skip();
        return;
    }
    Moved(event.First() != 0);
}

// Example: the spin button is at 40 and proposes 41 while the core's step is 5. Delta is 1, step
// becomes 5 and the slider is sent to 45. At a limit the proposal equals the present value, so
// delta is 0 and nothing moves.
void CFancySlider::OnSpin(wxSpinEvent& event) {
    // The spin moves by its own repeat step, at least the slider's step.
    const int delta = event.GetPosition() - m_spin->GetValue();
    const int step = std::max(std::abs(delta), m_core.Step() > 1 ? m_core.Step() : 1);
    // Without the veto the button would store its own proposal afterwards, over the position that
    // ApplySpin gives it.
    event.Veto();
    if (delta == 0)
        return;
    ApplySpin(m_slider->GetPos() + (delta > 0 ? step : -step));
}

void CFancySlider::ApplySpin(int position) {
    m_slider->SetPos(position);
    m_spin->SetValue(m_slider->GetPos());
    SetEditValue(m_slider->GetPos());
    Report();
}

void CFancySlider::OnWheel(wxMouseEvent& event) {
    // One notch of 120 gives one step and -240 gives two steps back; with Shift held, each step
    // becomes a page.
    int steps = event.GetWheelRotation() / 120;
    if (event.ShiftDown())
        steps *= m_slider->GetPageSize();
    // The sum is made in 64 bits and clamped to int, so a position near the int limits cannot wrap
    // round.
    m_slider->SetPos(int(std::clamp<int64_t>(int64_t(m_slider->GetPos()) + steps, INT_MIN, INT_MAX)));
    Moved(true);
}

void CFancySlider::OnEditText(wxCommandEvent& event) {
    // Text written by SetEditValue is passed over; only a change made in the edit may move the
    // slider.
    if (event.GetEventObject() != m_edit || m_writingEdit || !m_numeric)
        return;
    wchar_t point = L'.', group = L',';
    m_numeric->GetSeparators(&point, &group);
    int value = FancyEditNumber(m_edit->GetValue().ToStdWstring(), point, group);
    if (m_editScale.position) {
        // A number being typed may lie outside the scale until its last digit.
        if (value < m_editScale.low || value > m_editScale.high)
            return;
        value = m_editScale.position(value);
    }
    // A number below the minimum counts as unfinished: with a minimum of 10, typing 25 passes
    // through 2, which leaves the slider alone. One above the maximum goes on and is clamped by
    // SetPos, while the edit keeps the typed text.
    if (value < m_core.SliderMin() || value == m_slider->GetPos())
        return;
    m_slider->SetPos(value);
    Moved(false);  // the edit keeps what was typed
}

// Focus moves on to the edit with its text selected, so that typing replaces the number; without
// an edit it stays here.
void CFancySlider::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (m_edit) {
        m_edit->SetFocus();
        m_edit->SelectAll();
    }
}

void CFancySlider::OnMotion(wxMouseEvent& event) {
    // This handler is also bound on the slider, whose own motion handling must still get the
    // event.
    event.Skip();
    if (m_hoverNotify) {
        CControlEvent hover(WM_FANCYSLIDER_HOVER, this);
        hover.WithInts(0, m_hoverValue);
        NotifyOwner(hover);
    }
}

void CFancySlider::OnRightDown(wxMouseEvent& event) {
    if (!m_resetOnRightClick) {
        event.Skip();
        return;
    }
    ResetToDefault();
}

// The release is consumed like its press when right-click reset is on, so default right-button
// handling does not follow the reset.
void CFancySlider::OnRightUp(wxMouseEvent& event) {
    if (!m_resetOnRightClick)
        event.Skip();
}

void CFancySlider::OnContextMenu(wxContextMenuEvent& event) {
    if (!m_resetOnRightClick) {
        event.Skip();
        return;
    }
    // A click has reset at its press already; the menu key (no position) resets here.
    if (event.GetPosition() == wxDefaultPosition)
        ResetToDefault();
}

// The result speaks for this window alone; the children are set whether or not its state changed.
bool CFancySlider::Enable(bool enable) {
    const bool changed = wxWindow::Enable(enable);
    if (m_slider)
        m_slider->SetEnabled(enable);
    if (m_edit)
        m_edit->Enable(enable);
    if (m_spin)
        m_spin->Enable(enable);
    // Comes after the edit's change, since DrawBackground picks the strip's look by whether the
    // edit is enabled.
    Refresh();
    return changed;
}
