// The import dialog: the files of one source as thumbnails with their marks, the file-group
// panel beside the list with the all-files and marked-only views, the destination and backup
// folders with their histories, the subfolders by name or date, the rename template with the new
// name of one file and its editor, the rotate and delete boxes, the advanced options, and Import,
// which hands the session to the compact progress window and an import task of the background
// engine; beside the options, the offline property pane, whose one record of metadata and
// categories goes into every marked file at Import. Above the options and above the pane, the two
// preset boxes: import settings presets and organise presets, each with save and delete, the
// settings of each import remembered as the last used.
//
// Threads: CreateSession runs on the prepare worker and touches no window; the rest runs on the
// user-interface thread. The file list notifies on any thread: Update only posts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "Foundation/Observer.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSettings.h"

class CBackgroundEngine;
class CFileListCtrl;
class CImportFLController;
class CImportFolderBox;
class CImportOrganiseControls;
class CImportFileGroupsView;
class CImportSession;
class CImportSmallDlg;
class CLumvueStatusBar;
class CPresetComboBox;
class COfflinePropertyPane;
class COptions;
class IBrowser;
class IFileListFrame;
class wxCheckBox;
class wxChoice;
class wxOwnerDrawnComboBox;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
namespace test_events {
class Event;
}

// Posted to the dialog by every selection or mark notice of its file list.
wxDECLARE_EVENT(IMPORT_FLC_ITEM_SELECTION_CHANGED, wxCommandEvent);

class CImportDialog : public wxDialog, public Observer, public IImportDialogSide {
public:
    static constexpr int kListId = 3091, kCountId = 21433, kDestinationId = 21438, kBrowseId = 21440,
                         kDestinationLabelId = 21441, kRotateId = 21470, kDeleteId = 21471, kPaneId = 21495,
                         kGroupPanelId = 21630, kAdvancedId = 21676, kCloseId = 21693, kHelpId = 21559, kSizeGripId = 1124,
                         kRenameId = 21467, kRenameTemplateId = 21466, kEditTemplatesId = 21497,
                         kRenamePreviewLabelId = 21468, kRenamePreviewId = 21469, kBackupId = 21442,
                         kBackupBrowseId = 21444, kBackupOnId = 21445;
    static constexpr int kImportPresetsId = 21455, kOrganisePresetsId = 21456, kSaveImportPresetId = 21552,
                         kDeleteImportPresetId = 21553, kSaveOrganisePresetId = 21557, kDeleteOrganisePresetId = 21556;
    static constexpr unsigned kTemplateId = 21428, kCountText = 21434, kHelpContext = 13201;
    // The preset boxes' texts: the modified marker, the name dialog's title, the questions before
    // the default replaces the settings, before a delete (%s the name) and before a save replaces
    // a preset of that name (%s); the questions' caption; the buttons' icons.
    static constexpr unsigned kModifiedText = 10945, kSavePresetTitle = 21555, kDefaultQuestion = 21680,
                              kDeleteQuestion = 21681, kReplaceQuestion = 21563, kQuestionCaption = 2,
                              kSavePresetIcon = 10420, kDeletePresetIcon = 2261;
    // Item data of a preset box's entries other than presets.
    static constexpr intptr_t kDefaultEntry = -1, kModifiedEntry = -2;
    static constexpr int kCdSource = 5;
    static constexpr int kListBottomMargin = 10;

    // Constructed: nothing listed and no window yet.
    CImportDialog(IBrowser* frame, int sourceKind, CLumvueStatusBar* statusBar, int pane);
    ~CImportDialog() override;
    CImportDialog(const CImportDialog&) = delete;
    CImportDialog& operator=(const CImportDialog&) = delete;

    // On the prepare worker: the session over `source`, its files listed. False when the session
    // was cancelled while listing. `made` has the session before the listing starts.
    bool CreateSession(const std::wstring& source, const std::function<void(CImportSession&)>& made = {});
    // The window over the session, its settings from `options` (may be null), placed as it
    // was last; the file list reads the catalog through `listFrame` (may be null).
    bool Build(wxWindow* parent, COptions* options, IFileListFrame* listFrame = nullptr);
    void SetEngine(CBackgroundEngine* engine) { m_engine = engine; }

    // The rename templates' names again in their box, from the acquire options.
    void LoadRenameTemplates();
    // The template chosen when no preset chooses one: "<Image:Date/time original> - *" in any
    // case, else the first.
    void SelectDefaultRenameTemplate();
    // The file whose new name is shown: the first selected, else the first marked, else the
    // first; -1 for an empty list.
    int GetPreviewItem();
    // The rename box's controls enabled and the new name of the preview file shown.
    void UpdateRenamePreview();
    // Runs the rename templates' editor over the preview file; on OK the box offers the
    // templates again with the editor's one selected.
    void EditRenameTemplates();
    // One preset box: its list, the box seen as the list's combo, and the remembered selection
    // (the entry selected when the dialog opened, then the last one the user accepted).
    struct PresetBox {
        CImportSettingsBase* list = nullptr;
        wxOwnerDrawnComboBox* box = nullptr;
        std::unique_ptr<CPresetComboBox> combo;
        int remembered = -1;
        bool organise = false;
    };
    // Modified: the marker (item data -2) at the top and selected, unless a named preset or the
    // marker is selected. Not modified: the first marker removed, the remembered selection
    // following it.
    void MarkPresetModified(PresetBox& presets, bool modified);
    // Every change of an option marks the import preset changed.
    void MarkPresetModified() { MarkPresetModified(m_importPresetBox, true); }
    // Every entry in the offline pane marks the organise preset changed.
    void MarkOrganisePresetModified() { MarkPresetModified(m_organisePresetBox, true); }
    // Delete is enabled only for a named preset.
    void UpdatePresetButtons();
    // The settings the controls show; the subfolder text goes into its history.
    std::unique_ptr<ImportSettings> BuildImportSettings();
    void ApplyImportSettings(const ImportSettings& settings);
    void ApplyDefaultSettings();
    // At the import's start: the selected named presets kept as last used when the settings are
    // theirs, the settings of this import stored as the unnamed presets.
    void SaveLastUsedSettings();
    const PresetBox& GetImportPresetBox() const { return m_importPresetBox; }
    const PresetBox& GetOrganisePresetBox() const { return m_organisePresetBox; }
    // The preset applied last, without its folders; null before one.
    const ImportSettings* GetLastAppliedSettings() const { return m_lastApplied.get(); }

    CImportFolderBox* GetDestinationBox() const { return m_destination; }
    CImportFolderBox* GetBackupBox() const { return m_backup; }
    CImportOrganiseControls* GetOrganiseControls() const { return m_organise.get(); }
    COfflinePropertyPane* GetPropertyPane() const { return m_propertyPane; }

    // Starts the import over the marked files: false, the dialog kept, when none is marked or a
    // folder cannot be made (its message is shown).
    bool StartImport();
    bool IsHandedOver() const { return m_handedOver; }
    CImportSession* GetSession() const { return m_session; }
    CImportFLController* GetController() const { return m_controller.get(); }
    CFileListCtrl* GetList() const { return m_list; }
    // The window the import went to; null before the hand-over.
    CImportSmallDlg* GetProgressWindow() const { return m_progress; }

    int32_t Update(Observable* source, UpdateType* update) override;

    // The view radios of the group panel.
    int GetViewFilter() override;
    bool IsShowMarkedEnabled() override;
    void EnableShowMarked(bool on) override;
    void ClickShowAll() override;
    CImportFileGroupsView* GetGroupsView() const { return m_groups.get(); }

    // One advanced option from the registry into the session (ImportAdvancedSettings.h).
    bool ReadAdvancedSetting(const wchar_t* name, int kind);
    // The advanced options' dialog over the session.
    void OpenAdvancedOptions();

private:
    void MakeControls();
    void AddGroupPlaces(test_events::Event& event) const;
    void OnSelectionChanged(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnBackupClicked(wxCommandEvent& event);
    void UpdateBackupControls();
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void EnableOptionControls(bool on);
    // The chosen rename template's name: the box's selected entry, else its first; empty when it has none.
    std::wstring ChosenRenameTemplate() const;
    void Release();
    void DetachList();
    void MakePresetRow(wxSizer* column, PresetBox& presets, int boxId, int saveId, int deleteId);
    void OpenPresets(PresetBox& presets);
    void OnPresetChosen(PresetBox& presets);
    void SavePreset(PresetBox& presets);
    void DeletePreset(PresetBox& presets);
    // The presets' boxes and buttons as the program tests read them.
    void TellPresets() const;

    IBrowser* m_frame;
    int m_sourceKind;
    CLumvueStatusBar* m_statusBar;
    int m_pane;
    CImportSession* m_session = nullptr;
    CImportFileListModel* m_model = nullptr;
    std::unique_ptr<CImportFLController> m_controller;
    std::unique_ptr<CImportFileGroupsView> m_groups;
    CFileListCtrl* m_list = nullptr;
    COptions* m_options = nullptr;
    CBackgroundEngine* m_engine = nullptr;
    CImportSmallDlg* m_progress = nullptr;
    CImportFolderBox* m_destination = nullptr;
    CImportFolderBox* m_backup = nullptr;
    wxCheckBox* m_backupOn = nullptr;
    std::unique_ptr<CImportOrganiseControls> m_organise;
    COfflinePropertyPane* m_propertyPane = nullptr;
    wxCheckBox* m_rotate = nullptr;
    wxCheckBox* m_delete = nullptr;
    wxCheckBox* m_rename = nullptr;
    wxChoice* m_renameTemplate = nullptr;
    wxStaticText* m_renamePreviewLabel = nullptr;
    wxStaticText* m_renamePreview = nullptr;
    wxStaticText* m_count = nullptr;
    std::wstring m_keyPath;
    CImportSettings m_importPresets;
    CImportOrganizeSettings m_organisePresets;
    PresetBox m_importPresetBox, m_organisePresetBox;
    std::unique_ptr<ImportSettings> m_lastApplied;
    bool m_handedOver = false;
    bool m_released = false;
};

// The dialog open now, or null; read on the user-interface thread only.
CImportDialog* GetCurrentImportDialog();
void SetCurrentImportDialog(CImportDialog* dialog);

// What the frame gives its import routine beside itself.
struct ImportDialogServices {
    CBackgroundEngine* engine = nullptr;
    COptions* options = nullptr;
    CLumvueStatusBar* statusBar = nullptr;
    int pane = 0;
    // What the file list reads (options, catalog, pictures); the frame's own when null.
    IFileListFrame* listFrame = nullptr;
    // The source of the kind (a drive, a camera's id, a folder) and the kind chosen, with the
    // answers of ChooseImportSource (1 chosen, 0 none, 2 only cameras without files).
    std::function<int(wxWindow* parent, int& kind, std::wstring& path)> chooseSource;
};

inline constexpr int kImportFolderSource = 17;

// The source of a folder import (kind 17): the folder picker titled 21655 over `parent`; empty
// when the user cancelled.
std::wstring ChooseImportFolder(wxWindow* parent);

// The frame's import routine: 1 when an import runs (its window comes to the front), 2 when an
// import dialog is open, 3 when the choice of the source or its preparation was cancelled, 4 for
// a camera without files; else the dialog runs modally over `parent` and 0 comes back when it
// closed. The source is listed behind the prepare window.
int OpenImportDialog(IBrowser* frame, int sourceKind, wxWindow* parent, const ImportDialogServices& services);
