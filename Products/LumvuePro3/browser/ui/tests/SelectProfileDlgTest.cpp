// The workspace profile dialog over a registry of the test's own: what it lists and selects, the
// buttons' states, the name dialog's refusals (read through the message-box seam), the Delete
// key, and a rename whose copy fails half way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "Browser/WorkspaceProfiles.h"
#include "BrowserUI/SelectProfileDlg.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Registry/RegistryStore.h"

namespace SelectProfileDlgTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

namespace {

// The tests store profile keys under an application key of their own, open the dialog on them, and
// drive it with made-up button events or simulated keystrokes. They then compare the list, the
// registry and the recorded messages. The fixture replaces the message-box handler with one that
// records the text and answers OK, so a refusal never blocks a test. Rename and New open the name
// dialog in a modal loop of its own, so AnswerNameDialog has to start its timer before the button
// is pressed.
const std::wstring kApp = L"Software\\Lumvue Profile Dialog Test";
const std::wstring kList = kApp + L"\\Lumvue Pro";

class SelectProfileDlgTest : public testing_frame::FrameHarness {
protected:
    SelectProfileDlgTest() : FrameHarness("lumvue-profile-dialog") {}
    // Runs once before the suite's first test, so the string table is in place when SetUp reads
    // the profile names and the tests look up their expected messages.
    static void SetUpTestSuite() { testing_frame::UseStringTable(fs::path(LUMVUE_BUNDLE) / "strings.txt"); }
    void SetUp() override {
        FrameHarness::SetUp();
        names_ = ProfileNames::FromStrings();
        // Answering at once lets the dialog's code run on as if the user had closed the box. The
        // lambda holds the fixture's `this`, so it must not stay installed after the test.
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            told_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        // Ends a write fault that a test left armed, so it cannot reach the next test's registry
        // writes.
        registry::InjectWriteFault(0, 0);
        FrameHarness::TearDown();
    }
    // Writes a value in the profile's key and another in a subkey, so a rename has a tree to move
    // and not just one key. A failing ASSERT here returns from this helper only; the calling test
    // goes on.
    static void MakeProfile(const std::wstring& name) {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, (kList + L"\\" + name).c_str()), ERROR_SUCCESS);
        key.SetString(L"Layout", L"panes");
        RegistryKey pane;
        ASSERT_EQ(pane.OpenWriteKey(HKEY_CURRENT_USER, (kList + L"\\" + name + L"\\Bar-1").c_str()), ERROR_SUCCESS);
        pane.SetDWORD(L"Visible", 1);
    }
    // `name` may be a path below the list, such as "Evening\\Bar-1". A failed open of any kind
    // counts as absent.
    static bool Exists(const std::wstring& name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (kList + L"\\" + name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // The event is handled before this returns, so pressing a button that opens a modal dialog
    // comes back only once that dialog has ended. The button's enabled state is not consulted;
    // tests check that separately.
    static void Press(wxWindow* window, int id) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(window->FindWindow(id));
        window->ProcessWindowEvent(press);
    }
    // While the name dialog is open: `name` typed and OK pressed, then Cancel when it stays open.
    void AnswerNameDialog(const std::wstring& name) {
        answer_ = name;
        // The ticks arrive inside the name dialog's modal loop, while the test itself is still
        // waiting in Press.
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* add = dynamic_cast<CAddProfileDlg*>(window); add && add->IsModal()) {
                    // Stopped before OK is pressed, so no later tick answers the same dialog
                    // twice.
                    timer_.Stop();
                    shownName_ = add->NameField()->GetValue().ToStdWstring();
                    add->NameField()->SetValue(answer_);
                    Press(add, wxID_OK);
                    if (add->IsModal()) add->EndModal(wxID_CANCEL);
                }
        });
        timer_.Start(20);
    }

    ProfileNames names_;
    MessageBoxHandler previous_;
    std::vector<std::wstring> told_;
    wxTimer timer_;
    // `shownName_` keeps what the field held before the answer replaced it, which tells whether a
    // rename starts from the old name.
    std::wstring answer_, shownName_;
};

TEST_F(SelectProfileDlgTest, WithoutProfilesTheListIsEmptyOkIsOffAndReservedNamesAreRefused) {
    CSelectProfileDlg dialog(nullptr, kApp, kList);
    EXPECT_EQ(dialog.List()->GetItemCount(), 0u);
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CSelectProfileDlg::kRenameId)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CSelectProfileDlg::kDeleteId)->IsEnabled());
    const std::wstring taken = LoadResourceString(nullptr, kTakenProfileNameMessage);
    // Guards the comparisons below: an empty expected text would also match an empty message.
    ASSERT_FALSE(taken.empty());
    // The list is empty here, so these refusals cannot come from an existing entry of the same
    // name.
    for (const std::wstring& reserved : {names_.defaultName, names_.hidden}) {
        SCOPED_TRACE(std::string(reserved.begin(), reserved.end()));
        told_.clear();
        CAddProfileDlg add(&dialog);
        add.SetTakenNames(dialog.List()->Entries());
        add.NameField()->SetValue(reserved);
        // Shown without a modal loop, so the refused dialog stays open and its field can be
        // examined.
        add.Show();
        Press(&add, wxID_OK);
        EXPECT_EQ(told_, std::vector<std::wstring>{taken});
        EXPECT_TRUE(add.GetNewName().empty());
        // The field keeps the name, all of it selected, for the next try.
        long from = -1, to = -1;
        add.NameField()->GetSelection(&from, &to);
        EXPECT_EQ(to - from, long(reserved.size()));
    }
}

TEST_F(SelectProfileDlgTest, TheNameFieldTakesThirtyTwoCharactersAndAFileName) {
    CAddProfileDlg add(nullptr);
    add.SetTakenNames({L"Evening"});
    add.Show();
    add.NameField()->SetFocus();
    // The typed characters replace whatever the field starts with, so only they count towards the
    // limit.
    add.NameField()->SelectAll();
    wxUIActionSimulator typing;
    typing.Text(std::string(40, 'x').c_str());
    ASSERT_TRUE(PumpUntil([&] { return add.NameField()->GetValue().size() >= kMaxProfileNameLength; }));
    // The wait above ends as soon as the limit is reached; this handles the keystrokes still under
    // way, so a character too many would show in the exact check.
    testing_frame::Pump();
    EXPECT_EQ(add.NameField()->GetValue().size(), kMaxProfileNameLength);
    // An empty name, the taken name in other case and a name with a colon each give exactly one
    // message, and each its own. The numbers are the messages' ids in the string table.
    const struct {
        const wchar_t* name;
        int message;
    } cases[] = {{L"", 154}, {L"EVENING", 158}, {L"a:b", 2992}};
    for (const auto& c : cases) {
        told_.clear();
        add.NameField()->SetValue(c.name);
        Press(&add, wxID_OK);
        EXPECT_EQ(told_, std::vector<std::wstring>{LoadResourceString(nullptr, UINT(c.message))});
    }
}

TEST_F(SelectProfileDlgTest, ALastChoiceOfTheDefaultSelectsItsShownEntry) {
    for (const wchar_t* name : {L"Default", L"Current", L"Evening"}) MakeProfile(name);
    // The stored choice is the key name while the list shows another text for it, so the dialog
    // has to translate before it can select the entry.
    WriteLastProfile(kApp, names_.defaultName);
    CSelectProfileDlg dialog(nullptr, kApp, kList);
    // Three keys give two entries: Current is left out, and Default comes first under its shown
    // name.
    EXPECT_EQ(dialog.List()->Entries(), (std::vector<std::wstring>{names_.shownDefault, L"Evening"}));
    EXPECT_EQ(dialog.List()->GetSelection(), 0);
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
    // The default profile is neither renamed nor deleted.
    EXPECT_FALSE(dialog.FindWindow(CSelectProfileDlg::kRenameId)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CSelectProfileDlg::kDeleteId)->IsEnabled());
    // OK hands back the default's key name, and the frame loads it.
    dialog.CallAfter([&] { Press(&dialog, wxID_OK); });
    // The press queued above runs once the modal loop is going and ends it.
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetProfileName(), names_.defaultName);
    EXPECT_TRUE(dialog.IsExistingProfile());
    EXPECT_EQ(ReadLastProfile(kApp), names_.defaultName);
}

TEST_F(SelectProfileDlgTest, TheDeleteKeyLeavesTheDefaultAndDeletesAnother) {
    for (const wchar_t* name : {L"Default", L"Evening", L"Morning"}) MakeProfile(name);
    auto* dialog = new CSelectProfileDlg(nullptr, kApp, kList);
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    dialog->List()->SetSelection(0);
    dialog->List()->SetFocus();
    wxUIActionSimulator keys;
    keys.Char(WXK_DELETE);
    // Nothing should happen, so there is no state to wait for; the pause gives a wrong deletion
    // time to show itself.
    testing_frame::Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(dialog->List()->GetItemCount(), 3u);
    EXPECT_TRUE(Exists(L"Default"));
    // Another entry goes with its key; the entry now at its place is selected.
    dialog->List()->SetSelection(1);
    keys.Char(WXK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return dialog->List()->GetItemCount() == 2; }));
    EXPECT_FALSE(Exists(L"Evening"));
    EXPECT_EQ(dialog->List()->Entries(), (std::vector<std::wstring>{names_.shownDefault, L"Morning"}));
    // Of Default, Evening and Morning the entry at 1 was deleted, so Morning moved from 2 to 1 and
    // is selected there.
    EXPECT_EQ(dialog->List()->GetSelection(), 1);
    dialog->Destroy();
}

TEST_F(SelectProfileDlgTest, RenamesAreRefusedInOtherCaseAndLeaveNothingHalfDone) {
    MakeProfile(L"Evening");
    CSelectProfileDlg dialog(nullptr, kApp, kList);
    dialog.Show();
    dialog.List()->SetSelection(0);
    // The same name in other case is taken.
    AnswerNameDialog(L"EVENING");
    Press(&dialog, CSelectProfileDlg::kRenameId);
    EXPECT_EQ(shownName_, L"Evening");
    EXPECT_EQ(told_, std::vector<std::wstring>{LoadResourceString(nullptr, kTakenProfileNameMessage)});
    EXPECT_EQ(dialog.List()->Entries(), std::vector<std::wstring>{L"Evening"});
    // A write that fails in the middle of the copy: the old profile stays whole, no new key.
    registry::InjectWriteFault(3, ERROR_DISK_FULL);
    AnswerNameDialog(L"Night");
    Press(&dialog, CSelectProfileDlg::kRenameId);
    registry::InjectWriteFault(0, 0);
    EXPECT_FALSE(Exists(L"Night"));
    // The subkey is still there too, so nothing of the old profile is removed before the copy has
    // succeeded.
    EXPECT_TRUE(Exists(L"Evening\\Bar-1"));
    EXPECT_EQ(dialog.List()->Entries(), std::vector<std::wstring>{L"Evening"});
    // Without the fault it moves, and the list follows.
    AnswerNameDialog(L"Night");
    Press(&dialog, CSelectProfileDlg::kRenameId);
    EXPECT_TRUE(Exists(L"Night\\Bar-1"));
    EXPECT_FALSE(Exists(L"Evening"));
    EXPECT_EQ(dialog.List()->Entries(), std::vector<std::wstring>{L"Night"});
    EXPECT_EQ(dialog.List()->GetSelection(), 0);
}

TEST_F(SelectProfileDlgTest, ANewNameClosesTheDialogForTheFrameToSaveUnderIt) {
    MakeProfile(L"Evening");
    CSelectProfileDlg dialog(nullptr, kApp, kList);
    int answer = 0;
    // Queued so that New is pressed inside the modal loop. The timer answers the name dialog, and
    // the accepted name then ends the outer dialog with OK.
    dialog.CallAfter([&] {
        AnswerNameDialog(L"Afternoon");
        Press(&dialog, CSelectProfileDlg::kNewId);
    });
    answer = dialog.ShowModal();
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.GetProfileName(), L"Afternoon");
    // Tells the caller that this name has no stored profile to load yet, unlike the default chosen
    // in the earlier test.
    EXPECT_FALSE(dialog.IsExistingProfile());
    EXPECT_EQ(dialog.List()->Entries(), (std::vector<std::wstring>{L"Afternoon", L"Evening"}));
    EXPECT_EQ(ReadLastProfile(kApp), L"Afternoon");
}

}  // namespace
}  // namespace
}  // namespace SelectProfileDlgTest_cpp
