// Request round trips through a service per thread model, with 1 to 15 client
// threads: the time per iteration is the latency seen by one client, the
// items per second the throughput of the service.
#include "Foundation/Service.h"
#include "Foundation/ThreadLib.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr intptr_t kEcho = 101;

class EchoService : public Service {
public:
    explicit EchoService(int32_t model) : Service(ServiceConfig{String(u"EchoService"), model, 8}) {}
    // Stops here and not only in the base class, because a request still running needs the
    // EchoService part for HandleRequest.
    ~EchoService() override { Stop(); }

    // Echoes the second word, or 0 if there is none. Outside the SingleThreaded model the result
    // also travels to the client as a reply message, sent in the name of the front desk thread.
    int32_t HandleRequest(uint32_t client, uint32_t count, const intptr_t* words) override {
        const int32_t result = count > 1 ? int32_t(words[1]) : 0;
        if (GetModel() != SingleThreaded) {
            ThreadLib::Message reply{0, result, nullptr};
            ThreadLib::ReplyFor(client, GetFrontDeskThreadId(), &reply);
        }
        return result;
    }
};

std::unique_ptr<EchoService> g_service;

void StartService(const benchmark::State& state) {
    // A static, so ThreadLib is initialised once although this setup runs before every benchmark
    // run.
    static const bool initialised = ThreadLib::Init(31, 0) != 0;
    (void)initialised;
    g_service = std::make_unique<EchoService>(int32_t(state.range(0)));
    g_service->Start();
}

void StopService(const benchmark::State&) { g_service.reset(); }

void BM_RequestRoundTrip(benchmark::State& state) {
    int32_t sum = 0;
    for (auto _ : state) sum += g_service->Request(2, kEcho, 1);
    // Each request echoes 1, so the sum equals the iterations only if all were answered; 399 from
    // 400 requests marks the run as failed.
    if (sum != int32_t(state.iterations())) state.SkipWithError("a request was not answered");
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0   ? "single front desk"
                   : state.range(0) == 1 ? "thread per request"
                   : state.range(0) == 2 ? "bounded workers"
                   : state.range(0) == 3 ? "static pool"
                                         : "dynamic pool");
}

}  // namespace

// Five models, each with 1, 2, 4, 8 and 15 clients sharing one service.
BENCHMARK(BM_RequestRoundTrip)
    ->DenseRange(0, 4)
    ->ArgName("model")
    ->ThreadRange(1, 15)
    ->Iterations(400)
    ->UseRealTime()
    ->Setup(StartService)
    ->Teardown(StopService);
