#include "LayeredWindowUI/LayeredWindow.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/panel.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTesting/ToolkitWaits.h"
#include "ProgramTesting/ScreenArea.h"

extern char** environ;

namespace LayeredWindowTest_cpp {
namespace {
namespace {

using testing_frame::PumpUntil;

bool ScreenComposited() { return gdk_screen_is_composited(gdk_screen_get_default()); }

constexpr int kWidth = 120, kHeight = 80;
const wxColour kBelow(51, 102, 204);

// A frame-like bitmap, top row first, premultiplied: fully transparent 10 x 10 corners, a
// translucent band along the edges and an opaque inside of a gradient.
std::vector<uint8_t> Composed() {
    std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rows[(size_t(y) * kWidth + size_t(x)) * 4];
            const bool corner = (x < 10 || x >= kWidth - 10) && (y < 10 || y >= kHeight - 10);
            const bool band = x < 16 || x >= kWidth - 16 || y < 16 || y >= kHeight - 16;
            const int alpha = corner ? 0 : band ? 128 : 255;
            const int blue = 40 + x, green = 200 - y, red = 220;
            p[0] = uint8_t(blue * alpha / 255), p[1] = uint8_t(green * alpha / 255), p[2] = uint8_t(red * alpha / 255);
            p[3] = uint8_t(alpha);
        }
    return rows;
}

// The bitmap over the colour below, as a compositor blends it: premultiplied OVER, each pixel and
// its alpha scaled by the constant alpha first.
std::array<int, 3> Blended(const std::vector<uint8_t>& rows, int x, int y, int constantAlpha) {
    const uint8_t* p = &rows[(size_t(y) * kWidth + size_t(x)) * 4];
    const double scale = constantAlpha / 255.0, alpha = p[3] / 255.0 * scale;
    return {int(p[2] * scale + kBelow.Red() * (1 - alpha) + 0.5), int(p[1] * scale + kBelow.Green() * (1 - alpha) + 0.5),
            int(p[0] * scale + kBelow.Blue() * (1 - alpha) + 0.5)};
}

int WorstDifference(const wxImage& shot, const std::function<std::array<int, 3>(int, int)>& expected) {
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::array<int, 3> want = expected(x, y);
            worst = std::max({worst, std::abs(shot.GetRed(x, y) - want[0]), std::abs(shot.GetGreen(x, y) - want[1]),
                              std::abs(shot.GetBlue(x, y) - want[2])});
        }
    return worst;
}

// Waits until the screen at `place` shows `expected` within 2 a channel, leaving the last shot
// in LUMVUE_SHOT_DIR as `name`.
void ExpectScreen(const wxRect& place, const std::function<std::array<int, 3>(int, int)>& expected, const char* name) {
    wxImage shot;
    EXPECT_TRUE(PumpUntil([&] {
        shot = CaptureScreenArea(place);
        return shot.IsOk() && WorstDifference(shot, expected) <= 2;
    })) << name << ": worst difference " << (shot.IsOk() ? WorstDifference(shot, expected) : -1);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"); dir && shot.IsOk())
        shot.SaveFile(std::string(dir) + "/" + name, wxBITMAP_TYPE_PNG);
}

// A plain window of a known colour below the layered one, counting its clicks.
struct Below {
    Below() {
        frame = new wxFrame(nullptr, wxID_ANY, "below", wxPoint(0, 0), wxSize(400, 300), wxBORDER_NONE);
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(kBelow);
        panel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ++clicks; });
        frame->Show();
    }
    ~Below() { frame->Destroy(); }
    wxFrame* frame;
    wxPanel* panel;
    int clicks = 0;
};

TEST(LayeredWindow, BlendsOverTheDesktopUnderACompositorAndLetsClicksThroughItsTransparentPixels) {
    pid_t compositor = 0;
    char arg0[] = "xcompmgr";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(posix_spawnp(&compositor, "xcompmgr", nullptr, nullptr, argv, environ), 0) << "xcompmgr missing";
    Below below;
    const bool composited = PumpUntil(ScreenComposited);
    if (!composited) {
        kill(compositor, SIGTERM);
        waitpid(compositor, nullptr, 0);
        GTEST_SKIP() << "the toolkit did not see the compositor";
    }
    const std::vector<uint8_t> rows = Composed();
    const wxRect place(100, 100, kWidth, kHeight);
    wxFrame* layered = layered::LayeredWindow::Create(nullptr, "layered");
    EXPECT_TRUE(layered::LayeredWindow::IsComposited(layered));
    int clicks = 0;
    layered->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++clicks; });
    for (wxWindow* child : layered->GetChildren()) child->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++clicks; });
    ASSERT_TRUE(layered::LayeredWindow::Update(layered, place.GetPosition(), place.GetSize(), rows.data(), kWidth * 4, 200));
    ExpectScreen(place, [&](int x, int y) { return Blended(rows, x, y, 200); }, "layered-composited.png");

    // A click on a fully transparent corner reaches the window below; one inside does not.
    std::system("xdotool mousemove 103 103 click 1");
    EXPECT_TRUE(PumpUntil([&] { return below.clicks == 1; }));
    std::system("xdotool mousemove 160 140 click 1");
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    EXPECT_EQ(below.clicks, 1);
    layered->Destroy();

    // Without a compositor the window shows opaque, cut to its pixels that are not transparent.
    kill(compositor, SIGTERM);
    waitpid(compositor, nullptr, 0);
    ASSERT_TRUE(PumpUntil([] { return !ScreenComposited(); }));
    wxFrame* opaque = layered::LayeredWindow::Create(nullptr, "opaque");
    EXPECT_FALSE(layered::LayeredWindow::IsComposited(opaque));
    ASSERT_TRUE(layered::LayeredWindow::Update(opaque, place.GetPosition(), place.GetSize(), rows.data(), kWidth * 4, 200));
    auto shown = [&](int x, int y) -> std::array<int, 3> {
        const uint8_t* p = &rows[(size_t(y) * kWidth + size_t(x)) * 4];
        if (p[3] == 0) return {kBelow.Red(), kBelow.Green(), kBelow.Blue()};
        return {p[2], p[1], p[0]};
    };
    ExpectScreen(place, shown, "layered-opaque.png");
    opaque->Destroy();
}

}  // namespace
}  // namespace
}  // namespace LayeredWindowTest_cpp
