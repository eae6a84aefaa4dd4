/*
 * Checks the life cycle of the option groups that COptions hands out: made on first request,
 * shared through counted handles, guarded by locks, and saved by SaveAll or on destruction. The
 * tests work on registry values and access counts under kKey, so inner scopes matter: closing one
 * destroys the container and triggers the saves that the next lines look for. Handles share one
 * group within a container, while two containers on the same key hold separate copies. The online
 * group is the exception in how it is made, since it comes from a factory registered for the whole
 * process.
 */
#include <atomic>
#include <thread>

#include "Foundation/RegistryKey.h"
#include "OptionsFixture.h"
#include "Options/Options.h"

// The online client's group lives in a library above this one; a stand-in of the
// same shape shows how the container makes, saves and deletes it.
class COnlineOptions : public COptionsTemplate {
public:
    explicit COnlineOptions(const std::wstring& containerKey)
        : COptionsTemplate(HKEY_CURRENT_USER, containerKey + L"\\VykOnline") {
        // A virtual call in a constructor reaches this class's own Load, so the group is filled
        // before anyone gets a handle on it.
        Load();
    }
    // Saving has to happen in this destructor: by the time the base destructor runs, this override
    // can no longer be reached.
    ~COnlineOptions() override { Save(); }
    void Load() override {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, m_keyPath.c_str());
        m_nextJob = int(key.GetDWORD(L"OnlineNextJobID", 1));
    }
    void Save() override {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, m_keyPath.c_str());
        key.SetDWORD(L"OnlineNextJobID", DWORD(m_nextJob));
    }
    // Changes memory alone; the registry keeps the old number until the next Save.
    void SetDefaults() override { m_nextJob = 1; }
    int m_nextJob = 1;
};

using Container = OptionsTest;

TEST_F(Container, FreshContainerTouchesNothing) {
    const auto before = registry::Counts();
    {
        COptions options(kKey);
        // No group was asked for, so there is nothing to load or save, and both counters must stay
        // where they were.
        options.SaveAll();
    }
    const auto after = registry::Counts();
    EXPECT_EQ(after.reads, before.reads);
    EXPECT_EQ(after.writes, before.writes);
}

TEST_F(Container, AccessorsShareOneGroupPerKind) {
    COptions options(kKey);
    auto a = options.GetThumbnailOptions();
    auto b = options.GetThumbnailOptions();
    EXPECT_TRUE(a.SharesBlockWith(b));
    EXPECT_EQ(a.GetPointer(), b.GetPointer());
    EXPECT_EQ(a.UseCount(), 3);  // the container's own and two copies

    // The online file list makes the main file list and keeps a handle on it.
    COptions fresh(kKey);
    auto online = fresh.GetOnlineFileListOptions();
    auto main = fresh.GetFileListOptions();
    // The container's own handle, the one inside the online list, and the local one. The grid flag
    // set through the last must therefore show through the online list.
    EXPECT_EQ(main.UseCount(), 3);
    main.Lock()->m_showGrid = 1;
    EXPECT_EQ(online.Lock()->GetShowGrid(), 1);

    // Separate keys and separate objects for the suffixed groups.
    auto raw = fresh.GetRawProcessFileListOptions();
    EXPECT_NE(raw.GetPointer(), main.GetPointer());
    EXPECT_EQ(raw.GetPointer()->GetKeyPath(), kKey + L"\\RawProcess");
    EXPECT_EQ(fresh.GetBurnBasketOptions().GetPointer()->GetKeyPath(), kKey + L"\\BurnBasket");
    EXPECT_NE(fresh.GetColorMgtOptionsAt(2).GetPointer(), fresh.GetColorMgtOptions().GetPointer());
}

TEST_F(Container, ViewerSavesOnlyThroughSaveAll) {
    {
        COptions options(kKey);
        options.GetViewerOptions().Lock()->m_zoomMode = 7;
        options.GetThumbnailOptions().Lock()->m_thumbWidth = 140;
    }
    // The first container ended without SaveAll: the thumbnail width was written on destruction,
    // the viewer's zoom mode was not.
    EXPECT_FALSE(Has(kKey, L"ViewerZoomMode"));
    EXPECT_EQ(GetDword(kKey, L"ThumbWidth"), 140);
    {
        COptions options(kKey);
        options.GetViewerOptions().Lock()->m_zoomMode = 7;
        options.SaveAll();
    }
    EXPECT_EQ(GetDword(kKey, L"ViewerZoomMode"), 7);
}

TEST_F(Container, ContainersOnOneKeyAreIndependentAndTheLastSavedDecides) {
    auto first = std::make_unique<COptions>(kKey);
    auto second = std::make_unique<COptions>(kKey);
    first->GetThumbnailOptions().Lock()->m_thumbWidth = 111;
    second->GetThumbnailOptions().Lock()->m_thumbWidth = 222;
    // Neither container sees the other's change. Destroying the first stores 111, and destroying
    // the second then replaces it with its own 222.
    first.reset();
    EXPECT_EQ(GetDword(kKey, L"ThumbWidth"), 111);
    second.reset();
    EXPECT_EQ(GetDword(kKey, L"ThumbWidth"), 222);
}

// A container that only reads (the data layer's, a frame's quick look-up) goes without writing
// its copy back over what a frame stored meanwhile, for the plain groups and the nested ones.
TEST_F(Container, AReaderLeavesWhatAnotherHolderStored) {
    auto reader = std::make_unique<COptions>(kKey, OptionsAccess::kReadsOnly);
    // Taking the locks makes the groups load now, before the frame stores anything, so the reader
    // ends up holding outdated copies. The nested file list of the burn basket is a group of its
    // own and has to be loaded separately.
    reader->GetThumbnailOptions().Lock();
    reader->GetFileListOptions().Lock();
    reader->GetBurnBasketOptions().Lock();
    reader->GetBurnBasketOptions().Lock()->GetFileListOptions().Lock();
    {
        COptions frame(kKey);
        frame.GetThumbnailOptions().Lock()->m_thumbWidth = 111;
        frame.GetFileListOptions().Lock()->m_showFolders = 0;
        frame.GetBurnBasketOptions().Lock()->GetFileListOptions().Lock()->m_showFolders = 0;
    }
    // Counted after the frame has saved, so that the comparison covers the reader's destruction
    // and nothing else.
    const auto before = registry::Counts();
    reader.reset();
    EXPECT_EQ(registry::Counts().writes, before.writes);
    EXPECT_EQ(GetDword(kKey, L"ThumbWidth"), 111);
    EXPECT_EQ(GetDword(kKey, L"ShowFolders"), 0);
    EXPECT_EQ(GetDword(kKey + L"\\BurnBasket", L"ShowFolders"), 0);
}

TEST_F(Container, HandlesAndLocks) {
    COptions options(kKey);
    auto handle = options.GetSearchOptions();
    // The reference makes this a real self-assignment, which must not release the group. The count
    // of 3 is the container, handle and copy.
    auto& self = handle;
    handle = self;
    auto copy = handle;
    handle = copy;
    EXPECT_EQ(handle.UseCount(), 3);

    // A lock never asked for the group never enters; nested locks on one thread pass.
    { auto unused = handle.Lock(); }
    {
        auto outer = handle.Lock();
        // Both handles lead to the same group and the same lock, so the lock must be re-entrant or
        // this line would block its own thread.
        auto inner = copy.Lock();
        outer->m_searchType = 4;
        EXPECT_EQ(inner->m_searchType, 4);
    }
    CSearchOptions* group = handle.GetPointer();
    // Gives up the copy's share, taking the count from 3 to 2; the group itself lives on in the
    // container.
    copy.Attach(nullptr);
    EXPECT_TRUE(!copy);
    EXPECT_EQ(handle.UseCount(), 2);
    EXPECT_EQ(options.GetSearchOptions().GetPointer(), group);
}

TEST_F(Container, HandlesCopiedAndLockedOnFourThreadsWhileSaveAllRuns) {
    COptions options(kKey);
    auto thumbs = options.GetThumbnailOptions();
    // Makes the viewer group before any thread starts, so the threads fetch one that already
    // exists.
    options.GetViewerOptions();
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Starts empty and is reassigned on each pass, so that counts go up and down on four
            // threads at once.
            OptionsPtr<CThumbnailOptions> mine;
            for (int i = 0; i < 300; ++i) {
                OptionsPtr<CThumbnailOptions> copy = thumbs;
                mine = copy;
                auto lock = mine.Lock();
                lock->m_thumbSpacingX = t * 1000 + i;
                auto viewer = options.GetViewerOptions();
                viewer.Lock()->m_viewTool = i;
            }
        });
    }
    std::thread saver([&] {
        while (!stop) options.SaveAll();
    });
    // A thread that writes while it holds a group's lock, as the slide-show dialog does.
    std::thread writer([&] {
        auto viewer = options.GetViewerOptions();
        // The temporary lock lasts to the end of the statement, so Save runs inside it while
        // SaveAll may want the same group. Locks taken in opposite orders could leave the join
        // below waiting for good.
        for (int i = 0; i < 20; ++i) viewer.Lock()->Save();
    });
    // The saver is stopped last, so SaveAll keeps running for as long as the other threads work.
    writer.join();
    for (auto& th : threads) th.join();
    stop = true;
    saver.join();
    // The container and thumbs; a higher count would mean that a thread's copy was not released.
    EXPECT_EQ(thumbs.UseCount(), 2);
}

TEST_F(Container, SetAllDefaultsCreatesGroupsAndWritesOnlyColourManagement) {
    SetDword(kKey, L"scanner-buildthumb", 0);
    COptions options(kKey);
    options.SetAllDefaults();
    EXPECT_EQ(options.GetScannerOptions().Lock()->GetBuildThumbnails(), 0);
    EXPECT_EQ(options.GetFolderTreeOptions().Lock()->m_confirmMove, 1);
    // Read while the container is still alive, because its destruction can write groups as well
    // and would hide what SetAllDefaults itself wrote.
    EXPECT_EQ(GetDword(kKey, L"ColorMgt-ProofIntent"), 1);
    EXPECT_FALSE(Has(kKey, L"FolderTreeConfirmMove"));
}

TEST_F(Container, OnlineGroupComesFromTheRegisteredFactoryUnderItsOwnSubKey) {
    {
        COptions options(kKey);
        EXPECT_TRUE(!options.GetOnlineOptions());  // no online library yet
    }
    RegisterOnlineOptions<COnlineOptions>();
    {
        COptions options(kKey);
        // Declared after the container and so released before it, which leaves the container to
        // drop the last share and delete the group.
        auto online = options.GetOnlineOptions();
        ASSERT_FALSE(!online);
        online.Lock()->m_nextJob = 9;
        options.SaveAll();
        EXPECT_EQ(GetDword(kKey + L"\\VykOnline", L"OnlineNextJobID"), 9);
        // Set after SaveAll has stored 9, so a stored 10 can come from nothing but the save in the
        // group's destructor.
        online.Lock()->m_nextJob = 10;
    }
    EXPECT_EQ(GetDword(kKey + L"\\VykOnline", L"OnlineNextJobID"), 10);  // deleted with the container
    // The factory outlives the containers. Left in place, it would break the check for an empty
    // handle at the top of this test if the test ran again in the same process.
    SetOnlineOptionsFactory(nullptr, nullptr);
}
