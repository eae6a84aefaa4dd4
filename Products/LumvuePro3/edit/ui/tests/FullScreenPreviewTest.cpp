// The full-screen preview and the tool info strip over the test's own clock: the preview fades
// in (by a veil where the display cannot make windows translucent), shows a small image at 1:1 in
// the middle of the monitor, ignores a held key's repeats and ends after the fade-out that a key
// starts; the strip cuts a long title with an ellipsis, puts title and detail into a two-line
// tooltip, fades only for a new icon or title, and draws only the icon for an empty title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "EditUI/FullScreenPreview.h"
#include "EditUI/ViewToolInfo.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"

namespace FullScreenPreviewTest_cpp {
namespace {

using namespace testimg;

namespace {

// Drops alpha and yields a plain RGB colour, so that a pixel compares directly with the wxColour
// constants the tests expect.
wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Gives each test a shown parent frame and a clock that stands still until the test moves it. A
// fade therefore progresses only when `now` is changed and events are then pumped.
struct FadeWindowTest : ::testing::Test {
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "fades", wxPoint(0, 0), wxSize(400, 300));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        // Destroying a frame only queues it; the idle pass deletes it with its children, so that
        // no strip outlives the fixture whose clock it reads.
        wxTheApp->ProcessIdle();
    }
    // Runs pending events until `done` holds, sleeping a millisecond per round, so the default
    // limit is at least five seconds. The condition is asked once more at the end, so one met in
    // the last round still counts.
    template <class Done>
    bool Pump(Done done, int rounds = 5000) {
        for (int i = 0; i < rounds && !done(); ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        return done();
    }
    // Paints off screen, so that the result does not depend on the compositor or on windows lying
    // above. The inner scope ends the memory DC first, because a bitmap must be deselected before
    // it is converted.
    wxImage Shot(wxSize size, const std::function<void(wxDC&)>& paint) {
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            paint(dc);
        }
        return bitmap.ConvertToImage();
    }
    // Writes nothing unless the environment variable names a folder; the PNG handler is registered
    // once per process.
    void Keep(const wxImage& image, const std::string& name) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) image.SaveFile(std::string(dir) + "/" + name, wxBITMAP_TYPE_PNG);
    }

    // Read by reference through the clock lambdas, in seconds.
    double now = 0;
    wxFrame* frame = nullptr;
};

wxKeyEvent Key(wxWindow* to, bool repeat) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'A';
    key.m_isRepeat = repeat;
    key.SetEventObject(to);
    return key;
}

}  // namespace

TEST_F(FadeWindowTest, FullScreenPreviewFadesInAndClosesOnAKeyAfterTheFadeOut) {
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    CFullScreenPreview preview(frame, 0, [this] { return now; });
    bool checked = false;
    // ShowImage blocks in its modal loop, so the checks are queued beforehand and run inside that
    // loop. `checked` later proves that they ran to their end.
    wxTheApp->CallAfter([&] {
        EXPECT_TRUE(preview.IsModal());
        EXPECT_EQ(preview.GetSize(), GetMonitorSize(frame)) << "the whole monitor";
        now = 1.0;  // the fade-in's half second is over
        if (!Pump([&] { return !preview.IsFading(); })) {
            ADD_FAILURE() << "the fade-in did not end";
            // Without this the modal loop would go on and the test would hang instead of failing.
            preview.EndModal(1);
            return;
        }
        if (!preview.CanSetTransparent()) {
            EXPECT_TRUE(preview.GetFade().Darkens()) << "no compositor: the veil";
        }
        EXPECT_EQ(preview.GetFade().Current().darkness, 0);
        // A 64 x 48 image is shown at 1:1, centred.
        const wxSize client = preview.GetClientSize();
        const wxRect r = preview.GetImageRect();
        // Half of 64 and of 48 is taken off the middle: a 1920 x 1080 client area gives the corner
        // (928, 516).
        EXPECT_EQ(r, wxRect(client.x / 2 - 32, client.y / 2 - 24, 64, 48));
        const wxImage shot = Shot(client, [&](wxDC& dc) { preview.PaintInto(dc); });
        // Flat24 takes blue, green, red, so 40, 120, 200 is read back as red 200, green 120, blue
        // 40.
        EXPECT_EQ(At(shot, r.x + 5, r.y + 5), wxColour(200, 120, 40));
        EXPECT_EQ(At(shot, r.x - 1, r.y + 5), *wxBLACK);
        // 40 pixels of surround on each side, 64 + 80 by 48 + 80, which keeps the picture's size
        // independent of the monitor's.
        Keep(shot.GetSubImage(wxRect(r.x - 40, r.y - 40, 144, 128)), "fullscreen-preview-" + scheme + ".png");

        // A held key's repeats start nothing; a press fades out; the dialog ends at 0.
        wxKeyEvent repeat = Key(&preview, true);
        preview.GetEventHandler()->ProcessEvent(repeat);
        EXPECT_FALSE(preview.GetFade().IsClosing());
        EXPECT_FALSE(preview.IsFading());
        wxKeyEvent press = Key(&preview, false);
        preview.GetEventHandler()->ProcessEvent(press);
        EXPECT_TRUE(preview.GetFade().IsClosing());
        EXPECT_TRUE(preview.IsFading());
        EXPECT_TRUE(preview.IsModal()) << "still there while it fades";
        checked = true;
        // Moved only after the checks: while the clock stands at 1.0 the fade-out cannot finish.
        // The jump ends it, and ShowImage returns.
        now = 2.0;
    });
    EXPECT_EQ(preview.ShowImage(Flat24(64, 48, 40, 120, 200)), 0);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(preview.IsModal());
}

TEST_F(FadeWindowTest, ShiftModeStartsOpaqueAndBlack) {
    CFullScreenPreview preview(frame, 1, [this] { return now; });
    wxTheApp->CallAfter([&] {
        EXPECT_TRUE(preview.GetFade().Darkens());
        const wxRect r = preview.GetImageRect();
        const wxImage shot = Shot(preview.GetClientSize(), [&](wxDC& dc) { preview.PaintInto(dc); });
        // The clock is still at 0 and the image is pure white, so a dark pixel here can only come
        // from the fade.
        EXPECT_LT(At(shot, r.x + 5, r.y + 5).Red(), 8) << "the picture starts black";
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(&preview);
        preview.GetEventHandler()->ProcessEvent(click);
        // The click came at time 0, before the fade-in had advanced; this jump lets the closing
        // fade run out.
        now = 5;
    });
    EXPECT_EQ(preview.ShowImage(Flat24(64, 48, 255, 255, 255)), 0);
}

TEST_F(FadeWindowTest, ToolInfoStripCutsLongTitlesAndFadesOnlyForANewTool) {
    const bool dark = wxSystemSettings::GetAppearance().IsDark();
    SetUiColorScheme(dark ? 2 : 0);
    auto* owned = new CViewToolInfo([this] { return now; });  // the frame deletes it
    CViewToolInfo& strip = *owned;
    ASSERT_TRUE(strip.Create(frame, CViewToolInfo::kControlId, wxPoint(10, 10), wxSize(140, 18)));
    wxBitmap icon(16, 16, 24);
    {
        wxMemoryDC dc(icon);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    // The clock jumps past the fade-out, then past the fade-in that the fade-out's end starts.
    const auto settle = [&] {
        for (int step = 0; step < 4; ++step) {
            now += 1.0;
            // The short limit matters: a fade-in begun at the present time cannot end while the
            // clock stands, so the wait gives up after 200 rounds and the next step moves the
            // clock again.
            if (Pump([&] { return !strip.IsFading(); }, 200)) return true;
        }
        return false;
    };
    strip.SetToolInfo(&icon, L"Crop to a fixed aspect ratio", L"Drag the frame or its corners");
    EXPECT_TRUE(strip.IsFading());
    ASSERT_TRUE(settle());
    EXPECT_EQ(strip.GetAlpha(), 255);
    ASSERT_NE(strip.GetTooltipText(), nullptr);
    EXPECT_EQ(std::wstring(strip.GetTooltipText()), L"Crop to a fixed aspect ratio\nDrag the frame or its corners");
    const wxImage shot = Shot(strip.GetClientSize(), [&](wxDC& dc) { strip.PaintInto(dc); });
    EXPECT_EQ(At(shot, 8, 8), *wxRED) << "a title that does not fit starts at the left";
    EXPECT_TRUE(MatchesReference(shot, std::string("tool-info-") + (dark ? "dark" : "light")));
    Keep(shot, std::string("tool-info-") + (dark ? "dark" : "light") + ".png");

    // Only the detail differs, and the check follows at once, before a fade could have run its
    // course unnoticed.
    strip.SetToolInfo(&icon, L"Crop to a fixed aspect ratio", L"Another detail");
    EXPECT_FALSE(strip.IsFading()) << "the same icon and title";

    strip.SetToolInfo(&icon, L"Crop", L"");
    ASSERT_TRUE(settle());
    EXPECT_EQ(strip.GetTooltipText(), nullptr) << "a fitting title without detail has no tooltip";

    strip.SetToolInfo(&icon, L"", L"Only the icon");
    ASSERT_TRUE(settle());
    const wxImage iconOnly = Shot(strip.GetClientSize(), [&](wxDC& dc) { strip.PaintInto(dc); });
    // The icon's slot is 20 wide in a strip of 140, so it starts at 60, and x = 68 falls inside
    // the red icon.
    EXPECT_EQ(At(iconOnly, (140 - 20) / 2 + 8, 8), *wxRED) << "the icon centred by its own width";
    // Taken well left of the slot, as the bare background to compare with.
    const wxColour face = At(iconOnly, 2, 9);
    bool ink = false;
    // Scans from x = 80, just past the slot, to the right edge over the full height of 18, and
    // stops at the first pixel that differs from the background.
    for (int x = (140 - 20) / 2 + 20; x < 140 && !ink; ++x)
        for (int y = 0; y < 18 && !ink; ++y) ink = At(iconOnly, x, y) != face;
    EXPECT_FALSE(ink) << "no text beside the icon";
}

}  // namespace
}  // namespace FullScreenPreviewTest_cpp
