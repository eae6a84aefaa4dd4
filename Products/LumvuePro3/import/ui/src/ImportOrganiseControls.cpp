/*
 * Lets the user choose how imported files are sorted into subfolders and hands the choice to the
 * import session. The editable box holds a folder name or date pattern, with a separate history
 * for the mode chosen. UpdateOrganiseControls brings the controls in line after a change and
 * reloads that history. m_modeShown remembers which mode the listed texts belong to, and
 * m_filtering marks changes made by the code, so that the text handlers pass over them. Apply
 * checks the text, keeps it in the history and fills the session.
 */
#include "ImportUI/ImportOrganiseControls.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/ImportHistories.h"
#include "Import/ImportSession.h"
#include "Import/ImportSubfolders.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

using namespace importsub;

namespace {

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// Indexed by mode number, so the order must follow the mode constants, as in kModeLabels.
const wchar_t* const kModeFallbacks[kModeCount] = {
    L"One subfolder, by name", L"One subfolder, by today's date", L"Nested subfolders, by today's date",
    L"Nested subfolders, by each file's date", L"The source's own folders"};

}  // namespace

CImportOrganiseControls::CImportOrganiseControls(wxWindow* parent, int sourceKind, const std::wstring& keyPath,
                                                 std::function<void()> modified)
    : m_parent(parent), m_sourceKind(sourceKind), m_keyPath(keyPath), m_modified(std::move(modified)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    m_organise = new wxCheckBox(parent, kOrganiseId, L"&Organise into:");
    modeRow->Add(m_organise, 0, wxALIGN_CENTER_VERTICAL);
    m_mode = new wxChoice(parent, kModeId, wxDefaultPosition, wxSize(240, -1));
    modeRow->Add(m_mode, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    column->Add(modeRow, 0, wxEXPAND | wxBOTTOM, 4);
    auto* subfolderRow = new wxBoxSizer(wxHORIZONTAL);
    m_subfolderLabel = new wxStaticText(parent, kSubfolderLabelId, wxEmptyString, wxDefaultPosition, wxSize(100, -1));
    subfolderRow->Add(m_subfolderLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_subfolder = new wxComboBox(parent, kSubfolderId, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    m_subfolder->SetMaxLength(kMaxSubfolderText);
    subfolderRow->Add(m_subfolder, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    column->Add(subfolderRow, 0, wxEXPAND | wxBOTTOM, 4);
    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    m_previewLabel = new wxStaticText(parent, kPreviewLabelId, wxEmptyString, wxDefaultPosition, wxSize(100, -1));
    previewRow->Add(m_previewLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_preview = new wxStaticText(parent, kPreviewId, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    previewRow->Add(m_preview, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    column->Add(previewRow, 0, wxEXPAND);
    m_sizer = column;

    m_organise->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_modified) m_modified();
        m_modeShown = -1;
        UpdateOrganiseControls();
    });
    m_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_modified) m_modified();
        UpdateOrganiseControls();
    });
    m_subfolder->Bind(wxEVT_TEXT, &CImportOrganiseControls::OnEdited, this);
    m_subfolder->Bind(wxEVT_COMBOBOX, &CImportOrganiseControls::OnSelected, this);
    // The modes go in before the update, which reads the selected one to set up the rest.
    FillOrganiseModes();
    UpdateOrganiseControls();
}

void CImportOrganiseControls::FillOrganiseModes() {
    m_mode->Clear();
    // The mode number travels as the entry's client data, because the modes offered depend on the
    // source kind and an entry's index may differ from its mode. With modes 0 and 3 listed, index
    // 1 stands for mode 3.
    for (const int mode : OrganiseModesFor(m_sourceKind))
        m_mode->Append(Text(kModeLabels[mode], kModeFallbacks[mode]), reinterpret_cast<void*>(intptr_t(mode)));
    m_mode->SetSelection(0);
}

// A mode not offered for this source falls back to the first entry. SetSelection sends no event,
// so UpdateOrganiseControls has to be called afterwards to bring labels, enabled states and
// history in line.
void CImportOrganiseControls::SelectOrganiseMode(int mode) {
    for (unsigned i = 0; i < m_mode->GetCount(); ++i)
        if (intptr_t(m_mode->GetClientData(i)) == mode) {
            m_mode->SetSelection(int(i));
            return;
        }
    m_mode->SetSelection(0);
}

bool CImportOrganiseControls::IsOn() const { return m_organise->GetValue(); }

void CImportOrganiseControls::SetOn(bool on) { m_organise->SetValue(on); }

std::wstring CImportOrganiseControls::GetSubfolderText() const { return m_subfolder->GetValue().ToStdWstring(); }

void CImportOrganiseControls::SetSubfolderText(const std::wstring& text) {
    m_filtering = true;
    m_subfolder->ChangeValue(text);
    m_filtering = false;
}

void CImportOrganiseControls::KeepSubfolderText(const std::wstring& text) {
    PushSubfolderHistory(text);
    SaveSubfolderHistory();
}

int CImportOrganiseControls::GetMode() const {
    const int selected = m_mode->GetSelection();
    return selected == wxNOT_FOUND ? kByName : int(intptr_t(m_mode->GetClientData(unsigned(selected))));
}

// The closing refresh puts the first entry of the mode's history, if there is one, into the text
// box. A text to be kept must therefore be set with SetSubfolderText after this call, not before
// it.
void CImportOrganiseControls::UpdateOrganiseControls() {
    const bool on = IsOn() && m_organise->IsEnabled();
    const int mode = GetMode();
    m_mode->Enable(on);
    const bool preview = on && mode != kByName && mode != kSourceFolders;
    m_previewLabel->Show(preview);
    m_preview->Show(preview);
    m_subfolder->Enable(on && mode != kSourceFolders);
    m_subfolderLabel->Enable(on && mode != kSourceFolders);
    m_previewLabel->SetLabel(mode == kOneByDate ? Text(kPreviewLabelOneDate, L"Today's folder:")
                                                : Text(kPreviewLabelOther, L"Example:"));
    m_subfolderLabel->SetLabel(mode == kByName ? Text(kSubfolderLabelName, L"Folder name:")
                                               : Text(kSubfolderLabelDate, L"Date pattern:"));
    RefreshSubfolderList();
    m_parent->Layout();
}

std::vector<std::wstring> CImportOrganiseControls::GetEntries() const {
    std::vector<std::wstring> entries;
    for (unsigned i = 0; i < m_subfolder->GetCount(); ++i) entries.push_back(m_subfolder->GetString(i).ToStdWstring());
    return entries;
}

void CImportOrganiseControls::SetEntries(const std::vector<std::wstring>& entries, int selected) {
    // Filled by the program: nothing here is typed.
    m_filtering = true;
    m_subfolder->Clear();
    for (const std::wstring& entry : entries) m_subfolder->Append(entry);
    if (selected >= 0 && unsigned(selected) < m_subfolder->GetCount()) m_subfolder->SetSelection(selected);
    m_filtering = false;
}

void CImportOrganiseControls::RefreshSubfolderList() {
    m_modeShown = GetMode();
    // An empty history falls back to the mode's default patterns; where DefaultPatternsText gives
    // 0 the list stays empty. The backslashes in the nested pattern make three levels of folders,
    // while yyyy-MM-dd is a single one.
    std::vector<std::wstring> entries = LoadSubfolderHistory(m_keyPath, SubfolderHistoryValue(m_modeShown));
    if (entries.empty())
        if (const unsigned patterns = DefaultPatternsText(m_modeShown))
            entries = SplitPatterns(Text(patterns, m_modeShown == kOneByDate ? L"yyyy-MM-dd" : L"yyyy\\MM\\dd"));
    SetEntries(entries, 0);
    UpdateDatePreview(false);
    if (test_events::Enabled()) {
        test_events::List listed;
        for (const std::wstring& entry : entries) listed.Next().Add("text", win::WideToUtf8(entry));
        test_events::Event("import subfolders listed").Add("mode", m_modeShown).Add("entries", listed);
    }
}

// Saves under m_modeShown and not GetMode: the listed texts belong to the mode they were loaded
// for, and the choice may have moved on since.
void CImportOrganiseControls::SaveSubfolderHistory() {
    ::SaveSubfolderHistory(m_keyPath, SubfolderHistoryValue(m_modeShown), GetEntries());
}

// The free function edits the copied entries and returns the index to select; the box is then
// refilled from them. OnSelected passes an empty text, so there the selected index is what names
// the entry.
void CImportOrganiseControls::PushSubfolderHistory(const std::wstring& text) {
    std::vector<std::wstring> entries = GetEntries();
    const int selected = ::PushSubfolderHistory(entries, text, m_subfolder->GetSelection());
    SetEntries(entries, selected);
}

// useSelected takes the chosen entry itself, for use inside a selection event, when the box's text
// may still be the old one. The date is today's in every mode, also where each file's own date
// will count, and the preview is computed even while its label is hidden.
void CImportOrganiseControls::UpdateDatePreview(bool useSelected) {
    const int selected = m_subfolder->GetSelection();
    const wxString pattern =
        useSelected && selected != wxNOT_FOUND ? m_subfolder->GetString(unsigned(selected)) : m_subfolder->GetValue();
    SYSTEMTIME today{};
    GetLocalTime(&today);
    const std::wstring preview = FormatSubfolderDate(pattern.ToStdWstring(), today);
    m_preview->SetLabel(preview);
    test_events::Event("import date preview").Add("pattern", win::WideToUtf8(pattern.ToStdWstring()))
        .Add("preview", win::WideToUtf8(preview));
}

void CImportOrganiseControls::OnEdited(wxCommandEvent& event) {
    event.Skip();
    if (m_filtering) return;
    const std::wstring text = m_subfolder->GetValue().ToStdWstring();
    // A listed entry comes by choosing it, in the box's normal form, and is not filtered.
    const std::vector<std::wstring> entries = GetEntries();
    if (std::find(entries.begin(), entries.end(), text) == entries.end()) {
        // Replacing the whole text would lose the caret's place, so the filter returns a caret
        // position to go with its text. m_filtering keeps the replacement from being handled as
        // another edit.
        const FilteredText filtered = FilterSubfolderText(m_modeShown, text, m_subfolder->GetInsertionPoint());
        if (filtered.text != text) {
            m_filtering = true;
            m_subfolder->ChangeValue(filtered.text);
            m_subfolder->SetInsertionPoint(filtered.caret);
            m_filtering = false;
        }
    }
    if (m_modified) m_modified();
    UpdateDatePreview(false);
}

void CImportOrganiseControls::OnSelected(wxCommandEvent& event) {
    event.Skip();
    if (m_filtering) return;
    if (m_modified) m_modified();
    UpdateDatePreview(true);
    // Re-listed after this notice: the box's own handling of the choice ends first.
    m_parent->CallAfter([this] {
        PushSubfolderHistory(L"");
        SaveSubfolderHistory();
    });
}

// False means that the text was refused and the user told; the session then already has its
// subfolder switch set, but not the subfolder and mode. With the box unticked or the source's own
// folders chosen no text is needed, so there is nothing to check.
bool CImportOrganiseControls::Apply(CImportSession& session) {
    session.SetUseSubfolder(IsOn() ? 1 : 0);
    const int mode = GetMode();
    if (!IsOn()) return true;
    if (mode == kSourceFolders) {
        session.SetSubfolder(L"", 0, mode);
        return true;
    }
    const std::wstring text = m_subfolder->GetValue().ToStdWstring();
    if (const unsigned message = ValidateSubfolder(mode, text)) {
        ShowMessageBox(m_parent,
                       Text(message, mode == kByName ? L"The subfolder name is not valid." : L"The date pattern is not valid."),
                       m_parent->GetLabel().ToStdWstring(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // The normal form goes both to the history and to the session, and only after the check, so a
    // refused text reaches neither.
    const std::wstring normal = NormaliseSubfolder(text);
    PushSubfolderHistory(normal);
    SaveSubfolderHistory();
    session.SetSubfolder(normal.c_str(), IsDateMode(mode) ? 1 : 0, mode);
    return true;
}

// The tick stays as it is: UpdateOrganiseControls treats a disabled check box as off for the other
// controls, while IsOn and Apply still go by the tick.
void CImportOrganiseControls::Enable(bool on) {
    m_organise->Enable(on);
    UpdateOrganiseControls();
}
