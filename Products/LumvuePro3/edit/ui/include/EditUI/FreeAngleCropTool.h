// The free-angle crop on the edit view: turns mouse work into edits of a rotated crop
// quadrilateral that belongs to the crop dialog (Edit/FreeAngleCropGestures.h). The dialog hands
// the tool its quadrilateral (SetOption kind 0), marks it started or not (kinds 1 and 2), draws it,
// and answers the events: 12 rotation step, 13 move step, 14 point drag, 15 first click, 16 release.
#pragma once

#include <map>

#include <wx/cursor.h>

#include "Edit/FilterCB.h"
#include "Edit/FreeAngleCropGestures.h"
#include "EditUI/EditViewTool.h"

class CFreeAngleCropTool : public CEditViewTool {
public:
    // {8E7EA6F1-853E-4320-9CE0-E05189581008}
    static constexpr ToolGuid kToolId{0x8E7EA6F1, 0x853E, 0x4320, {0x9C, 0xE0, 0xE0, 0x51, 0x89, 0x58, 0x10, 0x08}};
    // SetOption kinds.
    static constexpr int kOptionQuad = 0;     // value: the dialog's FreeAngleQuad
    static constexpr int kOptionStarted = 1;
    static constexpr int kOptionNotStarted = 2;

    CFreeAngleCropTool() = default;
    ~CFreeAngleCropTool() override;

    void SetView(CEditDIBView* view) override { m_view = view; }
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    // Pick mode: the tool keeps the mouse and shows the cross.
    void SetMode(int pick) override { m_gestures.SetPickMode(pick != 0); }
    void SetOption(int kind, void* value) override;
    // The dialog's quadrilateral over the picture: its sides and the eight points one grabs.
    void Draw(wxDC& dc) override;
    // Shows the quadrilateral again after the dialog changed it.
    void Redraw();
    const FreeAngleCropGestures& Gestures() const { return m_gestures; }

private:
    void ShowCursor(int cursor);

    CEditDIBView* m_view = nullptr;
    FreeAngleCropGestures m_gestures{*this};
    std::map<int, wxCursor> m_resourceCursors;
};
