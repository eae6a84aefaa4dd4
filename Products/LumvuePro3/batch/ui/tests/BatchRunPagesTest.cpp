// The batch wizard's progress and finish pages, driven by a run the tests play from a worker of
// their own as the engine does: bars and texts after each notification, Next, Back and Cancel
// while it runs, the engine's stop moving on by itself, the finish page's counts and buttons,
// the clipboard, the log and its file, the presets and "LastUsedProfile".
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include <wx/clipbrd.h>
#include <wx/gauge.h>

#include "BatchEngine/BatchContext.h"
#include "BatchProfileSet/BatchProfileManager.h"
#include "BatchUI/BatchProcessFinish.h"
#include "BatchUI/BatchProcessFinishLog.h"
#include "BatchUI/BatchProcessFinishPreset.h"
#include "BatchUI/BatchProcessProgress2.h"
#include "BatchWizard/BatchWizardRules.h"
#include "BatchWizardFixture.h"
#include "EditUI/EditDIBView.h"
#include "ChromeUI/UiDrawing.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"

namespace BatchRunPagesTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Param = CBatchEngineCallbackParam;
using Wizard = CBatchProcessWizard;
using Progress = CBatchProcessProgress2;
using Finish = CBatchProcessFinish;

// A run played from a worker as the engine's: each record sent goes to the page from there, one
// at a time; a stop ends the worker.
class PlayedRun {
public:
    // Matches what the page expects of a run starter: it returns the stop and the join as two
    // calls. The stop flag is cleared before the thread exists, else the new loop would end at
    // once. A second start needs the earlier worker joined, because assigning over a joinable
    // std::thread terminates the program.
    BatchRunControl Start(CBatchEngine&, IBatchEngineSink& sink) {
        ++starts;
        m_sink = &sink;
        m_stopped = false;
        m_thread = std::thread([this] { Loop(); });
        return {[this] { Stop(); }, [this] { Join(); }};
    }
    // A std::thread destroyed while still joinable terminates the program, so a test that ends
    // early still stops and joins here. When the page has already joined the worker, both calls do
    // nothing further.
    ~PlayedRun() {
        Stop();
        Join();
    }
    // Only queues a copy and returns, so a test can send while the toolkit is not running, or from
    // inside a message box handler.
    void Send(const Param& record) {
        std::lock_guard lock(m_lock);
        m_queue.push_back(record);
        m_changed.notify_all();
    }
    // Sends the record and lets the toolkit run until the page has it.
    bool SendAndWait(const Param& record) {
        // Read before the record is queued: the worker could otherwise deliver it first, and the
        // wait would then be for one record more than was sent.
        const int before = delivered;
        Send(record);
        return WaitDelivered(before + 1);
    }
    // The count is the total since this object was made, not a number of further records. The wait
    // is limited to 500 rounds, so a record that never gets through fails the test instead of
    // hanging it.
    bool WaitDelivered(int count) {
        for (int round = 0; round < 500 && delivered < count; ++round) Settle(1);
        return delivered >= count;
    }
    bool IsStopped() const { return m_stopped; }
    // True once the worker took every record sent (it may still be handing the last one over).
    bool AllTaken() {
        // The worker pops under this same lock and hands the record over after releasing it, so an
        // empty queue says nothing about delivery; `delivered` does.
        std::lock_guard lock(m_lock);
        return m_queue.empty();
    }

    // Raised on the worker once the page's call has returned, and read on the test's thread. Start
    // does not reset it, so tests compare it with a value read earlier.
    std::atomic<int> delivered{0};
    int starts = 0;

private:
    // The flag is atomic, yet it is set under the lock: the worker could otherwise test its
    // condition, miss the notification and then sleep for good.
    void Stop() {
        std::lock_guard lock(m_lock);
        m_stopped = true;
        m_changed.notify_all();
    }
    // The joinable test lets the page's control and the destructor both call this, in either
    // order, and also covers a run that was never started.
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    void Loop() {
        for (;;) {
            Param record;
            {
                // The lock lives only in this block. Were it held during the hand-over, Send and
                // Stop would block behind a page call that may itself be waiting for the thread
                // calling them.
                std::unique_lock lock(m_lock);
                m_changed.wait(lock, [&] { return m_stopped || !m_queue.empty(); });
                // A stop goes before waiting records: with two queued and the flag set, neither is
                // sent.
                if (m_stopped) return;
                record = m_queue.front();
                m_queue.pop_front();
            }
            // Runs on the worker with no lock held and may block until the page takes the record
            // or lets the worker go. Counting after the return means that a counted record is
            // finished with.
            m_sink->OnEngineNotification(record);
            ++delivered;
        }
    }

    // Set before the thread is created, so the worker reads it without the lock.
    IBatchEngineSink* m_sink = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Param> m_queue;
    // Atomic because IsStopped reads it without taking the lock.
    std::atomic<bool> m_stopped{false};
    std::thread m_thread;
};

// Builds a notification with the action, file index and input file; progress and operation values
// are added by the tests that need them.
Param Record(int action, int fileIndex = 0, const std::wstring& file = {}) {
    Param record;
    record.SetActionId(action);
    record.SetFileIndex(fileIndex);
    record.SetInputFileName(file);
    return record;
}

// Runs `steps` inside the shown wizard once its dialog (found by name) is shown modally from a
// command; the dialog is closed afterwards when the steps left it open.
template <typename Dialog>
void WhenShown(const char* name, std::function<void(Dialog&)> steps) {
    // Has to be called before the click that opens the dialog: the click does not return while the
    // dialog is modal, so the queued call runs in the dialog's own loop. Name and steps are
    // captured by copy since this function has returned by then.
    wxTheApp->CallAfter([name, steps] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && window->GetName() == name) {
                Settle(3);
                steps(*dialog);
                // Without this the dialog would stay modal and the click that opened it would
                // never return, for example when an ASSERT in the steps left them early.
                if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
                // Leaves the loop at the first match, because the steps or the closing may have
                // changed the list of top-level windows being walked.
                return;
            }
        ADD_FAILURE() << name << " is not shown";
    });
}

// Returns what the command wrote to its standard output. The exit status is dropped and error
// output is not captured, so a caller that wants them adds `2>&1` or `echo $?`. A pipe that cannot
// be opened gives an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// A command whose selection requests need our loop running beside it.
std::string RunBeside(const std::string& command) {
    // The clipboard's owner is this process and answers requests from its event loop. Reading the
    // pipe on this thread would block that loop while the command waits for it, so the command
    // gets a thread of its own.
    std::atomic<bool> finished{false};
    std::string out;
    std::thread runner([&] {
        out = Shell(command);
        finished = true;
    });
    for (int round = 0; round < 1500 && !finished; ++round) Settle(1);
    // `out` is written by the other thread and may be read only after this join. The commands that
    // ask for the selection carry their own ten-second timeout, which bounds the wait here.
    runner.join();
    return out;
}

// Puts the played run in the engine's place for each test, so that a test decides when each
// notification arrives. Message boxes are answered with `answer_` and their texts collected in
// `messages_`, unless a test installs its own handler.
class BatchRunPagesTest : public BatchWizardTest {
protected:
    void SetUp() override {
        BatchWizardTest::SetUp();
        // The starter is shared by all progress pages and captures this fixture, so the former one
        // is kept and put back in TearDown.
        previousStarter_ = Progress::SetRunStarter(
            [this](CBatchEngine& engine, IBatchEngineSink& sink) { return run_.Start(engine, sink); });
    }
    void TearDown() override {
        // Restored first, while the fixture that the replaced starter captured is still whole.
        Progress::SetRunStarter(previousStarter_);
        BatchWizardTest::TearDown();
    }
    // Main page, options page, progress page.
    static Progress& ToProgress(Wizard& wizard) {
        // Entering the progress page starts the run, so the caller has a live worker from here on.
        // The check below is an EXPECT because an ASSERT cannot be used in a function that returns
        // a value.
        Press(wizard, wxID_FORWARD);
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(wizard.GetProgressPage()));
        return *wizard.GetProgressPage();
    }
    static int Bar(Progress& page, int id) { return page.GetBar(id)->GetValue(); }
    static std::wstring Text(Progress& page, int id) { return page.GetText(id).ToStdWstring(); }
    static std::wstring Formatted(UINT id, int a, int b) { return wxString::Format(BatchText(id), a, b).ToStdWstring(); }
    static bool Enabled(Wizard& wizard, int id) { return wizard.FindWindow(id)->IsEnabled(); }
    // The run's records, as the engine leaves them in the operation set's output option.
    static void SetRecords(Wizard& wizard, const std::vector<CBatchOutputOption::iRecordItem>& records) {
        // The operation set belongs to the main page, and the finish page counts from it. Records
        // are therefore put in before the engine's stop is sent, as that moves the wizard on to
        // the finish page.
        CBatchOutputOption& option = wizard.GetMainPage()->GetOperationSet()->GetOutputOption();
        for (const auto& record : records) {
            option.AddRecord(record.name);
            option.SetRecordStatus(record.name, record.status);
            // The text is the path of the output; a failed file has none and keeps what AddRecord
            // gave it.
            if (!record.text.empty()) option.SetRecordText(record.name, record.text);
        }
    }
    std::wstring Picture(int i) const { return (dir_ / "pictures" / ("picture" + std::to_string(i) + ".jpg")).wstring(); }

    PlayedRun run_;
    Progress::RunStarter previousStarter_;
};

TEST_F(BatchRunPagesTest, EachNotificationMovesTheBarsAndTextsAndTheStopMovesOn) {
    MakePictures(2);
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
        Progress& page = ToProgress(wizard);
        ASSERT_EQ(run_.starts, 1);
        // The second number is the files still to do: 2 and 2 here, 2 and 1 after the first file
        // is done.
        EXPECT_EQ(Text(page, Progress::kFilesText), Formatted(kBatchFilesFormat, 2, 2));
        EXPECT_TRUE(Enabled(wizard, wxID_BACKWARD));
        // Next is off before the first notification. The test that presses it during a run sends
        // ID_ABOUT_TO_START_ENGINE beforehand.
        EXPECT_FALSE(Enabled(wizard, wxID_FORWARD));
        Press(wizard, wxID_HELP);
        EXPECT_EQ(helpTopics_, std::vector<int>{1500});
        // The sizes are read on a worker: 11153 until they are known, then the pixels of both.
        EXPECT_TRUE(SettleUntil([&] { return page.GetRemainingWork() == 2.0 * 96 * 64; })) << page.GetRemainingWork();
        // The work is known now, 2 × 96 × 64 = 12288 pixels, but no file has been done yet to tell
        // the pace.
        EXPECT_EQ(Text(page, Progress::kTimeText), BatchText(kBatchTimeUnknown).ToStdWstring());

        // The bar values expected after a record has been handled. A text ID of 0 means that no
        // text is checked for that step.
        struct Step {
            Param record;
            int overall, operations, operation;
            int textId;
            std::wstring text;
        };
        // 50 of 200 is 25 percent on the operation's own bar; the other two bars do not move.
        Param progress = Record(Param::ID_PROGRESS_UPDATED);
        progress.SetProgressNumerator(50);
        progress.SetProgressDenominator(200);
        Param operation = Record(Param::ID_ABOUT_TO_START_OPERATION);
        operation.SetOperationName(L"Resize");
        // The end of the first of two operations: the operation's bar goes to 100 and the
        // operations bar to (0 + 1) of 2, which is 50.
        Param operationEnd = Record(Param::ID_ABOUT_TO_STOP_OPERATION);
        operationEnd.SetOperationIndex(0);
        operationEnd.SetOperationCount(2);
        const std::wstring file = Picture(0);
        // The rows build on each other: each gives the bars after its own record and those before
        // it, so their order matters. The last row ends file 0 of 2, which puts the overall bar at
        // 50.
        const Step steps[] = {
            {Record(Param::ID_ABOUT_TO_START_ENGINE), 0, 0, 0, 0, L""},
            {Record(Param::ID_ABOUT_TO_PROCESS_FILE, 0, file), 0, 0, 0, Progress::kFileText,
             wxString::Format(BatchText(kBatchFileFormat), wxString(L"picture0.jpg")).ToStdWstring()},
            {operation, 0, 0, 0, Progress::kOperationText,
             wxString::Format(BatchText(kBatchOperationFormat), wxString(L"Resize")).ToStdWstring()},
            {progress, 0, 0, 25, 0, L""},
            {operationEnd, 0, 50, 100, 0, L""},
            {Record(Param::ID_FILE_PROCESSING_DONE, 0, file), 50, 100, 100, Progress::kFilesText,
             Formatted(kBatchFilesFormat, 2, 1)},
        };
        for (const Step& step : steps) {
            const int action = step.record.GetActionId();
            // SendAndWait keeps the steps apart, so a wrong bar is reported with the action that
            // caused it.
            ASSERT_TRUE(run_.SendAndWait(step.record)) << action;
            EXPECT_EQ(Bar(page, Progress::kOverallBar), step.overall) << action;
            EXPECT_EQ(Bar(page, Progress::kOperationsBar), step.operations) << action;
            EXPECT_EQ(Bar(page, Progress::kOperationBar), step.operation) << action;
            if (step.textId) {
                EXPECT_EQ(Text(page, step.textId), step.text) << action;
            }
        }
        EXPECT_TRUE(page.IsRunning());
        // The first file took no time: the text still waits for a pace.
        EXPECT_EQ(Text(page, Progress::kTimeText), BatchText(kBatchTimeUnknown).ToStdWstring());

        // The engine's stop: 11157, then Next pressed by the page itself.
        ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ENGINE_STOPPED)));
        // The page moves on from its own event loop, possibly after the record counts as
        // delivered, hence a wait rather than a direct check.
        EXPECT_TRUE(SettleUntil([&] { return wizard.GetCurrentPage() == wizard.GetFinishPage(); }));
        EXPECT_EQ(Text(page, Progress::kTimeText), BatchText(kBatchRunEnded).ToStdWstring());
        // The played worker does not end on the stop record by itself; the flag is set only when
        // the page calls the control's stop.
        EXPECT_TRUE(run_.IsStopped()) << "leaving the page stops the run";
        EXPECT_TRUE(messages_.empty()) << "the engine's own stop asks nothing";
    });
}

TEST_F(BatchRunPagesTest, NextWhileRunningAsksNoKeepsRunningYesStops) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
        Progress& page = ToProgress(wizard);
        ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ABOUT_TO_START_ENGINE)));
        // The answer the fixture gives to the next question; it stays in force until it is
        // changed.
        answer_ = IDNO;
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], BatchText(kBatchStopQuestion).ToStdWstring());
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&page));
        EXPECT_FALSE(page.IsStopRequested());
        // The run goes on: the page still takes its notifications.
        Param progress = Record(Param::ID_PROGRESS_UPDATED);
        progress.SetProgressNumerator(3);
        progress.SetProgressDenominator(4);
        // Had No ended the run, the worker would be gone and this wait would run out. 3 of 4 gives
        // the 75 checked next.
        ASSERT_TRUE(run_.SendAndWait(progress));
        EXPECT_EQ(Bar(page, Progress::kOperationBar), 75);

        answer_ = IDYES;
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(messages_.size(), 2u);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(wizard.GetFinishPage()));
        EXPECT_TRUE(run_.IsStopped());
        EXPECT_TRUE(page.IsStopRequested());
    });
}

// While the stop question is open the run holds: a worker's notification waits until the answer.
// "No" lets it through; "yes" drops it and stops the run, so that nothing the run did while the
// user read the question happens after he said stop.
TEST_F(BatchRunPagesTest, TheRunHoldsWhileTheStopQuestionIsOpen) {
    // Uses a message box handler that plays the run on while the question is open, which a fixed
    // answer could not do.
    MakePictures(1);
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
        Progress& page = ToProgress(wizard);
        ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ABOUT_TO_START_ENGINE)));
        // No has to come first: it leaves the wizard and the run alive for the second round,
        // whereas Yes closes both.
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(answer);
            // Stays -1 if the question is never asked, so the comparison with 0 below fails in
            // that case too.
            int heldWhileAsked = -1;
            const int before = run_.delivered;
            // Replaced for this one press and put back right after it, since the handler refers to
            // variables of this round.
            const MessageBoxHandler previous =
                SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring&, UINT) {
                    Param progress = Record(Param::ID_PROGRESS_UPDATED);
                    // Two different values tell the rounds apart: the record let through after No
                    // shows 1 of 4, or 25, and a record wrongly let through after Yes would show
                    // 75.
                    progress.SetProgressNumerator(answer == IDNO ? 1 : 3);
                    progress.SetProgressDenominator(4);
                    run_.Send(progress);
                    // Once the queue is empty the worker has left its lock and is on its way into
                    // the page's call, which is where it must be held.
                    SettleUntil([&] { return run_.AllTaken(); });
                    // The worker has the record; a handed-over one would be shown within these rounds.
                    Settle(10);
                    heldWhileAsked = run_.delivered - before;
                    return answer;
                });
            Press(wizard, wxID_CANCEL);
            SetMessageBoxHandler(previous);
            EXPECT_EQ(heldWhileAsked, 0) << "a notification went through while the question was open";
            if (answer == IDNO) {
                // The held record is the only one sent since `before`, so the total rises by
                // exactly one.
                EXPECT_TRUE(run_.WaitDelivered(before + 1));
                EXPECT_EQ(Bar(page, Progress::kOperationBar), 25) << "after No the held record is shown";
                EXPECT_TRUE(wizard.IsModal());
            } else {
                EXPECT_FALSE(wizard.IsModal());
                EXPECT_TRUE(run_.IsStopped());
                EXPECT_EQ(Bar(page, Progress::kOperationBar), 25) << "after yes the held record changes nothing";
            }
        }
    });
}

TEST_F(BatchRunPagesTest, BackAndCancelStopTheRun) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
        Progress& page = ToProgress(wizard);
        ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ABOUT_TO_START_ENGINE)));
        Press(wizard, wxID_BACKWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(wizard.GetOptionPage()));
        // Leaving by Back has stopped this worker; the next run gets a new one.
        EXPECT_TRUE(run_.IsStopped());
        EXPECT_TRUE(messages_.empty()) << "Back asks nothing";

        // Forward again: a new run; Cancel answered No stays, Yes stops and closes.
        Press(wizard, wxID_FORWARD);
        // The second start cleared the worker's stop flag, so the IsStopped checks below speak of
        // the new run.
        EXPECT_EQ(run_.starts, 2);
        EXPECT_FALSE(page.IsStopRequested());
        answer_ = IDNO;
        Press(wizard, wxID_CANCEL);
        EXPECT_TRUE(wizard.IsModal());
        EXPECT_FALSE(run_.IsStopped());
        answer_ = IDYES;
        Press(wizard, wxID_CANCEL);
        EXPECT_FALSE(wizard.IsModal());
        EXPECT_TRUE(run_.IsStopped());
    });
}

// The real engine's run: each final image comes with its file's source beside it, the source
// reduced by the run and zoomed as its full size, so that both views show the same scale. The
// engine's stop is held back so that the page stays with what it showed last.
TEST_F(BatchRunPagesTest, TheViewsShowTheRunsResultBesideItsSource) {
    // Larger than the 480 pixels the source is reduced to, so that the two views hold pictures of
    // different sizes.
    MakePictures(2, 1200, 800);
    struct HoldTheStop : IBatchEngineSink {
        // Called on the engine's worker while the test reads the two counters, hence their
        // atomics. Everything but the stop is passed on unchanged.
        void OnEngineNotification(CBatchEngineCallbackParam record) override {
            if (record.GetActionId() == Param::ID_ENGINE_STOPPED) {
                // Passing the stop on would make the page press Next and leave before its views
                // could be looked at.
                stopped = true;
                return;
            }
            if (record.GetActionId() == Param::ID_FINAL_IMAGE_AVAILABLE) ++finals;
            page->OnEngineNotification(record);
        }
        IBatchEngineSink* page = nullptr;
        std::atomic<bool> stopped{false};
        std::atomic<int> finals{0};
    } hold;
    // Takes the place of the fixture's starter for this test. The real engine reports to `hold`,
    // which already knows the page's sink when the run begins; TearDown restores the starter from
    // before SetUp.
    Progress::SetRunStarter([&](CBatchEngine& engine, IBatchEngineSink& sink) {
        hold.page = &sink;
        return Progress::StartEngineRun(engine, hold);
    });
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage& main) {
        // Into a new sub-folder, so that no existing output is asked about.
        CBatchOutputOption& output = main.GetOperationSet()->GetOutputOption();
        output.SetDestinationOption(CBatchOutputOption::kSourceFolder);
        output.SetCreateSubFolder(1);
        output.SetSubFolder(L"out");
        Progress& page = ToProgress(wizard);
        // Waits with the toolkit running, since the engine's notifications need this thread to be
        // taken.
        ASSERT_TRUE(SettleUntil([&] { return hold.stopped.load(); }));
        Settle(3);
        EXPECT_EQ(hold.finals, 2);
        const CDIBPtr source = page.GetSourceView()->GetImage(), result = page.GetFinalView()->GetImage();
        ASSERT_FALSE(source.IsNull());
        ASSERT_FALSE(result.IsNull());
        // 1200 × 800 reduced by 480 / 1200 = 0.4 gives 480 × 320.
        EXPECT_EQ(source->GetWidth(), 480) << "the source reduced to fit 480 pixels";
        EXPECT_EQ(source->GetHeight(), 320);
        EXPECT_EQ(result->GetWidth(), 1200);
        int num = 0, den = 0;
        page.GetFinalView()->GetZoom(&num, &den);
        const double resultZoom = double(num) / den;
        page.GetSourceView()->GetZoom(&num, &den);
        const double sourceZoom = double(num) / den;
        // Compares widths on the screen: the source has 0.4 of the result's pixels across, so its
        // zoom must be 2.5 times as large. Two pixels are left for rounding of the zoom fractions.
        EXPECT_NEAR(sourceZoom * 480, resultZoom * 1200, 2) << "both shown at the same scale";
        EXPECT_LE(resultZoom * 1200, page.GetFinalView()->GetClientSize().x + 1) << "the result fits its view";
        Press(wizard, wxID_BACKWARD);
    });
}

// A worker that is waiting for the page when the run is stopped is let go: the stop can join it.
TEST_F(BatchRunPagesTest, AStopReleasesAWorkerWaitingForThePage) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
        ToProgress(wizard);
        // Queued without letting the toolkit run: the worker waits for this thread.
        run_.Send(Record(Param::ID_ABOUT_TO_START_ENGINE));
        // Sleeps for up to 100 ms without running events, which gives the worker time to enter the
        // page's call and stay there.
        for (int i = 0; i < 50 && run_.delivered == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Back joins the worker on this thread, which is the very one the worker waits for. If the
        // stop did not release it first, the press would never return.
        Press(wizard, wxID_BACKWARD);
        EXPECT_TRUE(run_.IsStopped());
    });
}

TEST_F(BatchRunPagesTest, TheFinishPageCountsTheRecordsAndOffersNothingWithoutOutputs) {
    MakePictures(3);
    struct Case {
        const char* name;
        std::vector<int> statuses;  // -1: no record
        BatchRunCounts counts;
        bool outputs;
    };
    // Files with status 5 go to the last count and files without a record to the second, so {-1,
    // -1, -1} gives 3 there. The output buttons are on as soon as one record has an output, as in
    // the mixed case.
    const Case cases[] = {
        {"all failed", {5, 5, 5}, {3, 0, 0, 3}, false},
        {"mixed", {0, 4, 5}, {3, 1, 1, 1}, true},
        {"no records", {-1, -1, -1}, {3, 3, 0, 0}, false},
    };
    for (const Case& c : cases) {
        RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
            ToProgress(wizard);
            // A status of -1 adds no record at all, which is not the same as a failed one; status
            // 5 adds a record without an output path.
            std::vector<CBatchOutputOption::iRecordItem> records;
            for (int i = 0; i < 3; ++i)
                if (c.statuses[size_t(i)] >= 0)
                    records.push_back({c.statuses[size_t(i)], Picture(i),
                                       c.statuses[size_t(i)] == 5 ? L"" : (dir_ / "out.jpg").wstring()});
            // Has to precede the stop, because the counts are compared as soon as the finish page
            // is reached.
            SetRecords(wizard, records);
            ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ENGINE_STOPPED)));
            ASSERT_TRUE(SettleUntil([&] { return wizard.GetCurrentPage() == wizard.GetFinishPage(); })) << c.name;
            Finish& finish = *wizard.GetFinishPage();
            EXPECT_EQ(finish.GetCounts(), c.counts) << c.name;
            EXPECT_EQ(finish.GetText(Finish::kFailedCount), wxString::Format("%d", c.counts.failed)) << c.name;
            EXPECT_EQ(finish.GetText(Finish::kDoneCount), wxString::Format("%d", c.counts.done)) << c.name;
            EXPECT_EQ(finish.FindWindow(Finish::kOpenOutputCommand)->IsEnabled(), c.outputs) << c.name;
            EXPECT_EQ(finish.FindWindow(Finish::kCopyOutputsCommand)->IsEnabled(), c.outputs) << c.name;
            EXPECT_FALSE(Enabled(wizard, wxID_BACKWARD)) << "Finish only";
            EXPECT_FALSE(wizard.FindWindow(wxID_CANCEL)->IsShown());
            // The topics add up over the cases of this loop, so each one starts from an empty
            // list.
            helpTopics_.clear();
            Press(wizard, wxID_HELP);
            EXPECT_EQ(helpTopics_, std::vector<int>{1500});
        });
    }
}

// The run keeps its settings as the preset "Last used", from a preset or from none, and Finish
// writes it as the last used one; Finish browses the output folder when asked; the wizard's answer
// says whether the frame lists an output's folder.
TEST_F(BatchRunPagesTest, FinishWritesTheLastUsedPresetBrowsesTheOutputAndAnswersTheRefresh) {
    // The output file and its folder exist on disk, as they would after a real run.
    MakePictures(1);
    const fs::path out = dir_ / "pictures" / "out";
    fs::create_directories(out);
    std::ofstream(out / "picture0.jpg") << "jpeg";
    std::ofstream(out / "other.jpg") << "jpeg";
    struct Case {
        bool preset;
        const wchar_t* lastUsed;
        bool showOutput;
        bool listsOut;  // the frame lists the output folder
        int result;
    };
    // The first case starts from a preset, browses the output and lists its folder; the second has
    // none of these. The kept preset is "Last used" in both.
    const Case cases[] = {{true, L"Last used", true, true, 1}, {false, L"Last used", false, false, 0}};
    for (const Case& c : cases) {
        // Removes what the earlier case left, so that the preset read back below was written by
        // this one.
        fs::remove(home_->ProfileFolder() / "Last used.xml");
        if (c.preset) {
            MakePreset(L"Web large", {CBatchProfile::kResize});
        } else {
            fs::remove(home_->ProfileFolder() / "Web large.xml");
        }
        // Another name to begin with, so that reading "Last used" afterwards proves that it was
        // written.
        WriteLastUsedPreset(kKey, L"Something older");
        browser_.listed = CDirRefTable();
        // Lists a neighbour of the output and not the output itself: the answer 1 then depends on
        // the folder. In the other case the entry lies in the source folder, and the answer is 0.
        browser_.listed.Add(data_.GetDirEntry((c.listsOut ? out / "other.jpg" : fs::path(Picture(0))).wstring()));
        browser_.browsed.clear();
        const int result = RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
            ToProgress(wizard);
            SetRecords(wizard, {{0, Picture(0), (out / "picture0.jpg").wstring()}});
            ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ENGINE_STOPPED)));
            ASSERT_TRUE(SettleUntil([&] { return wizard.GetCurrentPage() == wizard.GetFinishPage(); }));
            wizard.GetFinishPage()->SetShowOutput(c.showOutput);
            // On the last page the forward button is Finish, and it closes the wizard.
            Press(wizard, wxID_FORWARD);
            EXPECT_FALSE(wizard.IsModal());
        });
        EXPECT_EQ(ReadLastUsedPreset(kKey), c.lastUsed);
        // The kept preset holds the run's operations: the resize of "Web large", else none.
        BatchProfileManager reader;
        // Read from disk by a new manager, so that the check does not depend on anything the
        // wizard holds in memory.
        const std::unique_ptr<CBatchProfile> kept = reader.LoadProfile(reader.GetProfileFolder(), L"Last used.xml");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetOperation(CBatchProfile::kResize)->IsEnabled(), c.preset ? 1 : 0);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(browser_.browsed.size(), c.showOutput ? 1u : 0u);
        if (c.showOutput) {
            // One record, so one entry, and it is the folder that holds the output.
            ASSERT_EQ(browser_.browsed[0].GetCount(), 1);
            EXPECT_EQ(browser_.browsed[0].GetAt(0)->GetPath(), out.wstring()) << "the output's folder";
        }
    }
}

TEST_F(BatchRunPagesTest, CopyPutsTheOutputsOnTheClipboardAsFiles) {
    MakePictures(4);
    // Each name has a character that needs escaping: a space, `#` and `%` in a URI, and the quotes
    // in an HTML attribute as well. Unescaped, `x#1.jpg` would end at the `#` as a fragment.
    const std::vector<std::string> names = {"a b.jpg", "x#1.jpg", "100%.jpg", "say \"hi\".jpg"};
    std::vector<CBatchOutputOption::iRecordItem> records;
    for (size_t i = 0; i < names.size(); ++i) {
        const fs::path output = dir_ / "pictures" / "out" / names[i];
        fs::create_directories(output.parent_path());
        std::ofstream(output) << "jpeg";
        records.push_back({0, Picture(int(i)), output.wstring()});
    }
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
        ToProgress(wizard);
        SetRecords(wizard, records);
        ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ENGINE_STOPPED)));
        ASSERT_TRUE(SettleUntil([&] { return wizard.GetCurrentPage() == wizard.GetFinishPage(); }));
        Finish& finish = *wizard.GetFinishPage();
        wxCommandEvent click(wxEVT_BUTTON, Finish::kCopyOutputsCommand);
        // Sent straight to the button's handler, so no pointer or focus is needed.
        finish.FindWindow(Finish::kCopyOutputsCommand)->GetEventHandler()->ProcessEvent(click);
        Settle(3);
        // Each URI, decoded as the desktop decodes it, is the output's path.
        const std::string decoded = RunBeside(
            "timeout 10 xclip -selection clipboard -t text/uri-list -o | python3 -c \"import sys,urllib.parse\n"
            "for line in sys.stdin.read().split('\\r\\n'):\n"
            "    line and print(urllib.parse.unquote(line[len('file://'):]))\"");
        std::string expected;
        // One path per line in the order of the records; a missing, extra or reordered file makes
        // the strings differ.
        for (const auto& record : records) expected += win::WideToUtf8(record.text) + "\n";
        EXPECT_EQ(decoded, expected);
        // The HTML parses, and its image sources decode to the same paths.
        const fs::path html = dir_ / "clip.html";
        RunBeside("timeout 10 xclip -selection clipboard -t text/html -o > " + html.string());
        // The errors are merged into the output, so the comparison fails on a parser message as
        // well as on an exit status other than 0.
        EXPECT_EQ(Shell("xmllint --html --noout " + html.string() + " 2>&1; echo $?"), "0\n");
        EXPECT_EQ(Shell("xmllint --html --xpath '//img/@src' " + html.string() +
                      " 2>/dev/null | python3 -c \"import sys,re,urllib.parse\n"
                      "for uri in re.findall(r'src=\\\"([^\\\"]*)\\\"', sys.stdin.read()):\n"
                      "    print(urllib.parse.unquote(uri[len('file://'):]))\""),
                  expected);
    });
    // The locker opens the clipboard for this scope, which Clear needs. Emptying it keeps this
    // test's files from reaching later ones.
    wxClipboardLocker locker;
    wxTheClipboard->Clear();
}

TEST_F(BatchRunPagesTest, TheLogShowsItsEntriesAndSavesThem) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage& main) {
        ToProgress(wizard);
        CBatchOutputOption& option = main.GetOperationSet()->GetOutputOption();
        // The comma checks the quoting of a CSV field, and the accented letter in the next entry
        // the file's UTF-8.
        option.AddLogItem(L"Success", Picture(0), L"Output file", L"written, with a comma");
        option.AddLogItem(L"Error", L"/photos/caf\u00e9.jpg", L"Output file", L"not written");
        ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ENGINE_STOPPED)));
        ASSERT_TRUE(SettleUntil([&] { return wizard.GetCurrentPage() == wizard.GetFinishPage(); }));
        Finish& finish = *wizard.GetFinishPage();
        const fs::path saved = dir_ / "log.csv";
        // Set by the steps, so a dialog that never opened is noticed after the click.
        bool shown = false;
        WhenShown<CBatchProcessFinishLog>("BatchProcessFinishLog", [&](CBatchProcessFinishLog& log) {
            shown = true;
            CBatchLogList* list = log.GetList();
            ASSERT_EQ(list->GetItemCount(), 2);
            // The list shows the name alone, while the saved file has the full path in that
            // column, as the check at the end reads it.
            EXPECT_EQ(list->GetItemText(0, 2), wxString(L"picture0.jpg"));
            EXPECT_EQ(list->GetItemText(1, 1), wxString(L"Error"));
            EXPECT_EQ(list->GetColumnCount(), 5);
            EXPECT_EQ(log.GetTitle(), BatchText(kBatchLogTitle));
            EXPECT_TRUE(log.SaveTo(saved.wstring()));
            // The folder does not exist, so the file cannot be opened; this adds the single
            // message expected next.
            EXPECT_FALSE(log.SaveTo((dir_ / "no" / "such" / "log.csv").wstring()));
            EXPECT_EQ(messages_.size(), 1u) << "a file that cannot be written says so";
            // The picture is taken from the screen, so the dialog must be on top and painted.
            log.Raise();
            Settle(10);
            const wxImage shot = CaptureFromScreen(&log);
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/batch-finish-log.png");
        });
        wxCommandEvent click(wxEVT_BUTTON, Finish::kShowLogCommand);
        // Returns only when the dialog has closed, so the file is complete when it is read below.
        finish.FindWindow(Finish::kShowLogCommand)->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(shown);
        // Python's reader judges the file independently of the program: 3 rows are the heading and
        // two entries, and the comma must come back inside a single field.
        const std::string text = Shell("python3 -c \"import csv,sys\n"
                                     "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                                     "print(len(rows), rows[1][2]==sys.argv[2], rows[1][4], rows[2][2])\" " +
                                     saved.string() + " " + win::WideToUtf8(Picture(0)));
        EXPECT_EQ(text, "3 True written, with a comma /photos/caf\xc3\xa9.jpg\n");
    });
}

TEST_F(BatchRunPagesTest, ThePresetDialogRefusesANameThatBeginsAPresetAndSavesOnOk) {
    MakePictures(1);
    MakePreset(L"Web large", {});
    RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
        ToProgress(wizard);
        ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ENGINE_STOPPED)));
        ASSERT_TRUE(SettleUntil([&] { return wizard.GetCurrentPage() == wizard.GetFinishPage(); }));
        Finish& finish = *wizard.GetFinishPage();
        bool shown = false;
        WhenShown<CBatchProcessFinishPreset>("BatchProcessFinishPreset", [&](CBatchProcessFinishPreset& dialog) {
            shown = true;
            const std::vector<std::wstring> presets{L"Last used", L"Web large"};
            EXPECT_EQ(dialog.GetPresetNames(), presets) << "the run kept its settings";
            EXPECT_EQ(dialog.GetSelectedPreset(), 0) << "the preset the settings came from";
            // "Web" is refused because the existing "Web large" begins with it, although no preset
            // has exactly that name.
            EXPECT_FALSE(dialog.SaveAs(L"Web"));
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0], BatchText(CBatchProcessFinishPreset::kNameTakenMessage).ToStdWstring());
            EXPECT_FALSE(fs::exists(home_->ProfileFolder() / "Web.xml"));
            EXPECT_TRUE(dialog.SaveAs(L"Archive"));
            EXPECT_TRUE(fs::exists(home_->ProfileFolder() / "Archive.xml"));
            // The new preset goes to the end, after the two listed above, although "Archive" would
            // sort first.
            EXPECT_EQ(dialog.GetSelectedPreset(), 2);
            // Delete asks; No keeps the preset, Yes deletes it.
            answer_ = IDNO;
            dialog.Delete();
            EXPECT_TRUE(fs::exists(home_->ProfileFolder() / "Archive.xml"));
            answer_ = IDYES;
            dialog.Delete();
            EXPECT_FALSE(fs::exists(home_->ProfileFolder() / "Archive.xml"));
            EXPECT_EQ(dialog.GetPresetNames(), presets);
            EXPECT_TRUE(dialog.IsDeleteEnabled());
            // Taken away so that its return below can only come from Accept.
            fs::remove(home_->ProfileFolder() / "Last used.xml");
            dialog.Accept();
            EXPECT_TRUE(fs::exists(home_->ProfileFolder() / "Last used.xml")) << "OK saves the selected preset";
        });
        wxCommandEvent click(wxEVT_BUTTON, Finish::kPresetsCommand);
        finish.FindWindow(Finish::kPresetsCommand)->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(shown);
    });
}

// The finish page compared with its reference in the light scheme, and shot in the dark one.
TEST_F(BatchRunPagesTest, TheFinishPageLooksAsItsReference) {
    MakePictures(3);
    // 0 is the light scheme and 2 the dark one; each gets a wizard of its own, opened after the
    // scheme was applied.
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard& wizard, CBatchProcessMainPage&) {
            Progress& page = ToProgress(wizard);
            ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ABOUT_TO_START_ENGINE)));
            ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ABOUT_TO_PROCESS_FILE, 0, Picture(0))));
            // Both pictures come from the screen, so the wizard is raised and given time to paint
            // before each.
            wizard.Raise();
            Settle(20);
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
                CaptureFromScreen(&wizard).SaveFile(std::string(dir) + (scheme ? "/batch-progress-page-dark.png"
                                                                               : "/batch-progress-page.png"));
            // One record of each kind, with the source itself standing as the output, so no
            // further files are needed.
            SetRecords(wizard, {{0, Picture(0), Picture(0)}, {4, Picture(1), Picture(1)}, {5, Picture(2), L""}});
            ASSERT_TRUE(run_.SendAndWait(Record(Param::ID_ENGINE_STOPPED)));
            ASSERT_TRUE(SettleUntil([&] { return wizard.GetCurrentPage() == wizard.GetFinishPage(); }));
            (void)page;
            wizard.Raise();
            Settle(20);
            const wxImage shot = CaptureFromScreen(&wizard);
            ASSERT_TRUE(shot.IsOk());
            const std::string name = scheme == 0 ? "batch-finish-page" : "batch-finish-page-dark";
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png");
            if (scheme == 0) {
                EXPECT_TRUE(MatchesReference(shot, name));
            }
        });
    }
    // The scheme outlasts the wizard, so light is put back for later tests. An ASSERT that fails
    // in the steps leaves only their lambda, so this is still reached.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchRunPagesTest_cpp
