// The batch main page's rendering preview: the batch views' tab window, whose first view shows the
// source and whose second the result, filled by the preview renderer's thread through events; its
// stepping buttons move through the page's files; the progress popup that a render longer than
// 750 ms shows. The renderer and its rules live in the batch engine library;
// this window only owns the timers and puts the images it is handed into its views.
#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "BatchEngine/BatchPreviewRenderer.h"
#include "BatchUI/BatchPreview.h"
#include "ControlsUI/ControlEvents.h"

class CBatchContext;
class CBatchViewTabManager;
class CEditDIBView;
class wxGauge;
class wxStaticText;

// The render thread's events on the user-interface thread; the payload is the BatchPreviewEvent.
wxDECLARE_EVENT(EVT_BATCH_PREVIEW_RENDERED, wxThreadEvent);

// The small progress popup of a long render, at the bottom-left corner of its parent.
class CBatchProcessPopupProgress : public wxPanel {
public:
    static constexpr int kCancelTextID = 3541;
    explicit CBatchProcessPopupProgress(wxWindow* parent);
    void SetText(const wxString& text);
    // Range 0 to 100, position 0.
    void Reset();
    // Ignored above 100 and while hidden.
    void SetProgress(int percent);
    int GetProgress() const;
    // Shown at the bottom-left corner of the parent's client area, keeping its own size.
    void ShowAtCorner();

private:
    wxGauge* m_bar = nullptr;
    wxStaticText* m_text = nullptr;
};

class CBatchRenderingPreview : public wxPanel,
                               public IBatchPreview,
                               public IBatchPreviewSink,
                               public IBatchPreviewTimers {
public:
    CBatchRenderingPreview(wxWindow* parent, CBatchContext* context);
    ~CBatchRenderingPreview() override;

    // ---- IBatchPreview ----
    wxWindow* GetWindow() override { return this; }
    void SetPreviewItem(const DirEntryRefCountPtr& item) override;
    DirEntryRefCountPtr GetPreviewItem() const override;
    bool IsSourcePending() const override;
    CDIBPtr GetPreviewImage() override;
    void RequestRender(const BatchRenderRequest& request, bool delayed) override;
    void StopRenderTimer() override;
    void CancelToolRefresh() override;
    void Stop() override;
    void SetSecondView(bool shown) override;
    void ShowSourceView(bool source) override;
    bool IsSourceViewShown() const override;
    void SetViewLabel(const std::wstring& text) override;
    void EnableZoomControls(bool enable) override;
    void EnableCompareButton(bool enable) override;
    void EnablePreviousNext(bool previous, bool next) override;
    void SelectRow(int row, bool tabHasTool) override;
    void SetFileCount(int count) override;
    void ResetLceAutoValues() override;
    void SetViewTool(CEditViewTool* tool) override;
    void BeginLayering() override;
    void EndLayering() override;
    bool IsLayered() const { return m_layered; }

    // ---- For the tests ----
    CBatchPreviewRenderer* GetRenderer() const { return m_renderer.get(); }
    CBatchProcessPopupProgress* GetPopup() const { return m_popup; }
    CBatchViewTabManager* GetViewTabs() const { return m_tabs; }
    CEditDIBView* GetSourceView() const;
    CEditDIBView* GetResultView() const;
    // The edit view that stands for the result view while a tool is set.
    CEditDIBView* GetToolView() const { return m_toolView; }
    // Another clock for the page's timers (null: the window's own); the test then expires them
    // with TimerExpired.
    void SetTimers(IBatchPreviewTimers* timers) { m_seam = timers; }
    void TimerExpired(int id);
    // A tool refresh waiting for the drag on the tool's view to end.
    bool IsToolRefreshHeld() const { return m_toolRefreshHeld; }

    // ---- The renderer's sink and timers (any thread) ----
    void OnPreviewEvent(BatchPreviewEvent event) override;
    void StartTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;

private:
    void OnRendered(wxThreadEvent& event);
    void OnResultClicked(wxMouseEvent& event);
    void OnTabsNotice(CControlEvent& event);
    void ShowViews();
    // The tool's view shows the preview picture, and the tool is laid over it again.
    void ShowToolPicture();
    // Lays the tool over the new picture, and with `tellTab` lets the tab place it again; while a
    // drag on the tool's view holds the mouse this waits for the release, since laying the tool
    // anew drops the layer being dragged.
    void RefreshToolPicture(bool tellTab);
    void RefreshHeldToolPicture();
    wxTimer* TimerOf(int id);

    CBatchContext* m_context;
    std::unique_ptr<CBatchPreviewRenderer> m_renderer;
    IBatchPreviewTimers* m_seam = nullptr;
    wxTimer m_startTimer, m_popupTimer, m_toolTimer;
    wxStaticText* m_label = nullptr;
    CBatchViewTabManager* m_tabs = nullptr;
    CEditDIBView* m_toolView = nullptr;
    CEditViewTool* m_tool = nullptr;
    CBatchProcessPopupProgress* m_popup = nullptr;
    bool m_secondView = true;
    int m_row = CBatchPreviewRenderer::kFinalRow;  // the row on show, for the test log
    bool m_showSource = false;
    bool m_toolRefreshHeld = false, m_heldRefreshTellsTab = false;
    // The layered preview: the views' zoom before it began, to be given back at its end.
    bool m_layered = false, m_zoomResetPending = false;
    int m_savedZoom = 100;
};
