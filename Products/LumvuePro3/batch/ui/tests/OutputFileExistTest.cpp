// The question about an existing output, asked for a run's worker on the user-interface thread:
// each button's answer and the "for every file" box, the window manager's close refused, a
// stopped run answering "skip" without a question, and the question's look in both schemes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "BatchUI/OutputFileExistMessageBox.h"
#include "ChromeUI/UiDrawing.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace OutputFileExistTest_cpp {
namespace {
namespace {

using Box = COutputFileExistMessageBox;

// Lets the toolkit run until `done` holds (about five seconds at most); whether it held.
bool SettleUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 250 && !done(); ++round) Settle(1);
    return done();
}

void Click(Box& box, int id) {
    auto* button = dynamic_cast<wxButton*>(box.FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class OutputFileExistTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, L"Batch", wxDefaultPosition, wxSize(640, 480));
        frame_->Show();
        Settle(3);
    }
    void TearDown() override {
        Box::SetShownHook({});
        frame_->Destroy();
        Settle(3);
    }
    // Asks from a worker, as the engine's do, and lets the toolkit run until the answer came.
    int AskFromWorker(CBatchOutputPrompt& prompt, bool& stopAsking) {
        std::atomic<bool> answered{false};
        int answer = -1;
        std::thread worker([&] {
            answer = prompt.AskOutputExists(L"beach.jpg\n", stopAsking);
            answered = true;
        });
        EXPECT_TRUE(SettleUntil([&] { return answered.load(); }));
        worker.join();
        return answer;
    }

    wxFrame* frame_ = nullptr;
    UiWaitRelease release_;
};

TEST_F(OutputFileExistTest, EachButtonGivesItsAnswerAndTheBoxMakesItHold) {
    const struct {
        const char* what;
        int button;
        bool tick;
        int answer;
    } rows[] = {
        {"new name", Box::kNewNameButton, false, IBatchPrompt::kNewName},
        {"replace", Box::kReplaceButton, false, IBatchPrompt::kReplace},
        {"skip", wxID_CANCEL, false, IBatchPrompt::kSkip},
        {"replace for every file", Box::kReplaceButton, true, IBatchPrompt::kReplace},
        {"skip for every file", wxID_CANCEL, true, IBatchPrompt::kSkip},
    };
    CBatchOutputPrompt prompt(frame_, release_);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        int shown = 0;
        wxString message;
        Box::SetShownHook([&](Box& box) {
            ++shown;
            message = dynamic_cast<wxStaticText*>(box.FindWindow(Box::kMessage))->GetLabel();
            // The window manager's close leaves the question open.
            EXPECT_FALSE(box.Close());
            EXPECT_TRUE(box.IsModal());
            if (row.tick) dynamic_cast<wxCheckBox*>(box.FindWindow(Box::kApplyToAll))->SetValue(true);
            Click(box, row.button);
        });
        bool stopAsking = !row.tick;  // the answer sets it either way
        EXPECT_EQ(AskFromWorker(prompt, stopAsking), row.answer);
        EXPECT_EQ(stopAsking, row.tick);
        EXPECT_EQ(shown, 1);
        EXPECT_NE(message.Find(L"\nbeach.jpg\n"), wxNOT_FOUND) << message;
    }
}

// A run that stops while a worker waits for its question: the worker goes on with "skip" and
// asks nothing more until the next run.
TEST_F(OutputFileExistTest, AStoppedRunSkipsWithoutAsking) {
    CBatchOutputPrompt prompt(frame_, release_);
    int shown = 0;
    Box::SetShownHook([&](Box& box) {
        ++shown;
        Click(box, Box::kReplaceButton);
    });
    release_.Release();
    bool stopAsking = false;
    EXPECT_EQ(AskFromWorker(prompt, stopAsking), IBatchPrompt::kSkip);
    EXPECT_FALSE(stopAsking) << "a stop is no answer for the next run";
    EXPECT_EQ(shown, 0);
    release_.Reset();
    EXPECT_EQ(AskFromWorker(prompt, stopAsking), IBatchPrompt::kReplace);
    EXPECT_EQ(shown, 1);
}

TEST_F(OutputFileExistTest, TheQuestionInBothSchemes) {
    CBatchOutputPrompt prompt(frame_, release_);
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        wxImage shot;
        Box::SetShownHook([&](Box& box) {
            box.Raise();
            Settle(20);
            shot = CaptureFromScreen(&box);
            Click(box, wxID_CANCEL);
        });
        bool stopAsking = false;
        AskFromWorker(prompt, stopAsking);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_GT(shot.GetWidth(), 200);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(std::string(dir) + (scheme ? "/batch-output-exists-dark.png" : "/batch-output-exists.png"));
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace OutputFileExistTest_cpp
