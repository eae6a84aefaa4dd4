/*
 * Checks the counted handles to directory entries, the containers that hold them and the data
 * manager that hands them out. CountingManager and TrackedEntry turn owner notices and deletions
 * into plain counters, so a test can follow a count from three down to zero. The table and stack
 * tests read the node's count to see who still holds an entry. The later tests use handles from
 * several threads and beyond their manager's lifetime, where the order of joining and releasing
 * matters.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Data/DataManager.h"
#include "Data/FileFolder.h"
#include "Data/DirRefTable.h"

namespace HandlesTest_cpp {
namespace {
namespace {

// Counts notifications and deletions.
struct CountingManager : CDataManager {
    int cacheOnly = 0;
    void OnEntryCacheOnly(const CDirEntry&) override { ++cacheOnly; }
};

struct TrackedEntry : CDirEntry {
    // The counter stays with the test and is held by raw pointer, so it must outlive the entry:
    // the destructor writes through it.
    TrackedEntry(int* deleted, CDataManager* owner = nullptr)
        : CDirEntry(L"/x", FindData{L"x"}, owner), deleted(deleted) {}
    ~TrackedEntry() override { ++*deleted; }
    int* deleted;
};

DirEntryRefCountPtr Item(const wchar_t* path) { return new CDirEntry(path, FindData{L"x"}); }

}  // namespace

TEST(DirEntryRefCountPtr, OwnerToldOnceAtOneAndItemDeletedAtZero) {
    CountingManager manager;
    int deleted = 0;
    DirEntryRefCountPtr a(new TrackedEntry(&deleted, &manager));
    DirEntryRefCountPtr b(a), c(a);
    b = c;  // same node: no count change
    EXPECT_EQ(a.GetNode()->count.load(), 3);
    b.Release();
    c.Release();
    // Two releases took the count from 3 through 2 to 1, and the notice came on reaching one.
    EXPECT_EQ(manager.cacheOnly, 1);
    EXPECT_EQ(deleted, 0);
    a.Release();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(manager.cacheOnly, 1);

    // Without an owner: deleted silently.
    DirEntryRefCountPtr d(new TrackedEntry(&deleted)), e(d);
    e.Release();
    d.Release();
    EXPECT_EQ(deleted, 2);

    DirEntryRefCountPtr empty(nullptr);
    EXPECT_TRUE(empty.IsNull());
    EXPECT_TRUE(empty == static_cast<CDirEntry*>(nullptr));
    EXPECT_FALSE(DirEntryRefCountPtr(Item(L"/y")) == static_cast<CDirEntry*>(nullptr));
}

TEST(CDirRefTable, GrowthRemovalAndCopies) {
    CDirRefTable table;
    EXPECT_EQ(table.GetCapacity(), 32);
    table.Add(DirEntryRefCountPtr());
    EXPECT_EQ(table.GetCount(), 0);
    // The first 32 entries fill the initial capacity and the 33rd makes the table grow by 64, to
    // 96. The empty handle added before took no slot.
    for (int i = 0; i < 33; ++i) table.Add(Item(i % 2 ? L"/b" : L"/a"));
    EXPECT_EQ(table.GetCapacity(), 96);
    // A requested size of 10 gets 32 more slots: 10 + 32 = 42.
    EXPECT_EQ(CDirRefTable(10).GetCapacity(), 42);

    EXPECT_EQ(table.RemoveAt(-1), 0);
    EXPECT_EQ(table.RemoveAt(table.GetCount()), table.GetCount());
    // This handle recognises the entry after it moves from index 1 to 0, and it adds one to the
    // counts checked below.
    DirEntryRefCountPtr second = table.GetAt(1);
    table.RemoveAt(0);
    EXPECT_EQ(table.GetAt(0), second);
    EXPECT_TRUE(table.GetAt(99).IsNull());

    {
        CDirRefTable copy(table);
        EXPECT_EQ(copy.m_owner, 0);
        EXPECT_EQ(second.GetNode()->count.load(), 3);  // table, copy, `second`
    }
    EXPECT_EQ(second.GetNode()->count.load(), 2);

    table.SortByPath();
    EXPECT_EQ(table.GetAt(0)->GetPath(), L"/a");
    EXPECT_EQ(table.GetAt(table.GetCount() - 1)->GetPath(), L"/b");
}

TEST(CDirRefTable, PathsCompareExactly) {
    DirEntryRefCountPtr upper = Item(L"/P/IMG.JPG"), lower = Item(L"/P/img.jpg");
    EXPECT_NE(CompareDirEntryPaths(&upper, &lower), 0);
    EXPECT_EQ(CompareDirEntryPaths(&upper, &upper), 0);
}

TEST(CDirEntryStack, LastInFirstOut) {
    CDirEntryStack stack;
    EXPECT_TRUE(stack.Top().IsNull());
    DirEntryRefCountPtr a = Item(L"/a"), b = Item(L"/b");
    stack.Push(a);
    stack.Push(b);
    // An empty handle is not pushed, so b stays on top.
    stack.Push(DirEntryRefCountPtr());
    EXPECT_EQ(stack.Top(), b);
    stack.Pop();
    EXPECT_EQ(stack.Top(), a);
    EXPECT_EQ(b.GetNode()->count.load(), 1);
}

TEST(VisibleRanges, StepsAcrossRuns) {
    const CVisibleRangeArray ranges{{0, 2}, {5, 6}};
    std::vector<int> seen;
    // Range bounds are inclusive. From 2 the step jumps to 5 and range 1; after 6 the range index
    // becomes 2, which ends the loop.
    int32_t position = 0, range = 0;
    while (range < int32_t(ranges.size())) {
        seen.push_back(position);
        StepVisibleRange(ranges, position, range);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 5, 6}));
}

TEST(CUniqueIDSet, InsertTwiceRemoveOnce) {
    CUniqueIDSet set;
    const int32_t id = 7;
    EXPECT_FALSE(set.Contains(&id));
    set.Insert(&id);
    set.Insert(&id);
    EXPECT_EQ(set.Remove(&id), 1u);
    EXPECT_EQ(set.Remove(&id), 0u);
}

TEST(CDirEntry, UniqueIDsAreConsecutive) {
    DirEntryRefCountPtr a = Item(L"/a"), b = Item(L"/b");
    EXPECT_GE(a->GetUniqueID(), 1);
    // This holds because no other entry is created between the two items.
    EXPECT_EQ(b->GetUniqueID(), a->GetUniqueID() + 1);
}

// Threads copy and release handles while the manager hands items out and forgets them.
TEST(DirEntryRefCountPtr, ConcurrentCopiesAndCacheForgetting) {
    CDataManager manager;
    FindData data{L"f"};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                DirEntryRefCountPtr h = manager.GetDirEntryForFindData(L"/tmp", data);
                DirEntryRefCountPtr copy(h), other;
                other = copy;
                EXPECT_EQ(other->GetName(), L"f");
            }
        });
    }
    std::thread forgetter([&] {
        while (!stop) manager.ForgetUnused();
    });
    for (auto& t : threads) t.join();
    // The workers are joined first, so forgetting goes on during their whole run. The flag must be
    // set before the next join, which would otherwise wait forever.
    stop = true;
    forgetter.join();
    manager.ForgetUnused();
    EXPECT_EQ(manager.GetCachedCount(), 0u);
}

// One folder object per folder item, also when many threads ask first at once.
TEST(CDirEntry, EnsureFolderOnFilesAndFolders) {
    CDataManager manager;
    EXPECT_EQ(manager.GetDirEntry(L"/usr/include/stdio.h")->EnsureFolder(), nullptr);
    DirEntryRefCountPtr folder = manager.GetDirEntry(L"/usr/include");
    std::vector<std::shared_ptr<CFileFolder>> seen(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it. The vector has its full size
    // beforehand, so the threads write to separate elements and nothing is reallocated.
    for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { seen[size_t(t)] = folder->EnsureFolder(); });
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (const auto& f : seen) EXPECT_EQ(f, seen[0]);
    EXPECT_EQ(seen[0]->GetPath(), L"/usr/include");
    // The directory attribute is not enough: an entry made without a manager gets no folder
    // object.
    EXPECT_EQ(CDirEntry(L"/free", FindData{L"free", kAttrDirectory}).EnsureFolder(), nullptr);
}

// Handles that outlive their data manager release without calling back into it.
TEST(DirEntryRefCountPtr, ItemsOutliveTheirDataManager) {
    // Declared outside the block so that the handles are still held when the manager is destroyed.
    DirEntryRefCountPtr a, b, top;
    {
        CDataManager manager;
        a = manager.GetDirEntry(L"/usr");
        b = a;
        ASSERT_EQ(a->GetDataManager(), &manager);
        ASSERT_NE(a->EnsureFolder(), nullptr);
        top = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry);
        ASSERT_NE(top->GetFolder(), nullptr);
    }
    EXPECT_EQ(a->GetDataManager(), nullptr);
    // Their folder objects, which name the manager, went with it.
    EXPECT_EQ(a->GetFolder(), nullptr);
    EXPECT_EQ(top->GetFolder(), nullptr);
    EXPECT_EQ(top->GetFolderKind(), FolderKindInvalid);
    b.Release();  // 2 -> 1: nobody to tell
    a.Release();
}

}  // namespace
}  // namespace HandlesTest_cpp
