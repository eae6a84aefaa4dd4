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

class IFilterBase {
public:
    virtual ~IFilterBase() = default;

    /*  1 */ virtual void GetFilterInfo(FilterInfo* /*info*/, IFilterCB* /*manager*/) {}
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
    /* 11 */ virtual void SelectPage(int /*index*/) {}
    /* 13 */ virtual void KeepCurrentPageOnly() {}
    /* 14 */ virtual void OnApplied() {}
    /* 15 */ virtual int HasChanges(int /*keepOpen*/) { return 0; }
    /* 16 */ virtual int IsPending() { return 0; }
    /* 17 */ virtual void OnClosing() {}
    /* 18 */ virtual void NothingToApply() {}
    /* 19 */ virtual void SetPixelFormat(int /*code*/) {}
    /* 20 */ virtual void BeginApply() {}
    /* 22 */ virtual void Refresh() {}
    /* 27 */ virtual int HasOwnHistory() { return 0; }
    /* 28 */ virtual void SetPageArgument(int /*argument*/) {}
    /* 29 */ virtual int ReopenEffects() { return 0; }
    /* 30 */ virtual void SetHint(const std::wstring& /*text*/) {}
    /* 32 */ virtual int WantsHistogram() { return 0; }
    /* 34 */ virtual int ManagesApplyButton() { return 0; }
    /* 35 */ virtual int PageCommand35() { return 0; }
    /* 36 */ virtual int PageCommand36() { return 1; }
    /* 38 */ virtual void PageCommand38(int /*value*/) {}
    /* 40 */ virtual int GetQualityMode() { return 3; }
    /* 41 */ virtual int PageCommand41() { return 0; }
    /* 42 */ virtual int PageCommand42() { return 0; }
    /* 43 */ virtual int PageCommand43(int /*value*/) { return 0; }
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
    virtual void ShowButton(int /*index*/, int /*show*/) {}
    virtual void SetOptions(int /*first*/, int /*second*/) {}
    virtual void SavePreviewBarState() {}
    virtual void RestorePreviewBarState() {}
    virtual void HoldRedraw(bool /*hold*/) {}
};
