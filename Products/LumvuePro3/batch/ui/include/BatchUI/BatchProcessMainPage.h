// The first page of the batch wizard: the operation list (the source, the thirteen operations
// with their check boxes, the final image), the presets of the whole list, the operations and
// files tabs, the operation tab of the selected row, and the preview. The page hosts every
// operation tab: it is their filter host and their batch host, and asks the preview for a render
// whenever what it shows changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/wizard.h>

#include "BatchOperations/BatchDetail.h"
#include "BatchUI/BatchPreview.h"
#include "BatchUI/BatchTabPageMap.h"
#include "BatchWizard/BatchHostInterfaces.h"
#include "BatchWizard/BatchOperationRows.h"
#include "BatchWizard/BatchWizardRules.h"
#include "Edit/FilterCB.h"
#include "Edit/Subject.h"
#include "Foundation/Observer.h"

class CBatchContext;
class CBatchProcessFileListDlg;
class CBatchProfile;
class CControlEvent;
class CDirRefTable;
class CEditViewTool;
class CSubject;
class CTabFilterPageEx;
class CXListCtrl;
class IBrowser;
class wxBitmapButton;
class wxButton;
class wxComboBox;
class wxNotebook;
class wxPanel;
class wxStaticText;

// The main page's resources and controls.
enum : int {
    kBatchMainPageTemplate = 10007,
    kBatchOperationList = 10589,
    kBatchPresetBox = 10430,
    kBatchDeletePresetButton = 10404,
    kBatchSavePresetButton = 10403,
    kBatchPageTabs = 10730,
    kBatchOperationsLabel = 10748,
    kBatchPresetsLabel = 10749,
    kBatchOperationCaption = 10580,
    kBatchTabArea = 10581,
    kBatchResetButton = 3730,
    kBatchFileListTemplate = 10724,
    kBatchSaveMenu = 10706,
    kBatchSaveCommand = 10665,
    kBatchSaveAsCommand = 10666,
    kBatchOperationsTabText = 10959,
    kBatchFilesTabText = 10960,
    kBatchCancellingText = 3541,
};

class CBatchProcessMainPage : public wxWizardPageSimple,
                              public IFilterCB,
                              public IBatchProcessLayering,
                              public IBatchProcessHostCB,
                              public IBatchProcessingCB,
                              public Observer {
public:
    // None is owned; `items` is the wizard's table, refilled by Next.
    CBatchProcessMainPage(wxWizard* wizard, IBrowser* frame, CBatchContext* context, CDirRefTable* items);
    ~CBatchProcessMainPage() override;

    // The program's frame the wizard works for (its catalog and options); may be null.
    IBrowser* GetFrame() const { return m_frame; }

    // ---- What the page does, for its wizard and its tests --------------------------------
    // Row of the list selected (as a click does).
    void SelectRow(int row);
    int GetSelectedRow() const;
    // A check box clicked (as the user does): the operation goes on or off.
    void ToggleRow(int row);
    bool IsRowTicked(int row) const;
    // The preset box: its names, and picking one (as the user does).
    std::vector<std::wstring> GetPresetNames() const;
    int GetSelectedPreset() const;
    void PickPreset(int index);
    // The save menu's commands and the delete and reset buttons.
    void SavePreset();
    void SavePresetAs();
    void SavePresetAs(const std::wstring& name);
    void DeletePreset();
    void ResetOperations();
    // The page tabs: 0 operations, 1 files.
    void ShowPageTab(int index);
    // Help at the current tab's topic, 1500 without one.
    void ShowHelp();
    int GetHelpContext() const;
    // Next: false, with a message, when the file list is empty.
    bool PrepareNext();
    void Cancel();

    CXListCtrl* GetOperationList() const { return m_list; }
    CBatchProcessFileListDlg* GetFileList() const { return m_fileList; }
    IBatchPreview* GetPreview() const { return m_preview.get(); }
    CTabFilterPageEx* GetCurrentTab() const { return m_tabs.GetCurrent(); }
    CTabFilterPageEx* FindTab(int type) const { return m_tabs.Find(type); }
    CBatchProfile* GetOperationSet() const;
    bool IsZHeld() const { return m_z.IsHeld(); }

    // ---- IFilterCB (the position of each in the comment) --------------------------------
    /*  0 */ int UpdatePreview(int restart) override { return ParametersChanged(restart); }
    int ParametersChanged(int flag);
    /*  1 */ int AcknowledgeNotice(int) override { return 1; }
    /*  2 */ void TakeNotice(int, int) override {}
    // The page itself switches the preview's zoom controls as rows and tabs change (EnableZoomFor).
    /*  3 */ void EnableZoom(int) override {}
    /*  4 */ void GetDisplayImage(CDIBPtr* out, int convert) override;
    /*  5 */ void GetSourceImage(CDIBPtr* out) override { GetDisplayImage(out, 0); }
    /*  6 */ void* CreateTool(ToolGuid tool, const ToolInfo* info) override;
    /*  7 */ void* GetTool() override;
    /*  8 */ void DeleteTool() override;
    /*  9 */ void CreateFilterGrid() override {}
    /* 10 */ void* GetFilterGrid() override { return nullptr; }
    /* 11 */ void DeleteFilterGrid() override {}
    /* 12 */ void SetFilterInfo(FilterInfo, int) override {}
    /* 13 */ void FilterClosing() override {}
    /* 14 */ int ApplyFilter(int) override { return 0; }
    /* 15 */ void ClearViewOverlay() override {}
    /* 16 */ void SetHostValue(int) override {}
    /* 17 */ int GetHostValue() override { return 0; }
    /* 18 */ int GetReservedValue() override { return 0; }
    /* 19 */ int GetMode() override { return -1; }
    /* 20 */ const void* GetHistogram(const CDIBPtr&) override { return nullptr; }
    /* 21 */ void SavePreviewBarState() override {}
    /* 22 */ void RestorePreviewBarState() override {}
    /* 23 */ void SetOwnerFrame(void*) override {}
    /* 24 */ void* GetOwnerFrame() override { return static_cast<wxWindow*>(this); }
    /* 25 */ int OpenFilterGroup(const wchar_t*, int, int, int) override { return 0; }
    /* 26 */ void SetSinglePageMode(int, int) override {}
    /* 27 */ IHostAppCB* GetHost() override { return nullptr; }
    /* 28 */ CFilterRegistry* GetFilterRegistry() override { return nullptr; }
    /* 29 */ int GetRegistryValue() override { return 0; }
    // The row shown decides between the source and the result view; a tab has no say.
    /* 30 */ void SelectViewTab(int) override {}
    /* 32 */ void SetToolValue(int) override {}
    /* 33 */ int ApplyDevelopGeometry() override { return 0; }
    /* 34 */ void ClearDevelopSources() override {}
    // No group dialog opens here (the page hosts its tabs itself): nothing to pass on.
    /* 35 */ int PassPageHook() override { return 0; }
    /* 36 */ int UsesRawState() override { return 0; }
    /* 37 */ int IsRawImage() override { return 0; }
    /* 38 */ int GetImageOption() override { return 0; }
    /* 39 */ int IsProxyImage() override { return 0; }
    /* 40 */ int IsFullSize() override { return 0; }
    /* 41 */ double GetViewScale() override { return 0.0; }
    /* 42 */ void ClearSelection() override {}
    /* 43 */ void SetUseSelection(int) override {}
    /* 44 */ void SetFeatherRadius(int) override {}
    /* 45 */ void PostPrevious() override {}
    /* 46 */ void PostNext() override {}
    /* 47 */ void PostGoTo(int) override {}
    /* 48 */ void PostSaveAs() override {}
    /* 49 */ void PostCopySettingsToHost() override {}
    /* 50 */ void PostOpenItem(int) override {}
    // The operation tabs' keys go to the page's own key filter, not to these.
    /* 51 */ void PostPlusKeyCommand() override {}
    /* 52 */ void PostMinusKeyCommand() override {}
    /* 53 */ void PostMultiplyKeyCommand() override {}
    /* 54 */ void PostDivideKeyCommand() override {}
    /* 55 */ void ShowFullScreenPreview() override {}
    // No develop mode here.
    /* 56 */ void SwitchDevelopToEdit() override {}
    /* 57 */ bool IsBusy() override { return false; }
    // As PassPageHook.
    /* 58 */ int PassHostMoved() override { return 0; }
    /* 59 */ int PassHostKey(int) override { return 0; }
    /* 60 */ void FreeMaskBuffer(EditMaskBuffer* buffer) override;
    // The editor pages' Z key (0 pressed, 1 released) reaches the same toggle as the page's own.
    void SetZKeyState(int up) override;

    // ---- The batch interfaces ------------------------------------------------------------
    void BeginLayering() override;
    void EndLayering() override;
    void GetInputSize(SIZE& size) override;
    CBatchProOperation* GetOperation(int type) override;
    void GetPreviewItem(DirEntryRefCountPtr& item) override;
    CBrowserOptions* GetBrowserOptions() override;
    void ViewChanged() override {}

    // The files tab's focused file: the preview shows it, and its previous and next buttons
    // follow the focus.
    int32_t Update(Observable* source, UpdateType* update) override;
    // The window's own repaint stays callable beside the observer's Update.
    using wxWizardPageSimple::Update;

private:
    class KeyFilter;

    void BuildControls();
    void FillOperationList();
    void FillPresets();
    void OnRowSelected(int row);
    void OnCheckBox(const CControlEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnSaveButton();
    void ShowSourceOrFinal(int type);
    void ShowOperation(int type);
    // Every row's check box from its operation's switch.
    void MirrorChecks();
    void SelectPresetAndLoad(int index);
    // A render after the preset or the whole list changed.
    void RenderAfterListChange();
    void EnableZoomFor(CTabFilterPageEx* tab, int type);
    // The local contrast tab and the preview's filter forget their automatic values.
    void ResetLceAutoValues();
    void DeactivateCurrentTool();
    void ToggleView();
    int CurrentType() const { return m_tabs.GetCurrentType(); }
    std::wstring AppKey() const;

    IBrowser* m_frame;
    CBatchContext* m_context;
    CDirRefTable* m_items;

    wxNotebook* m_pageTabs = nullptr;
    wxPanel* m_operationsTab = nullptr;
    wxPanel* m_filesTab = nullptr;
    CXListCtrl* m_list = nullptr;
    wxComboBox* m_presets = nullptr;
    wxBitmapButton* m_delete = nullptr;
    wxBitmapButton* m_save = nullptr;
    wxButton* m_reset = nullptr;
    wxStaticText* m_caption = nullptr;
    wxPanel* m_tabArea = nullptr;
    CBatchProcessFileListDlg* m_fileList = nullptr;
    std::unique_ptr<IBatchPreview> m_preview;
    // The colour-select tool of the levels page: clicks on the result view reach its observers.
    // Made before the tabs, so that it outlives the pages that observe it.
    std::unique_ptr<CSubject> m_picker;
    // The crop or resize tool over the preview, likewise made before the tabs that observe it.
    std::unique_ptr<CEditViewTool> m_viewTool;
    CBatchTabPageMap m_tabs;
    std::unique_ptr<KeyFilter> m_keys;

    int m_lastShown = kFinalRowType;  // the operation tab last shown
    int m_selectedRow = -1;
    bool m_showingSource = false, m_showingFinal = false;
    int m_mixerOrLceShown = 0;
    // The first automatic local contrast values since the last reset, which the tab points at.
    CBatchLCE m_lceAuto;
    bool m_lceAutoHeld = false;
    bool m_toolInstalled = false;
    CHeldKeyToggle m_z;
    bool m_initialised = false;
};
