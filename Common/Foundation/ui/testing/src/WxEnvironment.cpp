// Starts the toolkit once for a window test program (they run under Xvfb).
#include <cstdio>
#include <cstdlib>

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
        if (!started_) {
            // No display, or the X server refused the connection: a distinct exit code, so that
            // the run retries this case only (any other failure shows as a failure).
            std::fprintf(stderr, "no display: run under xvfb-run\n");
            std::fflush(nullptr);
            std::_Exit(LUMVUE_NO_DISPLAY_EXIT_CODE);
        }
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
