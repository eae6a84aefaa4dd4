#include "BrowserTreesUI/PrivateFolderDialogs.h"

#include <string.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Controls/ResourceReaders.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/UiThread.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

namespace {

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

void WipeString(std::wstring& text) {
    if (!text.empty()) explicit_bzero(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

// The edit's text without the copies a wxString leaves behind.
std::wstring TakeEditText(wxTextCtrl* edit) {
    wxString value = edit->GetValue();
    std::wstring text = value.ToStdWstring();
    if (!value.empty()) explicit_bzero(const_cast<wchar_t*>(value.wc_str()), value.length() * sizeof(wchar_t));
    return text;
}

// A password edit that stops at the limits, whichever comes first, also for pasted text.
wxTextCtrl* PasswordEdit(wxWindow* parent, int id) {
    auto* edit = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(260, -1), wxTE_PASSWORD);
    edit->SetMaxLength(kMaxPasswordChars);
    edit->Bind(wxEVT_TEXT, [edit](wxCommandEvent& event) {
        event.Skip();
        std::wstring text = TakeEditText(edit);
        std::wstring kept = LimitPassword(text);
        if (kept.size() != text.size()) {
            edit->ChangeValue(kept);
            edit->SetInsertionPointEnd();
        }
        WipeString(text);
        WipeString(kept);
    });
    return edit;
}

wxWindow* OwnerOf(void* owner) { return static_cast<wxWindow*>(owner); }

}  // namespace

std::wstring LimitPassword(const std::wstring& text) {
    size_t chars = 0, bytes = 0;
    for (wchar_t c : text) {
        const size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (chars + 1 > kMaxPasswordChars || bytes + size > kMaxPasswordBytes) break;
        ++chars;
        bytes += size;
    }
    return text.substr(0, chars);
}

CPrivateFolderPasswordDlg::CPrivateFolderPasswordDlg(wxWindow* parent, int id, const wxString& title,
                                                     const wxString& prompt, bool confirm)
    : wxDialog(parent, id, title) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, prompt), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    m_password = PasswordEdit(this, kPasswordEditID);
    sizer->Add(m_password, 0, wxEXPAND | wxALL, 12);
    if (confirm) {
        sizer->Add(new wxStaticText(this, wxID_ANY, L"Type the password again to confirm it:"), 0, wxLEFT | wxRIGHT, 12);
        m_confirm = PasswordEdit(this, kConfirmEditID);
        sizer->Add(m_confirm, 0, wxEXPAND | wxALL, 12);
    }
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    m_password->SetFocus();
    Bind(wxEVT_BUTTON, &CPrivateFolderPasswordDlg::OnOK, this, wxID_OK);
}

CPrivateFolderPasswordDlg::~CPrivateFolderPasswordDlg() { Wipe(); }

void CPrivateFolderPasswordDlg::Wipe() {
    WipeString(m_value);
    // The edits' buffers are the toolkit's: emptied before they go.
    if (m_password) m_password->ChangeValue(wxEmptyString);
    if (m_confirm) m_confirm->ChangeValue(wxEmptyString);
}

std::wstring CPrivateFolderPasswordDlg::TakePassword() {
    std::wstring taken = std::move(m_value);
    m_value.clear();
    return taken;
}

bool CPrivateFolderPasswordDlg::Accept() {
    WipeString(m_value);
    m_value = TakeEditText(m_password);
    if (m_value.empty()) {
        MessageBoxIDs(nullptr, this, kEmptyText, kEmptyCaption, MB_ICONWARNING);
        return false;
    }
    return true;
}

void CPrivateFolderPasswordDlg::OnOK(wxCommandEvent&) {
    if (!Accept()) return;
    if (m_password) m_password->ChangeValue(wxEmptyString);
    if (m_confirm) m_confirm->ChangeValue(wxEmptyString);
    EndModal(wxID_OK);
}

CCreatePrivateFolderDlg::CCreatePrivateFolderDlg(wxWindow* parent)
    : CPrivateFolderPasswordDlg(parent, kTemplateID, L"Create Private Folder",
                                L"Choose the password of the private folder:", true) {}

bool CCreatePrivateFolderDlg::Accept() {
    if (!CPrivateFolderPasswordDlg::Accept()) return false;
    std::wstring again = TakeEditText(m_confirm);
    const bool same = again == m_value;
    WipeString(again);
    if (!same) {
        WipeString(m_value);
        MessageBoxIDs(nullptr, this, kDifferText, kDifferCaption, MB_ICONWARNING);
    }
    return same;
}

CGetPrivateFolderPasswordDlg::CGetPrivateFolderPasswordDlg(wxWindow* parent)
    : CPrivateFolderPasswordDlg(parent, kTemplateID, L"Private Folder", L"The password of the private folder:", false) {}

CIncorrectPrivateFolderPasswordDlg::CIncorrectPrivateFolderPasswordDlg(wxWindow* parent)
    : CPrivateFolderPasswordDlg(parent, kTemplateID, L"Private Folder", L"The password of the private folder:", false) {
    // Start over sits beside OK and Cancel.
    auto* startOver = new wxButton(this, kStartOverID, L"&Start Over...");
    if (wxSizer* buttons = GetSizer()->GetItem(size_t(GetSizer()->GetItemCount() - 1))->GetSizer())
        buttons->Insert(0, startOver, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    GetSizer()->SetSizeHints(this);
    startOver->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Wipe();
        m_startOver = 1;
        EndModal(wxID_OK);
    });
}

// ---- restore ----

CRestorePrivateFolderFilesDlg::CRestorePrivateFolderFilesDlg(const std::wstring& initialPath, CDataManager* manager,
                                                             wxWindow* parent)
    : wxDialog(parent, kTemplateID, L"Restore Files"), m_path(initialPath), m_manager(manager) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Restore the files to this folder:"), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_edit = new wxTextCtrl(this, kPathEditID, initialPath, wxDefaultPosition, wxSize(320, -1));
    row->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
    wxBitmap icon;
    std::vector<uint8_t> bytes;
    if (LoadResourceBytes(nullptr, ResourceModule::Kind::IconGroup, kBrowseIconID, bytes)) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxImage image;
        const wxLogNull quiet;  // a broken icon leaves the button with its text
        if (image.LoadFile(in, wxBITMAP_TYPE_ICO)) icon = wxBitmap(image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH));
    }
    wxButton* browse = icon.IsOk() ? new wxBitmapButton(this, kBrowseID, icon) : new wxButton(this, kBrowseID, L"...");
    browse->SetToolTip(L"Browse for a folder");
    row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    sizer->Add(row, 0, wxEXPAND | wxALL, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    m_picker = [](wxWindow* parent, const std::wstring& title, const std::wstring& start) {
        wxDirDialog picker(parent, title, start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        return picker.ShowModal() == wxID_OK ? picker.GetPath().ToStdWstring() : std::wstring();
    };
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        m_path = m_edit->GetValue().ToStdWstring();
        event.Skip();
    }, wxID_OK);
}

void CRestorePrivateFolderFilesDlg::Browse() {
    const std::wstring chosen = m_picker(this, Text(kPickerTitle, L"Choose the folder to restore the files to"),
                                         m_edit->GetValue().ToStdWstring());
    if (chosen.empty()) return;
    std::wstring path = chosen;
    // The catalog's own item for the folder, when it knows one.
    if (m_manager)
        if (const DirEntryRefCountPtr item = m_manager->GetDirEntry(chosen)) path = item->GetPath();
    if (!path.empty()) m_edit->ChangeValue(path);
}

// ---- prompts ----

namespace {

template <class Dialog>
int32_t RunPasswordDialog(std::wstring* text, int32_t* startOver, void* owner) {
    int32_t result = IDCANCEL;
    std::wstring typed;
    int flag = 0;
    // Nothing is locked here: the asking thread only waits.
    RunOnUiThreadAndWait([&] {
        Dialog dialog(OwnerOf(owner));
        if (dialog.ShowModal() != wxID_OK) return;
        result = IDOK;
        typed = dialog.TakePassword();
        if constexpr (std::is_same_v<Dialog, CIncorrectPrivateFolderPasswordDlg>) flag = dialog.GetStartOver();
    });
    if (text) {
        WipeString(*text);
        *text = std::move(typed);
    }
    WipeString(typed);
    if (startOver) *startOver = flag;
    return result;
}

}  // namespace

int32_t AskPrivateFolderPassword(std::wstring* text, void* owner) {
    return RunPasswordDialog<CGetPrivateFolderPasswordDlg>(text, nullptr, owner);
}

int32_t CreatePrivateFolderPassword(std::wstring* text, void* owner) {
    return RunPasswordDialog<CCreatePrivateFolderDlg>(text, nullptr, owner);
}

int32_t ReenterPrivateFolderPassword(std::wstring* text, int32_t* startOver, void* owner) {
    return RunPasswordDialog<CIncorrectPrivateFolderPasswordDlg>(text, startOver, owner);
}

bool AskToTryPasswordAgain(void* owner) {
    int answer = IDNO;
    RunOnUiThreadAndWait([&] {
        answer = MessageBoxIDs(nullptr, OwnerOf(owner), kWrongPasswordText, kWrongPasswordCaption, MB_YESNO | MB_ICONWARNING);
    });
    return answer == IDYES;
}

void InstallPrivateFolderPrompts() {
    SetPrivateFolderDialogHooks(PrivateFolderDialogHooks{AskPrivateFolderPassword, CreatePrivateFolderPassword,
                                                         ReenterPrivateFolderPassword, AskToTryPasswordAgain});
}
