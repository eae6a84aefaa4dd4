// The edit-mode page over a test double of the edit manager: its tabs, groups and links from a
// tools menu made by the test, a link's click reaching the manager with its group and page, the
// undo and redo labels, the four ways out of edit mode, the groups' expand states across a close
// and a reopen in a registry of the test's, the real manager's answer for a group it cannot open,
// and the first tab's picture against its reference.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "EditManager/EditMgr.h"
#include "EditModeMenuBytes.h"
#include "EditUI/EditModeGroupContainerCtrl.h"
#include "EditUI/EditModePage.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ViewerTesting/PlainHostCallbacks.h"

namespace EditModePageTest_cpp {
namespace {
namespace {

// Host double that turns the page's two requests to its host into counts, so a test can check that
// a key or button asked once and not twice.
struct CountingHost : PlainHostCallbacks {
    int leaves = 0, develops = 0;
    // The comma expression counts first and then answers 1, whatever the count has reached.
    int RequestLeaveEditMode() override { return ++leaves, 1; }
    void SwitchEditToDevelop() override { ++develops; }
};

// The manager as the page sees it: what was opened, what may be, and the history's answers.
class FakeEditMgr : public CEditMgr {
public:
    using CEditMgr::OpenFilterGroup;
    // The using-declaration above keeps any other overloads of the base class visible, which this
    // override would otherwise hide by name. The call is recorded and answered with 1 and no
    // dialog is opened, so a test can read the exact arguments afterwards.
    int OpenFilterGroup(const wchar_t* group, int argument, int page, int force) override {
        opened.push_back({group, argument, page, force});
        return 1;
    }
    // Names are compared exactly, case included. A test must therefore list the name the page asks
    // for, such as "EXPOSURE", and not the menu's caption "Exposure".
    int IsFilterGroupAvailable(const wchar_t* group, int) override { return unavailable.count(group) ? 0 : 1; }
    // Agrees to any group, which leaves `unavailable` as the one place where this double refuses
    // something.
    bool OffersFilterGroup(const std::wstring&, int, int) override { return true; }
    int CanUndo() override { return canUndo; }
    int CanRedo() override { return canRedo; }
    const wchar_t* GetUndoText() override { return undoText.c_str(); }
    const wchar_t* GetRedoText() override { return redoText.c_str(); }
    // Only counts. The canUndo answer and the step text stay as the test set them.
    void Undo() override { ++undos; }
    // The page has no host of its own in these tests: its requests arrive through the manager, so
    // the counts are read from manager.host.
    IHostAppCB* GetHost() override { return &host; }

    // The members stand in the order of OpenFilterGroup's parameters, because push_back fills them
    // by position.
    struct Opened {
        std::wstring group;
        int argument, page, force;
    };
    std::vector<Opened> opened;
    std::set<std::wstring> unavailable;
    int canUndo = 0, canRedo = 0, undos = 0;
    std::wstring undoText, redoText;
    CountingHost host;
};

// Three tabs, the second without a submenu.
const std::vector<MenuNode> kSmallMenu = {
    Popup(L"Adjust", {Popup(L"Exposure", {Item(L"Levels", 27239), Separator(), Item(L"Curves", 27236)}),
                      Popup(L"Colour", {Item(L"Colourize", 27378), Item(L"Channel Mixer", 27288)})}),
    Item(L"Empty", 40000),
    Popup(L"Shape", {Popup(L"Crop & Size", {Item(L"Crop", 27299), Item(L"Pixel Format", 27313)})}),
};

// Gives each test its own frame, resources and settings. A page is made by Open from what SetUp
// put into `module`, and the frame owns it from then on.
class EditModePageTest : public testing::Test {
protected:
    // The menu and both labels have to be in the module before Open hands it to Create. A fatal
    // failure here skips the test body, so a test does not run on a frame that never came up.
    void SetUp() override {
        module.SetResource(ResourceModule::Kind::Menu, CEditModePage::kToolsMenu, MenuBytes(kSmallMenu));
        module.SetString(CEditModePage::kUndoLabel, L"Undo");
        module.SetString(CEditModePage::kRedoLabel, L"Redo");
        frame = new wxFrame(nullptr, wxID_ANY, "edit mode page", wxPoint(0, 0), wxSize(260, 520));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // Destroying a top-level window only schedules its deletion. The idle pass below carries
        // it out and takes the pages still on the frame along.
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    // Creates the page, binds the manager and then shows the page, so OnShown already finds the
    // manager. A null `bound` leaves the page without one, a state that one test relies on.
    CEditModePage* Open(CEditMgr* bound) {
        auto* page = new CEditModePage;
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that has a result.
        EXPECT_TRUE(page->Create(frame, CEditModePage::kTemplateId, &module));
        page->SetSize(frame->GetClientSize());
        if (bound) page->SetEditManager(bound);
        page->Show();
        page->OnShown();
        EXPECT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
        return page;
    }
    static CEditModeGroupContainerCtrl* Container(CEditModePage* page, int tab) { return page->GetTab(tab)->GetContainer(); }
    // The pane item of the link of `command` on `tab`; 0 when none.
    static int LinkOf(CEditModePage* page, int tab, int command) {
        // Item ids are non-zero, so 0 can both end the sibling chain and mean "not found".
        // Separators carry command 0, so asking for command 0 would find the first separator and
        // not report a missing link.
        CEditModeGroupContainerCtrl* pane = Container(page, tab);
        for (int group : pane->GetGroups())
            for (int id = pane->GetFirstChild(group); id; id = pane->GetNextSibling(id))
                if (pane->GetCommandId(id) == command) return id;
        return 0;
    }
    // Finds the group by its caption as the menu spells it, with a single ampersand as in "Crop &
    // Size". The first match wins.
    static int GroupOf(CEditModePage* page, int tab, const wchar_t* caption) {
        for (int group : Container(page, tab)->GetGroups())
            if (Container(page, tab)->GetGroupCaption(group) == caption) return group;
        return 0;
    }
    // A click at the middle of a pane item, as the pointer makes it.
    static void ClickItem(CEditModeGroupContainerCtrl* pane, int id) {
        // The id must name an item of this pane, as the result is read at once. The hit rectangle
        // is in content coordinates, so the scroll position comes off y: an item from 100 to 120
        // in a pane scrolled by 30 is clicked at 110 - 30 = 80.
        const RECT hit = pane->Pane().GetObject(id)->hit;
        const int x = (hit.left + hit.right) / 2, y = (hit.top + hit.bottom) / 2 - pane->Pane().ScrollPosition();
        // The three events share one point, so the press and the release fall on the item that the
        // motion entered.
        for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.m_x = x, event.m_y = y;
            // The button counts as held during the press only. The motion before it is a plain
            // hover and not a drag.
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.SetEventObject(pane);
            pane->GetEventHandler()->ProcessEvent(event);
        }
    }
    // The event is handed to the button directly and travels up to the page from there. This also
    // works for a hidden or disabled button, which a real pointer could not press.
    static void PressButton(CEditModePage* page, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(page->GetButton(id));
        page->GetButton(id)->ProcessWindowEvent(click);
    }

    EditBundle bundle;  // the pane's chevrons and the page's icons
    // One store serves every page a test opens, which is how a second page can find what the first
    // one left.
    ScratchSettings settings{"edit-mode-page"};
    ResourceModule module;
    // Owned by wxWidgets: it goes through Destroy in TearDown and must not be deleted.
    wxFrame* frame = nullptr;
};

}  // namespace

TEST_F(EditModePageTest, TabsGroupsAndLinksComeFromTheToolsMenu) {
    FakeEditMgr manager;
    CEditModePage* page = Open(&manager);
    struct Expected {
        std::wstring tab;
        std::vector<std::wstring> groups;
        std::vector<std::vector<int>> commands;  // 0: a separator
    };
    const Expected expected[] = {
        {L"Adjust", {L"Exposure", L"Colour"}, {{27239, 0, 27236}, {27378, 27288}}},
        {L"Empty", {}, {}},
        {L"Shape", {L"Crop & Size"}, {{27299, 27313}}},
    };
    // These counts and the group count below are ASSERTs because the loops index by them. A wrong
    // count would otherwise read past the end of the expected lists.
    ASSERT_EQ(page->GetTabCount(), 3);
    ASSERT_EQ(page->GetTabControl()->GetItemCount(), 3);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(page->GetTabControl()->GetItemText(t), expected[t].tab);
        ASSERT_NE(page->GetTab(t), nullptr);
        CEditModeGroupContainerCtrl* pane = Container(page, t);
        const std::vector<int> groups = pane->GetGroups();
        ASSERT_EQ(groups.size(), expected[t].groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(pane->GetGroupCaption(groups[g]), expected[t].groups[g]);
            std::vector<int> commands;
            // Following the sibling chain picks up separators as 0, so the comparison also checks
            // their place: Exposure gives 27239, 0, 27236.
            for (int id = pane->GetFirstChild(groups[g]); id; id = pane->GetNextSibling(id)) commands.push_back(pane->GetCommandId(id));
            EXPECT_EQ(commands, expected[t].commands[g]);
        }
    }
    // One tab window shows at a time; a tab without groups shows an empty pane.
    page->ShowTab(1);
    EXPECT_TRUE(page->GetTab(1)->IsShown());
    EXPECT_FALSE(page->GetTab(0)->IsShown());
    EXPECT_EQ(page->GetTabControl()->GetCurSel(), 1);
}

// The page six of the name arrives as the manager's `argument`, while its `page` stays 0. The
// caption "Colour" reaches the manager as the group "COLOR".
TEST_F(EditModePageTest, TheColourLinkOpensTheColourGroupOnPageSixAndUnavailableGroupsAreGreyed) {
    FakeEditMgr manager;
    manager.unavailable = {L"EXPOSURE"};
    CEditModePage* page = Open(&manager);
    CEditModeGroupContainerCtrl* pane = Container(page, 0);
    pane->UpdateCommandStates();
    EXPECT_FALSE(pane->IsEnabled(LinkOf(page, 0, 27239)));
    EXPECT_TRUE(pane->IsEnabled(LinkOf(page, 0, 27378)));
    // The greyed link is clicked first, so a wrongly opened group would stand at index 0 and raise
    // the count to 2.
    ClickItem(pane, LinkOf(page, 0, 27239));
    ClickItem(pane, LinkOf(page, 0, 27378));
    // The wait ends at the first recorded call. The idle pass after it gives a surplus call the
    // chance to arrive before the count is checked.
    ASSERT_TRUE(Pump([&] { return !manager.opened.empty(); }));
    wxTheApp->ProcessIdle();
    ASSERT_EQ(manager.opened.size(), 1u) << "the greyed link opens nothing";
    EXPECT_EQ(manager.opened[0].group, L"COLOR");
    EXPECT_EQ(manager.opened[0].argument, 6);
    EXPECT_EQ(manager.opened[0].page, 0);
    EXPECT_EQ(manager.opened[0].force, 0);
}

TEST_F(EditModePageTest, LinksOfAPageWithoutItsManagerDoNothing) {
    CEditModePage* page = Open(nullptr);
    CEditModeGroupContainerCtrl* pane = Container(page, 0);
    pane->UpdateCommandStates();
    EXPECT_FALSE(pane->IsEnabled(LinkOf(page, 0, 27378)));
    page->OnCommand(27378);  // as a click the pane let through would
    // These presses have no result to compare: the point is that the page gets through them
    // without a manager.
    PressButton(page, CEditModePage::kDoneButton);
    PressButton(page, CEditModePage::kUndoButton);
    EXPECT_FALSE(page->GetButton(CEditModePage::kUndoButton)->IsShown());
    EXPECT_FALSE(page->GetButton(CEditModePage::kMenuButton)->IsEnabled());
    // Bound later, the same link works.
    FakeEditMgr manager;
    page->SetEditManager(&manager);
    // UpdateCommandStates is not called in between, so binding the manager has to refresh the
    // link's state by itself.
    EXPECT_TRUE(pane->IsEnabled(LinkOf(page, 0, 27378)));
    page->OnCommand(27378);
    EXPECT_EQ(manager.opened.size(), 1u);
}

TEST_F(EditModePageTest, UndoAndRedoShowTheLabelAndTheStepText) {
    FakeEditMgr manager;
    CEditModePage* page = Open(&manager);
    struct Row {
        int can;
        std::wstring text;
        bool shown;
        wxString label;
    };
    // An empty text leaves the bare label, and a step text follows a colon. Its ampersand is
    // doubled because a label takes a single one as the mark of a shortcut letter. In the last row
    // undo is not possible, so the text is ignored and the button hidden.
    const Row rows[] = {
        {1, L"", true, "Undo"},
        {1, L"Levels", true, "Undo: Levels"},
        {1, L"Text & Frames", true, "Undo: Text && Frames"},
        {0, L"Levels", false, "Undo"},
    };
    for (const Row& row : rows) {
        manager.canUndo = manager.canRedo = row.can;
        manager.undoText = manager.redoText = row.text;
        // The double's fields change without any notice, so the page has to be told to read them
        // again.
        page->RefreshUndoButtons();
        CVykButtonST* undo = page->GetButton(CEditModePage::kUndoButton);
        CVykButtonST* redo = page->GetButton(CEditModePage::kRedoButton);
        EXPECT_EQ(undo->IsShown(), row.shown) << row.label;
        EXPECT_EQ(undo->GetLabel(), row.label);
        wxString redoLabel = row.label;
        // Replaces each "Undo" in the string, turning "Undo: Levels" into "Redo: Levels". A row's
        // step text must therefore not contain that word itself.
        redoLabel.Replace("Undo", "Redo");
        EXPECT_EQ(redo->GetLabel(), redoLabel);
    }
    // The last row left undo impossible and the button hidden, so it is offered again before the
    // press.
    manager.canUndo = 1;
    page->RefreshUndoButtons();
    PressButton(page, CEditModePage::kUndoButton);
    EXPECT_EQ(manager.undos, 1);
}

TEST_F(EditModePageTest, EnterEscapeDoneAndCloseEachLeaveEditModeOnce) {
    FakeEditMgr manager;
    CEditModePage* page = Open(&manager);
    // A running total: each way out must add exactly one, so the four end at 4.
    int expected = 0;
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        // The key is sent to the tab window and not to the page, which checks that it is caught on
        // its way up from a child.
        press.SetEventObject(page->GetTab(0));
        page->GetTab(0)->GetEventHandler()->ProcessEvent(press);
        EXPECT_EQ(manager.host.leaves, ++expected) << key;
    }
    for (int id : {CEditModePage::kDoneButton, CEditModePage::kCloseButton}) {
        PressButton(page, id);
        EXPECT_EQ(manager.host.leaves, ++expected) << id;
    }
    PressButton(page, CEditModePage::kDevelopButton);
    EXPECT_EQ(manager.host.develops, 1);
    // Develop goes to its own host call and must not count as a fifth way out.
    EXPECT_EQ(manager.host.leaves, expected);
}

TEST_F(EditModePageTest, ExpandStatesSurviveClosingAndReopeningThePage) {
    FakeEditMgr manager;
    CEditModePage* page = Open(&manager);
    // The id belongs to this page's pane. The reopened page is asked for the group by caption
    // again.
    const int colour = GroupOf(page, 0, L"Colour");
    ASSERT_NE(colour, 0);
    // The caption's click collapses it, as the user does.
    ClickItem(Container(page, 0), colour);
    EXPECT_FALSE(Container(page, 0)->IsExpanded(colour));
    page->Destroy();
    wxTheApp->ProcessIdle();

    // A new object, so the collapsed state can only come from what the first page stored.
    CEditModePage* again = Open(&manager);
    EXPECT_FALSE(Container(again, 0)->IsExpanded(GroupOf(again, 0, L"Colour")));
    // These groups were never clicked. They would fail if the state were stored under the wrong
    // group or tab.
    EXPECT_TRUE(Container(again, 0)->IsExpanded(GroupOf(again, 0, L"Exposure")));
    EXPECT_TRUE(Container(again, 2)->IsExpanded(GroupOf(again, 2, L"Crop & Size")));
}

// The real manager has no dialog for "PIXELFORMAT" and no page for the crop group yet: their
// links are greyed, a command that reaches the page anyway gets the manager's warning, and the
// page goes on working.
TEST_F(EditModePageTest, AGroupTheManagerCannotOpenSaysSoAndThePageStaysUsable) {
    CEditMgr manager;
    std::vector<std::wstring> warnings;
    // Collects the manager's warnings as text, so their number and wording can be compared.
    manager.SetWarningBox([&](const wchar_t* text) { warnings.push_back(text); });
    manager.SetWorkingImage(testimg::Blank(8, 6, 24));
    CEditModePage* page = Open(&manager);
    page->ShowTab(2);
    // The expected value is an optional that holds false. An empty optional, meaning no answer at
    // all, would not be equal to it.
    EXPECT_EQ(page->OnUpdateCommand(27313), std::optional<bool>(false));
    EXPECT_EQ(page->OnUpdateCommand(27299), std::optional<bool>(false));
    ClickItem(Container(page, 2), LinkOf(page, 2, 27313));
    // Delivers whatever the click may have posted, so an empty list means no warning and not one
    // still on its way.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(warnings.empty()) << "a greyed link opens nothing";
    // Goes past the pane and its greying, straight to the page's command handler.
    page->OnCommand(27313);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], L"Not implemented yet!");
    page->OnCommand(27299);  // a group it knows but has no dialog for yet
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], L"Not implemented yet!");
    EXPECT_EQ(manager.GetOpenFilter(), nullptr);
    page->ShowTab(0);
    EXPECT_TRUE(page->GetTab(0)->IsShown());
}

TEST_F(EditModePageTest, TheFirstTabMatchesItsReference) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        // Set before the page is created, so the page is built in the scheme being checked.
        SetUiColorScheme(scheme);
        FakeEditMgr manager;
        manager.unavailable = {L"EXPOSURE"};
        manager.canUndo = 1;
        manager.undoText = L"Levels";
        CEditModePage* page = Open(&manager);
        CEditModeGroupContainerCtrl* pane = Container(page, 0);
        pane->UpdateCommandStates();
        // As wide as the pane's client area but as high as its whole content, so groups that would
        // need scrolling are in the picture too.
        const wxSize size(pane->GetClientSize().x, pane->Pane().TotalHeight());
        ASSERT_GT(size.x, 0);
        ASSERT_GT(size.y, 0);
        wxBitmap bitmap(size);
        {
            // The block ends the DC's hold on the bitmap before the bitmap is converted to an
            // image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(*wxWHITE));
            dc.Clear();
            pane->DrawContent(dc);
        }
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        // The greyed links are meant to read faintly.
        std::vector<wxRect> faint;
        for (int command : {27239, 27236}) {
            // The hit rectangle's right and bottom lie outside it, while a wxRect made from two
            // points includes both. Hence the - 1: a hit from 10 to 30 gives points 10 and 29 and
            // a width of 20.
            const RECT hit = pane->Pane().GetObject(LinkOf(page, 0, command))->hit;
            faint.push_back(wxRect(wxPoint(hit.left, hit.top), wxPoint(hit.right - 1, hit.bottom - 1)));
        }
        EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), "edit-mode-first-tab" + suffix, faint));
        // On screen once the page's own colour shows at its corner and two captures agree.
        const wxColour back = page->GetBackgroundColour();
        // Holds the previous capture. It starts out invalid, so the wait needs at least two
        // captures to end.
        wxImage shot;
        ASSERT_TRUE(Pump([&] {
            page->Refresh();
            page->Update();
            const wxImage next = CaptureScreenArea(page->GetScreenRect());
            // The order matters: both images must be valid and equal in size before std::equal
            // reads width x height x 3 bytes from each.
            const bool settled = next.IsOk() && shot.IsOk() && next.GetSize() == shot.GetSize() &&
                                 std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3, shot.GetData()) &&
                                 wxColour(next.GetRed(1, 1), next.GetGreen(1, 1), next.GetBlue(1, 1)) == back;
            // Kept also when the two differ, so the next round compares with the newest capture.
            shot = next;
            return settled;
        }));
        KeepShot(shot, "edit-mode-page" + suffix);
        // The page goes before the next scheme's page is made on the same frame, and while its
        // manager still exists.
        page->Destroy();
        wxTheApp->ProcessIdle();
    }
}

}  // namespace
}  // namespace EditModePageTest_cpp
