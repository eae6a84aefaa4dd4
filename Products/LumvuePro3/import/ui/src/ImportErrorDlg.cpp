/*
 * Shows the messages of failed imports in a list with an OK button. SetMessages only stores a
 * copy; ShowModal fills the list from it just before the dialog runs, so messages set while it is
 * open wait for the next ShowModal.
 */
#include "ImportUI/ImportErrorDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"

CImportErrorDlg::CImportErrorDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadResourceStringOr(nullptr, kTitleText, L"Import Errors"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                LoadResourceStringOr(nullptr, kIntroText, L"These files could not be imported:")),
               0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_list = new wxListBox(this, kListId, wxDefaultPosition, wxSize(420, 180), 0, nullptr, wxLB_HSCROLL | wxLB_SINGLE);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
}

void CImportErrorDlg::SetMessages(const std::vector<std::wstring>& messages) {
    if (&messages == &m_messages) return;
    m_messages = messages;
}

// Starts from an empty list, so repeated showings do not add up. m_extent ends as the widest
// message in the list's font plus one character, or 0 with no messages: widths of 300 and 410 with
// a character of 7 give 417.
void CImportErrorDlg::FillList() {
    m_list->Clear();
    m_extent = 0;
    wxClientDC dc(m_list);
    dc.SetFont(m_list->GetFont());
    const int average = dc.GetCharWidth();
    for (const std::wstring& message : m_messages) {
        m_list->Append(message);
        m_extent = std::max(m_extent, dc.GetTextExtent(message).GetWidth() + average);
    }
}

int CImportErrorDlg::ShowModal() {
    FillList();
    return wxDialog::ShowModal();
}
