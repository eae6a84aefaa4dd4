// The import dialog's settings presets in the started program, through the dialog's own controls:
// a backup folder and nested folders by each file's date "yyyy-MM-dd" saved as "Cards" with the save
// button's name dialog; an import with "Cards" unchanged keeps it last used beside the unnamed
// settings of that import (the presets' second reader reads the value); the next dialog opens
// with "Cards" applied; the default entry chosen from the box's list asks first and No keeps
// "Cards"; the delete button, answered Yes, takes it out of the value. Shot in the light and dark
// scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../../import/tests/ImportPresetsScript.h"
#include "Foundation/RegistryKey.h"
#include "Import/ImportSettings.h"
#include "ImportProgramSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/RegistryStore.h"

namespace ImportPresetsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

class ImportPresetsProgramTest : public ImportDialogProgramTest, public testing::WithParamInterface<int> {
protected:
    ImportPresetsProgramTest() : ImportDialogProgramTest("import-presets") {}
    void SetUp() override {
        ImportDialogProgramTest::SetUp();
        log_ = root_ / "program.log";
        card_ = root_ / "card";
        destination_ = root_ / "imported";
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        fs::create_directories(card_);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}}, card_);
        ASSERT_TRUE(StoreDestination(destination_));
        // A backup folder in its box's history, which Back up to takes.
        backup_ = root_ / "backup";
        fs::create_directories(backup_);
        ASSERT_TRUE(SaveFolderHistory(kAppKey, kBackupHistoryValue,
                                      {CPidl(GetItemIdListFromPath(backup_.wstring().c_str()), FALSE)}));
        registry::CloseHives();
    }
    std::string Scheme() const { return GetParam() == 0 ? "light" : "dark"; }
    // The question the dialog opened over the windows `before`, answered with `keys`.
    void Answer(pid_t pid, const std::vector<std::string>& before, const std::string& keys) {
        ASSERT_FALSE(WaitForEvent("message shown", {"\"caption\":\"Lumvue Pro\""}).empty()) << Events().Since();
        const std::string box = NewWindow(pid, before);
        ASSERT_FALSE(box.empty()) << Events().Since();
        SettledShot(box);
        PressKeys(box, keys);
    }
    // The flags of the stored record named `name`; -1 without it.
    static long FlagsOf(const std::string& stored, const std::string& name) {
        const size_t at = stored.find("\n  name=" + name + "\n");
        const size_t flags = at == std::string::npos ? at : stored.rfind("flags=", at);
        return flags == std::string::npos ? -1 : std::stol(stored.substr(flags + 6));
    }

    fs::path log_, card_, destination_, backup_;
};

TEST_P(ImportPresetsProgramTest, APresetIsSavedKeptByAnImportReappliedAndDeleted) {
    pid_t pid = 0;
    std::string shown;
    std::string dialog = StartAndImportFromFolder(log_, card_, 2, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);

    // Back up to on, over the folder of its history.
    ClickFromOutside(dialog, ShownAt(shown, "backup"));
    // Organising on, three down is nested folders by each file's date, and its pattern typed.
    Events().Mark();
    ClickFromOutside(dialog, ShownAt(shown, "organise"));
    ASSERT_FALSE(WaitForEvent("import subfolders listed", {"\"mode\":0"}).empty()) << Events().Since();
    Events().Mark();
    PressKeys(dialog, "Tab Down Down Down");
    ASSERT_FALSE(WaitForEvent("import subfolders listed", {"\"mode\":3"}).empty()) << Events().Since();
    PressKeys(dialog, "Tab ctrl+a BackSpace");
    Events().Mark();
    TypeText(dialog, "yyyy-MM-dd", 30);
    ASSERT_FALSE(WaitForEvent("import date preview", {"\"pattern\":\"yyyy-MM-dd\""}).empty()) << Events().Since();
    // The organising rows moved the presets' row: where it stands after the change.
    const std::string changed = WaitForEvent("import presets", {"\"import_selected\":0"});
    ASSERT_FALSE(changed.empty()) << Events().Since();

    // Saved as "Cards" in the save button's name dialog: the box shows it, selected.
    Events().Mark();
    ClickFromOutside(dialog, wxPoint(EventNumber(changed, "import_save_x"), EventNumber(changed, "import_save_y")));
    const std::string name = FindWindow(pid, "^Save Preset$");
    ASSERT_FALSE(name.empty()) << Events().Since();
    TypeText(name, "Cards");
    PressKeys(name, "Return");
    ASSERT_FALSE(WaitForEvent("import presets", {"{\"text\":\"Cards\",\"data\":0}]", "\"import_selected\":1",
                                                 "\"import_delete\":true"})
                     .empty())
        << Events().Since();
    SettledShot(dialog);
    ShotForReader(dialog, "import-presets-saved-program-" + Scheme() + ".png");

    // An import with "Cards" unchanged: "Cards" last used, then the unnamed settings of it.
    ASSERT_TRUE(MarkAll(dialog, shown, 2)) << Events().Since();
    ASSERT_TRUE(PressImport(dialog, shown)) << Events().Since() << ReadFile(log_);
    const std::string stored = StoredPresets();
    const std::string folders =
        "  destination=" + destination_.string() + "\n  backup=" + backup_.string() + "\n  subfolder=yyyy-MM-dd\n";
    EXPECT_NE(stored.find("mode=3\n  name=Cards\n" + folders), std::string::npos) << stored;
    EXPECT_NE(stored.find("mode=3\n  name=\n" + folders), std::string::npos) << stored;
    EXPECT_LT(stored.find("name=Cards"), stored.find("name=\n")) << "Cards first\n" << stored;
    EXPECT_EQ(FlagsOf(stored, "Cards") & ImportSettingsBase::kLastUsedFlag, ImportSettingsBase::kLastUsedFlag) << stored;
    EXPECT_EQ(FlagsOf(stored, "") & ImportSettingsBase::kLastUsedFlag, 0) << stored;
    // Subfolders on in both.
    EXPECT_EQ(FlagsOf(stored, "Cards") & ImportSettings::kUseSubfolder, ImportSettings::kUseSubfolder) << stored;
    EXPECT_EQ(FlagsOf(stored, "") & ~long(ImportSettingsBase::kLastUsedFlag),
              FlagsOf(stored, "Cards") & ~long(ImportSettingsBase::kLastUsedFlag)) << stored;
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);

    // The next dialog opens on "Cards", applied.
    dialog = StartAndImportFromFolder(log_, card_, 2, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    const std::string reopened = WaitForEvent("import presets", {"\"text\":\"Cards\""});
    ASSERT_NE(reopened.find("\"import_selected\":2"), std::string::npos) << reopened;

    // The default entry chosen from the box's list asks; No keeps "Cards".
    Events().Mark();
    std::vector<std::string> before = Windows(pid);
    ClickFromOutside(dialog, ShownAt(shown, "presets"));
    ASSERT_FALSE(WaitForEvent("import preset list opened").empty()) << Events().Since();
    Output("xdotool key Up Up Return");
    Answer(pid, before, "alt+n");
    ASSERT_FALSE(WaitForEvent("import presets", {"\"import_selected\":2", "\"import_delete\":true"}).empty())
        << Events().Since();

    // Deleted, answered Yes: the box and the value are without it.
    Events().Mark();
    before = Windows(pid);
    ClickFromOutside(dialog, ShownAt(shown, "delete"));
    Answer(pid, before, "alt+y");
    ASSERT_FALSE(WaitForEvent("import presets", {"\"import_selected\":0", "\"import_delete\":false"}).empty())
        << Events().Since();
    SettledShot(dialog);
    ShotForReader(dialog, "import-presets-deleted-program-" + Scheme() + ".png");
    EXPECT_EQ(StoredPresets().find("name=Cards"), std::string::npos) << StoredPresets();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImportPresetsProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

}  // namespace
}  // namespace ImportPresetsProgramTest_cpp
