/*
 * Tests a thread library in which threads are known by id, start behind a gate and exchange
 * messages by blocking send, receive and reply. A sender waits first in the receiver's send queue,
 * then in its reply queue, until an answer overwrites its message or a timeout, kill or shutdown
 * frees it. The tests hold threads at chosen points with semaphores and poll the library's thread
 * states before acting, so that results do not depend on scheduling. Threads capture locals by
 * reference, so a test must see them finish before it returns. Fixture tests run with the library
 * set up and the test thread registered; the others manage that themselves.
 */
#include "Foundation/ThreadLib.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ThreadLibTest_cpp {
namespace {

using namespace testsupport;
using ThreadLib::Message;

TEST(ThreadLibBuckets, KeysFallIntoTheDocumentedBuckets) {
    struct Case {
        uint32_t tid, buckets, expected;
    };
    // Ids 0 and 7 share bucket 0 of 31 while 8 goes to 1, so a lookup must still compare the full
    // id within a bucket.
    const Case cases[] = {
        {4660, 31, 14}, {8, 31, 1}, {0, 31, 0}, {7, 31, 0}, {4660, 1999, 562},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreadLib::BucketOf(c.tid, c.buckets), c.expected) << c.tid << " of " << c.buckets;
}

TEST(ThreadLibSemaphore, CountsUpToItsMaximum) {
    struct Case {
        int32_t initial, maximum, releases, acceptedReleases;
    };
    const Case cases[] = {
        {0, 1, 2, 1},  // binary, starts taken: one release fits, the second fails
        {1, 1, 1, 0},  // already at its maximum
        {0, 3, 5, 3},
        {2, 3, 2, 1},
    };
    for (const auto& c : cases) {
        ThreadLib::Semaphore sem(c.initial, c.maximum);
        int32_t accepted = 0;
        // Release answers 1 or 0, so the sum counts the releases that fit below the maximum.
        for (int32_t i = 0; i < c.releases; ++i) accepted += sem.Release();
        EXPECT_EQ(accepted, c.acceptedReleases) << c.initial << "/" << c.maximum;
        int32_t taken = 0;
        while (sem.WaitFor(0)) ++taken;
        // Draining with a zero timeout never blocks and shows the real count: starting at 2 of 3,
        // one of two releases is accepted and 3 units come out.
        EXPECT_EQ(taken, c.initial + c.acceptedReleases);
    }
}

TEST(ThreadLibSemaphore, DefaultIsTakenAndCloseWakesWaiters) {
    ThreadLib::Semaphore sem;
    EXPECT_EQ(sem.WaitFor(1), 0);
    std::atomic<int32_t> result{-1};
    // The waiter may be asleep already or not yet have called Wait when Close runs; both orders
    // must end with 0, or the join would hang.
    std::thread waiter([&] { result = sem.Wait(); });
    sem.Close();
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(sem.IsValid(), 0);
    EXPECT_EQ(sem.Release(), 0);
}

TEST(ThreadLibSemaphore, ReleasedByAnotherThread) {
    ThreadLib::Semaphore sem;
    std::thread releaser([&] { sem.Release(); });
    EXPECT_EQ(sem.Wait(), 1);
    releaser.join();
}

// A lock of maximum 1 taken by many threads at once: each holder is alone (a plain counter
// adds up), no waiter sleeps through the release meant for it (every thread ends), and the unit
// is free again at the end.
TEST(ThreadLibSemaphore, OneUnitSharedByManyThreadsExcludesAndWakesEveryWaiter) {
    ThreadLib::Semaphore lock(1, 1);
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    // Deliberately not atomic: increments would get lost if two threads were ever inside the lock
    // together.
    int64_t counter = 0;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Half the threads wait with a time limit, so that both ways of sleeping share it.
                const int32_t taken = t % 2 ? lock.WaitFor(60000) : lock.Wait();
                // A failed wait ends this thread early, which shows up as a counter below 8 *
                // 20000 = 160000.
                if (taken != 1) return;
                // fetch_add returns the previous value, so anything but 0 means another holder was
                // inside.
                if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
                ++counter;
                inside.fetch_sub(1);
                lock.Release();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, int64_t(kThreads) * kRounds);
    // The unit must be available exactly once: taking it and giving it back works, and a second
    // release would exceed the maximum.
    EXPECT_EQ(lock.WaitFor(0), 1);
    EXPECT_EQ(lock.Release(), 1);
    EXPECT_EQ(lock.Release(), 0);
}

TEST(ThreadLibSemaphore, InvalidCountsMakeAClosedSemaphore) {
    struct Case {
        int32_t initial, maximum;
    };
    // A maximum of 0, a negative start and a start above the maximum. Wait must fail at once on
    // these, since no release could ever wake it.
    const Case cases[] = {{0, 0}, {-1, 1}, {2, 1}};
    for (const auto& c : cases) {
        ThreadLib::Semaphore sem(c.initial, c.maximum);
        EXPECT_EQ(sem.IsValid(), 0) << c.initial << "/" << c.maximum;
        EXPECT_EQ(sem.Wait(), 0);
        EXPECT_EQ(sem.Release(), 0);
    }
}

// Runs without the fixture, so no library state exists. Calls that normally block, such as
// Receive, must return 0 immediately.
TEST(ThreadLibLifecycle, OperationsFailBeforeInit) {
    EXPECT_EQ(ThreadLib::CreateSuspendedThread([](void*) -> uint32_t { return 0; }, nullptr), 0u);
    Message m;
    EXPECT_EQ(ThreadLib::Receive(&m), 0u);
    EXPECT_EQ(ThreadLib::GetThreadCount(), 0u);
    EXPECT_EQ(ThreadLib::Shutdown(), 0);
}

TEST_F(ThreadLibTest, InitRegistersTheCallerOnce) {
    // The one thread is the test's own, registered when the library was set up; a second Init or
    // attach is refused and must not count it twice.
    EXPECT_EQ(ThreadLib::GetThreadCount(), 1u);
    EXPECT_EQ(ThreadLib::ThreadExists(ThreadLib::GetCurrentThreadId()), 1);
    EXPECT_EQ(ThreadLib::GetThreadState(ThreadLib::GetCurrentThreadId()), ThreadLib::Ready);
    EXPECT_EQ(ThreadLib::Init(31, 0), 0u);  // already initialised
    EXPECT_EQ(ThreadLib::AttachCurrentThread(), 0u);
}

TEST_F(ThreadLibTest, CreatedThreadWaitsBehindItsStartGate) {
    std::atomic<bool> ran{false};
    uint32_t tid = CreateThread([&] {
        ran = true;
        return 7u;
    });
    ASSERT_NE(tid, 0u);
    EXPECT_EQ(ThreadLib::GetThreadState(tid), ThreadLib::Created);
    EXPECT_EQ(ThreadLib::GetThreadCount(), 2u);
    // Gives a thread that wrongly slipped past the gate time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(ran.load());

    EXPECT_EQ(ThreadLib::StartThread(tid), 1);
    EXPECT_EQ(ThreadLib::StartThread(tid), 0);  // no longer Created
    EXPECT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
    EXPECT_TRUE(ran.load());
    // By the time the wait succeeds the thread has also left the registry, so its id is unknown
    // and the count is back to 1.
    EXPECT_EQ(ThreadLib::ThreadExists(tid), 0);
    EXPECT_EQ(ThreadLib::GetThreadCount(), 1u);
}

TEST_F(ThreadLibTest, ResumeRunsACreatedThreadButKeepsItsState) {
    ThreadLib::Semaphore done;
    uint32_t tid = CreateThread([&] {
        // Keeps the thread alive so that its state can be read while the body is running.
        done.Wait();
        return 0u;
    });
    // Resuming opens the gate as StartThread does, but the state stays Created, so Created does
    // not prove that the body has not begun.
    EXPECT_EQ(ThreadLib::ResumeThread(tid), 1);
    EXPECT_EQ(ThreadLib::GetThreadState(tid), ThreadLib::Created);
    done.Release();
    EXPECT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
}

TEST_F(ThreadLibTest, KillingACreatedThreadNeverRunsItsCallback) {
    // Static because the callback is a plain function pointer, so its lambda cannot capture a
    // local.
    static std::atomic<bool> ran{false};
    uint32_t tid = ThreadLib::CreateSuspendedThread(
        [](void*) -> uint32_t {
            ran = true;
            return 0;
        },
        nullptr);
    EXPECT_EQ(ThreadLib::KillThread(tid), 1);
    EXPECT_EQ(ThreadLib::ThreadExists(tid), 0);
    // The id is gone already; waiting for an unknown thread counts as success, as it would for one
    // that ended.
    EXPECT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(ThreadLib::KillThread(tid), 0);  // unknown by now
}

TEST_F(ThreadLibTest, UnknownThreadsAndBadLevelsFail) {
    // Far above the thread ids Linux hands out, so it cannot match a live thread.
    const uint32_t unknown = 0x7FFFFFF0;
    EXPECT_EQ(ThreadLib::StartThread(unknown), 0);
    EXPECT_EQ(ThreadLib::SuspendThread(unknown), 0);
    EXPECT_EQ(ThreadLib::ResumeThread(unknown), 0);
    EXPECT_EQ(ThreadLib::KillThread(unknown), 0);
    EXPECT_EQ(ThreadLib::SetThreadName(unknown, L"x"), 0);
    EXPECT_EQ(ThreadLib::SetPriority(ThreadLib::GetCurrentThreadId(), 5), 0);
    EXPECT_EQ(ThreadLib::SetPriority(ThreadLib::GetCurrentThreadId(), -1), 0);
    Message m;
    EXPECT_EQ(ThreadLib::Send(unknown, &m), 0u);
    // A thread sending to itself would wait for a reply that only it could give, so this is
    // refused.
    EXPECT_EQ(ThreadLib::Send(ThreadLib::GetCurrentThreadId(), &m), 0u);  // to itself
    EXPECT_EQ(ThreadLib::Send(unknown, nullptr), 0u);
}

// A server that receives `count` messages and answers each with value * 10.
static uint32_t EchoServer(std::vector<uint32_t>* order, int count) {
    for (int i = 0; i < count; ++i) {
        Message m;
        uint32_t from = ThreadLib::Receive(&m);
        // Id 0 means that nothing was received, for example after a kill; there is then nobody to
        // reply to.
        if (!from) return 1;
        // Written on the server's thread without a lock; a test may read it once it has waited for
        // that thread to end.
        if (order) order->push_back(from);
        Message reply{0, m.value * 10, nullptr};
        ThreadLib::Reply(from, &reply);
    }
    return 0;
}

TEST_F(ThreadLibTest, SendToAWaitingReceiverHandsOverAtOnce) {
    ThreadLib::Semaphore replyNow;
    std::atomic<uint32_t> receivedFrom{0};
    std::atomic<int32_t> receivedValue{0};
    uint32_t server = SpawnThread([&] {
        Message m;
        const uint32_t from = ThreadLib::Receive(&m);
        // The value first: the test reads it once it sees the sender.
        receivedValue = m.value;
        receivedFrom = from;
        // Holds the server between receive and reply, the interval in which the client's state and
        // the queues are inspected.
        replyNow.Wait();
        Message reply{0, 99, nullptr};
        return uint32_t(ThreadLib::Reply(receivedFrom, &reply));
    });
    // The receiver must already be waiting, or the message would pass through the send queue
    // instead of being handed over directly.
    ASSERT_TRUE(WaitForState(server, ThreadLib::ReceiveBlocked));

    std::atomic<uint32_t> replier{0};
    std::atomic<int32_t> answer{0};
    std::atomic<uint32_t> clientTid{0};
    uint32_t client = SpawnThread([&] {
        clientTid = ThreadLib::GetCurrentThreadId();
        Message m{0, 5, nullptr};
        // Returns the id of the thread that replied, and the reply is copied over m, so the same
        // variable carries question and answer.
        replier = ThreadLib::Send(server, &m);
        answer = m.value;
        return 0u;
    });
    ASSERT_TRUE(WaitUntil([&] { return receivedFrom.load() != 0; }));
    EXPECT_EQ(receivedFrom.load(), client);
    EXPECT_EQ(receivedValue.load(), 5);
    // Once received, the client moves from the send queue to the reply queue, which is why the
    // lengths below are 0 and 1.
    EXPECT_EQ(ThreadLib::GetThreadState(client), ThreadLib::ReplyBlocked);
    // Starting at 9 proves that the call wrote both values.
    uint32_t sendQueue = 9, replyQueue = 9;
    ThreadLib::GetQueueLengths(server, &sendQueue, &replyQueue);
    EXPECT_EQ(sendQueue, 0u);
    EXPECT_EQ(replyQueue, 1u);

    replyNow.Release();
    ASSERT_EQ(ThreadLib::WaitForThread(client, 5000), 1);
    EXPECT_EQ(replier.load(), server);
    EXPECT_EQ(answer.load(), 99);
    EXPECT_EQ(ThreadLib::WaitForThread(server, 5000), 1);
}

TEST_F(ThreadLibTest, QueuedSendersAreReceivedInTheOrderTheySent) {
    for (int senders : {1, 2, 3, 5}) {
        ThreadLib::Semaphore go;
        std::vector<uint32_t> order;
        uint32_t server = SpawnThread([&] {
            // Keeps the server from receiving until all senders are queued.
            go.Wait();
            return EchoServer(&order, senders);
        });
        std::vector<uint32_t> clients;
        std::vector<std::shared_ptr<std::atomic<int32_t>>> answers;
        for (int i = 0; i < senders; ++i) {
            // Shared with the thread by value, so the slot stays valid however long that thread
            // runs.
            auto answer = std::make_shared<std::atomic<int32_t>>(0);
            answers.push_back(answer);
            uint32_t c = SpawnThread([server, answer, i] {
                Message m{0, i + 1, nullptr};
                ThreadLib::Send(server, &m);
                *answer = m.value;
                return 0u;
            });
            // The next client starts after this one is in the queue, which fixes the send order;
            // otherwise the comparison with `clients` would be a race.
            ASSERT_TRUE(WaitForState(c, ThreadLib::SendBlocked));
            clients.push_back(c);
        }
        uint32_t queued = 0;
        ThreadLib::GetQueueLengths(server, &queued, nullptr);
        EXPECT_EQ(queued, uint32_t(senders));
        go.Release();
        for (uint32_t c : clients) ASSERT_EQ(ThreadLib::WaitForThread(c, 5000), 1);
        ASSERT_EQ(ThreadLib::WaitForThread(server, 5000), 1);
        EXPECT_EQ(order, clients) << senders << " senders";
        // Client i sends i + 1 and must get its own answer: the third sends 3 and reads 30.
        for (int i = 0; i < senders; ++i) EXPECT_EQ(answers[i]->load(), (i + 1) * 10);
    }
}

TEST_F(ThreadLibTest, SendTimeoutWithdrawsItself) {
    // Case 1: never received. Case 2: received but never answered.
    for (bool receiveFirst : {false, true}) {
        ThreadLib::Semaphore go, finish;
        // -1 stands for "no reply tried yet", so the test can wait for either outcome of Reply.
        std::atomic<int32_t> lateReply{-1};
        std::atomic<uint32_t> from{0};
        uint32_t server = SpawnThread([&] {
            if (receiveFirst) {
                Message m;
                from = ThreadLib::Receive(&m);
            }
            // Delays the reply until the client has timed out and the queues have been checked.
            go.Wait();
            if (receiveFirst) {
                Message reply{0, 1, nullptr};
                lateReply = ThreadLib::Reply(from, &reply);
            }
            finish.Wait();
            return 0u;
        });
        if (receiveFirst) {
            ASSERT_TRUE(WaitForState(server, ThreadLib::ReceiveBlocked));
        }

        std::atomic<uint32_t> result{1};
        uint32_t client = SpawnThread([&] {
            Message m{0, 3, nullptr};
            // A timeout answers 0, which no replying thread can have as its id.
            result = ThreadLib::SendTimeout(server, &m, 30);
            return 0u;
        });
        ASSERT_EQ(ThreadLib::WaitForThread(client, 5000), 1);
        EXPECT_EQ(result.load(), 0u);
        uint32_t sendQueue = 9, replyQueue = 9;
        ThreadLib::GetQueueLengths(server, &sendQueue, &replyQueue);
        // The sender must take itself out of whichever queue held it: the send queue in the first
        // case, the reply queue in the second. A leftover entry would refer to a message on the
        // stack of an ended thread.
        EXPECT_EQ(sendQueue, 0u);
        EXPECT_EQ(replyQueue, 0u);
        go.Release();
        if (receiveFirst) {
            ASSERT_TRUE(WaitUntil([&] { return lateReply.load() != -1; }));
            EXPECT_EQ(lateReply.load(), 0);  // the client is gone
        }
        finish.Release();
        ASSERT_EQ(ThreadLib::WaitForThread(server, 5000), 1);
    }
}

TEST_F(ThreadLibTest, ReplyWithoutReceiveFails) {
    ThreadLib::Semaphore go;
    uint32_t other = SpawnThread([&] { return EchoServer(nullptr, 1); });
    ASSERT_TRUE(WaitForState(other, ThreadLib::ReceiveBlocked));
    // A live thread that never sends anything, used both as a wrong replier and as a wrong
    // recipient.
    uint32_t bystander = SpawnThread([&] {
        go.Wait();
        return 0u;
    });
    uint32_t client = SpawnThread([&] {
        Message m{0, 1, nullptr};
        ThreadLib::Send(other, &m);  // reply-blocked on `other`, not on us
        return 0u;
    });
    // A zero timeout makes the wait a mere poll; success means the server has answered and the
    // client has left.
    ASSERT_TRUE(WaitUntil([&] { return ThreadLib::WaitForThread(client, 0) == 1; }));
    // The client is answered and gone: neither this thread nor a bystander can reply.
    Message reply{0, 5, nullptr};
    EXPECT_EQ(ThreadLib::Reply(client, &reply), 0);
    EXPECT_EQ(ThreadLib::ReplyFor(client, bystander, &reply), 0);
    EXPECT_EQ(ThreadLib::Reply(bystander, &reply), 0);  // never sent to us
    go.Release();
    EXPECT_EQ(ThreadLib::WaitForThread(bystander, 5000), 1);
    EXPECT_EQ(ThreadLib::WaitForThread(other, 5000), 1);
}

TEST_F(ThreadLibTest, ReplyForAnswersAClientOfAnotherThread) {
    std::atomic<uint32_t> received{0};
    ThreadLib::Semaphore done;
    uint32_t server = SpawnThread([&] {
        Message m;
        received = ThreadLib::Receive(&m);
        // The server receives but never replies, so the answer must come from the test thread.
        done.Wait();
        return 0u;
    });
    std::atomic<uint32_t> replier{0};
    std::atomic<int32_t> value{0};
    uint32_t client = SpawnThread([&] {
        Message m{0, 1, nullptr};
        replier = ThreadLib::Send(server, &m);
        value = m.value;
        return 0u;
    });
    ASSERT_TRUE(WaitUntil([&] { return received.load() != 0; }));
    ThreadLib::AttachCurrentThread();  // already known: fails harmlessly
    Message reply{0, 77, nullptr};
    // The second argument names the thread that the client is waiting on, which need not be the
    // caller.
    EXPECT_EQ(ThreadLib::ReplyFor(client, server, &reply), 1);
    ASSERT_EQ(ThreadLib::WaitForThread(client, 5000), 1);
    EXPECT_EQ(replier.load(), ThreadLib::GetCurrentThreadId());  // the one that actually replied
    EXPECT_EQ(value.load(), 77);
    EXPECT_EQ(ThreadLib::ReplyFor(client, server, &reply), 0);  // answered once only
    done.Release();
    EXPECT_EQ(ThreadLib::WaitForThread(server, 5000), 1);
}

TEST_F(ThreadLibTest, KillingAThreadWakesEverySenderWithItsOwnId) {
    ThreadLib::Semaphore release;
    std::atomic<bool> started{false}, sawCancel{false};
    uint32_t target = SpawnThread([&] {
        started = true;
        release.Wait();
        // A kill does not stop running code: the target goes on after its wait, finds the cancel
        // flag set, and its next Receive returns without blocking.
        sawCancel = ThreadLib::IsCancelled() == 1;
        Message m;
        return ThreadLib::Receive(&m);  // fails at once: cancelled
    });
    // A thread killed before it passes its start gate never runs its body.
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    struct Sender {
        uint32_t tid = 0;
        std::atomic<uint32_t> result{0};
        std::atomic<int32_t> value{0};
    };
    Sender senders[3];
    for (auto& s : senders) {
        // Captures a reference to its array element, which must outlive the thread; the waits
        // below see to that.
        s.tid = SpawnThread([&s, target] {
            Message m{0, 4, nullptr};
            s.result = ThreadLib::Send(target, &m);
            s.value = m.value;
            return 0u;
        });
        // Each sender must be waiting before the kill, since a later Send would find the target
        // unknown and answer 0 instead.
        ASSERT_TRUE(WaitForState(s.tid, ThreadLib::SendBlocked));
    }
    EXPECT_EQ(ThreadLib::KillThread(target), 1);
    for (auto& s : senders) {
        ASSERT_EQ(ThreadLib::WaitForThread(s.tid, 5000), 1);
        // Three results can be told apart: the receiver's id for an answer, 0 for failure, and the
        // sender's own id when the receiver was killed. The message then keeps its value 4.
        EXPECT_EQ(s.result.load(), s.tid);  // no reply was written
        EXPECT_EQ(s.value.load(), 4);
    }
    release.Release();
    ASSERT_EQ(ThreadLib::WaitForThread(target, 5000), 1);
    EXPECT_TRUE(sawCancel.load());
}

TEST_F(ThreadLibTest, KillWakesAThreadBlockedInReceive) {
    // Starts at 1 so that the 0 must come from the interrupted Receive.
    std::atomic<uint32_t> result{1};
    uint32_t tid = SpawnThread([&] {
        Message m;
        result = ThreadLib::Receive(&m);
        return 0u;
    });
    ASSERT_TRUE(WaitForState(tid, ThreadLib::ReceiveBlocked));
    ThreadLib::KillThread(tid);
    ASSERT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
    EXPECT_EQ(result.load(), 0u);
}

TEST_F(ThreadLibTest, ReceiveTimeoutExpires) {
    Message m;
    EXPECT_EQ(ThreadLib::ReceiveTimeout(&m, 5), 0u);
    // An expired wait must restore the state; otherwise the thread would still look like a waiting
    // receiver.
    EXPECT_EQ(ThreadLib::GetThreadState(ThreadLib::GetCurrentThreadId()), ThreadLib::Ready);
}

TEST_F(ThreadLibTest, SuspendedThreadPausesAtItsNextCall) {
    std::atomic<int> steps{0};
    std::atomic<bool> running{false};
    ThreadLib::Semaphore go;
    uint32_t tid = SpawnThread([&] {
        // Suspending earlier could hold the thread at its start gate, and the first step would
        // never happen.
        running = true;
        go.Wait();
        ++steps;
        // Suspension is cooperative. The thread runs on after SuspendThread and stops inside this
        // call until it is resumed; 0 means it was cancelled instead.
        if (!ThreadLib::CheckPoint()) return 1u;
        ++steps;
        return 0u;
    });
    ASSERT_TRUE(WaitUntil([&] { return running.load(); }));  // past its start gate
    EXPECT_EQ(ThreadLib::SuspendThread(tid), 1);
    go.Release();
    ASSERT_TRUE(WaitUntil([&] { return steps.load() == 1; }));
    // Time in which a thread that failed to pause would reach the second step.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(steps.load(), 1);
    EXPECT_EQ(ThreadLib::ResumeThread(tid), 1);
    ASSERT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
    EXPECT_EQ(steps.load(), 2);
}

// The sink runs on the failing thread while the test reads the list, so both sides take this lock.
static std::mutex g_reportLock;
static std::vector<std::wstring> g_reports;

TEST_F(ThreadLibTest, FailingCallbackIsReportedAndTheThreadEnds) {
    {
        std::lock_guard lock(g_reportLock);
        g_reports.clear();
    }
    // The sink belongs to the whole library, so the previous one is kept and put back once the
    // failing thread has ended.
    auto previous = ThreadLib::SetFaultSink([](const std::wstring& text) {
        std::lock_guard lock(g_reportLock);
        g_reports.push_back(text);
    });
    uint32_t tid = CreateThread([]() -> uint32_t { throw std::runtime_error("boom"); });
    // Named while still behind its gate, so the report is sure to contain the name.
    ThreadLib::SetThreadName(tid, L"Loader");
    EXPECT_EQ(ThreadLib::GetThreadName(tid), L"Loader");
    ThreadLib::StartThread(tid);
    ASSERT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
    ThreadLib::SetFaultSink(previous);
    std::lock_guard lock(g_reportLock);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], L"ThreadLib::Thread Exception::Loader");
    EXPECT_EQ(ThreadLib::ThreadExists(tid), 0);
    // Overlong reports are cut: 2000 characters of name plus the fixed text end at 1023.
    EXPECT_EQ(ThreadLib::FaultReportText(std::wstring(2000, L'x')).size(), 1023u);
}

TEST_F(ThreadLibTest, AttachAndDetachAForeignThread) {
    std::atomic<uint32_t> attached{0};
    std::atomic<int32_t> second{-1}, detached{-1};
    std::thread foreign([&] {
        // Attach and detach act on the calling thread, so all three calls are made from inside it.
        // The second attach answers 0 because the thread is already known.
        attached = ThreadLib::AttachCurrentThread();
        second = int32_t(ThreadLib::AttachCurrentThread());
        detached = ThreadLib::DetachCurrentThread();
    });
    foreign.join();
    EXPECT_NE(attached.load(), 0u);
    EXPECT_EQ(second.load(), 0);
    EXPECT_EQ(detached.load(), 1);
    EXPECT_EQ(ThreadLib::GetThreadCount(), 1u);

    // A thread that ends attached is detached on its way out.
    std::thread leaver([] { ThreadLib::EnsureAttached(); });
    leaver.join();
    EXPECT_EQ(ThreadLib::GetThreadCount(), 1u);
}

TEST_F(ThreadLibTest, LoweringAThreadsPriorityWorks) {
    ThreadLib::Semaphore done;
    uint32_t tid = SpawnThread([&] {
        done.Wait();
        return 0u;
    });
    // getpriority may return -1 as a valid nice value, so errno has to be cleared first to
    // recognise an error.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(tid));
    // Raising a priority usually needs privileges, so the check runs only where going to nice 10
    // does not raise it.
    if (errno == 0 && nice <= 10) {
        EXPECT_EQ(ThreadLib::SetPriority(tid, 0), 1);  // the lowest level: nice 10
        EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(tid)), 10);
    }
    EXPECT_EQ(ThreadLib::SetPriority(0x7FFFFFF0, 0), 0);
    done.Release();
    EXPECT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
}

TEST_F(ThreadLibTest, ThreadsCanBeCreatedWithAStackSize) {
    std::atomic<bool> ran{false};
    uint32_t tid = ThreadLib::CreateSuspendedThreadWithStack(
        [](void* flag) -> uint32_t {
            *static_cast<std::atomic<bool>*>(flag) = true;
            return 0;
        },
        &ran, 256);
    ASSERT_NE(tid, 0u);
    ThreadLib::StartThread(tid);
    ASSERT_EQ(ThreadLib::WaitForThread(tid, 5000), 1);
    EXPECT_TRUE(ran.load());
}

TEST(ThreadLibShutdown, WakesWaitersAndOutlivesThreadsStillRunning) {
    ASSERT_NE(ThreadLib::Init(7, 1033), 0u);
    EXPECT_EQ(ThreadLib::GetLanguageId(), 1033);
    std::atomic<uint32_t> receiveResult{1};
    uint32_t receiver = SpawnThread([&] {
        Message m;
        receiveResult = ThreadLib::Receive(&m);
        return 0u;
    });
    // A thread that ignores the cancel for a while and then uses the library.
    ThreadLib::Semaphore lingering;
    // 99 is neither a failure value nor a plausible count, so the zeros checked later must have
    // been written by the thread.
    std::atomic<uint32_t> lateCount{99};
    std::atomic<uint32_t> lateSend{99};
    std::atomic<bool> finished{false}, started{false};
    uint32_t straggler = SpawnThread([&] {
        started = true;
        // This semaphore is outside the kill mechanism's control here: the thread is held until
        // the test lets it go, after Shutdown has returned.
        lingering.Wait();
        lateCount = ThreadLib::GetThreadCount();
        Message m;
        lateSend = ThreadLib::Send(receiver, &m);
        finished = true;
        return 0u;
    });
    ASSERT_NE(straggler, 0u);
    // Both threads must be past their gates first, as a cancelled thread still behind its gate
    // never runs its body and `finished` would stay false.
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    ASSERT_TRUE(WaitForState(receiver, ThreadLib::ReceiveBlocked));
    // The straggler is still waiting, so Shutdown must return without it and leave its later calls
    // something valid to run against.
    EXPECT_EQ(ThreadLib::Shutdown(0), 1);
    lingering.Release();
    ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
    // After shutdown the library behaves for the straggler as if never set up: no threads are
    // counted and a send fails instead of blocking.
    EXPECT_EQ(lateCount.load(), 0u);
    EXPECT_EQ(lateSend.load(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return receiveResult.load() == 0; }));

    // The library can be set up again afterwards.
    ASSERT_NE(ThreadLib::Init(1033), 0u);
    // The new setup counts just the caller; threads of the previous one do not carry over.
    EXPECT_EQ(ThreadLib::GetThreadCount(), 1u);
    EXPECT_EQ(ThreadLib::Shutdown(), 1);
}

// Clients send, time out and withdraw against servers that answer, while one
// server is killed halfway: every answer is the right one, and every client
// comes back.
TEST_F(ThreadLibTest, RendezvousUnderLoadWithTimeoutsAndAKill) {
    constexpr int kServers = 3, kClients = 9, kRounds = 300;
    std::atomic<bool> stop{false};
    std::vector<uint32_t> servers;
    for (int s = 0; s < kServers; ++s) {
        servers.push_back(SpawnThread([&stop] {
            while (!stop.load()) {
                Message m;
                // The short timeout lets an idle server look at `stop` again; with a plain Receive
                // it would sleep on after the last client.
                uint32_t from = ThreadLib::ReceiveTimeout(&m, 5);
                if (!from) {
                    if (ThreadLib::IsCancelled()) return 1u;
                    continue;
                }
                Message reply{0, m.value + 1, nullptr};
                ThreadLib::Reply(from, &reply);  // may fail: the client gave up
            }
            return 0u;
        }));
    }
    std::atomic<int> wrong{0}, answered{0};
    std::vector<uint32_t> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.push_back(SpawnThread([&, c] {
            for (int i = 0; i < kRounds; ++i) {
                // Spreads each client over the servers in turn. The vector is filled before the
                // first client starts and not changed afterwards, so it is read without a lock.
                uint32_t server = servers[(c + i) % kServers];
                Message m{0, i, nullptr};
                // Every fourth round may give up after 1 ms, so withdrawals collide with receives
                // and replies.
                uint32_t r = (i % 4 == 0) ? ThreadLib::SendTimeout(server, &m, 1) : ThreadLib::Send(server, &m);
                // An answer must be i + 1. Results of 0 (timed out or server gone) and the
                // client's own id (server killed while it waited) are allowed; any other id is an
                // error.
                if (r == server) {
                    ++answered;
                    if (m.value != i + 1) ++wrong;
                } else if (r != 0 && r != ThreadLib::GetCurrentThreadId()) {
                    ++wrong;
                }
            }
            return 0u;
        }));
    }
    // Of 9 * 300 = 2700 sends, more than 675 must be answered before the kill, so it lands while
    // traffic is under way.
    ASSERT_TRUE(WaitUntil([&] { return answered.load() > kClients * kRounds / 4; }));
    ThreadLib::KillThread(servers[0]);
    // Clients finish before `stop` is set: a server that left earlier could strand a client in a
    // Send without time limit.
    for (uint32_t c : clients) EXPECT_EQ(ThreadLib::WaitForThread(c, 10000), 1);
    stop = true;
    for (uint32_t s : servers) EXPECT_EQ(ThreadLib::WaitForThread(s, 5000), 1);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(ThreadLib::GetThreadCount(), 1u);
}

}  // namespace
}  // namespace ThreadLibTest_cpp
