// The run pattern over a test wizard of twenty made files: Cancel pressed during the walk stops
// it between two items, a run with log lines ends on the finish page that lists them, a clean
// run offers Close or closes by itself, and the question box's answers and looks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"
#include "WizardWalk.h"

namespace BatchRunPagesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A page that "processes" an item by running a step of the test.
class TestProgressPage : public CBatchProgressPage {
public:
    using CBatchProgressPage::CBatchProgressPage;
    std::function<void(TestProgressPage&, int)> step;

protected:
    void ProcessItem(int index) override {
        if (step) step(*this, index);
    }
};

class BatchRunPagesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "batchrun-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        for (int i = 0; i < 20; ++i) {
            const fs::path file = root_ / ("picture" + std::to_string(i) + ".jpg");
            std::ofstream(file) << i;
            items_.Add(manager_.GetDirEntry(win::Utf8ToWide(file.string())));
        }
        operation_.SetItems(&items_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the wizard: start page, progress page, finish page; `drive` runs once it shows.
    bool Run(const std::function<void(TestProgressPage&, int)>& step, int32_t autoClose,
             const std::function<void(CPropertySheetWithHelp&, TestProgressPage&, CBatchFinishPage&)>& afterWalk) {
        CPropertySheetWithHelp sheet(nullptr, L"Test batch", L"/nonexistent/LumvuePro3.chm", 300, wxNullBitmap);
        auto* start = new wxWizardPageSimple(&sheet);
        new wxStaticText(start, wxID_ANY, L"Choices of the operation");
        auto* progress = new TestProgressPage(&sheet, operation_, autoClose);
        auto* finish = new CBatchFinishPage(&sheet, operation_);
        start->Chain(progress).Chain(finish);
        progress->step = step;
        sheet.GetPageAreaSizer()->Add(start);
        sheet.CallAfter([&] {
            Press(sheet.GetNextButton());
            // The walk runs inside this wait; it ends with the wizard closed or a page to read.
            SettleUntil([&] { return progress->HasRun(); });
            if (sheet.IsModal()) {
                Settle(3);
                if (afterWalk) afterWalk(sheet, *progress, *finish);
            }
            if (sheet.IsModal()) sheet.EndModal(wxID_ABORT);
        });
        const bool finished = sheet.RunWizard(start);
        processed_ = progress->GetProcessedCount();
        return finished;
    }

    fs::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    CBatchOperation operation_{nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm"};
    int processed_ = 0;
};

}  // namespace

// Cancel pressed during the walk, by a real click that only the walk's yield can deliver and by
// a timer; item 5 waits for it, so the walk must stop before item 6. A second activation of the
// page while it walks starts nothing.
TEST_F(BatchRunPagesTest, CancelStopsTheWalkBetweenItems) {
    for (const bool byTimer : {false, true}) {
        SCOPED_TRACE(byTimer ? "timer" : "click");
        wxTimer timer;
        TestProgressPage* page = nullptr;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { Press(page->Sheet()->GetCancelButton()); });
        int reentered = 0;
        const bool finished = Run(
            [&](TestProgressPage& progress, int index) {
                page = &progress;
                if (index != 5) return;
                wxWindow* cancel = progress.Sheet()->GetCancelButton();
                ASSERT_TRUE(cancel && cancel->IsEnabled());
                EXPECT_FALSE(progress.Sheet()->GetNextButton()->IsEnabled());
                EXPECT_FALSE(progress.Sheet()->GetBackButton()->IsEnabled());
                wxWizardEvent again(wxEVT_WIZARD_PAGE_CHANGED, wxID_ANY, true, &progress);
                progress.GetEventHandler()->ProcessEvent(again);
                if (byTimer) {
                    timer.StartOnce(1);
                } else {
                    wxUIActionSimulator sim;
                    sim.MouseMove(cancel->GetScreenRect().GetPosition() + wxPoint(5, 5));
                    sim.MouseClick();
                }
                for (int round = 0; round < 2000 && progress.Pump(); ++round) wxMilliSleep(2);
                EXPECT_TRUE(progress.IsCancelled());
                reentered = progress.GetProcessedCount() != 5;
            },
            0, nullptr);
        EXPECT_FALSE(finished);
        EXPECT_EQ(processed_, 6);
        EXPECT_EQ(reentered, 0);
    }
}

TEST_F(BatchRunPagesTest, LogLinesEndOnTheFinishPage) {
    wxString shown;
    bool backOff = false;
    const bool finished = Run(
        [&](TestProgressPage& progress, int index) {
            if (index % 7 == 3) progress.Operation().AddLogLine(progress.Operation().GetItem(index)->GetPath(), L"failed");
        },
        1,  // closing by itself gives way to the log
        [&](CPropertySheetWithHelp& sheet, TestProgressPage&, CBatchFinishPage& finish) {
            EXPECT_EQ(sheet.GetCurrentPage(), &finish);
            shown = finish.GetLogText()->GetValue();
            backOff = !sheet.GetBackButton()->IsEnabled() && !sheet.GetCancelButton()->IsEnabled();
            Press(sheet.GetNextButton());
        });
    EXPECT_TRUE(finished);
    EXPECT_EQ(processed_, 20);
    EXPECT_EQ(shown, L"picture3.jpg : failed\npicture10.jpg : failed\npicture17.jpg : failed\n");
    EXPECT_TRUE(backOff);
}

TEST_F(BatchRunPagesTest, ACleanRunOffersCloseOrClosesItself) {
    for (const int32_t autoClose : {0, 1}) {
        SCOPED_TRACE(autoClose);
        wxString label;
        bool onProgress = false;
        const bool finished = Run(nullptr, autoClose, [&](CPropertySheetWithHelp& sheet, TestProgressPage& progress,
                                                          CBatchFinishPage&) {
            onProgress = sheet.GetCurrentPage() == &progress;
            label = sheet.GetNextButton()->GetLabel();
            EXPECT_FALSE(sheet.GetCancelButton()->IsEnabled());
            Press(sheet.GetNextButton());
        });
        EXPECT_TRUE(finished);
        EXPECT_EQ(processed_, 20);
        if (!autoClose) {
            EXPECT_TRUE(onProgress);
            EXPECT_EQ(label, wxString(BatchText(kTextBatchFinish, L"Close")));
        }
    }
}

TEST_F(BatchRunPagesTest, HelpTableGivesTopicsAndAMissingBookShowsNothing) {
    static const uint32_t ids[] = {4330, 301, 4331, 302, 0, 0};
    CPropertySheetWithHelp sheet(nullptr, L"Test batch", L"/nonexistent/LumvuePro3.chm", 300, wxNullBitmap);
    EXPECT_EQ(sheet.TopicOf(4330), 0u) << "no table yet";
    sheet.HelpIds = ids;
    EXPECT_EQ(sheet.TopicOf(4331), 302u);
    EXPECT_EQ(sheet.TopicOf(4999), 0u);
    EXPECT_EQ(ShowHtmlHelp(&sheet, sheet.GetHelpFile(), 15, 300), 0);
    EXPECT_EQ(ShowHtmlHelp(&sheet, sheet.GetHelpFile(), 15, 300), 0);
}

// The wizard's keys and commands are its own: the frame it stands over (whose key hook takes
// typing for its shortcuts, whose commands share ids with the wizards' controls) hears none.
TEST_F(BatchRunPagesTest, TheWizardsEventsDoNotReachTheFrameBelow) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Frame below");
    int keys = 0, commands = 0;
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent&) { ++keys; });
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++commands; });
    {
        CPropertySheetWithHelp sheet(frame, L"Test batch", L"/nonexistent/LumvuePro3.chm", 300, wxNullBitmap);
        auto* page = new wxWizardPageSimple(&sheet);
        auto* edit = new wxTextCtrl(page, 4350);
        auto* button = new wxButton(page, 666, L"Reset");
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'T';
        key.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(key);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(commands, 0);
    frame->Destroy();
}

TEST(QuestionBoxTest, EachButtonAnswersAndOnlyTheButtonsEndIt) {
    const struct {
        int button;
        QuestionAnswer answer;
    } rows[] = {{CQuestionBox::kYes, kAnswerYes},
                {CQuestionBox::kYesToAll, kAnswerYesToAll},
                {CQuestionBox::kNo, kAnswerNo},
                {CQuestionBox::kNoToAll, kAnswerNoToAll}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        QuestionBoxParams params;
        params.SetTexts(L"beach.jpg\nThe output format cannot keep it. Write it anyway?", L"Metadata would be lost");
        params.answer = kAnswerYesToAll;  // the box starts from No whatever came in
        int shown = 0;
        wxString message;
        CQuestionBox::SetShownHook([&](CQuestionBox& box) {
            ++shown;
            message = dynamic_cast<wxStaticText*>(box.FindWindow(CQuestionBox::kMessage))->GetLabel();
            EXPECT_FALSE(box.Close());
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            box.GetEventHandler()->ProcessEvent(escape);
            Settle(2);
            EXPECT_TRUE(box.IsModal()) << "Escape answered";
            Press(box.FindWindow(row.button));
        });
        ShowQuestionBox(params, nullptr);
        CQuestionBox::SetShownHook({});
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(params.answer, row.answer);
        EXPECT_TRUE(message.StartsWith(L"beach.jpg\n")) << message;
    }
}

TEST(QuestionBoxTest, TheBoxInBothSchemes) {
    // The program's dialogs follow the scheme in the toolkit's own widgets.
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        QuestionBoxParams params;
        params.SetTexts(L"beach.jpg\nThe output format cannot keep the EXIF or IPTC metadata of this picture. "
                        L"Write it anyway?",
                        L"Metadata would be lost");
        wxImage shot;
        CQuestionBox::SetShownHook([&](CQuestionBox& box) {
            box.Raise();
            Settle(20);
            shot = CaptureFromScreen(&box);
            Press(box.FindWindow(CQuestionBox::kNo));
        });
        ShowQuestionBox(params, nullptr);
        CQuestionBox::SetShownHook({});
        ASSERT_TRUE(shot.IsOk());
        EXPECT_GT(shot.GetWidth(), 300);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(std::string(dir) + (scheme ? "/batch-question-dark.png" : "/batch-question.png"));
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace BatchRunPagesTest_cpp
