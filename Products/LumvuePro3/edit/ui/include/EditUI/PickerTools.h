// Three small view tools with which a page picks a value on the edit view instead of typing it:
// an angle from a drawn line (rotate and straighten), a point as fractions of the image (a
// preview point), and the colour under an eyedropper with its floating readout. Each reports to
// its observers through Notify; the data lives only during the call.
#pragma once

#include <optional>
#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/cursor.h>
#include <wx/weakref.h>

#include "Edit/FilterCB.h"
#include "EditUI/ColorSelectInfo.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

// Event 6 with a pointer to the angle in degrees (double, -90..90) when a line was drawn.
class CRotateAngleTool : public CEditViewTool {
public:
    static constexpr ToolGuid kId{0x42FAE5C0, 0xEED8, 0x46D7, {0xBB, 0xE7, 0x69, 0x27, 0x87, 0xBC, 0x2F, 0xB1}};
    static constexpr int kAngleEvent = 6;
    static constexpr UINT kCursorA = 26132, kCursorB = 26131;

    CRotateAngleTool();
    ~CRotateAngleTool() override;

    void SetView(CEditDIBView* view) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    void Draw(wxDC& dc) override;

    // Inactive, every handler declines at once.
    void SetActive(int active);
    // 0 cursor A, 1 cursor B, 2 the cross, else the arrow; the dialog writes it.
    void SetCursorMode(int mode) { m_cursorMode = mode; }
    bool IsDrawing() const { return m_capture; }

private:
    void InvalidateLine();

    wxWeakRef<CEditDIBView> m_view;
    bool m_capture = false;
    POINT m_start{}, m_end{};
    int m_cursorMode = 3;
    wxCursor m_cursorA, m_cursorB;
    int m_active = 0;
};

// Event 4 with a pointer to two doubles {x / width, 1 - y / height} of the image point.
class CPointSelectTool : public CEditViewTool {
public:
    static constexpr ToolGuid kId{0x8E7EA6F1, 0x853E, 0x4320, {0x9C, 0xE0, 0xE0, 0x51, 0x88, 0x58, 0x10, 0x08}};
    static constexpr int kPointEvent = 4;

    void SetView(CEditDIBView* view) override { m_view = view; }
    int OnLButtonDown(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    // Nonzero: dragging picks, and the tool owns the mouse.
    void SetMode(int mode) override { m_pickMode = mode; }
    // The point at the centre of the view's window; 0 without a view.
    int PickCentre();

private:
    void PickPoint(int x, int y);

    wxWeakRef<CEditDIBView> m_view;
    int m_pickMode = 0;
};

// Events 1 (left button) and 8 (hover) with a pointer to the sampled colour: three bytes blue,
// green, red, or in sample mode 4 four 16-bit channels in the image's order. The page answers
// with SetColourValues, which the readout beside the pointer shows.
class CColorSelectTool : public CEditViewTool {
public:
    static constexpr ToolGuid kId{0x8E7EA6F1, 0x853E, 0x4320, {0x9C, 0xE0, 0xE0, 0x51, 0x88, 0x58, 0x10, 0x07}};
    static constexpr int kPickedEvent = 1, kHoverEvent = 8;
    static constexpr int kSixteenBitMode = 4;
    static constexpr UINT kCursor2 = 26100, kCursor13 = 26104, kCursor4 = 26101;
    static constexpr int kReadoutDx = 24, kReadoutDy = -31;

    CColorSelectTool();
    ~CColorSelectTool() override;

    void SetView(CEditDIBView* view) override { m_view = view, m_viewOrigin.reset(); }
    int OnLButtonDown(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnMouseLeave() override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    // The cursor state: 1 to 4 choose a cursor and keep the mouse.
    void SetState(int state) override { m_state = state; }
    int GetState() override { return m_state; }
    // The sample mode (3; 4 for images of 16 bits per channel).
    void SetValue(int mode) override { m_sampleMode = mode; }
    int GetValue() override { return m_sampleMode; }
    // Kind 0: the int pointed to becomes the option (nonzero: no arrow in states without cursor).
    void SetOption(int kind, void* value) override;

    void SetColourValues(int red, int green, int blue);
    CColorSelectInfo* GetReadout() const { return m_readout; }

private:
    void CreateInfoWindow(wxWindow* parent);
    void HideReadout();
    void SampleColour(int x, int y, int flags);

    wxWeakRef<CEditDIBView> m_view;
    int m_state = 0;
    wxCursor m_cursor2, m_cursor13, m_cursor4;
    int m_sampleMode = 3;
    int m_option = 0;
    wxWeakRef<CColorSelectInfo> m_readout;
    POINT m_last{-1, -1};
    // The view's client origin on the screen, asked once while the pointer stays over the view:
    // asking the display at every move would cost a round trip each time.
    std::optional<wxPoint> m_viewOrigin;
};
