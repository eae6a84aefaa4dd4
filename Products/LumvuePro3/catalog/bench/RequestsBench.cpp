// The request layer against the stand-in connection with no latency: the standard frame
// (obtain, call, release, delivery) against the same call made directly on an open
// connection, on one catalog and on three; post to final callback of a trivial streamed
// query through the asynchronous request manager; the pool at its limit.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "../tests/FakeConnection.h"
#include "../tests/FakeProtocols.h"
#include "Catalog/requests/RequestLayer.h"

namespace {

struct Bench {
    fake::World world;
    RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(1000), 64}};
    fake::StreamingProtocols streaming{layer.Pool(), layer.Clock(), layer.Queries()};
    const std::wstring catalogs[3] = {L"/bench/a", L"/bench/b", L"/bench/c"};
    Bench() {
        for (const auto& c : catalogs) world.AddCatalog(CConnectionPool::NormalisePath(c));
        layer.Start(nullptr);
    }
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void BM_Frame(benchmark::State& state) {
    Bench& bench = Shared();
    const int catalogCount = int(state.range(0));
    auto db = bench.layer.Requests().CreateDatabase(bench.catalogs[state.thread_index() % catalogCount]);
    CLocalProtocols& local = bench.layer.Requests().GetLocalProtocols();
    for (auto _ : state) {
        const int result = local.Run(
            db.get(), [](CDBConnection* c) { return static_cast<fake::Connection*>(c); },
            [](fake::Connection* c) { return c->Call(CDBS_SUCCESS); });
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(3)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

// The peer: the same call on a connection the caller already holds.
void BM_DirectCall(benchmark::State& state) {
    fake::World world;
    fake::Connection connection(world);
    connection.Connect(L"/bench/direct/", 0);
    for (auto _ : state) benchmark::DoNotOptimize(connection.Call(CDBS_SUCCESS));
}
BENCHMARK(BM_DirectCall)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

// From the post of a streamed request to its final callback.
void BM_AsyncStreamLatency(benchmark::State& state) {
    Bench& bench = Shared();
    const std::wstring& path = bench.catalogs[state.thread_index() % 3];
    std::mutex lock;
    std::condition_variable ended;
    for (auto _ : state) {
        bool done = false;
        std::unique_ptr<CAssetDatabase> handle(new CLocalDatabase(bench.streaming, path));
        CAsyncOptimizeDBArgs args{[&](const CRequestStatus&, const std::wstring&, CQueryPayload, int32_t, int) {
                                      std::lock_guard guard(lock);
                                      done = true;
                                      ended.notify_one();
                                      return 0;
                                  },
                                  2};
        if (bench.layer.Requests().AsyncOptimizeDB(handle, std::move(args)) != CDBR_SUCCESS) {
            state.SkipWithError("refused");
            break;
        }
        std::unique_lock guard(lock);
        ended.wait(guard, [&] { return done; });
    }
}
BENCHMARK(BM_AsyncStreamLatency)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

// Obtain and release with more callers than connections.
void BM_PoolAtLimit(benchmark::State& state) {
    Bench& bench = Shared();
    CConnectionPool& pool = bench.layer.Pool();
    const std::wstring& path = bench.catalogs[state.thread_index() % 3];
    for (auto _ : state) {
        CDBConnection* connection = nullptr;
        if (pool.ObtainConnection(path, &connection) != CDBR_SUCCESS) {
            state.SkipWithError("refused");
            break;
        }
        pool.ReleaseConnection(connection);
    }
}
BENCHMARK(BM_PoolAtLimit)->Threads(10)->Threads(20)->Threads(30)->UseRealTime();

}  // namespace
