// How the sequence numbers of the batch output names count: in decimal numbers or in letters,
// from which start value. The output options page opens it with its current start and mode and
// takes both back after OK.
#pragma once

#include <wx/dialog.h>

#include "BatchWizard/SequenceNumberEntry.h"

class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

// The dialog's template and controls.
enum : int {
    kSequenceTemplate = 11026,
    kSequenceNumbersButton = 11066,
    kSequenceLettersButton = 11013,
    kSequenceEdit = 11068,
    kSequenceSpin = 11175,
};

class CBatchProcessSequenceNumberOptions : public wxDialog {
public:
    CBatchProcessSequenceNumberOptions(wxWindow* parent, int32_t start, bool numbers);

    // After OK: the start value the edit held and the mode.
    int32_t GetValue() const { return m_value; }
    bool IsNumbers() const { return m_numbers; }

    // As the user does them.
    void ChooseNumbers();
    void ChooseLetters();
    void Spin(int delta);
    wxTextCtrl* GetEdit() const { return m_edit; }

    bool TransferDataFromWindow() override;

private:
    // The entry's text into the edit without a change notice, the caret at `caret` (-1: the end).
    void ShowText(long caret = -1);
    void OnEdited();

    CSequenceNumberEntry m_entry;
    int32_t m_value;
    bool m_numbers;
    wxRadioButton* m_numbersButton = nullptr;
    wxRadioButton* m_lettersButton = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxSpinButton* m_spin = nullptr;
};
