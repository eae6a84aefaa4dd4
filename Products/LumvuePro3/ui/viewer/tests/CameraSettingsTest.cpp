// The camera's settings from field texts, as tables of fields and what they give.
#include <map>

#include <gtest/gtest.h>

#include "ViewerHelpers/CameraSettingsReader.h"
#include "ViewerTestSupport.h"

namespace {

using Fields = std::map<int32_t, std::wstring>;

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
        {"190 = 8 wins over 210", {{190, L"8"}, {210, L"Vivid"}}, 0, 0, 0},
        {"190 = 0", {{190, L"0"}}, 0, 0, -0.4 + 0.4},
        {"190 = 7", {{190, L"7"}}, 0, 0, 0.7},
        {"190 = -1", {{190, L"-1"}}, 0, 0, 0},
        {"words of the bundle", {{211, L"Soft"}, {321, L"High"}, {246, L"Weak"}}, -0.25, 0.25, 0.25},
        {"the first field with a text wins", {{322, L"Hard"}, {120, L"Soft"}}, 0.25, 0, 0},
        {"an empty text is no text", {{211, L""}, {322, L"Hard"}}, 0.25, 0, 0},
        {"words compare exactly", {{211, L"soft"}, {212, L"low contrast"}, {210, L"vivid"}}, 0, 0, 0},
        {"the last fields' own words", {{239, L"LOW"}, {242, L"ENHANCED"}}, -0.25, 0.25, 0},
        {"239 enhanced", {{239, L"ENHANCED"}, {242, L"LOW"}}, 0.25, 0, 0},
        {"toneC strong", {{289, L"Strong"}}, 0, 0, 0.5},
    };
    for (const Case& c : cases) {
        const CCameraSettingsReader reader = Reader(c.fields);
        EXPECT_DOUBLE_EQ(reader.GetToneA(), c.a) << c.what;
        EXPECT_DOUBLE_EQ(reader.GetToneB(), c.b) << c.what;
        EXPECT_NEAR(reader.GetToneC(), c.c, 1e-12) << c.what;
    }
}

TEST(CameraSettings, WhiteBalance) {
    struct Case {
        const char* what;
        Fields fields;
        int32_t code, value;
    } cases[] = {
        {"no field", {}, 0, 9},
        {"literal word, trimmed", {{318, L"  Incandescent "}}, 14, 4},
        {"unknown word", {{224, L"Moonlight"}}, 12, 9},
        {"bundle word", {{208, L"Daylight"}}, 2, 9},
        {"first field wins", {{247, L"Flash"}, {115, L"Shade"}}, 5, 5},
        {"Preset1", {{195, L"Preset1"}}, 24, 9},
        {"Tungsten", {{115, L"Tungsten"}}, 4, 3},
        {"Cloudy", {{115, L"Cloudy"}}, 3, 1},
        {"blank text trims to nothing", {{115, L"   "}}, 12, 9},
    };
    for (const Case& c : cases) {
        const CCameraSettingsReader reader = Reader(c.fields);
        EXPECT_EQ(reader.GetWhiteBalanceCode(), c.code) << c.what;
        EXPECT_EQ(reader.Read().whiteBalance, c.value) << c.what;
    }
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
    std::wstring text = L"stale";
    EXPECT_FALSE(reader.GetFieldText(188, text));
    EXPECT_TRUE(text.empty());
}
