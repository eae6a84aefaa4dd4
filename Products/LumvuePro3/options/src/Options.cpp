#include "Options/Options.h"

#include "Registry/RegistryStore.h"

COptions::COptions(std::wstring keyPath) : m_keyPath(std::move(keyPath)) {}

template <class T, class... Extra>
OptionsPtr<T> COptions::Get(OptionsPtr<T>& member, const std::wstring& keyPath, Extra&&... extra) {
    std::lock_guard lock(m_create);
    if (!member) member.Attach(new T(keyPath, std::forward<Extra>(extra)...));
    return member;
}

OptionsPtr<CFileListOptions> COptions::GetFileListOptions() { return Get(m_fileList, m_keyPath); }
OptionsPtr<CBurnBasketOptions> COptions::GetBurnBasketOptions() { return Get(m_burnBasket, m_keyPath + L"\\BurnBasket"); }
OptionsPtr<CViewerOptions> COptions::GetViewerOptions() { return Get(m_viewer, m_keyPath); }
OptionsPtr<CGenericOptions> COptions::GetGenericOptions() { return Get(m_generic, m_keyPath); }
OptionsPtr<CDisplayOptions> COptions::GetDisplayOptions() { return Get(m_display, m_keyPath); }
OptionsPtr<CFolderTreeOptions> COptions::GetFolderTreeOptions() { return Get(m_folderTree, m_keyPath); }
OptionsPtr<CCategoryTreeOptions> COptions::GetCategoryTreeOptions() { return Get(m_categoryTree, m_keyPath); }
OptionsPtr<CCalendarViewOptions> COptions::GetCalendarViewOptions() { return Get(m_calendarView, m_keyPath); }
OptionsPtr<CMoveCopyOptions> COptions::GetMoveCopyOptions() { return Get(m_moveCopy, m_keyPath); }
OptionsPtr<CFileOperationOptions> COptions::GetFileOperationOptions() { return Get(m_fileOperation, m_keyPath); }
OptionsPtr<CBrowserOptions> COptions::GetBrowserOptions() { return Get(m_browser, m_keyPath); }
OptionsPtr<CThumbnailOptions> COptions::GetThumbnailOptions() { return Get(m_thumbnail, m_keyPath); }
OptionsPtr<CScannerOptions> COptions::GetScannerOptions() { return Get(m_scanner, m_keyPath); }
OptionsPtr<CSearchOptions> COptions::GetSearchOptions() { return Get(m_search, m_keyPath); }
OptionsPtr<CAcquireOptions> COptions::GetAcquireOptions() { return Get(m_acquire, m_keyPath); }
OptionsPtr<CFileCacheOptions> COptions::GetFileCacheOptions() { return Get(m_fileCache, m_keyPath); }
OptionsPtr<CColorMgtOptions> COptions::GetColorMgtOptions() { return Get(m_colorMgt, m_keyPath); }
OptionsPtr<CColorMgtOptions> COptions::GetColorMgtOptionsAt(int index) { return Get(m_colorMgtAt[index], m_keyPath); }
OptionsPtr<CPropertiesOptions> COptions::GetPropertiesOptions() { return Get(m_properties, m_keyPath); }
OptionsPtr<CCompareOptions> COptions::GetCompareOptions() { return Get(m_compare, m_keyPath); }

OptionsPtr<CFileListOptions> COptions::GetRawProcessFileListOptions() {
    return Get(m_rawProcessFileList, m_keyPath + L"\\RawProcess");
}

OptionsPtr<COnlineFileListOptions> COptions::GetOnlineFileListOptions() {
    std::lock_guard lock(m_create);
    if (!m_onlineFileList) m_onlineFileList.Attach(new COnlineFileListOptions(m_keyPath, GetFileListOptions()));
    return m_onlineFileList;
}

OptionsPtr<COnlineThumbnailOptions> COptions::GetOnlineThumbnailOptions() {
    std::lock_guard lock(m_create);
    if (!m_onlineThumbnail) m_onlineThumbnail.Attach(new COnlineThumbnailOptions(m_keyPath, GetThumbnailOptions()));
    return m_onlineThumbnail;
}

OptionsPtr<COnlineOptions> COptions::GetOnlineOptions() {
    std::lock_guard lock(m_create);
    // The group appends its own sub-key to the container's key.
    if (!m_online) m_online.Attach(MakeOnlineOptions(m_keyPath));
    return m_online;
}

namespace {

template <class T>
void SaveLocked(const OptionsPtr<T>& group) {
    if (!group) return;
    auto lock = group.Lock();
    lock->Save();
}

void SaveOnline(const OptionsPtr<COnlineOptions>& group) {
    if (!group) return;
    auto lock = group.Lock();
    if (COptionsTemplate* base = OnlineOptionsAsGroup(lock.Get())) base->Save();
}

template <class T>
void ResetLocked(OptionsPtr<T> group) {
    auto lock = group.Lock();
    if (T* g = lock.Get()) g->SetDefaults();
}

}  // namespace

void COptions::SaveAll() {
    // Each handle is copied under the creation lock, so that a group made meanwhile
    // on another thread is either saved whole or not at all; no group lock is taken
    // while the creation lock is held.
    auto held = [this](const auto& handle) {
        std::lock_guard lock(m_create);
        return handle;
    };
    registry::WriteBatch batch;
    SaveLocked(held(m_viewer));
    SaveLocked(held(m_generic));
    SaveLocked(held(m_folderTree));
    SaveLocked(held(m_categoryTree));
    SaveLocked(held(m_calendarView));
    SaveLocked(held(m_moveCopy));
    SaveLocked(held(m_fileList));
    SaveLocked(held(m_burnBasket));
    SaveLocked(held(m_fileOperation));
    SaveLocked(held(m_browser));
    SaveLocked(held(m_thumbnail));
    SaveLocked(held(m_scanner));
    SaveLocked(held(m_search));
    SaveLocked(held(m_acquire));
    SaveLocked(held(m_display));
    SaveLocked(held(m_fileCache));
    SaveLocked(held(m_colorMgt));
    for (const auto& c : m_colorMgtAt) SaveLocked(held(c));
    SaveLocked(held(m_properties));
    SaveLocked(held(m_compare));
    SaveLocked(held(m_rawProcessFileList));
    SaveLocked(held(m_onlineFileList));
    SaveLocked(held(m_onlineThumbnail));
    SaveOnline(held(m_online));
}

void COptions::SetAllDefaults() {
    ResetLocked(GetViewerOptions());
    ResetLocked(GetGenericOptions());
    ResetLocked(GetFolderTreeOptions());
    ResetLocked(GetCategoryTreeOptions());
    ResetLocked(GetCalendarViewOptions());
    ResetLocked(GetMoveCopyOptions());
    ResetLocked(GetFileListOptions());
    ResetLocked(GetBurnBasketOptions());
    ResetLocked(GetFileOperationOptions());
    ResetLocked(GetBrowserOptions());
    ResetLocked(GetThumbnailOptions());
    ResetLocked(GetScannerOptions());
    ResetLocked(GetSearchOptions());
    ResetLocked(GetAcquireOptions());
    ResetLocked(GetDisplayOptions());
    ResetLocked(GetFileCacheOptions());
    ResetLocked(GetColorMgtOptions());
    for (int i = 0; i < kColorMgtInstances; ++i) ResetLocked(GetColorMgtOptionsAt(i));
    ResetLocked(GetPropertiesOptions());
    ResetLocked(GetCompareOptions());
    ResetLocked(GetOnlineFileListOptions());
    ResetLocked(GetOnlineThumbnailOptions());
    OptionsPtr<COnlineOptions> online = GetOnlineOptions();
    auto lock = online.Lock();
    if (COptionsTemplate* base = OnlineOptionsAsGroup(lock.Get())) base->SetDefaults();
}

COptions::~COptions() {
    // Groups first, in this order (each but the viewer saves itself); the handles
    // are released afterwards, in reverse order of declaration.
    auto drop = [](auto& handle) { delete handle.GetPointer(); };
    registry::WriteBatch batch;
    drop(m_viewer);
    drop(m_generic);
    drop(m_display);
    drop(m_folderTree);
    drop(m_categoryTree);
    drop(m_calendarView);
    drop(m_moveCopy);
    drop(m_fileList);
    drop(m_burnBasket);
    drop(m_fileOperation);
    drop(m_browser);
    drop(m_thumbnail);
    drop(m_scanner);
    drop(m_search);
    drop(m_acquire);
    drop(m_fileCache);
    drop(m_colorMgt);
    for (auto& c : m_colorMgtAt) drop(c);
    drop(m_properties);
    drop(m_compare);
    drop(m_rawProcessFileList);
    drop(m_onlineFileList);
    drop(m_onlineThumbnail);
    delete OnlineOptionsAsGroup(m_online.GetPointer());
}
