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

}  // namespace

TEST(PlugInRawExportCodec, OutputsCarryTheirSizeOrientationAndResolution) {
    CPlugInManager& plugIns = CodecPlugIns();
    const fs::path root = fs::temp_directory_path() / ("raw-codec-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "out");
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
    const fs::path root = fs::temp_directory_path() / ("raw-developed-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "out");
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

}  // namespace
}  // namespace PlugInRawExportCodecTest_cpp
