// The GL engine's window under the test's own X server: created inside a dialog and full screen
// with two JPEG items written by libjpeg, its first still read back from the device, the collage's
// frames on white, the transition list with and without the mask, the write-back of the delay,
// order and repeat into the test's registry, a forced loss of the context and its rebuild, a
// device that cannot be made, and the one clean-up whichever way the show ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Render/RenderDevice.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowUI/D3DSlideShow.h"

namespace D3DSlideShowTest_cpp {
namespace {

using namespace slidetest;
using testing_frame::PumpUntil;

bool IsRed(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 200 && (rgb >> 8 & 0xFF) < 60 && (rgb & 0xFF) < 60; }
bool IsBlack(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 40 && (rgb >> 8 & 0xFF) < 40 && (rgb & 0xFF) < 40; }
bool IsWhite(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 215 && (rgb >> 8 & 0xFF) > 215 && (rgb & 0xFF) > 215; }

// A show whose context can be made to look lost: the next `lostAnswers` looks answer the loss.
class LosableShow : public CD3DSlideShow {
public:
    int lostAnswers = 0;

protected:
    HRESULT CooperativeLevel() override {
        if (lostAnswers > 0) {
            --lostAnswers;
            return render::kDeviceLost;
        }
        return CD3DSlideShow::CooperativeLevel();
    }
};

// The camera and states every created or reset device starts with.
void ExpectSceneSetUp(const render::CRenderDevice& device) {
    using namespace render;
    const float d = 180.0f / std::tan(3.14159265358979323846f / 8);
    EXPECT_EQ(device.GetTransform(TransformState::View), LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(device.GetTransform(TransformState::Projection), PerspectiveRH(360, 260, -d, 100));
    EXPECT_EQ(device.GetTransform(TransformState::World), Matrix4::Identity());
    struct State {
        RenderState state;
        DWORD value;
    };
    for (const State& s : {State{RenderState::Lighting, 0}, State{RenderState::CullMode, kCullCCW},
                           State{RenderState::ZEnable, 0}, State{RenderState::StencilEnable, 0},
                           State{RenderState::StencilZFail, kStencilKeep}, State{RenderState::StencilRef, 1},
                           State{RenderState::StencilMask, 0xFFFFFFFFu}, State{RenderState::StencilWriteMask, 0xFFFFFFFFu},
                           State{RenderState::StencilFail, kStencilKeep}})
        EXPECT_EQ(device.GetRenderState(s.state), s.value) << "render state " << uint32_t(s.state);
    EXPECT_EQ(device.GetSamplerState(0, SamplerState::MagFilter), kFilterLinear);
    EXPECT_EQ(device.GetSamplerState(0, SamplerState::MinFilter), kFilterLinear);
}

class D3DSlideShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!wxTheApp || wxDisplay::GetCount() == 0) std::exit(75);  // no display: the run is tried again
        red_ = Codecs().dir / "red.jpg";
        blue_ = Codecs().dir / "blue.jpg";
        ASSERT_TRUE(WriteJpeg(red_, 64, 48, [](int, int, uint8_t rgb[3]) { rgb[0] = 255, rgb[1] = 0, rgb[2] = 0; }));
        ASSERT_TRUE(WriteJpeg(blue_, 64, 48, [](int, int, uint8_t rgb[3]) { rgb[0] = 0, rgb[1] = 0, rgb[2] = 255; }));
        dialog_ = new wxDialog(nullptr, wxID_ANY, "Preview", wxDefaultPosition, wxSize(400, 300));
        dialog_->Show();
        ASSERT_TRUE(PumpUntil([&] { return dialog_->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        SetSlideShowSuiteFolder({});
        render::testing::SetEglLibrary("");
        // The dialog and the device probe's frame go at idle time.
        EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    }
    // The red and the blue item, with the background and display time given.
    void AddItems(CD3DSlideShow& show, COLORREF background = RGB(0, 0, 0)) {
        for (const fs::path& path : {red_, blue_}) {
            auto* item = new CD3DSlideShowItem(W(path));
            item->SetBackgroundColor(background);
            item->SetDisplayTime(2000);
            ASSERT_TRUE(show.AddItem(item));
        }
    }
    BOOL CreateInDialog(CD3DSlideShow& show) { return show.CreateInWindow(dialog_, RECT{20, 20, 380, 280}, 320, TRUE, nullptr); }

    fs::path red_, blue_;
    wxDialog* dialog_ = nullptr;
};

TEST_F(D3DSlideShowTest, InsideADialogTheFirstStillIsTheFirstItem) {
    CD3DSlideShow show;
    EXPECT_TRUE(show.IsSupported());
    EXPECT_TRUE(show.TestDevice());
    AddItems(show);
    ASSERT_TRUE(CreateInDialog(show));
    wxWindow* window = show.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), dialog_);
    EXPECT_EQ(window->GetId(), 320);
    EXPECT_EQ(window->GetClientSize(), wxSize(360, 260));
    EXPECT_TRUE(show.IsEmbedded());
    ASSERT_NE(show.GetDevice(), nullptr);
    EXPECT_EQ(show.GetDevice()->GetWidth(), 360);
    ExpectSceneSetUp(*show.GetDevice());

    const std::vector<TextureEntry> slides = show.GetSlideList();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].slot, 1);
    EXPECT_EQ(slides[1].slot, 2);
    ASSERT_TRUE(slides[0].texture && slides[1].texture);
    EXPECT_EQ(slides[0].texture->GetLevelDesc().width, 64);  // at its own size: the fit flag is off

    EXPECT_EQ(show.RenderFrame(0.02), S_OK);
    const render::PixelBlock still = show.ReadStill();
    ASSERT_EQ(still.width, 360);
    EXPECT_TRUE(IsRed(still.Rgb(180, 130))) << std::hex << still.Rgb(180, 130);
    EXPECT_TRUE(IsBlack(still.Rgb(5, 5))) << "the background outside the picture";

    // On the screen, inside the dialog's frame.
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
    const wxRect area = dialog_->GetScreenRect();
    const wxPoint centre = window->GetScreenRect().GetPosition() - area.GetPosition() + wxPoint(180, 130);
    wxImage shot;
    ASSERT_TRUE(PumpUntil([&] {
        show.RenderFrame(0.02);
        shot = CaptureScreenArea(area);
        return shot.IsOk() && shot.GetRed(centre.x, centre.y) > 200 && shot.GetBlue(centre.x, centre.y) < 60;
    })) << "the first still in the dialog";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + "/D3DSlideShowInDialog.png", wxBITMAP_TYPE_PNG);
}

// Not a child: an overlapped frame of the dialog with the id and the title, not embedded.
TEST_F(D3DSlideShowTest, InsideAWindowButNotAChild) {
    CD3DSlideShow show;
    AddItems(show);
    ASSERT_TRUE(show.CreateInWindow(dialog_, RECT{10, 10, 330, 250}, 7, FALSE, nullptr));
    auto* frame = dynamic_cast<wxFrame*>(show.GetWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetParent(), dialog_);
    EXPECT_EQ(frame->GetId(), 7);
    EXPECT_EQ(frame->GetTitle(), kSlideShowWindowTitle);
    EXPECT_FALSE(show.IsEmbedded());
    ASSERT_EQ(show.GetSlideList().size(), 2u);
    show.Close();
    EXPECT_EQ(show.GetWindow(), nullptr);
    EXPECT_EQ(show.CleanUpCount(), 1);
}

// The collage on pure white: walking right from the photo's centre (the resting scale of 0.6 of
// the client overlaps the next quadrant, which holds no tile yet) the red photo ends in its black
// frame before the white background.
TEST_F(D3DSlideShowTest, TheCollageFramesItsPhotoInBlackOnWhite) {
    CD3DSlideShow show;
    AddItems(show, RGB(255, 255, 255));
    show.SetDisplayKind(4);
    ASSERT_TRUE(CreateInDialog(show));
    const render::PixelBlock still = show.ReadStill();
    ASSERT_EQ(still.width, 360);
    const int qx = 90, qy = 65;  // quadrant 0's centre
    ASSERT_TRUE(IsRed(still.Rgb(qx, qy)));
    int x = qx;
    while (x < 359 && !IsBlack(still.Rgb(x, qy)) && !IsWhite(still.Rgb(x, qy))) ++x;
    EXPECT_TRUE(IsBlack(still.Rgb(x, qy))) << "at " << x << ": " << std::hex << still.Rgb(x, qy);
    const int frameStart = x;
    while (x < 359 && IsBlack(still.Rgb(x, qy))) ++x;
    EXPECT_GE(x - frameStart, 2) << "the border is 0.0075 W wide";
    EXPECT_TRUE(IsWhite(still.Rgb(x + 1, qy))) << "beyond the frame at " << x;
    EXPECT_TRUE(IsWhite(still.Rgb(300, 230))) << "no other tile is shown yet";
}

TEST_F(D3DSlideShowTest, FullScreenCoversTheDisplay) {
    CD3DSlideShow show;
    AddItems(show);
    show.SetMonitor(MonitorRef{5});  // no such display: the primary one
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    auto* frame = dynamic_cast<wxFrame*>(show.GetWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), kSlideShowWindowTitle);
    EXPECT_TRUE(frame->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(frame->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_FALSE(frame->HasFlag(wxCAPTION));
    EXPECT_FALSE(show.IsEmbedded());
    frame->Show();
    const wxRect screen = wxDisplay().GetGeometry();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen() && frame->GetScreenRect() == screen; }))
        << frame->GetScreenRect().GetWidth() << "x" << frame->GetScreenRect().GetHeight();
    const RECT bar = show.GetControlRect();
    EXPECT_EQ(bar.bottom - bar.top, 80);
    EXPECT_EQ(screen.GetBottom() + 1 - bar.top, 80 + screen.GetHeight() / 10);

    ASSERT_EQ(show.RenderFrame(0.02), S_OK);
    const wxPoint centre(screen.x + screen.width / 2, screen.y + screen.height / 2);
    wxImage shot;
    ASSERT_TRUE(PumpUntil([&] {
        show.RenderFrame(0.02);
        shot = CaptureScreenArea(screen);
        return shot.IsOk() && shot.GetRed(centre.x, centre.y) > 200 && shot.GetBlue(centre.x, centre.y) < 60;
    })) << "the first still on the screen";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + "/D3DSlideShowFullScreen.png", wxBITMAP_TYPE_PNG);

    // The window's own close cleans up once; Close after it does nothing more.
    frame->Close();
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }));
    EXPECT_TRUE(show.IsCleanedUp());
    EXPECT_EQ(show.GetDevice(), nullptr);
    show.Close();
    EXPECT_EQ(show.CleanUpCount(), 1);
}

TEST_F(D3DSlideShowTest, CloseTwiceClosesOnce) {
    auto show = std::make_unique<CD3DSlideShow>();
    AddItems(*show);
    ASSERT_TRUE(CreateInDialog(*show));
    const size_t children = dialog_->GetChildren().size();
    show->Close();
    EXPECT_EQ(show->GetWindow(), nullptr);
    EXPECT_EQ(dialog_->GetChildren().size(), children - 1) << "the window is destroyed";
    EXPECT_EQ(show->GetDevice(), nullptr);
    EXPECT_TRUE(show->GetSlideList().empty());
    EXPECT_EQ(show->GetItemCount(), 0);
    show->Close();
    EXPECT_EQ(show->CleanUpCount(), 1);
    show.reset();  // the destructor after Close touches nothing that is gone

    // Destroying the dialog takes the show's window with it: cleaned up once, before the window.
    CD3DSlideShow inside;
    AddItems(inside);
    ASSERT_TRUE(CreateInDialog(inside));
    dialog_->Destroy();
    dialog_ = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return inside.GetWindow() == nullptr; }));
    EXPECT_EQ(inside.CleanUpCount(), 1);
    inside.Close();
    EXPECT_EQ(inside.CleanUpCount(), 1);
}

TEST_F(D3DSlideShowTest, CloseWritesTheDelayOrderAndRepeatBack) {
    struct Case {
        const wchar_t* key;
        int displayMs, sequence;
        BOOL repeat;
        bool written;
        int delay;
    };
    for (const Case& c : {Case{L"Software/Test", 3500, 2, FALSE, true, 3}, Case{L"Software/Test Two", 999, 1, TRUE, true, 0},
                          Case{L"X", 3500, 2, FALSE, false, 0}, Case{L"", 3500, 2, FALSE, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "key \"" << win::WideToUtf8(c.key) << "\"");
        {
            CSlideShowOptions before(c.key, kSlideShowValuePrefix);
            before.SetDelay(17);
            before.SetDirection(0);
            before.SetRepeat(1);
            before.Save();
        }
        CD3DSlideShow show;
        AddItems(show);
        show.SetDisplayTime(c.displayMs);
        show.SetSequence(c.sequence);
        show.SetRepeat(c.repeat);
        show.SetOptionsKey(c.key);
        ASSERT_TRUE(CreateInDialog(show));
        show.Close();
        CSlideShowOptions after(c.key, kSlideShowValuePrefix);
        EXPECT_EQ(after.GetDelay(), c.written ? c.delay : 17);
        EXPECT_EQ(after.GetDirection(), c.written ? c.sequence : 0);
        EXPECT_EQ(after.GetRepeat(), c.written ? c.repeat : 1);
    }
}

TEST_F(D3DSlideShowTest, ALostContextRebuildsTheListAndThePicture) {
    LosableShow show;
    AddItems(show);
    ASSERT_TRUE(CreateInDialog(show));
    const std::weak_ptr<render::CTexture> before = show.GetSlideList().at(0).texture;
    ASSERT_FALSE(before.expired());
    // The frame sees the loss and posts the event; its handler sees it still lost and rebuilds.
    show.lostAnswers = 2;
    EXPECT_EQ(show.RenderFrame(0.02), render::kDeviceLost);
    ASSERT_TRUE(PumpUntil([&] { return show.lostAnswers == 0; }));
    EXPECT_TRUE(before.expired()) << "the old list was released";
    ExpectSceneSetUp(*show.GetDevice());
    const std::vector<TextureEntry> slides = show.GetSlideList();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].slot, 1);
    EXPECT_EQ(slides[1].slot, 2);
    ASSERT_TRUE(slides[0].texture && slides[1].texture);
    EXPECT_EQ(show.RenderFrame(0.02), S_OK);
    const render::PixelBlock still = show.ReadStill();
    ASSERT_EQ(still.width, 360);
    EXPECT_TRUE(IsRed(still.Rgb(180, 130))) << std::hex << still.Rgb(180, 130);

    // Without a loss the handler does nothing.
    EXPECT_EQ(show.OnDeviceReset(), 0);
}

// The list's maintenance: each step keeps or takes the slots as it should, releases the texture
// it drops, and hands the list to the display again (the still shows the new first entry).
TEST_F(D3DSlideShowTest, TheSlideListKeepsItsSlotsAndReleasesWhatItDrops) {
    CD3DSlideShow show;
    AddItems(show);
    ASSERT_TRUE(CreateInDialog(show));
    render::CRenderDevice& device = *show.GetDevice();
    const auto solid = [&](uint32_t rgb) {
        render::TexturePtr texture;
        EXPECT_EQ(device.CreateTexture(32, 24, render::TextureUsage::Dynamic, render::TextureFormat::X8R8G8B8, texture),
                  S_OK);
        render::LockedRect locked;
        EXPECT_EQ(texture->LockRect(locked), S_OK);
        for (int i = 0; i < 32 * 24; ++i) {
            uint8_t* t = locked.bits + (i / 32) * locked.pitch + (i % 32) * 4;
            t[0] = uint8_t(rgb), t[1] = uint8_t(rgb >> 8), t[2] = uint8_t(rgb >> 16), t[3] = 0;
        }
        texture->UnlockRect();
        return texture;
    };
    const auto entry = [](render::TexturePtr texture, int32_t slot) {
        return TextureEntry{std::move(texture), slot, L"", L"", L""};
    };
    const auto slots = [&] {
        std::vector<int32_t> got;
        for (const TextureEntry& e : show.GetSlideList()) got.push_back(e.slot);
        return got;
    };
    const auto centre = [&] { return show.ReadStill().Rgb(180, 130); };

    std::vector<TextureEntry> list = show.GetSlideList();
    const std::weak_ptr<render::CTexture> red = list[0].texture, blue = list[1].texture;
    list.clear();
    show.AppendSlide(entry(solid(0x00FF00), 3));
    EXPECT_EQ(slots(), (std::vector<int32_t>{1, 2, 3}));
    std::weak_ptr<render::CTexture> green = show.GetSlideList()[2].texture;
    show.ReplaceLastSlide(entry(solid(0xFFFF00), 9));
    EXPECT_EQ(slots(), (std::vector<int32_t>{1, 2, 3})) << "the last slot is kept";
    EXPECT_TRUE(green.expired());
    show.ReplaceSecondToLastSlide(entry(solid(0x00FFFF), 9));
    EXPECT_EQ(slots(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(blue.expired());
    EXPECT_FALSE(red.expired());
    show.TrimSlides(2);
    EXPECT_EQ(slots(), (std::vector<int32_t>{1, 2})) << "renumbered from 1";
    EXPECT_TRUE(red.expired());
    EXPECT_EQ(centre(), 0x00FFFFu) << "the display took the trimmed list";
    show.ReplaceSecondToLastSlide(entry(solid(0xFF00FF), 9));  // two entries: the first
    EXPECT_EQ(slots(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(centre(), 0xFF00FFu);
    show.ClearSlides();
    EXPECT_TRUE(show.GetSlideList().empty());
    show.ReplaceSecondToLastSlide(entry(solid(0xFFFFFF), 9));
    EXPECT_TRUE(show.GetSlideList().empty()) << "nothing to replace";
    show.ReplaceLastSlide(entry(solid(0x0000FF), 9));
    EXPECT_EQ(slots(), (std::vector<int32_t>{1})) << "an empty list's last slot is 1";
    EXPECT_EQ(centre(), 0x0000FFu);
}

// The playback's start asks again for the two pictures the first still made: it is given the
// same textures, not new decodes of the files; once its display is built nothing keeps a slide
// that is dropped.
TEST_F(D3DSlideShowTest, TheStartTakesTheFirstStillsTexturesAndKeepsNoneItDrops) {
    CD3DSlideShow show;
    AddItems(show);
    ASSERT_TRUE(CreateInDialog(show));
    std::vector<TextureEntry> still = show.GetSlideList();
    ASSERT_EQ(still.size(), 2u);
    ASSERT_TRUE(still[0].texture && still[1].texture);
    EXPECT_EQ(show.TextureFromItem(1).texture, still[1].texture) << "a picture on the screen";
    ASSERT_TRUE(show.Start());
    std::vector<TextureEntry> started = show.GetSlideList();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].texture, still[0].texture);
    EXPECT_EQ(started[1].texture, still[1].texture);
    const std::weak_ptr<render::CTexture> blue = still[1].texture;
    still.clear();
    started.clear();
    show.ReplaceLastSlide(TextureEntry{});
    EXPECT_TRUE(blue.expired());
}

// An item whose file does not decode has an entry without a texture; the other keeps its own.
TEST_F(D3DSlideShowTest, AnItemWithoutAPictureHasNoTexture) {
    CD3DSlideShow show;
    ASSERT_TRUE(show.AddItem(new CD3DSlideShowItem(W(Codecs().dir / "missing.jpg"))));
    ASSERT_TRUE(show.AddItem(new CD3DSlideShowItem(W(red_))));
    ASSERT_TRUE(CreateInDialog(show));
    const std::vector<TextureEntry> slides = show.GetSlideList();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_FALSE(slides[0].texture);
    EXPECT_EQ(slides[0].slot, 1);
    EXPECT_TRUE(slides[1].texture);
    EXPECT_EQ(show.RenderFrame(0.02), S_OK) << "a display without a picture still presents";
}

TEST_F(D3DSlideShowTest, NoDeviceNoWindow) {
    render::testing::SetEglLibrary("libEGL-not-here.so.1");
    CD3DSlideShow show;
    EXPECT_FALSE(show.TestDevice());
    AddItems(show);
    const size_t children = dialog_->GetChildren().size();
    EXPECT_FALSE(CreateInDialog(show));
    EXPECT_EQ(show.GetWindow(), nullptr);
    EXPECT_EQ(show.GetDevice(), nullptr);
    EXPECT_TRUE(show.GetSlideList().empty());
    EXPECT_EQ(dialog_->GetChildren().size(), children);
    EXPECT_FALSE(show.CreateFullScreen(nullptr, FALSE));
    EXPECT_EQ(show.GetWindow(), nullptr);
}

TEST_F(D3DSlideShowTest, TheTransitionNamesFollowTheMask) {
    SetSlideShowSuiteFolder(Codecs().dir / "suite");
    fs::create_directories(Codecs().dir / "suite");
    std::vector<std::wstring> names{L"left over"};
    EXPECT_TRUE(CD3DSlideShow().GetTransitionNames(names));
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), L"Cube");
    std::ofstream(Codecs().dir / "suite" / kVenetianBlindsMaskFile) << "DDS ";
    EXPECT_TRUE(CD3DSlideShow().GetTransitionNames(names));
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names.back(), L"Venetian Blinds");
}

}  // namespace
}  // namespace D3DSlideShowTest_cpp
