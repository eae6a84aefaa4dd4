// Two small boxes that carry a "do not show again" check box. `CNoShowMessageBox` (dialog 7700)
// can keep the choice itself in the application profile (Controls/ProfileValues.h) and then stays
// away once ticked; `COkCancelNoShowMessageBox` (dialog 31000) asks OK or Cancel and leaves the
// choice to its caller, optionally greying Cancel while the box is ticked.
#pragma once

#include "Win/WinTypes.h"

#include <wx/dialog.h>

#include <string>

class wxButton;
class wxCheckBox;
class wxStaticBitmap;
class wxStaticText;

// System icons by their numbers; other numbers are icon groups of the resource modules.
inline constexpr UINT IDI_APPLICATION_ID = 32512, IDI_HAND_ID = 32513, IDI_QUESTION_ID = 32514,
                      IDI_EXCLAMATION_ID = 32515, IDI_ASTERISK_ID = 32516;

class CNoShowMessageBox : public wxDialog {
public:
    enum { IDD = 7700, IDC_TEXT = 7701, IDC_CHECK = 7702, IDC_ICON = 7703 };

    CNoShowMessageBox(wxWindow* parent, const wchar_t* text, const wchar_t* caption, const wchar_t* section,
                      const wchar_t* entry, UINT icon);
    CNoShowMessageBox(wxWindow* parent, UINT textId, UINT captionId, const wchar_t* section, const wchar_t* entry,
                      UINT icon);
    // No profile: the caller reads the choice afterwards.
    CNoShowMessageBox(wxWindow* parent, UINT textId, UINT captionId, UINT icon);

    // With a profile whose entry is non-zero nothing is shown (IDOK); otherwise beeps and runs
    // the box modally.
    int ShowUnlessSuppressed();
    int GetDontShowAgain() const { return m_dontShow; }
    wxCheckBox* CheckBox() const { return m_check; }

private:
    void Build(wxWindow* parent, UINT icon);
    void OnCheck();

    std::wstring m_text, m_caption, m_section, m_entry;
    bool m_useProfile = false;
    int m_dontShow = 0;
    wxCheckBox* m_check = nullptr;
};

class COkCancelNoShowMessageBox : public wxDialog {
public:
    enum { IDD = 31000, IDC_TEXT = 31001, IDC_CHECK = 31002, IDC_ICON = 31003, IDS_YES = 31004, IDS_NO = 31005 };

    COkCancelNoShowMessageBox(UINT textId, UINT checkTextId, UINT captionId, UINT icon, BOOL dontShow,
                              wxWindow* parent, BOOL yesNoLabels, BOOL lockCancel);
    COkCancelNoShowMessageBox(const wchar_t* text, const wchar_t* checkText, const wchar_t* caption, UINT icon,
                              BOOL dontShow, wxWindow* parent, BOOL yesNoLabels, BOOL lockCancel);

    // IDOK or IDCANCEL.
    int DoModal();
    int GetDontShowAgain() const { return m_dontShow; }
    wxCheckBox* CheckBox() const { return m_check; }
    wxButton* CancelButton() const { return m_cancel; }

private:
    void Build(wxWindow* parent, const std::wstring& text, const std::wstring& checkText, const std::wstring& caption,
               UINT icon, bool yesNoLabels);
    void OnCheck();

    int m_dontShow;
    bool m_lockCancel;
    wxCheckBox* m_check = nullptr;
    wxButton* m_cancel = nullptr;
};

// Ticks or unticks a box's check box as a click does (tests and scripted runs).
void ClickNoShowCheckBox(wxCheckBox* check, bool value);
