// Photos coming in through the started program's File › Acquire menu, end to end: a card of 24
// dated photos imported from its folder into dated subfolders, renamed through a template of the
// date taken, backed up, tagged with a caption and two keywords and moved (20 marked, 4 left),
// checked with exiftool and dbfread, then browsed by day in the calendar's events list, whose
// description typed for a day a second start shows; the same import onto a destination that
// fills up part-way keeps every original that did not come in and lists the failures; the
// scanner wizard makes one TIFF of three scans over SANE's test backend; the phone wizard copies a
// phone folder and, a second time, only the photos added since. Shot in the light and the dark
// scheme.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../../../import/tests/TodayText.h"
#include "AcquireProgramSteps.h"
#include "CatalogPictures.h"
#include "DngWriter.h"
#include "ImportDialogSchemeTest.h"
#include "ProgramTesting/ProgramHarness.h"

namespace ImportAcquireProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

// The card's days: ten photos each on the first two (marked), four on the third (left on the card).
struct Day {
    int first, last;
    const char* taken;  // EXIF "yyyy:MM:dd hh:mm:ss" of the day's first photo
};
constexpr Day kDays[] = {{1, 10, "2026:11:30 09:00:00"}, {11, 20, "2026:12:01 10:00:00"}, {21, 24, "2026:12:02 11:00:00"}};
constexpr int kMarked = 20;

std::string CardName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "IMG_%04d.JPG", n);
    return name;
}

// The EXIF date taken of IMG_00nn: its day's, a minute on for each photo before it that day.
std::string Taken(int n) {
    for (const Day& day : kDays)
        if (n >= day.first && n <= day.last) {
            std::string taken = day.taken;
            taken.replace(14, 2, (n - day.first < 10 ? "0" : "") + std::to_string(n - day.first));
            return taken;
        }
    return {};
}

// The same as a name shows it in the browser's formats ("yyyy-MM-dd HH:mm:ss", ":" refused).
std::string TakenName(int n) {
    std::string name = Taken(n);
    for (char& c : name)
        if (c == ':') c = '-';
    return name;
}

// The folder of today's date below `destination`, as organising mode 3 makes it.
fs::path TodayFolder(const fs::path& destination) {
    return destination / TodayText("%Y") / TodayText("%m") / TodayText("%d");
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) found.push_back(it->path());
    return found;
}

class ImportAcquireProgramTest : public SchemeProgramTest<AcquireProgramTest> {
protected:
    ImportAcquireProgramTest() : SchemeProgramTest("import-acquire") {}

    void SetUp() override {
        SchemeProgramTest::SetUp();
        card_ = root_ / "card";
        // The calendar opens on its events list.
        StoreUserDword(kAppKey, L"CalendarViewMode", 0);
    }
    void TearDown() override {
        if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
        SchemeProgramTest::TearDown();
    }

    // The card's DCIM folder: 24 photos of 320x240, each second one a colour of its own, dated
    // by its day a minute apart; IMG_0002 stands on its side (6) and IMG_0003 the other way (8).
    fs::path MakeCard() {
        const fs::path dcim = card_ / "DCIM" / "100TEST";
        fs::create_directories(dcim);
        for (const Day& day : kDays)
            for (int n = day.first; n <= day.last; ++n) {
                const fs::path file = dcim / CardName(n);
                MakePicture(file, "rgb(" + std::to_string(10 * n) + ",120," + std::to_string(250 - 10 * n) + ")",
                            "320x240");
                const std::string taken = Taken(n);
                Output("exiftool -q -overwrite_original -DateTimeOriginal='" + taken + "' '-FileModifyDate=" + taken +
                       "' '" + file.string() + "'");
            }
        Output("exiftool -q -overwrite_original -n -Orientation=6 '" + (dcim / CardName(2)).string() + "'");
        Output("exiftool -q -overwrite_original -n -Orientation=8 '" + (dcim / CardName(3)).string() + "'");
        return dcim;
    }

    // The dialog over the card set up as a person does it for this card: a caption and the
    // keywords "trip" and "beach", the backup box, deleting the originals, subfolders by the
    // files' dates as yyyy\MM\dd, renaming by the date taken through a template made in the
    // templates' editor, and the first two days' 20 photos marked. The boxes that show more rows
    // (organising, renaming) come last, as the places the shown event told stay true until then.
    void SetUpTheImport(const std::string& dialog, const std::string& shown) {
        ASSERT_TRUE(EnterOffline(dialog, shown, "caption", 376, "Sea front")) << Events().Since();
        ASSERT_TRUE(EnterOffline(dialog, shown, "keywords", 358, "trip;beach")) << Events().Since();
        ClickFromOutside(dialog, ShownAt(shown, "backup"));
        ClickFromOutside(dialog, ShownAt(shown, "originals"));
        // Organising on, the mode box three down (nested folders by the files' dates).
        Events().Mark();
        ClickFromOutside(dialog, ShownAt(shown, "organise"));
        ASSERT_FALSE(WaitForEvent("import subfolders listed", {"\"mode\":0"}).empty()) << Events().Since();
        Events().Mark();
        Output("xdotool key Tab Down Down Down");
        const std::string listed = WaitForEvent("import subfolders listed", {"\"mode\":3"});
        ASSERT_FALSE(listed.empty()) << Events().Since();
        EXPECT_NE(listed.find("\"text\":\"yyyy\\\\MM\\\\dd\""), std::string::npos) << listed;
        RenameByTheDateTaken(dialog, "2026-11-30 09-00-00 - IMG_0001.JPG");
        if (HasFatalFailure()) return;
        // Every file marked, then the last four (the third day's, sorted by name) unmarked: the
        // day groups cannot tell the days apart here, as they go by the files' creation times.
        ASSERT_TRUE(MarkAll(dialog, shown, 24)) << Events().Since();
        Events().Mark();
        Output("xdotool key End shift+Left shift+Left shift+Left space");
        ASSERT_FALSE(WaitForEvent("import marks", {"\"count\":" + std::to_string(kMarked)}).empty()) << Events().Since();
    }

    // Renaming on (its mnemonic), then the dialog's default template of the date taken made in
    // the templates' editor as "Taken"; its example names the first listed file `example` (not
    // checked when empty).
    void RenameByTheDateTaken(const std::string& dialog, const std::string& example) {
        Events().Mark();
        PressKeys(dialog, "alt+n");
        const std::string on = WaitForEvent("import rename shown", {"\"on\":true"});
        ASSERT_FALSE(on.empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, wxPoint(EventNumber(on, "templatesX"), EventNumber(on, "templatesY")));
        const std::string editor = FindWindow(Pid(), "^Rename Templates$");
        ASSERT_FALSE(editor.empty()) << Events().Since();
        const std::string opened = WaitForEvent("rename templates editor shown");
        ASSERT_FALSE(opened.empty()) << Events().Since();
        ClickFromOutside(editor, wxPoint(EventNumber(opened, "newX"), EventNumber(opened, "newY")));
        const std::string name = FindWindow(Pid(), "^New Template$");
        ASSERT_FALSE(name.empty()) << Events().Since();
        TypeText(name, "Taken");
        PressKeys(name, "Return");
        ASSERT_TRUE(WaitForWindowGone(Pid(), "^New Template$")) << Events().Since();
        Events().Mark();
        TypeText(editor, "<Image:Date/time original> - *");
        PressKeys(editor, "Return");
        const std::string chosen = WaitForEvent("import rename shown", {"\"selected\":\"Taken\""});
        ASSERT_FALSE(chosen.empty()) << Events().Since();
        // The example names the first file by its date taken.
        if (!example.empty()) {
            EXPECT_NE(chosen.find("\"preview\":\"" + example + "\""), std::string::npos) << chosen;
        }
    }

    // The program started with `destination` and `backup` last in their boxes' histories, and
    // its import dialog over the card's `dcim` set up as SetUpTheImport does: the dialog, with its
    // shown event in `shown`; the program's process in `pid_`.
    std::string OpenTheCardImport(const fs::path& dcim, const fs::path& destination, const fs::path& backup,
                                  std::string& shown) {
        EXPECT_TRUE(StoreDestination(destination));
        fs::create_directories(backup);
        EXPECT_TRUE(SaveFolderHistory(kAppKey, kBackupHistoryValue,
                                      {CPidl(GetItemIdListFromPath(backup.wstring().c_str()), FALSE)}));
        registry::CloseHives();
        const std::string dialog = StartAndImportFromFolder(log_, dcim, 24, pid_, shown);
        if (dialog.empty()) {
            ADD_FAILURE() << ReadFile(log_);
            return {};
        }
        SetUpTheImport(dialog, shown);
        return dialog;
    }

    pid_t Pid() const { return pid_; }

    fs::path card_, mounted_;
    pid_t pid_ = -1;
};

TEST_P(ImportAcquireProgramTest, TheCardComesInByDateRenamedBackedUpTaggedAndMoved) {
    const fs::path dcim = MakeCard();
    const fs::path destination = root_ / "imported", backup = root_ / "backup";
    std::string shown;
    const std::string dialog = OpenTheCardImport(dcim, destination, backup, shown);
    if (HasFatalFailure()) return;
    const pid_t pid = pid_;
    // These settings saved as the preset "Card" with the save button's name dialog.
    // The save button stands where the last report of the presets' row put it.
    std::string presets;
    for (const std::string& line : Events().Lines())
        if (line.find("\"event\":\"import presets\"") != std::string::npos) presets = line;
    ASSERT_FALSE(presets.empty()) << Events().Since();
    Events().Mark();
    ClickFromOutside(dialog, wxPoint(EventNumber(presets, "import_save_x"), EventNumber(presets, "import_save_y")));
    const std::string presetName = FindWindow(pid, "^Save Preset$");
    ASSERT_FALSE(presetName.empty()) << Events().Since();
    TypeText(presetName, "Card");
    PressKeys(presetName, "Return");
    ASSERT_FALSE(WaitForEvent("import presets", {"{\"text\":\"Card\",\"data\":0}]", "\"import_selected\":1"}).empty())
        << Events().Since();
    Keep(dialog, "import-acquire-dialog-" + Scheme() + ".png");

    // Import, held after its first photo: the compact window minimises into the status bar's
    // import pane and comes back from a click on it, still running.
    const std::string window =
        ImportHeldMinimisedAndRestored(pid, dialog, shown, kMarked, "import-acquire-progress-" + Scheme() + ".png");
    ASSERT_FALSE(window.empty()) << ReadFile(log_);
    // Let go, the import ends; its Browse button lists the imported photos in the frame.
    Events().Mark();
    fs::remove(HoldFile("import"));
    ASSERT_FALSE(WaitForEvent("import finished", {"\"cancelled\":0", "\"errors\":0"}, 120s).empty())
        << Events().Since() << ReadFile(log_);
    const std::string done = WaitForEvent("import window done");
    ASSERT_FALSE(done.empty()) << Events().Since();
    Keep(window, "import-acquire-done-" + Scheme() + ".png");
    Events().Mark();
    ClickFromOutside(window, ShownAt(done, "minimise"));
    const std::string browsed = WaitForEvent("listing complete", {"\"count\":" + std::to_string(kMarked)});
    EXPECT_NE(browsed.find(TodayFolder(destination).string()), std::string::npos) << Events().Since();
    EXPECT_TRUE(WaitForWindowGone(pid, "^Import")) << Events().Since();

    // View › Calendar: the events list shows the two imported days; a click on the first lists
    // its ten photos, and a description typed for it is kept in the catalog.
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty());
    Events().Mark();
    ShowCalendar(frame, Events());
    std::string rows = WaitForEvent("events list rows", {"\"day\":\"2026-11-30\"", "\"day\":\"2026-12-1\""});
    ASSERT_FALSE(rows.empty()) << Events().Since();
    const size_t first = rows.find("\"day\":\"2026-11-30\"");
    const std::string card = rows.substr(first, rows.find('}', first) - first);
    Events().Mark();
    Output("xdotool mousemove " + std::to_string(EventNumber(card, "x")) + " " + std::to_string(EventNumber(card, "y")) +
           " click 1");
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":10"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("events list rows", {"\"selected\":true"}).empty()) << Events().Since();
    Output("xdotool key Return");
    ASSERT_FALSE(WaitForEvent("events list editing", {"\"day\":30"}).empty()) << Events().Since();
    Output("xdotool key ctrl+a");
    TypeText(frame, "Sea front walk");
    Events().Mark();
    Output("xdotool key Return");
    ASSERT_FALSE(WaitForEvent("events list edited", {"\"cancelled\":0", "\"saved\":1"}).empty()) << Events().Since();
    Keep(frame, "import-acquire-calendar-" + Scheme() + ".png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);

    // A second start shows the calendar again, in its mode, with the description.
    Events().Mark();
    const pid_t again = Start({}, log_);
    const std::string second = FindFrame(again);
    ASSERT_FALSE(second.empty()) << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("events list rows", {"\"description\":\"Sea front walk\""}).empty())
        << Events().Lines().size() << "\n" << Events().Since() << ReadFile(log_);
    Keep(second, "import-acquire-calendar-again-" + Scheme() + ".png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(again), 0) << ReadFile(log_);

    // Each marked photo under its day, named by its date taken, with the caption and both
    // keywords as exiftool reads them.
    std::set<std::string> imported;
    for (const fs::path& file : FilesIn(destination)) imported.insert(fs::relative(file, destination).string());
    EXPECT_EQ(imported.size(), size_t(kMarked)) << testing::PrintToString(imported);
    for (const Day& day : kDays)
        for (int n = day.first; n <= day.last && n <= kMarked; ++n) {
            SCOPED_TRACE(CardName(n));
            // The subfolders go by the files' creation times, which a plain folder of the test
            // cannot set: today's. The name is the date taken in the browser's formats.
            const std::string found = (TodayFolder(destination) / (TakenName(n) + " - " + CardName(n))).string();
            ASSERT_TRUE(fs::exists(found)) << testing::PrintToString(imported);
            const std::string tags =
                Output("exiftool -s -s -s -IPTC:Caption-Abstract -IPTC:Keywords '" + found + "'");
            EXPECT_NE(tags.find("Sea front"), std::string::npos) << tags;
            EXPECT_NE(tags.find("trip"), std::string::npos) << tags;
            EXPECT_NE(tags.find("beach"), std::string::npos) << tags;
            if (n == 2 || n == 3) {
                // Turned upright: no orientation left to apply, and its sides swapped.
                EXPECT_EQ(Output("exiftool -s -s -s -n -Orientation '" + found + "'"), "1\n");
                EXPECT_EQ(Output("exiftool -s -s -s -ImageSize '" + found + "'"), "240x320\n");
            }
        }
    // The backups are every marked photo, read-only.
    const std::vector<fs::path> backups = FilesIn(backup);
    EXPECT_EQ(backups.size(), size_t(kMarked));
    for (const fs::path& file : backups) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0222, 0u) << file;
    }
    // The preset "Card" as the presets' second reader reads it: these folders, the organising
    // pattern and the template.
    const std::string stored = StoredPresets();
    EXPECT_NE(stored.find("name=Card\n  destination=" + destination.string() + "\n  backup=" + backup.string() +
                          "\n  subfolder=yyyy\\MM\\dd\n  template=Taken\n"),
              std::string::npos)
        << stored;
    // The 20 marked originals went; the 4 of the third day stay.
    std::set<std::string> left;
    for (const fs::path& file : FilesIn(dcim)) left.insert(file.filename().string());
    EXPECT_EQ(left, (std::set<std::string>{CardName(21), CardName(22), CardName(23), CardName(24)}));
    // The catalog holds every imported photo.
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") == "0\n") {
        const std::string names = CatalogPictures(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
        for (const std::string& file : imported)
            EXPECT_NE(names.find(fs::path(file).filename().string()), std::string::npos) << file << "\n" << names;
    }
}

// A destination that fills up part-way (a small tmpfs mounted for the test): what came in stays,
// every original whose copy did not come in whole stays on the card, and the error dialog comes.
TEST_P(ImportAcquireProgramTest, ADestinationThatFillsUpKeepsTheOriginalsNotImported) {
    const fs::path dcim = MakeCard();
    const fs::path destination = root_ / "small";
    fs::create_directories(destination);
    // Room for a few of the photos and their folders, not for twenty.
    if (::mount("tmpfs", destination.c_str(), "tmpfs", 0, "size=40k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    mounted_ = destination;
    const fs::path backup = root_ / "backup";
    std::string shown;
    const std::string dialog = OpenTheCardImport(dcim, destination, backup, shown);
    if (HasFatalFailure()) return;
    const pid_t pid = pid_;
    Events().Mark();
    ClickFromOutside(dialog, ShownAt(shown, "import"));
    const std::string finished = WaitForEvent("import finished", {}, 120s);
    ASSERT_FALSE(finished.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_GT(EventNumber(finished, "errors"), 0) << finished;
    const std::string errors = FindWindow(pid, "^Import Errors$");
    ASSERT_FALSE(errors.empty()) << Events().Since();
    Keep(errors, "import-acquire-errors-" + Scheme() + ".png");

    // Every marked photo is either whole at the destination (and gone from the card) or still on
    // the card; none is lost, and some did not fit.
    std::set<std::string> arrived;
    for (const fs::path& file : FilesIn(destination)) {
        const std::string name = file.filename().string();
        const size_t dash = name.rfind(" - ");
        if (dash == std::string::npos) continue;
        // A whole copy reads as a JPEG to the end.
        if (Output("exiftool -s -s -s -Error -Warning '" + file.string() + "'").empty())
            arrived.insert(name.substr(dash + 3));
    }
    std::set<std::string> left;
    for (const fs::path& file : FilesIn(dcim)) left.insert(file.filename().string());
    EXPECT_LT(arrived.size(), size_t(kMarked)) << "the file system was meant to fill up";
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(CardName(n));
        EXPECT_TRUE(arrived.count(CardName(n)) || left.count(CardName(n)));
        if (n > kMarked) {
            EXPECT_TRUE(left.count(CardName(n)));
        }
    }
    EXPECT_TRUE(CloseWindow(errors));
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The phone wizard twice over a phone folder of ten photos in two subfolders: the first run copies
// the ten, the second, after two photos were added, only those two; the destination then holds 12.
TEST_P(ImportAcquireProgramTest, ThePhoneWizardCopiesOnlyTheNewPhotosTheSecondTime) {
    const fs::path phone = root_ / "phone", destination = root_ / "pictures" / "phone";
    for (int i = 0; i < 10; ++i) {
        const fs::path folder = phone / (i < 5 ? "Camera" : "Screenshots");
        fs::create_directories(folder);
        MakePicture(folder / ("P" + std::to_string(i) + ".jpg"), "rgb(" + std::to_string(20 * i) + ",80,160)", "160x120");
    }
    StorePhone(phone, destination);

    // Finish: the frame lists the run's dated folder, which keeps the phone's subfolders.
    const auto copyWithTheWizard = [&](int copied, const std::string& name) {
        Events().Mark();
        const pid_t pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        CopyFromPhone(pid, frame, copied, destination, "import-acquire-phone-" + name + "-" + Scheme() + ".png");
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    };
    copyWithTheWizard(10, "first");
    if (HasFatalFailure()) return;
    EXPECT_EQ(FilesIn(destination).size(), 10u);
    MakePicture(phone / "Camera" / "P10.jpg", "#d0d020", "160x120");
    MakePicture(phone / "Screenshots" / "P11.jpg", "#20d0d0", "160x120");
    copyWithTheWizard(2, "second");
    if (HasFatalFailure()) return;
    EXPECT_EQ(FilesIn(destination).size(), 12u);
}

// The scanner wizard over SANE's test backend in multi-page mode: three scans become the pages of
// one TIFF (as tiffinfo reads it), and Finish makes the frame show it.
TEST_P(ImportAcquireProgramTest, ThreeScansBecomeOneTiffOfThreePages) {
    const fs::path pictures = root_ / "scans";
    std::string frame, wizard, scanner;
    const pid_t pid = StartAtTheScanner(pictures, log_, frame, wizard, scanner);
    if (HasFatalFailure()) return;
    for (const int count : {1, 2, 3}) {
        Scan(scanner, 0, count);
        if (HasFatalFailure()) return;
    }
    Events().Mark();
    PressKeys(scanner, "alt+c");
    ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":205", "\"next\":true"}).empty()) << Events().Since();
    Keep(wizard, "import-acquire-scan-pages-" + Scheme() + ".png");
    FinishScanWizard(wizard, "Scan 001.tif");
    if (HasFatalFailure()) return;
    Keep(frame, "import-acquire-scan-frame-" + Scheme() + ".png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    // One file of three pages, as libtiff's own tool reads it.
    const fs::path tiff = pictures / "Scan 001.tif";
    ASSERT_TRUE(fs::exists(tiff)) << testing::PrintToString(FilesIn(pictures));
    const std::string info = Output("tiffinfo '" + tiff.string() + "' 2>&1");
    // Each page's heading; the EXIF directory within the first page is listed as a directory too.
    size_t pages = 0;
    for (size_t at = info.find("=== TIFF directory "); at != std::string::npos;
         at = info.find("=== TIFF directory ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u) << info;
}

// A card of two RAW+JPEG pairs (the RAW codec tests' DNG), each RAW with its ".xmp" sidecar, and
// a movie with its ".thm" thumbnail, imported with the default template of the date taken: each
// pair comes in under one name, made of its RAW's date taken, and each sidecar and thumbnail
// beside its file under that file's new name, whole.
TEST_P(ImportAcquireProgramTest, PairsAndSidecarsComeInWithTheirFilesUnderOneName) {
    const fs::path dcim = card_ / "DCIM" / "101PAIR", destination = root_ / "imported";
    fs::create_directories(dcim);
    const char* const taken[] = {"2026:11:30 08:00:00", "2026:11:30 08:01:00"};
    for (int i = 0; i < 2; ++i) {
        const std::string stem = (dcim / ("IMG_010" + std::to_string(i + 1))).string();
        SyntheticDngDescription raw;
        raw.model = "Pair Camera";
        ASSERT_TRUE(WriteBayerDng(stem + ".DNG", raw));
        MakePicture(stem + ".JPG", i ? "#2060d0" : "#d06020", "320x240");
        Output(std::string("exiftool -q -overwrite_original -DateTimeOriginal='") + taken[i] + "' '" + stem + ".DNG' '" +
               stem + ".JPG'");
        Output("exiftool -q -XMP-xmp:Rating=4 '-XMP-dc:Title=Pair " + std::to_string(i + 1) + "' '" + stem + ".xmp'");
    }
    Output("gst-launch-1.0 -q videotestsrc num-buffers=5 ! video/x-raw,width=64,height=48 ! jpegenc ! qtmux ! "
           "filesink location='" + (dcim / "MVI_0103.MOV").string() + "'");
    // The thumbnail is a JPEG under the camera's extension, which ImageMagick does not know.
    MakePicture(root_ / "thumbnail.jpg", "#20a020", "160x120");
    fs::rename(root_ / "thumbnail.jpg", dcim / "MVI_0103.THM");
    std::set<std::string> sources;
    for (const fs::path& file : FilesIn(dcim)) sources.insert(file.filename().string());
    ASSERT_EQ(sources.size(), 8u) << testing::PrintToString(sources);
    ASSERT_TRUE(StoreDestination(destination));

    pid_t pid = 0;
    std::string shown;
    const std::string dialog = StartAndImportFromFolder(log_, dcim, 5, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    pid_ = pid;
    RenameByTheDateTaken(dialog, "");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(MarkAll(dialog, shown, 5)) << Events().Since();
    // Once the marks' repaint (Import enabled) has reached the screen.
    SettledShot(dialog);
    Keep(dialog, "import-acquire-pairs-" + Scheme() + ".png");
    ASSERT_TRUE(PressImport(dialog, shown)) << Events().Since() << ReadFile(log_);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);

    std::set<std::string> imported;
    for (const fs::path& file : FilesIn(destination)) imported.insert(fs::relative(file, destination).string());
    EXPECT_EQ(imported.size(), sources.size()) << testing::PrintToString(imported);
    // Each pair under the name its RAW, imported first, was given by the RAW's own date taken; its
    // sidecar beside it, whole, as exiftool reads it.
    const char* const named[] = {"2026-11-30 08-00-00 - IMG_0101", "2026-11-30 08-01-00 - IMG_0102"};
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const std::string raw = "IMG_010" + std::to_string(i) + ".DNG";
        std::string stem;
        for (const std::string& name : imported)
            if (name.ends_with(raw)) stem = name.substr(0, name.size() - 4);
        ASSERT_FALSE(stem.empty()) << testing::PrintToString(imported);
        EXPECT_EQ(fs::path(stem).filename().string(), named[i - 1]) << testing::PrintToString(imported);
        EXPECT_TRUE(imported.count(stem + ".JPG")) << testing::PrintToString(imported);
        EXPECT_EQ(Output("exiftool -s -s -s -Title -Rating '" + (destination / (stem + ".xmp")).string() + "'"),
                  "Pair " + std::to_string(i) + "\n4\n");
    }
    // The pairs' JPEGs are in the catalog under their new names.
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") == "0\n") {
        const std::string names = CatalogPictures(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
        for (const std::string& name : imported)
            // The reader trims the catalog's padded names on both sides.
            if (name.ends_with(".JPG")) {
                EXPECT_NE(names.find(name.substr(name.find_first_not_of(' '))), std::string::npos)
                    << name << "\n" << names;
            }
    }
    // The movie and its thumbnail under one name.
    std::string movie, thumbnail;
    for (const std::string& name : imported) {
        if (name.ends_with("MVI_0103.MOV")) movie = name.substr(0, name.size() - 4);
        if (name.ends_with("MVI_0103.THM")) thumbnail = name.substr(0, name.size() - 4);
    }
    EXPECT_FALSE(movie.empty()) << testing::PrintToString(imported);
    EXPECT_EQ(movie, thumbnail) << testing::PrintToString(imported);
    EXPECT_EQ(Output("exiftool -s -s -s -ImageSize '" + (destination / (thumbnail + ".THM")).string() + "'"),
              "160x120\n");
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImportAcquireProgramTest, testing::Values(0, 2), SchemeName);

}  // namespace
}  // namespace ImportAcquireProgramTest_cpp
