// Manage mode as a new user meets it, in the started program over a Pictures folder of real
// camera-like JPEGs (encoded by cjpeg, dated by exiftool) with a sub-folder
// "Trip": the thumbnails show, Return opens the folder and BackSpace comes back, a rating key
// rates the picture in the catalog (read after exit by Debian's dbfread), Return opens the viewer
// and Escape brings the browser back, File › Exit ends the program and stores its placement, and the
// next start shows the same folder with the rating kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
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

class ManageModeProgramTest : public testing_program::ProgramHarness {
protected:
    ManageModeProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "manage-mode") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        log_ = root_ / "program.log";
        events_ = root_ / "events.jsonl";
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.string());
        StoreQuietNormalStart(kAppKey);
        const fs::path pictures = root_ / "pictures";
        for (int n = 1; n <= kPictures; ++n) {
            const std::string name = (n < 10 ? "0" : "") + std::to_string(n) + ".jpg";
            WriteJpeg(pictures / name, "#e02020", "#901010");
            Output("exiftool -q -overwrite_original '-DateTimeOriginal=2024:05:" + std::string(n < 10 ? "0" : "") +
                   std::to_string(n) + " 10:1" + std::to_string(n % 10) + ":00' '" + (pictures / name).string() + "'");
        }
        fs::create_directories(pictures / "Trip");
        for (const char* name : {"t1.jpg", "t2.jpg", "t3.jpg"}) WriteJpeg(pictures / "Trip" / name, "#20c020", "#106010");
    }
    // The window of the browser once its first picture's thumbnail shows.
    std::string StartWithThumbnails() {
        pid_ = Start({}, log_);
        const std::string frame = FindWindow(pid_, "^Lumvue Pro$");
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
    void ClickCell(const std::string& window, int cell) {
        Output("xdotool mousemove --window " + window + " " + std::to_string(kFirstCell.x + kCellPitch * (cell % 4) + 50) +
               " " + std::to_string(kFirstCell.y + kRowPitch * (cell / 4) + 37) + " click 1");
        std::this_thread::sleep_for(400ms);
    }
    // How many pixels of text one line of a cell's caption holds: line 0 the date, 1 the rating.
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
    static bool IsMapped(const std::string& window) {
        return Output("xwininfo -id " + window + " 2>/dev/null").find("Map State: IsViewable") != std::string::npos;
    }
    void Key(const std::string& window, const std::string& key) {
        Output("xdotool windowfocus --sync " + window + " key " + key);
        std::this_thread::sleep_for(400ms);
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

    fs::path log_;
    fs::path events_;  // the program's test event log
    pid_t pid_ = 0;
};

}  // namespace

// Nothing clicked after the start: the keys reach the file list at once, so Right moves the
// selection from the first item (the folder) to the first picture. The window gets the keyboard as
// it maps, as a window manager gives it, and never again; the test event log tells the selection.
TEST_F(ManageModeProgramTest, TheKeysReachTheFileListWithoutAClick) {
    pid_ = Start({}, log_);
    const std::string frame = FindWindow(pid_, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + frame);
    ASSERT_TRUE(WaitFor([&] { return Red(Cell(frame, 1)) && Red(Cell(frame, kLastShownPicture)); }, 20s));
    std::this_thread::sleep_for(1s);
    const std::pair<int, const char*> steps[] = {{1, "01.jpg"}, {2, "02.jpg"}};
    for (const auto& [cell, name] : steps) {
        Output("xdotool key Right");
        EXPECT_TRUE(WaitFor([&, cell = cell] { return Selected(Shot(frame), cell) && !Selected(Shot(frame), cell - 1); }))
            << "Right moved the selection to " << name;
        const std::string line = std::string("\"event\":\"selection changed\",\"count\":1,\"focused\":\"") + name + "\"}";
        EXPECT_TRUE(WaitFor([&] { return ReadFile(events_).find(line) != std::string::npos; })) << ReadFile(events_);
    }
    KeepShot(frame, "first-keys.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
}

TEST_F(ManageModeProgramTest, BrowseRateOpenInTheViewerQuitAndTheRatingIsThereAtTheNextStart) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const std::string frame = StartWithThumbnails();
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    KeepShot(frame, "start.png");
    // A new installation shows the date line under each picture, and no rating yet.
    EXPECT_GT(CaptionInk(frame, 1, 0), 20) << "the date line";
    EXPECT_EQ(CaptionInk(frame, 1, 1), 0) << "no rating line before rating";

    // The pointer resting on a cell brings up its tip. A shot of the frame alone cannot see the tip's
    // own window and shows black where it lies; the screen's shot shows the tip.
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch * 2 + 50) + " " +
           std::to_string(kFirstCell.y + 37));
    std::this_thread::sleep_for(2500ms);
    std::error_code ignored;
    Output("import -window root '" + (fs::current_path(ignored) / "manage-mode-resting.png").string() + "'");
    Output("xdotool mousemove --window " + frame + " 5 5");

    // Browse: a click into the list, then Home goes to the folder, which comes first; Return lists
    // its three pictures and BackSpace comes back to Pictures.
    ClickCell(frame, 3);
    Key(frame, "Home");
    KeepShot(frame, "home.png");
    Key(frame, "Return");
    EXPECT_TRUE(WaitFor([&] { return Green(Cell(frame, 0)) && Green(Cell(frame, 2)); })) << "Trip's pictures";
    EXPECT_FALSE(Green(Cell(frame, 3))) << "only three pictures in Trip";
    Key(frame, "BackSpace");
    EXPECT_TRUE(WaitFor([&] { return Red(Cell(frame, 1)) && Red(Cell(frame, kLastShownPicture)); })) << "Pictures again";

    // Rate: the first picture alone selected, then Ctrl+3.
    ClickCell(frame, 1);
    Key(frame, "ctrl+3");
    EXPECT_TRUE(WaitFor([&] {
        return ReadFile(events_).find(R"("item":"01.jpg","value":3})") != std::string::npos;
    })) << "the rating written: " << ReadFile(events_);
    KeepShot(frame, "rated.png");
    EXPECT_TRUE(WaitFor([&] { return CaptionInk(frame, 1, 1) > 5; })) << "the rating line";

    // Open: Return shows the picture in the viewer, which takes the browser's place; Escape brings
    // the browser back on the same folder.
    Key(frame, "Return");
    const std::string viewer = FindWindow(pid_, "^01\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    EXPECT_TRUE(WaitFor([&] { return IsMapped(viewer) && !IsMapped(frame); })) << ReadFile(log_);
    std::this_thread::sleep_for(800ms);
    KeepShot(viewer, "viewer.png");
    Key(viewer, "Escape");
    EXPECT_TRUE(WaitFor([&] { return IsMapped(frame) && !IsMapped(viewer); })) << ReadFile(log_);
    EXPECT_TRUE(WaitFor([&] { return Red(Cell(frame, 1)); })) << "the browser back on Pictures";

    // Quit: File > Exit ends the program cleanly and keeps the window's placement.
    Key(frame, "alt+f");
    Output("xdotool key x");
    EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
    EXPECT_EQ(StoredPlacement().size(), 44u);
    const std::string ratings = CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(ratings.find("01.jpg|3"), std::string::npos) << ratings;

    // Restart on the same home: the same folder with its thumbnails, and the rating kept.
    const std::string again = StartWithThumbnails();
    ASSERT_FALSE(again.empty()) << ReadFile(log_);
    KeepShot(again, "restart.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
    EXPECT_NE(CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default").find("01.jpg|3"), std::string::npos);
}
