// The catalog's file-type IDs by extension, one cache per catalog. A type the catalog does
// not know is created on first use ("JPG Files"); a failed creation is remembered as 0 and
// not tried again. Extensions compare without regard to case. Callers on any thread share
// the cache, so it keeps its own lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class CDataManager;

class CFileTypeCache {
public:
    explicit CFileTypeCache(CDataManager& manager) : m_manager(manager) {}

    // `extension` without its dot.
    int64_t GetFileTypeID(const std::wstring& extension);

private:
    CDataManager& m_manager;
    std::mutex m_lock;  // held across the catalog requests, so a type is created once
    std::unordered_map<std::wstring, int64_t> m_ids;  // upper-case extension
};
