/*
 * Drives Service through its five threading models with a TestService whose handler can double a
 * number, block, report its thread or throw. Client threads send requests and collect the answers,
 * while atomic counters in the service show how many handlers and workers ran. Tests first wait
 * for a known state, such as a handler held at the gate, and only then check counts, release the
 * gate or stop the service. That order keeps the results independent of thread timing.
 */
#include "Foundation/Service.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace ServiceTest_cpp {
namespace {

using namespace testsupport;

namespace {

// Request kinds, passed as words[0]; a kind not listed here is answered with -1.
constexpr intptr_t kDouble = 101;  // answers words[1] * 2
constexpr intptr_t kHold = 102;    // waits for the gate (or a cancel), then answers 1
constexpr intptr_t kWhere = 103;   // answers with the handling thread's id
constexpr intptr_t kThrow = 104;

// Counts its lifecycle callbacks and answers the request kinds above. The counters are atomic
// because handlers and test code touch them from different threads.
class TestService : public Service {
public:
    TestService(int32_t model, int32_t bound, int32_t initResult = 1)
        : Service(ServiceConfig{String(u"TestService"), model, bound}), initResult_(initResult) {}
    // Stop has to run here and not only in the base destructor: by then the gate and counters
    // would be gone and virtual calls would no longer reach these overrides, while workers might
    // still use both.
    ~TestService() override { Stop(); }

    int32_t OnInitialize() override { return initResult_; }
    void OnCleanup() override { ++cleanups; }
    void OnWorkerStart() override { ++workerStarts; }
    void OnWorkerEnd() override { ++workerEnds; }

    int32_t HandleRequest(uint32_t client, uint32_t count, const intptr_t* words) override {
        // Copy what is needed: the words live in the client's memory.
        const intptr_t kind = words[0];
        // A request such as Request(1, kWhere) carries one word, so words[1] is read only when the
        // count covers it.
        const intptr_t arg = count > 1 ? words[1] : 0;
        int32_t result = 0;
        switch (kind) {
            case kDouble: result = int32_t(arg * 2); break;
            case kHold: {
                // Stored before inside is raised, so a test that has seen inside == 1 reads the id
                // of the thread holding the request.
                holder = ThreadLib::GetCurrentThreadId();
                int now = ++inside;
                int seen = maxInside.load();
                // Raises maxInside to now unless another handler has stored more. With now = 2 and
                // seen = 1 the exchange stores 2; if another thread got 3 in first, the failed
                // exchange loads 3 into seen and the loop ends. A spurious failure of the weak
                // exchange just goes round again.
                while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {}
                // The wait is short so that the loop keeps checking for a cancel. A cancelled
                // handler still goes on to answer 1, which lets tests tell it from a refused
                // request, answered with 0.
                while (!gate.WaitFor(1))
                    if (ThreadLib::IsCancelled()) {
                        ++cancelledHandlers;
                        break;
                    }
                --inside;
                result = 1;
                break;
            }
            case kWhere: result = int32_t(ThreadLib::GetCurrentThreadId()); break;
            // Leaves before the reply below, so whatever the client receives comes from the
            // service and not from this handler.
            case kThrow: throw std::runtime_error("handler failed");
            default: result = -1;
        }
        // In the single-threaded model the returned value itself becomes the client's answer. In
        // the others the handler runs on a worker, so it has to answer on behalf of the front
        // desk, the thread the client addressed.
        if (GetModel() != SingleThreaded) {
            ThreadLib::Message reply{0, result, nullptr};
            ThreadLib::ReplyFor(client, GetFrontDeskThreadId(), &reply);
        }
        return result;
    }

    // Starts empty, so each kHold request blocks until a test releases the gate once for it.
    ThreadLib::Semaphore gate{0, 1000};
    std::atomic<uint32_t> holder{0};
    std::atomic<int> inside{0}, maxInside{0}, cancelledHandlers{0};
    std::atomic<int> cleanups{0}, workerStarts{0}, workerEnds{0};

private:
    int32_t initResult_;
};

// Runs requests on client threads and collects their answers.
struct Clients {
    void Run(Service& s, intptr_t kind, intptr_t arg) {
        threads.emplace_back([this, &s, kind, arg] {
            // Called without the lock, since a request may block for long; holding the mutex would
            // let only one client send at a time and would stall Done.
            int32_t r = s.Request(2, kind, arg);
            std::lock_guard lock(m);
            results.push_back(r);
        });
    }
    size_t Done() {
        std::lock_guard lock(m);
        return results.size();
    }
    void Join() {
        // Runs without taking m, because the threads being joined need it to store their results.
        for (auto& t : threads) t.join();
        threads.clear();
    }
    // Clients finish in no fixed order, so tests compare a sorted copy.
    std::vector<int32_t> Sorted() {
        std::lock_guard lock(m);
        auto r = results;
        std::sort(r.begin(), r.end());
        return r;
    }
    std::mutex m;
    std::vector<int32_t> results;
    std::vector<std::thread> threads;
};

class ServiceTest : public ThreadLibTest {};

}  // namespace

TEST_F(ServiceTest, EveryModelAnswersRequests) {
    struct Case {
        int32_t model, bound;
        int32_t expectedBound;
    };
    // The bound given and the bound reported can differ: the first two models ignore the 5 and
    // report 0, and the dynamic pool turns 0 into 20.
    const Case cases[] = {
        {Service::SingleThreaded, 5, 0},       {Service::MultiUnboundedNonpool, 5, 0},
        {Service::MultiBoundedNonpool, 2, 2},  {Service::MultiStaticPool, 3, 3},
        {Service::MultiBoundedDynamicPool, 0, 20},
    };
    for (const auto& c : cases) {
        TestService service(c.model, c.bound);
        EXPECT_EQ(service.GetWorkerBound(), c.expectedBound);
        EXPECT_EQ(service.IsRunning(), 0);
        ASSERT_EQ(service.Start(), 1) << "model " << c.model;
        EXPECT_EQ(service.Start(), 0);  // already running
        EXPECT_EQ(service.IsRunning(), 1);
        EXPECT_EQ(service.Request(2, kDouble, 21), 42) << "model " << c.model;
        EXPECT_EQ(service.Request(0), 0);     // no words: refused without a send
        // Three words are claimed but only two follow, and the answer is 0 instead of the 2 that
        // kDouble would give for 1.
        EXPECT_EQ(service.Request(3, kDouble, 1), 0);  // more words claimed than given

        Clients clients;
        for (int i = 1; i <= 6; ++i) clients.Run(service, kDouble, i);
        clients.Join();
        EXPECT_EQ(clients.Sorted(), (std::vector<int32_t>{2, 4, 6, 8, 10, 12})) << "model " << c.model;

        EXPECT_EQ(service.Stop(), 1);
        EXPECT_EQ(service.IsRunning(), 0);
        EXPECT_EQ(service.GetFrontDeskThreadId(), 0u);
        EXPECT_EQ(service.Request(2, kDouble, 1), 0);
        // Checked before the second start, so this is exactly one cleanup for one start and stop.
        EXPECT_EQ(service.cleanups.load(), 1);
        // The number of workers depends on the model, so the test asks only that every started
        // worker has also ended.
        EXPECT_EQ(service.workerStarts.load(), service.workerEnds.load());
        // The service can start again after a stop.
        ASSERT_EQ(service.Start(), 1);
        EXPECT_EQ(service.Request(2, kDouble, 4), 8);
        EXPECT_EQ(service.Stop(), 1);
        // Workers have finished with the service; their threads end a moment later.
        EXPECT_TRUE(WaitUntil([] { return ThreadLib::GetThreadCount() == 1; })) << "model " << c.model;
    }
}

TEST_F(ServiceTest, RefusedInitialisationLeavesTheServiceStopped) {
    for (int32_t model : {Service::SingleThreaded, Service::MultiStaticPool}) {
        // The last argument becomes the result of OnInitialize, and 0 refuses the start. Cleanup
        // still runs once, so OnCleanup must cope with an initialisation that did not succeed.
        TestService service(model, 3, 0);
        EXPECT_EQ(service.Start(), 0);
        EXPECT_EQ(service.IsRunning(), 0);
        EXPECT_EQ(service.cleanups.load(), 1);
        EXPECT_EQ(service.Request(2, kDouble, 1), 0);
        // Pool workers started with it have finished with the service.
        EXPECT_EQ(service.workerStarts.load(), service.workerEnds.load());
    }
}

TEST_F(ServiceTest, SingleThreadedFrontDeskHandlesRequestsItself) {
    TestService service(Service::SingleThreaded, 0);
    ASSERT_EQ(service.Start(), 1);
    const uint32_t desk = service.GetFrontDeskThreadId();
    EXPECT_EQ(ThreadLib::GetThreadName(desk), L"TestService");  // renamed at initialise
    // The handler reports the thread it runs on, which is the front desk itself as this model has
    // no workers.
    EXPECT_EQ(uint32_t(service.Request(1, kWhere)), desk);
    EXPECT_EQ(service.Request(1, 555), -1);  // exactly what HandleRequest returned
    EXPECT_EQ(service.Request(1, kThrow), 0);  // a failing handler answers 0
    EXPECT_EQ(service.Request(2, kDouble, -4), -8);
}

TEST_F(ServiceTest, UnboundedModelStartsOneWorkerPerRequest) {
    TestService service(Service::MultiUnboundedNonpool, 0);
    ASSERT_EQ(service.Start(), 1);
    Clients clients;
    for (int i = 0; i < 4; ++i) clients.Run(service, kHold, 0);
    // All four handlers must be inside at the same moment before the gate opens; otherwise they
    // could run one after another and the test would prove nothing about separate workers.
    ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 4; }));
    EXPECT_EQ(service.GetBusyWorkerCount(), 4);
    for (int i = 0; i < 4; ++i) service.gate.Release();
    clients.Join();
    EXPECT_EQ(clients.Sorted(), (std::vector<int32_t>{1, 1, 1, 1}));
    // A handler replies before its worker is done, so clients can return while the worker still
    // counts as busy. The count therefore has to be awaited.
    ASSERT_TRUE(WaitUntil([&] { return service.GetBusyWorkerCount() == 0; }));
    EXPECT_EQ(service.workerStarts.load(), 4);
    // Each request ran on a thread of its own.
    std::set<int32_t> where;
    // The requests run one after another, so three different ids mean that no earlier thread was
    // used again.
    for (int i = 0; i < 3; ++i) where.insert(service.Request(1, kWhere));
    EXPECT_EQ(where.size(), 3u);
    EXPECT_EQ(where.count(int32_t(service.GetFrontDeskThreadId())), 0u);
}

TEST_F(ServiceTest, BoundedModelQueuesBeyondItsBoundAndWorkersLeaveWhenIdle) {
    TestService service(Service::MultiBoundedNonpool, 2);
    ASSERT_EQ(service.Start(), 1);
    Clients clients;
    for (int i = 0; i < 3; ++i) clients.Run(service, kHold, 0);
    // Two handlers fill the bound, and with the gate shut neither can make room for the third
    // request.
    ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 2; }));
    EXPECT_EQ(service.GetBusyWorkerCount(), 2);
    EXPECT_EQ(service.workerStarts.load(), 2);
    // The third waits in the pending queue: three clients received, none answered.
    ASSERT_TRUE(WaitUntil([&] {
        uint32_t waiting = 0;
        ThreadLib::GetQueueLengths(service.GetFrontDeskThreadId(), nullptr, &waiting);
        return waiting == 3;
    }));
    EXPECT_EQ(clients.Done(), 0u);
    for (int i = 0; i < 3; ++i) service.gate.Release();
    clients.Join();
    EXPECT_EQ(clients.Sorted(), (std::vector<int32_t>{1, 1, 1}));
    // All three requests were answered, yet no more than two were handled at once, so the third
    // waited for a free place.
    EXPECT_EQ(service.maxInside.load(), 2);
    // The service has not been stopped, so the workers end on their own once no work is left.
    ASSERT_TRUE(WaitUntil([&] { return service.GetBusyWorkerCount() == 0 && service.workerEnds.load() == 2; }))
        << service.GetBusyWorkerCount() << " busy, " << service.workerStarts.load() << " started, "
        << service.workerEnds.load() << " ended";
}

TEST_F(ServiceTest, StaticPoolStartsItsWorkersUpFront) {
    TestService service(Service::MultiStaticPool, 0);
    ASSERT_EQ(service.Start(), 1);
    // A bound of 0 becomes 20, and the workers start before any request has been sent.
    ASSERT_TRUE(WaitUntil([&] { return service.workerStarts.load() == 20; }));
    ASSERT_TRUE(WaitUntil([&] { return service.GetBusyWorkerCount() == 0; }));  // all parked
    Clients clients;
    clients.Run(service, kHold, 0);
    ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 1; }));
    EXPECT_EQ(service.GetBusyWorkerCount(), 1);
    service.gate.Release();
    clients.Join();
    EXPECT_EQ(clients.Sorted(), std::vector<int32_t>{1});
}

TEST_F(ServiceTest, StaticPoolWithTwoWorkersOneParked) {
    TestService service(Service::MultiStaticPool, 2);
    ASSERT_EQ(service.Start(), 1);
    ASSERT_TRUE(WaitUntil([&] { return service.GetBusyWorkerCount() == 0; }));
    Clients clients;
    clients.Run(service, kHold, 0);
    ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 1; }));
    // One worker holds the request and the other is parked; a parked worker does not count as
    // busy.
    EXPECT_EQ(service.GetBusyWorkerCount(), 1);
    // More requests than workers wait in the pending queue.
    for (int i = 0; i < 3; ++i) clients.Run(service, kHold, 0);
    // Of the three new requests one goes to the parked worker and two have to queue, so inside
    // stays at 2 until the gate opens.
    ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 2; }));
    // Four releases for four held requests; with fewer, Join would block.
    for (int i = 0; i < 4; ++i) service.gate.Release();
    clients.Join();
    EXPECT_EQ(clients.Sorted(), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(service.maxInside.load(), 2);
}

TEST_F(ServiceTest, DynamicPoolParksAndReusesItsWorkers) {
    TestService service(Service::MultiBoundedDynamicPool, 2);
    ASSERT_EQ(service.Start(), 1);
    // Unlike the static pool, this model starts no worker until a request needs one.
    EXPECT_EQ(service.workerStarts.load(), 0);
    const int32_t first = service.Request(1, kWhere);
    EXPECT_EQ(service.workerStarts.load(), 1);
    // Without this wait the worker might still be busy when the next request arrives, and a second
    // one could be started for it, giving another thread id.
    ASSERT_TRUE(WaitUntil([&] { return service.GetBusyWorkerCount() == 0; }));  // parked
    EXPECT_EQ(service.Request(1, kWhere), first);  // the parked worker took it
    EXPECT_EQ(service.workerStarts.load(), 1);

    Clients clients;
    for (int i = 0; i < 4; ++i) clients.Run(service, kHold, 0);
    ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 2; }));
    for (int i = 0; i < 4; ++i) service.gate.Release();
    clients.Join();
    // Four requests at a bound of 2 add just one worker to the one already parked.
    EXPECT_EQ(service.workerStarts.load(), 2);
    EXPECT_EQ(service.maxInside.load(), 2);
}

TEST_F(ServiceTest, WorkerThreadsCarryTheirNames) {
    struct Case {
        int32_t model;
        const wchar_t* desk;
        const wchar_t* worker;
    };
    // Names are compared exactly, so the differences in them count: NonPool beside Nonpool, and
    // the parentheses that only some of them carry.
    const Case cases[] = {
        {Service::MultiUnboundedNonpool, L"TestService", L"TestService::Worker_MultiUnBoundedNonPool_ThreadFunc()"},
        {Service::MultiBoundedNonpool, L"Service::FrontDesk_MultiBoundedNonpool_ThreadFunc()",
         L"Service::Worker_MultiBoundedNonPool_ThreadFunc"},
        {Service::MultiStaticPool, L"Service::FrontDesk_MultiStaticPool_ThreadFunc",
         L"Service::Worker_MultiPool_ThreadFunc"},
        {Service::MultiBoundedDynamicPool, L"Service::FrontDesk_MultiBoundedDynamicPool_ThreadFunc",
         L"Service::Worker_MultiPool_ThreadFunc"},
    };
    for (const auto& c : cases) {
        TestService service(c.model, 1);
        ASSERT_EQ(service.Start(), 1);
        EXPECT_EQ(ThreadLib::GetThreadName(service.GetFrontDeskThreadId()), c.desk);
        Clients clients;
        clients.Run(service, kHold, 0);
        ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 1; }));
        // The holder is still blocked at the gate, so its thread exists while the name is looked
        // up.
        EXPECT_EQ(ThreadLib::GetThreadName(service.holder.load()), c.worker);
        service.gate.Release();
        clients.Join();
        EXPECT_EQ(service.Stop(), 1);
    }
}

TEST_F(ServiceTest, SuspendAcceptsOnlyStopAndEndsIdleWorkers) {
    for (int32_t model : {Service::SingleThreaded, Service::MultiStaticPool, Service::MultiBoundedDynamicPool}) {
        TestService service(model, 2);
        ASSERT_EQ(service.Start(), 1);
        EXPECT_EQ(service.Request(2, kDouble, 2), 4);
        // Idle (parked) workers end at the suspend; a busy one would pause instead.
        ASSERT_TRUE(WaitUntil([&] { return service.GetBusyWorkerCount() == 0; }));
        // Parked workers appear at the front desk as senders that were received but not answered.
        // Waiting for two of them makes sure that the whole pool is idle before the suspend.
        if (model == Service::MultiStaticPool) {
            ASSERT_TRUE(WaitUntil([&] {
                uint32_t parked = 0;
                ThreadLib::GetQueueLengths(service.GetFrontDeskThreadId(), nullptr, &parked);
                return parked == 2;
            }));
        }
        EXPECT_EQ(service.Suspend(), 1);
        EXPECT_EQ(service.Suspend(), 0);  // already suspended
        // The handler would answer -1 to the unknown kind 5, so the 0 shows that the request never
        // reached it.
        EXPECT_EQ(service.Request(2, 5, 0), 0);
        if (model == Service::MultiStaticPool) {
            // Both workers were parked, so both end at the suspend, before any stop is sent.
            EXPECT_TRUE(WaitUntil([&] { return service.workerEnds.load() == 2; }));
        }
        EXPECT_EQ(service.Request(1, Service::kStop), 1);  // kind 1 still reaches the front desk
        EXPECT_TRUE(WaitUntil([&] { return ThreadLib::GetThreadCount() == 1; })) << "model " << model;
        // The result is not checked, since the kStop request above has already ended the front
        // desk.
        service.Stop();
    }
}

TEST_F(ServiceTest, StopAnswersEveryWaitingClient) {
    for (int32_t model : {Service::MultiUnboundedNonpool, Service::MultiBoundedNonpool, Service::MultiStaticPool,
                          Service::MultiBoundedDynamicPool}) {
        TestService service(model, 1);
        ASSERT_EQ(service.Start(), 1);
        Clients clients;
        clients.Run(service, kHold, 0);  // busy in a worker
        ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 1; }));
        // The unbounded model would give each further request its own worker, so only the other
        // models can have requests pending.
        if (model != Service::MultiUnboundedNonpool) {
            clients.Run(service, kHold, 0);  // pending: the bound is 1
            clients.Run(service, kHold, 0);
            ASSERT_TRUE(WaitUntil([&] {
                uint32_t queued = 0, waiting = 0;
                ThreadLib::GetQueueLengths(service.GetFrontDeskThreadId(), &queued, &waiting);
                return waiting >= 3;  // three clients received, none answered
            }));
        }
        // The gate is never released in this test, so the cancel is the one way out for the held
        // handler.
        EXPECT_EQ(service.Stop(), 1);
        clients.Join();  // nobody waits forever
        auto results = clients.Sorted();
        // The busy handler saw the cancel; the pending requests were refused.
        EXPECT_EQ(service.cancelledHandlers.load(), 1) << "model " << model;
        // Sorted results are {0, 0, 1} with two pending requests and {1} in the unbounded model,
        // so the last one belongs to the cancelled handler.
        EXPECT_EQ(results.back(), 1);
        // Written as i + 1 < size() because size() - 1 would wrap around for an empty vector. With
        // a single result the loop does not run.
        for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_EQ(results[i], 0);
        EXPECT_TRUE(WaitUntil([] { return ThreadLib::GetThreadCount() == 1; }));
    }
}

TEST_F(ServiceTest, FailingHandlerInAWorkerStillAnswers) {
    TestService service(Service::MultiBoundedDynamicPool, 1);
    ASSERT_EQ(service.Start(), 1);
    // The handler threw before its own reply, so the service has to send the 0; without it the
    // client would wait forever.
    EXPECT_EQ(service.Request(1, kThrow), 0);
    EXPECT_EQ(service.Request(2, kDouble, 5), 10);  // the worker lives on
}

TEST_F(ServiceTest, ClientsOfAKilledFrontDeskGetAnAnswer) {
    TestService service(Service::SingleThreaded, 0);
    ASSERT_EQ(service.Start(), 1);
    Clients clients;
    clients.Run(service, kHold, 0);
    ASSERT_TRUE(WaitUntil([&] { return service.inside.load() == 1; }));
    clients.Run(service, kDouble, 3);
    // The front desk is stuck in the held handler, so the second request stays queued and is not
    // received. The kill must find one request in each state.
    ASSERT_TRUE(WaitUntil([&] {
        uint32_t queued = 0;
        ThreadLib::GetQueueLengths(service.GetFrontDeskThreadId(), &queued, nullptr);
        return queued == 1;
    }));
    ThreadLib::KillThread(service.GetFrontDeskThreadId());
    clients.Join();
    // The held request was answered by its handler (it saw the cancel); the
    // queued one was woken without an answer and reports 0.
    EXPECT_EQ(clients.Sorted(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(service.Stop(), 0);  // nothing left to stop
}

// Many clients hammer a service while it is stopped: every request is either
// answered correctly or refused with 0, and every client comes back.
TEST_F(ServiceTest, StopUnderLoadLeavesNoClientWaiting) {
    for (int32_t model : {Service::SingleThreaded, Service::MultiUnboundedNonpool, Service::MultiBoundedNonpool,
                          Service::MultiStaticPool, Service::MultiBoundedDynamicPool}) {
        TestService service(model, 4);
        ASSERT_EQ(service.Start(), 1);
        std::atomic<int> answered{0}, refused{0}, wrong{0}, finished{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 10; ++c) {
            clients.emplace_back([&, c] {
                // Starting at 1 keeps the expected answer from being 0, which would look like a
                // refusal for client 0.
                for (intptr_t i = 1; !stop.load(); ++i) {
                    // Gives each client its own range, so an answer delivered to the wrong client
                    // counts as wrong: client 2 begins with 200001 and expects 400002.
                    const intptr_t arg = c * 100000 + i;
                    int32_t r = service.Request(2, kDouble, arg);
                    if (r == int32_t(arg * 2))
                        ++answered;
                    else if (r == 0)
                        ++refused;
                    else
                        ++wrong;
                }
                ++finished;
            });
        }
        // Makes sure requests are flowing before the stop, so that it really arrives under load.
        ASSERT_TRUE(WaitUntil([&] { return answered.load() >= 200; }));
        EXPECT_EQ(service.Stop(), 1);
        // Set only after Stop returns, so clients keep sending during and after the stop and must
        // get 0 instead of blocking.
        stop = true;
        // Waiting on the counter first reports the model when a client hangs; join alone would
        // block without a message.
        EXPECT_TRUE(WaitUntil([&] { return finished.load() == 10; })) << "model " << model;
        for (auto& t : clients) t.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_TRUE(WaitUntil([] { return ThreadLib::GetThreadCount() == 1; })) << "model " << model;
    }
}

}  // namespace
}  // namespace ServiceTest_cpp
