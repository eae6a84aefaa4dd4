// The window on which every edit is shown and done: the canvas (CLayerView) with a filter
// preview drawn in place of its image, where the full image would be (Edit/EditViewPlacement.h),
// or fitted with a margin; every mouse, wheel, key, focus and cursor message offered first to the
// active view tool, then to the edit manager's host, then to the canvas
// (Edit/EditViewRouting.h); the grid, one line of text and the tool's overlay painted into the
// same back buffer as the picture; scrolling mirrored to a linked view. It owns none of its
// collaborators: tool, grid, linked view, manager, listener.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dcmemory.h>

#include "Edit/EditViewPlacement.h"
#include "Edit/EditViewRouting.h"
#include "EditUI/LayerView.h"

namespace test_events {
class Event;
}
class CEditMgr;
class CEditViewTool;
class CFilterGrid;
class IHostAppCB;
class IViewTabNavigation;

// Told after every scroll step of the view.
class IEditViewScrollListener {
public:
    virtual ~IEditViewScrollListener() = default;
    virtual void OnViewScrolled(class CEditDIBView* view) = 0;
};

// Layer contents call it around their edits when the view has no edit manager.
class ILayerEditingCallback {
public:
    virtual ~ILayerEditingCallback() = default;
    virtual void BeginLayerEditing() = 0;
    virtual void EndLayerEditing() = 0;
};

class CEditDIBView : public CLayerView, private IEditViewRouteTarget {
public:
    static constexpr int kMarginPattern = 27231;  // bitmap resource of the fitted drawing's margin

    CEditDIBView();
    CEditDIBView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, const wxString& name = "CEditDIBView");
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, const wxString& name = "CEditDIBView");
    ~CEditDIBView() override;

    // The tool's SetView is called with this view.
    void SetTool(CEditViewTool* tool);
    CEditViewTool* GetTool() const { return m_tool; }
    void SetEditMgr(CEditMgr* manager) { m_editMgr = manager; }
    CEditMgr* GetEditMgr() const { return m_editMgr; }
    // The view that scrolls along with this one (not owned). Whichever of the two goes first, the
    // other is left without a partner, never with a dangling one.
    void SetPartnerView(CEditDIBView* view);
    CEditDIBView* GetPartnerView() const { return m_linkedView; }
    void SetLinkedView(CEditDIBView* view) { SetPartnerView(view); }
    CEditDIBView* GetLinkedView() const { return m_linkedView; }
    // The tool the edit manager made (not owned); a new one is initialised with this view, the
    // one replaced is neither told nor deleted.
    void SetViewTool(CEditViewTool* tool) { SetTool(tool); }
    CEditViewTool* GetViewTool() const { return m_tool; }
    // A picture laid over the image by the tools that keep one (the selection page's mask, shown
    // while its button is held); the paint shows it in the image's place when it has its size.
    void SetOverlayImage(CDIBPtr image) { m_overlayImage = std::move(image); }
    int HasOverlayImage() const { return m_overlayImage.IsNull() ? 0 : 1; }
    // The caption the view shows at its top while its caption is shown.
    void SetCaption(const std::wstring& text) { SetOverlayText(text); }
    void ShowCaption(int show) { ShowOverlayText(show); }
    const std::wstring& GetCaption() const { return m_overlayText; }
    int IsCaptionShown() const { return m_showText; }
    // ScrollBy; with follow 0 neither the partner nor the scroll listener hears of the scroll.
    void ScrollByEx(int dx, int dy, int follow) { ScrollByUnlinked(dx, dy, follow); }
    // The averaged drawing of pictures shown below 100 % (the cached drawing starts again).
    void SetScaledDrawing(int on) { SetHighQualityZoomOut(on); }
    void SetFilterGrid(CFilterGrid* grid) { m_grid = grid; }
    CFilterGrid* GetFilterGrid() const { return m_grid; }
    void SetOverlayText(const std::wstring& text);
    void ShowOverlayText(int show);

    // Clears the rescale flag, takes the image and its flags, remembers the zoom ratio and
    // invalidates; always 1.
    int SetPreviewImage(CDIBPtr image, int fullWidth, int fullHeight, int atCurrentZoom);
    CDIBPtr GetPreviewImage() const { return m_preview; }
    void SetPreviewZoom(int num, int den);
    // The preview zoom, and the view's zoom set to it (its centre kept).
    void SetZoomWithPreview(int num, int den, BOOL notify);
    void SetRescaleFactors(double sx, double sy);
    int GetImageWidth() const;
    int GetImageHeight() const;
    void SetWheelHook(int wanted) { m_router.wheelHookWanted = wanted; }
    void SetRefreshTarget(int second) { m_router.refreshTarget = !second; }
    // ScrollBy; unless withLinks, the linked view and the listener sit out the call.
    void ScrollByUnlinked(int dx, int dy, int withLinks);
    // The names the preview bar and the view tabs call these by.
    void SetZoomLevel(int num, int den, BOOL updateBrush) { SetZoom(num, den, updateBrush); }
    void SetCaptionText(const std::wstring& text) { SetOverlayText(text); }
    void ShowCaptionFlag(BOOL show) { ShowOverlayText(show); }
    void ScrollByLinked(int dx, int dy, BOOL withLinked) { ScrollByUnlinked(dx, dy, withLinked); }
    // The preview into `dc` through the back buffer; tools that paint the whole view call it.
    void DrawPreview(wxDC& dc, const wxRect& paintRect);

    // What the owners switch (the edit manager, the batch main page's paint flag A).
    void SetFitMode(int fit);
    int IsFitMode() const { return m_fit; }
    void SetRescale(int rescale) { m_rescale = rescale; }
    void SetForwardToHost(int forward) { m_router.forwardToHost = forward; }
    void SetForwardKeys(int forward) { m_router.forwardKeys = forward; }
    // While either is clear nothing is painted; the view paints once both are set again.
    void SetPaintEnabledA(int enabled);
    void SetPaintEnabledB(int enabled);
    void SetLayerEditingCallback(ILayerEditingCallback* callback) { m_layerEditing = callback; }
    ILayerEditingCallback* GetLayerEditingCallback() const { return m_layerEditing; }
    void SetScrollListener(IEditViewScrollListener* listener) { m_scrollListener = listener; }

    // The tab manager switched this (second) view in for a press of the main view: it pans from
    // the point until the release, which switches the main view back.
    void TakeOverPan(int x, int y);
    int IsNavigating() const { return m_router.IsNavigating(); }
    // The view holding the program's wheel hook, if any.
    static CEditDIBView* GetWheelHookView();

    void ScrollBy(int dx, int dy) override;
    void OnHScroll(int action, int thumb) override;
    void OnVScroll(int action, int thumb) override;
    void Paint(wxDC& dc, const wxRect& area) override;

    // Whether the zoomed image exceeds the window (also the router's question).
    bool IsScrollable() override { return CLayerView::IsScrollable() != 0; }
    using CLayerView::IsScrollable;

protected:
    void OnLButtonDown(int flags, int x, int y) override;
    void OnLButtonUp(int flags, int x, int y) override;
    void OnRButtonDown(int flags, int x, int y) override;
    void OnRButtonUp(int flags, int x, int y) override;
    void OnLButtonDblClk(int flags, int x, int y) override;
    void OnMouseMove(int flags, int x, int y) override;
    void OnKeyMessage(wxKeyEvent& event) override;
    void OnSizeChanged() override;
    void OnMouseLeftWindow() override;
    // The guide grid over the plain picture, as over a preview.
    void PaintOverPicture(const CanvasPixels& pixels, const RECT& picture) override;
    const CDIBPtr& PaintedImage() const override;

private:
    void Init();
    void DrawFitted(wxDC& dc);
    // The picture, grid, fill, text and tool into the back buffer, then one copy to `dc`.
    void Compose(wxDC& dc, const RECT& paint, const PreviewDrawing& at, bool fitted);
    wxMemoryDC* BackBuffer();
    const CDIBPtr& DisplayPreview();
    void OnWheelEvent(wxMouseEvent& event);
    void OnRightDoubleClick(wxMouseEvent& event);
    void OnKeyUpEvent(wxKeyEvent& event);
    void OnKillFocusEvent(wxFocusEvent& event);
    void OnSetCursorEvent(wxSetCursorEvent& event);
    void Base(ViewMouse message, int flags, int x, int y, bool handling);
    void Deliver(ViewMouse message, int flags, int x, int y);
    IHostAppCB* Host() const;
    IViewTabNavigation* Tabs() const;
    const wxCursor& PanCursor(int resource);

    // The router's questions and calls.
    bool HasTool() override { return m_tool != nullptr; }
    int ToolMouse(ViewMouse message, int flags, int x, int y) override;
    int ToolWheel(int flags, int delta, int x, int y) override;
    int ToolMouseLeave() override;
    int ToolSetCursor(int hitTest, int message) override;
    int ToolKillFocus() override;
    int ToolState() override;
    bool HasEditMgr() override { return m_editMgr != nullptr; }
    bool HasHost() override { return Host() != nullptr; }
    int HostCaptured() override;
    void HostButtonDown(int flags, int x, int y) override;
    void HostButtonUp(int flags, int x, int y) override;
    void HostMouseMove(int flags, int x, int y) override;
    void HostSetCursor(int hitTest, int message) override;
    bool DevelopLayout() override;
    bool RefreshSuspended() override;
    void RefreshPreviews(int main, int second, int now, int keep) override;
    void RefreshAfterScroll(int main, int second) override;
    bool HasTabs() override { return Tabs() != nullptr; }
    bool ShowsSecondView() override;
    void SwitchToSecondView(int show) override;
    void SecondViewTakesPan(int x, int y) override;
    void ScrollActiveView(bool vertical, int code, int position) override;
    bool HasLayerController() override { return GetLayerController() != nullptr; }
    bool HasImage() override { return !GetImage().IsNull(); }
    void BaseMouse(ViewMouse message, int flags, int x, int y, bool handling) override;
    int BaseSetCursor() override { return 0; }
    void BaseKeyDown(int key, int flags, int repeat) override;
    void BaseSize() override {}  // the canvas laid itself out before OnSizeChanged
    void BaseScrollBar(bool vertical, int code, int position) override;
    void BaseScrollBy(int dx, int dy) override { CLayerView::ScrollBy(dx, dy); }
    void DefaultHandling() override;
    void SetPanCursor(int resource) override;
    void SetArrowCursor() override;
    bool TrackLeave() override { return true; }  // the toolkit always reports the leave
    void InstallWheelHook() override;
    void RemoveWheelHook() override;
    void PostKeyToMainWindow(bool down, int key, int flags, int repeat) override;
    void InvalidateAll(bool erase, bool update) override;
    int GridShown() override;
    void ShowGrid(int shown) override;
    void ScrollLinkedView(int dx, int dy) override;
    void TellScrollListener() override;
    int ShowsText() override { return m_showText; }

    // In the order of the view's own fields; the routing's flags and state live in m_router.
    int m_fit = 0;
    CDIBPtr m_preview;
    int m_spansFullWidth = 0;
    int m_spansFullHeight = 0;
    int m_atCurrentZoom = 0;
    int m_rescale = 0;
    wxCursor m_panCursor;
    int m_previewNum = 1, m_previewDen = 1;
    CEditMgr* m_editMgr = nullptr;
    CEditDIBView* m_linkedView = nullptr;
    CEditViewTool* m_tool = nullptr;
    CFilterGrid* m_grid = nullptr;
    CEditViewRouter m_router{*this};
    std::wstring m_overlayText;
    double m_rescaleX = 1, m_rescaleY = 1;
    double m_ratioAtPreview = 0;
    int m_showText = 0;
    ILayerEditingCallback* m_layerEditing = nullptr;
    int m_paintEnabledA = 1;
    IEditViewScrollListener* m_scrollListener = nullptr;
    int m_paintEnabledB = 1;
    CDIBPtr m_overlayImage;

    // Not among the fields above: what the window needs besides.
    bool m_missedPaint = false;
    wxCursor m_openHand, m_closedHand;  // cursors 26162 and 26163
    CDIBPtr m_displayed;           // the preview converted for display (16-bit previews)
    CDIBPtr m_displayedFrom;
    wxBitmap m_backBitmap;         // the back buffer, the client's size
    std::unique_ptr<wxMemoryDC> m_backDC;
    wxKeyEvent* m_key = nullptr;   // the key message being routed
    wxWindow* m_focusWindow = nullptr;  // the window taking the focus, while it is routed
    std::vector<CEditDIBView*> m_partneredBy;  // the views whose partner this one is
};

// Where the image rectangle shows on the screen, in the coordinates of the view's top window (as a
// program test clicks there).
RECT ImageRectInTopWindow(const CEditDIBView& view, const RECT& image);
// Adds to a tool's test event where its image rectangle shows ("left", "top", "right", "bottom":
// ImageRectInTopWindow) and the rectangle itself ("imageLeft" … "imageBottom"); the screen
// rectangle is returned.
RECT AddImageRectFields(test_events::Event& event, const CEditDIBView& view, const RECT& image);
