/*
 * Checks how folder listings fill, sort and refresh a view's entry table, using real files in a
 * temporary folder and a fake view. A listing runs in the background and posts an end message; the
 * test thread plays the window, taking posts from the fake and passing the end message to
 * OnListingEnded, which completes the listing. Most tests go through Make, Open and RunListing in
 * that order. The later tests add stops, deletions and destruction while a listing is under way,
 * with the view's lock guarding what the test reads.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Foundation/ThreadLib.h"
#include "GlimvexApp/FileKinds.h"
#include "GlimvexApp/StartSteps.h"
#include "GlimvexViewer/FolderDiscovery.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "ViewTableFake.h"
#include "Win/TextCodec.h"

namespace FolderDiscoveryTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex;
using glimvex::testing::FakeView;
using glimvex::testing::Posted;

namespace {

// The standard decoder tells viewable files by their extension, so the folders hold empty files.
class FolderDiscoveryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs that go on at the same time out of each other's folders.
        root_ = fs::temp_directory_path() / ("glimvex-discovery-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "reg");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        registry::CloseHives();
        manager_ = new CPlugInManager;
        ASSERT_EQ(LoadStandardPlugIns(*manager_, nullptr, ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"}), 0);
        SetImagePlugInManager(manager_);
    }
    static void TearDownTestSuite() {
        // The manager is withdrawn from the image code before it is shut down and deleted, so no
        // image can reach a dead one.
        SetImagePlugInManager(nullptr);
        manager_->Shutdown();
        delete manager_;
        registry::CloseHives();
        fs::remove_all(root_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    void SetUp() override {
        ASSERT_NE(ThreadLib::Init(31, 0), 0u);
        // Each test gets a folder named after itself, emptied first in case an earlier run left
        // files behind.
        dir_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The test body's local discovery objects are already destroyed here, so their listings
        // are over before the thread library shuts down.
        ThreadLib::Shutdown();
        fs::remove_all(dir_);
    }

    // The temporary stream creates the file, or empties it, and closes it at once.
    void Make(const std::string& name) { std::ofstream(dir_ / name) << ""; }
    // An empty name gives the folder with a trailing separator, which serves below as a path
    // prefix.
    std::wstring PathOf(const std::string& name) const { return win::Utf8ToWide((dir_ / name).string()); }

    // The view holds the opened file alone, as when it was made.
    void Open(FakeView& view, const std::string& name) {
        view.AddEntry(PathOf(name));
        view.current = 0;
    }

    // Runs one listing to its end message and handles it as the view's window would; the other
    // messages posted meanwhile are returned.
    std::vector<Posted> RunListing(FakeView& view, CFolderDiscovery& discovery,
                                   const std::function<void()>& whileRunning = {}) {
        discovery.StartDiscovery();
        EXPECT_TRUE(discovery.IsDiscovering());
        // Runs while the listing is still open: its end message is handled only in the loop below,
        // so the callback meets every stage up to that point.
        if (whileRunning) whileRunning();
        std::vector<Posted> others;
        Posted posted;
        // OnListingEnded may post the end message again instead of finishing, so the loop asks
        // IsDiscovering and does not stop at the first one. If no more posts come, the loop ends
        // and the expectation below reports it.
        while (discovery.IsDiscovering() && view.NextPosted(posted)) {
            if (!posted.toFrame && posted.message == CDiscoverThreadControl::kEndMessage)
                discovery.OnListingEnded(posted.lParam);
            else
                others.push_back(posted);
        }
        EXPECT_FALSE(discovery.IsDiscovering());
        // Picks up what was posted while the end was being handled, such as the read-ahead
        // request.
        for (auto& rest : view.Drain()) others.push_back(rest);
        return others;
    }

    static bool PostedToFrame(const std::vector<Posted>& posts, UINT message, WPARAM wParam) {
        return std::any_of(posts.begin(), posts.end(),
                           [&](const Posted& p) { return p.toFrame && p.message == message && p.wParam == wParam; });
    }

    static inline fs::path root_;
    static inline CPlugInManager* manager_ = nullptr;
    fs::path dir_;
};

using Names = std::vector<std::wstring>;

TEST_F(FolderDiscoveryTest, ListingLeavesOutFoldersLinksToFoldersAndOtherFiles) {
    Make("photo.jpg");
    Make("notes.txt");
    // A folder with a viewable extension shows that the extension alone does not decide. A link
    // counts as what it points to: the linked photo is listed, while the linked folder and the
    // broken link are not.
    fs::create_directories(dir_ / "folder.jpg");
    fs::create_directory_symlink(dir_ / "folder.jpg", dir_ / "linked-folder.jpg");
    fs::create_symlink(dir_ / "photo.jpg", dir_ / "linked-photo.jpg");
    fs::create_symlink(dir_ / "missing.jpg", dir_ / "broken.jpg");
    // The two UTF-8 bytes must arrive as the single wide character expected below, and must
    // convert back to the same path.
    Make("caf\xc3\xa9.jpg");
    Names names;
    EXPECT_TRUE(ListFolder(win::Utf8ToWide(dir_.string()), [] { return false; },
                           [&](const std::wstring& path, const std::wstring& name) {
                               EXPECT_EQ(path, PathOf(win::WideToUtf8(name)));
                               names.push_back(name);
                           }));
    // Sorted here because the test does not rely on the order in which ListFolder reports files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{L"caf\u00e9.jpg", L"linked-photo.jpg", L"photo.jpg"}));
    // A stop that is set from the start makes the call return false before it reports a single
    // file.
    EXPECT_FALSE(ListFolder(win::Utf8ToWide(dir_.string()), [] { return true; }, [](auto&, auto&) { FAIL(); }));
}

TEST_F(FolderDiscoveryTest, FirstListingSortsAndFindsTheOpenedFile) {
    for (const char* name : {"img2.jpg", "img10.jpg", "img3.jpg"}) Make(name);
    FakeView view;
    Open(view, "img10.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    const auto posts = RunListing(view, discovery);
    // Numbers sort by value: 10 comes after 3, where a plain text order would put img10.jpg first.
    // The opened file thus moves from index 0 to 2, and the current index must follow it.
    EXPECT_EQ(view.Names(), (Names{L"img2.jpg", L"img3.jpg", L"img10.jpg"}));
    EXPECT_EQ(view.Current(), 2);
    std::wstring current;
    ASSERT_TRUE(discovery.GetCurrentPath(current));
    EXPECT_EQ(current, PathOf("img10.jpg"));
    // The end: the status timer, the status, then read-ahead once.
    EXPECT_EQ(view.statusTimers, 1);
    EXPECT_EQ(view.statusUpdates, 1);
    EXPECT_TRUE(PostedToFrame(posts, kFrameReadAheadMessage, 1));
    EXPECT_FALSE(discovery.IsFirstListing());
}

TEST_F(FolderDiscoveryTest, RefreshKeepsTheEntriesThatStay) {
    for (const char* name : {"img2.jpg", "img10.jpg", "img3.jpg"}) Make(name);
    FakeView view;
    Open(view, "img10.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    RunListing(view, discovery);
    // The pointers are remembered, not the names: a refresh must keep the same entry objects,
    // since an entry also holds its image.
    CFileSysEntry* img2 = view.entries.GetAt(0);
    CFileSysEntry* img10 = view.entries.GetAt(2);

    fs::remove(dir_ / "img3.jpg");
    // One file goes and one comes, so the count stays 3 and only a real merge gives the right
    // table.
    Make("img4.jpg");
    const auto posts = RunListing(view, discovery);
    EXPECT_EQ(view.Names(), (Names{L"img2.jpg", L"img4.jpg", L"img10.jpg"}));
    EXPECT_EQ(view.entries.GetAt(0), img2);
    EXPECT_EQ(view.entries.GetAt(2), img10);
    // The current index must still lead to the very same object.
    EXPECT_EQ(view.entries.GetAt(view.Current()), img10);
    // A refresh starts no read-ahead.
    EXPECT_FALSE(PostedToFrame(posts, kFrameReadAheadMessage, 1));
}

TEST_F(FolderDiscoveryTest, NamesDifferingInCaseAreTwoFiles) {
    Make("a.jpg");
    // Needs a file system that tells upper and lower case apart; elsewhere this would open a.jpg
    // again and the count of 3 would fail.
    Make("A.jpg");
    Make("b.jpg");
    FakeView view;
    Open(view, "a.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    RunListing(view, discovery);
    // Which of the two spellings comes first is left open. The second listing only has to repeat
    // the order of the first and keep both entry objects.
    const Names first = view.Names();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2], L"b.jpg");
    EXPECT_EQ(view.entries.GetAt(view.Current())->GetPath(), PathOf("a.jpg"));
    const CFileSysEntry* kept[] = {view.entries.GetAt(0), view.entries.GetAt(1)};

    RunListing(view, discovery);
    EXPECT_EQ(view.Names(), first);
    EXPECT_EQ(view.entries.GetAt(0), kept[0]);
    EXPECT_EQ(view.entries.GetAt(1), kept[1]);
    EXPECT_EQ(view.entries.GetAt(view.Current())->GetPath(), PathOf("a.jpg"));
}

TEST_F(FolderDiscoveryTest, TheTableKeepsOneEntryAtLeast) {
    Make("only.jpg");
    Make("notes.txt");
    FakeView view;
    Open(view, "only.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    RunListing(view, discovery);
    EXPECT_EQ(view.Names(), (Names{L"only.jpg"}));

    // An emptied folder: the user is told on the UI thread and the viewer closes; the table stays.
    fs::remove(dir_ / "only.jpg");
    // The listing finds nothing viewable, as notes.txt does not count.
    RunListing(view, discovery);
    EXPECT_EQ(view.FolderEmptyPosts(), 1);
    EXPECT_EQ(view.Names(), (Names{L"only.jpg"}));
    // RunListing handles end messages only, so the test itself makes the call that the window
    // would make for the folder-empty post.
    discovery.OnFolderEmpty();
    EXPECT_EQ(view.messages, (std::vector<std::pair<UINT, UINT>>{{139, 140}}));
    EXPECT_TRUE(PostedToFrame(view.Drain(), kWmCommand, kFrameCloseCommand));

    // Whether the lone entry sorts before or after the folder's files, it is never removed to empty.
    for (const char* other : {"after.jpg", "zzz.jpg"}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Make(other);
        RunListing(view, discovery);
        EXPECT_GE(view.entries.GetCount(), 1);
        for (int i = 0; i < view.entries.GetCount(); ++i) EXPECT_NE(view.entries.GetAt(i), nullptr);
    }
}

TEST_F(FolderDiscoveryTest, AStoppedListingHandsItsActionBackAtTheEnd) {
    // A large folder gives the stop requests a good chance to arrive while files are still being
    // listed.
    for (int i = 0; i < 3000; ++i) Make("p" + std::to_string(i) + ".jpg");
    struct Row {
        PendingAction action;
        bool toFrame;
        UINT message;
        WPARAM wParam;
    };
    // Each row pairs a pending action with the frame message that must carry it out. kNothing
    // expects none, and the hand-over's number 17 must come back as wParam.
    const Row rows[] = {
        {{PendingAction::kClose, {}, 0}, true, kWmDestroy, 0},
        {{PendingAction::kCloseView, {}, 0}, true, kWmCommand, kFrameStopAndCloseCommand},
        {{PendingAction::kHandOver, L"/x/h.jpg", 17}, true, kFrameHandOverMessage, 17},
        {{PendingAction::kNothing, {}, 0}, false, 0, 0},
        {{PendingAction::kOpen, L"/x/o.jpg", 0}, true, kFrameOpenMessage, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action.kind);
        FakeView view;
        Open(view, "p0.jpg");
        CFolderDiscovery discovery(view);
        discovery.SetFirstListing(true);
        const auto posts = RunListing(view, discovery, [&] {
            // A request the listing replaces with a later one: only the later is carried out.
            discovery.StopDiscovery({PendingAction::kOpen, L"/x/earlier.jpg", 0});
            discovery.StopDiscovery(row.action);
        });
        std::lock_guard lock(view.lock);
        ASSERT_GE(view.entries.GetCount(), 1);
        for (int i = 0; i < view.entries.GetCount(); ++i) {
            ASSERT_NE(view.entries.GetAt(i), nullptr);
            // rfind with position 0 is a prefix test: entries added before the stop must be whole
            // paths inside this folder.
            EXPECT_EQ(view.entries.GetAt(i)->GetPath().rfind(PathOf(""), 0), 0u);
        }
        int carried = 0;
        for (const Posted& p : posts) {
            // Read-ahead belongs to the end of the listing, not to the action handed back.
            if (p.message == kFrameReadAheadMessage) continue;
            EXPECT_NE(p.text, L"/x/earlier.jpg");
            if (row.toFrame && p.toFrame && p.message == row.message && p.wParam == row.wParam &&
                p.text == row.action.path)
                ++carried;
        }
        // Exactly one matching post: a lost action and one carried out twice both fail.
        EXPECT_EQ(carried, row.toFrame ? 1 : 0);
    }
}

TEST_F(FolderDiscoveryTest, TheEndWaitsWhileReadAheadIsBusy) {
    Make("one.jpg");
    Make("two.jpg");
    FakeView view;
    Open(view, "one.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    // Busy read-ahead makes OnListingEnded post the end message again instead of finishing the
    // listing.
    view.readAheadBusy = 1;
    discovery.StartDiscovery();
    Posted posted;
    int reposts = 0;
    while (discovery.IsDiscovering() && view.NextPosted(posted)) {
        if (posted.message != CDiscoverThreadControl::kEndMessage) continue;
        // The first two end messages meet a busy read-ahead. The flag is cleared before the third
        // is handled, so that one goes through and the count stops at 3.
        if (++reposts == 3) view.readAheadBusy = 0;
        discovery.OnListingEnded(posted.lParam);
    }
    EXPECT_EQ(reposts, 3);
    // The waiting rounds must not have done any of the closing work, so the status is updated
    // once.
    EXPECT_EQ(view.statusUpdates, 1);
    EXPECT_EQ(view.Names(), (Names{L"one.jpg", L"two.jpg"}));
}

TEST_F(FolderDiscoveryTest, StatusUpdatesArePostedDuringTheFirstListing) {
    for (int i = 0; i < 250; ++i) Make("s" + std::to_string(i) + ".jpg");
    FakeView view;
    Open(view, "s0.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    RunListing(view, discovery);
    EXPECT_EQ(view.entries.GetCount(), 250);
    // Two posts for 250 files: progress is reported in batches, not for each file.
    EXPECT_EQ(view.StatusPosts(), 2);
}

TEST_F(FolderDiscoveryTest, AVanishedFileGivesWayToItsNearestNeighbour) {
    struct Row {
        std::vector<std::string> files;
        std::string shown;
        std::vector<std::string> deleted;
        int expectShown;  // -1: none left
    };
    // expectShown counts in the table without the shown file's entry. With a.jpg shown and a.jpg
    // and b.jpg deleted, b.jpg and c.jpg remain listed, so c.jpg is at 1.
    const Row rows[] = {
        {{"a.jpg", "b.jpg", "c.jpg"}, "b.jpg", {"b.jpg"}, 1},                  // the next one
        {{"a.jpg", "b.jpg", "c.jpg"}, "c.jpg", {"c.jpg"}, 1},                  // the last: the one before
        {{"a.jpg", "b.jpg", "c.jpg"}, "a.jpg", {"a.jpg", "b.jpg"}, 1},         // skips a vanished neighbour
        {{"a.jpg", "b.jpg", "c.jpg"}, "c.jpg", {"b.jpg", "c.jpg"}, 0},         // downward past one
        {{"a.jpg", "b.jpg", "c.jpg"}, "b.jpg", {"a.jpg", "b.jpg", "c.jpg"}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown + " of " + std::to_string(row.deleted.size()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& name : row.files) Make(name);
        FakeView view;
        Open(view, row.shown);
        CFolderDiscovery discovery(view);
        discovery.SetFirstListing(true);
        RunListing(view, discovery);
        Make("keep.txt");  // the folder itself stays
        for (const auto& name : row.deleted) fs::remove(dir_ / name);
        // The image view lets go of the picture while its entry still exists.
        const int listed = int(row.files.size());
        view.onClear = [&] {
            std::lock_guard lock(view.lock);
            // The full count proves that the entry has not been taken out yet.
            EXPECT_EQ(view.entries.GetCount(), listed);
        };
        discovery.OnFolderChanged();
        EXPECT_EQ(view.cleared, 1);
        ASSERT_GE(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0], (std::pair<UINT, UINT>{146, 147}));
        // With no neighbour left, the view shows no image, no refresh starts and the frame is told
        // to close.
        if (row.expectShown < 0) {
            EXPECT_EQ(view.noImage, 1);
            EXPECT_TRUE(view.shown.empty());
            EXPECT_FALSE(discovery.IsDiscovering());
            EXPECT_TRUE(PostedToFrame(view.Drain(), kWmCommand, kFrameStopAndCloseCommand));
            continue;
        }
        ASSERT_EQ(view.shown, (std::vector<int>{row.expectShown}));
        // The refresh that follows keeps the shown file current.
        std::wstring shownPath;
        ASSERT_TRUE(discovery.GetCurrentPath(shownPath));
        Posted posted;
        // OnFolderChanged has started a refresh by itself, so it is pumped to its end here without
        // RunListing, which would start another.
        while (discovery.IsDiscovering() && view.NextPosted(posted))
            if (posted.message == CDiscoverThreadControl::kEndMessage) discovery.OnListingEnded(posted.lParam);
        std::wstring after;
        ASSERT_TRUE(discovery.GetCurrentPath(after));
        EXPECT_EQ(after, shownPath);
        // The chosen neighbour must be a file that is really there, not another deleted one still
        // in the table.
        EXPECT_TRUE(fs::exists(win::WideToUtf8(after)));
    }
}

// The shown file vanished after the check of the folder change, before the refresh listed it: the
// merge takes its entry out, and the view lets go of its picture before the entry is deleted.
TEST_F(FolderDiscoveryTest, ARefreshWithoutTheShownFileHandsItsEntryToTheView) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Make(name);
    FakeView view;
    Open(view, "b.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    RunListing(view, discovery);
    fs::remove(dir_ / "b.jpg");
    // The listing is started directly, without OnFolderChanged, so the merge is the first to
    // notice that the file is gone.
    RunListing(view, discovery);
    EXPECT_EQ(view.Names(), (Names{L"a.jpg", L"c.jpg"}));
    EXPECT_EQ(view.cleared, 1);
    EXPECT_EQ(view.messages, (std::vector<std::pair<UINT, UINT>>{{146, 147}}));
    // With b.jpg taken out, c.jpg has moved from index 2 to 1.
    EXPECT_EQ(view.shown, std::vector<int>{1}) << "the file that followed it";
}

TEST_F(FolderDiscoveryTest, AVanishedFolderStopsTheWatchAndClosesTheView) {
    Make("a.jpg");
    FakeView view;
    Open(view, "a.jpg");
    CFolderDiscovery discovery(view);
    // Here the folder itself is gone, not just its files. No listing has run before, and none may
    // be started for it.
    fs::remove_all(dir_);
    discovery.OnFolderChanged();
    EXPECT_EQ(view.watchStops, 1);
    EXPECT_EQ(view.messages, (std::vector<std::pair<UINT, UINT>>{{139, 140}}));
    EXPECT_TRUE(PostedToFrame(view.Drain(), kWmCommand, kFrameStopAndCloseCommand));
    EXPECT_FALSE(discovery.IsDiscovering());
}

// Listings append and merge while this thread reads the entries and the current index through
// the view lock, and stops race the listings' ends.
TEST_F(FolderDiscoveryTest, ListingsRaceReadersAndStops) {
    for (int i = 0; i < 400; ++i) Make("r" + std::to_string(i) + ".jpg");
    FakeView view;
    Open(view, "r200.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    // The fixed seed repeats the same file changes and stop points on each run; only the thread
    // timing varies.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 20; ++i) {
            const std::string name = "r" + std::to_string(random() % 400) + ".jpg";
            // The opened file is never removed, so the last check can expect it to be current.
            if (name == "r200.jpg") continue;
            // Switches the file's existence, which gives each refresh both removals and additions
            // to merge.
            if (fs::exists(dir_ / name)) fs::remove(dir_ / name); else Make(name);
        }
        // Gives 0 to 3, so the stop comes at read 0, 50, 100 or 150 and always falls within the
        // 200 reads.
        const int stopAfter = int(random() % 4);
        RunListing(view, discovery, [&] {
            for (int reads = 0; reads < 200; ++reads) {
                {
                    std::lock_guard lock(view.lock);
                    for (int i = 0; i < view.entries.GetCount(); ++i) ASSERT_NE(view.entries.GetAt(i), nullptr);
                    const CFileSysEntry* current = view.entries.GetAt(view.current);
                    // Reads through the pointer, so that an entry deleted while still in the table
                    // has a chance to show itself.
                    if (current) (void)current->GetPath().size();
                }
                if (reads == stopAfter * 50) discovery.StopDiscovery({PendingAction::kNothing, {}, 0});
            }
        });
    }
    // A last listing left to finish: the table is the folder, in order, the opened file current.
    RunListing(view, discovery);
    std::lock_guard lock(view.lock);
    size_t files = 0;
    for (const auto& item : fs::directory_iterator(dir_)) files += item.path().extension() == ".jpg";
    EXPECT_EQ(size_t(view.entries.GetCount()), files);
    // Strictly rising order also rules out an entry that is listed twice.
    for (int i = 1; i < view.entries.GetCount(); ++i)
        EXPECT_LT(CompareEntries(*view.entries.GetAt(i - 1), *view.entries.GetAt(i)), 0);
    EXPECT_EQ(view.entries.GetAt(view.current)->GetPath(), PathOf("r200.jpg"));
}

// The UI thread deletes the shown file while a refresh merges: it waits for the merge, which reads
// the table without the lock, before it takes the entry out. No entry twice, none lost.
TEST_F(FolderDiscoveryTest, ADeleteDuringARefreshWaitsForTheMerge) {
    for (int i = 0; i < 1500; ++i) Make("e" + std::to_string(i) + ".jpg");
    FakeView view;
    Open(view, "e700.jpg");
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    RunListing(view, discovery);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // New files in each round make sure that the merge has something to insert.
        for (int i = 0; i < 30; ++i) Make("n" + std::to_string(round) + "-" + std::to_string(i) + ".jpg");
        RunListing(view, discovery, [&] {
            std::wstring shown;
            ASSERT_TRUE(discovery.GetCurrentPath(shown));
            // The file goes from the disk first and its entry only after the wait, so the listing
            // may or may not have seen it.
            fs::remove(win::WideToUtf8(shown));
            discovery.WaitForListing();
            std::lock_guard lock(view.lock);
            CFileSysEntry* gone = view.entries.GetAt(view.current);
            // The entry is deleted separately after it is taken out, under the lock, so no reader
            // can find it in between.
            view.entries.RemoveAt(view.current);
            delete gone;
            // Deleting the last entry moves current back by one: index 9 of 10 becomes 8.
            view.current = std::min(view.current, view.entries.GetCount() - 1);
        });
        std::lock_guard lock(view.lock);
        for (int i = 1; i < view.entries.GetCount(); ++i)
            ASSERT_LT(CompareEntries(*view.entries.GetAt(i - 1), *view.entries.GetAt(i)), 0) << i;
    }
    // A file deleted just after the listing had read it may have been merged in again; this
    // undisturbed listing brings table and folder together.
    RunListing(view, discovery);
    std::lock_guard lock(view.lock);
    size_t files = 0;
    for (const auto& item : fs::directory_iterator(dir_)) files += item.path().extension() == ".jpg";
    EXPECT_EQ(size_t(view.entries.GetCount()), files);
}

TEST_F(FolderDiscoveryTest, TheViewGoingAwayWaitsForItsListing) {
    for (int i = 0; i < 2000; ++i) Make("d" + std::to_string(i) + ".jpg");
    for (int round = 0; round < 10; ++round) {
        FakeView view;
        Open(view, "d0.jpg");
        {
            // The inner scope destroys the discovery while its listing may still run and the view
            // still exists. Its destructor has to wait, as the worker writes into that view.
            CFolderDiscovery discovery(view);
            // Even rounds end a first listing and odd ones a refresh.
            discovery.SetFirstListing(round % 2 == 0);
            discovery.StartDiscovery();
            // Rounds 0, 3, 6 and 9 wait that many milliseconds, so the destruction falls at
            // different points of the listing.
            if (round % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(round));
        }
        // No end message was handled here, yet the table must hold whole entries once the
        // discovery is gone.
        std::lock_guard lock(view.lock);
        for (int i = 0; i < view.entries.GetCount(); ++i) ASSERT_NE(view.entries.GetAt(i), nullptr);
    }
}

}  // namespace
}  // namespace
}  // namespace FolderDiscoveryTest_cpp
