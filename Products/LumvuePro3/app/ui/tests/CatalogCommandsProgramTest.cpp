// The Database menu in the started program: with a second browser frame open, Optimize says that
// it cannot run and changes nothing; Backup's wizard writes a new set into the folder chosen on its
// location page, whose archive the restore job takes back, and Cancel while it copies the catalog
// leaves no unit; a description file made by the shell is imported into the captions, and
// exported again from the shown Pictures folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/RequestLayerCatalog.h"
#include "DiscImportSteps.h"
#include "Foundation/ResourceModule.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace CatalogCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

// The captions of the catalog's picture records as Debian's dbfread reads them: "name|caption" per
// line, sorted.
std::string CatalogCaptions(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "rows = [str(r['NAME']).strip() + '|' + str(r['CAPTION'] or '').strip() for r in "
                               "DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace') "
                               "if str(r['NAME']).strip().endswith('.jpg')]\n"
                               "print('\\n'.join(sorted(rows)))\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

class CatalogCommandsProgramTest : public LumvueProgramTest {
protected:
    CatalogCommandsProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // Starts the program over `pictures` as the Pictures folder; its frame, empty when none came.
    std::string StartOver(const fs::path& pictures, const fs::path& log, pid_t& pid) {
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
        pid = Start({}, log);
        return FindFrame(pid);
    }
    // The visible windows of `pid` titled `title` besides its frames (a frame's title is the
    // program's name alone until it lists a folder).
    int CountWindows(pid_t pid, const std::string& title) {
        const std::string ids = Output("timeout 2 xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                       " --name '" + title + "' 2>/dev/null");
        std::istringstream lines(ids);
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += !line.empty() && testing_program::WindowRole(line) != kFrameRole;
        return count;
    }
    // Alt and the menu's key, then the item's key, as a person chooses it.
    void Choose(const std::string& frame, char menu, char item) {
        PressMenuKey(frame, std::string("alt+") + menu);
        Output(std::string("xdotool key ") + item);
    }
    // Where a wizard page's event puts its control `key`.
    static wxPoint PlaceOf(const std::string& shown, const std::string& key) {
        return wxPoint(EventNumber(shown, key + "x"), EventNumber(shown, key + "y"));
    }
    // Next pressed on the wizard `window` whose page `shown` tells, until its page `to` comes
    // (`event` names its pages): under load GTK now and then drops a press on a button, which
    // changes nothing. The new page's event, or empty.
    std::string NextTo(const std::string& window, const std::string& shown, const std::string& event, int to) {
        std::string came;
        for (int press = 0; press < 5 && came.empty(); ++press) {
            ClickFromOutside(window, PlaceOf(shown, "next"));
            came = WaitForEvent(event, {"\"page\":" + std::to_string(to)}, 10s);
        }
        return came;
    }
    // Database › Backup walked to its summary page for a new set of the catalog and its pictures
    // in `folder`, the type page's "Include the files" ticked and every other page taken as it
    // comes: the summary page's event (empty when it did not come), the wizard in `wizard`.
    std::string BackUpToSummary(const std::string& frame, pid_t pid, const fs::path& folder, std::string& wizard) {
        Events().Mark();
        Choose(frame, 'd', 'b');
        wizard = FindWindow(pid, "^Backup$");
        std::string shown = WaitForEvent("backup wizard page", {"\"page\":6015"});
        if (wizard.empty() || shown.empty()) return {};
        shown = NextTo(wizard, shown, "backup wizard page", 6177);
        if (shown.empty()) return {};
        Events().Mark();
        PressKeys(wizard, "alt+i");
        if (WaitForEvent("backup type changed", {"\"includeFiles\":1"}, 10s).empty()) return {};
        shown = NextTo(wizard, shown, "backup wizard page", 6179);
        if (shown.empty()) return {};
        ClickFromOutside(wizard, PlaceOf(shown, "browse"));
        const std::string chooser = FindWindow(pid, "^Choose the folder for the backup$");
        if (chooser.empty() || !testing_program::AnswerFileChooser(chooser, folder)) return {};
        if (WaitForEvent("backup location added", {"\"folder\":\"" + folder.string() + "\""}).empty()) return {};
        return NextTo(wizard, shown, "backup wizard page", 6182);
    }
    // The same set written: true once the wizard has ended with it.
    bool BackUpInto(const std::string& frame, pid_t pid, const fs::path& folder) {
        std::string wizard;
        std::string shown = BackUpToSummary(frame, pid, folder, wizard);
        if (!shown.empty()) shown = NextTo(wizard, shown, "backup wizard page", 6183);
        if (shown.empty() || WaitForEvent("backup wizard run", {"\"done\":1"}).empty()) return false;
        shown = WaitForEvent("backup wizard page", {"\"page\":6184"});
        if (shown.empty()) return false;
        ClickFromOutside(wizard, PlaceOf(shown, "next"));  // Finish
        return !WaitForEvent("backup", {"\"done\":1"}).empty() && WaitForWindowGone(pid, "^Backup$");
    }
};

// The same in the light (0) and the dark (2) colour scheme.
class CatalogCommandsSchemeTest : public CatalogCommandsProgramTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        CatalogCommandsProgramTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD scheme = DWORD(GetParam());
        RegSetValueExW(key, L"ColorScheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&scheme), sizeof scheme);
        RegCloseKey(key);
        registry::CloseHives();
    }
};

}  // namespace

// A recorded backup unit restored through Database › Restore: the picture deleted since comes
// back, one whose copy went from the unit is told on the finish page, whose link hands the log to
// the desktop's application for text, and the program starts again on the restored catalog.
TEST_P(CatalogCommandsSchemeTest, ARecordedUnitIsRestoredAndTheFinishPageOpensItsLog) {
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    for (const char* name : {"one.jpg", "two.jpg"})
        Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / name).string() + "'");
    const fs::path backups = root_ / "home/Backups";
    fs::create_directories(backups);
    const fs::path record = root_ / "opened.txt";
    InstallRecordingApplication("text/plain", record);
    const fs::path log = root_ / "restore.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    ASSERT_TRUE(BackUpInto(frame, pid, backups)) << Events().Since() << ReadFile(log);

    // The unit's copy of two.jpg goes, and one.jpg from the Pictures folder.
    fs::path lost;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(backups))
        if (entry.path().filename() == "two.jpg") lost = entry.path();
    ASSERT_FALSE(lost.empty()) << "the unit holds a copy of two.jpg";
    fs::remove(lost);
    fs::remove(pictures / "one.jpg");

    const std::string scheme = GetParam() ? "-dark" : "";
    const auto shoot = [&](const std::string& window, const std::string& name) {
        SettledShot(window);
        Output("timeout 10 import -window " + window + " " + (fs::current_path() / (name + scheme + ".png")).string());
    };
    Events().Mark();
    Choose(frame, 'd', 'r');  // Database › Restore
    const std::string wizard = FindWindow(pid, "^Restore$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    std::string shown = WaitForEvent("restore wizard page", {"\"page\":6186"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    shown = NextTo(wizard, shown, "restore wizard page", 6187);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    EXPECT_EQ(EventNumber(shown, "fileMode"), 0) << "the recorded unit is offered first";
    EXPECT_EQ(EventNumber(shown, "ready"), 1) << shown;
    shoot(wizard, "restore-recorded-option");
    // Next asks whether the open catalog may be replaced: Yes.
    std::string question;
    for (int press = 0; press < 5 && question.empty(); ++press) {
        ClickFromOutside(wizard, PlaceOf(shown, "next"));
        question = WaitForEvent("message shown", {"will be replaced by the backup"}, 10s);
    }
    ASSERT_FALSE(question.empty()) << Events().Since();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"), "alt+y")) << Events().Since();
    shown = WaitForEvent("restore wizard page", {"\"page\":6188"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    // The catalog's root volume is not known by its serial here: the drives are paired in the
    // mapping dialog, which offers this computer's drive of the same place; OK takes it.
    const std::string mapped = WaitForEvent("drive mapping shown", {"\"roots\":1"});
    const std::string mapping = FindWindow(pid, "^Drives of the restored catalog$");
    ASSERT_FALSE(mapped.empty() || mapping.empty()) << Events().Since();
    shoot(mapping, "restore-drive-mapping");
    ClickFromOutside(mapping, PlaceOf(mapped, "ok"));
    ASSERT_TRUE(WaitForWindowGone(pid, "^Drives of the restored catalog$")) << Events().Since();
    ASSERT_FALSE(WaitForEvent("restore wizard run", {"\"done\":1", "\"logged\":1"}, 60s).empty())
        << Events().Since() << ReadFile(log);
    shown = WaitForEvent("restore wizard page", {"\"page\":6189", "\"logged\":1"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    shoot(wizard, "restore-finish-with-log");
    ClickFromOutside(wizard, PlaceOf(shown, "link"));
    ASSERT_FALSE(WaitForEvent("restore error log", {"\"opened\":1"}).empty()) << Events().Since();
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        return ReadFile(record).find("RestoreErrorLog.txt") != std::string::npos;
    }, 20s)) << ReadFile(record);

    // Finish: the program says that it starts again, and does, on the restored catalog.
    ClickFromOutside(wizard, PlaceOf(shown, "next"));
    ASSERT_FALSE(WaitForEvent("message shown", {"Lumvue Pro will now close and start again"}).empty())
        << Events().Since() << ReadFile(log);
    Events().Mark();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"))) << ReadFile(log);
    const std::string again = FrameAfterRestart(pid, frame);
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    EXPECT_TRUE(fs::exists(pictures / "one.jpg")) << "restored on disk";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// A backup's set file chosen in the restore wizard through the file chooser: the picture deleted
// since the backup is back on disk after the restart, and the new frame lists it.
TEST_P(CatalogCommandsSchemeTest, ARestoreFromASetFileBringsADeletedPictureBack) {
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    for (const char* name : {"one.jpg", "two.jpg"})
        Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / name).string() + "'");
    const fs::path backups = root_ / "home/Backups";
    fs::create_directories(backups);
    const fs::path log = root_ / "restore-file.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    ASSERT_TRUE(BackUpInto(frame, pid, backups)) << Events().Since() << ReadFile(log);
    fs::path setFile;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(backups))
        if (entry.path().filename() == "Lumvue.bkup") setFile = entry.path();
    ASSERT_FALSE(setFile.empty());
    fs::remove(pictures / "one.jpg");

    Events().Mark();
    Choose(frame, 'd', 'r');  // Database › Restore
    const std::string wizard = FindWindow(pid, "^Restore$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    std::string shown = WaitForEvent("restore wizard page", {"\"page\":6186"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    shown = NextTo(wizard, shown, "restore wizard page", 6187);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    // The set file: its radio, then Browse and the chooser answered with the unit's set file.
    ClickFromOutside(wizard, PlaceOf(shown, "file"));
    ASSERT_FALSE(WaitForEvent("restore mode", {"\"fileMode\":1"}).empty()) << Events().Since();
    ClickFromOutside(wizard, PlaceOf(shown, "browse"));
    const std::string chooser = FindWindow(pid, "^Choose the set file of a backup$");
    ASSERT_FALSE(chooser.empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, setFile)) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("restore set file", {"\"ready\":1"}).empty()) << Events().Since();
    std::string question;
    for (int press = 0; press < 5 && question.empty(); ++press) {
        ClickFromOutside(wizard, PlaceOf(shown, "next"));
        question = WaitForEvent("message shown", {"will be replaced by the backup"}, 10s);
    }
    ASSERT_FALSE(question.empty()) << Events().Since();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"), "alt+y")) << Events().Since();
    const std::string mapped = WaitForEvent("drive mapping shown");
    const std::string mapping = FindWindow(pid, "^Drives of the restored catalog$");
    ASSERT_FALSE(mapped.empty() || mapping.empty()) << Events().Since();
    ClickFromOutside(mapping, PlaceOf(mapped, "ok"));
    ASSERT_FALSE(WaitForEvent("restore wizard run", {"\"done\":1", "\"logged\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log);
    shown = WaitForEvent("restore wizard page", {"\"page\":6189"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, PlaceOf(shown, "next"));  // Finish
    ASSERT_FALSE(WaitForEvent("message shown", {"Lumvue Pro will now close and start again"}).empty())
        << Events().Since() << ReadFile(log);
    Events().Mark();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"))) << ReadFile(log);
    // The program starts again on the restored catalog and lists both pictures.
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":2", "one.jpg"}).empty()) << Events().Since() << ReadFile(log);
    EXPECT_TRUE(fs::exists(pictures / "one.jpg")) << "restored on disk";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// Cancel on the restore's progress page while the unit's archive is unpacked: the wizard ends
// with nothing restored and no message, and the program goes on with its catalog.
TEST_P(CatalogCommandsSchemeTest, CancelWhileTheRestoreUnpacksEndsItWithoutAMessage) {
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    const fs::path backups = root_ / "home/Backups";
    fs::create_directories(backups);
    const fs::path log = root_ / "restore-cancel.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    ASSERT_TRUE(BackUpInto(frame, pid, backups)) << Events().Since() << ReadFile(log);

    // The unpacking waits after its first file until the test lets it go on.
    std::ofstream(HoldFile("restore unpack")).put('\n');
    Events().Mark();
    Choose(frame, 'd', 'r');  // Database › Restore
    const std::string wizard = FindWindow(pid, "^Restore$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    std::string shown = WaitForEvent("restore wizard page", {"\"page\":6186"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    shown = NextTo(wizard, shown, "restore wizard page", 6187);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    std::string question;
    for (int press = 0; press < 5 && question.empty(); ++press) {
        ClickFromOutside(wizard, PlaceOf(shown, "next"));
        question = WaitForEvent("message shown", {"will be replaced by the backup"}, 10s);
    }
    ASSERT_FALSE(question.empty()) << Events().Since();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"), "alt+y")) << Events().Since();
    // The progress page runs at once (it tells its showing once the run lets it); Cancel is the
    // sheet's, where the option page had it.
    ASSERT_FALSE(WaitForEvent("held", {"\"at\":\"restore unpack\""}).empty()) << Events().Since();
    Events().Mark();
    ClickFromOutside(wizard, PlaceOf(shown, "cancel"));
    ASSERT_FALSE(WaitForEvent("restore wizard run", {"\"done\":0", "\"cancelled\":1"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("restore", {"\"done\":0"}).empty()) << Events().Since() << ReadFile(log);
    EXPECT_TRUE(WaitForWindowGone(pid, "^Restore$"));
    EXPECT_TRUE(Events().LinesOf("message shown").empty()) << Events().Since();
    fs::remove(HoldFile("restore unpack"));
    EXPECT_EQ(Frames(pid), std::vector<std::string>{frame}) << "no restart";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// Cancel on the backup's progress page while the catalog is copied: the wizard ends without a
// message, and neither the unit folder nor the unit's record is left.
TEST_P(CatalogCommandsSchemeTest, CancelWhileTheBackupCopiesTheCatalogLeavesNoUnit) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    const fs::path backups = root_ / "home/Backups";
    fs::create_directories(backups);
    const fs::path log = root_ / "backup-cancel.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();

    // The catalog's copy waits at its first report until the test lets it go on.
    std::ofstream(HoldFile("backup copy")).put('\n');
    std::string wizard;
    std::string shown = BackUpToSummary(frame, pid, backups, wizard);
    ASSERT_FALSE(shown.empty()) << Events().Since() << ReadFile(log);
    // Next starts the run on the progress page, which tells its showing only once the copy goes
    // on; Cancel is the sheet's, where the summary page had it.
    std::string held;
    for (int press = 0; press < 5 && held.empty(); ++press) {
        ClickFromOutside(wizard, PlaceOf(shown, "next"));
        held = WaitForEvent("held", {"\"at\":\"backup copy\""}, 10s);
    }
    ASSERT_FALSE(held.empty()) << Events().Since();
    ClickFromOutside(wizard, PlaceOf(shown, "cancel"));
    ASSERT_FALSE(WaitForEvent("backup wizard run", {"\"done\":0"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("backup", {"\"done\":0"}).empty()) << Events().Since() << ReadFile(log);
    EXPECT_TRUE(WaitForWindowGone(pid, "^Backup$"));
    EXPECT_TRUE(Events().LinesOf("message shown").empty()) << Events().Since();
    EXPECT_TRUE(Events().LinesOf("backup message").empty()) << Events().Since();
    fs::remove(HoldFile("backup copy"));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);

    EXPECT_TRUE(fs::is_empty(backups)) << "no unit folder";
    fs::path catalogUnits;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_))
        if (entry.path().filename() == "BackupUnit.dbf") catalogUnits = entry.path();
    ASSERT_FALSE(catalogUnits.empty());
    EXPECT_EQ(Output("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nprint(len(list(DBF(sys.argv[1], "
                     "ignore_missing_memofile=True))))\" '" + catalogUnits.string() + "' 2>&1"),
              "0\n");
}

TEST_P(CatalogCommandsSchemeTest, OptimizeWithASecondFrameOpenSaysItCannotRun) {
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    const fs::path log = root_ / "optimize.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    // The picture selected: File › New Window opens a second frame on it.
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 40) + " " +
           std::to_string(kFirstCell.y + 30) + " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"one.jpg\""}).empty()) << Events().Since();
    Choose(frame, 'f', 'n');
    ASSERT_TRUE(testing_program::WaitUntil([&] { return Frames(pid).size() == 2; }, 10s)) << ReadFile(log);
    // The second frame painted: it no longer takes the focus from the first.
    const std::vector<std::string> frames = Frames(pid);
    SettledShot(frames[0] == frame ? frames[1] : frames[0]);
    Choose(frame, 'd', 'o');  // Database › Optimize
    // The message comes under the program's name beside the two frames.
    ASSERT_TRUE(testing_program::WaitUntil([&] { return CountWindows(pid, "^Lumvue Pro$") == 1; }, 10s))
        << ReadFile(log);
    SettledShot(NewWindow(pid, frames));
    Output("import -window root " + (fs::current_path() / ("several-frames-message-" + std::to_string(GetParam()) + ".png")).string());
    Output("xdotool key Return");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return CountWindows(pid, "^Lumvue Pro$") == 0; }, 10s));
    EXPECT_EQ(Frames(pid).size(), 2u);
    EXPECT_EQ(ReadFile(log).find("restart"), std::string::npos) << "nothing else ran";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// Database › Embed Catalog Information says that nothing waits to be embedded (the catalog holds no
// information waiting for its files), and Database › Quarantined Plug-ins shows the disabled plug-ins;
// both in the light and the dark scheme.
TEST_P(CatalogCommandsSchemeTest, EmbeddingWithNothingWaitingSaysSoAndTheQuarantineShows) {
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    const fs::path log = root_ / "embed.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();

    Choose(frame, 'd', 'n');  // Database › Embed Catalog Information
    ASSERT_TRUE(testing_program::WaitUntil([&] { return CountWindows(pid, "^Lumvue Pro$") == 1; }, 10s))
        << ReadFile(log);
    SettledShot(FindWindow(pid, "^Lumvue Pro$"));
    Output("import -window root " + (fs::current_path() / ("nothing-to-embed-message-" + std::to_string(GetParam()) + ".png")).string());
    Output("xdotool key Return");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return CountWindows(pid, "^Lumvue Pro$") == 0; }, 10s));

    Choose(frame, 'd', 'q');  // Database › Quarantined Plug-ins
    const std::string quarantine = FindWindow(pid, "^Disabled plug-ins$");
    ASSERT_FALSE(quarantine.empty()) << ReadFile(log);
    SettledShot(quarantine);
    // Bounded: import retries a window that has gone for ever.
    Output("timeout 10 import -window " + quarantine + " " + (fs::current_path() / ("quarantine-dialog-" + std::to_string(GetParam()) + ".png")).string());
    ASSERT_TRUE(CloseWindow(quarantine));

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// Database › Backup: the wizard walked by clicks as a person walks it (welcome, type with its
// Help on topic 4300 of the book, location with a folder added by Browse, summary, progress,
// finish with the set's name) writes a catalog-only unit "LumvueBK_<date>" with its set file
// (decoded by Python) and the catalog's archive (unzip -t) into the chosen folder; a second run
// updates the set (welcome, update, summary, progress, finish) into "LumvueBK_<date>(1)" beside
// it; Database › Restore opens the restore wizard on the set's two units; the catalog records
// both units (dbfread), and the request layer's restore job takes the archive's tables back
// into another catalog, whose pictures dbfread reads; in the light and the dark scheme.
TEST_P(CatalogCommandsSchemeTest, BackupWizardWritesAUnitWhichTheRestoreJobTakesBack) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    for (const char* name : {"one.jpg", "two.jpg"})
        Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / name).string() + "'");
    const fs::path backups = root_ / "home/Backups";
    fs::create_directories(backups);
    const fs::path log = root_ / "backup.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // Pictures is listed and catalogued.
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    const std::string scheme = GetParam() ? "-dark" : "";
    const auto shoot = [&](const std::string& window, const std::string& name) {
        SettledShot(window);
        Output("timeout 10 import -window " + window + " " + (fs::current_path() / (name + scheme + ".png")).string());
    };
    const auto page = [&](int id) { return WaitForEvent("backup wizard page", {"\"page\":" + std::to_string(id)}); };
    const auto place = [](const std::string& shown, const std::string& key) {
        return wxPoint(EventNumber(shown, key + "x"), EventNumber(shown, key + "y"));
    };

    Events().Mark();
    Choose(frame, 'd', 'b');  // Database › Backup
    const std::string wizard = FindWindow(pid, "^Backup$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    std::string shown = page(6015);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    shoot(wizard, "backup-welcome");
    // A click on Next until the next page shows: under load GTK now and then drops a press on a
    // button, which changes nothing.
    const auto nextOn = [&](const std::string& window, int to) {
        std::string came;
        for (int press = 0; press < 5 && came.empty(); ++press) {
            ClickFromOutside(window, place(shown, "next"));
            came = WaitForEvent("backup wizard page", {"\"page\":" + std::to_string(to)}, 10s);
        }
        shown = came;
        return !came.empty();
    };
    const auto next = [&](int to) { return nextOn(wizard, to); };
    ASSERT_TRUE(next(6177)) << Events().Since();
    shoot(wizard, "backup-type");
    // Help opens the backup's topic of the program's book.
    ClickFromOutside(wizard, place(shown, "help"));
    const std::string help = FindWindow(pid, "Backing up the catalog");
    ASSERT_FALSE(help.empty()) << Events().Since() << ReadFile(log);
    SettledShot(help);
    ASSERT_TRUE(CloseWindow(help));
    ASSERT_FALSE(WaitForEvent("backup wizard help", {"\"page\":6177", "\"topic\":4300"}).empty()) << Events().Since();
    ASSERT_TRUE(WaitForWindowGone(pid, "Backing up the catalog"));
    ASSERT_TRUE(next(6179)) << Events().Since();
    ClickFromOutside(wizard, place(shown, "browse"));
    const std::string chooser = FindWindow(pid, "^Choose the folder for the backup$");
    ASSERT_FALSE(chooser.empty()) << ReadFile(log);
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, backups)) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("backup location added", {"\"folder\":\"" + backups.string() + "\""}).empty())
        << Events().Since();
    ASSERT_TRUE(next(6182)) << Events().Since();
    ASSERT_FALSE(WaitForEvent("backup size shown", {"\"text\":\"1 MB\""}).empty()) << Events().Since();
    shoot(wizard, "backup-summary");
    // The progress page runs the backup and moves on to the finish page by itself.
    ASSERT_TRUE(next(6183)) << Events().Since();
    ASSERT_FALSE(WaitForEvent("backup wizard run", {"\"done\":1"}).empty()) << Events().Since() << ReadFile(log);
    shown = WaitForEvent("backup wizard page", {"\"page\":6184", "\"name\":\"Backup set\""});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    shoot(wizard, "backup-finish");
    ClickFromOutside(wizard, place(shown, "next"));  // Finish
    ASSERT_FALSE(WaitForEvent("backup", {"\"done\":1"}).empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(WaitForWindowGone(pid, "^Backup$"));

    // The update of the set just made: the welcome page offers it now.
    Events().Mark();
    Choose(frame, 'd', 'b');
    const std::string again = FindWindow(pid, "^Backup$");
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    shown = WaitForEvent("backup wizard page", {"\"page\":6015", "\"updateEnabled\":1"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(again, place(shown, "update"));
    ASSERT_TRUE(nextOn(again, 6303)) << Events().Since();
    ASSERT_TRUE(nextOn(again, 6182)) << Events().Since();
    ASSERT_TRUE(nextOn(again, 6183)) << Events().Since();
    ASSERT_FALSE(WaitForEvent("backup wizard run", {"\"done\":1"}).empty()) << Events().Since() << ReadFile(log);
    shown = WaitForEvent("backup wizard page", {"\"page\":6184", "\"name\":\"Backup set\""});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(again, place(shown, "next"));
    ASSERT_FALSE(WaitForEvent("backup", {"\"done\":1"}).empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(WaitForWindowGone(pid, "^Backup$"));

    // Database › Restore opens the restore wizard, whose option page lists the set's two units;
    // Escape there ends it with nothing restored.
    Events().Mark();
    Choose(frame, 'd', 'r');
    const std::string restore = FindWindow(pid, "^Restore$");
    ASSERT_FALSE(restore.empty()) << ReadFile(log);
    shown = WaitForEvent("restore wizard page", {"\"page\":6186"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    std::string option;
    for (int press = 0; press < 5 && option.empty(); ++press) {
        ClickFromOutside(restore, place(shown, "next"));
        option = WaitForEvent("restore wizard page", {"\"page\":6187"}, 10s);
    }
    ASSERT_FALSE(option.empty()) << Events().Since();
    EXPECT_EQ(EventNumber(option, "units"), 2) << option;
    EXPECT_EQ(EventNumber(option, "recordedEnabled"), 1) << option;
    EXPECT_EQ(EventNumber(option, "ready"), 1) << option;
    shoot(restore, "restore-option");
    Output("xdotool key --window " + restore + " Escape");
    ASSERT_FALSE(WaitForEvent("restore", {"\"done\":0"}).empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(WaitForWindowGone(pid, "^Restore$"));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);

    std::vector<fs::path> made;
    for (const fs::directory_entry& entry : fs::directory_iterator(backups)) made.push_back(entry.path());
    std::sort(made.begin(), made.end());
    ASSERT_EQ(made.size(), 2u);
    const std::string name = made[0].filename().string();
    EXPECT_EQ(name.rfind("LumvueBK_", 0), 0u) << name;
    EXPECT_EQ(made[1].filename().string(), name + "(1)");
    for (const fs::path& unit : made) {
        const std::string script = "import sys\n"
                                   "data = open(sys.argv[1], 'rb').read()\n"
                                   "lines = dict(l.split('::', 1) for l in data[:-2].decode('utf-16-le').splitlines())\n"
                                   "print(lines['RootFlags'], lines['BackupPath'])\n";
        EXPECT_EQ(Output("/usr/bin/python3 -c \"" + script + "\" '" + (unit / "Lumvue.bkup").string() + "' 2>&1"),
                  "9 " + unit.string() + "\n");
        EXPECT_EQ(Output("unzip -tq '" + (unit / "LumvueDB.zip").string() + "' >/dev/null 2>&1; echo $?"), "0\n");
        EXPECT_FALSE(fs::exists(unit / "Config.dbf")) << "the tables are in the archive";
    }
    // The catalog records the two units.
    fs::path catalogUnits;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_))
        if (entry.path().filename() == "BackupUnit.dbf" && entry.path().string().find("Backups") == std::string::npos)
            catalogUnits = entry.path();
    ASSERT_FALSE(catalogUnits.empty());
    EXPECT_EQ(Output("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nprint(len(list(DBF(sys.argv[1], "
                     "ignore_missing_memofile=True))))\" '" + catalogUnits.string() + "' 2>&1"),
              "2\n");

    // Another catalog restored from the archive's tables and the loose thumbnail tables holds the
    // pictures the program catalogued.
    const fs::path unpacked = root_ / "unpacked";
    fs::create_directories(unpacked);
    Output("unzip -q '" + (made[0] / "LumvueDB.zip").string() + "' -d '" + unpacked.string() + "'");
    for (const fs::directory_entry& entry : fs::directory_iterator(made[0]))
        if (entry.path().extension() != ".zip" && entry.path().extension() != ".bkup")
            fs::copy_file(entry.path(), unpacked / entry.path().filename());
    const fs::path restored = root_ / "restored";
    ResourceModule strings;
    AddCatalogStrings(strings);
    const ResourceModule* saved = GetDefaultResourceModule();
    SetDefaultResourceModule(&strings);
    struct Quiet : CNotificationHandlers {
        int Handle(CNotification*) override { return 1; }
    } handlers;
    {
        RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                            std::chrono::milliseconds(300)}};
        ASSERT_EQ(layer.Start(&handlers), 1);
        {
            CRequestLayerCatalog catalog(layer.Requests(), restored.wstring());
            ASSERT_EQ(catalog.CreateCatalog(restored.wstring()), 513);
            EXPECT_EQ(catalog.RestoreCatalog(unpacked.wstring(), {}), 513);
        }
        layer.Stop();
    }
    SetDefaultResourceModule(saved);
    EXPECT_EQ(CatalogCaptions(restored), "one.jpg|\ntwo.jpg|\n");
}

INSTANTIATE_TEST_SUITE_P(Schemes, CatalogCommandsSchemeTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "dark" : "light"; });

TEST_F(CatalogCommandsProgramTest, ImportedDescriptionsComeBackInTheExportedFile) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    for (const char* name : {"b.jpg", "A.jpg", "c.jpg", "my photo.jpg"})
        Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / name).string() + "'");
    // Made by the shell, quoted and unquoted names, as another program writes them.
    const fs::path made = pictures / "descript.ion";
    Output("printf '%s\\r\\n' 'b.jpg Bee' 'A.jpg Ant' '\"my photo.jpg\" Mine' 'c.jpg Cat' > '" + made.string() + "'");

    const fs::path log = root_ / "descriptions.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();

    Choose(frame, 'd', 'd');  // Database › Import Description
    const std::string open = FindWindow(pid, "^Import Descriptions$");
    ASSERT_FALSE(open.empty()) << ReadFile(log);
    SettledShot(open);
    const std::vector<std::string> before = Windows(pid);
    ASSERT_TRUE(testing_program::AnswerFileChooser(open, made)) << ReadFile(log);
    // The confirmation's OK, once it is on the screen.
    const std::string confirmation = NewWindow(pid, before);
    ASSERT_FALSE(confirmation.empty()) << ReadFile(log);
    SettledShot(confirmation);
    PressKeys(confirmation, "Return");
    const std::string progress = FindWindow(pid, "^Import descriptions$");
    ASSERT_FALSE(progress.empty()) << ReadFile(log);
    // The import has run once its window holds still.
    SettledShot(progress);
    ASSERT_TRUE(CloseWindow(progress));
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(progress); }, 10s, 50ms));

    // The imported file goes; the export writes the captions back from the catalog. The click on
    // the list's empty part reaches the program before the menu's key.
    fs::remove(made);
    Output("xdotool mousemove --window " + frame + " 600 500 click 1");
    const std::vector<std::string> shown = Windows(pid);
    Choose(frame, 'd', 'e');  // Database › Export Description
    const std::string exporting = NewWindow(pid, shown);
    ASSERT_FALSE(exporting.empty()) << ReadFile(log);
    SettledShot(exporting);
    Output("import -window root " + (fs::current_path() / "export-description-dialog.png").string());
    PressKeys(exporting, "Return");  // "descript.ion" in Pictures
    ASSERT_TRUE(testing_program::WaitUntil([&] { return fs::exists(made); }, 10s)) << ReadFile(log);
    const std::string exported = "\"my photo.jpg\" Mine\r\nc.jpg Cat\r\nb.jpg Bee\r\nA.jpg Ant\r\n";
    // Until it is written to its end.
    testing_program::WaitUntil([&] { return Output("cat '" + made.string() + "'") == exported; }, 20s);
    EXPECT_EQ(Output("cat '" + made.string() + "'"), exported);

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    // Each caption reached its own picture's record in the catalog.
    EXPECT_EQ(CatalogCaptions(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default"),
              "A.jpg|Ant\nb.jpg|Bee\nc.jpg|Cat\nmy photo.jpg|Mine\n");
}

// Database › Import Catalogued Discs takes a disc content file into the catalog as a disc, which
// dbfread reads from the catalog's folder roots after the program ended.
TEST_F(CatalogCommandsProgramTest, ImportCataloguedDiscsMakesADiscFromTheMenu) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path file = root_ / "harbour.dcf";
    std::error_code error;
    ASSERT_TRUE(MakeDiscContentFile(file, L"3333-4444", L"Harbour", error)) << error.message();

    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    const fs::path log = root_ / "discs.log";
    pid_t pid = 0;
    const std::string frame = StartOver(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    Choose(frame, 'd', 's');  // Database › Import Catalogued Discs
    const std::string dialog = FindWindow(pid, "^Import Disc Files$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    SettledShot(dialog);
    EXPECT_TRUE(AnswerImportDiscFiles(dialog, file, Events(), [&] { return OtherWindow(pid, "^Import Disc Files$", {}); }));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], encoding='utf-8', ignore_missing_memofile=True): print(r['NAME'].rstrip())\n";
    const std::string roots = Output("/usr/bin/python3 -c \"" + script + "\" '" +
                                     (root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default/FolderRoot.dbf").string() + "' 2>&1");
    EXPECT_NE(roots.find("Harbour\n"), std::string::npos) << roots;
}

}  // namespace
}  // namespace CatalogCommandsProgramTest_cpp
