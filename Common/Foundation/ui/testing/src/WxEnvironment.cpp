// Starts the toolkit once for a window test program (they run under Xvfb).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/debug.h>

namespace {

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static wxChar arg0[] = wxT("lumvue_window_tests");
        static wxChar* argv[] = {arg0, nullptr};
        wxApp::SetInstance(new wxApp);
        started_ = wxEntryStart(argc, argv);
        ASSERT_TRUE(started_) << "no display: run under xvfb-run";
        wxTheApp->CallOnInit();
        // A toolkit assertion fails the test instead of waiting on a dialog.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "toolkit assertion " << cond << " in " << func << " (" << file << ":" << line
                          << "): " << msg;
        });
    }
    void TearDown() override {
        if (!started_) return;
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

private:
    bool started_ = false;
};

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
