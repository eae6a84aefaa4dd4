// The develop page's window over the develop tests' edit manager: the develop menu with no and
// with three presets, the header row at the edit panel's widths, the develop keys through the
// page's event filter (each key with the focus in a text field or not, on the Geometry tab or
// not, with Alt or Ctrl held), a slider's move reaching the preview request, and the page with
// its Tune tab against its reference in the light and the dark scheme.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopModeUI/DevelopPage.h"
#include "DevelopModeUI/DevelopTabs.h"
#include "DevelopModeUI/DevelopDetailGroups.h"
#include "DevelopModeUI/DevelopPreviewGroup.h"
#include "DevelopGroupTesting.h"
#include "DevelopTestDoubles.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditWindowTesting.h"
#include "ImageLib/DIBManager.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace DevelopPageWindowTest_cpp {
namespace {
namespace {

// Initialised before the tests here run, so CreateInstance has already been called when a fixture
// opens its first page. The int only gives that call a place at namespace scope; no test reads it.
const int g_manager = CDIBManager::CreateInstance();

// Each test gets a fresh fixture. The page calls back into host, storage and dialogs, which are
// plain members and so live on until after TearDown has deleted the page. The pointer page owns
// the window: a test that deletes it early has to null it, or TearDown would delete it a second
// time.
class DevelopPageWindowTest : public DevelopWindowFixture {
protected:
    DevelopPageWindowTest() : DevelopWindowFixture("develop-page", wxSize(300, 520)) {}
    void SetUp() override {
        DevelopWindowFixture::SetUp();
        text = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(80, 24));
    }
    // The page goes first, while the frame it was created on is still in the fixture's hands. A
    // test that never opened a page, or deleted and nulled it, passes through because deleting a
    // null pointer does nothing.
    void TearDown() override {
        delete page;
        DevelopWindowFixture::TearDown();
    }
    // Overwrites page without deleting the old one, so a second call within a test needs the
    // delete and null first. The checks are EXPECT rather than ASSERT because gtest's ASSERT
    // macros return without a value and cannot be used in a function that returns one.
    CDevelopPage* Open(int width = 300) {
        page = new CDevelopPage;
        page->SetStorage(&storage);
        page->SetDialogs(&dialogs);
        // Despite its name, this call is what hands the page its host, and it comes before
        // CreatePage so that the windows are built with the host already known.
        page->GetTabInfo(nullptr, &host);
        EXPECT_TRUE(page->CreatePage(frame));
        // Leaves the top 30 pixels to the text field, which is 24 high, so that both can be shown
        // and take the focus in the same frame.
        page->SetSize(0, 30, width, 480);
        page->Show();
        EXPECT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
        return page;
    }
    // The menu's labels in order ("-" a separator), "!" before a disabled one, "*" before a checked one.
    static std::vector<std::wstring> Labels(const wxMenu& menu) {
        std::vector<std::wstring> labels;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            if (item->IsSeparator()) {
                labels.push_back(L"-");
                continue;
            }
            // GetItemLabelText strips mnemonic marks, so an item stored as "B&&W" is listed here
            // as "B&W".
            std::wstring label = item->GetItemLabelText().ToStdWstring();
            if (item->IsCheckable() && item->IsChecked()) label = L"*" + label;
            // Added after the star, so an item both checked and disabled would read "!*Label".
            if (!item->IsEnabled()) label = L"!" + label;
            labels.push_back(label);
        }
        return labels;
    }

    EditBundle bundle;
    wxTextCtrl* text = nullptr;
    CDevelopPage* page = nullptr;
    DevelopTestHost host;
    DevelopTestStorage storage;
    DevelopTestDialogs dialogs;
};

}  // namespace

TEST_F(DevelopPageWindowTest, TheDevelopMenuListsThePresetsAfterItsThirdItem) {
    Open();
    // The menu is a temporary here; it lives until the end of the full expression, long enough for
    // Labels to copy its texts.
    EXPECT_EQ(Labels(*page->BuildDevelopMenu()),
              (std::vector<std::wstring>{L"Save Preset...", L"!Apply Last Used Settings", L"-", L"Copy Settings",
                                         L"!Paste Settings", L"-", L"Reset to Original", L"Reset All"}))
        << "no presets: no manage command; nothing to paste, no last used settings";
    CDevelopParams warm;
    warm.saturation = 25;
    const DevelopGroupSelection saturation = OnlyGroups({kDevelopGroupSaturation});
    // Warm and B&W hold the same settings on purpose: after a command both would give saturation
    // 25, and only the remembered name tells which one was applied. The page is still unedited, so
    // Plain, made from default parameters, is the preset that matches and carries the check.
    storage.presets = {{L"Warm", SettingsText(warm, saturation)},
                       {L"B&W", SettingsText(warm, saturation)},
                       {L"Plain", SettingsText(CDevelopParams(), saturation)}};
    // These two settings enable the Paste and Apply Last Used items that were disabled in the
    // first menu.
    storage.clipboardShown = true;
    storage.lastUsed = SettingsText(warm);
    const std::unique_ptr<wxMenu> menu = page->BuildDevelopMenu();
    EXPECT_EQ(Labels(*menu), (std::vector<std::wstring>{L"Save Preset...", L"Manage Presets...",
                                                        L"Apply Last Used Settings", L"-", L"Warm", L"B&W", L"*Plain",
                                                        L"-", L"Copy Settings", L"Paste Settings", L"-",
                                                        L"Reset to Original", L"Reset All"}));
    // Positions count separators: three commands at 0 to 2, the separator at 3, Warm at 4, B&W at
    // 5. The ampersand has to be doubled, since a single one would be taken as a mnemonic mark and
    // not drawn. The id is the preset's place counted from one, so index 1 gives command 2.
    EXPECT_EQ(menu->FindItemByPosition(5)->GetItemLabel(), "B&&W") << "shown with its ampersand";
    EXPECT_EQ(menu->FindItemByPosition(5)->GetId(), 2);
    // The second preset's command applies it under its stored name.
    page->RunDevelopCommand(2);
    EXPECT_EQ(page->Core().CurrentParams().saturation, 25);
    EXPECT_EQ(page->Core().RememberedPresetName(), L"B&W");
    EXPECT_EQ(host.messages.back(), L"Preset: B&W");
}

TEST_F(DevelopPageWindowTest, TheHeaderButtonsSplitTheWidth) {
    struct Row {
        int width;
        wxRect caption, menu, extra;
    };
    const int h = CDevelopPage::kButtonHeight;
    // The extra button starts at half the width, rounded down, and takes the rest: 331 gives 165
    // and 166. The caption is 30 narrower than that half (165 - 30 = 135), and the menu button
    // starts one pixel inside it, at 134, so their edges overlap, and ends at 165.
    for (const Row& r : {Row{200, {0, 0, 70, h}, {69, 0, 31, h}, {100, 0, 100, h}},
                         Row{331, {0, 0, 135, h}, {134, 0, 31, h}, {165, 0, 166, h}}}) {
        SCOPED_TRACE(r.width);
        Open(r.width);
        // The layout follows the size event, so the events are pumped until the last button is in
        // place before the other rectangles are compared.
        ASSERT_TRUE(Pump([&] { return page->GetButton(CDevelopPage::kExtraButton)->GetRect() == r.extra; }))
            << "laid out after the size event";
        EXPECT_EQ(page->GetButton(CDevelopPage::kCaptionButton)->GetRect(), r.caption);
        EXPECT_EQ(page->GetButton(CDevelopPage::kMenuButton)->GetRect(), r.menu);
        EXPECT_EQ(page->GetTabControl()->GetRect(), wxRect(0, h + 5, r.width, 480 - h - 5));
        // The next pass opens a page of another width and would otherwise overwrite the pointer to
        // this one.
        delete page;
        page = nullptr;
    }
}

TEST_F(DevelopPageWindowTest, TheDevelopKeysAreTakenWhereverTheFocusIsInTheFrame) {
    Open();
    int reached = 0;
    // Counts key presses that get past the page's filter to the field. Releases are not counted,
    // so an untaken key gives 1, not 2.
    text->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { ++reached; });
    struct Row {
        int code;
        std::wstring call;  // what the edit manager hears; empty: a tab's key
        // True for keys taken in a text field and on the Geometry tab too; false for those left
        // alone in either case.
        bool always;
    };
    // Q is the counterexample, a key the page never takes. Nine keys, two focus places, two tabs
    // and three modifier states make 108 combinations.
    const Row rows[] = {{'F', L"", true}, {WXK_F11, L"", true}, {'Z', L"SetZKeyState(0)", true},
                        {'E', L"", true}, {WXK_NUMPAD_ADD, L"OnKeyPlus", false}, {'-', L"OnKeyMinus", false},
                        {WXK_NUMPAD_MULTIPLY, L"OnKeyMultiply", false}, {WXK_NUMPAD_DIVIDE, L"OnKeyDivide", false},
                        {'Q', L"", false}};
    for (const Row& r : rows)
        for (bool inEdit : {false, true})
            for (bool geometry : {false, true})
                for (int modifier : {0, 1, 2}) {
                    SCOPED_TRACE(testing::Message() << "key " << r.code << " edit " << inEdit << " geometry "
                                                    << geometry << " modifier " << modifier);
                    page->SelectTab(geometry ? kGeometryTab : kTuneTab);
                    auto* tab = dynamic_cast<CDevelopTabWindow*>(page->GetTabWindow(page->Core().GetCurrentTab()));
                    ASSERT_NE(tab, nullptr);
                    wxWindow* target = inEdit ? static_cast<wxWindow*>(text) : tab->GetFocusTarget();
                    target->SetFocus();
                    // A focus change may take effect only once events are handled, and the page's
                    // decision depends on where the focus really is.
                    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == target; }));
                    // Cleared after the tab and focus changes, so that only what the key itself
                    // causes is judged.
                    host.calls.clear();
                    host.log.clear();
                    reached = 0;
                    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
                        wxKeyEvent key(type);
                        key.m_keyCode = r.code;
                        key.SetAltDown(modifier == 1);
                        key.SetControlDown(modifier == 2);
                        key.SetEventObject(target);
                        // ProcessEvent runs the installed event filters before the window's own
                        // handlers, so the page can take the key although it is sent straight to
                        // the target.
                        target->GetEventHandler()->ProcessEvent(key);
                    }
                    // Numpad plus is taken with the focus on the Tune tab, but not in the text
                    // field or on Geometry; F is taken in all of those. With Alt or Ctrl held, no
                    // key is taken.
                    const bool taken = modifier == 0 && r.code != 'Q' && (r.always || (!inEdit && !geometry));
                    if (inEdit) {
                        EXPECT_EQ(reached, taken ? 0 : 1) << "the text field sees what the page leaves";
                    }
                    const std::vector<std::string>& log = host.log;
                    // Searched for rather than compared with the whole log, because a key may log
                    // more than one call: Z also logs SetZKeyState(1) on its release. The names
                    // are plain ASCII, so copying them character by character to a narrow string
                    // is exact.
                    const bool heard = !r.call.empty() &&
                                       std::find(log.begin(), log.end(), std::string(r.call.begin(), r.call.end())) != log.end();
                    if (!r.call.empty()) {
                        EXPECT_EQ(heard, taken) << testing::PrintToString(log);
                    }
                }
}

TEST_F(DevelopPageWindowTest, ASliderMoveAsksForAPreviewAndIsOneUndoStep) {
    Open();
    auto* tune = dynamic_cast<CDevelopTuneTab*>(page->GetTabWindow(kTuneTab));
    ASSERT_NE(tune, nullptr);
    // Drops the calls made while the page was opening, so that the count below is exactly one
    // preview per move.
    host.calls.clear();
    tune->MoveSlider(0, 50);
    tune->MoveSlider(0, 80);
    // The slider works in hundredths of the parameter: position 80 is an exposure of 0.8.
    EXPECT_DOUBLE_EQ(page->Core().CurrentParams().exposure, 0.8);
    EXPECT_EQ(host.Count(L"UpdatePreview(0)"), 2u);
    std::wstring undo;
    ASSERT_TRUE(page->GetDevelopUndoText(undo));
    EXPECT_EQ(undo, L"Undo Exposure");
    EXPECT_EQ(page->Core().History().GetCount(), 2);
    // The Tune tab's mark shows its changed groups.
    page->Core().OnNewImageArrived();
    EXPECT_EQ(page->GetTabControl()->GetItemText(kTuneTab), L"\u2022 Tune");
}

TEST_F(DevelopPageWindowTest, ThePageWithItsTuneTabMatchesItsReference) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        // Set before the page is created, so that its windows are built with this scheme's
        // colours.
        SetUiColorScheme(scheme);
        Open(300);
        const wxColour back = page->GetBackgroundColour();
        const wxImage shot = SettledShot(page);
        ASSERT_TRUE(shot.IsOk());
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        // Kept before the comparison, so the picture is there to look at when the match fails.
        KeepShot(shot, "develop-page" + suffix);
        // The strip's tabs other than the current one are drawn in its inactive look (the tab
        // control's own colours, as on the edit-mode page).
        std::vector<wxRect> inactive;
        const wxPoint strip = page->GetTabControl()->GetPosition();
        for (int tab : {kDetailTab, kGeometryTab}) {
            RECT r{};
            ASSERT_TRUE(page->GetTabControl()->GetItemRect(tab, &r));
            // The item rectangle is relative to the tab control while the shot is of the page,
            // hence the shift by strip. A RECT's right and bottom lie just outside it, but wxRect
            // takes its second point as the last pixel inside: left 10 and right 60 become 10 to
            // 59, still 50 wide.
            inactive.push_back(wxRect(wxPoint(r.left, r.top) + strip, wxPoint(r.right - 1, r.bottom - 1) + strip));
        }
        EXPECT_TRUE(MatchesReference(shot, "develop-page-tune" + suffix, inactive));
        (void)back;
        delete page;
        page = nullptr;
    }
}

TEST_F(DevelopPageWindowTest, OnlyTheNewestPageTakesTheKeysAndAGonePageNone) {
    Open();
    CDevelopPage* older = page;
    // Declared before the newer page and outliving it, since that page is deleted within the test.
    // The fixture does not own the second page.
    DevelopTestHost newerHost;
    auto* newer = new CDevelopPage;
    newer->GetTabInfo(nullptr, &newerHost);
    ASSERT_TRUE(newer->CreatePage(frame));
    EXPECT_EQ(CDevelopPage::Current(), newer);
    // Sends a press and a release to the text field, after emptying both logs so that each use is
    // judged alone.
    const auto pressZ = [&] {
        host.log.clear(), newerHost.log.clear();
        for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
            wxKeyEvent key(type);
            key.m_keyCode = 'Z';
            key.SetEventObject(text);
            text->GetEventHandler()->ProcessEvent(key);
        }
    };
    text->SetFocus();
    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == text; }));
    pressZ();
    EXPECT_TRUE(host.log.empty());
    // The state is 0 for the press and 1 for the release, and the older page's host hears neither.
    EXPECT_EQ(newerHost.log, (std::vector<std::string>{"SetZKeyState(0)", "SetZKeyState(1)"}));
    delete newer;
    // The older page is still open but does not become current again when the newer one goes.
    EXPECT_EQ(CDevelopPage::Current(), nullptr);
    pressZ();
    EXPECT_TRUE(host.log.empty()) << "the thread's page is gone: its keys reach no page";
    EXPECT_EQ(page, older);
}

TEST_F(DevelopPageWindowTest, TheEditButtonSwitchesModeAndTheContextMenuTogglesAutoCollapse) {
    Open();
    CVykButtonST* edit = page->GetButton(CDevelopPage::kExtraButton);
    // Stands in for a real click: the event carries the button's id and is sent through the
    // button, from where a command event travels up to its parents.
    wxCommandEvent click(wxEVT_BUTTON, CDevelopPage::kExtraButton);
    click.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(host.Count(L"HostButtonCommand"), 1u);

    const std::unique_ptr<wxMenu> menu = page->BuildContextMenu();
    EXPECT_EQ(Labels(*menu), (std::vector<std::wstring>{L"Expand All", L"Collapse All", L"-", L"*Auto-Collapse"}))
        << "the tab shows a column of groups";
    // Collapse All closes the Tune tab's group; Expand All opens it again.
    auto* tune = dynamic_cast<CDevelopTuneTab*>(page->GetTabWindow(kTuneTab));
    ASSERT_NE(tune, nullptr);
    page->RunContextCommand(kCollapseAllCommand);
    EXPECT_TRUE(tune->GetContainer()->IsGroupCollapsed(tune->GetGroup()));
    page->RunContextCommand(kExpandAllCommand);
    EXPECT_FALSE(tune->GetContainer()->IsGroupCollapsed(tune->GetGroup()));
    page->RunContextCommand(kAutoCollapseCommand);
    EXPECT_EQ(storage.autoCollapse, 0) << "written at once";
    // The menu is built anew, because the check mark is set from the current state at building
    // time; the missing star shows the option is now off.
    EXPECT_EQ(Labels(*page->BuildContextMenu()).back(), L"Auto-Collapse");
}

// A click on the Detail tab shows its window with the 1:1 preview above its column of sharpening
// and noise reduction, and the page's detail renders ask that tab for its region.
TEST_F(DevelopPageWindowTest, AClickOnTheDetailTabShowsItsGroups) {
    Open();
    RECT item{};
    ASSERT_TRUE(page->GetTabControl()->GetItemRect(kDetailTab, &item));
    wxUIActionSimulator mouse;
    // The simulator moves the real pointer, so the middle of the tab has to be converted to screen
    // coordinates.
    mouse.MouseMove(page->GetTabControl()->ClientToScreen(wxPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2)));
    // The condition never holds, so Pump runs to its limit and the move can be handled before the
    // click.
    Pump([] { return false; }, 20);
    mouse.MouseClick();
    ASSERT_TRUE(Pump([&] { return page->Core().GetCurrentTab() == kDetailTab; }));
    // The null test comes first so that the condition can be polled even before the tab has a
    // window.
    ASSERT_TRUE(Pump([&] { return page->GetTabWindow(kDetailTab) && page->GetTabWindow(kDetailTab)->IsShownOnScreen(); }));
    EXPECT_FALSE(page->GetTabWindow(kTuneTab)->IsShown());
    auto* detail = dynamic_cast<CDevelopDetailTab*>(page->GetTabWindow(kDetailTab));
    ASSERT_NE(detail, nullptr);
    std::vector<std::wstring> titles;
    for (CDevelopGroup* group : detail->GetContainer()->GetGroups()) titles.push_back(group->Title());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Sharpening", L"Noise Reduction"}));
    ASSERT_NE(detail->GetPreviewGroup(), nullptr);
    EXPECT_TRUE(detail->GetPreviewGroup()->IsShownOnScreen()) << "shown by default, above the column";
    // GetBottom is the last row inside the preview, so a column starting right below it satisfies
    // the comparison.
    EXPECT_LE(detail->GetPreviewGroup()->GetRect().GetBottom(), detail->GetContainer()->GetPosition().y);
    EXPECT_NE(detail->GetSharpeningGroup()->GetSlider(CDevelopSharpeningGroup::kAmount), nullptr);
    // Without a region (no tool on a view here) there is nothing to render at 1:1.
    RECT region{};
    // With no region to show, the query fails and the page's detail render below returns 0.
    EXPECT_FALSE(detail->GetPreviewRect(region));
    EXPECT_EQ(page->Core().RenderDetailPreview(nullptr), 0);
}

}  // namespace
}  // namespace DevelopPageWindowTest_cpp
