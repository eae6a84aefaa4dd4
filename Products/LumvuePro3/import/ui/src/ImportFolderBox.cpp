/*
 * Offers the folders of earlier imports in a read-only box that draws each with an icon and a
 * display name. m_history holds the folders and Refill copies them into the box, so that a box
 * index is also a history index; drawing, measuring and GetSelectedFolder depend on that. Choosing
 * or browsing changes the history first, then refills the box and saves. AddToFolderChoice keeps a
 * similar list for a plain choice control.
 */
#include "ImportUI/ImportFolderBox.h"

#include <filesystem>
#include <system_error>

#include <wx/artprov.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/ItemIdListCheck.h"
#include "Options/SpecialFolders.h"
#include "Win/TextCodec.h"

namespace {

constexpr unsigned kBrowseTitle = 618;
constexpr int kIconGap = 4;

wxBitmap FolderIcon() { return wxArtProvider::GetBitmap(wxART_FOLDER, wxART_MENU); }

// GetMetric gives -1 for a metric the platform lacks; the margin is then 2.
int EdgeWidth() { return std::max(wxSystemSettings::GetMetric(wxSYS_EDGE_X), 2); }

CPidl ListOfPath(const std::wstring& path) { return CPidl(GetItemIdListFromPath(path.c_str()), FALSE); }

}  // namespace

// Names are tried from the most special to the plainest: the computer and network items, Pictures,
// Documents and Desktop, then Music and Videos, and at last the full path. An empty folder gives
// an empty name.
std::wstring GetImportFolderDisplayName(const CPidl& folder) {
    if (!folder.GetPidl()) return {};
    std::wstring name, parsing;
    switch (GetVirtualItem(folder.GetPidl())) {
    case VirtualItem::Computer: GetComputerFolder(name, parsing, nullptr); return name;
    case VirtualItem::Network: GetNetworkFolder(name, parsing, nullptr); return name;
    case VirtualItem::None: break;
    }
    using Special = void (*)(std::wstring&, std::wstring&, CPidl*);
    for (const Special special : {Special(&GetMyPicturesFolder), Special(&GetMyDocumentsFolder), Special(&GetDesktopFolder)}) {
        CPidl list;
        special(name, parsing, &list);
        if (!name.empty() && list.IsEqual(folder)) return name;
    }
    // The desktop's own music and videos folders go by their names as well.
    for (const auto dir : {wxStandardPaths::Dir_Music, wxStandardPaths::Dir_Videos}) {
        // A directory equal to the home directory is passed over, so the home folder is not
        // reduced to its last part here. A match at /data/Music shows as Music.
        const wxString path = wxStandardPaths::Get().GetUserDir(dir);
        if (path != wxGetHomeDir() && ListOfPath(path.ToStdWstring()).IsEqual(folder))
            return std::filesystem::path(path.ToStdString()).filename().wstring();
    }
    return folder.GetPath();
}

CImportFolderBox::CImportFolderBox(wxWindow* parent, wxWindowID id, const wchar_t* value, const std::wstring& keyPath)
    : m_keyPath(keyPath), m_value(value) {
    Create(parent, id, wxEmptyString, wxDefaultPosition, wxSize(320, -1), 0, nullptr, wxCB_READONLY);
    Bind(wxEVT_COMBOBOX, &CImportFolderBox::OnSelected, this);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &CImportFolderBox::OnDropDown, this);
}

// The box is rebuilt whole after a change of the history, which keeps the indexes equal. An index
// out of range, such as 0 for an empty history, selects nothing.
void CImportFolderBox::Refill(int selected) {
    Clear();
    // The entries' strings are their paths, for the keyboard's search; what is shown is drawn.
    for (const CPidl& folder : m_history.Folders()) Append(folder.GetPath());
    if (selected >= 0 && unsigned(selected) < GetCount()) SetSelection(selected);
}

// A stored history is loaded without being written back. The Pictures folder comes in only when
// the history is empty and the caller asks for a default, and it is saved at once.
void CImportFolderBox::LoadFolderHistory(bool useDefault) {
    m_history.Clear();
    for (const CPidl& folder : ::LoadFolderHistory(m_keyPath, m_value)) m_history.Add(folder, false);
    Refill(0);
    if (useDefault && m_history.Size() == 0) {
        LPITEMIDLIST pictures = nullptr;
        if (GetMyPicturesIDList(&pictures)) AddFolder(CPidl(pictures, FALSE), true);
    }
}

void CImportFolderBox::AddFolder(const CPidl& folder, bool save) {
    const int index = m_history.Add(folder, save);
    if (index < 0) return;
    Refill(index);
    if (save) SaveFolderHistory();
}

bool CImportFolderBox::SelectFolder(const CPidl& folder) {
    // A folder not in the history is not added: the result is false and the box stays as it was.
    const int found = m_history.Find(folder);
    if (found < 0) return false;
    m_history.MoveToTop(found);
    Refill(0);
    SaveFolderHistory();
    return true;
}

void CImportFolderBox::SaveFolderHistory() { ::SaveFolderHistory(m_keyPath, m_value, m_history.Folders()); }

void AddToFolderChoice(std::vector<CPidl>& folders, wxChoice* choice, const CPidl& folder, bool top, size_t most) {
    if (!folder.GetPidl() || most == 0) return;
    for (size_t i = 0; i < folders.size(); ++i)
        if (folders[i].IsEqual(folder)) {
            choice->SetSelection(int(i));
            return;
        }
    // The vector and the choice must lose and gain the same entries. With most at 5 and 5 folders
    // listed, index 4 goes first, and the new place is computed on the 4 left: 0 for the top,
    // otherwise 4.
    if (folders.size() >= most) {
        folders.erase(folders.begin() + std::ptrdiff_t(most - 1));
        choice->Delete(unsigned(most - 1));
    }
    const size_t at = top ? 0 : folders.size();
    folders.insert(folders.begin() + std::ptrdiff_t(at), folder);
    choice->Insert(wxString(GetImportFolderDisplayName(folder)), unsigned(at));
    choice->SetSelection(0);
}

// The path goes in as the starting folder and comes back as the choice. An empty result means that
// no folder was chosen.
CPidl BrowseForImportFolder(wxWindow* owner, std::wstring path) {
    const std::wstring title = LoadResourceStringOr(nullptr, kBrowseTitle, L"Choose a folder");
    if (!BrowseForFolderAt(owner, path, title.c_str(), true)) return CPidl();
    // A link chosen stands for the folder it points at.
    std::error_code error;
    const std::filesystem::path chosen(win::WideToUtf8(path));
    if (std::filesystem::is_symlink(chosen, error)) {
        // canonical follows a chain of links to its end. If that fails, say for a link to a
        // missing folder, the error code is set, nothing is thrown and the path stays as chosen.
        const std::filesystem::path target = std::filesystem::canonical(chosen, error);
        if (!error) path = win::Utf8ToWide(target.string());
    }
    return ListOfPath(path);
}

bool CImportFolderBox::BrowseFolder(wxWindow* owner) {
    const CPidl folder = BrowseForImportFolder(owner, GetSelectedPath());
    if (!folder.GetPidl()) return false;
    AddFolder(folder, true);
    return true;
}

CPidl CImportFolderBox::GetSelectedFolder() const {
    const int selected = GetSelection();
    if (selected < 0 || size_t(selected) >= m_history.Size()) return CPidl();
    return m_history.Folders()[size_t(selected)];
}

void CImportFolderBox::OnSelected(wxCommandEvent& event) {
    const int selected = GetSelection();
    // The top entry needs no move. For another, the folder itself is copied now, since its index
    // may mean something else by the time the deferred call runs.
    if (selected > 0 && size_t(selected) < m_history.Size()) {
        // Re-listed after this event: the box's own handling of the choice ends first.
        const CPidl chosen = m_history.Folders()[size_t(selected)];
        CallAfter([this, chosen] { SelectFolder(chosen); });
    }
    event.Skip();
}

void CImportFolderBox::OnDropDown(wxCommandEvent& event) {
    wxCoord widest = 0;
    for (size_t i = 0; i < m_history.Size(); ++i) widest = std::max(widest, OnMeasureItemWidth(i));
    SetPopupMinWidth(widest);
    event.Skip();
}

void CImportFolderBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item < 0 || size_t(item) >= m_history.Size()) return;
    const wxBitmap icon = FolderIcon();
    int x = rect.x + EdgeWidth();
    if (icon.IsOk()) {
        dc.DrawBitmap(icon, x, rect.y + (rect.height - icon.GetHeight()) / 2, true);
        x += icon.GetWidth() + kIconGap;
    }
    // The toolkit's colours of the theme shown, which the box's own drawing does not take.
    if (flags & wxODCB_PAINTING_SELECTED) dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    else if (!IsEnabled()) dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    else dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    wxString text = GetImportFolderDisplayName(m_history.Folders()[size_t(item)]);
    // The closed box shows what fits, the path's middle left out; the open list shows it whole.
    if (flags & wxODCB_PAINTING_CONTROL)
        text = wxControl::Ellipsize(text, dc, wxELLIPSIZE_MIDDLE, rect.GetRight() - x - EdgeWidth());
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, x, rect.y + (rect.height - extent.y) / 2);
}

wxCoord CImportFolderBox::OnMeasureItem(size_t) const {
    const wxBitmap icon = FolderIcon();
    // With characters 15 high and an icon of 16 the row is max(19, 18) = 19 high.
    return std::max(GetCharHeight() + 4, icon.IsOk() ? icon.GetHeight() + 2 : 0);
}

// The parts are those OnDrawItem lays out, plus one character to spare: a text of 200 with edges
// of 2, an icon of 16 and a character of 7 needs 200 + 4 + 20 + 7 = 231. Keep the two methods in
// step, or the open list may cut names off.
wxCoord CImportFolderBox::OnMeasureItemWidth(size_t item) const {
    if (item >= m_history.Size()) return -1;
    int width = 0, height = 0;
    GetTextExtent(GetImportFolderDisplayName(m_history.Folders()[item]), &width, &height);
    const wxBitmap icon = FolderIcon();
    return width + 2 * EdgeWidth() + (icon.IsOk() ? icon.GetWidth() + kIconGap : 0) + GetCharWidth();
}
