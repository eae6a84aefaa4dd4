// The import's rename templates in the started program: File › Acquire › Import from Folder… over a
// folder of pictures made by the test opens the import dialog; its templates button opens the
// rename templates' editor, New there makes a template under a name typed in the name dialog, and
// after OK the dialog's box offers that template, chosen. Shot in the light and dark scheme.
#include <gtest/gtest.h>

#include <string>

#include "ImportDialogSchemeTest.h"

namespace ImportRenameTemplatesProgramTest_cpp {
namespace {

class ImportRenameTemplatesProgramTest : public ImportDialogSchemeTest {
protected:
    ImportRenameTemplatesProgramTest() : ImportDialogSchemeTest("import-rename", "#3070b0") {}
};

TEST_P(ImportRenameTemplatesProgramTest, ATemplateMadeInTheEditorIsOfferedByTheImportDialog) {
    OpenImportFromFolder("import rename shown", {"\"on\":false"});
    if (HasFatalFailure()) return;
    const std::string& dialog = dialog_;
    const pid_t pid = pid_;

    // Renaming on, then the templates' editor.
    SettledShot(dialog);
    ShotForReader(dialog, "import-dialog-program-" + Scheme() + ".png");
    Events().Mark();
    ClickFromOutside(dialog, LaidOutPoint("rename"));
    // The example shows the focused file's new name, the box and the button moved up for it.
    const std::string on = WaitForEvent("import rename shown", {"\"on\":true", "\"preview\":\"IMG_0001.jpg\""});
    ASSERT_FALSE(on.empty()) << Events().Since();
    Events().Mark();
    ClickFromOutside(dialog, wxPoint(EventNumber(on, "templatesX"), EventNumber(on, "templatesY")));
    const std::string editor = FindWindow(pid, "^Rename Templates$");
    ASSERT_FALSE(editor.empty()) << Events().Since();
    const std::string shown = WaitForEvent("rename templates editor shown");
    ASSERT_FALSE(shown.empty()) << Events().Since();
    SettledShot(editor);
    ShotForReader(editor, "rename-templates-program-" + Scheme() + ".png");

    // New: the name dialog takes "Holiday"; the template's text is typed into the editor.
    ClickFromOutside(editor, wxPoint(EventNumber(shown, "newX"), EventNumber(shown, "newY")));
    const std::string name = FindWindow(pid, "^New Template$");
    ASSERT_FALSE(name.empty()) << Events().Since();
    TypeText(name, "Holiday");
    PressKeys(name, "Return");
    ASSERT_TRUE(WaitForWindowGone(pid, "^New Template$")) << Events().Since();
    Events().Mark();
    TypeText(editor, "Trip_##");
    PressKeys(editor, "Return");
    const std::string offered = WaitForEvent("import rename shown", {"\"selected\":\"Holiday\""});
    ASSERT_FALSE(offered.empty()) << Events().Since();
    EXPECT_NE(offered.find("{\"name\":\"Holiday\"}"), std::string::npos) << offered;
    ShotForReader(dialog, "import-rename-program-" + Scheme() + ".png");

    PressKeys(dialog, "Escape");
    ASSERT_TRUE(WaitForWindowGone(pid, "^Import from .*card$")) << Events().Since();
    ExpectClosesAndEnds(frame_, pid, log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImportRenameTemplatesProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

}  // namespace
}  // namespace ImportRenameTemplatesProgramTest_cpp
