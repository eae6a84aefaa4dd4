// The bars' and panes' questions a frame asks: tool-bar images and the cursor on a button, the
// reset of a bar's buttons, how a disabled button looks, the status bar's pane rectangles and size grip, and whether a pane
// takes room in its frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceModule.h"
#include "ScreenCapture.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace ChromeBarsTest_cpp {
namespace {
namespace {

// A strip of `colours.size()` 16 px images, each filled with its colour.
wxBitmap Strip(const std::vector<wxColour>& colours) {
    wxBitmap strip(int(colours.size()) * 16, 16, 24);
    wxMemoryDC dc(strip);
    for (size_t i = 0; i < colours.size(); ++i) {
        dc.SetBrush(wxBrush(colours[i]));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(int(i) * 16, 0, 16, 16);
    }
    dc.SelectObject(wxNullBitmap);
    return strip;
}

struct Frame {
    Frame() : frame(new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(40, 40), wxSize(600, 400))), manager(frame) {}
    ~Frame() {
        manager.UnInit();
        frame->Destroy();
        Settle(2);
    }
    wxFrame* frame;
    wxAuiManager manager;
};

TEST(ChromeBars, ImageSetsOf16And24Pixels) {
    Frame f;
    auto* bar = new CLumvueToolBar(f.frame);
    EXPECT_FALSE(bar->GetImage(0).IsOk()) << "no set yet";
    bar->SetImages(Strip({*wxRED, *wxBLUE}));
    EXPECT_EQ(bar->GetImageCount(), 2);
    for (bool large : {false, true}) {
        bar->SetLargeImages(large);
        const wxBitmap image = bar->GetImage(1).GetBitmap(wxDefaultSize);
        const int size = large ? 24 : 16;
        ASSERT_EQ(image.GetSize(), wxSize(size, size));
        const wxImage pixels = image.ConvertToImage();
        // Stretched by the nearest pixel: the second image is blue to its edges, no red bleeds in.
        for (const wxPoint p : {wxPoint(0, 0), wxPoint(size - 1, size - 1)})
            EXPECT_EQ(RGB(pixels.GetRed(p.x, p.y), pixels.GetGreen(p.x, p.y), pixels.GetBlue(p.x, p.y)),
                      RGB(0, 0, 255))
                << size << " px at " << p.x << "," << p.y;
    }
    EXPECT_FALSE(bar->GetImage(2).IsOk());
    EXPECT_FALSE(bar->GetImage(-1).IsOk());
}

TEST(ChromeBars, CursorMovesToAButtonAndIsFoundOnIt) {
    Frame f;
    auto* bar = new CLumvueToolBar(f.frame);
    bar->SetImages(Strip({*wxRED, *wxGREEN}));
    bar->AddTool(2001, wxString(), bar->GetImage(0));
    bar->AddTool(2002, wxString(), bar->GetImage(1));
    bar->Realize();
    f.manager.AddPane(bar, wxAuiPaneInfo().Name("Bar").ToolbarPane().Top());
    f.manager.AddPane(new wxWindow(f.frame, wxID_ANY), wxAuiPaneInfo().Name("Centre").CenterPane());
    f.manager.Update();
    f.frame->Show();
    Settle();

    bar->MoveCursorToButton(2002);
    Settle(5);
    EXPECT_TRUE(bar->IsCursorOnButton(2002));
    EXPECT_FALSE(bar->IsCursorOnButton(2001));
    EXPECT_FALSE(bar->IsCursorOnButton(2999)) << "no such button";
    const wxPoint before = wxGetMousePosition();
    bar->MoveCursorToButton(2999);
    Settle(5);
    EXPECT_EQ(wxGetMousePosition(), before) << "a missing button moves nothing";
}

TEST(ChromeBars, ResetTakesTheFlagsFromTheCommandStringsAgain) {
    ResourceModule strings;
    strings.SetString(2001, L"Open\nOpen\nT");
    strings.SetString(2002, L"Rotate\nRotate\nD2");  // a menu-only drop-down
    strings.SetString(2138, L"Print\nPrint\nD3N");   // keeps its command
    const ResourceModule* previous = GetDefaultResourceModule();
    SetDefaultResourceModule(&strings);
    Frame f;
    auto* bar = new CLumvueToolBar(f.frame);
    std::vector<ExtensionCommand> extensions(1);
    extensions[0].command = 2003;
    bar->SetCommandTable(&extensions);
    bar->SetImages(Strip({*wxRED}));
    for (int command : {2001, 2002, 2138, 2003}) bar->AddTool(command, wxString(), bar->GetImage(0));
    bar->Realize();
    bar->OnReset();

    EXPECT_EQ(bar->FindTool(2001)->GetLabel(), "Open");
    EXPECT_FALSE(bar->FindTool(2002)) << "the menu-only button has an id of its own";
    const wxAuiToolBarItem* rotate = bar->FindToolByIndex(1);
    EXPECT_TRUE(rotate->HasDropDown());
    EXPECT_EQ(bar->CommandOfTool(rotate->GetId()), 2002);
    EXPECT_EQ(bar->DropDownMenuOf(rotate->GetId()), 2);
    const wxAuiToolBarItem* print = bar->FindTool(2138);
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->HasDropDown());
    EXPECT_FALSE(print->GetBitmapBundle().IsOk()) << "N hides the image";
    EXPECT_TRUE(bar->FindTool(2003)->GetLabel().empty()) << "extension commands are left alone";

    bar->OnReset();  // a second reset changes nothing
    EXPECT_EQ(bar->GetToolCount(), 4u);
    EXPECT_EQ(bar->CommandOfTool(bar->FindToolByIndex(1)->GetId()), 2002);
    SetDefaultResourceModule(previous);
}

// A 16 px image like the bars' own: a filled glyph of `colour` with a transparent edge.
wxBitmap Glyph(const wxColour& colour) {
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.SetAlpha(x, y, x >= 3 && x < 13 && y >= 3 && y < 13 ? 255 : 0);
    return wxBitmap(image);
}

double Luminance(const wxImage& image, int x, int y) {
    return 0.299 * image.GetRed(x, y) + 0.587 * image.GetGreen(x, y) + 0.114 * image.GetBlue(x, y);
}

// How far a button's pixels stand out from the bar around it: the mean difference in luminance
// from the pixel at the button's top-left corner, which shows the bar.
double Contrast(const wxImage& shot, const wxRect& button) {
    const double back = Luminance(shot, button.x, button.y);
    double sum = 0;
    for (int y = button.y; y < button.GetBottom(); ++y)
        for (int x = button.x; x < button.GetRight(); ++x) sum += std::abs(Luminance(shot, x, y) - back);
    return sum / (button.width * button.height);
}

// A disabled button stands out from its bar far less than an enabled one with the same image, on
// the dark scheme's bar (white images) as on the light one's (dark images), plain buttons and
// drop-down buttons alike.
TEST(ChromeBars, ADisabledButtonStandsOutLessThanAnEnabledOne) {
    struct Case {
        int scheme;
        wxColour glyph;
    };
    for (const Case& c : {Case{2, wxColour(255, 255, 255)}, Case{2, wxColour(110, 170, 230)},
                         Case{0, wxColour(60, 60, 60)}}) {
        ApplyUiColorScheme(c.scheme);
        Frame f;
        auto* bar = new CLumvueToolBar(f.frame);
        const wxBitmap glyph = Glyph(c.glyph);
        for (int command : {2001, 2002, 2003, 2004}) bar->AddTool(command, wxString(), glyph);
        bar->SetToolDropDown(2003, true);
        bar->SetToolDropDown(2004, true);
        bar->EnableTool(2002, false);
        bar->EnableTool(2004, false);
        bar->Realize();
        f.manager.AddPane(bar, wxAuiPaneInfo().Name("Bar").ToolbarPane().Top());
        auto* centre = new wxWindow(f.frame, wxID_ANY);
        f.manager.AddPane(centre, wxAuiPaneInfo().Name("Centre").CenterPane());
        f.manager.Update();
        f.frame->Show();
        Settle();
        centre->WarpPointer(100, 100);  // no button under the pointer: none is highlighted
        bar->Refresh();
        bar->Update();
        Settle(5);
        const wxImage shot = CaptureFromScreen(bar);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        const wxPoint client = bar->ClientToScreen(wxPoint(0, 0)) - bar->GetScreenPosition();
        const auto onShot = [&](int command) {
            wxRect rect = bar->GetToolRect(command);
            rect.Offset(client);
            return rect;
        };
        // The whole buttons, then the arrow part of the drop-down ones.
        const int arrow = bar->GetArtProvider()->GetElementSize(wxAUI_TBART_DROPDOWN_SIZE);
        const auto arrowOf = [arrow](const wxRect& button) {
            return wxRect(button.GetRight() + 1 - arrow, button.y, arrow, button.height);
        };
        struct Pair {
            const char* what;
            wxRect enabled, disabled;
            double shows;  // the least contrast of the enabled one (the arrow is small)
        };
        const Pair pairs[] = {{"buttons", onShot(2001), onShot(2002), 10},
                              {"drop-down buttons", onShot(2003), onShot(2004), 10},
                              {"drop-down arrows", arrowOf(onShot(2003)), arrowOf(onShot(2004)), 3}};
        ASSERT_EQ(bar->FindTool(2001)->GetState() & wxAUI_BUTTON_STATE_HOVER, 0);
        ASSERT_EQ(bar->FindTool(2003)->GetState() & wxAUI_BUTTON_STATE_HOVER, 0);
        for (const Pair& pair : pairs) {
            const double shown = Contrast(shot, pair.enabled), greyed = Contrast(shot, pair.disabled);
            const std::string where = "scheme " + std::to_string(c.scheme) + ", image " +
                                      c.glyph.GetAsString().ToStdString() + ", " + pair.what;
            EXPECT_GT(shown, pair.shows) << "the enabled one shows, " << where;
            EXPECT_LT(greyed, shown * 0.6) << where;
            EXPECT_GT(greyed, shown * 0.15) << "the disabled one is still there, " << where;
        }
    }
    ApplyUiColorScheme(2);
}

TEST(ChromeBars, StatusPaneScreenRectAndSizeGrip) {
    Frame f;
    auto* status = new CLumvueStatusBar(f.frame);
    status->SetPanes({0, CLumvueStatusBar::kEnginePane}, {-1, 120});
    f.frame->SetStatusBar(status);
    f.frame->Show();
    Settle();

    wxRect screen, client;
    ASSERT_TRUE(status->GetPaneScreenRect(CLumvueStatusBar::kEnginePane, screen));
    ASSERT_TRUE(status->GetFieldRect(1, client));
    EXPECT_EQ(screen.GetPosition(), status->ClientToScreen(client.GetPosition()));
    EXPECT_EQ(screen.GetSize(), client.GetSize());
    EXPECT_FALSE(status->GetPaneScreenRect(CLumvueStatusBar::kIndicatorPane, screen)) << "not on this bar";

    // The grip takes room at the right end; without it the stretching pane gets that room.
    ASSERT_TRUE(status->IsSizeGripShown());
    wxRect withGrip, without;
    status->GetFieldRect(0, withGrip);
    status->ShowSizeGrip(false);
    EXPECT_FALSE(status->IsSizeGripShown());
    status->GetFieldRect(0, without);
    EXPECT_GT(without.width, withGrip.width);
    status->ShowSizeGrip(true);
    status->GetFieldRect(0, without);
    EXPECT_EQ(without.width, withGrip.width);
}

// A pane's tip shows while the pointer rests on it and goes when the pointer leaves the bar (the
// toolkit's own tips of cut texts are off: they refuse tips set by hand).
TEST(ChromeBars, APanesTipComesWithTheRestingPointerAndGoesWhenItLeaves) {
    Frame f;
    auto* status = new CLumvueStatusBar(f.frame);
    status->SetPanes({0, CLumvueStatusBar::kEnginePane}, {-1, 120});
    status->SetPaneTip(0, "the first pane");
    f.frame->SetStatusBar(status);
    f.frame->Show();
    ASSERT_TRUE(testing_frame::PumpUntil([&] { return status->IsShownOnScreen(); }));
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(5, 5));
    status->GetEventHandler()->ProcessEvent(motion);
    testing_frame::PumpUntil([&] { return status->GetToolTip() != nullptr; });
    ASSERT_NE(status->GetToolTip(), nullptr);
    EXPECT_EQ(status->GetToolTipText(), "the first pane");
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    status->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(status->GetToolTip(), nullptr);
    EXPECT_TRUE(status->TipText().empty());
}

// The bundle's indicator images, the overlay switches of the frame's options and the context menu.
TEST(ChromeBars, StatusIndicatorsImagesOptionsAndContextMenu) {
    const std::filesystem::path hives = std::filesystem::temp_directory_path() / ("status-" + std::to_string(::getpid()));
    std::filesystem::create_directories(hives);
    ::setenv("LUMVUE_REGISTRY_DIR", hives.c_str(), 1);
    ResourceModule bundle;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
    {
        Frame f;
        auto* status = new CLumvueStatusBar(f.frame);
        status->SetPanes({0, CLumvueStatusBar::kIndicatorPane}, {-1, 0});
        f.frame->SetStatusBar(status);
        // Every image at both sizes: 16 on a plain screen, 32 at a scale factor of 2.
        for (double scale : {1.0, 2.0}) {
            ASSERT_EQ(status->LoadIndicatorIcons(&bundle, scale), StatusIndicators::kIconCount) << scale;
            for (int n = 0; n < StatusIndicators::kIconCount; ++n) {
                const wxImage image = status->IndicatorIcon(n).ConvertToImage();
                ASSERT_EQ(image.GetWidth(), 16 * int(scale)) << n;
                ASSERT_TRUE(image.HasAlpha()) << n;
                int opaque = 0;
                for (int y = 0; y < image.GetHeight(); ++y)
                    for (int x = 0; x < image.GetWidth(); ++x) opaque += image.GetAlpha(x, y) > 128;
                EXPECT_GT(opaque, image.GetWidth() * image.GetHeight() / 5) << "image " << n << " is drawn";
                EXPECT_LT(opaque, image.GetWidth() * image.GetHeight()) << "image " << n << " has a transparent edge";
            }
        }
        ResourceModule empty;
        EXPECT_EQ(status->LoadIndicatorIcons(&empty, 1.0), 0);
        EXPECT_FALSE(status->IndicatorIcon(0).IsOk());

        // The options' thumbnail overlays decide: metadata is off by default, the rest on.
        COptions options(L"Software\\Vyk Systems\\StatusIndicatorsTest");
        status->SetOptions(&options);
        IndicatorFacts facts;
        facts.hasMetadata = facts.developed = true;
        status->SetCurrentItem(facts);
        EXPECT_FALSE(status->Indicators().At(8).shown);
        EXPECT_TRUE(status->Indicators().At(6).shown);
        options.GetThumbnailOptions().Lock()->SetOverlay(CThumbnailOptions::Metadata, 1);
        options.GetThumbnailOptions().Lock()->SetOverlay(CThumbnailOptions::Developed, 0);
        status->SetCurrentItem(facts);
        EXPECT_TRUE(status->Indicators().At(8).shown);
        EXPECT_FALSE(status->Indicators().At(6).shown);
        status->SetOptions(nullptr);

        // A right-click's menu reaches the frame until the bar's menu is disabled.
        int menus = 0;
        f.frame->Bind(wxEVT_CONTEXT_MENU, [&menus](wxContextMenuEvent&) { ++menus; });
        auto rightClick = [status] {
            wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, status->GetId(), status->ClientToScreen(wxPoint(5, 5)));
            menu.SetEventObject(status);
            status->GetEventHandler()->ProcessEvent(menu);
        };
        rightClick();
        EXPECT_EQ(menus, 1);
        EXPECT_TRUE(status->HasContextMenu());
        status->DisableContextMenu();
        rightClick();
        EXPECT_EQ(menus, 1);
    }
    registry::CloseHives();
    ::unsetenv("LUMVUE_REGISTRY_DIR");
    std::filesystem::remove_all(hives);
}

TEST(ChromeBars, APaneTakesRoomOnlyWhileDockedAndShown) {
    Frame f;
    auto* docked = new CLumvueDockingControlBar(f.frame, "Info");
    auto* tabbed = new CVykTabbedControlBar(f.frame, "Group");
    auto* first = new CLumvueDockingControlBar(tabbed->GetTabWnd(), "Map");
    auto* second = new CLumvueDockingControlBar(tabbed->GetTabWnd(), "Keys");
    tabbed->AddMember(first, "Map");
    tabbed->AddMember(second, "Keys");
    f.manager.AddPane(docked, docked->MakePaneInfo("Info").Left());
    f.manager.AddPane(tabbed, tabbed->MakePaneInfo("Group").Right());
    f.manager.AddPane(new wxWindow(f.frame, wxID_ANY), wxAuiPaneInfo().Name("Centre").CenterPane());
    f.manager.Update();
    f.frame->Show();
    Settle();

    EXPECT_TRUE(docked->IsShownInFrame());
    EXPECT_TRUE(tabbed->IsShownInFrame());
    EXPECT_TRUE(first->IsShownInFrame()) << "the tab in front";
    EXPECT_FALSE(second->IsShownInFrame()) << "a tab behind it";
    f.manager.GetPane("Info").Hide();
    f.manager.GetPane("Group").Float().FloatingPosition(700, 100);
    f.manager.Update();
    Settle();
    EXPECT_FALSE(docked->IsShownInFrame());
    EXPECT_FALSE(tabbed->IsShownInFrame());
    EXPECT_FALSE(first->IsShownInFrame());
}

}  // namespace
}  // namespace
}  // namespace ChromeBarsTest_cpp
