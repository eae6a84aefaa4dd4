#include <gtest/gtest.h>

#include "GlimvexViewer/ImageCommandRules.h"

namespace ImageCommandRulesTest_cpp {
namespace {

using namespace glimvex;

TEST(ImageCommandRules, EntryShownAfterDelete) {
    struct Case {
        int index, count, shown;
    };
    const Case cases[] = {
        {0, 1, -1},  // the only one: the viewer closes
        {2, 3, 1},   // the last of three: the second
        {0, 3, 0},   // the first: the new first
        {1, 3, 1},   // one in the middle: the one that moved up
        {1, 2, 0},   // the last of two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << " of " << c.count);
        EXPECT_EQ(IndexAfterDelete(c.index, c.count), c.shown);
    }
}

TEST(ImageCommandRules, StartFailureTexts) {
    const std::pair<int, UINT> cases[] = {{0, 113u}, {2, 115u}, {3, 116u}, {11, 114u}, {5, 115u}, {31, 115u}};
    for (const auto& [code, text] : cases) EXPECT_EQ(StartFailureText(code), text) << code;
}

TEST(ImageCommandRules, RotationsAddUp) {
    int sum = 0;
    for (int angle : {-90, -90, 90}) sum = AddRotation(sum, angle);
    EXPECT_EQ(sum, -90);
    sum = 0;
    for (int i = 0; i < 4; ++i) sum = AddRotation(sum, 90);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(AddRotation(-270, -90), 0);
    EXPECT_EQ(AddRotation(180, 270), 90);
}

}  // namespace
}  // namespace ImageCommandRulesTest_cpp
