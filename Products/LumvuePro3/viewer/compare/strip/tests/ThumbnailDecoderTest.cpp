// The strip's background decoder: newest request first, results reduced to the box, a deletion
// waiting for the decode under way and freeing the rest, nothing delivered to a cleared target;
// and real files through the codec plug-ins, one of them broken.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "CompareStrip/ThumbnailDecoder.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"

namespace ThumbnailDecoderTest_cpp {
namespace {

namespace fs = std::filesystem;

// A fake decode: item 0 waits at the gate until it is opened; every item gives a 400 x 300 page.
struct Gate {
    // The lock guards both flags and the list. Decoder thread and test thread wait on the same
    // condition variable for different flags, so each waits with its own predicate and changes are
    // announced to all.
    std::mutex lock;
    std::condition_variable changed;
    bool open = false, firstStarted = false;
    std::vector<int> decoded;

    CDIBPtr Decode(ThumbDecodeRequest& request) {
        std::unique_lock held(lock);
        // The index is noted before the wait, so an item held at the gate already counts as
        // decoded.
        decoded.push_back(request.context->itemIndex);
        if (request.context->itemIndex == 0) {
            firstStarted = true;
            changed.notify_all();
            // Waiting releases the lock, which lets the test thread read firstStarted and open the
            // gate. Once open, the gate stays open and item 0 would pass straight through.
            changed.wait(held, [this] { return open; });
        }
        return GetDIBManager()->CreateDIB(400, 300, 24);
    }
    // Returns at once if item 0 has already started. There is no time limit, so item 0 must have
    // been enqueued before.
    void WaitFirstStarted() {
        std::unique_lock held(lock);
        changed.wait(held, [this] { return firstStarted; });
    }
    void Open() {
        std::lock_guard held(lock);
        open = true;
        changed.notify_all();
    }
};

// The results a target received, in order.
struct Received {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<ImageInfo>> results;

    // The callback keeps a bare pointer to this object, which therefore has to live until the last
    // delivery is over.
    std::shared_ptr<ThumbResultTarget> Target() {
        return std::make_shared<ThumbResultTarget>([this](std::unique_ptr<ImageInfo> result) {
            std::lock_guard held(lock);
            results.push_back(std::move(result));
            changed.notify_all();
        });
    }
    // The predicate also counts results that came before the call, so an early delivery is not
    // missed.
    void WaitFor(size_t count) {
        std::unique_lock held(lock);
        changed.wait(held, [&] { return results.size() >= count; });
    }
};

// Without a path the request has no source image, which suits the gate, since it never looks at
// one. The context travels with the request and comes back in the result, where the tests use it
// to tell results apart.
ThumbDecodeRequest Request(int index, const std::shared_ptr<ThumbResultTarget>& target, const std::wstring& path = {}) {
    ThumbDecodeRequest request;
    if (!path.empty()) request.source = std::make_unique<Image>(path.c_str());
    request.width = 100;
    request.height = 80;
    request.target = target;
    request.context = std::make_unique<ThumbRequestContext>(ThumbRequestContext{index, path});
    return request;
}

// The gate and the results are members, so they outlive a decoder that is local to a test body and
// whose destruction may still wait for a decode using them. A new fixture for each test means that
// the gate starts closed.
class ThumbnailDecoderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitDIBManager(); }
    Gate gate_;
    Received received_;
};

TEST_F(ThumbnailDecoderTest, TheNewestWaitingRequestIsDecodedFirst) {
    CMyImageDecoder decoder([this](ThumbDecodeRequest& r) { return gate_.Decode(r); });
    const auto target = received_.Target();
    decoder.Enqueue(Request(0, target));
    // Item 0 now occupies the decoder, so the next three are sure to queue up together; without
    // this wait, one of them could be decoded first.
    gate_.WaitFirstStarted();
    for (int i = 1; i <= 3; ++i) decoder.Enqueue(Request(i, target));
    // The item being decoded no longer counts as queued.
    EXPECT_EQ(decoder.GetQueuedCount(), 3u);
    gate_.Open();
    received_.WaitFor(4);
    std::lock_guard held(received_.lock);
    std::vector<int> order;
    for (const auto& result : received_.results) {
        order.push_back(result->context->itemIndex);
        ASSERT_FALSE(result->thumbnail.IsNull());
        // 400 x 300 is limited by the width: 100 / 400 gives a quarter, and 300 / 4 = 75 fits into
        // 80.
        EXPECT_EQ(result->thumbnail->GetWidth(), 100);
        EXPECT_EQ(result->thumbnail->GetHeight(), 75);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 1}));
}

TEST_F(ThumbnailDecoderTest, DeletingWaitsForTheDecodeUnderWayAndDropsTheRest) {
    auto decoder = std::make_unique<CMyImageDecoder>([this](ThumbDecodeRequest& r) { return gate_.Decode(r); });
    const auto target = received_.Target();
    decoder->Enqueue(Request(0, target));
    gate_.WaitFirstStarted();
    decoder->Enqueue(Request(1, target));
    decoder->Enqueue(Request(2, target));
    // The decoder stays whole while its deletion waits for the gated decode: the deletion has
    // begun once the waiting requests are gone.
    CMyImageDecoder* const raw = decoder.get();
    // The deletion blocks until the gate opens, and this thread is the one that opens it, so
    // deleting here would never return.
    std::thread deleting([&] { decoder.reset(); });
    while (raw->GetQueuedCount() != 0) std::this_thread::yield();
    // Opening the gate before the queue was emptied would let the decoder go on to item 2.
    gate_.Open();
    deleting.join();
    std::lock_guard held(received_.lock);
    ASSERT_EQ(received_.results.size(), 1u) << "the decode under way reaches its target, the waiting ones do not";
    EXPECT_EQ(received_.results[0]->context->itemIndex, 0);
    std::lock_guard gateHeld(gate_.lock);
    // The waiting requests were not merely undelivered, their decoding never began.
    EXPECT_EQ(gate_.decoded, (std::vector<int>{0}));
}

TEST_F(ThumbnailDecoderTest, AClearedTargetGetsNothing) {
    CMyImageDecoder decoder([this](ThumbDecodeRequest& r) { return gate_.Decode(r); });
    const auto gone = received_.Target();
    Received other;
    const auto kept = other.Target();
    decoder.Enqueue(Request(0, gone));
    gate_.WaitFirstStarted();
    // The target is cleared while its decode is held at the gate, so the result is finished only
    // after nobody wants it.
    gone->Clear();
    decoder.Enqueue(Request(1, kept));
    gate_.Open();
    // Item 1 is decoded after item 0, so its arrival shows that the first result has been dealt
    // with. Checking for emptiness without this wait could pass merely by being too early.
    other.WaitFor(1);
    std::lock_guard held(received_.lock);
    EXPECT_TRUE(received_.results.empty());
}

// Through the plug-ins of the build: a JPEG fitted to the box, a broken file an empty thumbnail.
TEST_F(ThumbnailDecoderTest, RealFilesThroughThePlugIns) {
    static CPlugInManager plugIns;
    LoadCodecPlugIns(plugIns, (fs::temp_directory_path() / "thumbdecoder-journal").string());
    // mkdtemp replaces the X's in this very string, so it must be writable and holds the folder's
    // real name afterwards.
    std::string t = (fs::temp_directory_path() / "thumbdecoder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    const fs::path root = t;
    ASSERT_EQ(std::system(("convert -size 400x300 gradient:navy-orange '" + (root / "wide.jpg").string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 30x40 xc:red '" + (root / "small.png").string() + "'").c_str()), 0);
    if (FILE* broken = std::fopen((root / "broken.jpg").c_str(), "wb")) {
        // The bytes are a JPEG's opening markers followed by plain text, so the file looks like a
        // JPEG by its start but holds no picture.
        std::fputs("\xFF\xD8\xFF\xE0 not a picture", broken);
        std::fclose(broken);
    }
    {
        // With no decode function passed in, the decoder uses its own. The block destroys it
        // before the results are examined and the plug-in manager is detached.
        CMyImageDecoder decoder;
        const auto target = received_.Target();
        for (const char* name : {"wide.jpg", "small.png", "broken.jpg"})
            decoder.Enqueue(Request(0, target, (root / name).wstring()));
        // The broken file counts too: a failed decode must still deliver a result, or this wait
        // would not end.
        received_.WaitFor(3);
    }
    std::lock_guard held(received_.lock);
    for (const auto& result : received_.results) {
        // All three requests carry index 0 and may finish in differing order, so the file name
        // identifies the result.
        const std::string name = fs::path(result->context->path).filename().string();
        SCOPED_TRACE(name);
        EXPECT_NE(result->source, nullptr) << "the image comes back with its result";
        if (name == "broken.jpg") {
            EXPECT_TRUE(result->thumbnail.IsNull());
            continue;
        }
        ASSERT_FALSE(result->thumbnail.IsNull());
        // The small picture already fits into 100 x 80 and is not enlarged.
        const SIZE expected = name == "wide.jpg" ? SIZE{100, 75} : SIZE{30, 40};
        EXPECT_EQ(result->thumbnail->GetWidth(), int(expected.cx));
        EXPECT_EQ(result->thumbnail->GetHeight(), int(expected.cy));
    }
    SetImagePlugInManager(nullptr);
    fs::remove_all(root);
}

}  // namespace
}  // namespace ThumbnailDecoderTest_cpp
