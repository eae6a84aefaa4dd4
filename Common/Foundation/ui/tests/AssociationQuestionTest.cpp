#include "FoundationUI/AssociationQuestion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/infobar.h>

#include "FoundationUI/UiThread.h"

namespace AssociationQuestionTest_cpp {
namespace {
namespace {

// The start-up check's question in a shown frame's bar, asked from a worker as the check does.
class AssociationBar : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(600, 300));
        bar = new wxInfoBar(frame);
        frame->Show();
    }
    void TearDown() override {
        if (worker.joinable()) worker.join();
        if (frame) frame->Destroy();
        wxTheApp->Yield(true);
    }
    // Asks on a worker; the UI thread is pumped until the bar shows (or the worker has its answer).
    void Ask(bool keepChecking = true) {
        keep = keepChecking;
        worker = std::thread([this] {
            bool k = keep;
            answer = AssociationQuestionInBar(L"Lumvue Pro", [this] { return bar; })({"image/jpeg", "image/png"}, k);
            keep = k;
            answered = true;
        });
        PumpUntil([this] { return (bar && bar->IsShown()) || answered; });
    }
    void PumpUntil(const std::function<bool()>& done) {
        while (!done()) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
    }
    void Press(int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(click);
        PumpUntil([this] { return answered.load(); });
        worker.join();
    }
    wxFrame* frame = nullptr;
    wxInfoBar* bar = nullptr;
    std::thread worker;
    std::atomic<bool> answered = false, keep = true;
    std::atomic<shell::AssociationAnswer> answer = shell::AssociationAnswer::Cancel;
};

}  // namespace

// Each button is an answer that ends the start-up check; the frame is never disabled meanwhile.
TEST_F(AssociationBar, EachButtonAnswersOnceForGood) {
    const std::pair<int, shell::AssociationAnswer> cases[] = {{kAssociationBarYes, shell::AssociationAnswer::Yes},
                                                              {kAssociationBarNo, shell::AssociationAnswer::No},
                                                              {kAssociationBarNever, shell::AssociationAnswer::No}};
    for (const auto& [button, expected] : cases) {
        answered = false;
        Ask();
        ASSERT_TRUE(bar->IsShown()) << button;
        EXPECT_TRUE(frame->IsEnabled());
        EXPECT_EQ(bar->GetButtonCount(), 3u);
        Press(button);
        EXPECT_EQ(answer, expected) << button;
        EXPECT_FALSE(keep) << button;
        EXPECT_FALSE(bar->IsShown()) << button;
        EXPECT_EQ(bar->GetButtonCount(), 0u) << "the next question adds its own";
    }
}

// Unanswered, the question is cancelled and nothing is to be stored: the frame (and its bar) went,
// there was no frame, or the program shuts down.
TEST_F(AssociationBar, ABarThatGoesNoFrameAndShutDownCancel) {
    Ask();
    ASSERT_TRUE(bar->IsShown());
    frame->Destroy();
    frame = nullptr;
    PumpUntil([this] { return answered.load(); });
    worker.join();
    EXPECT_EQ(answer, shell::AssociationAnswer::Cancel);
    EXPECT_TRUE(keep) << "a cancelled question leaves the flag alone";

    bar = nullptr;  // no frame to ask in
    answered = false;
    answer = shell::AssociationAnswer::Yes;
    Ask();
    PumpUntil([this] { return answered.load(); });
    worker.join();
    EXPECT_EQ(answer, shell::AssociationAnswer::Cancel);

    frame = new wxFrame(nullptr, wxID_ANY, "frame");
    bar = new wxInfoBar(frame);
    frame->Show();
    answered = false;
    Ask();
    SetUiThreadShuttingDown(true);
    worker.join();
    SetUiThreadShuttingDown(false);
    EXPECT_EQ(answer, shell::AssociationAnswer::Cancel);
}

}  // namespace
}  // namespace AssociationQuestionTest_cpp
