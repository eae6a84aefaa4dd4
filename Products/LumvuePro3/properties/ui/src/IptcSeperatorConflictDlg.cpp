#include "PropertiesUI/IptcSeperatorConflictDlg.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"
#include "Options/Options.h"
#include "Properties/IptcSeparatorConflict.h"

namespace {

wxString Str(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

OptionsPtr<CPropertiesOptions> PropertiesOptionsOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    return options ? options->GetPropertiesOptions() : OptionsPtr<CPropertiesOptions>();
}

CDataManager* ManagerOf(IBrowser* frame, const DirEntryRefCountPtr& item) {
    CDataManager* manager = frame ? frame->GetDataManager() : nullptr;
    return manager ? manager : item ? item->GetDataManager() : nullptr;
}

}  // namespace

CIptcSeperatorConflictDlg::CIptcSeperatorConflictDlg(int32_t field, const DirEntryRefCountPtr& item,
                                                     MetadataValueArray* records, std::vector<uint32_t>* flags,
                                                     wxWindow* parent, IBrowser* frame)
    // No close box: the dialog closes only through OK.
    : wxDialog(parent, kTemplate, "Separators in Values", wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_field(field),
      m_item(item),
      m_records(records),
      m_flags(flags),
      m_frame(frame) {
    CDataManager* manager = ManagerOf(frame, item);
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const IptcConflictSettings settings = ReadConflictSettings(PropertiesOptionsOf(frame), field);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Some values of this field contain a comma or a semicolon, which "
                                                "divide the values when the field is edited:"),
               0, wxALL, 10);
    auto* names = new wxFlexGridSizer(2, 4, 8);
    names->AddGrowableCol(1);
    names->Add(new wxStaticText(this, wxID_ANY, "Field:"));
    m_fieldName = new wxStaticText(this, kFieldName, handler ? wxString(handler->GetFieldName(field)) : wxString());
    names->Add(m_fieldName, 1, wxEXPAND);
    names->Add(new wxStaticText(this, wxID_ANY, "File:"));
    m_itemName = new wxStaticText(this, kItemName, item ? wxString(item->GetName()) : wxString(), wxDefaultPosition,
                                  wxSize(260, -1), wxST_ELLIPSIZE_END);
    names->Add(m_itemName, 1, wxEXPAND);
    sizer->Add(names, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);

    auto* replaceRow = new wxBoxSizer(wxHORIZONTAL);
    m_replace = new wxRadioButton(this, kReplace, "&Replace them with:", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    replaceRow->Add(m_replace, 0, wxALIGN_CENTER_VERTICAL);
    m_replaceChar = new wxTextCtrl(this, kReplaceChar, wxString(settings.replaceChar), wxDefaultPosition,
                                   wxSize(40, -1));
    replaceRow->Add(m_replaceChar, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
    sizer->Add(replaceRow, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_refuse = new wxRadioButton(this, kRefuse, "Do &not edit the field");
    sizer->Add(m_refuse, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_applyToBoth = new wxCheckBox(this, kApplyToBoth, "&Apply to keywords and supplemental categories");
    m_applyToBoth->SetValue(settings.applyToAll != 0);
    sizer->Add(m_applyToBoth, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_dontAskAgain = new wxCheckBox(this, kDontAskAgain, "&Do not ask again");
    sizer->Add(m_dontAskAgain, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);

    if (settings.action == 1)
        m_refuse->SetValue(true);
    else
        m_replace->SetValue(true);
    UpdateEdit();
    m_replace->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEdit(); });
    m_refuse->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEdit(); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (OnOK()) EndModal(wxID_OK);
    });
    // Escape and the window manager's close do nothing.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
    });
    CentreOnParent();
}

void CIptcSeperatorConflictDlg::UpdateEdit() { m_replaceChar->Enable(m_replace->GetValue()); }

bool CIptcSeperatorConflictDlg::OnOK() {
    IptcConflictAnswer answer;
    answer.choice = m_replace->GetValue() ? 0 : m_refuse->GetValue() ? 1 : -1;
    answer.applyToBoth = m_applyToBoth->GetValue();
    answer.dontAskAgain = m_dontAskAgain->GetValue();
    if (answer.choice == 0) {
        const std::wstring text = m_replaceChar->GetValue().ToStdWstring();
        if (const int32_t message = CheckReplacementText(text)) {
            const wchar_t* fallback = message == kReplaceTooLongString ? L"Please enter only one replacement character."
                                      : message == kReplaceMissingString
                                          ? L"Please enter a replacement character."
                                          : L"The replacement character cannot be \",\" or \";\".";
            ShowMessage(Str(UINT(message), fallback));
            m_replaceChar->SetFocus();
            return false;
        }
        answer.replaceChar = text[0];
    }
    bool pairChanged = false;
    MetadataValueArray none;
    std::vector<uint32_t> noFlags;
    m_result = ApplyConflictAnswer(answer, m_item, m_field, m_records ? *m_records : none, m_flags ? *m_flags : noFlags,
                                   PropertiesOptionsOf(m_frame), pairChanged, ManagerOf(m_frame, m_item));
    m_pairChanged = pairChanged ? 1 : 0;
    return true;
}

void CIptcSeperatorConflictDlg::ShowMessage(const wxString& text) {
    wxMessageBox(text, GetTitle(), wxOK | wxICON_EXCLAMATION, this);
}
