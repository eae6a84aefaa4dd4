/*
 * Implements the dialogs that choose groups of settings, name presets and manage stored presets.
 * The copy and save dialogs share a base whose check boxes mirror `selection`; the save dialog
 * adds a name, and the group dialog asks for a name alone. Callers set the opening values before
 * ShowModal, which loads them into the controls, and read the results after OK. Names pass through
 * shared helpers that ask before replacing an existing preset. The manage dialog collects
 * deletions and renames in a model and commits them to the preset keys only on OK.
 */
#include "DevelopModeUI/DevelopSettingsDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "DevelopMode/DevelopUndoManager.h"
#include "Edit/DevelopSettingsStore.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

namespace {

constexpr unsigned kSavePresetTitle = 27411;
constexpr int kGap = 6, kMargin = 10;

// The check boxes' captions, in the order of DevelopGroupSelection.
const wchar_t* const kGroupCaptions[DevelopGroupSelection::kGroups] = {
    L"Exposure amount", L"Highlight recovery", L"Contrast",       L"Fill light",
    L"Saturation",      L"White balance",      L"Colour profile", L"Tone curves",
    L"Camera curves",   L"Lighting",           L"Sharpening",     L"Noise reduction",
    L"Chromatic aberration", L"Lens distortion", L"Rotation",     L"Perspective",
    L"Crop",            L"Advanced HSL"};

// A refused name: the beep, and the event a test outside the program waits for.
void Refuse() {
    wxBell();
    test_events::Event("beep");
}

// The combo box of a name dialog, filled as the model opens it; the text of the selected entry
// shows in its field.
void FillNameCombo(wxComboBox* combo, const PresetNameList& list) {
    for (const std::wstring& name : list.names) combo->Append(wxString(name));
    // A negative index means that no entry matches, and the field stays as it is. The entries must
    // be in the list before one can be selected.
    if (list.selected >= 0) combo->SetSelection(list.selected);
}

// Passes both the selected index, which is -1 when nothing is selected, and the text in the field,
// because the user may pick a name or type one. ChosenPresetName settles which of them counts.
std::wstring NameOf(const wxComboBox* combo) {
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < combo->GetCount(); ++i) names.push_back(combo->GetString(i).ToStdWstring());
    return ChosenPresetName(names, combo->GetSelection(), combo->GetValue().ToStdWstring());
}

// OK after the replace question when a preset of that name below `presetsKey` holds a value.
bool AcceptName(wxWindow* owner, const std::wstring& presetsKey, const std::wstring& name) {
    // The three callbacks tell whether the preset exists, ask whether to replace it, and signal a
    // refusal. They capture by reference, which holds because ask is used only within this call.
    const PresetOkQuestions ask{
        [&](const std::wstring& n) {
            std::wstring value;
            // Only the success of the read matters here; the value itself is dropped.
            return CRegistryPresetKeys(presetsKey).ReadValue(n, value);
        },
        [&] {
            return ShowMessageBox(owner, DevelopText(CDevelopSaveSettingsDlg::kReplaceQuestion,
                                                     L"A preset with this name exists already. Replace it?"),
                                  DevelopText(CDevelopSaveSettingsDlg::kReplaceCaption, L"Replace Preset"),
                                  MB_OKCANCEL) == IDOK;
        },
        Refuse};
    return AcceptPresetName(name, ask);
}

// The row of OK and Cancel at the dialog's bottom right; Return in the name presses OK.
wxSizer* OkCancelRow(wxDialog* dialog) {
    auto* row = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(dialog, wxID_OK);
    ok->SetDefault();
    row->AddButton(ok);
    row->AddButton(new wxButton(dialog, wxID_CANCEL));
    // Puts the buttons in the platform's usual order, so it has to follow the last AddButton.
    row->Realize();
    return row;
}

}  // namespace

// ---- the group check boxes ----------------------------------------------------------------------

CDevelopSettingsDlgBase::CDevelopSettingsDlgBase(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(DevelopText(kSavePresetTitle, L"Save Preset"))) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_nameLabel = new wxStaticText(this, kNameLabel, "Preset name:");
    m_combo = new wxComboBox(this, kNameCombo, "", wxDefaultPosition, wxSize(240, -1), 0, nullptr, wxCB_DROPDOWN);
    nameRow->Add(m_nameLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    nameRow->Add(m_combo, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
    m_explanation = new wxStaticText(this, kExplanation, "Choose the groups of settings the preset keeps:");
    top->Add(m_explanation, 0, wxLEFT | wxRIGHT | wxTOP, kMargin);

    // Two columns: the Tune tab's groups on the left, the Detail and Geometry tabs' on the right.
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    // One index links the control id, the caption and selection.chosen, so all three must keep the
    // same order. Index 8, Camera curves, ends the left column and index 9, Lighting, starts the
    // right one.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new wxCheckBox(this, kGroupBoxes[i], kGroupCaptions[i]);
        (i < 9 ? left : right)->Add(m_boxes[i], 0, wxBOTTOM, 3);
    }
    columns->Add(left, 1, wxRIGHT, 2 * kMargin);
    columns->Add(right, 1);
    top->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kSelectAll, "Select All"), 0, wxRIGHT, kGap);
    buttons->Add(new wxButton(this, kSelectNone, "Select None"));
    buttons->AddStretchSpacer();
    buttons->Add(OkCancelRow(this));
    top->Add(buttons, 0, wxEXPAND | wxALL, kMargin);
    SetSizer(top);

    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Revalidate(); });
    // The selection changes first and the boxes follow, because LoadBoxes copies in that
    // direction.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { selection.SetAll(true), LoadBoxes(); }, kSelectAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { selection.SetAll(false), LoadBoxes(); }, kSelectNone);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// All boxes are set before Revalidate runs, since that reads them back into selection: called
// earlier, it would overwrite the groups not yet shown. SetValue sends no check box event, so the
// call must be made here.
void CDevelopSettingsDlgBase::LoadBoxes() {
    for (size_t i = 0; i < m_boxes.size(); ++i) m_boxes[i]->SetValue(selection.chosen[i]);
    Revalidate();
}

void CDevelopSettingsDlgBase::ReadBoxes() {
    for (size_t i = 0; i < m_boxes.size(); ++i) selection.chosen[i] = m_boxes[i]->GetValue();
}

// Copies the boxes into selection on every change, even if the user cancels later. Callers may
// therefore use selection only after OK. With no box ticked, OK is disabled.
void CDevelopSettingsDlgBase::Revalidate() {
    ReadBoxes();
    EnableOk(selection.Any());
}

void CDevelopSettingsDlgBase::EnableOk(bool enable) {
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(enable);
}

void CDevelopSettingsDlgBase::OnOk() {
    ReadBoxes();
    EndModal(wxID_OK);
}

// ---- copy ---------------------------------------------------------------------------------------

CDevelopCopySettingsDlg::CDevelopCopySettingsDlg(wxWindow* parent) : CDevelopSettingsDlgBase(parent) {
    // Hidden controls take no room in a sizer, so the name row of the shared layout closes up.
    m_combo->Hide();
    m_nameLabel->Hide();
    m_explanation->SetLabel(wxString(DevelopText(kExplanationText, L"Choose the groups of settings to copy:")));
    SetTitle(wxString(DevelopText(kTitleText, L"Copy Settings")));
}

// The caller must have set selection by now, as the boxes are loaded from it here.
int CDevelopCopySettingsDlg::ShowModal() {
    LoadBoxes();
    // Comes after the captions were changed, so the dialog is fitted to the texts it really shows.
    GetSizer()->SetSizeHints(this);
    m_boxes[0]->SetFocus();
    // Once on the screen: where OK and Cancel are, for a test outside the program.
    CallAfter([this] {
        const wxRect ok = FindWindow(wxID_OK)->GetScreenRect(), cancel = FindWindow(wxID_CANCEL)->GetScreenRect();
        // The middle of each button in screen coordinates: a left edge of 100 and a width of 80
        // give 140.
        test_events::Event("dialog shown")
            .Add("dialog", "copy settings")
            .Add("okX", ok.x + ok.width / 2)
            .Add("okY", ok.y + ok.height / 2)
            .Add("cancelX", cancel.x + cancel.width / 2)
            .Add("cancelY", cancel.y + cancel.height / 2);
    });
    return CDevelopSettingsDlgBase::ShowModal();
}

// ---- save ---------------------------------------------------------------------------------------

CDevelopSaveSettingsDlg::CDevelopSaveSettingsDlg(wxWindow* parent) : CDevelopSettingsDlgBase(parent) {
    // Typing and picking from the list send different events, and both can change whether OK is
    // allowed.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Revalidate(); }, kNameCombo);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Revalidate(); }, kNameCombo);
}

// Has to come before ShowModal, which fills the boxes and the combo box from these two fields.
void CDevelopSaveSettingsDlg::SetSelectionAndName(const DevelopGroupSelection& groups, const std::wstring& name) {
    selection = groups, presetName = name;
}

// Meant for after OK: presetName changes only when a name is accepted, while selection follows the
// boxes all along.
void CDevelopSaveSettingsDlg::GetSelectionAndName(DevelopGroupSelection& groups, std::wstring& name) const {
    groups = selection, name = presetName;
}

int CDevelopSaveSettingsDlg::ShowModal() {
    // The boxes come first, because Revalidate reads them into selection.
    LoadBoxes();
    FillNameCombo(m_combo, OpeningPresetNames(GlobalDevelopPresetNames(), presetName));
    // Selecting an entry from code sends no event, so the state of OK is worked out again once the
    // name is in place.
    Revalidate();
    GetSizer()->SetSizeHints(this);
    m_combo->SetFocus();
    test_events::Event("dialog shown").Add("dialog", "save settings");
    return CDevelopSettingsDlgBase::ShowModal();
}

std::wstring CDevelopSaveSettingsDlg::ComboName() const { return NameOf(m_combo); }

void CDevelopSaveSettingsDlg::Revalidate() {
    ReadBoxes();
    // The selection is passed along with the name, so the groups count too; the group dialog
    // passes null there.
    EnableOk(IsPresetOkEnabled(&selection, m_combo->GetSelection(), m_combo->GetValue().ToStdWstring()));
}

// A refused name or a declined replacement returns early: the dialog stays open and presetName
// keeps its old value.
void CDevelopSaveSettingsDlg::OnOk() {
    const std::wstring name = ComboName();
    if (!AcceptName(this, kGlobalDevelopPresetsKey, name)) return;
    ReadBoxes();
    presetName = name;
    EndModal(wxID_OK);
}

// ---- a tab's or a group's preset ----------------------------------------------------------------

CDevelopSaveSettingsGroupDlg::CDevelopSaveSettingsGroupDlg(wxWindow* parent, std::wstring title_,
                                                           std::wstring presetKey_)
    : wxDialog(parent, wxID_ANY, wxString(DevelopText(kSavePresetTitle, L"Save Preset"))),
      title(std::move(title_)),
      presetKey(std::move(presetKey_)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Preset name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    m_combo = new wxComboBox(this, kNameCombo, "", wxDefaultPosition, wxSize(240, -1), 0, nullptr, wxCB_DROPDOWN);
    nameRow->Add(m_combo, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
    top->Add(OkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, kMargin);
    SetSizer(top);
    // Both ways of entering a name recheck OK, as in the save dialog.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Revalidate(); }, kNameCombo);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Revalidate(); }, kNameCombo);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

int CDevelopSaveSettingsGroupDlg::ShowModal() {
    // The presets lie in a key named by title below presetKey: "A" and "B" give "A\B". OnOk builds
    // the same path, so the replace question looks at the presets listed here.
    FillNameCombo(m_combo, OpeningPresetNames(DevelopPresetNamesUnder(presetKey + L"\\" + title), presetName));
    Revalidate();
    GetSizer()->SetSizeHints(this);
    m_combo->SetFocus();
    test_events::Event("dialog shown").Add("dialog", "save group settings");
    return wxDialog::ShowModal();
}

std::wstring CDevelopSaveSettingsGroupDlg::ComboName() const { return NameOf(m_combo); }

void CDevelopSaveSettingsGroupDlg::Revalidate() {
    // Null stands for the groups, since this dialog has no boxes and only the name can decide.
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(IsPresetOkEnabled(nullptr, m_combo->GetSelection(), m_combo->GetValue().ToStdWstring()));
}

void CDevelopSaveSettingsGroupDlg::OnOk() {
    const std::wstring name = ComboName();
    if (!AcceptName(this, presetKey + L"\\" + title, name)) return;
    // Stored only once the name is accepted, so a cancel keeps the one set by SetName.
    presetName = name;
    EndModal(wxID_OK);
}

// ---- manage -------------------------------------------------------------------------------------

CDevelopManagePresetsDlg::CDevelopManagePresetsDlg(wxWindow* parent, std::wstring key_, IPresetKeys* keys)
    : wxDialog(parent, wxID_ANY, wxString(DevelopText(kTitleText, L"Manage Presets"))), key(std::move(key_)) {
    // Keys passed in are borrowed and must outlive the dialog; without them it creates registry
    // keys of its own and owns them.
    if (!keys) {
        m_ownKeys = std::make_unique<CRegistryPresetKeys>(key);
        keys = m_ownKeys.get();
    }
    m_keys = keys;
    // The model takes the names as they are now. Edits stay in it until OnOk, so Cancel drops them
    // with the dialog.
    m_model = std::make_unique<ManagePresetsModel>(DevelopPresetNamesUnder(key));

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListCtrl(this, kList, wxDefaultPosition, wxSize(240, 200),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS | wxLC_NO_HEADER | wxLC_SORT_ASCENDING |
                                wxBORDER_THEME);
    m_list->AppendColumn("Preset Name", wxLIST_FORMAT_LEFT, m_list->GetClientSize().x - 4);
    middle->Add(m_list, 1, wxEXPAND | wxRIGHT, kGap);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, kDelete, "&Delete"), 0, wxEXPAND | wxBOTTOM, kGap);
    side->Add(new wxButton(this, kRename, "&Rename"), 0, wxEXPAND);
    middle->Add(side);
    top->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
    top->Add(OkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, kMargin);
    SetSizer(top);

    for (size_t i = 0; i < m_model->Entries().size(); ++i) {
        // The list sorts itself, so a row's number need not match the model's index. With "Zed" at
        // index 0 and "Alpha" at index 1, "Zed" ends up in row 1. The returned row is therefore
        // used to attach the model index as item data, and later lookups go through that.
        const long item = m_list->InsertItem(m_list->GetItemCount(), wxString(m_model->ShownName(i)));
        m_list->SetItemData(item, long(i));
    }
    // Starts with the first row selected, so Delete and Rename can be used at once.
    if (m_list->GetItemCount() > 0) m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { EnableButtons(), e.Skip(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { EnableButtons(), e.Skip(); });
    m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, &CDevelopManagePresetsDlg::OnEndLabelEdit, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); }, kRename);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    // The first row was selected before the handlers were bound, so the buttons are set here
    // explicitly.
    EnableButtons();
}

int CDevelopManagePresetsDlg::ShowModal() {
    GetSizer()->SetSizeHints(this);
    // Fitting the dialog may have changed the list's width, so the single column is sized again.
    m_list->SetColumnWidth(0, m_list->GetClientSize().x - 4);
    test_events::Event("dialog shown").Add("dialog", "manage presets").Add("presets", m_list->GetItemCount());
    return wxDialog::ShowModal();
}

// Gives -1 when no row is selected; the callers test for that before using the row.
long CDevelopManagePresetsDlg::SelectedItem() const {
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CDevelopManagePresetsDlg::EnableButtons() {
    const bool selected = SelectedItem() >= 0;
    FindWindow(kDelete)->Enable(selected);
    FindWindow(kRename)->Enable(selected);
}

void CDevelopManagePresetsDlg::OnDelete() {
    const long item = SelectedItem();
    if (item < 0) return;
    // The model is told first, while the row still holds its entry's index. The other rows keep
    // their item data, so the entry indices must stay valid after a Delete.
    m_model->Delete(size_t(m_list->GetItemData(item)));
    m_list->DeleteItem(item);
    const long count = m_list->GetItemCount();
    if (count > 0) {
        // Selects the row that moved up, or the new last one: of three rows, deleting row 2 leaves
        // two and selects row 1, while deleting row 0 selects row 0 again.
        const long next = std::min(item, count - 1);
        m_list->SetItemState(next, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // After the last row is gone nothing is selected, and both buttons go off.
    EnableButtons();
}

void CDevelopManagePresetsDlg::OnRename() {
    const long item = SelectedItem();
    if (item < 0) return;
    // The edit field ends its edit when it loses the focus: it opens once the list has it.
    m_list->SetFocus();
    CallAfter([this, item] { m_list->EditLabel(item); });
}

// Runs while the list is still closing its edit field: unless vetoed, the label takes the new text
// by itself. The rename reaches only the model here.
void CDevelopManagePresetsDlg::OnEndLabelEdit(wxListEvent& event) {
    if (event.IsEditCancelled()) return;
    const std::wstring text = event.GetLabel().ToStdWstring();
    const size_t entry = size_t(m_list->GetItemData(event.GetIndex()));
    if (text == m_model->ShownName(entry)) return;  // left as it was: no rename to refuse
    if (!m_model->Rename(entry, text)) {
        Refuse();
        event.Veto();  // the label keeps its old text
        return;
    }
    test_events::Event("preset renamed").Add("name", win::WideToUtf8(text));
}

// Writes the collected changes to the keys. Names that could not be renamed are listed in one
// message, and the dialog closes with OK in either case.
void CDevelopManagePresetsDlg::OnOk() {
    const std::vector<std::wstring> failed = m_model->Commit(*m_keys);
    if (!failed.empty()) {
        std::wstring names;
        // The separator goes before every name but the first: "A" and "B" give "A, B".
        for (const std::wstring& name : failed) names += (names.empty() ? L"" : L", ") + name;
        std::wstring format = DevelopText(kNotRenamedText, L"These presets could not be renamed: %s");
        const size_t at = format.find(L"%s");
        // The names are put in as plain text, not through a format call, so a percent sign in a
        // name has no effect. A text without the mark is shown unchanged.
        if (at != std::wstring::npos) format.replace(at, 2, names);
        ShowMessageBox(this, format, DevelopText(kTitleText, L"Manage Presets"), MB_OK | MB_ICONERROR);
    }
    EndModal(wxID_OK);
}
