/*
 * Keeps the picture and description for calendar days and fetches them on one background thread,
 * so that a look-up does not wait for the catalog. A look-up reads the resolved infos first, then
 * the catalog records held in memory, and otherwise queues the date. The loader takes dates from
 * that queue, resolves the info, prepares the image and notifies observers, after which a new
 * look-up finds the result. Edits go to the records and the catalog together and are undone in
 * memory when the catalog refuses. The infos, the records and the queue have a lock each, taken
 * one at a time.
 */
#include "BrowserCalendar/CalendarDateInfo.h"

#include <memory>
#include <new>
#include <vector>

#include "Browser/BrowserUpdates.h"
#include "Browser/IBrowser.h"
#include "Catalog/records/IDContainers.h"
#include "Data/AssetStore.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "Data/MetadataHandler.h"
#include "Notify/UpdateKinds.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

namespace {

// A record that gives the date something to show.
bool HasInfo(const CDBDateInfoRec& record) { return record.AssetID != 0 || !record.Description.empty(); }

}  // namespace

CCalendarDateInfoCache::CCalendarDateInfoCache(CDataManager* dataManager, ICalendarView* view)
    : m_dataManager(dataManager), m_view(view) {
    m_workerQuit.Reset(new CThreadStore::CQuitThread);
    // Counted before the thread exists, so the destructor cannot see zero while the loader is
    // starting. A failed creation takes the count back, and the destructor then has nothing to
    // wait for.
    ++m_runningThreads;
    auto* param = new ThreadParam{this, m_workerQuit};
    // The loader is not one of m_threads.
    const uint32_t tid = ThreadLib::CreateSuspendedThread(&LoaderThread, param, 0);
    if (!tid) {
        delete param;
        --m_runningThreads;
        return;
    }
    ThreadLib::SetThreadName(tid, L"Calendar Date Info Thread");
    ThreadLib::StartThread(tid);
}

CCalendarDateInfoCache::~CCalendarDateInfoCache() {
    if (m_runningThreads.Get() != 0) {
        // The quit request comes before the signal: a loader woken by it finds an empty queue,
        // sees the request and ends. In the other order it could go back to waiting, and the wait
        // for zero below would not return.
        m_workerQuit->SetQuitRequested(1);
        m_workSignal.Release();
        m_threads.StopAllThreads(0);
        m_runningThreads.GetZeroEvent().Wait();
        m_runningThreads.Get();  // the loader has left the counter's lock too
    }
}

CAssetStore* CCalendarDateInfoCache::Store() const { return m_dataManager ? m_dataManager->GetAssetStore() : nullptr; }

CImageCache* CCalendarDateInfoCache::ImageCache() const {
    IBrowser* browser = m_view ? m_view->GetBrowser() : nullptr;
    return browser ? browser->GetImageCache() : nullptr;
}

// Returns true only for the call that did the loading; a later call returns false although the
// records are there. The flag is tested again under the lock because two threads can pass the
// first test together.
bool CCalendarDateInfoCache::LoadAllDateInfo() {
    if (m_loadedAll.load()) return false;
    std::lock_guard lock(m_recordsLock);
    if (m_loadedAll.load()) return false;  // another thread loaded them meanwhile
    bool loaded = false;
    if (CAssetStore* store = Store()) {
        std::vector<CDBDateInfoRec> records;
        loaded = store->GetDateInfoListByDate(CDBTimestamp(), CDBTimestamp(), records);
        for (const CDBDateInfoRec& record : records) {
            auto copy = std::make_unique<CDBDateInfoRec>(record);
            // The map owns a record once Add succeeds; a refused one is freed by its unique_ptr.
            if (m_recordsByDate.Add(copy->Date, copy.get())) copy.release();
        }
    }
    // Set after a failed load as well, so the catalog is asked for the list once per cache and not
    // again for each date served.
    m_loadedAll = true;
    return loaded;
}

bool CCalendarDateInfoCache::GetDateInfo(const CDBDate& date, CCalendarDateInfo* info) {
    std::lock_guard lock(m_infoLock);
    const CCalendarDateInfo* stored = m_infoByDate.Find(date);
    if (!stored) return false;
    if (info) *info = *stored;
    return true;
}

// Leaves the caller's Description as it was when the stored one is empty, and touches nothing when
// the date has no record. A true result does not mean there is a picture: AssetID may be 0.
bool CCalendarDateInfoCache::GetDateInfoRecord(const CDBDate& date, CDBDateInfoRec* record) {
    std::lock_guard lock(m_recordsLock);
    const CDBDateInfoRec* stored = m_recordsByDate.Find(date);
    if (!stored) return false;
    if (record) {
        record->Date = stored->Date;
        record->AssetID = stored->AssetID;
        if (!stored->Description.empty()) record->Description = stored->Description;
    }
    return true;
}

// Replaces what is stored for the date. The copy is made before the lock and before the removal,
// so running out of memory there leaves the old entry in place.
bool CCalendarDateInfoCache::SetDateInfo(const CCalendarDateInfo& info) {
    auto copy = std::make_unique<CCalendarDateInfo>(info);
    std::lock_guard lock(m_infoLock);
    m_infoByDate.Remove(info.Date);
    if (!m_infoByDate.Add(copy->Date, copy.get())) return false;
    copy.release();
    return true;
}

bool CCalendarDateInfoCache::RemoveDateInfo(const CDBDate& date) {
    std::lock_guard lock(m_infoLock);
    return m_infoByDate.Remove(date);
}

// True means the info was already stored and has been copied out. When only a record knows the
// date, its info is stored for the next call, and this one still returns false with the caller's
// info unfilled.
bool CCalendarDateInfoCache::LookupDateInfo(const CDBDate& date, CCalendarDateInfo* info) {
    if (GetDateInfo(date, info)) return true;
    CCalendarDateInfo resolved;
    bool found = false;
    {
        std::lock_guard lock(m_recordsLock);
        const CDBDateInfoRec* record = m_recordsByDate.Find(date);
        if (record && HasInfo(*record) && record->Date == date) {
            resolved.Date = date;
            resolved.Description = record->Description;
            // A negative AssetID counts as information but not as a picture: a record with -1 and
            // no description is stored with picture 0, and the date is not queued.
            resolved.PictureAssetID = record->AssetID > 0 ? record->AssetID : 0;
            found = true;
        }
    }
    if (found) SetDateInfo(resolved);
    else QueueDate(date);
    return false;
}

void CCalendarDateInfoCache::QueueDate(const CDBDate& date) {
    {
        std::lock_guard lock(m_dateQueueLock);
        // The date the loader is serving counts as waiting: its info is stored when it is done.
        if (m_servingDate && *m_servingDate == date) return;
        for (const CDBDate& queued : m_dateQueue)
            if (queued == date) return;
        m_dateQueue.push_back(date);
    }
    m_workSignal.Release();  // beyond the maximum it fails harmlessly: the loader is awake
}

bool CCalendarDateInfoCache::PopDate(CDBDate* date) {
    std::lock_guard lock(m_dateQueueLock);
    if (m_dateQueue.empty()) return false;
    *date = m_dateQueue.front();
    m_dateQueue.pop_front();
    // Set under the same lock as the removal from the queue, so QueueDate finds the date either
    // waiting or being served and cannot add it twice in between.
    m_servingDate = *date;
    return true;
}

size_t CCalendarDateInfoCache::GetQueuedCount() const {
    std::lock_guard lock(m_dateQueueLock);
    return m_dateQueue.size();
}

// The records lock is held across the catalog write, so no other thread reads a change that may
// still be put back. Info with neither picture nor description deletes the record; a date without
// a record in memory then returns false without asking the catalog.
bool CCalendarDateInfoCache::SaveDateInfo(const CCalendarDateInfo& info) {
    std::lock_guard lock(m_recordsLock);
    CAssetStore* store = Store();
    const CDBDateInfoRec* stored = m_recordsByDate.Find(info.Date);
    // What the records held, to be put back when the catalog refuses the change.
    std::unique_ptr<CDBDateInfoRec> previous = stored ? std::make_unique<CDBDateInfoRec>(*stored) : nullptr;
    // Without a previous record this only removes the new one. It hands the saved copy to the map,
    // so it can restore once.
    const auto restore = [&] {
        m_recordsByDate.Remove(info.Date);
        if (previous && m_recordsByDate.Add(previous->Date, previous.get())) previous.release();
    };
    if (info.PictureAssetID == 0 && info.Description.empty()) {
        if (!previous) return false;
        m_recordsByDate.Remove(info.Date);
        const bool deleted = store && store->DeleteDateInfoByDate(info.Date);
        if (!deleted) restore();
        return deleted;
    }
    if (info.PictureAssetID < 0) return false;
    auto record = std::make_unique<CDBDateInfoRec>();
    record->Date = info.Date;
    record->AssetID = info.PictureAssetID;
    record->Description = info.Description;
    CDBDateInfoRec* added = record.get();
    m_recordsByDate.Remove(info.Date);
    if (!m_recordsByDate.Add(added->Date, added)) {
        restore();
        return false;
    }
    record.release();
    const bool updated = store && store->UpdateDateInfoByDate(info.Date, *added);
    if (!updated) restore();
    return updated;
}

// The records stay in memory, so a date that has one is resolved again from it without going to
// the loader.
void CCalendarDateInfoCache::Clear() {
    {
        std::lock_guard lock(m_dateQueueLock);
        m_dateQueue.clear();  // a date being served is stored all the same
    }
    std::lock_guard lock(m_infoLock);
    m_infoByDate.RemoveAll();
}

uint32_t CCalendarDateInfoCache::LoaderThread(void* data) {
    std::unique_ptr<ThreadParam> param(static_cast<ThreadParam*>(data));
    CCalendarDateInfoCache& cache = *param->owner;
    // The queue is tried before each wait, so one signal is enough for several dates, and a
    // surplus signal costs only an empty pass.
    for (;;) {
        CDBDate date;
        if (!cache.PopDate(&date)) {
            if (param->quit->IsQuitRequested()) break;
            cache.m_workSignal.Wait();
            continue;
        }
        // Quitting, the queue empties unserved and then the loop ends.
        if (!param->quit->IsQuitRequested()) {
            // Running out of memory gives up this date only. The serving mark is cleared below
            // either way, so the date can be queued again.
            try {
                cache.ServeDate(date);
            } catch (const std::bad_alloc&) {
            }
        }
        std::lock_guard lock(cache.m_dateQueueLock);
        cache.m_servingDate.reset();
    }
    CWhenZero<unsigned char>& running = cache.m_runningThreads;
    // The parameter, with its hold on the quit object, is freed before the count drops, because
    // the destructor may finish as soon as it reads zero.
    param.reset();
    --running;  // the cache may be gone from here on
    return 0;
}

void CCalendarDateInfoCache::ServeDate(const CDBDate& date) {
    // The records first, once per cache: a picture the user chose for the date is known before
    // the catalog is asked for one (nobody else loads them while the events list is not there).
    LoadAllDateInfo();
    CCalendarDateInfo info;
    const bool found = GetDateInfo(date, &info);
    if (!found) {
        // Copied out of the records, then the catalog is asked without a lock held.
        CDBDateInfoRec record;
        // GetDateInfoRecord leaves the record untouched for an unknown date, and
        // FillCalendarThumbnail still needs the date in it.
        record.Date = date;
        const bool recorded = GetDateInfoRecord(date, &record);
        if (recorded && !record.Description.empty()) info.Description = record.Description;
        CMetadataHandler* handler = m_dataManager ? m_dataManager->GetMetadataHandler() : nullptr;
        const int64_t field = handler ? handler->GetSlotDBID(m_dateTag.load()) : 0;
        CAssetStore* store = Store();
        // A recorded picture wins. Otherwise the catalog's thumbnail is taken, provided the date
        // tag has a field and the thumbnail is not marked as still needed.
        if (recorded && record.AssetID > 0)
            info.PictureAssetID = record.AssetID;
        else if (field && store && store->FillCalendarThumbnail(record, field) && record.ThumbAssetID > 0 &&
                 !record.NeedsThumbnail)
            info.PictureAssetID = record.ThumbAssetID;
        info.Date = date;
        // Stored even when nothing was found, so that later look-ups get an answer and do not
        // queue the date again.
        auto copy = std::make_unique<CCalendarDateInfo>(info);
        std::lock_guard lock(m_infoLock);
        // A SetDateInfo on the user-interface thread may have stored the date meanwhile: it stays.
        if (m_infoByDate.Add(copy->Date, copy.get())) copy.release();
    }
    bool ready = false;
    if (info.PictureAssetID > 0 && ImageCache()) {
        const DirEntryRefCountPtr item = PictureItem(info);
        ready = item && PrepareImage(item);
        if (ready && info.Item.IsNull()) {
            // The item joins the stored info unless a drop or a removal changed the picture meanwhile.
            std::lock_guard lock(m_infoLock);
            CCalendarDateInfo* stored = m_infoByDate.Find(date);
            if (stored && stored->PictureAssetID == info.PictureAssetID && stored->Item.IsNull()) stored->Item = item;
        }
    }
    // A known date whose image could not be prepared sends nothing: a repaint would ask for the
    // image, miss it and queue the same date again.
    if (!found || ready) {
        const SYSTEMTIME day = date.GetSystemTime();
        const CalDateTime start(day.wYear, day.wMonth, day.wDay, 0, 0, 0);
        CalendarDateRangeUT update(kUpdateCalendarDayInfo, start, start);
        NotifyObservers(&update);
    }
}

// Gives an empty pointer when the asset yields no item, or yields a folder or a file that is not
// an image.
DirEntryRefCountPtr CCalendarDateInfoCache::PictureItem(const CCalendarDateInfo& info) const {
    if (!info.Item.IsNull()) return info.Item;
    if (!m_dataManager || info.PictureAssetID <= 0) return {};
    CDBIDVector ids;
    ids.Add(info.PictureAssetID);
    CDirRefTable items;
    GetItemsForAssetIDs(m_dataManager, items, ids);
    if (items.GetCount() == 0) return {};
    DirEntryRefCountPtr item = items.GetAt(0);
    if (!item || item->IsFolder() || !m_dataManager->IsImageFile(item->GetName())) return {};
    return item;
}

bool CCalendarDateInfoCache::PrepareImage(const DirEntryRefCountPtr& item) const {
    CImageCache* images = ImageCache();
    if (!images) return false;
    ThumbSize size{160, 120};
    // The view and browser are not null here, since ImageCache found its cache through them.
    // Without options the size stays 160 by 120.
    if (COptions* options = m_view->GetBrowser()->GetOptions()) {
        auto thumbnails = options->GetThumbnailOptions();
        auto lock = thumbnails.Lock();
        if (lock.Get()) size = lock->GetThumbSize(0);
    }
    return images->PrepareImage(item, size.cx, size.cy, 0, 0, true, true, false) != 0;
}

// Does not load an image itself: a miss queues the date for the loader and returns false. A date
// known to have no picture returns false without being queued.
bool CCalendarDateInfoCache::GetDateImage(const CDBDate& date, int width, int height, CDIBPtr* image) {
    CCalendarDateInfo info;
    if (!LookupDateInfo(date, &info) || info.PictureAssetID <= 0) return false;
    CImageCache* images = ImageCache();
    CDIBPtr found;
    if (!info.Item.IsNull() && images && images->Lookup(info.Item, width, height, found, true) && !found.IsNull()) {
        if (image) *image = found;
        return true;
    }
    QueueDate(date);
    return false;
}

bool CCalendarDateInfoCache::SetDatePicture(const CDBDate& date, const DirEntryRefCountPtr& item) {
    // An item the catalog does not hold cannot be written: nothing is shown for it either.
    const int64_t assetID = item ? item->GetAssetID(true) : 0;
    if (assetID <= 0) return false;
    CCalendarDateInfo previous;
    const bool hadInfo = GetDateInfo(date, &previous);
    CCalendarDateInfo info = previous;
    if (!hadInfo) {
        // Not looked up yet: the record's description is kept all the same.
        CDBDateInfoRec record;
        if (GetDateInfoRecord(date, &record)) info.Description = record.Description;
    }
    info.Date = date;
    info.PictureAssetID = assetID;
    info.Item = item;
    // Stored before the catalog write, so the day can show the new picture at once; a refusal puts
    // the earlier state back below.
    SetDateInfo(info);
    if (SaveDateInfo(info)) return true;
    // Refused: the day shows again what the catalog holds.
    if (hadInfo) SetDateInfo(previous);
    else RemoveDateInfo(date);
    return false;
}

// Looks at the records only, so a thumbnail the loader took from the catalog does not count as a
// stored picture.
bool CCalendarDateInfoCache::HasStoredPicture(const CDBDate& date) {
    CDBDateInfoRec record;
    return GetDateInfoRecord(date, &record) && record.AssetID > 0;
}

bool CCalendarDateInfoCache::RemoveDatePicture(const CDBDate& date) {
    CDBDateInfoRec record;
    if (!GetDateInfoRecord(date, &record) || record.AssetID <= 0) return false;
    CCalendarDateInfo info;
    if (!GetDateInfo(date, &info)) info.Description = record.Description;
    info.Date = date;
    info.PictureAssetID = 0;
    info.Item = DirEntryRefCountPtr();
    if (!SaveDateInfo(info)) return false;  // the stored info is untouched
    // The next look-up starts afresh: a record kept for its description gives a day without
    // picture, while a deleted one sends the date to the loader, which may find a catalog
    // thumbnail.
    RemoveDateInfo(date);
    return true;
}
