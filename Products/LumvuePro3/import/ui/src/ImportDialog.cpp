/*
 * Runs the import dialog from the choice of a source to the hand-over of the import.
 * OpenImportDialog turns away a second import, asks the chooser for a source, has the prepare
 * window's worker list it through CreateSession, and then builds and runs the dialog. Notices from
 * the list's model are posted back as an event, so that the count and the rename example change on
 * the dialog's own thread. StartImport writes the controls into the session, cuts list and model
 * off from the dialog and gives the session to the progress window; once m_handedOver is set the
 * dialog no longer owns it.
 */
#include "ImportUI/ImportDialog.h"

#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/odcombo.h>
#include <wx/dirdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/thread.h>

#include "BatchBackground/BackgroundEngine.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ButtonST.h"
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
#include "Import/ImportSubfolders.h"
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
#include "ImportUI/PresetComboBox.h"
#include "ImportUI/SettingNameDlg.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "Win/TextCodec.h"

wxDEFINE_EVENT(IMPORT_FLC_ITEM_SELECTION_CHANGED, wxCommandEvent);

namespace {

// One slot for the whole process, returned by reference so that the getter and the setter below
// share it. It has no lock; those two assert the main thread instead.
CImportDialog*& CurrentDialog() {
    static CImportDialog* dialog = nullptr;
    return dialog;
}

wxString Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

constexpr unsigned kChooseFolderTitle = 21655;
// Looked up without regard to case in SelectDefaultRenameTemplate; when no template has this name,
// the first one is selected.
constexpr wchar_t kDefaultRenameTemplate[] = L"<Image:Date/time original> - *";

// The dialog's list reads what the frame's own list reads: its options, catalog and pictures.
// The frame's view filter stays the frame's: the dialog sorts its list itself.
class FrameListLink : public IFileListFrame {
public:
    // Keeps a bare pointer and does not own the frame. With a null frame the three getters answer
    // null, so callers must be ready for that.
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
    // A window's position is relative to its parent, here the dialog, so the result is in client
    // coordinates. A button at (100, 40) of size 80 x 24 gives (140, 52).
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

// Sets members only. The window itself is created later by Build, so the prepare worker can run
// CreateSession on this object while it has no native window yet.
CImportDialog::CImportDialog(IBrowser* frame, int sourceKind, CLumvueStatusBar* statusBar, int pane)
    : m_frame(frame), m_sourceKind(sourceKind), m_statusBar(statusBar), m_pane(pane) {
    // The methods that serve both preset boxes cast their presets by the organise flag, so list
    // and flag must be paired as they are here.
    m_importPresetBox.list = &m_importPresets;
    m_organisePresetBox.list = &m_organisePresets;
    m_organisePresetBox.organise = true;
}

CImportDialog::~CImportDialog() {
    // Cleared only when the slot still names this dialog, so the end of one dialog does not
    // unregister another.
    if (CurrentDialog() == this) CurrentDialog() = nullptr;
    // Release reaches the list's painter, so it has to run before DetachList destroys the list.
    Release();
    DetachList();
    // After the hand-over the progress window owns the session.
    if (!m_handedOver) delete m_session;
}

// Takes list, groups and model away from the dialog, those that ask before those that are asked.
// It runs in the destructor and also in StartImport when the progress window cannot start; the
// later pass then finds null members and does nothing.
void CImportDialog::DetachList() {
    if (m_controller) {
        // The thumbnail work is stopped while the list is still attached; only then does the
        // controller let go of it.
        m_controller->StopThumbnailThread(5000);
        m_controller->SetListCtrl(nullptr);
    }
    // The list asks its controller while it lives: it goes first.
    if (m_list) m_list->Destroy();
    m_list = nullptr;
    // The groups ask the list's model, which goes with the session.
    m_groups.reset();
    if (m_model) {
        // Without this the model would keep sending its notices to a dialog that is going away.
        m_model->RemoveObserver(this);
        // A list handed over to an import let go of the dialog already, and its worker reads it.
        if (m_model->GetDialogSide() == this) m_model->SetDialogSide(nullptr);
    }
    m_controller.reset();
    // Borrowed from the session, so the pointer is only cleared here and not deleted.
    m_model = nullptr;
}

// Runs on the prepare window's worker. On a false result the session stays in m_session, and the
// destructor deletes it, since nothing was handed over.
bool CImportDialog::CreateSession(const std::wstring& source, const std::function<void(CImportSession&)>& made) {
    m_session = new CImportSession(m_frame, source.c_str(), CImportFileListModel::Factory());
    m_session->SetSourceKind(m_sourceKind);
    // The callback gets the session before the listing starts, so the caller can reach it while
    // the listing is still running.
    if (made) made(*m_session);
    // The listing, here on the prepare worker.
    m_model = static_cast<CImportFileListModel*>(m_session->GetFileListController());
    if (!m_model) return false;
    // Every RAW with its JPEG, so that a pair marked at once goes by the RAW+JPEG mode.
    m_session->BuildAllPairs();
    return !m_session->IsCancelled();
}

// Needs a CreateSession that has left both a session and a model, and refuses otherwise. The order
// matters: the controller exists before MakeControls, because the list takes it at construction,
// and the observer is added after it, because the notices lead to code that reads the controls.
bool CImportDialog::Build(wxWindow* parent, COptions* options, IFileListFrame* listFrame) {
    if (!m_session || !m_model) return false;
    m_options = options;
    wxString caption = Text(kTemplateId, L"Import from %s");
    // A resource text without the placeholder is used as it is. With it, "Import from %s" and a
    // source of /media/card become "Import from /media/card".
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
    // A true answer from the restore means the dialog was maximized. Without a key path there is
    // nothing to restore, so the dialog gets its standard size in the middle of the screen.
    if (!m_keyPath.empty() && RestoreImportDialogPlacement(m_keyPath, this)) Maximize(true);
    else if (m_keyPath.empty()) {
        SetSize(kImportDialogWidth, kImportDialogHeight);
        CentreOnScreen();
    }
    ReadImportAdvancedSettings(m_keyPath, *m_session);
    // These handlers are bound after MakeControls, so an event that a control sends directly while
    // it is being filled does not reach them and is not taken for a change by the user.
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
    // The check also decides whether the template box is enabled and the example is shown, so the
    // preview is updated with it.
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
        // Other notices under this id are passed on instead of being swallowed.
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
    // The observer was added after the list was ready, so the count, the group checks and the
    // Import button are brought up to date once by hand.
    wxCommandEvent first(IMPORT_FLC_ITEM_SELECTION_CHANGED);
    OnSelectionChanged(first);
    return true;
}

void CImportDialog::MakeControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* groups = new CListComboCtrl(this);
    body->Add(groups, 0, wxEXPAND | wxLEFT, 10);
    // List and controller know each other: the list gets the controller at construction, and the
    // controller gets the list right after, before anything asks for rows.
    m_list = new CFileListCtrl(this, kListId, m_controller.get(), false);
    m_list->SetSingleSelection(false);
    m_list->Painter().SetHeightReduction(kListBottomMargin);
    m_controller->SetListCtrl(m_list);
    body->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(body, 1, wxEXPAND | wxTOP, 10);

    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group and the next button joins it, so the two exclude each other.
    // Both are made before the groups view, which takes them as arguments.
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
    MakePresetRow(left, m_importPresetBox, kImportPresetsId, kSaveImportPresetId, kDeleteImportPresetId);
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
    // The organise controls report the user's changes through this callback, which does the same
    // for them as the Bind calls in Build do for the other controls.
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
    auto* paneColumn = new wxBoxSizer(wxVERTICAL);
    MakePresetRow(paneColumn, m_organisePresetBox, kOrganisePresetsId, kSaveOrganisePresetId, kDeleteOrganisePresetId);
    m_propertyPane = new COfflinePropertyPane(m_frame, this, kPaneId);
    paneColumn->Add(m_propertyPane, 1, wxEXPAND);
    options->Add(paneColumn, 1, wxEXPAND);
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
        // The lock is held to the end of this block while both values are read. StartImport writes
        // the same two back, so the dialog opens with the choices of the last import; without
        // options both checks start off.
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
    // Step 15: each list's last-used preset applied, else the default entry.
    OpenPresets(m_importPresetBox);
    OpenPresets(m_organisePresetBox);
}

// A place that cannot be found is reported as wxPoint(), that is (0, 0).
void CImportDialog::AddGroupPlaces(test_events::Event& event) const {
    // The all-files row's check and the advanced options' button, for the programs' tests.
    const wxPoint check = m_groups ? m_groups->GetPanel()->GetRowCheckPoint(0) : wxPoint();
    const wxWindow* advanced = FindWindow(kAdvancedId);
    const wxPoint middle = advanced ? advanced->GetPosition() + advanced->GetSize() / 2 : wxPoint();
    event.Add("groupsX", check.x).Add("groupsY", check.y).Add("advancedX", middle.x).Add("advancedY", middle.y);
}

// With no templates loaded nothing is selected. Otherwise this leaves a selection in every case:
// the default name if it is listed, else the first row.
void CImportDialog::SelectDefaultRenameTemplate() {
    if (m_renameTemplate->GetCount() == 0) return;
    for (unsigned i = 0; i < m_renameTemplate->GetCount(); ++i)
        if (m_renameTemplate->GetString(i).IsSameAs(kDefaultRenameTemplate, false)) {
            m_renameTemplate->SetSelection(int(i));
            return;
        }
    m_renameTemplate->SetSelection(0);
}

// Picks the file for the rename example: the first selected row, else the first marked one, else
// row 0, and -1 for an empty list. With five files, none selected and rows 2 and 4 marked, the
// answer is 2.
int CImportDialog::GetPreviewItem() {
    if (!m_model || !m_controller) return -1;
    const int count = m_model->GetItemCount(1);
    if (count == 0) return -1;
    if (const std::vector<int> selected = m_controller->GetSelectedRows(); !selected.empty()) return selected.front();
    for (int i = 0; i < count; ++i)
        if (m_model->IsItemChecked(i)) return i;
    return 0;
}

// Clears the selection along with the rows, so callers choose a row again afterwards. Templates
// with an empty name are left out.
void CImportDialog::LoadRenameTemplates() {
    m_renameTemplate->Clear();
    if (!m_options) return;
    RenameTemplateMap templates;
    // The lock object is a temporary and lasts to the end of this statement; the loop then reads
    // the local map without holding it.
    m_options->GetAcquireOptions().Lock()->GetRenameTemplates(templates);
    for (const auto& [name, templ] : templates)
        if (!name.empty()) m_renameTemplate->Append(name);
}

// With no row selected the first one counts as chosen, so the example and the import agree on a
// template. An empty result means that there are no templates at all.
std::wstring CImportDialog::ChosenRenameTemplate() const {
    if (!m_renameTemplate || m_renameTemplate->GetCount() == 0) return std::wstring();
    const int selection = m_renameTemplate->GetSelection();
    return m_renameTemplate->GetString(selection == wxNOT_FOUND ? 0u : unsigned(selection)).ToStdWstring();
}

// Brings the whole rename row in line with its check. It has to be called by hand after a
// SetValue, because setting a wxCheckBox from code sends no event.
void CImportDialog::UpdateRenamePreview() {
    if (!m_rename) return;
    // Two different conditions: the template box and its button also need the check itself to be
    // enabled, while the example stays visible next to a disabled check. A camera source has no
    // example even when renaming is on.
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
        // The text in the box is the key into the map. If the options no longer hold that name,
        // the preview stays empty.
        const auto chosen = templates.find(ChosenRenameTemplate());
        if (chosen != templates.end()) {
            // A side effect to know of: showing the example also stores the template's setting for
            // media names in the session.
            if (m_session) m_session->SetKeepMediaNames(chosen->second.skipVideo);
            PreviewRenameTemplate(item, chosen->second, ImportRenameTemplateBuilder(m_options), preview);
        }
    }
    m_renamePreview->SetLabel(preview);
    // Showing or hiding the example changes the space the sizers have to share, so the dialog is
    // laid out again.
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

// The editor opens on the chosen template and the file of the example. After OK the list is loaded
// anew, because names may have been added or removed, and the editor's selection is found by its
// exact name; if that is gone, the first row is taken.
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
    // A posted event can still arrive after DetachList has cleared the model.
    if (!m_model || !m_count) return;
    if (m_list) m_list->Refresh(false);
    if (m_groups) m_groups->UpdateGroupChecks();
    const int marked = m_model->GetCheckedCount();
    wxString text = Text(kCountText, L"%d");
    text.Replace(L"%d", wxString::Format(L"%d", marked));
    m_count->SetLabel(text);
    // Import needs at least one marked file, and goes off for good once the session has been
    // handed over.
    if (wxWindow* import = FindWindow(wxID_OK)) import->Enable(marked != 0 && !m_handedOver);
    // The example follows the focused file.
    UpdateRenamePreview();
    test_events::Event("import marks").Add("count", marked);
}

// False leaves the dialog open so that the user can correct something and try again; the false
// returns all come before the hand-over. True tells OnImport to close the dialog, and that
// includes the case where the engine refused the work.
bool CImportDialog::StartImport() {
    if (!m_session || !m_model || !m_engine || m_handedOver || m_model->GetCheckedCount() == 0) return false;
    // The subfolder text is checked before any folder is made.
    if (!m_organise->Apply(*m_session)) return false;
    const std::wstring destination = m_destination->GetSelectedPath(), backup = m_backup->GetSelectedPath();
    const bool backupOn = m_backupOn->GetValue();
    // The session lives through repeated tries, so a backup folder set by a failed earlier one
    // must be cleared when the check is now off.
    if (!backupOn) m_session->SetBackupFolder(nullptr);
    // A result other than 0 is the id of the message to show.
    if (const unsigned message = MakeImportFolders(*m_session, destination, backupOn ? &backup : nullptr)) {
        ShowMessageBox(this, Text(message, L"The destination folder could not be created.").ToStdWstring(),
                       GetTitle().ToStdWstring(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // Cleared first, so that the files keep their names when renaming is off or the chosen
    // template no longer exists.
    m_session->SetRenameTemplate(nullptr);
    if (m_rename->GetValue() && m_options) {
        RenameTemplateMap templates;
        m_options->GetAcquireOptions().Lock()->GetRenameTemplates(templates);
        if (const auto chosen = templates.find(ChosenRenameTemplate()); chosen != templates.end()) {
            m_session->SetRenameTemplate(chosen->second.templ.c_str());
            m_session->SetKeepMediaNames(chosen->second.skipVideo);
        }
    }
    // The presets are saved before the session goes, since BuildImportSettings still reads a value
    // from it.
    SaveLastUsedSettings();
    m_propertyPane->ApplySingleRecord();
    m_session->SetAutoRotate(m_rotate->GetValue() ? 1 : 0);
    m_session->SetDeleteAfterImport(m_delete->GetValue() ? 1 : 0);
    if (m_options) {
        auto acquire = m_options->GetAcquireOptions();
        auto locked = acquire.Lock();
        // Kept in the options as well, where MakeControls finds them for the next dialog.
        locked->m_autoRotate = m_rotate->GetValue() ? 1 : 0;
        locked->m_deleteFiles = m_delete->GetValue() ? 1 : 0;
    }
    if (!m_keyPath.empty()) SaveImportDialogPlacement(m_keyPath, this);
    WriteImportAdvancedSettings(m_keyPath, *m_session);
    wxWindow* frameWindow = m_frame ? m_frame->GetFrameWnd() : nullptr;
    // The parent is the frame's window and not this dialog, because the progress window has to
    // outlive the dialog.
    m_progress = new CImportSmallDlg(m_session, frameWindow ? frameWindow : GetParent());
    if (m_statusBar) m_progress->SetStatusBarPane(m_statusBar, m_pane);
    m_progress->SetEngine(m_engine);
    PlaceAtWorkAreaCorner(m_progress, frameWindow);
    EnableOptionControls(false);
    // The import's worker must never reach the dialog or its list window, which go when the
    // dialog closes while the import runs on: the list's thumbnail work stops here, and the
    // model lets go of both, before the worker starts.
    if (m_controller) m_controller->StopThumbnailThread(CImportFileListModel::kThumbnailStopWait);
    if (m_model) m_model->HandOverToWorker();
    // Set before the worker starts. From here on the destructor leaves the session alone, and a
    // second press of Import only closes the dialog.
    m_handedOver = true;
    if (!m_progress->StartImport()) {
        // The engine is stopping. The window owns the session now and takes it along; the
        // dialog lets go of its list first and then closes with nothing imported.
        DetachList();
        m_session = nullptr;
        m_progress->Destroy();
        // The null pointer tells OnImport that there is no window to show.
        m_progress = nullptr;
    }
    return true;
}

void CImportDialog::OnImport(wxCommandEvent&) {
    // After a failed start the dialog stays as it is. When the import was handed over already, the
    // start is skipped and the dialog just closes.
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
    // Both Browse buttons share this handler; the id tells which folder box is meant.
    CImportFolderBox* box = event.GetId() == kBackupBrowseId ? m_backup : m_destination;
    if (box->BrowseFolder(this)) MarkPresetModified();
}

void CImportDialog::OnBackupClicked(wxCommandEvent&) {
    bool on = m_backupOn->GetValue();
    // Backup needs a folder: an empty box asks for one, and a cancel turns backup off again.
    if (on && m_backup->GetCount() == 0) {
        // The answer of the folder dialog becomes the state of the check. After a cancel the
        // settings are as they were before the click, so the preset is not marked as modified.
        on = m_backup->BrowseFolder(this);
        m_backupOn->SetValue(on);
        if (!on) {
            UpdateBackupControls();
            test_events::Event("import backup").Add("on", false);
            return;
        }
    }
    // Folders can be listed with none selected, as ApplyDefaultSettings leaves them; turning
    // backup on then takes the first.
    if (on && m_backup->GetSelection() == wxNOT_FOUND && m_backup->GetCount() != 0) m_backup->SetSelection(0);
    MarkPresetModified();
    UpdateBackupControls();
    test_events::Event("import backup").Add("on", on);
}

void CImportDialog::UpdateBackupControls() {
    // A disabled check counts as off. When EnableOptionControls disables a ticked check, the
    // folder box and its button go grey too while the tick stays.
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
            // Enter in the list starts the import. The event is queued, so the key handler has
            // returned before the dialog may end. It also arrives when the Import button is
            // disabled, which is why StartImport checks the marks itself.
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
    // After a hand-over StartImport has saved the placement already.
    if (!m_keyPath.empty() && !m_handedOver) SaveImportDialogPlacement(m_keyPath, this);
    Release();
    // The event is not skipped, so wxDialog's own close handling stays out. The object itself is
    // deleted by its owner.
    if (IsModal()) EndModal(0);
    else Hide();
}

// The controls in the list are set first, because UpdateBackupControls and UpdateRenamePreview
// then read whether their check boxes are enabled. FindWindow and the members may give null, so
// each entry is tested.
void CImportDialog::EnableOptionControls(bool on) {
    for (wxWindow* control : {static_cast<wxWindow*>(m_list), static_cast<wxWindow*>(m_destination),
                              static_cast<wxWindow*>(m_rotate), static_cast<wxWindow*>(m_rename), FindWindow(kBrowseId),
                              static_cast<wxWindow*>(m_backupOn),
                              FindWindow(CListComboCtrl::kListId), static_cast<wxWindow*>(m_importPresetBox.box),
                              static_cast<wxWindow*>(m_organisePresetBox.box), FindWindow(kSaveImportPresetId),
                              FindWindow(kSaveOrganisePresetId)})
        if (control) control->Enable(on);
    UpdateBackupControls();
    if (m_organise) m_organise->Enable(on);
    UpdateRenamePreview();
    // Kept out of the list above, because on a disc this check must stay disabled even when the
    // rest is enabled.
    if (m_delete) m_delete->Enable(on && m_sourceKind != kCdSource);
    UpdatePresetButtons();
}

void CImportDialog::Release() {
    // Reached from OnImport, OnClose and the destructor; the flag lets the work happen once.
    if (m_released) return;
    m_released = true;
    if (m_list) m_list->Painter().SetHeightReduction(0);
}

namespace {
// The prepare window's worker makes the dialog's session over the chosen source.
class SessionPreparation : public IImportPreparation {
public:
    SessionPreparation(CImportDialog& dialog, std::wstring source) : m_dialog(dialog), m_source(std::move(source)) {}
    // Called on the prepare window's worker. The result is dropped here; Build looks at the
    // session and the model itself. The dialog is held by reference and must outlive this object.
    void CreateSession(const std::function<void(CImportSession&)>& made) override { m_dialog.CreateSession(m_source, made); }

private:
    CImportDialog& m_dialog;
    std::wstring m_source;
};
}  // namespace

// ---- the presets ----

void CImportDialog::MakePresetRow(wxSizer* column, PresetBox& presets, int boxId, int saveId, int deleteId) {
    // Builds the box with its save and delete buttons for either kind of preset. The handlers keep
    // a reference to the PresetBox, which must therefore be a member of the dialog and not a
    // temporary.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Owner-drawn, so that its list tells when it is open.
    presets.box = new wxOwnerDrawnComboBox(this, boxId, wxEmptyString, wxDefaultPosition, wxSize(180, -1), 0, nullptr,
                                           wxCB_READONLY);
    presets.combo = std::make_unique<CPresetComboBox>(presets.box);
    row->Add(presets.box, 1, wxALIGN_CENTER_VERTICAL);
    const auto button = [this, row](int id, unsigned icon, const wchar_t* label) {
        auto* made = new CVykButtonST();
        made->Create(this, id, wxString(), wxDefaultPosition, wxSize(26, 24));
        // Without the bundle's icon the button says what it does.
        if (!LoadAlphaIconBitmap(nullptr, icon, 16, 16).IsOk() || made->SetIcon(int(icon)) != BTNST_OK) {
            made->SetLabel(label);
            made->SetMinSize(wxSize(made->GetTextExtent(label).x + 16, 24));
        }
        row->Add(made, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    };
    button(saveId, kSavePresetIcon, L"Save...");
    button(deleteId, kDeletePresetIcon, L"Delete");
    column->Add(row, 0, wxEXPAND | wxBOTTOM, 8);
    Bind(wxEVT_COMBOBOX, [this, &presets](wxCommandEvent&) { OnPresetChosen(presets); }, boxId);
    // The box's list takes keys once it is open: the program tests wait for it.
    presets.box->Bind(wxEVT_COMBOBOX_DROPDOWN, [boxId](wxCommandEvent& event) {
        event.Skip();
        test_events::Event("import preset list opened").Add("box", boxId);
    });
    Bind(wxEVT_BUTTON, [this, &presets](wxCommandEvent&) { SavePreset(presets); }, saveId);
    Bind(wxEVT_BUTTON, [this, &presets](wxCommandEvent&) { DeletePreset(presets); }, deleteId);
}

// Loads the presets from under the key path and chooses the one last used. Without a key path no
// last-used preset is looked for and row 0 is selected.
void CImportDialog::OpenPresets(PresetBox& presets) {
    presets.list->Init(HKEY_CURRENT_USER, m_keyPath);
    presets.list->FillCombo(*presets.combo);
    // With -1 OnPresetChosen knows of no earlier choice, so it does not ask about replacing
    // settings while the dialog is still opening.
    presets.remembered = -1;
    const int lastUsed = m_keyPath.empty() ? -1 : presets.list->FindLastUsed();
    if (lastUsed >= 0) {
        presets.list->SelectIndex(*presets.combo, lastUsed);
        OnPresetChosen(presets);
    } else {
        // The controls keep what the opening gave them.
        presets.combo->SetCurSel(0);
    }
    presets.remembered = presets.combo->GetCurSel();
    UpdatePresetButtons();
}

void CImportDialog::UpdatePresetButtons() {
    for (PresetBox* presets : {&m_importPresetBox, &m_organisePresetBox}) {
        if (!presets->combo) continue;
        const ImportSettingsBase* selected = presets->list->GetSelected(*presets->combo);
        // Delete works for a named preset only, so it is off for an entry without one, and also
        // after the hand-over.
        if (wxWindow* erase = FindWindow(presets->organise ? kDeleteOrganisePresetId : kDeleteImportPresetId))
            erase->Enable(selected && !selected->name.empty() && !m_handedOver);
    }
    TellPresets();
}

// Adds or removes the "(Modified)" row. The list has at most one: it is added when neither it nor
// a named preset is selected, and choosing another entry removes it.
void CImportDialog::MarkPresetModified(PresetBox& presets, bool modified) {
    if (!presets.combo) return;
    // Where the boxes stand once the change has laid the dialog out again.
    if (test_events::Enabled()) CallAfter([this] { TellPresets(); });
    CPresetComboBox& combo = *presets.combo;
    if (modified) {
        const int selection = combo.GetCurSel();
        if (selection >= 0 && combo.GetItemData(selection) == kModifiedEntry) return;
        // A named preset stays selected although the controls now differ from it.
        // SaveLastUsedSettings compares the two at the start of an import and does not keep it as
        // last used if they differ.
        if (const ImportSettingsBase* selected = presets.list->GetSelected(combo); selected && !selected->name.empty())
            return;
        // The new row goes to the top and moves the others down by one, so both the selection and
        // the remembered row become 0.
        combo.InsertString(0, Text(kModifiedText, L"(Modified)").ToStdWstring());
        combo.SetItemData(0, kModifiedEntry);
        combo.SetCurSel(0);
        presets.remembered = 0;
    } else {
        for (int i = 0; i < combo.GetCount(); ++i) {
            if (combo.GetItemData(i) != kModifiedEntry) continue;
            const int selection = combo.GetCurSel();
            presets.box->Delete(unsigned(i));
            // The rows below the removed one move up, and both indices follow. If row 0 is
            // "(Modified)" and the user picks row 3, the row is deleted, the selection becomes 2
            // and the remembered row goes from 3 to 2.
            if (selection > i) combo.SetCurSel(selection - 1);
            if (i < presets.remembered) --presets.remembered;
            break;
        }
    }
    UpdatePresetButtons();
}

// Applies the chosen entry to the controls. The item's data tells the cases apart: the default,
// "(Modified)", or else an index into the preset list.
void CImportDialog::OnPresetChosen(PresetBox& presets) {
    CPresetComboBox& combo = *presets.combo;
    UpdatePresetButtons();
    const int selection = combo.GetCurSel();
    if (selection < 0) {
        presets.remembered = -1;
        return;
    }
    const intptr_t data = combo.GetItemData(selection);
    // The default replaces what the user set: asked first, and No keeps the entry chosen before.
    if (data == kDefaultEntry && presets.remembered >= 0 && presets.remembered != selection &&
        ShowMessageBox(this, Text(kDefaultQuestion, L"Do you want to replace the current settings with the defaults?")
                                 .ToStdWstring(),
                       Text(kQuestionCaption, L"Lumvue Pro").ToStdWstring(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // The remembered row is the last accepted choice, so the box goes back to it and no
        // control has been touched.
        combo.SetCurSel(presets.remembered);
        UpdatePresetButtons();
        return;
    }
    presets.remembered = selection;
    // This row stands for the controls as they are, so there is nothing to apply.
    if (data == kModifiedEntry) return;
    // May delete a row and shift the selection. The data was read before that, and as an index
    // into the list it stays valid where the row number would not.
    MarkPresetModified(presets, false);
    if (data == kDefaultEntry) {
        if (presets.organise) m_propertyPane->ClearValues();
        else ApplyDefaultSettings();
        UpdatePresetButtons();
        return;
    }
    const ImportSettingsBase* chosen = presets.list->GetAt(int(data));
    if (!chosen) return;
    if (presets.organise) {
        m_propertyPane->ApplyPreset(static_cast<const ImportOrganizePreset&>(*chosen));
    } else {
        const auto& settings = static_cast<const ImportSettings&>(*chosen);
        if (m_session) m_session->SetKeepMediaNames(settings.keepMediaNames ? 1 : 0);
        // A copy of all but the folders, which stay the list's.
        auto applied = std::make_unique<ImportSettings>();
        applied->name = settings.name;
        applied->backupEnabled = settings.backupEnabled;
        applied->useSubfolder = settings.useSubfolder;
        applied->renameEnabled = settings.renameEnabled;
        applied->autoRotate = settings.autoRotate;
        applied->deleteAfterImport = settings.deleteAfterImport;
        applied->subfolderMode = settings.subfolderMode;
        applied->subfolderTemplate = settings.subfolderTemplate;
        applied->renameTemplateName = settings.renameTemplateName;
        applied->keepMediaNames = settings.keepMediaNames;
        // Set before the settings are applied, since a camera may turn the preset's organising off
        // on the way. SaveLastUsedSettings goes back to this copy.
        m_lastApplied = std::move(applied);
        ApplyImportSettings(settings);
    }
    UpdatePresetButtons();
}

void CImportDialog::ApplyImportSettings(const ImportSettings& settings) {
    // A preset without a destination falls back to the first folder listed, if there is one.
    if (settings.destinationFolder.GetPidl()) m_destination->AddFolder(settings.destinationFolder, true);
    else if (m_destination->GetCount() != 0) m_destination->SetSelection(0);
    m_backupOn->SetValue(settings.backupEnabled);
    if (settings.backupFolder.GetPidl()) {
        m_backup->AddFolder(settings.backupFolder, true);
    } else {
        // A preset that asks for backup but names no folder ends with backup off: the check is set
        // from the preset above and taken back here.
        m_backupOn->SetValue(false);
        if (m_backup->GetCount() != 0) m_backup->SetSelection(0);
    }
    // A camera's files have no folders of their own to keep.
    if (m_sourceKind == CImportFileListModel::kCameraSource && settings.subfolderMode == importsub::kSourceFolders) {
        // What the preset asked for is not lost: SaveLastUsedSettings takes it from m_lastApplied.
        m_organise->SetOn(false);
    } else {
        m_organise->SetOn(settings.useSubfolder);
        m_organise->SelectOrganiseMode(settings.subfolderMode);
    }
    m_rename->SetValue(settings.renameEnabled);
    // A template that is gone leaves the box as it was.
    if (const int found = m_renameTemplate->FindString(settings.renameTemplateName, true); found != wxNOT_FOUND)
        m_renameTemplate->SetSelection(found);
    m_rotate->SetValue(settings.autoRotate);
    // The same rule as in MakeControls: on a disc no preset can turn deleting on.
    m_delete->SetValue(settings.deleteAfterImport && m_sourceKind != kCdSource);
    // The values above were set from code, which sends no wx events, so the controls that depend
    // on them are updated by hand.
    UpdateBackupControls();
    m_organise->ForgetModeShown();
    m_organise->UpdateOrganiseControls();
    m_organise->SetSubfolderText(settings.subfolderTemplate);
    m_organise->UpdateDatePreview(false);
    UpdateRenamePreview();
}

// Puts the controls at fixed defaults: rotating on; organising, backup, renaming and deleting off.
// It asks nothing, so callers that would overwrite the user's choices have to ask first.
void CImportDialog::ApplyDefaultSettings() {
    m_organise->SetOn(false);
    m_backupOn->SetValue(false);
    m_rename->SetValue(false);
    m_rotate->SetValue(true);
    m_delete->SetValue(false);
    if (m_destination->GetCount() != 0) m_destination->SetSelection(0);
    if (LPITEMIDLIST pictures = nullptr; GetMyPicturesIDList(&pictures)) {
        const CPidl folder(pictures, FALSE);
        const std::vector<CPidl>& listed = m_destination->GetHistory().Folders();
        // The history and the box are read by the same index, and the loop stops at the shorter of
        // the two. If the pictures folder is not listed, the first row selected above stays.
        for (size_t i = 0; i < listed.size() && i < m_destination->GetCount(); ++i)
            if (listed[i].IsEqual(folder)) {
                m_destination->SetSelection(int(i));
                break;
            }
    }
    m_organise->ForgetModeShown();
    m_organise->SelectOrganiseMode(importsub::kByName);
    m_organise->UpdateOrganiseControls();
    m_organise->SetSubfolderText(L"");
    m_backup->SetSelection(wxNOT_FOUND);
    UpdateBackupControls();
    SelectDefaultRenameTemplate();
    UpdateRenamePreview();
}

// Reads the controls into new settings without a name. SavePreset and SaveLastUsedSettings both
// use it, so a saved preset and the state compared with it are made in the same way.
std::unique_ptr<ImportSettings> CImportDialog::BuildImportSettings() {
    auto settings = std::make_unique<ImportSettings>();
    settings->destinationFolder = m_destination->GetSelectedFolder();
    settings->backupEnabled = m_backupOn->GetValue();
    settings->backupFolder = m_backup->GetSelectedFolder();
    settings->useSubfolder = m_organise->IsOn();
    settings->subfolderMode = short(m_organise->GetMode());
    settings->subfolderTemplate = m_organise->GetSubfolderText();
    m_organise->KeepSubfolderText(settings->subfolderTemplate);
    settings->renameEnabled = m_rename->GetValue();
    settings->renameTemplateName = m_renameTemplate->GetStringSelection().ToStdWstring();
    settings->autoRotate = m_rotate->GetValue();
    settings->deleteAfterImport = m_delete->GetValue();
    settings->keepMediaNames = m_session && m_session->GetKeepMediaNames() != 0;
    return settings;
}

// Asks for a name and stores the present controls under it. The list is saved, the box filled
// again and the new entry selected by name, because its index may have changed.
void CImportDialog::SavePreset(PresetBox& presets) {
    CPresetComboBox& combo = *presets.combo;
    const ImportSettingsBase* selected = presets.list->GetSelected(combo);
    // Copied, because the preset may be removed from the list below while its name is still
    // needed.
    const std::wstring oldName = selected ? selected->name : std::wstring();
    const int oldPosition = selected ? int(combo.GetItemData(combo.GetCurSel())) : -1;
    // A blank name is refused; another preset's name is replaced only when the user says so.
    struct Naming {
        CImportDialog* dialog;
        CImportSettingsBase* list;
        std::wstring oldName;
    } naming{this, presets.list, oldName};
    const auto validate = [](const std::wstring& name, CSettingNameDlg& dialog, void* data) {
        const Naming& naming = *static_cast<const Naming*>(data);
        if (name.empty()) return false;
        // The preset's own name passes without a question and without regard to case: with "Trip"
        // selected, "trip" is accepted. The question comes when the name belongs to another
        // preset.
        if (naming.list->FindByName(name) < 0 || wxString(name).IsSameAs(naming.oldName, false)) return true;
        wxString question = Text(kReplaceQuestion, L"A preset named \"%s\" exists already. Do you want to replace it?");
        question.Replace(L"%s", name);
        return ShowMessageBox(&dialog, question.ToStdWstring(), dialog.GetTitle().ToStdWstring(),
                              MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    CSettingNameDlg dialog(Text(kSavePresetTitle, L"Save Preset").ToStdWstring(), validate, &naming, this);
    dialog.m_name = oldName;
    if (dialog.ShowModal() != wxID_OK) return;
    const std::wstring name = TrimRenameTemplateName(dialog.m_name);
    std::unique_ptr<ImportSettingsBase> preset;
    if (presets.organise) {
        auto organise = std::make_unique<ImportOrganizePreset>();
        m_propertyPane->SaveToPreset(*organise);
        preset = std::move(organise);
    } else {
        preset = BuildImportSettings();
    }
    preset->name = name;
    preset->isLastUsed = 0;
    // Removed before the insert, so that no name is there twice. With A, B, C listed and B saved
    // again under its name, B leaves index 1 and goes back in at 1, which keeps the order. Under
    // any other name the preset goes to the end.
    presets.list->RemoveByName(name);
    const bool samePlace = oldPosition >= 0 && wxString(oldName).IsSameAs(name, false);
    // The list takes the released pointer over.
    presets.list->Insert(preset.release(), samePlace ? oldPosition : presets.list->GetCount());
    presets.list->Save();
    presets.list->FillCombo(combo);
    presets.list->SelectIndex(combo, presets.list->FindByName(name));
    presets.remembered = combo.GetCurSel();
    UpdatePresetButtons();
}

void CImportDialog::DeletePreset(PresetBox& presets) {
    CPresetComboBox& combo = *presets.combo;
    const ImportSettingsBase* selected = presets.list->GetSelected(combo);
    if (!selected || selected->name.empty()) return;
    // Copied before the removal, since the pointer into the list should not be used after it.
    const std::wstring name = selected->name;
    wxString question = Text(kDeleteQuestion, L"Do you want to delete the preset \"%s\"?");
    question.Replace(L"%s", name);
    if (ShowMessageBox(this, question.ToStdWstring(), Text(kQuestionCaption, L"Lumvue Pro").ToStdWstring(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    presets.list->RemoveByName(name);
    presets.list->Save();
    presets.list->FillCombo(combo);
    // The defaults are set directly and not through OnPresetChosen, so the question about
    // replacing the current settings does not follow the one about deleting.
    if (presets.organise) m_propertyPane->ClearValues();
    else ApplyDefaultSettings();
    combo.SetCurSel(0);
    presets.remembered = 0;
    UpdatePresetButtons();
}

void CImportDialog::SaveLastUsedSettings() {
    // The selected named preset stays, as last used at the top, when `made` holds its settings;
    // `made` goes to the end unnamed, and the list is saved.
    const auto store = [](PresetBox& presets, std::unique_ptr<ImportSettingsBase> made,
                          const std::function<bool(const ImportSettingsBase&)>& equal) {
        const ImportSettingsBase* selected = presets.combo ? presets.list->GetSelected(*presets.combo) : nullptr;
        // The name stays empty unless a named preset is selected and the controls still match it.
        // It is copied because the list is reordered below.
        const std::wstring kept = selected && !selected->name.empty() && equal(*selected) ? selected->name : std::wstring();
        // The mark is taken from all presets first, so at most the one kept carries it.
        presets.list->ClearLastUsed();
        if (const int index = kept.empty() ? -1 : presets.list->FindByName(kept); index >= 0) {
            presets.list->GetAt(index)->isLastUsed = 1;
            presets.list->Move(index, 0);
        }
        made->name.clear();
        made->isLastUsed = 0;
        // The comparison is done by now: from here the list holds the object that the equal
        // function refers to.
        presets.list->Insert(made.release(), presets.list->GetCount());
        presets.list->Save();
    };
    std::unique_ptr<ImportSettings> built = BuildImportSettings();
    // A reference to the object and not to the pointer: std::move empties the pointer when store
    // is called, but the object stays where it is for the comparison.
    ImportSettings& settings = *built;
    const auto sameSettings = [&settings](const ImportSettingsBase& preset) {
        return static_cast<const ImportSettings&>(preset).Equals(settings, true);
    };
    // A camera turned organising off for a preset of the source's own folders: the import
    // remembers that preset's organising.
    if (m_sourceKind == CImportFileListModel::kCameraSource && !settings.useSubfolder && m_lastApplied &&
        m_lastApplied->subfolderMode == importsub::kSourceFolders) {
        // Done before store compares. The camera had switched organising off, so without this an
        // otherwise unchanged preset would look altered and would not be kept as last used.
        settings.subfolderTemplate = m_lastApplied->subfolderTemplate;
        settings.subfolderMode = m_lastApplied->subfolderMode;
        settings.useSubfolder = m_lastApplied->useSubfolder;
    }
    store(m_importPresetBox, std::move(built), sameSettings);

    auto organise = std::make_unique<ImportOrganizePreset>();
    m_propertyPane->SaveToPreset(*organise);
    const ImportOrganizePreset& values = *organise;
    store(m_organisePresetBox, std::move(organise), [&values](const ImportSettingsBase& preset) {
        return static_cast<const ImportOrganizePreset&>(preset).Equals(values, true);
    });
}

// Tells the programs' tests what the preset boxes hold and where they stand; it changes nothing in
// the dialog.
void CImportDialog::TellPresets() const {
    // Places mean something only while the dialog shows.
    if (!test_events::Enabled() || !IsShown()) return;
    test_events::Event event("import presets");
    for (const PresetBox* presets : {&m_importPresetBox, &m_organisePresetBox}) {
        if (!presets->combo) return;
        test_events::List entries;
        for (int i = 0; i < presets->combo->GetCount(); ++i)
            entries.Next()
                .Add("text", win::WideToUtf8(presets->box->GetString(unsigned(i)).ToStdWstring()))
                .Add("data", int(presets->combo->GetItemData(i)));
        const std::string prefix = presets->organise ? "organise" : "import";
        const wxWindow* save = FindWindow(presets->organise ? kSaveOrganisePresetId : kSaveImportPresetId);
        const wxWindow* erase = FindWindow(presets->organise ? kDeleteOrganisePresetId : kDeleteImportPresetId);
        const auto middle = [this](const wxWindow* window) {
            // Turned from screen into the dialog's client coordinates; a window that is not found
            // gives (0, 0).
            return window ? ScreenToClient(window->GetScreenRect().GetPosition()) + window->GetSize() / 2 : wxPoint();
        };
        event.Add(prefix + "_entries", entries)
            .Add(prefix + "_selected", presets->combo->GetCurSel())
            .Add(prefix + "_remembered", presets->remembered)
            .Add(prefix + "_delete", erase && erase->IsEnabled())
            .Add(prefix + "_box_x", middle(presets->box).x)
            .Add(prefix + "_box_y", middle(presets->box).y)
            .Add(prefix + "_save_x", middle(save).x)
            .Add(prefix + "_save_y", middle(save).y)
            .Add(prefix + "_delete_x", middle(erase).x)
            .Add(prefix + "_delete_y", middle(erase).y);
    }
}

// Without the groups view, before MakeControls and after DetachList, the answer is 0.
int CImportDialog::GetViewFilter() { return m_groups ? m_groups->GetViewFilter() : 0; }

bool CImportDialog::IsShowMarkedEnabled() { return m_groups && m_groups->IsShowMarkedEnabled(); }

void CImportDialog::EnableShowMarked(bool on) {
    if (m_groups) m_groups->EnableShowMarked(on);
}

void CImportDialog::ClickShowAll() {
    if (m_groups) m_groups->ClickShowAll();
}

bool CImportDialog::ReadAdvancedSetting(const wchar_t* name, int kind) {
    // Without a session the answer is false and nothing is read.
    return m_session && ReadImportAdvancedSetting(m_keyPath, name, kind, *m_session);
}

void CImportDialog::OpenAdvancedOptions() {
    if (!m_session) return;
    CImportAdvDialog advanced(m_session, this);
    advanced.ShowModal();
}

// Returns 0 once the dialog has run, whether or not an import was started; 1 when a running import
// was brought to the front; 2 when a dialog is open already; 3 when no source was chosen, the
// preparation did not end with OK or the dialog could not be built; 4 for a camera with nothing to
// import.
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
    // The kind is passed on as the chooser leaves it, so the dialog below is made for the source
    // that was found. Without a chooser this ends as if nothing had been chosen.
    const int chosen = services.chooseSource ? services.chooseSource(parent, sourceKind, source) : kImportSourceNone;
    if (chosen == kImportSourceEmptyCamera) return 4;
    if (chosen != kImportSourceChosen || source.empty()) return 3;
    // The import's own time starts here, after the chooser's.
    test_events::Event("import source chosen").Add("kind", sourceKind).Add("source", win::WideToUtf8(source));
    // Declared before the dialog, whose list reads through it to the end.
    FrameListLink frameLink(frame);
    IFileListFrame* listFrame = services.listFrame ? services.listFrame : &frameLink;
    COptions* options = services.options ? services.options : frame ? frame->GetOptions() : nullptr;
    // Owned here and not by wx: the dialog is deleted when this function returns, on the early
    // returns too. Its constructor does not list anything yet.
    auto dialog = std::make_unique<CImportDialog>(frame, sourceKind, services.statusBar, services.pane);
    // The session is listed on the prepare window's worker, which the user may cancel.
    SessionPreparation preparation(*dialog, source);
    if (CImportPrepareDlg(parent, &preparation).ShowModal() != wxID_OK) return 3;
    if (sourceKind == CImportFileListModel::kCameraSource &&
        dialog->GetSession()->GetFileListController()->GetItemCount(1) == 0)
        return 4;
    if (!dialog->Build(parent, options, listFrame)) return 3;
    // StartImport refuses to run without an engine, so this has to be set before the dialog is
    // shown.
    dialog->SetEngine(services.engine);
    // Registered only once it has been built, so the early returns above leave no entry behind.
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
                          import = centre(wxID_OK), organise = centre(CImportOrganiseControls::kOrganiseId),
                          backup = centre(CImportDialog::kBackupOnId), presets = centre(CImportDialog::kImportPresetsId),
                          save = centre(CImportDialog::kSaveImportPresetId),
                          erase = centre(CImportDialog::kDeleteImportPresetId),
                          originals = centre(CImportDialog::kDeleteId);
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
                .Add("backup_x", backup.x)
                .Add("backup_y", backup.y)
                .Add("presets_x", presets.x)
                .Add("presets_y", presets.y)
                .Add("save_x", save.x)
                .Add("save_y", save.y)
                .Add("delete_x", erase.x)
                .Add("delete_y", erase.y)
                .Add("originals_x", originals.x)
                .Add("originals_y", originals.y)
                .Add("caption_x", caption.x)
                .Add("caption_y", caption.y)
                .Add("keywords_x", keywords.x)
                .Add("keywords_y", keywords.y);
        });
    dialog->ShowModal();
    // Taken out of the slot before the dialog is deleted at the end of the function.
    SetCurrentImportDialog(nullptr);
    return 0;
}

std::wstring ChooseImportFolder(wxWindow* parent) {
    std::wstring folder;
    const wxString title = Text(kChooseFolderTitle, L"Choose the folder to import pictures from");
    // An empty result means that no folder was chosen; ChooseImportSource relies on that.
    return BrowseForFolderAt(parent, folder, title.wc_str(), false) ? folder : std::wstring();
}
