// The import's rename templates in the started program: File › Acquire › Import from Folder… over a
// folder of pictures made by the test opens the import dialog; its templates button opens the
// rename templates' editor, New there makes a template under a name typed in the name dialog, and
// after OK the dialog's box offers that template, chosen. Shot in the light and dark scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ImportRenameTemplatesProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

// The colour scheme under test: 0 light, 2 dark.
class ImportRenameTemplatesProgramTest : public LumvueProgramTest, public testing::WithParamInterface<int> {
protected:
    ImportRenameTemplatesProgramTest() : LumvueProgramTest("import-rename") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        card_ = root_ / "home" / "card";
        fs::create_directories(card_);
        for (const char* name : {"IMG_0001", "IMG_0002", "IMG_0003"}) MakePicture(card_ / (std::string(name) + ".jpg"), "#3070b0");
    }
    // A number of the event's line: "key":N.
    static int Number(const std::string& line, const std::string& key) {
        const size_t at = line.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size() + 3);
    }
    std::string Scheme() const { return GetParam() == 0 ? "light" : "dark"; }

    fs::path log_, card_;
};

TEST_P(ImportRenameTemplatesProgramTest, ATemplateMadeInTheEditorIsOfferedByTheImportDialog) {
    Events().Mark();
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();

    // File › Acquire › Import from Folder…, answered with the card's folder.
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+f", "File")) << Events().Since();
    Events().Mark();
    Output("xdotool key q");
    ASSERT_FALSE(Events().WaitFor("submenu opened", {"Photos"}).empty()) << Events().Since();
    Output("xdotool key f");
    const std::string chooser = FindWindow(pid, "^Choose the folder to import pictures from$");
    ASSERT_FALSE(chooser.empty()) << Events().Since() << ReadFile(log_);
    Events().Mark();
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, card_)) << ReadFile(log_);
    const std::string dialog = FindWindow(pid, "^Import from .*card$");
    ASSERT_FALSE(dialog.empty()) << Events().Since() << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("import rename shown", {"\"on\":false"}).empty()) << Events().Since();
    // The layout of the size the dialog has on the screen.
    const wxRect placed = ScreenRect(dialog);
    const std::string off = WaitForEvent("import dialog laid out", {"\"width\":" + std::to_string(placed.width) + ",",
                                                                    "\"height\":" + std::to_string(placed.height) + ","});
    ASSERT_FALSE(off.empty()) << Events().Since() << placed.width << "x" << placed.height;

    // Renaming on, then the templates' editor.
    SettledShot(dialog);
    ShotForReader(dialog, "import-dialog-program-" + Scheme() + ".png");
    Events().Mark();
    ClickFromOutside(dialog, wxPoint(Number(off, "renameX"), Number(off, "renameY")));
    // The example shows the focused file's new name, the box and the button moved up for it.
    const std::string on = WaitForEvent("import rename shown", {"\"on\":true", "\"preview\":\"IMG_0001.jpg\""});
    ASSERT_FALSE(on.empty()) << Events().Since();
    Events().Mark();
    ClickFromOutside(dialog, wxPoint(Number(on, "templatesX"), Number(on, "templatesY")));
    const std::string editor = FindWindow(pid, "^Rename Templates$");
    ASSERT_FALSE(editor.empty()) << Events().Since();
    const std::string shown = WaitForEvent("rename templates editor shown");
    ASSERT_FALSE(shown.empty()) << Events().Since();
    SettledShot(editor);
    ShotForReader(editor, "rename-templates-program-" + Scheme() + ".png");

    // New: the name dialog takes "Holiday"; the template's text is typed into the editor.
    ClickFromOutside(editor, wxPoint(Number(shown, "newX"), Number(shown, "newY")));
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
    ExpectClosesAndEnds(frame, pid, log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImportRenameTemplatesProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

}  // namespace
}  // namespace ImportRenameTemplatesProgramTest_cpp
