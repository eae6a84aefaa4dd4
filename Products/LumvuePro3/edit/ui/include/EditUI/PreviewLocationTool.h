// The develop mode's detail preview placed on the edit view: a rectangle of the preview's size
// that a click or drag moves and that stays on the image; event 20 with a pointer to the
// rectangle (RECT, image pixels) after each move.
#pragma once

#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/weakref.h>

#include "Edit/FilterCB.h"
#include "Edit/PreviewLocation.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

class CSetPreviewLocationTool : public CEditViewTool {
public:
    static constexpr ToolGuid kId{0xFC698DAA, 0x7E52, 0x4725, {0xAD, 0x27, 0xE9, 0xC2, 0x38, 0x3E, 0xC3, 0x4B}};
    static constexpr int kMovedEvent = 20;

    ~CSetPreviewLocationTool() override;

    void SetView(CEditDIBView* view) override { m_view = view; }
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    void Draw(wxDC& dc) override;

    void SetPreviewSize(int width, int height) { m_location.SetPreviewSize(width, height); }
    RECT GetPreviewRect() const { return m_location.GetPreviewRect(); }
    void CenterPreviewInImage();
    void CenterPreviewOn(int x, int y);
    void ClampPreviewRect();
    bool IsDragging() const { return m_dragging; }

private:
    bool OverImage(int x, int y, POINT* image) const;
    void MoveTo(int x, int y);
    void Moved();
    wxRect ClientRect(const RECT& image) const;

    wxWeakRef<CEditDIBView> m_view;
    CPreviewLocation m_location;
    bool m_dragging = false;
};
