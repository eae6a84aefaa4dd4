#include "Options/Options.h"

#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "Registry/RegistryStore.h"

COptions::COptions(std::wstring keyPath, OptionsAccess access) : m_keyPath(std::move(keyPath)), m_access(access) {}

template <class T, class... Extra>
OptionsPtr<T> COptions::Get(OptionsPtr<T>& member, const std::wstring& keyPath, Extra&&... extra) {
    std::lock_guard lock(m_create);
    if (!member) {
        registry::WriteBatch batch;  // the load's reads in one transaction
        member.Attach(new T(keyPath, std::forward<Extra>(extra)...));
        if constexpr (std::is_base_of_v<COptionsTemplate, T>)
            if (m_access == OptionsAccess::kReadsOnly) member.GetPointer()->KeepStoredValues();
    }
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
    if (!m_online) {
        m_online.Attach(MakeOnlineOptions(m_keyPath));
        if (COptionsTemplate* group = OnlineOptionsAsGroup(m_online.GetPointer()); group && m_access == OptionsAccess::kReadsOnly)
            group->KeepStoredValues();
    }
    return m_online;
}

namespace {

COptionsTemplate* AsGroup(COptionsTemplate* group) { return group; }
COptionsTemplate* AsGroup(COnlineOptions* group) { return OnlineOptionsAsGroup(group); }

// A group and its lock, entered by LockAll.
struct LockedGroup {
    virtual ~LockedGroup() = default;
    virtual COptionsTemplate* Enter() = 0;
    virtual bool TryEnter() = 0;
    virtual void Leave() = 0;
    bool save = true;
};

template <class T>
struct LockedGroupOf : LockedGroup {
    explicit LockedGroupOf(OptionsPtr<T> held) : handle(std::move(held)), lock(handle.Lock()) {}
    COptionsTemplate* Enter() override { return AsGroup(lock.Get()); }
    bool TryEnter() override { return lock.TryEnter(); }
    void Leave() override { lock.Leave(); }
    OptionsPtr<T> handle;
    OptionsLock<T> lock;
};

// Enters every lock without an order between them, as std::lock does: wait for one
// while holding none, then try the others; on a busy one leave all and wait for that.
// Callers may hold two group locks in any order, so no fixed order would be safe.
void LockAll(const std::vector<std::unique_ptr<LockedGroup>>& groups) {
    size_t first = 0;
    for (;;) {
        if (groups.empty()) return;
        groups[first]->Enter();
        size_t busy = groups.size();
        for (size_t i = 0; i < groups.size(); ++i) {
            if (i != first && !groups[i]->TryEnter()) {
                busy = i;
                break;
            }
        }
        if (busy == groups.size()) return;
        for (const auto& g : groups) g->Leave();
        first = busy;
        std::this_thread::yield();
    }
}

template <class T>
void ResetLocked(OptionsPtr<T> group) {
    auto lock = group.Lock();
    if (T* g = lock.Get()) g->SetDefaults();
}

}  // namespace

void COptions::SaveAll() {
    // Every group is locked before the write batch begins, so the batch waits for no
    // group: a thread that writes while it holds a group's lock would otherwise wait
    // for the batch while the batch waits for its lock. Handles are copied under the
    // creation lock, which is never held together with a group lock or the batch.
    std::vector<std::unique_ptr<LockedGroup>> held;
    auto hold = [&](const auto& member, bool save = true) {
        std::unique_lock create(m_create);
        auto handle = member;
        create.unlock();
        if (!handle) return;
        using T = std::remove_pointer_t<decltype(handle.GetPointer())>;
        held.push_back(std::make_unique<LockedGroupOf<T>>(std::move(handle)));
        held.back()->save = save;
    };
    hold(m_viewer);
    hold(m_generic);
    hold(m_folderTree);
    hold(m_categoryTree);
    hold(m_calendarView);
    hold(m_moveCopy);
    hold(m_fileList);
    hold(m_burnBasket);
    hold(m_fileOperation);
    hold(m_browser);
    hold(m_thumbnail);
    hold(m_scanner);
    hold(m_search);
    hold(m_acquire);
    hold(m_display);
    hold(m_fileCache);
    hold(m_colorMgt);
    for (const auto& c : m_colorMgtAt) hold(c);
    hold(m_properties);
    hold(m_compare);
    hold(m_rawProcessFileList);
    hold(m_onlineFileList);
    hold(m_onlineThumbnail);
    hold(m_online);
    // The basket saves its own file list, so that lock is held too; it is read under
    // the basket's lock, and read again once all are held in case it was made meanwhile.
    OptionsPtr<CBurnBasketOptions> basket;
    {
        std::lock_guard create(m_create);
        basket = m_burnBasket;
    }
    OptionsPtr<CFileListOptions> basketList;
    if (!!basket) basketList = basket.Lock()->HeldFileListOptions();
    hold(basketList, false);
    for (;;) {
        LockAll(held);
        if (!basket) break;
        OptionsPtr<CFileListOptions> now = basket.GetPointer()->HeldFileListOptions();  // under its lock
        if (now.SharesBlockWith(basketList)) break;
        for (const auto& h : held) h->Leave();
        basketList = now;  // made meanwhile: lock it too
        hold(basketList, false);
    }

    registry::WriteBatch batch;
    for (const auto& h : held) {
        if (COptionsTemplate* group = h->Enter(); group && h->save) group->Save();
    }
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
