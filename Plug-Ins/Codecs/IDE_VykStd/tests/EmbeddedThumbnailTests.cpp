// The fast decode of a JPEG with an EXIF thumbnail: the thumbnail (written by exiftool) where it
// reaches the box asked for, else the DCT-scaled decode of the picture in the same call; a
// damaged thumbnail never reaches the caller, the picture's decode does.
#include <cstdlib>
#include <string>

#include "../../../../Common/Foundation/tests/ToolOutput.h"
#include "PlugIn.h"

namespace EmbeddedThumbnailTests_cpp {
namespace {

struct Fast {
    int32_t code = -1;
    bool reduced = false;  // the plug-in marked the page as made from the embedded thumbnail
    Dib dib;
};

// One fast-mode decode (sub-sampling mode 3) toward (tw, th), as the thumbnail scan asks.
Fast DecodeFast(const std::string& path, int32_t tw, int32_t th) {
    Fast f;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    PlugIn& p = PlugIn::Get();
    IDP_Handle h = nullptr;
    if ((f.code = p.IDP_OpenImageW(&source, &h))) return f;
    IDP_DecodeRequest request{};
    request.targetWidth = tw;
    request.targetHeight = th;
    request.decodeMode = 3;
    IDP_DecodeResult result{};
    f.code = p.IDP_PageDecode(h, &request, &result);
    if (!f.code && result.dib) {
        FromPacked(result.dib, f.dib);
        free(result.dib);
        f.reduced = (result.flags & IDP_RES_PROP2) != 0;
    }
    p.IDP_CloseImage(h);
    return f;
}

// The centre pixel is mostly red (the picture) or mostly blue (the thumbnail's plasma is not
// plain, so only its dominant channel is told apart from the red picture's).
bool CentreIsRed(Dib& dib) {
    const uint8_t* p = dib.Row(dib.height / 2) + size_t(dib.width / 2) * 3;  // blue, green, red
    return p[2] > 200 && p[0] < 60 && p[1] < 60;
}

enum class Thumb { Whole, CutInScanData, CutInHeader };

TEST(EmbeddedThumbnail, TakenOnlyWhereItReachesTheBoxAndDecodesWhole) {
    if (std::system("command -v exiftool >/dev/null && command -v convert >/dev/null") != 0)
        GTEST_SKIP() << "exiftool or ImageMagick missing";
    struct Case {
        const char* what;
        int thumbWidth, thumbHeight;
        Thumb thumb;
        int32_t tw, th;
        bool takesThumbnail;
        int32_t width, height;  // of the result
    } cases[] = {
        {"as large as the box", 160, 120, Thumb::Whole, 160, 120, true, 160, 120},
        {"reaching the box's width only", 160, 90, Thumb::Whole, 160, 120, true, 160, 90},
        {"reaching the box's height only", 100, 120, Thumb::Whole, 160, 120, true, 100, 120},
        // 1600 x 1200 at the smallest DCT scale that covers the box: 1/8, then 2/8.
        {"smaller both ways", 80, 60, Thumb::Whole, 160, 120, false, 200, 150},
        {"smaller than a larger box", 160, 120, Thumb::Whole, 320, 240, false, 400, 300},
        {"cut short in its scan data", 160, 120, Thumb::CutInScanData, 160, 120, false, 200, 150},
        {"cut short in its header", 160, 120, Thumb::CutInHeader, 160, 120, false, 200, 150},
    };
    TempDir dir;
    ToolOutput("convert -size 1600x1200 xc:red '" + dir.Narrow("red.jpg") + "'");
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "p" + std::to_string(n++), file = dir.Narrow(name + ".jpg");
        const std::string thumb = dir.Narrow(name + "-thumb.jpg"), embedded = dir.Narrow(name + "-embedded.jpg");
        ToolOutput("cp '" + dir.Narrow("red.jpg") + "' '" + file + "'");
        ToolOutput("convert -size " + std::to_string(c.thumbWidth) + "x" + std::to_string(c.thumbHeight) +
                   " plasma:blue-blue -quality 95 '" + thumb + "'");
        const size_t whole = ReadBytes(thumb).size();
        const size_t keep = c.thumb == Thumb::CutInScanData ? whole * 6 / 10 : c.thumb == Thumb::CutInHeader ? 200 : whole;
        ToolOutput("head -c " + std::to_string(keep) + " '" + thumb + "' > '" + embedded + "'");
        ToolOutput("exiftool -q -overwrite_original '-ThumbnailImage<=" + embedded + "' '" + file + "'");
        // What the file carries, as exiftool reads it back.
        ASSERT_EQ(ToolOutput("exiftool -b -ThumbnailImage '" + file + "' | wc -c"), std::to_string(keep)) << c.what;

        Fast f = DecodeFast(file, c.tw, c.th);
        ASSERT_EQ(f.code, 0) << c.what;
        EXPECT_EQ(f.reduced, c.takesThumbnail) << c.what;
        EXPECT_EQ(f.dib.width, c.width) << c.what;
        EXPECT_EQ(f.dib.height, c.height) << c.what;
        EXPECT_EQ(CentreIsRed(f.dib), !c.takesThumbnail) << c.what;
    }
}

}  // namespace
}  // namespace EmbeddedThumbnailTests_cpp
