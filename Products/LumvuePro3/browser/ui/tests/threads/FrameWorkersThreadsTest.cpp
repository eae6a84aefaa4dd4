// The browser frame going while its workers still report: the list-size worker started anew
// again and again as the frame closes, and a scan of the browse-and-scan manager posting its
// item and results messages as fast as it can while the frame is destroyed. Nothing may reach
// the frame once it is gone. Run under ThreadSanitizer by the sanitizer build of the window
// libraries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <wx/weakref.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/TaskMessages.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserStatus.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileList/FileListMessages.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ThreadLib.h"
#include "FrameListing.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace FrameWorkersThreadsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\FrameWorkersThreadsTest";

struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser* frame) override {
        if (auto* browser = dynamic_cast<CBrowser*>(frame)) browser->Destroy();
    }
};

// Items of known sizes, so that a finished count can be checked.
CDirRefTable SizedItems(int count) {
    CDirRefTable items;
    for (int i = 0; i < count; ++i) {
        FindData data{L"p" + std::to_wstring(i) + L".jpg"};
        data.size = 1000;
        items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
    }
    return items;
}

// The manager's messages go straight to the frame, as the program's window registry hands them
// on; the frame must have stopped the manager's tasks before it goes.
std::atomic<CBrowser*> g_target{nullptr};
std::atomic<int> g_itemPosts{0}, g_resultPosts{0};
// Messages queued and not yet handled or dropped.
std::atomic<int> g_inFlight{0};
// The window's thread handles queued events until none is left, so a sender that never paused
// would keep the test's pump from ever returning: the scan sends its messages in bursts, each as
// fast as it can, one burst per turn of the pump.
std::atomic<int> g_pumpTurns{0};
constexpr int kRoundsPerBurst = 4;

struct CountedEvent : wxThreadEvent {
    explicit CountedEvent(int id) : wxThreadEvent(wxEVT_THREAD, id) { ++g_inFlight; }
    CountedEvent(const CountedEvent& other) : wxThreadEvent(other) { ++g_inFlight; }
    ~CountedEvent() override { --g_inFlight; }
    wxEvent* Clone() const override { return new CountedEvent(*this); }
};

template <typename Done>
bool PumpUntil(Done done, int ms = 20000) {
    for (int waited = 0; waited < ms && !done(); waited += 10) {
        Settle(1);
        ++g_pumpTurns;
    }
    return done();
}

void PostToTarget(wxThreadEvent* event) {
    if (CBrowser* frame = g_target.load()) wxQueueEvent(frame, event);
    else delete event;
}

// A scan that reports every item by its id and then its results, round after round, until it
// is cancelled.
int32_t FloodingScan(CScanThreadParam& param) {
    const std::shared_ptr<CBrowseScanTask>& task = param.task;
    const int32_t count = task->GetItemCount();
    for (int burst = 0; !task->IsCancelled(); ++burst) {
        while (g_pumpTurns.load() <= burst && !task->IsCancelled()) std::this_thread::yield();
        for (int round = 0; round < kRoundsPerBurst; ++round) {
            for (int32_t i = 0; i < count; ++i) task->ItemDoneAt(task->GetItemAt(i), i, count);
            task->DeliverResults();
        }
    }
    return 0;
}

class FrameWorkersThreadsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("frame-workers-threads-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        SetLumvueApp(&app_);
        frame_ = new CBrowser("frame workers", kKey);
        frame_->AttachData(&data_, &browsing_, 1, nullptr);
        Settle(3);  // the start-up step
    }
    void TearDown() override {
        if (frame_) {
            frame_->AttachData(nullptr, nullptr, 0, nullptr);
            frame_->Destroy();
            Settle(3);
        }
        SetLumvueApp(nullptr);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    // Destroys the frame and waits until it has gone.
    bool DestroyFrame() {
        wxWeakRef<CBrowser> alive(frame_);
        frame_->Destroy();
        frame_ = nullptr;
        return PumpUntil([&] { return !alive; });
    }
    fs::path folder_;
    FakeApp app_;
    CDataManager data_;
    CBrowseAndScanManager browsing_{&data_};
    CBrowser* frame_ = nullptr;
};

}  // namespace

TEST_F(FrameWorkersThreadsTest, TheListSizeWorkerStartedAThousandTimesWhileTheFrameCloses) {
    ShowListing(*frame_, SizedItems(5000));
    // A count that ends is shown: 5,000 files of 1,000 bytes.
    frame_->UpdateListSizeText(kPaneFileList);
    ASSERT_TRUE(PumpUntil([&] { return !frame_->Commands<CBrowserStatus>().ListSizeText().empty(); }));
    EXPECT_EQ(frame_->Commands<CBrowserStatus>().ListSizeText().ToStdWstring(), FormatByteSize(nullptr, 5000 * 1000));

    // Each start stops the count before it; the frame is asked to close part of the way through
    // and keeps being asked for counts until it has gone.
    wxWeakRef<CBrowser> alive(frame_);
    for (int start = 0; start < 1000; ++start) {
        if (!alive) break;
        alive->UpdateListSizeText(kPaneFileList);
        if (start == 700) alive->Destroy();
        if (start % 50 == 0) wxTheApp->ProcessPendingEvents();
    }
    if (alive) alive->Destroy();
    frame_ = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return !alive; })) << "the frame did not go";
    Settle(5);  // an answer queued to the gone frame would be handled here
}

TEST_F(FrameWorkersThreadsTest, TheManagersItemAndResultsMessagesAtFullRateWhileTheFrameIsDestroyed) {
    BrowseScanRoutines routines;
    routines.itemScan = FloodingScan;
    CBrowseAndScanManager::SetRoutines(routines);
    BrowseNotifyCallbacks notify;
    notify.itemUpdatedByID = [](BrowseWindow, int32_t id) {
        ++g_itemPosts;
        auto* event = new CountedEvent(kItemUpdatedByIDMessage);
        event->SetInt(id);
        PostToTarget(event);
    };
    notify.results = [](BrowseWindow, CDirRefTable* items) {
        ++g_resultPosts;
        auto* event = new CountedEvent(kScanResultsMessage);
        event->SetPayload(BrowseTablePayload(items));
        PostToTarget(event);
    };
    CBrowseAndScanManager::SetNotifyCallbacks(notify);
    g_itemPosts = g_resultPosts = g_pumpTurns = 0;
    g_target = frame_;

    const CDirRefTable items = SizedItems(50);
    ShowListing(*frame_, items);
    CScanParam param;
    BrowseWindow window = reinterpret_cast<void*>(uintptr_t(1));
    browsing_.StartItemScan(&param, &window, &items);
    // The frame handles the messages while they come, and is destroyed in the middle of them.
    EXPECT_TRUE(PumpUntil([&] { return g_resultPosts.load() >= 40; })) << "the scan does not report";
    const bool gone = DestroyFrame();
    const int itemsAtEnd = g_itemPosts.load(), resultsAtEnd = g_resultPosts.load();
    Settle(5);
    g_target = nullptr;
    EXPECT_TRUE(gone) << "the frame did not go";
    EXPECT_FALSE(browsing_.IsBusy()) << "the frame went with the manager's scan still running";
    EXPECT_EQ(g_itemPosts.load(), itemsAtEnd) << "an item message came after the frame had gone";
    EXPECT_EQ(g_resultPosts.load(), resultsAtEnd) << "a results message came after the frame had gone";
    EXPECT_EQ(g_inFlight.load(), 0) << "a message queued to the frame outlived it";
    CBrowseAndScanManager::SetNotifyCallbacks({});
    CBrowseAndScanManager::SetRoutines({});
}

}  // namespace
}  // namespace FrameWorkersThreadsTest_cpp
