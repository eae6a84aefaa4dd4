/*
 * Supplies the export, import and optimization steps of the shared maintenance wizard and the
 * worker behind the import. Each page copies the user's choices into the sheet's
 * MaintenanceWizardState and lights Next only while they are usable. RunImportWorker later takes
 * mode, path and optimize out of that same state, runs the import away from the user-interface
 * thread, posts progress to the frame and leaves the result and failure text in the state.
 * RegisterMaintenanceKinds ties pages and worker to their wizard kinds, so it has to run before
 * such a wizard opens.
 */
#include "MaintenanceUI/MaintenanceKindPages.h"

#include <sys/stat.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Catalog/tables/VolumeQuery.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/UiThread.h"
#include "FoundationUI/WindowHelpers.h"
#include "Maintenance/CatalogImport.h"
#include "Maintenance/MaintenanceWorkers.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "MaintenanceUI/MapImportedDrivesDlg.h"
#include "Win/WidePath.h"

namespace {

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

// The state can bring its own volume query; without one, a single query made on first use serves
// every call. It is static, so the returned reference stays valid after the call.
const CVolumeQuery& VolumesOf(const MaintenanceWizardState& state) {
    static const CVolumeQuery system;
    return state.volumes ? *state.volumes : system;
}

// Answers from the disk at the moment of the call: false for an empty path, for one stat can't
// reach and for one of the other kind, such as a folder while file is true.
bool IsKind(const wxString& path, bool file) {
    struct stat st {};
    return !path.empty() && ::stat(win::PathOfWide(path.ToStdWstring()).c_str(), &st) == 0 &&
           (file ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode));
}

// The places of a page's controls for the test log, "<key>Control".
void AddPlaces(test_events::Event& event, CPropertySheetWithHelp& sheet, wxWindow& page,
               std::initializer_list<std::pair<const char*, int>> controls) {
    for (const auto& [key, id] : controls)
        if (wxWindow* control = page.FindWindow(id)) AddWizardPlace(event, std::string(key) + "Control", sheet, control);
}

MaintenancePathChooser& PathChooser() {
    static MaintenancePathChooser chooser;
    return chooser;
}

}  // namespace

void SetMaintenancePathChooser(MaintenancePathChooser chooser) { PathChooser() = std::move(chooser); }

// Returns the chosen path, or an empty string when the user cancels. BrowseStartFolder turns the
// text of the page into a place to start from; for a file dialog that is then split into folder
// and name.
std::wstring BrowseForPath(wxWindow* parent, bool fileMode, bool save, const std::wstring& start, unsigned title) {
    std::wstring folder = BrowseStartFolder(start);
    std::wstring name;
    if (fileMode) {
        // The file dialog starts in the file's folder with the file's name.
        std::error_code ec;
        // Suppose the start folder comes back as D:\Out\cat.xml, an existing file: it isn't a
        // directory, so the dialog opens in D:\Out with cat.xml filled in from start. The error
        // code form of is_directory reports a bad path as false instead of throwing.
        if (!folder.empty() && !std::filesystem::is_directory(win::PathOfWide(folder), ec))
            folder = win::WideOfPath(win::PathOfWide(folder).parent_path());
        if (folder != start) name = win::WideOfPath(win::PathOfWide(start).filename());
    }
    // An installed chooser replaces both dialogs. It gets the folder but not the suggested name.
    if (PathChooser()) return PathChooser()(fileMode, folder);
    if (!fileMode) {
        std::wstring path = folder;
        return BrowseForFolderAt(parent, path, Text(title).wc_str(), true) ? path : std::wstring();
    }
    wxFileDialog dialog(parent, Text(title), wxString(folder), wxString(name), wxFileSelectorDefaultWildcardStr,
                        save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

// ---- export: options ----

CExportOptionsPage::CExportOptionsPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page), m_choices(ExportChoicesOf(sheet.State())), m_flow(m_choices) {
    using F = CExportOptionsFlow;
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto radio = [&](int id, const char* label, long style = 0) {
        auto* button = new wxRadioButton(body, id, label, wxDefaultPosition, wxDefaultSize, style);
        column->Add(button, 0, wxBOTTOM, FromDIP(6));
        // The buttons carry the flow's own ids, so a click can be handed to Choose unchanged. id
        // is captured by value because the handler outlives this constructor.
        button->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) {
            m_flow.Choose(id);
            Show();
        });
    };
    radio(F::kFolderCopy, "Copy the whole &catalog into a folder", wxRB_GROUP);
    radio(F::kSelectionCopy, "Copy the catalog of the &selected items into a folder");
    radio(F::kTextFile, "Write the catalog information into an XML &text file:");
    for (const auto& [id, label] : {std::pair<int, const char*>{F::kOptionA, "&Keywords"},
                                    {F::kOptionB, "C&ategories"}, {F::kOptionC, "The selected &pictures"}}) {
        auto* box = new wxCheckBox(body, id, label);
        column->Add(box, 0, wxLEFT, FromDIP(20));
        column->AddSpacer(FromDIP(6));
        box->Bind(wxEVT_CHECKBOX, [this, option = id](wxCommandEvent&) {
            m_flow.ToggleOption(option);
            Show();
        });
    }
    body->SetSizer(column);
}

bool CExportOptionsPage::OnSetActive() {
    m_flow.OnActivate();
    Show();
    return CMaintenancePage::OnSetActive();
}

void CExportOptionsPage::Show() {
    using F = CExportOptionsFlow;
    // The controls are set from the flow's view, not from the click that led here, so the screen
    // and the flow can't drift apart. SetValue on these controls sends no event, so Show doesn't
    // call itself.
    const F::View& view = m_flow.Current();
    for (int id : {F::kFolderCopy, F::kSelectionCopy, F::kTextFile})
        static_cast<wxRadioButton*>(FindWindow(id))->SetValue(view.checkedRadio == id);
    FindWindow(F::kSelectionCopy)->Enable(view.selectionCopyEnabled);
    FindWindow(F::kTextFile)->Enable(view.textFileEnabled);
    // kOptionA, kOptionB and kOptionC must be consecutive ids: i = 2 reaches kOptionC and the
    // third entry of both arrays.
    for (int i = 0; i < 3; ++i) {
        auto* box = static_cast<wxCheckBox*>(FindWindow(F::kOptionA + i));
        box->SetValue(view.optionChecked[i]);
        box->Enable(view.optionEnabled[i]);
    }
    // The destination is the next page's: what it stored stays.
    m_choices.path = State().path;
    m_choices.fileName = State().fileName;
    // Each change is stored at once, so leaving the page needs no extra step. Path and file name
    // were read back just before, because this page's m_choices can hold older ones and would
    // overwrite what the destination page stored.
    StoreExportChoices(m_choices, State());
    if (Sheet().GetCurrentPage() == this)
        Sheet().SetWizardButtons(view.nextAllowed ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    test_events::Event("export options").Add("mode", m_choices.mode).Add("variant", m_choices.variant)
        .Add("next", view.nextAllowed ? 1 : 0);
}

void CExportOptionsPage::Describe(test_events::Event& event) {
    using F = CExportOptionsFlow;
    event.Add("mode", m_choices.mode).Add("next", m_flow.Current().nextAllowed ? 1 : 0);
    AddPlaces(event, Sheet(), *this, {{"folderCopy", F::kFolderCopy}, {"selectionCopy", F::kSelectionCopy},
                                      {"textFile", F::kTextFile}, {"optionA", F::kOptionA}, {"optionB", F::kOptionB},
                                      {"optionC", F::kOptionC}});
}

// ---- export: destination ----

CExportDestinationPage::CExportDestinationPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    using F = CExportDestinationFlow;
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(body, wxID_STATIC, "&Folder:"), 0, wxBOTTOM, FromDIP(4));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(body, F::kFolder, wxString());
    m_folder->SetMaxLength(kMaintenancePathChars - 1);
    row->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    row->Add(new wxButton(body, F::kBrowse, "B&rowse..."));
    column->Add(row, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    column->Add(new wxStaticText(body, kFileNameLabel, "File &name:"), 0, wxBOTTOM, FromDIP(4));
    m_fileName = new wxTextCtrl(body, F::kFileName, wxString());
    m_fileName->SetMaxLength(kMaintenancePathChars - 1);
    column->Add(m_fileName, 0, wxEXPAND);
    body->SetSizer(column);
    m_folder->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Show(); });
    m_fileName->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Show(); });
    FindWindow(F::kBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
}

bool CExportDestinationPage::OnSetActive() {
    // Read again on each visit, because the options page can have changed the mode since the last
    // one.
    m_choices = ExportChoicesOf(State());
    // ChangeValue raises no text event. With SetValue, the first box would run Show while the
    // second still held its old text.
    m_folder->ChangeValue(wxString(m_choices.path));
    m_fileName->ChangeValue(wxString(m_choices.fileName));
    Show();
    return CMaintenancePage::OnSetActive();
}

void CExportDestinationPage::Show() {
    // A short-lived flow judges the two texts as they stand. Nothing goes into the wizard's state
    // here; OnWizardNext does that once the destination has passed.
    const CExportDestinationFlow::View view =
        CExportDestinationFlow(m_choices).Update(m_folder->GetValue().ToStdWstring(), m_fileName->GetValue().ToStdWstring());
    m_fileName->Enable(view.fileNameEnabled);
    FindWindow(kFileNameLabel)->Enable(view.fileNameEnabled);
    if (Sheet().GetCurrentPage() == this)
        Sheet().SetWizardButtons(view.nextAllowed ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

void CExportDestinationPage::Browse() {
    // Mode 1 is the XML text file, the one case with a file name; the copies into a folder browse
    // for a folder.
    const bool text = m_choices.mode == 1;
    std::wstring start = m_folder->GetValue().ToStdWstring();
    if (text && !m_fileName->GetValue().empty())
        start = win::WideOfPath(win::PathOfWide(start) / win::PathOfWide(m_fileName->GetValue().ToStdWstring()));
    const std::wstring chosen = BrowseForPath(&Sheet(), text, true, start, kExportBrowseTitle);
    if (!chosen.empty()) {
        const std::filesystem::path path = win::PathOfWide(chosen);
        // A file choice is split over the two boxes: E:\New\a.xml gives E:\New and a.xml. A cancel
        // leaves both as they were.
        m_folder->ChangeValue(wxString(text ? win::WideOfPath(path.parent_path()) : chosen));
        if (text) m_fileName->ChangeValue(wxString(win::WideOfPath(path.filename())));
    }
    Show();
    test_events::Event("export destination chosen").Add("folder", m_folder->GetValue().utf8_string())
        .Add("name", m_fileName->GetValue().utf8_string());
}

int CExportDestinationPage::OnWizardNext() {
    m_choices.path = m_folder->GetValue().ToStdWstring();
    m_choices.fileName = m_fileName->GetValue().ToStdWstring();
    unsigned question = 0;
    int refusal = 0;
    static const CPathProbe probe;
    // The check answers in three values, each zero for none: refused is a message id that stops
    // the step, question an id to ask the user, and refusal a code that refines the refusal.
    const unsigned refused =
        CheckExportDestination(m_choices, State().catalogFolder, VolumesOf(State()), probe, question, refusal);
    // The check works on m_choices, so the box is set to the name held there afterwards and shows
    // what would be stored.
    m_fileName->ChangeValue(wxString(m_choices.fileName));
    test_events::Event("export destination checked").Add("refused", int(refused)).Add("code", refusal)
        .Add("question", int(question));
    if (refused) {
        // For kExportPathRefused a second text gives the cause; its id is the base plus the code,
        // so refusal 2 picks kExportPathRefused + 2. Other refusals pass 0.
        Wizard().Tell(refused, refused == kExportPathRefused ? kExportPathRefused + unsigned(refusal) : 0);
        return -1;
    }
    // Storing comes last: after a refusal or a No the state keeps the destination it had.
    if (question && !Wizard().Ask(question)) return -1;
    StoreExportChoices(m_choices, State());
    return 0;
}

void CExportDestinationPage::Describe(test_events::Event& event) {
    using F = CExportDestinationFlow;
    event.Add("folder", m_folder->GetValue().utf8_string()).Add("name", m_fileName->GetValue().utf8_string());
    AddPlaces(event, Sheet(), *this, {{"folder", F::kFolder}, {"fileName", F::kFileName}, {"browse", F::kBrowse}});
}

// ---- optimisation ----

COptimizeOptionsPage::COptimizeOptionsPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_optimise = new wxCheckBox(body, kOptimise, "&Optimize the catalog's tables and its word index");
    column->Add(m_optimise, 0, wxBOTTOM, FromDIP(4));
    auto* detail = new wxStaticText(body, kDetail, "Packs every table, rebuilds the indexes and checks the thumbnails.");
    detail->Wrap(FromDIP(320));
    column->Add(detail, 0, wxLEFT | wxBOTTOM, FromDIP(20));
    m_orphans = new wxCheckBox(body, kOrphans, "&Remove the pictures whose files are missing");
    column->Add(m_orphans);
    body->SetSizer(column);
    m_optimise->SetValue(sheet.State().optimize != 0);
    m_orphans->SetValue(sheet.State().orphans != 0);
    for (wxCheckBox* box : {m_optimise, m_orphans}) box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Show(); });
}

bool COptimizeOptionsPage::OnSetActive() {
    Show();
    return CMaintenancePage::OnSetActive();
}

// Writes the two boxes to the state as 1 or 0 on each click, so no work is left for Next.
// OptimiseOptionsOf then decides from the pair whether the detail line is live and whether the
// user may go on.
void COptimizeOptionsPage::Show() {
    State().optimize = m_optimise->GetValue() ? 1 : 0;
    State().orphans = m_orphans->GetValue() ? 1 : 0;
    const OptimiseOptionsView view = OptimiseOptionsOf(State().optimize != 0, State().orphans != 0);
    FindWindow(kDetail)->Enable(view.detailEnabled);
    if (Sheet().GetCurrentPage() != this) return;
    Sheet().SetWizardButtons(view.nextAllowed ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    test_events::Event("optimise options").Add("optimise", State().optimize).Add("orphans", State().orphans)
        .Add("next", view.nextAllowed ? 1 : 0);
}

void COptimizeOptionsPage::Describe(test_events::Event& event) {
    event.Add("optimise", State().optimize).Add("orphans", State().orphans);
    AddPlaces(event, Sheet(), *this, {{"optimise", kOptimise}, {"orphans", kOrphans}});
}

// ---- import: the source ----

namespace {

constexpr unsigned kImportFolderTitle = 6154, kImportFileTitle = 6155;

}  // namespace

CImportSourcePage::CImportSourcePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    const MaintenanceWizardState& state = sheet.State();
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_folder = new wxRadioButton(body, kFolder, "A catalog &folder, such as one Export Catalog wrote", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    column->Add(m_folder, 0, wxBOTTOM, FromDIP(6));
    m_file = new wxRadioButton(body, kFile, "An XML catalog &file written by Export Catalog");
    column->Add(m_file, 0, wxBOTTOM, FromDIP(12));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_source = new wxTextCtrl(body, kSource, wxString(state.path));
    row->Add(m_source, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    row->Add(new wxButton(body, kBrowse, "B&rowse..."));
    column->Add(row, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    column->Add(new wxStaticText(body, kFileHint, "The file's pictures keep the folders it names."), 0, wxBOTTOM,
                FromDIP(12));
    m_optimise = new wxCheckBox(body, kOptimise, "&Optimize the catalog after the import");
    m_optimise->SetValue(state.optimize != 0);
    column->Add(m_optimise);
    body->SetSizer(column);
    // Only mode 1 means a file. Any other value shows the folder button, and ShowMode below then
    // writes it back as 0.
    m_folder->SetValue(state.mode != 1);
    m_file->SetValue(state.mode == 1);
    ShowMode();

    m_folder->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowMode(); });
    m_file->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowMode(); });
    m_source->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowMode(); });
    m_optimise->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { State().optimize = m_optimise->GetValue() ? 1 : 0; });
    FindWindow(kBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
}

bool CImportSourcePage::SourceReady() const { return IsKind(m_source->GetValue(), m_file->GetValue()); }

// Mode and path reach the state even when this page isn't current; only the buttons and the log
// entry depend on that. SourceReady asks the disk, so each typed character can switch Next on or
// off.
void CImportSourcePage::ShowMode() {
    State().mode = m_file->GetValue() ? 1 : 0;
    State().path = m_source->GetValue().ToStdWstring();
    FindWindow(kFileHint)->Enable(m_file->GetValue());
    if (Sheet().GetCurrentPage() != this) return;
    Sheet().SetWizardButtons(SourceReady() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    test_events::Event("import source state").Add("fileMode", m_file->GetValue() ? 1 : 0).Add("ready", SourceReady() ? 1 : 0);
}

void CImportSourcePage::Browse() {
    const bool file = m_file->GetValue();
    const std::wstring chosen = BrowseForPath(&Sheet(), file, false, m_source->GetValue().ToStdWstring(),
                                              file ? kImportFileTitle : kImportFolderTitle);
    // A choice of the other kind leaves the text as it was.
    if (IsKind(chosen, file)) m_source->ChangeValue(wxString(chosen));
    ShowMode();
    test_events::Event("import source chosen").Add("ready", SourceReady() ? 1 : 0);
}

bool CImportSourcePage::OnSetActive() {
    Sheet().SetWizardButtons(SourceReady() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    return CMaintenancePage::OnSetActive();
}

int CImportSourcePage::OnWizardNext() {
    ShowMode();
    State().optimize = m_optimise->GetValue() ? 1 : 0;
    // Next can still be lit for a source that has since gone; -1 holds the wizard on this page.
    if (!SourceReady()) return -1;
    // A file is read as an XML catalog, which the merge checks before it writes.
    if (const unsigned refused = State().mode == 1 ? 0 : CheckImportSource(State().path, State().catalogFolder)) {
        test_events::Event("import source refused").Add("id", int(refused));
        Wizard().Tell(refused);
        return -1;
    }
    return 0;
}

void CImportSourcePage::Describe(test_events::Event& event) {
    event.Add("fileMode", m_file->GetValue() ? 1 : 0).Add("ready", SourceReady() ? 1 : 0);
    event.Add("source", m_source->GetValue().utf8_string());
    AddPlaces(event, Sheet(), *this, {{"source", kSource}, {"browse", kBrowse}, {"file", kFile}, {"folder", kFolder},
                                      {"optimise", kOptimise}});
}

// ---- import: the worker ----

namespace {

// The import's rows and bar as the frame's progress messages.
class PostedImportPage : public CCatalogImportPage {
public:
    // Only a reference is kept, so the link must outlive this object; RunImportWorker makes one
    // for the length of its run.
    explicit PostedImportPage(CProgressPageLink& page) : m_page(page) {}
    void SetRow(int row, Row state) override {
        if (state == Row::running) m_page.ShowBar(true);
        // The cast through int needs both enumerations to give the same number to the same state;
        // a change to one must be made in the other.
        m_page.PostRow(row, ProgressRowState(int(state)));
    }
    void SetProgress(int percent) override { m_page.Post({kProgressAdvanceBar, 0, percent}); }

private:
    CProgressPageLink& m_page;
};

// The sheet on the screen, the owner of the import's dialogs.
wxWindow* ShownSheet() {
    // Windows belong to the user-interface thread, so call this from there, as UserDriveMapping
    // does. With no wizard showing it returns null and the dialog has no parent sheet.
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<CMaintenanceWizard*>(window) && window->IsShown()) return window;
    return nullptr;
}

// The application key of a maintenance key ("…\DBMaint").
std::wstring ApplicationKeyOf(const std::wstring& maintenanceKey) {
    // MaintenanceKeyPath of an empty name yields the ending to cut off. If that is \DBMaint, 8
    // characters, A\B\DBMaint with 11 keeps its first 3, A\B. A key without the ending gives an
    // empty string.
    const std::wstring application = MaintenanceKeyPath(L"");
    return maintenanceKey.ends_with(application) ? maintenanceKey.substr(0, maintenanceKey.size() - application.size())
                                                 : std::wstring();
}

}  // namespace

CCatalogImport::MapDrives UserDriveMapping(const char* eventName) {
    // eventName is kept as a pointer, so it must live as long as the returned function; a string
    // literal does.
    return [eventName](const std::vector<CDBFolderRootRec>& source, const std::vector<CDBFolderRootRec>& current,
                       DriveMap& map) {
        // The dialog runs on the user-interface thread; the worker waits holding no lock of ours.
        RunOnUiThreadAndWait([&] {
            // The references captured by the inner lambda stay valid because the worker waits
            // until the dialog closes, and the choices land in the caller's map before it goes on.
            CMapImportedDrivesDlg dialog(ShownSheet(), source, current, map, DriveMapMode::Conversion);
            test_events::Event(eventName).Add("roots", int(source.size()));
            dialog.ShowModal();
        });
    };
}

int RunImportWorker(MaintenanceWorkerContext& context) {
    MaintenanceWizardState& state = *context.state;
    if (!state.catalog || !context.page) {
        context.FailStep(0);
        return 1;
    }
    CCatalogImport import(*state.catalog, state.catalogFolder, ApplicationKeyOf(state.maintenanceKey), state.plugIns,
                          VolumesOf(state));
    import.SetMapDrives(UserDriveMapping("import drive map"));
    CatalogImportChoice choice;
    choice.fileMode = state.mode == 1;
    choice.source = state.path;
    choice.optimise = state.optimize != 0;
    PostedImportPage page(*context.page);
    // Blocks the worker until the import is over. The outcome is taken from the import object
    // below; status only goes to the log.
    const int32_t status = import.Run(choice, page);
    test_events::Event("import wizard run").Add("status", int(status));
    // A failed optimization counts as failed here even though the import stays.
    state.result = import.Failed() ? kMaintenanceFailed : kMaintenanceSucceeded;
    // A failed merge left the catalog as it was; a failed optimisation kept the import.
    constexpr unsigned kOptimiseFailed = 6088, kUnchanged = 6090;
    // failureText is touched only on failure. A reason of 0 gives the unchanged note alone;
    // another puts its own text and a blank line in front.
    if (import.Failed()) {
        const unsigned reason = import.FailureText();
        state.failureText = import.Imported() ? LoadResourceString(nullptr, kOptimiseFailed)
                                              : (reason ? LoadResourceString(nullptr, reason) + L"\n\n" : std::wstring()) +
                                                    LoadResourceString(nullptr, kUnchanged);
    }
    // The return value is 1 on failure too; the outcome is in state.result.
    return 1;
}

// ---- registration ----

void RegisterMaintenanceKinds() {
    RegisterMaintenanceWorkers();
    RegisterConversionPages();
    SetMaintenanceWorker(kImportWizard, RunImportWorker);
    // The export wizard has more than one page of its own, so the template id decides:
    // kExportSecondPage gets the destination, anything else the options.
    SetMaintenancePageFactory(kExportWizard, [](CMaintenanceWizard& sheet, const MaintenancePageSpec& page) -> CWizard97Page* {
        if (page.templateId == kExportSecondPage) return new CExportDestinationPage(sheet, page);
        return new CExportOptionsPage(sheet, page);
    });
    SetMaintenancePageFactory(kImportWizard, [](CMaintenanceWizard& sheet, const MaintenancePageSpec& page) -> CWizard97Page* {
        return new CImportSourcePage(sheet, page);
    });
    SetMaintenancePageFactory(kOptimizeWizard, [](CMaintenanceWizard& sheet, const MaintenancePageSpec& page) -> CWizard97Page* {
        return new COptimizeOptionsPage(sheet, page);
    });
}
