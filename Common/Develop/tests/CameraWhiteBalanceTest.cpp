// The camera's white-balance mode from the two EXIF fields that tell it.
#include <gtest/gtest.h>

#include "Develop/CameraWhiteBalance.h"

namespace CameraWhiteBalanceTest_cpp {
namespace {
namespace {

// One row: the two EXIF values, either of which may be absent, and the mode they must lead to.
struct Case {
    const char* name;
    std::optional<int> whiteBalance, lightSource;
    int mode;  // -1: no record
};

}  // namespace

TEST(CameraWhiteBalance, TheModeOfTheTwoExifFields) {
    // A white balance of 0 means 7 even when a light is given: 0 with light 10 is 7, while 1 with
    // light 10 is 2. In the other rows the light alone decides, and one without a preset, such as
    // 21, 255 or -3, falls back to 0 rather than to no record.
    const Case cases[] = {
        {"neither field", std::nullopt, std::nullopt, -1},
        {"auto", 0, std::nullopt, 7},
        {"auto with the light it measured", 0, 10, 7},
        {"manual without a light", 1, std::nullopt, 0},
        {"manual daylight", 1, 1, 1},
        {"fine weather is daylight", 1, 9, 1},
        {"cloudy", 1, 10, 2},
        {"shade", 1, 11, 3},
        {"tungsten", 1, 3, 4},
        {"standard light A is tungsten", 1, 17, 4},
        {"studio tungsten", 1, 24, 4},
        {"fluorescent", 1, 2, 5},
        {"cool white fluorescent", 1, 14, 5},
        {"warm white fluorescent", 1, 16, 5},
        {"flash", 1, 4, 6},
        {"a light source alone", std::nullopt, 4, 6},
        {"unknown light", 1, 0, 0},
        {"D65 names no preset", 1, 21, 0},
        {"other light", 1, 255, 0},
        {"a value EXIF does not define", 1, 5, 0},
        {"a negative light", 1, -3, 0},
        {"a white balance EXIF does not define", 2, 10, 2},
    };
    for (const Case& c : cases) {
        const std::optional<AsShotWhiteBalance> record = CameraWhiteBalance(c.whiteBalance, c.lightSource);
        // For the -1 row both sides are false, so an empty optional passes. The table must not use
        // another negative mode, as it would be read the same way.
        ASSERT_EQ(record.has_value(), c.mode >= 0) << c.name;
        if (record) {
            EXPECT_EQ(record->mode, c.mode) << c.name;
        }
    }
}

}  // namespace
}  // namespace CameraWhiteBalanceTest_cpp
