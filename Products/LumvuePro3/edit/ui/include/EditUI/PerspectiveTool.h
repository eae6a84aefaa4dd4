// A quadrilateral on the edit view, dragged by its four corners or its four edge midpoints, that
// the perspective correction reads when it renders; event 7 (no data) after every change. It
// starts on the selection's bounds (clearing the selection) or on the whole image.
#pragma once

#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/weakref.h>

#include "Edit/FilterCB.h"
#include "Edit/PerspectiveQuad.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

class CPerspectiveTool : public CEditViewTool {
public:
    static constexpr ToolGuid kId{0xDD7B12CE, 0xBB80, 0x449C, {0x84, 0x16, 0x78, 0x0F, 0xFA, 0x7F, 0xCA, 0x6A}};
    static constexpr int kChangedEvent = 7;

    ~CPerspectiveTool() override;

    void SetView(CEditDIBView* view) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int, int, int) override { return 0; }
    int OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    int OnKillFocus(wxWindow* newWindow) override;
    void Draw(wxDC& dc) override;
    // The whole image again; tells the observers.
    void Reset() override;

    // Top-left, top-right, bottom-right, bottom-left, image pixels.
    const POINT* GetCorners() { return m_quad.GetCorners().data(); }
    // (0, 0, width, height) of the edit manager's working image; empty without one.
    RECT GetSourceBounds() const;
    bool StartedFromSelection() const { return m_fromSelection; }
    bool IsDragging() const { return m_dragging; }
    const CPerspectiveQuad& GetQuad() const { return m_quad; }

private:
    int HitTest(int x, int y) const;
    void EndDrag();

    wxWeakRef<CEditDIBView> m_view;
    bool m_dragging = false;
    bool m_fromSelection = false;
    CPerspectiveQuad m_quad;
    int m_dragged = -1;
    int m_zone = 0;
};
