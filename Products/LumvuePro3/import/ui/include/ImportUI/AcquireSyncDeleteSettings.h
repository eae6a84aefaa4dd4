// What becomes of the files on a memory card once they are acquired (template 190): keep them,
// choose which go, delete them all, or delete by a policy (keep a share of the card free, keep room
// for a number of pictures, or delete files older than an age). The policy's controls work only
// while the policy is chosen. OK refuses a number that is not an integer and stays open.
#pragma once

#include <wx/dialog.h>

#include "Import/AcquireSyncSettings.h"

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class CAcquireSyncDeleteSettings : public wxDialog {
public:
    static constexpr int kTemplateID = 190;
    // The delete choices in their order: keep, choose, all, by the policy.
    static constexpr int kChoiceIds[4] = {3559, 3642, 3530, 3567};
    static constexpr int kPolicyIds[3] = {3632, 3635, 3637};
    static constexpr int kPercentId = 3641, kPicturesId = 3538, kAgeId = 3640, kAgeUnitId = 3434,
                         kPercentLabelId = 10339, kPicturesLabelId = 10340, kHelpId = 3735;
    static constexpr unsigned kHelpTopic = 13260;

    CAcquireSyncDeleteSettings(wxWindow* parent, AcquireSyncSettings* settings);

    // Whether the policy's controls are enabled (they follow radio 3567).
    bool ArePolicyControlsEnabled() const;
    // The text of the framework's integer transfer refusing a number.
    static constexpr const wchar_t* kNotAnInteger = L"Please enter an integer.";

private:
    void UpdateControls();
    void OnOK(wxCommandEvent& event);

    AcquireSyncSettings* m_settings;
    wxRadioButton* m_choices[4] = {};
    wxRadioButton* m_policies[3] = {};
    wxTextCtrl* m_percent = nullptr;
    wxTextCtrl* m_pictures = nullptr;
    wxTextCtrl* m_age = nullptr;
    wxChoice* m_ageUnit = nullptr;
};

// `text` as an int32 in the C locale: blanks around it allowed, a sign, digits; nothing else.
bool ParseDialogInteger(const std::wstring& text, int32_t& value);
