#include "FileListUI/FileListViewFilter.h"

#include <filesystem>
#include <system_error>

#include "Data/DirEntry.h"

void CFolderListingViewFilter::SetListing(const CDirRefTable& folders, const CDirRefTable& items) {
    // The frame hands the finished listing to its list itself; nothing changes the table on its
    // own here, so the refresh handler is never called.
    std::lock_guard guard(*m_lock);
    m_folders = folders;
    m_groups.RemoveAll();
    m_groups.AddItemsAsBlock(items);
}

void CFolderListingViewFilter::Clear() {
    std::lock_guard guard(*m_lock);
    m_folders.RemoveAll();
    m_groups.RemoveAll();
}

void CFolderListingViewFilter::AddItems(const CDirRefTable& items) {
    std::lock_guard guard(*m_lock);
    m_groups.AddItemsAsBlock(items);
}

void CFolderListingViewFilter::RemoveItems(const CDirRefTable& items) {
    std::lock_guard guard(*m_lock);
    m_groups.RemoveItems(items);
}

void CFolderListingViewFilter::CopyGroupTable(CGroupTable& target) {
    std::lock_guard guard(*m_lock);
    target.CopyFrom(&m_groups);
}

bool CFolderListingViewFilter::IsFolderShown(const DirEntryRefCountPtr& folder) {
    if (!folder) return false;
    std::lock_guard guard(*m_lock);
    for (int i = 0; i < m_folders.GetCount(); ++i)
        if (IsSameFile(m_folders.GetAt(i), folder)) return true;
    return false;
}

void CFolderListingViewFilter::GetSourceFolders(CDirRefTable& out) {
    std::lock_guard guard(*m_lock);
    for (int i = 0; i < m_folders.GetCount(); ++i) out.Add(m_folders.GetAt(i));
}

bool CFolderListingViewFilter::IsSameFile(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    if (!a || !b) return false;
    if (a == b) return true;
    return IsSamePath(a->GetPath(), b->GetPath());
}

bool CFolderListingViewFilter::IsSamePath(const std::wstring& pathA, const std::wstring& pathB) {
    if (pathA.empty() || pathB.empty()) return false;
    if (pathA == pathB) return true;
    // Two names of one file (a link, a bind mount) are the same file: device and inode decide.
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(pathA), std::filesystem::path(pathB), error) && !error;
}
