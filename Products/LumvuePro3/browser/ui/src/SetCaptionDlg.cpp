/*
 * Asks for a picture's caption and remembers where on the screen the dialog stood. The constructor
 * only builds the controls; what they show is filled in when the dialog is initialised, so the
 * members read there must be set before the dialog is run. The place is kept in two DWORD values
 * under m_appKey in HKEY_CURRENT_USER, read at the start and written on a move.
 */
#include "BrowserUI/SetCaptionDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AppInterface/ILumvueApp.h"
#include "Controls/ProfileValues.h"
#include "Registry/Registry.h"

namespace {

constexpr const wchar_t* kLeftValue = L"SetCaptionDlgLeft";
constexpr const wchar_t* kTopValue = L"SetCaptionDlgTop";

// Returns -1 when the key is null or the value is missing, of another type or of another size. The
// DWORD is read back as signed, so 0xFFFFFFF6 gives -10, a place left of or above the main
// screen's origin.
int ReadPlace(HKEY key, const wchar_t* name) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return -1;
    return int(int32_t(value));
}

}  // namespace

CSetCaptionDlg::CSetCaptionDlg(wxWindow* parent, std::wstring appKey)
    : wxDialog(parent, wxID_ANY, "Caption"), m_appKey(std::move(appKey)) {
    if (m_appKey.empty()) m_appKey = GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_label = new wxStaticText(this, kLabel, "&Caption:");
    sizer->Add(m_label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, kCaptionEdit, wxString(), wxDefaultPosition, wxSize(340, -1));
    sizer->Add(m_edit, 0, wxEXPAND | wxALL, 10);
    m_box = new wxCheckBox(this, kApplyToAll, "&Apply to all selected pictures");
    sizer->Add(m_box, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    Bind(wxEVT_INIT_DIALOG, &CSetCaptionDlg::OnInitDialog, this);
    Bind(wxEVT_MOVE, &CSetCaptionDlg::OnMove, this);
    Bind(wxEVT_BUTTON, &CSetCaptionDlg::OnOK, this, wxID_OK);
}

void CSetCaptionDlg::OnInitDialog(wxInitDialogEvent&) {
    m_edit->ChangeValue(m_caption);
    m_edit->SelectAll();
    m_edit->ShowPosition(m_edit->GetLastPosition());
    m_edit->SetFocus();
    m_label->SetLabel(m_labelText);
    m_box->SetValue(false);
    m_box->Show(m_showApplyToAll != 0);
    Layout();
    // The fit comes after the box is shown or hidden and before the placing, so centring uses the
    // final size.
    GetSizer()->Fit(this);

    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_appKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
    const int left = ReadPlace(key, kLeftValue), top = ReadPlace(key, kTopValue);
    if (key) RegCloseKey(key);
    // Only the pair (-1, -1) centres; any other place is taken as it is stored.
    if (left == -1 && top == -1)
        CentreOnParent();
    else
        Move(left, top, wxSIZE_ALLOW_MINUS_ONE);
    // The toolkit may report the first placement later, as a move: it is not the user's.
    m_stored = GetPosition();
    // Until this is set OnMove stores nothing, so the placing above cannot overwrite the stored
    // place.
    m_placed = 1;
}

void CSetCaptionDlg::OnMove(wxMoveEvent& event) {
    event.Skip();
    if (!m_placed || !IsShown()) return;
    const wxPoint at = GetPosition();
    if (at == m_stored) return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_appKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const DWORD left = DWORD(at.x), top = DWORD(at.y);
    // m_stored moves on only when both values were written; after a failure the next move event
    // tries again.
    if (RegSetValueExW(key, kLeftValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&left), sizeof left) ==
            ERROR_SUCCESS &&
        RegSetValueExW(key, kTopValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&top), sizeof top) == ERROR_SUCCESS)
        m_stored = at;
    RegCloseKey(key);
}

void CSetCaptionDlg::OnOK(wxCommandEvent&) {
    m_caption = m_edit->GetValue().ToStdWstring();
    // A hidden box gives 0, whatever it holds.
    m_applyToAll = m_showApplyToAll && m_box->GetValue() ? 1 : 0;
    EndModal(wxID_OK);
}
