// The import's advanced options (template 21667), opened by the import dialog's button 21676:
// which date the imported files get (the date taken, the file's, or a fixed date and time), and
// whether the files of a RAW+JPEG pair go together or one of them into a subfolder. It works on
// the session directly: the radios change it at once, OK stores the subfolder's name and the
// fixed date, and Cancel puts back what the session had when the dialog was made.
#pragma once

#include <string>

#include <wx/dialog.h>

class CImportSession;
class wxDatePickerCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CImportAdvDialog : public wxDialog {
public:
    static constexpr int kTemplateId = 21667, kDateMode0 = 21663, kDateMode1 = 21665, kDateMode2 = 21666,
                         kPickerId = 21669, kCompanion0 = 21671, kCompanion1 = 21672, kCompanion2 = 21673,
                         kNameId = 21664, kNameLabelId = 21696;
    static constexpr unsigned kProposedNameText = 21661, kBadNameText = 21662;

    CImportAdvDialog(CImportSession* session, wxWindow* parent);

    wxDatePickerCtrl* GetDatePicker() const { return m_date; }
    wxTimePickerCtrl* GetTimePicker() const { return m_time; }
    wxTextCtrl* GetNameBox() const { return m_name; }
    // What a click on one of the six radios does (the id of the radio).
    void ClickRadio(int id);

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void EnableName(bool on);
    wxRadioButton* Radio(int id) const;

    CImportSession* m_session;
    wxDatePickerCtrl* m_date = nullptr;
    wxTimePickerCtrl* m_time = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxStaticText* m_nameLabel = nullptr;
    int m_dateMode, m_companionMode;
    const int m_savedDateMode, m_savedCompanionMode;
    const std::wstring m_savedName;
};
