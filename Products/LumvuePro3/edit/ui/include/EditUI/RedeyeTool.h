// The box on the edit view that the red-eye correction works inside. The box is a layer of a
// stack over the picture, so that the canvas draws its frame and the layer controller moves and
// resizes it. A click on the picture moves the box onto the eye the red-eye search finds there;
// a drag outside the box draws a new box; after either the edit manager applies the correction.
// The red-eye page reads the box when it renders and hands its choices on. The tool sends no
// events.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/weakref.h>

#include "Edit/FilterCB.h"
#include "Edit/Layer.h"
#include "Edit/ToolLayerStack.h"
#include "Edit/RedEyePageModel.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"


class CRedeyeTool : public CEditViewTool, public CLayerHandler, public CLayerContent, public IRedEyeMarkTool {
public:
    static constexpr ToolGuid kId{0x94B0599A, 0xC9A2, 0x4A0D, {0xB6, 0xF4, 0x3D, 0x72, 0xA1, 0x10, 0x67, 0x67}};
    static constexpr const wchar_t* kNoEyeText = L"No red eye was found where you clicked.";

    // The eye under an image point of the picture: its rectangle (image pixels), or false.
    using Locator = std::function<bool(const CDIBPtr& picture, POINT at, RECT* eye)>;

    // `manager` applies the correction, re-renders the previews and shows the status text; it
    // outlives the tool.
    explicit CRedeyeTool(IFilterCB* manager);
    // The stack goes first, while the box's content and handler (this tool) still exist.
    ~CRedeyeTool() override;
    // The red-eye search of the effects library by default.
    void SetLocator(Locator locator) { m_locator = std::move(locator); }

    // A new stack over the view's picture; the box takes the selection's bounds (clearing the
    // selection), else it starts at the origin with no size.
    void SetView(CEditDIBView* view) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;

    // (x, y, x + width, y + height) in image pixels; empty while the box has no size.
    RECT GetBoxRect() const;
    // The box onto `rect`, each edge kept inside the part of the picture the view shows.
    void SetBoxRect(const RECT& rect);
    void SetAmount(int amount) override;
    void SetShowOutline(int show) override;
    void SetColorIndex(int index) override;
    void SetCustomColor(COLORREF colour) override;
    void SetBoxIdle(int idle) { m_boxIdle = idle; }
    int IsBoxIdle() const { return m_boxIdle; }
    int GetAmount() const { return m_amount; }
    int GetShowOutline() const { return m_showOutline; }
    int GetColorIndex() const { return m_colorIndex; }
    COLORREF GetCustomColor() const { return m_customColor; }
    void SetAutoDetect(int on) { m_autoDetect = on; }
    // The box layer's pictures made again at the box's size (nothing while it has none), then the
    // previews re-rendered.
    void RefreshBox();
    CLayer* GetBoxLayer() const { return m_box; }
    CToolLayerStack* GetLayerStack() const { return m_stack.get(); }

    // What the red-eye page asks of it.
    void InitMark() override { SetView(nullptr); }
    RECT GetMarkRect() const override { return GetBoxRect(); }
    void SetReady(int ready) override { SetBoxIdle(ready); }

    // The layer's content: the box's size (a 0 becomes 1).
    void Resize(int width, int height) override;
    // The layer's handler: moving and resizing clear the idle flag until they end.
    void OnBeginMove(const RECT*) override { SetBoxMoving(true); }
    void OnEndMove(const RECT*) override { SetBoxMoving(false); }
    void OnBeginResize(const RECT*) override { SetBoxMoving(true); }
    void OnEndResize(const RECT*) override { SetBoxMoving(false); }

private:
    void SetBoxMoving(bool moving);
    // The box's pictures made again and the stack redrawn.
    void BoxChanged();
    // The stack composed again where it changed.
    void Redraw();
    RECT VisibleImageRect() const;

    POINT m_press{-1, -1};        // image pixels; -1, -1 while no press is recorded
    POINT m_pressClient{-1, -1};
    wxWeakRef<CEditDIBView> m_view;
    int m_boxWidth = 100, m_boxHeight = 100;
    int m_boxIdle = 1;
    int m_amount = 0;
    bool m_armed = false;  // a press outside the box that may still become a new box
    int m_colorIndex = 0;
    COLORREF m_customColor = 0;
    int m_showOutline = 0;
    int m_autoDetect = 1;

    IFilterCB* m_manager;
    Locator m_locator;
    std::unique_ptr<CToolLayerStack> m_stack;
    CLayer* m_box = nullptr;
};
