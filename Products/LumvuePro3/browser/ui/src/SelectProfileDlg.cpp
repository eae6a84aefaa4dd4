/*
 * Lets the user pick, create, rename or delete a named profile and records the pick as the last
 * one used. The dialog fills its list once from ReadProfileList; later a rename or delete reaches
 * the rows only when the storage call returned ERROR_SUCCESS. Handlers take the selected index,
 * turn it into the row's text and work on that. m_known keeps the stored names apart from the
 * rows, so a name just added can be told from one that already had a profile. A second dialog asks
 * for a name and ends with OK only when it passes its check.
 */
#include "BrowserUI/SelectProfileDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

wxString Text(UINT id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

bool LessNoCase(const std::wstring& a, const std::wstring& b) { return win::FoldCase(a) < win::FoldCase(b); }

}  // namespace

// ---- The list ----

CSelectProfileListCtrl::CSelectProfileListCtrl(wxWindow* parent, wxWindowID id, ProfileNames names)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(260, 180), wxBORDER_THEME), m_names(std::move(names)) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

// The row count must follow the vector before the repaint, because OnDrawItem indexes m_entries
// without a check.
void CSelectProfileListCtrl::SetEntries(std::vector<std::wstring> entries) {
    m_entries = std::move(entries);
    SetItemCount(m_entries.size());
    Refresh();
}

// Returns the row the entry landed on, which OnNew selects. With the rows Default, alpha, Gamma
// (Default being the default entry) and the new entry beta, the search starts at row 1, stops at
// Gamma and gives index 2.
int CSelectProfileListCtrl::AddSorted(const std::wstring& entry) {
    // The default entry stays on top; the others keep their order without case.
    auto first = m_entries.begin();
    if (first != m_entries.end() && IsDefaultProfileEntry(*first, m_names)) ++first;
    // The binary search needs the rows from first on to be in LessNoCase order. Taking the upper
    // bound puts an entry that equals others without case behind them.
    const auto at = std::upper_bound(first, m_entries.end(), entry, LessNoCase);
    // The index is taken before the insertion, which may move the vector's storage and leave the
    // iterator invalid.
    const int index = int(at - m_entries.begin());
    m_entries.insert(at, entry);
    SetItemCount(m_entries.size());
    Refresh();
    return index;
}

void CSelectProfileListCtrl::ReplaceAt(int index, const std::wstring& entry) {
    if (index < 0 || size_t(index) >= m_entries.size()) return;
    m_entries[size_t(index)] = entry;
    RefreshRow(size_t(index));
}

void CSelectProfileListCtrl::RemoveAt(int index) {
    if (index < 0 || size_t(index) >= m_entries.size()) return;
    m_entries.erase(m_entries.begin() + index);
    SetItemCount(m_entries.size());
    Refresh();
}

// wxNOT_FOUND and any other index out of range give an empty string. OnRename and OnDelete lean on
// this and treat empty text as no selection.
std::wstring CSelectProfileListCtrl::TextAt(int index) const {
    return index >= 0 && size_t(index) < m_entries.size() ? m_entries[size_t(index)] : std::wstring();
}

void CSelectProfileListCtrl::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    const bool selected = IsSelected(n);
    wxColour text = wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
    if (!selected && IsDefaultProfileEntry(m_entries[n], m_names)) text = wxColour(255, 0, 0);
    dc.SetTextForeground(text);
    dc.SetFont(GetFont());
    const wxRect inner = rect.Deflate(2, 1);
    dc.DrawLabel(wxControl::EscapeMnemonics(m_entries[n]), inner, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

wxCoord CSelectProfileListCtrl::OnMeasureItem(size_t) const { return GetCharHeight() + 2 + 4; }

// ---- The profile dialog ----

CSelectProfileDlg::CSelectProfileDlg(wxWindow* parent, std::wstring appKey, std::wstring listKey)
    : wxDialog(parent, kTemplate, Text(10817, L"Workspaces")), m_appKey(std::move(appKey)),
      m_listKey(std::move(listKey)), m_names(ProfileNames::FromStrings()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, Text(10818, L"&Workspaces:")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_list = new CSelectProfileListCtrl(this, kListId, m_names);
    row->Add(m_list, 1, wxEXPAND);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, kNewId, Text(10925, L"&New...")), 0, wxEXPAND | wxBOTTOM, 6);
    m_rename = new wxButton(this, kRenameId, Text(10926, L"&Rename..."));
    side->Add(m_rename, 0, wxEXPAND | wxBOTTOM, 6);
    m_delete = new wxButton(this, kDeleteId, Text(10927, L"&Delete"));
    side->Add(m_delete, 0, wxEXPAND);
    row->Add(side, 0, wxLEFT, 10);
    sizer->Add(row, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP), 0);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK);
    buttons->Add(m_ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    const ProfileList list = ReadProfileList(m_appKey, m_listKey, m_names);
    m_known = list.entries;
    m_list->SetEntries(list.entries);
    if (list.selected >= 0) m_list->SetSelection(list.selected);
    // The label and its minimum width come first, because Fit sizes the dialog from what the
    // sizers then ask for.
    FitOkText();
    Fit();
    // Setting the selection from code sends no wxEVT_LISTBOX, so the button states are worked out
    // here by hand. OnRename and OnDelete end with the same call for this reason.
    UpdateButtons();

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, kNewId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); }, kRenameId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDeleteId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, wxID_HELP);
    // The Delete key deletes wherever the focus is in the dialog.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // A Delete with Shift, Ctrl or Alt goes on as an ordinary key. Without Skip for the rest,
        // Tab, Enter and Escape would stop working in the dialog.
        if (event.GetKeyCode() == WXK_DELETE && !event.HasAnyModifiers())
            OnDelete();
        else
            event.Skip();
    });
}

void CSelectProfileDlg::FitOkText() {
    // The OK button takes the dialog's own text; when that is wider than the button, the button
    // widens to the left so that its right edge stays.
    m_ok->SetLabel(Text(kOkTextString, L"&Open"));
    wxClientDC dc(m_ok);
    dc.SetFont(m_ok->GetFont());
    // The mnemonic mark is not drawn as a character, so it is left out, and 12 pixels are added on
    // each side. A text 80 wide gives 104: a button whose best width is 88 grows to 104, while a
    // text 60 wide gives 84 and changes nothing.
    const int textWidth = dc.GetTextExtent(wxControl::RemoveMnemonics(m_ok->GetLabel())).x + 2 * 12;
    if (textWidth > m_ok->GetBestSize().x) m_ok->SetMinSize(wxSize(textWidth, -1));
}

void CSelectProfileDlg::UpdateButtons() {
    const int selected = m_list->GetSelection();
    m_ok->Enable(selected != wxNOT_FOUND);
    const std::wstring text = m_list->TextAt(selected);
    const bool changeable = !text.empty() && !IsDefaultProfileEntry(text, m_names);
    m_rename->Enable(changeable);
    m_delete->Enable(changeable);
    if (test_events::Enabled()) {
        std::wstring entries;
        for (const std::wstring& entry : m_list->Entries()) entries += (entries.empty() ? L"" : L"|") + entry;
        test_events::Event("profiles listed")
            .Add("entries", win::WideToUtf8(entries))
            .Add("selected", win::WideToUtf8(text))
            .Add("ok", m_ok->IsEnabled());
    }
}

// Compares against m_known rather than the rows, so a name OnNew has just added is not counted as
// existing unless it is the default name. m_chosen is a key name, so known entries go through
// ProfileKeyName before the comparison. OnOk must have run first, since it sets m_chosen.
bool CSelectProfileDlg::IsExistingProfile() const {
    if (win::EqualsNoCase(m_chosen, m_names.defaultName)) return true;
    return std::any_of(m_known.begin(), m_known.end(),
                       [&](const std::wstring& known) { return win::EqualsNoCase(ProfileKeyName(known, m_names), m_chosen); });
}

void CSelectProfileDlg::OnNew() {
    CAddProfileDlg add(this);
    add.SetTakenNames(m_list->Entries());
    if (add.ShowModal() != wxID_OK) {
        UpdateButtons();
        return;
    }
    // The new row must be selected before OnOk, which reads the chosen name back from the
    // selection.
    m_list->SetSelection(m_list->AddSorted(add.GetNewName()));
    // A new name is the name the frame saves the current layout under.
    OnOk();
}

void CSelectProfileDlg::OnRename() {
    const int selected = m_list->GetSelection();
    const std::wstring old = m_list->TextAt(selected);
    if (old.empty() || IsDefaultProfileEntry(old, m_names)) return;
    CAddProfileDlg add(this, old);
    add.SetTakenNames(m_list->Entries());
    if (add.ShowModal() != wxID_OK) return;
    const std::wstring name = add.GetNewName();
    // A change of case alone, such as work for Work, counts as no change and leaves both key and
    // row as they were.
    if (win::EqualsNoCase(name, old)) return;
    // The profile's key moves whole or not at all; the list follows only when it moved.
    if (RenameProfile(m_listKey, old, name) == ERROR_SUCCESS) {
        // m_known is renamed as well, or IsExistingProfile would no longer find the profile under
        // its new name.
        std::replace_if(m_known.begin(), m_known.end(), [&](const std::wstring& k) { return win::EqualsNoCase(k, old); }, name);
        m_list->ReplaceAt(selected, name);
        m_list->SetSelection(selected);
    }
    UpdateButtons();
}

void CSelectProfileDlg::OnDelete() {
    const int selected = m_list->GetSelection();
    const std::wstring text = m_list->TextAt(selected);
    // The Delete key gets here even when the button is disabled, so the default entry and a
    // missing selection are turned away again.
    if (text.empty() || IsDefaultProfileEntry(text, m_names)) return;
    m_known.erase(std::remove_if(m_known.begin(), m_known.end(), [&](const std::wstring& k) { return win::EqualsNoCase(k, text); }),
                  m_known.end());
    if (DeleteProfile(m_listKey, text) == ERROR_SUCCESS) {
        m_list->RemoveAt(selected);
        const int count = int(m_list->GetItemCount());
        // The selection stays on the same row, which now holds the next entry, or moves to the new
        // last row. Of 4 rows, deleting row 1 selects row 1 and deleting row 3 selects min(3, 2) =
        // 2.
        if (count > 0) m_list->SetSelection(std::min(selected, count - 1));
    }
    UpdateButtons();
}

void CSelectProfileDlg::OnOk() {
    const int selected = m_list->GetSelection();
    m_chosen = selected == wxNOT_FOUND ? std::wstring() : ProfileKeyName(m_list->TextAt(selected), m_names);
    WriteLastProfile(m_appKey, m_chosen);
    EndModal(wxID_OK);
}

// ---- The name dialog ----

CAddProfileDlg::CAddProfileDlg(wxWindow* parent, const std::wstring& name)
    : wxDialog(parent, kTemplate, Text(10821, L"Workspace Name")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, Text(10822, L"&Name of the workspace:")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_field = new wxTextCtrl(this, kNameId, name, wxDefaultPosition, wxSize(260, -1));
    m_field->SetMaxLength(kMaxProfileNameLength);
    sizer->Add(m_field, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    m_field->SelectAll();
    m_field->SetFocus();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

void CAddProfileDlg::OnOk() {
    const std::wstring name = m_field->GetValue().ToStdWstring();
    const int message = CheckProfileName(name, m_taken, ProfileNames::FromStrings());
    // Zero means the name was accepted, and only then is m_name set. Any other value is the id of
    // the message to show; the dialog stays open with the text selected for another try.
    if (message == 0) {
        m_name = name;
        EndModal(wxID_OK);
        return;
    }
    if (message == kEmptyProfileNameMessage)
        MessageBoxIDs(nullptr, this, UINT(message), kCaptionString, MB_OK);
    else
        MessageBoxIDs(nullptr, this, UINT(message), kCaptionString, MB_OK | MB_ICONWARNING);
    m_field->SetFocus();
    m_field->SelectAll();
}
