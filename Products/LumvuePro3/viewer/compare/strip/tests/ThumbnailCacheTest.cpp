// The strip's thumbnail cache and the reduce rule: eviction oldest first, a path filed again
// releasing what it held, placeholders, the budget.
#include <gtest/gtest.h>

#include <numeric>

#include "CompareStrip/ThumbnailCache.h"
#include "ImageLib/DIBManager.h"

namespace ThumbnailCacheTest_cpp {
namespace {

// A thumbnail of `width` x 10 24-bit pixels: width x 30 bytes when width is a multiple of 4.
std::unique_ptr<ImageInfo> Thumb(int width) {
    return std::make_unique<ImageInfo>(GetDIBManager()->CreateDIB(width, 10, 24), nullptr, nullptr);
}

TEST(ThumbnailReduce, FitsTheBoxKeepingTheAspect) {
    const struct {
        int width, height;
        LONG cx, cy;
    } cases[] = {{400, 300, 100, 75}, {300, 400, 60, 80}, {300, 300, 100, 80}, {50, 40, 50, 40}, {100, 80, 100, 80},
                 {101, 80, 100, 79}};
    for (const auto& c : cases) {
        const SIZE got = ThumbnailReduceTarget(c.width, c.height, 100, 80);
        EXPECT_EQ(got.cx, c.cx) << c.width << "x" << c.height;
        EXPECT_EQ(got.cy, c.cy) << c.width << "x" << c.height;
    }
}

class ThumbnailCacheTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitDIBManager(); }
    // The total is the sum of the entries still found.
    void ExpectTotalIsTheListedSizes(const std::vector<std::wstring>& paths) {
        size_t sum = 0;
        for (const std::wstring& path : paths) {
            const ImageInfo* info = nullptr;
            if (cache_.Lookup(path, info) && info) sum += info->ByteSize();
        }
        EXPECT_EQ(cache_.GetTotal(), sum);
    }
    ImageInfoCache cache_;
};

TEST_F(ThumbnailCacheTest, EvictsTheOldestFirstAndReplacesWhatAPathHeld) {
    const size_t one = Thumb(100)->ByteSize();
    ASSERT_EQ(one, 3000u);
    cache_.SetBudget(3 * one);
    const std::vector<std::wstring> paths = {L"/a", L"/b", L"/c", L"/d"};
    for (int i = 0; i < 3; ++i) cache_.Add(paths[size_t(i)], Thumb(100));
    EXPECT_EQ(cache_.GetTotal(), 3 * one);
    // Filed again: the old thumbnail is released, not counted twice.
    cache_.Add(L"/b", Thumb(100));
    EXPECT_EQ(cache_.GetTotal(), 3 * one);
    EXPECT_EQ(cache_.GetCount(), 3u);
    ExpectTotalIsTheListedSizes(paths);
    // The next one evicts the oldest, which is now /a (then /c: /b was filed last).
    cache_.Add(L"/d", Thumb(100));
    const ImageInfo* info = nullptr;
    EXPECT_FALSE(cache_.Lookup(L"/a", info));
    EXPECT_TRUE(cache_.Lookup(L"/b", info) && info);
    cache_.Add(L"/e", Thumb(100));
    EXPECT_FALSE(cache_.Lookup(L"/c", info));
    EXPECT_TRUE(cache_.Lookup(L"/b", info) && info);
    ExpectTotalIsTheListedSizes({L"/a", L"/b", L"/c", L"/d", L"/e"});
}

TEST_F(ThumbnailCacheTest, PlaceholdersAndTheBudget) {
    cache_.Add(L"/wait", nullptr);
    const ImageInfo* info = reinterpret_cast<const ImageInfo*>(1);
    ASSERT_TRUE(cache_.Lookup(L"/wait", info));
    EXPECT_EQ(info, nullptr);
    cache_.Remove(L"/wait");
    EXPECT_TRUE(cache_.Lookup(L"/wait", info)) << "a placeholder stays";
    // A result replaces its placeholder; a failed decode's empty thumbnail counts nothing.
    cache_.Add(L"/wait", Thumb(100));
    cache_.Add(L"/broken", std::make_unique<ImageInfo>());
    EXPECT_EQ(cache_.GetTotal(), 3000u);
    // Larger than the budget and alone: kept; the next addition evicts it.
    cache_.SetBudget(1000);
    EXPECT_EQ(cache_.GetCount(), 1u) << "the empty result costs nothing and stays";
    EXPECT_EQ(cache_.GetTotal(), 0u);
    cache_.Add(L"/big", Thumb(100));
    EXPECT_EQ(cache_.GetTotal(), 3000u);
    cache_.Add(L"/small", Thumb(4));
    EXPECT_FALSE(cache_.Lookup(L"/big", info));
    EXPECT_EQ(cache_.GetTotal(), 120u);
    cache_.Remove(L"/small");
    EXPECT_EQ(cache_.GetTotal(), 0u);
    EXPECT_FALSE(cache_.Lookup(L"/small", info));
    cache_.Add(L"/x", Thumb(4));
    cache_.SetBudget(0);
    EXPECT_EQ(cache_.GetTotal(), 0u);
    EXPECT_EQ(cache_.GetCount(), 0u);
    cache_.SetBudget(ImageInfoCache::kDefaultBudget);
    cache_.Add(L"/y", Thumb(4));
    cache_.Clear();
    EXPECT_EQ(cache_.GetTotal(), 0u);
    EXPECT_EQ(cache_.GetPathCount(), 0u);
}

}  // namespace
}  // namespace ThumbnailCacheTest_cpp
