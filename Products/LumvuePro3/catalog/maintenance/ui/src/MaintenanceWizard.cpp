/*
 * Builds and runs a multi-page maintenance wizard for export, import, optimise and convert jobs,
 * plus a backup reminder and a confirmation box. A list of page specs chosen by the job's kind
 * becomes the sheet's pages, which read and change one MaintenanceWizardState that the caller
 * owns. The summary page turns that state into text. The progress page runs a worker thread on the
 * state and receives its reports as queued events. The finish page then words its text from the
 * result left in the state. Option pages come from factories registered per kind, so registration
 * has to come before the sheet is constructed.
 */
#include "MaintenanceUI/MaintenanceWizard.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ControlsUI/ResourceImages.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "Maintenance/BackupReminder.h"
#include "Maintenance/CatalogConversion.h"
#include "Maintenance/ExportWizardFlow.h"
#include "Maintenance/MaintenanceWorkers.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "MaintenanceUI/ConversionPages.h"

// Carries a ProgressMessage as its payload from the worker to the GUI thread, with the message's
// own id as the event id.
wxDEFINE_EVENT(EVT_MAINTENANCE_PROGRESS, wxThreadEvent);

namespace {

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }
// A string whose "%s" takes the text of another.
wxString Formatted(unsigned pattern, unsigned with) {
    // The false argument limits Replace to the first "%s", so a "%s" inside the inserted text is
    // left as it is.
    wxString text = Text(pattern);
    text.Replace("%s", Text(with), false);
    return text;
}

// The summary's lines 6081-6085 of a kind's summary rules.
void ShowSummary(const MaintenanceSummary& summary, wxString (&lines)[5]) {
    // An id of 0 gives an empty line and an argument of 0 gives the string without substitution,
    // so a rule can leave out either.
    const auto text = [](unsigned id, unsigned argument) {
        return id == 0 ? wxString() : argument ? Formatted(id, argument) : Text(id);
    };
    lines[0] = text(summary.line1, summary.line1Argument);
    lines[1] = text(summary.line2, 0);
    lines[2] = text(summary.line3, summary.line3Argument);
    lines[3] = wxString(summary.line4);
    // Zero ids are skipped, and the separator goes in only once something has been written: ids
    // {a, 0, b} give "a, b" with no stray comma.
    for (unsigned id : summary.list)
        if (id) lines[4] += (lines[4].empty() ? "" : ", ") + Text(id);
}

// Guards the factory map for both registration and lookup.
std::mutex g_factoriesMutex;
// The map is a function-local static, so it is built on first use and registration does not depend
// on the order in which globals are initialised.
std::map<int, MaintenancePageFactory>& Factories() {
    static std::map<int, MaintenancePageFactory> factories;
    return factories;
}

// Returns a copy, so the factory runs after the lock is released. A factory that itself registers
// or removes one therefore does not deadlock on the mutex. An unknown kind gives an empty
// function, which MakePage tests.
MaintenancePageFactory FactoryOf(int kind) {
    std::lock_guard lock(g_factoriesMutex);
    const auto found = Factories().find(kind);
    return found == Factories().end() ? MaintenancePageFactory() : found->second;
}

// The option page of a kind that has registered none: its header alone.
class CPlainOptionPage : public CMaintenancePage {
public:
    using CMaintenancePage::CMaintenancePage;
    bool OnSetActive() override {
        Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return CMaintenancePage::OnSetActive();
    }
};

// Fixed roles map straight to their classes; only the option role leaves the switch and depends on
// the wizard's kind. A registered factory has the last word: if it returns null, no plain page
// takes its place, and the sheet's constructor marks the wizard incomplete.
CWizard97Page* MakePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page) {
    switch (page.role) {
    case MaintenancePageRole::welcome: return new CMaintenanceWelcomePage(sheet, page);
    case MaintenancePageRole::summary: return new CMaintenanceSummaryPage(sheet, page);
    case MaintenancePageRole::progress: return new CMaintenanceProgressPage(sheet, page);
    case MaintenancePageRole::finish: return new CMaintenanceFinishPage(sheet, page);
    case MaintenancePageRole::option: break;
    }
    if (const MaintenancePageFactory factory = FactoryOf(sheet.State().kind)) return factory(sheet, page);
    return new CPlainOptionPage(sheet, page);
}

}  // namespace

// Passing an empty factory removes the registration, after which option pages of that kind are
// plain again. Sheets already built keep the pages they have.
void SetMaintenancePageFactory(int kind, MaintenancePageFactory factory) {
    std::lock_guard lock(g_factoriesMutex);
    if (factory) Factories()[kind] = std::move(factory);
    else Factories().erase(kind);
}

// ---- the sheet ----

CMaintenanceWizard::CMaintenanceWizard(wxWindow* parent, MaintenanceWizardState& state, MaintenanceHelp help)
    : CPropertySheetWithHelp(parent, Text(WelcomePageTexts(state.kind).caption), state.helpFile,
                             Wizard97{LoadResourceBitmap(nullptr, kMaintenanceWatermark),
                                      LoadResourceBitmap(nullptr, kMaintenanceHeader)}),
      m_state(state), m_help(std::move(help)) {
    // The page constructors read the sheet's State() and title font, so this loop has to stay in
    // the body, where m_state and m_help are already set.
    const std::vector<MaintenancePageSpec> pages = MaintenanceWizardPages(state.kind);
    // A kind without any pages counts as incomplete, just like one with a page that could not be
    // made.
    m_complete = !pages.empty();
    for (const MaintenancePageSpec& spec : pages) {
        CWizard97Page* page = MakePage(*this, spec);
        if (!page) {
            // The remaining pages are still added, but the flag stays false and
            // RunMaintenanceWizard will not show the sheet.
            m_complete = false;
            continue;
        }
        AddPage(page);
    }
}

// Makes the font on the first request and keeps it in the sheet, so the welcome and finish pages
// share one. The first call can come from a page constructor while the sheet itself is still being
// constructed.
const wxFont& CMaintenanceWizard::GetTitleFont() {
    if (!m_titleFont.IsOk()) m_titleFont = MakeTitleFont();
    return m_titleFont;
}

// When m_tell is set it takes the place of the message box, so nothing modal opens. A detailID of
// 0 means there is no second line. The test event is sent in both cases, before the message is
// shown.
void CMaintenanceWizard::Tell(unsigned stringID, unsigned detailID) {
    test_events::Event("maintenance message").Add("id", int(stringID)).Add("detail", int(detailID));
    if (m_tell) return m_tell(stringID, detailID);
    wxMessageBox(Text(stringID) + (detailID ? "\n" + Text(detailID) : wxString()), GetTitle(), wxOK | wxICON_WARNING, this);
}

// Answers true for Yes alone. As with Tell, a set m_ask answers in place of the box.
bool CMaintenanceWizard::Ask(unsigned stringID) {
    test_events::Event("maintenance question").Add("id", int(stringID));
    if (m_ask) return m_ask(stringID);
    return wxMessageBox(Text(stringID), GetTitle(), wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

// Returns 1 when the wizard ran to a successful end. 0 covers both a wizard that was left and one
// that was never shown because a page was lacking. The state must outlive the call, as the sheet
// and the worker use it in place.
int RunMaintenanceWizard(wxWindow* parent, MaintenanceWizardState& state, MaintenanceHelp help) {
    CMaintenanceWizard sheet(parent, state, std::move(help));
    if (!sheet.Complete()) return 0;
    return sheet.RunWizard97() ? 1 : 0;
}

// Works on rectangles alone, so it needs no window. Example across a 1920 wide screen at x 0: a
// 600 wide window over a parent at x 1500 and 400 wide starts at 1500 - 100 = 1400, its right edge
// is 1999 against 1919, and it moves left by 80 to 1320.
wxRect CenteredOnParent(const wxRect& window, const wxRect& parent, const wxRect& screen) {
    wxRect placed = window;
    placed.x = parent.x + (parent.width - window.width) / 2;
    placed.y = parent.y + (parent.height - window.height) / 2;
    if (placed.GetRight() > screen.GetRight()) placed.x -= placed.GetRight() - screen.GetRight();
    if (placed.GetBottom() > screen.GetBottom()) placed.y -= placed.GetBottom() - screen.GetBottom();
    // The left and top limits come last so that they win: a window larger than the screen
    // overflows to the right and bottom, and its top left corner stays visible.
    placed.x = std::max(placed.x, screen.x);
    placed.y = std::max(placed.y, screen.y);
    return placed;
}

void CenterWindowOnParent(wxWindow* window, wxWindow* parent) {
    if (!window) return;
    // A hidden parent has no position the user could relate to, so the window is centred by
    // wxWidgets instead.
    if (!parent || !parent->IsShown()) {
        window->Centre();
        return;
    }
    // The limits come from the display the parent is on, which keeps the window on that monitor.
    // If the parent lies on no display, the first one is used.
    const int display = wxDisplay::GetFromWindow(parent);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
    window->SetPosition(CenteredOnParent(window->GetScreenRect(), parent->GetScreenRect(), screen).GetPosition());
}

// ---- what the pages share ----

CMaintenancePage::CMaintenancePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CWizard97Page(sheet, page.templateId, page.headerTitle, page.headerSubtitle), m_wizard(sheet), m_help(page.help) {}

bool CMaintenancePage::OnSetActive() {
    // The optimisation has no topic: its pages show no Help button.
    if (wxWindow* help = Sheet().FindWindow(wxID_HELP)) help->Show(m_help);
    // Derived pages set their buttons and texts first and call this method last, so the test event
    // describes the finished page. Describe lets a page add its own fields.
    TellWizardPage(*this, "maintenance wizard page", [this](test_events::Event& event) {
        event.Add("kind", State().kind).Add("helpShown", Sheet().FindWindow(wxID_HELP) && Sheet().FindWindow(wxID_HELP)->IsShown() ? 1 : 0);
        Describe(event);
    });
    return true;
}

// A helpContext of 0 means there is no topic, and the request is dropped without an event.
// Otherwise the caller's help function is used if one was given, and the HTML Help viewer with the
// sheet's help file if not.
void CMaintenancePage::OnHelp() {
    if (State().helpContext == 0) return;
    const MaintenanceHelp& help = Wizard().Help();
    const uintptr_t topic = uintptr_t(State().helpContext);
    const bool shown = (help ? help(&Sheet(), HH_HELP_CONTEXT, topic)
                             : ShowHtmlHelp(&Sheet(), Sheet().GetHelpFile(), HH_HELP_CONTEXT, topic)) != 0;
    test_events::Event("maintenance wizard help").Add("page", GetTemplateId()).Add("topic", State().helpContext)
        .Add("shown", shown ? 1 : 0);
}

// ---- welcome ----

CMaintenanceWelcomePage::CMaintenanceWelcomePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    const MaintenanceWelcomeTexts texts = WelcomePageTexts(sheet.State().kind);
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(body, kTitle, Text(texts.title));
    title->SetFont(sheet.GetTitleFont());
    // Wrap measures with the label's current font, so the title font has to be set before it.
    title->Wrap(FromDIP(320));
    column->Add(title, 0, wxBOTTOM, FromDIP(16));
    auto* text = new wxStaticText(body, kText, Text(texts.text));
    text->Wrap(FromDIP(320));
    column->Add(text);
    body->SetSizer(column);
}

bool CMaintenanceWelcomePage::OnSetActive() {
    // Runs on each activation, so coming Back to this page centres the sheet again, even if the
    // user had moved it.
    CenterWindowOnParent(&Sheet(), Sheet().GetParent());
    Sheet().SetWizardButtons(PSWIZB_NEXT);
    return CMaintenancePage::OnSetActive();
}

int CMaintenanceWelcomePage::OnWizardNext() {
    // The source page offers what is found now.
    if (State().kind == kConvertWizard) FindEarlierCatalogs(State());
    return CMaintenancePage::OnWizardNext();
}

// ---- summary ----

CMaintenanceSummaryPage::CMaintenanceSummaryPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The ids must be consecutive from kFirstLine to kList, because OnSetActive reaches line i as
    // kFirstLine + i.
    for (int id = kFirstLine; id <= kList; ++id) column->Add(new wxStaticText(body, id, wxString()), 0, wxBOTTOM, FromDIP(8));
    body->SetSizer(column);
}

// Builds the five lines anew on each activation, so choices changed after going Back show up here.
// Lines a kind does not fill stay empty strings and clear what the label held before.
bool CMaintenanceSummaryPage::OnSetActive() {
    const MaintenanceWizardState& state = State();
    wxString lines[5];
    switch (state.kind) {
    case kExportWizard: ShowSummary(ExportSummaryOf(ExportChoicesOf(state)), lines); break;
    case kImportWizard:
        lines[0] = Text(6069);
        lines[1] = Text(state.mode == 1 ? 6246 : 6059);
        lines[2] = Text(6077);
        lines[3] = "  " + wxString(state.path);
        break;
    case kOptimizeWizard: ShowSummary(OptimiseSummaryOf(state.optimize != 0, state.orphans != 0), lines); break;
    case kConvertWizard: ConversionSummaryLines(state, lines); break;
    default: break;
    }
    for (int i = 0; i < 5; ++i) SetPageText(this, kFirstLine + i, lines[i].ToStdWstring());
    // The labels were created empty, so the sizer has to place them again now that their sizes
    // have changed.
    Body()->Layout();
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CMaintenancePage::OnSetActive();
}

int CMaintenanceSummaryPage::OnWizardNext() {
    // A result of -1 keeps the wizard on this page. For a conversion this is the last stop before
    // the progress page starts the work.
    if (State().kind == kConvertWizard && !ConfirmConversion(Wizard())) return -1;
    return CMaintenancePage::OnWizardNext();
}

// ---- progress ----

CMaintenanceProgressPage::CMaintenanceProgressPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    // Runs on the worker's thread, where the page's controls must not be touched. It therefore
    // only queues an event: wxQueueEvent may be called from any thread and takes ownership of the
    // event. The id is read before the message is moved into the payload.
    m_link = std::make_shared<CProgressPageLink>([this](ProgressMessage&& message) {
        auto* event = new wxThreadEvent(EVT_MAINTENANCE_PROGRESS, message.id);
        event->SetPayload(std::move(message));
        wxQueueEvent(this, event);
    });
    // Bound without an id, so the one handler receives every kind of message, now on the GUI
    // thread.
    Bind(EVT_MAINTENANCE_PROGRESS, [this](wxThreadEvent& event) { OnMessage(event.GetPayload<ProgressMessage>()); });
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int row = 0; row < kProgressRows; ++row) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        m_icons[row] = new wxStaticBitmap(body, kFirstIcon + row, wxNullBitmap);
        m_icons[row]->SetMinSize(FromDIP(wxSize(16, 16)));
        line->Add(m_icons[row], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
        m_labels[row] = new wxStaticText(body, kFirstLabel + row, wxString());
        line->Add(m_labels[row], 0, wxALIGN_CENTER_VERTICAL);
        column->Add(line, 0, wxBOTTOM, FromDIP(3));
    }
    m_bar = new wxGauge(body, kBar, 100, wxDefaultPosition, FromDIP(wxSize(-1, 12)));
    column->Add(m_bar, 0, wxEXPAND | wxTOP, FromDIP(6));
    m_status = new wxStaticText(body, kStatus, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
    column->Add(m_status, 0, wxEXPAND | wxTOP, FromDIP(6));
    body->SetSizer(column);
    // Lays the rows out from the state as it is at construction. OnSetActive and Start do it
    // again, since the user's choices on earlier pages may change them.
    m_model.LayOut(sheet.State(), &MaintenanceRun().phases);
    ShowModel(CProgressPageModel::kRowChanged | CProgressPageModel::kBarChanged | CProgressPageModel::kShownChanged);
}

// The worker holds the link and a bare pointer to the wizard's state. The page first cuts the link
// and then waits for the thread, in that order, before its own members go.
CMaintenanceProgressPage::~CMaintenanceProgressPage() {
    // No report reaches the page from here on; what is queued goes with the window.
    m_link->Detach();
    // The worker's last act is its final message, so it is at its end once the sheet can close.
    if (m_worker.joinable()) m_worker.join();
}

bool CMaintenanceProgressPage::OnSetActive() {
    // No way out while the worker runs: no buttons, no Cancel, no close box. Come back to from
    // the finish page, it shows how the run went and lets the user go on again.
    Sheet().SetWizardButtons(m_started && !m_running ? PSWIZB_BACK | PSWIZB_NEXT : 0);
    Sheet().EnableCancel(false);
    if (!m_started) {
        // Set before the start is queued, so another activation in the meantime does not start a
        // second worker.
        m_started = true;
        m_model.LayOut(State(), &MaintenanceRun().phases);
        ShowModel(CProgressPageModel::kRowChanged);
        // Put off until the current event is done, so the page change can complete before the work
        // begins.
        CallAfter([this] { Start(); });
    }
    return CMaintenancePage::OnSetActive();
}

// Starts a fresh run before laying out the model, because the rows are drawn from that run's
// phases. The worker is launched last, when the page is ready for its reports.
void CMaintenanceProgressPage::Start() {
    BeginMaintenanceRun();
    m_model.LayOut(State(), &MaintenanceRun().phases);
    m_running = true;
    // The worker shares ownership of the link but gets the state as a plain pointer. While
    // m_running is true the state belongs to the worker, which is why the page offers no buttons
    // in that time.
    m_worker = StartMaintenanceWorker(std::make_unique<MaintenanceWorkerContext>(MaintenanceWorkerContext{m_link, &State()}));
    test_events::Event("maintenance worker started").Add("kind", State().kind);
}

void CMaintenanceProgressPage::OnMessage(const ProgressMessage& message) {
    if (message.id == kProgressWorkerDone || message.id == kProgressWorkerRefused) {
        // Waits for the thread to end before the state's result is read below, so the worker can
        // no longer be writing it. It also leaves m_worker free for another start after a refusal.
        if (m_worker.joinable()) m_worker.join();
        m_running = false;
        const bool refused = message.id == kProgressWorkerRefused;
        test_events::Event("maintenance worker ended").Add("kind", State().kind).Add("refused", refused ? 1 : 0)
            .Add("result", State().result);
        if (refused) {
            // Back to the destination; the run starts again when the page shows next.
            m_started = false;
            Sheet().SetWizardButtons(PSWIZB_BACK);
            Sheet().EnableCancel(true);
            return;
        }
        // Moves on as if the user had pressed Next, so the finish page appears without a click.
        Sheet().PressButton(WizardButton::Next);
        return;
    }
    // For this message the position field carries a string id, not a bar position.
    if (message.id == kProgressTell) return Wizard().Tell(unsigned(message.position));
    ShowModel(m_model.Apply(message));
}

// Takes a set of change flags and touches just the controls they name, so a report that moves the
// bar does not redraw the rows or lay out the page.
void CMaintenanceProgressPage::ShowModel(unsigned changed) {
    if (changed & CProgressPageModel::kRowChanged)
        for (int row = 0; row < kProgressRows; ++row) {
            const CProgressPageModel::Row& model = m_model.RowAt(row);
            // A label id of 0 marks an unused row: its text is emptied, and its icon and label are
            // hidden.
            m_labels[row]->SetLabel(model.label ? Text(model.label) : wxString());
            SetStepIcon(this, model.icon, kFirstIcon + row);
            m_labels[row]->Show(model.label != 0);
            m_icons[row]->Show(model.label != 0);
        }
    if (changed & CProgressPageModel::kBarChanged) {
        // The range goes first, as the value is checked against it. The position is held within 0
        // and the range: with a range of 100, a position of 130 shows as 100.
        m_bar->SetRange(m_model.BarRange());
        m_bar->SetValue(std::clamp(m_model.BarPosition(), 0, m_model.BarRange()));
    }
    if (changed & CProgressPageModel::kTextChanged) m_status->SetLabel(wxString(m_model.StatusText()));
    if (changed & CProgressPageModel::kShownChanged) {
        m_bar->Show(m_model.BarShown());
        m_status->Show(m_model.StatusShown());
    }
    // Showing or hiding controls changes the space the sizer gives out. Bar and text changes alone
    // do not need this.
    if (changed & (CProgressPageModel::kRowChanged | CProgressPageModel::kShownChanged)) Body()->Layout();
}

void CMaintenanceProgressPage::Describe(test_events::Event& event) {
    event.Add("rows", m_model.ShownRows()).Add("running", m_running ? 1 : 0);
}

// ---- finish ----

CMaintenanceFinishPage::CMaintenanceFinishPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    // Both labels start empty because the outcome is unknown when the pages are built; OnSetActive
    // fills them.
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(body, kTitle, wxString());
    title->SetFont(sheet.GetTitleFont());
    column->Add(title, 0, wxBOTTOM, FromDIP(16));
    column->Add(new wxStaticText(body, kBody, wxString()));
    body->SetSizer(column);
}

bool CMaintenanceFinishPage::OnSetActive() {
    const MaintenanceWizardState& state = State();
    // The texts depend on the kind, the result and whether the worker left a failure text. When
    // useFailureText is set, that text replaces the standard body.
    const MaintenanceFinishTexts texts = FinishPageTexts(state.kind, state.result, !state.failureText.empty());
    auto* title = static_cast<wxStaticText*>(FindWindow(kTitle));
    title->SetLabel(Text(texts.title));
    // Wrap puts line breaks into the label's present text, so it has to follow each SetLabel.
    title->Wrap(FromDIP(320));
    auto* body = static_cast<wxStaticText*>(FindWindow(kBody));
    body->SetLabel(texts.useFailureText ? wxString(state.failureText) : Text(texts.body));
    body->Wrap(FromDIP(320));
    Body()->Layout();
    // The work is over at this point, so there is nothing left to cancel; Back and Finish remain.
    Sheet().EnableCancel(false);
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    if (wxWindow* finish = Sheet().GetNextButton()) finish->SetLabel(Text(kMaintenanceFinishButton));
    return CMaintenancePage::OnSetActive();
}

void CMaintenanceFinishPage::Describe(test_events::Event& event) {
    event.Add("result", State().result).Add("title", static_cast<wxStaticText*>(FindWindow(kTitle))->GetLabel().utf8_string());
}

// ---- the backup reminder ----

namespace {

// The box that switches the reminder off keeps its state between showings.
bool g_reminderOff = false;

}  // namespace

// backupNow works both ways: on entry it holds the interval named in the text, and from then on
// the choice, 1 for backing up now and 0 for later. The dialog keeps a reference, so the caller's
// int must outlive it.
CBackupReminderDialog::CBackupReminderDialog(wxWindow* parent, int& backupNow)
    : wxDialog(parent, kTemplate, Text(6214)), m_value(backupNow) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxString text = "The catalog has not been backed up for %s. A backup keeps your catalog and pictures safe.";
    // Must run before m_value is set to 1 below, as that overwrites the interval.
    text.Replace("%s", Text(BackupIntervalNameId(DWORD(m_value))), false);
    auto* label = new wxStaticText(this, kText, text);
    label->Wrap(FromDIP(360));
    column->Add(label, 0, wxALL, FromDIP(12));
    auto* now = new wxRadioButton(this, kNow, "&Back up now", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* later = new wxRadioButton(this, kLater, "Remind me &later");
    column->Add(now, 0, wxLEFT | wxRIGHT, FromDIP(20));
    column->AddSpacer(FromDIP(4));
    column->Add(later, 0, wxLEFT | wxRIGHT, FromDIP(20));
    auto* off = new wxCheckBox(this, kOff, "&Do not remind me again");
    off->SetValue(g_reminderOff);
    column->Add(off, 0, wxALL, FromDIP(12));
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(10));
    m_value = 1;
    now->SetValue(true);
    // Writes the choice to the caller's variable at once, so OK has nothing to copy.
    const auto choose = [this, now, later](int value) {
        m_value = value;
        (value == 1 ? now : later)->SetValue(true);
        test_events::Event("backup reminder choice").Add("now", value);
    };
    now->Bind(wxEVT_RADIOBUTTON, [choose](wxCommandEvent&) { choose(1); });
    later->Bind(wxEVT_RADIOBUTTON, [choose](wxCommandEvent&) { choose(0); });
    off->Bind(wxEVT_CHECKBOX, [off](wxCommandEvent&) {
        // The flag changes with the click and not with OK. Cancel therefore does not undo it, and
        // the next showing starts with the box as it was left.
        g_reminderOff = !g_reminderOff;
        off->SetValue(g_reminderOff);
    });
    // The modal result is 1 when the reminder is to be switched off and 0 otherwise, not a button
    // id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(g_reminderOff ? 1 : 0); }, wxID_OK);
    // Cancel counts as "later" whatever radio button was chosen, and returns 0 even with the box
    // ticked.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_value = 0;
        EndModal(0);
    }, wxID_CANCEL);
    // Escape and the close box are Cancel.
    SetEscapeId(wxID_CANCEL);
    SetSizerAndFit(column);
    CenterWindowOnParent(this, parent);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) return;
        CallAfter([this] {
            test_events::Event shown("backup reminder shown");
            for (const auto& [key, id] : {std::pair<const char*, int>{"now", kNow}, {"later", kLater}, {"off", kOff},
                                          {"ok", wxID_OK}, {"cancel", wxID_CANCEL}})
                if (wxWindow* control = FindWindow(id)) AddWizardPlace(shown, key, *this, control);
        });
    });
}

int ShowBackupReminderDialog(wxWindow* parent, int& backupNow) {
    CBackupReminderDialog dialog(parent, backupNow);
    return dialog.ShowModal();
}

// The template id selects the question and also serves as the dialog's window id. Any ending other
// than OK, including the close box, is reported as wxID_CANCEL.
int ShowMaintenanceConfirmation(wxWindow* parent, int templateId) {
    wxDialog dialog(parent, templateId, Text(6214));
    auto* column = new wxBoxSizer(wxVERTICAL);
    // 6176 asks before a conversion, 6168 before any other step that cannot be undone.
    const wxString question = templateId == 6176
                                  ? "Convert the catalog now? The catalog open now is replaced by the converted one."
                                  : "Go on with this step? It cannot be undone.";
    auto* text = new wxStaticText(&dialog, wxID_STATIC, question);
    text->Wrap(dialog.FromDIP(360));
    column->Add(text, 0, wxALL, dialog.FromDIP(12));
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, dialog.FromDIP(10));
    dialog.SetSizerAndFit(column);
    CenterWindowOnParent(&dialog, parent);
    return dialog.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}
