// The question an acquire run asks when a file it brings in meets a file of the same name: keep
// both (the new one takes a free numbered name), skip the new one, or replace the old one, which
// is confirmed first. The run keeps the accepted choice as its policy (ResolveNameClash).
#pragma once

#include <wx/dialog.h>

#include "Import/AcquireNaming.h"

class wxRadioButton;

class CAcquireDuplicateNameDlg : public wxDialog {
public:
    // The radio group from 3410: keep both, skip, replace.
    static constexpr int kFirstChoice = 3410, kChoiceCount = 3;
    // The confirmation of "replace".
    static constexpr unsigned kConfirmReplaceText = 680;

    explicit CAcquireDuplicateNameDlg(wxWindow* parent);

    // The choice (kClashKeepBoth, kClashSkip, kClashReplace), 0 before OK.
    int GetChoice() const { return m_choice; }
    void SetChoice(int choice);

private:
    void OnOK(wxCommandEvent& event);

    wxRadioButton* m_radios[kChoiceCount] = {};
    int m_choice = kClashKeepBoth;
};

// The clash question of a run as the dialog asks it, over `parent`.
class CAcquireClashDialogQuestion : public IAcquireClashQuestion {
public:
    explicit CAcquireClashDialogQuestion(wxWindow* parent) : m_parent(parent) {}
    bool Ask(int& choice) override;

private:
    wxWindow* m_parent;
};
