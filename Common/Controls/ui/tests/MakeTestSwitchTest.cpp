// A window test that fails when asked to (`make test LUMVUE_FAIL_A_WINDOW_TEST=1`): it shows that a
// failed window test still leaves every later step of `make test` to run and be reported, and that
// the run then fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include <wx/frame.h>

TEST(MakeTestSwitch, AWindowTestFailsWhenAsked) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "switch");
    frame->Show();
    const char* asked = std::getenv("LUMVUE_FAIL_A_WINDOW_TEST");
    const bool fail = asked && std::string_view(asked) == "1";
    frame->Destroy();
    EXPECT_FALSE(fail) << "failed on purpose: LUMVUE_FAIL_A_WINDOW_TEST=1";
}
