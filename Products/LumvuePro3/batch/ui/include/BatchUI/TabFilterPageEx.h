// The base of every batch operation tab: the editor's filter page with a batch layer on top. The
// layer has no preset strip and none of the editor's keys (a key goes to the main page), reaches
// the main page's operation records through the batch host, and moves values between the tab's
// controls and its operation record. A tab never changes an image: the preview and the run use
// the batch filters, which read the same record.
#pragma once

#include <wx/choice.h>
#include <wx/combobox.h>

#include "BatchWizard/BatchHostInterfaces.h"
#include "EditUI/TabFilterPage.h"

class CBatchProOperation;

// The topic of the batch pages without one of their own.
inline constexpr int kBatchDefaultHelpContext = 1500;

class CTabFilterPageEx : public CTabFilterPage {
public:
    explicit CTabFilterPageEx(int templateId);
    ~CTabFilterPageEx() override;

    // ---- What the editor's page asks, answered for the batch ------------------------------
    // Stores the filter host and describes the page: words 0 and 7, then the title.
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int AttachHost(FilterTabInfo* info, IFilterCB* host) { return GetTabInfo(info, host); }
    // The result is an unchanged copy of the source: the batch filters draw the preview.
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override { return LoadTitle(flag); }
    void GetSettings(std::wstring& text) override { text.clear(); }
    int HasPresets() override { return 0; }
    int GetHelpId() override { return GetHelpContextId(); }

    // ---- The batch layer -----------------------------------------------------------------
    // The tab's title from the language resources, at most 260 characters.
    virtual std::wstring LoadTitle(int flag) = 0;
    // The tab's help topic; 0 lets the main page open kBatchDefaultHelpContext.
    virtual int GetHelpContextId() { return 0; }
    void ActivateTool() { OnActivate(); }
    void DeactivateTool() { OnDeactivate(); }
    virtual void RefreshViewTool() {}
    virtual void SourceImageChanged() {}

    void SetBatchHost(IBatchProcessHostCB* host) { m_batchHost = host; }
    IBatchProcessHostCB* GetBatchHost() const { return m_batchHost; }
    // Fills the controls from the record; `initial` is set right after the tab was made, and
    // otherwise the tab asks for a new preview afterwards. Tabs clear `ready` meanwhile.
    virtual void LoadFromOperation(CBatchProOperation* operation, int initial) = 0;
    // Switches the operation on, unless the record is null or the tab is filling its controls;
    // tabs call this first and then write their values.
    virtual void StoreToOperation(CBatchProOperation* operation);
    // Whether the tab edits on the preview with a view tool, and whether the preview then still
    // shows the result.
    virtual int HasPreviewTool() { return 0; }
    virtual int PreviewShowsResult() { return 1; }
    virtual void SetPreviewZoom(int /*zoom*/, int /*base*/) {}
    virtual void SetAutoValues(const void* /*record*/) {}
    virtual void ResetAutoValues() {}

    int32_t IsReady() const { return ready; }

    // The preview's pixels per image pixel: 1.0 without a host or a preview image; else the
    // preview's width over the input's for a wide image, the heights otherwise (also for a
    // square one).
    double GetPreviewScale();
    int ToPreview(double value) { return int(value * GetPreviewScale() + 0.5); }
    int FromPreview(double value) { return int(value / GetPreviewScale() + 0.5); }
    // Selects the first item whose data is `data`; 0, with the selection unchanged, when none.
    static int SelectComboByData(wxItemContainer* combo, intptr_t data);
    static intptr_t GetComboSelectedData(wxItemContainer* combo);

protected:
    // Tabs whose layout is a sizer create their window with this from CreatePage: the tab fills
    // the main page's tab area and follows its size. 1 on success.
    int CreateFillingPanel(wxWindow* parent);

    int32_t ready = 1;  // 0 while the tab fills its controls: notifications then change nothing

private:
    // Keys go to the main page, not through the editor page's routes.
    void OnCharHook(wxKeyEvent& event);
    void OnParentSize(wxSizeEvent& event);

    IBatchProcessHostCB* m_batchHost = nullptr;
};
