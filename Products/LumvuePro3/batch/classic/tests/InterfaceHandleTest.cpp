// The counted item-interface handle over the folder factory's entry cache: which operations
// change the node's count, and that the cache lets go of the item exactly when the last handle
// outside it goes, also when two threads copy and drop handles of one item.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Data/IDirEntryRefCountPtr.h"
#include "Data/RootCaches.h"
#include "Win/TextCodec.h"

namespace InterfaceHandleTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class InterfaceHandleTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "handle-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        std::ofstream(root_ / "b.jpg") << "b";
        path_ = win::Utf8ToWide((root_ / "b.jpg").string());
    }
    void TearDown() override { fs::remove_all(root_); }

    CFolderFactory& Factory() { return manager_.GetFolderFactory(); }
    // Whether the factory's entry cache still keeps the item's handle.
    bool Cached() {
        CRootInfo* info = Factory().FindRootInfo(L"/");
        std::lock_guard lock(DirEntryHandleLock());
        return info && info->GetEntryCache().GetCount() > 0;
    }
    static int32_t Count(const CIDirEntryRefCountPtr& handle) { return handle.GetNode()->count.load(); }

    fs::path root_;
    std::wstring path_;
    CDataManager manager_;
};

}  // namespace

TEST_F(InterfaceHandleTest, OperationsAndTheirCounts) {
    struct Case {
        const char* name;
        // Acts on `held` (the caller's handle) with `other` (a second handle of the same node).
        std::function<void(CIDirEntryRefCountPtr& held, CIDirEntryRefCountPtr& other)> act;
        int32_t count;  // the node's count afterwards, the cache's use included
        bool heldEmpty;
    };
    const std::vector<Case> cases = {
        {"copy", [](auto& held, auto&) { CIDirEntryRefCountPtr copy(held); EXPECT_TRUE(copy.IsSameNode(held)); }, 3,
         false},
        {"assign self", [](auto& held, auto&) { held.Assign(held); }, 3, false},
        {"assign same node", [](auto& held, auto& other) { held.Assign(other); }, 3, false},
        {"assign empty", [](auto& held, auto&) { held.Assign(CIDirEntryRefCountPtr()); }, 2, true},
        {"reset null", [](auto& held, auto&) { EXPECT_EQ(held.Reset({}, L"", nullptr), 0); }, 2, true},
        {"release twice",
         [](auto& held, auto&) {
             held.Release();
             held.Release();
         },
         2, true},
        {"detach keeps the use",
         [](auto& held, auto& other) {
             CIDirEntryRefCountPtr::Node* node = held.Detach();
             EXPECT_EQ(node, other.GetNode());
             CIDirEntryRefCountPtr::Adopt(node);  // gives it back at once
         },
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIDirEntryRefCountPtr held = Factory().GetInterfaceEntry(path_);
        ASSERT_FALSE(held.IsNull());
        CIDirEntryRefCountPtr other = Factory().GetInterfaceEntry(path_);
        ASSERT_TRUE(other.IsSameNode(held)) << "one handle per path while held";
        EXPECT_EQ(Count(other), 3);
        c.act(held, other);
        EXPECT_EQ(Count(other), c.count);
        EXPECT_EQ(held.IsNull(), c.heldEmpty);
        EXPECT_TRUE(Cached());
        held.Release();
        EXPECT_TRUE(Cached()) << "another handle is out";
        other.Release();
        EXPECT_FALSE(Cached()) << "the last outside handle went";
    }
}

TEST_F(InterfaceHandleTest, EntryQuestions) {
    const CIDirEntryRefCountPtr empty;
    EXPECT_EQ(empty.GetEntry(), nullptr);
    EXPECT_TRUE(empty.IsEntry(nullptr));
    CIDirEntryRefCountPtr held = Factory().GetInterfaceEntry(path_);
    CDirEntry* item = held.Get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(held.GetEntry(), item);
    EXPECT_TRUE(held.IsEntry(item));
    EXPECT_TRUE(held.IsNotEntry(nullptr));
    EXPECT_TRUE(held.IsOtherNode(empty));
    // A handle made apart from the factory has a node of its own.
    CIDirEntryRefCountPtr apart(held.GetItem(), path_, nullptr);
    EXPECT_TRUE(apart.IsEntry(item));
    EXPECT_TRUE(apart.IsOtherNode(held));
    EXPECT_EQ(apart.Reset(held.GetItem(), path_, nullptr), 1);
    EXPECT_EQ(Count(apart), 1);
    apart.Release();
    EXPECT_EQ(Count(held), 2);
}

// Two threads copy and drop handles of one item while the main thread holds one; the cache keeps
// the item throughout and lets go of it once the main thread's goes.
TEST_F(InterfaceHandleTest, TwoThreadsCopyAndDrop) {
    CIDirEntryRefCountPtr held = Factory().GetInterfaceEntry(path_);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CIDirEntryRefCountPtr copy(held);
                CIDirEntryRefCountPtr other;
                other.Assign(copy);
                if (i % 100 == 0) CIDirEntryRefCountPtr again = Factory().GetInterfaceEntry(path_);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(Count(held), 2);
    EXPECT_TRUE(Cached());
    held.Release();
    EXPECT_FALSE(Cached());
}

}  // namespace
}  // namespace InterfaceHandleTest_cpp
