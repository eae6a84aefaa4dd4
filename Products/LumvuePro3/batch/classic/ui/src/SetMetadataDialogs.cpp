#include "BatchClassicUI/SetMetadataDialogs.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassic/BatchSetMetadata.h"
#include "BatchClassic/SetMetadataStore.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

// ---- the new template ---------------------------------------------------------------------------

CBatchSetMetadataNewTemplateDialog::CBatchSetMetadataNewTemplateDialog(CBatchSetMetadata* operation,
                                                                       wxWindow* parent)
    : wxDialog(parent, kDialogID, BatchText(kTextSetMetadataCaption, L"Set Metadata")), m_operation(operation) {
    SetName("NewTemplateDialog");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_STATIC, L"&Template name:"), 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    m_nameEdit = new wxTextCtrl(this, kNameEdit, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(280, -1)));
    m_nameEdit->SetMaxLength(BatchSetMetadataStore::kTemplateNameLimit);
    top->Add(m_nameEdit, 0, wxEXPAND | wxALL, FromDIP(12));
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(top);
    m_nameEdit->SetFocus();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (StoreTemplate()) EndModal(wxID_OK);
    }, wxID_OK);
}

bool CBatchSetMetadataNewTemplateDialog::StoreTemplate() {
    m_name = Trimmed(m_nameEdit->GetValue().ToStdWstring());
    if (m_name.empty()) {
        MessageBoxIDs(nullptr, this, kTextTemplateNameEmpty, kTextTemplateCaption, MB_OK | MB_ICONERROR);
        return false;
    }
    // One key per template: a backslash would open a deeper one.
    if (!BatchSetMetadataStore::IsTemplateName(m_name)) {
        MessageBoxCaptionID(nullptr, this, L"A template name cannot hold a backslash (\\).", kTextTemplateCaption,
                            MB_OK | MB_ICONERROR);
        return false;
    }
    if (!m_operation) return false;
    if (m_operation->SaveTemplate(m_name, false)) return true;
    if (MessageBoxIDs(nullptr, this, kTextTemplateExists, kTextTemplateCaption, MB_YESNO) != IDYES) return false;
    return m_operation->SaveTemplate(m_name, true) != 0;
}

// ---- the stored texts ---------------------------------------------------------------------------

CStoredTextEditorDialog::CStoredTextEditorDialog(ITextList* texts, wxWindow* parent)
    : wxDialog(parent, kDialogID, L"Stored Text", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_texts(texts) {
    SetName("StoredTextEditorDialog");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_STATIC, L"&New text:"), 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    auto* entry = new wxBoxSizer(wxHORIZONTAL);
    m_edit = new wxTextCtrl(this, kNewTextEdit, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(260, -1)));
    entry->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
    m_add = new wxButton(this, kAddButton, L"&Add");
    entry->Add(m_add, 0, wxLEFT, FromDIP(6));
    top->Add(entry, 0, wxEXPAND | wxALL, FromDIP(12));
    top->Add(new wxStaticText(this, wxID_STATIC, L"&Stored texts:"), 0, wxLEFT | wxRIGHT, FromDIP(12));
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, kTextList, wxDefaultPosition, FromDIP(wxSize(260, 180)), 0, nullptr,
                           wxLB_SINGLE | wxLB_HSCROLL);
    listRow->Add(m_list, 1, wxEXPAND);
    m_remove = new wxButton(this, kRemoveButton, L"&Remove");
    listRow->Add(m_remove, 0, wxLEFT | wxALIGN_TOP, FromDIP(6));
    top->Add(listRow, 1, wxEXPAND | wxALL, FromDIP(12));
    top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(top);

    std::vector<std::wstring> stored;
    if (m_texts) m_texts->CopyTexts(stored);
    for (const std::wstring& text : stored) m_list->Append(text);
    if (!m_list->IsEmpty()) m_list->SetSelection(0);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Remove(); });
    UpdateButtons();
    m_edit->SetFocus();
}

void CStoredTextEditorDialog::UpdateButtons() {
    const int maximum = m_texts ? m_texts->GetMaxCount() : 0;
    m_add->Enable(int(m_list->GetCount()) < maximum && !m_edit->IsEmpty());
    m_remove->Enable(!m_list->IsEmpty());
}

void CStoredTextEditorDialog::Add() {
    // Add is greyed at the maximum, but a key press may come first.
    const std::wstring text = m_edit->GetValue().ToStdWstring();
    if (m_texts && !text.empty() && int(m_list->GetCount()) < m_texts->GetMaxCount() && m_texts->AddText(text))
        m_list->Append(text);
    if (!m_list->IsEmpty()) m_list->SetSelection(int(m_list->GetCount()) - 1);
    m_edit->Clear();
    m_edit->SetFocus();
    UpdateButtons();
}

void CStoredTextEditorDialog::Remove() {
    const int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND || !m_texts) return;
    const wxString text = m_list->GetString(unsigned(selected));
    m_texts->RemoveText(text.ToStdWstring());
    // The list drops every entry of the text: the box shows what it still holds.
    for (int i = int(m_list->GetCount()) - 1; i >= 0; --i)
        if (m_list->GetString(unsigned(i)) == text) m_list->Delete(unsigned(i));
    if (!m_list->IsEmpty()) m_list->SetSelection(std::min(selected, int(m_list->GetCount()) - 1));
    UpdateButtons();
}
