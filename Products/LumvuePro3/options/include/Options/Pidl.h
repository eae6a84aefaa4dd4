// The owner of one item-id list: copies or takes over a list, compares two lists
// by the file they name, and gives the list's path and its parent.
#pragma once

#include <string>

#include "Foundation/ItemIdList.h"

class CPidl {
public:
    CPidl() = default;
    explicit CPidl(LPCITEMIDLIST list);
    // Copies `list` when `copy` is set, otherwise takes it over.
    CPidl(LPITEMIDLIST list, BOOL copy);
    CPidl(const CPidl& other);
    CPidl& operator=(const CPidl& other);
    ~CPidl();

    BOOL IsValid() const { return m_valid; }
    LPITEMIDLIST GetPidl() const { return m_list; }
    // Bytes including the terminator; 0 for an empty holder.
    UINT GetSize();
    // The same file or folder (device and inode); false when either is empty.
    bool IsEqual(const CPidl& other) const;
    // Takes the other's list (emptying it) or a copy of it.
    void Assign(CPidl& other, BOOL copy);
    void Set(LPITEMIDLIST list, BOOL copy);
    // The file-system path; empty for an empty holder and for a virtual item.
    std::wstring GetPath() const;
    // Writes the path into `buffer` of `size` characters (cut to fit); nothing for an
    // empty holder or a null buffer.
    void GetPath(wchar_t* buffer, size_t size) const;
    // `parent` receives a copy of this list without its last item (an empty holder
    // for an empty holder).
    void GetParent(CPidl& parent) const;

private:
    void Free();

    LPITEMIDLIST m_list = nullptr;
    UINT m_size = 0;
    BOOL m_valid = 0;
};
