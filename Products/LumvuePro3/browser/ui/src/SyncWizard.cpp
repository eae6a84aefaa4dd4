#include "BrowserUI/SyncWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "Data/AssetStore.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/SpecialFolders.h"
#include "Sync/SyncJobFile.h"

namespace {

constexpr unsigned kWizardCaption = 608, kWizardTitle = 878, kDestinationBrowseTitle = 879,
                   kSourceBrowseTitle = 880, kWelcomeText = 3720, kLogFileFilter = 21701, kCaptionString = 1034;

wxString Text(unsigned id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The controls' flags as the block keeps them.
int32_t Checked(const wxCheckBox* box) { return box->GetValue() ? 1 : 0; }

// The welcome page: its title in the message font's face, bold, at 11 points.
class CSyncWelcome : public wxWizardPageSimple {
public:
    explicit CSyncWelcome(wxWizard* wizard) : wxWizardPageSimple(wizard) {
        SetName("SyncWelcome");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* title = new wxStaticText(this, kSyncWelcomeTitle, Text(kSyncWelcomeTitle, L"Welcome to the Synchronisation Wizard"));
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetWeight(wxFONTWEIGHT_BOLD);
        font.SetPointSize(11);
        title->SetFont(font);
        // Its size was taken with the plain font: the bold one is wider and would be cut off.
        title->SetMinSize(title->GetTextExtent(title->GetLabel()));
        sizer->Add(title, 0, wxBOTTOM, 12);
        auto* text = new wxStaticText(this, wxID_ANY, Text(kWelcomeText, L"This wizard creates a synchronisation job."));
        text->Wrap(420);
        sizer->Add(text);
        SetSizer(sizer);
    }
};

// The settings page: every change goes into the wizard's block; Next only with both folders.
class CSyncSettings : public wxWizardPageSimple {
public:
    explicit CSyncSettings(CSyncWizard* wizard)
        : wxWizardPageSimple(wizard), controls_(this, wizard->Settings(), [wizard] { wizard->UpdateButtons(); }) {
        SetName("SyncSettings");
        SetSizer(controls_.Sizer());
    }
    bool CanGoOn() const { return controls_.BothFoldersFilled(); }

private:
    CSyncSettingsControls controls_;
};

}  // namespace

// The finish page: the job's name (the forbidden characters removed as typed) and its two options.
class SyncFinish : public wxWizardPageSimple {
public:
    explicit SyncFinish(CSyncWizard* wizard) : wxWizardPageSimple(wizard), wizard_(wizard) {
        SetName("SyncFinish");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Job na&me:"), 0, wxBOTTOM, 4);
        name_ = new wxTextCtrl(this, kSyncJobNameEdit);
        name_->SetMaxLength(kSyncTextLength - 1);
        sizer->Add(name_, 0, wxEXPAND | wxBOTTOM, 12);
        runNow_ = new wxCheckBox(this, kSyncRunNow, "&Run the job now");
        schedule_ = new wxCheckBox(this, kSyncScheduleJob, "&Schedule the job");
        runNow_->SetValue(wizard->runNow_);
        schedule_->SetValue(wizard->schedule_);
        sizer->Add(runNow_, 0, wxBOTTOM, 6);
        sizer->Add(schedule_);
        SetSizer(sizer);
        name_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { NameChanged(); });
        runNow_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { wizard_->runNow_ = runNow_->GetValue(); });
        schedule_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { wizard_->schedule_ = schedule_->GetValue(); });
    }
    void Opened() {
        if (name_->IsEmpty()) name_->ChangeValue(DefaultSyncJobName(Text(kDefaultSyncNameText, L"Job %d").ToStdWstring(), wizard_->records_));
        NameChanged();
    }

private:
    void NameChanged() {
        wizard_->name_ = KeepSyncNameRules(name_);
        wizard_->UpdateButtons();
    }

    CSyncWizard* wizard_;
    wxTextCtrl* name_ = nullptr;
    wxCheckBox *runNow_ = nullptr, *schedule_ = nullptr;
};

std::wstring KeepSyncNameRules(wxTextCtrl* field) {
    const std::wstring typed = field->GetValue().ToStdWstring();
    const std::wstring name = RemoveForbiddenNameCharacters(typed);
    if (name != typed) {
        // The caret stays where the user typed, less what was taken out before it.
        const size_t caret = size_t(std::max(0L, field->GetInsertionPoint()));
        const size_t kept = RemoveForbiddenNameCharacters(typed.substr(0, caret)).size();
        field->ChangeValue(name);
        field->SetInsertionPoint(long(std::min(kept, name.size())));
    }
    return name;
}

CSyncSettingsControls::CSyncSettingsControls(wxWindow* parent, SyncSettings& settings, std::function<void()> changed)
    : parent_(parent), settings_(settings), changed_(std::move(changed)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const auto folderRow = [&](const char* label, int editId, int browseId, const std::wstring& value) {
        sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxBOTTOM, 2);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* field = new wxTextCtrl(parent, editId, value);
        field->SetMaxLength(kSyncTextLength - 1);
        row->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        row->Add(new wxButton(parent, browseId, "..."), 0);
        sizer->Add(row, 0, wxEXPAND | wxBOTTOM, 8);
        return field;
    };
    source_ = folderRow("&Source folder:", kSyncSourceEdit, kSyncSourceBrowse, SyncText(settings.srcpath));
    destination_ = folderRow("&Destination folder:", kSyncDestinationEdit, kSyncDestinationBrowse, SyncText(settings.dstpath));

    auto* conflicts = new wxStaticBoxSizer(wxVERTICAL, parent, "When a file differs on both sides, keep under its name");
    rules_[0] = new wxRadioButton(parent, kSyncRuleNewer, "the ne&wer version", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    rules_[1] = new wxRadioButton(parent, kSyncRuleSource, "the s&ource's version");
    rules_[2] = new wxRadioButton(parent, kSyncRuleDestination, "the des&tination's version");
    for (wxRadioButton* rule : rules_) conflicts->Add(rule, 0, wxALL, 2);
    rules_[std::clamp(settings.ConflictResult, 0, 2)]->SetValue(true);
    sizer->Add(conflicts, 0, wxEXPAND | wxBOTTOM, 8);

    stopOnErrors_ = new wxCheckBox(parent, kSyncStopOnErrors, "Stop on &errors");
    replaceOlder_ = new wxCheckBox(parent, kSyncReplaceOlder, "&Replace older files");
    logDetails_ = new wxCheckBox(parent, kSyncLogDetails, "&Log every file");
    showCompletion_ = new wxCheckBox(parent, kSyncShowCompletion, "Tell me when it has finis&hed");
    stopOnErrors_->SetValue(settings.StopOnErrors != 0);
    replaceOlder_->SetValue(settings.AutoReplaceOldFiles != 0);
    logDetails_->SetValue(settings.LogFileDetails != 0);
    showCompletion_->SetValue(settings.ShowCompletionDiag != 0);
    auto* logRow = new wxBoxSizer(wxHORIZONTAL);
    logRow->Add(logDetails_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    logFile_ = new wxButton(parent, kSyncLogFileButton, "Log &File...");
    logRow->Add(logFile_);
    for (wxWindow* box : {static_cast<wxWindow*>(stopOnErrors_), static_cast<wxWindow*>(replaceOlder_)})
        sizer->Add(box, 0, wxBOTTOM, 4);
    sizer->Add(logRow, 0, wxBOTTOM, 4);
    sizer->Add(showCompletion_);
    sizer_ = sizer;

    for (wxTextCtrl* field : {source_, destination_}) field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ReadControls(); });
    for (wxRadioButton* rule : rules_) rule->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ReadControls(); });
    for (wxCheckBox* box : {stopOnErrors_, replaceOlder_, logDetails_, showCompletion_})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadControls(); });
    parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFolder(source_, kSourceBrowseTitle); }, kSyncSourceBrowse);
    parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFolder(destination_, kDestinationBrowseTitle); },
                 kSyncDestinationBrowse);
    parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseLogFile(); }, kSyncLogFileButton);
    ReadControls();
}

bool CSyncSettingsControls::BothFoldersFilled() const { return !source_->IsEmpty() && !destination_->IsEmpty(); }

void CSyncSettingsControls::ReadControls() {
    SetSyncText(settings_.srcpath, source_->GetValue().ToStdWstring());
    SetSyncText(settings_.dstpath, destination_->GetValue().ToStdWstring());
    for (int rule = 0; rule < 3; ++rule)
        if (rules_[rule]->GetValue()) settings_.ConflictResult = rule;
    settings_.StopOnErrors = Checked(stopOnErrors_);
    settings_.AutoReplaceOldFiles = Checked(replaceOlder_);
    settings_.LogFileDetails = Checked(logDetails_);
    settings_.ShowCompletionDiag = Checked(showCompletion_);
    logFile_->Enable(logDetails_->GetValue());
    if (changed_) changed_();
}

void CSyncSettingsControls::ChooseFolder(wxTextCtrl* field, unsigned titleId) {
    std::wstring path = field->GetValue().ToStdWstring();
    // An empty field starts at the pictures folder.
    if (path.empty()) {
        LPITEMIDLIST pictures = nullptr;
        if (GetMyPicturesIDList(&pictures) && pictures) path = GetPathFromItemIdList(pictures);
        FreeItemIdList(pictures);
    }
    const std::wstring title = Text(titleId, L"Choose a folder").ToStdWstring();
    if (BrowseForFolderAt(parent_, path, title.c_str(), true) != 1 || path.empty()) return;
    field->SetValue(path);
}

void CSyncSettingsControls::ChooseLogFile() {
    // The default log path stays even when the chooser is cancelled.
    if (SyncText(settings_.LogFilePath).empty()) SetSyncText(settings_.LogFilePath, foldersync::DefaultSyncLogPath().wstring());
    const std::filesystem::path current(SyncText(settings_.LogFilePath));
    wxFileDialog dialog(parent_, Text(kWizardTitle, L"Log file"), current.parent_path().wstring(), "sync.log",
                        Text(kLogFileFilter, L"Log files (*.log)|*.log|All files (*.*)|*.*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    SetSyncText(settings_.LogFilePath, dialog.GetPath().ToStdWstring());
    if (changed_) changed_();
}

CSyncWizard::CSyncWizard(wxWindow* parent, const std::wstring& source, SyncRecordNames records)
    : settings_(DefaultSyncSettings(source)), records_(std::move(records)) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
    Create(parent, wxID_ANY, Text(kWizardCaption, L"Synchronisation Wizard"), wxNullBitmap, wxDefaultPosition,
           wxDEFAULT_DIALOG_STYLE);
    SetName("SyncWizard");
    first_ = new CSyncWelcome(this);
    settingsPage_ = new CSyncSettings(this);
    finishPage_ = new SyncFinish(this);
    wxWizardPageSimple::Chain(first_, settingsPage_);
    wxWizardPageSimple::Chain(settingsPage_, finishPage_);
    GetPageAreaSizer()->Add(first_);
    Bind(wxEVT_WIZARD_HELP, [this](wxWizardEvent&) { OpenHelpTopic(kSyncHelpTopic, this); });
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent&) {
        SetTitle(Text(kWizardTitle, L"New Synchronisation Job"));
        if (GetCurrentPage() == finishPage_) static_cast<SyncFinish*>(finishPage_)->Opened();
        // The keys go to the page's first field, as they would in the dialog it stands for.
        if (GetCurrentPage() == settingsPage_) settingsPage_->FindWindow(kSyncSourceEdit)->SetFocus();
        if (GetCurrentPage() == finishPage_) finishPage_->FindWindow(kSyncJobNameEdit)->SetFocus();
        CallAfter([this] { UpdateButtons(); });
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        if (!event.GetDirection()) return;
        if (event.GetPage() == settingsPage_ && !static_cast<CSyncSettings*>(settingsPage_)->CanGoOn()) event.Veto();
        if (event.GetPage() != finishPage_) return;
        if (IsBlankText(name_)) return event.Veto();
        // A name that a job file or any record has already, whatever its case, is refused.
        if (IsSyncJobNameTaken(name_, records_, foldersync::SyncJobFolder())) {
            MessageBoxIDs(nullptr, this, kSyncNameTakenText, kCaptionString, MB_OK | MB_ICONWARNING);
            event.Veto();
        }
    });
}

void CSyncWizard::UpdateButtons() {
    wxWindow* next = FindWindow(wxID_FORWARD);
    const wxWizardPage* page = GetCurrentPage();
    // The pages report their first reading while the wizard is still being built.
    if (!next || !page) return;
    if (page == settingsPage_) next->Enable(static_cast<CSyncSettings*>(settingsPage_)->CanGoOn());
    else if (page == finishPage_) next->Enable(!IsBlankText(name_));
    else next->Enable(true);
}

bool CSyncWizard::RunToFinish() { return RunWizard(first_); }

std::optional<ISyncJobWizard::Job> CSyncJobWizard::Run(wxWindow* parent, const std::wstring& proposedSource,
                                                      CAssetStore* store) {
    SyncRecordNames names;
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    if (store && store->GetSyncDeviceList(records)) {
        names.emplace();
        for (const auto& record : records)
            if (record) names->push_back(record->Name);
    }
    CSyncWizard wizard(parent, proposedSource, std::move(names));
    if (!wizard.RunToFinish()) return std::nullopt;
    return Job{wizard.Name(), SyncText(wizard.Settings().dstpath), SyncSettingsBlock(wizard.Settings()),
               wizard.Schedule(), wizard.RunNow()};
}
