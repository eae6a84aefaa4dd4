// The filter host dialog on the screen with a test sheet and a host that logs its calls and runs
// the dialog's timers as the edit manager does: its buttons, timers, keys, scrolling, tall layout,
// preview bar memory and pictures in both layouts; and the small filter dialogs and controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/dataobj.h>
#include <wx/clipbrd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "Edit/PreviewBarMemory.h"
#include "EditUI/EditPanelDlg.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterDlg.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/SmallFilterDialogs.h"
#include "EditUI/TabFilterPage.h"
#include "EditUI/TabFilterSheet.h"
#include "FakeFilterHost.h"
#include "TestFilterSheet.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ProgramTesting/ScreenArea.h"
#include "EditWindowTesting.h"
#include "ReferenceImage.h"
#include "PreviewBarValues.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace FilterDlgTest_cpp {
namespace {

using namespace filterhost;

namespace {

// The dialog's design client size.
const wxSize kDesign(FilterHostTemplate::Default().client.right, FilterHostTemplate::Default().client.bottom);



// A group that is its own sheet; its defaults are the group's preview bar defaults.
class Sheet : public testsheet::TestSheet {
public:
    // The titles are moved into the base together with the name and flags; the two preview bar
    // values stay here. The defaults describe a group whose bar starts hidden, so a test that
    // wants it shown passes a state of 1 and a zoom, as the NOISE and SHARPEN rows do with 1 and
    // 17.
    Sheet(FakeFilterHost* host, const wchar_t* name, std::vector<std::wstring> titles, uint32_t flags = 0, int barState = 0,
          int zoom = 999999)
        : TestSheet(host, name, std::move(titles), flags), barState(barState), zoom(zoom) {}
    // Asked for when nothing is stored for the group: a fresh registry folder and a state of 1
    // make RestorePreviewBar show the bar and return 1.
    int GetDefaultPreviewBarState() override { return barState; }
    int GetDefaultZoomLevel() override { return zoom; }
    int GetHelpId() override { return 4711; }
    int barState, zoom;
};

// The manager's side as the dialog sees it: every call logged; the queued commands start the
// dialog's timers as the manager does, and FilterImage kills the timer it ran unless busy.
class Host : public FakeFilterHost {
public:
    // Set by SetUp once the dialog's window exists. The methods that start or kill timers use it
    // directly, so it has to be set before a button or timer can reach them; SetFilterInfo alone
    // checks it for null.
    CFilterDlg* dialog = nullptr;
    // Test switches: mode 1 makes the host a develop host, which gets no Refresh after an undo; a
    // nonzero busy leaves timers running in FilterImage; barZoom is the level the dialog reads
    // back, and so the one that ends up in the registry.
    int mode = 0, barZoom = 23, busy = 0;
    std::wstring undoText = L"Brightness", helpPath;
    // Runs inside CancelFilter, while the dialog is still in its own cancel handler, so a test can
    // act at exactly that moment.
    std::function<void()> onCancel;

    // The log is the base's, and the base writes its own entries there too (Refresh, SetEKeyState,
    // OnKeyPlus). One list therefore holds the order across both classes, and tests can compare it
    // whole.
    void Note(std::string s) { log.push_back(std::move(s)); }
    // Compares whole entries, so "FilterImage(1)" does not count "FilterImage(19)" or
    // "FilterImage(10)".
    int Count(const std::string& s) const { return int(std::count(log.begin(), log.end(), s)); }

    // The base keeps the info first; then the flag bit is turned into a plain 1 or 0 for the
    // dialog, which is what makes it 90 pixels taller for groups with kFirstOption.
    void SetFilterInfo(FilterInfo info, int apply) override {
        FakeFilterHost::SetFilterInfo(info, apply);
        if (dialog) dialog->SetOptions((info.flags & FilterInfo::kFirstOption) ? 1 : 0, 0);
    }
    int GetMode() override { return mode; }
    bool IsBusy() override { return busy != 0; }
    // The comma expression logs the call and then returns 1. ShowPreviewBar is written the same
    // way.
    int ApplyFilter(int keepOpen) override { return Note("ApplyFilter(" + std::to_string(keepOpen) + ")"), 1; }
    // Applies nothing itself: 0 starts timer 2 and any other value timer 3, both after 30 ms. The
    // run is then seen as FilterImage(2) or FilterImage(3), after the button's handler has
    // returned.
    void ScheduleApply(int second) override {
        Note("ScheduleApply(" + std::to_string(second) + ")");
        dialog->SetTimer(second ? 3 : 2, 30);
    }
    void FilterImage(int timer) override {
        Note("FilterImage(" + std::to_string(timer) + ")");
        // A dialog timer repeats until it is killed. While busy is set it is left alone and comes
        // again; the first call that finds busy at 0 ends it.
        if (!busy) dialog->KillTimer(timer);
    }
    // Logged before the callback, so whatever the callback causes stands after "CancelFilter" in
    // the log.
    void CancelFilter() override {
        Note("CancelFilter");
        if (onCancel) onCancel();
    }
    void CancelDevelop() override { Note("CancelDevelop"); }
    const wchar_t* GetUndoText() override { return undoText.c_str(); }
    const wchar_t* GetRedoText() override { return L"Levels"; }
    // An empty path is handed out as null, which is how the dialog learns that there is no help
    // and keeps its help button disabled.
    const wchar_t* GetHelpFilePath() override { return helpPath.empty() ? nullptr : helpPath.c_str(); }
    int ShowPreviewBar(int show) override { return Note("ShowPreviewBar(" + std::to_string(show) + ")"), 1; }
    // Not logged, so reading the zoom does not disturb the tests that compare the whole log.
    int GetPreviewBarZoom() override { return barZoom; }
    void SetPreviewBarZoom(int level) override { Note("SetPreviewBarZoom(" + std::to_string(level) + ")"); }
    // The three queued develop commands log nothing here. Each starts a timer of its own (6, 7 and
    // 10), and a test sees the command as FilterImage with that number when the timer fires.
    void PostPrevious() override { dialog->SetTimer(6, 25); }
    void PostNext() override { dialog->SetTimer(7, 25); }
    void PostCopySettingsToHost() override { dialog->SetTimer(10, 50); }
    void DevelopPrimaryCommand() override { Note("DevelopPrimaryCommand"); }
    void DevelopRefresh(int a, int b) override { Note("DevelopRefresh(" + std::to_string(a) + "," + std::to_string(b) + ")"); }
    // Logs the step alone; the "Refresh(1)" expected after it in mode 0 is a separate call on the
    // host, as it is after Redo.
    void Undo() override { Note("Undo"); }
    void Redo() override { Note("Redo"); }
};

// Each test gets a shown dialog in a frame, a logging host and a registry folder of its own, but
// no group: a test calls Open for that. Host and dialog are joined in both directions, by
// host.dialog in SetUp and by SetHost in Open.
struct FilterDlgTest : ::testing::Test {
    void SetUp() override {
        // mkdtemp writes the unique name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/lumvue-filterdlg-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        // The folder is named before the hives are closed, so that what is opened from here on
        // belongs to this test and values stored by an earlier one cannot be read.
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        // Starts each test from the light scheme, whatever scheme the test before it ended with.
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "filter host", wxPoint(0, 0), wxSize(360, 620));
        // The dialog, the frame's only child, fills its client area: the template's size.
        frame->SetClientSize(kDesign);
        wxTheApp->SetTopWindow(frame);
        // Made with new and given to the frame as a child: destroying the frame deletes it, so
        // nothing here deletes the dialog itself.
        dialog = new CFilterDlg;
        ASSERT_TRUE(dialog->Create(frame));
        dialog->SetSize(wxRect(wxPoint(0, 0), kDesign));
        host.dialog = dialog;
        // One step each way, so that undo and redo are enabled and can be clicked; with a count of
        // 0 the button is disabled and has an empty tooltip.
        host.undoCount = 1;
        host.redoCount = 1;
        frame->Show();
        // The tests click with the real pointer, which needs the dialog on the screen and not just
        // created.
        ASSERT_TRUE(Pump([&] { return dialog->IsShownOnScreen(); }));
    }
    // The order matters: the dialog lets go of its sheet before the sheets are freed, the windows
    // go before the registry is closed, and the hives are closed before their folder is removed.
    void TearDown() override {
        dialog->ReleaseFilter();
        sheets.clear();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        // Destroying a frame only queues it for deletion; the idle pass carries that out, so the
        // frame and its dialog are gone before the folder is.
        wxTheApp->ProcessIdle();
        registry::CloseHives();
        std::filesystem::remove_all(dir);
        unsetenv("LUMVUE_REGISTRY_DIR");
        ResetUiColorSchemeForTesting();
    }
    // Replaces the current group. The old sheet is released first but stays in `sheets` until
    // TearDown, so a pointer from an earlier Open remains valid. The host is set before the
    // filter, since taking the filter makes the dialog talk to it. The caller does not own the
    // returned sheet.
    Sheet* Open(const wchar_t* name, std::vector<std::wstring> titles, uint32_t flags = 0, int barState = 0,
                int zoom = 999999) {
        dialog->ReleaseFilter();
        sheets.push_back(std::make_unique<Sheet>(&host, name, std::move(titles), flags, barState, zoom));
        dialog->SetHost(&host);
        dialog->SetFilter(sheets.back().get());
        return sheets.back().get();
    }
    // Moves the real pointer to the middle of the button and clicks. It returns without waiting
    // for the handler, so the caller has to pump events before looking at the log.
    void Click(int id) {
        CVykButtonST* button = dialog->GetButton(id);
        wxUIActionSimulator mouse;
        mouse.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
        // Gives the button a turn of the event loop to notice the pointer before the press comes.
        Pump([] { return true; });
        mouse.MouseClick();
    }
    // Any matching entry ends the wait, an older one too. Clear the log first, or wait for text it
    // cannot hold yet: the second toggle waits for "ShowPreviewBar(0)" while the log holds the
    // call with 1.
    bool ClickAndWait(int id, const std::string& logged) {
        Click(id);
        return Pump([&] { return host.Count(logged) > 0; });
    }
    // The timers already started have fired: a later sentinel timer came.
    bool WaitPastTimers(int sentinelMs = 150) {
        // Timer 19 belongs to no command of the host. At 150 ms it comes well after the host's
        // delays of 25, 30 and 50 ms, so a timer that wrongly fired twice would be in the log by
        // then. With busy set it would keep repeating.
        dialog->SetTimer(19, sentinelMs);
        return Pump([&] { return host.Count("FilterImage(19)") > 0; });
    }
    // Gives -1 where nothing has been stored, which the tests use to tell "never saved" from a
    // saved 0.
    static long long Stored(const wchar_t* group, const wchar_t* name) { return StoredPreviewBarValue(group, name); }

    // The first member, so it is built before the others and destroyed after them; the dialog is
    // created later still, in SetUp.
    EditBundle bundle;
    std::filesystem::path dir;
    wxFrame* frame = nullptr;
    CFilterDlg* dialog = nullptr;
    Host host;
    // Declared after the host the sheets point to, so they are destroyed before it even if
    // TearDown did not clear them. The vector holds pointers, so growing it does not move a sheet.
    std::vector<std::unique_ptr<Sheet>> sheets;
};

}  // namespace

TEST_F(FilterDlgTest, ApplyAndCloseSavesTheBarThenAppliesOnceFromTimerTwo) {
    Open(L"Colour", {L"Brightness", L"Levels"});
    host.Clear();
    ASSERT_TRUE(ClickAndWait(kApply, "FilterImage(2)"));
    // Without this wait the counts of 1 would be read right after the first firing and could not
    // show a second one.
    ASSERT_TRUE(WaitPastTimers());
    EXPECT_EQ(host.Count("ScheduleApply(0)"), 1);
    EXPECT_EQ(host.Count("FilterImage(2)"), 1);
    // The handler itself ran nothing: the apply came after the schedule.
    EXPECT_LT(std::find(host.log.begin(), host.log.end(), "ScheduleApply(0)"),
              std::find(host.log.begin(), host.log.end(), "FilterImage(2)"));
    EXPECT_EQ(host.Count("ApplyFilter(0)"), 0);
    // The bar was hidden, so the saved state is 0; without a save this would read -1.
    EXPECT_EQ(Stored(L"Colour", L"PreviewBarState"), 0);
    EXPECT_FALSE(dialog->IsTimerRunning(2));
}

TEST_F(FilterDlgTest, ATimerThatCameDuringARunFiresAgainUntilTheManagerTakesIt) {
    Open(L"Colour", {L"Brightness"});
    host.Clear();
    host.busy = 1;
    dialog->SetTimer(1, 10);
    // Two firings while busy show that the timer goes on by itself and that nobody started it
    // anew.
    ASSERT_TRUE(Pump([&] { return host.Count("FilterImage(1)") >= 2; }));
    host.busy = 0;
    // No events run between clearing busy and this count, so no firing can slip in between.
    const int seen = host.Count("FilterImage(1)");
    ASSERT_TRUE(Pump([&] { return !dialog->IsTimerRunning(1) && host.Count("FilterImage(1)") > seen; }));
    ASSERT_TRUE(WaitPastTimers());
    // Exactly one more: the firing that found the manager free also killed the timer.
    EXPECT_EQ(host.Count("FilterImage(1)"), seen + 1);
}

// Each row clicks one button and compares the whole log, so an extra call fails the test just as a
// missing or misplaced one does.
TEST_F(FilterDlgTest, CancelUndoRedoAndToggleReachTheHost) {
    Open(L"Colour", {L"Brightness"});
    struct Row {
        int mode;
        int button;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {0, kUndo, {"Undo", "Refresh(1)"}},
        {0, kRedo, {"Redo", "Refresh(1)"}},
        {1, kUndo, {"Undo"}},  // the develop host renders itself
        {0, kCancel, {"CancelFilter"}},
    };
    for (const Row& row : rows) {
        host.mode = row.mode;
        // The host is handed over again after its mode has changed; the same is done after the
        // loop when the mode goes back to 0.
        dialog->SetHost(&host);
        // A row may leave the dialog without a group; then the buttons need a new one before they
        // can be clicked.
        if (!dialog->GetFilter()) Open(L"Colour", {L"Brightness"});
        host.Clear();
        ASSERT_TRUE(ClickAndWait(row.button, row.calls.front())) << row.button;
        // The wait above ends at the row's first call; this lets the ones that follow it, such as
        // "Refresh(1)", arrive before the comparison.
        Pump([] { return true; });
        EXPECT_EQ(host.log, row.calls) << row.button;
    }
    host.mode = 0;
    dialog->SetHost(&host);
    Open(L"Colour", {L"Brightness"});
    // The toggle shows the bar at the stored zoom and keeps its state; unchecked it hides it and
    // leaves the zoom level as it was.
    host.Clear();
    ASSERT_TRUE(ClickAndWait(kPreviewToggle, "ShowPreviewBar(1)"));
    // The level sent to the bar is the sheet's default, as no zoom is stored for the group yet.
    // The 23 found in the registry afterwards is what GetPreviewBarZoom returned.
    EXPECT_EQ(host.log, (std::vector<std::string>{"ShowPreviewBar(1)", "SetPreviewBarZoom(999999)"}));
    EXPECT_EQ(Stored(L"Colour", L"PreviewBarState"), 1);
    EXPECT_EQ(Stored(L"Colour", L"PreviewBarZoomLevel"), 23);
    // A level different from the stored 23, so that a save of the zoom while hiding the bar would
    // show.
    host.barZoom = 40;
    ASSERT_TRUE(ClickAndWait(kPreviewToggle, "ShowPreviewBar(0)"));
    EXPECT_EQ(Stored(L"Colour", L"PreviewBarState"), 0);
    EXPECT_EQ(Stored(L"Colour", L"PreviewBarZoomLevel"), 23);
}

TEST_F(FilterDlgTest, PreviewBarMemoryRestoresDefaultsAndSuppressedSavesWriteNothing) {
    struct Row {
        const wchar_t* group;
        int state, zoom;
        int restored;
        std::vector<std::string> calls;
    };
    // A group whose default state is 0 just hides the bar, and its zoom is not sent. With state 1
    // the bar is shown and the zoom of 17 is expected twice after it.
    const Row rows[] = {
        {L"Colour", 0, 999999, 0, {"ShowPreviewBar(0)"}},
        {L"NOISE", 1, 17, 1, {"ShowPreviewBar(1)", "SetPreviewBarZoom(17)", "SetPreviewBarZoom(17)"}},
        {L"SHARPEN", 1, 17, 1, {"ShowPreviewBar(1)", "SetPreviewBarZoom(17)", "SetPreviewBarZoom(17)"}},
    };
    for (const Row& row : rows) {
        Open(row.group, {L"Page"}, 0, row.state, row.zoom);
        // Opening the group already makes calls on the host; they are dropped so that the log
        // holds those of RestorePreviewBar alone.
        host.Clear();
        EXPECT_EQ(dialog->RestorePreviewBar(), row.restored);
        EXPECT_EQ(host.log, row.calls);
        EXPECT_EQ(dialog->GetButton(kPreviewToggle)->GetCheck(), row.state);
        // Restoring writes nothing.
        EXPECT_EQ(Stored(row.group, L"PreviewBarState"), -1);
    }
    // A cancel saves once before it ends the filter; what the end saves meanwhile is dropped.
    Open(L"NOISE", {L"Page"}, 0, 1, 17);
    // The box is checked before the cancel, so the cancel's own save has to leave a 1.
    dialog->SetPreviewBarChecked(1, 0);
    // Plays a manager that changes and saves the bar while it ends the filter. If this inner save
    // got through, the registry would hold 0 and not the 1 expected below.
    host.onCancel = [&] {
        dialog->SetPreviewBarChecked(0, 0);
        dialog->SavePreviewBarState();
    };
    ASSERT_TRUE(ClickAndWait(kCancel, "CancelFilter"));
    EXPECT_EQ(Stored(L"NOISE", L"PreviewBarState"), 1);
    host.onCancel = nullptr;
}

TEST_F(FilterDlgTest, DevelopLayoutQueuesItsCommandsOnceEach) {
    Open(L"DEVELOP", {L"Develop"});
    dialog->SetDevelopLayout(1);
    Pump([] { return true; });
    for (int id : kDevelopButtons) EXPECT_TRUE(dialog->GetButton(id)->IsShown()) << id;
    for (int id : kEditButtons) EXPECT_FALSE(dialog->GetButton(id)->IsShown()) << id;
    // The develop buttons form one row: every top edge is compared with that of the apply button.
    const int y = dialog->GetButton(kDevelopApply)->GetPosition().y;
    for (int id : kDevelopButtons) EXPECT_EQ(dialog->GetButton(id)->GetPosition().y, y) << id;
    EXPECT_EQ(dialog->GetButton(kDevelopApply)->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    host.Clear();
    // Three commands are queued close together. Each has its own timer, so none may replace
    // another or run twice.
    Click(kDevelopA);
    Pump([] { return true; });
    Click(kDevelopB);
    Pump([] { return true; });
    dialog->RunDevelopMenuCommand(kMenuQueueC);
    ASSERT_TRUE(Pump([&] { return host.Count("FilterImage(6)") && host.Count("FilterImage(7)") && host.Count("FilterImage(10)"); }));
    // All three have fired once by now; waiting past the sentinel gives a repeat the time to show
    // before the counts are checked.
    ASSERT_TRUE(WaitPastTimers());
    for (const char* fired : {"FilterImage(6)", "FilterImage(7)", "FilterImage(10)"}) EXPECT_EQ(host.Count(fired), 1) << fired;
    // The develop group's menu never offers the secondary command, and greys the settings'
    // hand-over that no host takes.
    std::unique_ptr<wxMenu> menu = dialog->MakeDevelopMenu();
    // The menu comes back in a unique_ptr and is never popped up here, so its items can be
    // examined without a modal menu loop. The copy command is greyed in it although
    // RunDevelopMenuCommand has just run that command directly.
    ASSERT_TRUE(menu);
    for (int command : {kMenuPrimary, kMenuQueueC, kMenuImage}) EXPECT_NE(menu->FindItem(command), nullptr) << command;
    EXPECT_EQ(menu->FindItem(kMenuSecondary), nullptr);
    EXPECT_TRUE(menu->IsEnabled(kMenuPrimary));
    EXPECT_TRUE(menu->IsEnabled(kMenuImage));
    EXPECT_FALSE(menu->IsEnabled(kMenuQueueC));
    // With the secondary command left out, a separator must not end up as the last item.
    EXPECT_FALSE(menu->FindItemByPosition(menu->GetMenuItemCount() - 1)->IsSeparator()) << "nothing below it";
    host.Clear();
    ASSERT_TRUE(ClickAndWait(kDevelopCancel, "CancelDevelop"));
    // Back to the edit layout, so that TearDown releases the group in the layout the dialog
    // started with.
    dialog->SetDevelopLayout(0);
}

TEST_F(FilterDlgTest, APagesButtonWithTheSameIdIsNotTheDialogs) {
    Sheet* sheet = Open(L"Colour", {L"Brightness"});
    // Command events climb from a control through its parents, so a click on this button reaches
    // the dialog with the id of its own cancel button. The id alone cannot tell them apart; the
    // event's object can.
    auto* own = new wxButton(sheet->pages[0].get(), kCancel, "Page's own");
    host.Clear();
    wxCommandEvent click(wxEVT_BUTTON, kCancel);
    click.SetEventObject(own);
    // Handled before the call returns, so the log can be read at once without pumping.
    own->ProcessWindowEvent(click);
    EXPECT_EQ(host.Count("CancelFilter"), 0);
    own->Destroy();
}

TEST_F(FilterDlgTest, ApplyMessageCountsOnlyWhileShown) {
    Open(L"Colour", {L"Brightness"});
    // Sends the message straight to the dialog's handler, with the value in the event's extra
    // long. The handling is finished on return.
    auto send = [&](long lParam) {
        wxCommandEvent event(EVT_FILTER_HOST_APPLY, kFilterHostApplyMessage);
        event.SetExtraLong(lParam);
        dialog->GetEventHandler()->ProcessEvent(event);
    };
    host.Clear();
    dialog->Hide();
    // Hidden, the dialog ignores the message. The same call after Show applies, which proves that
    // visibility makes the difference.
    send(1);
    EXPECT_TRUE(host.log.empty());
    dialog->Show();
    send(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"ApplyFilter(1)"}));
    dialog->SetDevelopLayout(1);
    host.Clear();
    send(0);
    // In the develop layout the same message goes to DevelopRefresh and no longer to ApplyFilter.
    EXPECT_EQ(host.log, (std::vector<std::string>{"DevelopRefresh(1,0)"}));
    dialog->SetDevelopLayout(0);
}

TEST_F(FilterDlgTest, HeldEKeySendsOneStateChangeEachWay) {
    Open(L"Colour", {L"Brightness"});
    CVykButtonST* apply = dialog->GetButton(kApply);
    apply->SetFocus();
    host.Clear();
    // The events are built by hand because the repeat flag has to be set exactly; a simulated key
    // held down would depend on the desktop's repeat settings.
    auto key = [&](wxEventType type, bool repeat) {
        wxKeyEvent event(type);
        event.m_keyCode = 'E';
        event.m_isRepeat = repeat;
        event.SetEventObject(apply);
        apply->GetEventHandler()->ProcessEvent(event);
    };
    key(wxEVT_CHAR_HOOK, false);
    for (int i = 0; i < 3; ++i) key(wxEVT_CHAR_HOOK, true);
    key(wxEVT_KEY_UP, false);
    // Five key events give two state changes, each followed by one refresh. If the three repeats
    // counted as well, there would be ten entries and not four.
    EXPECT_EQ(host.log, (std::vector<std::string>{"SetEKeyState(1)", "Refresh(1)", "SetEKeyState(0)", "Refresh(1)"}));
}

// A dialog shorter than its design shows its scroll bar at its right edge, outside the buttons'
// and the sheet's places; the bar's codes and the wheel move everything in 4-pixel units within
// the range, and a layout that leaves the size as it was keeps the place; the next group and a
// dialog as tall as its design start at the top, the latter without the bar.
TEST_F(FilterDlgTest, AShorterDialogScrollsInFourPixelUnitsAndGrowingBackResets) {
    Open(L"Colour", {L"Brightness"});
    // The unscrolled place of the button; every later position is checked against it.
    const int top = dialog->GetButton(kApply)->GetPosition().y;
    wxScrollBar* bar = dialog->GetScrollBar();
    EXPECT_FALSE(bar->IsShown());
    dialog->SetSize(kDesign.x + 12, kDesign.y - 60);
    ASSERT_TRUE(Pump([&] { return dialog->GetClientSize().y <= kDesign.y - 60; }));
    // Units of 4 pixels: a client area 60 pixels short gives 60 / 4 = 15 positions below the top.
    const int range = (kDesign.y - dialog->GetClientSize().y) / 4;
    EXPECT_EQ(dialog->Geometry().Range(), range);
    ASSERT_TRUE(Pump([&] { return bar->IsShownOnScreen(); }));
    // GetRight is the last column inside the rectangle, hence the width less one.
    EXPECT_EQ(bar->GetRect().GetRight(), dialog->GetClientSize().x - 1);
    EXPECT_EQ(bar->GetSize().y, dialog->GetClientSize().y);
    // A scroll bar's range includes its thumb, so the last position it can reach is the range less
    // the thumb size. That has to equal the dialog's own range.
    EXPECT_EQ(bar->GetRange() - bar->GetThumbSize(), range);
    for (int id : {kCancel, kApply, kHelp})
        EXPECT_LT(dialog->GetButton(id)->GetRect().GetRight(), bar->GetPosition().x) << id;
    EXPECT_LT(dialog->GetSheetWindow()->GetRect().GetRight(), bar->GetPosition().x);
    // Sends the bar's event directly to its handler. The position counts for the thumb codes; the
    // line, page, top and bottom codes leave it at 0.
    auto scroll = [&](wxEventType type, int position = 0) {
        wxScrollEvent event(type, bar->GetId(), position, wxVERTICAL);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
    };
    scroll(wxEVT_SCROLL_LINEDOWN);
    EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top - 4);
    EXPECT_EQ(bar->GetThumbPosition(), 1);
    // A size event of the size it has (a parent laying out again) keeps the place.
    wxSizeEvent sameSize(dialog->GetSize(), dialog->GetId());
    sameSize.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(sameSize);
    EXPECT_EQ(dialog->Geometry().Position(), 1);
    EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top - 4);
    scroll(wxEVT_SCROLL_PAGEDOWN);
    // One page is more than the whole range here, so the move stops at the end: with a range of 15
    // the button stands 4 * 15 = 60 pixels above its place.
    EXPECT_EQ(dialog->Geometry().Position(), range);
    EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top - 4 * range);
    // A thumb position far outside the range is held at the last unit.
    scroll(wxEVT_SCROLL_THUMBTRACK, 1000);
    EXPECT_EQ(dialog->Geometry().Position(), range);
    scroll(wxEVT_SCROLL_TOP);
    EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top);
    // A wheel notch down moves the desktop's lines, one unit each; up past the top stops there.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    // One notch: a rotation of -120 with a delta of 120, at 3 lines a notch, moves three units or
    // 12 pixels down. The minimum below covers a range shorter than that.
    wheel.m_wheelRotation = -120;
    wheel.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(dialog->Geometry().Position(), std::min(3, range));
    EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top - 4 * std::min(3, range));
    // Ten notches up would be 30 units; from position 3 the dialog stops at 0.
    wheel.m_wheelRotation = 1200;
    dialog->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(dialog->Geometry().Position(), 0);
    // The next group starts at the top.
    scroll(wxEVT_SCROLL_BOTTOM);
    // Scrolled to the bottom just before, so a place carried over from the old group would be
    // noticed.
    Open(L"Colour", {L"Levels"});
    EXPECT_EQ(dialog->Geometry().Position(), 0);
    EXPECT_EQ(bar->GetThumbPosition(), 0);
    EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top);
    scroll(wxEVT_SCROLL_BOTTOM);
    dialog->SetSize(kDesign.x, kDesign.y + 80);
    // Any height at or above the design ends the scrolling, so the wait does not insist on all of
    // the 80 extra pixels.
    ASSERT_TRUE(Pump([&] { return dialog->GetClientSize().y >= kDesign.y + 40; }));
    EXPECT_EQ(dialog->Geometry().Position(), 0);
    EXPECT_EQ(dialog->Geometry().Range(), 0);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top);
}

// Escape is the dialog's cancel wherever the keys are inside it, in the page of the group the
// dialog gave the focus to as well (the page lets no Escape out): once in the edit layout, the
// develop host's cancel in the develop layout; with a modifier it is no cancel.
TEST_F(FilterDlgTest, EscapeInsideTheDialogCancelsTheGroup) {
    struct Row {
        int develop;
        int modifiers;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {0, wxMOD_NONE, {"CancelFilter"}},
        {1, wxMOD_NONE, {"CancelDevelop"}},
        {0, wxMOD_SHIFT, {}},
    };
    for (const Row& row : rows) {
        // Labels the row in a failure message: 0 for the plain edit row, 10 for the develop row
        // and 4 for the one with Shift.
        SCOPED_TRACE(row.develop * 10 + row.modifiers);
        Sheet* sheet = Open(L"Colour", {L"Brightness"});
        dialog->SetDevelopLayout(row.develop);
        dialog->FocusGroup();
        // The key goes to whatever window has the focus, so the test first makes sure that this is
        // inside the sheet.
        ASSERT_TRUE(Pump([&] { return sheet->IsDescendant(wxWindow::FindFocus()); }));
        host.Clear();
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE, row.modifiers);
        // A key after it that the host hears of: the Escape's answer is in by then.
        keys.Char(WXK_NUMPAD_ADD);
        // For the Shift row nothing is expected, and nothing cannot be waited for. The plus key
        // comes behind the Escape in the same queue, so once it is logged the Escape has been
        // handled.
        ASSERT_TRUE(Pump([&] { return host.Count("OnKeyPlus") > 0; }));
        // Takes the plus key's own entry off the end again, which leaves what the Escape caused.
        host.log.pop_back();
        EXPECT_EQ(host.log, row.calls);
        dialog->SetDevelopLayout(0);
    }
}

TEST_F(FilterDlgTest, TallPagesGrowTheDialogByNinetyPixelsOnce) {
    const int top = FilterHostTemplate::Default().Button(kApply).top;
    struct Step {
        uint32_t flags;
        int extra;
    };
    // Off, on, on again, off. The second "on" must leave the extra height at 90 and not add up to
    // 180, and the last step has to bring it back to 0.
    for (const Step step : {Step{0, 0}, Step{FilterInfo::kFirstOption, 90}, Step{FilterInfo::kFirstOption, 90}, Step{0, 0}}) {
        Open(L"Colour", {L"Page"}, step.flags);
        EXPECT_EQ(dialog->Geometry().ExtraHeight(), step.extra);
        EXPECT_EQ(dialog->Geometry().DesignHeight(), kDesign.y + step.extra);
        // The buttons move down by the extra height while the sheet above them grows by the same
        // amount, so they do not overlap.
        EXPECT_EQ(dialog->GetButton(kApply)->GetPosition().y, top + step.extra);
        EXPECT_EQ(dialog->GetSheetWindow()->GetSize().y, FilterHostTemplate::Default().sheet.bottom - 4 + step.extra);
    }
}

TEST_F(FilterDlgTest, TooltipsCarryTheStepAndTheToggleState) {
    Open(L"Colour", {L"Page"});
    EXPECT_EQ(dialog->TooltipOf(kUndo), "Undo Brightness");
    EXPECT_EQ(dialog->TooltipOf(kRedo), "Redo Levels");
    host.undoText = std::wstring(200, L'x');
    // "Undo " and 200 characters would be 205; the tooltip is cut to 79.
    EXPECT_EQ(dialog->TooltipOf(kUndo).size(), 79u);
    host.undoCount = 0;
    dialog->UpdateUndoRedo();
    EXPECT_EQ(dialog->TooltipOf(kUndo), "");
    EXPECT_FALSE(dialog->GetButton(kUndo)->IsEnabled());
    dialog->SetPreviewBarChecked(1, 0);
    EXPECT_EQ(dialog->TooltipOf(kPreviewToggle), wxString(LoadResourceString(nullptr, kPreviewShownTip)));
    dialog->SetPreviewBarChecked(0, 0);
    EXPECT_EQ(dialog->TooltipOf(kPreviewToggle), wxString(LoadResourceString(nullptr, kPreviewHiddenTip)));
    // Without a help book there is nothing for the help button to open.
    EXPECT_FALSE(dialog->GetButton(kHelp)->IsEnabled());
    // The file does not exist, but a path that is not null is enough to enable the button.
    // UpdateUndoRedo refreshes the help button along with the other two.
    host.helpPath = (dir / "missing.chm").wstring();
    dialog->UpdateUndoRedo();
    EXPECT_TRUE(dialog->GetButton(kHelp)->IsEnabled());
    const size_t windows = wxTopLevelWindows.GetCount();
    dialog->OnHelp();
    Pump([] { return true; });
    // The missing book opens no window, neither a help viewer nor an error message.
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
}

TEST_F(FilterDlgTest, BothLayoutsInTheLightAndDarkScheme) {
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        const std::string suffix = scheme ? "dark" : "light";
        // The frame and dialog were made in the light scheme, so the background has to be set
        // again after the scheme has changed.
        dialog->SetBackgroundColour(SchemeColour(EditorColorRecord::Instance().FaceColor()));
        for (int develop : {0, 1}) {
            Sheet* sheet = Open(develop ? L"DEVELOP" : L"Colour", {L"Brightness", L"Levels", L"Curves"});
            dialog->SetDevelopLayout(develop);
            // Both steps are available in each picture, so undo and redo are drawn enabled
            // whatever the round before left.
            host.undoCount = host.redoCount = 1;
            dialog->UpdateUndoRedo();
            const std::string name = std::string("filter-host-") + (develop ? "develop-" : "edit-") + suffix;
            // Painted: the page in colour D and the apply button in its own colours.
            const wxColour face = SchemeColour(EditorColorRecord::Instance().FaceColor());
            const wxColour d = SchemeColour(EditorColorRecord::Instance().ColorD());
            auto at = [](const wxImage& image, wxPoint p) {
                return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
            };
            const wxRect area = dialog->GetSheetWindow()->GetRect();
            // A point near the sheet's right edge at half its height, used to tell that the page
            // has been painted.
            const wxPoint inPage = area.GetPosition() + wxPoint(area.width - 12, area.height / 2);
            const wxRect apply = dialog->GetButton(develop ? kDevelopApply : kApply)->GetRect();
            wxImage shot;
            // Repaints and captures until three sample points have their colours: the page, the
            // inside of the apply button and the dialog's corner. A shot taken too early would
            // show a window only partly painted and fail the comparison for no real reason.
            ASSERT_TRUE(Pump([&] {
                dialog->Refresh();
                dialog->Update();
                shot = CaptureScreenArea(wxRect(dialog->GetScreenPosition() + dialog->GetClientAreaOrigin(), dialog->GetClientSize()));
                return shot.IsOk() && at(shot, inPage) == d && at(shot, wxPoint(apply.x + 3, apply.y + 3)) != face &&
                       at(shot, wxPoint(1, 1)) == face;
            })) << name;
            KeepShot(shot, name);
            // The dark scheme dims the tabs not selected, as the sheet's own pictures allow.
            const wxRect tabs(sheet->GetPageTabs()->GetScreenPosition() - dialog->GetScreenPosition(),
                              sheet->GetPageTabs()->GetSize());
            EXPECT_TRUE(MatchesReference(shot, name, scheme ? std::vector<wxRect>{tabs} : std::vector<wxRect>{}));
        }
        dialog->SetDevelopLayout(0);
    }
}

TEST_F(FilterDlgTest, GradientStripsInTheirFourOrientations) {
    struct Row {
        const char* name;
        int channel;
        bool vertical, inverted;
    };
    const Row rows[] = {{"horizontal", 0, false, false},
                        {"horizontal-inverted", 2, false, true},
                        {"vertical", 1, true, false},
                        {"vertical-inverted", 3, true, true}};
    for (const Row& row : rows) {
        auto* strip = new CGradientWindow;
        ASSERT_TRUE(strip->Create(frame, wxID_ANY, wxPoint(0, 0), row.vertical ? wxSize(16, 96) : wxSize(96, 16)));
        if (row.vertical) strip->SetVertical(); else strip->SetHorizontal();
        strip->SetInverted(row.inverted);
        strip->SetChannel(row.channel);
        const wxSize size = strip->GetClientSize();
        // The strip draws into a bitmap of its own size, so the picture does not depend on what
        // lies over the window on the screen.
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The block ends the memory DC before the bitmap is converted: a bitmap still selected
            // into a DC should not be read.
            wxMemoryDC dc(bitmap);
            strip->Draw(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        // The first pixel is black exactly when the strip starts with black.
        const bool blackFirst = row.vertical == row.inverted;
        // Plain horizontal and inverted vertical strips start black; inverted horizontal and plain
        // vertical ones start with the colour. The sum below 30 allows a first pixel slightly off
        // pure black.
        EXPECT_EQ(image.GetRed(0, 0) + image.GetGreen(0, 0) + image.GetBlue(0, 0) < 30, blackFirst) << row.name;
        EXPECT_TRUE(MatchesReference(image, std::string("gradient-") + row.name));
        KeepShot(image, std::string("gradient-") + row.name);
        strip->Destroy();
    }
}

TEST_F(FilterDlgTest, TheEditPanelHoldsTheDialogInItsPlace) {
    auto* panel = new CEditPanelDlg;
    ASSERT_TRUE(panel->Create(frame));
    ASSERT_NE(panel->GetFilterDialog(), nullptr);
    // The panel creates a filter dialog of its own, separate from the fixture's, and offers that
    // same object as its filter host.
    EXPECT_EQ(panel->GetFilterHost(), panel->GetFilterDialog());
    EXPECT_EQ(panel->GetFilterDialog()->GetId(), CEditPanelDlg::kFilterHostId);
    panel->ShowPage(0);
    EXPECT_TRUE(panel->GetFilterDialog()->IsShown());
    // Without a host every button that needs one waits disabled.
    for (int id : {kApply, kCancel, kUndo, kRedo, kHelp, kPreviewToggle})
        EXPECT_FALSE(panel->GetFilterDialog()->GetButton(id)->IsEnabled()) << id;
    panel->Destroy();
}

// ---- the small dialogs and controls -----------------------------------------------------------

TEST_F(FilterDlgTest, RatioFieldsClampWhileTypedAndOKNeverTakesZero) {
    // Lives on the stack and is shown without a modal loop, so the test can go on driving its
    // fields and call OnOK itself.
    CResizeCustomRatioDlg ratio;
    ratio.SetRatio(4, 3);
    ASSERT_TRUE(ratio.Create(frame));
    ratio.Show();
    ASSERT_TRUE(Pump([&] { return ratio.IsShownOnScreen(); }));
    struct Row {
        const char* typed;
        const char* shown;
    };
    // Typed values are held between 1 and 10000 at once. An empty field is left empty, since the
    // user must be able to clear it before typing a new number.
    for (const Row row : {Row{"20000", "10000"}, Row{"0", "1"}, Row{"", ""}, Row{"250", "250"}}) {
        ratio.WidthEdit()->SetValue(row.typed);
        EXPECT_EQ(ratio.WidthEdit()->GetValue(), row.shown) << row.typed;
    }
    ratio.WidthEdit()->SetValue("");
    ratio.HeightEdit()->SetValue("16");
    // The width is still empty here; leaving by OK turns it into 1, so the ratio cannot hold a
    // zero.
    ratio.OnOK();
    int width = 0, height = 0;
    ratio.GetRatio(&width, &height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(ratio.GetReturnCode(), wxID_OK);
    // The spin follows its hidden buddy.
    ratio.Show();
    ratio.WidthEdit()->Hide();
    ratio.WidthSpin()->Show();
    // Show on the spin is refused while its edit is hidden, and works again once the edit is back.
    EXPECT_FALSE(ratio.WidthSpin()->IsShown());
    ratio.WidthEdit()->Show();
    ratio.WidthSpin()->Show();
    EXPECT_TRUE(ratio.WidthSpin()->IsShown());
}

TEST_F(FilterDlgTest, ToleranceSpinStopsAtItsEndsAndTypedValuesSurviveEnter) {
    CExposureLevelsToleranceDlg tolerance;
    tolerance.SetMaximum(10);
    ASSERT_TRUE(tolerance.Create(frame));
    tolerance.Show();
    ASSERT_TRUE(Pump([&] { return tolerance.IsShownOnScreen(); }));
    // The text is five characters wide with two decimals, so values below 10 get a leading blank
    // and "10.00" fills it.
    EXPECT_EQ(tolerance.Edit()->GetValue(), " 0.50");
    auto spin = [&](bool up) {
        wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, CExposureLevelsToleranceDlg::kToleranceSpin);
        event.SetEventObject(tolerance.Spin());
        tolerance.Spin()->GetEventHandler()->ProcessEvent(event);
    };
    struct Row {
        const char* start;
        bool up;
        const char* after;
    };
    // One step is 0.01. At an end nothing is rewritten, which is why "0.00" keeps its unpadded
    // form after a step down, while a step up gives " 0.01".
    for (const Row row : {Row{"0.00", false, "0.00"}, Row{"10.00", true, "10.00"}, Row{"9.99", true, "10.00"},
                          Row{"0.00", true, " 0.01"}}) {
        // ChangeValue sets the text without sending a change event, so the spin has to take its
        // start from the field itself.
        tolerance.Edit()->ChangeValue(row.start);
        spin(row.up);
        EXPECT_EQ(tolerance.Edit()->GetValue(), row.after) << row.start;
    }
    // Typed 12, then the focus leaves: 10.
    tolerance.Edit()->ChangeValue("12");
    tolerance.CommitEdit();
    EXPECT_EQ(tolerance.Edit()->GetValue(), "10.00");
    EXPECT_DOUBLE_EQ(tolerance.GetTolerance(), 10);
    // Typed 3.5 and Enter, the focus still in the field.
    tolerance.Edit()->SetFocus();
    // The keys that follow go to the focused window, so typing must wait until the edit really has
    // the focus.
    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == tolerance.Edit(); }));
    // Selects the old "10.00" so that the typed text replaces it.
    tolerance.Edit()->SelectAll();
    wxUIActionSimulator keys;
    keys.Text("3.5");
    ASSERT_TRUE(Pump([&] { return tolerance.Edit()->GetValue() == "3.5"; }));
    keys.Char(WXK_RETURN);
    // Enter closes the dialog without the edit losing the focus first, so the value has to be
    // taken from the field on that path too.
    ASSERT_TRUE(Pump([&] { return tolerance.GetReturnCode() == wxID_OK; }));
    EXPECT_DOUBLE_EQ(tolerance.GetTolerance(), 3.5);
}

TEST_F(FilterDlgTest, SafeSliderKeepsItsValueUntilItsWindowComes) {
    auto* slider = new CSafeFancySlider;
    slider->SetValue(40);
    // There is no window yet at this point, so the value can come only from the object itself.
    EXPECT_EQ(slider->GetValue(), 40);
    EXPECT_FALSE(slider->HasSliderWindow());
    // The qualified call makes a bare window and skips any Create of the slider classes.
    // InitFancySlider then sets up the range on it, after which HasSliderWindow is true.
    slider->wxWindow::Create(frame, 27250, wxPoint(0, 0), wxSize(222, 30));
    InitFancySlider(slider, 0, 100, 10, 33);
    ASSERT_TRUE(slider->HasSliderWindow());
    slider->SetValue(40);
    // The qualified call goes past the derived class, which shows that the value has reached the
    // underlying slider and is not just remembered.
    EXPECT_EQ(slider->CFancySlider::GetValue(), 40);
    EXPECT_EQ(slider->GetValue(), 40);
    slider->Destroy();
}

TEST_F(FilterDlgTest, NumericEditFlagsChooseTheTypedCharacters) {
    // One sign, only at the start, and one point; letters and commas never.
    const char* expected[4] = {"7", "7.", "-7", "-7."};
    // Bit 0 allows the point and bit 1 the sign, so the flags index the expected texts: 1 gives
    // "7.", 2 gives "-7".
    for (int flags = 0; flags < 4; ++flags) {
        auto* edit = new CNumEdit(flags);
        ASSERT_TRUE(edit->Create(frame, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(120, -1)));
        edit->SetFocus();
        ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == edit; }));
        wxUIActionSimulator keys;
        // With flags 3 the minus, the 7 and the point are taken; the second minus, the letter, the
        // comma and the second point are refused, which leaves "-7.".
        keys.Text("-7.-a,.");
        keys.Char('9');
        // The 9 is allowed under every flag value and is sent last, so once it stands in the field
        // all the keys before it have been handled.
        ASSERT_TRUE(Pump([&] { return edit->GetValue().EndsWith("9"); })) << flags;
        EXPECT_EQ(edit->GetValue(), wxString(expected[flags]) + "9") << flags;
        edit->Destroy();
    }
}

TEST_F(FilterDlgTest, APasteIntoTheNumericEditKeepsOnlyWhatTypingWould) {
    auto* edit = new CNumEdit(3);
    ASSERT_TRUE(edit->Create(frame, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(120, -1)));
    edit->SetFocus();
    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == edit; }));
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("12a.3.4"));
    wxTheClipboard->Close();
    edit->Paste();
    ASSERT_TRUE(Pump([&] { return !edit->GetValue().empty(); }));
    // The letter and the second point are dropped and the rest closes up: "12a.3.4" becomes
    // "12.34".
    EXPECT_EQ(edit->GetValue(), "12.34");
    // The caret stands behind the fifth character, after the text that was kept and not where the
    // seven pasted ones would have ended.
    EXPECT_EQ(edit->GetInsertionPoint(), 5);
    edit->Destroy();
}

}  // namespace
}  // namespace FilterDlgTest_cpp
