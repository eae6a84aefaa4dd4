// The originals controller's two windows: the confirmation and the restore's progress, run by the
// progress runner over a worker that follows the controller's protocol on items made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "Data/DataManagerHooks.h"
#include "Data/Originals.h"
#include "LooksRight.h"
#include "ScreenCapture.h"
#include "ShotTheme.h"
#include "ViewerUI/OriginalsDialogs.h"
#include "WindowTesting.h"

namespace OriginalsDialogsTest_cpp {
namespace {

using namespace std::chrono_literals;

namespace {

// A restore of named items, some of which take no develop settings (skipped as the controller's
// worker skips them). `hold` makes the restore of one item wait until the test lets it go.
struct FakeRestore {
    struct Item {
        std::wstring name;
        bool editable = true;
    };
    std::vector<Item> items;
    std::vector<std::wstring> started, finished;
    int hold = -1;
    std::function<void()> beforeFinish;  // on the worker's thread, just before it decides
    bool workerFinished = false;         // the worker, not a cancel, ended the run
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;

    void Release() {
        std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
    bool Started(const std::wstring& name) {
        std::lock_guard guard(lock);
        return std::find(started.begin(), started.end(), name) != started.end();
    }
};

FakeRestore* g_restore = nullptr;

RestoreWork& WorkOf(void* block) { return *static_cast<RestoreWork*>(block); }

// The controller's worker protocol: the range, one text per editable item while `running`, and
// the close posted only when the worker clears `running` itself.
void* RestoreItems(void* block) {
    RestoreWork& work = WorkOf(block);
    FakeRestore& restore = *g_restore;
    work.setRange(work.window, int32_t(restore.items.size()));
    for (size_t i = 0; i < restore.items.size() && work.running.load(); ++i) {
        if (!restore.items[i].editable) continue;
        work.setText(work.window, restore.items[i].name);
        {
            std::unique_lock guard(restore.lock);
            restore.started.push_back(restore.items[i].name);
            if (int(i) == restore.hold) restore.changed.wait(guard, [&] { return restore.released; });
            restore.finished.push_back(restore.items[i].name);
        }
    }
    if (restore.beforeFinish) restore.beforeFinish();
    if (work.running.exchange(false)) {
        restore.workerFinished = true;
        work.close(work.window);
    }
    return nullptr;
}

CRestoreProgressDlg* OpenProgressDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CRestoreProgressDlg*>(window); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

// Runs `step` on the user-interface thread every 10 ms while the modal dialog runs, until it
// answers true.
class Poller : public wxTimer {
public:
    explicit Poller(std::function<bool()> step) : m_step(std::move(step)) { Start(10); }
    void Notify() override {
        if (m_step()) Stop();
    }

private:
    std::function<bool()> m_step;
};

class OriginalsDialogs : public testing::Test {
protected:
    void SetUp() override { g_restore = &restore_; }
    void TearDown() override {
        g_restore = nullptr;
        Settle(2);
    }
    int32_t Run() {
        RestoreWork work;
        const int32_t answer = RunRestoreWithProgress(RestoreItems, &work);
        succeeded_ = work.succeeded;
        return answer;
    }
    FakeRestore restore_;
    bool succeeded_ = false;
};

TEST_F(OriginalsDialogs, FiveItemsOfWhichTwoTakeNoSettings) {
    restore_.items = {{L"a.jpg"}, {L"b.cr2", false}, {L"c.jpg"}, {L"d.cr2", false}, {L"e.jpg"}};
    restore_.hold = 4;  // the last item waits, so the dialog can be read before it closes
    int range = 0, position = 0;
    std::wstring text;
    Poller reader([&] {
        CRestoreProgressDlg* dialog = OpenProgressDialog();
        if (!dialog || !restore_.Started(L"e.jpg")) return false;
        Settle(2);
        auto* bar = static_cast<wxGauge*>(dialog->FindWindow(kRestoreProgressBar));
        range = bar->GetRange(), position = bar->GetValue();
        text = static_cast<wxStaticText*>(dialog->FindWindow(kRestoreProgressText))->GetLabel().ToStdWstring();
        restore_.Release();
        return true;
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(range, 5);
    EXPECT_EQ(position, 3) << "one step per item restored";
    EXPECT_EQ(text, L"e.jpg");
    EXPECT_EQ(restore_.finished, (std::vector<std::wstring>{L"a.jpg", L"c.jpg", L"e.jpg"}));
}

// Cancel, Escape and the close box while the third item is restored: the third is finished,
// the fourth never starts, and the answer is 0.
TEST_F(OriginalsDialogs, CancelWhileTheThirdIsRestored) {
    const std::vector<std::pair<const char*, std::function<void(CRestoreProgressDlg&)>>> ways = {
        {"Cancel", [](CRestoreProgressDlg& d) {
             wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
             click.SetEventObject(d.FindWindow(wxID_CANCEL));
             d.FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
         }},
        {"Escape", [](CRestoreProgressDlg& d) {
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             escape.SetEventObject(&d);
             d.GetEventHandler()->ProcessEvent(escape);
         }},
        {"close box", [](CRestoreProgressDlg& d) { d.Close(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        FakeRestore restore;
        restore.items = {{L"1.jpg"}, {L"2.jpg"}, {L"3.jpg"}, {L"4.jpg"}, {L"5.jpg"}};
        restore.hold = 2;
        g_restore = &restore;
        Poller canceller([&, cancel = cancel] {
            CRestoreProgressDlg* dialog = OpenProgressDialog();
            if (!dialog || !restore.Started(L"3.jpg")) return false;
            cancel(*dialog);
            EXPECT_EQ(dialog->GetState(), CRestoreProgressDlg::kCancelled);
            restore.Release();
            return true;
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(restore.finished, (std::vector<std::wstring>{L"1.jpg", L"2.jpg", L"3.jpg"}));
        EXPECT_FALSE(restore.Started(L"4.jpg"));
    }
}

TEST_F(OriginalsDialogs, NothingToRestoreClosesByItselfWithOne) {
    restore_.items = {{L"a.cr2", false}, {L"b.nef", false}};
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(restore_.started.empty());
    EXPECT_EQ(OpenProgressDialog(), nullptr);
}

// A close box that comes as the worker finishes either wins (the worker had not finished: 0) or
// loses to the finish, which then answers as the worker does: never 0 after the worker finished.
TEST_F(OriginalsDialogs, CancelRacingTheFinishNeverLosesARestore) {
    restore_.items = {{L"a.jpg"}, {L"b.jpg"}};
    int won = 0, lost = 0;
    for (int round = 0; round < 300; ++round) {
        restore_.started.clear(), restore_.finished.clear();
        restore_.workerFinished = false;
        restore_.beforeFinish = [round] {
            wxTheApp->CallAfter([] {
                if (CRestoreProgressDlg* dialog = OpenProgressDialog()) dialog->Close();
            });
            // A changing head start for the user-interface thread.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(round % 50 * 10);
            while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
        };
        const int32_t answer = Run();
        ASSERT_EQ(restore_.finished.size(), 2u);
        if (restore_.workerFinished) {
            EXPECT_EQ(answer, 1) << "round " << round;
            ++lost;
        } else {
            EXPECT_EQ(answer, 0) << "round " << round;
            ++won;
        }
        Settle(1);
    }
    std::printf("the close won %d and lost %d rounds\n", won, lost);
}

TEST_F(OriginalsDialogs, ConfirmationAnswersOkOnly) {
    for (const int button : {wxID_OK, wxID_CANCEL}) {
        Poller answer([button] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<COriginalsConfirmDlg*>(window); dialog && dialog->IsModal()) {
                    EXPECT_NE(dialog->FindWindow(kOriginalsConfirmIcon), nullptr);
                    dialog->EndModal(button);
                    return true;
                }
            return false;
        });
        EXPECT_EQ(ConfirmOriginals(nullptr), button == wxID_OK);
    }
    // Installed, the controller asks through it.
    InstallOriginalsDialogs();
    EXPECT_EQ(GetDataManagerHooks().ConfirmOriginals, &ConfirmOriginals);
    EXPECT_EQ(GetDataManagerHooks().RunWithProgress, &RunRestoreWithProgress);
}

// Both dialogs keep their controls inside and their texts readable, in the light and (with
// LUMVUE_SHOT_THEME=dark) the dark variant of the theme.
TEST_F(OriginalsDialogs, LookRight) {
    const bool dark = UseShotTheme();
    COriginalsConfirmDlg confirm(nullptr);
    RestoreWork work;
    CRestoreProgressDlg progress(work, [] {});
    progress.SetRange(4, 0, 1);
    progress.Step(L"IMG_2041.jpg");
    confirm.Move(20, 20);
    progress.Move(20, 260);
    for (wxDialog* dialog : {static_cast<wxDialog*>(&confirm), static_cast<wxDialog*>(&progress)}) {
        dialog->Show();
        Settle(20);
        const wxImage shot = CaptureFromScreen(dialog);
        ASSERT_TRUE(shot.IsOk());
        const std::string name = dialog == &confirm ? "originals-confirm" : "restore-progress";
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(std::string(dir) + "/" + name + (dark ? "-dark.png" : ".png"), wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog)) << name;
        EXPECT_TRUE(looks::LabelsAreReadable(dialog, shot, dialog->GetScreenPosition())) << name;
        dialog->Hide();
    }
}

}  // namespace
}  // namespace
}  // namespace OriginalsDialogsTest_cpp
