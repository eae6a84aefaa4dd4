// The camera's settings from field texts, as tables of fields and what they give.
#include <cstdio>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "Data/MetadataImport.h"
#include "ImageDocument/Image.h"
#include "SchemeCatalog.h"
#include "ViewerHelpers/CameraSettingsReader.h"
#include "ViewerTestSupport.h"

namespace CameraSettingsTest_cpp {
namespace {
namespace {

using Fields = std::map<int32_t, std::wstring>;

// Replaces a photo's metadata with a table of field ids and texts. The lambda holds its own copy
// of the table, so the reader does not depend on the map it was made from. A missing id returns
// false and leaves the text alone.
CCameraSettingsReader Reader(const Fields& fields) {
    return CCameraSettingsReader(
        [fields](int32_t id, std::wstring& text) {
            auto it = fields.find(id);
            if (it == fields.end()) return false;
            text = it->second;
            return true;
        },
        &viewertest::Bundle());
}

}  // namespace

TEST(CameraSettings, Tones) {
    // Here a, b and c are the expected tones A, B and C. Field 188 gives A as a number held to
    // -4..4 and divided by 10: -7 becomes -4 and gives -0.4, while 3 gives 0.3. Field 190 gives C
    // 0.7 for 7, but 0 for -1 and for 8. Words give multiples of 0.25, and where several fields
    // could set a tone, the first one that has a text decides.
    struct Case {
        const char* what;
        Fields fields;
        double a, b, c;
    } cases[] = {
        {"no fields", {}, 0, 0, 0},
        {"188 = -7 clamps to -4", {{188, L"-7"}}, -0.4, 0, 0},
        {"188 = 3", {{188, L"3"}}, 0.3, 0, 0},
        {"188 without a number", {{188, L"soft"}}, 0, 0, 0},
        {"188 with a huge number", {{188, L"99999999999999999999999999"}}, 0.4, 0, 0},
        {"189 = 2", {{189, L" 2"}}, 0, 0.3, 0},
        {"190 = 8 wins over 210", {{190, L"8"}, {210, L"Hard"}}, 0, 0, 0},
        {"190 = 0", {{190, L"0"}}, 0, 0, -0.4 + 0.4},
        {"190 = 7", {{190, L"7"}}, 0, 0, 0.7},
        {"190 = -1", {{190, L"-1"}}, 0, 0, 0},
        {"words of the bundle", {{211, L"Soft"}, {321, L"High"}, {246, L"Normal"}}, -0.25, 0.25, 0.25},
        {"saturation words", {{212, L"Low saturation"}, {210, L"Soft"}}, 0, -0.25, 0},
        {"the first field with a text wins", {{322, L"Hard"}, {120, L"Soft"}}, 0.25, 0, 0},
        {"an empty text is no text", {{211, L""}, {322, L"Hard"}}, 0.25, 0, 0},
        {"words compare exactly", {{211, L"soft"}, {212, L"low saturation"}, {210, L"hard"}}, 0, 0, 0},
        {"the last fields' own words", {{239, L"LOW"}, {242, L"ENHANCED"}}, -0.25, 0.25, 0},
        {"239 enhanced", {{239, L"ENHANCED"}, {242, L"LOW"}}, 0.25, 0, 0},
        {"sharpness hard", {{289, L"Hard"}}, 0, 0, 0.5},
        {"sharpness other", {{122, L"Other"}}, 0, 0, 0.25},
    };
    for (const Case& c : cases) {
        const CCameraSettingsReader reader = Reader(c.fields);
        EXPECT_DOUBLE_EQ(reader.GetToneA(), c.a) << c.what;
        EXPECT_DOUBLE_EQ(reader.GetToneB(), c.b) << c.what;
        // A sum such as the table's -0.4 + 0.4 can leave a rounding rest near 0. EXPECT_DOUBLE_EQ
        // allows 4 units in the last place, which is almost nothing there, so C gets an absolute
        // tolerance.
        EXPECT_NEAR(reader.GetToneC(), c.c, 1e-12) << c.what;
    }
}

TEST(CameraSettings, WhiteBalance) {
    // The code tells which entry the field's text matched, and the value is what MapWhiteBalance
    // makes of it: Daylight is code 3 and value 1. No field gives code 0, but a text that matches
    // nothing, blanks included, gives code 12; both end as value 9. The reader has its own field
    // order: 247 beats 115 although the map sorts 115 first.
    struct Case {
        const char* what;
        Fields fields;
        int32_t code, value;
    } cases[] = {
        {"no field", {}, 0, 9},
        {"literal word, trimmed", {{318, L"  Incandescent "}}, 14, 4},
        {"unknown word", {{224, L"Moonlight"}}, 12, 9},
        {"bundle word", {{208, L"Daylight"}}, 3, 1},
        {"first field wins", {{247, L"Fluorescent"}, {115, L"Shade"}}, 5, 5},
        {"Preset1", {{195, L"Preset1"}}, 24, 9},
        {"Tungsten", {{115, L"Tungsten"}}, 6, 4},
        {"Cloudy", {{115, L"Cloudy"}}, 11, 2},
        {"the first match in table order", {{115, L"Manual white balance"}}, 2, 9},
        {"blank text trims to nothing", {{115, L"   "}}, 12, 9},
    };
    for (const Case& c : cases) {
        const CCameraSettingsReader reader = Reader(c.fields);
        EXPECT_EQ(reader.GetWhiteBalanceCode(), c.code) << c.what;
        EXPECT_EQ(reader.Read().whiteBalance, c.value) << c.what;
    }
    // Indexed by code, in step with the cases above: 6 (Tungsten) gives 4 and 11 (Cloudy) gives 2.
    // The value 9 also answers a code out of range, such as -1.
    const int32_t values[25] = {9, 7, 9, 1, 3, 5, 4, 5, 5, 5, 6, 2, 9, 9, 4, 9, 6, 5, 5, 5, 9, 1, 9, 9, 9};
    for (int code = 0; code < 25; ++code) EXPECT_EQ(CCameraSettingsReader::MapWhiteBalance(code), values[code]);
    EXPECT_EQ(CCameraSettingsReader::MapWhiteBalance(-1), 9);
}

TEST(CameraSettings, EmptyItemGivesZeros) {
    const CCameraSettingsReader reader(DirEntryRefCountPtr(), &viewertest::Bundle());
    const CameraSettingsRecord record = reader.Read();
    EXPECT_EQ(record.toneA, 0.0);
    EXPECT_EQ(record.toneB, 0.0);
    EXPECT_EQ(record.toneC, 0.0);
    EXPECT_EQ(record.reserved, 0.0);
    EXPECT_EQ(reader.GetWhiteBalanceCode(), 0);
    // Filled beforehand to show that GetFieldText clears the text when it fails, so a caller
    // cannot pick up an old value.
    std::wstring text = L"stale";
    EXPECT_FALSE(reader.GetFieldText(188, text));
    EXPECT_TRUE(text.empty());
}

namespace {

// What exiftool reads back for a tag: its value as stored (-n), or its text.
std::string Exiftool(const std::filesystem::path& file, const std::string& tag, bool numeric) {
    std::string text;
    // With -s3 exiftool prints the bare value without the tag name. For a tag the file lacks,
    // nothing comes through the pipe and the result is empty, the same as when popen fails.
    const std::string command =
        std::string("exiftool -s3 ") + (numeric ? "-n " : "") + "-" + tag + " " + viewertest::Quote(file);
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256] = {};
        while (std::fgets(line, sizeof line, pipe)) text += line;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

// Photos tagged by exiftool, read through the data layer's import: the settings follow what
// exiftool reports for contrast, saturation, sharpness and white balance.
TEST(CameraSettings, FromFilesTaggedByExiftool) {
    viewertest::Codecs();
    // The default module outlives this test, so it is set back to null at the end.
    SetDefaultResourceModule(&viewertest::Bundle());
    const std::filesystem::path folder = viewertest::NewFolder("camera-settings");
    const std::filesystem::path ppm = folder / "source.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n16 8\n255\n" << std::string(16 * 8 * 3, char(120));
    }
    // The # after a tag name makes exiftool write the raw number: Contrast#=1 reads back as Low
    // and gives A = -0.25. The third photo gets no WhiteBalance tag, so its code is 0 as for a
    // missing field, whereas Auto gives code 1 and value 7.
    struct Case {
        const char* tags;
        const char* contrast;
        const char* saturation;
        const char* sharpness;
        const char* whiteBalance;
        double a, b, c;
        int32_t code, value;
    } cases[] = {
        {"-Contrast#=1 -Saturation#=2 -Sharpness#=0 -WhiteBalance#=1", "Low", "High", "Normal", "Manual", -0.25, 0.25,
         0.25, 2, 9},
        {"-Contrast#=2 -Saturation#=1 -Sharpness#=2 -WhiteBalance#=0", "High", "Low", "Hard", "Auto", 0.25, -0.25, 0.5,
         1, 7},
        {"-Contrast#=0 -Saturation#=0 -Sharpness#=1", "Normal", "Normal", "Soft", "", 0, 0, 0, 0, 9},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::filesystem::path photo = folder / ("photo" + std::to_string(index++) + ".jpg");
        ASSERT_EQ(viewertest::Shell("cjpeg -outfile " + viewertest::Quote(photo) + " " + viewertest::Quote(ppm)), 0);
        // With -overwrite_original exiftool leaves no backup copy beside the photo.
        ASSERT_EQ(viewertest::Shell("exiftool -q -q -overwrite_original " + std::string(c.tags) + " " +
                                    viewertest::Quote(photo)),
                  0);
        // The fixture is what exiftool says it is.
        EXPECT_EQ(Exiftool(photo, "Contrast", false), c.contrast) << c.tags;
        EXPECT_EQ(Exiftool(photo, "Saturation", false), c.saturation) << c.tags;
        EXPECT_EQ(Exiftool(photo, "Sharpness", false), c.sharpness) << c.tags;
        EXPECT_EQ(Exiftool(photo, "WhiteBalance", false), c.whiteBalance) << c.tags;

        SchemeManager data;
        const std::wstring path = win::Utf8ToWide(photo.string());
        Image image(path.c_str());
        // The import fills this item from the image's metadata, and the reader then takes its
        // fields from the item, not from the file. The import therefore has to come first.
        const DirEntryRefCountPtr item(new CDirEntry(path, FindData{win::Utf8ToWide(photo.filename().string())}));
        ASSERT_TRUE(ImportExifMetadata(&image, item, -1, data.handler, 1, 2)) << c.tags;
        const CCameraSettingsReader reader(item, &viewertest::Bundle());
        EXPECT_DOUBLE_EQ(reader.GetToneA(), c.a) << c.tags;
        EXPECT_DOUBLE_EQ(reader.GetToneB(), c.b) << c.tags;
        EXPECT_DOUBLE_EQ(reader.GetToneC(), c.c) << c.tags;
        EXPECT_EQ(reader.GetWhiteBalanceCode(), c.code) << c.tags;
        EXPECT_EQ(reader.Read().whiteBalance, c.value) << c.tags;
    }
    SetDefaultResourceModule(nullptr);
}

}  // namespace
}  // namespace CameraSettingsTest_cpp
