// The GL engine changing slides by its transitions, full screen on the test's X server with JPEGs
// written by libjpeg: a show of three pictures whose items name a slide, a spin and a stretch
// makes each transition object its change of slide asks for, ends with the fade to the background
// and closes by itself; a pan-and-zoom show hands the fade's last rectangle to the display that
// follows; the two-image layout fades between its layouts; a show of nine items with the build's
// mask offers the nine transitions and makes each of them once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <wx/app.h>
#include <wx/display.h>

#include "ProgramTesting/ToolkitWaits.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShow/SlideShowTransitions.h"
#include "SlideShowUI/D3DSlideShow.h"

namespace D3DSlideShowTransitionsTest_cpp {
namespace {

using namespace slidetest;
using slidetrans::TransitionClass;
using testing_frame::PumpUntil;

// The index of a transition type in the engine's list.
UINT IndexOf(SlideTransitionType type) {
    const std::vector<SlideTransitionEntry> list = BuildTransitionList({});
    const auto at = std::find_if(list.begin(), list.end(), [&](const SlideTransitionEntry& e) { return e.type == type; });
    EXPECT_NE(at, list.end());
    return UINT(at - list.begin());
}

// What the frames drew, seen from the render thread's caller.
struct Frames {
    std::mutex lock;
    std::map<std::string, int> transitionFrames;  // by class
    slidegeom::PanRect lastPanRect;
    int panFrames = 0;
};

std::string ClassOf(const CImageAnimation& shown) {
    if (dynamic_cast<const CMultiImageTransition*>(&shown)) return "multi-image";
    if (dynamic_cast<const CFadeTransition*>(&shown)) return "fade";
    if (dynamic_cast<const CFadePanAndZoomTransition*>(&shown)) return "fade pan and zoom";
    if (dynamic_cast<const CSlideTransition*>(&shown)) return "slide";
    if (dynamic_cast<const CStretchTransition*>(&shown)) return "stretch";
    if (dynamic_cast<const CRotateSpinTransition*>(&shown)) return "spin";
    return "other";
}

class D3DSlideShowTransitionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!wxTheApp || wxDisplay::GetCount() == 0) std::exit(75);  // no display: the run is tried again
        CD3DSlideShow::SetTestPhaseMinimum(50);
        CD3DSlideShow::ResetTransitionsMade();
        CD3DSlideShow::SetFrameObserver([this](const CImageAnimation& shown, bool transition) {
            if (!transition) return;
            std::lock_guard hold(frames_.lock);
            ++frames_.transitionFrames[ClassOf(shown)];
            if (const auto* pan = dynamic_cast<const CFadePanAndZoomTransition*>(&shown)) {
                frames_.lastPanRect = pan->GetPanZoomRect();
                ++frames_.panFrames;
            }
        });
        const uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (int i = 0; i < 3; ++i) {
            const fs::path path = Codecs().dir / ("slide" + std::to_string(i) + ".jpg");
            ASSERT_TRUE(WriteJpeg(path, 64, 48, [&](int, int, uint8_t rgb[3]) {
                std::copy(colours[i], colours[i] + 3, rgb);
            }));
            paths_.push_back(path);
        }
    }
    void TearDown() override {
        CD3DSlideShow::SetFrameObserver(nullptr);
        CD3DSlideShow::SetTestPhaseMinimum(0);
        EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    }

    Frames frames_;
    std::vector<fs::path> paths_;
};

// Without repeat the end of the order replaces the last item's transition by the fade to the
// background, so the stretch of the third item is never made.
TEST_F(D3DSlideShowTransitionsTest, AShowMakesTheTransitionsItsItemsNameAndEndsWithTheFade) {
    CD3DSlideShow show;
    const SlideTransitionType types[3] = {SlideTransitionType::Slide, SlideTransitionType::Spin,
                                          SlideTransitionType::Stretch};
    for (int i = 0; i < 3; ++i) {
        auto* item = new CD3DSlideShowItem(W(paths_[size_t(i)]));
        item->SetDisplayTime(200);
        item->SetTransitionTime(300);
        item->SetTransitions({IndexOf(types[i])}, -1);
        ASSERT_TRUE(show.AddItem(item));
    }
    show.SetRepeat(FALSE);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    show.GetWindow()->Show();
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(show.CleanUpCount(), 1);

    std::map<TransitionClass, int> made;
    for (int c = 0; c <= int(TransitionClass::Cube); ++c)
        if (const int n = CD3DSlideShow::TransitionsMade(TransitionClass(c))) made[TransitionClass(c)] = n;
    EXPECT_EQ(made, (std::map<TransitionClass, int>{
                        {TransitionClass::Fade, 1}, {TransitionClass::Slide, 1}, {TransitionClass::RotateSpin, 1}}));
    std::lock_guard hold(frames_.lock);
    for (const char* drawn : {"slide", "spin"}) EXPECT_GT(frames_.transitionFrames[drawn], 0) << drawn;
    EXPECT_EQ(frames_.transitionFrames.count("stretch"), 0u);
}

// With the mask the build made beside the program, the list has all nine transitions; items that
// name eight of them and the end screen's fade make each of the nine objects once.
TEST_F(D3DSlideShowTransitionsTest, ANineItemShowMakesEveryTransitionOnce) {
    ASSERT_TRUE(fs::is_regular_file(ProgramSuiteFolder() / kVenetianBlindsMaskFile));
    CD3DSlideShow show;
    std::vector<std::wstring> names;
    ASSERT_TRUE(show.GetTransitionNames(names));
    EXPECT_EQ(names.size(), 9u);
    const std::vector<SlideTransitionEntry> list = BuildTransitionList(ProgramSuiteFolder());
    using T = SlideTransitionType;
    const T types[9] = {T::VenetianBlinds, T::Pixelate, T::Slide, T::Stretch, T::FlipUpDown,
                        T::FlipSideToSide, T::Spin, T::Cube, T::Fade};
    for (int i = 0; i < 9; ++i) {
        const auto at =
            std::find_if(list.begin(), list.end(), [&](const SlideTransitionEntry& e) { return e.type == types[i]; });
        ASSERT_NE(at, list.end());
        auto* item = new CD3DSlideShowItem(W(paths_[size_t(i % 3)]));
        item->SetDisplayTime(200);
        item->SetTransitionTime(300);
        item->SetTransitions({UINT(at - list.begin())}, -1);
        ASSERT_TRUE(show.AddItem(item));
    }
    show.SetRepeat(FALSE);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    show.GetWindow()->Show();
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }, std::chrono::seconds(120)));

    for (TransitionClass c : {TransitionClass::Fade, TransitionClass::VenetianBlinds, TransitionClass::Pixelate,
                              TransitionClass::Slide, TransitionClass::Stretch, TransitionClass::FlipHorizontal,
                              TransitionClass::FlipVertical, TransitionClass::RotateSpin, TransitionClass::Cube})
        EXPECT_EQ(CD3DSlideShow::TransitionsMade(c), 1) << slidetrans::TransitionClassName(c);
}

// The fade over pan and zoom ends where the next display starts: the playback's start rectangle
// is the fade's rectangle of its last frame.
TEST_F(D3DSlideShowTransitionsTest, ThePanAndZoomFadeHandsItsRectangleToTheDisplay) {
    CD3DSlideShow show;
    for (int i = 0; i < 2; ++i) {
        auto* item = new CD3DSlideShowItem(W(paths_[size_t(i)]));
        // The second picture stays long enough for the test to look.
        item->SetDisplayTime(i == 0 ? 200 : 600000);
        item->SetTransitionTime(300);
        ASSERT_TRUE(show.AddItem(item));
    }
    show.SetDisplayKind(1);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    show.GetWindow()->Show();
    CShowPlayback& playback = show.Playback();
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == 1 && !playback.InTransition(); },
                          std::chrono::seconds(60)));
    EXPECT_EQ(CD3DSlideShow::TransitionsMade(TransitionClass::FadePanAndZoom), 1);
    {
        std::lock_guard hold(frames_.lock);
        ASSERT_GT(frames_.panFrames, 0);
        const slidegeom::PanRect& r = frames_.lastPanRect;
        EXPECT_EQ(playback.PanStart(), (PanRect{r.top, r.left, r.bottom, r.right}));
    }
    show.Close();
    EXPECT_EQ(show.CleanUpCount(), 1);
}

// In the two-image layout every change of slide is the multi-image fade, whatever the item names.
TEST_F(D3DSlideShowTransitionsTest, TheTwoImageLayoutFadesBetweenItsLayouts) {
    CD3DSlideShow show;
    for (int i = 0; i < 3; ++i) {
        auto* item = new CD3DSlideShowItem(W(paths_[size_t(i)]));
        item->SetDisplayTime(200);
        item->SetTransitionTime(200);
        item->SetTransitions({IndexOf(SlideTransitionType::Spin)}, -1);
        ASSERT_TRUE(show.AddItem(item));
    }
    show.SetDisplayKind(2);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    show.GetWindow()->Show();
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::lock_guard hold(frames_.lock);
            return frames_.transitionFrames["multi-image"] > 0;
        },
        std::chrono::seconds(60)));
    show.Close();
    EXPECT_GE(CD3DSlideShow::TransitionsMade(TransitionClass::MultiImage), 1);
    EXPECT_EQ(CD3DSlideShow::TransitionsMade(TransitionClass::RotateSpin), 0);
    std::lock_guard hold(frames_.lock);
    EXPECT_EQ(frames_.transitionFrames.count("spin"), 0u);
}

}  // namespace
}  // namespace D3DSlideShowTransitionsTest_cpp
