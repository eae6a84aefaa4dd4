/*
 * Checks the picture cache: how many pictures it may hold, which it drops, and how it fits
 * pictures to a cell. The budget tests need no files and compute capacities from a given memory
 * size, cell and screen. The fixture adds eight small files, their directory entries and an image
 * manager, which must exist before pictures are made. Several tests then follow one path: a loader
 * supplies a picture, the cache stores it, and a lookup that does not load shows what was kept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "ImageLib/DIBManager.h"
#include "Win/TextCodec.h"

namespace ImageCacheTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kGiB = 1ull << 30;

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDIBManager::CreateInstance();
        // A writable array is needed because mkdtemp replaces the X characters in place.
        char templ[] = "/tmp/lumvue-cache-XXXXXX";
        root = mkdtemp(templ);
        for (int i = 0; i < 8; ++i) {
            std::ofstream(root / ("p" + std::to_string(i) + ".jpg")) << "x";
            items.push_back(dm.GetDirEntry(win::Utf8ToWide((root / ("p" + std::to_string(i) + ".jpg")).string())));
        }
    }
    void TearDown() override {
        // The entries are released and the folder removed before the image manager goes. Caches
        // are locals of the test bodies, so their pictures are already gone by now.
        items.clear();
        fs::remove_all(root);
        CDIBManager::ReleaseInstance();
    }
    static CDIBPtr Picture(int width = 4, int height = 3) { return GetDIBManager()->CreateDIB(width, height, 24); }

    fs::path root;
    CDataManager dm;
    std::vector<DirEntryRefCountPtr> items;
};

TEST(ImageCacheBudget, CapacityFollowsMemoryAndPictureSize) {
    struct Case {
        uint64_t memory;
        double share;
        int32_t capacity;
    };
    for (const Case& c : {Case{kGiB, 0.075, 71861}, Case{4 * kGiB, 0.07, 143719}, Case{64ull << 20, 0.3, 35933}}) {
        CImageCache cache(nullptr, c.memory);
        EXPECT_NEAR(CImageCache::MemoryShare(c.memory), c.share, 1e-9) << c.memory;
        EXPECT_EQ(cache.GetCapacity(), c.capacity) << c.memory;
    }
    CImageCache cache(nullptr, kGiB);
    cache.SetBudget(160, 120, false);
    // The share for 1 GiB is 0.075, about 80,530,637 bytes. A cell of 160 x 120 pixels at three
    // bytes takes 57,600, and the quotient of 1398.1 is cut to 1398.
    EXPECT_EQ(cache.GetCapacity(), 1398);
    cache.SetBudget(0, 0, false);  // a zero cell counts as one pixel
    // Such a cell is charged four bytes. The quotient is held to the largest 32-bit value, since
    // the capacity is an int32_t.
    EXPECT_EQ(cache.GetCapacity(), static_cast<int32_t>(std::min(cache.GetBudget() / 4.0, double(INT32_MAX))));
    EXPECT_GT(CImageCache::SystemMemory(), 0u);
}

// A cache on a machine with memory to spare keeps no more than two screens of cells and the
// scan's read-ahead; a small machine's memory share stays the tighter bound, and a cache that
// knows no screen keeps the memory's rule alone.
TEST(ImageCacheBudget, CapacityIsHeldToTheScreenAndTheReadAhead) {
    struct Case {
        const char* what;
        uint64_t memory;
        int32_t screenWidth, screenHeight, cellWidth, cellHeight;
        // Twice the cells on a screen, rounded up both ways, plus 300. 1930 x 1090 needs 13 x 10
        // cells, giving 560. With 64 MiB the memory share of 0.3 allows 20,132,659 / 57,600 = 349,
        // which is below the screen's 516.
        int32_t capacity;
    } cases[] = {
        {"1920 x 1080 of 160 x 120 cells", 16 * kGiB, 1920, 1080, 160, 120, 2 * 12 * 9 + 300},
        {"part-shown cells count", 16 * kGiB, 1930, 1090, 160, 120, 2 * 13 * 10 + 300},
        {"a cell of no size counts as a pixel", 16 * kGiB, 40, 30, 0, 0, 2 * 40 * 30 + 300},
        {"the memory is the tighter bound", 64ull << 20, 1920, 1080, 160, 120, 349},
        {"no screen known", kGiB, 0, 0, 160, 120, 1398},
    };
    for (const Case& c : cases) {
        CImageCache cache(nullptr, c.memory);
        cache.SetScreen(c.screenWidth, c.screenHeight);
        cache.SetBudget(c.cellWidth, c.cellHeight, false);
        EXPECT_EQ(cache.GetCapacity(), c.capacity) << c.what;
    }
    // A screen without a width sets no bound, so the smaller of the two limits is then the one
    // from memory.
    EXPECT_EQ(CImageCache::ScreenBound(0, 1080, 160, 120), INT32_MAX);
}

TEST_F(ImageCacheTest, KeepsTheNewestAndHonoursReplaceAndEvict) {
    CImageCache cache(&dm, kGiB);
    cache.SetCapacity(3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache.Store(items[size_t(i)], Picture(), false, false));
    EXPECT_FALSE(cache.Store(items[3], Picture(), false, false));  // full, no eviction
    CDIBPtr image;
    // A lookup also refreshes the order, which becomes 1, 2, 0 from oldest to newest. The last
    // argument keeps it from loading a missing picture.
    EXPECT_TRUE(cache.Lookup(items[0], 4, 3, image, true));  // 0 becomes the newest
    EXPECT_TRUE(cache.Store(items[3], Picture(), false, true));  // evicts 1, the oldest
    EXPECT_FALSE(cache.Lookup(items[1], 4, 3, image, true));
    // The variable still held item 0's picture, so a failed lookup clears it.
    EXPECT_TRUE(image.IsNull());
    EXPECT_TRUE(cache.Lookup(items[0], 4, 3, image, true));

    const CDIBPtr bigger = Picture(8, 6);
    // The item is already cached and the replace flag is off, so the old picture stays.
    EXPECT_FALSE(cache.Store(items[0], bigger, false, false));
    EXPECT_TRUE(cache.Store(items[0], bigger, true, false));
    EXPECT_TRUE(cache.Lookup(items[0], 4, 3, image, true));
    // The cache hands out the stored pixel block itself, here 8 x 6 although 4 x 3 was asked for.
    EXPECT_TRUE(image.IsSameBlock(bigger));

    // Lowering the capacity drops entries at once. Item 0 survives because the lookup just before
    // made it the newest.
    cache.SetCapacity(1);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_TRUE(cache.Lookup(items[0], 4, 3, image, true));  // the newest stayed
    EXPECT_TRUE(cache.Remove(items[0]));
    EXPECT_FALSE(cache.Remove(items[0]));
    EXPECT_FALSE(cache.Store(DirEntryRefCountPtr(), Picture(), true, true));
}

TEST_F(ImageCacheTest, CheckCachedAnswersByPresence) {
    CImageCache cache(&dm, kGiB);
    int32_t width = 160, height = 120;
    EXPECT_EQ(cache.CheckCached(items[0], width, height), 0);
    cache.Store(items[0], Picture(), false, false);
    EXPECT_EQ(cache.CheckCached(items[0], width, height), 1);  // no image size known
}

std::atomic<int> g_loads{0};

TEST_F(ImageCacheTest, ConcurrentMissesShareOneEntry) {
    CImageCache cache(&dm, kGiB);
    // Five places for eight items keep evictions and misses going throughout the run.
    cache.SetCapacity(5);
    cache.SetLoader([](const DirEntryRefCountPtr&, int32_t w, int32_t h) {
        ++g_loads;
        return GetDIBManager()->CreateDIB(w, h, 24);
    });
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                CDIBPtr image;
                // Thread t starts t items further on, so the threads keep meeting on the same
                // items while others are loading or removing them.
                const auto& item = items[size_t((round + t) % 8)];
                if (!cache.Lookup(item, 4, 3, image, false) || image.IsNull()) ++failures;
                // The result is not checked, because another thread or an eviction may have
                // removed the item first.
                if (round % 17 == 0) cache.Remove(item);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_LE(cache.GetCount(), 5);
    int cached = 0;
    for (const auto& item : items) {
        CDIBPtr image;
        // Looks without loading, so counting does not change the cache.
        cached += cache.Lookup(item, 4, 3, image, true);
    }
    EXPECT_EQ(cached, cache.GetCount());  // map and list agree
}

TEST(ImageCacheFit, FitModeByTheCacheAnswerAndTheItemsAvailability) {
    struct Case {
        const char* what;
        // 0 means not cached, 1 cached as asked and 2 cached but smaller.
        int32_t cached;
        bool fit, unavailable;
        // Used when the item is not cached and unavailable: both values must be strictly below the
        // size asked, 160 x 120. 80 x 60 passes, while 160 x 60 fails on its width.
        int32_t minWidth, minHeight;
        bool expected;
    } cases[] = {
        {"cached smaller, fit asked", 2, true, false, 0, 0, true},
        {"cached smaller, unavailable item", 2, false, true, 0, 0, true},
        {"cached smaller, neither", 2, false, false, 0, 0, false},
        {"not cached: the fit flag alone does not fit", 0, true, false, 80, 60, false},
        {"not cached, unavailable, least size below both ways", 0, false, true, 80, 60, true},
        {"not cached, unavailable, least width not below", 0, false, true, 160, 60, false},
        {"not cached, unavailable, least height not below", 0, false, true, 80, 120, false},
        {"cached as asked", 1, true, true, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageCache::ChooseFitMode(c.cached, c.fit, c.unavailable, c.minWidth, c.minHeight, 160, 120),
                  c.expected)
            << c.what;
}

TEST_F(ImageCacheTest, PreparedPicturesAreFittedOnlyInTheFitMode) {
    // The loader stands in for the catalog's thumbnail, 400 x 300.
    CImageCache cache(&dm, kGiB);
    // Ignores the size asked for, so a width of 400 in the cache shows that the picture was not
    // fitted.
    cache.SetLoader([](const DirEntryRefCountPtr&, int32_t, int32_t) { return Picture(400, 300); });
    CDataManager offline(nullptr, {}, 1);
    const DirEntryRefCountPtr unavailable = offline.GetDirEntry(win::Utf8ToWide((root / "p0.jpg").string()));
    // Catalogued folders (only a catalogued item's thumbnail is looked up).
    const std::shared_ptr<CVirtualFolder> folders[] = {dm.MakeFolderObject(win::Utf8ToWide(root.string())),
                                                       offline.MakeFolderObject(win::Utf8ToWide(root.string()))};
    for (const auto& folder : folders) folder->SetExcludedCache(false);
    struct Case {
        const char* what;
        DirEntryRefCountPtr item;
        bool fit;
        int32_t width;
    } cases[] = {
        {"available, not cached: as stored", items[0], false, 400},
        {"unavailable with a least size below the one asked", unavailable, false, 160},
    };
    for (const Case& c : cases) {
        // The answer is 2 when a picture was prepared by this call, 1 when it was cached already
        // and 0 when there was none. The fit flag is off in both cases, so the second picture is
        // fitted because of its availability and least size.
        EXPECT_EQ(cache.PrepareImage(c.item, 160, 120, 80, 60, false, false, c.fit), 2) << c.what;
        CDIBPtr picture;
        ASSERT_TRUE(cache.Lookup(c.item, 160, 120, picture, true)) << c.what;
        EXPECT_EQ(picture->GetWidth(), c.width) << c.what;
        EXPECT_EQ(cache.PrepareImage(c.item, 160, 120, 80, 60, false, false, c.fit), 1) << c.what << ": cached";
    }
    // Without a stored thumbnail and without decoding, nothing is prepared.
    CImageCache bare(&dm, kGiB);
    // No loader is set on this cache, so there is no thumbnail to take.
    EXPECT_EQ(bare.PrepareImage(items[1], 160, 120, 0, 0, false, false, true), 0);
    EXPECT_EQ(bare.GetCount(), 0);
}

TEST_F(ImageCacheTest, ScaledStoresFitTheLargestSideThenTheCell) {
    CImageCache cache(&dm, kGiB);
    struct Case {
        // The picture is first limited to the largest side, then to the cell. 300 x 400 becomes
        // 240 x 320, then 90 x 120 in a cell of 160 x 120; 1000 x 500 becomes 320 x 160, then 160
        // x 80.
        int width, height, largest;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {1000, 500, 320, 160, 80},
        {300, 400, 320, 90, 120},
        {100, 50, 320, 100, 50},  // never enlarged
        {600, 600, 0, 120, 120},  // no largest side: the cell alone
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_TRUE(cache.StoreScaledImage(items[i], 160, 120, c.largest, Picture(c.width, c.height), true, 0, true,
                                           true))
            << i;
        CDIBPtr picture;
        ASSERT_TRUE(cache.Lookup(items[i], 160, 120, picture, true)) << i;
        EXPECT_EQ(picture->GetWidth(), c.expectedWidth) << i;
        EXPECT_EQ(picture->GetHeight(), c.expectedHeight) << i;
    }
    EXPECT_FALSE(cache.StoreScaledImage(items[5], 160, 120, 320, Picture(), false, 0, true, true))
        << "without the store flag nothing is cached";
    EXPECT_FALSE(cache.StoreScaledImage(items[6], 160, 120, 320, CDIBPtr(), true, 0, true, true));
    // The four cases from the table are cached; the two refused calls added nothing.
    EXPECT_EQ(cache.GetCount(), 4);
}

}  // namespace
}  // namespace
}  // namespace ImageCacheTest_cpp
