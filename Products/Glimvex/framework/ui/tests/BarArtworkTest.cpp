// The tool bars' strips as other readers see them: the toolkit's BMP reader and ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <wx/image.h>

#include "ToolOutput.h"

namespace BarArtworkTest_cpp {
namespace {

TEST(BarArtwork, StripsAreTwentyFourBitRowsOfTwentyFourPixelImages) {
    const struct {
        const char* file;
        int width;
    } strips[] = {{"131.bmp", 168}, {"133.bmp", 72}};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP)) wxImage::AddHandler(new wxBMPHandler);
    for (const auto& strip : strips) {
        const std::string path = (std::filesystem::path(GLIMVEX_ARTWORK) / "bitmaps" / strip.file).string();
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_BMP)) << path;
        EXPECT_EQ(image.GetWidth(), strip.width) << path;
        EXPECT_EQ(image.GetHeight(), 24) << path;
        // Eight bits a channel, no palette, no alpha: 24 bits a pixel.
        EXPECT_EQ(ToolOutput("identify -format '%m %w %h %z %r %A' '" + path + "'"),
                  "BMP3 " + std::to_string(strip.width) + " 24 8 DirectClass sRGB  False")
            << path;
        // The images stand on magenta: every image's corner is the mask colour.
        for (int x = 0; x < strip.width; x += 24) {
            EXPECT_EQ(image.GetRed(x, 0), 255);
            EXPECT_EQ(image.GetGreen(x, 0), 0);
            EXPECT_EQ(image.GetBlue(x, 0), 255);
        }
    }
}

}  // namespace
}  // namespace BarArtworkTest_cpp
