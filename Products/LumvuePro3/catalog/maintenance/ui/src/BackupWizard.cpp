/*
 * Leads the user from the choice of a backup set through its contents and place to the run and the
 * closing page. Pages hold controls and little else: they fill themselves from the engine, pass
 * the user's answers back in OnWizardNext, and return the page to go to, kBackupStay or
 * kBackupNeighbour. CBackupPage carries the shared parts, and a derived OnSetActive sets up its
 * own page before calling the base one. The progress page runs the backup on the window thread,
 * receives the engine's reports itself, and moves the wizard on by pressing its buttons.
 */
#include "MaintenanceUI/BackupWizard.h"

#include <unistd.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "ControlsUI/ResourceImages.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Foundation/TextHelpers.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "Win/WidePath.h"

namespace {

// The order of kDatabaseTexts is the order of the radio box entries, whose index is stored as
// choices.database.
constexpr unsigned kCaption = 6214, kWatermark = 6000, kHeader = 6001, kWelcomeTitle = 6210, kWelcomeText = 6212,
                   kDatabaseTexts[3] = {6211, 6213, 6306}, kNewSetText = 6222, kUpdateText = 6221,
                   kBrowseTitle = 6237, kFinishText = 11429;

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

wxStaticText* Label(wxWindow* parent, int id, const wxString& text = {}) { return new wxStaticText(parent, id, text); }

}  // namespace

// ---- the sheet ----

CBackupWizard::CBackupWizard(wxWindow* parent, CBackup& backup, const std::wstring& helpFile, BackupFolderChooser chooser)
    : CPropertySheetWithHelp(parent, Text(kCaption), helpFile,
                             Wizard97{LoadResourceBitmap(nullptr, kWatermark), LoadResourceBitmap(nullptr, kHeader)}),
      m_backup(backup),
      m_chooser(std::move(chooser)) {
    // All the page constructors run here, before the first page shows. What depends on answers
    // given on earlier pages therefore has to be read in OnSetActive, not in a constructor.
    AddPage(new CBackupWelcomePage(*this));
    AddPage(new CBackupUpdatePage(*this));
    AddPage(new CBackupTypePage(*this));
    AddPage(new CBackupLocationPage(*this));
    AddPage(new CBackupSummaryPage(*this));
    AddPage(new CBackupWritePage(*this));
    AddPage(new CBackupProgressPage(*this));
    AddPage(new CBackupFinishPage(*this));
}

// Made on first use and then kept. Page constructors call this while the sheet's own constructor
// body is still running, which works because the members are ready by then.
const wxFont& CBackupWizard::GetTitleFont() {
    if (!m_titleFont.IsOk()) m_titleFont = MakeTitleFont();
    return m_titleFont;
}

// An empty result means that nothing was chosen. A chooser given to the wizard replaces the folder
// dialog altogether; otherwise path goes in as the starting folder and comes back as the chosen
// one.
std::wstring CBackupWizard::ChooseFolder(wxWindow* owner, const std::wstring& start) const {
    if (m_chooser) return m_chooser(owner, start);
    std::wstring path = start;
    const std::wstring title = LoadResourceString(nullptr, kBrowseTitle);
    return BrowseForFolderAt(owner, path, title.c_str(), true) ? path : std::wstring();
}

int RunBackupWizard(CBackup& backup, wxWindow* parent, const std::wstring& helpFile, BackupFolderChooser chooser) {
    // Has to come before the sheet is made, because the update page asks the engine for a set's
    // date text in its constructor.
    InstallBackupDateFormatter();
    CBackupWizard sheet(parent, backup, helpFile, std::move(chooser));
    return sheet.RunWizard97() ? 1 : 0;
}

// ---- what the pages share ----

CBackupPage::CBackupPage(CBackupWizard& sheet, int templateId, unsigned headerTitle, unsigned headerSubtitle)
    : CWizard97Page(sheet, templateId, headerTitle, headerSubtitle), m_wizard(sheet) {}

// The derived pages call this last. The event is only queued here, so Describe runs once the page
// has become active and its controls hold their values.
bool CBackupPage::OnSetActive() {
    TellWizardPage(*this, "backup wizard page", [this](test_events::Event& event) { Describe(event); });
    return true;
}

void CBackupPage::AddPlace(test_events::Event& event, const std::string& key, wxWindow* window) const {
    AddWizardPlace(event, key, Sheet(), window);
}

void CBackupPage::OnHelp() {
    // A missing book or topic shows nothing more.
    const bool shown = ShowHtmlHelp(&Sheet(), Sheet().GetHelpFile(), HH_HELP_CONTEXT, CBackupWizard::kHelpTopic) != 0;
    test_events::Event("backup wizard help").Add("page", GetTemplateId()).Add("topic", int(CBackupWizard::kHelpTopic)).Add("shown", shown ? 1 : 0);
}

void CBackupPage::Message(unsigned id) { Engine().Questions().Ask(id, {}, kBackupOK); }

// Turns an engine decision into a page change. A message number of 0 means there is nothing to
// say; otherwise the message is answered before the page is returned, so the user reads it on the
// page it concerns.
int CBackupPage::Answer(const BackupStep& step) {
    if (step.message) Message(step.message);
    return step.page;
}

// ---- welcome ----

CBackupWelcomePage::CBackupWelcomePage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupWelcomePage) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxStaticText* title = Label(body, kTitle, Text(kWelcomeTitle));
    title->SetFont(sheet.GetTitleFont());
    column->Add(title, 0, wxBOTTOM, FromDIP(16));
    wxStaticText* text = Label(body, kText, Text(kWelcomeText));
    text->Wrap(FromDIP(320));
    column->Add(text, 0, wxBOTTOM, FromDIP(20));
    // wxRB_GROUP opens the group and the next button joins it by being created right after.
    // Another radio button made between them would join the same group.
    m_newSet = new wxRadioButton(body, kNewSet, "Make a &new backup set", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_update = new wxRadioButton(body, kUpdate, "&Update a backup set made before");
    column->Add(m_newSet, 0, wxBOTTOM, FromDIP(8));
    column->Add(m_update);
    body->SetSizer(column);
}

bool CBackupWelcomePage::OnSetActive() {
    // Asked again on each showing, so coming back to this page puts the engine's state into the
    // buttons.
    const CBackup::WelcomeState state = Engine().PrepareWelcomePage();
    m_update->Enable(state.updateEnabled);
    (state.item == 1 ? m_update : m_newSet)->SetValue(true);
    Sheet().SetWizardButtons(PSWIZB_NEXT);
    return CBackupPage::OnSetActive();
}

// Sends 1 for an update and 0 for a new set, the same numbering as state.item. The engine's answer
// is already the page result.
int CBackupWelcomePage::OnWizardNext() { return Engine().OnWelcomeNext(m_update->GetValue() ? 1 : 0); }

void CBackupWelcomePage::Describe(test_events::Event& event) {
    AddPlace(event, "update", m_update);
    event.Add("updateEnabled", m_update->IsEnabled() ? 1 : 0);
}

// ---- update ----

CBackupUpdatePage::CBackupUpdatePage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupUpdatePage, 6202, 6203) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_sets = CaptionedChoice(body, column, "&Backup set:", kSets);
    wxFlexGridSizer* grid = MakeDetailsGrid();
    AddDetailsRow(body, grid, "Last backup:", kDate);
    AddDetailsRow(body, grid, "Location:", kLocation);
    AddDetailsRow(body, grid, "Catalog:", kDatabase);
    AddDetailsRow(body, grid, "Files:", kContents);
    AddDetailsRow(body, grid, "Of:", kScope, kScopeLabel);
    column->Add(grid, 0, wxEXPAND);
    body->SetSizer(column);
    int selected = 0;
    // FillUpdateList also sets selected, which is why the list is filled before the selection is
    // made.
    for (const std::wstring& name : Engine().FillUpdateList(selected)) m_sets->Append(wxString(name));
    if (!m_sets->IsEmpty()) m_sets->SetSelection(selected);
    // SetSelection sends no event, so the first details are shown by hand. With an empty list the
    // engine is asked for index -1.
    ShowDetails();
    m_sets->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowDetails(); });
}

// The list index doubles as the engine's set index, so the list must stay in the order in which
// FillUpdateList gave it.
void CBackupUpdatePage::ShowDetails() {
    const BackupUnitTexts texts = Engine().ShowSetDetails(m_sets->GetSelection());
    SetPageText(this, kDate, texts.date);
    SetPageText(this, kLocation, texts.location);
    ShowUnitTexts(this, texts, kDatabase, kContents, kScope, kScopeLabel);
}

bool CBackupUpdatePage::OnSetActive() {
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CBackupPage::OnSetActive();
}

int CBackupUpdatePage::OnWizardNext() {
    const int selected = m_sets->GetSelection();
    const std::vector<CBackupInfo>& sets = Engine().ExistingSets();
    // The sign is tested before the cast: with nothing selected the index is -1, which as a size_t
    // would be a huge number. Without a valid set the page simply stays.
    if (selected < 0 || size_t(selected) >= sets.size()) return kBackupStay;
    // BeginUpdate's result code is not shown directly; BackupUpdateNext combines it with whether
    // there are several recorders and gives both the message and the next page.
    const int begun = Engine().BeginUpdate(sets[size_t(selected)]);
    return Answer(BackupUpdateNext(begun, Engine().HasSeveralRecorders()));
}

// ---- type ----

CBackupTypePage::CBackupTypePage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupTypePage, 6216, 6218) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxArrayString databases;
    for (unsigned id : kDatabaseTexts) databases.Add(Text(id));
    m_database = new wxRadioBox(body, kDatabase, "Catalog", wxDefaultPosition, wxDefaultSize, databases, 1);
    column->Add(m_database, 0, wxEXPAND | wxBOTTOM, FromDIP(10));
    m_include = new wxCheckBox(body, kIncludeFiles, "&Include the files");
    column->Add(m_include, 0, wxBOTTOM, FromDIP(6));
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    kinds->Add(Label(body, kKindsLabel, "Kinds:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    m_pictures = new wxCheckBox(body, kPictures, "&Pictures");
    m_media = new wxCheckBox(body, kMedia, "&Media files");
    m_archives = new wxCheckBox(body, kArchives, "&Archives");
    for (wxCheckBox* box : {m_pictures, m_media, m_archives}) kinds->Add(box, 0, wxRIGHT, FromDIP(12));
    column->Add(kinds, 0, wxLEFT | wxBOTTOM, FromDIP(20));
    const std::pair<int, const char*> scopes[3] = {
        {kAllFiles, "All &files"}, {kChangedFiles, "Files &changed since the last backup"}, {kOneFolder, "The files of &one folder:"}};
    // The loop index is the scope number, 0 for all files, 1 for changed ones and 2 for one
    // folder. InitTypePage, Enable and Read rely on that order. The first button opens a new
    // group.
    for (int i = 0; i < 3; ++i) {
        m_scope[i] = new wxRadioButton(body, scopes[i].first, scopes[i].second, wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0);
        column->Add(m_scope[i], 0, wxLEFT | wxBOTTOM, FromDIP(20));
    }
    auto* folder = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(body, kFolder);
    folder->Add(m_folder, 1, wxRIGHT, FromDIP(6));
    auto* browse = new wxButton(body, kBrowse, "B&rowse...");
    folder->Add(browse);
    column->Add(folder, 0, wxEXPAND | wxLEFT, FromDIP(40));
    body->SetSizer(column);

    // The engine's earlier choices are put in once, here. Going Back and Next later leaves the
    // user's own entries in the controls. The scope is used as an array index, so it must be 0 to
    // 2.
    const BackupTypeChoices& choices = Engine().InitTypePage();
    m_database->SetSelection(choices.database);
    m_include->SetValue(choices.includeFiles);
    m_pictures->SetValue(choices.pictures);
    m_media->SetValue(choices.media);
    m_archives->SetValue(choices.archives);
    m_scope[choices.scope]->SetValue(true);
    m_folder->ChangeValue(wxString(choices.rootFolder));
    // Setting values from code sends no events, so the dependent controls are brought into line by
    // hand.
    Enable();
    m_include->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Enable();
        test_events::Event("backup type changed").Add("includeFiles", m_include->GetValue() ? 1 : 0);
    });
    for (wxRadioButton* radio : m_scope) radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Enable(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::wstring path = m_folder->GetValue().ToStdWstring();
        // On cancel the field keeps its text. This goes to BrowseForFolderAt directly, so the
        // wizard's own chooser plays no part on this page.
        if (BrowseForFolderAt(this, path, L"", false)) m_folder->ChangeValue(wxString(path));
    });
}

// Works in two levels: everything about files follows the check box, and the folder field with its
// button also needs the third scope. With files included and the changed ones chosen, the kinds
// are enabled but the folder is not.
void CBackupTypePage::Enable() {
    const bool files = m_include->GetValue();
    for (int id : {kPictures, kMedia, kArchives, kKindsLabel, kAllFiles, kChangedFiles, kOneFolder})
        FindWindow(id)->Enable(files);
    const bool folder = files && m_scope[2]->GetValue();
    m_folder->Enable(folder);
    FindWindow(kBrowse)->Enable(folder);
}

// Disabled controls are read too, so the kinds, scope and folder keep their values while files are
// left out; includeFiles tells whether they count.
BackupTypeChoices CBackupTypePage::Read() const {
    BackupTypeChoices choices;
    choices.includeFiles = m_include->GetValue();
    choices.database = m_database->GetSelection();
    choices.pictures = m_pictures->GetValue();
    choices.media = m_media->GetValue();
    choices.archives = m_archives->GetValue();
    for (int i = 0; i < 3; ++i)
        if (m_scope[i]->GetValue()) choices.scope = i;
    choices.rootFolder = m_folder->GetValue().ToStdWstring();
    return choices;
}

bool CBackupTypePage::OnSetActive() {
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CBackupPage::OnSetActive();
}

int CBackupTypePage::OnWizardNext() {
    // Not const, because the engine may rewrite the root folder; on success the field is set to
    // the form it accepted.
    BackupTypeChoices choices = Read();
    const wxString current = wxGetCwd();
    // A non-zero answer is the number of the message to show. The focus moves after the message is
    // answered, and only when the folder is what was refused.
    if (const unsigned refused = Engine().OnTypeNext(choices, current.ToStdWstring())) {
        Message(refused);
        if (refused == kBackupNoSuchRootFolder) m_folder->SetFocus();
        return kBackupStay;
    }
    m_folder->ChangeValue(wxString(choices.rootFolder));
    return kBackupNeighbour;
}

// ---- location ----

CBackupLocationPage::CBackupLocationPage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupLocationPage, 6241, 6244) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(Label(body, kText), 0, wxBOTTOM, FromDIP(6));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(body, kList, wxDefaultPosition, FromDIP(wxSize(320, 120)), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    row->Add(m_list, 1, wxEXPAND | wxRIGHT, FromDIP(6));
    auto* browse = new wxButton(body, kBrowse, "B&rowse...");
    row->Add(browse, 0, wxALIGN_TOP);
    column->Add(row, 1, wxEXPAND | wxBOTTOM, FromDIP(12));
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(Label(body, kNameLabel, "Set &name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    m_name = new wxTextCtrl(body, kName);
    name->Add(m_name, 1);
    column->Add(name, 0, wxEXPAND);
    body->SetSizer(column);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
}

// m_entries and the list box run in parallel: a row's index finds its entry. Whatever changes one
// has to change the other at the same position.
void CBackupLocationPage::Fill() {
    m_entries = Engine().FillLocationList();
    m_list->Clear();
    for (const CBackup::LocationEntry& entry : m_entries) m_list->Append(wxString(entry.text));
    if (!m_entries.empty()) m_list->SetSelection(0);
}

bool CBackupLocationPage::OnSetActive() {
    // The list is made once, when the page first shows: the update or new set is known then.
    if (!m_filled) Fill();
    // Because the list is not made again, folders added with Browse and the selected row survive
    // leaving the page and coming back.
    m_filled = true;
    const CBackup::LocationState state = Engine().PrepareLocationPage();
    // An update keeps the name its set already has and takes no new folder, so these controls are
    // shown for a new set only.
    for (int id : {kBrowse, kName, kNameLabel}) FindWindow(id)->Show(state.newSet);
    if (state.newSet) m_name->ChangeValue(wxString(state.name));
    SetPageText(this, kText, LoadResourceString(nullptr, state.newSet ? kNewSetText : kUpdateText));
    // Showing and hiding controls does not move the others; the layout closes or opens the gaps.
    Body()->Layout();
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CBackupPage::OnSetActive();
}

// Adds a folder at the top of the list and selects it. The checks go in order: no choice ends
// quietly, an unwritable folder is refused, and a folder already listed is selected instead of
// being added twice.
void CBackupLocationPage::Browse() {
    const int selected = m_list->GetSelection();
    // An entry with data 0 is a plain folder, whose text can serve as the starting place. From
    // other entries, or with no selection, the search starts with an empty path.
    const bool folder = selected >= 0 && m_entries[size_t(selected)].data == 0;
    const std::wstring chosen = Wizard().ChooseFolder(this, folder ? m_entries[size_t(selected)].text : std::wstring());
    if (chosen.empty()) return;
    if (IsFolderWritable(chosen.c_str()) != 1) return Message(kBackupFolderNotWritableHere);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (CompareUtf16Order(m_entries[i].text.c_str(), chosen.c_str(), true) == 0) {
            m_list->SetSelection(int(i));
            return Message(kBackupFolderListed);
        }
    // Inserted at position 0 in both the entries and the list box, which keeps their indexes
    // equal.
    m_entries.insert(m_entries.begin(), {chosen, 0});
    m_list->Insert(wxString(chosen), 0);
    m_list->SetSelection(0);
    test_events::Event("backup location added").Add("folder", win::WideToUtf8(chosen));
}

void CBackupLocationPage::Describe(test_events::Event& event) { AddPlace(event, "browse", FindWindow(kBrowse)); }

int CBackupLocationPage::OnWizardNext() {
    const int selected = m_list->GetSelection();
    if (selected < 0) return kBackupStay;
    const int checked = Engine().CheckLocation(m_entries[size_t(selected)], m_name->GetValue().ToStdWstring());
    // A refusal of a new set puts the caret in the name field with its text selected, ready to be
    // typed over. Code -2 leaves the focus alone, and so does an update, where the name field is
    // hidden.
    if (checked != 0 && !Engine().IsUpdate() && checked != -2) {
        m_name->SetFocus();
        m_name->SelectAll();
    }
    return Answer(BackupLocationNext(checked));
}

// ---- summary ----

CBackupSummaryPage::CBackupSummaryPage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupSummaryPage, 6253, 6255) {
    wxWindow* body = Body();
    wxFlexGridSizer* grid = MakeDetailsGrid();
    AddDetailsRow(body, grid, "Backup set:", kName);
    AddDetailsRow(body, grid, "Date:", kDate);
    AddDetailsRow(body, grid, "Location:", kLocation);
    AddDetailsRow(body, grid, "Catalog:", kDatabase);
    AddDetailsRow(body, grid, "Files:", kContents);
    AddDetailsRow(body, grid, "Of:", kScope, kScopeLabel);
    AddDetailsRow(body, grid, "Estimated size:", kSize);
    body->SetSizer(grid);
}

bool CBackupSummaryPage::OnSetActive() {
    // Filled anew on each showing, since the user may have gone back and changed the set, its
    // contents or its place.
    const BackupUnitTexts texts = Engine().FillSummary();
    SetPageText(this, kName, texts.name);
    SetPageText(this, kDate, texts.date);
    SetPageText(this, kLocation, texts.location);
    ShowUnitTexts(this, texts, kDatabase, kContents, kScope, kScopeLabel);
    // Clears the size from an earlier visit, so an old figure does not stand beside new details
    // while the estimate is worked out.
    SetPageText(this, kSize, L"");
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // The estimate asks the catalog: after the page has shown.
    CallAfter([this] {
        wxBusyCursor wait;
        SetPageText(this, kSize, BackupSizeText(Engine().GetEstimatedSizeMB()));
        test_events::Event("backup size shown").Add("text", win::WideToUtf8(BackupSizeText(Engine().GetEstimatedSizeMB())));
    });
    return CBackupPage::OnSetActive();
}

int CBackupSummaryPage::OnWizardNext() {
    // CheckWriteSpace runs on each press of Next, so a location changed after going back is
    // checked again. Whether the unit is a disc also takes part in choosing the next page.
    return Answer(BackupSummaryNext(Engine().CheckWriteSpace(), Engine().IsDiscUnit()));
}

// ---- write options ----

CBackupWritePage::CBackupWritePage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupWritePage, 6257, 6259) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_speeds = CaptionedChoice(body, column, "Write &speed:", kSpeeds);
    m_verify = new wxCheckBox(body, kVerify, "&Check the disc after writing");
    column->Add(m_verify);
    body->SetSizer(column);
}

bool CBackupWritePage::OnSetActive() {
    // Back is not offered from here on: the progress page offers no buttons and the finish page
    // only Finish.
    Sheet().SetWizardButtons(PSWIZB_NEXT);
    if (!m_prepared) {
        // Set before the work is queued, so a second activation cannot queue it again.
        m_prepared = true;
        // The recorder and the disc are asked once the page shows; a failure ends the wizard.
        CallAfter([this] {
            // Pressing Cancel leads through OnQueryCancel below, which closes the recorder on this
            // path as well.
            if (!Engine().PrepareWriteOptions()) return Sheet().PressButton(WizardButton::Cancel);
            m_speeds->Clear();
            for (int speed : Engine().WriteSpeeds())
                m_speeds->Append(wxString::Format("%dx", speed), reinterpret_cast<void*>(intptr_t(speed)));
            if (!m_speeds->IsEmpty()) m_speeds->SetSelection(0);
            m_verify->SetValue(Engine().Verify());
        });
    }
    return CBackupPage::OnSetActive();
}

int CBackupWritePage::OnWizardNext() {
    const int selected = m_speeds->GetSelection();
    // With no speeds listed there is no selection, and 0 is passed to the engine. Otherwise the
    // stored pointer is turned back into its number, for example 16.
    const int speed = selected < 0 ? 0 : int(reinterpret_cast<intptr_t>(m_speeds->GetClientData(unsigned(selected))));
    Engine().ReadWriteOptions(speed, m_verify->GetValue());
    return kBackupNeighbour;
}

bool CBackupWritePage::OnQueryCancel() {
    Engine().CloseRecorder();
    return true;
}

// ---- progress ----

CBackupProgressPage::CBackupProgressPage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupProgressPage, 6261, 6263) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> steps[3] = {{kStep1, "Copying the files"}, {kStep2, "Copying the catalog"},
                                                  {kStep3, "Writing the discs"}};
    for (int i = 0; i < 3; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_steps[i] = new wxStaticBitmap(body, steps[i].first, wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_MENU));
        m_steps[i]->SetBitmap(wxNullBitmap);
        // A fixed smallest size keeps the label beside an empty picture in place when MarkStep
        // shows or clears the arrow.
        m_steps[i]->SetMinSize(FromDIP(wxSize(16, 16)));
        row->Add(m_steps[i], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
        // Only the third label needs an id of its own, because SetThirdStepUsed has to find it to
        // hide it.
        row->Add(Label(body, i == 2 ? int(kStep3Label) : int(wxID_ANY), steps[i].second), 0, wxALIGN_CENTER_VERTICAL);
        column->Add(row, 0, wxBOTTOM, FromDIP(8));
    }
    m_status = Label(body, kStatus);
    column->Add(m_status, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(8));
    m_bar = new wxGauge(body, kBar, 100);
    column->Add(m_bar, 0, wxEXPAND);
    body->SetSizer(column);
}

bool CBackupProgressPage::OnSetActive() {
    Sheet().SetWizardButtons(0);
    // The run starts once, after the page has shown; a second Next on the way finds it started.
    if (!m_started) {
        m_started = true;
        CallAfter([this] { RunBackup(); });
    }
    return CBackupPage::OnSetActive();
}

// Run works on this thread and does not return until the backup has ended; meanwhile it calls the
// report methods below on this page. Only a result of 1 goes on to the finish page.
void CBackupProgressPage::RunBackup() {
    m_bar->SetRange(100);
    m_bar->SetValue(0);
    m_running = true;
    const int done = Engine().Run(*this);
    // Must be cleared before a button is pressed. Otherwise OnQueryCancel would take the program's
    // own Cancel for the user's, refuse it, and leave the wizard on this page.
    m_running = false;
    test_events::Event("backup wizard run").Add("done", done).Add("unit", win::WideToUtf8(Engine().CurrentUnit().Location));
    Sheet().PressButton(done == 1 ? WizardButton::Next : WizardButton::Cancel);
}

bool CBackupProgressPage::OnQueryCancel() {
    // While the run works the engine hears Cancel at its next report and ends the run, which
    // then presses Cancel itself.
    if (!m_running) return true;
    // Only noted here and the close refused: the next SetPosition returns false, Run comes back,
    // and RunBackup presses Cancel with m_running already false.
    m_cancel = true;
    return false;
}

void CBackupProgressPage::SetRange(int end) {
    // A range of 0 or less becomes 1, so SetPosition has a valid upper bound to clamp to.
    m_bar->SetRange(std::max(1, end));
    PumpDialogMessages(this);
}

// Waiting clicks are handled before m_cancel is read, so a Cancel made since the last report is
// returned by this very call. A position outside the gauge is held to its ends: with a range of
// 50, 60 shows as 50 and -3 as 0.
bool CBackupProgressPage::SetPosition(int position) {
    m_bar->SetValue(std::clamp(position, 0, m_bar->GetRange()));
    PumpDialogMessages(this);
    return !m_cancel;
}

// Steps count from 1 and the pictures from 0, so step 2 marks m_steps[1] and clears the others.
// Step 3 marks nothing unless the third step is in use, and step 0 clears all of them.
void CBackupProgressPage::MarkStep(int step) {
    for (int i = 0; i < 3; ++i) {
        const bool current = i + 1 == step && (i < 2 || m_thirdStep);
        m_steps[i]->SetBitmap(current ? wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_MENU) : wxNullBitmap);
    }
    PumpDialogMessages(this);
}

// Picture and label go together. The flag is kept as well, because MarkStep needs it to leave a
// hidden step unmarked.
void CBackupProgressPage::SetThirdStepUsed(bool used) {
    m_thirdStep = used;
    for (int id : {kStep3, kStep3Label}) FindWindow(id)->Show(used);
    Body()->Layout();
    PumpDialogMessages(this);
}

void CBackupProgressPage::SetStatus(unsigned stringID) {
    m_status->SetLabel(Text(stringID));
    // The run holds the window thread, so the new text would not be drawn until later without
    // this.
    PumpDialogMessages(this);
}

// ---- finish ----

CBackupFinishPage::CBackupFinishPage(CBackupWizard& sheet) : CBackupPage(sheet, kBackupFinishPage) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(Label(body, kName), 0, wxBOTTOM, FromDIP(16));
    wxStaticText* done = Label(body, kTitle, Text(kFinishText));
    done->SetFont(sheet.GetTitleFont());
    column->Add(done);
    body->SetSizer(column);
}

bool CBackupFinishPage::OnSetActive() {
    // This page is reached after a run that returned 1, so there is nothing left to cancel.
    Sheet().EnableCancel(false);
    Sheet().SetWizardButtons(PSWIZB_FINISH);
    SetPageText(this, kName, Engine().FillFinishPage());
    Body()->Layout();
    return CBackupPage::OnSetActive();
}

void CBackupFinishPage::Describe(test_events::Event& event) {
    // The name is asked for once for the page and again here, so FillFinishPage has to bear
    // repeated calls and give the same text.
    event.Add("name", win::WideToUtf8(Engine().FillFinishPage()));
}
