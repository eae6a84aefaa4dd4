#include "Options/SpecialFolders.h"

#include <cwchar>
#include <memory>

#include "Foundation/TextHelpers.h"
#include "Options/ItemIdListCheck.h"
#include "Shell/Folders.h"
#include "Win/CaseFold.h"

namespace {

struct Entry {
    CPidl pidl;
    std::wstring addressBarName;
    std::wstring parsingName;
};

enum Slot { Desktop, Computer, Network, Documents, Pictures, Profile, Public, CommonDocuments, kSlots };

Entry g_entries[kSlots];

// A folder entry: its list, its own name as the address bar shows it, its path.
void FillFolder(Entry& e, const std::wstring& path) {
    if (path.empty()) return;
    LPITEMIDLIST list = GetItemIdListFromPath(path.c_str());
    if (!list) return;
    e.pidl.Set(list, FALSE);
    std::wstring name = path;
    while (name.size() > 1 && name.back() == L'/') name.pop_back();
    size_t slash = name.rfind(L'/');
    e.addressBarName = slash == std::wstring::npos || name.size() == 1 ? name : name.substr(slash + 1);
    e.parsingName = path;
}

void FillVirtual(Entry& e, VirtualItem item, const wchar_t* name, const wchar_t* uri) {
    e.pidl.Set(MakeVirtualItemIdList(item), FALSE);
    e.addressBarName = name;
    e.parsingName = uri;
}

void Copy(Slot slot, std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl) {
    const Entry& e = g_entries[slot];
    addressBarName = e.addressBarName;
    parsingName = e.parsingName;
    if (pidl) *pidl = e.pidl;
}

}  // namespace

int InitSpecialFolders() {
    using shell::UserFolder;
    for (Entry& e : g_entries) e = Entry();
    // The desktop is the root of the namespace; its parsing name is the desktop folder.
    g_entries[Desktop].pidl.Set(GetItemIdListFromPath(L"/"), FALSE);
    g_entries[Desktop].addressBarName = L"Desktop";
    g_entries[Desktop].parsingName = shell::UserFolderPath(UserFolder::Desktop);
    FillVirtual(g_entries[Computer], VirtualItem::Computer, L"Computer", L"computer:///");
    FillVirtual(g_entries[Network], VirtualItem::Network, L"Network", L"network:///");
    FillFolder(g_entries[Documents], shell::UserFolderPath(UserFolder::Documents));
    FillFolder(g_entries[Pictures], shell::UserFolderPath(UserFolder::Pictures));
    FillFolder(g_entries[Profile], shell::HomeFolder());
    FillFolder(g_entries[Public], shell::UserFolderPath(UserFolder::PublicShare));
    return 0;
}

void GetDesktopFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(Desktop, a, p, pidl); }
void GetComputerFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(Computer, a, p, pidl); }
void GetNetworkFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(Network, a, p, pidl); }
void GetMyDocumentsFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(Documents, a, p, pidl); }
void GetMyPicturesFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(Pictures, a, p, pidl); }
void GetUserProfileFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(Profile, a, p, pidl); }
void GetPublicFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(Public, a, p, pidl); }
void GetCommonDocumentsFolder(std::wstring& a, std::wstring& p, CPidl* pidl) { Copy(CommonDocuments, a, p, pidl); }

bool GetSpecialFolderParsingName(const std::wstring& name, std::wstring& parsingName, CPidl* pidl) {
    static constexpr Slot kOrder[] = {Documents, Desktop, Computer, Network, Pictures, Profile, Public, CommonDocuments};
    const std::wstring folded = win::FoldCase(name);
    for (Slot slot : kOrder) {
        const Entry& e = g_entries[slot];
        if (e.addressBarName.empty() || win::FoldCase(e.addressBarName) != folded) continue;
        parsingName = e.parsingName;
        if (pidl) *pidl = e.pidl;
        return true;
    }
    return false;
}

bool FindSpecialFolderByName(const std::wstring& name, wchar_t* buffer, CPidl* pidl) {
    std::wstring parsingName;
    if (!GetSpecialFolderParsingName(name, parsingName, pidl)) return false;
    if (buffer) {
        constexpr size_t kBuffer = 260;
        size_t n = std::min(parsingName.size(), kBuffer - 1);
        std::wmemcpy(buffer, parsingName.data(), n);
        buffer[n] = 0;
    }
    return true;
}

void GetParsingNameOf(DWORD flags, const CPidl& pidl, ShellFolder* folder, std::wstring& name) {
    if (!folder || !pidl.IsValid() || GetVirtualItem(pidl.GetPidl()) != VirtualItem::None) return;
    std::unique_ptr<wchar_t[]> text(GetDisplayNameOf(folder->Absolute(), pidl.GetPidl(), flags));
    if (text) name = text.get();
}

bool GetMyPicturesIDList(LPITEMIDLIST* list) {
    if (!list) return false;
    *list = GetItemIdListFromPath(shell::UserFolderPath(shell::UserFolder::Pictures).c_str());
    return *list != nullptr;
}
