#include "EditUI/FreeAngleCropTool.h"

#include "ControlsUI/ResourceImages.h"
#include "EditUI/EditDIBView.h"

namespace {

constexpr int kHitClient = 1;  // HTCLIENT

}  // namespace

CFreeAngleCropTool::~CFreeAngleCropTool() {
    if (m_view && m_view->HasCapture()) m_view->ReleaseMouse();
}

void CFreeAngleCropTool::SetOption(int kind, void* value) {
    switch (kind) {
        case kOptionQuad: m_gestures.SetQuad(static_cast<FreeAngleQuad*>(value)); break;
        case kOptionStarted: m_gestures.SetStarted(true); break;
        case kOptionNotStarted: m_gestures.SetStarted(false); break;
        default: break;
    }
}

void CFreeAngleCropTool::ShowCursor(int cursor) {
    if (!m_view || cursor == kFreeAngleKeepCursor) return;
    if (cursor == kFreeAngleCrossCursor) {
        m_view->SetCursor(wxCursor(wxCURSOR_CROSS));
    } else if (cursor == kFreeAngleMoveCursor) {
        m_view->SetCursor(wxCursor(wxCURSOR_SIZING));
    } else {
        auto it = m_resourceCursors.find(cursor);
        if (it == m_resourceCursors.end()) it = m_resourceCursors.emplace(cursor, LoadResourceCursor(nullptr, cursor)).first;
        // A bundle without the direction cursors still shows that the press turns the crop.
        m_view->SetCursor(it->second.IsOk() ? it->second : wxCursor(cursor == kFreeAngleStartCursor ? wxCURSOR_CROSS : wxCURSOR_HAND));
    }
}

int CFreeAngleCropTool::OnLButtonDown(int, int x, int y) {
    if (!m_view) return 0;
    m_gestures.Press(m_view->GetGeometry(), x, y);
    if (!m_view->HasCapture()) m_view->CaptureMouse();
    return 0;
}

int CFreeAngleCropTool::OnMouseMove(int flags, int x, int y) {
    if (!m_view) return 0;
    ShowCursor(m_gestures.Move(m_view->GetGeometry(), flags, x, y));
    return m_gestures.IsPickMode() ? 1 : 0;
}

int CFreeAngleCropTool::OnLButtonUp(int, int, int) {
    if (m_view && m_view->HasCapture()) m_view->ReleaseMouse();
    m_gestures.Release();
    return 0;
}

int CFreeAngleCropTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient) return 0;
    if (m_gestures.IsPickMode()) ShowCursor(kFreeAngleCrossCursor);
    else if (!m_gestures.IsStarted()) ShowCursor(kFreeAngleStartCursor);
    return 1;
}
