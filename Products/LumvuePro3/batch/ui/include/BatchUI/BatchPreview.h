// What the batch main page asks of its preview: the file on preview, renders of the source, of
// the image as the selected operation leaves it, or of the final image, the source and result
// views, and the zoom, compare, previous and next controls. The page shows the rendering preview;
// tests put their own in through SetBatchPreviewFactory.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/panel.h>

#include "Data/DirEntry.h"
#include "ImageLib/DIB.h"

class CBatchContext;
class CBatchLCE;
class CEditViewTool;
class wxButton;
class wxStaticText;

// What a render is for: the input of the selected operation changed, the result of the selected
// operation or the final image is wanted.
struct BatchRenderRequest {
    bool inputChanged = false;
    bool resultWanted = false;
    bool finalWanted = false;
    bool operator==(const BatchRenderRequest&) const = default;
};

// The preview's previous and next buttons (posted to the page, in this order).
wxDECLARE_EVENT(EVT_BATCH_PREVIEW_PREVIOUS, wxCommandEvent);
wxDECLARE_EVENT(EVT_BATCH_PREVIEW_NEXT, wxCommandEvent);

class IBatchPreview {
public:
    virtual ~IBatchPreview() = default;
    virtual wxWindow* GetWindow() = 0;

    // Null clears the preview.
    virtual void SetPreviewItem(const DirEntryRefCountPtr& item) = 0;
    virtual DirEntryRefCountPtr GetPreviewItem() const = 0;
    // Whether the source of the file on preview is still to be decoded.
    virtual bool IsSourcePending() const = 0;
    // The image as it enters the selected operation, at the display scale; null without one.
    virtual CDIBPtr GetPreviewImage() = 0;

    // A render at once, or after the render timer when `delayed`.
    virtual void RequestRender(const BatchRenderRequest& request, bool delayed) = 0;
    virtual void StopRenderTimer() = 0;
    virtual void CancelToolRefresh() = 0;
    // Ends a running render and waits for it (Cancel, destruction).
    virtual void Stop() = 0;

    // The result view beside the source view, or the source view alone.
    virtual void SetSecondView(bool shown) = 0;
    virtual void ShowSourceView(bool source) = 0;
    virtual bool IsSourceViewShown() const = 0;
    virtual void SetViewLabel(const std::wstring& text) = 0;
    virtual void EnableZoomControls(bool enable) = 0;
    virtual void EnableCompareButton(bool enable) = 0;
    virtual void EnablePreviousNext(bool previous, bool next) = 0;
    // The row the page shows (-1 the source row, 0 to 12 an operation, -2 the final row) and
    // whether its tab shows a preview tool of its own.
    virtual void SelectRow(int /*row*/, bool /*tabHasTool*/) {}
    // How many files the page's list holds: without one nothing is rendered.
    virtual void SetFileCount(int /*count*/) {}
    // While set, a click on the result view reports the preview picture's pixel under it (blue,
    // green, red); a click beside the picture reports nothing. Empty: clicks pick nothing.
    using PixelPicked = std::function<void(const unsigned char bgr[3])>;
    virtual void SetPixelPicker(PixelPicked picked) { m_picked = std::move(picked); }
    const PixelPicked& GetPixelPicker() const { return m_picked; }
    // While set (not owned), the result view is an edit view showing the preview picture with the
    // tool over it; null gives the result view back. Previews without edit views ignore it.
    virtual void SetViewTool(CEditViewTool* /*tool*/) {}
    // The resize tool's layered preview: begun, both views show the picture the tool is handed at
    // 100 percent and the tool stands over it; ended, the zoom the views had comes back. Previews
    // without views ignore them.
    virtual void BeginLayering() {}
    virtual void EndLayering() {}
    // Called on the user-interface thread once the views settled after a render for a tab whose
    // tool shows the input: the tab then places its tool.
    void SetToolRefreshHandler(std::function<void()> handler) { m_toolRefresh = std::move(handler); }
    void ToolRefreshDue() {
        if (m_toolRefresh) m_toolRefresh();
    }
    // Called on the user-interface thread when the preview picture (GetPreviewImage) is new.
    void SetSourceChangedHandler(std::function<void()> handler) { m_sourceChanged = std::move(handler); }
    void SourceChanged() {
        if (m_sourceChanged) m_sourceChanged();
    }

    // The local contrast filter of the preview works its automatic values out again at its next
    // render; previews without filters ignore it.
    virtual void ResetLceAutoValues() {}
    // Called on the user-interface thread with the local contrast filter's automatic values after
    // a render ran it.
    using LceAutoValues = std::function<void(const CBatchLCE&)>;
    void SetLceAutoValuesHandler(LceAutoValues handler) { m_lceAutoValues = std::move(handler); }
    void LceAutoValuesDue(const CBatchLCE& values) {
        if (m_lceAutoValues) m_lceAutoValues(values);
    }

private:
    PixelPicked m_picked;
    LceAutoValues m_lceAutoValues;
    std::function<void()> m_sourceChanged;
    std::function<void()> m_toolRefresh;
};

using BatchPreviewFactory = std::function<std::unique_ptr<IBatchPreview>(wxWindow* parent)>;
// Replaces the factory of the page's preview (empty: the rendering preview); the old one.
BatchPreviewFactory SetBatchPreviewFactory(BatchPreviewFactory factory);
// The factory's preview, else the rendering preview over the context's engine and operation set
// (the placeholder without a context).
std::unique_ptr<IBatchPreview> MakeBatchPreview(wxWindow* parent, CBatchContext* context = nullptr);

// The placeholder: a frame showing the view's label, the previous and next buttons that work, and
// no picture.
class CBatchPreviewPlaceholder : public wxPanel, public IBatchPreview {
public:
    explicit CBatchPreviewPlaceholder(wxWindow* parent);

    wxWindow* GetWindow() override { return this; }
    void SetPreviewItem(const DirEntryRefCountPtr& item) override { m_item = item; }
    DirEntryRefCountPtr GetPreviewItem() const override { return m_item; }
    bool IsSourcePending() const override { return false; }
    CDIBPtr GetPreviewImage() override { return {}; }
    void RequestRender(const BatchRenderRequest&, bool) override {}
    void StopRenderTimer() override {}
    void CancelToolRefresh() override {}
    void Stop() override {}
    void SetSecondView(bool) override {}
    void ShowSourceView(bool source) override { m_source = source; }
    bool IsSourceViewShown() const override { return m_source; }
    void SetViewLabel(const std::wstring& text) override;
    void EnableZoomControls(bool) override {}
    void EnableCompareButton(bool) override {}
    void EnablePreviousNext(bool previous, bool next) override;

private:
    DirEntryRefCountPtr m_item;
    bool m_source = false;
    wxStaticText* m_label = nullptr;
    wxButton* m_previous = nullptr;
    wxButton* m_next = nullptr;
};
