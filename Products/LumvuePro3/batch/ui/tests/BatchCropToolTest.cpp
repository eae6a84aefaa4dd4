// The crop operation's preview tool on an edit view: its overlay at no and at full opacity
// painted as the view paints it, against reference pictures in the light and the dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BatchUI/BatchCropTool.h"
#include "CanvasWindowTest.h"
#include "Chrome/UiColorScheme.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"

namespace BatchCropToolTest_cpp {
namespace {
namespace {

// Coloured 10 × 10 squares, so that shade and outline show on every part.
CDIBPtr Squares(int width, int height) {
    // The image is 24 bits per pixel, so each pixel takes three bytes, written below as blue,
    // green, red.
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            // Neighbouring squares differ in parity: (150, 100) gives 15 + 10 = 25, so 1, and (20,
            // 20) gives 2 + 2 = 4, so 0.
            const int cell = (x / 10 + y / 10) % 2;
            p[0] = uint8_t(cell ? 210 : 70);
            // Green climbs by 12 a row inside a square, from 100 to 208, so even rows of one
            // square can be told apart.
            p[1] = uint8_t(100 + y % 10 * 12);
            // Multiplied before dividing, since x / width alone would be 0 in whole numbers; x =
            // 20 of 300 gives 17.
            p[2] = uint8_t(x * 255 / width);
        }
    return image;
}

wxColour At(const wxImage& image, wxPoint p) { return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y)); }

// Turns the stored blue, green, red bytes round into the red, green, blue order that wxColour
// takes, so the result compares directly with At.
wxColour Source(const CDIBPtr& image, int x, int y) {
    const uint8_t* p = testimg::P24(image, x, y);
    return wxColour(p[2], p[1], p[0]);
}

struct CropRow {
    int opacity;
    int scheme;  // 0 light, 2 dark
};

class BatchCropToolTest : public EditViewToolTest, public ::testing::WithParamInterface<CropRow> {};

TEST_P(BatchCropToolTest, ShadesOutsideTheRectangleAndOutlinesIt) {
    const CDIBPtr picture = Squares(300, 200);
    OpenEditView("crop tool", picture);
    SetUiColorScheme(GetParam().scheme);
    CBatchCropTool tool;
    EXPECT_TRUE(tool.GetCropOverlay() == CropOverlayParams{}) << "a new tool holds a new record's values";
    edit->SetTool(&tool);
    CropOverlayParams overlay;
    // The right and bottom edges lie outside the crop: with bottom 160 the last row inside is 159,
    // which is where the outline is looked for below.
    overlay.rcCrop = {60, 40, 240, 160};
    overlay.nOpacity = GetParam().opacity;
    tool.SetCropOverlay(overlay);
    const wxImage shot = Painted();

    EXPECT_EQ(At(shot, Client(150, 100)), Source(picture, 150, 100)) << "inside stays clear";
    EXPECT_EQ(At(shot, Client(60, 100)), *wxWHITE) << "the outline";
    EXPECT_EQ(At(shot, Client(150, 159)), *wxWHITE);
    // The picture's own colour at (20, 20) is red 17, green 100, blue 70, far from black, so a
    // clear and a solid shade cannot be mistaken for each other.
    const wxColour outside = At(shot, Client(20, 20)), original = Source(picture, 20, 20);
    if (GetParam().opacity == 0) {
        EXPECT_EQ(outside, original) << "no shade at opacity 0";
    } else {
        EXPECT_EQ(outside, *wxBLACK) << "solid shade at 255";
    }
    // Each parameter row needs its own reference, for example batch-crop-tool-255-dark.
    const std::string name = "batch-crop-tool-" + std::to_string(GetParam().opacity) +
                             (GetParam().scheme == 2 ? "-dark" : "-light");
    EXPECT_TRUE(MatchesReference(shot, name));
    // The shot is saved only when the variable is set, and also after a failed comparison, because
    // EXPECT does not end the test.
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

INSTANTIATE_TEST_SUITE_P(Overlays, BatchCropToolTest,
                         ::testing::Values(CropRow{0, 0}, CropRow{255, 0}, CropRow{0, 2}, CropRow{255, 2}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so this
                             // one has no hyphen as the reference name does: opacity255_dark.
                             return "opacity" + std::to_string(info.param.opacity) +
                                    (info.param.scheme == 2 ? "_dark" : "_light");
                         });

// A second setting on the view keeps the overlay; a record given before the view is drawn once the
// tool is set.
struct BatchCropToolView : EditViewToolTest {};

TEST_F(BatchCropToolView, TheCropOverlayFollowsTheToolOntoTheView) {
    const CDIBPtr picture = Squares(120, 80);
    OpenEditView("crop tool again", picture);
    CBatchCropTool tool;
    CropOverlayParams overlay;
    // Of the points read below, (100, 70) lies outside this rectangle and (30, 20) inside it.
    overlay.rcCrop = {10, 10, 60, 40};
    overlay.nOpacity = 255;
    // Blue instead of the default shade, so that a tool falling back to a new record's values
    // would show.
    overlay.crShade = RGB(0, 0, 255);
    tool.SetCropOverlay(overlay);
    edit->SetTool(&tool);
    EXPECT_EQ(At(Painted(), Client(100, 70)), wxColour(0, 0, 255));
    // Taking the tool off must leave its record alone; the same blue has to come back without
    // another SetCropOverlay.
    edit->SetTool(nullptr);
    edit->SetTool(&tool);
    EXPECT_EQ(At(Painted(), Client(100, 70)), wxColour(0, 0, 255));
    EXPECT_EQ(At(Painted(), Client(30, 20)), Source(picture, 30, 20));
}

}  // namespace
}  // namespace
}  // namespace BatchCropToolTest_cpp
