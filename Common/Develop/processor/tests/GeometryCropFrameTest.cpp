// The crop of a straightened picture is a rectangle of the straightened picture itself: its
// fractions are of the turned image's bounding size, as the geometry tab shows it. Checked against
// ImageMagick turning and cutting the same picture.
#include "DevelopProcessor/DevelopProcessor.h"

#include "DevelopTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace GeometryCropFrameTest_cpp {
namespace {
namespace {

using devtest::Bgr;

// Four flat quarters, so that a pixel away from their borders has the same colour in any
// resampling.
constexpr int kWidth = 60, kHeight = 40;
const uint8_t kQuarters[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
constexpr const char* kQuarterNames[4] = {"red", "lime", "blue", "white"};

// The picture ImageMagick turns by `clockwise` degrees on black and cuts around its centre to
// width x height, as binary PPM.
std::vector<uint8_t> MagickTurnedAndCut(double clockwise, int width, int height) {
    char command[512];
    std::snprintf(command, sizeof command,
                  "convert -size %dx%d xc:%s -size %dx%d xc:%s +append "
                  "\\( -size %dx%d xc:%s -size %dx%d xc:%s +append \\) -append "
                  "-background black -rotate %g +repage -gravity center -crop %dx%d+0+0 +repage -depth 8 ppm:-",
                  kWidth / 2, kHeight / 2, kQuarterNames[0], kWidth / 2, kHeight / 2, kQuarterNames[1], kWidth / 2,
                  kHeight / 2, kQuarterNames[2], kWidth / 2, kHeight / 2, kQuarterNames[3], clockwise, width, height);
    std::vector<uint8_t> ppm;
    if (FILE* pipe = popen(command, "r")) {
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ppm.insert(ppm.end(), buffer, buffer + n);
        pclose(pipe);
    }
    return ppm;
}

// The red, green and blue of (x, y) in a binary PPM of the given size; the header is three lines.
const uint8_t* PpmPixel(const std::vector<uint8_t>& ppm, int width, int x, int y) {
    size_t at = 0;
    for (int lines = 0; lines < 3 && at < ppm.size(); ++at)
        if (ppm[at] == '\n') ++lines;
    return ppm.data() + at + 3 * (size_t(y) * width + x);
}

TEST(GeometryCropFrameTest, TheCropOfAStraightenedPictureIsCutFromTheTurnedPicture) {
    const CDIBPtr source = devtest::Image24(kWidth, kHeight, [](int x, int y, uint8_t* rgb) {
        const uint8_t* c = kQuarters[(y < kHeight / 2 ? 0 : 2) + (x < kWidth / 2 ? 0 : 1)];
        rgb[0] = c[0], rgb[1] = c[1], rgb[2] = c[2];
    });
    CDevelopParams params;
    params.rotationActive = 1;
    params.straightenAngle = -30;  // counter-clockwise
    params.cropActive = 1;
    params.cropLeft = 0.25, params.cropTop = 0.25, params.cropRight = 0.75, params.cropBottom = 0.75;
    CDevelopProcessor processor;
    processor.SetRunState(CDevelopRunState());
    const CDIBPtr cut = processor.ApplyGeometry(source, params);
    ASSERT_FALSE(cut.IsNull());
    // Turned by 30 degrees, 60 x 40 spans trunc(60 cos 30 + 40 sin 30) = 71 by
    // trunc(60 sin 30 + 40 cos 30) = 64; the middle half of that is columns round(71 / 4) = 18 to
    // 18 + round(71 / 2) = 54 and rows 16 to 16 + 32 = 48. The middle half of the unturned 60 x 40
    // would be 30 x 20.
    EXPECT_EQ(cut->GetWidth(), 36);
    EXPECT_EQ(cut->GetHeight(), 32);
    EXPECT_EQ(CDevelopProcessor::GetOutputSize(kWidth, kHeight, 0, params, CDevelopRunState()).cx, 36);

    const std::vector<uint8_t> magick = MagickTurnedAndCut(-30, 36, 32);
    ASSERT_GT(magick.size(), size_t(36 * 32 * 3)) << "ImageMagick's convert did not answer";
    // Points inside each turned quarter, a few pixels from every border between colours.
    const struct {
        int x, y;
    } points[] = {{8, 6}, {30, 10}, {6, 24}, {28, 26}};
    for (const auto& p : points) {
        const uint8_t* ours = Bgr(cut, p.x, p.y);
        const uint8_t* theirs = PpmPixel(magick, 36, p.x, p.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(ours[2 - c]), int(theirs[c]), 12) << "(" << p.x << ", " << p.y << ") channel " << c;
    }
}

}  // namespace
}  // namespace
}  // namespace GeometryCropFrameTest_cpp
