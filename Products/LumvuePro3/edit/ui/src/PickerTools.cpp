#include "EditUI/PickerTools.h"

#include <algorithm>
#include <memory>

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include "Edit/PickerSampling.h"
#include "EditUI/ViewToolCursors.h"

namespace {

constexpr int kHitClient = 1;  // HTCLIENT
constexpr int kLeftButton = 1;

}  // namespace

// ---- angle ----

CRotateAngleTool::CRotateAngleTool()
    : m_cursorA(LoadIconCursor(kCursorA, 16, 16)), m_cursorB(LoadIconCursor(kCursorB, 16, 16)) {}

CRotateAngleTool::~CRotateAngleTool() {
    if (m_view) {
        m_view->ReleaseCanvasMouse();
        m_view->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
}

void CRotateAngleTool::SetView(CEditDIBView* view) {
    m_view = view;
    if (m_active && m_view)
        m_view->Refresh(true);
}

void CRotateAngleTool::SetActive(int active) {
    m_active = active;
    if (m_active && m_view)
        m_view->Refresh(false);
}

int CRotateAngleTool::OnLButtonDown(int, int x, int y) {
    if (!m_active || !m_view)
        return 0;
    m_start = m_end = {x, y};
    m_capture = true;
    m_view->CaptureCanvasMouse();
    return 1;
}

void CRotateAngleTool::InvalidateLine() {
    // The line's box grown by the outer pen's width.
    const int left = std::min(m_start.x, m_end.x), right = std::max(m_start.x, m_end.x);
    const int top = std::min(m_start.y, m_end.y), bottom = std::max(m_start.y, m_end.y);
    m_view->RefreshRect(wxRect(left - 3, top - 3, right - left + 7, bottom - top + 7), false);
}

int CRotateAngleTool::OnMouseMove(int flags, int x, int y) {
    if (!m_active || !m_view)
        return 0;
    if (!(flags & kLeftButton) || !m_capture)
        return 1;
    InvalidateLine();
    m_end = {x, y};
    InvalidateLine();
    m_view->Update();
    return 1;
}

int CRotateAngleTool::OnLButtonUp(int, int x, int y) {
    if (!m_active || !m_view)
        return 0;
    m_view->ReleaseCanvasMouse();
    if (m_capture) {
        InvalidateLine();
        m_capture = false;
        const POINT start = m_start;
        m_start = m_end = {};
        if (auto angle = LineAngle(start, {x, y}, SystemDragX(), SystemDragY())) {
            double value = *angle;
            Notify(kAngleEvent, &value);
        }
    }
    return 1;
}

void CRotateAngleTool::Draw(wxDC& dc) {
    if (!m_capture || (m_start.x == m_end.x && m_start.y == m_end.y))
        return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(wxPen(wxColour(0, 0, 0, 64), 3));
    gc->StrokeLine(m_start.x, m_start.y, m_end.x, m_end.y);
    gc->SetPen(wxPen(wxColour(255, 255, 255, 255), 1));
    gc->StrokeLine(m_start.x, m_start.y, m_end.x, m_end.y);
}

int CRotateAngleTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (!m_active || !m_view)
        return 0;
    if (hitTest != kHitClient)
        return 0;
    const wxCursor cursor = m_cursorMode == 0   ? m_cursorA
                            : m_cursorMode == 1 ? m_cursorB
                            : m_cursorMode == 2 ? wxCursor(wxCURSOR_CROSS)
                                                : wxCursor(wxCURSOR_ARROW);
    if (cursor.IsOk())
        m_view->SetCursor(cursor);
    return 1;
}

// ---- point ----

void CPointSelectTool::PickPoint(int x, int y) {
    if (!m_view || m_view->GetImage().IsNull())
        return;
    POINT p{};
    m_view->WindowToImage(&p, x, y);
    if (auto fraction = PointFraction(p.x, p.y, m_view->GetImageWidth(), m_view->GetImageHeight())) {
        double value[2] = {fraction->first, fraction->second};
        Notify(kPointEvent, value);
    }
}

int CPointSelectTool::OnLButtonDown(int, int x, int y) {
    PickPoint(x, y);
    return 0;
}

int CPointSelectTool::OnMouseMove(int flags, int x, int y) {
    if (flags & kLeftButton)
        PickPoint(x, y);
    return m_pickMode;
}

int CPointSelectTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view)
        return 0;
    m_view->SetCursor(wxCursor(m_pickMode ? wxCURSOR_CROSS : wxCURSOR_ARROW));
    return 1;
}

int CPointSelectTool::PickCentre() {
    if (!m_view)
        return 0;
    const wxSize client = m_view->GetClientSize();
    PickPoint(client.x / 2, client.y / 2);
    return 1;
}

// ---- colour ----

CColorSelectTool::CColorSelectTool()
    : m_cursor2(LoadIconCursor(kCursor2, 5, 25)), m_cursor13(LoadIconCursor(kCursor13, 5, 25)),
      m_cursor4(LoadIconCursor(kCursor4, 5, 25)) {}

CColorSelectTool::~CColorSelectTool() {
    if (m_readout)
        m_readout->Destroy();
    if (m_view)
        m_view->SetCursor(wxCursor(wxCURSOR_ARROW));
}

void CColorSelectTool::SetOption(int kind, void* value) {
    if (kind == 0 && value)
        m_option = *static_cast<const int*>(value);
}

void CColorSelectTool::SetColourValues(int red, int green, int blue) {
    if (m_readout)
        m_readout->SetColourValues(red, green, blue);
}

void CColorSelectTool::CreateInfoWindow(wxWindow* parent) { m_readout = new CColorSelectInfo(parent); }

void CColorSelectTool::HideReadout() {
    m_viewOrigin.reset();  // the pointer left: the view may have moved before it comes back
    if (m_readout)
        m_readout->SetColourValues(-1, -1, -1);
}

int CColorSelectTool::OnLButtonDown(int flags, int x, int y) {
    m_last = {x, y};
    SampleColour(x, y, flags);
    return 0;
}

int CColorSelectTool::OnMouseMove(int flags, int x, int y) {
    if (x != m_last.x || y != m_last.y)
        SampleColour(x, y, flags);
    m_last = {x, y};
    return m_state >= 1 && m_state <= 4 ? 1 : 0;
}

int CColorSelectTool::OnMouseLeave() {
    HideReadout();
    return 1;
}

int CColorSelectTool::OnSetCursor(wxWindow* window, int hitTest, int) {
    if (window && !m_readout)
        CreateInfoWindow(window);
    if (hitTest != kHitClient || !m_view)
        return 0;
    const wxCursor* cursor = m_state == 1 || m_state == 3 ? &m_cursor13
                             : m_state == 2               ? &m_cursor2
                             : m_state == 4               ? &m_cursor4
                                                          : nullptr;
    if (cursor) {
        if (cursor->IsOk())
            m_view->SetCursor(*cursor);
    } else if (!m_option) {
        m_view->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    return 1;
}

void CColorSelectTool::SampleColour(int x, int y, int flags) {
    if (!m_view)
        return;
    const CDIBPtr& image = m_view->GetImage();
    POINT p{};
    m_view->WindowToImage(&p, x, y);
    if (image.IsNull() || p.x < 0 || p.y < 0 || p.x >= image->GetWidth() || p.y >= image->GetHeight()) {
        HideReadout();
        return;
    }
    if (m_readout && m_readout->HasValues()) {
        if (!m_viewOrigin)
            m_viewOrigin = m_view->ClientToScreen(wxPoint(0, 0));
        m_readout->Move(*m_viewOrigin + wxPoint(x + kReadoutDx, y + kReadoutDy));
        if (!m_readout->IsShown())
            m_readout->Show();
    }
    int num = 1, den = 1;
    m_view->GetZoom(&num, &den);
    const int event = flags & kLeftButton ? kPickedEvent : kHoverEvent;
    if (m_sampleMode == kSixteenBitMode) {
        uint16_t channels[4]{};  // other depths report zeros
        SampleColour16(image, p.x, p.y, num, den, channels);
        Notify(event, channels);
        return;
    }
    uint8_t bgr[3]{};
    if (SampleColourRGB(image, p.x, p.y, num, den, bgr))
        Notify(event, bgr);
}
