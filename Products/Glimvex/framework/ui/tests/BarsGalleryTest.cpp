// The dark look's bars under Xvfb: both tool bars filled from the frame's tables and the status
// bar with seven texts in a gallery window, their looks against references, hot tracking, presses
// and clicks, enabling and disabling, and tool tips asked from the parent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Trace.h"
#include "GlimvexFramework/WinException.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/StatusBar.h"
#include "GlimvexFramework/ToolBar.h"
#include "ImageLib/DIBManager.h"
#include "GlimvexWindowTesting.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace BarsGalleryTest_cpp {
namespace {

using namespace glimvex;
using namespace glimvex_testing;

namespace {

const ToolBarButton kFirstBar[] = {
    {16, 4, 4417, 1, 0}, {16, 4, 4418, 1, 0}, {1, 4, 0, 1, 0},     {16, 4, 32797, 1, 0}, {16, 4, 32796, 1, 0},
    {1, 4, 0, 1, 0},     {16, 4, 4407, 1, 0}, {16, 4, 4406, 1, 0}, {1, 4, 0, 1, 0},      {16, 4, 32778, 1, 0},
};
const ToolBarButton kSecondBar[] = {
    {80, 0, 32816, 0x8002, 156}, {80, 4, 32804, 2, 135}, {80, 4, 32815, 2, 136}};

// The gallery's frame: it records the commands that reach it and answers tool-tip requests.
struct GalleryFrame : CWin {
    std::vector<UINT> commands;
    std::wstring tip;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(UINT(wParam & 0xFFFF));
        return 1;
    }
    LRESULT OnNotify(WPARAM, void* header) override {
        auto* hdr = static_cast<NMHDR*>(header);
        if (hdr->code != TTN_GETDISPINFOW) return 0;
        tip = L"command " + std::to_wstring(hdr->idFrom);
        static_cast<NMTTDISPINFOW*>(header)->lpszText = tip.c_str();
        return 0;
    }
    // Where the viewer will be: its background.
    void OnPaint(wxDC& dc) override {
        dc.SetBackground(wxBrush(SchemeColour(CColorScheme::GetInstance()->GetViewerBackColor())));
        dc.Clear();
    }
};

wxPoint Centre(const CToolBar& bar, size_t item) {
    const RECT r = bar.GetItemRect(item);
    return bar.GetHwnd()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

class BarsGallery : public ::testing::Test {
protected:
    // The program starts the image manager before any window; so does the gallery.
    static void SetUpTestSuite() { InitDIBManager(); }
    void SetUp() override {
        CApp::SetLanguageModule(&ViewerBundle());
        ASSERT_TRUE(frame.CreateEx(0, L"Gallery", L"bars", WS_OVERLAPPEDWINDOW, 0, 0, 520, 160, nullptr, 0, nullptr));
        ASSERT_TRUE(first.Create(frame.GetHwnd()));
        ASSERT_TRUE(second.Create(frame.GetHwnd()));
        ASSERT_TRUE(status.Create(frame.GetHwnd()));
        first.SetButtons(nullptr, 131, kFirstBar);
        second.SetButtons(nullptr, 133, kSecondBar);
        const wchar_t* texts[] = {L"IMG_0042.JPG", L"3 / 17", L"4000 x 3000", L"2.5 MB",
                                  L"Modified: 12/19/2026 10:40 PM", L"100%", L"A picture in the folder"};
        for (int i = 0; i < 7; ++i) status.SetPaneText(i, texts[i]);
        status.SetPaneCount(7);
        frame.ShowWindow(SW_SHOW);
        Place();
    }
    void TearDown() override {
        frame.Destroy();
        Settle(3);
    }
    // As the frame will: the first bar from the left to the second, which is as wide as it needs.
    void Place() {
        const wxSize client = frame.GetHwnd()->GetClientSize();
        const int width = second.GetMaxWidth();
        first.MoveWindow(0, 0, client.x - width, first.GetHeight(), TRUE);
        second.MoveWindow(client.x - width, 0, width, first.GetHeight(), TRUE);
        status.SetFont();
        Settle();
    }

    CApp app;
    GalleryFrame frame;
    CToolBar first, second;
    CStatusBar status;
};

}  // namespace

TEST_F(BarsGallery, BothBarsAndTheStatusBarMatchTheirReference) {
    EXPECT_EQ(first.GetButtonCount(), 10);
    EXPECT_EQ(first.GetNormalImages().size(), 7u);
    EXPECT_EQ(second.GetPaddingX(), 15);
    EXPECT_EQ(first.GetPaddingX(), 7);
    const wxImage shot = Grab(frame.GetHwnd());
    EXPECT_TRUE(MatchesReference(shot, "glimvex-bars"));

    // The bar's gradient: lighter at the top than at the bottom, in the scheme's colours.
    const CColorScheme* scheme = CColorScheme::GetInstance();
    const int between = first.GetItemRect(9).right + 5;
    EXPECT_NEAR(looks::PixelAt(shot, between, 0).Red(), GetRValue(scheme->GetToolBarTopColor()), 2);
    EXPECT_NEAR(looks::PixelAt(shot, between, 31).Red(), GetRValue(scheme->GetToolBarBottomColor()), 2);
    // The label is always drawn hot; its text and the buttons' texts can be read.
    const RECT label = second.GetItemRect(0);
    const wxPoint origin = second.GetHwnd()->GetPosition();
    const wxRect labelArea(origin.x + label.left + 2, label.top + 2, label.right - label.left - 4, label.bottom - label.top - 4);
    EXPECT_GT(looks::PixelAt(shot, origin.x + label.left + 3, label.top + 3).Blue(), 150) << "hot top colour";
    EXPECT_TRUE(looks::TextIsReadable(shot, labelArea, 3.0));
    const RECT open = second.GetItemRect(1);
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(origin.x + open.left, open.top, open.right - open.left,
                                                   open.bottom - open.top)));
    // Every image button shows its picture.
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 9u}) {
        const RECT r = first.GetItemRect(i);
        EXPECT_TRUE(looks::HasContent(shot, wxRect(r.left + 4, r.top + 4, 20, 20), looks::PixelAt(shot, r.left + 2, 16)))
            << i;
    }
    // The status bar: seven readable panes.
    const wxPoint bar = status.GetHwnd()->GetPosition();
    const wxSize barSize = status.GetHwnd()->GetSize();
    EXPECT_EQ(bar.y + barSize.y, frame.GetHwnd()->GetClientSize().y) << "at the bottom edge";
    EXPECT_EQ(barSize.x, frame.GetHwnd()->GetClientSize().x);
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(bar.x + 5, bar.y + 2, 60, barSize.y - 4)));
    // The grip's lines at the bottom right.
    EXPECT_EQ(looks::PixelAt(shot, bar.x + barSize.x - 3, bar.y + barSize.y - 1),
              SchemeColour(scheme->GetStatusGripColor()));
}

TEST_F(BarsGallery, HoverAndPressLooksAndAClickReachesTheParent) {
    wxUIActionSimulator sim;
    const RECT next = first.GetItemRect(1);
    const wxPoint at = Centre(first, 1);
    sim.MouseMove(at);
    Settle();
    EXPECT_EQ(first.GetHotItem(), 1);
    EXPECT_EQ(frame.tip, L"command 4418") << "the tool tip is the frame's";
    wxImage hot = Grab(first.GetHwnd());
    EXPECT_TRUE(MatchesReference(hot, "glimvex-toolbar-hot"));
    const CColorScheme* scheme = CColorScheme::GetInstance();
    EXPECT_EQ(looks::PixelAt(hot, next.left + 1, next.top + 10), SchemeColour(scheme->GetButtonHotFrameColor()));

    sim.MouseDown();
    Settle();
    EXPECT_TRUE(first.GetButtonState(4418) & kButtonPressed);
    EXPECT_TRUE(MatchesReference(Grab(first.GetHwnd()), "glimvex-toolbar-pressed"));
    EXPECT_TRUE(frame.commands.empty()) << "the command goes on release";
    sim.MouseUp();
    Settle();
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 4418u);
    EXPECT_FALSE(first.GetButtonState(4418) & kButtonPressed);

    // A press released elsewhere sends nothing.
    sim.MouseDown();
    Settle(5);
    sim.MouseMove(Centre(first, 4));
    Settle(5);
    sim.MouseUp();
    Settle();
    EXPECT_EQ(frame.commands.size(), 1u);

    // Labels take no input: never hot, never a command.
    sim.MouseMove(Centre(second, 0));
    Settle();
    EXPECT_EQ(second.GetHotItem(), -1);
    sim.MouseClick();
    Settle();
    EXPECT_EQ(frame.commands.size(), 1u);
    // The second bar's text buttons send theirs.
    sim.MouseMove(Centre(second, 2));
    Settle();
    sim.MouseClick();
    Settle();
    ASSERT_EQ(frame.commands.size(), 2u);
    EXPECT_EQ(frame.commands[1], 32815u);

    // Leaving the bar clears the hot button.
    sim.MouseMove(frame.GetHwnd()->ClientToScreen(wxPoint(200, 90)));
    Settle();
    EXPECT_EQ(second.GetHotItem(), -1);
    EXPECT_EQ(first.GetHotItem(), -1);
}

TEST_F(BarsGallery, DisablingGreysAndLabelsStayAsTheyAre) {
    const RECT rotate = first.GetItemRect(4);  // 32796
    const wxImage before = Grab(first.GetHwnd());
    first.DisableButton(32796);
    Settle();
    EXPECT_EQ(first.GetButtonTable()[4].state, kButtonIndeterminate);
    EXPECT_FALSE(first.GetButtonState(32796) & kButtonEnabled);
    const wxImage after = Grab(first.GetHwnd());
    // The image turns grey: every pixel of the button has equal channels.
    int coloured = 0, changed = 0;
    for (int y = rotate.top + 4; y < rotate.bottom - 4; ++y)
        for (int x = rotate.left + 4; x < rotate.right - 4; ++x) {
            const wxColour c = looks::PixelAt(after, x, y);
            coloured += !(c.Red() == c.Green() && c.Green() == c.Blue());
            changed += c != looks::PixelAt(before, x, y);
        }
    EXPECT_EQ(coloured, 0);
    EXPECT_GT(changed, 20);
    // A disabled button is neither hot nor clickable.
    wxUIActionSimulator sim;
    sim.MouseMove(Centre(first, 4));
    Settle();
    sim.MouseClick();
    Settle();
    EXPECT_EQ(first.GetHotItem(), -1);
    EXPECT_TRUE(frame.commands.empty());
    first.EnableButton(32796);
    Settle();
    EXPECT_EQ(first.GetButtonTable()[4].state, kButtonEnabled);
    EXPECT_TRUE(MatchesReference(Grab(first.GetHwnd()), "glimvex-toolbar-plain"));

    // A label's state and look do not change.
    const wxImage labelBefore = Grab(second.GetHwnd());
    second.EnableButton(32816);
    second.DisableButton(32816);
    second.EnableButton(32816);
    Settle();
    EXPECT_EQ(second.GetButtonTable()[0].state, 0u);
    EXPECT_EQ(second.GetButtonState(32816), 0u);
    const wxImage labelAfter = Grab(second.GetHwnd());
    EXPECT_TRUE(std::equal(labelBefore.GetData(), labelBefore.GetData() + labelBefore.GetWidth() * labelBefore.GetHeight() * 3,
                           labelAfter.GetData()));

    // An id without a record still disables the bar's button of that id: a table that lacks a
    // record for a button the bar holds is made by filling and then changing the copy.
    CToolBar bar;
    ASSERT_TRUE(bar.Create(frame.GetHwnd()));
    bar.SetButtons(nullptr, 131, kFirstBar);
    bar.DisableButton(55555);
    EXPECT_EQ(bar.GetButtonState(4417), kButtonEnabled);
}

TEST_F(BarsGallery, MissingBitmapGivesTextOnlyButtons) {
    CToolBar bar;
    ASSERT_TRUE(bar.Create(frame.GetHwnd()));
    const ToolBarButton mixed[] = {{80, 4, 32804, 3, 135}, {16, 4, 4417, 1, 0}};
    bar.SetButtons(nullptr, 999, mixed);
    EXPECT_EQ(bar.GetNormalImages().size(), 0u);
    EXPECT_TRUE(bar.GetGreyImages().empty());
    bar.MoveWindow(0, 40, 200, 32, TRUE);
    Settle();
    const wxImage shot = Grab(bar.GetHwnd());
    const RECT r = bar.GetItemRect(0);
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top)));
}

TEST_F(BarsGallery, StatusBarOfAMaximisedFrameHasNoGrip) {
    // Without a window manager no frame is maximised here, so the bar is told its frame is.
    struct OfMaximised : CStatusBar {
        bool ParentSized() const override { return true; }
    } maximised;
    const wxImage normal = Grab(status.GetHwnd());
    ASSERT_TRUE(maximised.Create(frame.GetHwnd()));
    for (int i = 0; i < 7; ++i) maximised.SetPaneText(i, status.GetPaneBuffer(i));
    maximised.SetPaneCount(7);
    status.ShowWindow(SW_HIDE);
    maximised.SetFont();
    Settle();
    const wxImage shot = Grab(maximised.GetHwnd());
    EXPECT_TRUE(MatchesReference(shot, "glimvex-status-maximised"));
    const CColorScheme* scheme = CColorScheme::GetInstance();
    const wxColour back = SchemeColour(scheme->GetStatusBackColor());
    for (int d : {3, 6, 9})
        EXPECT_EQ(looks::PixelAt(shot, shot.GetWidth() - d, shot.GetHeight() - 1), back) << d;
    // The panes reach 10 pixels further: the last separator of the normal bar moved right.
    auto lastSeparator = [&](const wxImage& image) {
        const wxColour light = SchemeColour(scheme->GetStatusSeparatorLightColor());
        // A separator is a whole column of the light colour from top + 4 to bottom - 4; no
        // glyph is that tall.
        for (int x = image.GetWidth() - 1; x >= 0; --x) {
            bool column = true;
            for (int y = 4; y < image.GetHeight() - 4 && column; ++y) column = looks::PixelAt(image, x, y) == light;
            if (column) return x;
        }
        return -1;
    };
    ASSERT_GT(lastSeparator(normal), 0);
    EXPECT_EQ(lastSeparator(shot), lastSeparator(normal) + 10);
}

TEST_F(BarsGallery, StatusBarWithoutPanesIsOnlyItsBackground) {
    status.SetPaneCount(0);
    Settle();
    const wxImage shot = Grab(status.GetHwnd());
    const wxColour back = SchemeColour(CColorScheme::GetInstance()->GetStatusBackColor());
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) ASSERT_EQ(looks::PixelAt(shot, x, y), back) << x << "," << y;
}

TEST(ColorScheme, MadeOnceAndAgainAfterCleanup) {
    CColorScheme* scheme = CColorScheme::GetInstance();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(CColorScheme::GetInstance(), scheme);
    ASSERT_NE(scheme->GetMenuFont(), nullptr);
    const int menu = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPixelSize().GetHeight();
    // The toolkit rounds a pixel size through points: one pixel either way.
    EXPECT_NEAR(scheme->GetMenuFont()->GetPixelSize().GetHeight(), SchemeFontHeight(menu), 1);
    EXPECT_EQ(scheme->GetViewerBackColor(), RGB(28, 28, 28));
    EXPECT_EQ(scheme->GetStatusGripColor(), RGB(128, 128, 128));
    scheme->Cleanup();
    EXPECT_EQ(scheme->GetMenuFont(), nullptr);
    delete scheme;
    CColorScheme* again = CColorScheme::GetInstance();
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again->GetMenuFont(), nullptr);
}

TEST(ColorScheme, GradientRectRunsFromTheFirstColourToTheSecond) {
    wxBitmap bitmap(40, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    EXPECT_TRUE(GradientRect(dc, {0, 0, 40, 10}, RGB(0, 0, 0), RGB(200, 100, 0), 1));
    EXPECT_TRUE(GradientRect(dc, {0, 10, 40, 20}, RGB(0, 0, 250), RGB(0, 0, 0), 0));
    EXPECT_FALSE(GradientRect(dc, {5, 5, 5, 9}, RGB(1, 2, 3), RGB(1, 2, 3), 0));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_LT(image.GetRed(1, 5), 10);
    EXPECT_GT(image.GetRed(38, 5), 185);
    EXPECT_GT(image.GetBlue(20, 10), 235);
    EXPECT_LT(image.GetBlue(20, 19), 20);
}

namespace {
std::wstring g_lines;
void Collect(const wchar_t* line) { g_lines += line; }
}  // namespace

TEST(BarFailures, ReportedAndDropped) {
    ASSERT_EQ(GetApp(), nullptr);
    const TraceHook previous = SetTraceHook(Collect);
    {
        // Without the framework no window can be made: each bar says so and stays usable.
        CToolBar tool;
        EXPECT_EQ(tool.Create(nullptr), nullptr);
        EXPECT_NE(g_lines.find(winfail::kToolBarCreate), std::wstring::npos);
        tool.SetButtons(nullptr, 131, kFirstBar);
        EXPECT_NE(g_lines.find(winfail::kToolBarBitmapSize), std::wstring::npos);
        EXPECT_EQ(tool.GetButtonCount(), 10) << "the table is kept";
        CStatusBar status;
        EXPECT_EQ(status.Create(nullptr), nullptr);
        EXPECT_NE(g_lines.find(winfail::kStatusBarCreate), std::wstring::npos);
        status.SetPaneText(0, std::wstring(400, L'x'));
        EXPECT_EQ(std::wstring(status.GetPaneBuffer(0)).size(), 260u);
        EXPECT_EQ(status.GetPaneBuffer(7), nullptr);
        status.SetPaneCount(9);
        EXPECT_EQ(status.GetPaneCount(), 7);
    }
    SetTraceHook(previous);
}

}  // namespace
}  // namespace BarsGalleryTest_cpp
