/*
 * Runs a restore as a four-page Wizard 97 sheet: welcome, choice of unit, progress and finish. The
 * pages work on the one CRestore engine the sheet was given. The option page hands each choice to
 * its flow object and redraws itself from the flow's view, which also decides whether Next is
 * enabled. The progress page starts the engine once and receives its reports, pumping messages in
 * between, so Cancel is kept as a flag that the next progress report returns. A successful run
 * presses Next to reach the finish page, a failed one presses Cancel. A separate dialog asks for a
 * disc.
 */
#include "MaintenanceUI/RestoreWizard.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/LinkControls.h"
#include "ControlsUI/ResourceImages.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/HtmlHelp.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "Win/WidePath.h"

namespace {

constexpr unsigned kWatermark = 6000, kHeader = 6001, kOptionTitle = 6273, kOptionSubtitle = 6275,
                   kProgressTitle = 6277, kProgressSubtitle = 6279;

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

// Ids the page does not hold are skipped, since FindWindow returns null for them.
void ShowControls(wxWindow* page, std::initializer_list<int> ids, bool show) {
    for (int id : ids)
        if (wxWindow* control = page->FindWindow(id)) control->Show(show);
}

}  // namespace

// ---- the sheet ----

CRestoreWizard::CRestoreWizard(wxWindow* parent, CRestore& restore, const std::wstring& helpFile)
    : CPropertySheetWithHelp(parent, Text(kRestoreWizardCaption), helpFile,
                             Wizard97{LoadResourceBitmap(nullptr, kWatermark), LoadResourceBitmap(nullptr, kHeader)}),
      m_restore(restore) {
    // The order added is the order Next walks. m_restore is already bound by the initialiser list,
    // which matters because the option page starts its flow on the engine in its own constructor.
    AddPage(new CRestoreWelcomePage(*this));
    AddPage(new CRestoreOptionPage(*this));
    AddPage(new CRestoreProgressPage(*this));
    AddPage(new CRestoreFinishPage(*this));
}

// Built on first use and then kept by the sheet, so the welcome and finish pages get the same
// font.
const wxFont& CRestoreWizard::GetTitleFont() {
    if (!m_titleFont.IsOk()) m_titleFont = MakeTitleFont();
    return m_titleFont;
}

// The date formatter goes in before the sheet is built, because building the sheet also builds the
// option page, which fills its list of dates straight away. The result is that of RunWizard97.
bool RunRestoreWizard(CRestore& restore, wxWindow* parent, const std::wstring& helpFile) {
    InstallBackupDateFormatter();
    CRestoreWizard sheet(parent, restore, helpFile);
    return sheet.RunWizard97();
}

// ---- what the pages share ----

CRestorePage::CRestorePage(CRestoreWizard& sheet, int templateId, unsigned headerTitle, unsigned headerSubtitle)
    : CWizard97Page(sheet, templateId, headerTitle, headerSubtitle), m_wizard(sheet) {}

// Pages with their own OnSetActive set their buttons and contents first and call this last, so the
// event tells the finished state. Describe lets a page add its own values.
bool CRestorePage::OnSetActive() {
    TellWizardPage(*this, "restore wizard page", [this](test_events::Event& event) { Describe(event); });
    return true;
}

// The topic is the same whichever page is showing; the page's template id goes only into the
// event.
void CRestorePage::OnHelp() {
    // A missing book or topic shows nothing more.
    const bool shown = ShowHtmlHelp(&Sheet(), Sheet().GetHelpFile(), HH_HELP_CONTEXT, CRestoreWizard::kHelpTopic) != 0;
    test_events::Event("restore wizard help").Add("page", GetTemplateId()).Add("topic", int(CRestoreWizard::kHelpTopic)).Add("shown", shown ? 1 : 0);
}

// ---- welcome ----

CRestoreWelcomePage::CRestoreWelcomePage(CRestoreWizard& sheet) : CRestorePage(sheet, kRestoreWelcomePage) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(body, kTitle, Text(kRestoreWelcomeTitle));
    title->SetFont(sheet.GetTitleFont());
    column->Add(title, 0, wxBOTTOM, FromDIP(16));
    auto* text = new wxStaticText(body, kText, Text(kRestoreWelcomeText));
    // A static text does not wrap by itself. The width is in device-independent pixels: at 150 %
    // scaling 320 becomes 480.
    text->Wrap(FromDIP(320));
    column->Add(text);
    body->SetSizer(column);
}

bool CRestoreWelcomePage::OnSetActive() {
    Sheet().SetWizardButtons(PSWIZB_NEXT);
    return CRestorePage::OnSetActive();
}

// ---- the unit ----

CRestoreOptionPage::CRestoreOptionPage(CRestoreWizard& sheet)
    : CRestorePage(sheet, kRestoreOptionPage, kOptionTitle, kOptionSubtitle) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP opens the radio group. The file button below is created without it and so joins
    // this group, and choosing one clears the other.
    m_recorded = new wxRadioButton(body, kRecorded, "Restore a backup this catalog &recorded", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    column->Add(m_recorded, 0, wxBOTTOM, FromDIP(6));
    auto* choices = new wxBoxSizer(wxVERTICAL);
    m_sets = CaptionedChoice(body, choices, "Backup &set:", kSets);
    m_units = CaptionedChoice(body, choices, "Backup &date:", kUnits);
    column->Add(choices, 0, wxEXPAND | wxLEFT, FromDIP(20));
    auto* file = new wxBoxSizer(wxHORIZONTAL);
    m_file = new wxRadioButton(body, kFile, "Restore from the set &file of a backup");
    file->Add(m_file, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    file->Add(new wxButton(body, kBrowse, "B&rowse..."));
    column->Add(file, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    wxFlexGridSizer* grid = MakeDetailsGrid();
    AddDetailsRow(body, grid, "Backup set:", kName, kNameLabel);
    AddDetailsRow(body, grid, "Date:", kDate, kDateLabel);
    AddDetailsRow(body, grid, "Location:", kPath, kPathLabel);
    AddDetailsRow(body, grid, "Catalog:", kDatabase, kDatabaseLabel);
    AddDetailsRow(body, grid, "Files:", kContents, kContentsLabel);
    AddDetailsRow(body, grid, "Of:", kScope, kScopeLabel);
    column->Add(grid, 0, wxEXPAND);
    body->SetSizer(column);

    // The flow starts only once the controls exist, because FillUnits and Show write its state
    // into them.
    m_flow = std::make_unique<CRestoreOptionFlow>(Engine());
    for (const CBackupInfo& set : m_flow->Sets()) m_sets->Append(wxString(set.RootName));
    // A negative index means no set is chosen; the list then stays without a selection.
    if (m_flow->SetIndex() >= 0) m_sets->SetSelection(m_flow->SetIndex());
    FillUnits();
    Show();

    // Another set has other dates, so the date list is refilled before Show. Choosing a date below
    // changes only the details and needs no refill.
    m_sets->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        m_flow->ChooseSet(event.GetSelection());
        FillUnits();
        Show();
    });
    m_units->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        m_flow->ChooseUnit(event.GetSelection());
        Show();
    });
    m_recorded->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_flow->RecordedMode();
        Show();
    });
    m_file->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_flow->FileMode();
        Show();
        test_events::Event("restore mode").Add("fileMode", m_flow->View().fileMode ? 1 : 0);
    });
    FindWindow(kBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_flow->Browse();
        Show();
        test_events::Event("restore set file").Add("ready", m_flow->View().ready ? 1 : 0);
    });
}

// Clearing first keeps the previous set's dates out of the list. The rows must stay in the order
// of UnitDates, because ChooseUnit receives the bare row number.
void CRestoreOptionPage::FillUnits() {
    m_units->Clear();
    for (const std::wstring& date : m_flow->UnitDates()) m_units->Append(wxString(date));
    if (m_flow->UnitIndex() >= 0) m_units->SetSelection(m_flow->UnitIndex());
}

// Copies the flow's view into the controls; it does not make the page visible. Call it after every
// change to the flow, or the controls and the Next button fall behind.
void CRestoreOptionPage::Show() {
    const RestoreOptionView& view = m_flow->View();
    m_recorded->Enable(view.recordedEnabled);
    (view.fileMode ? m_file : m_recorded)->SetValue(true);
    // The lists need recorded backups and the recorded mode. In file mode with recorded backups
    // present, the lists are grey but the recorded radio stays enabled, so the user can switch
    // back.
    m_sets->Enable(view.recordedEnabled && !view.fileMode);
    m_units->Enable(view.recordedEnabled && !view.fileMode);
    FindWindow(kBrowse)->Enable(view.fileMode);
    SetPageText(this, kName, view.texts.name);
    SetPageText(this, kDate, view.texts.date);
    SetPageText(this, kPath, view.texts.location);
    SetPageText(this, kDatabase, view.texts.database);
    SetPageText(this, kContents, view.texts.contents);
    SetPageText(this, kScope, view.texts.scope);
    // Labels and values are switched together, so no caption is left beside a hidden value.
    ShowControls(this, {kNameLabel, kName, kDateLabel, kDate}, view.details && view.nameAndDate);
    ShowControls(this, {kPathLabel, kPath, kDatabaseLabel, kDatabase, kContentsLabel, kContents}, view.details);
    ShowControls(this, {kScopeLabel, kScope}, view.details && view.scope);
    // Hidden controls give up their space in the sizer, so the rows must be laid out again.
    Body()->Layout();
    // The buttons belong to the whole sheet. The constructor also calls Show, when this page is
    // not yet current, and must not change the buttons of another page.
    if (Sheet().GetCurrentPage() == this) Sheet().SetWizardButtons(view.ready ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

// Sets the buttons from the view again, since Show leaves them alone while another page is
// current.
bool CRestoreOptionPage::OnSetActive() {
    Sheet().SetWizardButtons(m_flow->View().ready ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    return CRestorePage::OnSetActive();
}

// 0 lets the sheet move on and -1 keeps it on this page, so the flow can still refuse after Next
// was pressed.
int CRestoreOptionPage::OnWizardNext() { return m_flow->Next() ? 0 : -1; }

void CRestoreOptionPage::Describe(test_events::Event& event) {
    const RestoreOptionView& view = m_flow->View();
    event.Add("fileMode", view.fileMode ? 1 : 0).Add("recordedEnabled", view.recordedEnabled ? 1 : 0);
    event.Add("ready", view.ready ? 1 : 0).Add("units", int(m_flow->SetUnits().size()));
    for (const auto& [key, id] : {std::pair<const char*, int>{"file", kFile}, {"browse", kBrowse}, {"recorded", kRecorded}})
        AddWizardPlace(event, key, Sheet(), FindWindow(id));
}

// ---- progress ----

CRestoreProgressPage::CRestoreProgressPage(CRestoreWizard& sheet)
    : CRestorePage(sheet, kRestoreProgressPage, kProgressTitle, kProgressSubtitle) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The rows are labelled and shown by the engine as the unit's steps need them.
    for (int i = 0; i < 4; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* icon = new wxStaticBitmap(body, kRestoreRowIcons[i], wxNullBitmap);
        // There is no bitmap yet; the minimum size reserves the icon's place so the labels line
        // up.
        icon->SetMinSize(FromDIP(wxSize(16, 16)));
        row->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
        row->Add(new wxStaticText(body, kFirstRow + i, wxString()), 0, wxALIGN_CENTER_VERTICAL);
        column->Add(row, 0, wxBOTTOM, FromDIP(8));
        ShowControls(this, {kRestoreRowIcons[i], kFirstRow + i}, false);
    }
    m_bar = new wxGauge(body, kBar, 100);
    column->Add(m_bar, 0, wxEXPAND | wxTOP, FromDIP(8));
    body->SetSizer(column);
}

bool CRestoreProgressPage::OnSetActive() {
    Sheet().SetWizardButtons(0);
    // The run starts once, after the page has shown.
    if (!m_started) {
        // Set before the call is queued, so a second activation cannot queue another run.
        m_started = true;
        CallAfter([this] { RunRestore(); });
    }
    return CRestorePage::OnSetActive();
}

// Run works inside this call and reports back through the methods below. m_running must be cleared
// before the button is pressed: OnQueryCancel refuses while it is set, and the Cancel pressed
// after a failed run would not end the wizard.
void CRestoreProgressPage::RunRestore() {
    m_running = true;
    const bool done = Engine().Run(*this);
    m_running = false;
    test_events::Event("restore wizard run").Add("done", done ? 1 : 0).Add("cancelled", m_cancel ? 1 : 0)
        .Add("logged", Engine().HasLogEntries() ? 1 : 0);
    // A swap that failed after closing was refused still ends the wizard.
    if (!done) Sheet().EnableCancel(true);
    Sheet().PressButton(done ? WizardButton::Next : WizardButton::Cancel);
}

bool CRestoreProgressPage::OnQueryCancel() {
    // While the run works the engine hears Cancel at its next report and ends the run, which
    // then presses Cancel itself.
    if (!m_running) return true;
    m_cancel = true;
    return false;
}

// The gauge counts from zero, so low is kept as an offset: 200 to 500 gives a range of 300. An
// empty or reversed range becomes 1.
void CRestoreProgressPage::SetRange(int low, int high) {
    m_low = low;
    m_bar->SetRange(std::max(1, high - low));
    m_bar->SetValue(0);
    PumpDialogMessages(this);
}

// With a range of 200 to 500, position 350 shows as 150, 190 as 0 and 600 as 300. Messages are
// pumped before m_cancel is read, so a Cancel clicked during this report already makes it return
// false.
bool CRestoreProgressPage::SetProgress(int position) {
    m_bar->SetValue(std::clamp(position - m_low, 0, m_bar->GetRange()));
    PumpDialogMessages(this);
    return !m_cancel;
}

void CRestoreProgressPage::SetStepIcon(int control, int icon) {
    ::SetStepIcon(this, icon, control);
    PumpDialogMessages(this);
}

void CRestoreProgressPage::DisableClose() {
    // The swap has begun: it cannot be undone halfway.
    Sheet().EnableCancel(false);
    PumpDialogMessages(this);
}

// Rows count from 1 while the icon array and the label ids count from 0: row 1 uses
// kRestoreRowIcons[0] and kFirstRow. Other numbers are ignored, which keeps the array index in
// range.
void CRestoreProgressPage::SetStepRow(int row, unsigned stringID) {
    if (row < 1 || row > 4) return;
    SetPageText(this, kFirstRow + row - 1, Text(stringID).ToStdWstring());
    ShowControls(this, {kRestoreRowIcons[row - 1], kFirstRow + row - 1}, true);
    Body()->Layout();
    PumpDialogMessages(this);
}

// ---- finish ----

CRestoreFinishPage::CRestoreFinishPage(CRestoreWizard& sheet) : CRestorePage(sheet, kRestoreFinishPage) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Left empty because the pages are built before the run; OnSetActive picks the text once the
    // outcome is known.
    auto* title = new wxStaticText(body, kTitle, wxString());
    title->SetFont(sheet.GetTitleFont());
    column->Add(title, 0, wxBOTTOM, FromDIP(16));
    const wxString linkText = "Show the files that could not be restored";
    m_link = new CMyHyperLink(body, kLink, linkText, wxDefaultPosition, body->GetTextExtent(linkText) + FromDIP(wxSize(4, 4)));
    // A click comes here: the link opens only the log the engine wrote.
    m_link->SetNotifyParent(true);
    const wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT);
    m_link->SetNormalColor(RGB(colour.Red(), colour.Green(), colour.Blue()));
    m_link->Hide();
    column->Add(m_link);
    body->SetSizer(column);
    // Notifications other than a click on this link are skipped, so other handlers still get them.
    body->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != CMyHyperLink::NotifyClicked || event.First() != kLink) return event.Skip();
        OpenErrorLog();
    });
}

// Reached when the run has succeeded, so there is nothing left to cancel. Whether the engine
// logged entries decides both the title and the link.
bool CRestoreFinishPage::OnSetActive() {
    Sheet().EnableCancel(false);
    Sheet().SetWizardButtons(PSWIZB_FINISH);
    const bool logged = Engine().HasLogEntries();
    auto* title = static_cast<wxStaticText*>(FindWindow(kTitle));
    title->SetLabel(Text(logged ? kRestoreDoneWithLog : kRestoreDone));
    // Wrap puts line breaks into the current label, so it has to follow each SetLabel.
    title->Wrap(FromDIP(320));
    m_link->Show(logged);
    Body()->Layout();
    return CRestorePage::OnSetActive();
}

// Without a temporary folder the click does nothing, and no event is sent either.
void CRestoreFinishPage::OpenErrorLog() {
    const std::wstring folder = UserTemporaryFolder();
    if (folder.empty()) return;
    const std::string path = win::WideToUtf8(folder + L"/" + kRestoreErrorLogName);
    const bool opened = ShellOpen(LinkForTarget(path));
    test_events::Event("restore error log").Add("path", path).Add("opened", opened ? 1 : 0);
}

void CRestoreFinishPage::Describe(test_events::Event& event) {
    event.Add("logged", Engine().HasLogEntries() ? 1 : 0);
    if (m_link->IsShown()) AddWizardPlace(event, "link", Sheet(), m_link);
}

// ---- the disc request ----

CInsertDisc::CInsertDisc(wxWindow* parent, const std::wstring& prompt, const std::wstring& label, bool offerSkip)
    : wxDialog(parent, wxID_ANY, Text(kRestoreWizardCaption)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, kPrompt, wxString(prompt));
    text->Wrap(FromDIP(360));
    column->Add(text, 0, wxALL, 10);
    auto* name = new wxStaticText(this, kLabel, wxString(label));
    name->SetFont(name->GetFont().Bold());
    column->Add(name, 0, wxLEFT | wxRIGHT, 20);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* skip = new wxButton(this, kSkip, "&Skip");
    // The button is always created and only hidden when skipping is not offered, so the Bind below
    // needs no check. Callers tell the answers apart by the modal result: kSkip, OK or Cancel.
    skip->Show(offerSkip);
    buttons->Add(skip, 0, wxRIGHT, 10);
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    skip->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kSkip); });
    // The dialog takes its final size here, so centring has to come afterwards.
    SetSizerAndFit(column);
    CentreOnParent();
}
