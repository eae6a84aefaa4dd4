// The export run through the program's codec: JPEGs made by libjpeg-turbo's cjpeg with an
// Orientation tag set by exiftool, exported at full size and at 800 pixels in inches at 240 dpi;
// exiftool reads the outputs' sizes and tags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BatchRaw/PlugInRawExportCodec.h"
#include "CodecPlugIns.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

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
    ProcessingOptions set;
    set.FormatID = PI_FORMAT_ID('J', 'P', 'G', 0);
    set.Enabled = 1;
    set.OutputDir = win::Utf8ToWide((root / "out").string());
    set.SizeEnabled = {1, 1, 0};
    set.FullSize = {1, 0, 0};
    set.Width = {300, 150, 0};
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
