// Manage mode as a new user meets it, in the started program over a Pictures folder of real
// camera-like JPEGs (encoded by cjpeg, dated by exiftool) with a sub-folder
// "Trip": the thumbnails show, Return opens the folder and BackSpace comes back, a rating key
// rates the picture in the catalog (read after exit by Debian's dbfread), Return opens the viewer
// and Escape brings the browser back, File › Exit ends the program and stores its placement, and the
// next start shows the same folder with the rating kept.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace ManageModeProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr int kPictures = 12;
// Rows of cells: the picture, its date and rating lines, and the name below.
constexpr int kRowPitch = 164;
constexpr int kLastShownPicture = 11;  // the last cell above the list's bottom edge

// The catalog's asset records as dbfread reads them: name and rating per line.
std::string CatalogRatings(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['RATING']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

// A 1600 × 1200 JPEG of a gradient between two colours, encoded by cjpeg from a generated pattern.
void WriteJpeg(const fs::path& file, const std::string& from, const std::string& to) {
    Output("convert -size 1600x1200 'gradient:" + from + "-" + to + "' ppm:- | cjpeg -quality 85 -outfile '" +
           file.string() + "'");
}

class ManageModeProgramTest : public LumvueProgramTest {
protected:
    ManageModeProgramTest() : LumvueProgramTest("manage-mode") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        StoreQuietNormalStart(kAppKey);
        StoreStartInLastDir();
        const fs::path pictures = root_ / "pictures";
        for (int n = 1; n <= kPictures; ++n) {
            const std::string name = (n < 10 ? "0" : "") + std::to_string(n) + ".jpg";
            WriteJpeg(pictures / name, "#e02020", "#901010");
            Output("exiftool -q -overwrite_original '-DateTimeOriginal=2024:05:" + std::string(n < 10 ? "0" : "") +
                   std::to_string(n) + " 10:1" + std::to_string(n % 10) + ":00' " + (n == 5 ? "-XMP:Rating=4 '" : "'") +
                   (pictures / name).string() + "'");
        }
        fs::create_directories(pictures / "Trip");
        for (const char* name : {"t1.jpg", "t2.jpg", "t3.jpg"}) WriteJpeg(pictures / "Trip" / name, "#20c020", "#106010");
    }
    // The window of the browser once its first picture's thumbnail shows.
    std::string StartWithThumbnails() {
        pid_ = Start({}, log_);
        const std::string frame = FindFrame(pid_);
        if (frame.empty()) return {};
        if (WaitFor([&] { return Red(Cell(frame, 1)) && Red(Cell(frame, kLastShownPicture)); }, 20s)) return frame;
        KeepShot(frame, "no-thumbnails.png");
        return {};
    }
    wxColour Cell(const std::string& window, int cell) {
        const int columns = 4;  // beside the frame's panes at 1024 pixels
        return looks::PixelAt(Shot(window), kFirstCell.x + kCellPitch * (cell % columns) + 50,
                              kFirstCell.y + kRowPitch * (cell / columns) + 37);
    }
    // A click on a cell, done once the list has selected the item `name` there.
    void ClickCell(const std::string& window, int cell, const std::string& name) {
        events_.Mark();
        Output("xdotool mousemove --window " + window + " " + std::to_string(kFirstCell.x + kCellPitch * (cell % 4) + 50) +
               " " + std::to_string(kFirstCell.y + kRowPitch * (cell / 4) + 37) + " click 1");
        EXPECT_FALSE(events_.WaitFor("selection changed", {"\"focused\":\"" + name + "\""}).empty()) << events_.Since();
    }
    // How many pixels of text one line of a cell's caption holds: line 0 the name, 1 the date, 2 the
    // rating.
    int CaptionInk(const std::string& window, int cell, int line) {
        const wxImage shot = Shot(window);
        const int left = kFirstCell.x + kCellPitch * (cell % 4), top = kFirstCell.y + kRowPitch * (cell / 4) + 84 + 20 * line;
        int ink = 0;
        for (int y = top; y < top + 14; ++y)
            for (int x = left; x < left + kCellPitch - 10; ++x)
                if (shot.GetRed(x, y) > 170 && shot.GetGreen(x, y) > 170 && shot.GetBlue(x, y) > 170) ++ink;
        return ink;
    }
    // A point of the cell beside its picture wears the selection's colour, else the list's.
    static bool Selected(const wxImage& shot, int cell) {
        const wxColour beside = looks::PixelAt(shot, kFirstCell.x + kCellPitch * (cell % 4) - 3,
                                               kFirstCell.y + kRowPitch * (cell / 4) + 30);
        const wxColour empty = looks::PixelAt(shot, kFirstCell.x + 4 * kCellPitch + 20, kFirstCell.y + 30);  // right of the cells
        return std::abs(beside.Red() - empty.Red()) + std::abs(beside.Green() - empty.Green()) +
                   std::abs(beside.Blue() - empty.Blue()) > 60;
    }
    static bool Red(const wxColour& c) { return c.Red() > 120 && c.Green() < 80 && c.Blue() < 80; }
    static bool Green(const wxColour& c) { return c.Green() > 90 && c.Red() < 80 && c.Blue() < 80; }
    static bool Blue(const wxColour& c) { return c.Blue() > 120 && c.Red() < 80 && c.Green() < 80; }
    // The next start shows the folder shown last (the view filter keeps its selection).
    void StoreStartInLastDir() { StoreUserDword(kAppKey, L"StartInLastDir", 1); }
    static bool IsMapped(const std::string& window) {
        return Output("xwininfo -id " + window + " 2>/dev/null").find("Map State: IsViewable") != std::string::npos;
    }
    // A key to the window's focused control; the list takes its keys in their order, and each
    // step waits for what its keys bring.
    void Key(const std::string& window, const std::string& key) {
        Output("timeout 5 xdotool windowfocus --sync " + window + " key " + key);
    }
    void KeepShot(const std::string& window, const std::string& name) {
        Shot(window, name);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / ("manage-mode-" + name),
                      fs::copy_options::overwrite_existing, ignored);
    }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds within = 10s) {
        return testing_program::WaitUntil(done, within, 100ms);
    }
    std::vector<uint8_t> StoredPlacement() {
        registry::CloseHives();
        HKEY key = nullptr;
        std::vector<uint8_t> bytes(64);
        DWORD size = DWORD(bytes.size()), type = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        if (RegQueryValueExW(key, L"ModeWndPos", nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) size = 0;
        RegCloseKey(key);
        bytes.resize(size);
        return bytes;
    }

    // The "name|date|rating" lines a listing of the folder must give: the folders first, then the
    // files, each in the order ls gives them, dated as exiftool reads them (else as the file is),
    // rated as given.
    static std::string ExpectedListing(const fs::path& folder, const std::map<std::string, int>& ratings) {
        std::string folders, files;
        std::istringstream names(Output("cd '" + folder.string() + "' && LC_ALL=C ls"));
        for (std::string name; std::getline(names, name);) {
            if (fs::is_directory(folder / name)) {
                folders += name + "/||0\n";
                continue;
            }
            const auto rated = ratings.find(name);
            files += name + "|" + ExpectedDateTaken(folder / name) + "|" +
                     std::to_string(rated == ratings.end() ? 0 : rated->second) + "\n";
        }
        return folders + files;
    }
    static std::string CellPoint(int cell) {
        return std::to_string(kFirstCell.x + kCellPitch * (cell % 4) + 50) + " " +
               std::to_string(kFirstCell.y + kRowPitch * (cell / 4) + 37);
    }
    // The whole screen, where the popups and tips show over the frame.
    void KeepScreen(const std::string& name) {
        std::error_code ignored;
        Output("import -window root '" + (fs::current_path(ignored) / ("manage-mode-" + name)).string() + "'");
    }

    fs::path log_;
    TestEventLog events_{fs::path()};  // the program's test event log
    pid_t pid_ = 0;
};

}  // namespace

// Nothing clicked after the start: the keys reach the file list at once, so Right moves the
// selection from the first item (the folder) to the first picture. The window gets the keyboard as
// it maps, as a window manager gives it, and never again; the test event log tells the selection.
TEST_F(ManageModeProgramTest, TheKeysReachTheFileListWithoutAClick) {
    pid_ = Start({}, log_);
    const std::string frame = FindFrame(pid_);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Output("timeout 5 xdotool windowfocus --sync " + frame);
    ASSERT_TRUE(WaitFor([&] { return Red(Cell(frame, 1)) && Red(Cell(frame, kLastShownPicture)); }, 20s));
    EXPECT_FALSE(events_.WaitFor("first screen painted").empty()) << events_.Since();
    const std::pair<int, const char*> steps[] = {{1, "01.jpg"}, {2, "02.jpg"}};
    for (const auto& [cell, name] : steps) {
        Output("xdotool key Right");
        EXPECT_TRUE(WaitFor([&, cell = cell] { return Selected(Shot(frame), cell) && !Selected(Shot(frame), cell - 1); }))
            << "Right moved the selection to " << name;
        EXPECT_FALSE(events_.WaitFor("selection changed", {std::string("\"count\":1,\"focused\":\"") + name + "\"}"}).empty())
            << events_.Since();
    }
    KeepShot(frame, "first-keys.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
}

TEST_F(ManageModeProgramTest, BrowseSelectRateOpenWatchQuitAndTheNextStartKeepsRatingAndFolder) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path pictures = root_ / "pictures";
    const std::string frame = StartWithThumbnails();
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);

    // Start: the listing holds what ls and exiftool say, the folder first, and the rating that
    // exiftool embedded; then every visible cell is painted with its thumbnail.
    const std::string listing = events_.WaitFor("listing complete", {"\"folder\":\"" + pictures.string() + "\""});
    ASSERT_FALSE(listing.empty()) << events_.Since();
    EXPECT_EQ(events_.ListedItems(listing), ExpectedListing(pictures, {{"05.jpg", 4}}));
    EXPECT_FALSE(events_.WaitFor("first screen painted", {"\"first\":\"Trip\""}).empty()) << events_.Since();
    KeepShot(frame, "start.png");
    // The path, the folder's date under it and the status bar's date name this run's folder.
    const std::vector<wxRect> ofThisRun = {kPathBoxText, wxRect(kFirstCell.x, kFirstCell.y + 104, kCellPitch, 16),
                                           wxRect(0, 678, 1024, 22)};
    const double differing = WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/manage-mode-start.png", 400, ofThisRun);
    EXPECT_GE(differing, 0) << "the reference";
    EXPECT_LT(differing, 400);
    // A new installation shows the date line under each picture, and no rating on an unrated one.
    EXPECT_GT(CaptionInk(frame, 1, 0), 20) << "the name under the picture";
    EXPECT_GT(CaptionInk(frame, 1, 1), 20) << "the date line";
    EXPECT_EQ(CaptionInk(frame, 1, 2), 0) << "no rating line before rating";
    EXPECT_GT(CaptionInk(frame, 5, 2), 5) << "the rating exiftool embedded";

    // Browse: a click into the list, then Home goes to the folder, which comes first; Return lists
    // its three pictures and BackSpace comes back to Pictures with the folder selected.
    ClickCell(frame, 3, "03.jpg");
    events_.Mark();
    Key(frame, "Home");
    EXPECT_FALSE(events_.WaitFor("selection changed", {"\"focused\":\"Trip\""}).empty()) << events_.Since();
    events_.Mark();
    Key(frame, "Return");
    EXPECT_FALSE(events_.WaitFor("listing complete", {"\"folder\":\"" + (pictures / "Trip").string() + "\"", "\"count\":3"})
                     .empty()) << events_.Since();
    EXPECT_TRUE(WaitFor([&] { return Green(Cell(frame, 0)) && Green(Cell(frame, 2)); })) << "Trip's pictures";
    EXPECT_FALSE(Green(Cell(frame, 3))) << "only three pictures in Trip";
    events_.Mark();
    Key(frame, "BackSpace");
    EXPECT_FALSE(events_.WaitFor("selection changed", {"\"count\":1,\"focused\":\"Trip\""}).empty()) << events_.Since();
    EXPECT_TRUE(WaitFor([&] { return Red(Cell(frame, 1)) && Red(Cell(frame, kLastShownPicture)); })) << "Pictures again";
    EXPECT_TRUE(WaitFor([&] { return Selected(Shot(frame), 0); })) << "Trip selected";

    // Select: Ctrl+A takes the folder and the twelve pictures; Right takes the next one alone and
    // Shift+Right one more.
    const std::pair<std::string, std::string> selections[] = {
        {"ctrl+a", "\"count\":13"}, {"Right", "\"count\":1,\"focused\":\"01.jpg\""}, {"shift+Right", "\"count\":2"}};
    for (const auto& [key, told] : selections) {
        events_.Mark();
        Key(frame, key);
        EXPECT_FALSE(events_.WaitFor("selection changed", {told}).empty()) << key << ":\n" << events_.Since();
    }
    // A right click on a picture opens the pictures' popup, which Escape closes.
    events_.Mark();
    Output("xdotool mousemove --window " + frame + " " + CellPoint(3) + " click 3");
    EXPECT_FALSE(events_.WaitFor("menu shown", {"\"menu\":410,\"submenu\":0"}).empty()) << events_.Since();
    KeepScreen("popup.png");
    Output("xdotool key Escape");
    EXPECT_FALSE(events_.WaitFor("menu closed", {"\"menu\":410"}).empty()) << events_.Since();
    // The pointer resting on a thumbnail opens its tip, which goes when the pointer leaves (the
    // tip is one window the list shows again for each item, so it is followed by its events).
    events_.Mark();
    Output("xdotool mousemove --window " + frame + " " + CellPoint(6));
    EXPECT_FALSE(events_.WaitFor("tip shown", {"\"item\":\"06.jpg\""}).empty()) << "the tip of 06.jpg\n" << events_.Since();
    KeepScreen("resting.png");
    events_.Mark();
    Output("xdotool mousemove --window " + frame + " 5 5");
    EXPECT_FALSE(events_.WaitFor("tip hidden").empty()) << "the tip closed\n" << events_.Since();

    // Rate: the first picture alone selected, then Ctrl+3.
    events_.Mark();
    Key(frame, "Home");
    Key(frame, "Right");
    EXPECT_FALSE(events_.WaitFor("selection changed", {"\"count\":1,\"focused\":\"01.jpg\""}).empty()) << events_.Since();

    events_.Mark();
    Key(frame, "ctrl+3");
    EXPECT_FALSE(events_.WaitFor("rating written", {R"("item":"01.jpg","value":3})"}).empty()) << events_.Since();
    EXPECT_TRUE(WaitFor([&] { return CaptionInk(frame, 1, 2) > 5; })) << "the rating line";
    KeepShot(frame, "rated.png");

    // Open: Return shows the picture in the viewer at its place among the twelve pictures (the
    // folder is not viewed), and the viewer takes the browser's place.
    events_.Mark();
    Key(frame, "Return");
    EXPECT_FALSE(events_.WaitFor("viewer opened", {R"("item":"01.jpg","position":0,"count":12})"}).empty())
        << events_.Since();
    const std::string viewer = FindWindow(pid_, "^01\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    EXPECT_TRUE(WaitFor([&] { return IsMapped(viewer) && !IsMapped(frame); })) << ReadFile(log_);
    EXPECT_FALSE(events_.WaitFor("image painted", {"\"item\":\"01.jpg\""}).empty()) << events_.Since();
    KeepShot(viewer, "viewer.png");

    // Back: the mode bar's manage button gives the browser back with the picture still selected.
    events_.Mark();
    Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(0) + " click 1");
    EXPECT_FALSE(events_.WaitFor("mode switched", {"\"to\":\"manage\""}).empty()) << events_.Since();
    EXPECT_TRUE(WaitFor([&] { return IsMapped(frame) && !IsMapped(viewer); })) << ReadFile(log_);
    EXPECT_TRUE(WaitFor([&] {
        const wxImage shot = Shot(frame);
        return Red(Cell(frame, 1)) && Selected(shot, 1) && !Selected(shot, 2);
    })) << "the picture selected again";

    // Watch: a picture another program copies in shows up with its thumbnail, before the others.
    WriteJpeg(root_ / "elsewhere" / "00.jpg", "#2020e0", "#101090");
    Output("cp '" + (root_ / "elsewhere" / "00.jpg").string() + "' '" + pictures.string() + "'");
    EXPECT_TRUE(WaitFor([&] { return Blue(Cell(frame, 1)) && Red(Cell(frame, 2)); }, 20s)) << "the copied picture";
    KeepShot(frame, "copied.png");

    // Quit in Trip: File > Exit ends the program cleanly and keeps the window's placement.
    Key(frame, "Home");
    Key(frame, "Return");
    EXPECT_TRUE(WaitFor([&] { return Green(Cell(frame, 0)); })) << "Trip";
    PressMenuKey(frame, "alt+f");
    Output("xdotool key x");
    EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
    EXPECT_EQ(StoredPlacement().size(), 44u);
    const std::string ratings = CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(ratings.find("01.jpg|3"), std::string::npos) << ratings;

    // Restart on the same home: the last folder comes back ("StartInLastDir"), and Pictures shows
    // the rating given and the copied picture from the same catalog.
    events_.Mark();
    pid_ = Start({}, log_);
    const std::string again = FindFrame(pid_);
    ASSERT_FALSE(again.empty()) << ReadFile(log_);
    EXPECT_FALSE(events_.WaitFor("listing complete", {"\"folder\":\"" + (pictures / "Trip").string() + "\""}).empty())
        << events_.Since();
    EXPECT_TRUE(WaitFor([&] { return Green(Cell(again, 0)) && Green(Cell(again, 2)); })) << "Trip listed at the start";
    events_.Mark();
    Key(again, "BackSpace");
    const std::string back = events_.WaitFor("listing complete", {"\"folder\":\"" + pictures.string() + "\""});
    // Names, dates taken and ratings as the catalog keeps them (the copied picture has no date
    // taken: its file's date stands for it).
    EXPECT_EQ(events_.ListedItems(back), ExpectedListing(pictures, {{"01.jpg", 3}, {"05.jpg", 4}})) << events_.Since();
    EXPECT_TRUE(WaitFor([&] { return CaptionInk(again, 2, 2) > 5; })) << "the rating line of 01.jpg";
    KeepShot(again, "restart.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace ManageModeProgramTest_cpp
