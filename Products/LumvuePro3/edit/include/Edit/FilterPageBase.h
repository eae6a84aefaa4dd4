// The part of a filter page that needs no window: its operations in the order the sheets and the
// edit manager call them, with their defaults, its members, the render-request cache, the preset
// hooks and the release of its view tool. CTabFilterPage (EditUI) adds the window.
#pragma once

#include <string>

#include "Edit/FilterTabInfo.h"
#include "Edit/PagePresets.h"
#include "Edit/Subject.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

class IFilterCB;
class wxWindow;
struct EditMaskBuffer;

// The arguments of the last render a page made, so that the next one can keep its intermediate
// images when nothing changed.
struct FilterRenderRequest {
    int numerator = 0, denominator = 0;
    RECT rect{};
    int sourceKey = 0;  // a value of the source image: its pixel format or its size
    bool operator==(const FilterRenderRequest&) const = default;
};

class CFilterPageBase : public IObserver {
public:
    CFilterPageBase() = default;
    CFilterPageBase(const CFilterPageBase&) = delete;
    CFilterPageBase& operator=(const CFilterPageBase&) = delete;
    // Lets go of the host's view tool and filter grid.
    ~CFilterPageBase() override;

    // The page's operations; the comment of each gives its position.
    /*  1 */ virtual int CreatePage(wxWindow* parent) = 0;
    // Stores `host` and fills `info`; nonzero.
    /*  2 */ virtual int GetTabInfo(FilterTabInfo* info, IFilterCB* host) = 0;
    /*  3 */ virtual int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                             int denominator, PixelProgressFunc callback, void* context,
                                             int options) = 0;
    // At most kPageTitleLimit characters.
    /*  4 */ virtual std::wstring GetTitle(int flag) = 0;
    // Names the page's preset set.
    /*  5 */ virtual std::wstring GetDescription() { return GetTitle(0); }
    /*  6 */ virtual void LoadSettings(CPresetItem* /*item*/, int /*flag*/) {}
    /*  7 */ virtual int StoreSettings(CPresetItem* item, int flag);
    /*  8 */ virtual int AddDefaultPresets(IDefaultConfigListSet* /*list*/) { return 0; }
    /*  9 */ virtual void GetSettings(std::wstring& text) = 0;
    /* 10 */ virtual void GetSettingsText(std::wstring& text, int /*flag*/) { GetSettings(text); }
    /* 11 */ virtual void OnActivate() {}
    // Ends the host's view tool and filter grid; pages that override it call it last.
    /* 12 */ virtual void OnDeactivate() { ReleaseViewTool(); }
    /* 13 */ virtual int QueryReserved() { return 0; }
    /* 14 */ virtual void DevelopReset() {}
    /* 15 */ virtual void DevelopResume() {}
    /* 16 */ virtual void Reset() {}
    /* 17 */ virtual int HasEffect(int /*flag*/) { return 1; }
    /* 18 */ virtual int QueryPageFlag() { return 0; }
    /* 19 */ virtual int HasPresets() { return 1; }
    /* 20 */ virtual int IsThemed() { return m_themed; }
    /* 21 */ virtual void SetThemed(int themed) { m_themed = themed; }
    /* 22 */ virtual void ClearPresetSelection();
    /* 23 */ virtual void SetSourceImage(const CDIBPtr& /*image*/) {}
    /* 24 */ virtual void OnImageChanged() {}
    /* 25 */ virtual int GetHelpId() { return 0; }
    /* 26 */ virtual void SetStatusText(std::wstring /*text*/) {}
    /* 27 */ virtual void DevelopCapture(int /*value*/) {}
    /* 28 */ virtual void DevelopNotify() {}
    /* 29 */ virtual int IsModified() { return 1; }
    // Left empty: the sheet's forwarder (ReservedPageHook) is kept for a page kind we lack, so
    // nothing reaches it.
    /* 30 */ virtual void OnReservedHook(int /*value*/) {}
    /* 31 */ virtual int GetRenderMode() { return 3; }
    // Left empty: nothing calls it and no page has a use for it.
    /* 32 */ virtual void OnSpareHook() {}
    // What the host passes to the page (IFilterCB::PassPageHook); no page of ours needs it yet.
    /* 33 */ virtual void OnPageHook() {}
    // Nonzero: the E key goes to the host as a state of its own (the exposure pages).
    /* 34 */ virtual int HandlesEKey() { return 0; }
    /* 35 */ virtual void OnHostMoved() {}
    /* 36 */ virtual int OnHostKey(int /*key*/) { return 0; }
    /* 37 */ virtual void DevelopSetValue(int /*first*/, int /*second*/) {}
    // Takes the mask; the base deletes it.
    /* 38 */ virtual void SetSelectionMask(EditMaskBuffer* mask);

    void SetPreviewImage(const CDIBPtr& image) { m_preview = image; }
    const CDIBPtr& GetPreviewImage() const { return m_preview; }
    IFilterCB* GetHost() const { return m_host; }
    // The tool the page observes while it lives; null once the host deleted it.
    CSubject* GetTool() const { return IsAttachedTo(m_tool) ? m_tool : nullptr; }

    void RememberRenderRequest(int numerator, int denominator, const RECT& rect, int sourceKey) {
        m_lastRender = {numerator, denominator, rect, sourceKey};
    }
    bool IsSameRenderRequest(int numerator, int denominator, const RECT& rect, int sourceKey) const {
        return m_lastRender == FilterRenderRequest{numerator, denominator, rect, sourceKey};
    }
    // A render's answer: 1 and the request remembered when it gave `result`, else 0 and no
    // request kept.
    int AnswerRender(const CDIBPtr& result, int numerator, int denominator, const RECT& rect, int sourceKey);

    // The preset hooks of the sheet: 0 and nothing done without presets (HasPresets 0) or
    // before the preset controls exist.
    int LoadPresetSet(const std::wstring& setName);
    int SavePresetSet();
    int AddDefaultPresetsToControls();
    int StoreLastUsedPreset();
    int SelectLastUsedPreset();
    // The preset controls the page shows (not owned; null until they exist).
    void SetPresetControls(IPagePresets* presets) { m_presets = presets; }
    IPagePresets* GetPresetControls() const { return m_presets; }

protected:
    // Detaches from the host's current view tool, has the host delete it, then its filter grid.
    void ReleaseViewTool();

    IPagePresets* m_presets = nullptr;
    CSubject* m_tool = nullptr;  // the tool this page observes; set in OnActivate by pages
    IFilterCB* m_host = nullptr;
    CDIBPtr m_preview;
    FilterRenderRequest m_lastRender;
    int32_t m_themed = 1;
};
