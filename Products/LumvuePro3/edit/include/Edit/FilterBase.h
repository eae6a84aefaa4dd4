// What the edit manager asks of a filter group dialog, and of the filter host window that holds
// the open dialog and owns the manager's timers. The group dialogs and the host window implement
// them; the comment of each operation gives its position in the dialogs' interface. Every answer
// has a default, so that a dialog overrides only what it has.
#pragma once

#include <string>

#include "Edit/FilterCB.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

struct EditMaskBuffer;
struct CPresetItem;
class CFilterPageBase;
class IDefaultConfigListSet;
class wxWindow;

class IFilterBase {
public:
    virtual ~IFilterBase() = default;

    /*  1 */ virtual void GetFilterInfo(FilterInfo* /*info*/, IFilterCB* /*manager*/) {}
    /*  2 */ virtual int CreateSheet(wxWindow* /*parent*/, wxWindow** /*window*/) { return 0; }
    /*  3 */ virtual void SetSourceImage(const CDIBPtr& /*image*/) {}
    // The filter over `rect` of the source at zoom numerator / denominator: 1 done, 0 failed or
    // stopped by the callback (its answer 0).
    /*  4 */ virtual int Run(const CDIBPtr& /*source*/, CDIBPtr* /*result*/, RECT /*rect*/, int /*zoomNumerator*/,
                             int /*zoomDenominator*/, PixelProgressFunc /*progress*/, void* /*context*/,
                             int /*runOptions*/) {
        return 0;
    }
    /*  5 */ virtual std::wstring GetCaption(int /*forUndo*/) { return {}; }
    /*  6 */ virtual void TakeCaption(const std::wstring& /*caption*/) {}
    /*  7 */ virtual std::wstring GetName() { return {}; }
    /*  8 */ virtual int LoadSettings(CPresetItem* /*item*/, int /*flag*/) { return 0; }
    /*  9 */ virtual int StoreSettings(CPresetItem* /*item*/, int /*flag*/) { return 0; }
    /* 10 */ virtual int AddDefaultPresets(IDefaultConfigListSet* /*list*/) { return 0; }
    /* 11 */ virtual void SelectPage(int /*index*/) {}
    /* 12 */ virtual int GetPageCount() { return 1; }
    /* 13 */ virtual void KeepCurrentPageOnly() {}
    /* 14 */ virtual void OnApplied() {}
    /* 15 */ virtual int HasChanges(int /*keepOpen*/) { return 0; }
    /* 16 */ virtual int IsPending() { return 0; }
    /* 17 */ virtual void OnClosing() {}
    /* 18 */ virtual void NothingToApply() {}
    /* 19 */ virtual void SetPixelFormat(int /*code*/) {}
    /* 20 */ virtual void BeginApply() {}
    // The image the current page works on (histograms, format checks).
    /* 21 */ virtual void SetPageSourceImage(const CDIBPtr& /*image*/) {}
    /* 22 */ virtual void Refresh() {}
    /* 23 */ virtual int GetHelpId() { return 0; }
    /* 24 */ virtual int GetDefaultZoomLevel() { return 999999; }
    /* 25 */ virtual int GetDefaultPreviewBarState() { return 0; }
    /* 26 */ virtual void SelectLastUsedPreset() {}
    /* 27 */ virtual int HasOwnHistory() { return 0; }
    /* 28 */ virtual void SetPageArgument(int /*argument*/) {}
    /* 29 */ virtual int ReopenEffects() { return 0; }
    /* 30 */ virtual void SetHint(const std::wstring& /*text*/) {}
    /* 31 */ virtual void DevelopCapture(int /*value*/) {}
    /* 32 */ virtual int WantsHistogram() { return 0; }
    /* 33 */ virtual int QueryGroupFlag() { return 1; }
    /* 34 */ virtual int ManagesApplyButton() { return 0; }
    /* 35 */ virtual int DevelopNotify() { return 0; }
    /* 36 */ virtual int IsModified() { return 1; }
    /* 37 */ virtual void GroupHook() {}
    // Left empty: kept for a page kind this program does not have.
    /* 38 */ virtual void ReservedPageHook(int /*value*/) {}
    /* 39 */ virtual CFilterPageBase* GetCurrentPage() { return nullptr; }
    /* 40 */ virtual int GetQualityMode() { return 3; }
    // The current page's OnPageHook, OnHostMoved and OnHostKey.
    /* 41 */ virtual int PageHook() { return 0; }
    /* 42 */ virtual int OnHostMoved() { return 0; }
    /* 43 */ virtual int OnHostKey(int /*value*/) { return 0; }
    /* 44 */ virtual void DevelopSetValue(int /*first*/, int /*second*/) {}
    // The selections dialog takes the canvas's new mask; other dialogs leave it (0).
    /* 45 */ virtual int TakeMaskBuffer(EditMaskBuffer* /*buffer*/) { return 0; }
    // Whether ending the dialog asks the user first.
    virtual int NeedsConfirmation() { return 0; }
    // The bubble-text dialog redraws its text after each undo step.
    virtual void RefreshText() {}

    // The group descriptor the manager sets when it creates the dialog, and its way back.
    void SetGroup(std::wstring group, int argument) { m_group = std::move(group), m_groupArgument = argument; }
    std::wstring GetGroup() const { return m_group; }
    int GetGroupArgument() const { return m_groupArgument; }
    IFilterCB* m_manager = nullptr;

private:
    std::wstring m_group;
    int m_groupArgument = 0;
};

// The window in the edit panel that hosts the open dialog: its buttons, and the timers of the
// edit manager, whose every tick it hands to the manager's FilterImage.
class IFilterHostDialog {
public:
    virtual ~IFilterHostDialog() = default;
    virtual void SetTimer(int id, int milliseconds) = 0;
    virtual void KillTimer(int id) = 0;
    virtual void Attach(IFilterBase* /*dialog*/, const wchar_t* /*name*/) {}
    virtual void Detach() {}
    virtual void SetHostsDevelop(int /*develop*/) {}
    virtual void RefreshButtons() {}
    // The Apply button, for dialogs that leave it to the manager.
    virtual void EnableApply(int /*enable*/) {}
    virtual void ShowButton(int /*index*/, int /*show*/) {}
    virtual void SetOptions(int /*first*/, int /*second*/) {}
    virtual void SavePreviewBarState() {}
    virtual void RestorePreviewBarState() {}
    // The preview bar's toggle set as a click sets it; 0 when the host has none.
    virtual int CheckPreviewBar(int /*checked*/) { return 0; }
    virtual void HoldRedraw(bool /*hold*/) {}
    // Nonzero while the dialog shows the develop mode's layout.
    virtual int IsDevelopLayout() { return 0; }
};
