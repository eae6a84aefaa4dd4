/*
 * Draws a brightening and a darkening curve and turns mouse movement over them into edits. Setters
 * store target scales and markers, while m_input holds the values being drawn; a timer moves the
 * drawn values towards the targets step by step, and Draw reads the curves afresh at each paint. A
 * drag runs BeginEdit, then Edit for its moves, then EndEdit, whereas a wheel turn calls Edit
 * alone. The base control changes its own curves in these hooks, while the equaliser variant
 * overrides them to send its owner a record of each step.
 */
#include "EditUI/LightCurveCtl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include "Chrome/UiColorScheme.h"
#include "EditUI/ViewToolCursors.h"
#include "Win/MulDiv.h"

namespace lcv = light_curve_view;

namespace {

constexpr unsigned kCursorIcon = 27147;

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Packs button and Shift state into the bit values of Win32's MK_ flags, so OnMotion can test
// several at once: right button with Shift gives 2 + 4 = 6.
int Flags(const wxMouseEvent& event) {
    return (event.LeftIsDown() ? 1 : 0) | (event.RightIsDown() ? 2 : 0) | (event.ShiftDown() ? 4 : 0) |
           (event.MiddleIsDown() ? 16 : 0);
}

}  // namespace

CLCELightCurveCtl::CLCELightCurveCtl() : m_timer(this, kAnimationTimer) {
    m_cursor = LoadIconCursor(kCursorIcon, 16, 16);
    // Until the bundle has the curve cursor: the pointer shows that dragging goes up and down.
    if (!m_cursor.IsOk()) m_cursor = wxCursor(wxCURSOR_SIZENS);
}

CLCELightCurveCtl::~CLCELightCurveCtl() { m_timer.Stop(); }

bool CLCELightCurveCtl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    // wxAutoBufferedPaintDC in OnPaint requires this style, which also stops the background being
    // erased before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, "Light Curves"))
        return false;
    SetCursor(m_cursor);
    Bind(wxEVT_PAINT, &CLCELightCurveCtl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CLCELightCurveCtl::OnButtonDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CLCELightCurveCtl::OnButtonDown, this);
    Bind(wxEVT_LEFT_UP, &CLCELightCurveCtl::OnButtonUp, this);
    Bind(wxEVT_RIGHT_UP, &CLCELightCurveCtl::OnButtonUp, this);
    Bind(wxEVT_MOTION, &CLCELightCurveCtl::OnMotion, this);
    Bind(wxEVT_LEFT_DCLICK, &CLCELightCurveCtl::OnDoubleClick, this);
    Bind(wxEVT_RIGHT_DCLICK, &CLCELightCurveCtl::OnDoubleClick, this);
    Bind(wxEVT_MOUSEWHEEL, &CLCELightCurveCtl::OnWheel, this);
    Bind(wxEVT_LEAVE_WINDOW, &CLCELightCurveCtl::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CLCELightCurveCtl::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CLCELightCurveCtl::OnTimer, this, kAnimationTimer);
    return true;
}

bool CLCELightCurveCtl::CreateInPlaceOf(wxWindow* placeholder, wxWindowID id) {
    if (!placeholder || !placeholder->GetParent()) return false;
    wxWindow* parent = placeholder->GetParent();
    // The rectangle must be read before Destroy, since a child window is deleted there. The
    // caller's placeholder pointer is dead afterwards, even if Create then fails.
    const wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    return Create(parent, id, rect.GetPosition(), rect.GetSize());
}

// ---- state --------------------------------------------------------------------------------------

void CLCELightCurveCtl::SetAutoRescale(bool on) {
    m_autoRescale = on;
    Animate();
}

void CLCELightCurveCtl::SetBrighteningScale(double scale) {
    // Only the target changes here; the drawn scale follows in StepAnimation. With auto rescale
    // on, Rescale passes this value through RescaleTarget and may replace it.
    m_brighteningTarget = scale;
    Animate();
}

void CLCELightCurveCtl::SetDarkeningScale(double scale) {
    m_darkeningTarget = scale;
    Animate();
}

void CLCELightCurveCtl::SetMarkers(int brighteningLevel, int darkeningLevel) {
    brighteningLevel = std::clamp(brighteningLevel, 0, 255);
    darkeningLevel = std::clamp(darkeningLevel, 0, 255);
    // A marker that was hidden appears at its level rather than gliding in from the last one.
    if (m_brighteningMarker == lcv::kNoMarker) m_input.brighteningMarker = brighteningLevel;
    if (m_darkeningMarker == lcv::kNoMarker) m_input.darkeningMarker = darkeningLevel;
    // Stored only after the two tests above, which need the old values to tell whether a marker
    // was hidden.
    m_brighteningMarker = brighteningLevel;
    m_darkeningMarker = darkeningLevel;
    Animate();
    // Takes the first step at once, so a marker follows the pointer without waiting for a timer
    // tick.
    StepAnimation();
}

void CLCELightCurveCtl::ClearMarkers() {
    m_brighteningMarker = m_darkeningMarker = lcv::kNoMarker;
    // The drawn markers must be cleared as well: StepAnimation skips a marker whose target is
    // kNoMarker, so it would otherwise stay on screen at its last level.
    m_input.brighteningMarker = m_input.darkeningMarker = lcv::kNoMarker;
    Refresh(false);
}

void CLCELightCurveCtl::SetColorsFromScheme() {
    const EditModeColorSet colours = EditModeColors();
    lcv::ApplySchemeColours(m_input.palette, colours.pageBack, colours.border, colours.text);
    Refresh(false);
}

void CLCELightCurveCtl::ShowStripLayer(StripLayer layer, bool on) {
    switch (layer) {
        case kRampLayer: m_input.showRamp = on; break;
        case kFirstHistogramLayer: m_input.showHistogram[0] = on; break;
        case kSecondHistogramLayer: m_input.showHistogram[1] = on; break;
        case kLevelsLayer: m_input.showLevels = on; break;
    }
    Refresh(false);
}

void CLCELightCurveCtl::SetStripHistogram(int histogramLayer, const int32_t* first, const int32_t* second) {
    // Layers other than 0 and 1 are ignored. Each series must hold 256 entries; they are copied,
    // so the caller may free its arrays afterwards, and a null series becomes a table of zeros.
    if (histogramLayer < 0 || histogramLayer > 1) return;
    const int32_t* series[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        int32_t* table = m_histograms[histogramLayer][i];
        if (series[i]) std::copy(series[i], series[i] + 256, table);
        else std::fill(table, table + 256, 0);
        m_input.histograms[histogramLayer][i] = table;
    }
    Refresh(false);
}

void CLCELightCurveCtl::OnCurveChanged() { Animate(); }

void CLCELightCurveCtl::Animate() {
    Refresh(false);
    // Without a window the setters just store their values. A running timer is left alone, because
    // starting it again would restart its interval and frequent mouse moves could keep putting off
    // the tick.
    if (GetHandle() && !m_timer.IsRunning()) m_timer.Start(kAnimationMilliseconds);
}

void CLCELightCurveCtl::Rescale() {
    if (!m_autoRescale) return;
    GetBrighteningCurve(m_curves[0]);
    GetDarkeningCurve(m_curves[1]);
    // Each new target depends on the previous one as well as on the curve, so repeated calls build
    // on each other's result.
    m_brighteningTarget = lcv::RescaleTarget(m_curves[0], m_brighteningTarget);
    m_darkeningTarget = lcv::RescaleTarget(m_curves[1], m_darkeningTarget);
}

// Moves each drawn value one step towards its target and returns false once nothing changed, which
// OnTimer and FinishAnimation take as the signal to stop.
bool CLCELightCurveCtl::StepAnimation() {
    Rescale();
    bool moved = false;
    auto step = [&moved](auto& shown, auto target, auto rule) {
        const auto next = rule(shown, target);
        moved |= next != shown;
        shown = next;
    };
    step(m_input.brighteningScale, m_brighteningTarget, lcv::StepScale);
    step(m_input.darkeningScale, m_darkeningTarget, lcv::StepScale);
    if (m_brighteningMarker != lcv::kNoMarker) step(m_input.brighteningMarker, m_brighteningMarker, lcv::StepMarker);
    if (m_darkeningMarker != lcv::kNoMarker) step(m_input.darkeningMarker, m_darkeningMarker, lcv::StepMarker);
    if (moved) Refresh(false);
    return moved;
}

void CLCELightCurveCtl::FinishAnimation() {
    // Ends only because the step rules settle on a fixed value; a rule that swung around its
    // target would loop here forever.
    while (StepAnimation()) {}
    m_timer.Stop();
}

void CLCELightCurveCtl::OnTimer(wxTimerEvent&) {
    if (!StepAnimation()) m_timer.Stop();
    // Paints now instead of waiting for the queue to run dry, so steps stay visible while other
    // events keep coming.
    Update();
}

// ---- edits --------------------------------------------------------------------------------------

void CLCELightCurveCtl::BeginEdit() { SaveCurves(); }

void CLCELightCurveCtl::Edit(bool darkening, int level, int amount) {
    // A wheel step adds to the curves as they are; a drag always starts from the copy its
    // press took, so that its amount is the whole way from there.
    if (!m_editing) SaveCurves();
    AdjustCurveAtTone(darkening, level, amount);
}

void CLCELightCurveCtl::AdjustCurveAtTone(bool darkening, int level, int amount) {
    const double sigma = m_input.editWidth;
    // The side left alone gets level -1 and amount 0. Darkening takes the amount negated: level
    // 100 with amount 20 becomes EditPoint(-1, 0, 100, -20, sigma).
    if (darkening) EditPoint(-1, 0, level, -amount, sigma);
    else EditPoint(level, amount, -1, 0, sigma);
}

void CLCELightCurveCtl::EndEdit() {}

void CLCELightCurveCtl::Notify(int message, long first, void* record) {
    CControlEvent notice(message, this);
    notice.WithInts(first);
    notice.SetClientData(record);
    NotifyOwner(notice);
}

// ---- mouse --------------------------------------------------------------------------------------

void CLCELightCurveCtl::OnButtonDown(wxMouseEvent& event) {
    // A press only notes where it happened; the edit opens in OnMotion once the pointer moves. A
    // second button pressed during a drag must not shift the start, as drag amounts are measured
    // from it.
    if (m_interactive && !m_editing) m_dragStart = event.GetPosition();
    event.Skip();
}

// The first move away from the pressed point only captures the mouse and opens the edit; steps
// follow from the next move on. Comparing positions keeps motion events without real movement from
// turning a click into an edit.
void CLCELightCurveCtl::OnMotion(wxMouseEvent& event) {
    if (!m_interactive) return;
    const int level = lcv::LevelAtX(event.GetX(), GetClientSize().x);
    SetMarkers(level, level);
    const int flags = Flags(event);
    if (m_editing) {
        if (flags & (1 | 2 | 4)) {
            // Right button or Shift selects darkening, even with the left button down: left alone
            // is 1 and brightens, left with Shift is 5 and darkens.
            const bool darkening = (flags & (2 | 4)) != 0;
            Edit(darkening, level, lcv::DragAmount(m_dragStart.y, event.GetY()));
            Notify(kEditMessage, darkening ? 1 : 0);
        }
    } else if ((flags & (1 | 2 | 16)) && event.GetPosition() != m_dragStart) {
        m_editing = true;
        if (!HasCapture()) CaptureMouse();
        BeginEdit();
    }
}

void CLCELightCurveCtl::OnButtonUp(wxMouseEvent& event) {
    if (m_editing) {
        EndEdit();
        // Cleared before the capture is released, so a capture-lost event arriving then finds no
        // edit to end a second time.
        m_editing = false;
    }
    if (HasCapture()) ReleaseMouse();
    event.Skip();
}

// wxWidgets expects a window that captures the mouse to handle this event. The capture is already
// gone, so the edit is closed without ReleaseMouse.
void CLCELightCurveCtl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (!m_editing) return;
    EndEdit();
    m_editing = false;
}

void CLCELightCurveCtl::OnDoubleClick(wxMouseEvent& event) {
    if (!m_interactive) return;
    const bool darkening = event.GetEventType() == wxEVT_RIGHT_DCLICK || event.ShiftDown();
    // Scales the position to a level, rounding to nearest: x = 100 in a client 400 wide gives
    // 63.75, so 64. The clamp covers positions outside the client.
    const int level = std::clamp(MulDiv(event.GetX(), 255, GetClientSize().x), 0, 255);
    Notify(darkening ? kDarkeningLevelMessage : kBrighteningLevelMessage, level);
}

void CLCELightCurveCtl::OnWheel(wxMouseEvent& event) {
    if (!m_interactive) return;
    const int level = lcv::LevelAtX(event.GetX(), GetClientSize().x);
    SetMarkers(level, level);
    const bool darkening = event.ShiftDown();
    // No BeginEdit or EndEdit surrounds a wheel step; outside a drag the base Edit saves the
    // curves itself, so successive turns add up.
    Edit(darkening, level, event.GetWheelRotation());
    Notify(kEditMessage, darkening ? 1 : 0);
}

void CLCELightCurveCtl::OnLeave(wxMouseEvent& event) {
    // During a drag the markers stay, since the captured mouse still drives them from outside the
    // window.
    if (m_interactive && !m_editing) ClearMarkers();
    event.Skip();
}

// ---- painting -----------------------------------------------------------------------------------

void CLCELightCurveCtl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void CLCELightCurveCtl::Draw(wxDC& dc, const wxSize& size) {
    // The picture is inset by one pixel on each side for the frame, so 3 is the smallest size that
    // leaves it a pixel.
    if (size.x < 3 || size.y < 3) return;
    Rescale();
    GetBrighteningCurve(m_curves[0]);
    GetDarkeningCurve(m_curves[1]);
    m_input.brightening = m_curves[0];
    m_input.darkening = m_curves[1];
    m_input.savedBrightening = SavedBrighteningCurve();
    m_input.savedDarkening = SavedDarkeningCurve();
    m_input.levelStatistics = Total() ? LevelStatistics() : nullptr;  // none before an analysis
    // The picture has twice the inset client's rows and 512 columns: shown smaller it is smooth.
    wxImage shown(size.x - 2, size.y - 2, false);
    // Writes straight into the image's RGB buffer, which was created uncleared, so the renderer
    // has to fill every pixel. A client 100 high gives 196 picture rows shown in 98.
    lcv::RenderShownPicture(m_input, std::max(2 * size.y - 4, 1), size.x - 2, size.y - 2, shown.GetData());
    dc.DrawBitmap(wxBitmap(shown), 1, 1);
    dc.SetPen(wxPen(Colour(m_input.palette[lcv::kFrame])));
    // Without the transparent brush the frame rectangle would be filled and cover the curves.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
}

// ---- the light equaliser's display --------------------------------------------------------------

void CLCELightEQCurveCtl::Report(int kind, bool darkening, int level, int delta) {
    // The record lives on this stack frame, so a receiver must copy what it needs before Notify
    // returns.
    lcv::LightCurveEdit record;
    record.kind = kind;
    record.darkening = darkening ? 1 : 0;
    record.level = level;
    record.delta = delta;
    Notify(kEditMessage, record.darkening, &record);
}

void CLCELightEQCurveCtl::BeginEdit() { Report(lcv::LightCurveEdit::kBegin, false, 0, 0); }

void CLCELightEQCurveCtl::Edit(bool darkening, int level, int amount) {
    const bool byDrag = IsEditingByDrag();
    // Sends the step to the owner instead of calling the base Edit, so neither SaveCurves nor
    // EditPoint runs here.
    Report(byDrag ? lcv::LightCurveEdit::kDragStep : lcv::LightCurveEdit::kWheelStep, darkening, level,
           lcv::EditDelta(amount, byDrag, darkening));
}

void CLCELightEQCurveCtl::EndEdit() { Report(lcv::LightCurveEdit::kEnd, false, 0, 0); }
