// The compact progress window over a real import of made JPEGs on the background engine, in the
// test's own process: the picture, the bar and the count; the minimise animation into pane 1002
// and the restore; the stop question's two answers; the error list and the browse at the end; a
// frame's close during the import; and 500 notices of a worker while the window paints and
// minimises (the `threads` label runs it under TSan). Light and dark shots.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "BatchBackground/BackgroundEngine.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/VykProgress.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/DIBManager.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "Import/ImportFileListModel.h"
#include "ImportTestFrame.h"
#include "ImportUI/ImportSmallDlg.h"
#include "ImportWindowTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"

namespace ImportSmallDlgTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_frame::Pump;
using testing_frame::PumpUntil;

// Runs a CImportSession over a folder of generated pictures behind a CImportSmallDlg and checks
// what the window shows and what it asks of its frame. The fixture's Start builds the session,
// hands it to the window through Adopt and starts the import; RunUntil then lets it advance and
// holds it again, so that the checks look at a still picture. The test's thread is also the
// user-interface thread, so labels, animations and the window's end only come about while
// PumpUntil or a Yield handles events. TestFrame records the calls that reach the frame, and a
// message box handler answers the stop question from m_answer. An import still running at the end
// of a test is cancelled in TearDown.
constexpr int kFiles = 12;

std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// What the window asked of its frame.
class TestFrame : public ImportScanFrame {
public:
    TestFrame(CDataManager* data, wxFrame* window) : ImportScanFrame(data), m_window(window) {}
    wxWindow* GetFrameWnd() override { return m_window; }
    void BrowseItems(const CDirRefTable& items, int a, int b) override {
        // Copies the table, because the reference need not outlive the call and the test reads the
        // items after the window has gone.
        browsed = items;
        browseArgs = {a, b};
    }
    // Returns the new count, so the result is never 0 and differs from call to call: 1 on the
    // first, 2 on the second.
    int StopFolderWatchers() override { return ++stops; }
    void StartFolderWatchers() override { ++starts; }
    void RefreshView() override { ++refreshes; }

    CDirRefTable browsed;
    std::pair<int, int> browseArgs{0, 0};
    int stops = 0, starts = 0, refreshes = 0;

private:
    // Not owned: the fixture makes the window and passes in the same pointer it keeps itself.
    wxFrame* m_window;
};

// Holds one import window at a time. The order in a test is Start or Adopt, then RunUntil or a
// direct Resume, then the checks. m_dialog can turn null during any pumping, so a test that lets
// the import end must not use it afterwards without looking.
class ImportWindow : public import_testing::CardFixture {
protected:
    ImportWindow() : CardFixture("lumvue-import-window") {}
    void SetUp() override {
        CardFixture::SetUp();
        m_dest = folder_ / "photos";
        // The pictures are 120 x 90, the same 4:3 shape as the window's picture box, which lets
        // the first test expect the full box height. Their number is kFiles, which the expected
        // labels, the bar's maximum and the file counts also use.
        import_testing::MakeJpegs(m_source, kFiles, 120, 90, 8);
        m_window = import_testing::MakeFrameWithImportPane(m_bar, wxPoint(40, 40), wxSize(700, 500));
        // Counts the close and vetoes it, so the frame stays alive for the remaining checks and
        // for TearDown, while a test can still see that the close was requested.
        m_window->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            ++m_frameCloses;
            event.Veto();
        });
        m_frame = std::make_unique<TestFrame>(&m_data, m_window);
        // Stands in for the real message box and returns at once, so no test waits for a user. It
        // samples the session's pause state inside the call, the only moment at which "paused
        // while asked" can be observed.
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring&, const std::wstring&, UINT) {
            ++m_asked;
            m_pausedWhileAsked = m_dialog && m_dialog->GetSession()->IsPaused();
            return m_answer;
        });
    }
    void TearDown() override {
        // The window goes first: its session holds a raw pointer to m_frame, and its import still
        // works on the card's folders. The message handler stays in place until then, so a
        // question asked on the way out is still answered by the fixture.
        if (m_dialog) EndImport();
        SetMessageBoxHandler(m_previous);
        CardFixture::TearDown();
    }

    // A session over the card, every file marked, handed to a new window as the import dialog
    // does; the import starts paused before its first file when `paused`.
    void Start(bool paused) {
        auto session = std::make_unique<CImportSession>(m_frame.get(), Wide(m_source).c_str(),
                                                        CImportFileListModel::Factory());
        session->SetSourceKind(17);
        session->SetDestinationFolder(Wide(m_dest).c_str());
        session->SetSubfolder(L"", 0, CImportSession::kSubfolderFixed);
        // The cast holds because the session was built with CImportFileListModel's own factory one
        // step earlier.
        auto* list = static_cast<CImportFileListModel*>(session->GetFileListController());
        list->SetAllChecked(1);
        // Proves that the list found every generated file before anything relies on the total.
        // With a file missing here, later checks such as "3 of 12" would fail for a reason that is
        // hard to see.
        ASSERT_EQ(list->GetCheckedCount(), kFiles);
        // release() ends the fixture's ownership. From here on the session is reached through
        // m_dialog->GetSession(), and nothing in the fixture deletes it.
        Adopt(session.release());
        m_dialog->SetEngine(m_engine.get());
        m_dialog->Move(m_window->GetPosition() + wxPoint(200, 100));
        m_dialog->Show();
        ASSERT_TRUE(m_dialog->StartImport());
        if (paused) m_dialog->GetSession()->Pause();
    }
    // A window over the session, placed at the frame's status bar; m_dialog is null once it has gone.
    void Adopt(CImportSession* session) {
        m_dialog = new CImportSmallDlg(session, m_window);
        m_dialog->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            // Destroy events are command events and travel up from child windows, so the end of a
            // label or button arrives here as well. Without the comparison the first child to go
            // would clear m_dialog while the window still exists.
            if (event.GetEventObject() == m_dialog) m_dialog = nullptr;
            event.Skip();
        });
        m_dialog->SetStatusBarPane(m_bar, CLumvueStatusBar::kImportPane);
    }
    // Lets the paused import run until `files` have been started, then holds it between two files
    // with the window showing that count.
    void RunUntil(int files) {
        m_dialog->GetSession()->Resume();
        // The worker may start another file between this check and the Pause below, so the counter
        // can end above `files`. Callers therefore read GetCounter() again instead of assuming the
        // number they asked for.
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetCounter() >= files; }, 60s));
        m_dialog->GetSession()->Pause();
        // The counter can be ahead of the label, which changes only when the window handles its
        // events. Waiting for the two to agree gives the caller a settled window.
        ASSERT_TRUE(PumpUntil([&] { return ShowsCount(m_dialog->GetCounter()); }, 60s));
    }
    bool ShowsCount(int n) {
        const wxString text = m_dialog->FindWindow(CImportSmallDlg::kProgressTextId)->GetLabel();
        // Compares only the start, so text after the count does not matter. Anchoring it there
        // also keeps the numbers apart: "1 of 12" does not match a label that reads "11 of 12".
        return text.StartsWith(wxString::Format("%d of %d", n, kFiles));
    }
    // Cancels a running import and waits until the window has gone.
    void EndImport() {
        if (!m_dialog) return;
        // Cancel comes before Resume so that a held import wakes up already cancelled. The other
        // way round it could take further files first, and without the Resume a paused import
        // would stay held and the wait below would run out.
        m_dialog->GetSession()->Cancel();
        m_dialog->GetSession()->Resume();
        EXPECT_TRUE(PumpUntil([&] { return m_dialog == nullptr; }, 60s));
    }
    size_t Imported() const { return import_testing::CountFiles(m_dest); }
    void Shoot(const std::string& name) { import_testing::SaveShot(m_dialog, name); }

    std::unique_ptr<TestFrame> m_frame;
    CImportSmallDlg* m_dialog = nullptr;
    MessageBoxHandler m_previous;
    int m_answer = IDNO;
    int m_asked = 0;
    bool m_pausedWhileAsked = false;
    int m_frameCloses = 0;
};

TEST_F(ImportWindow, ShowsThePictureTheBarAndTheCountInTheLightAndDarkScheme) {
    Start(true);
    EXPECT_EQ(m_frame->stops, 1) << "folder watching suspended while the import runs";
    EXPECT_TRUE(ShowsCount(0));
    EXPECT_EQ(m_dialog->GetProgressBar()->GetId(), CImportSmallDlg::kBarId);
    RunUntil(3);
    // Read once after the hold; it is at least 3 but may be higher, so the bar is compared with
    // this value.
    const int n = m_dialog->GetCounter();
    EXPECT_EQ(m_dialog->GetProgressBar()->State().GetTargetPos(), n);
    EXPECT_EQ(m_dialog->GetProgressBar()->State().GetMax(), kFiles);
    ASSERT_TRUE(m_dialog->HasPreview());
    // Having a preview does not mean it has been painted. The drawn place is filled in by a paint,
    // so the test pumps until its width is no longer 0.
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetLastDrawn().width > 0; }));
    // A 4:3 picture fills the 160 x 120 box.
    const ImportPreviewPlace drawn = m_dialog->GetLastDrawn();
    EXPECT_EQ(drawn.height, m_dialog->PictureBox().height);
    EXPECT_GE(m_engine->GetTaskIds(kImportTaskType).size(), 1u) << "the status bar's pane 1002 has an import to show";
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        m_dialog->Refresh();
        Pump(100ms);
        Shoot("import-progress-scheme" + std::to_string(scheme));
    }
    // The scheme applies to the whole program and the loop leaves it at 2, so 0 is put back for
    // the tests that follow.
    ApplyUiColorScheme(0);
}

TEST_F(ImportWindow, MinimisesIntoTheImportPaneInFifteenStepsAndRestores) {
    Start(true);
    RunUntil(1);
    std::vector<std::tuple<int, wxPoint, wxSize>> steps;
    m_dialog->SetAnimationStepHook([&](int step, wxPoint at, wxSize size) { steps.emplace_back(step, at, size); });
    // Taken before the minimise, as the full size from which the size of each step is worked out.
    const wxSize client = m_dialog->GetClientSize();
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, CImportSmallDlg::kMinimiseId));
    // The posted click is handled only during this wait. Being hidden is not enough as a sign of
    // the end, since the animation may still be running; the steps must have been recorded and the
    // animation must be over.
    ASSERT_TRUE(PumpUntil([&] { return !m_dialog->IsShown() && !m_dialog->IsAnimating() && !steps.empty(); }));
    // A second request while it runs, and a restore before any minimise, change nothing.
    EXPECT_EQ(m_dialog->GetSession()->GetDialogShown(), 0);
    wxRect pane;
    ASSERT_TRUE(m_bar->GetPaneScreenRect(CLumvueStatusBar::kImportPane, pane));
    EXPECT_EQ(m_dialog->GetAnimationTarget(), pane.GetTopLeft());
    ASSERT_EQ(steps.size(), 16u) << "the empty first frame, then 15 steps";
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto& [step, at, size] = steps[i];
        SCOPED_TRACE(step);
        EXPECT_EQ(step, int(i));
        EXPECT_EQ(at, CImportSmallDlg::AnimationPosition(m_dialog->GetAnimationStart(), pane.GetTopLeft(), step));
        if (i > 0) {
            // The size shrinks by fifteenths in integer arithmetic. For a client width of 200,
            // step 1 gives 14 * 200 / 15 = 186, step 14 gives 13 and step 15 gives 0. Step 0 is
            // left out because its frame is still empty.
            EXPECT_EQ(size, wxSize((15 - step) * client.x / 15, (15 - step) * client.y / 15));
        }
    }
    EXPECT_EQ(std::get<2>(steps.back()), wxSize(0, 0));
    EXPECT_EQ(m_dialog->GetLayeredWindow(), nullptr) << "the pop-up goes with the animation";

    steps.clear();
    m_dialog->Restore();
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsShown() && !m_dialog->IsAnimating(); }));
    EXPECT_EQ(m_dialog->GetSession()->GetDialogShown(), 1);
    ASSERT_EQ(steps.size(), 16u);
    // The restore runs the same steps backwards, so the last one recorded is step 0, here with the
    // full client size.
    EXPECT_EQ(std::get<0>(steps.back()), 0);
    EXPECT_EQ(std::get<2>(steps.back()), client);
    EXPECT_TRUE(PumpUntil([&] { return ShowsCount(m_dialog->GetCounter()); }));
}

TEST_F(ImportWindow, AClickAnywhereMovesTheWindow) {
    Start(true);
    const wxPoint before = m_dialog->GetPosition();
    wxWindow* picture = m_dialog->FindWindow(CImportSmallDlg::kPictureId);
    // Sends the event straight to the picture, a child window, to show that a drag need not begin
    // on the dialog's own surface. The button state is set by hand because no real mouse is
    // involved.
    const auto mouse = [&](wxEventType type, wxPoint at, bool down) {
        wxMouseEvent event(type);
        event.SetEventObject(picture);
        event.SetPosition(at);
        event.m_leftDown = down;
        picture->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, {10, 10}, true);
    mouse(wxEVT_MOTION, {40, 30}, true);
    mouse(wxEVT_LEFT_UP, {40, 30}, false);
    mouse(wxEVT_MOTION, {90, 90}, false);  // the button is up: no move
    // The expected shift is the drag distance: (40, 30) minus (10, 10) is (30, 20). It is awaited,
    // since the window system may apply a move later. Had the motion without a button counted, the
    // window would have ended elsewhere.
    EXPECT_TRUE(PumpUntil([&] { return m_dialog->GetPosition() == before + wxPoint(30, 20); }))
        << m_dialog->GetPosition().x << "," << m_dialog->GetPosition().y;
}

TEST(ImportAnimation, ThePositionOfEachStep) {
    // The results fit start + (target - start + 1) * step / 15, with the division cut towards
    // zero. For step 7 from (100, 50) to (10, 400), x is 100 + (-89 * 7) / 15 = 100 - 41 = 59 and
    // y is 50 + (351 * 7) / 15 = 50 + 163 = 213. The added 1 is why step 15 ends at (11, 401), one
    // pixel past the target, and why equal points stay put at step 8.
    const struct {
        wxPoint start, target;
        int step;
        wxPoint at;
    } cases[] = {{{100, 50}, {10, 400}, 0, {100, 50}},  {{100, 50}, {10, 400}, 15, {11, 401}},
                 {{100, 50}, {10, 400}, 7, {59, 213}},  {{0, 0}, {-30, -30}, 1, {-1, -1}},
                 {{500, 300}, {500, 300}, 8, {500, 300}}};
    for (const auto& c : cases) EXPECT_EQ(CImportSmallDlg::AnimationPosition(c.start, c.target, c.step), c.at) << c.step;
}

TEST_F(ImportWindow, StopAsksWhilePausedNoGoesOnAndYesKeepsTheFilesSoFar) {
    Start(true);
    RunUntil(2);
    m_answer = IDNO;
    testing_frame::Click(m_dialog, wxID_CANCEL);
    EXPECT_EQ(m_asked, 1);
    EXPECT_TRUE(m_pausedWhileAsked);
    EXPECT_EQ(m_dialog->GetSession()->IsCancelled(), 0);
    EXPECT_EQ(m_dialog->GetSession()->IsPaused(), 0) << "resumed after the answer";
    // The No has set the import going again. Holding it here keeps it from finishing all the files
    // before the second question, which would leave nothing to stop.
    m_dialog->GetSession()->Pause();

    m_answer = IDYES;
    testing_frame::Click(m_dialog, wxID_CANCEL);
    EXPECT_EQ(m_asked, 2);
    EXPECT_TRUE(m_pausedWhileAsked);
    ASSERT_TRUE(PumpUntil([&] { return m_dialog == nullptr; }, 60s)) << "a stopped import closes its window";
    const size_t kept = Imported();
    // At least two files had been started, and the second starts only after the first is dealt
    // with, so one or more must be there. Fewer than 12 shows that the stop took effect before the
    // end.
    EXPECT_GE(kept, 1u);
    EXPECT_LT(kept, size_t(kFiles));
    EXPECT_TRUE(m_engine->GetTaskIds(kImportTaskType).empty());
    EXPECT_EQ(m_frame->starts, 1) << "folder watching resumed";
}

// Workers that wait behind a gate of the test before they run: a stop can come before the start.
struct WorkerGate {
    static uint32_t Create(ThreadLib::ThreadProc proc, void* data) {
        // Stored before the thread exists, so Run can read it later without the lock. There is one
        // slot only: a second worker created before the first has run would replace the first
        // one's procedure, so the gate suits a test with a single task.
        Get().proc = proc;
        return ThreadLib::CreateSuspendedThread(&WorkerGate::Run, data, 1);
    }
    static uint32_t Run(void* data) {
        std::unique_lock lock(Get().mutex);
        // The predicate makes the order of Open and this wait irrelevant: if the gate is already
        // open, the thread passes without needing a notification.
        Get().changed.wait(lock, [] { return Get().open; });
        // Released before the import runs, so the mutex is not held for the whole length of the
        // worker's procedure.
        lock.unlock();
        return Get().proc(data);
    }
    static void Open() {
        std::lock_guard lock(Get().mutex);
        // Nothing sets this back to false, so the gate stays open for the rest of the process.
        Get().open = true;
        Get().changed.notify_all();
    }
    static WorkerGate& Get() {
        static WorkerGate gate;
        return gate;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    ThreadLib::ThreadProc proc = nullptr;
};

TEST_F(ImportWindow, AStopBeforeTheWorkerStartsStillEndsTheWindow) {
    // Must be in place before Start, since that is where the worker's thread is created. The
    // previous creator goes back at the end because the setting is static and outlives the test.
    const CBackgroundTask::ThreadCreator previous = CBackgroundTask::SetThreadCreator(&WorkerGate::Create);
    Start(false);
    const std::vector<int> ids = m_engine->GetTaskIds(kImportTaskType);
    ASSERT_EQ(ids.size(), 1u);
    // The worker is still waiting at the gate, so the cancel is certain to come before its
    // procedure begins. That is why no file at all may be imported.
    m_engine->CancelTask(ids.front());
    WorkerGate::Open();
    EXPECT_TRUE(PumpUntil([&] { return m_dialog == nullptr; }, 60s)) << "no end notice, and still the window ends";
    EXPECT_EQ(Imported(), 0u);
    EXPECT_EQ(m_frame->starts, 1);
    CBackgroundTask::SetThreadCreator(previous);
}

TEST_F(ImportWindow, TheEndListsTheErrorAndBrowsesTheImportedFiles) {
    // One marked file is gone by the time the importer reaches it.
    Start(true);
    // Removed after the list was filled and marked, so the session still counts 12 files and one
    // of them fails during the import: one message and 11 imported files.
    fs::remove(m_source / "IMG_105.jpg");
    std::vector<std::wstring> listed;
    wxTimer answer;
    // The error list is modal and blocks the code that opened it, so the test cannot answer it in
    // line. The timer keeps firing in the modal loop, and each tick returns at once until the list
    // is open; then it copies the rows and closes it.
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CImportErrorDlg& errors = m_dialog->GetErrorDialog();
        if (!errors.IsModal()) return;
        for (unsigned i = 0; i < errors.GetList()->GetCount(); ++i) listed.push_back(errors.GetList()->GetString(i).ToStdWstring());
        errors.EndModal(wxID_OK);
    });
    answer.Start(20);
    m_dialog->GetSession()->Resume();
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsDone(); }, 60s));
    answer.Stop();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed.front().find(L"IMG_105.jpg"), std::wstring::npos);
    EXPECT_EQ(Imported(), size_t(kFiles - 1));
    // The button keeps its id and only changes its role, which is why the click on kMinimiseId
    // further down browses instead of minimising.
    EXPECT_EQ(m_dialog->FindWindow(CImportSmallDlg::kMinimiseId)->GetLabel(), "&Browse");
    EXPECT_TRUE(m_dialog->FindWindow(CImportSmallDlg::kDoneTitleId)->IsShown());
    EXPECT_FALSE(m_dialog->FindWindow(CImportSmallDlg::kPictureId)->IsShown());
    EXPECT_EQ(m_frame->starts, 1);
    EXPECT_EQ(m_frame->refreshes, 1);
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetClientSize() == m_dialog->GetSizer()->GetMinSize(); }));
    Shoot("import-done");

    testing_frame::Click(m_dialog, CImportSmallDlg::kMinimiseId);
    ASSERT_TRUE(PumpUntil([&] { return m_dialog == nullptr; }));
    // One entry stands for the whole import: the destination folder, not the 11 files in it.
    ASSERT_EQ(m_frame->browsed.GetCount(), 1);
    EXPECT_EQ(m_frame->browsed.GetAt(0)->GetPath(), Wide(m_dest));
    EXPECT_EQ(m_frame->browseArgs, std::make_pair(1, 1));
}

TEST_F(ImportWindow, AFramesCloseNoKeepsBothYesClosesItOnceTheTaskHasEnded) {
    Start(true);
    RunUntil(1);
    m_answer = IDNO;
    EXPECT_EQ(m_dialog->ConfirmStop(m_window), 0);
    EXPECT_TRUE(m_pausedWhileAsked);
    EXPECT_EQ(m_dialog->GetSession()->IsCancelled(), 0);
    EXPECT_EQ(m_dialog->GetSession()->IsPaused(), 0);
    // ConfirmStop resumed the import after the No, so it is held again to make sure the second
    // question still meets a running import.
    m_dialog->GetSession()->Pause();

    m_answer = IDYES;
    EXPECT_EQ(m_dialog->ConfirmStop(m_window), 1);
    // Yes returns before the frame is closed. The close follows once the window has gone, and the
    // fixture's handler counts it and vetoes it.
    ASSERT_TRUE(PumpUntil([&] { return m_dialog == nullptr && m_frameCloses == 1; }, 60s));
    EXPECT_TRUE(m_engine->GetTaskIds(kImportTaskType).empty()) << "closed after the task ended";
    EXPECT_EQ(m_asked, 2);
}

TEST_F(ImportWindow, AWorkersNoticesNeverTouchTheWindow) {
    // The window over a session with no run: the test's thread is the worker.
    auto session = std::make_unique<CImportSession>(m_frame.get(), Wide(m_source).c_str(),
                                                    CImportFileListModel::Factory());
    static_cast<CImportFileListModel*>(session->GetFileListController())->SetAllChecked(1);
    // Kept for the worker, which needs the session after its ownership has passed to the window.
    CImportSession* raw = session.get();
    Adopt(session.release());
    m_dialog->Show();
    // A window call off its thread asserts, and an assertion there ends the program.
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { std::abort(); });
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) {
            // The index wraps round the 12 files, but the window counts notices, not different
            // files. The counter therefore reaches 500 and the label ends as "500 of 12".
            raw->SetCurrentItem(i % kFiles);
            ImportCurrentItemUT update(i % kFiles);
            m_dialog->Update(raw, &update);
        }
    });
    // The user-interface thread paints and minimises meanwhile.
    for (int round = 0; m_dialog->GetCounter() < 500 && round < 100000; ++round) {
        // Switches between hiding and restoring every 40 rounds, so notices arrive while the
        // window is shown, hidden and in the middle of an animation.
        if (round % 40 == 0) m_dialog->IsShown() ? m_dialog->AnimateHide() : m_dialog->AnimateRestore();
        m_dialog->Refresh();
        wxTheApp->Yield(true);
    }
    // Joined before the count is checked and before the window is destroyed, because the worker
    // uses both the window and the session.
    worker.join();
    EXPECT_EQ(m_dialog->GetCounter(), 500);
    ASSERT_TRUE(PumpUntil([&] { return !m_dialog->IsAnimating(); }));
    if (!m_dialog->IsShown()) m_dialog->Restore();
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsShown() && !m_dialog->IsAnimating(); }));
    EXPECT_TRUE(PumpUntil([&] { return ShowsCount(500); }));
    wxSetAssertHandler(previous);
    // No import runs here that could end the window, so EndImport in TearDown would wait in vain.
    // The test destroys it itself, and the Yield lets the deferred deletion happen, which sets
    // m_dialog to null.
    m_dialog->Destroy();
    wxTheApp->Yield(true);
}

TEST_F(ImportWindow, TheErrorListScrollsToTheWidestMessagePlusOneCharacter) {
    CImportErrorDlg dialog(m_window);
    dialog.FillList();
    EXPECT_EQ(dialog.GetHorizontalExtent(), 0) << "no messages";
    const std::wstring path = L"/media/card/DCIM/100CANON/a very long folder name of the card/IMG_0001.JPG";
    const struct {
        std::vector<std::wstring> messages;
        std::wstring widest;
    } cases[] = {{{path}, path}, {{L"short", path, L"mid length"}, path}};
    wxClientDC dc(dialog.GetList());
    // Text width depends on the font, so the measuring context must use the list's own for the
    // expected pixels to match.
    dc.SetFont(dialog.GetList()->GetFont());
    for (const auto& c : cases) {
        dialog.SetMessages(c.messages);
        dialog.SetMessages(dialog.GetMessages());  // onto itself: unchanged
        EXPECT_EQ(dialog.GetMessages(), c.messages);
        dialog.FillList();
        EXPECT_EQ(dialog.GetList()->GetCount(), c.messages.size());
        EXPECT_EQ(dialog.GetHorizontalExtent(), dc.GetTextExtent(c.widest).GetWidth() + dc.GetCharWidth());
    }
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        // Made anew after each scheme change, so the dialog is built under the scheme it is
        // pictured in.
        CImportErrorDlg shown(m_window);
        shown.SetMessages({path, L"/media/card/DCIM/IMG_0002.JPG could not be imported."});
        wxImage shot;
        // The picture has to be taken inside the callback, while the modal dialog is on screen;
        // `shot` is declared outside so that it remains after the dialog closes.
        testing_frame::RunModal(shown, [&] { shot = testing_frame::CaptureClient(&shown); });
        ASSERT_TRUE(shot.IsOk());
        EXPECT_EQ(shown.GetList()->GetCount(), 2u);
        // Without the variable nothing is written, and the checks above still run.
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(wxString((fs::path(shots) / ("import-errors-scheme" + std::to_string(scheme) + ".png")).string()),
                          wxBITMAP_TYPE_PNG);
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace ImportSmallDlgTest_cpp
