#include "EditUI/PerspectiveTool.h"

#include "Edit/EditMaskBuffer.h"
#include "EditManager/EditMgr.h"

namespace {
constexpr int kHitClient = 1;
}

CPerspectiveTool::~CPerspectiveTool() {
    if (m_view && m_dragging)
        m_view->ReleaseCanvasMouse();
}

void CPerspectiveTool::SetView(CEditDIBView* view) {
    if (view)
        m_view = view;
    if (!m_view)
        return;
    RECT bounds{};
    EditMaskBuffer* selection = m_view->GetSelectionMask();
    if (selection)
        selection->GetBounds(&bounds);
    if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
        m_quad.SetRect(bounds);
        selection->Clear();
        m_view->SetSelectionMask(selection);  // the emptied selection's outline goes
        // and the manager's copy with it, so that the filter is not confined to what is gone
        if (CEditMgr* manager = m_view->GetEditMgr())
            manager->ClearSelection();
        m_fromSelection = true;
    } else {
        m_quad.SetRect({0, 0, m_view->GetImageWidth(), m_view->GetImageHeight()});
    }
}

void CPerspectiveTool::Reset() {
    if (!m_view)
        return;
    m_quad.SetRect({0, 0, m_view->GetImageWidth(), m_view->GetImageHeight()});
    m_view->Refresh(false);
    Notify(kChangedEvent, nullptr);
}

RECT CPerspectiveTool::GetSourceBounds() const {
    CEditMgr* manager = m_view ? m_view->GetEditMgr() : nullptr;
    if (!manager)
        return {};
    CDIBPtr image;
    manager->GetDisplayImage(&image, 1);
    return image.IsNull() ? RECT{} : RECT{0, 0, image->GetWidth(), image->GetHeight()};
}

int CPerspectiveTool::HitTest(int x, int y) const {
    return m_quad.HitTest(x, y, [this](POINT p) {
        POINT c{};
        m_view->ImageToWindow(&c, p.x, p.y);
        return c;
    });
}

int CPerspectiveTool::OnLButtonDown(int, int x, int y) {
    if (!m_view)
        return 0;
    const int hit = HitTest(x, y);
    if (hit >= 0) {
        m_dragged = hit;
        m_dragging = true;
        m_view->CaptureCanvasMouse();
    }
    return 0;  // the view goes on with the press either way
}

int CPerspectiveTool::OnMouseMove(int, int x, int y) {
    if (!m_dragging || !m_view)
        return 1;
    POINT p{};
    m_view->WindowToImage(&p, x, y);
    if (m_quad.Drag(m_dragged, p)) {
        m_view->Refresh(false);
        Notify(kChangedEvent, nullptr);
    }
    return 1;
}

void CPerspectiveTool::EndDrag() {
    m_dragging = false;
    m_dragged = -1;
    if (m_view)
        m_view->ReleaseCanvasMouse();
}

int CPerspectiveTool::OnLButtonUp(int flags, int x, int y) {
    // The toolkit merges the last moves of a quick drag into the release: the corner goes on to
    // where the button came up.
    if (m_dragging) OnMouseMove(flags, x, y);
    EndDrag();
    return 0;
}

int CPerspectiveTool::OnKillFocus(wxWindow*) {
    if (m_dragging)
        EndDrag();
    return 0;
}

int CPerspectiveTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view)
        return 0;
    const wxPoint at = m_view->ScreenToClient(wxGetMousePosition());
    m_zone = CPerspectiveQuad::Zone(m_dragging ? m_dragged : HitTest(at.x, at.y));
    static constexpr wxStockCursor kCursors[] = {wxCURSOR_ARROW, wxCURSOR_SIZENS, wxCURSOR_SIZEWE, wxCURSOR_SIZEWE,
                                                 wxCURSOR_SIZENS, wxCURSOR_SIZING};
    m_view->SetCursor(wxCursor(kCursors[m_zone]));
    return 1;
}

void CPerspectiveTool::Draw(wxDC& dc) {
    if (!m_view)
        return;
    auto client = [this](const PerspectivePoint& p) {
        POINT c{};
        m_view->ImageToWindow(&c, p.x, p.y);
        return c;
    };
    const auto& points = m_quad.Points();
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (int i = 0; i < 4; ++i) {
        // The sides one pixel up, so that they do not hide the edge they follow.
        const POINT a = client(points[size_t(2 * i)]), b = client(points[size_t((2 * i + 2) % 8)]);
        dc.DrawLine(a.x, a.y - 1, b.x, b.y - 1);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 200, 0)));
    for (const PerspectivePoint& p : points) {
        const POINT c = client(p);
        dc.DrawRectangle(c.x - 4, c.y - 4, 8, 8);
    }
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}
