/*
 * Asks for a target and a name and makes a symbolic link in a given folder. RunNewShortcutWizard
 * first checks that the folder takes new files and then shows the dialog. The name follows the
 * target until the user edits it, and OK closes the dialog only when CreateLink succeeded; a
 * refusal is written into the dialog so that the entries can be corrected.
 */
#include "DataUI/NewShortcutDlg.h"

#include <sys/stat.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Data/DirEntry.h"
#include "Data/FileFolder.h"
#include "Foundation/ResourceModule.h"
#include "Shell/FileOperations.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace {

std::wstring Text(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// The link's default name: the target's file name with its extension replaced by "lnk".
std::wstring LinkNameFor(std::wstring target) {
    while (target.size() > 1 && target.back() == L'/') target.pop_back();
    // Trailing slashes are gone by now, so "/pics/cat.jpg" gives "cat.lnk" and "/pics/old/" gives
    // "old.lnk". The root "/" has no name and gives an empty result.
    std::wstring name = target.substr(target.rfind(L'/') + 1);
    const size_t dot = name.rfind(L'.');
    // A dot at the start is no extension: ".profile" becomes ".profile.lnk".
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    return name.empty() ? std::wstring() : name + L".lnk";
}

}  // namespace

CNewShortcutDlg::CNewShortcutDlg(wxWindow* parent, const std::wstring& folder)
    : wxDialog(parent, kTemplateID, Text(17103, L"New Shortcut")), m_folder(folder) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Target:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_target = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(360, -1));
    sizer->Add(m_target, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Name:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_name = new wxTextCtrl(this, wxID_ANY);
    sizer->Add(m_name, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_refusal = new wxStaticText(this, wxID_ANY, wxEmptyString);
    sizer->Add(m_refusal, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    m_target->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTargetChanged(); });
    // Text that arrives while the field has the focus counts as the user's own, and the mark is
    // never taken back.
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_nameEdited = m_name->HasFocus() || m_nameEdited; });
    Bind(wxEVT_BUTTON, &CNewShortcutDlg::OnOK, this, wxID_OK);
}

std::wstring CNewShortcutDlg::GetRefusal() const { return m_refusal->GetLabel().ToStdWstring(); }

void CNewShortcutDlg::OnTargetChanged() {
    // ChangeValue sends no text event, unlike SetValue, so filling in the default name is not
    // mistaken for an edit.
    if (!m_nameEdited) m_name->ChangeValue(LinkNameFor(m_target->GetValue().ToStdWstring()));
}

void CNewShortcutDlg::OnOK(wxCommandEvent&) {
    // The event is not skipped, so after a refusal the dialog's own OK handling does not close it.
    if (CreateLink()) EndDialog(wxID_OK);
}

bool CNewShortcutDlg::CreateLink() {
    const std::wstring target = m_target->GetValue().ToStdWstring(), name = m_name->GetValue().ToStdWstring();
    auto refuse = [this](const std::wstring& why) {
        m_refusal->SetLabel(why);
        Layout();
        return false;
    };
    struct stat st {};
    // stat follows links, so a link whose own target is missing is refused as well.
    if (target.empty() || ::stat(win::WideToUtf8(target).c_str(), &st) != 0)
        return refuse(L"The target does not exist.");
    // The name must be a single path part; a slash would put the link into another folder.
    if (name.empty() || name == L"." || name == L".." || name.find(L'/') != std::wstring::npos)
        return refuse(L"The name cannot be used.");
    // Adds the slash only where it is missing: "/pics" and "/" lead to "/pics/a.lnk" and "/a.lnk".
    const std::wstring link = m_folder + (m_folder.empty() || m_folder.back() != L'/' ? L"/" : L"") + name;
    // Never replaces: a taken name is refused with the file that has it untouched.
    const DWORD code = shell::CreateSymbolicLink(win::WideToUtf8(target), win::WideToUtf8(link), false);
    if (code == ERROR_ALREADY_EXISTS) return refuse(L"An item with this name exists already.");
    if (code) return refuse(win::ErrorText(code));
    // Set only after success, so a refused attempt leaves no path behind.
    m_created = link;
    m_refusal->SetLabel(wxEmptyString);
    return true;
}

// Returns 1 when a link was made, and 0 for a null folder, a folder that takes no files or a
// cancelled dialog.
int32_t RunNewShortcutWizard(const DirEntryRefCountPtr& folder, wxWindow* owner) {
    if (folder.IsNull()) return 0;
    std::wstring message;
    const auto object = folder->EnsureFolder();
    if (!object || !object->CanCreateFiles(&message)) {
        wxMessageBox(message.empty() ? std::wstring(L"No new files can be made here.") : message,
                     Text(17104, L"New Shortcut"), wxOK, owner);
        return 0;
    }
    CNewShortcutDlg dialog(owner, folder->GetPath());
    return dialog.ShowModal() == wxID_OK ? 1 : 0;
}
