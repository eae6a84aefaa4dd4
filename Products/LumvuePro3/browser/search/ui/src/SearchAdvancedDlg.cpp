// The advanced search group's dialog.
#include "BrowserSearchUI/SearchAdvancedDlg.h"

#include <wx/choicdlg.h>
#include <wx/app.h>
#include <wx/msgdlg.h>

#include "BrowserSearchUI/SearchAdvancedListView.h"
#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "Data/DataManager.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"

namespace {

// Joins a criteria list, its model and two buttons into one panel, and answers the model's
// requests for fields, messages and the empty-value question. Rows live in the model and the list
// only displays them, so changes go to the model first and the list is reloaded after. An open
// editor holds text the model does not have yet: it is applied before a query, a save or an add,
// and dropped before rows are cleared or loaded. Each request goes to a replaceable callback or a
// built-in dialog, except the field lookup by id.
wxString Text(UINT id) { return LoadResourceString(nullptr, id); }

}  // namespace

CSearchAdvancedDlg::CSearchAdvancedDlg(CDataManager* database, wxWindow* parent)
    : CResizingPanel(kTemplate, parent), m_database(database), m_model(database, *this) {
    // Laid out for the search pane's narrowest width; the anchors widen the list.
    SetClientSize(220, 150);
    m_list = new CSearchAdvancedListView(this, kList, m_model, database);
    // The margins are 6 on each side: the list ends at 6 + 142 = 148, the buttons start 4 further
    // at 152 and end at 214 of 220.
    m_list->SetSize(6, 6, 142, 138);
    m_add = new CVykButtonST();
    m_add->Create(this, kAdd, _("Add..."), wxPoint(152, 6), wxSize(62, 28));
    m_remove = new CVykButtonST();
    m_remove->Create(this, kRemove, _("Remove"), wxPoint(152, 40), wxSize(62, 28));
    m_remove->Disable();
    ApplyColours();
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        ApplyColours();
        event.Skip();
    });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddCriteria(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
    m_list->CreateChildren();
    // Enter in a value edit is the edit's own; elsewhere it starts the search.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
        // Skipping passes the key on, so an open editor still receives its Enter; without a
        // runSearch callback the key also keeps its normal effect.
        if (!enter || m_list->EditedRow() || !runSearch) return event.Skip();
        runSearch();
    });
}

// The list is a child window, destroyed by the base class after the members, so it outlives
// m_model for a moment and must not be left editing a row.
CSearchAdvancedDlg::~CSearchAdvancedDlg() {
    // Editors close before the rows they edit go away.
    m_list->CloseEditors(false);
    m_model.RemoveAll();
}

void CSearchAdvancedDlg::OnInitDialog() {
    CResizingPanel::OnInitDialog();
    HideGrip();
    AddAnchor(kList, 1, 1);
    AddAnchor(kAdd, 2, 0);
    AddAnchor(kRemove, 2, 0);
}

// Needs both buttons created, so the constructor calls it only after the second Create.
void CSearchAdvancedDlg::ApplyColours() {
    for (CVykButtonST* button : {m_add, m_remove})
        button->SetColorScheme(GetUiColorEntry(56), GetUiColorEntry(59), GetUiColorEntry(61), GetUiColorEntry(120), true);
}

bool CSearchAdvancedDlg::IsModified() const { return m_model.IsModified() || m_list->IsModified(); }

// Setting marks the model alone, which is enough because IsModified accepts either flag; clearing
// must reset both.
void CSearchAdvancedDlg::SetModified(bool modified) {
    m_model.SetModified(modified);
    if (!modified) m_list->SetModified(false);
}

void CSearchAdvancedDlg::RemoveCriteria() {
    m_list->CloseEditors(false);
    m_model.RemoveAll();
    m_list->Reload();
    SetModified(false);
    m_remove->Disable();
}

bool CSearchAdvancedDlg::BuildQuery(std::vector<CDBQueryPhraseRec>& phrases) {
    m_list->CloseEditors(true);
    int edit = -1;
    const bool ok = m_model.BuildPhrases(phrases, edit);
    // Reload closes any open editor, so it has to run before the editor for the rejected row is
    // opened below.
    m_list->Reload();
    if (!ok && edit >= 0) {
        m_list->DeselectAll();
        m_list->Select(size_t(edit));
        m_list->OpenEditor(size_t(edit), CriterionPart::FirstValue);
    }
    return ok;
}

// Saving clears the modified state, and the result is always true.
bool CSearchAdvancedDlg::WriteCriteria(SavedSearch& record) {
    m_list->CloseEditors(true);
    m_model.Save(record);
    SetModified(false);
    return true;
}

void CSearchAdvancedDlg::LoadCriteria(const SavedSearch& record) {
    m_list->CloseEditors(false);
    m_model.Load(record);
    m_list->Reload();
    SetModified(false);
}

void CSearchAdvancedDlg::AddCriteria() {
    m_list->CloseEditors(true);
    m_model.AddFromPicker();
    m_list->Reload();
    m_list->SetFocus();
}

void CSearchAdvancedDlg::RemoveSelected() {
    // The indices are collected before anything is removed, since removal shifts the rows behind.
    std::vector<size_t> selected;
    unsigned long cookie = 0;
    for (int at = m_list->GetFirstSelected(cookie); at != wxNOT_FOUND; at = m_list->GetNextSelected(cookie))
        selected.push_back(size_t(at));
    if (selected.empty()) return;
    const int next = m_model.Remove(selected);
    m_list->Reload();
    m_list->DeselectAll();
    if (next >= 0) m_list->Select(size_t(next));
    // Selecting from code sends no selection event, so the button is updated by hand.
    m_list->UpdateRemoveButton();
    m_list->SetFocus();
}

bool CSearchAdvancedDlg::PickFields(std::vector<const MetadataField*>& picked) {
    return pickFields ? pickFields(picked) : PickFromRegistry(picked);
}

// Appends the chosen fields to picked and leaves it untouched on Cancel. The pointers still belong
// to the registry's slots.
bool CSearchAdvancedDlg::PickFromRegistry(std::vector<const MetadataField*>& picked) {
    if (!m_database || !m_database->HasMetadataHandler()) return false;
    std::vector<const MetadataField*> fields;
    wxArrayString names;
    for (const auto& slot : m_database->GetMetadataHandler()->GetFieldSlots()) {
        const MetadataField* field = slot.field.get();
        // Skipped slots make dialog positions differ from slot positions, hence the parallel
        // fields list: with slots A, empty, B, choosing entry 1 gives fields[1], which is B.
        if (!field || field->GetKind() == MetadataField::kHeapValue || field->GetName().empty()) continue;
        fields.push_back(field);
        names.Add(field->GetName());
    }
    wxMultiChoiceDialog dialog(this, Text(kCriterionPickerCaption), Text(kCriterionPickerCaption), names);
    if (dialog.ShowModal() != wxID_OK) return false;
    for (int at : dialog.GetSelections()) picked.push_back(fields[size_t(at)]);
    return true;
}

void CSearchAdvancedDlg::ShowMessage(UINT messageId) {
    if (showMessage) return showMessage(messageId);
    wxMessageBox(Text(messageId), wxTheApp->GetAppDisplayName(), wxOK | wxICON_INFORMATION, this);
}

ISearchAdvancedHost::Answer CSearchAdvancedDlg::AskEmptyValue(const CSearchProperty& criterion) {
    if (askEmpty) return askEmpty(criterion);
    wxString question = Text(kCriterionEmptyQuestion);
    // Plain text replacement, so a percent sign in the label is not read as a format.
    question.Replace("%s", criterion.GetLabel());
    wxMessageDialog dialog(this, question, wxTheApp->GetAppDisplayName(), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    switch (dialog.ShowModal()) {
    case wxID_YES: return Answer::Yes;
    case wxID_NO: return Answer::No;
    // Closing the dialog without an answer counts as Cancel too.
    default: return Answer::Cancel;
    }
}

// Null when there is no database or it has no metadata handler.
const MetadataField* CSearchAdvancedDlg::FieldByID(int32_t fieldId) {
    if (!m_database || !m_database->HasMetadataHandler()) return nullptr;
    return m_database->GetMetadataHandler()->GetField(fieldId);
}
