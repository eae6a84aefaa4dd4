// The image overlay batch filter: where the placement settings put the picture, how the place
// is carried from the full-size image to a preview, and the blended pixels beside ImageMagick's
// `composite`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "BatchOperations/BatchFilterImageOverlay.h"
#include "FilterFixture.h"
#include "ImageLib/BitDepth.h"
#include "ImageLibTesting/TestImages.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace BatchFilterImageOverlayTest_cpp {
namespace {

using namespace filtertest;
using namespace testimg;

namespace {

using Misc = CBatchImageOverlayMisc;
constexpr int kCentred = Misc::kCentered, kLeft = Misc::kPixelsFromLeft, kRight = 3, kPercentLeft = 4,
              kPercentRight = 5, kTop = Misc::kPixelsFromTop, kBottom = 7, kPercentTop = 8, kPercentBottom = 9;

Misc Placement(int horizontal, int h, int vertical, int v, int width = 0, int height = 0) {
    Misc misc;
    misc.SetHorizontalOption(horizontal), misc.SetHorizontalValue(h);
    misc.SetVerticalOption(vertical), misc.SetVerticalValue(v);
    misc.SetWidth(width), misc.SetHeight(height);
    misc.SetOpacity(100), misc.SetBlendingMode(0);
    return misc;
}

// An opaque picture of its own pattern, so that a misplaced pixel shows.
CDIBPtr Pattern24(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(40 + 20 * x), p[1] = uint8_t(200 - 25 * y), p[2] = uint8_t((x * 53 + y * 97) % 256);
        }
    return image;
}

CBatchImageOverlay OverlayOf(const CDIBPtr& picture, const Misc& misc) {
    CBatchImageOverlay overlay;
    overlay.GetImage().SetColorImage(picture);
    overlay.GetMisc() = misc;
    return overlay;
}

// A 24-bit picture with an alpha of one value everywhere as a PAM, which ImageMagick reads with
// its transparency.
std::string PamWithAlpha(const CDIBPtr& image, uint8_t alpha) {
    std::string bytes = "P7\nWIDTH " + std::to_string(image->GetWidth()) + "\nHEIGHT " +
                        std::to_string(image->GetHeight()) + "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const uint8_t* p = P24(image, x, y);
            bytes += char(p[2]), bytes += char(p[1]), bytes += char(p[0]), bytes += char(alpha);
        }
    return bytes;
}

bool HaveImageMagick() { return ToolOutput("composite -version 2>/dev/null").find("ImageMagick") != std::string::npos; }

int LargestDifference(const CDIBPtr& a, const CDIBPtr& b) {
    int largest = 0;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(P24(a, x, y)[c] - P24(b, x, y)[c]));
    return largest;
}

}  // namespace

TEST(PlaceImageOverlay, EachOptionCountsFromItsEdgeAndStaysInside) {
    // A 20 × 10 overlay on a 100 × 80 image.
    const struct {
        int horizontal, h, vertical, v;
        RECT expected;
    } rows[] = {
        {kCentred, 99, kCentred, 99, {40, 35, 60, 45}},
        {kLeft, 5, kTop, 3, {5, 3, 25, 13}},
        {kRight, 5, kBottom, 3, {75, 67, 95, 77}},
        {kPercentLeft, 10, kPercentTop, 25, {10, 20, 30, 30}},
        {kPercentRight, 10, kPercentBottom, 25, {70, 50, 90, 60}},
        // round(v / 100 × side) with halves upwards: 33.5 → 34 from the left, 80 × 0.85 = 68.
        {kPercentLeft, 33, kPercentBottom, 15, {33, 58, 53, 68}},
        // Beyond an edge the rectangle moves back inside.
        {kLeft, -7, kTop, 75, {0, 70, 20, 80}},
        {kRight, -5, kBottom, 78, {80, 0, 100, 10}},
        // An option outside the table centres.
        {0, 5, 12, 5, {40, 35, 60, 45}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.horizontal) + " " + std::to_string(row.h) + " / " + std::to_string(row.vertical) +
                     " " + std::to_string(row.v));
        const RECT r = PlaceImageOverlay(Placement(row.horizontal, row.h, row.vertical, row.v), 20, 10, 100, 80);
        EXPECT_EQ(r.left, row.expected.left);
        EXPECT_EQ(r.top, row.expected.top);
        EXPECT_EQ(r.right, row.expected.right);
        EXPECT_EQ(r.bottom, row.expected.bottom);
    }
    // An overlay larger than the image is cut to it.
    const RECT wide = PlaceImageOverlay(Placement(kRight, 0, kCentred, 0), 150, 10, 100, 80);
    EXPECT_EQ(wide.left, 0);
    EXPECT_EQ(wide.right, 100);
}

TEST(MapOverlayRect, CarriesThePlaceToTheSourcesSize) {
    RECT r{};
    ASSERT_TRUE(MapOverlayRect({2700, 1800, 3000, 2000}, 3000, 2000, 300, 200, r));
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({270, 180, 300, 200}));
    // Windows rounding: 1 × 300 / 3000 = 0.1 → 0, 15 × 300 / 3000 = 1.5 → 2.
    ASSERT_TRUE(MapOverlayRect({1, 15, 29, 25}, 3000, 2000, 300, 200, r));
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({0, 2, 3, 3}));
    // A place that shrinks to nothing, an overflowing product and an empty reference fail.
    EXPECT_FALSE(MapOverlayRect({0, 0, 4, 4}, 3000, 2000, 300, 200, r));
    EXPECT_FALSE(MapOverlayRect({0, 0, 2000000000, 10}, 3000, 2000, 30000, 200, r));
    EXPECT_FALSE(MapOverlayRect({0, 0, 10, 10}, 0, 2000, 300, 200, r));
}

// Each placement beside ImageMagick's gravity and offsets, an opaque 8 × 6 picture on a 48 × 32
// gradient: the same pixels exactly.
TEST(BatchFilterImageOverlay, PlacementsLandWhereImageMagickGravityPutsThem) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    ScratchFolder scratch;
    const CDIBPtr source = Gradient24(48, 32), picture = Pattern24(8, 6);
    const auto in = scratch.Write("in.ppm", Ppm(source));
    const auto logo = scratch.Write("logo.ppm", Ppm(picture));
    const struct {
        int horizontal, h, vertical, v;
        const char* gravity;
    } rows[] = {
        {kCentred, 0, kCentred, 0, "-gravity Center"},
        {kLeft, 5, kTop, 3, "-gravity NorthWest -geometry +5+3"},
        {kRight, 4, kBottom, 2, "-gravity SouthEast -geometry +4+2"},
        {kRight, 0, kTop, 0, "-gravity NorthEast"},
        // 25 % of 48 is 12; 50 % from the bottom of 32 ends the picture at row 16.
        {kPercentLeft, 25, kPercentBottom, 50, "-gravity SouthWest -geometry +12+16"},
        // 10 % from the right of 48: the right edge at round(43.2) = 43.
        {kPercentRight, 10, kPercentTop, 50, "-gravity NorthEast -geometry +5+16"},
        // Pushed back inside from beyond the bottom right corner.
        {kLeft, 45, kTop, 40, "-gravity SouthEast"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.gravity);
        const auto out = scratch.path() / "out.ppm";
        ASSERT_EQ(std::system(("composite " + std::string(row.gravity) + " " + logo.string() + " " + in.string() + " " +
                               out.string())
                                  .c_str()),
                  0);
        const CDIBPtr expected = FromPpm(ReadFileBytes(out));
        ASSERT_FALSE(expected.IsNull());
        CBatchImageOverlay overlay = OverlayOf(picture, Placement(row.horizontal, row.h, row.vertical, row.v, 8, 6));
        CBatchFilterImageOverlay filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &overlay), 1);
        EXPECT_TRUE(SamePixels(target, expected));
    }
}

// A half-transparent 4 × 4 picture on a 16 × 16 image, by its alpha and by the layer's opacity,
// beside ImageMagick's over and dissolve: within one level.
TEST(BatchFilterImageOverlay, HalfTransparentPicturesBlendAsImageMagickDoes) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    ScratchFolder scratch;
    const CDIBPtr source = Gradient24(16, 16), picture = Pattern24(4, 4);
    const auto in = scratch.Write("in.ppm", Ppm(source));
    const auto translucent = scratch.Write("logo.pam", PamWithAlpha(picture, 128));
    const auto opaque = scratch.Write("logo.ppm", Ppm(picture));
    const CDIBPtr halfAlpha = Flat24(4, 4, 128, 128, 128);
    const struct {
        const char* name;
        bool alpha;
        int opacity;
        std::string command;
    } rows[] = {
        {"alpha 128", true, 100, "composite -geometry +6+5 " + translucent.string()},
        {"opacity 50", false, 50, "composite -dissolve 50 -geometry +6+5 " + opaque.string()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto out = scratch.path() / "out.ppm";
        ASSERT_EQ(std::system((row.command + " " + in.string() + " " + out.string()).c_str()), 0);
        const CDIBPtr expected = FromPpm(ReadFileBytes(out));
        ASSERT_FALSE(expected.IsNull());
        Misc misc = Placement(kLeft, 6, kTop, 5, 4, 4);
        misc.SetOpacity(row.opacity);
        CBatchImageOverlay overlay = OverlayOf(picture, misc);
        if (row.alpha) overlay.GetImage().SetAlphaImage(halfAlpha);
        overlay.GetImage().SetApplyAlphaChannel(row.alpha);
        CBatchFilterImageOverlay filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &overlay), 1);
        EXPECT_LE(LargestDifference(target, expected), 1);
        // Outside the picture's place nothing changed.
        EXPECT_EQ(Pixel(target, 5, 5), Pixel(source, 5, 5));
        EXPECT_EQ(Pixel(target, 10, 9), Pixel(source, 10, 9));
    }
}

// The settings are laid out on the full-size image: a preview at half the size gets the picture
// at half the size and half the offsets, and a colour key makes its colour transparent.
TEST(BatchFilterImageOverlay, APreviewGetsThePlaceOfTheFullSizeImage) {
    const CDIBPtr picture = Flat24(16, 12, 0, 0, 255);
    CBatchImageOverlay overlay = OverlayOf(picture, Placement(kLeft, 8, kTop, 4, 16, 12));
    const CDIBPtr preview = Flat24(32, 24, 0, 255, 0);
    CBatchFilterImageOverlay filter;
    CDIBPtr target;
    ASSERT_EQ(filter.Apply(preview, target, 1, 2, 0, 64, 48, nullptr, nullptr, nullptr, &overlay, {}, nullptr), 1);
    EXPECT_EQ(Pixel(target, 4, 2), Pixel(picture, 0, 0));
    EXPECT_EQ(Pixel(target, 11, 7), Pixel(picture, 0, 0));
    EXPECT_EQ(Pixel(target, 12, 8), Pixel(preview, 0, 0));
    EXPECT_EQ(Pixel(target, 3, 2), Pixel(preview, 0, 0));

    overlay.GetImage().SetApplyTransparency(1);
    overlay.GetImage().SetRed(255), overlay.GetImage().SetGreen(0), overlay.GetImage().SetBlue(0);
    ASSERT_EQ(filter.Apply(preview, target, 1, 2, 0, 64, 48, nullptr, nullptr, nullptr, &overlay, {}, nullptr), 1);
    EXPECT_TRUE(SamePixels(target, preview));
}

// Every pixel format of the batch run comes back in its own format with the picture on it.
TEST(BatchFilterImageOverlay, EachPixelFormatKeepsItsFormat) {
    const CDIBPtr white = Flat24(4, 4, 255, 255, 255);
    CBatchImageOverlay overlay = OverlayOf(white, Placement(kLeft, 1, kTop, 1, 4, 4));
    const CDIBPtr black = Flat24(12, 8, 0, 0, 0);
    for (const int format : {40, 48, 72, 80}) {
        SCOPED_TRACE(format);
        const CDIBPtr source = ConvertDIBFormat(black, format);
        ASSERT_FALSE(source.IsNull());
        CBatchFilterImageOverlay filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &overlay), 1);
        EXPECT_EQ(target->GetPixelFormat(), format);
        const CDIBPtr seen = ConvertDIBFormat(target, 40);
        EXPECT_EQ(Pixel(seen, 2, 2), 0xFFFFFFu);
        EXPECT_EQ(Pixel(seen, 0, 0), 0u);
        EXPECT_EQ(Pixel(seen, 5, 5), 0u);
    }
}

// Without a picture the image passes on unchanged (the engine says so once a run); a size that no
// image can have fails before anything is made; a record of another kind fails.
TEST(BatchFilterImageOverlay, MissingPicturesPassTheImageOnAndImpossibleSizesFail) {
    const CDIBPtr source = Gradient24(16, 12);
    CBatchFilterImageOverlay filter;
    CDIBPtr target;
    CBatchImageOverlay empty;
    empty.GetImage().SetPath(L"/nonexistent/logo.png");
    ASSERT_FALSE(CBatchFilterImageOverlay::HasOverlayPicture(empty));
    ASSERT_EQ(ApplyAt(filter, source, target, &empty), 1);
    EXPECT_TRUE(SamePixels(target, source));
    EXPECT_FALSE(target.IsSameBlock(source));

    CBatchImageOverlay huge = OverlayOf(Flat24(4, 4, 1, 2, 3), Placement(kLeft, 0, kTop, 0, 70000, 4));
    target.Release();
    EXPECT_EQ(ApplyAt(filter, source, target, &huge), 0);
    EXPECT_TRUE(target.IsNull());

    CBatchImageOverlayMisc other;
    EXPECT_EQ(ApplyAt(filter, source, target, &other), 0);
    EXPECT_EQ(filter.Apply(CDIBPtr(), target, 1, 1, 0, 16, 12, nullptr, nullptr, nullptr, &empty, {}, nullptr), 0);
}

}  // namespace
}  // namespace BatchFilterImageOverlayTest_cpp
