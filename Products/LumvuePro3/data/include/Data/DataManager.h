// The data manager: hands out one file item per path, cached while anyone holds it.
// Items are looked up and handed out under the handle lock, so a handle is never copied
// from an item whose last reference is being dropped.
#pragma once

#include <limits.h>

#include <atomic>
#include <functional>
#include <string>
#include <unordered_map>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

class CDataManager {
public:
    CDataManager() = default;
    virtual ~CDataManager();

    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    // The item for an absolute path: the cached one, or a new one read from the disk.
    // Gives the empty handle for a path that does not exist or is too long.
    DirEntryRefCountPtr GetDirEntry(const std::wstring& path);
    // The item for a listed entry of `folder`; reuses the cached item of that path.
    DirEntryRefCountPtr GetDirEntryForFindData(const std::wstring& folder, const FindData& data);
    // Forgets cached items that only the cache holds; returns how many went.
    int ForgetUnused();
    size_t GetCachedCount() const;

    // Called under the handle lock when only the cache still holds an item.
    virtual void OnEntryCacheOnly(const std::wstring& path, int32_t uniqueID);

    // Paths as the data manager keys them: absolute, no trailing separator but on the root,
    // no empty, "." or ".." components. Returns false for a relative path or one of
    // PATH_MAX bytes or more (in UTF-8).
    static bool NormalisePath(const std::wstring& path, std::wstring& out);

    // Whether a file name names an image; the application installs the plug-in manager's
    // test. Without one no file counts as an image.
    void SetImageTest(std::function<bool(const std::wstring&)> test) { m_isImage = std::move(test); }
    bool IsImageFile(const std::wstring& name) const { return m_isImage && m_isImage(name); }

private:
    std::unordered_map<std::wstring, DirEntryRefCountPtr> m_cache;  // under the handle lock
    std::atomic<int> m_cacheOnly{0};
    std::function<bool(const std::wstring&)> m_isImage;
};
