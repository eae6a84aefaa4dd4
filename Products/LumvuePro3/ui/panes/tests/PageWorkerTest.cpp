// The page view's worker over a fake multi-page image. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "ImageLib/DIBManager.h"
#include "ViewerPanes/PageWorker.h"

namespace PageWorkerTest_cpp {
namespace {
namespace {

using namespace std::chrono_literals;

struct DibManager : ::testing::Environment {
    void SetUp() override { InitDIBManager(); }
    void TearDown() override { ShutdownDIBManager(); }
};
const auto* const kDibManager = ::testing::AddGlobalTestEnvironment(new DibManager);

TEST(PageOrder, FollowsTheTopPage) {
    PageOrder order(6);
    EXPECT_EQ(order.Next(0), 0);
    EXPECT_EQ(order.Next(0), 1);
    EXPECT_EQ(order.Next(4), 4);  // the list scrolled
    EXPECT_EQ(order.Next(4), 5);
    EXPECT_EQ(order.Next(4), 2);  // wraps past the end, skipping page 0 and 1
    EXPECT_EQ(order.Next(1), 3);  // a new top page that is done counts as a candidate
    EXPECT_EQ(order.Next(1), -1);
    EXPECT_EQ(PageOrder(0).Next(0), -1);
    EXPECT_EQ(PageOrder(3).Next(7), 0);  // a top page outside the pages is ignored
}

// A gate the fake decoder waits at; the test opens it.
class Latch {
public:
    void Open() {
        std::lock_guard<std::mutex> hold(m_);
        open_ = true;
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> hold(m_);
        cv_.wait(hold, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Decodes in ten progress steps; can hold a page at a latch and records what it was asked.
class FakeDecoder : public IPageDecoder {
public:
    CImagePtr DecodePage(int page, const std::function<bool()>& keepGoing) override {
        {
            std::lock_guard<std::mutex> hold(m_);
            order.push_back(page);
            started = true;
        }
        startedCv.notify_all();
        if (page == holdPage) latch.Wait();
        // A long decode: progress checks until the worker is stopped.
        while (page == endlessPage && keepGoing()) std::this_thread::sleep_for(1ms);
        for (int step = 0; step < 10; ++step) {
            if (!keepGoing()) {
                std::lock_guard<std::mutex> hold(m_);
                stoppedAtStep = step;
                return {};
            }
        }
        return CImagePtr(GetDIBManager()->CreateDIB(8 + page, 6, 24, 0));
    }
    void WaitStarted() {
        std::unique_lock<std::mutex> hold(m_);
        startedCv.wait(hold, [this] { return started; });
    }
    std::vector<int> Order() {
        std::lock_guard<std::mutex> hold(m_);
        return order;
    }

    int holdPage = -1;
    int endlessPage = -1;
    Latch latch;
    int stoppedAtStep = -1;

private:
    std::mutex m_;
    std::condition_variable startedCv;
    bool started = false;
    std::vector<int> order;
};

// Redraw requests as the pane's window would queue them.
struct RedrawQueue {
    std::mutex m;
    std::deque<std::pair<int, uint64_t>> items;
    void Post(int page, uint64_t generation) {
        std::lock_guard<std::mutex> hold(m);
        items.emplace_back(page, generation);
    }
    std::deque<std::pair<int, uint64_t>> Take() {
        std::lock_guard<std::mutex> hold(m);
        return std::exchange(items, {});
    }
};

void WaitUntilDone(const CPageWorker& worker) {
    for (int i = 0; i < 2000 && worker.IsRunning(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(worker.IsRunning());
}

TEST(PageWorker, DecodesEveryPageAndPostsRedraws) {
    RedrawQueue redraws;
    CPageWorker worker([&](int page, uint64_t gen) { redraws.Post(page, gen); });
    FakeDecoder decoder;
    const uint64_t generation = worker.Reset(5);
    ASSERT_TRUE(worker.Start(&decoder));
    WaitUntilDone(worker);
    EXPECT_EQ(decoder.Order(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int page = 0; page < 5; ++page) EXPECT_EQ(worker.GetThumbnail(page)->GetWidth(), 8 + page);
    EXPECT_TRUE(worker.GetThumbnail(5).IsNull());
    EXPECT_TRUE(worker.GetThumbnail(-1).IsNull());
    const auto posted = redraws.Take();
    ASSERT_EQ(posted.size(), 5u);
    for (const auto& [page, gen] : posted) EXPECT_EQ(gen, generation);
    EXPECT_TRUE(worker.IsCurrent(generation));
}

TEST(PageWorker, OrderFollowsANewTopPage) {
    CPageWorker worker(nullptr);
    FakeDecoder decoder;
    decoder.holdPage = 0;
    worker.Reset(8);
    ASSERT_TRUE(worker.Start(&decoder));
    decoder.WaitStarted();
    worker.SetFirstVisiblePage(5);  // the user scrolls while page 0 decodes
    decoder.latch.Open();
    WaitUntilDone(worker);
    EXPECT_EQ(decoder.Order(), (std::vector<int>{0, 5, 6, 7, 1, 2, 3, 4}));
}

TEST(PageWorker, ThumbnailsAreReadWhileADecodeIsHeld) {
    CPageWorker worker(nullptr);
    FakeDecoder decoder;
    decoder.holdPage = 1;
    worker.Reset(3);
    ASSERT_TRUE(worker.Start(&decoder));
    for (int i = 0; i < 2000 && worker.GetThumbnail(0).IsNull(); ++i) std::this_thread::sleep_for(1ms);
    // Page 1 is held at the latch: painting still gets page 0 and an empty page 1 at once.
    EXPECT_FALSE(worker.GetThumbnail(0).IsNull());
    EXPECT_TRUE(worker.GetThumbnail(1).IsNull());
    EXPECT_EQ(worker.GetPageCount(), 3);
    decoder.latch.Open();
    WaitUntilDone(worker);
    EXPECT_FALSE(worker.GetThumbnail(2).IsNull());
}

TEST(PageWorker, StopMidDecodeReturnsAtTheNextCheckAndKeepsThumbnails) {
    CPageWorker worker(nullptr);
    FakeDecoder decoder;
    decoder.endlessPage = 2;
    worker.Reset(5);
    ASSERT_TRUE(worker.Start(&decoder));
    while (decoder.Order().size() < 3) std::this_thread::sleep_for(1ms);
    worker.Stop();  // returns only because the decode of page 2 sees the stop at a progress check
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(decoder.stoppedAtStep, 0);
    EXPECT_EQ(decoder.Order().size(), 3u);
    EXPECT_FALSE(worker.GetThumbnail(0).IsNull());  // what was decoded stays
    EXPECT_FALSE(worker.GetThumbnail(1).IsNull());
    EXPECT_TRUE(worker.GetThumbnail(2).IsNull());
    EXPECT_FALSE(worker.Start(nullptr));
}

TEST(PageWorker, AReloadDropsLateRedraws) {
    RedrawQueue redraws;
    CPageWorker worker([&](int page, uint64_t gen) { redraws.Post(page, gen); });
    FakeDecoder first;
    worker.Reset(4);
    ASSERT_TRUE(worker.Start(&first));
    WaitUntilDone(worker);
    // Another file is loaded before the window has handled the first file's requests.
    FakeDecoder second;
    const uint64_t now = worker.Reset(2);
    EXPECT_TRUE(worker.GetThumbnail(0).IsNull());
    ASSERT_TRUE(worker.Start(&second));
    WaitUntilDone(worker);
    int stale = 0, current = 0;
    for (const auto& [page, gen] : redraws.Take()) (worker.IsCurrent(gen) ? current : stale) += 1;
    EXPECT_EQ(stale, 4);
    EXPECT_EQ(current, 2);
    EXPECT_TRUE(worker.IsCurrent(now));
}

TEST(PageWorker, NoPagesStartsNoThread) {
    CPageWorker worker(nullptr);
    FakeDecoder decoder;
    worker.Reset(0);
    EXPECT_FALSE(worker.Start(&decoder));
    EXPECT_FALSE(worker.IsRunning());
    worker.Stop();  // harmless
}

}  // namespace
}  // namespace
}  // namespace PageWorkerTest_cpp
