// The browser frame as the hub of manage mode, with a stand-in application: its observers and
// the file-list sync between two frames, the category-key timer, focus and component requests,
// keys, closing, its sound file and its list-size worker.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserStatus.h"
#include "FileListUI/FileListController.h"
#include "FrameListing.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/ImageCache.h"
#include "Data/DirEntry.h"
#include "Data/MetadataSorter.h"
#include "Foundation/ThreadLib.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "AppInterface/ILumvueApp.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TempFolder.h"
#include "WindowTesting.h"

namespace BrowserHubTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Path that the frames opened here, FakeApp and the tests share. A test changes a frame's settings
// by saving a COptions on this key, and finds what a frame stored by opening the key under
// HKEY_CURRENT_USER.
const std::wstring kKey = L"Software\\Vyk Systems\\BrowserHubTest";

// The application as the frames see it: the frames of one catalog and its answers to closing.
struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return int(frames.size()); }
    // No window is opened: the item is only kept, so a test can check what New Window asked for
    // while no extra frame needs closing.
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr& item) override {
        opened.push_back(item);
        return true;
    }
    // Answers with the listed frames in the order they were opened, without the asking one. A
    // frame that is alone gets an empty vector.
    std::vector<IBrowser*> GetOtherFrames(IBrowser* frame) const override {
        std::vector<IBrowser*> others;
        for (IBrowser* f : frames)
            if (f != frame) others.push_back(f);
        return others;
    }
    bool QueryCloseOnline(IBrowser*) override { return allowClose; }
    bool DeferCloseToImport(IBrowser*) override { return importRunning; }
    void CountCommand(int command) override { counted.push_back(command); }
    // Counts the call before anything else, so closed tells how often a frame was handed over even
    // if it is no CBrowser. It does not take the frame out of frames; the caller has to do that
    // first, or GetOtherFrames would go on handing out a destroyed frame.
    void CloseFrameRecord(IBrowser* frame) override {
        ++closed;
        if (auto* browser = dynamic_cast<CBrowser*>(frame)) browser->Destroy();
    }
    // Plain pointers that own nothing. Open() adds to them and Destroy() takes away, so the list
    // must match the living frames at every turn of the event loop.
    std::vector<IBrowser*> frames;
    std::vector<DirEntryRefCountPtr> opened;
    std::vector<int> counted;
    // The answers to the two questions of a closing frame. By default closing is allowed and no
    // import holds it up, so a test sets only the answer it is about.
    bool allowClose = true, importRunning = false;
    int closed = 0;
};

// Notes the updates it is sent. Several recorders may write their names to one log, which shows
// the order between observers of different frames; without a log only the recorder's own vectors
// fill. It is registered by plain pointer, so it has to be removed from the frame before it goes
// out of scope.
struct Recorder : Observer {
    explicit Recorder(std::vector<std::string>* log = nullptr, std::string name = {}) : log(log), name(std::move(name)) {}
    int32_t Update(Observable*, UpdateType* update) override {
        kinds.push_back(update->kind);
        // Only a CrossModeUpdate adds an entry, so forwarded can be shorter than kinds and the two
        // cannot be read by the same index.
        if (auto* c = dynamic_cast<CrossModeUpdate*>(update)) forwarded.push_back(c->forwarded);
        if (log) log->push_back(name);
        return 1;
    }
    std::vector<int32_t> kinds, forwarded;
    std::vector<std::string>* log;
    std::string name;
};

// Gives each test a registry folder, a temporary folder and an application of its own, and puts
// the process environment back afterwards. Frames come from Open() and must be gone before the
// test ends, because TearDown clears the application and deletes the folder they work in.
class BrowserHub : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ThreadLib::Init(1033);
        // Read once, before the first SetUp changes TMPDIR. temp_directory_path() follows that
        // variable, so asking later would give a folder inside a test's own folder.
        base_ = fs::temp_directory_path();
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
    }
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests of one process get
        // the same name in turn, which works because TearDown removes the folder each time.
        folder_ = base_ / ("browser-hub-" + std::to_string(::getpid()));
        // Creates folder_ on the way to its tmp subfolder, so both variables set next name folders
        // that exist.
        fs::create_directories(folder_ / "tmp");
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        SetLumvueApp(&app_);
    }
    void TearDown() override {
        // The application is a member of the fixture and dies with it, so the global pointer to it
        // is cleared first.
        SetLumvueApp(nullptr);
        // The hives are closed while their folder still exists and the variable still names it;
        // the folder itself is removed last.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        // An empty saved value means TMPDIR was not set at the start, so it is removed again
        // rather than set to an empty string.
        if (savedTmp_.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", savedTmp_.c_str(), 1);
        fs::remove_all(folder_);
    }
    // The frame is created but not shown; tests that need real panes, sizes or focus call Show()
    // themselves. Listing it in app_ is what makes it one of the other frames for the next one
    // opened.
    CBrowser* Open(const char* title) {
        auto* browser = new CBrowser(title, kKey);
        app_.frames.push_back(browser);
        return browser;
    }
    void Destroy(CBrowser* browser) {
        // Taken off the list before it is destroyed, so that no other frame is given a pointer to
        // it while the loop runs.
        std::erase(app_.frames, static_cast<IBrowser*>(browser));
        browser->Destroy();
        // A top-level window is deleted later, from the event loop. Letting the loop run here
        // finishes the deletion while the fixture's folder and application are still there.
        Settle(3);
    }
    static inline fs::path base_;
    static inline std::string savedTmp_;
    fs::path folder_;
    FakeApp app_;
};

TEST_F(BrowserHub, FileListSyncReachesTheOtherFrameOnceAndNotItself) {
    CBrowser* first = Open("first");
    CBrowser* second = Open("second");
    std::vector<std::string> order;
    // Both recorders share one log, since two separate ones could not tell which frame's observer
    // was called first.
    Recorder late(&order, "first's observer"), other(&order, "second's observer");
    first->AddObserver(&late);
    second->AddObserver(&other);

    first->PostFileListSync(kSyncViewSettings | kSyncThumbnailSize | kSyncResort);
    // The cross-mode filter observes before the frame's later observers.
    EXPECT_EQ(order, (std::vector<std::string>{"second's observer", "first's observer"}));
    // The value 1 marks the update that came over from the other frame, 0 the one the frame sent
    // itself. One entry in each vector also shows that neither observer was told twice.
    EXPECT_EQ(other.forwarded, std::vector<int32_t>{1});
    EXPECT_EQ(late.forwarded, std::vector<int32_t>{0});
    // The work runs later, on this thread (the update arrived inside a notification).
    EXPECT_EQ(second->GetFacts().lastAppliedSync, 0);
    Settle(3);
    EXPECT_EQ(second->GetFacts().lastAppliedSync, kSyncViewSettings | kSyncThumbnailSize | kSyncResort);
    EXPECT_EQ(first->GetFacts().lastAppliedSync, 0) << "a frame ignores its own sync";

    // Each flag alone.
    for (int flag : {kSyncViewSettings, kSyncThumbnailSize, kSyncResort}) {
        // lastAppliedSync holds the flags of the latest sync, not a sum of them all: after the
        // three flags together, each round expects its single flag again.
        first->PostFileListSync(flag);
        Settle(3);
        EXPECT_EQ(second->GetFacts().lastAppliedSync, flag);
    }
    // The thumbnail-size control let go: the other frame takes the size.
    first->ApplyThumbnailSize(false);
    Settle(3);
    // kSyncResort is left from the last round of the loop above, so finding it unchanged shows
    // that the live step sent nothing.
    EXPECT_EQ(second->GetFacts().lastAppliedSync, kSyncResort) << "the slider still moves: nothing yet";
    first->ApplyThumbnailSize(true);
    Settle(3);
    EXPECT_EQ(second->GetFacts().lastAppliedSync, kSyncThumbnailSize);
    EXPECT_EQ(second->GetThumbnailSize().cx, first->GetThumbnailSize().cx);
    // From the other side too, and nothing goes round in a circle.
    other.kinds.clear();
    second->PostFileListSync(kSyncResort);
    Settle(3);
    EXPECT_EQ(first->GetFacts().lastAppliedSync, kSyncResort);
    // The recorder was cleared just before, so the one entry is the second frame's own post. Had
    // the first frame sent the sync back, there would be two.
    EXPECT_EQ(other.kinds, std::vector<int32_t>{kUpdateFileListSync});
    // The recorders are locals, while the frames are destroyed only further down and could still
    // notify them.
    first->RemoveObserver(&late);
    second->RemoveObserver(&other);
    Destroy(first);
    Destroy(second);
}

// What the other frame takes: the sender's view style with flag 1 and its sort with flag 4.
// The size the slider committed reaches the frame's picture cache: its capacity is the one for
// pictures of the new cell, and a live step changes nothing there.
TEST_F(BrowserHub, ACommittedThumbnailSizeReachesTheImageCache) {
    CDataManager data;
    CBrowseAndScanManager browsing(&data);
    // The frame is only lent these three objects, and the cache and the browse manager point to
    // the data manager. Hence the data manager is declared first and so destroyed last.
    CImageCache cache(&data, 64ull << 20);
    CBrowser* frame = Open("cache");
    frame->AttachData(&data, &browsing, 0, &cache);
    ASSERT_EQ(frame->GetImageCache(), &cache);
    // Works out the expected capacity with a second cache of the same budget (64 << 20 =
    // 67108864), so the test follows the cache's own arithmetic instead of a fixed number. The
    // parameter is auto because anything with cx and cy will do.
    auto capacityFor = [&](auto cell) {
        CImageCache expected(&data, 64ull << 20);
        expected.SetBudget(cell.cx, cell.cy, false);
        return expected.GetCapacity();
    };
    {
        COptions options(kKey);
        // The lock is a temporary that ends with this statement, before SaveAll() runs. The width
        // reaches the frame through the saved settings, as the frame is never handed this
        // COptions.
        options.GetThumbnailOptions().Lock()->m_thumbWidth = 240;
        options.SaveAll();
    }
    frame->ApplyThumbnailSize(false);
    EXPECT_NE(cache.GetCapacity(), capacityFor(SIZE{240, 180})) << "a live step leaves the cache";
    frame->ApplyThumbnailSize(true);
    EXPECT_GT(frame->GetThumbnailSize().cx, 200);
    // Compared with the size the frame really took, not with 240 x 180, so the check holds even if
    // the frame adjusts the stored width.
    EXPECT_EQ(cache.GetCapacity(), capacityFor(frame->GetThumbnailSize()));
    // Detached before the three locals go out of scope and before the frame is destroyed, so that
    // it keeps no pointer to them.
    frame->AttachData(nullptr, nullptr, 0, nullptr);
    Destroy(frame);
}

TEST_F(BrowserHub, ASyncedFrameTakesTheSendersViewStyleAndSortOrder) {
    // The view filters sort by their frames' options once bound to a catalog.
    CDataManager data;
    CBrowseAndScanManager browsing(&data);
    CBrowser* first = Open("first");
    CBrowser* second = Open("second");
    first->AttachData(&data, &browsing, 0, nullptr);
    second->AttachData(&data, &browsing, 0, nullptr);
    const CDirRefTable items = Items(3);
    ShowListing(*first, items);
    ShowListing(*second, items);
    // Joins the names in row order into one string, so a wrong order shows in full when a
    // comparison fails.
    auto order = [](CBrowser* frame) {
        std::wstring names;
        CFileListController* list = frame->GetFileListController();
        for (int row = 0; row < list->GetItemCount(TRUE); ++row) names += list->GetItemOfRow(row)->GetName() + L" ";
        return names;
    };
    // The starting order must be ascending, or the reversed order expected later would prove
    // nothing.
    ASSERT_EQ(order(second), L"p0.jpg p1.jpg p2.jpg ");
    {
        // Sort and view style are changed together in the sender's options, yet each flag below
        // must carry over only its own part. The block ends the lock before the other frame comes
        // to use these options.
        auto list = first->GetOptions()->GetFileListOptions();
        auto lock = list.Lock();
        lock->m_sortFieldTag = CMetadataSorter::kSortByName;
        lock->m_sortReverse = 1;
        lock->m_flStyle = CFileListControllerBase::kDetails;
    }
    first->PostFileListSync(kSyncResort);
    Settle(3);
    EXPECT_EQ(order(second), L"p2.jpg p1.jpg p0.jpg ") << "sorted as the sender sorts";
    EXPECT_NE(second->GetFileListController()->GetViewStyle(), CFileListControllerBase::kDetails) << "flag 4 alone";
    first->PostFileListSync(kSyncViewSettings);
    Settle(3);
    EXPECT_EQ(second->GetFileListController()->GetViewStyle(), CFileListControllerBase::kDetails);
    // Its options have asked for the reversed order since the block above, but writing options and
    // posting a sync does not sort the sender's own list.
    EXPECT_EQ(order(first), L"p0.jpg p1.jpg p2.jpg ") << "the sender sorts nothing itself";
    // The lists are emptied while the managers are still attached; then the frames let go of the
    // managers, and only then are they destroyed.
    ShowListing(*first, CDirRefTable());
    ShowListing(*second, CDirRefTable());
    for (CBrowser* frame : {first, second}) frame->AttachData(nullptr, nullptr, 0, nullptr);
    Destroy(first);
    Destroy(second);
}

// The frame's own observers keep their fixed order although the trees register only when first
// shown: the folder tree shown before the favourites still hears after them.
TEST_F(BrowserHub, TheFramesObserversKeepTheirOrderWhicheverPaneShowsFirst) {
    CDataManager data;
    CBrowseAndScanManager browsing(&data);
    CBrowser* browser = Open("observers");
    browser->AttachData(&data, &browsing, 0, nullptr);
    browser->Show();
    Settle(3);
    // Brings the pane of a kind to the front and returns its window, or null if there is no such
    // pane. Showing it is the point, as that is when a tree registers as an observer.
    auto paneOf = [&](PaneKind kind) -> wxWindow* {
        for (const DockingPaneSpec& pane : DockingPanes())
            if (pane.kind == kind) {
                browser->PaneLayout().ShowPane(pane, true, true);
                Settle(3);
                return browser->PaneLayout().FindDockingPane(pane.name);
            }
        return nullptr;
    };
    // The folder tree is deliberately shown before the favourites, the reverse of the order
    // expected below. An order taken from registration alone would fail the test.
    auto* folders = dynamic_cast<Observer*>(paneOf(kPaneFolderTree));
    auto* favourites = dynamic_cast<Observer*>(paneOf(kPaneFavorites));
    EXPECT_TRUE(folders && favourites);
    const std::vector<Observer*> observers = browser->GetObservers();
    // Position in the list, or the list's size if the observer is missing. The loop below
    // therefore checks first that a position is less than the size: a missing last observer would
    // otherwise pass as being after the others.
    auto at = [&](Observer* observer) { return std::find(observers.begin(), observers.end(), observer) - observers.begin(); };
    // The casts to Observer matter: with several base classes, the pointer to the Observer part
    // can differ from the pointer to the whole object, and the list holds the former. Only
    // relative order is checked, so other observers may stand in between.
    const std::vector<Observer*> inOrder{static_cast<Observer*>(browser), favourites, folders, browser->GetViewFilter(),
                                         static_cast<Observer*>(browser->GetFileListController())};
    for (size_t i = 0; i < inOrder.size(); ++i) {
        EXPECT_LT(at(inOrder[i]), ptrdiff_t(observers.size())) << "registered: " << i;
        if (i + 1 < inOrder.size()) {
            EXPECT_LT(at(inOrder[i]), at(inOrder[i + 1])) << "in order: " << i;
        }
    }
    browser->AttachData(nullptr, nullptr, 0, nullptr);
    Destroy(browser);
}

TEST_F(BrowserHub, TheStartupStepRunsOnceTheLoopRuns) {
    CBrowser* browser = Open("start");
    EXPECT_FALSE(browser->GetFacts().startupStepRan);
    // The tag list is asked for before and after the loop runs: null until the startup step has
    // run, then an object with an empty list.
    EXPECT_EQ(browser->QueryInterface(kRequestMetadataTagList), nullptr);
    Settle(2);
    EXPECT_TRUE(browser->GetFacts().startupStepRan);
    auto* tags = static_cast<RequestObjectBase*>(browser->QueryInterface(kRequestMetadataTagList));
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(static_cast<RequestObjectMetadataTagList*>(tags)->tags->empty());
    // An answer that is not null carries a reference for the caller, who has to release it once
    // done.
    tags->Release();
    Destroy(browser);
}

TEST_F(BrowserHub, CategoryKeysTimerAskedTwiceRunsOnceMore) {
    CBrowser* browser = Open("timer");
    // Waits in small steps, 200 at most, until the count is reached, then runs the loop for
    // another 40. Without that second wait a surplus rebuild would come after the check and go
    // unseen.
    auto waitFor = [&](int rebuilds) {
        for (int i = 0; i < 200 && browser->GetFacts().categoryKeyRebuilds < rebuilds; ++i) Settle(1);
        Settle(40);  // and nothing more comes
    };
    browser->SetTimer();
    waitFor(1);
    EXPECT_EQ(browser->GetFacts().categoryKeyRebuilds, 1);
    // The first call starts the timer, the second comes while it is pending and asks for one more
    // run, and the third adds nothing to that. So the count goes from 1 to 1 + 2 = 3, not to 4.
    browser->SetTimer();
    browser->SetTimer();
    browser->SetTimer();  // still one more only
    waitFor(3);
    EXPECT_EQ(browser->GetFacts().categoryKeyRebuilds, 3);
    // The categories refreshed: the frame rebuilds its keys.
    browser->RefreshCategories(0);
    waitFor(4);
    EXPECT_EQ(browser->GetFacts().categoryKeyRebuilds, 4);
    Destroy(browser);
}

TEST_F(BrowserHub, ActivationRegistersTheRequestHandlerAndUsesTheRememberedPaneOnce) {
    CBrowser* browser = Open("focus");
    EXPECT_EQ(browser->QueryInterface(kRequestFocusedItem), nullptr) << "nothing registered before the focus";
    EXPECT_EQ(browser->GetFocusPane(), kPaneFileList);
    browser->Show();
    Settle(3);
    browser->SetFocusPane(kPaneFolderTree);
    // The event is passed straight to the frame, so its handler runs whether or not the window
    // manager really activates the window.
    wxActivateEvent activate(wxEVT_ACTIVATE, true);
    browser->ProcessWindowEvent(activate);
    EXPECT_EQ(browser->GetFocusPane(), kPaneNone) << "used once";

    // No item yet: the focused-item answer is empty, the selection gives nothing.
    auto* focused = static_cast<RequestObjectBase*>(browser->QueryInterface(kRequestFocusedItem));
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(static_cast<RequestObjectIDirEntry*>(focused)->entry.IsNull());
    focused->Release();
    // The two requests show emptiness differently: the focused item comes as an object with a null
    // entry, the selection as no object at all. A caller has to check for both.
    EXPECT_EQ(browser->QueryInterface(kRequestSelectedItems), nullptr);
    EXPECT_EQ(browser->QueryInterface(kRequestHostItemTable), nullptr);
    const PI_GUID unknown{7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
    EXPECT_EQ(browser->Request(unknown), nullptr);
    auto* tags = static_cast<RequestObjectBase*>(browser->Request(kRequestMetadataTagList));
    ASSERT_NE(tags, nullptr);
    tags->Release();

    // With two items selected.
    CFileListController* list = browser->GetFileListController();
    const CDirRefTable items = Items(3);
    ShowListing(*browser, items);
    // Selects p0 and p2 with the focus on p2, so that the checks below can tell the first selected
    // item from the focused one.
    list->SelectIdentifiersFocus({items.GetAt(0)->GetUniqueID(), items.GetAt(2)->GetUniqueID()},
                                 items.GetAt(2)->GetUniqueID());
    Settle(3);  // the list's selection notice
    auto* selected = static_cast<RequestObjectIDirRefTable*>(
        static_cast<RequestObjectBase*>(browser->QueryInterface(kRequestSelectedItems)));
    ASSERT_NE(selected, nullptr);
    // This test never calls AttachData. The request still gives an object, but its table is null,
    // so testing the object alone is not enough.
    EXPECT_EQ(selected->table, nullptr) << "no data manager: nothing to convert";
    selected->Release();
    int count = 0;
    browser->GetItemCount(kSourceFileList, count);
    EXPECT_EQ(count, 2);
    DirEntryRefCountPtr single;
    EXPECT_FALSE(browser->GetSingleSelectedItem(single)) << "two selected";
    DirEntryRefCountPtr item;
    browser->GetFocusedItem(item, kSourceFocusedPane);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetPath(), L"/photos/p2.jpg");
    // The command rules' summary of the selection, and the selection the next listing takes.
    EXPECT_EQ(browser->GetFileListSelectionProperties().GetItemCount(), 2);
    EXPECT_EQ(browser->GetFileListSelectionProperties().GetAnyFile(), 1);
    CDirRefTable selection;
    list->GetSelection(selection);
    browser->SetPendingSelection(selection);
    EXPECT_EQ(browser->GetFacts().pendingSelection.ids.size(), 2u);
    // The pending selection takes p0 as its focus, although the list's own focus is on p2.
    EXPECT_EQ(browser->GetFacts().pendingSelection.focus, items.GetAt(0)->GetUniqueID());

    // New Window opens a frame on the single selected item only.
    list->SelectIdentifiers({items.GetAt(2)->GetUniqueID()});
    Settle(3);
    EXPECT_EQ(browser->GetFileListSelectionProperties().GetItemCount(), 1);
    wxCommandEvent newWindow(wxEVT_MENU, kFileNewWindowCommand);
    browser->ProcessWindowEvent(newWindow);
    ASSERT_EQ(app_.opened.size(), 1u);
    // The item is still the p2 fetched as the focused item above, and it is now the only one
    // selected.
    EXPECT_EQ(app_.opened[0], item);
    Destroy(browser);
}

// Activation focuses the pane remembered at the last deactivation only while it shows (a tab in
// front of its group), and the task pane when the pointer is over it.
TEST_F(BrowserHub, ActivationFocusesAShownRememberedPaneOrTheTaskPaneUnderThePointer) {
    CBrowser* browser = Open("focus panes");
    browser->Show();
    Settle(3);
    auto spec = [](PaneKind kind) -> const DockingPaneSpec& {
        for (const DockingPaneSpec& pane : DockingPanes())
            if (pane.kind == kind) return pane;
        // The lambda returns a reference and has nothing to refer to when no pane matches. The
        // exception makes the test fail at that point.
        throw std::runtime_error("no pane");
    };
    // Sets the remembered pane anew each time, because an activation uses it up, and returns the
    // window that has the focus once the loop has run.
    auto activateWith = [&](int remembered) {
        browser->SetFocusPane(remembered);
        wxActivateEvent activate(wxEVT_ACTIVATE, true);
        browser->ProcessWindowEvent(activate);
        Settle(3);
        return browser->GetFocusedPaneWnd();
    };
    wxWindow* folders = browser->PaneLayout().FindDockingPane(spec(kPaneFolderTree).name);
    ASSERT_TRUE(folders && browser->PaneLayout().IsPaneVisible(spec(kPaneFolderTree)));
    // Also a probe: if the window manager does not let the focus move, the checks that follow
    // would fail for reasons outside the frame.
    if (activateWith(kPaneFolderTree) != folders) GTEST_SKIP() << "the window manager kept the focus";
    ASSERT_FALSE(browser->PaneLayout().IsPaneVisible(spec(kPaneSearch)));
    EXPECT_EQ(activateWith(kPaneSearch), browser->GetFileList()) << "a hidden pane is never chosen";
    EXPECT_EQ(activateWith(kPaneFolderTree), folders);
    // A tab behind its group's front tab would come forward with the focus: the list takes it.
    browser->PaneLayout().ShowPane(spec(kPaneCalendar), true, false);
    Settle(3);
    ASSERT_TRUE(browser->PaneLayout().IsPaneVisible(spec(kPaneCalendar)));
    ASSERT_FALSE(browser->PaneLayout().IsPaneInFront(spec(kPaneCalendar))) << "the calendar is a tab of the folders' group";
    EXPECT_EQ(activateWith(kPaneCalendar), browser->GetFileList());
    EXPECT_TRUE(browser->PaneLayout().IsPaneInFront(spec(kPaneFolderTree))) << "the folders' tab stays in front";

    browser->PaneLayout().ShowPane(spec(kPaneTaskPane), true, true);
    Settle(3);
    wxWindow* tasks = browser->PaneLayout().FindDockingPane(spec(kPaneTaskPane).name);
    ASSERT_TRUE(tasks && browser->PaneLayout().IsPaneVisible(spec(kPaneTaskPane)));
    tasks->WarpPointer(tasks->GetClientSize().x / 2, tasks->GetClientSize().y / 2);
    Settle(3);
    EXPECT_EQ(activateWith(kPaneFolderTree), tasks) << "the task pane under the pointer wins";
    // Moves the pointer to the frame's corner, away from the task pane, so that the remembered
    // pane decides again.
    browser->WarpPointer(2, 2);
    Settle(3);
    EXPECT_EQ(activateWith(kPaneFolderTree), folders);
    Destroy(browser);
}

TEST_F(BrowserHub, MinimumSizeAndShortcutsThroughTheKeyHook) {
    CBrowser* browser = Open("keys");
    browser->Show();
    // Far below the minimum on both sides: 100 x 80 is asked for and at least 300 x 200 must come
    // out.
    browser->SetSize(100, 80);
    Settle(3);
    EXPECT_GE(browser->GetSize().GetWidth(), 300);
    EXPECT_GE(browser->GetSize().GetHeight(), 200);
    // No browse history yet, no browse manager: the buttons that would do nothing are disabled.
    wxTheApp->ProcessIdle();
    Settle(3);
    for (int command : {kBackCommand, kForwardCommand, kUpCommand, int(wxID_HOME)})
        EXPECT_FALSE(browser->ToolBar()->GetToolEnabled(command)) << command;

    int ran = 0;
    // Of the handlers bound to one id, wxWidgets calls the latest first. This one does not skip
    // the event, so it alone gets the command and the count is exact.
    browser->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++ran; }, 2075);
    browser->RebuildAccelerators({{wxACCEL_CTRL, 'K', 2075}});
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'K';
    key.m_controlDown = true;
    browser->ProcessWindowEvent(key);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(app_.counted, std::vector<int>{2075}) << "the usage tracker counts the command";
    wxKeyEvent plain(wxEVT_CHAR_HOOK);
    plain.m_keyCode = 'K';
    // Same key without Ctrl. The count staying at 1 shows that the modifier is part of the match.
    browser->ProcessWindowEvent(plain);
    EXPECT_EQ(ran, 1) << "without Ctrl it is no shortcut";
    Destroy(browser);
}

TEST_F(BrowserHub, ClosingAskedVetoedDeferredAndDone) {
    CBrowser* browser = Open("close");
    browser->Show();
    Settle(3);
    app_.allowClose = false;
    // Without the force argument a close can be vetoed, and Close() then returns false. The frame
    // lives on after both refusals, so one frame serves for all three cases.
    EXPECT_FALSE(browser->Close());
    Settle(3);
    EXPECT_EQ(app_.closed, 0) << "the online frame refused";
    app_.allowClose = true;
    app_.importRunning = true;
    EXPECT_FALSE(browser->Close());
    Settle(3);
    EXPECT_EQ(app_.closed, 0) << "the import closes it when it ends";
    app_.importRunning = false;

    // A normal close writes the placement and hands the record to the application.
    browser->SetCloseHandler([this](CBrowser* b) { app_.CloseFrameRecord(b); });
    // Has to come before the close, since CloseFrameRecord destroys the frame without taking it
    // off the list. For the same reason there is no call to Destroy() at the end of this test.
    std::erase(app_.frames, static_cast<IBrowser*>(browser));
    EXPECT_TRUE(browser->Close());
    Settle(3);
    EXPECT_EQ(app_.closed, 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE placement[64] = {};
    // Goes in as the room in the buffer, 64 bytes, and comes back as the length of the stored
    // value, 44.
    DWORD size = sizeof placement, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"ModeWndPos", nullptr, &type, placement, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 44u);
}

TEST_F(BrowserHub, TheSoundFileIsPrivateAndGoesWithTheFrame) {
    CBrowser* browser = Open("sound");
    // A copy of the path, because it is still needed after the frame is gone.
    const std::string path = browser->AudioTempFile();
    ASSERT_FALSE(path.empty());
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits from the mode; what is left must be read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(fs::path(path).extension(), ".wav");
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // name starts with this prefix.
    EXPECT_EQ(fs::path(path).filename().string().rfind("LumvueAudio", 0), 0u);
    EXPECT_EQ(fs::path(path).parent_path(), win::UserTempFolder()) << "in our own temporary folder";
    CBrowser* second = Open("sound 2");
    EXPECT_NE(second->AudioTempFile(), path) << "each frame its own";
    Destroy(browser);
    EXPECT_FALSE(fs::exists(path));
    Destroy(second);
}

TEST_F(BrowserHub, ItemsRemovedAndTheListSizeWorker) {
    CBrowser* browser = Open("sizes");
    CFileListController* list = browser->GetFileListController();
    const CDirRefTable items = Items(4);
    ShowListing(*browser, items);
    browser->UpdateListSizeText(kPaneFileList);
    // The text comes from a worker, so it is not there when the call returns. The loop gives it up
    // to 100 rounds and stops as soon as it appears.
    for (int i = 0; i < 100 && browser->Commands<CBrowserStatus>().ListSizeText().empty(); ++i) Settle(1);
    EXPECT_FALSE(browser->Commands<CBrowserStatus>().ListSizeText().empty());

    // Items that are not listed change nothing (not even the size text).
    const wxString before = browser->Commands<CBrowserStatus>().ListSizeText();
    CDirRefTable elsewhere;
    // Has the same file name as a listed item but another folder, so a match by name alone would
    // wrongly remove p0.jpg.
    elsewhere.Add(DirEntryRefCountPtr(new CDirEntry(L"/elsewhere/p0.jpg", FindData{L"p0.jpg"})));
    browser->RemoveDirEntries(elsewhere);
    EXPECT_EQ(list->GetItemCount(TRUE), 4);
    EXPECT_EQ(browser->Commands<CBrowserStatus>().ListSizeText(), before);
    CDirRefTable gone;
    gone.Add(items.GetAt(1));
    browser->RemoveDirEntries(gone);
    EXPECT_EQ(list->GetItemCount(TRUE), 3);

    // A worker still running when the frame goes is waited for.
    ShowListing(*browser, Items(20000));
    // With 20000 items and no Settle() before Destroy(), the frame goes while the worker has
    // hardly begun.
    browser->UpdateListSizeText(kPaneFileList);
    Destroy(browser);
}

}  // namespace

TEST_F(BrowserHub, FileCommandsGoToThePaneWithTheFocusAndElseToTheLastOne) {
    CBrowser* browser = Open("active pane");
    browser->Show();
    Settle(3);
    EXPECT_EQ(browser->GetActivePane(), kActiveFileList) << "at first the file list";
    const DockingPaneSpec* folders = nullptr;
    for (const DockingPaneSpec& pane : DockingPanes())
        if (pane.kind == kPaneFolderTree) folders = &pane;
    ASSERT_NE(folders, nullptr);
    browser->PaneLayout().ShowPane(*folders, true, true);
    Settle(3);
    wxWindow* tree = browser->PaneLayout().FindDockingPane(folders->name);
    ASSERT_NE(tree, nullptr);
    tree->SetFocus();
    Settle(3);
    // The rest depends on the tree really having the focus, which the window manager may refuse.
    if (wxWindow::FindFocus() != tree) GTEST_SKIP() << "the window manager kept the focus";
    EXPECT_EQ(browser->GetActivePane(), kActiveFolderTree);
    // A floating dialog with the focus: the commands stay with the folder tree.
    auto* dialog = new wxDialog(browser, wxID_ANY, "floating");
    // The focus goes to a control inside the dialog, which belongs to no pane. The frame must then
    // keep the last active pane rather than fall back to the file list.
    auto* box = new wxTextCtrl(dialog, wxID_ANY);
    dialog->Show();
    box->SetFocus();
    Settle(3);
    EXPECT_EQ(browser->GetActivePane(), kActiveFolderTree);
    dialog->Destroy();
    Settle(3);
    // The focus comes back to the frame once the window manager has the dialog gone.
    for (int i = 0; i < 100 && browser->GetActivePane() != kActiveFileList; ++i) {
        // Asked for again in each round, up to 100 times, because a request made while the dialog
        // is still closing can be lost.
        browser->GetFileList()->SetFocus();
        Settle(2);
    }
    EXPECT_EQ(browser->GetActivePane(), kActiveFileList);
    Destroy(browser);
}

// The calendar asks whether the list already shows calendar dates: the view filter's mode says.
TEST_F(BrowserHub, FilteringByCalendarDatesFollowsTheViewFiltersMode) {
    CBrowser* browser = Open("calendar");
    ASSERT_NE(browser->GetViewFilter(), nullptr);
    EXPECT_EQ(browser->IsFilteringByCalendarDates(), 0);
    // Setting and clearing the mode flag both show in the answer at once, with no run of the loop
    // in between.
    browser->GetViewFilter()->SetModeFlags(kModeCalendar, true);
    EXPECT_EQ(browser->IsFilteringByCalendarDates(), 1);
    browser->GetViewFilter()->SetModeFlags(kModeCalendar, false);
    EXPECT_EQ(browser->IsFilteringByCalendarDates(), 0);
    Destroy(browser);
}

}  // namespace
}  // namespace BrowserHubTest_cpp
