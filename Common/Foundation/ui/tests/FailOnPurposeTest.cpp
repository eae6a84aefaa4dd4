#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/frame.h>

namespace FailOnPurposeTest_cpp {
namespace {
namespace {

// The check of `make test` itself: with LUMVUE_FAIL_ON_PURPOSE set, this one window test fails, and
// the run must still go through its unit, sanitizer and fuzz steps before it fails (docs/build.md).
TEST(FailOnPurpose, AWindowTestFailsOnlyWhenAskedTo) {
    wxFrame frame(nullptr, wxID_ANY, "Fail on purpose");
    frame.Show();
    EXPECT_TRUE(frame.IsShown());
    const char* asked = std::getenv("LUMVUE_FAIL_ON_PURPOSE");
    EXPECT_FALSE(asked && *asked) << "LUMVUE_FAIL_ON_PURPOSE is set: this window test fails on purpose";
}

}  // namespace
}  // namespace
}  // namespace FailOnPurposeTest_cpp
