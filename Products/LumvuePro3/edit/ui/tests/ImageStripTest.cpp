// The edit engines' image strip in a window: with the debug setting on, the images an engine shows
// land in captioned boxes side by side along the top of the screen, read back from the screen.
#include <gtest/gtest.h>

#include "EditEngines/ImageStripConfig.h"

#if LUMVUE_IMAGE_STRIP

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "CanvasWindowTest.h"
#include "EditEngines/ImageStripHook.h"
#include "EditUI/ImageStrip.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

namespace ImageStripTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace testimg;

namespace {

ImageStrip* ShownStrip() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* strip = dynamic_cast<ImageStrip*>(window); strip && strip->IsShownOnScreen()) return strip;
    return nullptr;
}

// The client area as the X server shows it.
wxImage ScreenClient(wxWindow* window) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxPoint at = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    const fs::path shot = fs::temp_directory_path() / ("lumvue-strip-" + std::to_string(::getpid()) + ".png");
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + shot.string();
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(shot.string(), wxBITMAP_TYPE_PNG);
    fs::remove(shot);
    return image;
}

bool Near(const wxImage& shot, wxPoint at, const wxColour& colour) {
    return std::abs(shot.GetRed(at.x, at.y) - colour.Red()) <= 8 && std::abs(shot.GetGreen(at.x, at.y) - colour.Green()) <= 8 &&
           std::abs(shot.GetBlue(at.x, at.y) - colour.Blue()) <= 8;
}

// Pixels of the caption lines of box i that are not the background: the text.
int CaptionInk(const wxImage& shot, int i, const wxColour& background) {
    const wxRect box = ImageStrip::BoxRect(i);
    int ink = 0;
    for (int y = ImageStrip::kBoxHeight; y < box.GetBottom(); ++y)
        for (int x = box.x; x <= box.GetRight(); ++x) ink += !Near(shot, {x, y}, background);
    return ink;
}

// The canvas tests' event pump; the strip makes its own frame.
struct ImageStripTest : CanvasWindowTest {
    void SetUp() override {
        tuning = fs::temp_directory_path() / ("lumvue-strip-" + std::to_string(::getpid()) + ".ini");
        std::ofstream(tuning) << "[EditEngines]\nImageStrip=1\n";
        setenv("LUMVUE_TUNING_INI", tuning.c_str(), 1);
    }
    void TearDown() override {
        SetImageStripHook({});
        if (ImageStrip* strip = ShownStrip()) strip->Destroy();
        wxTheApp->ProcessIdle();
        unsetenv("LUMVUE_TUNING_INI");
        fs::remove(tuning);
    }
    fs::path tuning;
};

}  // namespace

// Off unless the setting says 1: nothing is installed and an engine's image shows nowhere.
TEST_F(ImageStripTest, TheDebugSettingTurnsItOn) {
    std::ofstream(tuning) << "[EditEngines]\nImageStrip=0\n";
    EXPECT_FALSE(InstallImageStrip());
    ShowInImageStrip(Flat24(20, 20, 0, 0, 255), L"Nowhere");
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(ShownStrip(), nullptr);
}

// Two images shown by an engine: a large red picture resampled to its box, a small grey mask
// stretched to the next box 10 pixels right of it, each captioned below; after a reset the next
// image takes the first box's place.
TEST_F(ImageStripTest, OneStripWithTwoCaptionedBoxes) {
    ASSERT_TRUE(InstallImageStrip());
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(50, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) mask->GetScanLine(y)[x] = 255;
    ShowInImageStrip(Flat24(300, 250, 0, 0, 255), L"Picture");
    ShowInImageStrip(mask, L"Mask");
    ASSERT_TRUE(Pump([] { return ShownStrip() != nullptr; }));
    ImageStrip* strip = ShownStrip();
    EXPECT_EQ(strip->BoxCount(), 2);
    EXPECT_EQ(strip->GetClientSize(), wxSize(2 * ImageStrip::kBoxWidth + ImageStrip::kGap, 290));

    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    wxImage shot;
    ASSERT_TRUE(Pump([&] {
        shot = ScreenClient(strip);
        return shot.IsOk() && Near(shot, {100, 100}, *wxRED) && Near(shot, {310, 100}, *wxWHITE);
    }));
    // The boxes are whole: corners inside, the gap between them and the captions' lines are not.
    for (const wxPoint at : {wxPoint(1, 1), wxPoint(198, 198)}) EXPECT_TRUE(Near(shot, at, *wxRED)) << at.x;
    for (const wxPoint at : {wxPoint(211, 1), wxPoint(408, 198)}) EXPECT_TRUE(Near(shot, at, *wxWHITE)) << at.x;
    EXPECT_TRUE(Near(shot, {205, 100}, background));
    EXPECT_GT(CaptionInk(shot, 0, background), 40);
    EXPECT_GT(CaptionInk(shot, 1, background), 40);
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + "/image-strip-" + scheme + ".png", wxBITMAP_TYPE_PNG);

    ResetImageStrip();
    ShowInImageStrip(Flat24(300, 250, 255, 0, 0), L"Again");
    EXPECT_EQ(strip->BoxCount(), 2);
    EXPECT_TRUE(Pump([&] {
        shot = ScreenClient(strip);
        return shot.IsOk() && Near(shot, {100, 100}, *wxBLUE) && Near(shot, {310, 100}, *wxWHITE);
    }));
}

}  // namespace
}  // namespace ImageStripTest_cpp
#else

namespace ImageStripTest_cpp {
namespace {

TEST(ImageStripTest, IsLeftOutOfThisBuild) { GTEST_SKIP() << "configured without LUMVUE_IMAGE_STRIP"; }

}  // namespace
}  // namespace ImageStripTest_cpp
#endif
