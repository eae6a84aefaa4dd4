// The private folder's dialogs: the password edits stop at 38 characters or 39 bytes of UTF-8,
// whichever comes first; spaces are a password; the confirmation is compared exactly; start over
// is OK with an empty password and the flag; the restore dialog's browse fills its path; and a
// prompt asked from a worker runs on the user-interface thread while that thread goes on; every
// dialog's text reads well in the theme.
#include "BrowserTreesUI/PrivateFolderDialogs.h"

#include <atomic>
#include <thread>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "Foundation/ResourceBundle.h"
#include "FoundationUI/WindowHelpers.h"
#include "LooksRight.h"
#include "ScreenCapture.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace PrivateFolderDialogsTest_cpp {
namespace {
namespace {

// Types `text` one character at a time, as the toolkit inserts typed keys.
std::wstring TypeInto(wxTextCtrl* edit, const std::wstring& text) {
    // Each wchar_t goes in by its own WriteText at the end of the text, so the edit applies its
    // limit after each character, as it does for keys. The return value is what the edit kept,
    // which can be shorter than `text`.
    for (wchar_t c : text) {
        edit->SetInsertionPointEnd();
        edit->WriteText(wxString(1, c));
    }
    return edit->GetValue().ToStdWstring();
}

// Fixture for the dialog tests. It supplies the bundle's resources and catches message boxes, so a
// refused password can be checked without anyone closing a box.
class PrivateFolderDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_module, error));
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", m_module, error));
        // The default is a pointer to m_module, not a copy made here, so TearDown has to clear it
        // before the fixture is destroyed.
        SetDefaultResourceModule(&m_module);
        // Each message box is answered IDOK at once and its text kept in m_messages. The lambda
        // holds `this`, so the handler must not outlive the fixture; TearDown puts the previous
        // one back.
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previous);
        SetDefaultResourceModule(nullptr);
        Settle(2);
    }
    // OK pressed: true when the dialog ended with it.
    static bool PressOK(wxDialog& dialog) {
        bool ended = false;
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(&dialog);
        // ShowModal blocks, so the press is queued first and runs inside the modal loop. The
        // captured references stay valid because ShowModal returns only after that.
        dialog.CallAfter([&] {
            dialog.ProcessWindowEvent(ok);
            // A refused OK leaves the dialog modal. It is then ended with Cancel, so that
            // ShowModal returns and the result is false instead of the test waiting forever.
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
        ended = dialog.ShowModal() == wxID_OK;
        return ended;
    }
    std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }

    ResourceModule m_module;
    MessageBoxHandler m_previous;
    std::vector<std::wstring> m_messages;
};

}  // namespace

TEST(LimitPassword, StopsAtWhicheverLimitComesFirst) {
    // Thirteen characters of three bytes reach the byte limit exactly while staying far below the
    // 38 characters.
    const std::wstring euro(13, L'\u20ac');  // three bytes each: 39
    // Each row is held back by one limit or by neither. 39 letters `a` are 39 bytes, which fits,
    // but one character too many, so 38 stay. 20 letters of two bytes are 40 bytes, so 19 stay,
    // making 38 bytes. Thirteen euro signs and an `a` are 40 bytes, so the `a` goes. A character
    // is kept whole or dropped whole.
    const struct {
        std::wstring text;
        size_t kept;
    } cases[] = {
        {std::wstring(38, L'a'), 38},       {std::wstring(39, L'a'), 38}, {euro, 13},
        {euro + L'\u20ac', 13},             {euro + L'a', 13},            {std::wstring(19, L'\u00e9'), 19},
        {std::wstring(20, L'\u00e9'), 19},  {L"   ", 3},                   {L"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LimitPassword(c.text).size(), c.kept) << c.text.size();
}

TEST_F(PrivateFolderDialogsTest, TheEditsStopAtTheLimitsAsTheKeysCome) {
    CGetPrivateFolderPasswordDlg dialog(nullptr);
    const struct {
        std::wstring typed;
        std::wstring kept;
    } cases[] = {
        {std::wstring(39, L'k'), std::wstring(38, L'k')},                   // the 39th is not typed
        {std::wstring(14, L'\u20ac'), std::wstring(13, L'\u20ac')},          // the 14th three-byte one neither
    };
    for (const auto& c : cases) {
        // ChangeValue replaces the text without sending a text event, so each row starts from an
        // empty edit.
        dialog.GetPasswordEdit()->ChangeValue(wxEmptyString);
        EXPECT_EQ(TypeInto(dialog.GetPasswordEdit(), c.typed), c.kept);
    }
    CCreatePrivateFolderDlg create(nullptr);
    EXPECT_EQ(TypeInto(create.GetConfirmEdit(), std::wstring(40, L'c')), std::wstring(38, L'c')) << "both edits";
}

TEST_F(PrivateFolderDialogsTest, WhatEachPasswordDialogAccepts) {
    const std::wstring empty = Text(CPrivateFolderPasswordDlg::kEmptyText);
    const std::wstring differ = Text(CPrivateFolderPasswordDlg::kDifferText);
    // In the table below an empty message stands for "no box shown". If this string failed to
    // load, the refused rows would expect no box.
    ASSERT_FALSE(empty.empty());
    // In the last row both edits are equal and empty, and the expected message is the one for
    // empty, not the one for differing text. The row with another letter case shows that the
    // comparison does not fold case.
    const struct {
        const char* what;
        int kind;  // 0 ask, 1 create, 2 password or start over
        std::wstring password, confirm;
        bool accepted;
        std::wstring message;
    } cases[] = {
        {"a password", 0, L"pw", L"", true, L""},
        {"only spaces", 0, L"   ", L"", true, L""},
        {"nothing", 0, L"", L"", false, empty},
        {"nothing, start-over dialog", 2, L"", L"", false, empty},
        {"the same twice", 1, L"Secret", L"Secret", true, L""},
        {"only spaces twice", 1, L"  ", L"  ", true, L""},
        {"another letter case", 1, L"Secret", L"secret", false, differ},
        {"nothing to create", 1, L"", L"", false, empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so texts recorded by an earlier row must not count for this
        // one.
        m_messages.clear();
        std::unique_ptr<CPrivateFolderPasswordDlg> dialog;
        if (c.kind == 0) dialog = std::make_unique<CGetPrivateFolderPasswordDlg>(nullptr);
        if (c.kind == 1) dialog = std::make_unique<CCreatePrivateFolderDlg>(nullptr);
        if (c.kind == 2) dialog = std::make_unique<CIncorrectPrivateFolderPasswordDlg>(nullptr);
        dialog->GetPasswordEdit()->ChangeValue(c.password);
        // Only a dialog with a second edit gets the confirmation; for the others the pointer is
        // null and `confirm` is unused.
        if (dialog->GetConfirmEdit()) dialog->GetConfirmEdit()->ChangeValue(c.confirm);
        EXPECT_EQ(PressOK(*dialog), c.accepted);
        // The whole list is compared, so a second box for one press would fail as well as a
        // missing one.
        EXPECT_EQ(m_messages, c.message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.message});
        EXPECT_EQ(dialog->TakePassword(), c.accepted ? c.password : L"");
        // Of the rows above, only the one with another letter case gets here: refused, from the
        // create dialog, with a password typed.
        if (!c.accepted && c.kind == 1 && !c.password.empty()) {
            EXPECT_EQ(dialog->GetConfirmEdit()->GetValue(), c.confirm) << "both edits keep their text";
        }
        // An accepted password leaves the edit; a refused one stays for the user to mend.
        EXPECT_EQ(dialog->GetPasswordEdit()->GetValue().ToStdWstring(), c.accepted ? L"" : c.password);
    }
}

TEST_F(PrivateFolderDialogsTest, StartOverIsOkWithAnEmptyPasswordAndTheFlag) {
    CIncorrectPrivateFolderPasswordDlg dialog(nullptr);
    // Text is typed beforehand so that the empty results below show that starting over discards
    // it.
    dialog.GetPasswordEdit()->ChangeValue(L"typed first");
    wxWindow* button = dialog.FindWindow(CIncorrectPrivateFolderPasswordDlg::kStartOverID);
    ASSERT_NE(button, nullptr);
    // The event is handed to the button and travels up to the dialog as a command event. Unlike
    // PressOK, nothing here cancels afterwards: the button's handling itself has to end the dialog
    // with OK.
    dialog.CallAfter([&] {
        wxCommandEvent press(wxEVT_BUTTON, CIncorrectPrivateFolderPasswordDlg::kStartOverID);
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetStartOver(), 1);
    EXPECT_EQ(dialog.TakePassword(), L"");
    EXPECT_TRUE(dialog.GetPasswordEdit()->GetValue().empty());
    // Cancel is told apart: no flag.
    CIncorrectPrivateFolderPasswordDlg cancelled(nullptr);
    cancelled.CallAfter([&] { cancelled.EndModal(wxID_CANCEL); });
    EXPECT_EQ(cancelled.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(cancelled.GetStartOver(), 0);
}

TEST_F(PrivateFolderDialogsTest, TheRestoreDialogsBrowseFillsItsPath) {
    ScratchFolder scratch;
    const fs::path chosen = scratch.Make("restored here");
    CRestorePrivateFolderFilesDlg dialog(L"/start", nullptr, nullptr);
    std::wstring startedAt;
    std::vector<std::wstring> answers = {L"", chosen.wstring()};  // cancelled once, then a folder
    // Stands in for the folder picker: it notes the folder it was asked to start at and hands out
    // the next answer. Each Browse call uses up one entry, so `answers` needs as many entries as
    // there are calls.
    dialog.SetPicker([&](wxWindow*, const std::wstring&, const std::wstring& start) {
        startedAt = start;
        std::wstring answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    dialog.Browse();
    EXPECT_EQ(dialog.GetPathEdit()->GetValue(), L"/start") << "a cancelled picker changes nothing";
    EXPECT_EQ(startedAt, L"/start");
    dialog.Browse();
    // Looked up by its ID as well, to show that the ID and GetPathEdit name the same control.
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CRestorePrivateFolderFilesDlg::kPathEditID));
    ASSERT_EQ(edit, dialog.GetPathEdit());
    EXPECT_EQ(edit->GetValue(), chosen.wstring());
    EXPECT_TRUE(PressOK(dialog));
    EXPECT_EQ(dialog.GetDestination(), chosen.wstring());
}

TEST_F(PrivateFolderDialogsTest, APromptFromAWorkerRunsOnTheUserInterfaceThreadWhileItGoesOn) {
    wxFrame frame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(200, 100));
    frame.Show();
    std::atomic<int> paints{0};
    frame.Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(&frame);
        ++paints;
    });
    const std::thread::id ui = std::this_thread::get_id();
    std::atomic<bool> onUiThread{false};
    // The dialog, once up, waits for a few repaints of the owner before it is answered.
    wxTimer answer;
    // -1 means that the dialog has not been seen yet; the first tick that finds it modal stores
    // the paint count of that moment.
    int seenPaints = -1;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CIncorrectPrivateFolderPasswordDlg*>(window); dialog && dialog->IsModal()) {
                onUiThread = std::this_thread::get_id() == ui;
                if (seenPaints < 0) seenPaints = paints;
                // Asks for another paint on each tick. With a count of 2 when the dialog came up,
                // the ticks return early until it reaches 5, and only then is the password entered
                // and OK pressed. The count can grow only if this thread keeps handling events
                // under the prompt.
                frame.Refresh();
                if (paints < seenPaints + 3) return;
                dialog->GetPasswordEdit()->ChangeValue(L"from the keys");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog);
                dialog->ProcessWindowEvent(ok);
            }
    });
    answer.Start(20);
    // The starting values differ from the expected results, so the checks below prove that the
    // call wrote the password, the flag and the return value.
    std::wstring typed = L"left over";
    int32_t startOver = -1, result = 0;
    std::atomic<bool> done{false};
    // The worker writes to locals by reference, so it has to be joined before they are read or go
    // out of scope.
    std::thread worker([&] {
        result = ReenterPrivateFolderPassword(&typed, &startOver, &frame);
        done = true;
    });
    // The prompt is shown on this thread, so it has to keep handling events here; joining straight
    // away would leave the worker waiting for a dialog that never opens.
    for (int i = 0; i < 3000 && !done; ++i) Settle(1);
    worker.join();
    answer.Stop();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(typed, L"from the keys");
    EXPECT_EQ(startOver, 0);
    EXPECT_TRUE(onUiThread);
    EXPECT_GE(paints - seenPaints, 3) << "the owner painted while the worker waited";
}

TEST_F(PrivateFolderDialogsTest, EveryDialogsTextIsReadableInTheTheme) {
    std::vector<std::unique_ptr<wxDialog>> dialogs;
    dialogs.push_back(std::make_unique<CGetPrivateFolderPasswordDlg>(nullptr));
    dialogs.push_back(std::make_unique<CCreatePrivateFolderDlg>(nullptr));
    dialogs.push_back(std::make_unique<CIncorrectPrivateFolderPasswordDlg>(nullptr));
    dialogs.push_back(std::make_unique<CRestorePrivateFolderFilesDlg>(L"/photos/restored", nullptr, nullptr));
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->GetTitle().ToStdString());
        // The picture is taken from the screen, so the dialogs are shown one at a time and each is
        // hidden before the next.
        dialog->Move(0, 0);
        dialog->Show();
        Settle(10);
        const wxImage shot = CaptureFromScreen(dialog.get());
        ASSERT_TRUE(shot.IsOk());
        // Optional: with this variable set to a folder, each picture is also saved there, named
        // after the dialog's window ID.
        if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS"))
            shot.SaveFile(std::string(keep) + "/" + std::to_string(dialog->GetId()) + ".png", wxBITMAP_TYPE_PNG);
        const wxPoint origin = dialog->GetScreenPosition();
        // Each prompt and each button's label.
        for (wxWindow* child : dialog->GetChildren()) {
            if (!dynamic_cast<wxStaticText*>(child) && !dynamic_cast<wxButton*>(child)) continue;
            // wxBitmapButton derives from wxButton and so passes the test above, but it shows a
            // picture rather than a label.
            if (dynamic_cast<wxBitmapButton*>(child)) continue;
            wxRect area = child->GetScreenRect();
            // Turns screen coordinates into coordinates of the picture: with the dialog at (10,
            // 20), a child at (40, 60) is found at (30, 40).
            area.Offset(-origin);
            // Deflate takes two pixels off each side, so an 80 by 24 button is judged on its inner
            // 76 by 20, away from its edge.
            EXPECT_TRUE(looks::TextIsReadable(shot, area.Deflate(2))) << child->GetLabel();
        }
        dialog->Hide();
    }
}

}  // namespace
}  // namespace PrivateFolderDialogsTest_cpp
