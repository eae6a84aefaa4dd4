/*
 * Exercises CQueryResultQueue from several threads: a third post waits while two results are
 * queued, a close wakes blocked callers, and payloads are freed exactly once. Calls expected to
 * block run through std::async, and Blocks confirms that their future is still pending before the
 * test thread takes a result or closes the queue. Token's destructor counts into an array owned by
 * the test, so that array has to outlive the queue. The stress test combines these rules with four
 * producers, two consumers and a close at a varying point.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Catalog/records/Queues.h"

namespace QueueTest_cpp {
namespace {
namespace {

using namespace std::chrono_literals;

// A payload that counts its own destruction.
struct Token {
    Token(int id, std::atomic<int>* destroyed) : id(id), destroyed(destroyed) {}
    // Counts per id, so a leaked payload shows 0 and one freed twice shows 2.
    ~Token() { destroyed[id].fetch_add(1); }
    int id;
    std::atomic<int>* destroyed;
};

// True when the future is still waiting after a short while (the call blocks).
template <class T>
bool Blocks(std::future<T>& f) {
    return f.wait_for(100ms) == std::future_status::timeout;
}

TEST(QueryResultQueue, ThirdPostWaitsForATake) {
    CQueryResultQueue queue(4);
    EXPECT_EQ(queue.PostResult(0, 10), 1);
    EXPECT_EQ(queue.PostResult(CQueryPayload::Make<std::wstring>(L"step"), 0, 20), 1);
    // Posted from another thread because two results already fill the queue; on this thread the
    // call would wait for a take that could never come.
    auto third = std::async(std::launch::async, [&] { return queue.PostResult(513, 100); });
    EXPECT_TRUE(Blocks(third));

    CQueryPayload payload;
    int32_t code = -1, percent = -1;
    ASSERT_EQ(queue.GetNext(&payload, &code, &percent), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(percent, 10);
    EXPECT_FALSE(payload);
    // The take above made room, so the waiting post now completes with 1.
    EXPECT_EQ(third.get(), 1);

    ASSERT_EQ(queue.GetNext(&payload, &code, &percent), 1);
    ASSERT_TRUE(payload.Holds<std::wstring>());
    EXPECT_EQ(payload.Get<int>(), nullptr);  // asked for the wrong type: nothing
    EXPECT_EQ(*payload.Release<std::wstring>(), L"step");
    ASSERT_EQ(queue.GetNext(&payload, &code, &percent), 1);
    EXPECT_EQ(code, 513);
    EXPECT_EQ(percent, 100);
}

TEST(QueryResultQueue, CloseReleasesABlockedPostAndFreesItsPayload) {
    std::atomic<int> destroyed[3] = {};
    CQueryResultQueue queue(0);
    queue.PostResult(CQueryPayload::Make<Token>(0, destroyed), 0, 0);
    queue.PostResult(CQueryPayload::Make<Token>(1, destroyed), 0, 0);
    // Token 2 is still with the blocked call when the close comes, so its count shows that a
    // refused post frees its payload too.
    auto blocked = std::async(std::launch::async,
                              [&] { return queue.PostResult(CQueryPayload::Make<Token>(2, destroyed), 0, 0); });
    EXPECT_TRUE(Blocks(blocked));
    EXPECT_EQ(queue.Close(), 1);
    EXPECT_EQ(blocked.get(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(destroyed[i].load(), 1) << i;

    // Closed stays closed: everything answers 0 at once and frees nothing twice.
    EXPECT_EQ(queue.Close(), 0);
    CQueryPayload payload;
    int32_t code = 0, percent = 0;
    EXPECT_EQ(queue.GetNext(&payload, &code, &percent), 0);
    EXPECT_EQ(queue.PostResult(513, 100), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(destroyed[i].load(), 1) << i;
}

TEST(QueryResultQueue, CloseReleasesAWaitingConsumer) {
    CQueryResultQueue queue(1);
    auto waiting = std::async(std::launch::async, [&] {
        int32_t code = 0, percent = 0;
        return queue.GetNext(nullptr, &code, &percent);
    });
    EXPECT_TRUE(Blocks(waiting));
    EXPECT_EQ(queue.Close(), 1);
    EXPECT_EQ(waiting.get(), 0);
}

TEST(QueryResultQueue, DestroyingFreesQueuedPayloads) {
    std::atomic<int> destroyed[1] = {};
    {
        CQueryResultQueue queue(0);
        queue.PostResult(CQueryPayload::Make<Token>(0, destroyed), 0, 0);
    }
    EXPECT_EQ(destroyed[0].load(), 1);
}

// Four producers and two consumers, with a consumer closing at a random point: every
// payload is either taken once or freed by the queue once, never lost or doubled.
TEST(QueryResultQueue, StressLosesAndDuplicatesNothing) {
    constexpr int kProducers = 4, kPerProducer = 300, kTotal = kProducers * kPerProducer;
    std::mt19937 rng(222);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::atomic<int>> destroyed(kTotal);
        std::vector<std::atomic<int>> taken(kTotal);
        std::vector<std::atomic<int>> accepted(kTotal);
        // Ranges from 0 to 1249. With 0 or a value above 1200 no take matches, and the close after
        // the producers' join is the one that ends the round.
        const int closeAfter = int(rng() % (kTotal + 50));
        std::atomic<int> takes{0};
        // Declared after the counters, so it is destroyed before them and a late payload can still
        // count itself.
        CQueryResultQueue queue(0);

        std::vector<std::thread> threads;
        for (int p = 0; p < kProducers; ++p) {
            threads.emplace_back([&, p] {
                for (int i = 0; i < kPerProducer; ++i) {
                    const int id = p * kPerProducer + i;
                    if (!queue.PostResult(CQueryPayload::Make<Token>(id, destroyed.data()), 0, 0)) {
                        // Refused: the payload is already freed; the rest are never made.
                        for (int rest = id + 1; rest < (p + 1) * kPerProducer; ++rest) destroyed[rest] = 1;
                        return;
                    }
                    accepted[id] = 1;
                }
            });
        }
        for (int c = 0; c < 2; ++c) {
            threads.emplace_back([&] {
                CQueryPayload payload;
                int32_t code = 0, percent = 0;
                while (queue.GetNext(&payload, &code, &percent)) {
                    auto token = payload.Release<Token>();
                    ASSERT_NE(token, nullptr);
                    taken[token->id].fetch_add(1);
                    // fetch_add returns the old value, so adding 1 gives this take its own number
                    // and just one consumer can hit closeAfter.
                    if (takes.fetch_add(1) + 1 == closeAfter) queue.Close();
                }
            });
        }
        for (int p = 0; p < kProducers; ++p) threads[size_t(p)].join();
        // Producers are done; whatever is still queued goes with the close.
        queue.Close();
        // The consumers come after the four producers in the vector. They leave their loop only
        // when GetNext returns 0, so joining them before the close could wait forever.
        for (size_t c = kProducers; c < threads.size(); ++c) threads[c].join();

        for (int id = 0; id < kTotal; ++id) {
            ASSERT_EQ(destroyed[id].load(), 1) << "round " << round << " id " << id;
            // A payload may be accepted and then freed by the close without being taken, but one
            // that was taken must have been accepted.
            ASSERT_LE(taken[id].load(), accepted[id].load()) << "round " << round << " id " << id;
        }
    }
}

}  // namespace
}  // namespace
}  // namespace QueueTest_cpp
