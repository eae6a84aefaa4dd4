// The edit manager's filter dialogs: the group dialogs it opens and ends, their callbacks to the
// view and the host, the commit of a filter through the selection, blend mode and opacity, and
// the open dialog's own step history. It builds on edit mode's images (EditModeImages.h); the
// previews and timers (EditMode.h) build on it.
#pragma once

#include <memory>
#include <string>

#include "EditManager/EditModeImages.h"

class CEditDialogs : public CEditModeImages {
public:
    // IEditManager: the viewer frame's calls about the open dialog.
    bool OpenFilterGroup(const std::wstring& group, int page, int flag, int force) override;
    bool OffersFilterGroup(const std::wstring& group, int page, int pixelFormat) override;
    void CloseOpenFilter(int commit, int flag) override;
    bool OpenFilterChangedSettings() override { return m_filter && m_filter->HasChanges(0); }
    bool HasChangedSettings() override { return OpenFilterChangedSettings(); }
    void DropPreview() override { ClearViewOverlay(); }

    // IFilterCB: the dialogs' calls.
    int AcknowledgeNotice(int) override { return 1; }
    void TakeNotice(int, int) override {}
    void EnableZoom(int enable) override;
    // The edit view's tool and grid, for the open dialog; both go when the dialog does.
    void* CreateTool(ToolGuid tool, const ToolInfo* info) override;
    void* GetTool() override;
    void DeleteTool() override;
    void CreateFilterGrid() override;
    void* GetFilterGrid() override;
    void DeleteFilterGrid() override;
    void SetFilterInfo(FilterInfo info, int apply) override;
    void FilterClosing() override;
    int ApplyFilter(int keepOpen) override;
    void ClearViewOverlay() override;
    void SavePreviewBarState() override;
    void RestorePreviewBarState() override;
    int OpenFilterGroup(const wchar_t* group, int argument, int page, int force) override;
    void SetSinglePageMode(int single, int keepCompare) override { m_singlePage = single, m_keepCompare = keepCompare; }
    void SelectViewTab(int working) override;
    int PassPageHook() override { return m_filter ? m_filter->PageHook() : 0; }
    void ShowFullScreenPreview() override {}
    void SwitchDevelopToEdit() override;
    // The open group saves its current page's preset set (a tab change, the group's end); 0
    // without a group.
    int SavePresets() override;
    int PassHostMoved() override { return m_filter ? m_filter->OnHostMoved() : 0; }
    int PassHostKey(int value) override { return m_filter ? m_filter->OnHostKey(value) : 0; }
    void FreeMaskBuffer(EditMaskBuffer* buffer) override;
    // A tool's status text goes to the open dialog, which shows it on its page.
    void ShowStatusText(const wchar_t* text) override {
        if (m_filter) m_filter->SetHint(text ? text : L"");
    }
    int ShowPreviewBar(int show) override;
    // IEditManager: the viewer's View › Preview Bar over the open dialog's own toggle.
    bool OffersPreviewBar() override { return m_filterHost != nullptr && !IsDevelopLayout(); }
    void TogglePreviewBar(bool show) override;

    // Own operations.
    int IsDevelopLayout() const { return m_filterHost ? m_filterHost->IsDevelopLayout() : 0; }
    int Commit(int ask, int argument);
    int EndFilterRun();
    void CancelFilter() override;
    int OnFilterCancel();
    int OnFilterOK();
    void EndFilterDialog(int restoreViews);
    void DestroyFilterDialog();
    // The open dialog's view tool and grid go (before the dialog does).
    void ReleaseViewTools();
    int ResetViews();
    // Whether the group can be used on the working image now: not without an image, and not when
    // the filter registry lists the group and none of its entries takes the image's pixel format.
    // An identifier the manager does not know counts as available, so that opening it says so.
    // `context` is the asking page's and does not narrow the answer yet.
    virtual int IsFilterGroupAvailable(const wchar_t* group, int context);
    // Makes the dialog of a group key (matched with case) with the tab asked for; null (after the
    // warning "Not implemented yet!") for an unknown key.
    std::unique_ptr<IFilterBase> CreateFilterGroupDialog(const wchar_t* group, int argument);
    // The step history: the open dialog's own while it keeps one, else the host's.
    void Undo() override;
    void Redo() override;
    int CanUndo() override;
    int CanRedo() override;
    bool HasOwnUndoStep() override;
    bool HasOwnRedoStep() override;
    void UndoOwnStep() override;
    void RedoOwnStep() override;
    const wchar_t* GetUndoText() override;
    const wchar_t* GetRedoText() override;
    // `image` is the picture after a step that changed `rect`; the step keeps the pixels of the
    // working image (the picture before it) inside the rectangle.
    void PushUndoStep(const CDIBPtr& image, RECT rect);
    void PushUndoStep(const CDIBPtr& image, const RECT* rect) override;
    // The filter host dialog's undo and redo buttons follow the step history (after a tool's step).
    void RefreshFilterDlgButtons() {
        if (m_filterHost) m_filterHost->RefreshButtons();
    }

    // State the frame and the tests read.
    const CRegionUndoStack& GetUndoHistory() const { return m_undoHistory; }
    int GetUndoBalance() const { return m_undoBalance; }
    const CDIBPtr& GetImageBeforeFilter() const { return m_imageBeforeFilter; }
    // Asks for a preview of the main view and the bar (the previews' part answers).
    virtual int RequestPreview(int main, int bar, int clear, int restart) = 0;

protected:
    CEditDialogs() = default;
    // The timers that came during a run run once (the timers' part answers).
    virtual void RunDeferredTimers() = 0;
    int ApplyFilterNow(int keepOpen);
    void SelectTool(int tool);
    // The edit panel's page for an ended dialog, unless the panel stays as it is.
    void ShowEndPage();
    // Outside develop mode, with a dialog that keeps its own step history.
    bool KeepsOwnHistory() const;
    // A step's picture becomes the working image (none: the host changed its own), and the
    // dialog and its buttons follow.
    void ShowStep(const CDIBPtr& image);
    // The selection blurred by the feather radius, kept for the next commit with that radius;
    // empty when the blur failed or was stopped.
    CDIBPtr FeatheredSelection(bool modeless);
};
