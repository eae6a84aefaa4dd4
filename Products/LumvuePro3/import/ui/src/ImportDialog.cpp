#include "ImportUI/ImportDialog.h"

#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/thread.h>

#include "BatchBackground/BackgroundEngine.h"
#include "ControlsUI/ControlEvents.h"
#include "Browser/IBrowser.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "FileList/FileListFrame.h"
#include "FileListUI/FileListCtrl.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/ImportAdvancedSettings.h"
#include "Import/ImportFolders.h"
#include "Import/ImportHistories.h"
#include "Import/ImportSession.h"
#include "Import/RenameTemplates.h"
#include "ImportUI/ImportDeviceSelectDlg.h"
#include "ImportUI/ImportAdvDialog.h"
#include "ImportUI/ImportDialogPlacement.h"
#include "ImportUI/ImportPrepareDlg.h"
#include "ImportUI/ImportFLController.h"
#include "ImportUI/ImportFolderBox.h"
#include "ImportUI/ImportOrganiseControls.h"
#include "ImportUI/ImportFileGroupsView.h"
#include "ImportUI/ListComboCtrl.h"
#include "ImportUI/RenameTemplatesEditorDlg.h"
#include "ImportUI/ImportSmallDlg.h"
#include "ImportUI/OfflinePropertyDialog.h"
#include "ImportUI/OfflinePropertyList.h"
#include "ImportUI/OfflinePropertyPane.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"

wxDEFINE_EVENT(IMPORT_FLC_ITEM_SELECTION_CHANGED, wxCommandEvent);

namespace {

CImportDialog*& CurrentDialog() {
    static CImportDialog* dialog = nullptr;
    return dialog;
}

wxString Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

constexpr unsigned kChooseFolderTitle = 21655;
constexpr wchar_t kDefaultRenameTemplate[] = L"<Image:Date/time original> - *";

// The dialog's list reads what the frame's own list reads: its options, catalog and pictures.
// The frame's view filter stays the frame's: the dialog sorts its list itself.
class FrameListLink : public IFileListFrame {
public:
    explicit FrameListLink(IBrowser* frame) : m_frame(frame) {}
    COptions* GetOptions() override { return m_frame ? m_frame->GetOptions() : nullptr; }
    CDataManager* GetDataManager() override { return m_frame ? m_frame->GetDataManager() : nullptr; }
    CImageCache* GetImageCache() override { return m_frame ? m_frame->GetImageCache() : nullptr; }

private:
    IBrowser* m_frame;
};

// Until the offline property pane comes, its place says what will be there.

// The middles of the rename box and of the templates button in the client area, for the
// programs' tests to press them.
void AddRenamePlaces(test_events::Event& event, wxWindow* box, wxWindow* button) {
    const auto middle = [](wxWindow* window) { return window->GetPosition() + window->GetSize() / 2; };
    event.Add("renameX", middle(box).x).Add("renameY", middle(box).y);
    event.Add("templatesX", middle(button).x).Add("templatesY", middle(button).y);
}

}  // namespace

CImportDialog* GetCurrentImportDialog() {
    wxASSERT(wxIsMainThread());
    return CurrentDialog();
}

void SetCurrentImportDialog(CImportDialog* dialog) {
    wxASSERT(wxIsMainThread());
    CurrentDialog() = dialog;
}

CImportDialog::CImportDialog(IBrowser* frame, int sourceKind, CLumvueStatusBar* statusBar, int pane)
    : m_frame(frame), m_sourceKind(sourceKind), m_statusBar(statusBar), m_pane(pane) {}

CImportDialog::~CImportDialog() {
    if (CurrentDialog() == this) CurrentDialog() = nullptr;
    Release();
    DetachList();
    // After the hand-over the progress window owns the session.
    if (!m_handedOver) delete m_session;
}

void CImportDialog::DetachList() {
    if (m_controller) {
        m_controller->StopThumbnailThread(5000);
        m_controller->SetListCtrl(nullptr);
    }
    // The list asks its controller while it lives: it goes first.
    if (m_list) m_list->Destroy();
    m_list = nullptr;
    // The groups ask the list's model, which goes with the session.
    m_groups.reset();
    if (m_model) {
        m_model->RemoveObserver(this);
        m_model->SetDialogSide(nullptr);
    }
    m_controller.reset();
    m_model = nullptr;
}

bool CImportDialog::CreateSession(const std::wstring& source, const std::function<void(CImportSession&)>& made) {
    m_session = new CImportSession(m_frame, source.c_str(), CImportFileListModel::Factory());
    m_session->SetSourceKind(m_sourceKind);
    if (made) made(*m_session);
    // The listing, here on the prepare worker.
    m_model = static_cast<CImportFileListModel*>(m_session->GetFileListController());
    if (!m_model) return false;
    // Every RAW with its JPEG, so that a pair marked at once goes by the RAW+JPEG mode.
    m_session->BuildAllPairs();
    return !m_session->IsCancelled();
}

bool CImportDialog::Build(wxWindow* parent, COptions* options, IFileListFrame* listFrame) {
    if (!m_session || !m_model) return false;
    m_options = options;
    wxString caption = Text(kTemplateId, L"Import from %s");
    if (caption.Contains(L"%s")) caption.Replace(L"%s", m_session->GetSourcePath());
    if (!Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX))
        return false;
    m_model->SetDialogSide(this);
    m_controller = std::make_unique<CImportFLController>(*m_model, listFrame);
    // The histories live under the acquire options' key.
    m_keyPath = options ? options->GetAcquireOptions().Lock()->GetKeyPath() : std::wstring();
    MakeControls();
    m_model->AddObserver(this);
    if (!m_keyPath.empty() && RestoreImportDialogPlacement(m_keyPath, this)) Maximize(true);
    else if (m_keyPath.empty()) {
        SetSize(kImportDialogWidth, kImportDialogHeight);
        CentreOnScreen();
    }
    ReadImportAdvancedSettings(m_keyPath, *m_session);
    Bind(IMPORT_FLC_ITEM_SELECTION_CHANGED, &CImportDialog::OnSelectionChanged, this);
    Bind(wxEVT_BUTTON, &CImportDialog::OnImport, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, kCloseId);
    // The cancel command does nothing: the dialog closes by Close, Escape or its title bar.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CImportDialog::OnBrowse, this, kBrowseId);
    Bind(wxEVT_BUTTON, &CImportDialog::OnBrowse, this, kBackupBrowseId);
    Bind(wxEVT_CHECKBOX, &CImportDialog::OnBackupClicked, this, kBackupOnId);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { MarkPresetModified(); }, kDestinationId);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { MarkPresetModified(); }, kBackupId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MarkPresetModified(); }, kRotateId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MarkPresetModified(); }, kDeleteId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        MarkPresetModified();
        UpdateRenamePreview();
    }, kRenameId);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        MarkPresetModified();
        UpdateRenamePreview();
    }, kRenameTemplateId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditRenameTemplates(); }, kEditTemplatesId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, kHelpId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenAdvancedOptions(); }, kAdvancedId);
    // The pane's metadata list (3) and category tree (2) after each entry.
    Bind(EVT_OFFLINE_VALUES_CHANGED, [this](wxCommandEvent& event) {
        if (event.GetInt() != kOfflineMetadataChanged) return;
        MarkOrganisePresetModified();
        test_events::Event("offline values changed").Add("tab", kOfflineMetadataChanged);
    }, kOfflineValuesChangedMessage);
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.First() != kOfflineCategoriesChanged) {
            event.Skip();
            return;
        }
        MarkOrganisePresetModified();
        test_events::Event("offline values changed").Add("tab", kOfflineCategoriesChanged);
    }, kOfflineValuesChangedMessage);
    Bind(wxEVT_CHAR_HOOK, &CImportDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CImportDialog::OnClose, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (!test_events::Enabled()) return;
        // After the sizer's layout of this size.
        CallAfter([this] {
            const wxSize client = GetClientSize();
            test_events::Event laidOut("import dialog laid out");
            laidOut.Add("width", client.x).Add("height", client.y);
            AddRenamePlaces(laidOut, m_rename, FindWindow(kEditTemplatesId));
            AddGroupPlaces(laidOut);
        });
    });
    wxCommandEvent first(IMPORT_FLC_ITEM_SELECTION_CHANGED);
    OnSelectionChanged(first);
    return true;
}

void CImportDialog::MakeControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* groups = new CListComboCtrl(this);
    body->Add(groups, 0, wxEXPAND | wxLEFT, 10);
    m_list = new CFileListCtrl(this, kListId, m_controller.get(), false);
    m_list->SetSingleSelection(false);
    m_list->Painter().SetHeightReduction(kListBottomMargin);
    m_controller->SetListCtrl(m_list);
    body->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(body, 1, wxEXPAND | wxTOP, 10);

    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    auto* showAll = new wxRadioButton(this, CImportFileGroupsView::kShowAllId, L"Show &all files", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    auto* showMarked = new wxRadioButton(this, CImportFileGroupsView::kShowMarkedId, L"Show &marked files only");
    countRow->Add(showAll, 0, wxALIGN_CENTER_VERTICAL);
    countRow->Add(showMarked, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 12);
    countRow->Add(new wxButton(this, kAdvancedId, L"Ad&vanced..."), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 12);
    m_groups = std::make_unique<CImportFileGroupsView>(groups, *m_model, m_options, showAll, showMarked);
    countRow->AddStretchSpacer();
    m_count = new wxStaticText(this, kCountId, wxEmptyString);
    countRow->Add(m_count, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(countRow, 0, wxEXPAND | wxALL, 10);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(this, kDestinationLabelId, L"Import to:");
    label->SetFont(label->GetFont().Bold());
    left->Add(label, 0, wxBOTTOM, 4);
    auto* destinationRow = new wxBoxSizer(wxHORIZONTAL);
    m_destination = new CImportFolderBox(this, kDestinationId, kDestinationHistoryValue, m_keyPath);
    destinationRow->Add(m_destination, 1, wxALIGN_CENTER_VERTICAL);
    destinationRow->Add(new wxButton(this, kBrowseId, L"&Browse..."), 0, wxLEFT, 6);
    left->Add(destinationRow, 0, wxEXPAND | wxBOTTOM, 4);
    auto* backupRow = new wxBoxSizer(wxHORIZONTAL);
    m_backupOn = new wxCheckBox(this, kBackupOnId, L"Bac&k up to:");
    backupRow->Add(m_backupOn, 0, wxALIGN_CENTER_VERTICAL);
    m_backup = new CImportFolderBox(this, kBackupId, kBackupHistoryValue, m_keyPath);
    backupRow->Add(m_backup, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    backupRow->Add(new wxButton(this, kBackupBrowseId, L"Bro&wse..."), 0, wxLEFT, 6);
    left->Add(backupRow, 0, wxEXPAND | wxBOTTOM, 8);
    m_organise = std::make_unique<CImportOrganiseControls>(this, m_sourceKind, m_keyPath, [this] { MarkPresetModified(); });
    left->Add(m_organise->GetSizer(), 0, wxEXPAND | wxBOTTOM, 8);
    m_rotate = new wxCheckBox(this, kRotateId, L"&Rotate images automatically");
    m_delete = new wxCheckBox(this, kDeleteId, L"&Delete the originals after import");
    auto* renameRow = new wxBoxSizer(wxHORIZONTAL);
    m_rename = new wxCheckBox(this, kRenameId, L"Re&name files:");
    renameRow->Add(m_rename, 0, wxALIGN_CENTER_VERTICAL);
    m_renameTemplate = new wxChoice(this, kRenameTemplateId, wxDefaultPosition, wxSize(180, -1));
    renameRow->Add(m_renameTemplate, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    renameRow->Add(new wxButton(this, kEditTemplatesId, L"&Templates..."), 0, wxLEFT, 6);
    left->Add(renameRow, 0, wxEXPAND | wxBOTTOM, 4);
    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    m_renamePreviewLabel = new wxStaticText(this, kRenamePreviewLabelId, L"Example:");
    previewRow->Add(m_renamePreviewLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_renamePreview = new wxStaticText(this, kRenamePreviewId, wxEmptyString, wxDefaultPosition, wxSize(240, -1),
                                       wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    previewRow->Add(m_renamePreview, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    left->Add(previewRow, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(m_rotate, 0, wxBOTTOM, 4);
    left->Add(m_delete, 0);
    options->Add(left, 0, wxEXPAND | wxRIGHT, 16);
    m_propertyPane = new COfflinePropertyPane(m_frame, this, kPaneId);
    options->Add(m_propertyPane, 1, wxEXPAND);
    top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kHelpId, L"&Help"), 0);
    buttons->AddStretchSpacer();
    auto* import = new wxButton(this, wxID_OK, L"&Import");
    buttons->Add(import, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kCloseId, L"&Close"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    SetMinSize(wxSize(kImportDialogWidth, kImportDialogHeight));

    if (m_options) {
        auto acquire = m_options->GetAcquireOptions();
        auto locked = acquire.Lock();
        m_rotate->SetValue(locked->m_autoRotate != 0);
        m_delete->SetValue(locked->m_deleteFiles != 0);
    }
    // A disc cannot have its files deleted.
    if (m_sourceKind == kCdSource) {
        m_delete->SetValue(false);
        m_delete->Disable();
    }
    // One record stands for every file: Import copies it into the marked files' records.
    m_propertyPane->Create(m_keyPath);
    m_propertyPane->SetSingleRecordMode(true, m_session);
    m_destination->LoadFolderHistory(true);
    m_backup->LoadFolderHistory(false);
    UpdateBackupControls();
    LoadRenameTemplates();
    SelectDefaultRenameTemplate();
    UpdateRenamePreview();
    m_groups->SetupGroupList();
}

void CImportDialog::AddGroupPlaces(test_events::Event& event) const {
    // The all-files row's check and the advanced options' button, for the programs' tests.
    const wxPoint check = m_groups ? m_groups->GetPanel()->GetRowCheckPoint(0) : wxPoint();
    const wxWindow* advanced = FindWindow(kAdvancedId);
    const wxPoint middle = advanced ? advanced->GetPosition() + advanced->GetSize() / 2 : wxPoint();
    event.Add("groupsX", check.x).Add("groupsY", check.y).Add("advancedX", middle.x).Add("advancedY", middle.y);
}

void CImportDialog::SelectDefaultRenameTemplate() {
    if (m_renameTemplate->GetCount() == 0) return;
    for (unsigned i = 0; i < m_renameTemplate->GetCount(); ++i)
        if (m_renameTemplate->GetString(i).IsSameAs(kDefaultRenameTemplate, false)) {
            m_renameTemplate->SetSelection(int(i));
            return;
        }
    m_renameTemplate->SetSelection(0);
}

int CImportDialog::GetPreviewItem() {
    if (!m_model || !m_controller) return -1;
    const int count = m_model->GetItemCount(1);
    if (count == 0) return -1;
    if (const std::vector<int> selected = m_controller->GetSelectedRows(); !selected.empty()) return selected.front();
    for (int i = 0; i < count; ++i)
        if (m_model->IsItemChecked(i)) return i;
    return 0;
}

void CImportDialog::LoadRenameTemplates() {
    m_renameTemplate->Clear();
    if (!m_options) return;
    RenameTemplateMap templates;
    m_options->GetAcquireOptions().Lock()->GetRenameTemplates(templates);
    for (const auto& [name, templ] : templates)
        if (!name.empty()) m_renameTemplate->Append(name);
}

std::wstring CImportDialog::ChosenRenameTemplate() const {
    if (!m_renameTemplate || m_renameTemplate->GetCount() == 0) return std::wstring();
    const int selection = m_renameTemplate->GetSelection();
    return m_renameTemplate->GetString(selection == wxNOT_FOUND ? 0u : unsigned(selection)).ToStdWstring();
}

void CImportDialog::UpdateRenamePreview() {
    if (!m_rename) return;
    const bool on = m_rename->GetValue() && m_rename->IsEnabled();
    m_renameTemplate->Enable(on);
    if (wxWindow* edit = FindWindow(kEditTemplatesId)) edit->Enable(on);
    const bool shown = m_rename->GetValue() && m_sourceKind != CImportFileListModel::kCameraSource;
    m_renamePreviewLabel->Show(shown);
    m_renamePreview->Show(shown);
    std::wstring preview;
    const DirEntryRefCountPtr item = m_model ? m_model->GetItem(GetPreviewItem()) : DirEntryRefCountPtr();
    if (shown && m_options && !item.IsNull()) {
        RenameTemplateMap templates;
        m_options->GetAcquireOptions().Lock()->GetRenameTemplates(templates);
        const auto chosen = templates.find(ChosenRenameTemplate());
        if (chosen != templates.end()) {
            if (m_session) m_session->SetKeepMediaNames(chosen->second.skipVideo);
            PreviewRenameTemplate(item, chosen->second, ImportRenameTemplateBuilder(m_options), preview);
        }
    }
    m_renamePreview->SetLabel(preview);
    Layout();
    if (test_events::Enabled()) {
        test_events::List entries;
        for (unsigned i = 0; i < m_renameTemplate->GetCount(); ++i)
            entries.Next().Add("name", win::WideToUtf8(m_renameTemplate->GetString(i).ToStdWstring()));
        test_events::Event shownEvent("import rename shown");
        shownEvent.Add("on", m_rename->GetValue())
            .Add("templates", entries)
            .Add("selected", win::WideToUtf8(ChosenRenameTemplate()))
            .Add("preview", win::WideToUtf8(preview));
        AddRenamePlaces(shownEvent, m_rename, FindWindow(kEditTemplatesId));
    }
}

void CImportDialog::EditRenameTemplates() {
    CRenameTemplatesEditorDlg editor(m_options, m_session ? m_session->GetDataManager() : nullptr, this, m_session);
    editor.SetSelectedName(ChosenRenameTemplate());
    if (m_model) editor.SetSampleFile(m_model->GetItem(GetPreviewItem()));
    if (editor.ShowModal() != wxID_OK) return;
    LoadRenameTemplates();
    if (m_renameTemplate->GetCount() != 0) {
        const int found = m_renameTemplate->FindString(editor.GetSelectedName(), true);
        m_renameTemplate->SetSelection(found == wxNOT_FOUND ? 0 : found);
    }
    MarkPresetModified();
    UpdateRenamePreview();
}

int32_t CImportDialog::Update(Observable*, UpdateType* update) {
    // Notices may come from any thread: only post.
    if (update && (update->kind == kImportListSelectionChanged || update->kind == kImportListMarksChanged))
        wxQueueEvent(this, new wxCommandEvent(IMPORT_FLC_ITEM_SELECTION_CHANGED));
    return 0;
}

void CImportDialog::OnSelectionChanged(wxCommandEvent&) {
    if (!m_model || !m_count) return;
    if (m_list) m_list->Refresh(false);
    if (m_groups) m_groups->UpdateGroupChecks();
    const int marked = m_model->GetCheckedCount();
    wxString text = Text(kCountText, L"%d");
    text.Replace(L"%d", wxString::Format(L"%d", marked));
    m_count->SetLabel(text);
    if (wxWindow* import = FindWindow(wxID_OK)) import->Enable(marked != 0 && !m_handedOver);
    // The example follows the focused file.
    UpdateRenamePreview();
    test_events::Event("import marks").Add("count", marked);
}

bool CImportDialog::StartImport() {
    if (!m_session || !m_model || !m_engine || m_handedOver || m_model->GetCheckedCount() == 0) return false;
    // The subfolder text is checked before any folder is made.
    if (!m_organise->Apply(*m_session)) return false;
    const std::wstring destination = m_destination->GetSelectedPath(), backup = m_backup->GetSelectedPath();
    const bool backupOn = m_backupOn->GetValue();
    if (!backupOn) m_session->SetBackupFolder(nullptr);
    if (const unsigned message = MakeImportFolders(*m_session, destination, backupOn ? &backup : nullptr)) {
        ShowMessageBox(this, Text(message, L"The destination folder could not be created.").ToStdWstring(),
                       GetTitle().ToStdWstring(), MB_OK | MB_ICONWARNING);
        return false;
    }
    m_session->SetRenameTemplate(nullptr);
    if (m_rename->GetValue() && m_options) {
        RenameTemplateMap templates;
        m_options->GetAcquireOptions().Lock()->GetRenameTemplates(templates);
        if (const auto chosen = templates.find(ChosenRenameTemplate()); chosen != templates.end()) {
            m_session->SetRenameTemplate(chosen->second.templ.c_str());
            m_session->SetKeepMediaNames(chosen->second.skipVideo);
        }
    }
    m_propertyPane->ApplySingleRecord();
    m_session->SetAutoRotate(m_rotate->GetValue() ? 1 : 0);
    m_session->SetDeleteAfterImport(m_delete->GetValue() ? 1 : 0);
    if (m_options) {
        auto acquire = m_options->GetAcquireOptions();
        auto locked = acquire.Lock();
        locked->m_autoRotate = m_rotate->GetValue() ? 1 : 0;
        locked->m_deleteFiles = m_delete->GetValue() ? 1 : 0;
    }
    if (!m_keyPath.empty()) SaveImportDialogPlacement(m_keyPath, this);
    WriteImportAdvancedSettings(m_keyPath, *m_session);
    wxWindow* frameWindow = m_frame ? m_frame->GetFrameWnd() : nullptr;
    m_progress = new CImportSmallDlg(m_session, frameWindow ? frameWindow : GetParent());
    if (m_statusBar) m_progress->SetStatusBarPane(m_statusBar, m_pane);
    m_progress->SetEngine(m_engine);
    PlaceAtWorkAreaCorner(m_progress, frameWindow);
    EnableOptionControls(false);
    m_handedOver = true;
    if (!m_progress->StartImport()) {
        // The engine is stopping. The window owns the session now and takes it along; the
        // dialog lets go of its list first and then closes with nothing imported.
        DetachList();
        m_session = nullptr;
        m_progress->Destroy();
        m_progress = nullptr;
    }
    return true;
}

void CImportDialog::OnImport(wxCommandEvent&) {
    if (!m_handedOver && !StartImport()) return;
    // A prepared dialog runs modally; a dialog shown without it only hides.
    if (m_progress) {
        m_progress->Show();
        m_progress->Raise();
    }
    Release();
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
}

void CImportDialog::OnBrowse(wxCommandEvent& event) {
    CImportFolderBox* box = event.GetId() == kBackupBrowseId ? m_backup : m_destination;
    if (box->BrowseFolder(this)) MarkPresetModified();
}

void CImportDialog::OnBackupClicked(wxCommandEvent&) {
    bool on = m_backupOn->GetValue();
    // Backup needs a folder: an empty box asks for one, and a cancel turns backup off again.
    if (on && m_backup->GetCount() == 0) {
        on = m_backup->BrowseFolder(this);
        m_backupOn->SetValue(on);
        if (!on) {
            UpdateBackupControls();
            test_events::Event("import backup").Add("on", false);
            return;
        }
    }
    if (on && m_backup->GetSelection() == wxNOT_FOUND && m_backup->GetCount() != 0) m_backup->SetSelection(0);
    MarkPresetModified();
    UpdateBackupControls();
    test_events::Event("import backup").Add("on", on);
}

void CImportDialog::UpdateBackupControls() {
    const bool on = m_backupOn->GetValue() && m_backupOn->IsEnabled();
    m_backup->Enable(on);
    if (wxWindow* browse = FindWindow(kBackupBrowseId)) browse->Enable(on);
}

void CImportDialog::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        Close();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_list && FindFocus() == m_list) {
            wxQueueEvent(this, new wxCommandEvent(wxEVT_BUTTON, wxID_OK));
            return;
        }
        break;
    default:
        break;
    }
    event.Skip();
}

void CImportDialog::OnClose(wxCloseEvent&) {
    if (!m_keyPath.empty() && !m_handedOver) SaveImportDialogPlacement(m_keyPath, this);
    Release();
    if (IsModal()) EndModal(0);
    else Hide();
}

void CImportDialog::EnableOptionControls(bool on) {
    for (wxWindow* control : {static_cast<wxWindow*>(m_list), static_cast<wxWindow*>(m_destination),
                              static_cast<wxWindow*>(m_rotate), static_cast<wxWindow*>(m_rename), FindWindow(kBrowseId),
                              static_cast<wxWindow*>(m_backupOn),
                              FindWindow(CListComboCtrl::kListId)})
        if (control) control->Enable(on);
    UpdateBackupControls();
    if (m_organise) m_organise->Enable(on);
    UpdateRenamePreview();
    if (m_delete) m_delete->Enable(on && m_sourceKind != kCdSource);
}

void CImportDialog::Release() {
    if (m_released) return;
    m_released = true;
    if (m_list) m_list->Painter().SetHeightReduction(0);
}

namespace {
// The prepare window's worker makes the dialog's session over the chosen source.
class SessionPreparation : public IImportPreparation {
public:
    SessionPreparation(CImportDialog& dialog, std::wstring source) : m_dialog(dialog), m_source(std::move(source)) {}
    void CreateSession(const std::function<void(CImportSession&)>& made) override { m_dialog.CreateSession(m_source, made); }

private:
    CImportDialog& m_dialog;
    std::wstring m_source;
};
}  // namespace

int CImportDialog::GetViewFilter() { return m_groups ? m_groups->GetViewFilter() : 0; }

bool CImportDialog::IsShowMarkedEnabled() { return m_groups && m_groups->IsShowMarkedEnabled(); }

void CImportDialog::EnableShowMarked(bool on) {
    if (m_groups) m_groups->EnableShowMarked(on);
}

void CImportDialog::ClickShowAll() {
    if (m_groups) m_groups->ClickShowAll();
}

bool CImportDialog::ReadAdvancedSetting(const wchar_t* name, int kind) {
    return m_session && ReadImportAdvancedSetting(m_keyPath, name, kind, *m_session);
}

void CImportDialog::OpenAdvancedOptions() {
    if (!m_session) return;
    CImportAdvDialog advanced(m_session, this);
    advanced.ShowModal();
}

int OpenImportDialog(IBrowser* frame, int sourceKind, wxWindow* parent, const ImportDialogServices& services) {
    wxASSERT(wxIsMainThread());
    // One import at a time: the running one comes to the front.
    if (services.engine) {
        const std::vector<int> running = services.engine->GetTaskIds(kImportTaskType);
        if (!running.empty()) {
            services.engine->ActivateTask(running.front());
            return 1;
        }
    }
    if (GetCurrentImportDialog()) return 2;
    // The chooser may answer another kind than asked: a camera found for a drive kind.
    std::wstring source;
    const int chosen = services.chooseSource ? services.chooseSource(parent, sourceKind, source) : kImportSourceNone;
    if (chosen == kImportSourceEmptyCamera) return 4;
    if (chosen != kImportSourceChosen || source.empty()) return 3;
    // Declared before the dialog, whose list reads through it to the end.
    FrameListLink frameLink(frame);
    IFileListFrame* listFrame = services.listFrame ? services.listFrame : &frameLink;
    COptions* options = services.options ? services.options : frame ? frame->GetOptions() : nullptr;
    auto dialog = std::make_unique<CImportDialog>(frame, sourceKind, services.statusBar, services.pane);
    // The session is listed on the prepare window's worker, which the user may cancel.
    SessionPreparation preparation(*dialog, source);
    if (CImportPrepareDlg(parent, &preparation).ShowModal() != wxID_OK) return 3;
    if (sourceKind == CImportFileListModel::kCameraSource &&
        dialog->GetSession()->GetFileListController()->GetItemCount(1) == 0)
        return 4;
    if (!dialog->Build(parent, options, listFrame)) return 3;
    dialog->SetEngine(services.engine);
    SetCurrentImportDialog(dialog.get());
    if (test_events::Enabled())
        // Where the program tests find the list and the destination in the dialog once it runs.
        dialog->CallAfter([window = dialog.get()] {
            const auto centre = [window](int id) {
                const wxWindow* control = window->FindWindow(id);
                return control ? window->ScreenToClient(control->GetScreenRect().GetPosition()) + control->GetSize() / 2
                               : wxPoint();
            };
            const wxPoint list = centre(CImportDialog::kListId), destination = centre(CImportDialog::kDestinationId),
                          import = centre(wxID_OK), organise = centre(CImportOrganiseControls::kOrganiseId);
            // The offline pane's caption and IPTC keyword cells.
            const COfflinePropsMetadataDlg* metadata = window->GetPropertyPane()->GetMetadataTab();
            const wxPoint caption = window->ScreenToClient(metadata->GetValueCentreOnScreen(376)),
                          keywords = window->ScreenToClient(metadata->GetValueCentreOnScreen(358));
            test_events::Event("import dialog shown")
                .Add("list_x", list.x)
                .Add("list_y", list.y)
                .Add("destination_x", destination.x)
                .Add("destination_y", destination.y)
                .Add("import_x", import.x)
                .Add("import_y", import.y)
                .Add("organise_x", organise.x)
                .Add("organise_y", organise.y)
                .Add("caption_x", caption.x)
                .Add("caption_y", caption.y)
                .Add("keywords_x", keywords.x)
                .Add("keywords_y", keywords.y);
        });
    dialog->ShowModal();
    SetCurrentImportDialog(nullptr);
    return 0;
}

std::wstring ChooseImportFolder(wxWindow* parent) {
    std::wstring folder;
    const wxString title = Text(kChooseFolderTitle, L"Choose the folder to import pictures from");
    return BrowseForFolderAt(parent, folder, title.wc_str(), false) ? folder : std::wstring();
}
