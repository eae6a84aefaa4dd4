// The export run through the program's codec: JPEGs made by libjpeg-turbo's cjpeg with an
// Orientation tag set by exiftool, exported at full size and at 800 pixels in inches at 240 dpi;
// a RAW picture (the RAW plug-in's test writer) and a JPEG developed with a quarter turn and a
// crop, whose outputs take the developed picture's size; exiftool reads the outputs' sizes and tags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "BatchRaw/PlugInRawExportCodec.h"
#include "CodecPlugIns.h"
#include "DevelopProcessor/DevelopSettingsProcessing.h"
#include "DngWriter.h"
#include "ImageDocument/DevelopProcessing.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace PlugInRawExportCodecTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A JPEG set writing a full-size output and one `width` pixels wide into root/out.
ProcessingOptions FullAndSized(const fs::path& root, float fullWidth, float width) {
    ProcessingOptions set;
    set.FormatID = PI_FORMAT_ID('J', 'P', 'G', 0);
    set.Enabled = 1;
    set.OutputDir = win::Utf8ToWide((root / "out").string());
    set.SizeEnabled = {1, 1, 0};
    set.FullSize = {1, 0, 0};
    set.Width = {fullWidth, width, 0};
    return set;
}

// An empty folder of the test's own with an "out" folder in it.
fs::path FreshRoot(const std::string& name) {
    const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "out");
    return root;
}

}  // namespace

TEST(PlugInRawExportCodec, OutputsCarryTheirSizeOrientationAndResolution) {
    CPlugInManager& plugIns = CodecPlugIns();
    const fs::path root = FreshRoot("raw-codec");
    // A 300 × 200 gradient as a binary PPM, compressed by cjpeg, turned by its tag.
    {
        std::ofstream ppm(root / "src.ppm", std::ios::binary);
        ppm << "P6\n300 200\n255\n";
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) ppm.put(char(x * 255 / 299)).put(char(y * 255 / 199)).put(char(128));
    }
    ASSERT_EQ(ToolOutput("cjpeg -quality 90 -outfile '" + (root / "DSC.jpg").string() + "' '" + (root / "src.ppm").string() +
                         "' 2>&1; echo $?"),
              "0");
    ASSERT_NE(ToolOutput("exiftool -q -overwrite_original -Orientation#=6 '" + (root / "DSC.jpg").string() + "' 2>&1; echo $?")
                  .find('0'),
              std::string::npos);
    ProcessingOptions set = FullAndSized(root, 300, 150);
    set.Units = {1, 1, 0};
    set.DPI = {300, 240, 72};
    ProcessingOptionsList sets = {set};
    CPlugInRawExportCodec codec(L"Software\\Test\\RawCodec", &plugIns);
    CRawExportRun run(codec, nullptr);
    run.Run({{win::Utf8ToWide((root / "DSC.jpg").string()), false}}, sets, L"");
    for (const RawExportLogItem& item : run.Log()) SCOPED_TRACE(win::WideToUtf8(item.kind + L": " + item.title));
    ASSERT_EQ(run.Log().size(), 2u) << (run.Log().empty() ? "" : win::WideToUtf8(run.Log()[0].title));
    for (const RawExportLogItem& item : run.Log()) EXPECT_EQ(item.kind, L"Success") << win::WideToUtf8(item.title);
    const auto tags = [&](const char* name) {
        return ToolOutput("exiftool -n -s3 -f -ImageWidth -ImageHeight -EXIF:Orientation -EXIF:XResolution "
                          "-EXIF:ResolutionUnit -EXIF:ExifImageWidth '" + (root / "out" / name).string() + "' | tr '\\n' ' '");
    };
    // The decoder turned the pixels upright (200 × 300); the outputs say so.
    EXPECT_EQ(tags("DSC_1.jpg"), "200 300 1 - - 200 ") << "full size: no resolution";
    EXPECT_EQ(tags("DSC_2.jpg"), "150 225 1 240 2 150 ");
    fs::remove_all(root);
}

// A turn and a crop change the picture's size: the full-size output is the developed picture,
// and a sized output keeps the developed proportion, whatever size the sensor or the file has.
TEST(PlugInRawExportCodec, OutputsTakeTheDevelopedPicturesSize) {
    CPlugInManager& plugIns = CodecPlugIns();
    InstallDevelopProcessing();
    const fs::path root = FreshRoot("raw-developed");
    SyntheticDngDescription raw;
    raw.width = 320;
    raw.height = 240;
    ASSERT_TRUE(WriteBayerDng((root / "scene.dng").string(), raw));
    // The same sensor held upright: the camera's Orientation turns it a quarter.
    SyntheticDngDescription upright = raw;
    upright.orientation = 6;
    ASSERT_TRUE(WriteBayerDng((root / "upright.dng").string(), upright));
    ASSERT_EQ(ToolOutput("convert -size 400x300 gradient:red-blue ppm:- | cjpeg -quality 90 -outfile '" +
                         (root / "scene.jpg").string() + "' 2>&1; echo $?"),
              "0");
    const auto settings = [](const std::wstring& parameters) {
        return L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters>" + parameters +
               L"</parameters></command>";
    };
    const std::wstring turn = L"<int id=\"Rotation.Active\">1</int><int id=\"Rotation.Rotate90\">1</int>";
    // The left half of the picture as it stands after the turn.
    const std::wstring crop = L"<int id=\"Crop.Active\">1</int><float id=\"Crop.Left\">0</float>"
                              L"<float id=\"Crop.Top\">0</float><float id=\"Crop.Right\">0.5</float>"
                              L"<float id=\"Crop.Bottom\">1</float>";
    struct Case {
        const char* name;
        const char* source;
        bool isRaw;
        std::wstring parameters;
        std::string full, sized;  // "width height" of the full-size and of the 60-pixel output
    };
    const std::vector<Case> cases = {
        {"RAW, nothing changed", "scene.dng", true, L"", "320 240 ", "60 45 "},
        {"RAW, turned", "scene.dng", true, turn, "240 320 ", "60 80 "},
        {"RAW, cropped", "scene.dng", true, crop, "160 240 ", "60 90 "},
        {"RAW, turned and cropped", "scene.dng", true, turn + crop, "120 320 ", "60 160 "},
        {"RAW held upright", "upright.dng", true, L"", "240 320 ", "60 80 "},
        {"RAW held upright, cropped", "upright.dng", true, crop, "120 320 ", "60 160 "},
        {"JPEG, turned and cropped", "scene.jpg", false, turn + crop, "150 400 ", "60 160 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
        // The options start from the file's own size; the outputs follow the developed one.
        ProcessingOptionsList sets = {FullAndSized(root, float(raw.width), 60)};
        CPlugInRawExportCodec codec(L"Software\\Test\\RawCodec", &plugIns);
        CRawExportRun run(codec, nullptr);
        run.Run({{win::Utf8ToWide((root / c.source).string()), c.isRaw}}, sets,
                c.parameters.empty() ? L"" : settings(c.parameters));
        ASSERT_EQ(run.Log().size(), 2u);
        for (const RawExportLogItem& item : run.Log()) EXPECT_EQ(item.kind, L"Success") << win::WideToUtf8(item.title);
        const std::string stem = fs::path(c.source).stem().string();
        const auto size = [&](const std::string& name) {
            return ToolOutput("exiftool -n -s3 -f -ImageWidth -ImageHeight '" + (root / "out" / name).string() +
                              "' | tr '\\n' ' '");
        };
        EXPECT_EQ(size(stem + "_1.jpg"), c.full);
        EXPECT_EQ(size(stem + "_2.jpg"), c.sized);
        // The EXIF pixel size says the same as the picture.
        EXPECT_EQ(ToolOutput("exiftool -n -s3 -f -EXIF:ExifImageWidth -EXIF:ExifImageHeight '" +
                             (root / "out" / (stem + "_1.jpg")).string() + "' | tr '\\n' ' '"),
                  c.full);
        // Turned upright already: no viewer turns the output again.
        for (const char* slot : {"_1.jpg", "_2.jpg"}) {
            const std::string orientation =
                ToolOutput("exiftool -n -s3 -f -EXIF:Orientation '" + (root / "out" / (stem + slot)).string() + "'");
            EXPECT_TRUE(orientation == "1" || orientation == "-") << slot << ": " << orientation;
        }
    }
    SetDevelopProcessing(nullptr);
    fs::remove_all(root);
}

// A developed RAW picture exported at full size holds the picture: each half of the scene has the
// colour that LibRaw's dcraw_emu renders from the same file (camera white balance, sRGB), within
// 8 levels of 255 in the mean of the middle of each half (JPEG rounding and the edges aside).
TEST(PlugInRawExportCodec, AnExportedRawPictureHasTheColoursDcrawEmuRenders) {
    CPlugInManager& plugIns = CodecPlugIns();
    InstallDevelopProcessing();
    const fs::path root = FreshRoot("raw-pixels");
    SyntheticDngDescription raw;
    raw.width = 640;
    raw.height = 428;
    ASSERT_TRUE(WriteBayerDng((root / "scene.dng").string(), raw));
    ProcessingOptions set = FullAndSized(root, float(raw.width), 0);
    set.SizeEnabled = {1, 0, 0};
    ProcessingOptionsList sets = {set};
    CPlugInRawExportCodec codec(L"Software\\Test\\RawCodec", &plugIns);
    CRawExportRun run(codec, nullptr);
    run.Run({{win::Utf8ToWide((root / "scene.dng").string()), true}}, sets, L"");
    ASSERT_EQ(run.Log().size(), 1u);
    EXPECT_EQ(run.Log()[0].kind, L"Success") << win::WideToUtf8(run.Log()[0].title);
    // The mean of each channel over the middle half of each half of a binary PPM.
    const auto halves = [](const fs::path& ppm) {
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int w = 0, h = 0, top = 0;
        in >> magic >> w >> h >> top;
        in.get();
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 3);
        in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
        std::vector<int> means;
        if (magic != "P6" || top != 255 || !in) return means;
        for (const int x0 : {w / 8, w / 2 + w / 8}) {
            long sum[3] = {0, 0, 0}, n = 0;
            for (int y = h / 4; y < 3 * h / 4; ++y)
                for (int x = x0; x < x0 + w / 4; ++x, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += px[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)];
            for (const long v : sum) means.push_back(int((v + n / 2) / n));
        }
        return means;
    };
    ASSERT_EQ(ToolOutput("djpeg -pnm -outfile '" + (root / "ours.ppm").string() + "' '" +
                         (root / "out" / "scene.jpg").string() + "' 2>&1; echo $?"),
              "0");
    ASSERT_EQ(ToolOutput("dcraw_emu -w -Z - '" + (root / "scene.dng").string() + "' >'" + (root / "peer.ppm").string() +
                         "' 2>/dev/null; echo $?"),
              "0");
    const std::vector<int> ours = halves(root / "ours.ppm");
    const std::vector<int> peer = halves(root / "peer.ppm");
    ASSERT_EQ(ours.size(), 6u);
    ASSERT_EQ(peer.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(ours[i], peer[i], 8) << "half " << i / 3 << ", channel " << i % 3;
    // The left half is red, the right half blue, as the scene is.
    EXPECT_GT(ours[0], ours[2] + 60);
    EXPECT_GT(ours[5], ours[3] + 60);
    SetDevelopProcessing(nullptr);
    fs::remove_all(root);
}

}  // namespace
}  // namespace PlugInRawExportCodecTest_cpp
