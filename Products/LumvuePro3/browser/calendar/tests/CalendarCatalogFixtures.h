// The catalog side the calendar's cache tests share: the data tests' fake catalog with the four
// date fields bound, a frame with options, a view that records what is posted to it and a gate
// that holds the fake's date requests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/MetadataField.h"
#include "FakeCatalog.h"
#include "Options/Options.h"

namespace calendar_test {

inline constexpr auto kPatience = std::chrono::seconds(60);  // only a hang reaches it

// The calendar's four date fields bound to catalog IDs 9000 + field.
struct DatedCatalog : FakeCatalog {
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID&) override {
        for (int32_t id : {10, 11, 18, 76}) fields[id] = {9000 + id, MetadataField::kDateTime};
        return 513;
    }
};

struct Frame : IBrowser {
    Frame() : options(L"Software\\Lumvue Tests\\CalendarCache") {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return images; }
    COptions options;
    CImageCache* images = nullptr;  // the test's, when it has one
};

struct View : ICalendarView {
    IBrowser* GetBrowser() override { return &frame; }
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t) override {
        std::lock_guard lock(m_lock);
        posted.push_back({message, wParam});
    }
    std::vector<std::pair<uint32_t, uintptr_t>> Posted() {
        std::lock_guard lock(m_lock);
        return posted;
    }
    Frame frame;
    std::vector<std::pair<uint32_t, uintptr_t>> posted;

private:
    std::mutex m_lock;
};

// The fake with date-info records; a request made to fail answers 1017. Files given to `byPath`
// find their asset records by their paths, as catalogued items do.
struct InfoCatalog : DatedCatalog {
    static constexpr int32_t kDone = 513;  // the catalog's success

    int32_t GetDateInfoListByDate(const CDBTimestamp&, const CDBTimestamp&, std::vector<CDBDateInfoRec>& out) override {
        ++listRequests;
        if (beforeList) beforeList();
        std::lock_guard lock(m_infoLock);
        for (const auto& [date, record] : records) out.push_back(record);
        return kDone;
    }
    int32_t UpdateDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& record) override {
        ++writes;
        if (failWrites) return 1017;
        std::lock_guard lock(m_infoLock);
        records[CDBDate(date).GetValue()] = record;
        return kDone;
    }
    int32_t DeleteDateInfoByDate(const CDBTimestamp& date) override {
        ++writes;
        if (failWrites) return 1017;
        std::lock_guard lock(m_infoLock);
        return records.erase(CDBDate(date).GetValue()) ? kDone : 1017;
    }
    void AddRecord(const CDBDate& date, const std::wstring& description, int64_t assetID) {
        CDBDateInfoRec record;
        record.Date = date;
        record.Description = description;
        record.AssetID = assetID;
        records[date.GetValue()] = record;
    }

    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec& record) override {
        const auto found = byPath.find(path);
        if (found == byPath.end()) return 512;
        record.AssetID = found->second;
        record.MarkRead(word1, word2);
        return kCatalogCreated;
    }

    std::map<uint64_t, CDBDateInfoRec> records;
    std::map<std::wstring, int64_t> byPath;
    std::atomic<int> listRequests{0}, writes{0};
    std::atomic<bool> failWrites{false};
    std::function<void()> beforeList;

private:
    std::mutex m_infoLock;
};

// A gate the fake's date requests wait at while it is closed.
struct Gate {
    void Close() {
        std::lock_guard lock(m_lock);
        m_open = false;
    }
    void Open() {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    void Pass() {
        std::unique_lock lock(m_lock);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        --m_waiting;
    }
    void WaitForWaiter() {
        std::unique_lock lock(m_lock);
        EXPECT_TRUE(m_changed.wait_for(lock, kPatience, [&] { return m_waiting > 0; }));
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_waiting = 0;
};

// Every folder lies under a catalogued root, so that files find their asset records.
struct RootedDataManager : CDataManager {
    using CDataManager::CDataManager;
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 1; }
};

// The thread library and a data manager with the fake's catalog open, for one test; and their end.
template <class Manager = CDataManager>
inline std::unique_ptr<CDataManager> OpenCatalogSession(FakeCatalog& catalog) {
    EXPECT_NE(ThreadLib::Init(31, 0), 0u);
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    auto manager = std::make_unique<Manager>(&catalog);
    manager->OpenDatabase();
    return manager;
}
inline void CloseCatalogSession(std::unique_ptr<CDataManager>& manager) {
    manager.reset();
    SetDataManagerHooks(DataManagerHooks{});
    ThreadLib::Shutdown();
}

inline CDBTimestamp Stamp(const CalDateTime& t) {
    FILETIME time{};
    EXPECT_TRUE(t.ToFileTime(time));
    return CDBTimestamp(time);
}

}  // namespace calendar_test
