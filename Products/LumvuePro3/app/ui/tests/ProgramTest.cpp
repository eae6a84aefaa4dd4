// LumvuePro3 started as `make run` starts it, in hermetic registry, XDG and runtime folders.
#include <gtest/gtest.h>

#include "Foundation/RegistryKey.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <gio/gio.h>

#include <wx/image.h>

#include "ChromeUI/UiDrawing.h"
#include "FoundationUI/WindowPlacement.h"
#include "Instance/Instance.h"
#include "LooksRight.h"
#include "ProgramTesting/FakeTrayPanel.h"
#include "LumvueApp/CommandLine.h"
#include "LumvueApp/StartupSteps.h"
#include "FolderTreeSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "QuietStart.h"

namespace ProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The row of the Pictures folder's sub-folder "trip" in the Folders pane, in frame coordinates.
const wxRect kTripRow(96, 154, 36, 20);
// Until Pictures opens, Favourites' name fills that row from further left: trip's row is indented
// past this corner, which shows no text once the sub-folder is listed.
const wxRect kFavouritesNameStart(62, 156, 14, 16);

bool TripRowShown(const wxImage& shot) {
    return looks::TextIsReadable(shot, kTripRow) && !looks::TextIsReadable(shot, kFavouritesNameStart);
}
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

class ProgramTest : public FolderTreeProgramTest {
protected:
    ProgramTest() : FolderTreeProgramTest() {}

    // Starts the program (its log in `logName`), opens Tools > Options... from the keyboard, runs
    // `steps` on the dialog's window, clicks OK and ends the program; then the rows that `query`
    // selects from the user hive, as sqlite3 reads them.
    std::string ThroughToolsOptions(const char* logName, const std::string& query,
                                    const std::function<void(const std::string& dialog)>& steps);

    // The picture-type check asks its question once Glimvex is built beside the program; these
    // tests are about other things, so it is off unless a test turns it on.
    void SetUp() override {
        LumvueProgramTest::SetUp();
        SetVerifyFileAssocs(0);
    }
    // Pictures opened in the Folders pane; true once its sub-folder's row is drawn.
    bool OpenPictures(const std::string& frame) { return OpenPicturesInTheTree(frame, TripRowShown); }
    void SetVerifyFileAssocs(DWORD value) { StoreAppValue(L"VerifyFileAssocs", value); }
    // A number stored under the program's key before it starts.
    void StoreAppValue(const wchar_t* name, DWORD value) { StoreUserDword(kAppKey, name, value); }

    // A menu item chosen from the keyboard (Alt and the menu's key, then the item's key), as a
    // person would; the window titled `title` it opens, empty when none came after three tries.
    std::string OpenFromMenu(pid_t pid, const std::string& window, char menu, char item, const std::string& title) {
        std::string opened;
        for (int attempt = 0; attempt < 3 && opened.empty(); ++attempt) {
            PressMenuKey(window, std::string("alt+") + menu);
            Output(std::string("xdotool key ") + item);
            opened = FindWindow(pid, title);
        }
        return opened;
    }
    // The program started with its log in `log`: its frame once it looks like `reference` (the
    // path box left out), or empty when it did not come to that.
    std::string StartLookingLike(const fs::path& log, pid_t& pid, const std::string& reference) {
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty() || !(WaitForLookOutside(frame, reference, 400, kPathBoxText) < 400)) return {};
        return frame;
    }
    // Tools > Options... from the keyboard once the frame has settled: the dialog's window.
    std::string OpenOptions(pid_t pid, const std::string& frame) {
        SettledShot(frame);
        return OpenFromMenu(pid, frame, 't', 'o', "^Options$");
    }
    // Tools > Options... in the frame of the started program `pid`: the dialog's window, empty when
    // the frame or the dialog did not come.
    std::string OpenOptionsOf(pid_t pid) {
        const std::string frame = FindFrame(pid);
        return frame.empty() ? std::string() : OpenOptions(pid, frame);
    }
    // The program started on the file `name` of the folder "shots": its viewer's window.
    std::string StartViewerOn(const std::string& name, const fs::path& log, pid_t& pid) {
        pid = Start({name}, log, root_ / "shots");
        std::string title = name;
        for (size_t dot = title.find('.'); dot != std::string::npos; dot = title.find('.', dot + 2)) title.insert(dot, "\\");
        return FindWindow(pid, "^" + title + " - Lumvue Pro$");
    }
    // A shot of `window` once its menu titles and active mode read well (at most 10 s): the frame
    // has painted its chrome.
    wxImage ChromeShot(const std::string& window) {
        wxImage shown;
        WaitForShot(window, [&](const wxImage& shot) {
            shown = shot;
            return looks::TextIsReadable(shot, wxRect(4, 4, 220, 20)) && looks::TextIsReadable(shot, wxRect(872, 5, 46, 20));
        });
        return shown;
    }
    // A click on `window` whose answer shows there (a page, a box ticked): done once it is painted,
    // so that the next click meets what this one brought.
    void ClickIn(const std::string& window, const wxPoint& at) {
        ActAndSettle(window, [&] { ClickAt(window, at); });
    }
    // Ends the program once the options dialog's OK has written the options: the dialog's window
    // goes before the frame saves, and a program killed in between keeps none of them.
    void EndOnceTheOptionsAreSaved(pid_t pid) {
        EXPECT_FALSE(WaitForEvent("options saved").empty()) << Events().Since();
        ::kill(pid, SIGTERM);
        Wait(pid);
    }
    // Waits up to 20 s for `window` to be closed (no longer viewable).
    static bool WaitUntilClosed(const std::string& window) {
        return WaitUntil([&] { return !testing_program::IsWindowViewable(window); }, 20s, 50ms);
    }
    // The frame opens normal at 1024 × 700 in the top-left corner, where the references expect it.
    void StoreNormalPlacement() {
        WINDOWPLACEMENT stored;
        stored.showCmd = SW_SHOWNORMAL;
        stored.rcNormalPosition = {0, 0, 1024, 700};
        StorePlacement(stored);
    }
    void StorePlacement(const WINDOWPLACEMENT& wp) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto bytes = PlacementToBytes(wp);
        RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
    }
    std::vector<uint8_t> StoredPlacement() {
        registry::CloseHives();
        HKEY key = nullptr;
        std::vector<uint8_t> bytes(64);
        DWORD size = DWORD(bytes.size()), type = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            if (RegQueryValueExW(key, L"ModeWndPos", nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) size = 0;
            RegCloseKey(key);
        } else {
            size = 0;
        }
        bytes.resize(size);
        return bytes;
    }
    // The menu bar's titles and the active mode's name read well.
    static void ExpectReadableChrome(const wxImage& frame) {
        EXPECT_TRUE(looks::TextIsReadable(frame, wxRect(4, 4, 220, 20))) << "menu titles";
        EXPECT_TRUE(looks::TextIsReadable(frame, wxRect(872, 5, 46, 20))) << "active mode";
    }
};

}  // namespace

TEST_F(ProgramTest, FrameHandOverAndClose) {
    StoreNormalPlacement();

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The frame looks as it should once painted: compared with the reference within a tolerance.
    const double tolerated = 1024 * 700 * 0.02;
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-frame.png", tolerated, {kPathBoxVaries});
    ExpectReadableChrome(Shot(frame));
    const std::string info = Output("xwininfo -id " + frame);
    EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 700"), std::string::npos) << info;
    // A dock ties the window to its menu entry by the class the entry names.
    const std::string entryClass = testing_program::DesktopEntryValue(LUMVUE_DESKTOP_DIR + "/lumvue-pro3.desktop",
                                                                      "StartupWMClass");
    EXPECT_EQ(entryClass, "LumvuePro3");
    EXPECT_EQ(testing_program::WindowClass(frame), std::pair(entryClass, entryClass));

    // A second start from another folder hands "/si" over with the absolute path and ends.
    EXPECT_EQ(Run({"/si", "photo.jpg"}, root_ / "elsewhere"), 0);
    const std::string expected = "[cmd-line(/si \"" + (root_ / "elsewhere/photo.jpg").string() + "\")]";
    WaitUntil([&] { return ReadFile(log).find(expected) != std::string::npos; }, 2s, 20ms);
    EXPECT_NE(ReadFile(log).find(expected), std::string::npos) << ReadFile(log);

    // "/kill" closes the first as on Exit: it writes the placement it has on the screen.
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    EXPECT_FALSE(fs::exists(root_ / "run/lumvue/LumvuePro3.unclean")) << "a clean exit takes the marker away";
    // A clean exit folds the settings' write-ahead log into the hive (it is kept, empty).
    EXPECT_LE(fs::file_size(root_ / "reg/user.db-wal"), 64u * 1024);
    const auto bytes = StoredPlacement();
    ASSERT_EQ(bytes.size(), 44u);
    WINDOWPLACEMENT written;
    ASSERT_TRUE(PlacementFromBytes(bytes.data(), bytes.size(), written));
    EXPECT_EQ(written.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(written.rcNormalPosition.right - written.rcNormalPosition.left, 1024);
    EXPECT_EQ(written.rcNormalPosition.bottom - written.rcNormalPosition.top, 700);

    // "/kill" with nothing running just ends.
    EXPECT_EQ(Run({"/kill"}), 0);
}

// The category pane of a first start shows the tree of the new catalog: its heads and, under
// Categories, the four roots the catalog was made with; in the light and the dark theme alike.
TEST_F(ProgramTest, CategoryPaneShowsTheRootsOfANewCatalog) {
    StoreNormalPlacement();
    const char* saved = std::getenv("GTK_THEME");
    const std::string before = saved ? saved : "";
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        ::setenv("GTK_THEME", theme.c_str(), 1);
        const fs::path log = root_ / "categories.log";
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        std::string name = "browser-categories-" + theme + ".png";
        std::replace(name.begin(), name.end(), ':', '-');
        const double tolerated = 400;
        const double differing = WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/" + name, tolerated, kPathBoxText);
        EXPECT_GE(differing, 0) << theme;
        EXPECT_LT(differing, tolerated) << theme;
        // The head's title and the four roots below it read well.
        const wxImage shot = Shot(frame);
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(840, 122, 120, 22))) << theme << ": the categories head";
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(836, 156, 100, 78))) << theme << ": the roots";
        ExpectClosesAndEnds(frame, pid, log);
    }
    if (saved) ::setenv("GTK_THEME", before.c_str(), 1);
    else ::unsetenv("GTK_THEME");
}

TEST_F(ProgramTest, BrowserListsThePicturesFolderWithThumbnails) {
    StoreNormalPlacement();
    // Three pictures of one colour each, larger than the thumbnail cell.
    const std::pair<const char*, const char*> pictures[] = {{"a-red", "#d02020"}, {"b-green", "#20a020"},
                                                            {"c-blue", "#2040d0"}};
    for (const auto& [name, colour] : pictures)
        Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The items arrive with their thumbnails (the screenshot matches once all three are in). A
    // missing thumbnail differs by 19,200 pixels, the selection of one item by about 1,800.
    const double tolerated = 400;
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-pictures.png", tolerated, {kPathBoxVaries});
    // Each item, side by side in name order, shows its picture in its own colour and a caption
    // one can read on the list.
    const wxImage shot = Shot(frame);
    ExpectReadableChrome(shot);
    const wxColour list = looks::PixelAt(shot, 600, 600);
    const wxColour colours[] = {{0xd0, 0x20, 0x20}, {0x20, 0xa0, 0x20}, {0x20, 0x40, 0xd0}};
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(pictures[cell].first);
        EXPECT_TRUE(looks::HasContent(shot, wxRect(kFirstCell.x + kCellPitch * cell, kFirstCell.y, 100, 75), list));
        const wxColour middle = looks::PixelAt(shot, kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
        EXPECT_LT(std::abs(middle.Red() - colours[cell].Red()) + std::abs(middle.Green() - colours[cell].Green()) +
                      std::abs(middle.Blue() - colours[cell].Blue()),
                  60);
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(kFirstCell.x - 4 + kCellPitch * cell, kFirstCell.y + 86, 108, 20)));
    }

    // A later start's "/si" of one of them selects it.
    EXPECT_EQ(Run({"/si", (root_ / "pictures/b-green.jpg").string()}), 0);
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-pictures-selected.png", tolerated, {kPathBoxVaries});

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

namespace {

// The catalog's records as Debian's dbfread reads them: per table of `tables`, one line per record
// of the columns named.
std::string ReadCatalog(const fs::path& folder, const std::string& table, const std::string& columns) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print('|'.join(str(r[c]).strip() for c in sys.argv[2].split(',')))\n";
    const fs::path file = folder / (table + ".dbf");
    if (!fs::exists(file)) return {};
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + file.string() + "' " + columns + " 2>&1");
}

size_t Lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// The first start creates the catalog at its default place and fills it with the listed pictures
// and their thumbnails; the second opens it and shows them without reading the pictures again.
TEST_F(ProgramTest, CatalogCreatedFilledAndOpened) {
    if (!fs::exists("/usr/bin/python3") || Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n")
        GTEST_SKIP() << "python3-dbfread missing";
    StoreNormalPlacement();
    const std::pair<const char*, const char*> pictures[] = {{"a-red", "480x360"}, {"b-green", "320x200"},
                                                            {"c-blue", "200x300"}};
    for (const auto& [name, size] : pictures)
        Output(std::string("convert -size ") + size + " xc:'#d02020' " + (root_ / "pictures" / name).string() + ".jpg");
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    ASSERT_FALSE(FindFrame(first).empty()) << ReadFile(log);
    // The listing's scan writes the records; wait for all three thumbnails.
    for (int i = 0; i < 100 && (Lines(ReadCatalog(catalog, "Thumb1", "ASSET_ID")) < 3 ||
                                Lines(ReadCatalog(catalog, "Thumb2", "ASSET_ID")) < 3); ++i)
        std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    ASSERT_TRUE(fs::is_directory(catalog)) << ReadFile(log);
    EXPECT_EQ(fs::status(catalog).permissions() & fs::perms::all, fs::perms::owner_all);

    // One record per picture with its name, size and dimensions as exiftool reads them.
    const std::string assets = ReadCatalog(catalog, "Asset", "NAME,SIZE,WIDTH,HEIGHT,ASSET_ID");
    for (const auto& [name, size] : pictures) {
        const fs::path file = root_ / "pictures" / (std::string(name) + ".jpg");
        std::string tool = Output("exiftool -s3 -FileSize# -ImageWidth -ImageHeight " + file.string());
        std::replace(tool.begin(), tool.end(), '\n', '|');
        std::istringstream fields(tool);
        std::string bytes, width, height;
        std::getline(fields, bytes, '|');
        std::getline(fields, width, '|');
        std::getline(fields, height, '|');
        const std::string expected = std::string(name) + ".jpg|" + bytes + ".0|" + width + "|" + height + "|";
        EXPECT_NE(assets.find(expected), std::string::npos) << expected << " in\n" << assets;
    }
    // A small and a large thumbnail of each (the large one is what the scan's check asks for).
    for (const char* table : {"Thumb1", "Thumb2"})
        EXPECT_EQ(Lines(ReadCatalog(catalog, table, "ASSET_ID")), 3u) << table << ReadCatalog(catalog, table, "ASSET_ID");
    // The category pane's tree gave the new catalog its four default roots, with their icons.
    EXPECT_EQ(ReadCatalog(catalog, "CategoryRoot", "NAME,ICON_ID"), "People|17213\nPlaces|17214\nEvents|17215\nOther|17216\n");
    const std::string categories = ReadCatalog(catalog, "Category", "NAME");
    for (const char* name : {"People\n", "Places\n", "Events\n", "Other\n"})
        EXPECT_NE(categories.find(name), std::string::npos) << name << " in\n" << categories;

    // The second start opens the same catalog, shows the three thumbnails it holds (the program
    // closes once its list shows them) and opens none of the pictures (nothing decoded).
    const fs::path trace = root_ / "second.trace";
    ::setenv("LUMVUE_EXIT_AT_THUMBNAILS", "3", 1);
    const pid_t second = Start({"-f", "-qq", "-e", "trace=open,openat", "-o", trace.string(), LUMVUE_PROGRAM},
                               root_ / "second.log", {}, "/usr/bin/strace");
    ::unsetenv("LUMVUE_EXIT_AT_THUMBNAILS");
    // Under strace and beside other tests a start takes several times its usual second.
    bool ended = false;
    for (int i = 0; i < 900 && !ended; ++i) {
        ended = ::waitpid(second, nullptr, WNOHANG) == second;
        if (!ended) std::this_thread::sleep_for(50ms);
    }
    if (!ended) {
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(second);
    }
    EXPECT_TRUE(ended) << "the catalogued thumbnails were not all shown\n" << ReadFile(root_ / "second.log");
    EXPECT_NE(ReadFile(root_ / "second.log").find("thumbnails: 3 shown"), std::string::npos) << ReadFile(root_ / "second.log");
    const std::string opens = ReadFile(trace);
    ASSERT_NE(opens.find("Asset.dbf"), std::string::npos) << "the catalog was opened";
    for (const auto& [name, size] : pictures) {
        std::istringstream lines(opens);
        std::string reads;
        for (std::string line; std::getline(lines, line);)
            if (line.find(std::string(name) + ".jpg\"") != std::string::npos) reads += line + "\n";
        EXPECT_TRUE(reads.empty()) << name << " was read again:\n" << reads;
    }
    EXPECT_EQ(Lines(ReadCatalog(catalog, "Asset", "NAME")), Lines(assets)) << "the same catalog, not a new one";
}

// A start benchmark's end on a folder larger than the screen: with LUMVUE_EXIT_AT_THUMBNAILS set
// to its picture count the program ends by itself, once the catalog holds every thumbnail, though
// the list painted only the cells of one screen.
TEST_F(ProgramTest, ExitAtThumbnailsEndsOnAFolderLargerThanTheScreen) {
    if (!fs::exists("/usr/bin/python3") || Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n")
        GTEST_SKIP() << "python3-dbfread missing";
    StoreNormalPlacement();
    constexpr int kPictures = 150;
    const fs::path first = root_ / "pictures" / "IMG_000.jpg";
    Output("convert -size 160x120 gradient:'#3060c0'-'#e0a040' '" + first.string() + "'");
    ASSERT_TRUE(fs::exists(first));
    for (int i = 1; i < kPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%03d.jpg", i);
        fs::copy_file(first, root_ / "pictures" / name);
    }
    const fs::path log = root_ / "thumbnails.log";
    Events().Mark();
    ::setenv("LUMVUE_EXIT_AT_THUMBNAILS", std::to_string(kPictures).c_str(), 1);
    const pid_t pid = Start({}, log);
    ::unsetenv("LUMVUE_EXIT_AT_THUMBNAILS");
    const std::string screen = WaitForEvent("first screen painted", {}, 60s);
    ASSERT_FALSE(screen.empty()) << Events().Since() << ReadFile(log);
    const size_t cells = screen.find("\"cells\":");
    ASSERT_NE(cells, std::string::npos) << screen;
    EXPECT_LT(std::atoi(screen.c_str() + cells + 8), kPictures) << "the screen holds every cell: " << screen;
    int status = 0;
    EXPECT_TRUE(WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 120s, 50ms))
        << "the program did not end at its last thumbnail\n" << ReadFile(log);
    if (::kill(pid, 0) == 0) {
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
    }
    EXPECT_NE(ReadFile(log).find("thumbnails: " + std::to_string(kPictures) + " shown"), std::string::npos)
        << ReadFile(log);
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    EXPECT_EQ(Lines(ReadCatalog(catalog, "Thumb2", "ASSET_ID")), size_t(kPictures));
}

// A catalog folder on a file system mounted read-only (in a mount namespace of the program's own,
// so the test's view stays as it was): the program opens the catalog read-only, says so, still
// lists Pictures, and leaves every file of the catalog as it was.
TEST_F(ProgramTest, ReadOnlyCatalogFolderOpensReadOnly) {
    if (Output("unshare -m true 2>/dev/null; echo $?") != "0\n") GTEST_SKIP() << "no mount namespace here";
    StoreNormalPlacement();
    Output("convert -size 480x360 xc:'#d02020' " + (root_ / "pictures" / "a-red.jpg").string());
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    ASSERT_FALSE(FindFrame(first).empty()) << ReadFile(log);
    for (int i = 0; i < 100 && Lines(ReadCatalog(catalog, "Asset", "NAME")) < 1; ++i) std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> before;
    for (const auto& entry : fs::directory_iterator(catalog))
        before[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
    ASSERT_FALSE(before.empty());

    Output("convert -size 480x360 xc:'#20a020' " + (root_ / "pictures" / "b-green.jpg").string());
    const fs::path second = root_ / "second-start.log";
    const pid_t readOnly = Start({"-m", "sh", "-c", "mount --bind -o ro \"$0\" \"$0\" && exec \"$1\"", catalog.string(),
                                  LUMVUE_PROGRAM},
                                 second, {}, "/usr/bin/unshare");
    ASSERT_FALSE(FindFrame(readOnly).empty()) << ReadFile(second);
    EXPECT_NE(ReadFile(second).find("the catalog is opened read-only"), std::string::npos) << ReadFile(second);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(readOnly), 0) << ReadFile(second);
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> after;
    for (const auto& entry : fs::directory_iterator(catalog))
        after[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
    EXPECT_EQ(after, before) << "the read-only catalog was written";
}

// A catalog path that names a file: message 17095, and the program lists Pictures without one.
TEST_F(ProgramTest, CatalogThatCannotBeOpened) {
    StoreNormalPlacement();
    const std::pair<const char*, const char*> pictures[] = {{"a-red", "#d02020"}, {"b-green", "#20a020"},
                                                            {"c-blue", "#2040d0"}};
    for (const auto& [name, colour] : pictures)
        Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");
    const fs::path file = root_ / "elsewhere" / "catalog-file";
    std::ofstream(file) << "not a catalog";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Stored strings are UTF-16 (the test's path is ASCII).
    const std::string narrow = file.string();
    const std::u16string path(narrow.begin(), narrow.end());
    RegSetValueExW(key, L"DBPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   DWORD((path.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    registry::CloseHives();

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The message box bears the program's name.
    std::string message;
    for (int i = 0; i < 100 && message.empty(); ++i) {
        std::istringstream windows(Output("xdotool search --all --onlyvisible --pid " + std::to_string(first) +
                                          " --name '^Lumvue Pro$' 2>/dev/null"));
        for (std::string id; std::getline(windows, id) && message.empty();)
            if (id != frame) message = id;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(message.empty()) << "message 17095";
    PressKeys(message, "Return");
    const double tolerated = 400;
    // Without a catalog the category pane has no categories under its head.
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-pictures-no-catalog.png", tolerated, {kPathBoxVaries});
    EXPECT_EQ(ReadFile(file), "not a catalog");
    // Nothing was made beside the file or above it.
    for (const fs::path& folder : {file.parent_path(), fs::path("/")})
        EXPECT_FALSE(fs::exists(folder / "Asset.dbf")) << folder;
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

// Lines handed over while the first closes: each sender gets its answer or a clean refusal, a line
// answered "taken" is run, and the first ends cleanly (ASan build: no use of a closed window).
TEST_F(ProgramTest, HandOverDuringShutDown) {
    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    ASSERT_FALSE(FindFrame(first).empty()) << ReadFile(log);

    std::atomic<bool> closed = false;
    std::vector<std::pair<std::string, instance::SendResult>> sent;
    std::thread sender([&] {
        for (int n = 0; !closed; ++n) {
            const std::wstring line = BuildHandOverPayload({L"/si", L"/late/" + std::to_wstring(n) + L".jpg"});
            const instance::Message message{instance::kForwardCommandLine, 0, 0, win::WideToUtf8(line)};
            sent.emplace_back(message.payload, instance::SendHandOver(startup::kInstanceName, message, 0ms));
        }
    });
    // Second starts meanwhile: each hands over, or takes over once the first is gone (and ends at
    // its first idle), never "could not be reached".
    const pid_t kill = Start({"/kill"}, root_ / "kill.log");
    ::setenv("LUMVUE_EXIT_AT_IDLE", "1", 1);
    std::vector<pid_t> seconds;
    for (int i = 0; i < 4; ++i) {
        seconds.push_back(Start({}, root_ / ("second-" + std::to_string(i) + ".log")));
        // Spread over the first's closing on purpose: some starts meet it running, some gone.
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(Wait(kill), 0) << ReadFile(root_ / "kill.log");
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    closed = true;
    sender.join();
    for (size_t i = 0; i < seconds.size(); ++i)
        EXPECT_EQ(Wait(seconds[i]), 0) << ReadFile(root_ / ("second-" + std::to_string(i) + ".log"));

    // A second that took over after the first was gone may have taken the later lines.
    std::string written = ReadFile(log);
    for (size_t i = 0; i < seconds.size(); ++i) written += ReadFile(root_ / ("second-" + std::to_string(i) + ".log"));
    size_t taken = 0, held = 0;
    std::string lost;
    for (const auto& [payload, result] : sent) {
        held += result == instance::SendResult::Held;
        if (result != instance::SendResult::Taken) continue;
        ++taken;
        if (written.find(payload) == std::string::npos) lost += payload + "\n";
    }
    EXPECT_EQ(held, 0u);
    EXPECT_GT(taken, 0u) << "the first took no line before it closed";
    EXPECT_EQ(lost, "") << "answered taken and never run";
}

TEST_F(ProgramTest, KilledFirstLeavesNoStaleInstance) {
    const pid_t first = Start({}, root_ / "first.log");
    ASSERT_FALSE(FindFrame(first).empty());
    ::kill(first, SIGKILL);
    Wait(first);
    // The next start becomes the first: it opens its frame and exits at its first idle.
    ::setenv("LUMVUE_EXIT_AT_IDLE", "1", 1);
    EXPECT_EQ(Run({}), 0) << ReadFile(root_ / "second.log");
    EXPECT_NE(ReadFile(root_ / "second.log").find("did not end cleanly"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "run/lumvue/LumvuePro3.unclean")) << "the second ended cleanly";
}

// Started once per stored "ColorScheme", the program's status-bar fill and pane background are
// that scheme's entries, read back from the X server by tools of their own.
TEST_F(ProgramTest, StoredSchemeColoursTheChrome) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    InstallUiColorSchemeSources();  // the program reads the same theme
    FillUiColorSchemeTable();
    StoreNormalPlacement();
    for (int scheme = 0; scheme < 4; ++scheme) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD value = DWORD(scheme);
        RegSetValueExW(key, L"ColorScheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
        registry::CloseHives();

        const fs::path log = root_ / "scheme.log";
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        // The first paint of the list and the preview pane is over.
        const wxImage image = SettledShot(frame);
        ASSERT_TRUE(image.IsOk());
        auto at = [&image](int x, int y) { return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
        SetUiColorScheme(scheme);
        EXPECT_EQ(at(300, image.GetHeight() - 10), GetUiStyleFillColor()) << "status bar, scheme " << scheme;
        // The preview pane, with nothing focused yet, shows the scheme's image-view background.
        EXPECT_EQ(at(100, 500), GetUiImageViewBackColor()) << "preview pane, scheme " << scheme;

        if (scheme == 0) {
            // Alt+F opens the first menu: a new override-redirect window on the screen.
            EXPECT_TRUE(ActAndWaitForPopup([&] { PressKeys(frame, "alt+f"); }, 2s));
            Output("xdotool key Escape");
        }
        ::kill(pid, SIGTERM);
        Wait(pid);
    }
    SetUiColorScheme(2);
}

TEST_F(ProgramTest, NoDisplayAndNoTexts) {
    // Without the English bundle beside the program the start ends with a message.
    const fs::path copy = root_ / "bin" / "LumvuePro3";
    fs::create_directories(copy.parent_path());
    fs::copy_file(LUMVUE_PROGRAM, copy);
    EXPECT_EQ(Run({}, {}, copy.string()), 1);
    EXPECT_NE(ReadFile(root_ / "second.log").find("1033/strings.txt"), std::string::npos);

    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(Run({}), LUMVUE_NO_DISPLAY_EXIT_CODE);
    ::setenv("DISPLAY", display.c_str(), 1);
}

// Without a folder for the settings (no home folder, no $XDG_CONFIG_HOME) the start says so and
// ends with 1 before it reads a setting; it never keeps them in a shared folder instead.
TEST_F(ProgramTest, NoFolderForTheSettings) {
    if (!ExpectNoStartWithoutASettingsFolder()) GTEST_SKIP() << "a user without a password entry needs root";
}

// The picture-type question (Glimvex is built beside the program) is in the frame's bar, never a
// window of its own: the frame is the one window, and "/kill" ends the program while it is asked
// (the bar goes with its frame, and the question is cancelled).
TEST_F(ProgramTest, PictureTypeQuestionIsInTheFrameAndKillEndsIt) {
    SetVerifyFileAssocs(1);
    const fs::path log = root_ / "first.log";
    const fs::path events = root_ / "events.jsonl";
    const pid_t first = Start({}, log);
    ASSERT_FALSE(FindFrame(first).empty()) << ReadFile(log);
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] { return ReadFile(events).find(R"("event":"question shown")") != std::string::npos; }, 10s, 50ms))
        << ReadFile(events) << ReadFile(log);
    EXPECT_EQ(Windows(first), std::vector{FindFrame(first)});
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

TEST_F(ProgramTest, ViewButtonOpensTheViewerAndBrowseReturns) {
    StoreNormalPlacement();
    // A picture to view: with none the viewer does not open (it says none can be shown).
    Output("convert -size 320x240 xc:'#d02020' " + (root_ / "pictures" / "a-red.jpg").string());

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string browser = FindFrame(first);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    // The picture is listed before the click: with nothing listed there is nothing to view.
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const wxColour c = looks::PixelAt(Shot(browser), kFirstCell.x + 50, kFirstCell.y + 37);
            return c.Red() > 150 && c.Green() < 80;
        },
        std::chrono::milliseconds(15000), std::chrono::milliseconds(100)))
        << ReadFile(log);
    // The mode bar's "View" button, as a person clicks it; the viewer takes the browser's place.
    std::string viewer;
    for (int i = 0; i < 100 && (viewer.empty() || viewer == browser); ++i) {
        if (i % 20 == 0) Output("xdotool mousemove --window " + browser + " " + ModeButtonAt(1) + " click 1");
        std::this_thread::sleep_for(50ms);
        // The viewer's title names the picture before the program's name.
        viewer = FindWindow(first, "Lumvue Pro$");
    }
    ASSERT_FALSE(viewer.empty());
    ASSERT_NE(viewer, browser) << ReadFile(log);
    const std::string info = Output("xwininfo -id " + viewer);
    EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
    // The viewer wears its chrome: the menus and the active mode ("View") read well.
    ExpectReadableChrome(ChromeShot(viewer));

    // Its "Manage" button brings the browser back in its place.
    std::string shown;
    for (int i = 0; i < 100 && shown != browser; ++i) {
        if (i % 20 == 0) Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(0) + " click 1");
        std::this_thread::sleep_for(50ms);
        shown = FindFrame(first);
    }
    EXPECT_EQ(shown, browser);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

using testing_program::FakeTrayPanel;

TEST_F(ProgramTest, TrayNewViewerOpensAnEmptyViewer) {
    StoreNormalPlacement();
    FakeTrayPanel panel;
    ASSERT_TRUE(panel.Ready()) << "no bus for the tray";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", panel.Address().c_str(), 1);
    const fs::path log = root_ / "first.log";
    // Started into the tray: no frame shows, the icon registers with the panel.
    const pid_t first = Start({"/tray"}, log);
    const std::string item = panel.WaitForItem();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(item.empty()) << ReadFile(log);

    // The menu's "New Viewer Window" item is command 2112.
    const std::string clicked = testing_program::ClickTrayMenuItem(panel.Address(), item, "New Viewer Window");
    ASSERT_TRUE(clicked.empty()) << clicked;

    // An empty viewer shows, found by its exact title; no other window of the program (a toolkit
    // warning box once stood over a start into the tray, when the tray icon could not be written).
    std::string viewer;
    for (int i = 0; i < 200 && viewer.empty(); ++i) {
        std::istringstream windows(Output("xdotool search --onlyvisible --pid " + std::to_string(first) + " 2>/dev/null"));
        for (std::string id; std::getline(windows, id);)
            if (Output("xdotool getwindowname " + id) == "Lumvue Pro\n") viewer = id;
        if (viewer.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_EQ(Output("xdotool search --all --onlyvisible --pid " + std::to_string(first) + " --name 'Warning' 2>/dev/null"), "");
    const wxImage shot = ChromeShot(viewer);
    EXPECT_EQ(shot.GetWidth(), 1024);
    ExpectReadableChrome(shot);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

// The full-screen key of the frame's default keys hides the bars and panes; Escape brings them back.
TEST_F(ProgramTest, FullScreenKeyAndEscape) {
    StoreNormalPlacement();
    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The menu titles at the top left, the folder pane's caption below the tool bar and the status
    // bar's count of items at the bottom, once the frame has drawn them all: before, hidden bars
    // could not be told from bars not drawn yet.
    const wxRect menus(4, 4, 220, 20), folders(4, 66, 100, 14), status(4, 682, 100, 16);
    wxImage before;
    WaitForShot(frame, [&](const wxImage& shot) {
        before = shot;
        return looks::TextIsReadable(shot, menus) && looks::TextIsReadable(shot, folders) &&
               looks::TextIsReadable(shot, status);
    });
    ASSERT_TRUE(looks::TextIsReadable(before, menus)) << "menu titles before";
    PressKeys(frame, "F11");
    bool hidden = false;
    for (int i = 0; i < 50 && !hidden; ++i) {
        std::this_thread::sleep_for(100ms);
        const wxImage shot = Shot(frame);
        // The file list's area takes the whole window: the strip above the list, with its path, is
        // where the menu bar was, and the list reaches the bottom edge.
        hidden = !looks::TextIsReadable(shot, status) && !looks::TextIsReadable(shot, folders);
    }
    EXPECT_TRUE(hidden) << "F11 leaves only the file list";
    PressKeys(frame, "Escape");
    bool back = false;
    for (int i = 0; i < 50 && !back; ++i) {
        std::this_thread::sleep_for(100ms);
        const wxImage shot = Shot(frame);
        back = looks::TextIsReadable(shot, menus) && looks::TextIsReadable(shot, folders);
    }
    EXPECT_TRUE(back) << "Escape brings the bars and panes back";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

namespace {
DWORD ReadAppDword(const wchar_t* name) {
    registry::CloseHives();
    HKEY key = nullptr;
    DWORD value = 0xffffffff, size = sizeof value, type = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
            value = 0xffffffff;
        RegCloseKey(key);
    }
    return value;
}
std::wstring ReadAppString(const wchar_t* name) {
    registry::CloseHives();
    RegistryKey key;
    std::wstring text;
    if (key.Open(HKEY_CURRENT_USER, kAppKey) != ERROR_SUCCESS || key.QueryStringValue(name, text) != ERROR_SUCCESS)
        text.clear();
    return text;
}
// Where the display page of the options dialog has its gamma box and edit (right of the tree, as
// wide as its page names), and OK from the dialog's bottom right.
const wxPoint kGammaBox(286, 96), kGammaEdit(332, 129), kOkFromRight(235, 28);
// Where the tree has the display, user interface, colour management, file management and burn
// basket pages, the browser page its tray icon box, the colour page its switch and input profile
// box, the file management page its separator edit, the user interface page its preview delay's
// knob and the burn basket page its "both" mode; Restore All Defaults from the dialog's bottom left,
// and a point of the frame's menu strip between its menus and its mode bar.
const wxPoint kDisplayPageItem(90, 23), kTrayIconBox(286, 96), kColourPageItem(120, 345), kColourSwitch(284, 82),
    kInputProfileBox(593, 146), kFileMgmtPageItem(118, 322), kSeparatorEdit(517, 316), kBurnBasketPageItem(100, 276),
    kUserInterfacePageItem(108, 184), kPreviewDelayKnob(291, 160), kRestoreAllFromLeft(90, 28),
    kMenuStripBackground(400, 12),
    kBothModes(317, 135);
}  // namespace

// The Folders pane shows the folder tree of the home folder, opened at the listed Pictures; Pictures
// opened there and its sub-folder clicked, the file list lists the sub-folder's pictures in place of the folder's own.
TEST_F(ProgramTest, AFolderClickedInTheFoldersPaneListsItsPictures) {
    StoreNormalPlacement();
    // The tree stands on the home folder: Pictures is one of its folders here, as on a desktop.
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures / "trip");
    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    Output("convert -size 480x360 xc:'#d02020' " + (pictures / "a-red.jpg").string());
    MakePictures({{"beach", "#2040d0"}, {"dune", "#d0a020"}}, pictures / "trip");
    const fs::path log = root_ / "folders.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-folder-tree.png", tolerated, {kPathBoxVaries});
    // The tree opened at the listed folder, Pictures, inside the home folder; Pictures is opened by
    // its expand button, as a person opens it.
    ASSERT_TRUE(OpenPictures(frame)) << "the sub-folder's name in the tree";

    Output("xdotool mousemove --window " + frame + " " + std::to_string(kTripRow.x + 10) + " " +
           std::to_string(kTripRow.y + kTripRow.height / 2) + " click 1");
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-folder-trip.png", tolerated, {kPathBoxVaries});
    // Two pictures now, side by side, the first the blue beach.
    const wxImage after = Shot(frame);
    const wxColour list = looks::PixelAt(after, 600, 600);
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ(looks::HasContent(after, wxRect(kFirstCell.x + kCellPitch * cell, kFirstCell.y, 100, 75), list), cell < 2)
            << cell << (cell == 2 ? ": the folder's own picture has gone" : "");
    const wxColour beach = looks::PixelAt(after, kFirstCell.x + 50, kFirstCell.y + 37);
    EXPECT_GT(beach.Blue(), 150);
    EXPECT_LT(beach.Red(), 80);

    ExpectClosesAndEnds(frame, pid, log);
}

// With "StartInLastDir" on: Back (Alt+Left) lists the folder before; the mouse's side buttons and
// the View menu step too; the next start lists at once the folder shown when the program closed.
TEST_F(ProgramTest, BackAndForwardStepThroughFoldersAndTheLastOneComesBack) {
    StoreNormalPlacement();
    StoreUserDword(kAppKey, L"StartInLastDir", 1);
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures / "trip");
    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    Output("convert -size 480x360 xc:'#d02020' " + (pictures / "a-red.jpg").string());
    MakePictures({{"beach", "#2040d0"}, {"dune", "#d0a020"}}, pictures / "trip");
    // The second cell of the list: Pictures shows its red picture there (after the folder "trip"),
    // trip its yellow dune (after the blue beach).
    auto secondRow = [&](const std::string& frame) {
        return looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch + 50, kFirstCell.y + 37);
    };
    auto isRed = [](const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; };
    auto isYellow = [](const wxColour& c) { return c.Red() > 150 && c.Green() > 120 && c.Blue() < 80; };
    auto waitFor = [&](const std::string& frame, auto test) {
        for (int i = 0; i < 100; ++i) {
            if (test(secondRow(frame))) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    };

    const fs::path log = root_ / "history.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(waitFor(frame, isRed)) << "the Pictures folder first";
    ASSERT_TRUE(OpenPictures(frame)) << "the sub-folder's name in the tree";
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kTripRow.x + 10) + " " +
           std::to_string(kTripRow.y + kTripRow.height / 2) + " click 1");
    ASSERT_TRUE(waitFor(frame, isYellow)) << "trip listed";

    PressKeys(frame, "alt+Left");
    EXPECT_TRUE(waitFor(frame, isRed)) << "Back lists Pictures again";
    // The mouse's side buttons over the list (X buttons 9 and 8), then View › Forward.
    Output("xdotool mousemove --window " + frame + " 600 500 click 9");
    EXPECT_TRUE(waitFor(frame, isYellow)) << "the forward button lists trip again";
    Output("xdotool mousemove --window " + frame + " 600 500 click 8");
    EXPECT_TRUE(waitFor(frame, isRed)) << "the back button lists Pictures";
    PressMenuKey(frame, "alt+v");
    Output("xdotool key f");
    EXPECT_TRUE(waitFor(frame, isYellow)) << "View › Forward lists trip";

    ExpectClosesAndEnds(frame, pid, log);

    const fs::path again = root_ / "again.log";
    const pid_t next = Start({}, again);
    const std::string second = FindFrame(next);
    ASSERT_FALSE(second.empty()) << ReadFile(again);
    EXPECT_TRUE(waitFor(second, isYellow)) << "the last folder at once";
    ExpectClosesAndEnds(second, next, again);
}

// View › Properties shows the properties pane, a tab beside the categories; a picture clicked in the list
// shows its file tab, a click on the empty list the no-selection tab; the menu hides it again.
// The preferred tab read at the start is written back at the close.
TEST_F(ProgramTest, ViewPropertiesShowsTheSelectedFilesPane) {
    StoreNormalPlacement();
    StoreUserDword(kAppKey, L"DefaultPropertyTab", 4);
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
    const fs::path log = root_ / "properties.log";
    pid_t pid = -1;
    const std::string frame = StartLookingLike(log, pid, LUMVUE_TEST_DATA + "/browser-pictures-two.png");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;

    auto viewProperties = [&] { ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "p")) << Events().Since(); };
    viewProperties();
    // The first picture clicked: the pane names it on its file tab.
    ClickAt(frame, wxPoint(314, 174));
    // Outside the file page's dates, which show the moment of the run, and its location, which
    // names the run's own folder.
    const wxRect dates(876, 204, 148, 62), location(876, 142, 148, 18);
    double differing =
        WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/browser-properties-file.png", tolerated, {dates, location, kPathBoxText});
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    const wxImage shot = Shot(frame);
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(800, 115, 200, 30))) << "the item's name on the file page";
    // A click on the empty list: the no-selection tab.
    ClickAt(frame, wxPoint(600, 500));
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-properties-none.png", tolerated, {kPathBoxVaries});
    // View › Properties again hides it (the focused item stays framed and named in the status bar).
    viewProperties();
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-properties-hidden.png", tolerated, {kPathBoxVaries});

    ExpectClosesAndEnds(frame, pid, log);
    EXPECT_EQ(ReadAppDword(L"DefaultPropertyTab"), 4u);
}

// A picture clicked in the list is painted, fitted, in the Preview pane once the preview delay has
// passed, with its histogram in the info area below; a click on another picture replaces it, and
// the pane's menu shows it at a quarter of its size.
TEST_F(ProgramTest, PictureClickedInTheListAppearsInThePreviewPane) {
    StoreNormalPlacement();
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
    const fs::path log = root_ / "preview.log";
    pid_t pid = -1;
    const std::string frame = StartLookingLike(log, pid, LUMVUE_TEST_DATA + "/browser-pictures-two.png");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The middle of the pane (left, below the folders) takes the picture's colour.
    auto paneShows = [&](int red, int green, int blue) {
        for (int i = 0; i < 100; ++i) {
            const wxColour pixel = looks::PixelAt(Shot(frame), 114, 533);
            if (std::abs(pixel.Red() - red) < 24 && std::abs(pixel.Green() - green) < 24 &&
                std::abs(pixel.Blue() - blue) < 24)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    };
    ClickAt(frame, wxPoint(314, 174));
    EXPECT_TRUE(paneShows(0xd0, 0x20, 0x20)) << "the red picture";
    const wxImage shot = Shot(frame, "preview-red.png");
    KeepForReader(shot, "program-preview.png");
    // Fitted: in the pane as wide as the folders' tabs, the landscape picture takes the area's
    // height and the pane's background shows left and right of it; its red takes the histogram's
    // red curve far to the right in the info area below.
    const wxColour top = looks::PixelAt(shot, 3, 484), middle = looks::PixelAt(shot, 114, 533);
    EXPECT_NE(top, middle);
    EXPECT_EQ(looks::PixelAt(shot, 258, 484), top);
    // The histogram shows a moment after the decode ended.
    auto redCurve = [&] {
        const wxImage info = Shot(frame);
        int found = 0;
        for (int x = 5; x < 226; ++x) {
            const wxColour pixel = looks::PixelAt(info, x, 620);
            if (pixel.Red() > 150 && pixel.Green() < 100) found = x;
        }
        return found;
    };
    int curve = 0;
    for (int i = 0; i < 100 && curve == 0; ++i) {
        curve = redCurve();
        if (curve == 0) std::this_thread::sleep_for(50ms);
    }
    EXPECT_GT(curve, 100) << "no red curve right of the middle";
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    EXPECT_TRUE(paneShows(0x20, 0xa0, 0x20)) << "the green picture";
    // View › Preview hides the pane; the picture clicked meanwhile shows once the pane is back.
    auto viewPreview = [&] { ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "r")) << Events().Since(); };
    viewPreview();
    // The pane's place is painted over once the frame's layout settles.
    SettledShot(frame);
    EXPECT_FALSE(paneShows(0x20, 0xa0, 0x20)) << "the pane is hidden";
    Events().Mark();
    ClickAt(frame, wxPoint(314, 174));
    EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"a-red.jpg\""}).empty()) << Events().Since();
    viewPreview();
    EXPECT_TRUE(paneShows(0xd0, 0x20, 0x20)) << "the red picture once the pane shows again";
    // The pane's menu: a quarter of the picture's size, 120 x 90 in the middle of the picture area,
    // leaves the background at its left.
    auto leftOfMiddle = [&] { return looks::PixelAt(Shot(frame), 20, 484); };
    ASSERT_NE(leftOfMiddle(), top) << "fitted, the picture is as wide as the pane";
    // The pane's menu takes the key once it is on the screen.
    EXPECT_TRUE(ActAndWaitForPopup([&] { ClickAt(frame, wxPoint(114, 484), 3); })) << "no menu of the preview";
    Output("xdotool key q");
    bool quarter = false;
    for (int i = 0; i < 100 && !quarter; ++i) {
        quarter = leftOfMiddle() == top;
        if (!quarter) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(quarter) << "the picture at a quarter of its size";
    const wxColour centre = looks::PixelAt(Shot(frame), 114, 484);
    EXPECT_TRUE(centre.Red() > 180 && centre.Green() < 60) << "the red picture in the middle";
    ExpectClosesAndEnds(frame, pid, log);
}

// The catalog tab of View › Properties: a caption typed for one picture and ended with Enter is
// shown again after the other picture was selected and is in the catalog after the program
// closed; a click in the page's category tree gives the picture a category; the keywords button
// opens the keyword picker.
TEST_F(ProgramTest, CatalogPageKeepsATypedCaptionAndOpensTheKeywordPicker) {
    StoreNormalPlacement();
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
    const fs::path log = root_ / "catalog-page.log";
    pid_t pid = -1;
    const std::string frame = StartLookingLike(log, pid, LUMVUE_TEST_DATA + "/browser-pictures-two.png");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "p")) << Events().Since();
    // A picture clicked: its pages filled and painted.
    const auto showPicture = [&](const wxPoint& at) {
        Events().Mark();
        ClickAt(frame, at);
        EXPECT_FALSE(WaitForEvent("properties shown", {"\"count\":1"}).empty()) << Events().Since();
        return SettledShot(frame);
    };
    const wxRect caption(895, 126, 105, 16);
    wxImage shot = showPicture(wxPoint(314, 174));
    KeepForReader(shot, "program-catalog-page.png");
    EXPECT_FALSE(looks::TextIsReadable(shot, caption)) << "no caption yet";

    // The caption's field takes the keys once it has the caret.
    ActAndSettle(frame, [&] { ClickAt(frame, wxPoint(950, 138)); });
    Output("xdotool type --delay 30 Harbour");
    Output("xdotool key Return");
    WaitForShot(frame, [&](const wxImage& typed) { return looks::TextIsReadable(typed, caption); });
    EXPECT_FALSE(looks::TextIsReadable(showPicture(wxPoint(kFirstCell.x + kCellPitch + 50, kFirstCell.y + 37)), caption))
        << "the other picture has no caption";
    shot = showPicture(wxPoint(314, 174));
    KeepForReader(shot, "program-catalog-caption.png");
    EXPECT_TRUE(looks::TextIsReadable(shot, caption)) << "the caption is shown again";

    // The page's category tree: a click on People's box gives the picture that category, which
    // the categories box then shows.
    const wxRect categories(890, 398, 120, 40);
    EXPECT_FALSE(looks::TextIsReadable(Shot(frame), categories)) << "no category yet";
    ClickAt(frame, wxPoint(934, 523));
    EXPECT_TRUE(WaitUntil([&] { return looks::TextIsReadable(Shot(frame), categories); }, 20s));
    KeepForReader(Shot(frame), "program-catalog-tree.png");

    // The keywords button: the picker over the selected picture.
    ClickAt(frame, wxPoint(1004, 354));
    const std::string picker = FindWindow(pid, "^Assign Keywords$");
    ASSERT_FALSE(picker.empty()) << ReadFile(log);
    KeepForReader(SettledShot(picker), "program-keyword-picker.png");
    ASSERT_TRUE(CloseWindow(picker));
    ASSERT_TRUE(WaitUntilClosed(picker));

    ExpectClosesAndEnds(frame, pid, log);
    // The catalog the program left behind, as Debian's dbfread reads it.
    const fs::path script = root_ / "captions.py";
    std::ofstream(script) << "import sys\nfrom dbfread import DBF\n"
                             "for r in sorted(DBF(sys.argv[1] + '/Asset.dbf', encoding='utf-8'), key=lambda r: r['NAME']):\n"
                             "    print(r['NAME'].rstrip() + '|' + (r['CAPTION'] or '').strip())\n";
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    EXPECT_EQ(Output("/usr/bin/python3 " + script.string() + " '" + catalog.string() + "' 2>&1"),
              "a-red.jpg|Harbour\nb-green.jpg|\n");
    std::ofstream(script) << "import sys\nfrom dbfread import DBF\n"
                             "assets = {int(r['ASSET_ID']): r['NAME'].rstrip() for r in DBF(sys.argv[1] + '/Asset.dbf')}\n"
                             "names = {int(r['CAT_ID']): r['NAME'].rstrip() for r in DBF(sys.argv[1] + '/Category.dbf', "
                             "encoding='utf-8', ignore_missing_memofile=True)}\n"
                             "for r in DBF(sys.argv[1] + '/JoinCategoryAsset.dbf', ignore_missing_memofile=True):\n"
                             "    print(assets.get(int(r['ASSET_ID'])) + '|' + names.get(int(r['CAT_ID'])))\n";
    EXPECT_EQ(Output("/usr/bin/python3 " + script.string() + " '" + catalog.string() + "' 2>&1"), "a-red.jpg|People\n");
}

// The properties pane over a picture tagged by exiftool: its EXIF tab shows the artist and the
// exposure, an artist typed into the EXIF list and a keyword picked on the IPTC tab land in the
// file as exiftool reads them.
TEST_F(ProgramTest, PropertiesPaneShowsAndWritesThePicturesMetadata) {
    StoreNormalPlacement();
    StoreUserDword(kAppKey, L"DefaultPropertyTab", 8);
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
    const fs::path photo = root_ / "pictures" / "a-red.jpg";
    ASSERT_EQ(Output("exiftool -q -q -overwrite_original -Artist='Kari Nordmann' -ExposureTime=1/250 -FNumber=5.6 "
                     "-IPTC:Keywords=gulls '" + photo.string() + "'; echo $?"),
              "0\n");
    // The other picture's keyword: the catalog learns it when that picture is shown.
    const fs::path other = root_ / "pictures" / "b-green.jpg";
    ASSERT_EQ(Output("exiftool -q -q -overwrite_original -IPTC:Keywords=harbour '" + other.string() + "'; echo $?"), "0\n");
    const fs::path log = root_ / "properties-metadata.log";
    pid_t pid = -1;
    const std::string frame = StartLookingLike(log, pid, LUMVUE_TEST_DATA + "/browser-pictures-two.png");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // Each shot once the window has finished painting what the step before brought.
    auto save = [&](const std::string& window, const char* name) {
        wxImage shot = SettledShot(window);
        KeepForReader(shot, name);
        return shot;
    };
    // A click whose answer shows on the window: the next step waits until it is painted.
    auto clickAndSettle = [&](const std::string& window, const wxPoint& at) {
        ActAndSettle(window, [&] { ClickAt(window, at); });
    };
    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "p")) << Events().Since();
    // b-green in the list's second cell, then a-red in its first: each shown in the pane.
    for (const wxPoint& cell : {wxPoint(kFirstCell.x + kCellPitch + 50, kFirstCell.y + 37),
                                wxPoint(kFirstCell.x + 50, kFirstCell.y + 37)}) {
        Events().Mark();
        ClickAt(frame, cell);
        EXPECT_FALSE(WaitForEvent("properties shown", {"\"count\":1"}).empty()) << Events().Since();
    }
    // The EXIF tab, the preferred one: the artist and the exposure time in their rows, right of the
    // labels' half of the list.
    const wxRect artistValue(922, 303, 45, 16), exposureValue(922, 345, 45, 16);
    wxImage shot = save(frame, "program-properties-exif.png");
    EXPECT_TRUE(looks::TextIsReadable(shot, artistValue)) << "the artist";
    EXPECT_TRUE(looks::TextIsReadable(shot, exposureValue)) << "the exposure time";

    // The artist's row, Enter, a new name, Enter: written into the file.
    clickAndSettle(frame, wxPoint(850, 311));
    // The row's editor opens on Return and takes the keys once it is on the screen.
    ActAndSettle(frame, [] { Output("xdotool key Return"); });
    Output("xdotool key ctrl+a");
    Output("xdotool type --delay 30 'Ola Nordmann'");
    Output("xdotool key Return");
    WaitUntil([&] { return Output("exiftool -s3 -Artist '" + photo.string() + "'") == "Ola Nordmann\n"; }, 10s, 200ms);
    EXPECT_EQ(Output("exiftool -s3 -Artist '" + photo.string() + "'"), "Ola Nordmann\n");
    save(frame, "program-properties-artist.png");

    // The IPTC tab.
    clickAndSettle(frame, wxPoint(967, 663));
    save(frame, "program-properties-iptc.png");
    // The keywords' "..." button: the value picker.
    ClickAt(frame, wxPoint(1011, 349));
    const std::string picker = FindWindow(pid, "^Assign IPTC Keywords$");
    ASSERT_FALSE(picker.empty()) << ReadFile(log);
    save(picker, "program-properties-keywords.png");
    // The other picture's keyword moves over by a double click; OK writes both.
    ActAndSettle(picker, [&] { Output("xdotool mousemove --window " + picker + " 40 30 click --repeat 2 --delay 80 1"); });
    ClickAt(picker, wxPoint(352, 306));
    EXPECT_TRUE(WaitUntilClosed(picker));
    WaitUntil([&] { return Output("exiftool -s3 -IPTC:Keywords '" + photo.string() + "'") == "gulls, harbour\n"; }, 10s,
              200ms);
    EXPECT_EQ(Output("exiftool -s3 -IPTC:Keywords '" + photo.string() + "'"), "gulls, harbour\n");
    save(frame, "program-properties-keywords-written.png");

    // The custom tab and its menu.
    clickAndSettle(frame, wxPoint(1008, 663));
    shot = save(frame, "program-properties-custom.png");
    EXPECT_FALSE(looks::TextIsReadable(shot, wxRect(930, 113, 90, 16))) << "the catalog's title";
    clickAndSettle(frame, wxPoint(1005, 663));
    save(frame, "program-properties-custom-menu.png");
    Output("xdotool key Down Return");
    const std::string layout = FindWindow(pid, "^Choose Fields$");
    ASSERT_FALSE(layout.empty()) << ReadFile(log);
    save(layout, "program-properties-layout.png");
    // The first field of the File group that the layout lacks: checked, added, OK.
    clickAndSettle(layout, wxPoint(18, 40));
    clickAndSettle(layout, wxPoint(55, 82));
    save(layout, "program-properties-layout-checked.png");
    clickAndSettle(layout, wxPoint(332, 97));
    // Moved to the top, before every title.
    ActAndSettle(layout, [&] { Output("xdotool mousemove --window " + layout + " 332 217 click --repeat 40 --delay 40 1"); });
    save(layout, "program-properties-layout-added.png");
    ClickAt(layout, wxPoint(611, 435));
    EXPECT_TRUE(WaitUntilClosed(layout));
    WaitForShot(frame, [](const wxImage& added) { return looks::TextIsReadable(added, wxRect(930, 113, 90, 16)); });
    shot = save(frame, "program-properties-custom-added.png");
    // The folder is the first row now, above the catalog's title.
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(930, 113, 90, 16))) << "the folder's row";

    ExpectClosesAndEnds(frame, pid, log);
}

// The viewer on a picture tagged by exiftool: View › Properties docks the pane for the shown image,
// and its EXIF tab shows the artist and the exposure time.
TEST_F(ProgramTest, ViewerPropertiesPaneShowsTheShownPicturesExif) {
    StoreNormalPlacement();
    StoreUserDword(kAppKey, L"DefaultPropertyTab", 8);
    const fs::path photo = root_ / "pictures" / "a-red.jpg";
    Output("convert -size 480x360 xc:'#d02020' " + photo.string());
    ASSERT_EQ(Output("exiftool -q -q -overwrite_original -Artist='Kari Nordmann' -ExposureTime=1/250 '" + photo.string() +
                     "'; echo $?"),
              "0\n");
    const fs::path log = root_ / "viewer-properties.log";
    const pid_t pid = Start({"a-red.jpg"}, log, root_ / "pictures");
    const std::string viewer = FindWindow(pid, "^a-red\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    // The pane is docked on the right from the start; View › Properties hides it and shows it
    // again ("P" is also Fit Picture's key: the first press selects Properties, Return runs it).
    const wxRect caption(722, 40, 90, 10), artist(897, 245, 110, 16), exposure(897, 287, 110, 16);
    wxImage shot;
    auto paneShown = [&](bool shown) {
        for (int i = 0; i < 40; ++i) {
            shot = Shot(viewer);
            if (looks::TextIsReadable(shot, caption) == shown) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    };
    ASSERT_TRUE(paneShown(true)) << ReadFile(log);
    auto viewProperties = [&] {
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+v", "View")) << Events().Since();
        Events().Mark();
        Output("xdotool key p Return");
        ASSERT_FALSE(WaitForEvent("menu closed", {"\"title\":\"View\""}).empty()) << Events().Since();
    };
    viewProperties();
    EXPECT_TRUE(paneShown(false)) << "View › Properties hides the pane";
    KeepForReader(shot, "program-viewer-hidden.png");
    viewProperties();
    ASSERT_TRUE(paneShown(true)) << "and shows it again";
    WaitForShot(viewer, [&](const wxImage& shown) {
        shot = shown;
        return looks::TextIsReadable(shown, artist) && looks::TextIsReadable(shown, exposure);
    });
    KeepForReader(shot, "program-viewer-properties.png");
    // The EXIF tab of the shown picture: the artist and the exposure time.
    EXPECT_TRUE(looks::TextIsReadable(shot, artist)) << "the artist";
    EXPECT_TRUE(looks::TextIsReadable(shot, exposure)) << "the exposure time";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// View › Folders hides the folder pane and shows it again; the layout saved through
// View › Workspaces › Workspaces... is listed in that pop-up after a restart and loads from there,
// and Reset Workspace brings the default back.
TEST_F(ProgramTest, ViewMenuTogglesPanesAndAWorkspaceIsListedAfterARestart) {
    StoreNormalPlacement();
    const fs::path log = root_ / "workspaces.log";
    pid_t pid = Start({}, log);
    std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    const std::string initial = (root_ / "initial.png").string(), hidden = (root_ / "hidden.png").string();
    // The first look, once the pictures folder is listed and painted.
    EXPECT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    SettledShot(frame).SaveFile(initial, wxBITMAP_TYPE_PNG);
    auto keys = [&](const std::string& key) {
        ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", key)) << Events().Since();
    };
    // View › Workspaces, then `sequence` in it; the menu closes once the command has run, but for
    // one that opens a dialog, which the test finds by its title.
    auto workspaceKeys = [&](const std::string& sequence, bool opensDialog = false) {
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+v", "View")) << Events().Since();
        PressSubmenuKey("w");
        Events().Mark();
        Output("xdotool key --delay 150 " + sequence);
        if (!opensDialog) {
            ASSERT_FALSE(WaitForEvent("menu closed", {"\"title\":\"View\""}).empty()) << Events().Since();
        }
    };
    // The look differs from `reference` by well more than noise (a tab of the left group goes).
    auto changesFrom = [&](const std::string& reference) {
        double differing = -1;
        for (int i = 0; i < 50 && differing < 3 * tolerated; ++i) {
            std::this_thread::sleep_for(100ms);
            differing = Differing(frame, reference);
        }
        return differing >= 3 * tolerated;
    };

    keys("o");  // View › Folders
    ASSERT_TRUE(changesFrom(initial)) << "the folder pane hides";
    SettledShot(frame).SaveFile(hidden, wxBITMAP_TYPE_PNG);
    keys("o");
    EXPECT_LT(WaitForLook(frame, initial, tolerated), tolerated) << "and shows again";
    keys("o");
    EXPECT_LT(WaitForLook(frame, hidden, tolerated), tolerated);

    // Saved as "Mine" through the dialog.
    workspaceKeys("w", true);
    const std::string dialog = FindWindow(pid, "^Workspaces$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    // New... asks for the name in a dialog of its own, whose field has the focus; its OK saves.
    ActAndSettle(dialog, [&] { Output("xdotool windowfocus --sync " + dialog + " key --delay 150 alt+n"); });
    const std::string naming = FindWindow(pid, "^Workspace Name$");
    ASSERT_FALSE(naming.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + naming + " type --delay 50 Mine");
    Output("xdotool key --delay 150 Return");
    auto closes = [&](const std::string& window) {
        bool closed = false;
        for (int i = 0; i < 100 && !closed; ++i) {
            std::this_thread::sleep_for(50ms);
            closed = Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") == std::string::npos;
        }
        return closed;
    };
    ASSERT_TRUE(closes(naming));
    ASSERT_TRUE(closes(dialog));
    // The frame says the workspace was saved in a box of the frame's title, which Return closes.
    const std::string title = Output("xdotool getwindowname " + frame);
    std::string box;
    for (int i = 0; i < 100 && box.empty(); ++i) {
        for (const std::string& id : Windows(pid))
            if (id != frame && Output("xdotool getwindowname " + id) == title) box = id;
        if (box.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(box.empty()) << title << ReadFile(log);
    wxImage told;
    WaitForShot(box, [&](const wxImage& shot) {
        told = shot;
        return looks::TextIsReadable(shot, wxRect(0, 0, shot.GetWidth(), shot.GetHeight() / 2));
    });
    EXPECT_TRUE(looks::TextIsReadable(told, wxRect(0, 0, told.GetWidth(), told.GetHeight() / 2))) << "the saved note";
    PressKeys(box, "Return");
    ASSERT_TRUE(closes(box));
    workspaceKeys("r");  // Reset Workspace
    EXPECT_LT(WaitForLook(frame, initial, tolerated), tolerated) << "the default layout";
    ASSERT_TRUE(CloseWindow(frame));
    ASSERT_EQ(Wait(pid), 0) << ReadFile(log);

    // After a restart the pop-up lists it below its separator, and choosing it loads it.
    pid = Start({}, log);
    frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_LT(WaitForLook(frame, initial, tolerated), tolerated) << "the reset layout was kept";
    workspaceKeys("Down Down Down Return");
    EXPECT_LT(WaitForLook(frame, hidden, tolerated), tolerated) << "the workspace listed last loads";
    ExpectClosesAndEnds(frame, pid, log);
}

// "/kill" ends the program while Tools > Options is open: the dialog's own loop is ended first,
// then every frame closes (before, the frames closed under the dialog and the program went on).
TEST_F(ProgramTest, KillEndsTheProgramWithTheOptionsDialogOpen) {
    StoreNormalPlacement();
    const fs::path log = root_ / "kill.log";
    const pid_t pid = Start({}, log);
    const std::string dialog = OpenOptionsOf(pid);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    EXPECT_EQ(Run({"/kill"}), 0) << ReadFile(root_ / "second.log");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(ProgramTest, ToolsOptionsOpensTheOptionsDialog) {
    StoreNormalPlacement();
    const fs::path log = root_ / "options.log";
    const pid_t pid = Start({}, log);
    // Tools > Options... from the keyboard, as a person would.
    const std::string dialog = OpenOptionsOf(pid);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    const wxImage shot = SettledShot(dialog);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(shot.GetWidth(), 500);
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(4, shot.GetHeight() - 40, 180, 36))) << "restore-all button";
    // The browser opens the dialog on its own page; Display, the tree's first, is clicked. Gamma on,
    // a gamma of 4 typed: OK refuses with a message and the dialog stays; 1.2 typed, OK closes it
    // and the gamma is kept.
    auto isOpen = [&] { return Output("xwininfo -id " + dialog + " 2>/dev/null").find("IsViewable") != std::string::npos; };
    auto typeGamma = [&](const std::string& text) {
        ClickIn(dialog, kGammaEdit);
        ActAndSettle(dialog, [&] {
            Output("xdotool key --window " + dialog + " ctrl+a");
            Output("xdotool type --window " + dialog + " " + text);
        });
    };
    const wxPoint ok(shot.GetWidth() - kOkFromRight.x, shot.GetHeight() - kOkFromRight.y);
    ClickIn(dialog, kDisplayPageItem);
    ClickIn(dialog, kGammaBox);
    typeGamma("4");
    // OK refuses with a message of its own, whose OK is Return.
    const std::vector<std::string> before = Windows(pid);
    ClickAt(dialog, ok);
    const std::string message = NewWindow(pid, before);
    ASSERT_FALSE(message.empty()) << "no message for a gamma of 4";
    PressKeys(message, "Return");
    EXPECT_TRUE(WaitUntilClosed(message));
    EXPECT_TRUE(isOpen()) << "a gamma of 4 keeps the dialog open";
    typeGamma("1.2");
    ClickAt(dialog, ok);
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        std::this_thread::sleep_for(50ms);
        closed = !isOpen();
    }
    EXPECT_TRUE(closed) << ReadFile(log);
    EndOnceTheOptionsAreSaved(pid);
    EXPECT_EQ(ReadAppString(L"GammaVal"), L"1.200000");
    EXPECT_EQ(ReadAppDword(L"LastOptionPage"), 136u);
}

// Tools > Options..., Color Management in the tree, colour management ticked and the profile of
// the user's own profile folder chosen as the input profile, OK: the hive holds both.
TEST_F(ProgramTest, ColourManagementPageStoresTheChosenInputProfile) {
    StoreNormalPlacement();
    // The user's folder sorts before the system's: its profile is the box's first entry.
    fs::create_directories(root_ / "data/icc");
    fs::copy_file("/usr/share/color/icc/sRGB.icc", root_ / "data/icc/AMade.icc");
    const fs::path log = root_ / "colour.log";
    const pid_t pid = Start({}, log);
    const std::string dialog = OpenOptionsOf(pid);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    SettledShot(dialog);
    ClickIn(dialog, kColourPageItem);
    ClickIn(dialog, kColourSwitch);
    // The list opens at the chosen sRGB entry and takes the keys once it is on the screen.
    ASSERT_TRUE(ActAndWaitForPopup([&] { ClickAt(dialog, kInputProfileBox); }));
    ActAndSettle(dialog, [] { Output("xdotool key Home Return"); });
    const wxImage shot = SettledShot(dialog);
    ASSERT_TRUE(shot.IsOk());
    ClickAt(dialog, wxPoint(shot.GetWidth() - kOkFromRight.x, shot.GetHeight() - kOkFromRight.y));
    EXPECT_TRUE(WaitUntilClosed(dialog)) << ReadFile(log);
    EndOnceTheOptionsAreSaved(pid);
    registry::CloseHives();
    // As sqlite3 reads the hive: the switch as a 32-bit 1, the path as UTF-16LE with its terminator.
    const std::string rows = Output("sqlite3 -separator '|' '" + (root_ / "reg/user.db").string() +
                                    "' \"SELECT v.name, hex(v.data) FROM vals v WHERE v.name IN "
                                    "('ColorMgt-Enabled', 'ColorMgt-InputProfile') ORDER BY v.name\"");
    std::string path16;
    for (unsigned char c : (root_ / "data/icc/AMade.icc").string() + std::string(1, '\0')) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X00", c);
        path16 += hex;
    }
    EXPECT_EQ(rows, "ColorMgt-Enabled|01000000\nColorMgt-InputProfile|" + path16 + "\n") << ReadFile(log);
}

// Tools > Options... opens on the browser's own page; the tray icon ticked and OK: the icon
// registers with the panel at once and the hive holds the switch.
TEST_F(ProgramTest, BrowserPageTurnsTheTrayIconOn) {
    StoreNormalPlacement();
    FakeTrayPanel panel;
    ASSERT_TRUE(panel.Ready()) << "no bus for the tray";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", panel.Address().c_str(), 1);
    const fs::path log = root_ / "tray-option.log";
    const pid_t pid = Start({}, log);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string dialog = OpenOptionsOf(pid);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    const wxImage shot = SettledShot(dialog);
    ASSERT_TRUE(shot.IsOk());
    ClickIn(dialog, kTrayIconBox);
    ClickAt(dialog, wxPoint(shot.GetWidth() - kOkFromRight.x, shot.GetHeight() - kOkFromRight.y));
    EXPECT_FALSE(panel.WaitForItem().empty()) << "the icon registers with the panel" << ReadFile(log);
    EndOnceTheOptionsAreSaved(pid);
    registry::CloseHives();
    const std::string row = Output("sqlite3 -separator '|' '" + (root_ / "reg/user.db").string() +
                                   "' \"SELECT name, hex(data) FROM vals WHERE name = 'ShowTrayIcon'\"");
    EXPECT_EQ(row, "ShowTrayIcon|01000000\n") << ReadFile(log);
}

std::string ProgramTest::ThroughToolsOptions(const char* logName, const std::string& query,
                                             const std::function<void(const std::string& dialog)>& steps) {
    StoreNormalPlacement();
    const fs::path log = root_ / logName;
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    if (frame.empty()) {
        ADD_FAILURE() << "no frame: " << ReadFile(log);
        return {};
    }
    const std::string dialog = OpenOptions(pid, frame);
    if (dialog.empty()) {
        ADD_FAILURE() << "no options dialog: " << ReadFile(log);
        return {};
    }
    SettledShot(dialog);
    steps(dialog);
    const wxImage shot = SettledShot(dialog);
    EXPECT_TRUE(shot.IsOk());
    if (shot.IsOk()) ClickAt(dialog, wxPoint(shot.GetWidth() - kOkFromRight.x, shot.GetHeight() - kOkFromRight.y));
    EXPECT_TRUE(WaitUntilClosed(dialog)) << ReadFile(log);
    EndOnceTheOptionsAreSaved(pid);
    registry::CloseHives();
    return Output("sqlite3 -separator '|' '" + (root_ / "reg/user.db").string() + "' \"" + query + "\"");
}

// The toolkit's own widgets take the program's scheme: under the light desktop theme the options
// dialog opened from the dark frame (the scheme of a new installation) is dark as well, and with
// the light scheme stored frame and dialog are both light; the dialog's labels read well in both.
TEST_F(ProgramTest, ADialogOpenedFromTheFrameTakesTheFramesLightOrDarkForm) {
    SetEnvironment("GTK_THEME", "Adwaita");
    for (const DWORD scheme : {DWORD(2), DWORD(0)}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"ColorScheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&scheme), sizeof scheme);
        RegCloseKey(key);
        StoreNormalPlacement();
        const fs::path log = root_ / ("scheme-" + std::to_string(scheme) + ".log");
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        const wxImage framed = SettledShot(frame);
        const std::string dialog = OpenFromMenu(pid, frame, 't', 'o', "^Options$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        const wxImage shown = SettledShot(dialog);
        const bool dark = scheme == 2;
        EXPECT_EQ(looks::PixelAt(framed, 600, 600).GetLuminance() < 0.4, dark) << "the file list, scheme " << scheme;
        EXPECT_EQ(looks::Background(shown, wxRect(wxPoint(0, 0), shown.GetSize())).GetLuminance() < 0.4, dark)
            << "the options dialog, scheme " << scheme;
        EXPECT_TRUE(looks::TextIsReadable(shown, wxRect(60, 40, 120, 60))) << "the page tree, scheme " << scheme;
        PressKeys(dialog, "Escape");
        ExpectClosesAndEnds(frame, pid, log);
    }
}

// With the light scheme stored, Tools > Options..., Restore All Defaults (its question answered
// OK) and OK: the page's scheme, dark, is applied at once and the frame's menu strip repaints in it.
TEST_F(ProgramTest, RestoredDefaultsRepaintTheMenuStripInTheDarkScheme) {
    SetEnvironment("GTK_THEME", "Adwaita");
    StoreAppValue(L"ColorScheme", 0);  // light
    StoreNormalPlacement();
    const fs::path log = root_ / "scheme-switch.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const auto stripLuminance = [&] {
        const wxImage shot = Shot(frame, "scheme-strip.png");
        return looks::PixelAt(shot, kMenuStripBackground.x, kMenuStripBackground.y).GetLuminance();
    };
    ASSERT_TRUE(testing_program::WaitUntil([&] { return stripLuminance() > 0.6; }, 10s)) << "the light strip";
    const std::string dialog = OpenFromMenu(pid, frame, 't', 'o', "^Options$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    const wxImage shot = Shot(dialog, "scheme-options.png");
    ASSERT_TRUE(shot.IsOk());
    ClickAt(dialog, wxPoint(kRestoreAllFromLeft.x, shot.GetHeight() - kRestoreAllFromLeft.y));
    std::string question;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                          " --name '^Options$'"));
            for (std::string id; std::getline(ids, id);)
                if (!id.empty() && id != dialog) question = id;
            return !question.empty();
        },
        10s))
        << "the restore question";
    Events().Mark();
    PressKeys(question, "Return");
    EXPECT_TRUE(WaitUntilClosed(question));
    // OK once every page holds its defaults, on the dialog that is still in front of the frame,
    // at its place in the dialog as it is now: the restored pages are all made, and may have
    // grown it.
    ASSERT_FALSE(WaitForEvent("options defaults restored").empty()) << Events().Since();
    const wxImage restored = SettledShot(dialog);
    ASSERT_TRUE(restored.IsOk());
    ClickAt(dialog, wxPoint(restored.GetWidth() - kOkFromRight.x, restored.GetHeight() - kOkFromRight.y));
    EXPECT_TRUE(WaitUntilClosed(dialog)) << "the options dialog takes its OK\n" << Events().Since() << ReadFile(log);
    EXPECT_TRUE(testing_program::WaitUntil([&] { return stripLuminance() < 0.3; }, 10s))
        << "the dark strip" << ReadFile(log);
    ExpectClosesAndEnds(frame, pid, log);
}

// Tools > Options... in the light and the dark scheme: the browser, details view, user interface
// and folders pages, each clicked in the tree, look as their references do and their labels read
// well. The browser page's default folder (the test's own Pictures folder) is left out.
TEST_F(ProgramTest, BrowserDetailsUserInterfaceAndFoldersPagesInBothSchemes) {
    SetEnvironment("GTK_THEME", "Adwaita");
    const wxPoint browserItem(88, 46), detailsItem(118, 161), foldersItem(86, 207);
    // Where the browser page shows its default folder, each page the title of its first group, and
    // the first check box's label of the browser, details view, user interface and folders pages.
    const wxRect defaultFolder(373, 226, 300, 24), groupTitle(267, 62, 120, 18);
    const wxRect firstLabels[] = {{297, 86, 220, 20}, {297, 86, 60, 20}, {297, 181, 110, 20}, {297, 86, 210, 20}};
    for (const DWORD scheme : {DWORD(0), DWORD(2)}) {
        const std::string name = scheme == 0 ? "light" : "dark";
        SCOPED_TRACE(name);
        StoreAppValue(L"ColorScheme", scheme);
        StoreNormalPlacement();
        const fs::path log = root_ / ("pages-" + name + ".log");
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        const std::string dialog = OpenOptions(pid, frame);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        const double tolerated = 400;
        const std::pair<wxPoint, const char*> pages[] = {{browserItem, "browser"},
                                                         {detailsItem, "details"},
                                                         {kUserInterfacePageItem, "user-interface"},
                                                         {foldersItem, "folders"}};
        for (size_t i = 0; i < std::size(pages); ++i) {
            const auto& [item, reference] = pages[i];
            // The first is the page the dialog opens on: the look is waited for below.
            ClickAt(dialog, item);
            const std::string file = LUMVUE_TEST_DATA + "/options-" + reference + "-" + name + ".png";
            const double differing = WaitForLookOutside(dialog, file, tolerated, defaultFolder);
            EXPECT_GE(differing, 0) << reference;
            EXPECT_LT(differing, tolerated) << reference;
            const wxImage shown = Shot(dialog, "page.png");
            EXPECT_TRUE(looks::TextIsReadable(shown, groupTitle)) << reference;
            EXPECT_TRUE(looks::TextIsReadable(shown, firstLabels[i])) << reference;
        }
        PressKeys(dialog, "Escape");
        ExpectClosesAndEnds(frame, pid, log);
    }
}

// Tools > Options..., File Management in the tree, the separator cleared (the page warns at once,
// the warning is dismissed) and "-" typed, OK: the hive holds the separator's code.
TEST_F(ProgramTest, FileManagementPageStoresTheRenameSeparator) {
    const std::string row = ThroughToolsOptions(
        "separator.log", "SELECT name, hex(data) FROM vals WHERE name = 'RenameSeparator'",
        [&](const std::string& dialog) {
            ClickIn(dialog, kFileMgmtPageItem);
            ClickIn(dialog, kSeparatorEdit);
            // The warning is a window of its own, which its OK (Return) closes.
            const pid_t pid = std::atoi(Output("xdotool getwindowpid " + dialog).c_str());
            const std::vector<std::string> before = Windows(pid);
            Output("xdotool key --window " + dialog + " End BackSpace");
            const std::string warning = NewWindow(pid, before);
            ASSERT_FALSE(warning.empty()) << "no warning for an empty separator";
            PressKeys(warning, "Return");
            ASSERT_TRUE(WaitUntilClosed(warning));
            ActAndSettle(dialog, [&] { Output("xdotool type --window " + dialog + " -"); });
        });
    EXPECT_EQ(row, "RenameSeparator|2D000000\n");
}

// Tools > Options..., Burn Basket in the tree, discs recognised by both, OK: the basket's key in the
// hive holds the mode.
TEST_F(ProgramTest, BurnBasketPageStoresTheDiscMode) {
    const std::string row = ThroughToolsOptions(
        "burn.log",
        "SELECT k.name, v.name, hex(v.data) FROM vals v JOIN keys k ON v.key = k.id WHERE v.name = 'NorrithIdMode'",
        [&](const std::string& dialog) {
            ClickIn(dialog, kBurnBasketPageItem);
            ClickIn(dialog, kBothModes);
        });
    EXPECT_EQ(row, "BurnBasket|NorrithIdMode|02000000\n");
}

// Tools > Options..., User Interface in the tree, the preview delay's slider moved to 5 from the
// keyboard, OK: the hive holds a delay of 50.
TEST_F(ProgramTest, UserInterfacePageStoresThePreviewDelay) {
    const std::string row = ThroughToolsOptions(
        "preview-delay.log", "SELECT name, hex(data) FROM vals WHERE name = 'PreviewDelay'",
        [&](const std::string& dialog) {
            ClickIn(dialog, kUserInterfacePageItem);
            ClickIn(dialog, kPreviewDelayKnob);
            ActAndSettle(dialog, [] { Output("xdotool key --clearmodifiers Home Right Right Right Right Right"); });
        });
    EXPECT_EQ(row, "PreviewDelay|32000000\n");
}

namespace {

// Pictures of one colour each, written as JPEGs by the toolkit's own writer.
void WriteColouredJpegs(const fs::path& folder, const std::vector<std::pair<std::string, wxColour>>& pictures) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    fs::create_directories(folder);
    for (const auto& [name, colour] : pictures) {
        wxImage picture(480, 320, false);
        picture.SetRGB(wxRect(0, 0, 480, 320), colour.Red(), colour.Green(), colour.Blue());
        ASSERT_TRUE(picture.SaveFile((folder / name).string(), wxBITMAP_TYPE_JPEG));
    }
}

// The colour at a point of the viewer's image area: the middle of the frame's width, a quarter
// down (the docked panes and the filmstrip take the frame's lower half).
wxColour MiddleOf(const wxImage& shot) {
    if (!shot.IsOk()) return wxColour();
    const int x = shot.GetWidth() / 2, y = shot.GetHeight() / 4;
    return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
}

bool Near(const wxColour& a, const wxColour& b) {
    return a.IsOk() && std::abs(a.Red() - b.Red()) < 24 && std::abs(a.Green() - b.Green()) < 24 &&
           std::abs(a.Blue() - b.Blue()) < 24;
}

}  // namespace

// Tools > Options..., File List, Filters..., "Only these kinds:" without folders and the filters'
// OK, then the options dialog cancelled: the choice was made in the filters dialog, so the list
// shows the folder again without its sub-folder and the hive keeps the choice.
TEST_F(ProgramTest, FiltersChosenFromTheOptionsRelistTheFolderEvenWhenTheOptionsAreCancelled) {
    StoreNormalPlacement();
    const wxColour red(0xd0, 0x20, 0x20);
    WriteColouredJpegs(root_ / "pictures", {{"a-red.jpg", red}});
    fs::create_directories(root_ / "pictures" / "trip");
    const fs::path log = root_ / "filters.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    auto cellIsRed = [&](int cell) {
        return Near(looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37), red);
    };
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 100; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return cellIsRed(1); })) << "the sub-folder first, then the picture";

    const std::string dialog = OpenFromMenu(pid, frame, 't', 'o', "^Options$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    SettledShot(dialog);
    const wxPoint fileListItem(88, 92), filtersButton(316, 337), onlyTheseKinds(30, 72), folders(47, 184),
        filtersOK(246, 355);
    ClickIn(dialog, fileListItem);
    ClickAt(dialog, filtersButton);
    const std::string filters = FindWindow(pid, "^Filters$");
    ASSERT_FALSE(filters.empty()) << "Filters... shows no filters dialog";
    SettledShot(filters);
    ClickIn(filters, onlyTheseKinds);
    ClickIn(filters, folders);
    ClickIn(filters, filtersOK);
    auto closed = [&](const std::string& window) {
        return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") == std::string::npos;
    };
    ASSERT_TRUE(waitFor([&] { return closed(filters); })) << "OK ends the filters dialog";
    PressKeys(dialog, "Escape");
    ASSERT_TRUE(waitFor([&] { return closed(dialog); })) << "Escape cancels the options dialog";

    EXPECT_TRUE(waitFor([&] { return cellIsRed(0); })) << "listed again without the sub-folder";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    registry::CloseHives();
    // The browser's own values, under the application key (the viewer's develop mode keeps its own).
    EXPECT_EQ(Output("sqlite3 -separator '|' '" + (root_ / "reg/user.db").string() +
                     "' \"SELECT v.name, hex(v.data) FROM vals v JOIN keys k ON k.id = v.key WHERE k.name = '02Nqvl3' "
                     "AND v.name IN ('ShowAllFiles', 'ShowFolders') ORDER BY v.name\""),
              "ShowAllFiles|00000000\nShowFolders|00000000\n");
}

// A file named on the command line shows in the viewer, in its folder; the browser frame is not
// shown. A second start hands its file over to the running viewer.
TEST_F(ProgramTest, FileArgumentShowsInTheViewerAndASecondStartHandsItsFileOver) {
    StoreNormalPlacement();
    const wxColour red(200, 40, 40), green(40, 200, 40), blue(40, 40, 200), grey(128, 128, 128);
    WriteColouredJpegs(root_ / "shots", {{"a.jpg", red}, {"b.jpg", green}, {"c.jpg", blue}});
    WriteColouredJpegs(root_ / "other", {{"c.jpg", grey}});

    const fs::path log = root_ / "first.log";
    pid_t first = -1;
    const std::string viewer = StartViewerOn("b.jpg", log, first);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    const double tolerated = 1024 * 700 * 0.02;
    // The folder's three pictures in the filmstrip, the second one shown.
    const double differing = WaitForLook(viewer, LUMVUE_TEST_DATA + "/viewer-file-argument-folder.png", tolerated);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    EXPECT_TRUE(Near(MiddleOf(Shot(viewer)), green));
    // The browser frame exists but is not mapped.
    std::istringstream windows(Output("xdotool search --pid " + std::to_string(first) + " 2>/dev/null"));
    for (std::string id; std::getline(windows, id);)
        EXPECT_FALSE(testing_program::WindowRole(id) == kFrameRole && testing_program::IsWindowViewable(id)) << id;

    // Right and Left step through the folder, sorted by name.
    PressKeys(viewer, "Right");
    EXPECT_FALSE(FindWindow(first, "^c\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);
    PressKeys(viewer, "Left key Left");
    EXPECT_FALSE(FindWindow(first, "^a\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);
    bool shown = false;
    for (int i = 0; i < 50 && !(shown = Near(MiddleOf(Shot(viewer)), red)); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(shown);

    // A second start from another folder ends at once; the running viewer shows its file.
    EXPECT_EQ(Run({"c.jpg"}, root_ / "other"), 0);
    EXPECT_FALSE(FindWindow(first, "^c\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);
    shown = false;
    for (int i = 0; i < 50 && !(shown = Near(MiddleOf(Shot(viewer)), grey)); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(shown) << "the hand-over's own file, not the first folder's c.jpg";

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

namespace {

// The middle of the pixels near `colour` inside `box` of a shot; (-1, -1) when there are fewer
// than 100 (a thumbnail, not a stray pixel).
wxPoint CentreOf(const wxImage& shot, const wxRect& box, const wxColour& colour) {
    if (!shot.IsOk()) return wxPoint(-1, -1);
    const wxRect inside = box.Intersect(wxRect(shot.GetSize()));
    long sx = 0, sy = 0, n = 0;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            if (Near(wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)), colour)) {
                sx += x;
                sy += y;
                ++n;
            }
    return n < 100 ? wxPoint(-1, -1) : wxPoint(int(sx / n), int(sy / n));
}

}  // namespace

// In the viewer opened by a file argument, the filmstrip along the frame's bottom lists the
// folder's pictures in name order (shown by default); Ctrl+F (View > Filmstrip) hides it and shows
// it again, and a click on a thumbnail shows that picture.
TEST_F(ProgramTest, FilmstripOfTheFileArgumentsFolderShowsAClickedPicture) {
    StoreNormalPlacement();
    const wxColour red(200, 40, 40), green(40, 200, 40), blue(40, 40, 200);
    WriteColouredJpegs(root_ / "shots", {{"a.jpg", red}, {"b.jpg", green}, {"c.jpg", blue}});
    const fs::path log = root_ / "first.log";
    pid_t first = -1;
    const std::string viewer = StartViewerOn("b.jpg", log, first);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    // The strip's row: below the picture, above the bottom tool bar and the status bar.
    const wxRect strip(0, 700 - 220, 400, 200);
    wxPoint a(-1, -1), b(-1, -1), c(-1, -1);
    const auto findThumbnails = [&] {
        for (int i = 0; i < 80 && (a.x < 0 || b.x < 0 || c.x < 0); ++i) {
            std::this_thread::sleep_for(100ms);
            const wxImage shot = Shot(viewer);
            a = CentreOf(shot, strip, red);
            b = CentreOf(shot, strip, green);
            c = CentreOf(shot, strip, blue);
        }
    };
    findThumbnails();
    ASSERT_GE(a.x, 0) << "a.jpg's thumbnail";
    ASSERT_GE(b.x, 0) << "b.jpg's thumbnail";
    ASSERT_GE(c.x, 0) << "c.jpg's thumbnail";
    EXPECT_LT(a.x, b.x);
    EXPECT_LT(b.x, c.x);
    EXPECT_NEAR(a.y, b.y, 3) << "one row";
    EXPECT_NEAR(b.y, c.y, 3) << "one row";
    // A point of the shown picture, above the strip.
    const wxImage before = Shot(viewer);
    const wxPoint picture = CentreOf(before, wxRect(before.GetWidth() / 4, 0, before.GetWidth() / 2, strip.y), green);
    ASSERT_GE(picture.x, 0);
    const auto colourAt = [&](const wxImage& shot) {
        return shot.IsOk() ? wxColour(shot.GetRed(picture.x, picture.y), shot.GetGreen(picture.x, picture.y),
                                      shot.GetBlue(picture.x, picture.y))
                           : wxColour();
    };

    PressKeys(viewer, "ctrl+f");
    bool hidden = false;
    for (int i = 0; i < 50 && !(hidden = CentreOf(Shot(viewer), strip, red).x < 0); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(hidden) << "Ctrl+F hides the strip";
    PressKeys(viewer, "ctrl+f");
    a = b = c = wxPoint(-1, -1);
    findThumbnails();
    ASSERT_GE(a.x, 0) << "Ctrl+F shows the strip again";
    ASSERT_GE(c.x, 0);

    Output("xdotool mousemove --window " + viewer + " " + std::to_string(a.x) + " " + std::to_string(a.y) + " click 1");
    EXPECT_FALSE(FindWindow(first, "^a\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);
    bool shown = false;
    for (int i = 0; i < 50 && !(shown = Near(colourAt(Shot(viewer)), red)); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(shown) << "the clicked thumbnail's picture";
    EXPECT_TRUE(Near(colourAt(Shot(viewer)), red)) << "one step: the click showed its picture and stays there";

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

namespace {

// How many pixels differ by more than 24 in a channel between two shots inside `box`.
int DifferingIn(const wxImage& a, const wxImage& b, const wxRect& box) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    int differing = 0;
    for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
        for (int x = box.GetLeft(); x <= box.GetRight(); ++x)
            if (std::abs(a.GetRed(x, y) - b.GetRed(x, y)) > 24 || std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) > 24 ||
                std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > 24)
                ++differing;
    return differing;
}

}  // namespace

// In the viewer opened by a file argument, Escape hands the window to the browser frame: the
// browser is mapped and the viewer is not (the edit button's modes: ViewerEditProgramTest).
TEST_F(ProgramTest, FileArgumentViewerHandsTheWindowToTheBrowserByEscape) {
    StoreNormalPlacement();
    WriteColouredJpegs(root_ / "shots", {{"a.jpg", wxColour(200, 40, 40)}});
    const fs::path log = root_ / "first.log";
    pid_t first = -1;
    const std::string viewer = StartViewerOn("a.jpg", log, first);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    const auto viewable = [](const std::string& window) {
        return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
    };
    // The viewer takes keys once it shows its picture.
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"a.jpg\""}).empty()) << Events().Since();
    PressKeys(viewer, "Escape");
    std::string browser;
    for (int i = 0; i < 100 && (browser.empty() || viewable(viewer)); ++i) {
        std::this_thread::sleep_for(50ms);
        const std::string shown = Output("xdotool search --all --onlyvisible --pid " + std::to_string(first) +
                                         " --name 'Lumvue Pro' 2>/dev/null");
        browser.clear();
        std::istringstream ids(shown);
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && id != viewer && viewable(id)) browser = id;
    }
    EXPECT_FALSE(browser.empty()) << ReadFile(log);
    EXPECT_FALSE(viewable(viewer));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

// In the viewer opened by a file argument, Ctrl+wheel, the bottom tool bar's zoom slider and
// View > Zoom To each zoom: the picture and the status bar's zoom pane change; a percentage of
// 100 typed in the dialog shows as the actual-size key (Ctrl+0) shows it.
TEST_F(ProgramTest, ViewerZoomsByWheelSliderAndZoomToDialog) {
    StoreNormalPlacement();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    fs::create_directories(root_ / "shots");
    wxImage card(3000, 2000, false);
    unsigned char* data = card.GetData();
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 3000; ++x, data += 3) {
            const bool grid = x % 100 < 4 || y % 100 < 4;
            data[0] = grid ? 250 : (unsigned char)(40 + x * 160 / 3000);
            data[1] = grid ? 250 : (unsigned char)(40 + y * 160 / 2000);
            data[2] = grid ? 250 : 90;
        }
    ASSERT_TRUE(card.SaveFile((root_ / "shots" / "card.jpg").string(), wxBITMAP_TYPE_JPEG));
    const fs::path log = root_ / "first.log";
    pid_t first = -1;
    const std::string viewer = StartViewerOn("card.jpg", log, first);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    // The status bar's zoom pane, and the middle of the picture, once the picture is painted.
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"card.jpg\""}).empty()) << Events().Since();
    wxImage before = SettledShot(viewer);
    ASSERT_TRUE(before.IsOk());
    // The zoom pane is the sixth of the status bar's; where it lies depends on the texts before it.
    const wxRect zoomPane(0, before.GetHeight() - 20, 700, 18);
    // The picture's part of the image area, above the docked panes and the filmstrip.
    const wxRect picture(before.GetWidth() / 2 - 100, before.GetHeight() / 4 - 75, 200, 150);
    const auto changed = [&](const char* name, const std::function<void()>& act) {
        act();
        wxImage after;
        bool moved = false;
        for (int i = 0; i < 30 && !moved; ++i) {
            std::this_thread::sleep_for(100ms);
            after = Shot(viewer, name);
            moved = DifferingIn(before, after, zoomPane) > 10 && DifferingIn(before, after, picture) > 100;
        }
        // A loaded machine may show a step of the repaint: the state counts once it holds still.
        for (int i = 0; i < 30 && moved; ++i) {
            std::this_thread::sleep_for(100ms);
            wxImage again = Shot(viewer, name);
            const bool still = DifferingIn(after, again, picture) == 0;
            after = again;
            if (still) break;
        }
        before = after;
        return moved;
    };
    EXPECT_TRUE(changed("wheel.png", [&] {
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(picture.x + 100) + " " +
               std::to_string(picture.y + 100) + " keydown ctrl click 4 keyup ctrl");
    })) << "Ctrl+wheel";
    // The slider sits left of the right tool bar in the bottom bar: a click right of the middle of
    // its track zooms in.
    EXPECT_TRUE(changed("slider.png", [&] {
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(before.GetWidth() - 232) + " " +
               std::to_string(before.GetHeight() - 37) + " click 1");
    })) << "slider";
    EXPECT_TRUE(changed("zoom-to.png", [&] {
        const std::string dialog = OpenFromMenu(first, viewer, 'v', 'z', "^Zoom To$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        // Keys reach the dialog in the order given: Alt+Z's field has the focus for those that follow.
        PressKeys(dialog, "alt+z");
        Output("xdotool key ctrl+a type 100");
        Output("xdotool key Return");
    })) << "View > Zoom To";
    const wxImage typed = before;
    PressKeys(viewer, "ctrl+0");
    // The picture is the same both ways (the status bar's load time may differ between the two);
    // a loaded machine may take a while to paint it again.
    int differing = 0;
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(200ms);
        differing = DifferingIn(typed, Shot(viewer, "actual.png"), picture);
        if (differing < 5) break;
    }
    EXPECT_LT(differing, 5) << "100 % both ways";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

// Tools › Rotate Clockwise on the focused picture of the list: the file turns in place (without
// recompression, its EXIF brought up to date, as exiftool reads it) and its thumbnail with it.
TEST_F(ProgramTest, ToolsRotateClockwiseTurnsTheFocusedFileAndItsThumbnail) {
    StoreNormalPlacement();
    // Red on the left, blue on the right: turned clockwise, red is on top.
    const fs::path photo = root_ / "pictures" / "turn.jpg";
    Output("convert -size 240x368 xc:'#d02020' xc:'#2040d0' +append -quality 95 " + photo.string());
    Output("exiftool -q -overwrite_original -n -Orientation=1 -ExifImageWidth=480 -ExifImageHeight=368 " +
           photo.string());
    const fs::path log = root_ / "rotate.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    auto near = [](const wxColour& c, int r, int g, int b) {
        return std::abs(c.Red() - r) < 40 && std::abs(c.Green() - g) < 40 && std::abs(c.Blue() - b) < 40;
    };
    auto thumbnailShows = [&](bool turned) {
        for (int i = 0; i < 100; ++i) {
            const wxImage shot = Shot(frame, turned ? "rotated.png" : "unrotated.png");
            const int x = kFirstCell.x, y = kFirstCell.y;
            const wxColour top = looks::PixelAt(shot, x + 50, y + 8), bottom = looks::PixelAt(shot, x + 50, y + 67);
            const wxColour left = looks::PixelAt(shot, x + 8, y + 37), right = looks::PixelAt(shot, x + 92, y + 37);
            if (turned ? near(top, 0xd0, 0x20, 0x20) && near(bottom, 0x20, 0x40, 0xd0) && !near(left, 0xd0, 0x20, 0x20)
                       : near(left, 0xd0, 0x20, 0x20) && near(right, 0x20, 0x40, 0xd0))
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    };
    ASSERT_TRUE(thumbnailShows(false)) << ReadFile(log);
    // The picture clicked takes the focus; then Tools › Rotate Clockwise from the keyboard.
    Events().Mark();
    ClickAt(frame, wxPoint(314, 174));
    EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"turn.jpg\""}).empty()) << Events().Since();
    PressMenuKey(frame, "alt+t");
    Output("xdotool key c");
    std::string size;
    for (int i = 0; i < 100 && size != "368 480\n"; ++i) {
        std::this_thread::sleep_for(100ms);
        size = Output("identify -format '%w %h\\n' " + photo.string());
    }
    EXPECT_EQ(size, "368 480\n") << ReadFile(log);
    EXPECT_EQ(Output("exiftool -n -s3 -Orientation -ExifImageWidth -ExifImageHeight " + photo.string()),
              "1\n368\n480\n");
    EXPECT_TRUE(thumbnailShows(true)) << "the thumbnail turned with the file";
    // Nothing else is left in the folder (the kept original lies in the originals folder).
    for (const auto& entry : fs::directory_iterator(root_ / "pictures"))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    ExpectClosesAndEnds(frame, pid, log);
}

// In the viewer opened by a file argument, F11 enters full screen over the whole screen and
// Escape leaves it; View > Status Bar and View > Histogram hide and show their bars. Each state
// looks as its reference.
TEST_F(ProgramTest, ViewerFullScreenAndBarCommandsFromTheMenu) {
    StoreNormalPlacement();
    const wxColour green(40, 200, 40);
    WriteColouredJpegs(root_ / "shots", {{"b.jpg", green}});
    const fs::path log = root_ / "first.log";
    pid_t first = -1;
    const std::string viewer = StartViewerOn("b.jpg", log, first);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    // The pointer away from the picture in every state (the filmstrip's empty end, in full screen
    // the properties pane): the magnifier shows what lies under it, the same in every look.
    Output("xdotool mousemove --window " + viewer + " 1010 600");
    const double tolerated = 1024 * 700 * 0.02;
    const auto looks = [&](const char* reference, double tolerance) {
        const double differing = WaitForLook(viewer, LUMVUE_TEST_DATA + "/" + reference, tolerance);
        EXPECT_GE(differing, 0) << reference;
        EXPECT_LT(differing, tolerance) << reference;
    };
    // The magnifier stays empty until the frame is laid out again (leaving full screen does it).
    looks("viewer-file-argument-start.png", tolerated);
    const wxSize windowed = Shot(viewer).GetSize();

    PressKeys(viewer, "F11");
    wxSize size;
    for (int i = 0; i < 50 && (size = Shot(viewer).GetSize()) == windowed; ++i) std::this_thread::sleep_for(100ms);
    const std::string screen = Output("xdotool getdisplaygeometry");
    EXPECT_EQ(std::to_string(size.x) + " " + std::to_string(size.y) + "\n", screen) << "the whole screen";
    looks("viewer-full-screen.png", size.x * size.y * 0.02);
    const wxImage full = Shot(viewer);
    EXPECT_TRUE(Near(wxColour(full.GetRed(size.x / 2, 10), full.GetGreen(size.x / 2, 10), full.GetBlue(size.x / 2, 10)),
                     *wxBLACK))
        << "the background above the picture";

    PressKeys(viewer, "Escape");
    for (int i = 0; i < 50 && (size = Shot(viewer).GetSize()) != windowed; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(size, windowed);
    looks("viewer-file-argument.png", tolerated);
    EXPECT_FALSE(FindWindow(first, "^b\\.jpg - Lumvue Pro$").empty()) << "still the viewer, not manage mode";

    const auto menu = [&](const char* key) {
        ASSERT_TRUE(Events().ChooseFromMenu(viewer, "alt+v", "View", key)) << Events().Since();
    };
    menu("u");  // Status Bar
    looks("viewer-no-status-bar.png", tolerated);
    menu("u");
    looks("viewer-file-argument.png", tolerated);
    menu("h");  // Histogram
    looks("viewer-no-histogram.png", tolerated);
    menu("h");
    looks("viewer-file-argument.png", tolerated);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

// In the viewer opened by a file argument, Display > Exposure Thresholds opens its dialog and
// Escape closes it; Display > Zoom Rectangle and a rectangle dragged on the picture zoom in: the
// picture grows over the background beside it.
TEST_F(ProgramTest, ViewerDisplayMenuOpensTheThresholdsAndZoomsToADraggedRectangle) {
    StoreNormalPlacement();
    WriteColouredJpegs(root_ / "shots", {{"b.jpg", wxColour(40, 200, 40)}});
    const fs::path log = root_ / "first.log";
    pid_t first = -1;
    const std::string viewer = StartViewerOn("b.jpg", log, first);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    // A Display command, run once its menu has closed.
    const auto display = [&](const char* key) {
        PressMenuKey(viewer, "alt+d");
        Events().Mark();
        Output(std::string("xdotool key ") + key);
        ASSERT_FALSE(WaitForEvent("menu closed").empty()) << Events().Since();
    };
    const std::string dialog = OpenFromMenu(first, viewer, 'd', 't', "^Exposure Warnings$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    PressKeys(dialog, "Escape");
    bool closed = false;
    for (int i = 0; i < 50 && !(closed = Output("xwininfo -id " + dialog + " 2>&1").find("IsViewable") == std::string::npos); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(closed);

    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"b.jpg\""}).empty()) << Events().Since();
    const wxImage before = SettledShot(viewer);
    display("g");
    // A rectangle in the middle of the picture (a quarter down the frame, as MiddleOf reads it):
    // zoomed to, the picture covers the background beside it.
    const int x = before.GetWidth() / 2, y = before.GetHeight() / 4;
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(x - 30) + " " + std::to_string(y - 20) +
           " mousedown 1 mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) +
           " mousemove --window " + viewer + " " + std::to_string(x + 30) + " " + std::to_string(y + 20) + " mouseup 1");
    int changed = 0;
    const wxRect band(0, y - 40, before.GetWidth(), 80);
    for (int i = 0; i < 50 && (changed = DifferingIn(before, Shot(viewer), band)) < 2000; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_GE(changed, 2000) << "the picture zoomed in";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

// A program test run in the light and the dark theme: the program starts in the parameter's theme,
// and `suffix_` names its reference pictures.
class ProgramThemeTest : public ProgramTest, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetEnvironment("GTK_THEME", GetParam());
        suffix_ = GetParam() + ".png";
        std::replace(suffix_.begin(), suffix_.end(), ':', '-');
    }
    std::string suffix_;
};

// The pictures of the Pictures folder show as thumbnails in the file list, in the light and the
// dark theme alike; a click on one selects it, and the status bar and the properties pane follow.
// Each theme on a first start of its own (the pane shown stays shown at the next start).
TEST_P(ProgramThemeTest, AThumbnailClickedInTheListIsSelectedAndTheStatusBarAndPropertiesFollow) {
    StoreNormalPlacement();
    const std::vector<std::pair<std::string, wxColour>> pictures = {{"p1-red.jpg", wxColour(0xd0, 0x20, 0x20)},
                                                                    {"p2-green.jpg", wxColour(0x20, 0xa0, 0x20)},
                                                                    {"p3-blue.jpg", wxColour(0x20, 0x40, 0xd0)},
                                                                    {"p4-yellow.jpg", wxColour(0xd0, 0xc0, 0x20)}};
    WriteColouredJpegs(root_ / "pictures", pictures);
    // The catalog page shows the files' date: one that does not change by run.
    for (const auto& picture : pictures)
        Output("touch -d '2024-05-01 10:00:00' " + (root_ / "pictures" / picture.first).string());
    const std::string& suffix = suffix_;
    const wxRect countPane(2, 681, 110, 16);
    const fs::path log = root_ / "list.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-list-" + suffix, tolerated, {kPathBoxVaries});
    // Each cell, in name order, shows its own picture.
    const wxImage listed = Shot(frame, "listed.png");
    for (size_t cell = 0; cell < pictures.size(); ++cell)
        EXPECT_TRUE(Near(looks::PixelAt(listed, kFirstCell.x + kCellPitch * int(cell) + 50, kFirstCell.y + 37),
                         pictures[cell].second))
            << pictures[cell].first;
    EXPECT_TRUE(looks::TextIsReadable(listed, countPane)) << "the list's count";

    // View › Properties shows the pane; then the third picture is clicked.
    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "p")) << Events().Since();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 2 * kCellPitch + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-list-clicked-" + suffix, tolerated, {kPathBoxVaries});
    const wxImage clicked = Shot(frame, "clicked.png");
    EXPECT_GT(DifferingIn(listed, clicked, countPane), 20) << "the status bar counts the selection";
    EXPECT_TRUE(looks::TextIsReadable(clicked, countPane)) << "the selection's count";
    EXPECT_GT(DifferingIn(listed, clicked, wxRect(800, 115, 220, 300)), 500) << "the properties pane's page";
    EXPECT_TRUE(looks::TextIsReadable(clicked, wxRect(804, 122, 76, 20))) << "the catalog page's caption field";
    EXPECT_TRUE(Near(looks::PixelAt(clicked, kFirstCell.x + 2 * kCellPitch + 50, kFirstCell.y + 37), pictures[2].second))
        << "the selected picture still shows";
    ExpectClosesAndEnds(frame, pid, log);
}

// Tools > Options..., File List in the tree: the page as it looks in the theme; "Group archives"
// ticked, then Filters..., "Only these kinds:", "Folders" unticked, OK, and OK of the options
// dialog: the hive holds the three values.
TEST_P(ProgramThemeTest, FileListPageAndItsFiltersThroughToolsOptions) {
    const std::string& suffix = suffix_;
    // Where the tree has the file list page, the page its first box and its filters button, and
    // the filters dialog its "only these kinds" button, its folders box and OK.
    const wxPoint fileListItem(88, 92), groupArchives(286, 96), filtersButton(316, 337);
    const wxPoint onlyTheseKinds(30, 72), folders(47, 184), filtersOK(246, 355);
    const std::string rows = ThroughToolsOptions(
        "file-list-page.log",
        "SELECT name, hex(data) FROM vals WHERE name IN ('GroupArchives', 'ShowAllFiles', 'ShowFolders') "
        "ORDER BY name",
        [&](const std::string& dialog) {
            ClickIn(dialog, fileListItem);
            const double tolerated = 400;
            const double differing = WaitForLook(dialog, LUMVUE_TEST_DATA + "/options-file-list-" + suffix, tolerated);
            EXPECT_GE(differing, 0);
            EXPECT_LT(differing, tolerated);
            const wxImage page = Shot(dialog, "file-list-page.png");
            EXPECT_TRUE(looks::TextIsReadable(page, wxRect(295, 86, 150, 180))) << "the file list's boxes";
            EXPECT_TRUE(looks::TextIsReadable(page, wxRect(525, 86, 140, 50))) << "the thumbnails' boxes";
            ClickIn(dialog, groupArchives);
            ClickAt(dialog, filtersButton);
            std::string filters;
            for (int i = 0; i < 100 && filters.empty(); ++i) {
                filters = Output("timeout 1 xdotool search --onlyvisible --name '^Filters$' 2>/dev/null | head -1");
                if (filters.empty()) std::this_thread::sleep_for(50ms);
            }
            ASSERT_FALSE(filters.empty()) << "Filters... shows no filters dialog";
            filters = filters.substr(0, filters.find('\n'));
            wxImage shown;
            WaitForShot(filters, [&](const wxImage& shot) {
                shown = shot;
                return looks::TextIsReadable(shot, wxRect(40, 36, 120, 160));
            });
            EXPECT_TRUE(looks::TextIsReadable(shown, wxRect(40, 36, 120, 160))) << "the kinds";
            ClickIn(filters, onlyTheseKinds);
            ClickIn(filters, folders);
            ClickIn(filters, filtersOK);
            bool closed = false;
            for (int i = 0; i < 100 && !closed; ++i) {
                closed = Output("xwininfo -id " + filters + " 2>/dev/null").find("IsViewable") == std::string::npos;
                if (!closed) std::this_thread::sleep_for(50ms);
            }
            EXPECT_TRUE(closed) << "OK ends the filters dialog";
        });
    EXPECT_EQ(rows, "GroupArchives|01000000\nShowAllFiles|00000000\nShowFolders|00000000\n");
}

// Tools > Options..., Thumbnail Appearance below File List: the page with its preview as it looks in
// the theme; 3:4 chosen and OK: the hive holds the aspect.
TEST_P(ProgramThemeTest, ThumbnailAppearancePortraitThroughToolsOptions) {
    const std::string& suffix = suffix_;
    // Where the tree has the appearance page and the page its 3:4 button.
    const wxPoint appearanceItem(138, 138), portrait(286, 124);
    const std::string row = ThroughToolsOptions(
        "appearance-page.log", "SELECT name, hex(data) FROM vals WHERE name = 'ThumbAspect'",
        [&](const std::string& dialog) {
            ClickIn(dialog, appearanceItem);
            ClickIn(dialog, portrait);
            const double tolerated = 400;
            const double differing =
                WaitForLook(dialog, LUMVUE_TEST_DATA + "/options-appearance-portrait-" + suffix, tolerated);
            EXPECT_GE(differing, 0);
            EXPECT_LT(differing, tolerated);
        });
    EXPECT_EQ(row, "ThumbAspect|E2040000\n");  // 1250
}

INSTANTIATE_TEST_SUITE_P(Themes, ProgramThemeTest, testing::Values("Adwaita", "Adwaita:dark"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "Adwaita" ? std::string("Light") : std::string("Dark");
                         });

namespace {

// A picture of a large folder: a magenta top half that marks a shown picture, and a bottom half
// whose colour spells the picture's number (13 levels per channel).
constexpr int kLevels = 13;
wxColour NumberColour(int number) {
    auto level = [](int value) { return static_cast<unsigned char>(40 + 16 * value); };
    return wxColour(level(number % kLevels), level(number / kLevels % kLevels), level(number / (kLevels * kLevels)));
}
// The number a colour spells, or -1 when it spells none.
int NumberOf(const wxColour& colour) {
    int number = 0;
    for (const int channel : {colour.Blue(), colour.Green(), colour.Red()}) {
        const int level = (channel - 40 + 8) / 16;
        if (channel < 32 || level >= kLevels || std::abs(40 + 16 * level - channel) > 6) return -1;
        number = number * kLevels + level;
    }
    return number;
}
bool IsMarker(const wxColour& colour) { return colour.Red() > 220 && colour.Green() < 40 && colour.Blue() > 220; }

}  // namespace

// The numbers of the pictures wholly in view, row by row, read at the cells' middles between `top`
// and `bottom`; a cell without its marker or number reads -1.
std::vector<std::vector<int>> NumbersInView(const wxImage& shot, int columns, int top, int bottom) {
    std::vector<std::vector<int>> rows;
    const int x0 = kFirstCell.x + 50;
    for (int y = top; y < bottom; ++y) {
        if (!IsMarker(looks::PixelAt(shot, x0, y))) continue;
        int end = y;
        while (end < bottom && IsMarker(looks::PixelAt(shot, x0, end))) ++end;
        // A marker cut by the list's top or a number cut by its bottom is not wholly in view.
        const bool whole = y > top && end + 24 < bottom && end - y > 20;
        if (whole) {
            std::vector<int> row;
            for (int c = 0; c < columns; ++c) {
                const int x = x0 + c * kCellPitch;
                row.push_back(IsMarker(looks::PixelAt(shot, x, (y + end) / 2)) ? NumberOf(looks::PixelAt(shot, x, end + 12)) : -1);
            }
            rows.push_back(row);
        }
        y = end;
    }
    return rows;
}

// A Pictures folder of 2,000 pictures: the list jumps to its middle, where every thumbnail in view
// shows its own picture, in order, and the user-interface thread opened no picture on the way.
TEST_F(ProgramTest, TwoThousandPicturesJumpToTheMiddleWithEveryThumbnailInViewPainted) {
    StoreNormalPlacement();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    constexpr int kPictures = 2000;
    for (int number = 0; number < kPictures; ++number) {
        wxImage picture(240, 160, false);
        picture.SetRGB(wxRect(0, 0, 240, 80), 255, 0, 255);
        const wxColour colour = NumberColour(number);
        picture.SetRGB(wxRect(0, 80, 240, 80), colour.Red(), colour.Green(), colour.Blue());
        char name[32];
        std::snprintf(name, sizeof name, "p%04d.jpg", number);
        ASSERT_TRUE(picture.SaveFile((folder / name).string(), wxBITMAP_TYPE_JPEG));
    }
    const fs::path log = root_ / "large.log";
    Events().Mark();
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The list's rows lie between its upper and lower bars; its scroll bar at the right.
    const int top = kFirstCell.y - 16, bottom = 646;
    const wxPoint trough(781, (top + bottom) / 2);
    constexpr int kColumns = 4;
    // Every picture wholly in view shows, each row continuing the one above, no cell left empty.
    auto inOrder = [&](const std::vector<std::vector<int>>& rows) {
        if (rows.size() < 3) return false;
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < kColumns; ++c)
                if (rows[r][c] < 0 || rows[r][c] != rows[0][0] + int(r) * kColumns + c) return false;
        return true;
    };
    std::vector<std::vector<int>> rows;
    ASSERT_FALSE(WaitForEvent("first screen painted", {}, 60s).empty()) << Events().Since();
    WaitForShot(frame, [&](const wxImage& shot) { return inOrder(rows = NumbersInView(shot, kColumns, top, bottom)); });
    ASSERT_TRUE(inOrder(rows)) << "the first pictures did not all show";
    EXPECT_EQ(rows[0][0], 0);

    // A click in the middle of the scroll bar's trough jumps there, once the whole folder is
    // listed: sooner, the middle of a shorter list is nearer its top.
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":2000,"}, 60s).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(trough.x) + " " + std::to_string(trough.y) +
           " click 1");
    // The screen there is painted whole before it is read.
    ASSERT_FALSE(WaitForEvent("first screen painted", {}, 60s).empty()) << Events().Since();
    rows.clear();
    WaitForShot(frame, [&](const wxImage& shot) {
        return inOrder(rows = NumbersInView(shot, kColumns, top, bottom)) && rows[0][0] > 0;
    });
    ASSERT_TRUE(inOrder(rows)) << "the pictures in the middle did not all show";
    EXPECT_GT(rows[0][0], kPictures / 2 - 300);
    EXPECT_LT(rows[0][0], kPictures / 2 + 300);

    ExpectClosesAndEnds(frame, pid, log);
    EXPECT_EQ(ReadFile(log).find("the user-interface thread opened"), std::string::npos) << ReadFile(log);
}

}  // namespace
}  // namespace ProgramTest_cpp
