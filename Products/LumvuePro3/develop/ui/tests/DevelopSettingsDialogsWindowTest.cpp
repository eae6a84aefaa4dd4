// The develop preset dialogs opened as the user opens them, from the develop menu's commands and
// a group's presets menu, and driven with the mouse and the keyboard: the copy dialog's boxes
// reaching the clipboard, the save dialog's OK following its boxes and its name, the replace
// question, the group's name dialog, the manage dialog's rename refusal, rename and delete, and
// the copy dialog against its reference in the light and the dark scheme.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "DevelopMode/DevelopMenuPlan.h"
#include "DevelopMode/PresetDialogModel.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "DevelopModeUI/DevelopPage.h"
#include "DevelopModeUI/DevelopSettingsDialogs.h"
#include "DevelopModeUI/DevelopTabs.h"
#include "DevelopTestDoubles.h"
#include "Edit/DevelopSettingsStore.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "EditWindowTesting.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/DIBManager.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace DevelopSettingsDialogsWindowTest_cpp {
namespace {
namespace {

// These tests drive the develop preset dialogs with simulated mouse and keyboard input, each on a
// freshly created develop page. A modal dialog blocks the command that opens it, so a test first
// queues its steps with WhileOpen and then runs the command; the steps run inside the dialog's own
// loop, and the command returns once the dialog has closed. After that the test checks what was
// left on the clipboard, in the stored presets or in the list of questions asked. Input takes
// effect only as events are processed, so the steps wait with Pump for a visible result before
// they go on. The screenshot tests leave the closing of the dialog to WhileOpen.
const int g_manager = CDIBManager::CreateInstance();

// The T that runs modally on the screen now, or null.
template <class T>
T* OpenDialog() {
    // The cast comes first because IsModal belongs to dialogs, while the list holds frames as
    // well. A dialog that exists but is hidden, or is not running modally, does not count as open.
    const auto open = [](wxWindow* w) { return dynamic_cast<T*>(w) && static_cast<T*>(w)->IsModal() && w->IsShownOnScreen(); };
    const auto at = std::find_if(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), open);
    return at == wxTopLevelWindows.end() ? nullptr : static_cast<T*>(*at);
}

// Runs `steps` inside the modal loop of the T the next command opens, once it is on the screen;
// a dialog the steps leave open is closed with -1.
template <class T>
void WhileOpen(std::function<void(T&)> steps) {
    // Call this before the command that opens the dialog: the queued call is run by the loop that
    // the dialog starts. `steps` is copied because this function has returned by then, but
    // whatever the steps capture by reference must live until the command returns.
    wxTheApp->CallAfter([steps] {
        T* dialog = nullptr;
        const bool open = Pump([&] { return (dialog = OpenDialog<T>()) != nullptr; });
        EXPECT_TRUE(open) << "the dialog did not open";
        if (!open) return;
        dialog->Raise();
        steps(*dialog);
        // An ASSERT that fails inside the steps leaves only the steps, so this line still ends the
        // dialog and the command does not hang. The -1 is neither wxID_OK nor wxID_CANCEL.
        if (dialog->IsModal()) dialog->EndModal(-1);
    });
}

// A press of the mouse on the middle of `window`, as the X server delivers it.
void ClickOn(wxWindow* window) {
    wxUIActionSimulator mouse;
    // The target is in screen coordinates: a window at (100, 50) of size 80 x 24 is clicked at
    // (140, 62).
    mouse.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
    Pump([] { return true; }, 20);
    mouse.MouseClick();
}

// A press of the mouse on item `index` of `list`, and the wait until it is the selected one.
void ClickOnItem(wxListCtrl* list, long index) {
    wxRect r;
    ASSERT_TRUE(list->GetItemRect(index, r));
    wxUIActionSimulator mouse;
    // The item's rectangle is relative to the list, hence the conversion to screen coordinates.
    // The point lies 8 pixels in from the item's left edge, at half its height.
    mouse.MouseMove(list->ClientToScreen(r.GetPosition() + wxPoint(8, r.height / 2)));
    Pump([] { return true; }, 20);
    mouse.MouseClick();
    // The search from -1 gives the first selected item, so the wait ends when that item is
    // `index`.
    ASSERT_TRUE(Pump([&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == index; }));
}

// A child that is missing or of another type gives null and a recorded failure naming the id. The
// check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
template <class T>
T* Child(wxWindow* parent, int id) {
    auto* child = dynamic_cast<T*>(parent->FindWindow(id));
    EXPECT_NE(child, nullptr) << id;
    return child;
}

// `id` must name an existing child, as the found pointer is used at once.
bool Enabled(wxWindow* dialog, int id) { return dialog->FindWindow(id)->IsEnabled(); }

// A click on `field`, and the wait until the keys go there.
void FocusByClick(wxWindow* field) {
    // Simulated keys go to whichever window has the focus, so typing before the focus has arrived
    // would send them elsewhere.
    ClickOn(field);
    EXPECT_TRUE(Pump([&] { return wxWindow::FindFocus() == field; }));
}

// `text` typed into `field`; Return not pressed.
void TypeInto(wxWindow* field, const std::string& text) {
    // Nothing is cleared first: to replace a text, select it and then type. The keys may still be
    // on their way when this returns, so callers wait for the field's value or for a button that
    // follows it.
    FocusByClick(field);
    wxUIActionSimulator().Text(text.c_str());
}

// Holds a shown frame with a develop page in it, and answers message boxes in place of a user, so
// that a question cannot stop a test.
class DevelopSettingsDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            // The handler reads `answer` when a question comes up, so a test can change the reply
            // between two presses of the same button.
            questions.push_back(text);
            return answer;
        });
        frame = new wxFrame(nullptr, wxID_ANY, "develop dialogs", wxPoint(0, 0), wxSize(300, 520));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
        page = new CDevelopPage;  // the program's own storage and dialogs
        // The host is handed over before the page is created.
        page->GetTabInfo(nullptr, &host);
        ASSERT_TRUE(page->CreatePage(frame));
        page->SetSize(0, 0, 300, 480);
        page->Show();
        ASSERT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // The page goes before its frame, which would otherwise destroy it as a child and leave
        // this delete with a dangling pointer. If SetUp stopped before making the page, the
        // pointer is still null and the delete does nothing.
        delete page;
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        // Destroying a frame only marks it for deletion; idle processing carries the deletion out
        // before the next test starts.
        wxTheApp->ProcessIdle();
        // The handler holds this fixture's address, so it must not outlive the fixture.
        SetMessageBoxHandler(nullptr);
    }
    static void WritePreset(const std::wstring& name, const std::wstring& value) {
        // The value is stored as given, without a dialog. Tests use short markers such as "<old/>"
        // to see later whether a preset was overwritten.
        ASSERT_TRUE(CRegistryPresetKeys(kGlobalDevelopPresetsKey).WriteValue(name, value));
    }
    static std::wstring PresetValue(const std::wstring& name) {
        std::wstring value;
        // A preset that does not exist reads as "(none)", so a failed comparison shows that it was
        // missing.
        return CRegistryPresetKeys(kGlobalDevelopPresetsKey).ReadValue(name, value) ? value : L"(none)";
    }
    // The develop menu's item `command`, which must be there and enabled, chosen.
    void ChooseFromDevelopMenu(int command) {
        // The menu is built just to check that the user could choose the command; the command
        // itself is then run directly on the page. When it opens a dialog, this call returns after
        // the dialog has closed.
        const std::unique_ptr<wxMenu> menu = page->BuildDevelopMenu();
        const wxMenuItem* item = menu->FindItem(command);
        ASSERT_NE(item, nullptr) << command;
        ASSERT_TRUE(item->IsEnabled()) << command;
        page->RunDevelopCommand(command);
    }

    EditBundle bundle;
    ScratchSettings settings{"develop-dialogs"};
    wxFrame* frame = nullptr;
    CDevelopPage* page = nullptr;
    DevelopTestHost host;
    // The texts of the message boxes in the order they appeared; its size tells how often the user
    // was asked.
    std::vector<std::wstring> questions;
    int answer = IDOK;
};

TEST_F(DevelopSettingsDialogsTest, CopyPutsTheTickedGroupsOnTheClipboardAndCancelNothing) {
    WhileOpen<CDevelopCopySettingsDlg>([](CDevelopCopySettingsDlg& dialog) {
        EXPECT_FALSE(dialog.FindWindow(CDevelopSettingsDlgBase::kNameCombo)->IsShown());
        EXPECT_FALSE(dialog.FindWindow(CDevelopSettingsDlgBase::kNameLabel)->IsShown());
        for (int id : CDevelopSettingsDlgBase::kGroupBoxes) EXPECT_TRUE(Child<wxCheckBox>(&dialog, id)->GetValue());
        // Untick the crop and the rotation.
        for (int id : {27343, 27341}) {
            wxCheckBox* box = Child<wxCheckBox>(&dialog, id);
            ClickOn(box);
            // Waits until the click has taken effect before the pointer moves on to the next box.
            ASSERT_TRUE(Pump([&] { return !box->GetValue(); })) << id;
        }
        ClickOn(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(Pump([&] { return !dialog.IsModal(); }));
    });
    ChooseFromDevelopMenu(kCopySettingsCommand);
    CDevelopParams read;
    DevelopGroupSelection held;
    ASSERT_NE(ReadDevelopSettingsFromClipboard(&read, &held), 0);
    // The comparison starts from a default selection, in which the groups other than crop and
    // rotation have to be chosen already.
    DevelopGroupSelection expected;
    expected.chosen[kDevelopGroupCrop] = expected.chosen[kDevelopGroupRotation] = false;
    EXPECT_EQ(held, expected);

    // Cancel: the clipboard keeps what it had.
    wxTheClipboard->Open();
    // Without this the settings from the first copy would still be there, and the check after the
    // cancel could not tell whether the second dialog had written anything.
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    WhileOpen<CDevelopCopySettingsDlg>([](CDevelopCopySettingsDlg& dialog) {
        // The remembered groups come back.
        EXPECT_FALSE(Child<wxCheckBox>(&dialog, 27343)->GetValue());
        ClickOn(dialog.FindWindow(wxID_CANCEL));
        ASSERT_TRUE(Pump([&] { return !dialog.IsModal(); }));
    });
    ChooseFromDevelopMenu(kCopySettingsCommand);
    EXPECT_EQ(IsDevelopSettingsOnClipboard(), 0);
}

// OK needs both a name and at least one ticked group. The steps go through no name, a name without
// groups, both, an emptied name and both again, and look at the button each time.
TEST_F(DevelopSettingsDialogsTest, SaveFollowsTheBoxesAndTheNameAndWritesThePreset) {
    WritePreset(L"Portrait", L"<old/>");
    WhileOpen<CDevelopSaveSettingsDlg>([](CDevelopSaveSettingsDlg& dialog) {
        auto* combo = Child<wxComboBox>(&dialog, CDevelopSettingsDlgBase::kNameCombo);
        EXPECT_TRUE(combo->IsShown());
        // The list offers the one stored preset, Portrait.
        EXPECT_EQ(combo->GetCount(), 1u);
        EXPECT_FALSE(Enabled(&dialog, wxID_OK)) << "no name yet";
        ClickOn(dialog.FindWindow(CDevelopSettingsDlgBase::kSelectNone));
        // One group's box stands for the rest in this wait for the click on the select-none button
        // to take effect.
        ASSERT_TRUE(Pump([&] { return !Child<wxCheckBox>(&dialog, 27326)->GetValue(); }));
        TypeInto(combo, "Mine");
        ASSERT_TRUE(Pump([&] { return combo->GetValue() == "Mine"; }));
        EXPECT_FALSE(Enabled(&dialog, wxID_OK)) << "no group checked";
        ClickOn(Child<wxCheckBox>(&dialog, 27343));  // the crop
        ASSERT_TRUE(Pump([&] { return Enabled(&dialog, wxID_OK); }));
        // Emptying the name disables OK again.
        FocusByClick(combo);
        combo->SelectAll();
        wxUIActionSimulator keys;
        // With the whole text selected, one backspace removes all of "Mine".
        keys.Char(WXK_BACK);
        ASSERT_TRUE(Pump([&] { return combo->GetValue().empty(); }));
        EXPECT_FALSE(Enabled(&dialog, wxID_OK));
        keys.Text("Mine");
        ASSERT_TRUE(Pump([&] { return Enabled(&dialog, wxID_OK); }));
        ClickOn(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(Pump([&] { return !dialog.IsModal(); }));
    });
    ChooseFromDevelopMenu(kSavePresetCommand);
    CDevelopParams read;
    DevelopGroupSelection held;
    ASSERT_NE(ReadGlobalDevelopPreset(L"Mine", &read, &held), 0);
    DevelopGroupSelection crop;
    crop.SetAll(false);
    crop.chosen[kDevelopGroupCrop] = true;
    EXPECT_EQ(held, crop);
    // "Mine" is a new name, so there was nothing to ask about replacing.
    EXPECT_TRUE(questions.empty());
}

TEST_F(DevelopSettingsDialogsTest, SavingOverAPresetAsksOnceAndCancelKeepsTheDialogOpen) {
    WritePreset(L"Portrait", L"<old/>");
    WritePreset(L"Sunset", L"<old/>");
    // No preset is called "Sun", yet the dialog is expected to offer "Sunset", the stored name
    // that starts with it.
    page->Core().ApplyPreset(L"Sun");  // the remembered name
    WhileOpen<CDevelopSaveSettingsDlg>([this](CDevelopSaveSettingsDlg& dialog) {
        auto* combo = Child<wxComboBox>(&dialog, CDevelopSettingsDlgBase::kNameCombo);
        EXPECT_EQ(combo->GetValue(), "Sunset");
        EXPECT_TRUE(Enabled(&dialog, wxID_OK));
        // Set before the click, because the question comes up while that click is being handled.
        answer = IDCANCEL;
        ClickOn(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(Pump([&] { return questions.size() == 1; }));
        // The condition is never met, so the wait runs its full length. The question is recorded
        // before the dialog acts on the reply, so checking at once could find it open simply
        // because it had not closed yet.
        Pump([] { return false; }, 50);  // the dialog would close within these rounds
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(combo->GetValue(), "Sunset");
        answer = IDOK;
        ClickOn(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(Pump([&] { return !dialog.IsModal(); }));
    });
    ChooseFromDevelopMenu(kSavePresetCommand);
    // One question for each press of OK: the first answered with Cancel, the second with OK.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_NE(PresetValue(L"Sunset"), L"<old/>");
    EXPECT_EQ(PresetValue(L"Portrait"), L"<old/>");
}

TEST_F(DevelopSettingsDialogsTest, AGroupsSaveAsksOnlyTheNameAndRefusesAPath) {
    auto* tune = dynamic_cast<CDevelopTuneTab*>(page->GetTabWindow(kTuneTab));
    ASSERT_NE(tune, nullptr);
    CDevelopGroup* group = tune->GetGroup();
    ASSERT_NE(group, nullptr);
    const std::unique_ptr<wxMenu> menu = group->BuildPresetsMenu();
    ASSERT_NE(menu->FindItem(CDevelopGroup::kSavePresetCommand), nullptr);
    ASSERT_TRUE(menu->FindItem(CDevelopGroup::kSavePresetCommand)->IsEnabled());
    // Set inside the steps and checked after the command, so the test also fails if the steps
    // never got as far as the refusal.
    bool refusedStayedOpen = false;
    WhileOpen<CDevelopSaveSettingsGroupDlg>([&](CDevelopSaveSettingsGroupDlg& dialog) {
        EXPECT_EQ(dialog.title, group->Title());
        EXPECT_EQ(dialog.presetKey, kGroupDevelopPresetsKey);
        auto* combo = Child<wxComboBox>(&dialog, CDevelopSaveSettingsGroupDlg::kNameCombo);
        EXPECT_FALSE(Enabled(&dialog, wxID_OK));
        // The C++ literal stands for Warm\Cold, with a single backslash.
        TypeInto(combo, "Warm\\Cold");
        // OK is enabled for this name too: the separator is refused when the button is pressed,
        // not while typing.
        ASSERT_TRUE(Pump([&] { return Enabled(&dialog, wxID_OK); }));
        ClickOn(dialog.FindWindow(wxID_OK));
        Pump([] { return false; }, 50);
        EXPECT_TRUE(dialog.IsModal()) << "a name with a separator is refused";
        refusedStayedOpen = dialog.IsModal();
        FocusByClick(combo);
        combo->SelectAll();
        wxUIActionSimulator keys;
        // Typing over the selection replaces the refused name, so no backspace is needed.
        keys.Text("Warm");
        ASSERT_TRUE(Pump([&] { return combo->GetValue() == "Warm"; }));
        keys.Char(WXK_RETURN);  // the default button
        ASSERT_TRUE(Pump([&] { return !dialog.IsModal(); }));
    });
    group->RunPresetsCommand(CDevelopGroup::kSavePresetCommand);
    EXPECT_TRUE(refusedStayedOpen);
    // Exactly one name is stored under the group's title, so the refused one left nothing behind.
    EXPECT_EQ(DevelopPresetNames(kGroupDevelopPreset, group->Title()), std::vector<std::wstring>{L"Warm"});
    EXPECT_EQ(group->GetLastPresetName(), L"Warm");
}

TEST_F(DevelopSettingsDialogsTest, ManageRefusesAShownNameInAnotherCaseThenRenamesAndDeletes) {
    WritePreset(L"Alpha", L"a");
    WritePreset(L"Beta", L"b");
    WritePreset(L"Gamma", L"c");
    const auto labels = [](wxListCtrl* list) {
        std::vector<std::wstring> out;
        for (long i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i).ToStdWstring());
        return out;
    };
    // Renames the selected item in place, so an item must be selected beforehand. It ends when the
    // edit field has gone, which happens for a refused name as well as an accepted one; the caller
    // reads the label to tell which.
    const auto editTo = [](CDevelopManagePresetsDlg& dialog, const std::string& text) {
        ClickOn(dialog.FindWindow(CDevelopManagePresetsDlg::kRename));
        wxTextCtrl* edit = nullptr;
        // The edit field is created by the click on Rename, so its pointer is fetched anew in each
        // round until it exists and is visible.
        ASSERT_TRUE(Pump([&] { return (edit = dialog.List()->GetEditControl()) && edit->IsShownOnScreen(); }));
        ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == edit; }));
        edit->SelectAll();
        wxUIActionSimulator keys;
        keys.Text(text.c_str());
        ASSERT_TRUE(Pump([&] { return edit->GetValue() == wxString(text); }));
        keys.Char(WXK_RETURN);
        ASSERT_TRUE(Pump([&] { return !dialog.List()->GetEditControl(); }));
    };
    WhileOpen<CDevelopManagePresetsDlg>([&](CDevelopManagePresetsDlg& dialog) {
        wxListCtrl* list = dialog.List();
        EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
        EXPECT_TRUE(list->HasFlag(wxLC_NO_HEADER));
        // The dialog opens with its first item selected.
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        // The second item, renamed to the first's name in another case: refused, the label stays.
        ClickOnItem(list, 1);
        editTo(dialog, "ALPHA");
        EXPECT_EQ(list->GetItemText(1), "Beta");
        // The refusal left the second item selected, so Rename can be pressed again without
        // another click in the list.
        editTo(dialog, "Blue");
        EXPECT_EQ(list->GetItemText(1), "Blue");
        // Delete the third: the list keeps two and selects the last.
        ClickOnItem(list, 2);
        ClickOn(dialog.FindWindow(CDevelopManagePresetsDlg::kDelete));
        ASSERT_TRUE(Pump([&] { return list->GetItemCount() == 2; }));
        // Gamma at index 2 is gone, so the selection moves to index 1, now the last item.
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
        ClickOn(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(Pump([&] { return !dialog.IsModal(); }));
    });
    ChooseFromDevelopMenu(kManagePresetsCommand);
    std::vector<std::wstring> names = GlobalDevelopPresetNames();
    // Sorted so that the check does not depend on the order in which the names are returned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"Blue"}));
    // Beta's value is found under the new name: a rename keeps the preset's content.
    EXPECT_EQ(PresetValue(L"Blue"), L"b");
    EXPECT_TRUE(questions.empty());
}

// The dialog's client area once two captures in a row agree, the pointer away from its buttons.
wxImage SettledShot(wxDialog& dialog) {
    // The pointer is parked 40 pixels beyond the bottom right corner, so that no button is drawn
    // in its hover state.
    wxUIActionSimulator().MouseMove(dialog.GetScreenRect().GetBottomRight() + wxPoint(40, 40));
    wxImage shot;
    EXPECT_TRUE(Pump([&] {
        dialog.Refresh();
        dialog.Update();
        // The rectangle starts at the client area's origin, which leaves the window's title bar
        // and border out of the picture.
        const wxImage next =
            CaptureScreenArea(wxRect(dialog.GetScreenPosition() + dialog.GetClientAreaOrigin(), dialog.GetClientSize()));
        // The first round can't settle, as `shot` is still empty, so at least two captures are
        // made. The sizes must agree before the bytes are compared, or the comparison could run
        // past the end of the older capture. At 3 bytes a pixel, a 400 x 300 client area means
        // 360,000 bytes.
        const bool settled = next.IsOk() && shot.IsOk() && next.GetSize() == shot.GetSize() &&
                             std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                        shot.GetData());
        shot = next;
        return settled;
    }));
    return shot;
}

TEST_F(DevelopSettingsDialogsTest, TheCopyDialogMatchesItsReference) {
    LetToolkitFollowUiColorScheme();  // as the program does: the dialogs take the scheme's form
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        // The scheme is applied before the command, so that the dialog is created in it.
        ApplyUiColorScheme(scheme);
        const std::string name = std::string("develop-copy-settings") + (scheme == 0 ? "-light" : "-dark");
        WhileOpen<CDevelopCopySettingsDlg>([&](CDevelopCopySettingsDlg& dialog) {
            const wxImage shot = SettledShot(dialog);
            KeepShot(shot, name);
            // The steps end here with the dialog still open; WhileOpen closes it, and the next
            // scheme gets a new one.
            EXPECT_TRUE(MatchesReference(shot, name));
        });
        ChooseFromDevelopMenu(kCopySettingsCommand);
    }
    // Puts the light scheme back for whatever test runs next in this process.
    ApplyUiColorScheme(0);
}

// The save, group-save and manage dialogs as the commands open them, left for a person to look at
// in both schemes.
TEST_F(DevelopSettingsDialogsTest, TheNameAndManageDialogsOpenInBothSchemes) {
    WritePreset(L"Portrait", L"p");
    WritePreset(L"Sunset", L"s");
    page->Core().ApplyPreset(L"Sun");
    auto* tune = dynamic_cast<CDevelopTuneTab*>(page->GetTabWindow(kTuneTab));
    ASSERT_NE(tune, nullptr);
    LetToolkitFollowUiColorScheme();
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        // One flag for each dialog, set after its picture is kept, so a command that opened
        // nothing shows up as a failure.
        bool seen[3] = {};
        WhileOpen<CDevelopSaveSettingsDlg>([&](CDevelopSaveSettingsDlg& d) { KeepShot(SettledShot(d), "develop-save-settings" + suffix), seen[0] = true; });
        ChooseFromDevelopMenu(kSavePresetCommand);
        WhileOpen<CDevelopSaveSettingsGroupDlg>([&](CDevelopSaveSettingsGroupDlg& d) { KeepShot(SettledShot(d), "develop-save-group" + suffix), seen[1] = true; });
        tune->GetGroup()->RunPresetsCommand(CDevelopGroup::kSavePresetCommand);
        WhileOpen<CDevelopManagePresetsDlg>([&](CDevelopManagePresetsDlg& d) { KeepShot(SettledShot(d), "develop-manage-presets" + suffix), seen[2] = true; });
        ChooseFromDevelopMenu(kManagePresetsCommand);
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    }
    ApplyUiColorScheme(0);
    // Portrait and Sunset are still the only global presets, so neither the save dialog nor the
    // manage dialog changed their number when closed with -1.
    EXPECT_EQ(GlobalDevelopPresetNames().size(), 2u) << "closed without OK: nothing written";
}

}  // namespace
}  // namespace
}  // namespace DevelopSettingsDialogsWindowTest_cpp
