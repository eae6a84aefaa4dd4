// The control panel over a full-screen GL show on the test's X server, driven by xdotool as a
// user would: a mouse move over the show fades it in above the show, a click on next advances the
// counter, a click on pause shows the play picture and stops the advance, Space typed into the
// focused panel goes on, and the close text (or Escape in the panel) ends the show. Without a
// window manager, under openbox, and under openbox with xcompmgr, where the panel is translucent.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ControlsUI/ResourceImages.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ColourShow.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/SlideshowControlWnd.h"

extern char** environ;

namespace SlideshowControlWndTest_cpp {
namespace {

using namespace slidetest;
using ctlpanel::Element;
using testing_frame::PumpUntil;
using testing_frame::RunBeside;

enum class Desktop { Bare, Openbox, Composited };

std::string XidOf(wxWindow* window) {
    return std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(window->m_widget)));
}

// A helper program of the test's display, ended with the test.
struct Helper {
    pid_t pid = 0;
    bool Start(const char* program, std::vector<const char*> args) {
        args.insert(args.begin(), program);
        args.push_back(nullptr);
        return posix_spawnp(&pid, program, nullptr, nullptr, const_cast<char**>(args.data()), environ) == 0;
    }
    ~Helper() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

class SlideshowControlWndTest : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!wxTheApp || wxDisplay::GetCount() == 0) std::exit(75);  // no display: the run is tried again
        std::wstring error;
        const fs::path bundle = LUMVUE_BUNDLE;
        ASSERT_TRUE(LoadStringTableFile(bundle / "strings.txt", bundle_, error)) << win::WideToUtf8(error);
        ASSERT_TRUE(LoadResourceFiles(bundle, bundle_, error)) << win::WideToUtf8(error);
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        CD3DSlideShow::SetTestPhaseMinimum(50);
        paths_ = WriteColourJpegs();
        ASSERT_EQ(paths_.size(), 3u);
        if (GetParam() != Desktop::Bare) {
            if (testing_program::Output("command -v openbox").empty()) GTEST_SKIP() << "openbox missing";
            ASSERT_TRUE(openbox_.Start("openbox", {}));
            ASSERT_TRUE(PumpUntil([] {
                return RunBeside("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("0x") != std::string::npos;
            }));
        }
        if (GetParam() == Desktop::Composited) {
            if (testing_program::Output("command -v xcompmgr").empty()) GTEST_SKIP() << "xcompmgr missing";
            ASSERT_TRUE(compositor_.Start("xcompmgr", {}));
            if (!PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()) != FALSE; }))
                GTEST_SKIP() << "the toolkit did not see the compositor";
        }
    }
    void TearDown() override {
        CD3DSlideShow::SetTestPhaseMinimum(0);
        EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
        SetDefaultResourceModule(previous_);
    }

    static void Click(const wxPoint& at) {
        RunBeside("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    static wxPoint On(CSlideshowControlWnd* panel, const RECT& r) {
        return panel->ScreenRect().GetPosition() + wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A shot of the panel over the slide, kept for a person to look at.
    static void KeepShot(CSlideshowControlWnd* panel, const std::string& name) {
        const char* dir = std::getenv("LUMVUE_SHOT_DIR");
        if (!dir) return;
        const int paints = panel->PaintCount();
        panel->Refresh(false);
        ASSERT_TRUE(PumpUntil([&] { return panel->PaintCount() > paints; }));
        CaptureScreenArea(panel->ScreenRect().Inflate(20)).SaveFile(std::string(dir) + "/" + name + ".png",
                                                                      wxBITMAP_TYPE_PNG);
    }

    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
    std::vector<fs::path> paths_;
    Helper openbox_, compositor_;
};

TEST_P(SlideshowControlWndTest, FadesInAboveTheShowAndDrivesIt) {
    CD3DSlideShow show;
    // Long enough that only the test moves the show on; the timer's arming is what it checks.
    ASSERT_TRUE(AddTimedItems(show, paths_, 60000, 100));
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    CSlideshowControlWnd* panel = show.GetControlWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Model().Alpha(), 0);
    EXPECT_EQ(panel->IsComposited(), GetParam() == Desktop::Composited);
    // Without a compositor an opacity of 0 is a hidden panel.
    EXPECT_EQ(panel->IsShown(), GetParam() == Desktop::Composited);
    CShowPlayback& playback = show.Playback();
    ASSERT_TRUE(PumpUntil([&] { return playback.Started() && playback.IsArmed(PhaseTimer::DisplayEnd); }));
    EXPECT_EQ(panel->Model().Current(), 1);
    EXPECT_EQ(panel->Model().Total(), 3);

    // The mouse moving over the show fades the panel in, to 210 and no further.
    const wxRect screen = wxDisplay().GetGeometry();
    // The show's first motion only says where the pointer is; the next ones fade the panel in.
    int step = 0;
    ASSERT_TRUE(PumpUntil([&] {
        ++step;
        RunBeside("xdotool mousemove --sync " + std::to_string(200 + 10 * (step % 5)) + " 200");
        return panel->Model().Alpha() > 0;
    }));
    ASSERT_TRUE(PumpUntil([&] {
        return panel->Model().Alpha() == ctlpanel::kMaxAlpha && panel->IsShown() &&
               gdk_window_is_viewable(gtk_widget_get_window(panel->m_widget)) && panel->PaintCount() > 0;
    }));
    if (GetParam() == Desktop::Composited) {
        EXPECT_NEAR(gtk_widget_get_opacity(panel->m_widget), 210 / 255.0, 0.01);
    }
    const wxRect placed = panel->ScreenRect();
    const RECT control = show.GetControlRect();
    EXPECT_EQ(placed, wxRect(control.left, control.top, control.right - control.left, control.bottom - control.top));

    // Above the show: the panel's grey where it lies, blended at 210 of 255 with a compositor over
    // the show's background, which lies just above the panel as below it.
    const wxPoint probe(placed.x + placed.width / 2, placed.y + 8), beside(probe.x, placed.y - 10);
    const auto expected = [&](int below) {
        return GetParam() == Desktop::Composited ? (150 * 210 + below * 45 + 127) / 255 : 150;
    };
    ASSERT_TRUE(PumpUntil([&] {
        const wxImage s = CaptureScreenArea(screen);
        const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        return near(s.GetRed(probe.x, probe.y), expected(s.GetRed(beside.x, beside.y))) &&
               near(s.GetGreen(probe.x, probe.y), expected(s.GetGreen(beside.x, beside.y))) &&
               near(s.GetBlue(probe.x, probe.y), expected(s.GetBlue(beside.x, beside.y)));
    }));
    if (GetParam() == Desktop::Openbox) {
        KeepShot(panel, "SlideShowControlPanel-light");
        // A toggle under the cursor names its state above the buttons.
        RunBeside("xdotool mousemove --sync " + std::to_string(On(panel, panel->Model().Layout().repeat).x) + " " +
                  std::to_string(On(panel, panel->Model().Layout().repeat).y));
        ASSERT_TRUE(PumpUntil([&] { return panel->Model().HoverLabelId() == 32042u; }));
        KeepShot(panel, "SlideShowControlPanel-hover");
        ::setenv("GTK_THEME", "Adwaita:dark", 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        KeepShot(panel, "SlideShowControlPanel-dark");
        ::setenv("GTK_THEME", "Adwaita", 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
    }
    if (GetParam() == Desktop::Composited) KeepShot(panel, "SlideShowControlPanel-composited");

    // Next advances the counter.
    Click(On(panel, panel->Model().Layout().next));
    ASSERT_TRUE(PumpUntil([&] { return panel->Model().Current() == 2 && !playback.InTransition(); }));
    EXPECT_EQ(playback.CurrentItem(), 1);

    // Pause shows the play picture and stops the advance; play arms it again.
    Click(On(panel, panel->Model().Layout().playPause));
    ASSERT_TRUE(PumpUntil([&] { return playback.PlayState() == 1; }));
    EXPECT_EQ(panel->Model().Paused(), 1);
    EXPECT_EQ(panel->Model().PictureId(Element::PlayPause), 32007u);  // the play picture, hot
    EXPECT_FALSE(playback.IsArmed(PhaseTimer::DisplayEnd));
    Click(On(panel, panel->Model().Layout().playPause));
    ASSERT_TRUE(PumpUntil([&] { return playback.PlayState() == 0 && playback.IsArmed(PhaseTimer::DisplayEnd); }));
    EXPECT_EQ(panel->Model().PictureId(Element::PlayPause), 32004u);  // the pause picture, hot

    // P typed into the panel pauses through it: the picture follows the show.
    const std::string panelId = XidOf(panel);
    RunBeside("xdotool windowfocus --sync " + panelId + " key --clearmodifiers p");
    ASSERT_TRUE(PumpUntil([&] { return playback.PlayState() == 1; }));
    EXPECT_EQ(panel->Model().Paused(), 1);

    // Space in the focused panel goes on, as it does in the show.
    RunBeside("xdotool windowfocus --sync " + panelId + " key --clearmodifiers space");
    ASSERT_TRUE(PumpUntil([&] { return panel->Model().Current() == 3 && !playback.InTransition(); }));

    if (GetParam() == Desktop::Bare) {
        // Escape in the panel ends the show as it does in the show.
        RunBeside("xdotool windowfocus --sync " + panelId + " key --clearmodifiers Escape");
    } else {
        KeepShot(panel, "SlideShowControlPanel-hot");
        Click(On(panel, panel->Model().CloseTextRect()));
    }
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }));
    EXPECT_TRUE(show.IsCleanedUp());
    EXPECT_EQ(show.GetControlWindow(), nullptr);
}

// The bundle's button pictures as the toolkit's own BMP reader sees them and as the panel loads
// them: 32 × 32, the same colour at the sign's centre, transparent corners; 32012 is no picture.
TEST(SlideshowControlPictures, TheToolkitsReaderAgreesWithTheBundlesLoader) {
    const fs::path bundle = LUMVUE_BUNDLE;
    ResourceModule module;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(bundle, module, error)) << win::WideToUtf8(error);
    EXPECT_FALSE(LoadResourceBitmap(&module, 32012).IsOk());
    for (UINT id = ctlpanel::kFirstPicture; id <= ctlpanel::kLastPicture; ++id) {
        if (id == 32012) continue;
        SCOPED_TRACE(id);
        wxImage reference;
        ASSERT_TRUE(reference.LoadFile(wxString((bundle / "bitmaps" / (std::to_string(id) + ".bmp")).string()),
                                       wxBITMAP_TYPE_BMP));
        const wxBitmap loaded = LoadResourceBitmap(&module, id);
        ASSERT_TRUE(loaded.IsOk());
        const wxImage ours = loaded.ConvertToImage();
        ASSERT_EQ(reference.GetSize(), wxSize(32, 32));
        ASSERT_EQ(ours.GetSize(), wxSize(32, 32));
        for (const wxPoint at : {wxPoint(16, 16), wxPoint(4, 16), wxPoint(16, 27)}) {
            EXPECT_NEAR(ours.GetRed(at.x, at.y), reference.GetRed(at.x, at.y), 1);
            EXPECT_NEAR(ours.GetGreen(at.x, at.y), reference.GetGreen(at.x, at.y), 1);
            EXPECT_NEAR(ours.GetBlue(at.x, at.y), reference.GetBlue(at.x, at.y), 1);
        }
        ASSERT_TRUE(reference.HasAlpha());
        ASSERT_TRUE(ours.HasAlpha());
        EXPECT_EQ(reference.GetAlpha(0, 0), 0);
        EXPECT_EQ(ours.GetAlpha(0, 0), 0);
        EXPECT_EQ(reference.GetAlpha(16, 16), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, SlideshowControlWndTest,
                         ::testing::Values(Desktop::Bare, Desktop::Openbox, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return info.param == Desktop::Bare      ? std::string("NoWindowManager")
                                    : info.param == Desktop::Openbox ? std::string("Openbox")
                                                                     : std::string("OpenboxAndCompositor");
                         });

}  // namespace
}  // namespace SlideshowControlWndTest_cpp
