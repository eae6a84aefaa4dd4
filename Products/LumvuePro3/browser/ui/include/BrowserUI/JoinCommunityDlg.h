// The newsletter sign-up offered at start, and the warning about multisession discs shown before
// a disc is catalogued.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

class CLabel;
class wxCheckBox;
class wxTextCtrl;

class CJoinCommunityDlg : public wxDialog {
public:
    static constexpr int kTemplate = 10544;
    static constexpr int kFirstNameEdit = 10553, kEmailEdit = 10551, kLink = 10552, kDontShowCheck = 3488,
                         kNewslettersCheck = 3493;

    // `keyPath`: the key under HKEY_CURRENT_USER that holds the sign-up's values.
    CJoinCommunityDlg(const std::wstring& keyPath, wxWindow* parent, const std::wstring& language);

    // Whether the sign-up is offered now, for the program's language (see ShouldShowSignup).
    bool ShouldShow(const std::wstring& language) const;
    // The text sent to the service after OK.
    std::wstring BuildSignupXML() const;

    const std::wstring& FirstName() const { return firstName_; }
    const std::wstring& Email() const { return email_; }
    bool WantsNewsletters() const { return newsletters_; }
    bool IsEnglish() const { return english_; }
    wxTextCtrl* FirstNameEdit() const { return firstNameEdit_; }
    wxTextCtrl* EmailEdit() const { return emailEdit_; }
    wxCheckBox* NewslettersCheck() const { return newslettersCheck_; }
    wxCheckBox* DontShowCheck() const { return dontShowCheck_; }
    CLabel* Link() const { return link_; }

private:
    void ReadFields();
    void OnOK();
    void OnCancel();

    std::wstring keyPath_;
    bool english_;
    std::wstring firstName_, email_;
    bool dontShow_ = false;
    bool newsletters_ = false;
    wxTextCtrl* firstNameEdit_ = nullptr;
    wxTextCtrl* emailEdit_ = nullptr;
    wxCheckBox* dontShowCheck_ = nullptr;
    wxCheckBox* newslettersCheck_ = nullptr;
    CLabel* link_ = nullptr;
};

// The frame's run of the sign-up at start: the dialog when its rule holds, then the sign-up sent
// through `upload` and thanked for when the service took it; without a service (none) the user
// is told nothing could be sent. True when the dialog was shown.
using SignupUpload = std::function<bool(const std::wstring& xml)>;
bool RunJoinCommunity(const std::wstring& keyPath, const std::wstring& language, wxWindow* parent,
                      const SignupUpload& upload);

class CNorrithMultisessionDlg : public wxDialog {
public:
    static constexpr int kTemplate = 10545;
    static constexpr int kDontShowCheck = 10540, kOptionsButton = 10565;

    // `showOptions` runs the frame's command 10532 (the disc options) for the button.
    CNorrithMultisessionDlg(wxWindow* frame, std::function<void()> showOptions);
    bool DontShowAgain() const;
    wxCheckBox* DontShowCheck() const { return dontShowCheck_; }

private:
    wxCheckBox* dontShowCheck_ = nullptr;
};

class COptions;

// Before a disc is catalogued: the warning, shown modally while the disc options'
// "ShowMultiSessionWarning" is set; its box stores the opposite into the option. `showOptions`
// runs the frame's command 10532 for the warning's button.
void ShowMultisessionWarning(COptions& options, wxWindow* frame, std::function<void()> showOptions);
