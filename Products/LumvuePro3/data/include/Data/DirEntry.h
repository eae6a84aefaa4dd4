// A file item: one file or folder as the browser, the viewer and the catalog know it.
// Items travel between objects only as counted handles (DirEntryRefCountPtr).
#pragma once

#include <cstdint>
#include <string>

#include "Data/FindData.h"

class CDataManager;
struct CFileOperationRequest;

class CDirEntry {
public:
    // A new item with the next unique ID of the process (the first is 1).
    CDirEntry(std::wstring path, const FindData& data, CDataManager* owner = nullptr);
    virtual ~CDirEntry() = default;

    CDirEntry(const CDirEntry&) = delete;
    CDirEntry& operator=(const CDirEntry&) = delete;

    int32_t GetUniqueID() const { return m_uniqueID; }
    // The data manager whose cache keeps this item; null for a free item.
    CDataManager* GetDataManager() const { return m_owner; }
    const std::wstring& GetPath() const { return m_path; }
    const std::wstring& GetName() const { return m_data.name; }
    const FindData& GetFindData() const { return m_data; }
    bool IsFolder() const { return m_data.IsDirectory(); }

    // The name as lists show it: without the extension of a registered type when the
    // extension table hides it; a shortcut without its own extension.
    std::wstring GetDisplayName() const;
    // A link file, a ".url" file or a symbolic link.
    bool IsShortcut() const;

    // Hands the request to this folder's object; a file has none and answers -5.
    virtual int32_t DoFileOperation(CFileOperationRequest* request);

private:
    const int32_t m_uniqueID;
    CDataManager* const m_owner;
    std::wstring m_path;
    FindData m_data;
};
