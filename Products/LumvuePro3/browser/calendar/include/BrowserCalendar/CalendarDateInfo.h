// The calendar's date-info cache: the description and picture the catalog keeps for a date (its
// date-info records), resolved for the views that show them. One per calendar view. A date the
// records do not resolve is queued for a loader thread, which asks the catalog for a picture of
// the day and tells the observers (kind 28, the day at 00:00:00) when the date's info is ready.
//
// Threads: the user-interface thread looks dates up while painting, saves and builds and destroys
// the cache; the events list loads the records on its own thread. The notification runs on the
// loader: observers that are windows copy the update and post it to themselves.
//
// Locks: each lock guards its map or queue for the list operations only. The loader copies what
// it needs and asks the catalog outside them, so a look-up while painting never waits for a
// query; only LoadAllDateInfo and SaveDateInfo ask the catalog under RecordsLock (the records
// must match the catalog's answer), and neither runs on the painting path.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "BrowserCalendar/CalendarCache.h"
#include "Catalog/records/DBTime.h"
#include "Catalog/records/QueryRecords.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/CollectionClass.h"
#include "ImageLib/DIB.h"

class CAssetStore;
class CImageCache;

// One resolved date. The picture is the catalog asset that stands for the date, 0 for none; its
// item is found by the loader (or given by a drop) and stays empty until then.
struct CCalendarDateInfo {
    CDBDate Date;
    std::wstring Description;
    int64_t PictureAssetID = 0;
    DirEntryRefCountPtr Item;
};

// Records by date, owned by the map.
template <class T>
class CCalendarDateMap : public CollectionClassBase<CDBDate, T> {
public:
    CCalendarDateMap() : CollectionClassBase<CDBDate, T>(true) {}
    ~CCalendarDateMap() override = default;
    // Deletes the record of the key; false when there is none.
    bool Remove(const CDBDate& key) {
        auto it = this->m_index.find(key);
        if (it == this->m_index.end()) return false;
        T* record = it->second;
        this->m_index.erase(it);
        std::erase(this->m_records, record);
        this->m_cursor = 0;
        delete record;
        return true;
    }
};
using CDBDateInfoRecMapByDate = CCalendarDateMap<CDBDateInfoRec>;
using CCalendarDateInfoMap = CCalendarDateMap<CCalendarDateInfo>;

class CCalendarDateInfoCache : public Observable {
public:
    // Starts the loader. Either argument may be null: the catalog paths then fail.
    CCalendarDateInfoCache(CDataManager* dataManager, ICalendarView* view);
    // On the user-interface thread: asks the loader to quit and waits until it has.
    ~CCalendarDateInfoCache();
    CCalendarDateInfoCache(const CCalendarDateInfoCache&) = delete;
    CCalendarDateInfoCache& operator=(const CCalendarDateInfoCache&) = delete;

    // The metadata tag of the date field the loader looks for pictures by (10 at first).
    void SetDateTag(int tag) { m_dateTag = tag; }
    // Fills the records from the catalog once per cache; false on later calls, also from
    // another thread meanwhile. A failed request still counts as loaded. Never on the painting
    // thread: it asks the catalog under RecordsLock.
    bool LoadAllDateInfo();

    // The resolved info of the date, if stored.
    bool GetDateInfo(const CDBDate& date, CCalendarDateInfo* info);
    // The date's record (date, picture, description), if there is one.
    bool GetDateInfoRecord(const CDBDate& date, CDBDateInfoRec* record);
    // Stores a copy of the info in place of the date's.
    bool SetDateInfo(const CCalendarDateInfo& info);
    bool RemoveDateInfo(const CDBDate& date);
    // The stored info (true). Otherwise resolves it from the date's record (a picture or a
    // description) and stores it, or queues the date for the loader; false either way.
    bool LookupDateInfo(const CDBDate& date, CCalendarDateInfo* info);
    // Queues the date for the loader unless it is waiting or being served already.
    void QueueDate(const CDBDate& date);
    // The oldest queued date, which the loader then serves.
    bool PopDate(CDBDate* date);
    size_t GetQueuedCount() const;

    // Writes the info's description and picture to the catalog, or deletes the date's record
    // when both are empty; the catalog's answer. The records stay as the catalog has them: on
    // a failure the previous record is put back. The resolved infos are left to the caller.
    bool SaveDateInfo(const CCalendarDateInfo& info);
    // Forgets the queue and the resolved infos (after a catalog change); the records stay.
    void Clear();

    // The date's picture from the frame's image cache, never read or decoded here: false while
    // the date has no picture, or its item or image is not ready yet, when the date is queued so
    // that the loader readies it (and notifies kind 28).
    bool GetDateImage(const CDBDate& date, int width, int height, CDIBPtr* image);
    // Makes the item the date's picture: shown at once and written to the catalog. When the
    // catalog refuses, the date shows again what it showed before; false.
    bool SetDatePicture(const CDBDate& date, const DirEntryRefCountPtr& item);
    // Whether the date's record holds a picture the user chose.
    bool HasStoredPicture(const CDBDate& date);
    // Takes the chosen picture off the date (its description stays) and forgets the date's info,
    // so that it is resolved again from the catalog. False, with nothing changed, when the date
    // has no chosen picture or the catalog refuses.
    bool RemoveDatePicture(const CDBDate& date);

private:
    struct ThreadParam {
        CCalendarDateInfoCache* owner;
        CThreadStore::QuitPtr quit;
    };
    static uint32_t LoaderThread(void* param);
    void ServeDate(const CDBDate& date);
    // The item of the info's picture asset, found when the info has none; empty for no image.
    DirEntryRefCountPtr PictureItem(const CCalendarDateInfo& info) const;
    // Readies the item's picture in the image cache at the frame's thumbnail size.
    bool PrepareImage(const DirEntryRefCountPtr& item) const;
    CAssetStore* Store() const;
    CImageCache* ImageCache() const;

    CDataManager* const m_dataManager;
    ICalendarView* const m_view;
    CDBDateInfoRecMapByDate m_recordsByDate;
    CCalendarDateInfoMap m_infoByDate;
    CThreadStore::QuitPtr m_workerQuit;
    std::deque<CDBDate> m_dateQueue;  // oldest first, each date once
    std::optional<CDBDate> m_servingDate;  // the loader's, under m_dateQueueLock
    std::atomic<bool> m_loadedAll{false};  // set under m_recordsLock
    std::atomic<int> m_dateTag{10};
    mutable std::mutex m_dateQueueLock;
    std::mutex m_infoLock;
    std::mutex m_recordsLock;
    ThreadLib::Semaphore m_workSignal{0, 1};
    CThreadStore m_threads;
    CWhenZero<unsigned char> m_runningThreads{0, true};
};
