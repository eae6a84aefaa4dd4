/*
 * Asks what to do with a new file whose name is already in the folder, and returns the answer as a
 * number. The checked radio button's index is that number. OnOK reads it and lets a replacement
 * through only after a second question. CAcquireClashDialogQuestion::Ask wraps one modal run for a
 * caller that only wants a choice, or false on cancel.
 */
#include "ImportUI/AcquireDuplicateNameDlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

CAcquireDuplicateNameDlg::CAcquireDuplicateNameDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "File Already Exists") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "A file of this name is in the folder already."), 0,
               wxLEFT | wxRIGHT | wxTOP, 10);
    // The order matters: a label's index becomes its button's id offset, and the choice that OnOK
    // compares with kClashReplace.
    const wchar_t* labels[kChoiceCount] = {L"&Keep both: give the new file a numbered name",
                                           L"&Skip the new file", L"&Replace the existing file"};
    for (int i = 0; i < kChoiceCount; ++i) {
        m_radios[i] = new wxRadioButton(this, kFirstChoice + i, labels[i], wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0);
        sizer->Add(m_radios[i], 0, wxLEFT | wxRIGHT | wxTOP, 10);
    }
    m_radios[0]->SetValue(true);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CAcquireDuplicateNameDlg::OnOK, this, wxID_OK);
}

void CAcquireDuplicateNameDlg::SetChoice(int choice) {
    m_choice = choice;
    // A number outside the range leaves the checked button as it was, and OnOK then returns that
    // button's index.
    if (choice >= 0 && choice < kChoiceCount) m_radios[choice]->SetValue(true);
}

void CAcquireDuplicateNameDlg::OnOK(wxCommandEvent&) {
    int choice = m_choice;
    for (int i = 0; i < kChoiceCount; ++i)
        if (m_radios[i]->GetValue()) choice = i;
    // Replacing loses the old file: only Yes goes on, No leaves the question open.
    if (choice == kClashReplace &&
        ShowMessageBox(this,
                       LoadResourceStringOr(nullptr, kConfirmReplaceText,
                                            L"The existing file will be deleted and cannot be brought back. Replace it?"),
                       L"File Already Exists", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Stored only after the confirmation, so a No leaves the earlier choice standing.
    m_choice = choice;
    EndModal(wxID_OK);
}

bool CAcquireClashDialogQuestion::Ask(int& choice) {
    CAcquireDuplicateNameDlg dialog(m_parent);
    // On cancel `choice` keeps the caller's value.
    if (dialog.ShowModal() != wxID_OK) return false;
    choice = dialog.GetChoice();
    return true;
}
