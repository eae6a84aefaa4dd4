// A window test that fails when asked to (`make test LUMVUE_FAIL_A_WINDOW_TEST=1`): it shows that a
// failed window test still leaves every later step of `make test` to run and be reported, and that
// the run then fails.
// It is a window test by the library it stands in (the `gui` label), not by what it opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace MakeTestSwitchTest_cpp {
namespace {

TEST(MakeTestSwitch, AWindowTestFailsWhenAsked) {
    const char* asked = std::getenv("LUMVUE_FAIL_A_WINDOW_TEST");
    EXPECT_FALSE(asked && std::string_view(asked) == "1") << "failed on purpose: LUMVUE_FAIL_A_WINDOW_TEST=1";
}

}  // namespace
}  // namespace MakeTestSwitchTest_cpp
