// Starts the toolkit once for the drawing tests (they run under Xvfb).
#include "ImageLib/DIBManager.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Static because the toolkit can keep using argc and argv after SetUp has returned.
        static int argc = 1;
        static wxChar arg0[] = wxT("EffectsUI_tests");
        static wxChar* argv[] = {arg0, nullptr};
        // Set before wxEntryStart, which otherwise creates an application object itself.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: run under xvfb-run";
        wxTheApp->CallOnInit();
        InitDIBManager();
    }
    void TearDown() override {
        ShutdownDIBManager();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

// Registered during static initialisation, before the tests run; googletest takes ownership and
// deletes it.
[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
