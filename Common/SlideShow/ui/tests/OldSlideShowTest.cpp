// The CPU engine full screen on the test's X server with three JPEGs written by libjpeg, played
// by showing its window: the screen in mid-transition shows both pictures split as Barn Doors
// is defined, and Escape typed by xdotool ends the show. Also its list, cache and play list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "Foundation/Table.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ShowShots.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowUI/OldSlideItemDrawing.h"
#include "SlideShowUI/OldSlideShow.h"

namespace OldSlideShowTest_cpp {
namespace {

using namespace slidetest;
using testing_frame::PumpUntil;
using testing_frame::RunBeside;

class OldSlideShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wxTheApp || wxDisplay::GetCount() == 0) std::exit(75);  // no display: the run is tried again
        for (const Colour& colour : kColours) {
            const fs::path path = Codecs().dir / (std::string("cpu-") + colour.name + ".jpg");
            ASSERT_TRUE(WriteJpeg(path, 320, 240, [&](int, int, uint8_t rgb[3]) {
                rgb[0] = colour.r, rgb[1] = colour.g, rgb[2] = colour.b;
            }));
            paths_.push_back(path);
        }
    }
    void TearDown() override { EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); })); }
    static void Type(wxWindow* window, const std::string& key) {
        GdkWindow* gdk = gtk_widget_get_window(window->m_widget);
        RunBeside("xdotool windowfocus --sync " + std::to_string(GDK_WINDOW_XID(gdk)) + " key --clearmodifiers " + key);
    }
    // By default five frames of a second each: the screen holds a frame long enough to be read.
    void AddItems(COldSlideShow& show, int transition, int transitionMs = 5000) {
        for (const fs::path& path : paths_) {
            auto* item = new COldSlideShowItem(W(path));
            item->SetDisplayTime(600);
            item->SetTransitionTime(transitionMs);
            item->SetTransition(transition);
            ASSERT_TRUE(show.AddItem(item));
        }
    }
    std::vector<fs::path> paths_;
};

TEST_F(OldSlideShowTest, BarnDoorsOpenOnTheScreenAndEscapeEndsTheShow) {
    COldSlideShow show;
    AddItems(show, 0);  // Barn Doors
    show.SetCacheSize(5);
    show.SetStretchImages(TRUE);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    EXPECT_EQ(show.FrameCount(), 5);
    wxWindow* window = show.GetWindow();
    const wxRect screen = wxDisplay().GetGeometry();
    ASSERT_TRUE(PumpUntil([&] { return show.Cycle().Started() && show.Cycle().PlayState() == 0; }));

    // The doors open from the centre: b (green) in the middle, a (red) at the sides, on every
    // cached frame (the widest, at 5/6, leaves the outer twelfth on each side). The show is held
    // on the first frame it presents, so that a screen read slowly on a busy machine still meets
    // the transition.
    const COldShowCycle& cycle = show.Cycle();
    ASSERT_TRUE(PumpUntil([&] { return cycle.InTransition() && cycle.FramesShown() >= 1; }, std::chrono::seconds(30)))
        << "no transition frame";
    show.Pause(FALSE);
    const wxPoint centre(screen.x + screen.width / 2, screen.y + screen.height / 2);
    const wxPoint side(screen.x + screen.width / 24, centre.y);
    wxImage shot;
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = CaptureScreenArea(screen);
            return Shows(shot, centre, kColours[1]) && Shows(shot, side, kColours[0]);
        },
        std::chrono::seconds(30)))
        << "the transition from red to green on the screen, " << cycle.FramesShown() << " frames shown";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + "/OldSlideShowBarnDoors.png", wxBITMAP_TYPE_PNG);

    Type(window, "Escape");
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }));
    EXPECT_TRUE(show.IsReleased());
    show.Close();
}

uint32_t PixelAt(const CDIBPtr& surface, int x, int y) {
    const uint8_t* p = surface->GetScanLine(surface->MemoryRowOf(y)) + 4 * x;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// A 32 x 24 red picture in a 64 x 48 surface on blue: centred at its size, fitted when stretched,
// and a video item only the background.
TEST_F(OldSlideShowTest, AnItemIsDrawnOnItsBackgroundCentredOrFitted) {
    const fs::path small = Codecs().dir / "cpu-small-red.jpg";
    ASSERT_TRUE(WriteJpeg(small, 32, 24, [](int, int, uint8_t rgb[3]) { rgb[0] = 255, rgb[1] = 0, rgb[2] = 0; }));
    struct Case {
        BOOL stretch;
        BOOL image;
        RECT red;  // where the picture lies; empty for none
    };
    for (const Case c : {Case{FALSE, TRUE, {16, 12, 48, 36}}, Case{TRUE, TRUE, {0, 0, 64, 48}}, Case{FALSE, FALSE, {}}}) {
        COldSlideShowItem item(W(small));
        item.SetBackgroundColor(RGB(0, 0, 255));
        item.SetIsImage(c.image);
        const CDIBPtr surface = MakeSurface(64, 48);
        ASSERT_TRUE(DrawSlideItemIntoSurface(item, *surface, c.stretch, FALSE, 0));
        for (int y = 0; y < 48; y += 3)
            for (int x = 0; x < 64; x += 3) {
                const bool inside = x >= c.red.left + 1 && x < c.red.right - 1 && y >= c.red.top + 1 && y < c.red.bottom - 1;
                const bool outside = x < c.red.left - 1 || x > c.red.right || y < c.red.top - 1 || y > c.red.bottom;
                const uint32_t v = PixelAt(surface, x, y);
                if (inside) {
                    EXPECT_TRUE((v >> 16) > 200 && (v & 0xFF) < 60) << x << "," << y << " " << std::hex << v;
                } else if (outside) {
                    EXPECT_EQ(v, 0x0000FFu) << x << "," << y;
                }
            }
    }
}

// The preview's way: a child inside a dialog plays by itself once shown, paints its first slide
// and goes with Close while the dialog stays.
TEST_F(OldSlideShowTest, InsideADialogItPlaysWhenShownAndClosesAlone) {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Preview", wxDefaultPosition, wxSize(400, 300));
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    COldSlideShow show;
    AddItems(show, 2);  // Fade
    show.SetStretchImages(TRUE);
    ASSERT_TRUE(show.CreateInWindow(dialog, RECT{20, 20, 340, 260}, 320, TRUE, nullptr));
    EXPECT_TRUE(show.IsEmbedded());
    wxWindow* window = show.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), dialog);
    EXPECT_EQ(window->GetId(), 320);
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return show.Cycle().Started() && show.Cycle().PlayState() == 0; }));
    const CDIBPtr first = show.PresentedPixels();
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(first->GetWidth(), 320);
    const uint8_t* centre = first->GetScanLine(first->MemoryRowOf(120)) + 4 * 160;
    EXPECT_GT(centre[2], 200);  // red
    EXPECT_LT(centre[1], 60);
    ASSERT_TRUE(PumpUntil([&] {
        const wxImage shot = CaptureScreenArea(window->GetScreenRect());
        return Shows(shot, wxPoint(160, 120), kColours[0]) || show.Cycle().CurrentItem() != 0;
    }));
    show.Close();
    EXPECT_EQ(show.GetWindow(), nullptr);
    EXPECT_TRUE(show.IsReleased());
    EXPECT_FALSE(show.Next());
    dialog->Destroy();
}

// Keys typed into the playing show: P pauses, Space and Right go on, Backspace and Left back, each
// change ending as the cycle says while paused, P plays again.
TEST_F(OldSlideShowTest, TheKeysPauseAndMoveThePlayingShow) {
    COldSlideShow show;
    AddItems(show, 2, 300);  // Fade
    show.SetCacheSize(3);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    wxWindow* window = show.GetWindow();
    const COldShowCycle& cycle = show.Cycle();
    ASSERT_TRUE(PumpUntil([&] { return cycle.Started() && cycle.PlayState() == 0; }));
    Type(window, "p");
    ASSERT_TRUE(PumpUntil([&] { return cycle.PlayState() == 1; }));
    EXPECT_EQ(cycle.Armed(OldShowTimer::Display), 0u);
    const auto settled = [&](int item) { return cycle.CurrentItem() == item && cycle.Armed(OldShowTimer::Frame) == 0; };
    const int paused = cycle.CurrentItem();
    Type(window, "space");
    ASSERT_TRUE(PumpUntil([&] { return settled((paused + 1) % 3); }, std::chrono::seconds(30)));
    Type(window, "BackSpace");
    ASSERT_TRUE(PumpUntil([&] { return settled(paused); }, std::chrono::seconds(30)));
    Type(window, "Right");
    ASSERT_TRUE(PumpUntil([&] { return settled((paused + 1) % 3); }, std::chrono::seconds(30)));
    Type(window, "Left");
    ASSERT_TRUE(PumpUntil([&] { return settled(paused); }, std::chrono::seconds(30)));
    EXPECT_EQ(cycle.PlayState(), 1);
    Type(window, "P");
    ASSERT_TRUE(PumpUntil([&] { return cycle.PlayState() == 0; }));
    Type(window, "Escape");
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }));
}

TEST(OldSlideShow, ListsThirteenTransitionsOrFourteenWithGlitter) {
    struct Case {
        int glitter;
        size_t count;
        size_t pushSlide;
    };
    for (const Case c : {Case{0, 13, 8}, Case{1, 14, 9}}) {
        COldSlideShow show(c.glitter);
        std::vector<std::wstring> names{L"stale"};
        ASSERT_TRUE(show.GetTransitionNames(names));
        ASSERT_EQ(names.size(), c.count);
        EXPECT_EQ(names[0], L"Barn Doors");
        EXPECT_EQ(names[c.pushSlide], L"Push Slide");
        EXPECT_EQ(names.back(), L"ZigZag");
    }
}

TEST(OldSlideShow, CacheSizesAreHeldToTheirRangeAndTheBudget) {
    struct Case {
        int set, kept;
    };
    for (const Case c : {Case{0, 3}, Case{-5, 3}, Case{3, 3}, Case{40, 40}, Case{50, 50}, Case{60, 50}}) {
        COldSlideShow show;
        EXPECT_TRUE(show.SetCacheSize(c.set));
        EXPECT_EQ(show.RequestedCacheSize(), c.kept) << c.set;
        EXPECT_EQ(show.FrameCount(), c.kept) << c.set;
    }
    EXPECT_EQ(COldSlideShow().GetMaxCacheSize(), 50);
    EXPECT_TRUE(COldSlideShow().IsSupported());
    EXPECT_FALSE(COldSlideShow().TestDevice());
    struct Budget {
        int requested, width, height, frames;
    };
    // 512 MB less the three slide surfaces: 50 at 1920 x 1080, 13 of 40 at 4K, never below 3.
    for (const Budget b : {Budget{50, 1920, 1080, 50}, Budget{40, 3840, 2160, 13}, Budget{10, 7680, 4320, 3},
                           Budget{5, 16, 12, 5}})
        EXPECT_EQ(COldSlideShow::FramesWithinBudget(b.requested, b.width, b.height), b.frames) << b.width;
}

TEST(OldSlideShow, ThePlayListHoldsThePathsInPlayOrder) {
    COldSlideShow show;
    for (const wchar_t* path : {L"/p/a.jpg", L"/p/b.jpg", L"/p/c.jpg"}) ASSERT_TRUE(show.AddItem(new COldSlideShowItem(path)));
    EXPECT_FALSE(show.AddItem(nullptr));
    StringTable files;
    ASSERT_TRUE(show.GetPlayList(files));
    EXPECT_EQ(files.m_owner, 1);
    ASSERT_EQ(files.GetCount(), 3);
    EXPECT_EQ(std::wstring(files.GetAt(2)), L"/p/c.jpg");
}

}  // namespace
}  // namespace OldSlideShowTest_cpp
