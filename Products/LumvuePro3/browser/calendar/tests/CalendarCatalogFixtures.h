// The catalog side the calendar's cache tests share: the data tests' fake catalog with the four
// date fields bound, a frame with options, a view that records what is posted to it and a gate
// that holds the fake's date requests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
    COptions options;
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

// The thread library and a data manager with the fake's catalog open, for one test; and their end.
inline std::unique_ptr<CDataManager> OpenCatalogSession(FakeCatalog& catalog) {
    EXPECT_NE(ThreadLib::Init(31, 0), 0u);
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    auto manager = std::make_unique<CDataManager>(&catalog);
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
