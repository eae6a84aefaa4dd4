#include "EditUI/SelectionTool.h"

#include "Edit/PickerSampling.h"
#include "Edit/SelectionOutline.h"
#include "EditUI/ViewToolCursors.h"

namespace {
constexpr int kHitClient = 1;
constexpr int kLeftButton = 1;
}  // namespace

CSelectionTool::CSelectionTool()
    : m_cursor0(LoadIconCursor(kCursor0, 16, 16)), m_cursor1(LoadIconCursor(kCursor1, 16, 16)) {}

CSelectionTool::~CSelectionTool() {
    if (m_view)
        m_view->SetCursor(wxCursor(wxCURSOR_ARROW));
}

void CSelectionTool::SetView(CEditDIBView* view) {
    m_view = view;
    Abandon();
    if (m_view)
        m_view->Refresh(true);
}

void CSelectionTool::SetOption(int kind, void* value) {
    if (kind == 0 && value)
        m_mode = *static_cast<const int*>(value);
    Abandon();
}

void CSelectionTool::Abandon() {
    m_outlining = false;
    m_points.clear();
    m_imagePath.clear();
}

POINT CSelectionTool::ToImage(int x, int y) const {
    POINT p{};
    m_view->WindowToImage(&p, x, y);
    return p;
}

int CSelectionTool::OnLButtonDown(int, int x, int y) {
    if (!m_view)
        return 1;
    if (m_mode == kColourPick) {
        PickColor(x, y);
    } else if (!m_outlining) {
        StartOutline(x, y);
    } else if (m_mode == kPolygon) {
        AddOutlinePoint(x, y);
        m_current = {x, y};
        m_view->Refresh(false);
    }
    return 1;
}

int CSelectionTool::OnMouseMove(int flags, int x, int y) {
    if (!m_view)
        return 1;
    if (flags & kLeftButton) {
        m_current = {x, y};
        if (m_outlining && m_mode == kFreehand)
            AddOutlinePoint(x, y);
        m_view->Refresh(false);
    } else if (m_outlining && m_mode == kPolygon) {
        m_current = {x, y};
        m_view->Refresh(false);
    }
    return 1;
}

int CSelectionTool::OnLButtonUp(int, int x, int y) {
    if (m_outlining && m_mode == kFreehand)
        CloseOutline(x, y);
    return 1;
}

int CSelectionTool::OnLButtonDblClk(int, int x, int y) {
    if (m_outlining && m_mode == kPolygon)
        CloseOutline(x, y);
    return 1;
}

void CSelectionTool::StartOutline(int x, int y) {
    if (m_view->GetImage().IsNull())
        return;  // nothing to make a mask of
    m_start = {x, y};
    m_mask = CDIBPtr();
    m_outlining = true;
    m_points.clear();
    m_imagePath.assign(1, ToImage(x, y));
}

void CSelectionTool::AddOutlinePoint(int x, int y) {
    m_points.push_back({x, y});
    m_imagePath.push_back(ToImage(x, y));
}

void CSelectionTool::CloseOutline(int x, int y) {
    if (!OutlineCloses(m_start, {x, y}))
        return;  // far from the start: the outline stays open
    m_mask = FillOutlineMask(m_view->GetImage(), m_imagePath);
    Abandon();
    m_view->Refresh(false);
    if (!m_mask.IsNull()) {
        CDIBPtr mask = m_mask;
        Notify(kMaskEvent, &mask);
    }
}

void CSelectionTool::PickColor(int x, int y) {
    const POINT p = ToImage(x, y);
    int num = 1, den = 1;
    m_view->GetZoom(&num, &den);
    uint8_t bgr[3]{};  // black off the image
    if (!SampleColourRGB(m_view->GetImage(), p.x, p.y, num, den, bgr))
        bgr[0] = bgr[1] = bgr[2] = 0;
    Notify(kColourEvent, bgr);
}

void CSelectionTool::Draw(wxDC& dc) {
    if (!m_outlining || m_points.empty())
        return;
    // From the start, so that a polygon's first side shows as soon as its second corner is set.
    dc.SetPen(wxPen(wxColour(255, 0, 0), 2));
    POINT from = m_start;
    for (const POINT to : m_points) {
        dc.DrawLine(from.x, from.y, to.x, to.y);
        from = to;
    }
}

int CSelectionTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view)
        return 0;
    const wxCursor cursor = m_cursorSelector == 0 ? m_cursor0 : m_cursorSelector == 1 ? m_cursor1 : wxCursor(wxCURSOR_ARROW);
    if (cursor.IsOk())
        m_view->SetCursor(cursor);
    return 1;
}
