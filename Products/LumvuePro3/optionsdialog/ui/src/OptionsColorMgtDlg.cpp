/*
 * Runs the colour management page inside the options dialog or alone in a dialog of its own, with
 * a variant for compare instances and a window that lists the profiles. OnInitDialog builds the
 * controls, loads m_values, fills the lists and shows the switches; most choices then stay in the
 * controls until SaveOptions collects them through ReadControls. A position in a profile list is
 * an index into m_profiles, so the lists and that vector are cleared and filled together.
 * RunColorOptionsDialog is the way in for the colour managers: it runs a page alone and reports
 * the result and whether the save changed something.
 */
#include "OptionsDialogUI/OptionsColorMgtDlg.h"

#include <cwchar>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "Browser/ColorManager.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/NameAliases.h"
#include "ImageDocument/Image.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "Print/PrinterAccess.h"
#include "Options/Options.h"

namespace {

// The page's texts with Windows line ends, as the toolkit shows them on this platform.
wxString Shown(const std::wstring& text) {
    wxString shown(text);
    shown.Replace("\r\n", "\n");
    return shown;
}

// The controls colour management switches on and off with 3901 (3489 only inside the dialog).
constexpr int kSwitchedControls[] = {COptionsColorMgtDlg::kUseEmbedded,    COptionsColorMgtDlg::kInputProfile,
                                     COptionsColorMgtDlg::kInputLabel,     COptionsColorMgtDlg::kProofOff,
                                     COptionsColorMgtDlg::kProofOn,        COptionsColorMgtDlg::kMonitorLabel,
                                     COptionsColorMgtDlg::kMonitorProfile, COptionsColorMgtDlg::kPrinterLabel,
                                     COptionsColorMgtDlg::kPrinterProfile, COptionsColorMgtDlg::kIntentLabel,
                                     COptionsColorMgtDlg::kBasicIntent};
// Kept apart from the list above because these controls depend on two things: colour management
// being on and soft proofing being on.
constexpr int kProofGroup[] = {COptionsColorMgtDlg::kProofProfileLabel, COptionsColorMgtDlg::kProofProfile,
                               COptionsColorMgtDlg::kProofIntentLabel, COptionsColorMgtDlg::kProofIntent};

}  // namespace

// The plain page hands on -1 as its index. The compare page replaces a negative index with
// kColorMgtInstances, so a bad compare index such as -1 is not taken for the plain page.
COptionsColorMgtDlg::COptionsColorMgtDlg(wxWindow* parent, COptions* options, int alone)
    : COptionsColorMgtDlg(parent, options, alone, -1) {}

COptionsColorMgtDlg::COptionsColorMgtDlg(wxWindow* parent, COptions* options, int alone, int index)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_values(index), m_formerParent(parent),
      m_alone(alone ? 1 : 0) {}

COptionsColorMgtDlg::~COptionsColorMgtDlg() {
    // The dialog of a page that ran alone outlives the page window (it is its parent) and goes
    // once the page has left it.
    if (wxDialog* host = m_host) {
        m_host = nullptr;
        // Destroying a top-level window is put off until idle time, so the page is gone from the
        // host's children before the host itself is deleted.
        host->Destroy();
    }
}

int COptionsColorMgtDlg::DoModal() {
    // A page runs at most once: m_host stays set after the run until the destructor, so a second
    // call returns wxID_CANCEL at once, as does a page that was not made to run alone.
    if (!m_alone || m_host) return wxID_CANCEL;
    // The page out of its former parent, in a captioned dialog of its own.
    m_host = new wxDialog(m_formerParent, wxID_ANY, GetPageName(), wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // When this fails, m_host stays set and the destructor disposes of the dialog.
    if (!CreatePageWindow(m_host)) return wxID_CANCEL;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(this, 1, wxEXPAND);
    m_host->SetSizerAndFit(sizer);
    Show();
    // Makes Esc and the close box count as Cancel, so leaving that way does not save.
    m_host->SetEscapeId(wxID_CANCEL);
    m_host->SetAffirmativeId(wxID_OK);
    if (wxWindow* top = m_formerParent ? wxGetTopLevelParent(m_formerParent) : nullptr)
        if (auto* frame = dynamic_cast<wxTopLevelWindow*>(top)) m_host->SetIcons(frame->GetIcons());
    m_host->CentreOnParent();
    const int result = m_host->ShowModal();
    m_host->Hide();
    // The caller sees just two results; whatever is not wxID_OK counts as a cancel.
    return result == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void COptionsColorMgtDlg::CreateControls() {
    // The switch with the two list buttons on its right, the profiles, then soft proofing.
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxCheckBox(this, kEnabled, "Use color management"), 0, wxALIGN_CENTER_VERTICAL);
    top->AddStretchSpacer();
    top->Add(new wxButton(this, kProfileList, "List Profiles..."), 0, wxRIGHT, 6);
    top->Add(new wxButton(this, kResetProfiles, "Reset Profiles"));
    column->Add(top, 0, wxEXPAND | wxALL, 6);

    auto* profiles = new wxStaticBoxSizer(wxVERTICAL, this, "Profiles");
    wxWindow* box = profiles->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    // Adds a label and its list as one grid row. The label has an id of its own so that it can be
    // greyed with its list and, for the monitor and the printer, be given the device's name.
    auto row = [](wxWindow* parent, wxFlexGridSizer* into, int label, const char* text, int control) {
        into->Add(new wxStaticText(parent, label, text), 0, wxALIGN_CENTER_VERTICAL);
        into->Add(new wxChoice(parent, control, wxDefaultPosition, wxSize(240, -1)), 1, wxEXPAND);
    };
    row(box, grid, kInputLabel, "Input profile", kInputProfile);
    row(box, grid, kIntentLabel, "Rendering intent", kBasicIntent);
    row(box, grid, kMonitorLabel, "Monitor profile", kMonitorProfile);
    row(box, grid, kPrinterLabel, "Printer profile", kPrinterProfile);
    profiles->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    auto* switches = new wxBoxSizer(wxHORIZONTAL);
    switches->Add(new wxCheckBox(box, kUseEmbedded, "Use embedded profiles"), 0, wxRIGHT, 16);
    switches->Add(new wxCheckBox(box, kPreview, "Color-manage previews"));
    profiles->Add(switches, 0, wxALL, 6);
    column->Add(profiles, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* proof = new wxStaticBoxSizer(wxHORIZONTAL, this, "Soft proofing");
    wxWindow* proofBox = proof->GetStaticBox();
    auto* choice = new wxBoxSizer(wxVERTICAL);
    choice->Add(new wxRadioButton(proofBox, kProofOff, "Off", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                wxBOTTOM, 6);
    choice->Add(new wxRadioButton(proofBox, kProofOn, "On"));
    proof->Add(choice, 0, wxALL, 6);
    auto* proofGrid = new wxFlexGridSizer(2, 4, 8);
    proofGrid->AddGrowableCol(1);
    row(proofBox, proofGrid, kProofProfileLabel, "Proof profile", kProofProfile);
    row(proofBox, proofGrid, kProofIntentLabel, "Proof intent", kProofIntent);
    proof->Add(proofGrid, 1, wxEXPAND | wxALL, 6);
    column->Add(proof, 0, wxEXPAND | wxALL, 6);

    if (m_alone) {
        // Only a page that runs alone has the dialog's own buttons.
        auto* end = new wxBoxSizer(wxHORIZONTAL);
        end->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        end->Add(ok, 0, wxRIGHT, 6);
        end->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
        end->Add(new wxButton(this, kHelpButton, "Help"));
        column->Add(end, 0, wxEXPAND | wxALL, 6);
    }
    SetSizer(column);

    // The radio buttons can be clicked only while colour management is on, since UpdateEnabling
    // disables them with the rest, so these handlers need not ask kEnabled.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableProofGroup(false); }, kProofOff);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableProofGroup(true); }, kProofOn);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); }, kEnabled);
    // Stored at the click because ReadControls does not read this box; without the handler a
    // change to it would be lost on saving.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_values.current.enabledPreview = IsChecked(kPreview) ? 1 : 0; },
         kPreview);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProfileList(); }, kProfileList);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetProfiles(); }, kResetProfiles);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, kHelpButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_host) m_host->EndModal(wxID_CANCEL);
    }, wxID_CANCEL);
    // A new choice refreshes only the tool tip; the selection is read from the list on saving. The
    // box number is captured by value, so each handler keeps its own.
    for (int box = 0; box < kProfileBoxes; ++box)
        Bind(wxEVT_CHOICE, [this, box](wxCommandEvent&) { UpdateProfileTip(box); }, kProfileControls[size_t(box)]);
}

bool COptionsColorMgtDlg::OnInitDialog() {
    // The order matters: filling and showing look the controls up by id, and both take their
    // selections from the values that LoadOptions puts in m_values.
    CreateControls();
    LoadOptions();
    UpdateData(false);
    // Without a profile the lists stay empty; the switches still show their values, so that OK
    // keeps them.
    const bool filled = FillProfileCombos();
    ShowValues();
    if (!filled) return false;
    AddDeviceNames();
    for (int box = 0; box < kProfileBoxes; ++box) UpdateProfileTip(box);
    return true;
}

void COptionsColorMgtDlg::OnOK() {
    // Inside the options dialog the dialog's own OK saves the page.
    if (!m_alone || !m_host) return;
    // Saved before the dialog ends, because the code that called DoModal asks GetModified as soon
    // as it returns.
    SaveOptions();
    m_host->EndModal(wxID_OK);
}

wxChoice* COptionsColorMgtDlg::Box(int control) const { return dynamic_cast<wxChoice*>(FindWindow(control)); }

// Serves check boxes and radio buttons alike. An id that is missing or belongs to another kind of
// control reads as false, and SetChecked ignores it.
bool COptionsColorMgtDlg::IsChecked(int control) const {
    wxWindow* window = FindWindow(control);
    if (auto* box = dynamic_cast<wxCheckBox*>(window)) return box->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
    return false;
}

void COptionsColorMgtDlg::SetChecked(int control, bool on) {
    wxWindow* window = FindWindow(control);
    if (auto* box = dynamic_cast<wxCheckBox*>(window)) box->SetValue(on);
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) radio->SetValue(on);
}

// The paths go together with the names shown for them. FillProfileCombos appends to the lists, so
// a refill without this would show each entry twice.
void COptionsColorMgtDlg::ClearLists() {
    m_profiles.clear();
    for (int control : kProfileControls) Box(control)->Clear();
    Box(kBasicIntent)->Clear();
    Box(kProofIntent)->Clear();
}

bool COptionsColorMgtDlg::FillProfileCombos() {
    // Leaves before the intent lists too, so a failed search leaves every list on the page empty,
    // and the caller skips what needs them.
    if (!FindProfiles(GetColorProfileFolders(), m_profiles)) return false;
    wxArrayString names;
    // The names are added in the order of m_profiles, so position 2 in a profile list stands for
    // m_profiles[2]; sorting the lists would break the way back to the path.
    for (const std::wstring& path : m_profiles) names.Add(ProfileFileName(path));
    const auto selections = ProfileSelections(m_profiles, m_values.current.profiles);
    for (int box = 0; box < kProfileBoxes; ++box) {
        wxChoice* choice = Box(kProfileControls[size_t(box)]);
        choice->Append(names);
        choice->SetSelection(selections[size_t(box)]);
    }
    for (int control : {kBasicIntent, kProofIntent}) {
        wxChoice* intents = Box(control);
        // The four names have consecutive resource ids. Their order is fixed by the values:
        // position 0 to 3 is itself the number kept for the intent.
        for (UINT id = kIntentNames; id < kIntentNames + 4; ++id) intents->Append(LoadResourceString(nullptr, id));
    }
    // Selects a stored intent if the list has it: 3 picks the last entry, while 4 or -1 leaves the
    // list without a selection.
    auto select = [this](int control, int position) {
        Box(control)->SetSelection(position >= 0 && position < 4 ? position : wxNOT_FOUND);
    };
    select(kBasicIntent, m_values.current.basicIntent);
    select(kProofIntent, m_values.current.proofIntent);
    return true;
}

bool COptionsColorMgtDlg::ShowValues() {
    const ColorMgtValues& v = m_values.current;
    SetChecked(kEnabled, v.enabled != 0);
    SetChecked(kPreview, v.enabledPreview != 0);
    SetChecked(v.proof ? kProofOn : kProofOff, true);
    SetChecked(v.proof ? kProofOff : kProofOn, false);
    // Comes after the switch and the proof buttons are set, because it reads their state from the
    // controls and not from the values.
    UpdateEnabling();
    SetChecked(kUseEmbedded, v.useEmbedded != 0);
    return true;
}

void COptionsColorMgtDlg::UpdateEnabling() {
    // Keeps the value in step with the box, so the handler and ShowValues can share this method.
    m_values.current.enabled = IsChecked(kEnabled) ? 1 : 0;
    const bool on = m_values.current.enabled != 0;
    FindWindow(kPreview)->Enable(on && !m_alone);
    for (int control : kSwitchedControls) FindWindow(control)->Enable(on);
    // With management on and proofing off, the two radio buttons stay usable while the proof
    // profile and intent are greyed; with management off, everything in both lists is greyed.
    EnableProofGroup(on && !IsChecked(kProofOff));
}

void COptionsColorMgtDlg::EnableProofGroup(bool on) {
    for (int control : kProofGroup) FindWindow(control)->Enable(on);
}

// Collects the raw control states and leaves their meaning to ReadColorMgtControls. m_profiles
// must be the vector the lists were filled from, as the selections are positions in it. A list
// without a selection is passed on as wxNOT_FOUND.
void COptionsColorMgtDlg::ReadControls() {
    ColorMgtControls controls;
    for (int box = 0; box < kProfileBoxes; ++box)
        controls.selections[size_t(box)] = Box(kProfileControls[size_t(box)])->GetSelection();
    controls.basicIntent = Box(kBasicIntent)->GetSelection();
    controls.proofIntent = Box(kProofIntent)->GetSelection();
    controls.enabled = IsChecked(kEnabled);
    controls.useEmbedded = IsChecked(kUseEmbedded);
    controls.proofOff = IsChecked(kProofOff);
    ReadColorMgtControls(m_profiles, controls, m_values.current);
}

void COptionsColorMgtDlg::UpdateProfileTip(int box) {
    wxChoice* choice = Box(kProfileControls[size_t(box)]);
    const int at = choice->GetSelection();
    std::wstring& tip = m_tips[size_t(box)];
    // The test turns away both wxNOT_FOUND and a position beyond the profiles found, so an empty
    // list does not index the vector.
    if (at >= 0 && size_t(at) < m_profiles.size()) DescribeColorProfile(m_profiles[size_t(at)], tip);
    tip = ProfileTipText(tip);
    // Removed first, so that an empty text leaves no tip of the profile chosen before.
    choice->UnsetToolTip();
    if (!tip.empty()) choice->SetToolTip(Shown(tip));
}

void COptionsColorMgtDlg::AddDeviceNames() {
    int number = 0;
    wchar_t name[131] = {};
    // Number 2 with the name ABC turns the label into "Monitor profile (2. ABC)". The text is
    // added to the label as it stands, so this method may run only once per page; refilling the
    // lists does not call it.
    if (GetMonitorNumberAndName(this, &number, name, 131)) {
        wxWindow* label = FindWindow(kMonitorLabel);
        label->SetLabel(label->GetLabel() + wxString::Format(" (%d. %ls)", number, name));
    }
    const std::unique_ptr<IPrinterAccess> printers = MakeCupsPrinterAccess();
    // The driver is asked for only if there is a default printer; otherwise, or with an empty
    // driver name, the printer label stays plain.
    const std::wstring driver = printers->DefaultName().empty() ? std::wstring() : printers->DefaultDriver();
    if (!driver.empty()) {
        wxWindow* label = FindWindow(kPrinterLabel);
        label->SetLabel(label->GetLabel() + wxString::Format(" (%ls)", driver.c_str()));
    }
    // The longer labels need a wider column, so the page is laid out again.
    Layout();
}

void COptionsColorMgtDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    // Starts the page as unmodified, so a mark found later comes from a save made after this load.
    SetModified(0);
}

void COptionsColorMgtDlg::SaveOptions() {
    // The lists and most switches are read only here, so the values are not up to date before this
    // call.
    ReadControls();
    if (m_values.Save(*GetOptions())) SetModified(1);
}

void COptionsColorMgtDlg::RestoreDefaults() {
    const CColorMgtPageValues defaults;
    // Only the current values are taken from the default set; m_values itself is not replaced, so
    // a compare page stays bound to its instance.
    m_values.current = defaults.current;
    // UpdateProfileTip starts from the kept text when a list has no selection, so the old
    // descriptions are emptied first.
    for (std::wstring& tip : m_tips) tip.clear();
    // The defaults must be in m_values by now, as the refill and ShowValues both select from it.
    // Nothing reaches the options until SaveOptions.
    ClearLists();
    FillProfileCombos();
    ShowValues();
    for (int box = 0; box < kProfileBoxes; ++box) UpdateProfileTip(box);
}

void COptionsColorMgtDlg::OnResetProfiles() {
    // Only the profile choices go back; the intents keep what the lists show.
    for (auto [control, value] : {std::pair{kBasicIntent, &m_values.current.basicIntent},
                                  std::pair{kProofIntent, &m_values.current.proofIntent}})
        if (const int at = Box(control)->GetSelection(); at >= 0) *value = at;
    // The intents shown were copied to m_values just before, because ClearLists empties their
    // lists as well and the refill selects them again from there. An intent list without a
    // selection keeps its former value.
    for (std::wstring& path : m_values.current.profiles) path.clear();
    ClearLists();
    FillProfileCombos();
    for (int box = 0; box < kProfileBoxes; ++box) UpdateProfileTip(box);
}

void COptionsColorMgtDlg::OnProfileList() {
    const std::vector<std::wstring> folders = GetColorProfileFolders();
    // Lists the profiles found when the lists were last filled; the folders are not searched again
    // for this window.
    CColorProfileListDlg list(this, ProfileListText(FirstExistingFolder(folders), m_profiles));
    list.ShowModal();
}

void COptionsColorMgtDlg::AddChangeFlags(int* flags) {
    *flags |= int(kChangeColorManagement);
    // The flags are added to what *flags already holds. The second one goes out only if the values
    // report a display change; the compare page overrides this method and sends a single flag of
    // its own.
    if (m_values.displayChanged) *flags |= int(kChangeColorManagementConditional);
}

// -- COptionsCompareColorMgtDlg --

COptionsCompareColorMgtDlg::COptionsCompareColorMgtDlg(wxWindow* parent, COptions* options, int index, int alone)
    : COptionsColorMgtDlg(parent, options, alone, index < 0 ? COptions::kColorMgtInstances : index),
      m_index(index) {}
// Loading and saving are the page's own: its values are bound to the instance of the index and
// read or write nothing outside 0 to 3, set no display flag and call no colour-management hook.

void COptionsCompareColorMgtDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeCompareColorPage); }

// -- CColorProfileListDlg --

CColorProfileListDlg::CColorProfileListDlg(wxWindow* parent, const std::wstring& text)
    : wxDialog(parent, wxID_ANY, "Color Profiles", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_text(text) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The field shows a converted copy, while m_text keeps the line ends it came with.
    auto* field = new wxTextCtrl(this, kText, Shown(m_text), wxDefaultPosition, wxSize(560, 380),
                                 wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    column->Add(field, 1, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(column);
    CentreOnParent();
}

// -- The colour managers' opener --

namespace {

// The index matters only to the compare page. Without options it cancels at once and leaves
// *modified as the caller set it.
int RunColorOptionsDialog(wxWindow* parent, COptions* options, bool compare, int index, bool* modified) {
    if (!options) return CLumvueColorManager::kOptionsDialogCancel;
    // Both pages are made with the alone switch at 1, without which DoModal would refuse to run.
    // The pointer owns the page, whose destructor also disposes of the dialog around it.
    std::unique_ptr<COptionsColorMgtDlg> page(compare ? new COptionsCompareColorMgtDlg(parent, options, index, 1)
                                                      : new COptionsColorMgtDlg(parent, options, 1));
    const int result = page->DoModal();
    // Read while the page still exists. The two answers are independent: an OK whose save reports
    // no change gives kOptionsDialogOK with *modified false.
    if (modified) *modified = page->GetModified() != 0;
    return result == wxID_OK ? CLumvueColorManager::kOptionsDialogOK : CLumvueColorManager::kOptionsDialogCancel;
}

}  // namespace

// Registers the runner with the colour managers, which can then open these pages without knowing
// their classes.
void InstallColorOptionsDialog() { SetColorOptionsDialogRunner(RunColorOptionsDialog); }
