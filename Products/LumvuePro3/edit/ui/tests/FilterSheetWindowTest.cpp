// The filter sheet and its tab strips on the screen: a sheet of test pages in a frame, clicks on
// its tabs, the strips' overflow arrows, their pictures in the light and the dark scheme, the
// scheme's brushes and the page's keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditUI/TabFilterPage.h"
#include "EditUI/TabFilterSheet.h"
#include "FakeFilterHost.h"
#include "TestFilterSheet.h"
#include "LastUsedTabValues.h"
#include "ProgramTesting/FrameTesting.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace FilterSheetWindowTest_cpp {
namespace {
namespace {

using testsheet::Narrow;
using testsheet::TestPage;
using testsheet::TestSheet;


// Gives each test a registry folder of its own, a shown frame and one host that logs the calls it
// gets. Tests open a sheet with Open, act on it with real mouse and keyboard input, and wait with
// Pump, because the results arrive later through the event loop.
struct FilterSheetWindowTest : ::testing::Test {
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place; dir then takes
        // the finished name.
        char folder[] = "/tmp/lumvue-sheetui-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        // Set before the hives are closed and before a sheet exists, so a sheet's stored tab
        // belongs to this test's folder. The last argument 1 replaces a value already in the
        // environment.
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(wxSystemSettings::GetAppearance().IsDark() ? 2 : 0);
        frame = new wxFrame(nullptr, wxID_ANY, "sheet", wxPoint(0, 0), wxSize(520, 420));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        Pump([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        // The sheet goes first: it is a child of the frame, and the toolkit deletes a window's
        // children with it, so the unique_ptr would otherwise free it a second time.
        sheet.reset();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        // Destroy on a top-level window only queues it for deletion; the idle pass carries the
        // deletion out.
        wxTheApp->ProcessIdle();
        registry::CloseHives();
        std::filesystem::remove_all(dir);
        unsetenv("LUMVUE_REGISTRY_DIR");
        ResetUiColorSchemeForTesting();
    }
    // Runs the event loop until done() holds, for at most 5000 rounds of at least 1 ms each, so a
    // wait that fails takes five seconds or more. A condition that already holds returns without
    // dispatching anything. After the loop done() is called once more for the result, so it must
    // stay true when asked again and bear repeated calls.
    template <class Done>
    bool Pump(Done done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        return done();
    }
    // Builds the sheet, lets it create its window in the frame and waits until it is on the
    // screen. The new sheet is constructed before the assignment frees an old one, so tests that
    // reopen reset the member first. The name is the key that StoredTab reads the last used tab
    // by.
    void Open(std::vector<std::wstring> titles, uint32_t lastFlags = 0, const wchar_t* name = L"Test") {
        sheet = std::make_unique<TestSheet>(&host, name, std::move(titles), lastFlags);
        wxWindow* window = nullptr;
        ASSERT_EQ(sheet->CreateSheet(frame, &window), 1);
        ASSERT_EQ(window, sheet.get());
        ASSERT_TRUE(Pump([&] { return sheet->IsShownOnScreen(); }));
    }
    // Takes a point in the window's client coordinates; the simulator works in screen coordinates,
    // hence the conversion. The click is real input, so callers wait with Pump for its effect.
    void Click(wxWindow* window, wxPoint at) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(at));
        Pump([] { return true; });
        mouse.MouseClick();
    }
    // Aims at the middle of the tab: a rectangle from 10 to 70 across is clicked at 40.
    void ClickTab(int index) {
        RECT r{};
        ASSERT_TRUE(sheet->GetPageTabs()->GetItemRect(index, &r));
        Click(sheet->GetPageTabs(), wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    static long long StoredTab(const wchar_t* name) { return StoredLastUsedTab(name); }
    static std::string Scheme() { return wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light"; }
    // Writes a PNG only when the variable names a folder; otherwise the call does nothing, and no
    // test result depends on it.
    static void KeepShot(const wxImage& image, const std::string& name) {
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"))
            image.SaveFile(std::string(shots) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
    // The strip as one paint draws it, over (1, 2, 3).
    static wxImage Drawn(CTabCtrlSetColors* strip) {
        const wxSize size = strip->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner block ends the DC's life before the bitmap is converted, because a bitmap
            // should not be read while it is still selected into a DC.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
            dc.Clear();
            // A memory DC does not start with the window's font, so it is set here for the text to
            // be drawn as on the strip.
            dc.SetFont(strip->GetFont());
            strip->Draw(dc);
        }
        return bitmap.ConvertToImage();
    }

    std::filesystem::path dir;
    wxFrame* frame = nullptr;
    // Declared before the sheet and so destroyed after it, which keeps the pointer given to the
    // sheet valid. Its log grows across sheets until Clear.
    FakeFilterHost host;
    std::unique_ptr<TestSheet> sheet;
};

}  // namespace

TEST_F(FilterSheetWindowTest, ClickingTabsDeactivatesThenActivatesAndStoresTheTab) {
    Open({L"Light", L"Colour", L"Detail"});
    ASSERT_TRUE(sheet->GetPageTabs()->IsShown());
    EXPECT_EQ(sheet->GetPageTabs()->GetCurSel(), 0);
    EXPECT_TRUE(sheet->pages[0]->IsShown());
    EXPECT_FALSE(sheet->pages[1]->IsShown());
    EXPECT_EQ(sheet->GetTitleTab()->GetItemText(0), L"Light");
    // Drops the calls made while opening, so the log compared below holds only those of the tab
    // change.
    host.Clear();

    ClickTab(1);
    ASSERT_TRUE(Pump([&] { return sheet->GetPageTabs()->GetCurSel() == 1; }));
    // The whole log is compared, order included: the old page is deactivated before the new one is
    // activated, and the preview bar's state is saved before and restored after both.
    EXPECT_EQ(host.log, (std::vector<std::string>{"SavePresets", "SavePreviewBarState", "Light.OnDeactivate",
                                                  "DeleteFilterGrid", "Colour.OnActivate", "OnTabInfo(1)",
                                                  "RestorePreviewBarState", "Refresh(0)"}));
    EXPECT_TRUE(sheet->pages[1]->IsShown());
    EXPECT_FALSE(sheet->pages[0]->IsShown());
    EXPECT_EQ(sheet->GetTitleTab()->GetItemText(0), L"Colour");
    EXPECT_EQ(StoredTab(L"Test"), 1);

    // A click on the selected tab does nothing: the next change starts with its own calls.
    host.Clear();
    ClickTab(1);
    ClickTab(2);
    // Waits on the stored value, not the selection. Had the click on the selected tab made calls
    // of its own, they would stand in front of the expected ones.
    ASSERT_TRUE(Pump([&] { return StoredTab(L"Test") == 2; }));
    EXPECT_EQ(host.log, (std::vector<std::string>{"SavePresets", "SavePreviewBarState", "Colour.OnDeactivate",
                                                  "DeleteFilterGrid", "Detail.OnActivate", "OnTabInfo(1)",
                                                  "RestorePreviewBarState", "Refresh(0)"}));
    EXPECT_EQ(sheet->GetTitleTab()->GetItemText(0), L"Detail");

    // The next sheet of that name opens on the stored tab.
    sheet.reset();
    Open({L"Light", L"Colour", L"Detail"});
    EXPECT_EQ(sheet->GetPageTabs()->GetCurSel(), 2);
    EXPECT_TRUE(sheet->pages[2]->IsShown());
}

TEST_F(FilterSheetWindowTest, PagesSitBelowTheStripOnlyWhenItShows) {
    Open({L"Only"});
    EXPECT_FALSE(sheet->GetPageTabs()->IsShown());
    // Kept as a number because the page dies with its sheet at the reset below; it is the baseline
    // for the shift measured on the second sheet.
    const int single = sheet->pages[0]->GetPosition().y;
    EXPECT_EQ(sheet->pages[0]->GetPosition().x, 7);
    sheet.reset();
    Open({L"One", L"Two", L"Three"});
    EXPECT_TRUE(sheet->GetPageTabs()->IsShown());
    EXPECT_EQ(sheet->pages[0]->GetPosition().y, single + CTabFilterSheet::kPageTabsShift);
    // The strip is narrowed to its tabs and centred.
    const wxRect strip = sheet->GetPageTabs()->GetRect();
    EXPECT_EQ(strip.width, sheet->GetPageTabs()->GetLayout().tabsWidth + 2);
    // One pixel of tolerance covers the integer halves: a strip 101 wide in a 300 wide sheet may
    // sit at 99, giving 99 + 50 = 149 against 150.
    EXPECT_NEAR(strip.x + strip.width / 2, sheet->GetClientSize().x / 2, 1);
    EXPECT_TRUE(sheet->GetTitleTab()->IsShown());
}

TEST_F(FilterSheetWindowTest, FullHeightPageFillsTheParentLessTheButtonsAndFollowsItsSize) {
    Open({L"Crop", L"Straighten"}, kFullHeightPage);
    EXPECT_EQ(sheet->IsFullHeight(), 1);
    // Nothing has sized the sheet yet, so this height comes from the parent. The later SetSize
    // checks the other path, where strip and page follow the sheet itself.
    EXPECT_EQ(sheet->GetSize().y, frame->GetClientSize().y - CTabFilterSheet::kFullHeightMargin);
    EXPECT_FALSE(sheet->GetTitleTab()->IsShown());
    sheet->SetSize(400, 300);
    EXPECT_EQ(sheet->GetPageTabs()->GetSize(), wxSize(400, 300));
    // With the sheet 400 wide, 8 pixels go on each side and the page is 384 wide.
    EXPECT_EQ(sheet->pages[0]->GetSize().x, 400 - 8 - 8);
}

TEST_F(FilterSheetWindowTest, OverflowingTabsGetTheirArrowsOnceAndScroll) {
    // Placed straight on the frame without a sheet, and 220 wide so that two tabs fit and six do
    // not.
    auto* strip = new CTabCtrlSetGroupColors(frame, wxID_ANY, wxPoint(0, 0), wxSize(220, 30));
    Pump([&] { return strip->IsShownOnScreen(); });
    strip->InsertItem(0, L"Exposure");
    strip->InsertItem(1, L"Colour");
    EXPECT_FALSE(strip->IsSpinFound());
    CVykSpinButtonCtrl* arrows = nullptr;
    for (const wchar_t* title : {L"Sharpness", L"Noise", L"Vignette", L"Grain"}) {
        strip->InsertItem(strip->GetItemCount(), title);
        // Remembers the arrows from the first insertion that overflows; the tabs added after it
        // must not bring a second control.
        if (strip->IsSpinFound() && !arrows) arrows = strip->GetSpin();
    }
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(strip->GetSpin(), arrows);  // taken over once
    EXPECT_TRUE(arrows->m_attached);
    EXPECT_TRUE(arrows->IsShown());
    EXPECT_EQ(strip->GetFirstVisible(), 0);
    // A click on the right arrow shows the next tab first; no tab change comes of it.
    int changes = 0;
    strip->Bind(EVT_TAB_SELCHANGE, [&](wxCommandEvent&) { ++changes; });
    // Three quarters of the width is the middle of the right arrow, one quarter the middle of the
    // left one.
    Click(arrows, wxPoint(CVykSpinButtonCtrl::kWidth * 3 / 4, 8));
    ASSERT_TRUE(Pump([&] { return strip->GetFirstVisible() == 1; }));
    Click(arrows, wxPoint(CVykSpinButtonCtrl::kWidth / 4, 8));
    ASSERT_TRUE(Pump([&] { return strip->GetFirstVisible() == 0; }));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(strip->GetCurSel(), 0);
    // Widened, the tabs fit and the arrows go.
    strip->SetSize(900, 30);
    // The arrows are hidden, not deleted, so the pointer can still be asked.
    EXPECT_FALSE(arrows->IsShown());
    strip->Destroy();
}

// The strips' pictures in both schemes, themed and not.
TEST_F(FilterSheetWindowTest, TabStripsPaintInTheSchemesColours) {
    auto* group = new CTabCtrlSetGroupColors(frame, wxID_ANY, wxPoint(0, 0), wxSize(320, 28));
    auto* title = new CTabCtrlTitle(frame, wxID_ANY, wxPoint(0, 40), wxSize(320, 26));
    auto* plain = new CTabCtrlSetColors(frame, wxID_ANY, wxPoint(0, 80), wxSize(320, 26));
    // Static, so the address passed to InsertItem stays valid for as long as the strip lives.
    static const TabColourRecord red{1, RGB(200, 0, 0)};
    for (const wchar_t* t : {L"Exposure", L"Colour", L"Detail"}) group->InsertItem(group->GetItemCount(), t);
    title->InsertItem(0, L"Brightness and Contrast");
    title->SetMinTabWidth(320 - 13);
    plain->InsertItem(0, L"Marked", &red);
    plain->InsertItem(1, L"Other");
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        // Set again in each round, after the scheme, because the strip's member would otherwise
        // keep the colour read under the previous scheme.
        group->m_tabColour = EditorColorRecord::Instance().ColorD();
        group->SetCurSel(1);
        const std::string suffix = "-scheme" + std::to_string(scheme);
        const wxImage g = Drawn(group), t = Drawn(title);
        // The tabs other than the selected one are dimmed on purpose; on the dark scheme's tab
        // colour that is faint.
        std::vector<wxRect> dimmed;
        // Tab 1 is selected above, so these are the two dimmed ones. Their rectangles are passed
        // on only for scheme 2; scheme 0 is compared with an empty list.
        for (int i : {0, 2}) {
            RECT r{};
            group->GetItemRect(i, &r);
            dimmed.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        EXPECT_TRUE(MatchesReference(g, "tabstrip-group" + suffix, scheme == 2 ? dimmed : std::vector<wxRect>{}));
        EXPECT_TRUE(MatchesReference(t, "tabstrip-title" + suffix));
        KeepShot(g, "tabstrip-group" + suffix);
        KeepShot(t, "tabstrip-title" + suffix);
        // A tab with its own text colour keeps it when selected.
        plain->SetCurSel(0);
        const wxImage p = Drawn(plain);
        RECT r{};
        plain->GetItemRect(0, &r);
        // Counts pixels near the record's RGB(200, 0, 0). Soft letter edges mostly drop out: half
        // red over white would be about (227, 127, 127), too much green and blue to count.
        int red_ = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (p.GetRed(x, y) > 150 && p.GetGreen(x, y) < 60 && p.GetBlue(x, y) < 60) ++red_;
        EXPECT_GT(red_, 10) << scheme;
    }
    // Follows the loop, so the strip still has scheme 2's colours and tab 1 selected.
    group->SetThemed(0);
    EXPECT_TRUE(MatchesReference(Drawn(group), "tabstrip-group-unthemed"));
    KeepShot(Drawn(group), "tabstrip-group-unthemed-" + Scheme());
    // The unthemed base leaves the strip as it was.
    plain->SetThemed(0);
    // Drawn clears to (1, 2, 3) first, so a red value of 1 at the sampled pixels means that the
    // strip painted nothing there.
    const wxImage untouched = Drawn(plain);
    for (int y = 0; y < untouched.GetHeight(); y += 3)
        for (int x = 0; x < untouched.GetWidth(); x += 3) ASSERT_EQ(untouched.GetRed(x, y), 1) << x << "," << y;
    group->Destroy(), title->Destroy(), plain->Destroy();
}

TEST_F(FilterSheetWindowTest, SchemeBrushesAreReplacedOnlyWhenTheirColourChanges) {
    EditorColorRecord& record = EditorColorRecord::Instance();
    CSchemeBrushes& brushes = CSchemeBrushes::Instance();
    SetUiColorScheme(0);
    // Compares brushes by their shared data pointer, which tells a replaced brush from one merely
    // equal in colour. The order must match Color(1) to Color(5), since the loop below pairs entry
    // n with Color(n + 1).
    auto refs = [&] {
        return std::vector<const wxObjectRefData*>{brushes.Face().GetRefData(), brushes.B().GetRefData(),
                                                   brushes.C().GetRefData(), brushes.D().GetRefData(),
                                                   brushes.Background().GetRefData()};
    };
    const auto before = refs();
    const unsigned changes = record.changes;
    record.SetColor1(record.FaceColor());  // the same colour
    EXPECT_EQ(record.changes, changes);
    EXPECT_EQ(refs(), before);
    EXPECT_EQ(brushes.Face().GetColour(), SchemeColour(record.FaceColor()));

    // Copied before the scheme changes, because the record is a single shared object whose colours
    // are then overwritten.
    std::vector<COLORREF> colours0;
    for (int n = 1; n <= 5; ++n) colours0.push_back(record.Color(n));
    SetUiColorScheme(2);
    const auto after = refs();
    for (int n = 0; n < 5; ++n) {
        const bool changed = record.Color(n + 1) != colours0[n];
        EXPECT_EQ(after[n] != before[n], changed) << n;
    }
    const unsigned one = record.changes;
    // Flipping the lowest bit of each channel always gives a different colour, such as 0x303030 to
    // 0x313131, so exactly one change must be counted.
    record.SetColor4(record.ColorD() ^ 0x010101);
    EXPECT_EQ(record.changes, one + 1);
    EXPECT_EQ(brushes.D().GetColour(), SchemeColour(record.ColorD()));
}

// The page's keys through the window: Z goes to the host down and up, held E once, + typed into
// a text field stays there.
TEST_F(FilterSheetWindowTest, PageKeysReachTheHostUnlessTypedIntoAField) {
    Open({L"Exposure"});
    TestPage& page = *sheet->pages[0];
    auto* field = new wxTextCtrl(&page, wxID_ANY, "", wxPoint(10, 80), wxSize(80, -1));
    // The focus starts on the slider so that the keys reach the page without a text field taking
    // them.
    page.slider->SetFocus();
    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == page.slider; }));
    host.Clear();
    wxUIActionSimulator keys;
    keys.KeyDown('Z');
    // Waits for the press to be logged before releasing, which fixes the order of the two entries.
    // The host gets 0 for key down and 1 for key up.
    ASSERT_TRUE(Pump([&] { return host.log.size() == 1; }));
    keys.KeyUp('Z');
    ASSERT_TRUE(Pump([&] { return host.log.size() == 2; }));
    EXPECT_EQ(host.log, (std::vector<std::string>{"SetZKeyState(0)", "SetZKeyState(1)"}));
    // Escape and Enter stop at the page: the frame around it never sees them.
    int frameKeys = 0;
    // Key hooks travel from the focused window up through its parents, so a key the page let
    // through would be counted here. Skip leaves its further handling unchanged.
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        ++frameKeys;
        e.Skip();
    });
    keys.Char(WXK_ESCAPE);
    keys.Char(WXK_RETURN);
    host.Clear();
    // Also serves as a marker: keys are handled in order, so once OnKeyPlus is logged, Escape and
    // Enter have been dealt with and a count of 0 means something.
    keys.Char(WXK_NUMPAD_ADD);
    ASSERT_TRUE(Pump([&] { return !host.log.empty(); }));
    EXPECT_EQ(host.log, std::vector<std::string>{"OnKeyPlus"});
    EXPECT_EQ(frameKeys, 0);

    field->SetFocus();
    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == field; }));
    host.Clear();
    keys.Text("5+");
    // Waiting for the text proves that both characters were handled before the log is checked for
    // being empty.
    ASSERT_TRUE(Pump([&] { return field->GetValue() == "5+"; }));
    EXPECT_TRUE(host.log.empty());
}

// The whole sheet on the screen in the light and the dark scheme: the left edge in the face
// colour, the pages and the title strip in colour D.
TEST_F(FilterSheetWindowTest, SheetOnTheScreenInBothSchemes) {
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        Open({L"Brightness", L"Levels", L"Curves"}, 0, L"Shots");
        const EditorColorRecord& colours = EditorColorRecord::Instance();
        const wxColour face = SchemeColour(colours.FaceColor()), d = SchemeColour(colours.ColorD());
        wxImage shot;
        // In the sheet's coordinates, like the capture: 6 pixels in from the page's right edge and
        // 80 below its top.
        const wxPoint inPage = sheet->pages[0]->GetPosition() + wxPoint(sheet->pages[0]->GetSize().x - 6, 80);
        // Captures again until both sample points have their colours, since painting can lag
        // behind showing. The point at x = 2 lies in the margin left of the pages.
        ASSERT_TRUE(Pump([&] {
            shot = testing_frame::CaptureClient(sheet.get());
            return shot.IsOk() && wxColour(shot.GetRed(2, 200), shot.GetGreen(2, 200), shot.GetBlue(2, 200)) == face &&
                   wxColour(shot.GetRed(inPage.x, inPage.y), shot.GetGreen(inPage.x, inPage.y),
                            shot.GetBlue(inPage.x, inPage.y)) == d;
        })) << scheme;
        KeepShot(shot, "filter-sheet-scheme" + std::to_string(scheme));
        // Freed before the next round, whose Open would otherwise build its sheet while this one
        // still exists.
        sheet.reset();
    }
}

}  // namespace
}  // namespace FilterSheetWindowTest_cpp
