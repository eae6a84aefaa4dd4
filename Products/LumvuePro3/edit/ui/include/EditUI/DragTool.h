// Every mouse action over the edit view as a record with client and normalized image points, for
// pages that adjust by dragging on the picture; event 10 with a pointer to a DragToolEvent.
#pragma once

#include <cstdint>
#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/cursor.h>
#include <wx/weakref.h>

#include "Edit/DragGesture.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

struct DragToolPoint {
    POINT point{};           // client pixels
    double nx = 0, ny = 0;   // image x / width, image y / height: outside [0, 1] off the image
};

// All zero except the fields a kind sets (DragToolEventKind).
struct DragToolEvent {
    int32_t kind = 0;
    DragToolPoint start;     // the last press (kind 5: the pointer)
    DragToolPoint current;
    int32_t flags = 0;       // the message's button and key flags
    int32_t wheelDelta = 0;  // kind 5: the signed 16-bit delta
};

class CDragTool : public CEditViewTool {
public:
    static constexpr ToolGuid kId{0x8917C64A, 0xC3F6, 0x46A5, {0xBB, 0xC2, 0x5E, 0x86, 0x2A, 0x85, 0x5B, 0xF3}};
    static constexpr int kDragEvent = 10;

    CDragTool();
    ~CDragTool() override;

    // Also takes the program's wheel turns while the pointer is over the view.
    void SetView(CEditDIBView* view) override;
    int OnLButtonDown(int flags, int x, int y) override { return Press(flags, x, y); }
    int OnRButtonDown(int flags, int x, int y) override { return Press(flags, x, y); }
    int OnLButtonUp(int flags, int x, int y) override;
    int OnRButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int flags, int x, int y) override;
    int OnRButtonDblClk(int flags, int x, int y) override { return OnLButtonDblClk(flags, x, y); }
    int OnMouseMove(int flags, int x, int y) override;
    // The point in screen coordinates.
    int OnMouseWheel(int flags, int delta, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;

    void SetDragThreshold(int cx, int cy) { m_gesture.SetDragThreshold(cx, cy); }
    // An invalid cursor means the arrow.
    void SetToolCursor(const wxCursor& cursor) { m_cursor = cursor.IsOk() ? cursor : wxCursor(wxCURSOR_ARROW); }

private:
    int Press(int flags, int x, int y);
    DragToolPoint At(POINT client) const;
    void Send(const DragStep& step, int flags, int x, int y);

    wxWeakRef<CEditDIBView> m_view;
    wxCursor m_cursor{wxCURSOR_ARROW};
    CDragGesture m_gesture;
};
