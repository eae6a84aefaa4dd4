// The list-size worker: its total, and its end when its owner stops it (the frame's close).
#include "Browser/ListSizeWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Data/DirEntry.h"
#include "Foundation/ThreadLib.h"

namespace ListSizeWorkerTest_cpp {
namespace {
namespace {

// An item whose size takes a millisecond to read: a list of them keeps the worker busy.
struct SlowItem : CDirEntry {
    SlowItem(const std::wstring& path, FindData data, std::atomic<int>& read) : CDirEntry(path, std::move(data)), read(read) {}
    uint64_t GetFileSize() override {
        ++read;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return CDirEntry::GetFileSize();
    }
    std::atomic<int>& read;
};

CDirRefTable Items(int files, int folders, std::atomic<int>* read = nullptr) {
    CDirRefTable items;
    for (int i = 0; i < files + folders; ++i) {
        FindData data{L"p" + std::to_wstring(i) + L".jpg"};
        data.size = 100;
        if (i >= files) data.attributes = kAttrDirectory;
        const std::wstring path = L"/photos/" + data.name;
        items.Add(DirEntryRefCountPtr(read ? new SlowItem(path, data, *read) : new CDirEntry(path, data)));
    }
    return items;
}

bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

int Count(const DirEntryRefCountPtr& item) { return item.GetNode()->count.load(); }

class ListSizeWorker : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ThreadLib::Init(31, 0), 0u); }
    void TearDown() override { ThreadLib::Shutdown(); }
};

TEST_F(ListSizeWorker, AddsUpTheFilesOnlyAndReportsOnce) {
    CThreadStore store;
    std::atomic<int> reports{0};
    std::atomic<uint64_t> total{0};
    ASSERT_TRUE(StartListSizeWorker(store, Items(3, 2), [&](uint64_t t) {
        total = t;
        ++reports;
    }));
    ASSERT_TRUE(WaitUntil([&] { return store.GetCount() == 0; }));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(total, 300u) << "folders count nothing";
}

// The frame's close: a worker still running is stopped and waited for before the store goes; it
// reports nothing afterwards and holds no item any more.
TEST_F(ListSizeWorker, AWorkerRunningWhenItsStoreGoesIsJoinedAndReportsNothing) {
    std::atomic<int> read{0}, reports{0};
    CDirRefTable items = Items(5000, 0, &read);
    const DirEntryRefCountPtr first = items.GetAt(0);
    {
        CThreadStore store;
        ASSERT_TRUE(StartListSizeWorker(store, items, [&](uint64_t) { ++reports; }));
        items = CDirRefTable();  // the worker's copy only
        ASSERT_TRUE(WaitUntil([&] { return read > 0; }));
    }
    const int readAtTheEnd = read;
    EXPECT_LT(readAtTheEnd, 5000);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Count(first), 1) << "the worker let go of the items";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read, readAtTheEnd) << "nothing runs after the join";
}

// A new listing stops the worker of the old one: only the new total is reported.
TEST_F(ListSizeWorker, ANewStartStopsTheRunningWorker) {
    CThreadStore store;
    std::atomic<int> read{0};
    std::atomic<int> slowReports{0}, reports{0};
    std::atomic<uint64_t> total{0};
    ASSERT_TRUE(StartListSizeWorker(store, Items(5000, 0, &read), [&](uint64_t) { ++slowReports; }));
    ASSERT_TRUE(WaitUntil([&] { return read > 0; }));
    ASSERT_TRUE(StartListSizeWorker(store, Items(2, 0), [&](uint64_t t) {
        total = t;
        ++reports;
    }));
    ASSERT_TRUE(WaitUntil([&] { return store.GetCount() == 0; }));
    EXPECT_EQ(slowReports, 0);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(total, 200u);
}

}  // namespace
}  // namespace
}  // namespace ListSizeWorkerTest_cpp
