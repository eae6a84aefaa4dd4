/*
 * Checks a blocking queue that hands heap-allocated records from producer threads to consumer
 * threads. A queue must be opened before it accepts records; an accepted record belongs to the
 * queue until Get or TryGet passes it to the caller. Closing releases waiting consumers with a
 * null result and deletes whatever is still queued. The threaded tests use the waiter count to be
 * sure that consumers are really blocked before the next step.
 */
#include "Foundation/DataRecordQueue.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace DataRecordQueueTest_cpp {
namespace {

using testsupport::WaitUntil;

namespace {
// The caller owns the record until a Put returns 1.
DataRecord* Rec(int32_t v) {
    auto* r = new DataRecord(1);
    r->SetInt(0, v);
    return r;
}
}  // namespace

TEST(DataRecordQueue, NewQueueIsClosed) {
    DataRecordQueue queue;
    EXPECT_EQ(queue.IsOpen(), 0);
    DataRecord* r = Rec(1);
    EXPECT_EQ(queue.Put(r), 0);  // still the caller's
    // On a closed queue Get returns null at once; if it waited, this single-threaded test would
    // hang.
    EXPECT_EQ(queue.Get(), nullptr);
    EXPECT_EQ(queue.TryGet(), nullptr);
    // Close and Open return 0 when the queue is already in that state.
    EXPECT_EQ(queue.Close(), 0);
    EXPECT_EQ(queue.Open(), 1);
    EXPECT_EQ(queue.Open(), 0);
    EXPECT_EQ(queue.Put(r), 1);
    EXPECT_EQ(queue.GetCount(), 1u);
}

TEST(DataRecordQueue, FirstInFirstOut) {
    DataRecordQueue queue;
    queue.Open();
    for (int32_t v : {1, 2, 3}) queue.Put(Rec(v));
    for (int32_t v : {1, 2, 3}) {
        // The record now belongs to the caller, so the unique_ptr deletes it.
        std::unique_ptr<DataRecord> r(queue.Get());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->GetInt(0), v);
    }
    EXPECT_EQ(queue.IsEmpty(), 1);
    EXPECT_EQ(queue.TryGet(), nullptr);
}

TEST(DataRecordQueue, EveryPutWakesOneWaitingConsumer) {
    DataRecordQueue queue;
    queue.Open();
    std::atomic<int32_t> got[2] = {0, 0};
    std::vector<std::thread> consumers;
    for (int i = 0; i < 2; ++i)
        consumers.emplace_back([&, i] {
            std::unique_ptr<DataRecord> r(queue.Get());
            // -1 marks a null result, which would spoil the sum checked below.
            got[i] = r ? r->GetInt(0) : -1;
        });
    // Without this wait the records could be queued before a consumer blocks, and no wake-up would
    // be tested.
    ASSERT_TRUE(WaitUntil([&] { return queue.GetWaiterCount() == 2; }));
    queue.Put(Rec(10));
    queue.Put(Rec(20));
    for (auto& t : consumers) t.join();
    // Either thread may get either record; the sum and the inequality hold for both outcomes.
    EXPECT_EQ(got[0] + got[1], 30);
    EXPECT_NE(got[0], got[1]);
}

TEST(DataRecordQueue, CloseWakesEveryConsumerAndDeletesTheRecords) {
    DataRecordQueue queue;
    queue.Open();
    std::atomic<int> nulls{0};
    std::vector<std::thread> consumers;
    for (int i = 0; i < 3; ++i)
        consumers.emplace_back([&] {
            if (!queue.Get()) ++nulls;
        });
    ASSERT_TRUE(WaitUntil([&] { return queue.GetWaiterCount() == 3; }));
    EXPECT_EQ(queue.Close(), 1);
    // Reopening at once does not keep the woken consumers waiting.
    queue.Open();
    for (auto& t : consumers) t.join();
    EXPECT_EQ(nulls.load(), 3);

    queue.Put(Rec(1));
    queue.Put(Rec(2));
    queue.Close();  // deletes both (leak-checked under the sanitizers)
    EXPECT_EQ(queue.GetCount(), 0u);
    queue.Open();
    queue.Put(Rec(3));  // deleted by the destructor
}

TEST(DataRecordQueue, ProducersAndConsumersLoseNothing) {
    DataRecordQueue queue;
    queue.Open();
    constexpr int kPerProducer = 2000;
    std::atomic<long> sum{0};
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < 3; ++c)
        threads.emplace_back([&] {
            // Get blocks while the open queue is empty, so the loop ends only when Close makes it
            // return null.
            while (DataRecord* r = queue.Get()) {
                sum += r->GetInt(0);
                ++count;
                delete r;
            }
        });
    std::vector<std::thread> producers;
    for (int p = 0; p < 2; ++p)
        producers.emplace_back([&] {
            for (int i = 1; i <= kPerProducer; ++i) queue.Put(Rec(i));
        });
    for (auto& t : producers) t.join();
    // Close deletes queued records, so all 4000 must be consumed first.
    ASSERT_TRUE(WaitUntil([&] { return count.load() == 2 * kPerProducer; }));
    queue.Close();
    for (auto& t : threads) t.join();
    // Each producer contributes 1 + ... + 2000 = 2001000, together 4002000.
    EXPECT_EQ(sum.load(), 2L * kPerProducer * (kPerProducer + 1) / 2);
}

}  // namespace
}  // namespace DataRecordQueueTest_cpp
