// The browser frame's answers to what its workers post, with a stand-in application: progress
// and the busy text, the watchers' reports waiting for the refresh timer, drive events per
// frame, a finished browse and its pending selection, the asset notice, one frame only, the
// tray icon and the start-up step.
#include <gtest/gtest.h>

#include <mutex>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <wx/modalhook.h>

#include "Browser/BrowserUpdates.h"
#include "Browser/JoinSignup.h"
#include "BrowserNavigationUI/ExcludedDriveWarnings.h"
#include "BrowserNavigationUI/QuickSearch.h"
#include "BrowserNavigationUI/ViewFilterCtrl.h"
#include "BrowserUI/AnimateControl.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserStatus.h"
#include "BrowserUI/BrowserWorkerMessages.h"
#include "BrowserUI/JoinCommunityDlg.h"
#include "BrowserUI/FrameNotices.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "FoundationUI/WindowHelpers.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "FrameListing.h"
#include "AppInterface/ILumvueApp.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "TestVolumes.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "WindowTesting.h"

namespace WorkerMessagesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\WorkerMessagesTest";

struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser* frame) override {
        if (auto* browser = dynamic_cast<CBrowser*>(frame)) browser->Destroy();
    }
    int CountVisibleFrames() const override { return visibleFrames; }
    bool HideTrayIcon() override { return std::exchange(trayIconShown, false); }
    bool IsFirstRun() override { return firstRun; }
    CGlobalOptions* GetGlobalOptions() const override { return global.get(); }
    bool RunStartupWizard(wxWindow* owner) override {
        wizardOwners.push_back(owner);
        return true;
    }
    IViewerWindow* GetViewerWindow(IBrowser*, bool create, bool*) override {
        viewerFramesMade += create;
        return nullptr;
    }
    int visibleFrames = 1, viewerFramesMade = 0;
    bool trayIconShown = true, firstRun = false;
    std::unique_ptr<CGlobalOptions> global;
    std::vector<wxWindow*> wizardOwners;
};

struct Recorder : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        kinds.push_back(update->kind);
        if (auto* asset = dynamic_cast<DatabaseAssetUpdatedUT*>(update)) values.push_back(asset->value);
        return 0;
    }
    std::vector<int32_t> kinds, values;
};

void Post(CBrowser& frame, int id, int value = 0, long extra = 0) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetInt(value);
    event->SetExtraLong(extra);
    wxQueueEvent(&frame, event);
    Settle(2);
}

void PostFolderChange(CBrowser& frame, const std::wstring& path, int mode) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, kFolderChangeMessage);
    event->SetPayload(std::make_shared<FolderChangeNotice>(FolderChangeNotice{path, mode}));
    wxQueueEvent(&frame, event);
    Settle(1);
}

void PostDriveEvent(CBrowser& frame, const std::wstring& path, int code) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, kDriveEventMessage);
    event->SetString(path);
    event->SetInt(code);
    wxQueueEvent(&frame, event);
    Settle(1);
}

template <typename Done>
bool WaitFor(Done done, int ms = 4000) {
    for (int waited = 0; waited < ms && !done(); waited += 10) Settle(1);
    return done();
}

class WorkerMessages : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("worker-messages-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "tmp");
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        SetLumvueApp(&app_);
        frame_ = new CBrowser("worker messages", kKey);
        frame_->AttachData(&data_, &browsing_, 0, nullptr);
        Settle(3);  // the start-up step
    }
    void TearDown() override {
        ShowListing(*frame_, CDirRefTable());
        frame_->AttachData(nullptr, nullptr, 0, nullptr);
        frame_->Destroy();
        Settle(3);
        SetLumvueApp(nullptr);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        // The next suite of this process must not make its files in the folder that goes now.
        ::unsetenv("TMPDIR");
        fs::remove_all(folder_);
    }
    fs::path folder_;
    FakeApp app_;
    CDataManager data_;
    CBrowseAndScanManager browsing_{&data_};
    CBrowser* frame_ = nullptr;
};

}  // namespace

TEST_F(WorkerMessages, ProgressAndStatusDriveTheBusyAnimation) {
    Post(*frame_, kScanProgressMessage, 0, 10);
    EXPECT_TRUE(frame_->Commands<CBrowserStatus>().BusyAnimation().running) << "0 of n starts it";
    Post(*frame_, kScanProgressMessage, 5, 10);
    EXPECT_EQ(frame_->Commands<CBrowserStatus>().BusyAnimation().percent, 50);
    Post(*frame_, kScanProgressMessage, 10, 10);
    EXPECT_EQ(frame_->Commands<CBrowserStatus>().BusyAnimation(), BusyAnimationState{}) << "done equals total";
    Post(*frame_, kThumbnailCountMessage, 40);
    EXPECT_TRUE(frame_->Commands<CBrowserStatus>().BusyAnimation().running);
    EXPECT_EQ(frame_->Commands<CBrowserStatus>().BusyAnimation().text, LoadResourceString(nullptr, 1582));
    Post(*frame_, kScanProgressMessage, 0, 0);
    EXPECT_EQ(frame_->Commands<CBrowserStatus>().BusyAnimation(), BusyAnimationState{}) << "0 of 0 is the end too";
    // A finished scan stops it as well; its table reaches the panes (kind 15) and goes with its event.
    Recorder recorder;
    frame_->AddObserver(&recorder);
    Post(*frame_, kScanProgressMessage, 0, 10);
    auto table = std::make_shared<CDirRefTable>(Items(2));
    const std::weak_ptr<CDirRefTable> held = table;
    auto* event = new wxThreadEvent(wxEVT_THREAD, kScanResultsMessage);
    event->SetPayload(BrowseTablePayload(std::move(table)));
    wxQueueEvent(frame_, event);
    Settle(3);
    EXPECT_FALSE(frame_->Commands<CBrowserStatus>().BusyAnimation().running);
    EXPECT_NE(std::find(recorder.kinds.begin(), recorder.kinds.end(), kUpdateDirEntriesChanged), recorder.kinds.end());
    EXPECT_TRUE(held.expired());
    frame_->RemoveObserver(&recorder);
}

TEST_F(WorkerMessages, TheStatusBarsBusyIndicatorSpinsAtItsRightEndWhileTheScanReports) {
    frame_->SetSize(1024, 700);
    frame_->Show();
    Settle(5);
    CAnimateControl* busy = frame_->Commands<CBrowserStatus>().GetBusyAnimation();
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->IsShown()) << "nothing listed";
    Post(*frame_, kScanProgressMessage, 0, 3);
    Post(*frame_, kScanProgressMessage, 1, 3);
    ASSERT_TRUE(busy->IsShown());
    EXPECT_EQ(busy->DisplayText(), L"33%") << "truncated, not rounded";
    Post(*frame_, kScanProgressMessage, 2, 3);
    EXPECT_EQ(busy->DisplayText(), L"66%");
    // At the bar's right end, as wide as "100%" and the picture less its margin, 16 pixels high.
    const wxRect bar = frame_->GetStatusBar()->GetClientRect();
    const wxRect placed = busy->GetRect();
    EXPECT_EQ(placed.height, 16);
    EXPECT_EQ(placed.x + placed.width + 10, bar.GetRight() + 1);
    EXPECT_GE(placed.width + 10, busy->GetPreferredWidth());
    // The picture turns with the timer.
    const int first = busy->Frame();
    EXPECT_TRUE(WaitFor([&] { return busy->Frame() != first; }, 2000));
    // A click with nothing listed by the manager leaves it spinning; the scan's end takes it away.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(busy);
    busy->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(busy->IsRunning());
    Post(*frame_, kScanProgressMessage, 3, 3);
    EXPECT_FALSE(busy->IsShown());
    EXPECT_FALSE(busy->IsRunning());
    // The busy text shows before the percentage.
    Post(*frame_, kThumbnailCountMessage, 40);
    const std::wstring text = LoadResourceString(nullptr, 1582);
    EXPECT_EQ(busy->DisplayText(), text.empty() ? L"0%" : text + L"  0%");
    Post(*frame_, kThumbnailCountMessage, 0);
    EXPECT_FALSE(busy->IsShown());
}

TEST_F(WorkerMessages, AFolderReportedTwiceWaitsOnceForTheTimer) {
    PostFolderChange(*frame_, L"/photos", 1);
    PostFolderChange(*frame_, L"/photos", 1);
    EXPECT_EQ(frame_->Commands<CWorkerMessages>().ChangedFolders().Paths(), std::vector<std::wstring>{L"/photos"});
    EXPECT_TRUE(frame_->Commands<CWorkerMessages>().IsChangedFoldersTimerRunning());
    // A non-zero mode waits for a second of quiet: nothing is to happen before, so there is no
    // state to wait for, only a while well inside that second.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Settle(1);
    EXPECT_EQ(frame_->Commands<CWorkerMessages>().ChangedFolders().Paths().size(), 1u);
    EXPECT_TRUE(WaitFor([&] { return frame_->Commands<CWorkerMessages>().ChangedFolders().Paths().empty(); }));
    // Mode 0 refreshes at once.
    PostFolderChange(*frame_, L"/other", 0);
    EXPECT_TRUE(WaitFor([&] { return frame_->Commands<CWorkerMessages>().ChangedFolders().Paths().empty(); }, 200));
}

TEST_F(WorkerMessages, EachFrameActsOnceOnADriveEvent) {
    auto* second = new CBrowser("second", kKey);
    Settle(3);
    EXPECT_TRUE(frame_->Commands<CWorkerMessages>().IsWatchingMounts()) << "the start-up step follows the mount table";
    // The machine's own mounts (other tests mount card images) would add their events to the count.
    for (CBrowser* frame : {frame_, second}) frame->Commands<CWorkerMessages>().StopWatchingMounts();
    Settle(3);
    for (CBrowser* frame : {frame_, second}) {
        const int before = frame->Commands<CWorkerMessages>().DriveEventsHandled();
        PostDriveEvent(*frame, L"/media/card", kDriveMediaInserted);
        PostDriveEvent(*frame, L"/media/card", kDriveMediaInserted);
        EXPECT_EQ(frame->Commands<CWorkerMessages>().DriveEventsHandled(), before + 1);
        PostDriveEvent(*frame, L"/media/card", kDriveMediaRemoved);
        EXPECT_EQ(frame->Commands<CWorkerMessages>().DriveEventsHandled(), before + 2)
            << "the same path with another event acts again";
    }
    second->Destroy();
    Settle(3);
}

TEST_F(WorkerMessages, ABrowseEndWithoutTheFlagAppliesThePendingSelectionAndScansNothing) {
    const CDirRefTable items = Items(4);
    ShowListing(*frame_, items);
    CDirRefTable pending;
    pending.Add(items.GetAt(1));
    pending.Add(items.GetAt(3));
    frame_->SetPendingSelection(pending);
    auto* event = new wxThreadEvent(wxEVT_THREAD, kBrowseFinishedMessage);
    event->SetInt(0);
    event->SetPayload(static_cast<const void*>(nullptr));
    wxQueueEvent(frame_, event);
    Settle(3);
    CDirRefTable selected;
    frame_->GetFileListController()->GetSelection(selected);
    ASSERT_EQ(selected.GetCount(), 2);
    EXPECT_EQ(selected.GetAt(0)->GetUniqueID(), items.GetAt(1)->GetUniqueID());
    EXPECT_EQ(selected.GetAt(1)->GetUniqueID(), items.GetAt(3)->GetUniqueID());
    EXPECT_FALSE(frame_->GetFacts().pendingSelection.valid) << "used once";
    EXPECT_FALSE(browsing_.IsBusy()) << "no scan";
}

TEST_F(WorkerMessages, TheCatalogsAssetNoticeReachesThePanesAsKind35) {
    Recorder recorder;
    frame_->AddObserver(&recorder);
    Post(*frame_, kAssetsUpdatedMessage, 7);
    EXPECT_EQ(recorder.values, std::vector<int32_t>{7});
    frame_->RemoveObserver(&recorder);
}

// The hand-over to the acquire wizard runs only while no wizard runs; its record goes with the
// event either way. The wizard and its hand-over are the import subsystem's: a fake stands in.
TEST_F(WorkerMessages, AnAcquireHandOverWhileAWizardRunsFreesItsRecordAndDoesNothingElse) {
    std::vector<std::pair<int, std::wstring>> handedOver;
    SetAcquireHandOver([&](CBrowser& frame, int value, const AcquirePayload& record) {
        EXPECT_EQ(&frame, frame_);
        handedOver.emplace_back(value, record ? record->path : L"(none)");
    });
    const auto postAcquire = [&](int value, AcquirePayload record) {
        auto* event = new wxThreadEvent(wxEVT_THREAD, kAcquireMessage);
        event->SetInt(value);
        event->SetPayload(std::move(record));
        wxQueueEvent(frame_, event);
        Settle(2);
    };
    struct Row {
        bool running;
        int value;
        const wchar_t* path;  // null: no record
        size_t handOvers;     // the fake's calls after the row
    };
    const Row rows[] = {
        {true, 5, L"/media/card", 0},
        {true, 6, nullptr, 0},
        {false, 7, L"/media/card", 1},
        {false, 8, nullptr, 2},
    };
    for (const Row& row : rows) {
        SetAcquireWizardRunning(row.running);
        std::weak_ptr<AcquireRecord> watched;
        AcquirePayload record;
        if (row.path) {
            record = std::make_shared<AcquireRecord>(AcquireRecord{0, row.path});
            watched = record;
        }
        postAcquire(row.value, std::move(record));
        EXPECT_EQ(handedOver.size(), row.handOvers) << row.value;
        EXPECT_TRUE(watched.expired()) << "the record of " << row.value << " is freed with its event";
    }
    SetAcquireWizardRunning(false);
    SetAcquireHandOver(nullptr);
    EXPECT_EQ(handedOver, (std::vector<std::pair<int, std::wstring>>{{7, L"/media/card"}, {8, L"(none)"}}));
}

// A mount that the frame's mount watch sees come, and that the import's test takes (a fake here),
// reaches the acquire hand-over as a drive request with its root; one it does not take is only
// refreshed. Mounting needs the right to: without it there is nothing to watch.
TEST_F(WorkerMessages, AnAddedMountThatOffersAnImportIsADriveRequest) {
    ASSERT_TRUE(frame_->Commands<CWorkerMessages>().IsWatchingMounts());
    char pattern[] = "/tmp/lumvue-arrival-XXXXXX";
    const fs::path base = ::mkdtemp(pattern);
    const fs::path taken = base / "card", left = base / "other";
    fs::create_directories(taken);
    fs::create_directories(left);
    const std::wstring takenPoint = win::Utf8ToWide(taken.string());
    std::vector<std::wstring> asked;
    std::mutex askedLock;
    SetDriveArrivalTest([&](const MountEntry& mount) {
        std::lock_guard lock(askedLock);
        asked.push_back(mount.mountPoint);
        return mount.mountPoint == takenPoint;
    });
    std::vector<std::pair<int, std::wstring>> requests;
    SetAcquireHandOver([&](CBrowser&, int, const AcquirePayload& record) {
        if (record) requests.emplace_back(record->kind, record->path);
    });
    const bool mounted = ::mount("lumvue-test", left.c_str(), "tmpfs", 0, nullptr) == 0 &&
                         ::mount("lumvue-test", taken.c_str(), "tmpfs", 0, nullptr) == 0;
    if (mounted) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (requests.empty() && std::chrono::steady_clock::now() < until) Settle(1);
        Settle(3);
    }
    ::umount2(taken.c_str(), MNT_DETACH);
    ::umount2(left.c_str(), MNT_DETACH);
    SetDriveArrivalTest(nullptr);
    SetAcquireHandOver(nullptr);
    fs::remove_all(base);
    if (!mounted) GTEST_SKIP() << "this process may not mount";
    EXPECT_EQ(requests, (std::vector<std::pair<int, std::wstring>>{{0, takenPoint + L"/"}}));
    std::lock_guard lock(askedLock);
    EXPECT_NE(std::find(asked.begin(), asked.end(), win::Utf8ToWide(left.string())), asked.end());
}

TEST_F(WorkerMessages, SeveralFramesAreRefusedAndTheTrayIconHidesWithoutTheOption) {
    std::vector<std::wstring> messages;
    const MessageBoxHandler saved = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    EXPECT_FALSE(frame_->RefuseWhenSeveralFrames());
    EXPECT_TRUE(messages.empty());
    app_.visibleFrames = 2;
    EXPECT_TRUE(frame_->RefuseWhenSeveralFrames());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LoadResourceString(nullptr, 1508));
    SetMessageBoxHandler(saved);

    EXPECT_TRUE(frame_->SuspendTrayIcon());
    EXPECT_FALSE(frame_->SuspendTrayIcon()) << "no icon left to hide";
}

TEST_F(WorkerMessages, TheStartupStepRunsTheWizardOnceWhenTheOptionAsks) {
    EXPECT_TRUE(app_.wizardOwners.empty()) << "no global options: no wizard";
    app_.global = std::make_unique<CGlobalOptions>(kKey);
    app_.global->m_showStartupWizard = 1;
    app_.firstRun = true;
    auto* second = new CBrowser("second", kKey);
    Settle(3);
    EXPECT_EQ(app_.wizardOwners, std::vector<wxWindow*>{second});
    EXPECT_TRUE(second->Commands<CWorkerMessages>().GetStartupPlan().firstRunWork);
    EXPECT_TRUE(second->Commands<CWorkerMessages>().GetStartupPlan().timers);
    second->Destroy();
    Settle(3);
}

TEST_F(WorkerMessages, PostedItemsGoWithTheirEventsHandledOrNot) {
    const CDirRefTable items = Items(1);
    ShowListing(*frame_, items);
    // An item made by the scan: its handle is released once the frame has redrawn it.
    auto handle = std::make_shared<DirEntryRefCountPtr>(items.GetAt(0));
    const std::weak_ptr<DirEntryRefCountPtr> held = handle;
    auto* event = new wxThreadEvent(wxEVT_THREAD, kItemUpdatedMessage);
    event->SetPayload(BrowseItemPayload(std::move(handle)));
    wxQueueEvent(frame_, event);
    Settle(3);
    EXPECT_TRUE(held.expired());

    // A table queued to a frame that closes before it runs goes with the frame's queue.
    auto* other = new CBrowser("closing", kKey);
    Settle(3);
    auto table = std::make_shared<CDirRefTable>(Items(3));
    const std::weak_ptr<CDirRefTable> queued = table;
    auto* results = new wxThreadEvent(wxEVT_THREAD, kScanResultsMessage);
    results->SetPayload(BrowseTablePayload(std::move(table)));
    wxQueueEvent(other, results);
    other->Destroy();
    Settle(3);
    EXPECT_TRUE(queued.expired());
}

TEST_F(WorkerMessages, AComponentAsksForTheSelectionAndGetsNullWithoutOne) {
    const CDirRefTable items = Items(3);
    ShowListing(*frame_, items);
    EXPECT_EQ(frame_->HandleRequest(kRequestSelectedItems), nullptr) << "nothing selected";
    frame_->GetFileListController()->SelectIdentifiers({items.GetAt(0)->GetUniqueID(), items.GetAt(2)->GetUniqueID()});
    RequestObjectBase* answer = frame_->HandleRequest(kRequestSelectedItems);
    auto* selected = dynamic_cast<RequestObjectIDirRefTable*>(answer);
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(selected->table, nullptr);
    EXPECT_EQ(selected->table->items.GetCount(), 2);
    answer->Release();
    // The focused item is an object even without an item; the tag list always is.
    for (const PI_GUID& id : {kRequestFocusedItem, kRequestMetadataTagList}) {
        RequestObjectBase* object = frame_->HandleRequest(id);
        EXPECT_NE(object, nullptr);
        if (object) object->Release();
    }
}

namespace {

// The dialogs the frame shows modally, by name, each ended with the id given.
struct ShownDialogs : wxModalDialogHook {
    explicit ShownDialogs(int answer) : answer(answer) { Register(); }
    ~ShownDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        names.push_back(dialog->GetName().ToStdString());
        return answer;
    }
    void Exit(wxDialog*) override {}
    int answer;
    std::vector<std::string> names;
};

// A folder on a removable drive of the frame's mount table, browsed while the file list leaves
// such drives out, brings up the removable-drive warning over the frame; a folder on the fixed
// disc does not.
TEST_F(WorkerMessages, BrowsingAFolderOnAnExcludedRemovableDriveShowsItsWarning) {
    DeviceTree dev;
    const std::wstring stick = dev.Dir("media/stick"), fixed = dev.Dir("home");
    std::vector<MountEntry> mounts{Mount(L"/", L"ext4", dev.Device("vda1", "5d1e0c2a-7b3f-4a9e-8c6d-2f4b1a0e9d83"), 1),
                                   Mount(stick, L"vfat", dev.Device("sdb1", "1111-2222"), 17)};
    // By value: the frame still asks for the table when the fixture tears it down.
    data_.GetFolderFactory().SetMountSource([mounts] { return mounts; }, dev.Sources());
    ASSERT_EQ(data_.GetDirEntry(stick)->GetDriveType(), kDriveRemovable);
    ShownDialogs shown(CExcludedRemoveableDriveWarningDlg::kKeep);
    ASSERT_TRUE(frame_->BrowseFolder(fixed));
    Settle(3);
    EXPECT_TRUE(shown.names.empty());
    ASSERT_TRUE(frame_->BrowseFolder(stick));
    Settle(3);
    EXPECT_EQ(shown.names, std::vector<std::string>{"ExcludedRemovableDriveWarning"});
}

// A word typed into the strip's quick search box and Enter: the frame's observers hear kind 30
// once, with the word and the quick search's fields from the options.
TEST_F(WorkerMessages, AWordTypedIntoTheQuickSearchBoxReachesTheFramesObserversAsKind30) {
    struct Searches : Observer {
        int32_t Update(Observable*, UpdateType* update) override {
            if (update && update->kind == kUpdateSimpleSearch)
                if (const auto* search = dynamic_cast<const SimpleSearchUT*>(update))
                    seen.emplace_back(search->text, search->mode);
            return 1;
        }
        std::vector<std::pair<std::wstring, int32_t>> seen;
    } searches;
    CViewFilterCtrl* strip = frame_->GetViewFilterCtrl();
    CQuickSearch* quick = strip ? strip->GetQuickSearch() : nullptr;
    ASSERT_NE(quick, nullptr);
    wxTextCtrl* field = quick->GetComboBox()->GetTextCtrl();
    ASSERT_NE(field, nullptr);
    frame_->AddObserver(&searches);
    field->SetFocus();
    field->ChangeValue("rome");
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
    Settle(3);
    frame_->RemoveObserver(&searches);
    const int32_t fields = frame_->GetOptions()->GetBrowserOptions().Lock()->m_simpleSearch;
    EXPECT_EQ(searches.seen, (std::vector<std::pair<std::wstring, int32_t>>{{L"rome", fields}}));
}

}  // namespace

namespace {

// The items the item scan was given, in its order (the scan runs on the manager's thread).
std::mutex g_scannedLock;
std::vector<std::wstring> g_scanned;
int32_t RecordItemScan(CScanThreadParam& param) {
    std::lock_guard lock(g_scannedLock);
    for (int32_t i = 0; i < param.task->GetItemCount(); ++i) g_scanned.push_back(param.task->GetItemAt(i)->GetPath());
    return 1;
}

}  // namespace

// Database › Rebuild Thumbnails gives the selected items, and only those, to the item scan, which
// makes every thumbnail from its file; the command is enabled only with a selection.
TEST_F(WorkerMessages, RebuildingThumbnailsScansTheSelectedItemsAgain) {
    const BrowseScanRoutines saved = CBrowseAndScanManager::GetRoutines();
    BrowseScanRoutines routines = saved;
    routines.itemScan = &RecordItemScan;
    CBrowseAndScanManager::SetRoutines(routines);
    g_scanned.clear();
    const CDirRefTable items = Items(4);
    ShowListing(*frame_, items);
    const auto enabled = [&] {
        wxUpdateUIEvent update(kRebuildThumbnailsCommand);
        update.SetEventObject(frame_);
        frame_->ProcessWindowEvent(update);
        return update.GetEnabled();
    };
    EXPECT_FALSE(enabled()) << "nothing selected";
    frame_->GetFileListController()->SelectIdentifiers({items.GetAt(1)->GetUniqueID(), items.GetAt(3)->GetUniqueID()});
    Settle(2);
    EXPECT_TRUE(enabled());
    wxCommandEvent command(wxEVT_MENU, kRebuildThumbnailsCommand);
    frame_->ProcessWindowEvent(command);
    const auto scanned = [] {
        std::lock_guard lock(g_scannedLock);
        return g_scanned;
    };
    EXPECT_TRUE(WaitFor([&] { return !scanned().empty() && !browsing_.IsBusy(); }));
    EXPECT_EQ(scanned(), (std::vector<std::wstring>{L"/photos/p1.jpg", L"/photos/p3.jpg"}));
    CBrowseAndScanManager::SetRoutines(saved);
}

// Soon after the start the viewer frame is made, once, so that the first picture opens without
// waiting for it; a frame without bar states makes none.
TEST_F(WorkerMessages, TheViewerFrameIsMadeOnceSoonAfterTheStart) {
    EXPECT_TRUE(frame_->GetFacts().viewerFrameTimerRunning);
    EXPECT_TRUE(WaitFor([&] { return app_.viewerFramesMade > 0; }, 3000));
    Settle(40);
    EXPECT_EQ(app_.viewerFramesMade, 1);
    EXPECT_FALSE(frame_->GetFacts().viewerFrameTimerRunning);
}

// With the news service, the start-up step offers the sign-up after the wizard when its rule
// holds (the program's language English, the key's date seven days old) and sends what was typed.
TEST_F(WorkerMessages, TheStartupStepOffersTheSignUpAfterTheWizard) {
    app_.global = std::make_unique<CGlobalOptions>(kKey);
    app_.global->m_showStartupWizard = 1;
    {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey.c_str()), ERROR_SUCCESS);
        const uint32_t again = 0;
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        const FILETIME before = U64ToFileTime(FileTimeToU64(now) - 7ull * 86400 * kFileTimeTicksPerSecond);
        SYSTEMTIME date;
        FileTimeToSystemTime(&before, &date);
        key.SetBinary(kShowSignupValue, &again, sizeof again);
        key.SetBinary(kSignupDateValue, &date, sizeof date);
    }
    CWorkerMessages& worker = frame_->Commands<CWorkerMessages>();
    std::vector<std::wstring> sent;
    worker.SetSignupUpload([&](const std::wstring& xml) {
        sent.push_back(xml);
        return true;
    });
    const MessageBoxHandler previous = SetMessageBoxHandler([](wxWindow*, const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    size_t wizardsBefore = 0;
    bool offered = false;
    wxTheApp->CallAfter([&] {
        CJoinCommunityDlg* dialog = nullptr;
        if (!WaitFor([&] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<CJoinCommunityDlg*>(window); d && d->IsModal()) dialog = d;
                return dialog != nullptr;
            }))
            return;
        offered = true;
        wizardsBefore = app_.wizardOwners.size();
        dialog->FirstNameEdit()->ChangeValue("Tom");
        dialog->EmailEdit()->ChangeValue("tom@example.com");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    const size_t wizards = app_.wizardOwners.size();
    worker.RunStartupChecks();
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(offered);
    EXPECT_TRUE(worker.GetStartupPlan().signup);
    EXPECT_EQ(wizardsBefore, wizards + 1) << "the wizard first";
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(L"<EmailAddress>tom@example.com</EmailAddress>"), std::wstring::npos);
    worker.RunStartupChecks();
    EXPECT_FALSE(worker.GetStartupPlan().signup) << "signed up: not offered again";
}

}  // namespace
}  // namespace WorkerMessagesTest_cpp
