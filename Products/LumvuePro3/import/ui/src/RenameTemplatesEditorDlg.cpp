/*
 * Edits a working set of rename templates and writes it to the options only after OK has been
 * accepted. OnInitDialog builds the set from the options, and the selected name then decides which
 * template the controls show. Each edit goes into the set at once, and the preview is made from
 * the set rather than from the controls. New and Delete change the set and the list of names
 * together, so that the two stay in step.
 */
#include "ImportUI/RenameTemplatesEditorDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/ButtonST.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "ImportUI/SettingNameDlg.h"
#include "Options/Options.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Win/TextCodec.h"

namespace {

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// The bitmaps' background, left out when they are drawn.
constexpr COLORREF kBitmapMask = RGB(255, 0, 255);

// A button of the bundle's bitmap of its own id.
CButtonST* MakeBitmapButton(wxWindow* parent, int id, unsigned tip) {
    // The parent window owns the button and deletes it with its other children.
    auto* button = new CButtonST();
    button->Create(parent, id, wxString(), wxDefaultPosition, wxSize(26, 24));
    button->SetBitmaps(id, kBitmapMask);
    button->SetTooltipText(UINT(tip));
    return button;
}

}  // namespace

CRenameTemplatesEditorDlg::CRenameTemplatesEditorDlg(COptions* options, CDataManager* manager, wxWindow* parent,
                                                     CImportSession* session)
    : wxDialog(parent, wxID_ANY, Text(kTemplateID, L"Rename Templates")),
      m_options(options),
      m_manager(manager),
      m_session(session) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Template:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_names = new wxChoice(this, kNames, wxDefaultPosition, wxSize(260, -1));
    nameRow->Add(m_names, 1, wxALIGN_CENTER_VERTICAL);
    m_new = MakeBitmapButton(this, kNew, kNewText);
    m_delete = MakeBitmapButton(this, kDelete, kDeleteTip);
    nameRow->Add(m_new, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    nameRow->Add(m_delete, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* editRow = new wxBoxSizer(wxHORIZONTAL);
    m_edit = new wxTextCtrl(this, kTemplateEdit, wxString(), wxDefaultPosition, wxSize(260, -1));
    m_edit->SetMaxLength(kMaxTemplateLength);
    editRow->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
    editRow->Add(new wxButton(this, kInsertField, "&Insert Field..."), 0, wxLEFT, 6);
    sizer->Add(editRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_skipVideo = new wxCheckBox(this, kSkipVideo, "&Keep the names of sound and video files");
    sizer->Add(m_skipVideo, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    m_previewLabel = new wxStaticText(this, kPreviewLabel, "Preview:");
    previewRow->Add(m_previewLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_preview = new wxStaticText(this, kPreview, wxString(), wxDefaultPosition, wxSize(260, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    previewRow->Add(m_preview, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    sizer->Add(previewRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_INIT_DIALOG, &CRenameTemplatesEditorDlg::OnInitDialog, this);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { LoadSelection(); }, kNames);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { StoreEdits(); }, kTemplateEdit);
    m_edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        StoreEdits();
        // The text control needs the focus event for its own work, so it must be passed on after
        // the edit is stored.
        event.Skip();
    });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { StoreEdits(); }, kSkipVideo);
    Bind(wxEVT_BUTTON, &CRenameTemplatesEditorDlg::OnInsertField, this, kInsertField);
    Bind(wxEVT_BUTTON, &CRenameTemplatesEditorDlg::OnNew, this, kNew);
    Bind(wxEVT_BUTTON, &CRenameTemplatesEditorDlg::OnDelete, this, kDelete);
    Bind(wxEVT_BUTTON, &CRenameTemplatesEditorDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Skipped before the early return, so that the normal handling of the event goes on
        // whether or not test events are enabled.
        event.Skip();
        if (!event.IsShown() || !test_events::Enabled()) return;
        // Where New is in the client area, for the programs' tests to press it.
        const wxPoint middle = m_new->GetPosition() + m_new->GetSize() / 2;
        test_events::Event("rename templates editor shown")
            .Add("selected", win::WideToUtf8(CurrentName()))
            .Add("preview", IsPreviewShown())
            .Add("newX", middle.x)
            .Add("newY", middle.y);
    });
}

CRenameTemplatesEditorDlg::~CRenameTemplatesEditorDlg() = default;

std::wstring CRenameTemplatesEditorDlg::GetPreview() const { return m_preview->GetLabel().ToStdWstring(); }

bool CRenameTemplatesEditorDlg::IsPreviewShown() const { return m_preview->IsShown() && m_previewLabel->IsShown(); }

void CRenameTemplatesEditorDlg::OnInitDialog(wxInitDialogEvent&) {
    // Both maps stay empty when there are no options or the lock yields no group, and the dialog
    // then opens without templates.
    RenameTemplateMap current, builtIn;
    if (m_options) {
        auto acquire = m_options->GetAcquireOptions();
        auto locked = acquire.Lock();
        if (CAcquireOptions* group = locked.Get()) {
            group->GetRenameTemplates(current);
            group->GetDefaultRenameTemplates(builtIn);
        }
    }
    // Made even from empty maps, because FillNames, LoadSelection and the button handlers use the
    // set without testing the pointer.
    m_templates = std::make_unique<CRenameTemplateSet>(std::move(current), std::move(builtIn));
    // A camera's files are named as it lists them: no preview of a sample.
    const bool preview =
        !m_sample.IsNull() && !(m_session && m_session->GetSourceKind() == CImportFileListModel::kCameraSource);
    m_previewLabel->Show(preview);
    m_preview->Show(preview);
    FillNames(m_selectedName);
    Layout();
}

// Rebuilds the list from the set and selects the given name, or the first entry when that name is
// not there. Selecting from code sends no choice event, so LoadSelection is called here to bring
// the controls up to date.
void CRenameTemplatesEditorDlg::FillNames(const std::wstring& select) {
    m_names->Clear();
    for (const std::wstring& name : m_templates->GetNames()) m_names->Append(name);
    // The search minds case: "trip" does not find "Trip", and entry 0 is then selected.
    const int found = m_names->FindString(select, true);
    if (m_names->GetCount() != 0) m_names->SetSelection(found == wxNOT_FOUND ? 0 : found);
    LoadSelection();
}

std::wstring CRenameTemplatesEditorDlg::CurrentName() const {
    const int selection = m_names->GetSelection();
    return selection == wxNOT_FOUND ? std::wstring() : m_names->GetString(unsigned(selection)).ToStdWstring();
}

void CRenameTemplatesEditorDlg::LoadSelection() {
    const TRenameTemplate* selected = m_templates->Find(CurrentName());
    // Set without a text event: the copy already holds what the controls show.
    m_edit->ChangeValue(selected ? selected->templ : std::wstring());
    m_skipVideo->SetValue(selected && selected->skipVideo != 0);
    // With no template selected, the controls that act on one are disabled and New stays usable.
    // The Insert Field button is looked up by its id because no member holds it.
    for (wxWindow* control : {static_cast<wxWindow*>(m_edit), static_cast<wxWindow*>(m_skipVideo),
                              FindWindow(kInsertField), static_cast<wxWindow*>(m_delete)})
        control->Enable(selected != nullptr);
    m_names->Refresh();
    // Emptied first because RefreshPreview leaves the label alone when it has no template, no
    // sample or no result; the name made for the previous template would otherwise stay.
    m_preview->SetLabel(wxString());
    RefreshPreview();
}

void CRenameTemplatesEditorDlg::StoreEdits() {
    // Text and focus events can arrive before OnInitDialog has built the set, when there is
    // nothing to store into.
    if (!m_templates) return;
    m_templates->Update(CurrentName(), m_edit->GetValue().ToStdWstring(), m_skipVideo->GetValue());
    RefreshPreview();
}

void CRenameTemplatesEditorDlg::RefreshPreview() {
    const TRenameTemplate* selected = m_templates->Find(CurrentName());
    if (!selected || m_sample.IsNull()) return;
    // Starts from the text now shown. When no preview can be made, the label is not touched, so an
    // edit that gives no result keeps the last name on show.
    std::wstring preview = m_preview->GetLabel().ToStdWstring();
    // The renamer the import applies, so that the preview is the name the file will get.
    if (PreviewRenameTemplate(m_sample, *selected, ImportRenameTemplateBuilder(m_options), preview))
        m_preview->SetLabel(preview);
}

void CRenameTemplatesEditorDlg::OnInsertField(wxCommandEvent&) {
    std::wstring tokens;
    if (!PickMetadataFieldTokens(m_manager, this, tokens)) return;
    // In place of the selection, as typing would put it, so that undo takes it back.
    m_edit->WriteText(tokens);
    m_edit->SetFocus();
}

// Callback of the name dialog. The user data must point to a vector of the names already taken,
// which has to live as long as the dialog runs. A refusal code of 0 accepts the name; any other
// code is also the id of the text that tells the user why.
bool CRenameTemplatesEditorDlg::ValidateName(const std::wstring& name, CSettingNameDlg& dialog, void* userData) {
    const unsigned refusal = CheckRenameTemplateName(name, *static_cast<const std::vector<std::wstring>*>(userData));
    if (refusal == 0) return true;
    const wchar_t* fallback = refusal == kRenameTemplateEmptyNameText ? L"Please enter a name for the template."
                                                                      : L"A template of that name exists already.";
    ShowMessageBox(&dialog, Text(refusal, fallback), dialog.GetTitle().ToStdWstring(), MB_OK | MB_ICONINFORMATION);
    return false;
}

void CRenameTemplatesEditorDlg::OnNew(wxCommandEvent&) {
    // A local copy whose address the dialog passes to ValidateName; it lives until the modal
    // dialog has closed.
    std::vector<std::wstring> names = m_templates->GetNames();
    CSettingNameDlg dialog(Text(kNewText, L"New Template"), &ValidateName, &names, this);
    // A cancelled dialog, or a name the set does not take, leaves the list and the selection as
    // they were.
    if (dialog.ShowModal() != wxID_OK || !m_templates->Add(dialog.m_name)) return;
    // The list is searched for whole entries, so a name with spaces at its ends would not match
    // its trimmed entry and the first template would be selected instead.
    FillNames(TrimRenameTemplateName(dialog.m_name));
    m_edit->SetFocus();
}

void CRenameTemplatesEditorDlg::OnDelete(wxCommandEvent&) {
    const int selection = m_names->GetSelection();
    const std::wstring name = CurrentName();
    if (selection == wxNOT_FOUND) return;
    // Tested before the question is asked, so that the user is not made to confirm a deletion that
    // is then refused.
    if (m_templates->IsBuiltIn(name)) {
        ShowMessageBox(this, Text(kBuiltInDeleteText, L"A built-in template cannot be deleted."),
                       GetTitle().ToStdWstring(), MB_OK | MB_ICONWARNING);
        return;
    }
    wxString question = Text(kDeleteQuestion, L"Do you want to delete the template \"%1\"?");
    question.Replace(L"%1", name);
    if (ShowMessageBox(this, question.ToStdWstring(), GetTitle().ToStdWstring(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The name was read before the entry goes, as CurrentName would afterwards give another
    // template or none.
    m_templates->Remove(name);
    m_names->Delete(unsigned(selection));
    const int count = int(m_names->GetCount());
    // The next template moves into the freed place and is selected; after the last one is deleted,
    // the one before it is. With 3 entries, deleting index 2 leaves a count of 2 and selects 1,
    // while deleting index 0 selects 0 again. With none left, LoadSelection empties and disables
    // the controls.
    if (count != 0) m_names->SetSelection(selection < count ? selection : count - 1);
    LoadSelection();
}

void CRenameTemplatesEditorDlg::OnOK(wxCommandEvent&) {
    // OK can be reached by the keyboard without the edit losing the focus, so the controls are
    // stored once more before the set is committed.
    StoreEdits();
    std::wstring selected = CurrentName();
    // Commit uses this to get a new name for a built-in template that was changed. The names in
    // use are taken by value, so their address stays good while the dialog is open. The name is
    // written only when the dialog is accepted; false means that the user cancelled.
    const auto ask = [this](const std::wstring& builtInName, std::vector<std::wstring> used, std::wstring& name) {
        CSettingNameDlg dialog(Text(kNewText, L"New Template"), &ValidateName, &used, this);
        dialog.SetHintText(Text(kBuiltInChangedText, L"A built-in template cannot be changed. Please enter a new name."));
        dialog.SetShowHint(true);
        dialog.m_name = builtInName;
        if (dialog.ShowModal() != wxID_OK) return false;
        name = dialog.m_name;
        return true;
    };
    // A cancelled name keeps the editor open with every change.
    if (!m_templates->Commit(ask, selected)) return;
    // Reached only after a successful Commit, so a cancelled name never leaves half of the changes
    // in the options. The lock ends with this block, before the dialog closes.
    if (m_options) {
        auto acquire = m_options->GetAcquireOptions();
        auto locked = acquire.Lock();
        if (CAcquireOptions* group = locked.Get()) group->SetRenameTemplates(m_templates->GetTemplates());
    }
    // Kept in the member from which OnInitDialog takes its first selection.
    m_selectedName = selected;
    EndModal(wxID_OK);
}
