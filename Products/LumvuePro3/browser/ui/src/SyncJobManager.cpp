#include "BrowserUI/SyncJobManager.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Sync/SyncJobFile.h"
#include "TaskScheduler/SyncTask.h"
#include "Win/TextCodec.h"

namespace {

CardSettingsEditor& CardEditor() {
    static CardSettingsEditor editor;
    return editor;
}

constexpr unsigned kCaptionString = 1034, kDeleteQuestion = 3, kJobFileExists = 53, kListColumn = 222,
                   kNotSchedulableText = 42;
constexpr uint8_t kPushJob = 1, kNone = 255;

wxString Text(unsigned id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// A message of the string table with `value` in place of its "%s".
int ShowFormatted(wxWindow* owner, unsigned textId, const std::wstring& value, UINT type) {
    std::wstring text = LoadResourceString(nullptr, textId);
    if (const size_t slot = text.find(L"%s"); slot != std::wstring::npos) text.replace(slot, 2, value);
    return MessageBoxCaptionID(nullptr, owner, text.c_str(), kCaptionString, type);
}

uint8_t KindOf(DBTriState kind) { return uint8_t(int8_t(kind)); }

bool BelongsToMode(const CDBSyncDeviceRec& record, CSyncMainSettings::Mode mode) {
    const uint8_t pull = KindOf(record.IsPull), push = KindOf(record.IsPush);
    return pull == kNone && push == (mode == CSyncMainSettings::Mode::FolderJobs ? kPushJob : kNone);
}

// OK and Cancel with the ids their dialog closes with, and Help when it has one.
wxSizer* DialogButtons(wxDialog* dialog, int okId, int cancelId, int helpId) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(dialog, okId, "OK"), 0, wxLEFT, 6);
    row->Add(new wxButton(dialog, cancelId, "Cancel"), 0, wxLEFT, 6);
    if (helpId != wxID_NONE) row->Add(new wxButton(dialog, helpId, "&Help"), 0, wxLEFT, 6);
    dialog->SetAffirmativeId(okId);
    dialog->SetEscapeId(cancelId);
    if (auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(okId))) ok->SetDefault();
    return row;
}

}  // namespace

CSyncSettingsDiag::CSyncSettingsDiag(wxWindow* parent, const SyncSettings& settings) : settings_(settings) {
    Create(parent, wxID_ANY, "Synchronisation Job Settings", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE);
    SetName("SyncSettingsDiag");
    controls_ = std::make_unique<CSyncSettingsControls>(this, settings_, [this] {
        if (wxWindow* ok = FindWindow(kSyncDialogOk)) ok->Enable(controls_ && controls_->BothFoldersFilled());
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(controls_->Sizer(), 1, wxEXPAND | wxALL, 12);
    sizer->Add(DialogButtons(this, kSyncDialogOk, kSyncDialogCancel, kSyncDialogHelp), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);
    SetMinSize(wxSize(FromDIP(460), -1));
    Fit();
    FindWindow(kSyncDialogOk)->Enable(controls_->BothFoldersFilled());
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kSyncHelpTopic, this); }, kSyncDialogHelp);
    CentreOnParent();
}

CSyncRename::CSyncRename(wxWindow* parent, const std::wstring& name)
    : wxDialog(parent, wxID_ANY, "Rename Synchronisation Job") {
    SetName("SyncRename");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&New name:"), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    auto* field = new wxTextCtrl(this, kSyncRenameEdit, name);
    field->SetMaxLength(kSyncTextLength - 1);
    sizer->Add(field, 0, wxEXPAND | wxALL, 12);
    sizer->Add(DialogButtons(this, wxID_OK, wxID_CANCEL, wxID_NONE), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    SetSize(FromDIP(wxSize(360, -1)).x, -1);
    field->Bind(wxEVT_TEXT, [this, field](wxCommandEvent&) {
        FindWindow(wxID_OK)->Enable(!IsBlankText(KeepSyncNameRules(field)));
    });
    FindWindow(wxID_OK)->Enable(!IsBlankText(name));
    field->SetFocus();
    field->SelectAll();
    CentreOnParent();
}

void SetCardSettingsEditor(CardSettingsEditor editor) { CardEditor() = std::move(editor); }

const CardSettingsEditor& GetCardSettingsEditor() { return CardEditor(); }

std::wstring CSyncRename::Name() const {
    return static_cast<wxTextCtrl*>(FindWindow(kSyncRenameEdit))->GetValue().ToStdWstring();
}

CSyncMainSettings::CSyncMainSettings(wxWindow* parent, CDataManager* data, Mode mode)
    : wxDialog(parent, wxID_ANY, "Synchronisation Jobs"), data_(data), mode_(mode) {
    SetName(mode == Mode::FolderJobs ? "SyncMainSettings" : "SyncCardSettings");
    if (mode == Mode::Cards) SetTitle("Memory Card Settings");
    list_ = new wxListCtrl(this, kSyncJobList, wxDefaultPosition, FromDIP(wxSize(500, 220)),
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    list_->AppendColumn(Text(kListColumn, L"Name"), wxLIST_FORMAT_LEFT, FromDIP(500));
    settings_ = new wxButton(this, kSyncJobSettingsButton, "&Settings...");
    rename_ = new wxButton(this, kSyncJobRenameButton, "&Rename...");
    delete_ = new wxButton(this, kSyncJobDeleteButton, "&Delete");
    schedule_ = new wxButton(this, kSyncJobScheduleButton, mode == Mode::FolderJobs ? "S&chedule..." : "C&lear");
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {settings_, rename_, delete_, schedule_}) buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kSyncJobHelpButton, "&Help"), 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxEXPAND);
    SetEscapeId(wxID_CANCEL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(list_, 1, wxEXPAND | wxRIGHT, 12);
    row->Add(buttons, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);

    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditSettings(); }, kSyncJobSettingsButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Rename(); }, kSyncJobRenameButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, kSyncJobDeleteButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ScheduleOrClear(); }, kSyncJobScheduleButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OpenHelpTopic(mode_ == Mode::FolderJobs ? kSyncHelpTopic : kSyncCardHelpTopic, this);
    }, kSyncJobHelpButton);
    Fill();
    CentreOnParent();
}

void CSyncMainSettings::Fill() {
    entries_.clear();
    list_->DeleteAllItems();
    CAssetStore* store = data_ && data_->HasAssetStore() ? data_->GetAssetStore() : nullptr;
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    // An unreadable list leaves the manager empty, its buttons acting on nothing.
    if (store && store->GetSyncDeviceList(records)) {
        // Each record goes on top, so the list shows the catalog's order reversed.
        for (const auto& record : records)
            if (record && BelongsToMode(*record, mode_))
                entries_.insert(entries_.begin(), Entry{record->ID, record->Name, mode_ == Mode::FolderJobs});
    }
    for (const Entry& entry : entries_) list_->InsertItem(list_->GetItemCount(), entry.name);
    if (!entries_.empty()) {
        list_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_->SetFocus();
    }
    UpdateButtons();
}

long CSyncMainSettings::Selected() const { return list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

void CSyncMainSettings::UpdateButtons() {
    const long selected = Selected();
    const bool any = selected >= 0 && size_t(selected) < entries_.size();
    const bool folderJob = any && entries_[size_t(selected)].folderJob;
    for (wxButton* button : {rename_, delete_}) button->Enable(any);
    // A card's settings are edited by the import's dialog, reached through the installed editor.
    settings_->Enable(folderJob || (any && mode_ == Mode::Cards && GetCardSettingsEditor()));
    schedule_->Enable(any && (mode_ == Mode::Cards || folderJob));
}

bool CSyncMainSettings::ReadRecord(int64_t id, CDBSyncDeviceRec& record) const {
    CAssetStore* store = data_ && data_->HasAssetStore() ? data_->GetAssetStore() : nullptr;
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    if (!store || !store->GetSyncDeviceList(records)) return false;
    const auto found = std::find_if(records.begin(), records.end(), [id](const auto& r) { return r && r->ID == id; });
    if (found == records.end()) return false;
    const CDBSyncDeviceRec& stored = **found;
    record.ID = stored.ID;
    record.Name = stored.Name;
    record.DeviceIdent = stored.DeviceIdent;
    record.IsPush = stored.IsPush;
    record.IsPull = stored.IsPull;
    record.LastSyncInfo = stored.LastSyncInfo;
    record.Timestamp = stored.Timestamp;
    record.SetData(stored.GetData(), stored.GetDataSize());
    return true;
}

void CSyncMainSettings::EditSettings() {
    const long selected = Selected();
    if (selected < 0) return;
    const Entry entry = entries_[size_t(selected)];
    CDBSyncDeviceRec record;
    if (!ReadRecord(entry.id, record)) return;
    if (!entry.folderJob) {
        EditCardSettings(record);
        return;
    }
    const std::optional<SyncSettings> current =
        ReadSyncSettings(std::vector<uint8_t>(record.GetData(), record.GetData() + record.GetDataSize()));
    if (!current) return;
    CSyncSettingsDiag dialog(this, *current);
    if (dialog.ShowModal() != kSyncDialogOk) return;
    SyncSettings settings = dialog.Settings();
    CFolderFactory& factory = data_->GetFolderFactory();
    const uint32_t signature =
        DestinationSignature(SyncText(settings.dstpath), factory.GetMounts(), factory.GetVolumeSources());
    const std::wstring name = record.Name;
    const int64_t id = record.ID;
    MakeSyncJobRecord(name, SyncSettingsBlock(settings), signature, record);
    record.ID = id;
    data_->GetAssetStore()->EditSyncDevice(record);
    // The file is replaced only by a complete new one, so the program never finds half a job.
    WriteSyncJobFile(settings, name);
    test_events::Event("sync job edited").Add("name", win::WideToUtf8(name)).Add("signature", int(signature));
}

void CSyncMainSettings::EditCardSettings(CDBSyncDeviceRec& record) {
    const CardSettingsEditor& editor = GetCardSettingsEditor();
    if (!editor) return;
    // The editor works on a copy: a cancelled dialog leaves the stored record as it was.
    std::vector<uint8_t> block(record.GetData(), record.GetData() + record.GetDataSize());
    if (!editor(this, block)) return;
    record.SetData(block.data(), uint32_t(block.size()));
    const bool stored = data_->GetAssetStore()->EditSyncDevice(record);
    test_events::Event("sync card edited").Add("name", win::WideToUtf8(record.Name)).Add("stored", stored);
}

void CSyncMainSettings::Rename() {
    const long selected = Selected();
    if (selected < 0) return;
    const Entry entry = entries_[size_t(selected)];
    std::wstring name = entry.name;
    for (;;) {
        CSyncRename dialog(this, name);
        if (dialog.ShowModal() != wxID_OK) return;
        name = dialog.Name();
        // Only job files count: a card's name may be taken by a job.
        if (!IsSyncJobNameTaken(name, std::nullopt, foldersync::SyncJobFolder())) break;
        MessageBoxIDs(nullptr, this, kJobFileExists, kCaptionString, MB_OK | MB_ICONWARNING);
    }
    CDBSyncDeviceRec record;
    if (!ReadRecord(entry.id, record)) return;
    if (entry.folderJob) {
        const std::optional<SyncSettings> settings =
            ReadSyncSettings(std::vector<uint8_t>(record.GetData(), record.GetData() + record.GetDataSize()));
        // A refused new file leaves the job as it was, under its old name.
        if (!settings || !MoveSyncJob(entry.name, name, *settings)) return;
    }
    record.Name = name;
    data_->GetAssetStore()->EditSyncDevice(record);
    Fill();
}

void CSyncMainSettings::Delete() {
    const long selected = Selected();
    if (selected < 0) return;
    const Entry entry = entries_[size_t(selected)];
    if (ShowFormatted(this, kDeleteQuestion, entry.name, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    std::error_code ignored;
    // A card has no job file and no timer: only its record goes.
    if (entry.folderJob) std::filesystem::remove(BuildSyncJobFilePath(entry.name), ignored);
    data_->GetAssetStore()->DeleteSyncDevice(entry.id);
    Fill();
    if (entry.folderJob) synctask::DeleteSyncTask(entry.name);
}

void CSyncMainSettings::ScheduleOrClear() {
    const long selected = Selected();
    if (selected < 0) return;
    const Entry entry = entries_[size_t(selected)];
    if (mode_ == Mode::FolderJobs) {
        std::wstring reason;
        // Without a user service manager the job stays, to be run from its menu entry.
        if (!ScheduleSyncJob(entry.name, &reason) && !reason.empty())
            ShowFormatted(this, kNotSchedulableText, reason, MB_OK | MB_ICONWARNING);
        return;
    }
    // What was taken from the card is forgotten, so the next import takes it all again.
    CAssetStore* store = data_->GetAssetStore();
    std::vector<CDBJoinSyncDeviceAssetRec> joins;
    if (!store->GetJoinSyncDeviceAssetListBySyncDevice(entry.id, joins)) return;
    for (const CDBJoinSyncDeviceAssetRec& join : joins)
        if (join.SyncDeviceID == entry.id) store->DeleteJoinSyncDeviceAsset(join.ID);
}
