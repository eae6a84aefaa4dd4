#include "Data/DirEntry.h"

#include <atomic>
#include <cwchar>

#include "Data/ExtensionTable.h"
#include "Data/FileOperation.h"

namespace {
std::atomic<int32_t> g_nextUniqueID{1};
}

CDirEntry::CDirEntry(std::wstring path, const FindData& data, CDataManager* owner)
    : m_uniqueID(g_nextUniqueID.fetch_add(1, std::memory_order_relaxed)),
      m_owner(owner),
      m_path(std::move(path)),
      m_data(data) {}

int32_t CDirEntry::DoFileOperation(CFileOperationRequest* request) {
    if (!IsFolder()) return kFileOpNoFolder;
    return request->run ? request->run(request, m_path) : kFileOpNoFolder;
}

static bool HasExtensionNoCase(const std::wstring& name, const wchar_t* extension) {
    const size_t n = wcslen(extension);
    return name.size() > n && wcsncasecmp(name.c_str() + name.size() - n, extension, n) == 0;
}

bool CDirEntry::IsShortcut() const {
    return (m_data.attributes & kAttrReparsePoint) || HasExtensionNoCase(m_data.name, L".url") ||
           HasExtensionNoCase(m_data.name, L".desktop") || HasExtensionNoCase(m_data.name, L".lnk");
}

std::wstring CDirEntry::GetDisplayName() const {
    const std::wstring& name = m_data.name;
    const size_t dot = name.rfind(L'.');
    if (IsFolder() || dot == std::wstring::npos || dot == 0) return name;
    if ((IsShortcut() && !(m_data.attributes & kAttrReparsePoint)) ||
        CExtensionTable::Get().IsExtensionHidden(name))
        return name.substr(0, dot);
    return name;
}
