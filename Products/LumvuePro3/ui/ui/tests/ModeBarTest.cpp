// The mode bar: which button a mode selects, the captions' font, the layout by ideal widths, the
// commands a click sends the frame, and its picture in the light and the dark scheme.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/ModeBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace ModeBarTest_cpp {
namespace {
namespace {

// Checks the mode bar by driving its buttons with made-up mouse events, update events and direct
// drawing, and the strip that hosts such a bar beside the menus. The fixture installs the string
// table and the colours before it creates the bar, then records in `sent_` the mode commands that
// reach the frame. String module and colour scheme are shared by the whole process, so TearDown
// sets them again after the frame has gone. The bar only reports clicks; a test that wants another
// mode calls SetMode itself.
class ModeBarTest : public testing::Test {
protected:
    void SetUp() override {
        // Static, so the string table is read once and outlives the tests; the default module is
        // only a pointer to it.
        static const ResourceModule bundle = [] {
            ResourceModule m;
            std::wstring error;
            EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m, error));
            return m;
        }();
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
        FillUiColorSchemeTable();
        frame_ = new wxFrame(nullptr, wxID_ANY, "modes", wxPoint(0, 0), wxSize(600, 120));
        bar_ = new CModeBar(frame_);
        // Binds the whole range of ids from browse to online, so the four mode commands end up in
        // one list in the order they were sent.
        frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { sent_.push_back(e.GetId()); }, kModeBrowseCommand,
                     kModeOnlineCommand);
        frame_->Show();
    }
    void TearDown() override {
        frame_->Destroy();
        Settle(2);
        SetDefaultResourceModule(previous_);
        SetUiColorScheme(2);
    }

    // Returns a list instead of one index, so that two buttons selected at the same time would
    // show up in a comparison.
    std::vector<int> Selected() const {
        std::vector<int> on;
        for (int i = 0; i < CModeBar::kButtonCount; ++i)
            if (bar_->GetButton(i).IsSelected()) on.push_back(i);
        return on;
    }

    // A press and a release in the middle of button `index`, as the mouse gives them.
    void Click(int index) {
        CModeSwitchingButton& button = bar_->GetButton(index);
        // Relative to the button, not to the bar, as mouse positions are given in the window's own
        // coordinates.
        const wxPoint middle(button.GetSize().x / 2, button.GetSize().y / 2);
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetEventObject(&button);
            event.SetPosition(middle);
            // A made-up event carries no button state of its own, so it is set here: down for the
            // press, up for the release.
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            button.ProcessWindowEvent(event);
        }
    }

    // The bar as its buttons paint it, on magenta so that a gap would show.
    wxImage Draw() {
        // The rectangle starts at 0, 0, so right and bottom serve as width and height.
        const RECT size = bar_->GetBarSize();
        wxBitmap bitmap(size.right, size.bottom, 24);
        {
            // The DC has its own block because the bitmap must be released from it before it is
            // converted to an image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
            dc.Clear();
            for (int i = 0; i < CModeBar::kButtonCount; ++i) {
                CModeSwitchingButton& button = bar_->GetButton(i);
                // Painted at its place in the bar, with no state flags, straight into the bitmap,
                // so the result does not depend on what the screen shows.
                button.DrawItem(dc, button.GetRect(), 0);
            }
        }
        return bitmap.ConvertToImage();
    }

    const ResourceModule* previous_ = nullptr;
    wxFrame* frame_ = nullptr;
    CModeBar* bar_ = nullptr;
    std::vector<int> sent_;
};

}  // namespace

TEST_F(ModeBarTest, ModeSelectsOneButtonOrNone) {
    EXPECT_TRUE(Selected().empty()) << "nothing is selected before the first mode";
    // 5 and -1 match no button, but are still kept and returned by GetMode. Each follows a mode
    // that has a button, which shows that the old selection is cleared: 3 selects button 3, then 5
    // leaves none.
    const struct {
        int mode;
        std::vector<int> selected;
    } steps[] = {{0, {0}}, {3, {3}}, {5, {}}, {1, {1}}, {-1, {}}, {2, {2}}};
    for (const auto& step : steps) {
        bar_->SetMode(step.mode);
        EXPECT_EQ(Selected(), step.selected) << step.mode;
        EXPECT_EQ(bar_->GetMode(), step.mode);
    }
}

TEST_F(ModeBarTest, CaptionFontIsTwelvePointsAtTheScreensResolution) {
    // The height is 12 points times the resolution over 72, negative as it measures the
    // characters: 96 gives 16 and 120 gives 20. At 100 the result is 16.67, which is cut to 16,
    // not rounded to 17.
    for (const auto& [dpi, height] : {std::pair{96, -16}, {120, -20}, {144, -24}, {100, -16}}) {
        const LOGFONTW font = CModeBar::CaptionFont(dpi);
        EXPECT_EQ(font.lfHeight, height) << dpi;
        EXPECT_EQ(font.lfWeight, 0);
        EXPECT_EQ(font.lfCharSet, 1);
        EXPECT_EQ(font.lfOutPrecision, 4);
        EXPECT_NE(font.lfFaceName[0], L'\0') << "the desktop's face";
    }
    EXPECT_EQ(wxString(CModeBar::CaptionFont(96).lfFaceName),
              wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
}

TEST_F(ModeBarTest, ButtonsSitSideBySideAtTheirIdealWidths) {
    EXPECT_EQ(bar_->GetHorizontalMargin(), 20);
    EXPECT_EQ(bar_->GetVerticalMargin(), 5);
    // The first button's ideal height is the height of all the buttons, while each keeps its own
    // ideal width.
    const RECT manage = bar_->GetButton(0).GetIdealRect();
    int x = 0;
    for (int i = 0; i < CModeBar::kButtonCount; ++i) {
        const wxRect rect = bar_->GetButton(i).GetRect();
        const RECT ideal = bar_->GetButton(i).GetIdealRect();
        EXPECT_EQ(rect, wxRect(x, 0, ideal.right, manage.bottom)) << i;
        // 40 is the horizontal margin of 20 on both sides, so anything wider has room for text.
        EXPECT_GT(ideal.right, 40) << "a caption between the margins";
        x += ideal.right;
    }
    EXPECT_EQ(bar_->GetBarWidth(), x);
    const RECT size = bar_->GetBarSize();
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.bottom, manage.bottom);

    // A longer caption (another language) widens its button and pushes the ones after it.
    const int before = bar_->GetBarWidth();
    // Rectangles are copied before the label changes, to compare positions from before and after
    // the new layout.
    const wxRect view = bar_->GetButton(1).GetRect();
    const wxRect edit = bar_->GetButton(2).GetRect();
    bar_->GetButton(1).SetLabel(bar_->GetButton(1).GetLabel() + " and compare");
    // Lays the buttons out again so that the rectangles read below belong to the new caption.
    bar_->LayOutButtons();
    const int grown = bar_->GetButton(1).GetRect().width - view.width;
    EXPECT_GT(grown, 20);
    EXPECT_EQ(bar_->GetBarWidth(), before + grown);
    // The next button moves by exactly the growth of the one before it, and the first stays at 0.
    EXPECT_EQ(bar_->GetButton(2).GetRect().x, edit.x + grown);
    EXPECT_EQ(bar_->GetButton(0).GetRect().x, 0);
}

TEST_F(ModeBarTest, ClicksSendTheModeCommandsEvenForTheCurrentMode) {
    bar_->SetMode(0);
    // Button 0 is clicked first while its mode is current and again at the end; both clicks send
    // the command.
    for (int i : {0, 1, 2, 3, 0}) Click(i);
    EXPECT_EQ(sent_, (std::vector<int>{kModeBrowseCommand, kModeViewCommand, kModeEditCommand, kModeOnlineCommand,
                                        kModeBrowseCommand}));
    EXPECT_EQ(Selected(), std::vector<int>{0}) << "the frame, not the bar, changes the mode";
}

// The online button turned off by its frame says why in its tip and shows its caption faded;
// turned on again, it loses the tip.
TEST_F(ModeBarTest, TheFrameEnablesTheButtonsByTheModeCommands) {
    // The handler captures this by reference, so setting it to true further down takes effect at
    // the next update.
    bool online = false;
    // Enables every id in the range except the online one, which follows the flag.
    frame_->Bind(wxEVT_UPDATE_UI, [&online](wxUpdateUIEvent& e) { e.Enable(e.GetId() != kModeOnlineCommand || online); },
                 kModeBrowseCommand, kModeOnlineCommand);
    // Asks for the update directly instead of waiting for idle time; the recursive flag is what
    // carries it from the frame down to the buttons.
    frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(bar_->GetButton(i).IsEnabled()) << i;
        EXPECT_EQ(bar_->GetButton(i).GetToolTipText(), "") << i;
    }
    CModeSwitchingButton& button = bar_->GetButton(3);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(button.GetToolTipText(), "The online mode is not part of this version of Lumvue Pro");
    EXPECT_EQ(button.GetLabel(), "Online") << "the reason is the tip, never the caption";

    // Drawn disabled, the caption changes and the face around it does not.
    const auto drawn = [&](unsigned state) {
        // The bitmap is the size of this one button, so it is drawn at the origin and not at its
        // place in the bar.
        wxBitmap bitmap(button.GetSize().x, button.GetSize().y, 24);
        {
            wxMemoryDC dc(bitmap);
            button.DrawItem(dc, wxRect(bitmap.GetSize()), state);
        }
        return bitmap.ConvertToImage();
    };
    // Both pictures are taken while the button itself is off, so what differs between them comes
    // from the state argument.
    const wxImage enabled = drawn(0), disabled = drawn(ODS_DISABLED);
    // Counts the pixels where at least one colour channel differs. More than 20 means that the
    // caption did change; less than a third of the area means that the face did not.
    int changed = 0;
    for (int y = 0; y < enabled.GetHeight(); ++y)
        for (int x = 0; x < enabled.GetWidth(); ++x)
            changed += enabled.GetRed(x, y) != disabled.GetRed(x, y) || enabled.GetGreen(x, y) != disabled.GetGreen(x, y) ||
                       enabled.GetBlue(x, y) != disabled.GetBlue(x, y);
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, enabled.GetWidth() * enabled.GetHeight() / 3);

    online = true;
    frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_EQ(button.GetToolTipText(), "");
}

TEST_F(ModeBarTest, StripHostsTheBarAtItsWidth) {
    MenuModel menus;
    menus.menus.push_back(MenuItem::Popup(L"&File", {MenuItem::Command(100, L"Open")}));
    // The strip creates a mode bar of its own, separate from `bar_`, so the checks below go
    // through GetModeBar.
    auto* strip = new CLumvueMenuAndModeBar(frame_, menus, FrameKind::browser);
    strip->SetSize(0, 0, 600, 40);
    strip->SetMode(2);
    EXPECT_EQ(strip->GetModeBar()->GetMode(), 2);
    EXPECT_EQ(strip->GetModeBar()->GetId(), CModeBar::kBarId);
    EXPECT_EQ(strip->GetModeBar()->GetSize().x, strip->GetModeBar()->GetBarWidth());
    EXPECT_EQ(strip->GetModeBar()->GetButton(2).GetLabel(), "Edit");
}

// The frame's fillers see a copy of each menu and of every pop-up in it, outer first, in the order
// they were added; what they leave empty is tidied away and an empty menu does not open.
TEST_F(ModeBarTest, MenuFillersShapeEachMenuJustBeforeItOpens) {
    MenuModel menus;
    menus.menus.push_back(MenuItem::Popup(L"&Tools", {MenuItem::Command(100, L"Options"), MenuItem::Separator(),
                                                      MenuItem::Command(200, L"Plug-in"),
                                                      MenuItem::Popup(L"Help", {MenuItem::Command(201, L" ")})}));
    menus.menus.push_back(MenuItem::Popup(L"&Create", {MenuItem::Command(300, L"Album")}));
    auto* strip = new CLumvueMenuAndModeBar(frame_, menus, FrameKind::browser);
    std::vector<std::wstring> seen;
    strip->AddMenuFiller([&](std::vector<MenuItem>& popup) {
        // Noted before this filler replaces anything, so the sub-menu is recorded by its blank
        // placeholder and not by Decoders.
        seen.push_back(popup.empty() ? L"" : popup.front().text);
        // The help placeholder becomes the list of what is loaded, itself a pop-up to visit.
        for (MenuItem& item : popup)
            if (item.command == 201) item = MenuItem::Popup(L"Decoders", {MenuItem::Command(202, L"JPEG")});
    });
    strip->AddMenuFiller([](std::vector<MenuItem>& popup) {
        // Plug-in commands whose plug-in is not loaded go.
        std::erase_if(popup, [](const MenuItem& item) { return item.command == 200 || item.command == 300; });
    });
    const std::vector<MenuItem> tools = strip->PrepareMenuItems(0);
    // Compared before the next call, since preparing another menu would add to the list. Tools
    // comes first, then Help, then the Decoders pop-up that the filler has just put into Help.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Options", L" ", L"JPEG"}));
    // Of the four entries only 200 is removed: Options, the separator and Help remain.
    ASSERT_EQ(tools.size(), 3u) << "the separator before the removed entry stays between two entries";
    EXPECT_EQ(tools[0].command, 100);
    EXPECT_TRUE(tools[1].separator);
    ASSERT_TRUE(tools[2].popup);
    ASSERT_EQ(tools[2].items.size(), 1u);
    EXPECT_EQ(tools[2].items[0].text, L"Decoders");
    EXPECT_EQ(tools[2].items[0].items.at(0).command, 202);
    EXPECT_EQ(strip->GetMenus().menus[0].items.size(), 4u) << "the model itself is untouched";
    // Album, 300, is the only entry of this menu, and the second filler removes it.
    EXPECT_TRUE(strip->PrepareMenuItems(1).empty());
    strip->OpenMenu(1);  // returns at once: nothing to show
    // The model has two menus, so index 7 is out of range and gives an empty list.
    EXPECT_TRUE(strip->PrepareMenuItems(7).empty());
}

TEST_F(ModeBarTest, ManageModeMatchesItsReferences) {
    // The pictures show the first button selected, so the mode is set before the first drawing.
    bar_->SetMode(0);
    for (int scheme : {0, 2}) {
        // The scheme is applied before Draw, because the buttons take their colours as they paint.
        ApplyUiColorScheme(scheme);
        EXPECT_TRUE(MatchesReference(Draw(), "modebar-manage-scheme" + std::to_string(scheme)));
    }
}

}  // namespace
}  // namespace ModeBarTest_cpp
