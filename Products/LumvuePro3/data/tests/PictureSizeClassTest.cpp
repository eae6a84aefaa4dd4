/*
 * Checks the size class given to a picture by its pixel count, on both sides of two limits.
 */
#include <gtest/gtest.h>

#include "Data/PictureSizeClass.h"

namespace PictureSizeClassTest_cpp {
namespace {
namespace {

TEST(PictureSizeClass, ClassesByPixelCount) {
    struct Case {
        int32_t width, height, textID, key;
    };
    // 1000x500 is 500,000 pixels and has key 0, one row more has key 1; 12,000,000 has key 5 and
    // 12,004,000 key 6.
    for (const Case& c : {Case{1600, 1200, 17218, 2}, Case{1000, 500, 17243, 0}, Case{1000, 501, 17244, 1},
                          Case{4000, 3000, 17245, 5}, Case{4000, 3001, 17221, 6},
                          Case{70000, 70000, 17221, 6},  // wraps in 32 bits
                          Case{0, 1200, 0, 0}}) {
        // Starting at -1 shows that the zero-width case really writes its zeros.
        PictureSizeClass out{-1, -1};
        ASSERT_TRUE(GetPictureSizeClass(c.width, c.height, out)) << c.width << "x" << c.height;
        EXPECT_EQ(out.textID, c.textID) << c.width << "x" << c.height;
        EXPECT_EQ(out.key, c.key) << c.width << "x" << c.height;
    }
    PictureSizeClass out{};
    EXPECT_FALSE(GetPictureSizeClass(-1, 10, out));
}

}  // namespace
}  // namespace
}  // namespace PictureSizeClassTest_cpp
