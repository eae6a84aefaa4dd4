// The acquire flows' clash question in the test's own process: "replace" is confirmed first and a
// No keeps the question open; the other choices close it at once; light and dark shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include "ChromeUI/UiDrawing.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImportUI/AcquireDuplicateNameDlg.h"
#include "ProgramTesting/FrameTesting.h"

namespace AcquireDuplicateNameDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

// Gives the tests a parent window and answers message boxes from m_answers, taken from the front,
// while m_asked collects their texts in order.
class AcquireDuplicateName : public testing_frame::FrameHarness {
protected:
    AcquireDuplicateName() : FrameHarness("lumvue-acquire-clash") {}
    void SetUp() override {
        FrameHarness::SetUp();
        m_parent = new wxFrame(nullptr, wxID_ANY, "acquire", wxPoint(60, 60), wxSize(400, 300));
        m_parent->Show();
        // The confirmation answers from the script, and says what it asked.
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            m_asked.push_back(text);
            // With the script used up the answer is No, so an unplanned confirmation does not pass
            // as agreement; its text still lands in m_asked.
            const int answer = m_answers.empty() ? IDNO : m_answers.front();
            if (!m_answers.empty()) m_answers.erase(m_answers.begin());
            return answer;
        });
    }
    void TearDown() override {
        // The handler refers to this fixture and must be gone before the fixture is.
        SetMessageBoxHandler(m_previous);
        m_parent->Destroy();
        // Destroy just schedules the deletion of a top-level window; a turn of the event loop lets
        // it happen before the harness ends.
        wxTheApp->Yield(true);
        FrameHarness::TearDown();
    }
    static void Choose(wxDialog& dialog, int choice) {
        // The choices double as offsets from the first radio button's id. A failed ASSERT leaves
        // this helper alone, not the test that called it.
        auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(CAcquireDuplicateNameDlg::kFirstChoice + choice));
        ASSERT_NE(radio, nullptr);
        radio->SetValue(true);
    }

    wxFrame* m_parent = nullptr;
    MessageBoxHandler m_previous;
    std::vector<int> m_answers;
    std::vector<std::wstring> m_asked;
};

TEST_F(AcquireDuplicateName, ReplaceIsConfirmedAndNoKeepsTheQuestionOpen) {
    CAcquireDuplicateNameDlg dialog(m_parent);
    // The first OK uses up the No and leaves the dialog open, the second gets the Yes and closes
    // it: two clicks, two questions.
    m_answers = {IDNO, IDYES};
    bool openAfterNo = false;
    const int result = testing_frame::RunModal(dialog, [&] {
        Choose(dialog, kClashReplace);
        testing_frame::Click(&dialog, wxID_OK);
        openAfterNo = dialog.IsModal();
        testing_frame::Click(&dialog, wxID_OK);
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetChoice(), kClashReplace);
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_NE(m_asked.front(), L"");
}

TEST_F(AcquireDuplicateName, TheOtherChoicesCloseAtOnce) {
    for (const int choice : {kClashKeepBoth, kClashSkip}) {
        SCOPED_TRACE(choice);
        CAcquireDuplicateNameDlg dialog(m_parent);
        const int result = testing_frame::RunModal(dialog, [&] {
            Choose(dialog, choice);
            testing_frame::Click(&dialog, wxID_OK);
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetChoice(), choice);
    }
    // Neither of the two passes may have brought up a confirmation.
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(AcquireDuplicateName, TheQuestionGivesTheChoiceOnlyWhenAccepted) {
    CAcquireClashDialogQuestion question(m_parent);
    // A start value whose survival shows that Ask leaves the caller's variable untouched when
    // cancelled.
    int choice = -7;
    // The dialog the question opens is the top one: answered by cancelling it.
    wxTheApp->CallAfter([] {
        // Ask blocks in a modal loop, so this call, queued beforehand, runs inside that loop.
        // Settle gives the dialog time to come up; it is then looked for among the top-level
        // windows, as Ask hands out no pointer to it.
        Settle(3);
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CAcquireDuplicateNameDlg*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(question.Ask(choice));
    EXPECT_EQ(choice, -7);
}

TEST_F(AcquireDuplicateName, ShotsInTheLightAndDarkScheme) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        CAcquireDuplicateNameDlg dialog(m_parent);
        wxImage shot;
        testing_frame::RunModal(dialog, [&] { shot = testing_frame::CaptureClient(&dialog); });
        ASSERT_TRUE(shot.IsOk());
        EXPECT_GT(shot.GetWidth(), 100);
        // The picture is written just when the variable is set; without it the test still checks
        // that a capture came back.
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(wxString((fs::path(shots) / ("acquire-clash-scheme" + std::to_string(scheme) + ".png")).string()),
                          wxBITMAP_TYPE_PNG);
    }
    // The scheme belongs to the whole process, so it is set to 0 for the tests that follow.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace AcquireDuplicateNameDlgTest_cpp
