/*
 * Owns one item list and frees it on destruction, with a choice between copying a list and taking
 * it over. The list, its cached size and the valid flag belong together, so each method that
 * replaces the list has to bring the other two up to date. Comparison and path lookup treat the
 * virtual items separately, as they name no file.
 */
#include "Options/Pidl.h"

#include <algorithm>
#include <cwchar>

#include "Options/ItemIdListCheck.h"

CPidl::CPidl(LPCITEMIDLIST list) : m_list(CopyItemIdList(list)), m_valid(m_list != nullptr) {}

// Without copy the object takes over the caller's list and frees it later, so the caller must not
// free it as well.
CPidl::CPidl(LPITEMIDLIST list, BOOL copy) : m_list(copy ? CopyItemIdList(list) : list), m_valid(m_list != nullptr) {}

CPidl::CPidl(const CPidl& other)
    : m_list(CopyItemIdList(other.m_list)), m_size(other.m_size), m_valid(m_list != nullptr) {}

CPidl& CPidl::operator=(const CPidl& other) {
    if (this != &other) {
        // The copy is made before the old list is freed, and the self-assignment test avoids
        // needless work.
        LPITEMIDLIST copy = CopyItemIdList(other.m_list);
        Free();
        m_list = copy;
        m_size = other.m_size;
        m_valid = m_list != nullptr;
    }
    return *this;
}

CPidl::~CPidl() { Free(); }

// Leaves the cached size as it is; callers that go on using the object set it themselves.
void CPidl::Free() {
    FreeItemIdList(m_list);
    m_list = nullptr;
    m_valid = 0;
}

UINT CPidl::GetSize() {
    // Zero means not measured yet, so the list is walked once and the result kept until the list
    // changes.
    if (m_size == 0) m_size = GetItemIdListSize(m_list);
    return m_size;
}

bool CPidl::IsEqual(const CPidl& other) const {
    if (!m_list || !other.m_list) return false;
    // The virtual items name no file: equal only to themselves.
    VirtualItem a = GetVirtualItem(m_list), b = GetVirtualItem(other.m_list);
    if (a != VirtualItem::None || b != VirtualItem::None) return a == b;
    return IsSameItemIdList(m_list, other.m_list);
}

void CPidl::Assign(CPidl& other, BOOL copy) {
    if (&other == this) return;
    Free();
    m_size = other.m_size;
    if (copy) {
        m_list = CopyItemIdList(other.m_list);
    } else {
        m_list = other.m_list;
        // The source gives up the list, since two owners would free it twice.
        other.m_list = nullptr;
        other.m_size = 0;
        other.m_valid = 0;
    }
    m_valid = m_list != nullptr;
}

void CPidl::Set(LPITEMIDLIST list, BOOL copy) {
    LPITEMIDLIST held = copy ? CopyItemIdList(list) : list;
    // Passing the list already held, without copy, must not free it, because it is stored again
    // just below.
    if (held != m_list) Free();
    m_list = held;
    m_size = 0;
    m_valid = m_list != nullptr;
}

std::wstring CPidl::GetPath() const { return GetFileSystemPath(m_list); }

void CPidl::GetPath(wchar_t* buffer, size_t size) const {
    if (!buffer || size == 0 || !m_list) return;
    std::wstring path = GetPath();
    // One place is kept for the terminator: a buffer of 5 takes 4 characters of a longer path.
    // With no list the buffer is left untouched.
    size_t n = std::min(path.size(), size - 1);
    std::wmemcpy(buffer, path.data(), n);
    buffer[n] = 0;
}

void CPidl::GetParent(CPidl& parent) const {
    parent.Free();
    parent.m_size = 0;
    if (!m_list) return;
    parent.m_list = SplitItemIdList(m_list, nullptr);
    parent.m_valid = parent.m_list != nullptr;
}
