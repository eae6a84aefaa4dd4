/*
 * Shows two modal dialogs: an invitation to sign up for the community, and a warning about
 * multisession discs. RunJoinCommunity asks the dialog whether it is due, shows it, and hands the
 * resulting XML to the caller's upload function. The dialog itself checks the fields and stores
 * under its key path whether and when the user answered. ShowMultisessionWarning reads its switch
 * from the burn basket options and writes the user's choice back after the dialog closes.
 */
#include "BrowserUI/JoinCommunityDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Browser/JoinSignup.h"
#include "ControlsUI/Label.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Options/BurnBasketOptions.h"
#include "Options/Options.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"
#include "Win/CaseFold.h"

namespace {

constexpr unsigned kCaption = 1034, kThanksText = 2123, kNoServiceText = 21265;

}  // namespace

// The language is compared without regard to case, so "en" and "EN" both count as English; the
// result decides on the newsletter box here and in OnOK.
CJoinCommunityDlg::CJoinCommunityDlg(const std::wstring& keyPath, wxWindow* parent, const std::wstring& language)
    : wxDialog(parent, kTemplate, "Join the Lumvue Community"),
      keyPath_(keyPath),
      english_(win::EqualsNoCase(language, L"EN")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Sign up to hear about new versions, tips and offers.\n"
                                "We will not give your address to anybody else."),
               0, wxALL, 12);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    firstNameEdit_ = new wxTextCtrl(this, kFirstNameEdit, "", wxDefaultPosition, wxSize(240, -1));
    emailEdit_ = new wxTextCtrl(this, kEmailEdit, "", wxDefaultPosition, wxSize(240, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, "&First name:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(firstNameEdit_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&E-mail address:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(emailEdit_, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    newslettersCheck_ = new wxCheckBox(this, kNewslettersCheck, "Send me the &newsletters as well");
    sizer->Add(newslettersCheck_, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    // Hidden before the sizer is fitted, so the box takes up no room in other languages.
    newslettersCheck_->Show(english_);
    link_ = new CLabel(this, kLink, "What the community offers");
    // The community's page: a web address, opened through the desktop's safe opener.
    link_->SetLink(true, false)
        .SetLinkURL(LoadResourceString(nullptr, kSignupPageAddress))
        .SetFontUnderline(true)
        .SetLinkCursor(wxCursor(wxCURSOR_HAND))
        .SetTransparent(true);
    // Measured from the label's own text, so the link is not cut off; the 4 leaves a little slack.
    link_->SetMinSize(wxSize(link_->GetTextExtent(link_->GetText()).x + 4, 20));
    sizer->Add(link_, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    dontShowCheck_ = new wxCheckBox(this, kDontShowCheck, "&Do not ask me again");
    sizer->Add(dontShowCheck_, 0, wxALL, 12);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK, "Sign &Up");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Not Now"));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    // Escape and the title bar's close button end the dialog as Cancel does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    // Turns off the built-in Escape handling, which leaves the key to the hook below and so to
    // OnCancel, where the answer is stored.
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) OnCancel();
        else event.Skip();
    });
    firstNameEdit_->SetFocus();
}

bool CJoinCommunityDlg::ShouldShow(const std::wstring& language) const {
    return ShouldShowSignup(language, keyPath_, SignupNow());
}

std::wstring CJoinCommunityDlg::BuildSignupXML() const { return BuildSignupXml(firstName_, email_, newsletters_); }

// Leaves out the newsletter box, which OnOK reads by itself and just for English. A cancelled
// dialog needs the fields for dontShow_ alone.
void CJoinCommunityDlg::ReadFields() {
    firstName_ = firstNameEdit_->GetValue().ToStdWstring();
    email_ = emailEdit_->GetValue().ToStdWstring();
    dontShow_ = dontShowCheck_->GetValue();
}

// A text id other than 0 means that a field was refused: the user sees that text, the focus goes
// to the field at fault, and the dialog stays open with nothing stored. Otherwise the answer is
// stored before the dialog ends, thus before the upload is tried.
void CJoinCommunityDlg::OnOK() {
    ReadFields();
    const SignupCheck check = CheckSignupFields(firstName_, email_);
    if (check.textId != 0) {
        MessageBoxIDs(nullptr, this, check.textId, kCaption, MB_OK | MB_ICONWARNING);
        (check.focus == SignupField::kFirstName ? firstNameEdit_ : emailEdit_)->SetFocus();
        test_events::Event("signup refused").Add("text", int(check.textId));
        return;
    }
    if (english_) newsletters_ = newslettersCheck_->GetValue();
    // Signed up: never offered again.
    dontShow_ = true;
    WriteSignupValues(keyPath_, 1, SignupNow());
    EndModal(wxID_OK);
}

// Stores the time even when the box is not ticked, so ShouldShow can take this refusal into
// account. The flag is 1 with the box ticked, otherwise 0.
void CJoinCommunityDlg::OnCancel() {
    ReadFields();
    WriteSignupValues(keyPath_, dontShow_ ? 1 : 0, SignupNow());
    // EndModal is valid just for a dialog run by ShowModal.
    if (IsModal()) EndModal(wxID_CANCEL);
}

// Returns whether the dialog was shown, not whether the user signed up: Cancel, a missing service
// and a failed upload all give true. The dialog object is built first because ShouldShow is its
// member; it stays invisible if the answer is no.
bool RunJoinCommunity(const std::wstring& keyPath, const std::wstring& language, wxWindow* parent,
                      const SignupUpload& upload) {
    CJoinCommunityDlg dialog(keyPath, parent, language);
    if (!dialog.ShouldShow(language)) return false;
    test_events::Event("signup shown").Add("language", win::WideToUtf8(language));
    if (dialog.ShowModal() != wxID_OK) return true;
    // The service reports its own failures; without one the user learns that nothing was sent
    // (the sign-up is not offered again, as after any OK).
    if (!upload) {
        MessageBoxIDs(nullptr, parent, kNoServiceText, kCaption, MB_OK | MB_ICONWARNING);
        return true;
    }
    // The dialog is closed by now but the object still exists, so the XML is built from the values
    // that OnOK kept. Thanks are given just when the upload reports success.
    if (upload(dialog.BuildSignupXML())) MessageBoxIDs(nullptr, parent, kThanksText, kCaption, MB_OK | MB_ICONINFORMATION);
    return true;
}

CNorrithMultisessionDlg::CNorrithMultisessionDlg(wxWindow* frame, std::function<void()> showOptions)
    : wxDialog(frame, kTemplate, "Multisession Discs") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "A multisession disc can hold several sessions. Only the last session is\n"
                                "catalogued; pictures written in earlier sessions may not be found.\n"
                                "The disc options decide which drives are read for catalogued discs."),
               0, wxALL, 12);
    dontShowCheck_ = new wxCheckBox(this, kDontShowCheck, "&Do not show this warning again");
    sizer->Add(dontShowCheck_, 0, wxLEFT | wxRIGHT, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* options = new wxButton(this, kOptionsButton, "Disc &Options...");
    // Without the frame's options command the button would do nothing: it is off.
    options->Enable(bool(showOptions));
    options->Bind(wxEVT_BUTTON, [showOptions = std::move(showOptions)](wxCommandEvent&) {
        if (showOptions) showOptions();
    });
    buttons->Add(options, 0);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);
    // Escape counts as OK, the one way out of this dialog, so the tick box is honoured either way.
    SetEscapeId(wxID_OK);
}

bool CNorrithMultisessionDlg::DontShowAgain() const { return dontShowCheck_->GetValue(); }

// Does nothing without burn basket options or when the warning is switched off. Each Lock() is a
// temporary that ends with its own expression, so none is held while the dialog is open and the
// options command can run from it.
void ShowMultisessionWarning(COptions& options, wxWindow* frame, std::function<void()> showOptions) {
    auto burn = options.GetBurnBasketOptions();
    if (!burn || !burn.Lock()->m_showMultiSessionWarning) return;
    CNorrithMultisessionDlg dialog(frame, std::move(showOptions));
    dialog.ShowModal();
    // The stored flag is the reverse of the tick: ticked writes 0 and silences the warning,
    // unticked writes 1.
    burn.Lock()->m_showMultiSessionWarning = dialog.DontShowAgain() ? 0 : 1;
    test_events::Event("multisession warning").Add("again", !dialog.DontShowAgain());
}
