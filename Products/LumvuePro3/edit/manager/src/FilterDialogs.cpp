// Edit mode's filter dialogs: the group table, opening and ending a dialog, its calls to the view
// and the host, the commit and the open dialog's own step history.
#include "EditManager/FilterDialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "Edit/CachedScaledImageFactory.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/FeatheredMask.h"
#include "Edit/FilterGrid.h"
#include "Edit/FilterPageBase.h"
#include "Edit/FilterGroupKeys.h"
#include "Edit/FilterGroupPlan.h"
#include "Edit/FilterRegistry.h"
#include "Edit/PreviewStep.h"
#include "EditEngines/MaskBlur.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/OperationNames.h"
#include "Viewer/HostCallbacks.h"

// The keys are the filter registry's own.
const std::array<FilterGroupClass, 25> kFilterGroupClasses = {{
    {TypeToKey(kGroupColor), L"CColorDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupSelections), L"CSelectionsDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupExposure), L"CExposureDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupSharpness), L"CSharpnessDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupNoise), L"CNoiseDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupEffects), L"CEffectsBrowserDlgParent", FilterDialogArgument::Manager},
    {TypeToKey(kGroupRotate), L"CRotateDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupResize), L"CResizeDlgParent", FilterDialogArgument::DialogArgument},
    {TypeToKey(kGroupBorders), L"CFramesAndBordersDlgParent", FilterDialogArgument::Argument},
    {TypeToKey(kGroupRedEye), L"CRedEyeDlgParent", FilterDialogArgument::None},
    {TypeToKey(kGroupCrop), L"CCropDlgParent", FilterDialogArgument::DialogArgument},
    {TypeToKey(kGroupBubbleText), L"CBubbleTextDlgParent", FilterDialogArgument::Argument},
    {TypeToKey(kGroupWatermark), L"CWatermarkDlgParent", FilterDialogArgument::Argument},
    {TypeToKey(kGroupDistort), L"CDistortDlg", FilterDialogArgument::Manager},
    {TypeToKey(kGroupNature), L"CNatureDlg", FilterDialogArgument::None},
    {TypeToKey(kGroupPainting), L"CPaintingDlg", FilterDialogArgument::Manager},
    {TypeToKey(kGroupEdges), L"CEdgesDlg", FilterDialogArgument::Manager},
    {TypeToKey(kGroupArtistic), L"CArtisticDlg", FilterDialogArgument::Manager},
    {TypeToKey(kGroupUserDefined), L"CUserDefinedDlg", FilterDialogArgument::None},
    {TypeToKey(kGroupEffectsColor), L"CEffectsColorDlg", FilterDialogArgument::Manager},
    {TypeToKey(kGroupLight), L"CLightDlg", FilterDialogArgument::None},
    {TypeToKey(kGroupHealingBrush), L"CDrawingToolDlgParent", FilterDialogArgument::DialogArgumentThenArgument},
    {TypeToKey(kGroupDistortCorrect), L"CDistortPerspectiveCorrectDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupDevelop), L"CDevelopDlg", FilterDialogArgument::Argument},
    {TypeToKey(kGroupLocalContrast), L"CLCEDlg", FilterDialogArgument::Argument},
}};

namespace {

constexpr int kToolNone = 0;

bool Is(const std::wstring& group, const wchar_t* identifier) { return group == identifier; }

// Keys, sheet names and titles for the test event log, whose readers match them as ASCII.
std::string Ascii(std::wstring_view text) {
    std::string ascii;
    for (const wchar_t c : text) ascii += c > 0 && c < 0x80 ? char(c) : '?';
    return ascii;
}

}  // namespace

// ---- filter groups --------------------------------------------------------------------------

void CEditDialogs::FreeMaskBuffer(EditMaskBuffer* buffer) {
    // The selections dialog keeps the buffer; no one else wants it.
    if (m_filter && Is(m_filter->GetGroup(), L"SELECTIONS") && m_filter->TakeMaskBuffer(buffer)) return;
    // Reached when no dialog is open, another group's dialog is open, or the selections dialog
    // declined the buffer. The caller gives the buffer up in each case and must not touch it
    // afterwards; a null buffer is harmless to the delete.
    delete buffer;
}

// Finds the group by an exact, case-sensitive match and has m_factory build the dialog; a null
// group is looked up as an empty name. The result is null, after a warning, when the name is not
// in the table, no factory is set or the factory makes nothing. The group name is set only after
// the factory returns, so a dialog cannot read it while it is being built.
std::unique_ptr<IFilterBase> CEditDialogs::CreateFilterGroupDialog(const wchar_t* group, int argument) {
    const std::wstring name = group ? group : L"";
    auto entry = std::find_if(kFilterGroupClasses.begin(), kFilterGroupClasses.end(),
                              [&](const FilterGroupClass& c) { return name == c.identifier; });
    if (entry == kFilterGroupClasses.end()) {
        Warn(L"Not implemented yet!");
        return nullptr;
    }
    if (!m_factory) {
        Warn(L"Not implemented yet!");
        return nullptr;
    }
    FilterDialogRequest request;
    request.className = entry->className;
    request.pixelFormat = m_pixelFormat;
    request.second = entry->second;
    request.argument = argument;
    request.dialogArgument = m_dialogArgument;
    request.manager = this;
    std::unique_ptr<IFilterBase> dialog = m_factory(request);
    // A group the program cannot make a dialog for yet says so, as an unknown identifier does.
    if (!dialog) Warn(L"Not implemented yet!");
    if (dialog) dialog->SetGroup(name, argument);
    return dialog;
}

// Without a working picture nothing is available. Past that the answer leans towards yes: a null
// or unknown group, or a missing registry, gives 1, and only a known type with a registry present
// is checked against the pixel format.
int CEditDialogs::IsFilterGroupAvailable(const wchar_t* group, int) {
    if (m_working.IsNull()) return 0;
    const int type = group ? KeyToType(group) : -1;
    if (type < 0 || type >= kFilterGroupCount || !m_registry) return 1;
    return m_registry->TypeSupportsFormat(type, m_pixelFormat) ? 1 : 0;
}

// The parameters shift by name here: this `page` becomes the other overload's `argument`, and
// `flag` becomes its `page`.
bool CEditDialogs::OpenFilterGroup(const std::wstring& group, int page, int flag, int force) {
    return OpenFilterGroup(group.c_str(), page, flag, force) != 0;
}

bool CEditDialogs::OffersFilterGroup(const std::wstring& group, int page, int pixelFormat) {
    const bool marked = AllowsMarkedFilters() != 0;
    // Only the colour group has a page behind the switch: no other group asks the registry.
    const bool switchExists = group == TypeToKey(kGroupColor) && ColorTemperatureSwitchExists();
    // The callback answers no for each title while no registry is set. `marked` is read once
    // above, so all titles in this call are judged by the same setting.
    return GroupOffersPage(group, pixelFormat, page, [this, marked](UINT titleId) {
        return m_registry && m_registry->IsFilterAvailable(titleId, marked);
    }, switchExists);
}

// Ends the dialog that is open, makes the new one and connects it to the view, panel and host. The
// old dialog is ended before the picture is checked, so a call that returns 0 for want of a
// picture does not bring it back. `force` allows opening without a display image.
int CEditDialogs::OpenFilterGroup(const wchar_t* group, int argument, int page, int force) {
    m_reduction->ResetStep();
    ForgetPreviews();
    // Held until the swap is over, so the frame does not redraw between the old dialog and the new
    // one. Each way out below has to release it, and so must any new early return.
    if (m_filterHost) m_filterHost->HoldRedraw(true);
    EndFilterDialog(1);
    CDIBPtr display;
    GetDisplayImage(&display, 1);
    if (display.IsNull() && !force) {
        if (m_filterHost) m_filterHost->HoldRedraw(false);
        return 0;
    }
    DeltaTimer trace(L"CEditMgr::CreateAndDisplayFilter");
    std::unique_ptr<IFilterBase> dialog = CreateFilterGroupDialog(group, argument);
    if (dialog) {
        // The name is read from the dialog, not from the `group` parameter, which may be null.
        const std::wstring name = dialog->GetGroup();
        const bool healing = Is(name, L"HEALING_BRUSH");
        if (m_host && (healing || Is(name, L"DEVELOP") || Is(name, L"DISTORTCORRECT") || Is(name, L"LCE")))
            m_host->SetToolActive(1);
        if (healing) {
            if (m_host) m_host->SelectEditTool(kRepairBrushTool, 0);
            // This copy is what CancelFilter puts back and what undoing the last own step returns
            // to. It has to be taken before the dialog draws its first step, since those steps go
            // straight into the edited view. Mode 1 keeps no such copy.
            if (m_mode != 1) m_imageBeforeFilter = m_view ? m_view->GetImage() : m_working;
        }
        // The dialog whose filter runs now must outlive its run; timer 4 ends it.
        if (m_busy && m_filter) {
            // Assigning to m_retiredFilter destroys a dialog still waiting there, so that one gets
            // its closing call first. Moving the running dialog keeps its address, which is how
            // ApplyFilterNow can see that `running` is no longer m_filter.
            if (m_retiredFilter) m_retiredFilter->OnClosing();
            m_retiredFilter = std::move(m_filter);
            if (m_filterHost) m_filterHost->Detach();
        }
        // The previous dialog's tool and grid go before the new dialog takes over and can make its
        // own.
        ReleaseViewTools();
        m_filter = std::move(dialog);
        m_selectionRead = 0;
        // The manager pointer and the pixel format are set before GetFilterInfo is called, so the
        // dialog has both when it describes itself.
        m_filter->m_manager = this;
        if (m_filterHost) m_filterHost->SetHostsDevelop(Is(name, L"DEVELOP"));
        m_filter->SetPixelFormat(m_pixelFormat);
        // Reset first, so that a field the new dialog leaves alone does not keep the previous
        // dialog's value. Attach below needs the name that GetFilterInfo fills in.
        m_filterInfo = FilterInfo{};
        m_filter->GetFilterInfo(&m_filterInfo, this);
        if (m_filterHost) m_filterHost->Attach(m_filter.get(), m_filterInfo.name);
        test_events::Event("filter group opened")
            .Add("group", Ascii(name))
            .Add("sheet", Ascii(m_filter->GetName()))
            .Add("title", Ascii(m_filterInfo.name))
            .Add("pages", m_filter->GetPageCount());
        // An argument of -1 leaves the dialog on the page it starts with. Otherwise `page` decides
        // whether the argument is used as a page index: argument 3 with page 1 selects page 3,
        // while argument 3 with page 0 selects page 0.
        if (argument != -1) m_filter->SelectPage(page ? argument : 0);
        if (m_panel) m_panel->ShowPage(0);
        // Must follow SelectPage, because the page kept is the one current at this moment.
        if (m_singlePage) m_filter->KeepCurrentPageOnly();
        if (m_host) m_host->SetEditViewState(m_filter->GetCaption(0).c_str(), m_filter->HasOwnHistory());
        m_filter->SetPageArgument(page);
    }
    if (m_filterHost) m_filterHost->HoldRedraw(false);
    return m_filter ? 1 : 0;
}

// Only the two flag words are taken over; the name stored when the dialog was opened stays. They
// are stored even with no dialog open, while the caption, pending state and option boxes are
// updated only for an open one.
void CEditDialogs::SetFilterInfo(FilterInfo info, int apply) {
    m_reduction->ResetStep();
    m_filterInfo.flags = info.flags;
    m_filterInfo.runFlags = info.runFlags;
    if (!m_filter) return;
    const std::wstring caption = m_filter->GetCaption(0);
    if (m_host) m_host->SetEditViewStateQuiet(caption.c_str(), m_filter->HasOwnHistory());
    if (apply) {
        m_filter->TakeCaption(caption);
        if (!m_filter->IsPending()) m_filter->NothingToApply();
    }
    if (m_filterHost) m_filterHost->SetOptions((info.flags & FilterInfo::kFirstOption) ? 1 : 0,
                                               (info.flags & FilterInfo::kSecondOption) ? 1 : 0);
}

// Gives the closing call without destroying the dialog. The same dialog can get OnClosing again
// from SavePresets and DestroyFilterDialog, so an implementation has to stand repeated calls and
// remain usable after them.
void CEditDialogs::FilterClosing() {
    if (m_filter) m_filter->OnClosing();
}

void CEditDialogs::SelectTool(int tool) {
    if (m_host) m_host->SelectEditTool(tool, 0);
}

// Deselects the tool in any case, then closes the dialog at once or, during a run, asks the run to
// stop and leaves the closing to the timer. A caller therefore cannot count on m_filter being null
// after this call.
void CEditDialogs::EndFilterDialog(int) {
    SelectTool(kToolNone);
    if (!m_filter) return;
    if (m_busy) {
        // The run ends first; timer 4 closes the dialog then.
        m_cancelPreview = 1;
        SetHostTimer(kTimerCloseDialog, 100);
        return;
    }
    DestroyFilterDialog();
}

// The order matters: the dialog hears of the closing while it is still attached and its view tool
// still exists, then the frame lets go of it, then the tool and grid go, and only then is the
// object destroyed. Must not be called during a run; callers test m_busy first.
void CEditDialogs::DestroyFilterDialog() {
    if (!m_filter) return;
    m_filter->OnClosing();
    if (m_filterHost) m_filterHost->Detach();
    ReleaseViewTools();
    m_filter.reset();
}

// The view holds one tool at a time, so the current one is deleted first. The returned pointer is
// only borrowed: DeleteTool, or the next CreateTool, ends it. Null without a view.
void* CEditDialogs::CreateTool(ToolGuid tool, const ToolInfo* info) {
    DeleteTool();
    if (!m_view) return nullptr;
    void* made = m_view->CreateTool(tool, this);
    m_view->ShowToolInfo(info);
    return made;
}

void* CEditDialogs::GetTool() { return m_view ? m_view->GetTool() : nullptr; }

void CEditDialogs::DeleteTool() {
    if (!m_view) return;
    m_view->DeleteTool();
    m_view->ShowToolInfo(nullptr);
}

// Calling it again keeps the existing grid. The view gets a plain pointer while m_grid stays the
// owner.
void CEditDialogs::CreateFilterGrid() {
    if (m_grid) return;
    m_grid = std::make_unique<CFilterGrid>();
    if (m_view) m_view->ShowFilterGrid(m_grid.get());
}

void* CEditDialogs::GetFilterGrid() { return m_grid.get(); }

void CEditDialogs::DeleteFilterGrid() {
    // The view has to drop its pointer before the reset below destroys the grid.
    if (m_view) m_view->ShowFilterGrid(nullptr);
    m_grid.reset();
}

void CEditDialogs::ReleaseViewTools() {
    // The tool reports to the dialog's pages: it never outlives them.
    DeleteTool();
    DeleteFilterGrid();
}

void CEditDialogs::ClearViewOverlay() {
    if (m_view) m_view->SetPreviewImage(CDIBPtr());
    m_mainCache.ClearRecord();
}

void CEditDialogs::SavePreviewBarState() {
    if (m_filterHost) m_filterHost->SavePreviewBarState();
}

void CEditDialogs::RestorePreviewBarState() {
    if (m_filterHost) m_filterHost->RestorePreviewBarState();
}

void CEditDialogs::SwitchDevelopToEdit() {
    if (m_host) m_host->SwitchDevelopToEdit();
}

int CEditDialogs::SavePresets() {
    // The group's OnClosing is the save of its current page's preset set.
    if (!m_filter) return 0;
    m_filter->OnClosing();
    return 1;
}

void CEditDialogs::SelectViewTab(int working) {
    if (!m_host) return;
    if (working)
        m_host->SelectWorkingTab();
    else
        m_host->SelectOtherTab();
}

void CEditDialogs::EnableZoom(int enable) {
    // Both sides are reduced to true or false, so any nonzero value counts as enabled. Leaving
    // early when nothing changes also keeps a repeated disable from fitting the picture again.
    if (!m_view || (m_view->AreZoomControlsEnabled() != 0) == (enable != 0)) return;
    m_view->EnableZoomControls(enable);
    // Without its controls the user could not bring the whole picture back into view.
    if (!enable) m_view->FitWholeImage();
}

// Mode 1 ends on panel page 2, other modes on page 1, and only those others tell the host that the
// edit view is shown. Nothing happens in single-page use or while the panel is suppressed.
void CEditDialogs::ShowEndPage() {
    if (m_singlePage || m_suppressPanel || !m_panel) return;
    m_panel->ShowPage(m_mode == 1 ? 2 : 1);
    if (m_mode != 1 && m_host) m_host->SetEditViewShown(1);
}

// Stops the pending preview, puts the old picture back if the dialog drew its own steps, closes
// the dialog and shows the end page. It can be called during a run, in which case the dialog
// itself goes later.
void CEditDialogs::CancelFilter() {
    if (m_filter) {
        KillHostTimer(kTimerPreview);
        m_abortRequest = 1;
    }
    SelectTool(kToolNone);
    // Read now, while the dialog is certain to exist; EndFilterDialog below may destroy it.
    const bool ownHistory = m_filter && m_filter->HasOwnHistory();
    if (m_mode != 1 && ownHistory && !m_imageBeforeFilter.IsNull()) {
        // Cancel restores the picture the dialog opened on, not its last step.
        m_undoHistory.ClearAll();
        m_undoBalance = 0;
        ImageRecord record;
        record.image = m_imageBeforeFilter;
        SetImage(record);
        if (m_filterHost) m_filterHost->RefreshButtons();
    }
    // ReopenEffects also has to be asked before the dialog ends. The remembered group survives
    // only the selections dialog, so cancelling any other dialog does not lead back to an earlier
    // group.
    int reopen = 0;
    if (m_filter) {
        reopen = m_filter->ReopenEffects();
        if (!Is(m_filter->GetGroup(), L"SELECTIONS")) m_rememberedGroup.clear(), m_rememberedArgument = 0;
    }
    EndFilterDialog(1);
    // Released only after the restore above has used it, so that the next dialog cannot restore a
    // picture that belongs to this one.
    m_imageBeforeFilter.Release();
    ClearViewOverlay();
    ShowEndPage();
    // During a run the request stays set: ApplyFilterNow looks at it when the filter returns,
    // commits nothing and clears it itself.
    if (!m_busy) m_abortRequest = 0;
    if (m_host) m_host->OnFilterCancelled();
    if (m_mode == 1) m_selectionMask.Release();
    if (reopen) {
        // While a run is on, the old dialog is still waiting to be closed, so the reopening is
        // only noted here.
        if (m_busy)
            m_reopenEffects = 1;
        else
            OpenFilterGroup(L"EFFECTS", -1, 0, 0);
    }
}

// Returns 1 when the dialog was cancelled. If the host is not ready to let it go, the dialog stays
// open, a new preview is requested and the result is 0.
int CEditDialogs::OnFilterCancel() {
    if (m_filter) {
        KillHostTimer(kTimerPreview);
        m_abortRequest = 1;
    }
    // The host may keep the dialog open (develop mode with changes it wants to keep).
    if (m_host && !m_host->IsHostReady()) {
        RequestPreview(0, 0, 0, 0);
        return 0;
    }
    CancelFilter();
    return 1;
}

int CEditDialogs::OnFilterOK() {
    // Unlike EndFilterRun and Commit, this asks the host even when no dialog is open. A nonzero
    // answer refuses, and nothing has been changed by then.
    if ((!m_filter || m_filter->NeedsConfirmation()) && m_host && m_host->ConfirmLeaveItem() != 0) return 0;
    m_undoHistory.ClearAll();
    m_undoBalance = 0;
    SelectTool(kToolNone);
    if (m_filter) m_filter->BeginApply();
    m_abortRequest = 0;
    KillHostTimer(kTimerPreview);
    EndFilterDialog(1);
    m_imageBeforeFilter.Release();
    ClearViewOverlay();
    ShowEndPage();
    m_selectionMask.Release();
    return 1;
}

// Does the first half of OnFilterOK only: the history is cleared and the dialog is told that
// applying begins, but it stays open and m_imageBeforeFilter is kept. Returns 0 only when the host
// refuses.
int CEditDialogs::EndFilterRun() {
    if (m_filter && m_filter->NeedsConfirmation() && m_host && m_host->ConfirmLeaveItem() != 0) return 0;
    m_undoHistory.ClearAll();
    m_undoBalance = 0;
    SelectTool(kToolNone);
    if (m_filter) {
        m_filter->BeginApply();
        m_abortRequest = 0;
        KillHostTimer(kTimerPreview);
    }
    return 1;
}

int CEditDialogs::Commit(int ask, int argument) {
    // The host answers 0 when the user lets the commit go ahead.
    if (ask && m_filter && m_filter->NeedsConfirmation() && m_host && m_host->ConfirmLeaveItem() != 0) return 0;
    m_undoHistory.ClearAll();
    m_undoBalance = 0;
    SelectTool(kToolNone);
    if (!m_filter) return 1;
    m_filter->BeginApply();
    m_abortRequest = 0;
    const std::wstring caption = m_filter->GetCaption(1);
    KillHostTimer(kTimerPreview);
    // The picture handed over is the preview the view already shows; the filter is not run again.
    // With no preview the host is told nothing, yet the result is still 1. The dialog stays open,
    // so the caller ends it.
    const CDIBPtr result = m_view ? m_view->GetPreviewImage() : CDIBPtr();
    if (m_host && !result.IsNull()) m_host->OnFilterApplied(result, m_selectionMask, caption, argument);
    return 1;
}

// With no dialog open the host still gets its closed notice. Otherwise both branches end the
// dialog, either after handing the preview to the host or by way of the full cancel.
void CEditDialogs::CloseOpenFilter(int commit, int flag) {
    if (!m_filter) {
        if (m_host) m_host->OnFilterClosed();
        return;
    }
    // The frame ends the dialog with what its preview shows, or without it.
    if (commit) {
        Commit(1, flag);
        EndFilterDialog(1);
    } else {
        CancelFilter();
    }
}

int CEditDialogs::ResetViews() {
    if (m_view) {
        m_view->SetPreviewImage(CDIBPtr());
        m_view->ShowImage(CDIBPtr());
    }
    SelectTool(kToolNone);
    if (m_filter) {
        // Same choice as in EndFilterDialog: a running dialog is only marked for closing, since
        // destroying it here would pull the object from under its own run.
        if (m_busy) {
            m_cancelPreview = 1;
            SetHostTimer(kTimerCloseDialog, 100);
        } else {
            DestroyFilterDialog();
        }
    }
    return 1;
}

// ---- commit ---------------------------------------------------------------------------------

int CEditDialogs::ApplyFilter(int keepOpen) {
    // Wrapping the commit lets timers held back during the run fire after each of its many early
    // returns. If an outer run is still busy they are left alone.
    const int applied = ApplyFilterNow(keepOpen);
    if (!m_busy) RunDeferredTimers();
    return applied;
}

int CEditDialogs::ApplyFilterNow(int keepOpen) {
    // Counted before the history is cleared on the next line. A dialog that drew three steps
    // itself gives 3 here and is applied even if HasChanges says no; with 0 steps and no changes
    // the call turns into a cancel.
    const int hadSteps = m_undoHistory.UndoCount();
    m_undoHistory.ClearAll();
    m_undoBalance = 0;
    SelectTool(kToolNone);
    if (!m_filter) return 0;
    if (!Is(m_filter->GetGroup(), L"SELECTIONS")) m_rememberedGroup.clear(), m_rememberedArgument = 0;
    // Asked now because the dialog may be gone by the time the answer is used at the end.
    const int reopen = m_filter->ReopenEffects();
    m_filter->BeginApply();
    if (!m_filter->HasChanges(keepOpen) && !hadSteps) {
        CancelFilter();
        return 0;
    }
    m_abortRequest = 0;
    const bool modeless = m_filterInfo.flags & FilterInfo::kModelessProgress;
    std::wstring caption;
    CDIBPtr result;
    if (m_mode != 1 && m_filter->HasOwnHistory()) {
        // The dialog has drawn its steps into the edited view already.
        result = m_view ? m_view->GetImage() : m_working;
    } else {
        if (m_working.IsNull()) return 0;
        caption = m_filter->GetCaption(1);
        if (m_host) m_host->BeginProgress(modeless ? 0 : 1, caption.c_str());
        // Kept to compare with m_filter after the run, as the dialog can be closed or replaced
        // while the filter works. A replaced dialog lives on in m_retiredFilter, so the pointer
        // stays valid during the run.
        IFilterBase* running = m_filter.get();
        const int ran = RunBusy([&] {
            RunGeometryScope geometry(*this, m_working->GetWidth(), m_working->GetHeight(), m_working->GetRect());
            running->SetSourceImage(m_working);
            return running->Run(m_working, &result, m_working->GetRect(), 1, 1, &ProgressCallback, this, 2);
        });
        // A run stopped, failed, or whose dialog was closed or replaced meanwhile commits nothing.
        if (!ran || result.IsNull() || m_abortRequest || running != m_filter.get()) {
            // A failed or stopped run leaves the picture and the dialog as they were.
            if (m_host) m_host->EndProgress();
            m_abortRequest = 0;
            return 0;
        }
        // A filter flagged kRunOverMask is run a second time over the selection mask, so the
        // selection undergoes the same change as the picture. The stored mask is replaced only
        // once that run has succeeded.
        CDIBPtr mask = m_selectionMask;
        if (!mask.IsNull() && (m_filterInfo.runFlags & FilterInfo::kRunOverMask)) {
            CDIBPtr maskResult;
            const int maskRan = RunBusy([&] {
                return running->Run(mask, &maskResult, mask->GetRect(), 1, 1, &ProgressCallback, this, 2);
            });
            if (!maskRan || maskResult.IsNull() || running != m_filter.get()) {
                if (m_host) m_host->EndProgress();
                return 0;
            }
            m_selectionMask = maskResult;
            m_selectionMask->SetName(L"EditMgr.MaskDIB");
        }
        if (m_host) m_host->EndProgress();
        // A result of another size (a crop, a resize) has no pixels to blend with: it is taken whole.
        const bool sameSize =
            result->GetWidth() == m_working->GetWidth() && result->GetHeight() == m_working->GetHeight();
        // Chooses the mask through which the result is laid over the working picture. Without a
        // selection, a full mask is used if the blend settings call for blending; otherwise the
        // result is taken as it is. With one, and unless m_unblendedResult is set, it is a full
        // mask when the selection is not to be used, a feathered mask from radius 1 up, and the
        // plain selection at radius 0.
        if (!(m_filterInfo.flags & FilterInfo::kIgnoresMask) && sameSize) {
            mask = m_selectionMask;
            bool blendThrough = false;
            CDIBPtr through;
            if (mask.IsNull()) {
                if (m_blend->IsBlended()) through = FullMask(m_working), blendThrough = true;
            } else if (!m_unblendedResult) {
                blendThrough = true;
                if (!m_blend->useSelection)
                    through = FullMask(m_working);
                else if (m_blend->featherRadius >= 1)
                    through = FeatheredSelection(modeless);
                else
                    through = mask;
            }
            if (blendThrough) {
                // Without its mask (no memory, a failed or stopped blur) the commit ends unchanged,
                // never with the unblended result.
                if (through.IsNull()) return 0;
                CompositeParams blend;
                blend.mode = m_blend->blendMode;
                blend.opacity = m_blend->opacity;
                const CImagePtr blended = BlendThroughMask(m_working, through, result, CDIBPtr(), blend);
                if (blended.IsNull()) return 0;
                result = blended.GetDIB();
            }
        }
    }
    m_blend->Commit();
    // The branch for dialogs with their own history has not read a caption yet, so it is read here
    // for both.
    caption = m_filter->GetCaption(1);
    // Taken before the host's answer and the closing of the dialog, so the comparison below
    // notices a clearing caused by either.
    const unsigned clearedBefore = m_imagesCleared;
    if (m_host) m_host->OnFilterApplied(result, m_selectionMask, caption, keepOpen);
    if (!keepOpen) {
        ShowEndPage();
        // The old value is put back rather than 0, so that suppression already switched on by a
        // caller outlasts this commit.
        const int suppressed = m_suppressFiltering;
        m_suppressFiltering = 1;
        EndFilterDialog(1);
        m_suppressFiltering = suppressed;
    }
    // The host may end the edit in its answer (a one-shot edit leaves edit mode and asks about
    // the change, whose answer may discard it): the result then has no picture to go on from.
    if (m_imagesCleared != clearedBefore) return 1;
    ImageRecord record;
    record.image = result;
    record.mask = m_selectionMask;
    record.refreshDialog = 1;
    SetImage(record);
    if (m_filterHost) m_filterHost->RefreshButtons();
    // m_filter is tested again because the host call and SetImage above may have led to the dialog
    // being closed.
    if (keepOpen && m_filter) {
        m_filter->OnApplied();
        m_filter->Refresh();
    }
    if (reopen) {
        OpenFilterGroup(L"EFFECTS", -1, 0, 0);
    } else if (!m_rememberedGroup.empty()) {
        // Copied because opening a group may change m_rememberedGroup while its characters are
        // still being read. Since any other group cleared it earlier, this is the way back from
        // the selections dialog.
        const std::wstring group = m_rememberedGroup;
        OpenFilterGroup(group.c_str(), m_rememberedArgument, 0, 0);
    }
    return 1;
}

// Returns the selection blurred by the feather radius, or null if the blur fails or is stopped.
// Needs a selection mask, whose size is read without a check. The last blur is reused when radius
// and size both match: for an 800 x 600 selection, radius 5 asked again returns the stored mask,
// while radius 6 blurs anew.
CDIBPtr CEditDialogs::FeatheredSelection(bool modeless) {
    const int radius = m_blend->featherRadius;
    if (m_featheredMask && m_featheredMask->GetRadius() == radius && !m_featheredMask->GetMask().IsNull() &&
        m_featheredMask->GetMask()->GetSize() == m_selectionMask->GetSize())
        return m_featheredMask->GetMask();
    if (m_host) m_host->BeginProgress(modeless ? 0 : 1, LoadResourceString(nullptr, kFeatherProgressText).c_str());
    CMaskBlur blur;
    CMaskBlurParams params;
    params.radius = radius;
    params.progressFunc = &ProgressCallback;
    params.progressData = this;
    const CDIBPtr feathered = RunBusy([&] { return blur.Run(m_selectionMask, params); });
    if (m_host) m_host->EndProgress();
    // Tested before storing, so an incomplete blur never becomes the reusable mask.
    if (feathered.IsNull() || m_abortRequest) return {};
    m_featheredMask = std::make_unique<CFeatheredMask>(feathered);
    m_featheredMask->SetRadius(radius);
    return feathered;
}

// ---- step history ---------------------------------------------------------------------------

int CEditDialogs::CanUndo() {
    // While the dialog keeps its own history its count is the whole answer, even when it is 0; the
    // host is not asked.
    if (KeepsOwnHistory()) return m_undoHistory.UndoCount();
    return m_host ? m_host->GetUndoPosition() : 0;
}

int CEditDialogs::CanRedo() {
    if (KeepsOwnHistory()) return m_undoHistory.RedoCount();
    return m_host ? m_host->CanRedo() : 0;
}

const wchar_t* CEditDialogs::GetUndoText() { return m_host ? m_host->GetUndoName() : nullptr; }
const wchar_t* CEditDialogs::GetRedoText() { return m_host ? m_host->GetRedoName() : nullptr; }

// The region is taken from the working picture whenever there is one; `image` serves as the null
// check and as the fallback. Dialogs without their own history push nothing.
void CEditDialogs::PushUndoStep(const CDIBPtr& image, RECT rect) {
    if (!m_filter || !m_filter->HasOwnHistory() || image.IsNull()) return;
    m_undoHistory.PushRegion(m_working.IsNull() ? image : m_working, rect);
}

void CEditDialogs::PushUndoStep(const CDIBPtr& image, const RECT* rect) {
    // A null rect means the whole image. For a null image an empty rect is passed instead of
    // reading its size, and the other overload then returns without pushing.
    PushUndoStep(image, rect ? *rect : image.IsNull() ? RECT{} : image->GetRect());
}

bool CEditDialogs::HasOwnUndoStep() { return KeepsOwnHistory() && m_undoHistory.UndoCount() > 0; }

// Once the host has undone steps of its own, they are redone first.
bool CEditDialogs::HasOwnRedoStep() { return KeepsOwnHistory() && m_undoHistory.RedoCount() > 0 && m_undoBalance >= 0; }

void CEditDialogs::UndoOwnStep() {
    if (HasOwnUndoStep()) Undo();
}

void CEditDialogs::RedoOwnStep() {
    if (HasOwnRedoStep()) Redo();
}

// Uses up the dialog's own steps first and then the host's, counting the latter in m_undoBalance.
// With two own steps, the third Undo goes to the host and the balance becomes -1. The next Redo
// therefore goes to the host too and brings it back to 0, and only the Redo after that replays an
// own step.
void CEditDialogs::Undo() {
    if (HasOwnUndoStep()) {
        // Has to be read before UndoRegion takes the step off the history.
        const bool last = m_undoHistory.UndoCount() == 1;
        CDIBPtr previous = m_undoHistory.UndoRegion(m_working);
        // The first step goes back to the picture the dialog opened on, exactly.
        if (last && !m_imageBeforeFilter.IsNull() && !previous.IsNull()) previous = m_imageBeforeFilter;
        ShowStep(previous);
    } else {
        if (m_host) m_host->Undo();
        --m_undoBalance;
        // The host has already changed its own picture, so an empty image is passed: only the
        // overlay, dialog and buttons are brought up to date.
        ShowStep(CDIBPtr());
    }
}

void CEditDialogs::Redo() {
    if (HasOwnRedoStep()) {
        ShowStep(m_undoHistory.RedoRegion(m_working));
    } else {
        if (m_host) m_host->Redo();
        ++m_undoBalance;
        ShowStep(CDIBPtr());
    }
}

bool CEditDialogs::KeepsOwnHistory() const { return m_mode != 1 && m_filter && m_filter->HasOwnHistory(); }

// Puts a step's picture in place without dropping the selection mask. A null image, including one
// from a failed own undo or redo, leaves the picture alone and still does the refreshing below.
void CEditDialogs::ShowStep(const CDIBPtr& image) {
    if (!image.IsNull()) {
        ImageRecord record;
        record.image = image;
        record.mask = m_selectionMask;
        record.flags = ImageRecord::kKeepMask;
        record.refreshDialog = 1;
        SetImage(record);
    }
    ClearViewOverlay();
    if (m_filter) {
        m_filter->Refresh();
        if (Is(m_filter->GetGroup(), L"BUBBLETEXT")) m_filter->RefreshText(), m_filter->RefreshText();
    }
    if (m_filterHost) m_filterHost->RefreshButtons();
}

int CEditDialogs::ShowPreviewBar(int show) { return m_host ? m_host->ShowPreviewWindow(show) : 0; }

// Falls back to asking the host directly when there is no filter frame or its toggle answers 0.
// The refresh follows either way.
void CEditDialogs::TogglePreviewBar(bool show) {
    // Through the host's toggle, which keeps the filter's stored state and its own check in step.
    if (!m_filterHost || !m_filterHost->CheckPreviewBar(show ? 1 : 0)) ShowPreviewBar(show ? 1 : 0);
    Refresh();
}
