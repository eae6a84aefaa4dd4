// The canvas's own selection gestures: a rectangle, an ellipse or a lasso drawn into a working
// copy of the selection mask that goes to the owner with kCanvasNewMaskMessage; moving the
// outline (tool 5) or the mask itself (tool 6); scrolling by a timer while a drag holds the mouse
// at the window's edge; and the marching ants, stepped by the outline timer and put on the screen
// by the paint (as are the rubber band and the lasso's line: nothing is drawn outside a paint).
#include "CanvasOutline.h"
#include "EditUI/LayerView.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace {

constexpr int kShiftFlag = 4, kCtrlFlag = 8, kLeftFlag = 1;
constexpr int kRectangleTool = 3, kLassoTool = 4, kMoveOutlineTool = 5, kMoveMaskTool = 6, kEllipseTool = 8;
// The outline timer's step draws for at most this long; a longer outline goes on at the next tick.
constexpr auto kOutlineBudget = std::chrono::milliseconds(50);

// Shift adds, Ctrl subtracts, both add, neither replaces.
int CombineMode(int flags) { return flags & kShiftFlag ? 1 : flags & kCtrlFlag ? 2 : 0; }

bool IsSet(POINT p) { return p.x != CLayerView::kUnsetPoint && p.y != CLayerView::kUnsetPoint; }

wxRect Between(POINT a, POINT b) {
    return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)), wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// ---- the new-mask event ----

CanvasMaskEvent::CanvasMaskEvent(std::unique_ptr<EditMaskBuffer> mask, int tool)
    : wxCommandEvent(EVT_CANVAS_MESSAGE, kCanvasNewMaskMessage), m_mask(std::move(mask)) {
    SetExtraLong(tool);
}

// A copy carries a mask of its own, so that each is freed once.
CanvasMaskEvent::CanvasMaskEvent(const CanvasMaskEvent& other)
    : wxCommandEvent(other), m_mask(other.m_mask ? std::make_unique<EditMaskBuffer>(*other.m_mask) : nullptr) {}

CanvasMaskEvent::~CanvasMaskEvent() = default;

std::unique_ptr<EditMaskBuffer> CanvasMaskEvent::TakeMask() { return std::move(m_mask); }

std::unique_ptr<EditMaskBuffer> CanvasMaskEvent::TakeMask(wxCommandEvent& event) {
    auto* mine = dynamic_cast<CanvasMaskEvent*>(&event);
    return mine ? mine->TakeMask() : nullptr;
}

// ---- state ----

void CLayerView::InitSelectionGestures() {
    m_outline = std::make_unique<OutlineLayer>();
    m_scrollTimer.SetOwner(this, kAutoScrollTimerId);
    Bind(wxEVT_TIMER, &CLayerView::OnAutoScrollTimer, this, kAutoScrollTimerId);
}

void CLayerView::SetSelectionMask(EditMaskBuffer* mask) {
    m_mask = mask;
    if (!m_outline) return;
    // The old ants go at once; the new ones come with the next step of the timer.
    RefreshRect(ToWx(m_outline->Box()), false);
    m_outline->Clear();
    m_outline->TakeDrawn();
}

void CLayerView::SetMoveOffset(POINT offset) {
    m_moveOffset = offset;
    Refresh(false);
}

POINT CLayerView::ImagePoint(POINT window) const { return m_geometry.WindowToImage(window.x, window.y); }

void CLayerView::StartOutlineAnimation() {
    if (m_settings.showOutline && !m_outlineTimer.IsRunning()) m_outlineTimer.Start(kOutlineTimerMs);
}

void CLayerView::StopAutoScroll() { m_scrollTimer.Stop(); }

// ---- press, move, release ----

void CLayerView::SelectionPress(int flags, int x, int y) {
    m_leftHeld = true;
    int tool = m_settings.selectionTool;
    // A plain press inside the selection moves its outline instead (this gesture only: the tool
    // stays what the owner chose, so that the next press outside draws again).
    if (m_settings.moveInsideSelection && m_settings.showOutline && m_mask && !(flags & (kShiftFlag | kCtrlFlag))) {
        const POINT p = ImagePoint({x, y});
        if (m_mask->ContainsPoint(p.x, p.y)) tool = kMoveOutlineTool;
    }
    switch (tool) {
    case kRectangleTool:
    case kEllipseTool:
        if (!m_mask) return;
        m_outlineTimer.Stop();
        m_working = std::make_unique<EditMaskBuffer>(*m_mask);
        m_gestureStart = m_gestureEnd = {x, y};
        m_settings.rubberBand = 1;
        break;
    case kLassoTool: {
        if (!m_mask) return;
        const POINT p = ImagePoint({x, y});
        m_gestureStart = m_gestureEnd = m_geometry.ImageToWindow(p.x, p.y);
        m_working = std::make_unique<EditMaskBuffer>(*m_mask);
        m_working->SetCombineMode(CombineMode(flags));
        m_outlineTimer.Stop();
        break;
    }
    case kMoveOutlineTool:
        m_startOffset = m_moveOffset;
        m_gestureStart = {x, y};
        if (m_notify) PostToMainWindow(kCanvasMoveBeginsMessage, flags, long(reinterpret_cast<intptr_t>(&m_gestureStart)));
        m_settings.showOutline = 0;
        m_outlineTimer.Stop();
        break;
    case kMoveMaskTool:
        if (!m_mask) return;
        m_outlineTimer.Stop();
        m_gestureStart = m_gestureEnd = {x, y};
        m_startOffset = m_previousOffset = m_moveOffset = {};
        break;
    default:  // the press only holds the mouse
        break;
    }
    m_gestureTool = tool;
    m_captured = true;
    m_dragging = true;
    m_lastMouse = m_previousMouse = {x, y};
    if (!HasCapture()) CaptureMouse();
}

void CLayerView::FollowOutlineMove(int flags) {
    const POINT now = ImagePoint(m_lastMouse), start = ImagePoint(m_gestureStart);
    m_previousOffset = m_moveOffset;
    m_moveOffset = {m_startOffset.x + now.x - start.x, m_startOffset.y + now.y - start.y};
    Refresh(false);
    Update();
    m_gestureEnd = m_moveOffset;
    if (m_notify) PostToMainWindow(kCanvasOutlineMovingMessage, flags, 0);
}

void CLayerView::SelectionMove(int flags, int x, int y) {
    m_previousMouse = m_lastMouse;
    m_lastMouse = {x, y};
    if (!m_captured) return;
    const wxSize client = GetClientSize();
    const bool atEdge = x <= 1 || y <= 1 || x >= client.x - 2 || y >= client.y - 2;
    if (m_dragging && m_gestureTool != kLassoTool && atEdge && IsScrollable() && !m_scrollTimer.IsRunning())
        m_scrollTimer.Start(kAutoScrollTimerMs);
    if (!(flags & kLeftFlag)) return;
    switch (m_gestureTool) {
    case kRectangleTool:
    case kEllipseTool: {
        if (!IsSet(m_gestureStart)) return;
        const int dragX = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, this), 2);
        const int dragY = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 2);
        if (std::abs(x - m_gestureStart.x) < dragX / 2 && std::abs(y - m_gestureStart.y) < dragY / 2) return;
        RefreshRubberBand();
        m_gestureEnd = {x, y};
        RefreshRubberBand();
        break;
    }
    case kLassoTool: {
        if (!m_working) return;
        const POINT p = ImagePoint({x, y});
        m_working->AddPolygonPoint(p.x, p.y);
        const POINT w = m_geometry.ImageToWindow(p.x, p.y);
        RefreshRect(Between(m_gestureEnd, w).Inflate(2), false);
        m_gestureEnd = w;
        break;
    }
    case kMoveOutlineTool:
        FollowOutlineMove(flags);
        break;
    case kMoveMaskTool: {
        if (!m_mask) return;
        RECT b{};
        m_mask->GetBounds(&b);
        const auto refreshAt = [&](POINT offset) {
            const RECT r{b.left + offset.x - 2, b.top + offset.y - 2, b.right + offset.x + 2, b.bottom + offset.y + 2};
            RefreshRect(ToWx(m_geometry.ImageToWindowRect(r)).Inflate(1), false);
        };
        refreshAt(m_moveOffset);  // where the outline is shown now, and where it goes
        const POINT now = ImagePoint({x, y}), start = ImagePoint(m_gestureStart);
        m_previousOffset = m_moveOffset;
        m_moveOffset = {m_startOffset.x + now.x - start.x, m_startOffset.y + now.y - start.y};
        refreshAt(m_moveOffset);
        Update();
        break;
    }
    default:
        break;
    }
}

void CLayerView::SelectionRelease(int flags, int x, int y) {
    // The scrolling ends with the button, even when its timer is already due.
    m_leftHeld = false;
    StopAutoScroll();
    if (!m_captured) return;
    switch (m_gestureTool) {
    case kRectangleTool:
    case kEllipseTool: {
        if (!m_working) break;
        const double r = double(m_geometry.Den()) / m_geometry.Num();
        const POINT s = m_geometry.Scroll();
        const auto image = [&](int v, int scroll) { return int((v + scroll) * r + 0.5); };
        RefreshRubberBand();
        m_settings.rubberBand = 0;
        m_working->DrawShape(image(m_gestureStart.x, s.x), image(m_gestureStart.y, s.y), image(x, s.x), image(y, s.y),
                             CombineMode(flags), m_gestureTool == kEllipseTool ? 2 : 1);
        PostNewMask(m_gestureTool);
        StartOutlineAnimation();
        Refresh(false);
        break;
    }
    case kLassoTool:
        if (!m_working) break;
        m_working->FillPolygon();
        PostNewMask(kLassoTool);
        Refresh(false);
        StartOutlineAnimation();
        break;
    case kMoveOutlineTool:
        m_settings.showOutline = 1;
        StartOutlineAnimation();
        m_moveEnd = {x, y};
        if (m_notify) PostToMainWindow(kCanvasMoveEndsMessage, flags, long(reinterpret_cast<intptr_t>(&m_moveEnd)));
        break;
    case kMoveMaskTool:
        StartOutlineAnimation();
        if (m_mask) {
            // The mask itself moved: the outline is drawn from it again, at no offset.
            m_mask->Offset(m_moveOffset.x, m_moveOffset.y);
            m_moveOffset = m_startOffset = m_previousOffset = {};
            SetSelectionMask(m_mask);
            Refresh(false);
        }
        break;
    default:
        break;
    }
    // The points stay until the next press: the move's messages point at them.
    m_captured = false;
    m_dragging = false;
    m_working.reset();
    if (HasCapture()) ReleaseMouse();
}

// The working mask goes to the message target (else the main window), which then owns it. With
// notification off, or nobody to take it, it is freed here.
void CLayerView::PostNewMask(int tool) {
    std::unique_ptr<EditMaskBuffer> mask = std::move(m_working);
    wxWindow* target = m_messageTarget ? m_messageTarget.get() : wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!mask || !m_notify || !target || target->IsBeingDeleted()) return;
    auto* event = new CanvasMaskEvent(std::move(mask), tool);
    event->SetEventObject(this);
    wxQueueEvent(target->GetEventHandler(), event);
}

// ---- auto-scroll ----

void CLayerView::OnAutoScrollTimer(wxTimerEvent&) {
    // The canvas sees the mouse wherever it is while it holds it: the last move is where it is.
    const wxSize client = GetClientSize();
    const POINT at = m_lastMouse;
    const int stepX = at.x <= 1 ? -client.x / 40 : at.x >= client.x - 2 ? client.x / 40 : 0;
    const int stepY = at.y <= 1 ? -client.y / 40 : at.y >= client.y - 2 ? client.y / 40 : 0;
    if ((stepX == 0 && stepY == 0) || !m_leftHeld || !m_captured) {
        StopAutoScroll();
        if (m_captured && m_gestureTool == kMoveOutlineTool) FollowOutlineMove(1);
        return;
    }
    ScrollBy(stepX, stepY);
    OnMouseMove(0, at.x, at.y);
    if (m_gestureTool == kMoveOutlineTool) FollowOutlineMove(1);
}

void CLayerView::OnViewScrolled(int dx, int dy) {
    if (!m_dragging) return;
    // The start stays on its image point; an outline move measures from where the mouse was.
    if (m_gestureTool != kMoveOutlineTool && IsSet(m_gestureStart))
        m_gestureStart = {m_gestureStart.x - dx, m_gestureStart.y - dy};
    // The scrolled pixels hold the rubber band or the lasso's line where they were.
    Refresh(false);
}

// ---- ending ----

void CLayerView::ResetSelectionTool() { EndGesture(); }

void CLayerView::EndGesture() {
    if (m_dragging) RefreshRubberBand();
    StopAutoScroll();
    // The ants go on, as the release would have let them; an interrupted outline move shows the
    // outline again.
    if (m_captured) {
        if (m_gestureTool == kMoveOutlineTool) m_settings.showOutline = 1;
        StartOutlineAnimation();
    }
    m_dragging = m_captured = m_leftHeld = false;
    m_working.reset();
    Update();
    m_gestureStart = m_gestureEnd = m_lastMouse = m_previousMouse = {kUnsetPoint, kUnsetPoint};
    if (HasCapture()) ReleaseMouse();
}

// ---- drawing ----

void CLayerView::OnOutlineTimer() { DrawOutlineSteps(); }

// The ants' layer made to fit the view; the window offset of image pixel (0, 0) of the outline
// (the move offset at the zoom, less the scroll) goes to `offset`.
void CLayerView::FollowOutlineView(POINT* offset) {
    const wxSize client = GetClientSize();
    const POINT s = m_geometry.Scroll();
    const double zoom = double(m_geometry.Num()) / m_geometry.Den();
    *offset = {LONG(std::floor(zoom * m_moveOffset.x)) - s.x, LONG(std::floor(zoom * m_moveOffset.y)) - s.y};
    m_outline->Follow(client.x, client.y, {m_mask, m_geometry.Num(), m_geometry.Den(), *offset});
}

void CLayerView::DrawOutlineSteps() {
    if (!m_settings.showOutline || !m_outline) return;
    POINT offset{};
    FollowOutlineView(&offset);
    RECT b{};
    if (m_mask) m_mask->GetBounds(&b);
    if (b.right - b.left > 1 && b.bottom - b.top > 1) {
        const auto start = std::chrono::steady_clock::now();
        do {
            m_mask->DrawOutline(*m_outline, m_geometry.Num(), m_geometry.Den(), offset.x, offset.y);
        } while (!m_mask->PassComplete() && std::chrono::steady_clock::now() - start < kOutlineBudget);
    } else {
        m_outline->Clear();
    }
    const RECT changed = m_outline->TakeDrawn();
    if (changed.right > changed.left) RefreshRect(ToWx(changed), false);
}

void CLayerView::PaintOutline(const CanvasPixels& pixels) {
    if (!m_outline) return;
    POINT offset{};
    // What a shift changed outside this paint's area is refreshed at the timer's next step.
    FollowOutlineView(&offset);
    m_outline->PaintOver(pixels);
}

wxRect CLayerView::RubberBand() const { return Between(m_gestureStart, m_gestureEnd); }

void CLayerView::RefreshRubberBand() {
    if (IsSet(m_gestureStart) && IsSet(m_gestureEnd)) RefreshRect(RubberBand().Inflate(2), false);
}

// The rubber band and the lasso's line: black under white dots, visible on any picture.
void CLayerView::DrawGestureOverlay(wxDC& dc) {
    if (!m_captured || !IsSet(m_gestureStart) || !IsSet(m_gestureEnd)) return;
    // Whole pixels: blended dots would be grey on grey.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    const wxAntialiasMode antialias = gc ? gc->GetAntialiasMode() : wxANTIALIAS_NONE;
    if (gc) gc->SetAntialiasMode(wxANTIALIAS_NONE);
    const auto stroke = [&](auto draw) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxBLACK, 1));
        draw();
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
        draw();
    };
    if ((m_gestureTool == kRectangleTool || m_gestureTool == kEllipseTool) && m_settings.rubberBand) {
        const wxRect band = RubberBand();
        if (band.width > 1 || band.height > 1) stroke([&] { dc.DrawRectangle(band); });
    } else if (m_gestureTool == kLassoTool && m_working) {
        std::vector<wxPoint> line{wxPoint(m_gestureStart.x, m_gestureStart.y)};
        for (const POINT& p : m_working->LassoPoints()) {
            const POINT w = m_geometry.ImageToWindow(p.x, p.y);
            line.emplace_back(w.x, w.y);
        }
        if (line.size() > 1) stroke([&] { dc.DrawLines(int(line.size()), line.data()); });
    }
    if (gc) gc->SetAntialiasMode(antialias);
}
