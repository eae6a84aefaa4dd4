/*
 * Lets the user pick the first number of a sequence and whether it is counted in numbers or
 * letters. The working state is in m_entry: typing, spin steps and the two radio buttons change
 * it, and ShowText copies its text back to the edit. The results, m_value and m_numbers, start
 * with the values passed in and change only in TransferDataFromWindow.
 */
#include "BatchUI/BatchSequenceNumberOptions.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CBatchProcessSequenceNumberOptions::CBatchProcessSequenceNumberOptions(wxWindow* parent, int32_t start, bool numbers)
    : wxDialog(parent, kSequenceTemplate, L"Sequence Number Options"),
      m_entry(start, numbers),
      m_value(start),
      m_numbers(numbers) {
    SetName("BatchSequenceNumberOptions");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    m_numbersButton = new wxRadioButton(this, kSequenceNumbersButton, L"Count in &numbers (1, 2, 3...)",
                                        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_lettersButton = new wxRadioButton(this, kSequenceLettersButton, L"Count in &letters (A, B, C...)");
    inner->Add(m_numbersButton, 0, wxBOTTOM, 4);
    inner->Add(m_lettersButton, 0, wxBOTTOM, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, L"&Start at:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_edit = new wxTextCtrl(this, kSequenceEdit, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(60, -1)));
    m_spin = new wxSpinButton(this, kSequenceSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The spin only steps; the entry keeps the value and its floor.
    m_spin->SetRange(-1, 1);
    m_spin->SetValue(0);
    row->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(m_spin, 0, wxEXPAND | wxLEFT, 2);
    inner->Add(row, 0, wxEXPAND);
    sizer->Add(inner, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    (numbers ? m_numbersButton : m_lettersButton)->SetValue(true);
    ShowText();
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ChooseNumbers(); }, kSequenceNumbersButton);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ChooseLetters(); }, kSequenceLettersButton);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEdited(); });
    m_spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Spin(1); });
    m_spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Spin(-1); });
    // Back to the middle of the range after each step, so that the next one can go either way;
    // left at 1, the button could not step up again.
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent&) { m_spin->SetValue(0); });
}

// A negative caret puts the insertion point at the end. ChangeValue sends no text event, so
// showing the text does not call OnEdited again.
void CBatchProcessSequenceNumberOptions::ShowText(long caret) {
    m_edit->SetMaxLength(m_entry.MaxLength());
    m_edit->ChangeValue(m_entry.GetText());
    m_edit->SetInsertionPoint(caret < 0 ? m_edit->GetLastPosition() : caret);
}

// The entry may alter what was typed. The edit is rewritten only when the texts differ, with the
// caret the entry returned, so accepted typing leaves the insertion point undisturbed.
void CBatchProcessSequenceNumberOptions::OnEdited() {
    const std::wstring typed = m_edit->GetValue().ToStdWstring();
    const long caret = m_entry.Edit(typed, m_edit->GetInsertionPoint());
    if (m_entry.GetText() != typed) ShowText(caret);
}

void CBatchProcessSequenceNumberOptions::ChooseNumbers() {
    m_numbersButton->SetValue(true);
    m_entry.ShowNumbers();
    ShowText();
}

void CBatchProcessSequenceNumberOptions::ChooseLetters() {
    m_lettersButton->SetValue(true);
    m_entry.ShowLetters();
    ShowText();
}

void CBatchProcessSequenceNumberOptions::Spin(int delta) {
    m_entry.Spin(delta);
    ShowText();
}

// wxDialog calls this when OK is pressed; after Cancel the results still hold the starting values.
bool CBatchProcessSequenceNumberOptions::TransferDataFromWindow() {
    m_value = m_entry.GetValue();
    m_numbers = m_entry.IsNumbers();
    return true;
}
