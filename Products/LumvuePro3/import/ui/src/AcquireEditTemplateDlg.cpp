/*
 * Lets the user edit a naming template and shows beside it the name it would give to a sample
 * file. The template goes in and out through m_template: it is copied to the edit as the dialog
 * opens, followed at each change of the text, and read once more at OK. The insert buttons write
 * into the same edit, so their text reaches the example by the same path as typing.
 */
#include "ImportUI/AcquireEditTemplateDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Data/DataManager.h"
#include "FoundationUI/HtmlHelp.h"
#include "Import/AcquireNaming.h"
#include "PropertiesUI/PropertyPickers.h"

CAcquireEditTemplateDlg::CAcquireEditTemplateDlg(CDataManager* manager, OptionsPtr<CBrowserOptions> options,
                                                 wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Naming Template"), m_manager(manager), m_options(std::move(options)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Template:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_edit = new wxTextCtrl(this, kTemplateEdit, wxString(), wxDefaultPosition, wxSize(320, -1));
    row->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxButton(this, kInsertCounter, "&#"), 0, wxLEFT, 6);
    row->Add(new wxButton(this, kInsertFields, "&Fields..."), 0, wxLEFT, 6);
    sizer->Add(row, 0, wxEXPAND | wxALL, 10);
    m_caption = new wxStaticText(this, kExampleCaption, "Example:");
    sizer->Add(m_caption, 0, wxLEFT | wxRIGHT, 10);
    // With a fixed width the changing example cannot resize the label; a long name loses its
    // middle, so its start and its end stay readable.
    m_example = new wxStaticText(this, kExample, wxString(), wxDefaultPosition, wxSize(320, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    sizer->Add(m_example, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kHelp, "&Help"), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // The edit is filled when the dialog is shown, not here, because callers set m_template after
    // construction.
    Bind(wxEVT_INIT_DIALOG, &CAcquireEditTemplateDlg::OnInitDialog, this);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { RefreshExample(); }, kTemplateEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { InsertAtCaret(L"#"); }, kInsertCounter);
    Bind(wxEVT_BUTTON, &CAcquireEditTemplateDlg::OnInsertFields, this, kInsertFields);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, kHelp);
    Bind(wxEVT_BUTTON, &CAcquireEditTemplateDlg::OnOK, this, wxID_OK);
}

std::wstring CAcquireEditTemplateDlg::GetExample() const { return m_example->GetLabel().ToStdWstring(); }

bool CAcquireEditTemplateDlg::IsExampleShown() const { return m_caption->IsShown(); }

void CAcquireEditTemplateDlg::OnInitDialog(wxInitDialogEvent&) {
    // ChangeValue sends no text event, so the example has to be refreshed by hand below.
    m_edit->ChangeValue(m_template);
    m_edit->SetInsertionPointEnd();
    m_edit->SetFocus();
    RefreshExample();
}

// Runs at each text change and writes m_template at once, so after a cancel it may hold text that
// was not accepted; callers should read it only after wxID_OK. Without a sample item the caption
// is hidden and the example is blank. Otherwise the name is rendered with the counter at 1.
void CAcquireEditTemplateDlg::RefreshExample() {
    m_template = m_edit->GetValue().ToStdWstring();
    std::wstring example;
    m_caption->Show(!m_sampleItem.IsNull());
    if (!m_sampleItem.IsNull()) RenderAcquireName(m_template, example, m_sampleItem, 1, m_options);
    m_example->SetLabel(example);
    Layout();
}

void CAcquireEditTemplateDlg::InsertAtCaret(const std::wstring& text) {
    // In place of the selection, as typing would put it, so that undo takes it back.
    m_edit->WriteText(text);
    m_edit->SetFocus();
}

void CAcquireEditTemplateDlg::OnInsertFields(wxCommandEvent&) {
    std::wstring tokens;
    // When the picker reports no choice, neither the text nor the selection is touched.
    if (PickMetadataFieldTokens(m_manager, this, tokens)) InsertAtCaret(tokens);
}

void CAcquireEditTemplateDlg::OnOK(wxCommandEvent&) {
    m_template = m_edit->GetValue().ToStdWstring();
    EndModal(wxID_OK);
}
