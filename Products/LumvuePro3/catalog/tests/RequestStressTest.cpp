// Sixteen threads on three catalogs with random synchronous, asynchronous, exclusive and
// optimisation requests, random cancels and idle time-outs. After each run: never more
// than ten connections, every connection given back, every request answered exactly once,
// and the layer stops.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "Catalog/requests/RequestLayer.h"
#include "FakeConnection.h"
#include "FakeProtocols.h"

namespace RequestStressTest_cpp {
namespace {
namespace {

using fake::WaitUntil;

TEST(RequestStress, RandomRequestsOnThreeCatalogs) {
    for (int run = 0; run < 3; ++run) {
        // A new world and layer for each run, so that the peak and the pool counts start from
        // nothing. streaming is declared last because it works on the layer's pool, clock and
        // queries and has to be destroyed before them.
        fake::World world;
        // A little latency makes the threads' requests overlap and compete for connections.
        world.Latency = std::chrono::microseconds(50);
        RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0), 8}};
        fake::StreamingProtocols streaming(layer.Pool(), layer.Clock(), layer.Queries());
        ASSERT_EQ(layer.Start(nullptr), 1);
        const std::wstring catalogs[] = {L"/stress/a", L"/stress/b", L"/stress/c"};
        for (const auto& c : catalogs) world.AddCatalog(CConnectionPool::NormalisePath(c));

        std::atomic<int> requests{0}, answers{0}, duplicates{0};
        std::atomic<bool> ticking{true};
        // Moves the layer's clock all through the run, so idle connections time out and holds can
        // expire in the middle of other threads' work.
        std::thread ticker([&] {
            while (ticking) {
                layer.Clock().Advance(7);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&, t] {
                // Each thread draws from its own fixed seed: thread 5 of run 2 gets 205. With
                // fewer than 100 threads no two seeds are the same. The interleaving still varies.
                std::mt19937 random(run * 100 + t);
                CDatabaseRequestManager& manager = layer.Requests();
                for (int i = 0; i < 150; ++i) {
                    const std::wstring& path = catalogs[random() % 3];
                    auto db = manager.CreateDatabase(path);
                    // Of the six values two give an ordinary request, one a held phase and three a
                    // streamed request.
                    switch (random() % 6) {
                    case 0:
                    case 1: {  // an ordinary request
                        ++requests;
                        const int r = manager.CheckConnection(db.get());
                        // Other codes aren't counted, so a single one leaves answers short of
                        // requests and the wait at the end fails.
                        if (r == CDBR_SUCCESS || r == CDBR_BUSY) ++answers;
                        break;
                    }
                    case 2: {  // a held phase of a few requests
                        CPoolHold hold;
                        const bool exclusive = random() % 2;
                        const int r = exclusive ? manager.LockCatalog(db.get(), &hold)
                                                : manager.BeginOptimization(db.get(), 1, &hold);
                        // Nothing is held after a refusal, so there is nothing to bind or end.
                        // Held phases stay out of both counters.
                        if (r != CDBR_SUCCESS) break;
                        db->BindConnection(hold);
                        // The answers are ignored because the clock may take the hold back between
                        // two of them.
                        for (int k = 0; k < 3; ++k) manager.CheckConnection(db.get());
                        if (random() % 4 == 0) layer.Clock().Advance(CConnectionPool::kHoldTicks);  // taken back
                        const int end = exclusive ? manager.UnlockCatalog(db.get()) : manager.EndOptimization(db.get());
                        EXPECT_TRUE(end == CDBR_SUCCESS || end == CDBR_WRONG_MODE) << end;
                        db->UnbindConnection();
                        break;
                    }
                    default: {  // a long streamed request
                        ++requests;
                        // Shared with the callback, which can run after this iteration is over.
                        // The counters it takes by reference live until the layer has stopped.
                        auto answered = std::make_shared<std::atomic<int>>(0);
                        std::unique_ptr<CAssetDatabase> handle(new CLocalDatabase(streaming, path));
                        CAsyncOptimizeDBArgs args{[&, answered](const CRequestStatus&, const std::wstring&,
                                                                CQueryPayload, int32_t, int done) {
                                                      // fetch_add gives the value before the addition: 0
                                                      // for the first call, 1 or more for a repeated one.
                                                      if (answered->fetch_add(1) != 0) ++duplicates;
                                                      answers += done;
                                                      return 0;
                                                  },
                                                  int32_t(random() % 12)};
                        const int r = manager.AsyncOptimizeDB(handle, std::move(args));
                        if (r != CDBR_SUCCESS) {
                            // A refused post must leave the handle with the caller.
                            EXPECT_TRUE(handle);
                            ++answers;  // refused: answered by the post itself
                        }
                        break;
                    }
                    }
                    EXPECT_LE(world.Live.load(), 10);
                }
            });
        for (auto& thread : threads) thread.join();
        // The ticker keeps going during this wait, since outstanding requests may need the clock
        // to move. The threads are joined, so requests no longer grows.
        ASSERT_TRUE(WaitUntil([&] { return answers == requests; })) << answers << " of " << requests;
        ticking = false;
        ticker.join();
        layer.Stop();
        EXPECT_EQ(duplicates, 0);
        // The checks inside the loop see single moments; the peak also covers what happened
        // between them.
        EXPECT_LE(world.MaxLive, 10);
        EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
        EXPECT_EQ(world.Live, 0);
    }
}

}  // namespace
}  // namespace
}  // namespace RequestStressTest_cpp
