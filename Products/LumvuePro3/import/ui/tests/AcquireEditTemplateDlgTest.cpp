// The acquire naming template's dialog in the test's own process: the example hidden without a
// sample, the sample's name as the template changes, the counter button at the caret; light and
// dark shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "ChromeUI/UiDrawing.h"
#include "ImportNameItem.h"
#include "ImportUI/AcquireEditTemplateDlg.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "ProgramTesting/FrameTesting.h"

namespace AcquireEditTemplateDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

// Supplies what the dialog needs from outside: a data manager from ImportNameWorld, options under
// a key of the test's own and a parent window.
class AcquireEditTemplate : public testing_frame::FrameHarness {
protected:
    AcquireEditTemplate() : FrameHarness("lumvue-acquire-template") {}
    void SetUp() override {
        FrameHarness::SetUp();
        m_world = std::make_unique<ImportNameWorld>();
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\AcquireTemplate");
        m_parent = new wxFrame(nullptr, wxID_ANY, "acquire", wxPoint(60, 60), wxSize(400, 300));
        m_parent->Show();
    }
    void TearDown() override {
        // The window goes first, then the options and the world, so nothing on screen outlives the
        // data it was given.
        m_parent->Destroy();
        wxTheApp->Yield(true);
        m_options.reset();
        m_world.reset();
        FrameHarness::TearDown();
    }
    DirEntryRefCountPtr Sample() {
        SYSTEMTIME date{};
        // A fixed date, so that the sample item is the same on whatever day the test runs.
        date.wYear = 2009, date.wMonth = 5, date.wDay = 17;
        return m_world->Item(L"/scan/page.tif", L"", date);
    }

    std::unique_ptr<ImportNameWorld> m_world;
    std::unique_ptr<COptions> m_options;
    wxFrame* m_parent = nullptr;
};

TEST_F(AcquireEditTemplate, WithoutASampleTheExampleIsHidden) {
    CAcquireEditTemplateDlg dialog(&m_world->data.manager, m_options->GetBrowserOptions(), m_parent);
    dialog.m_template = L"IMG_####";
    // Both variables start at values the test does not expect, so it fails if the steps are not
    // run.
    bool shown = true;
    std::wstring example = L"?";
    testing_frame::RunModal(dialog, [&] {
        shown = dialog.IsExampleShown();
        example = dialog.GetExample();
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(example, L"");
}

// A # stands for one digit of the counter, which is 1 here: IMG_#### gives IMG_0001 and scan_##
// gives scan_01. The button adds one more #, so scan_### gives scan_001, and OK leaves that
// template in m_template.
TEST_F(AcquireEditTemplate, TheExampleFollowsTheTemplate) {
    CAcquireEditTemplateDlg dialog(&m_world->data.manager, m_options->GetBrowserOptions(), m_parent);
    dialog.m_template = L"IMG_####";
    // Set before the dialog runs, as it decides whether the example is shown; the test above
    // leaves it out.
    dialog.m_sampleItem = Sample();
    std::wstring first, typed, counted;
    bool shown = false;
    const int result = testing_frame::RunModal(dialog, [&] {
        shown = dialog.IsExampleShown();
        first = dialog.GetExample();
        dialog.GetTemplateEdit()->SetValue(L"scan_##");
        typed = dialog.GetExample();
        // The button inserts at the caret. Put at the end, the new # joins the two already there;
        // at the front it would come before "scan".
        dialog.GetTemplateEdit()->SetInsertionPointEnd();
        testing_frame::Click(&dialog, CAcquireEditTemplateDlg::kInsertCounter);
        counted = dialog.GetExample();
        testing_frame::Click(&dialog, wxID_OK);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(first, L"IMG_0001");
    EXPECT_EQ(typed, L"scan_01");
    EXPECT_EQ(counted, L"scan_001");
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_template, L"scan_###");
}

TEST_F(AcquireEditTemplate, ShotsInTheLightAndDarkScheme) {
    LetToolkitFollowUiColorScheme();
    // The dialog is made anew after the scheme is applied, so no state is carried from the first
    // shot to the second.
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        CAcquireEditTemplateDlg dialog(&m_world->data.manager, m_options->GetBrowserOptions(), m_parent);
        dialog.m_template = L"IMG_####";
        dialog.m_sampleItem = Sample();
        wxImage shot;
        testing_frame::RunModal(dialog, [&] { shot = testing_frame::CaptureClient(&dialog); });
        ASSERT_TRUE(shot.IsOk());
        // Without the variable the capture is checked but not saved.
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(
                wxString((fs::path(shots) / ("acquire-template-scheme" + std::to_string(scheme) + ".png")).string()),
                wxBITMAP_TYPE_PNG);
    }
    // Leaves the process in scheme 0 for later tests.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace AcquireEditTemplateDlgTest_cpp
