// The engine's workers write the record list and the log side by side while the finish pages may
// read them; under ThreadSanitizer (make test-tsan) this is also the race check.
#include "BatchOperations/BatchOutputOption.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace BatchOutputOptionThreadsTest_cpp {
namespace {
namespace {

std::wstring NameOf(int i) { return L"/in/" + std::to_wstring(i) + L".jpg"; }

}  // namespace

TEST(BatchOutputOptionThreads, EightWorkersKeepOrderAndCounts) {
    constexpr int kFiles = 1000, kWorkers = 8;
    CBatchOutputOption option(nullptr);
    for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(option.AddRecord(NameOf(i)));

    std::atomic<int> next{0};
    std::atomic<int> duplicatesTaken{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            // Every worker tries the same late record; one of them gets it.
            if (option.AddRecord(L"/in/late.jpg")) ++duplicatesTaken;
            for (int i; (i = next.fetch_add(1)) < kFiles;) {
                const std::wstring name = NameOf(i);
                EXPECT_TRUE(option.SetRecordStatus(name, i % 2 ? 0 : 4));
                EXPECT_TRUE(option.SetRecordText(name, std::to_wstring(w)));
                option.AddLogItem(L"info", name, std::to_wstring(w), std::to_wstring(i));
            }
        });
    }
    // A finish page reading while they write.
    std::thread reader([&] {
        while (!done) {
            std::vector<CBatchOutputOption::iRecordItem> copy;
            option.CopyRecordsTo(copy);
            EXPECT_GE(copy.size(), size_t(kFiles));
            int32_t status = 0;
            EXPECT_TRUE(option.GetRecordStatus(NameOf(kFiles / 2), status));
            (void)option.GetLogItems().size();
        }
    });
    for (auto& worker : workers) worker.join();
    done = true;
    reader.join();

    EXPECT_EQ(duplicatesTaken.load(), 1);
    ASSERT_EQ(option.GetRecordCount(), kFiles + 1);
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(option.GetRecordName(i), NameOf(i));
        int32_t status = -1;
        ASSERT_TRUE(option.GetRecordStatus(NameOf(i), status));
        EXPECT_EQ(status, i % 2 ? 0 : 4) << i;
    }
    EXPECT_EQ(option.GetRecordName(kFiles), L"/in/late.jpg");

    // One entry per file, and each worker's entries in the order it made them.
    const auto log = option.GetLogItems();
    ASSERT_EQ(log.size(), size_t(kFiles));
    std::map<std::wstring, int> lastOfWorker;
    std::vector<int> seen(kFiles);
    for (const auto& item : log) {
        const int i = std::stoi(item.message);
        ++seen[size_t(i)];
        EXPECT_EQ(item.path, NameOf(i));
        EXPECT_EQ(option.GetRecordText(item.path), item.title);
        auto [last, fresh] = lastOfWorker.emplace(item.title, i);
        if (!fresh) {
            EXPECT_LT(last->second, i);
            last->second = i;
        }
        EXPECT_EQ(item.time.size(), 19u);
    }
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(seen[size_t(i)], 1) << i;
}

}  // namespace
}  // namespace BatchOutputOptionThreadsTest_cpp
