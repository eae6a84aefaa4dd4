/*
 * Asks for the name under which an item joins the favourites. The constructor lays out the item's
 * icon, its path and a name field filled with a proposed name. Each edit runs UpdateOk, which
 * greys OK while the name is blank. On OK, TransferDataFromWindow checks the name and leaves the
 * accepted one in m_name.
 */
#include "BrowserTreesUI/AddToFavoritesDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BrowserTrees/FolderDropRules.h"
#include "Data/DirEntry.h"
#include "Data/ItemNames.h"
#include "Foundation/PathStrings.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

namespace {
std::wstring Text(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// Cuts blanks, tabs and line breaks from both ends. For two blanks, "Trip" and one more blank,
// first is 2 and the last kept index 5, so 5 - 2 + 1 = 4 characters stay. Text of nothing but
// blanks has no first index and comes back empty.
std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}
}  // namespace

CAddToFavoritesDlg::CAddToFavoritesDlg(IBrowser* frame, wxWindow* parent, DirEntryRefCountPtr item)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Add to Favourites")), m_frame(frame), m_item(std::move(item)) {
    const std::wstring path = m_item ? m_item->GetPath() : std::wstring();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const bool folder = m_item && m_item->IsFolder(false, true);
    top->Add(new wxStaticBitmap(this, kIconID, wxArtProvider::GetBitmap(folder ? wxART_FOLDER : wxART_NORMAL_FILE,
                                                                        wxART_OTHER, wxSize(32, 32))),
             0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* shown = new wxStaticText(this, kPathID, path, wxDefaultPosition, wxSize(320, -1),
                                   wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    shown->SetToolTip(path);
    top->Add(shown, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 12);
    sizer->Add(new wxStaticText(this, wxID_ANY, Text(kNameID, L"&Name:")), 0, wxLEFT | wxRIGHT, 12);
    m_edit = new wxTextCtrl(this, kNameID, ProposedFavoriteName(path));
    sizer->Add(m_edit, 0, wxEXPAND | wxALL, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    // The binding above hears later edits only, so the proposed name is judged once here.
    UpdateOk();
    m_edit->SetFocus();
    m_edit->SelectAll();
}

void CAddToFavoritesDlg::UpdateOk() {
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(!Trimmed(m_edit->GetValue().ToStdWstring()).empty());
}

// wxDialog calls this for OK, and false keeps the dialog open with the name selected for retyping.
// m_name is written last, so a refused name leaves it as it was.
bool CAddToFavoritesDlg::TransferDataFromWindow() {
    std::wstring name = m_edit->GetValue().ToStdWstring();
    if (!IsValidFileName(name)) {
        MessageBoxID(nullptr, this, kInvalidNameText, GetTitle().ToStdWstring().c_str(), MB_ICONWARNING);
        m_edit->SetFocus();
        m_edit->SelectAll();
        return false;
    }
    // A favourite of a file is a shortcut: its name says so.
    if (m_item && !m_item->IsFolder(false, true)) name = ShortcutFileName(name, false);
    m_name = name;
    return true;
}
