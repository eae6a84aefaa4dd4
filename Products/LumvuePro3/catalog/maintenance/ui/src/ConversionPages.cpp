/*
 * Supplies the source and options pages, the summary lines, the final question and the worker for
 * the wizard that converts an earlier catalog. RegisterConversionPages hands the worker and a page
 * factory to the wizard framework; from then on the parts communicate through the shared
 * MaintenanceWizardState. The source page sets the kind and its path, the options page sets the
 * two follow-up flags, and the summary and the worker read them back. The code page takes another
 * way: it is kept in the registry under the maintenance key. The worker runs off the
 * user-interface thread and goes back to it for making categories.
 */
#include "MaintenanceUI/ConversionPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Catalog/tables/VolumeQuery.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/UiThread.h"
#include "Maintenance/CatalogConversion.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "MaintenanceUI/MaintenanceKindPages.h"

namespace {

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

// Puts the text in as it is, in place of the first "%s" only. This is no printf call, so a percent
// sign in a path does no harm.
wxString Formatted(unsigned pattern, const wxString& with) {
    wxString text = Text(pattern);
    text.Replace("%s", with, false);
    return text;
}

// The combo's order of the kinds (index -> kind).
constexpr int kComboKinds[kEarlierCatalogKinds] = {1, 2, 3, 4, 5, 6, 8, 7, 10, 9, 11, 12};

// The old catalogs' texts were written in a Windows code page; the converters read the
// setting of the maintenance key, a number or a name iconv knows.
constexpr wchar_t kLegacyCodePage[] = L"LegacyCodePage";
constexpr const char* kCodePages[] = {"1252", "1250", "1251", "1253", "1254", "1255", "1256", "1257", "1258",
                                      "874",  "932",  "936",  "949",  "950"};

// An empty key path, a key that does not open and a missing value all end in 1252, so the caller
// needs no error case.
std::wstring StoredCodePage(const std::wstring& maintenanceKey) {
    RegistryKey key;
    std::wstring value;
    if (maintenanceKey.empty() || key.OpenReadKey(HKEY_CURRENT_USER, maintenanceKey.c_str()) != ERROR_SUCCESS ||
        key.QueryStringValue(kLegacyCodePage, value) != ERROR_SUCCESS)
        return L"1252";
    return value;
}

// Does nothing when there is no key path or the key does not open; the conversion goes on with
// what StoredCodePage returns.
void StoreCodePage(const std::wstring& maintenanceKey, const std::wstring& value) {
    RegistryKey key;
    if (!maintenanceKey.empty() && key.Open(HKEY_CURRENT_USER, maintenanceKey.c_str()) == ERROR_SUCCESS)
        key.SetString(kLegacyCodePage, value.c_str());
}

// The fallback is a static object, so the address RunConversionWorker takes of the result stays
// good for the whole run.
const CVolumeQuery& VolumesOf(const MaintenanceWizardState& state) {
    static const CVolumeQuery system;
    return state.volumes ? *state.volumes : system;
}

}  // namespace

// ---- the source ----

int CConversionSourcePage::KindAt(int index) {
    // Index and kind differ in places: index 6 is kind 8 and index 7 is kind 7. An index out of
    // range, such as the -1 of an empty selection, gives 0, which is not a kind in the table.
    return index >= 0 && index < kEarlierCatalogKinds ? kComboKinds[index] : 0;
}

int CConversionSourcePage::IndexOfKind(int kind) {
    for (int i = 0; i < kEarlierCatalogKinds; ++i)
        if (kComboKinds[i] == kind) return i;
    return -1;
}

// Takes the first kind with a path found, going through the combo's order from its end. With paths
// in slots 9 and 10 the answer is 9, because 9 stands after 10 in the combo. Kind 3 is the choice
// when no slot is filled.
int CConversionSourcePage::InitialKind(const MaintenanceWizardState& state) {
    for (int kind : {12, 11, 9, 10, 7, 8, 6, 5, 4, 3, 2, 1})
        if (!state.sources[size_t(kind)].empty()) return kind;
    return 3;
}

CConversionSourcePage::CConversionSourcePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(body, wxID_STATIC, "&Earlier edition of the catalog:"), 0, wxBOTTOM, FromDIP(4));
    m_kind = new wxChoice(body, kKind);
    // The names go in by the order of kComboKinds, which is what lets KindAt and IndexOfKind
    // translate the selection. Each kind in that table must be known to FindEarlierCatalogKind, as
    // its result is used unchecked.
    for (int kind : kComboKinds) m_kind->Append(Text(FindEarlierCatalogKind(kind)->nameString));
    column->Add(m_kind, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    column->Add(new wxStaticText(body, wxID_STATIC, "&Where it is:"), 0, wxBOTTOM, FromDIP(4));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_path = new wxTextCtrl(body, kPath, wxString());
    m_path->SetMaxLength(kEarlierCatalogPathChars);
    row->Add(m_path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    row->Add(new wxButton(body, kBrowse, "B&rowse..."));
    column->Add(row, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    column->Add(new wxStaticText(body, wxID_STATIC, "&Code page its texts were written in:"), 0, wxBOTTOM, FromDIP(4));
    // The box can be typed in, so a name that is not in the list is accepted too.
    m_codePage = new wxComboBox(body, kCodePage, wxString(StoredCodePage(sheet.State().maintenanceKey)));
    for (const char* codePage : kCodePages) m_codePage->Append(codePage);
    column->Add(m_codePage, 0, wxBOTTOM, FromDIP(4));
    body->SetSizer(column);

    m_kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseKind(KindAt(m_kind->GetSelection())); });
    m_path->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowButtons(); });
    FindWindow(kBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
}

// Selects the kind and shows the path kept in its slot. The slot is written only in OnWizardNext,
// so a path typed for another kind and not yet confirmed is dropped here. An unknown kind,
// including the 0 from KindAt, changes nothing.
void CConversionSourcePage::ChooseKind(int kind) {
    if (IndexOfKind(kind) < 0) return;
    m_kind->SetSelection(IndexOfKind(kind));
    m_chosen = true;
    State().sourceKind = kind;
    // ChangeValue sends no text event, unlike SetValue, so the buttons are updated by the explicit
    // call below.
    m_path->ChangeValue(wxString(State().sources[size_t(kind)]));
    ShowButtons();
    test_events::Event("conversion source kind").Add("kind", kind).Add("path", m_path->GetValue().utf8_string());
}

// The first visit preselects a kind; later visits keep the user's choice because m_chosen stays
// set.
bool CConversionSourcePage::OnSetActive() {
    // The welcome page's search has filled the slots by now.
    if (!m_chosen) ChooseKind(InitialKind(State()));
    const bool active = CMaintenancePage::OnSetActive();
    ShowButtons();
    return active;
}

void CConversionSourcePage::ShowButtons() {
    // The buttons belong to the whole sheet, so a page that is not in front must leave them alone.
    // Next depends on a chosen kind and not on the path, which is checked when Next is pressed.
    if (Sheet().GetCurrentPage() == this) Sheet().SetWizardButtons(m_chosen ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

void CConversionSourcePage::Browse() {
    const int kind = State().sourceKind;
    const std::wstring chosen = BrowseForPath(&Sheet(), IsImageDatabaseKind(kind), false,
                                              m_path->GetValue().ToStdWstring(), kBrowseTitle);
    // An empty answer means nothing was picked, and the path already in the box stays.
    if (!chosen.empty()) m_path->ChangeValue(wxString(chosen));
    ShowButtons();
    test_events::Event("conversion source chosen").Add("path", m_path->GetValue().utf8_string());
}

// Returns -1 to stay on the page and 0 to move on. The state and the registry are written only
// after the path has passed the check for the chosen kind.
int CConversionSourcePage::OnWizardNext() {
    const int kind = State().sourceKind;
    const std::wstring path = m_path->GetValue().ToStdWstring();
    if (!m_chosen) return -1;
    if (!IsValidEarlierCatalog(path, kind)) {
        test_events::Event("conversion source refused").Add("kind", kind);
        Wizard().Tell(kNotACatalog);
        return -1;
    }
    State().sources[size_t(kind)] = path;
    // The professional 2.5 catalog is read by the converter of kind 11 as well.
    if (kind == 12) State().sources[11] = path;
    const std::wstring codePage = m_codePage->GetValue().ToStdWstring();
    // Writes only a real change. With nothing stored and "1252" in the box, the value equals the
    // default and the registry is left untouched.
    if (!codePage.empty() && codePage != StoredCodePage(State().maintenanceKey))
        StoreCodePage(State().maintenanceKey, codePage);
    return 0;
}

void CConversionSourcePage::Describe(test_events::Event& event) {
    event.Add("sourceKind", State().sourceKind).Add("path", m_path->GetValue().utf8_string())
        .Add("codePage", m_codePage->GetValue().utf8_string());
    for (const auto& [key, id] : {std::pair<const char*, int>{"kindControl", kKind}, {"pathControl", kPath},
                                  {"browseControl", kBrowse}, {"codePageControl", kCodePage}})
        if (wxWindow* control = FindWindow(id)) AddWizardPlace(event, key, Sheet(), control);
}

// ---- the options ----

CConversionOptionsPage::CConversionOptionsPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)
    : CMaintenancePage(sheet, page) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_rescan = new wxCheckBox(body, kRescan, "&Scan the converted pictures again after the merge");
    column->Add(m_rescan, 0, wxBOTTOM, FromDIP(8));
    m_optimise = new wxCheckBox(body, kOptimise, "&Optimize the catalog afterwards");
    // Starts ticked whatever the state says, while the rescan box below takes its start from the
    // state.
    m_optimise->SetValue(true);
    column->Add(m_optimise);
    body->SetSizer(column);
    m_rescan->SetValue(sheet.State().rescan != 0);
}

bool CConversionOptionsPage::OnSetActive() {
    const bool active = CMaintenancePage::OnSetActive();
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return active;
}

// The boxes reach the state only here, so ticking one and then going back leaves the earlier
// values in place.
int CConversionOptionsPage::OnWizardNext() {
    State().optimize = m_optimise->GetValue() ? 1 : 0;
    State().rescan = m_rescan->GetValue() ? 1 : 0;
    return 0;
}

void CConversionOptionsPage::Describe(test_events::Event& event) {
    event.Add("rescan", m_rescan->GetValue() ? 1 : 0).Add("optimise", m_optimise->GetValue() ? 1 : 0);
    AddWizardPlace(event, "rescanControl", Sheet(), m_rescan);
    AddWizardPlace(event, "optimiseControl", Sheet(), m_optimise);
}

// ---- the summary ----

void ConversionSummaryLines(const MaintenanceWizardState& state, wxString (&lines)[5]) {
    const EarlierCatalogKind* kind = FindEarlierCatalogKind(state.sourceKind);
    // An unknown kind leaves the caller's lines as they were, and it also keeps sourceKind from
    // being used as an index. The fifth line is not filled for a conversion.
    if (!kind) return;
    lines[0] = Formatted(6126, "  " + wxString(state.sources[size_t(state.sourceKind)]));
    lines[1] = Formatted(6127, Text(kind->nameString));
    lines[2] = Formatted(6278, Text(state.rescan ? 6141 : 6142));
    lines[3] = Formatted(6276, Text(state.optimize ? 6141 : 6142));
}

bool ConfirmConversion(CMaintenanceWizard& sheet) {
    // The box asks once more before the catalog changes.
    constexpr unsigned kConfirmConversion = 11453;
    // Without the confirmConversion flag the answer is yes and no box appears.
    return !sheet.State().confirmConversion || sheet.Ask(kConfirmConversion);
}

// ---- the worker ----

int RunConversionWorker(MaintenanceWorkerContext& context) {
    MaintenanceWizardState& state = *context.state;
    // The return value is 1 here as on success; the failure is told to the wizard through
    // FailStep.
    if (!state.catalog || !context.page) {
        context.FailStep(0);
        return 1;
    }
    ConversionRun run;
    run.catalog = state.catalog;
    // The run borrows the page, the catalog and the volumes; the context and the state must
    // outlive RunConversion.
    run.page = context.page.get();
    run.volumes = &VolumesOf(state);
    // The manager's decoder list is only read.
    run.plugIns = const_cast<CPlugInManager*>(state.plugIns);
    run.metadata = state.metadata;
    run.mapDrives = UserDriveMapping("conversion drive map");
    run.rescan = state.rescanAssets;
    // A category is made in the frame's category tree, which lives on the user-interface thread.
    if (const auto make = state.listFileCategory)
        run.listFileCategory = [make](const std::wstring& listFile) {
            bool made = false;
            // The worker is blocked until the call has ended, which is why the lambda may use the
            // local result and listFile by reference. The user-interface thread must not wait for
            // this worker meanwhile, or both would stand still.
            RunOnUiThreadAndWait([&] { made = make(listFile); });
            return made;
        };
    RunConversion(state, run);
    test_events::Event("conversion run").Add("status", int(run.status)).Add("result", state.result)
        .Add("listFiles", int(run.listFiles.size()));
    return 1;
}

void RegisterConversionPages() {
    SetMaintenanceWorker(kConvertWizard, RunConversionWorker);
    SetMaintenancePageFactory(kConvertWizard, [](CMaintenanceWizard& sheet, const MaintenancePageSpec& page) -> CWizard97Page* {
        if (page.templateId == kConvertOptionPage) return new CConversionOptionsPage(sheet, page);
        // Any template other than the option page gets the source page.
        return new CConversionSourcePage(sheet, page);
    });
}
