// The engines' windows side: messages as events that own their records, the lite engine's
// progress dialog and failures list, and the status bar's engine pane over the real engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include "BackgroundFixture.h"
#include "BatchBackgroundUI/BackgroundEngineDlg.h"
#include "BatchBackgroundUI/BackgroundEngineEvents.h"
#include "BatchBackgroundUI/BackgroundEngineLiteDlg.h"
#include "BatchBackgroundUI/BackgroundEngineStatusFace.h"
#include "ChromeUI/UiDrawing.h"
#include "PickerAnswer.h"
#include "Win/TextCodec.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace BackgroundEngineUiTest_cpp {
namespace {

using namespace bgtest;
namespace fs = std::filesystem;

namespace {

// Gives up after 2000 rounds and answers false instead of hanging, with one last check after the
// final round. Callers assert on the answer.
bool SettleUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 2000; ++round) {
        if (done()) return true;
        Settle(1);
    }
    return done();
}

// Writes a picture only when the environment names a folder; otherwise the tests run without
// leaving shots.
void SaveShot(const wxImage& shot, const std::string& name) {
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(wxString(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// Hidden windows count unless shownOnly is set. The lite dialog exists before it is shown, and the
// test has to reach it in that state.
template <class Dialog>
Dialog* Find(bool shownOnly) {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && (!shownOnly || dialog->IsShown())) return dialog;
    return nullptr;
}
template <class Dialog>
Dialog* FindShown() {
    return Find<Dialog>(true);
}

// Runs `step` every 10 ms on the user-interface thread (also inside a modal loop) until it
// answers true.
class Poll : public wxTimer {
public:
    // The timer starts with construction, so whatever the step captures must already exist and
    // must outlive the Poll.
    explicit Poll(std::function<bool()> step) : m_step(std::move(step)) { Start(10); }
    // Overriding Notify replaces the timer event, so no handler has to be bound. A step that
    // answers false is simply run again at the next tick.
    void Notify() override {
        if (m_step()) Stop();
    }

private:
    std::function<bool()> m_step;
};

class EngineWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", m_bundle, error));
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_bundle, error));
        // The windows under test load their strings from the default module, so it has to be set
        // before any of them is made.
        SetDefaultResourceModule(&m_bundle);
        m_frame = new wxFrame(nullptr, wxID_ANY, "engine", wxPoint(40, 40), wxSize(520, 200));
        m_frame->Show();
        Settle(5);
    }
    void TearDown() override {
        m_frame->Destroy();
        // Destroying a top-level window is deferred until events are processed, so the frame goes
        // away here rather than in the next test.
        Settle(3);
        ApplyUiColorScheme(0);
        // The default must not keep pointing at m_bundle, which dies with the fixture.
        SetDefaultResourceModule(nullptr);
    }
    // A status bar with the import and engine panes over `face`, the frame's own.
    CLumvueStatusBar* AddEngineBar(IBackgroundEngineStatus& face) {
        auto* bar = new CLumvueStatusBar(m_frame);
        // The -1 lets the text field take the remaining width; the two icon panes are fixed at 16
        // pixels.
        bar->SetPanes({0, CLumvueStatusBar::kImportPane, CLumvueStatusBar::kEnginePane}, {-1, 16, 16});
        bar->SetStatusText("12 files", 0);
        bar->SetBackgroundEngine(&face);
        m_frame->SetStatusBar(bar);
        // Makes the frame lay out its new bar, so that the pane rectangles used for the mouse are
        // real ones.
        m_frame->SendSizeEvent();
        Settle(5);
        return bar;
    }
    void RemoveBar(CLumvueStatusBar* bar) {
        // The face belongs to the calling test, so the bar lets go of it before either is
        // destroyed.
        bar->SetBackgroundEngine(nullptr);
        m_frame->SetStatusBar(nullptr);
        bar->Destroy();
    }
    // The middle of the bar's pane `paneId`, for the mouse.
    static wxPoint PaneMiddle(CLumvueStatusBar* bar, int paneId) {
        // Panes are named by id and the rectangle is asked by field index, hence FieldOf. A pane
        // at (100, 0) of 16 by 20 gives (108, 10).
        wxRect pane;
        EXPECT_TRUE(bar->GetFieldRect(bar->FieldOf(paneId), pane));
        return pane.GetPosition() + wxPoint(pane.width / 2, pane.height / 2);
    }
    ResourceModule m_bundle;
    wxFrame* m_frame = nullptr;
};

// A weak pointer watches the record without keeping it alive, so it shows whether the event alone
// holds it and when it is released.
TEST_F(EngineWindowsTest, AnEventOwnsItsRecordAlsoWhenTheWindowHasGone) {
    std::weak_ptr<BackgroundTaskListItem> record;
    {
        auto window = std::make_unique<wxEvtHandler>();
        CBackgroundEventTarget target(window.get());
        auto item = std::make_shared<BackgroundTaskListItem>();
        item->text = L"a picture";
        record = item;
        // The move gives away the test's last strong reference; from here on only the message
        // keeps the record.
        target.Post({WM_BGE_TASK_ADDED, 0, 17, std::move(item)});
        EXPECT_FALSE(record.expired());  // queued with the event
    }
    EXPECT_TRUE(record.expired());  // freed with the window's pending event

    wxEvtHandler window;
    BackgroundMessage seen;
    window.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) { seen = BackgroundMessageOf(event); }, WM_BGE_CHANGED);
    CBackgroundEventTarget target(&window);
    target.Post({WM_BGE_CHANGED, 5, kTaskStatusFinished, nullptr});
    // No event loop runs here, so the queue is emptied by hand and the handler has run by the next
    // line.
    window.ProcessPendingEvents();
    // Compared with the plain number, so a change to the constant's value fails this test.
    EXPECT_EQ(seen.message, 33168);
    EXPECT_EQ(seen.wParam, 5);
    EXPECT_EQ(seen.lParam, kTaskStatusFinished);
}

// The event is handled before this returns, including any modal window the handler opens. A null
// button ends only this function, not the test that called it.
void Press(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

// One run in each theme (the shots of both are looked at).
void RunLiteEngine(wxFrame* frame, bool dark) {
    wxFrame* const m_frame = frame;
    int askedMs = 0;
    std::function<void()> fire;
    // This timer only records the delay and the callback. The test then decides when the second is
    // over and need not wait for it.
    CBackgroundEngineLiteWindows windows(m_frame, [&](int ms, std::function<void()> f) {
        askedMs = ms;
        fire = std::move(f);
    });
    CBackgroundEngineLite engine(&windows);
    std::vector<std::shared_ptr<GateTask>> tasks;
    for (int i = 0; i < 3; ++i) {
        tasks.push_back(std::make_shared<GateTask>(&engine, kProxyTaskType, 0));
        engine.AddTask(tasks.back());
    }
    bool hiddenFirst = false, frameDisabled = false, shownWhenFired = false;
    // Starts at -1, so a failures list that never appeared differs from one that appeared empty.
    int errorRows = -1;
    std::vector<wxString> columns, row;
    // The process id and the theme keep parallel runs and the two rounds apart.
    const std::string saved = (fs::temp_directory_path() / ("lite-errors-" + std::to_string(::getpid()) +
                                                            (dark ? "-dark" : "") + ".csv")).string();
    // A file left from an earlier run must not pass for this run's result.
    fs::remove(saved);
    // Inside the dialog's loop: before the timer fires nothing shows; then the dialog shows, and
    // the tasks are let go, the second failing.
    Poll progress([&] {
        CBackgroundEngineLiteDlg* dialog = Find<CBackgroundEngineLiteDlg>(false);
        // Waits until the dialog exists, the timer callback has been handed over and the three
        // added messages have been handled.
        if (!dialog || !fire || dialog->GetTaskCount() < 3) return false;
        hiddenFirst = !dialog->IsShown();
        frameDisabled = !m_frame->IsEnabled();
        fire();
        shownWhenFired = dialog->IsShown();
        return true;
    });
    bool shot = false;
    Poll finish([&] {
        CBackgroundEngineLiteDlg* dialog = FindShown<CBackgroundEngineLiteDlg>();
        // Waits for the first Poll, so that no task ends before the hidden and shown states have
        // been recorded.
        if (!dialog || !shownWhenFired) return false;
        Settle(1);
        if (!shot) {
            SaveShot(CaptureFromScreen(dialog), dark ? "lite-progress-dark" : "lite-progress-light");
            shot = true;
        }
        tasks[0]->Finish(true);
        // The one failure among the three, which is why a single row is expected in the list.
        tasks[1]->Finish(false);
        tasks[2]->Finish(true);
        return true;
    });
    Poll errorLog([&] {
        CBackgroundEngineLiteErrorLogDlg* log = FindShown<CBackgroundEngineLiteErrorLogDlg>();
        if (!log) return false;
        Settle(3);
        SaveShot(CaptureFromScreen(log), dark ? "lite-errors-dark" : "lite-errors-light");
        wxListCtrl* list = log->GetList();
        errorRows = list->GetItemCount();
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(c, column);
            columns.push_back(column.GetText());
            // Filled only for exactly one row; with any other number it stays empty, and the size
            // check after the run stops before indexing.
            if (errorRows == 1) row.push_back(list->GetItemText(0, c));
        }
        // Save through the toolkit's own chooser, then Close.
        options_testing::PickerAnswer answer(saved);
        // The prepared answer must still be in scope here, because the chooser opens and closes
        // within this press.
        Press(log->FindWindow(CBackgroundEngineLiteErrorLogDlg::kSaveId));
        // Ends the failures list's modal loop; without it engine.Run would not return.
        Press(log->FindWindow(CBackgroundEngineLiteErrorLogDlg::kCloseId));
        return true;
    });
    engine.Run();
    EXPECT_EQ(askedMs, CBackgroundEngineLiteDlg::kShowAfterMs);
    EXPECT_TRUE(hiddenFirst);
    EXPECT_TRUE(frameDisabled);
    EXPECT_TRUE(shownWhenFired);
    EXPECT_EQ(errorRows, 1);
    const auto text = [](UINT id) { return wxString(LoadResourceString(nullptr, id)); };
    EXPECT_EQ(columns, (std::vector<wxString>{text(4800), text(4801), text(4819)}));
    // An assertion rather than an expectation, since the lines below index the three cells.
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], wxString(tasks[1]->GetText()));
    EXPECT_EQ(row[1], text(CBackgroundEngineLite::kFailedTextId));
    EXPECT_FALSE(row[1].empty());
    EXPECT_EQ(row[2], wxString(tasks[1]->GetDisplayText()));
    // Read as binary, so line ends and encoding are compared byte for byte with the formatter's
    // output.
    std::ifstream in(saved, std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(csv, win::WideToUtf8(FormatEventLogCsv({text(4800).ToStdWstring(), text(4801).ToStdWstring(),
                                                      text(4819).ToStdWstring()},
                                                     engine.GetEventLog())));
    fs::remove(saved);
    EXPECT_EQ(FindShown<CBackgroundEngineLiteDlg>(), nullptr);
    EXPECT_TRUE(m_frame->IsEnabled());
    for (const auto& task : tasks) EXPECT_NE(task->GetStatus(), kTaskStatusRunning);
}

TEST_F(EngineWindowsTest, TheLiteDialogShowsAfterASecondAndClosesItselfWhenAllIsDone) {
    LetToolkitFollowUiColorScheme();  // as the program does: the dialogs take the scheme's form
    for (int scheme : {0, 2}) {  // light, dark
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        RunLiteEngine(m_frame, scheme == 2);
    }
}

// Follows the pane through idle, running and paused. The image list's pointer tells which picture
// is drawn, so the lists must be distinct and stay the same between calls.
TEST_F(EngineWindowsTest, TheStatusBarPaneShowsTheRunningTaskAndThePausedStrip) {
    for (int scheme : {0, 2}) {  // light, dark
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        CBackgroundEngine engine;
        CBackgroundEngineImages images;
        CBackgroundEngineStatusFace face(engine, images);
        CLumvueStatusBar* bar = AddEngineBar(face);

        ASSERT_NE(images.GetStatusImageList(0), nullptr);
        ASSERT_NE(images.GetStatusImageList(2), nullptr);
        EXPECT_NE(images.GetStatusImageList(2), images.GetStatusImageList(0));
        // Only 2 selects the import list; any other number, such as 5, falls back to the general
        // one.
        EXPECT_EQ(images.GetStatusImageList(5), images.GetStatusImageList(0));
        EXPECT_EQ(images.GetStatusImageList(0)->GetImageCount(), 8);
        EXPECT_EQ(bar->EnginePaneShows(CLumvueStatusBar::kEnginePane).list, nullptr);  // idle

        auto task = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        ASSERT_TRUE(engine.AddTask(task));
        bar->Refresh();
        // Running: the general animation turns.
        ASSERT_TRUE(SettleUntil([&] {
            const auto picture = bar->EnginePaneShows(CLumvueStatusBar::kEnginePane);
            // The right list alone would also fit a still picture; reaching frame 2 shows that the
            // animation advances.
            return picture.list == images.GetStatusImageList(0) && picture.frame >= 2;
        }));
        EXPECT_EQ(bar->EnginePaneShows(CLumvueStatusBar::kImportPane).list, nullptr);  // no import runs
        // The event goes straight to the bar's handler, so the test does not depend on where the
        // real pointer is.
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(PaneMiddle(bar, CLumvueStatusBar::kEnginePane));
        bar->GetEventHandler()->ProcessEvent(motion);
        ASSERT_FALSE(task->GetText().empty());
        // The tip is waited for rather than read at once, as it need not be there when the motion
        // handler returns.
        ASSERT_TRUE(SettleUntil([&] { return bar->TipText() == wxString(task->GetText()); }));
        SaveShot(CaptureFromScreen(bar), scheme ? "engine-pane-running-dark" : "engine-pane-running-light");

        engine.Pause();
        bar->Refresh();
        Settle(2);
        EXPECT_EQ(bar->EnginePaneShows(CLumvueStatusBar::kEnginePane).list, images.GetPausedImageList());
        bar->GetEventHandler()->ProcessEvent(motion);
        const wxString pausedTip = LoadResourceString(nullptr, 21263);
        ASSERT_FALSE(pausedTip.empty());
        ASSERT_TRUE(SettleUntil([&] { return bar->TipText() == pausedTip; }));
        SaveShot(CaptureFromScreen(bar), scheme ? "engine-pane-paused-dark" : "engine-pane-paused-light");

        // The bar goes first because it still refers to the face; then the held task is let go
        // before the engine leaves scope.
        RemoveBar(bar);
        task->Finish(true);
    }
}

// Deselects the other rows one by one, so the result is a single selected row whatever was
// selected before. A row of -1 clears the selection.
void Select(wxListCtrl* list, long row) {
    for (long other = 0; other < list->GetItemCount(); ++other)
        list->SetItemState(other, other == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

// Drives the window from both sides: real tasks through the engine, and hand-made messages posted
// straight to its target. Each message is handled later, so the checks wait with SettleUntil
// before reading rows or buttons.
TEST_F(EngineWindowsTest, TheStatusWindowOpensFromItsPaneFollowsTheTasksAndCancelsThem) {
    LetToolkitFollowUiColorScheme();
    for (int scheme : {0, 2}) {  // light, dark
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        CBackgroundEngine engine;
        CBackgroundEngineImages images;
        CBackgroundEngineStatusFace face(engine, images);
        // Made with new because a wx window is freed through Destroy, which the end of each round
        // calls.
        auto* status = new CBackgroundEngineDlg(engine);
        engine.SetStatusWindow(status->Target(), [status] { status->ShowStatus(); });
        CLumvueStatusBar* bar = AddEngineBar(face);

        // Two proxy renders: the first runs (at 40%), the second waits for it.
        auto running = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        running->progress = {40};
        auto waiting = std::make_shared<GateTask>(&engine, kProxyTaskType, 0);
        ASSERT_TRUE(engine.AddTask(running));
        ASSERT_TRUE(engine.AddTask(waiting));
        wxListCtrl* list = status->GetList();
        ASSERT_TRUE(SettleUntil([&] {
            const long row = status->FindRow(running->GetId());
            // The row is tested first, since FindRow answers a negative number until the added
            // message has been handled. The progress and state texts come with later messages, so
            // they are part of the wait.
            return list->GetItemCount() == 2 && row >= 0 && list->GetItemText(row, 2) == "40%" &&
                   list->GetItemText(row, 1) == wxString(LoadResourceString(nullptr, 4695));
        }));
        EXPECT_FALSE(status->IsShown());  // made hidden with the engine

        // A click on pane 1001 shows the window.
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetPosition(PaneMiddle(bar, CLumvueStatusBar::kEnginePane));
        bar->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(SettleUntil([&] { return status->IsShown(); }));
        // Rows are looked up by task id each time, because removing a row shifts those below it.
        const long waitingRow = status->FindRow(waiting->GetId());
        ASSERT_GE(waitingRow, 0);
        EXPECT_EQ(list->GetItemText(waitingRow, 0), wxString(waiting->GetText()));
        EXPECT_EQ(list->GetItemText(waitingRow, 1), wxString(LoadResourceString(nullptr, 4694)));
        EXPECT_EQ(list->GetItemText(waitingRow, 2), "0%");
        EXPECT_TRUE(status->GetCancelAll()->IsEnabled());
        EXPECT_FALSE(status->GetCancelSelected()->IsEnabled());  // nothing selected
        Settle(5);
        SaveShot(CaptureFromScreen(status), scheme ? "engine-status-dark" : "engine-status-light");

        // Cancelling the selected waiting task takes its row away; the running one goes on.
        Select(list, waitingRow);
        // The button follows the selection only after events have been processed, and pressing it
        // earlier would test nothing.
        ASSERT_TRUE(SettleUntil([&] { return status->GetCancelSelected()->IsEnabled(); }));
        Press(status->GetCancelSelected());
        ASSERT_TRUE(SettleUntil([&] { return status->FindRow(waiting->GetId()) < 0; }));
        EXPECT_EQ(list->GetItemCount(), 1);
        // The cancelled task must not take the running one with it.
        EXPECT_EQ(running->GetStatus(), kTaskStatusRunning);

        // A task on a file the program writes is not cancelled from here: neither button takes it.
        auto record = std::make_shared<BackgroundTaskListItem>();
        record->text = L"a picture the program writes";
        record->writable = 1;
        // 1 << 30 is 1073741824, which still fits a positive 32-bit int; Post narrows lParam to
        // int, so a larger id could change on the way.
        constexpr int kWritableId = 1 << 30;
        // Posted to the window only, so the engine knows no such task and the row has to be
        // removed by a message as well.
        status->Target()->Post({WM_BGE_TASK_ADDED, 0, kWritableId, record});
        ASSERT_TRUE(SettleUntil([&] { return status->FindRow(kWritableId) >= 0; }));
        Select(list, status->FindRow(kWritableId));
        // The buttons are expected to stay grey, which gives no change to wait for, so a fixed
        // number of rounds is used.
        Settle(2);
        EXPECT_FALSE(status->GetCancelSelected()->IsEnabled());
        // The running task is still listed, so one row with a writable file is enough to switch
        // Cancel All off. It comes back once that row is gone.
        EXPECT_FALSE(status->GetCancelAll()->IsEnabled());
        status->Target()->Post({WM_BGE_TASK_REMOVED, kWritableId, 0, nullptr});
        // Queued behind the removal, so it meets an id that has no row any more and must not bring
        // the row back.
        status->Target()->Post({WM_BGE_TASK_PROGRESS, kWritableId, 50, nullptr});  // late: nothing to do
        ASSERT_TRUE(SettleUntil([&] { return status->FindRow(kWritableId) < 0; }));
        EXPECT_TRUE(status->GetCancelAll()->IsEnabled());

        // Cancel All stops the running task; the list empties and both buttons go grey.
        Press(status->GetCancelAll());
        ASSERT_TRUE(SettleUntil([&] { return list->GetItemCount() == 0; }));
        // Stopped, not finished: the task ended through the button, as the test never let it go
        // itself.
        EXPECT_EQ(running->GetStatus(), kTaskStatusStopped);
        EXPECT_FALSE(status->GetCancelAll()->IsEnabled());
        EXPECT_FALSE(status->GetCancelSelected()->IsEnabled());

        // Closing only hides the window; it is shown again by the next click.
        status->Close();
        ASSERT_TRUE(SettleUntil([&] { return !status->IsShown(); }));
        // Hidden and being destroyed look alike to IsShown; this tells them apart, and the next
        // click needs the same window.
        EXPECT_FALSE(status->IsBeingDeleted());
        bar->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(SettleUntil([&] { return status->IsShown(); }));

        // The engine holds the window's target and a callback that captures the window, so both
        // are cleared before Destroy.
        engine.SetStatusWindow(nullptr, {});
        status->Destroy();
        RemoveBar(bar);
        // Lets the deferred destruction finish before the next scheme builds a new window.
        Settle(2);
    }
}

}  // namespace
}  // namespace
}  // namespace BackgroundEngineUiTest_cpp
