// The image bar in a test frame over JPEG files decoded by the codec plug-ins: four slots with
// captions, histograms and tool bars against a reference picture, drops, stepping, linked
// scrolling, the active ring, captions that stay text, and the cache across a change of mode.
#include "CompareUI/ImageBar.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/richtext/richtextctrl.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueToolBar.h"
#include "CompareUI/CompareMagnifySurveyBars.h"
#include "Compare/PropertyTexts.h"
#include "Options/CompareOptions.h"
#include "Options/ViewerOptions.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "CompareTestEnvironment.h"
#include "FakeCompareHost.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "ScreenCapture.h"
#include "CompareShots.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace ImageBarTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Until the slots' workers have handed over every picture they decode.
void Arrive(CImageBar* bar) {
    // The deadline turns a worker that never finishes into a failed test instead of a hang.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bar->IsDecoding() && std::chrono::steady_clock::now() < limit) Settle(1);
    // A fatal assertion returns from this helper only, so the calling test runs on with the
    // failure recorded.
    ASSERT_FALSE(bar->IsDecoding());
}

// The pictures are written once for the whole suite, while each test gets its own options, host,
// frame and bar. `SetUp` leaves the bar empty, and tests call `Show` once they have changed the
// host's list or mode.
class ImageBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Comes before any call of `Path`, which reads the directory from `env_`.
        env_ = new CompareTestEnvironment("imagebar");
        // Six pictures: a left-to-right ramp in a colour of its own each, so the histograms differ.
        const unsigned char colours[6][3] = {{220, 60, 40}, {40, 170, 60}, {50, 90, 220},
                                             {230, 200, 50}, {150, 60, 180}, {60, 180, 190}};
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(CompareTestEnvironment::SaveRamp(Path(i), 320, 240, colours[i][0], colours[i][1], colours[i][2]));
    }
    static void TearDownTestSuite() {
        delete env_;
        env_ = nullptr;
    }
    // Items count from 0 and file names from 1: item 2 is picture-3.jpg.
    static std::string Path(int i) { return (env_->dir / ("picture-" + std::to_string(i + 1) + ".jpg")).string(); }

    void SetUp() override {
        options_ = std::make_unique<COptions>(L"Software\\Lumvue\\ImageBarTest");
        host_ = std::make_unique<FakeCompareHost>();
        for (int i = 0; i < 6; ++i) host_->paths.push_back(win::Utf8ToWide(Path(i)));
        frame_ = new wxFrame(nullptr, wxID_ANY, "compare");
        bar_ = new CImageBar;
        host_->bar = bar_;
        // The bar is given plain pointers to the host and the options, so both have to outlive it.
        // `TearDown` keeps to that order.
        ASSERT_TRUE(bar_->CreateImageBar(frame_, host_.get(), options_.get()));
        frame_->SetClientSize(803, 603);
        frame_->Show();
        Settle(5);
        // The positions that tests check belong to this width: at 801 pixels slot 0 is 399 wide
        // and slot 1 starts at x 400.
        bar_->SetClientSize(801, 601);  // inside the bar's border
    }
    void TearDown() override {
        // `Destroy` only queues a top-level window for deletion, and the idle pass below deletes
        // it together with the bar, its child. The host and the options are released after that,
        // since the bar may use them until it is gone.
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        Settle(2);
        host_.reset();
        options_.reset();
    }
    // `count` slots filled from the list, their pictures arrived.
    void Show(int count) {
        // The slots are laid out before they are filled, and again once they have their items.
        // `FillEmptySlot` takes an item no other slot has, so on a fresh bar slot 0 gets item 0,
        // slot 1 item 1 and so on; with more slots than items the last ones stay empty.
        bar_->LayoutSlots(count);
        for (int slot = 0; slot < count; ++slot) bar_->FillEmptySlot(slot);
        bar_->LayoutSlots(count);
        Arrive(bar_);
        Settle(10);
    }

    static CompareTestEnvironment* env_;
    std::unique_ptr<COptions> options_;
    std::unique_ptr<FakeCompareHost> host_;
    wxFrame* frame_ = nullptr;
    CImageBar* bar_ = nullptr;
};

CompareTestEnvironment* ImageBarTest::env_ = nullptr;

TEST_F(ImageBarTest, FourSlotsWithCaptionsHistogramsAndToolBarsLookRight) {
    bar_->SetHistogramOptions(true, true, false, false, false);
    Show(4);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(bar_->GetSlotItem(slot), slot);
        ASSERT_NE(bar_->GetSlotImage(slot), nullptr);
        EXPECT_TRUE(bar_->GetSlotImage(slot)->IsPageDecoded());
        EXPECT_TRUE(bar_->GetSlotWindow(slot)->IsShown());
        EXPECT_TRUE(bar_->GetSlotHistogram(slot)->IsShown());
    }
    EXPECT_EQ(bar_->GetSlotWindow(1)->GetPosition().x, 400);
    EXPECT_EQ(bar_->GetSlotWindow(0)->GetSize().x, 399);
    EXPECT_EQ(bar_->GetSlotCaption(2)->GetShownText(), L"picture-3.jpg");
    // The picture comes from the screen, so all decodes must have arrived, which `Show` sees to.
    EXPECT_TRUE(ShotMatchesReference(CaptureFromScreen(bar_), "compare-four-slots"));
}

TEST_F(ImageBarTest, WarningsThresholdsAndBackgroundReachEverySlot) {
    Show(2);
    bar_->SetUnderExposureWarning(true);
    bar_->SetDarkThreshold(12);
    bar_->SetBrightThreshold(240);
    // Checks four slots though only two are laid out: the settings have to reach the hidden ones
    // as well. Only the under-exposure warning was switched on, so the highlight marks stay off
    // even though their threshold is set.
    for (int slot = 0; slot < 4; ++slot) {
        const ClippingMarks& marks = bar_->GetSlotView(slot)->GetClippingMarks();
        EXPECT_TRUE(marks.shadows) << slot;
        EXPECT_FALSE(marks.highlights) << slot;
        EXPECT_EQ(marks.shadowThreshold, 12);
        EXPECT_EQ(marks.highlightThreshold, 240);
    }
    EXPECT_EQ(bar_->GetSlotBackground(), UiColour(GetUiImageViewBackColor()));
    {
        auto viewer = options_->GetViewerOptions();
        // The inner block ends the lock before `UpdateBackgroundColour` is called.
        auto lock = viewer.Lock();
        lock.Get()->m_backgroundStyle = 1;  // the viewer's own background colour
        lock.Get()->m_backgroundColour = int(RGB(10, 20, 30));
    }
    bar_->UpdateBackgroundColour();
    EXPECT_EQ(bar_->GetSlotBackground(), wxColour(10, 20, 30));
}

// The bar takes the colour scheme's colours when it is made: the light scheme, for looking at.
TEST_F(ImageBarTest, TheLightSchemeGivesLightPanes) {
    // The fixture's bar already took its colours from the scheme in force during `SetUp`, so this
    // test makes a frame and a bar of its own after the switch.
    const int before = GetUiColorScheme();
    SetUiColorScheme(0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "light");
    auto* bar = new CImageBar;
    FakeCompareHost host;
    host.paths = host_->paths;
    host.bar = bar;
    ASSERT_TRUE(bar->CreateImageBar(frame, &host, options_.get()));
    frame->SetClientSize(803, 603);
    frame->Show();
    Settle(5);
    bar->SetClientSize(801, 601);
    bar->SetHistogramOptions(true, true, false, false, false);
    bar->LayoutSlots(3);
    for (int slot = 0; slot < 3; ++slot) bar->FillEmptySlot(slot);
    bar->LayoutSlots(3);
    Arrive(bar);
    Settle(10);
    const wxImage shot = CaptureFromScreen(bar);
    SaveShot(shot, "compare-three-slots-light-scheme");
    const wxColour pane = UiColour(GetUiPaneBackColor());
    // The pixel read is three in from the caption's corner on both axes, 2 from this offset and 1
    // more in the read, so that it hits the caption's background.
    const wxPoint caption = bar->GetSlotCaption(1)->GetPosition() + wxPoint(2, 2);
    EXPECT_EQ(wxColour(shot.GetRed(caption.x + 1, caption.y + 1), shot.GetGreen(caption.x + 1, caption.y + 1),
                       shot.GetBlue(caption.x + 1, caption.y + 1)),
              pane);
    // The idle pass has to delete the frame within the test, because its bar points to `host`, a
    // local that goes when the function returns.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    Settle(2);
    // Later tests make their bars under whatever scheme is set, so the earlier one is put back.
    SetUiColorScheme(before);
}

TEST_F(ImageBarTest, OneDroppedFileLoadsIntoItsSlotAndMoreDoNothing) {
    Show(2);
    CComparatorViewWnd* second = bar_->GetSlotWindow(1);
    wxArrayString two;
    two.Add(wxString(Path(4)));
    two.Add(wxString(Path(5)));
    // A drop counts only with exactly one file. Two files and an empty list are both refused, and
    // neither reaches the host.
    EXPECT_FALSE(second->TakeDroppedFiles(two));
    EXPECT_FALSE(second->TakeDroppedFiles(wxArrayString()));
    EXPECT_TRUE(host_->dropped.empty());
    // A path beyond 260 characters is taken whole.
    const fs::path deep = env_->dir / std::string(200, 'd') / std::string(100, 'e');
    // The length is spread over two folders because file systems commonly limit a single name to
    // 255 bytes. The part below the test directory alone has 200 + 1 + 100 + 1 + 11 = 313
    // characters, beyond 260 wherever that directory lies.
    fs::create_directories(deep);
    const fs::path file = deep / "dropped.jpg";
    fs::copy_file(Path(5), file);
    wxArrayString one;
    one.Add(wxString(file.string()));
    // The slot's window passes the file on to the host's `OpenFileIntoSlot`, which appends it as
    // item 6 and loads it into slot 1. The decode still runs in the background, hence the `Arrive`
    // before the checks.
    EXPECT_TRUE(second->TakeDroppedFiles(one));
    Arrive(bar_);
    ASSERT_EQ(host_->dropped.size(), 1u);
    EXPECT_EQ(host_->dropped[0].first, file.wstring());
    EXPECT_EQ(host_->dropped[0].second, 1);
    ASSERT_NE(bar_->GetSlotImage(1), nullptr);
    EXPECT_EQ(bar_->GetSlotImage(1)->GetFileWidth(), 320);
    EXPECT_EQ(bar_->GetSlotCaption(1)->GetShownText(), L"dropped.jpg");
}

TEST_F(ImageBarTest, SteppingSkipsWhatOtherSlotsShowAndDisablesItsButtonAtTheEnd) {
    // With three items and two slots, item 2 is the only one free for stepping.
    host_->paths.resize(3);
    Show(2);
    CCompareButtonBar* first = bar_->GetSlotButtonBar(0);
    EXPECT_FALSE(first->IsCommandEnabled(kSlotPreviousCommand));
    ASSERT_TRUE(first->IsCommandEnabled(kSlotNextCommand));
    first->RunCommand(kSlotNextCommand);
    EXPECT_EQ(bar_->GetSlotItem(0), 2) << "item 1 is slot 1's";
    EXPECT_FALSE(bar_->IsSlotImageReady(0)) << "the picture is decoded off the interface thread";
    EXPECT_TRUE(host_->stepped.empty()) << "the step ends when the picture arrives";
    Arrive(bar_);
    EXPECT_TRUE(bar_->IsSlotImageReady(0));
    EXPECT_EQ(bar_->GetSlotCaption(0)->GetShownText(), L"picture-3.jpg");
    ASSERT_EQ(host_->stepped.size(), 1u);
    EXPECT_EQ(host_->stepped[0], std::make_pair(0, 2));
    // Item 2 is the last in the list, so there is nothing left to step to.
    EXPECT_FALSE(first->IsCommandEnabled(kSlotNextCommand));
    // The context menu offers the same commands in the same states.
    const std::unique_ptr<wxMenu> menu = bar_->BuildSlotContextMenu(0);
    ASSERT_NE(menu, nullptr);
    for (int command : {kSlotPreviousCommand, kSlotNextCommand, kSlotZoomInCommand, kSlotDeleteCommand,
                        kSlotColorManagementCommand}) {
        ASSERT_NE(menu->FindItem(command), nullptr) << command;
        EXPECT_EQ(menu->IsEnabled(command), first->IsCommandEnabled(command)) << command;
    }
    EXPECT_FALSE(menu->IsEnabled(kSlotNextCommand));
    EXPECT_EQ(bar_->BuildSlotContextMenu(4), nullptr);
    // Running a disabled command directly must be as harmless as clicking its button: the item
    // stays and no second step is reported.
    first->RunCommand(kSlotNextCommand);  // disabled: nothing happens
    EXPECT_EQ(bar_->GetSlotItem(0), 2);
    EXPECT_EQ(host_->stepped.size(), 1u);
    // The zoom mode fits the slot: (399 - 8) / 320 and the height's share decide.
    const wxSize client = bar_->GetSlotWindow(0)->GetClientSize();
    // The smaller of the two factors wins, so the whole picture fits. Eight pixels are taken off
    // each side length first; a client width of 399 gives 391 / 320, about 1.22.
    EXPECT_DOUBLE_EQ(bar_->GetSlotZoom(0), std::min((client.x - 8) / 320.0, (client.y - 8) / 240.0));
    // With an explicit zoom the step keeps it.
    host_->explicitZoom = true;
    // The zoom is set in percent but read back as a factor, so 50 becomes 0.5.
    bar_->SetSlotZoom(50, 0);
    // Going back from item 2 passes over item 1, which slot 1 still shows, and ends at item 0.
    first->RunCommand(kSlotPreviousCommand);
    Arrive(bar_);
    EXPECT_EQ(bar_->GetSlotItem(0), 0);
    EXPECT_DOUBLE_EQ(bar_->GetSlotZoom(0), 0.5);
    // Slots and views out of range.
    EXPECT_EQ(bar_->GetSlotView(4), nullptr);
    EXPECT_EQ(bar_->GetSlotView(-1), nullptr);
    // Only two slots are laid out, so asking for slot 3 leaves no slot active, which reads as -1.
    bar_->SetActiveSlot(3, false);
    EXPECT_EQ(bar_->GetActiveSlot(), -1);
    EXPECT_FALSE(bar_->CanZoomIn(-1));
}

// The window's category submenu closes the slot's context menu under string 2141's name; its
// commands go to the window for that slot, the tool bar's own run as their buttons.
TEST_F(ImageBarTest, TheContextMenuCarriesTheWindowsCategorySubmenu) {
    Show(2);
    EXPECT_EQ(bar_->BuildSlotContextMenu(1)->FindItem(8000), nullptr) << "no categories lent: no submenu";
    // The entry with command 0 becomes a separator, and it counts among the submenu's five items.
    host_->categories = {{8000, L"People & Places", true}, {8001, L"Events", false}, {0, L"", false},
                         {9502, L"New Category...", false}, {9501, L"Remove from All Categories", false}};
    const std::unique_ptr<wxMenu> menu = bar_->BuildSlotContextMenu(1);
    const wxMenuItem* last = menu->FindItemByPosition(menu->GetMenuItemCount() - 1);
    ASSERT_TRUE(last->IsSubMenu());
    EXPECT_EQ(last->GetItemLabelText(), "Categories");
    const wxMenu* categories = last->GetSubMenu();
    ASSERT_EQ(categories->GetMenuItemCount(), 5u);
    // In a wxWidgets menu label a single ampersand marks the shortcut letter, so one that belongs
    // to a name has to be doubled.
    EXPECT_EQ(categories->FindItem(8000)->GetItemLabel(), "People && Places") << "a name is no mnemonic";
    EXPECT_TRUE(categories->IsChecked(8000));
    EXPECT_FALSE(categories->IsChecked(8001));
    EXPECT_TRUE(categories->FindItemByPosition(2)->IsSeparator());
    bar_->RunSlotMenuCommand(1, 8001);
    bar_->RunSlotMenuCommand(1, kSlotZoomInCommand);
    // wxWidgets reports `wxID_NONE` when a popup menu closes without a choice. Nothing may reach
    // the host then, so the list below has two entries for three calls.
    bar_->RunSlotMenuCommand(1, wxID_NONE);
    EXPECT_EQ(host_->commands, (std::vector<std::pair<int, int>>{{8001, 1}, {kSlotZoomInCommand, 1}}));
    // Running a command from a slot's menu also makes that slot the active one.
    EXPECT_EQ(bar_->GetActiveSlot(), 1);
}

TEST_F(ImageBarTest, LinkedScrollingMovesTheOthersOnceAndSkipsEmptySlots) {
    host_->paths.resize(2);
    host_->zoomMode = 0;
    bar_->ShowButtonBars(false);
    Show(3);  // the third slot has no free item and stays empty
    ASSERT_EQ(bar_->GetSlotImage(2), nullptr);
    // At 400 % a 320 x 240 picture measures 1280 x 960, larger than its slot, so there is
    // something to scroll.
    for (int slot = 0; slot < 2; ++slot) bar_->SetSlotZoom(400, slot);
    bar_->SetLinked(true);
    const auto at = [&](int slot) { return bar_->GetSlotView(slot)->GetScrollPosition(); };
    // The start is read after zooming and linking, and the checks below are relative to it, so
    // they don't depend on where the views come to rest.
    const POINT start[2] = {at(0), at(1)};
    // Both slots have to move by exactly this much. If the linked slot's own move were passed
    // back, the first would travel further than 16 and 12.
    bar_->GetSlotView(0)->ScrollBy(-16, -12);  // the user's scroll
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(at(slot).x, start[slot].x - 16) << slot;
        EXPECT_EQ(at(slot).y, start[slot].y - 12) << slot;
    }
    // A scroll of the second slot brings the first along, and nothing echoes back.
    bar_->GetSlotView(1)->ScrollBy(6, 0);
    // Both stood at start - 16, and 6 to the right gives start - 10.
    EXPECT_EQ(at(0).x, start[0].x - 10);
    EXPECT_EQ(at(1).x, start[1].x - 10);
    // Without the pan lock each slot scrolls alone.
    host_->panLock = false;
    bar_->GetSlotView(0)->ScrollBy(4, 0);
    // Slot 0 goes on from start - 10 to start - 6, while slot 1 stays at start - 10.
    EXPECT_EQ(at(0).x, start[0].x - 6);
    EXPECT_EQ(at(1).x, start[1].x - 10);
}

TEST_F(ImageBarTest, TheActiveRingShowsOnlyBesideAnotherSlot) {
    // Reads a pixel in the slot window's corner, where the ring is drawn. A failed capture gives
    // an invalid colour, so the `EXPECT_EQ` against the ring fails without touching the image.
    const auto cornerOf = [&](int slot) {
        Settle(10);
        const wxImage shot = CaptureFromScreen(bar_->GetSlotWindow(slot));
        return shot.IsOk() ? wxColour(shot.GetRed(1, 1), shot.GetGreen(1, 1), shot.GetBlue(1, 1)) : wxColour();
    };
    const wxColour ring = UiColour(GetUiColorEntry(10));
    // A lone slot gets no ring even when it is made active, as there is nothing to tell it apart
    // from.
    Show(1);
    bar_->SetActiveSlot(0, true);
    EXPECT_NE(cornerOf(0), ring);
    Show(2);
    bar_->SetActiveSlot(1, true);
    EXPECT_EQ(cornerOf(1), ring);
    EXPECT_NE(cornerOf(0), ring);
}

TEST_F(ImageBarTest, CaptionsShowNamesLiterally) {
    Show(1);
    const std::wstring name = L"a{b}\\par \u00e9\u8000.jpg";
    bar_->GetSlotCaption(0)->SetCaptionText(CaptionDocument(name));
    EXPECT_EQ(bar_->GetSlotCaption(0)->GetShownText(), name);
    // The count also rules out extra characters that the text comparison might not show, such as a
    // trailing paragraph end.
    EXPECT_EQ(bar_->GetSlotCaption(0)->GetCharacterCount(), int(name.size()));
    wxRichTextAttr style;
    bar_->GetSlotCaption(0)->GetEdit()->GetStyle(0, style);
    EXPECT_FALSE(style.GetFontWeight() == wxFONTWEIGHT_BOLD);
}

TEST_F(ImageBarTest, ACachedDocumentShownInAnotherSlotOutlivesTheNextLoad) {
    // Set before `Show`, because the host decides on each request whether it hands the document
    // over or keeps it.
    host_->singleImage = true;
    host_->zoomMode = 3;
    // Loads item 0. The four steps below add items 1 to 4, and as the cache holds four documents,
    // item 0's is the one that drops out.
    Show(1);
    // Single-image mode: five steps through the list fill the cache, newest first.
    for (int step = 0; step < 4; ++step) {
        bar_->StepSlot(0, 1);
        Arrive(bar_);
    }
    ASSERT_EQ(bar_->GetCache().size(), 4u);
    const std::wstring second = host_->paths[1];
    // Only lent: the test never deletes it. Item 1 has been in the cache longest and is the next
    // to go.
    Image* cached = bar_->FindCachedDocument(second);
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->IsPageDecoded()) << "a slot letting go keeps the cached picture decoded";
    EXPECT_EQ(bar_->FindCachedDocument(host_->paths[0]), nullptr) << "the fifth document closed the first";
    // Two slots: slot 1 shows a cached document, and the next load in slot 0 evicts it.
    bar_->LayoutSlots(2);
    bar_->SetSlotItem(1, 1);
    bar_->LoadSlot(1, cached);
    // Slot 0 goes from item 4 to 5, then back to 4 and 3. Item 5 is the only one not cached yet,
    // and loading it pushes out item 1, the document that slot 1 is showing.
    for (int direction : {1, -1, -1}) {
        bar_->StepSlot(0, direction);
        Arrive(bar_);
    }
    EXPECT_EQ(bar_->FindCachedDocument(second), nullptr);
    // Still alive and painted (AddressSanitizer stops here on a freed picture).
    ASSERT_EQ(bar_->GetSlotImage(1), cached);
    EXPECT_EQ(cached->GetFileWidth(), 320);
    // `Refresh` only marks the window for painting and `Update` paints it at once, so the
    // picture's pixels are read here, inside the test.
    bar_->GetSlotView(1)->GetWindow()->Refresh();
    bar_->GetSlotView(1)->GetWindow()->Update();
    Settle(5);
}

// Steps faster than the decodes: each new step stops the slot's worker, the last picture shows,
// a document left half decoded stays the cache's and decodes again when it is shown, and the bar
// can go while a worker still decodes.
TEST_F(ImageBarTest, AStepThatOvertakesADecodeShowsTheLastPictureAndLosesNone) {
    host_->singleImage = true;
    Show(1);
    // There is no `Arrive` between the two steps, so the second can start while item 1 is still
    // being decoded. The slot has to end on item 2, whichever decode finishes first.
    bar_->StepSlot(0, 1);
    bar_->StepSlot(0, 1);
    Arrive(bar_);
    EXPECT_EQ(bar_->GetSlotItem(0), 2);
    ASSERT_NE(bar_->GetSlotImage(0), nullptr);
    EXPECT_EQ(bar_->GetSlotImage(0), bar_->FindCachedDocument(host_->paths[2]));
    EXPECT_TRUE(bar_->IsSlotImageReady(0));
    // Items 0, 1 and 2: the overtaken document stays in the cache although it was never shown
    // complete.
    EXPECT_EQ(bar_->GetCache().size(), 3u);
    // Returns to item 1, whose decode may have been cut short. Its full width below shows that it
    // was decoded again, not shown half done.
    bar_->StepSlot(0, -1);
    Arrive(bar_);
    ASSERT_NE(bar_->GetSlotImage(0), nullptr);
    EXPECT_TRUE(bar_->GetSlotImage(0)->IsPageDecoded());
    EXPECT_EQ(bar_->GetSlotImage(0)->GetPageDIB()->GetWidth(), 320);
    // The host makes a new Image on every request in single-image mode, so three requests for four
    // loads mean that item 1 wasn't opened twice.
    EXPECT_EQ(host_->opened, 3) << "the overtaken document came from the cache";
    // Deliberately not followed by `Arrive`: `TearDown` destroys the frame straight away, and the
    // bar has to stop its worker on the way out.
    bar_->StepSlot(0, 1);  // the frame goes while this decode may still run
}

TEST_F(ImageBarTest, MagnifierAndSurveyPanesFollowTheActiveSlot) {
    Show(2);
    auto* panes = new wxFrame(frame_, wxID_ANY, "panes", wxDefaultPosition, wxSize(560, 260));
    CCompareOptions options(L"Software\\Lumvue\\ImageBarPanesTest");
    ASSERT_EQ(options.m_magnifyingGlassPower, 4);
    auto* magnifier = new CCompareMagnifyBar(panes);
    magnifier->SetOptions(&options);
    magnifier->SetImageView(bar_->GetSlotView(0));
    auto* survey = new CCompareSurveyBar(panes);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(magnifier, 1, wxEXPAND | wxRIGHT, 4);
    row->Add(survey, 1, wxEXPAND);
    panes->SetSizer(row);
    panes->Show();
    Settle(5);
    survey->SetSurvey(bar_->GetSlotView(0), host_.get());
    Settle(5);

    // The stored power 4 shows at the slider's minimum as 1.0; the ends of the range stop a step.
    CMagnifySettingsWnd* strip = magnifier->GetSettings();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(magnifier->GetGlass(), nullptr);
    // The slider counts in tenths: 10 is a power of 1.0 and 200 is 20.0. The stored 4 would be
    // 0.4, below the range, so it shows as 10.
    EXPECT_EQ(strip->Slider()->GetValue(), 10);
    EXPECT_EQ(strip->PowerText()->GetLabel(), "1.0");
    EXPECT_DOUBLE_EQ(magnifier->GetGlassSettings().magnification, 1.0);
    magnifier->ZoomOut();
    EXPECT_EQ(strip->Slider()->GetValue(), 10);
    // `SetValue` on a wxWidgets slider sends no event, so the test calls the handler itself, as it
    // does for the check box and the survey's slider.
    strip->Slider()->SetValue(200);
    strip->OnSliderMoved();
    EXPECT_EQ(options.m_magnifyingGlassPower, 200);
    magnifier->ZoomIn();
    EXPECT_EQ(strip->Slider()->GetValue(), 200);
    EXPECT_DOUBLE_EQ(magnifier->GetGlassSettings().magnification, 20.0);
    strip->Slider()->SetValue(25);
    strip->OnSliderMoved();
    // One step is one slider unit, a tenth: 25 becomes 26, or 2.5 becomes 2.6. Only a move of the
    // slider writes to the options.
    magnifier->ZoomIn();
    EXPECT_EQ(strip->Slider()->GetValue(), 26);
    EXPECT_EQ(options.m_magnifyingGlassPower, 25) << "a step is shown, not stored";
    strip->Smoothing()->SetValue(false);
    strip->OnSmoothingClicked();
    EXPECT_EQ(options.m_magnifyingGlassSmoothing, 0);
    EXPECT_EQ(magnifier->GetGlassSettings().smoothing, 0);

    // The survey: 155 % puts the slider at 15 and shows 150 %; a move tells the window.
    CCompareSurveyWindowControls* zoom = survey->GetControls();
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(survey->GetSurvey(), nullptr) << "the active slot's picture is surveyed";
    // The slider counts in tens of percent and drops the rest: 155 / 10 gives 15, which reads
    // 150%. Setting the zoom from outside must not be reported to the host, or the count of one
    // below would be two.
    survey->SetZoomPercent(155);
    EXPECT_EQ(zoom->Slider()->GetValue(), 15);
    EXPECT_EQ(zoom->Text()->GetLabel(), "150%");
    zoom->Slider()->SetValue(30);
    // 30 on the slider is reported as 300 percent. The host then also turns its explicit zoom on.
    zoom->OnSliderMoved();
    ASSERT_EQ(host_->surveyZooms.size(), 1u);
    EXPECT_EQ(host_->surveyZooms[0], 300);
    EXPECT_EQ(zoom->Text()->GetLabel(), "300%");

    // Places the pointer over the picture in slot 0, so that the magnifier has a spot to show in
    // the saved shot.
    bar_->GetSlotView(0)->MagnifierMouseAt(100, 80);
    Settle(5);
    SaveShot(CaptureFromScreen(panes), "compare-magnifier-survey");
    // The view belongs to the bar and lives until `TearDown`, longer than the panes. It has to let
    // go of the magnifier and the survey window before they are destroyed, or it would keep
    // pointers to deleted windows.
    bar_->GetSlotView(0)->EnableMagnifier(false);
    bar_->GetSlotView(0)->SetMagnifierWindow(nullptr);
    bar_->GetSlotView(0)->ShowSurveyWindow(nullptr);
    panes->Destroy();
    Settle(2);
}

}  // namespace

TEST_F(ImageBarTest, StripsSetTheSizeThatDiffersInBoldAndTheSameTypePlain) {
    Show(2);
    const ComparedItemFields first{L"picture-1.jpg", L"64 x 48", L"JPEG", L"1,200 bytes", L"21/12/2026 05:00", L""};
    // A copy in which only the name and the file size change, so type and dimensions are equal and
    // have to stay plain.
    ComparedItemFields second = first;
    second.name = L"picture-2.jpg";
    second.size = L"3,400 bytes";
    const ComparePropsRecord all;
    // Each strip is built from its own item first and the other as the one to compare with, so
    // both sides mark their own size.
    bar_->GetSlotCaption(0)->SetCaptionText(RichItemText(first, {second}, all));
    bar_->GetSlotCaption(1)->SetCaptionText(RichItemText(second, {first}, all));
    Settle(3);
    for (int slot = 0; slot < 2; ++slot) {
        const std::wstring shown = bar_->GetSlotCaption(slot)->GetShownText();
        wxRichTextCtrl* edit = bar_->GetSlotCaption(slot)->GetEdit();
        const auto weightAt = [&](const std::wstring& token) {
            wxRichTextAttr style;
            // One past the start of the token, so the style is read inside it and not at the
            // border with the text before it.
            edit->GetStyle(long(shown.find(token)) + 1, style);
            return style.GetFontWeight();
        };
        // Slot 0 shows 1,200 bytes and slot 1 shows 3,400, so each strip is searched for its own
        // number.
        EXPECT_EQ(weightAt(slot ? L"3,400" : L"1,200"), wxFONTWEIGHT_BOLD) << slot;
        EXPECT_NE(weightAt(L"JPEG"), wxFONTWEIGHT_BOLD) << slot;
        EXPECT_NE(weightAt(L"64 x 48"), wxFONTWEIGHT_BOLD) << slot;
    }
    EXPECT_TRUE(ShotMatchesReference(CaptureFromScreen(bar_->GetSlotCaption(0)), "compare-strip-bold"));
}

}  // namespace
}  // namespace ImageBarTest_cpp
