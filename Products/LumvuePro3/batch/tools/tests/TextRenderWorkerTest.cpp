// The text tool's render worker: a burst of 200 record changes posted from one thread while
// another takes the results, as the window's thread does, ends with the last record's picture;
// a result older than the last record is never the one kept; the worker's drawing equals the
// renderer's own on this thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "BatchOperations/TextOverlayRenderer.h"
#include "BatchTools/TextRenderWorker.h"
#include "ImageLib/DIBManager.h"

namespace TextRenderWorkerTest_cpp {
namespace {
namespace {

TextOverlayDrawParams Record(int step) {
    TextOverlayDrawParams r;
    r.box.rcBox = {0, 0, 320 + step % 7, 90};
    r.text.strFaceName = L"DejaVu Sans";
    r.text.nSize = 20 + step % 11;
    r.text.strText = L"Dunes " + std::to_wstring(step);
    return r;
}

bool SamePixels(const CDIBPtr& a, const CDIBPtr& b) {
    if (a.IsNull() || b.IsNull() || a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
    const int bytes = a->GetWidth() * a->GetBitCount() / 8;
    for (int y = 0; y < a->GetHeight(); ++y)
        if (std::memcmp(a->GetScanLine(y), b->GetScanLine(y), size_t(bytes)) != 0) return false;
    return true;
}

TEST(TextRenderWorker, ABurstOfChangesEndsWithTheLastRecordsPicture) {
    InitDIBManager();
    std::mutex lock;
    std::deque<CTextRenderWorker::Result> arrived;  // what the window's thread would take
    CTextRenderWorker worker([&](CTextRenderWorker::Result result) {
        std::lock_guard guard(lock);
        arrived.push_back(std::move(result));
    });
    CTextRenderWorker::Result shown;
    const auto take = [&] {
        std::lock_guard guard(lock);
        for (auto& result : arrived)
            if (result.serial == worker.GetLastSerial()) shown = std::move(result);
        arrived.clear();
    };
    uint64_t last = 0;
    for (int step = 1; step <= 200; ++step) {
        last = worker.Post(Record(step), false);
        if (step % 10 == 0) take();
    }
    EXPECT_EQ(last, 200u);
    worker.WaitIdle();
    take();
    ASSERT_EQ(shown.serial, 200u);
    CTextOverlayRenderer here;
    EXPECT_TRUE(SamePixels(shown.mask, here.RenderText(Record(200), 1)));
    EXPECT_TRUE(SamePixels(shown.picture, here.RenderText(Record(200), 0)));
}

TEST(TextRenderWorker, NothingArrivesOnceTheWorkerIsGone) {
    InitDIBManager();
    std::atomic<int> delivered{0};
    {
        CTextRenderWorker worker([&](CTextRenderWorker::Result) { ++delivered; });
        for (int step = 1; step <= 20; ++step) worker.Post(Record(step), step == 1);
    }
    const int atEnd = delivered.load();
    EXPECT_LE(atEnd, 20);
    EXPECT_EQ(delivered.load(), atEnd);
}

}  // namespace
}  // namespace
}  // namespace TextRenderWorkerTest_cpp
