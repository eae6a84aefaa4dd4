/*
 * Runs a catalog import as a three-step wizard on the user-interface thread: choose a source,
 * watch the run, read the outcome. The sheet holds the choice that the source page fills in and a
 * reference to the caller's import object, which checks the source, does the work and keeps the
 * result. The progress page starts the run once and presses Next itself when it ends; the finish
 * page then asks the import object what happened.
 */
#include "MaintenanceUI/ImportWizard.h"

#include <sys/stat.h>

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/ResourceImages.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "MaintenanceUI/MapImportedDrivesDlg.h"
#include "Win/WidePath.h"

namespace {

constexpr unsigned kWatermark = 6000, kHeader = 6001;

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

// Tells whether the path exists and is of the wanted kind: a folder given while file is true
// counts as false, and so does an empty path or one that stat can't reach.
bool IsKind(const wxString& path, bool file) {
    struct stat st {};
    return !path.empty() && ::stat(win::PathOfWide(path.ToStdWstring()).c_str(), &st) == 0 &&
           (file ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode));
}

// The system's dialogs: a folder without its new-folder button, or a file to open.
std::wstring ChooseSource(wxWindow* parent, bool fileMode, const std::wstring& start) {
    if (fileMode) {
        wxFileDialog dialog(parent, Text(kImportFileTitle), wxString(start), wxString(), wxFileSelectorDefaultWildcardStr,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
    }
    wxDirDialog dialog(parent, Text(kImportFolderTitle), wxString(start), wxDD_DIR_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

}  // namespace

// ---- the sheet ----

CImportWizard::CImportWizard(wxWindow* parent, CCatalogImport& import, const std::wstring& helpFile,
                             ImportSourceChooser chooser)
    : CPropertySheetWithHelp(parent, Text(kImportWizardCaption), helpFile,
                             Wizard97{LoadResourceBitmap(nullptr, kWatermark), LoadResourceBitmap(nullptr, kHeader)}),
      m_import(import),
      m_chooser(chooser ? std::move(chooser) : ImportSourceChooser(ChooseSource)) {
    // The remembered path has to be in the choice before the pages are made, because the source
    // page's constructor copies it into its text box. The order of the AddPage calls is the order
    // of the steps.
    m_choice.source = import.RememberedPath();
    AddPage(new CImportSourcePage(*this));
    AddPage(new CImportProgressPage(*this));
    AddPage(new CImportFinishPage(*this));
}

// Made on first use, which is while the sheet's constructor builds the finish page. The reference
// points into the sheet and must not outlive it.
const wxFont& CImportWizard::GetTitleFont() {
    if (!m_titleFont.IsOk()) m_titleFont = MakeTitleFont();
    return m_titleFont;
}

bool RunImportWizard(CCatalogImport& import, wxWindow* parent, const std::wstring& helpFile,
                     ImportSourceChooser chooser) {
    CImportWizard sheet(parent, import, helpFile, std::move(chooser));
    // The run goes on on this thread, so the dialog opens here with no catalog request pending.
    import.SetMapDrives([&sheet](const std::vector<CDBFolderRootRec>& source,
                                 const std::vector<CDBFolderRootRec>& current, DriveMap& map) {
        CMapImportedDrivesDlg dialog(&sheet, source, current, map, DriveMapMode::Conversion);
        test_events::Event("import drive map").Add("roots", int(source.size()));
        dialog.ShowModal();
    });
    // The callback holds a reference to the local sheet, so it is taken out of the import, which
    // outlives the sheet, before this function returns.
    const bool finished = sheet.RunWizard97();
    import.SetMapDrives({});
    // False also when the merge succeeded and only the optimization failed: Failed() covers both,
    // and Imported() tells them apart.
    return finished && !import.Failed();
}

// ---- what the pages share ----

CImportPage::CImportPage(CImportWizard& sheet, int templateId, unsigned headerTitle, unsigned headerSubtitle)
    : CWizard97Page(sheet, templateId, headerTitle, headerSubtitle), m_wizard(sheet) {}

bool CImportPage::OnSetActive() {
    TellWizardPage(*this, "import wizard page", [this](test_events::Event& event) { Describe(event); });
    return true;
}

void CImportPage::OnHelp() {
    ShowHtmlHelp(&Sheet(), Sheet().GetHelpFile(), HH_HELP_CONTEXT, CImportWizard::kHelpTopic);
}

// ---- the source ----

CImportSourcePage::CImportSourcePage(CImportWizard& sheet)
    : CImportPage(sheet, kImportSourcePage, kImportSourceTitle, kImportSourceSubtitle) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_folder = new wxRadioButton(body, kFolder, "A catalog &folder, such as one Export Catalog wrote", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    column->Add(m_folder, 0, wxBOTTOM, FromDIP(6));
    m_file = new wxRadioButton(body, kFile, "An XML catalog &file written by Export Catalog");
    column->Add(m_file, 0, wxBOTTOM, FromDIP(12));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_source = new wxTextCtrl(body, kSource, wxString(sheet.Choice().source));
    row->Add(m_source, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    row->Add(new wxButton(body, kBrowse, "B&rowse..."));
    column->Add(row, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    column->Add(new wxStaticText(body, kFileHint, "The file's pictures keep the folders it names."), 0, wxBOTTOM,
                FromDIP(12));
    m_optimise = new wxCheckBox(body, kOptimise, "&Optimize the catalog after the import");
    m_optimise->SetValue(sheet.Choice().optimise);
    column->Add(m_optimise);
    body->SetSizer(column);
    // The handlers are bound further down, so ShowMode is called by hand for the first state. It
    // uses kFileHint, m_file and m_source, so those must exist by then.
    m_folder->SetValue(!sheet.Choice().fileMode);
    m_file->SetValue(sheet.Choice().fileMode);
    ShowMode();

    m_folder->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowMode(); });
    m_file->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowMode(); });
    m_source->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowMode(); });
    FindWindow(kBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
}

bool CImportSourcePage::SourceReady() const { return IsKind(m_source->GetValue(), m_file->GetValue()); }

// Runs on every edit and mode change. The mode goes into the choice at once, while the path and
// the optimize flag wait for OnWizardNext. The buttons belong to the whole sheet, so a page that
// isn't current must leave them alone.
void CImportSourcePage::ShowMode() {
    Wizard().Choice().fileMode = m_file->GetValue();
    FindWindow(kFileHint)->Enable(m_file->GetValue());
    if (Sheet().GetCurrentPage() != this) return;
    Sheet().SetWizardButtons(SourceReady() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    test_events::Event("import source state").Add("fileMode", m_file->GetValue() ? 1 : 0).Add("ready", SourceReady() ? 1 : 0);
}

void CImportSourcePage::Browse() {
    const std::wstring chosen = Wizard().Chooser()(&Sheet(), m_file->GetValue(), m_source->GetValue().ToStdWstring());
    // A choice of the other kind leaves the text as it was.
    if (IsKind(chosen, m_file->GetValue())) m_source->ChangeValue(wxString(chosen));
    // ChangeValue sends no text event, unlike SetValue, so the buttons have to be updated here.
    ShowMode();
    test_events::Event("import source chosen").Add("ready", SourceReady() ? 1 : 0);
}

bool CImportSourcePage::OnSetActive() {
    m_optimise->Enable();
    // Worked out again on each activation, since ShowMode skips the buttons while another page is
    // current and the source may have appeared or gone on the disk meanwhile.
    Sheet().SetWizardButtons(SourceReady() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    return CImportPage::OnSetActive();
}

// Returning -1 keeps the wizard on this page and 0 lets it go on. The whole choice is stored
// before the checks because CheckSource judges the stored choice, not the controls.
int CImportSourcePage::OnWizardNext() {
    CatalogImportChoice& choice = Wizard().Choice();
    choice.source = m_source->GetValue().ToStdWstring();
    choice.fileMode = m_file->GetValue();
    choice.optimise = m_optimise->GetValue();
    // The disk is asked again: a folder that was there when Next was enabled can be gone by now.
    if (!SourceReady()) return -1;
    if (const unsigned refused = Wizard().Import().CheckSource(choice)) {
        Warn(refused);
        return -1;
    }
    return 0;
}

void CImportSourcePage::Warn(unsigned id) {
    test_events::Event("import source refused").Add("id", int(id));
    if (Wizard().Warning()) return Wizard().Warning()(id);
    wxMessageBox(Text(id), Text(kImportWizardCaption), wxOK | wxICON_WARNING, &Sheet());
}

void CImportSourcePage::Describe(test_events::Event& event) {
    event.Add("fileMode", m_file->GetValue() ? 1 : 0).Add("ready", SourceReady() ? 1 : 0);
    event.Add("source", m_source->GetValue().utf8_string());
    for (const auto& [key, id] : {std::pair<const char*, int>{"source", kSource}, {"browse", kBrowse},
                                  {"file", kFile}, {"folder", kFolder}, {"optimise", kOptimise}})
        AddWizardPlace(event, std::string(key) + "Control", Sheet(), FindWindow(id));
}

// ---- progress ----

CImportProgressPage::CImportProgressPage(CImportWizard& sheet)
    : CImportPage(sheet, kImportProgressPage, kImportProgressTitle, kImportProgressSubtitle) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Row 0 is the import and row 1 the optimization. SetRow and OnSetActive find the controls by
    // kFirstIcon or kFirstRow plus the row number, so the ids of each kind must stay consecutive.
    for (int i = 0; i < 2; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* icon = new wxStaticBitmap(body, kFirstIcon + i, wxNullBitmap);
        icon->SetMinSize(FromDIP(wxSize(16, 16)));
        row->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
        row->Add(new wxStaticText(body, kFirstRow + i, Text(i == 0 ? kImportRowImport : kImportRowOptimise)), 0,
                 wxALIGN_CENTER_VERTICAL);
        column->Add(row, 0, wxBOTTOM, FromDIP(8));
    }
    m_bar = new wxGauge(body, kBar, 100);
    column->Add(m_bar, 0, wxEXPAND | wxTOP, FromDIP(8));
    body->SetSizer(column);
}

bool CImportProgressPage::OnSetActive() {
    Sheet().SetWizardButtons(0);
    Sheet().EnableCancel(false);
    // The optimisation's row shows only when it was chosen.
    for (int id : {kFirstIcon + 1, kFirstRow + 1}) FindWindow(id)->Show(Wizard().Choice().optimise);
    Body()->Layout();
    // The flag keeps a second activation from starting a second import. CallAfter puts the run off
    // until this activation has returned to the event loop, so the page can be shown first.
    if (!m_started) {
        m_started = true;
        CallAfter([this] { RunImport(); });
    }
    return CImportPage::OnSetActive();
}

void CImportProgressPage::RunImport() {
    m_running = true;
    // Blocks here until the import is over, with progress coming in through SetRow and
    // SetProgress. m_running is true for exactly that span.
    const int32_t status = Wizard().Import().Run(Wizard().Choice(), *this);
    m_running = false;
    test_events::Event("import wizard run").Add("status", int(status));
    // Pressed whatever the status is, because the finish page words both success and failure.
    Sheet().PressButton(WizardButton::Next);
}

void CImportProgressPage::SetRow(int row, Row state) {
    const wxArtID art = state == Row::done ? wxART_TICK_MARK : state == Row::failed ? wxART_ERROR : wxART_GO_FORWARD;
    if (auto* icon = dynamic_cast<wxStaticBitmap*>(FindWindow(kFirstIcon + row)))
        icon->SetBitmap(wxArtProvider::GetBitmap(art, wxART_MENU));
    // Both rows share one bar, so it goes back to zero as each step starts running.
    if (state == Row::running) m_bar->SetValue(0);
    // The import occupies the user-interface thread, so queued paint messages are handled only
    // when pumped like this; without it the page would look frozen.
    PumpDialogMessages(this);
}

void CImportProgressPage::SetProgress(int percent) {
    // Keeps the value inside the gauge's range of 0 to 100: 104 is shown as 100 and -1 as 0.
    m_bar->SetValue(std::clamp(percent, 0, 100));
    PumpDialogMessages(this);
}

void CImportProgressPage::Describe(test_events::Event& event) {
    event.Add("rows", Wizard().Choice().optimise ? 2 : 1);
}

// ---- finish ----

CImportFinishPage::CImportFinishPage(CImportWizard& sheet) : CImportPage(sheet, kImportFinishPage) {
    wxWindow* body = Body();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(body, kTitle, wxString());
    title->SetFont(sheet.GetTitleFont());
    column->Add(title, 0, wxBOTTOM, FromDIP(16));
    column->Add(new wxStaticText(body, kText, wxString()));
    body->SetSizer(column);
}

bool CImportFinishPage::OnSetActive() {
    Sheet().EnableCancel(false);
    Sheet().SetWizardButtons(PSWIZB_FINISH);
    const CCatalogImport& import = Wizard().Import();
    auto* title = static_cast<wxStaticText*>(FindWindow(kTitle));
    title->SetLabel(Text(import.Failed() ? kImportFailed : kImportDone));
    // Wrap puts line breaks into the label it finds, so it must follow SetLabel.
    title->Wrap(FromDIP(320));
    // A failed merge left the catalog as it was; a failed optimisation kept the import.
    std::wstring text;
    if (import.Failed()) {
        const unsigned reason = import.FailureText();
        // With Imported() true only the optimization failed, and one fixed text says so. Otherwise
        // the reason, if there is one, comes first, then a blank line and the note that the
        // catalog is unchanged; with reason 0 the note stands alone.
        text = import.Imported() ? LoadResourceString(nullptr, kImportOptimiseFailed)
                                 : (reason ? LoadResourceString(nullptr, reason) + L"\n\n" : std::wstring()) +
                                       LoadResourceString(nullptr, kImportUnchanged);
    }
    SetPageText(this, kText, text);
    Body()->Layout();
    return CImportPage::OnSetActive();
}

void CImportFinishPage::Describe(test_events::Event& event) {
    const CCatalogImport& import = Wizard().Import();
    event.Add("failed", import.Failed() ? 1 : 0).Add("reason", int(import.FailureText()));
    event.Add("imported", import.Imported() ? 1 : 0);
}
