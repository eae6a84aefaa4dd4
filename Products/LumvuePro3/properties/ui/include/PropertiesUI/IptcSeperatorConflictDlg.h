// Asks what to do with IPTC list values whose names hold a separator before their field is
// edited: replace the separators by a character, or refuse the edit; for this field or both, and
// whether to ask again. It closes only through OK.
#pragma once

#include <vector>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataValue.h"

class IBrowser;

class CIptcSeperatorConflictDlg : public wxDialog {
public:
    static constexpr int kTemplate = 10451;
    static constexpr int kFieldName = 10542, kItemName = 10543, kReplaceChar = 3442;
    static constexpr int kReplace = 10407, kRefuse = 10409, kApplyToBoth = 3599, kDontAskAgain = 3727;

    CIptcSeperatorConflictDlg(int32_t field, const DirEntryRefCountPtr& item, MetadataValueArray* records,
                              std::vector<uint32_t>* flags, wxWindow* parent, IBrowser* frame);

    // 1: the edit may go on; 0: refused.
    int32_t GetResult() const { return m_result; }
    bool GetPairChanged() const { return m_pairChanged != 0; }
    // Runs the OK button's checks and choice; false when the dialog stays open.
    bool OnOK();

protected:
    virtual void ShowMessage(const wxString& text);

private:
    void UpdateEdit();

    int32_t m_field;
    DirEntryRefCountPtr m_item;
    MetadataValueArray* m_records;
    std::vector<uint32_t>* m_flags;
    IBrowser* m_frame;
    wxStaticText* m_fieldName;
    wxStaticText* m_itemName;
    wxTextCtrl* m_replaceChar;
    wxRadioButton* m_replace;
    wxRadioButton* m_refuse;
    wxCheckBox* m_applyToBoth;
    wxCheckBox* m_dontAskAgain;
    int32_t m_result = 1;
    int32_t m_pairChanged = 0;
};
