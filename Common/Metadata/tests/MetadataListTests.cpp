/*
 * Checks the reference counting and lookup rules of CMetadataList: a new item replaces the one of
 * its kind and goes to the end, and items live on while somebody else holds them. CountedItem
 * reports its destruction to a counter in ListFixture, which also supplies a fresh list for each
 * test. Other tests cover the finder functions, merging, and a list shared between threads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Metadata/MetadataList.h"

namespace MetadataListTests_cpp {
namespace {
namespace {

// An item that records its destruction.
class CountedItem : public CBlobMetadataItem {
public:
    // The counter must outlive the item, since the destructor writes to it whenever the last
    // reference goes, be it the list's or the test's.
    CountedItem(const MetadataKind& kind, int* destroyed) : CBlobMetadataItem(kind, "x", 1), destroyed_(destroyed) {}
    int32_t Refs() const { return refs_; }

protected:
    ~CountedItem() override { ++*destroyed_; }

private:
    int* destroyed_;
};

struct ListFixture : ::testing::Test {
    CMetadataList* list = new CMetadataList;
    int destroyed = 0;
    // The fixture holds the list's first reference. A test that releases it early has to set
    // `list` to null, or it would be released a second time here.
    void TearDown() override {
        if (list) list->Release();
    }
};

TEST_F(ListFixture, AddingAKindAgainReplacesItAndMovesItToTheEnd) {
    auto* exif1 = new CountedItem(md::kExif, &destroyed);
    auto* iptc = new CountedItem(md::kIptc, &destroyed);
    auto* exif2 = new CountedItem(md::kExif, &destroyed);
    EXPECT_EQ(list->AddItem(exif1), 0);
    EXPECT_EQ(list->AddItem(iptc), 1);
    // The list was exif1, iptc. Dropping exif1 and appending exif2 leaves iptc, exif2, so the
    // index is 1 again and the count stays 2.
    EXPECT_EQ(list->AddItem(exif2), 1);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(destroyed, 0);  // exif1 still has its creator's reference
    exif1->Release();
    EXPECT_EQ(destroyed, 1);

    // GetItem adds a reference for the caller, hence the Release below. Without it exif2 would
    // survive the list, and the last check would count 2 destroyed items, not 3.
    MD_MetadataItem* last = list->GetItem(1);
    EXPECT_EQ(last, exif2);
    last->Release();
    EXPECT_EQ(list->GetItem(-1), nullptr);
    EXPECT_EQ(list->GetItem(2), nullptr);

    // The same item twice stays once, at the end, with one reference held by the list.
    EXPECT_EQ(list->AddItem(iptc), 1);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(iptc->Refs(), 2);

    iptc->Release();
    exif2->Release();
    list->Release();
    list = nullptr;
    EXPECT_EQ(destroyed, 3);
}

TEST_F(ListFixture, ReleasingTheListLeavesItemsHeldElsewhere) {
    auto* item = new CountedItem(md::kText, &destroyed);
    list->AddItem(item);
    list->Release();
    list = nullptr;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(item->Refs(), 1);
    item->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ListFixture, FindersAnswerTheLastItemOfAKindAndCheckSizes) {
    EXPECT_EQ(FindTextBlob(nullptr), nullptr);
    EXPECT_EQ(FindTextBlob(list), nullptr);

    const int32_t shortRecord[2] = {8, 72};
    std::unique_ptr<CMetadataItem, MetadataRelease<CMetadataItem>> resolution(
        new CImageResolutionMetadata(md::kResolution, shortRecord));
    list->AddItem(resolution.get());
    // The item holds two 32-bit values where ResolutionRecord has three, so the finder answers
    // null instead of a record that reaches past the data.
    EXPECT_EQ(FindImageResolution(list), nullptr);

    const md::ResolutionRecord record{12, 300, 150};
    std::unique_ptr<CMetadataItem, MetadataRelease<CMetadataItem>> full(
        new CImageResolutionMetadata(md::kResolution, &record));
    list->AddItem(full.get());
    const md::ResolutionRecord* found = FindImageResolution(list);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->yDpi, 150);

    std::unique_ptr<CMetadataItem, MetadataRelease<CMetadataItem>> text(new CStringMetadataItem(md::kText, "hello"));
    list->AddItem(text.get());
    uint32_t length = 0;
    const uint8_t* bytes = FindTextBlob(list, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 6u);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "hello");

    std::unique_ptr<CMetadataItem, MetadataRelease<CMetadataItem>> missing(
        new CFileMetadataItem(md::kColorProfile, "/nonexistent/profile.icc"));
    EXPECT_EQ(missing->GetData(), nullptr);
    list->AddItem(missing.get());
    EXPECT_EQ(FindColorProfileBlob(list), nullptr);
    // The kind is known without the file, so the item is found by type although it has no data to
    // give.
    EXPECT_TRUE(HasItemOfType(list, md::kColorProfile));
    EXPECT_FALSE(HasItemOfType(list, md::kIptc));
}

TEST_F(ListFixture, MergeAddsOnlyMissingKinds) {
    std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>> source(new CMetadataList);
    std::unique_ptr<CMetadataItem, MetadataRelease<CMetadataItem>> a(new CStringMetadataItem(md::kText, "mine"));
    std::unique_ptr<CMetadataItem, MetadataRelease<CMetadataItem>> b(new CStringMetadataItem(md::kText, "theirs"));
    std::unique_ptr<CMetadataItem, MetadataRelease<CMetadataItem>> c(new CStringMetadataItem(md::kXmp, "<x/>"));
    list->AddItem(a.get());
    source->AddItem(b.get());
    source->AddItem(c.get());
    MergeMetadataLists(list, source.get());
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(FindTextBlob(list)), "mine");
    EXPECT_STREQ(reinterpret_cast<const char*>(FindAuxiliaryBlob(list)), "<x/>");
}

}  // namespace

namespace {

TEST(MetadataListThreads, SharedListAndItemsAreReleasedOnceAcrossThreads) {
    // A list shared by several threads, each holding and dropping references to it and its items.
    auto* list = new CMetadataList;
    const char* text[] = {"x"};
    auto* item = new CIptcMetadataItem(md::NewIptcRecord(md::IptcKey(2, 5), text, 1));
    list->AddItem(item);
    item->Release();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Taken before the thread starts, so the list already counts the reference that the thread
        // drops at its end.
        list->AddRef();
        threads.emplace_back([list] {
            for (int i = 0; i < 2000; ++i) {
                MD_MetadataItem* held = list->GetItem(0);
                list->AddRef();
                if (held) held->Release();
                list->Release();
            }
            list->Release();
        });
    }
    for (std::thread& t : threads) t.join();
    // AddRef returns the new count: the test's own reference plus this one. A higher number would
    // mean a release was lost in the threads. The two releases below drop both.
    EXPECT_EQ(list->AddRef(), 2);
    list->Release();
    list->Release();
}

}  // namespace
}  // namespace
}  // namespace MetadataListTests_cpp
