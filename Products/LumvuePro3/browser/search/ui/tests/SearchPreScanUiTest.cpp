// The pre-scan dialog over a fake manager whose thread posts walked items the way the real one
// does (through a registry of live windows): each folder shows once, the walk's end closes the
// dialog, and every item handle is freed, also those posted after the user closed the dialog.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "Browser/TaskMessages.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserSearchUI/SearchPreScanDlg.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "Data/DirEntry.h"
#include "NavigationTesting.h"
#include "WindowTesting.h"

namespace SearchPreScanUiTest_cpp {
namespace {
namespace {

// The application's window registry in small: a post to a window that left it is deleted.
class Windows {
public:
    uint32_t Register(wxEvtHandler* handler) {
        std::lock_guard lock(m_mutex);
        m_handlers[m_next] = handler;
        return m_next++;
    }
    void Unregister(uint32_t id) {
        std::lock_guard lock(m_mutex);
        m_handlers.erase(id);
    }
    void Post(uint32_t id, wxEvent* event) {
        std::lock_guard lock(m_mutex);
        const auto at = m_handlers.find(id);
        if (at == m_handlers.end()) delete event;
        else at->second->QueueEvent(event);
    }

private:
    std::mutex m_mutex;
    std::map<uint32_t, wxEvtHandler*> m_handlers;
    uint32_t m_next = 1;
};

// A walk of `count` items in folders of 50 each, then its end; after `pauseAfter` items it waits
// until the test lets it go on.
struct FakeWalk {
    static constexpr int kPerFolder = 50;
    Windows windows;
    std::vector<std::weak_ptr<DirEntryRefCountPtr>> handles;
    std::atomic<bool> goOn{true};
    std::thread thread;
    CBrowseParam asked;

    void Run(uint32_t window, int count, int pauseAfter) {
        handles.resize(size_t(count));
        thread = std::thread([this, window, count, pauseAfter] {
            for (int i = 0; i < count; ++i) {
                if (i == pauseAfter)
                    while (!goOn) std::this_thread::yield();
                const std::wstring path = L"/walk/folder" + std::to_wstring(i / kPerFolder) + L"/IMG_" +
                                          std::to_wstring(i) + L".jpg";
                auto handle = std::make_shared<DirEntryRefCountPtr>(new CDirEntry(path, FindData{}));
                handles[size_t(i)] = handle;
                auto* event = new wxThreadEvent(wxEVT_THREAD, kItemUpdatedMessage);
                event->SetPayload(BrowseItemPayload(std::move(handle)));
                windows.Post(window, event);
            }
            windows.Post(window, new wxThreadEvent(wxEVT_THREAD, kScanResultsMessage));
        });
    }
    CSearchPreScanDlg::Services Services(int count, int pauseAfter) {
        CSearchPreScanDlg::Services s;
        s.registerWindow = [this](wxEvtHandler* window) { return windows.Register(window); };
        s.unregisterWindow = [this](uint32_t id) { windows.Unregister(id); };
        s.start = [this, count, pauseAfter](const CBrowseParam& browse, const CScanParam&, const BrowseWindow* window) {
            asked = browse;
            Run(uint32_t(reinterpret_cast<uintptr_t>(*window)), count, pauseAfter);
        };
        return s;
    }
    int Alive() const {
        int alive = 0;
        for (const auto& handle : handles) alive += !handle.expired();
        return alive;
    }
};

SearchUpdatedUT SearchOfTwoFolders() {
    SearchUpdatedUT record;
    record.folders.Add(DirEntryRefCountPtr(new CDirEntry(L"/walk/folder0", FindData{})));
    record.folders.Add(DirEntryRefCountPtr(new CDirEntry(L"/walk/folder1", FindData{})));
    return record;
}

}  // namespace

TEST(SearchPreScanDlg, ShowsEachFolderOnceAndEndsWithTheWalk) {
    FakeWalk walk;
    const SearchUpdatedUT record = SearchOfTwoFolders();
    int answer = 0, changes = 0, seen = 0;
    wxString shown;
    {
        CSearchPreScanDlg dialog(nullptr, true, record, nullptr);
        dialog.SetServices(walk.Services(1000, -1));
        answer = dialog.ShowModal();
        changes = dialog.GetFolderChanges();
        seen = dialog.GetItemsSeen();
        shown = dialog.GetFolderText()->GetLabel();
        EXPECT_EQ(dialog.GetBusyBar()->GetSize(), 20);
        EXPECT_EQ(dialog.GetBusyBar()->GetMax(), 75);
    }
    walk.thread.join();
    Settle(3);
    EXPECT_EQ(answer, wxID_OK) << "the walk's end closes the dialog";
    EXPECT_EQ(seen, 1000);
    EXPECT_EQ(changes, 1000 / FakeWalk::kPerFolder) << "each folder shown once";
    EXPECT_EQ(shown, "/walk/folder19");
    EXPECT_EQ(walk.Alive(), 0) << "every item handle is freed";
    EXPECT_EQ(walk.asked.browseKind, kBrowseFolderScan);
    EXPECT_EQ(walk.asked.imagesOnly, 1) << "the asset-type choice goes with the walk";
    EXPECT_EQ(walk.asked.folders.GetCount(), 2);
}

// Closed by the user after 10 items, the dialog answers Cancel at once; the walk goes on and
// what it posts afterwards reaches no window and is freed with its event.
TEST(SearchPreScanDlg, ClosingEarlyFreesWhatTheWalkStillPosts) {
    FakeWalk walk;
    walk.goOn = false;
    const SearchUpdatedUT record = SearchOfTwoFolders();
    int answer = 0;
    {
        CSearchPreScanDlg dialog(nullptr, false, record, nullptr);
        dialog.SetServices(walk.Services(1000, 10));
        wxTimer closer;
        int ticks = 0;
        closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // A few ticks more, so that the dialog has painted its folder and the busy bar moved.
            if (!dialog.IsModal() || dialog.GetItemsSeen() < 10 || ++ticks < 10) return;
            // The dialog as the user sees it, for a look when asked for.
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
                CaptureClient(&dialog).SaveFile(wxString(dir) + "/pre-scan.png", wxBITMAP_TYPE_PNG);
            dialog.EndModal(wxID_CANCEL);
        });
        closer.Start(20);
        answer = dialog.ShowModal();
        closer.Stop();
        EXPECT_EQ(dialog.GetItemsSeen(), 10);
    }
    walk.goOn = true;
    walk.thread.join();
    Settle(3);
    EXPECT_EQ(answer, wxID_CANCEL);
    EXPECT_EQ(walk.Alive(), 0) << "the 990 posted after the close are freed too";
}

}  // namespace
}  // namespace SearchPreScanUiTest_cpp
