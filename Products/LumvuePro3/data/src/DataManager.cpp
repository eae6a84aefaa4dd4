#include "Data/DataManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "Win/TextCodec.h"

CDataManager::~CDataManager() {
    // Items outliving the manager must not call back into it: the cache lets go of its
    // references first, under the lock, and callers release theirs afterwards.
    std::unordered_map<std::wstring, DirEntryRefCountPtr> cache;
    {
        std::lock_guard lock(DirEntryHandleLock());
        cache.swap(m_cache);
    }
}

bool CDataManager::NormalisePath(const std::wstring& path, std::wstring& out) {
    if (path.empty() || path[0] != L'/') return false;
    std::vector<std::wstring> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find(L'/', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring part = path.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::wstring result;
    for (const std::wstring& part : parts) result += L'/' + part;
    if (result.empty()) result = L"/";
    if (win::WideToUtf8(result).size() >= PATH_MAX) return false;
    out = std::move(result);
    return true;
}

void CDataManager::OnEntryCacheOnly(const std::wstring&, int32_t) {
    m_cacheOnly.fetch_add(1, std::memory_order_relaxed);
}

static std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    return folder.size() > 0 && folder.back() == L'/' ? folder + name : folder + L'/' + name;
}

DirEntryRefCountPtr CDataManager::GetDirEntryForFindData(const std::wstring& folder,
                                                         const FindData& data) {
    std::wstring path = JoinPath(folder, data.name);
    std::lock_guard lock(DirEntryHandleLock());
    auto it = m_cache.find(path);
    if (it != m_cache.end()) return it->second;
    DirEntryRefCountPtr entry(new CDirEntry(path, data, this));
    m_cache.emplace(std::move(path), entry);
    return entry;
}

DirEntryRefCountPtr CDataManager::GetDirEntry(const std::wstring& path) {
    std::wstring key;
    if (!NormalisePath(path, key)) return {};
    {
        std::lock_guard lock(DirEntryHandleLock());
        auto it = m_cache.find(key);
        if (it != m_cache.end()) return it->second;
    }
    FindData data;
    if (key == L"/") {
        if (ReadFindData(AT_FDCWD, "/", data) != 0) return {};
        data.name = L"/";
        std::lock_guard lock(DirEntryHandleLock());
        auto [it, added] = m_cache.try_emplace(key);
        if (added) it->second = new CDirEntry(key, data, this);
        return it->second;
    }
    const size_t slash = key.rfind(L'/');
    const std::wstring folder = slash == 0 ? L"/" : key.substr(0, slash);
    if (ReadFindData(AT_FDCWD, win::WideToUtf8(key).c_str(), data) != 0) return {};
    data.name = key.substr(slash + 1);
    return GetDirEntryForFindData(folder, data);
}

int CDataManager::ForgetUnused() {
    std::vector<DirEntryRefCountPtr> dropped;
    std::lock_guard lock(DirEntryHandleLock());
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second.GetNode()->count.load() == 1) {
            dropped.push_back(std::move(it->second));
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
    return int(dropped.size());
}

size_t CDataManager::GetCachedCount() const {
    std::lock_guard lock(DirEntryHandleLock());
    return m_cache.size();
}
