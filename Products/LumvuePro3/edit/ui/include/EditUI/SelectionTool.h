// An area outlined on the edit view, freehand (mode 0) or as a polygon (mode 1), becomes a mask
// of the image's size and layout: event 9 with a pointer to the mask (CDIBPtr; copy it to keep
// it). In colour-pick mode (3) a click reports the colour under it instead: event 1 with three
// bytes blue, green, red (black off the image).
#pragma once

#include <type_traits>  // before wx/weakref.h, which uses it without including it
#include <vector>

#include <wx/cursor.h>
#include <wx/weakref.h>

#include "Edit/FilterCB.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

class CSelectionTool : public CEditViewTool {
public:
    static constexpr ToolGuid kId{0x8E7EA6F1, 0x853E, 0x4320, {0x9C, 0xE0, 0xE0, 0x51, 0x83, 0x58, 0x10, 0x08}};
    static constexpr int kColourEvent = 1, kMaskEvent = 9;
    enum Mode { kFreehand = 0, kPolygon = 1, kColourPick = 3 };
    static constexpr UINT kCursor0 = 26132, kCursor1 = 26131;

    CSelectionTool();
    ~CSelectionTool() override;

    void SetView(CEditDIBView* view) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    void Draw(wxDC& dc) override;
    // Kind 0: the int pointed to becomes the mode. Any kind abandons the outline in progress.
    void SetOption(int kind, void* value) override;

    int GetMode() const { return m_mode; }
    bool IsOutlining() const { return m_outlining; }
    const CDIBPtr& GetMask() const { return m_mask; }

private:
    void StartOutline(int x, int y);
    void AddOutlinePoint(int x, int y);
    void CloseOutline(int x, int y);
    void PickColor(int x, int y);
    void Abandon();
    POINT ToImage(int x, int y) const;

    wxWeakRef<CEditDIBView> m_view;
    POINT m_start{}, m_current{};
    int m_cursorSelector = 3;
    wxCursor m_cursor0, m_cursor1;
    CDIBPtr m_mask;
    bool m_outlining = false;
    std::vector<POINT> m_points;     // client pixels, as drawn
    std::vector<POINT> m_imagePath;  // the start and the points in image pixels
    int m_mode = kFreehand;
};
