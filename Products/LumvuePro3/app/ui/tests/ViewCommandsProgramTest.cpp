// The frame's view and selection commands in the started program over a Pictures folder of two
// made JPEGs (red, then green): View › Display Style restyles the list and back, Group By › Date by
// Month groups it with the groups pane (the strip above the list still showing the folder's caption,
// in the light and the dark scheme, a linked folder's caption naming its target) and None
// ungroups it, Sort By › Descending turns the order, the Edit menu selects all, none, the inverse
// and by rating and tags the selection (read after exit by Debian's dbfread), Choose Details opens
// the column chooser, the groups pane goes and comes, and View By lists only the items of a rating.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include <wx/image.h>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "ScreenText.h"
#include "TestEventLog.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ViewCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGreen(const wxColour& c) { return c.Green() > 120 && c.Red() < 80 && c.Blue() < 80; }

// The catalog's asset records as dbfread reads them: name and tagged value per line.
std::string CatalogTags(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['TAGGED']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

// The catalog's places of the custom order as dbfread reads them: name and SORT_ORDER per line.
std::string CatalogSortOrder(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['SORT_ORDER']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

// The leftmost column of the file list's area that holds a red pixel (the preview pane on its left
// shows the red picture too); -1 for none.
int LeftmostRed(const wxImage& shot) {
    for (int x = kFirstCell.x - 10; x < shot.GetWidth(); ++x)
        for (int y = 0; y < shot.GetHeight(); y += 2)
            if (IsRed(looks::PixelAt(shot, x, y))) return x;
    return -1;
}

// The strip above the file list that shows the filter's caption (frame coordinates), and every
// part of the frame but the strip and the caption's text, which names the run's own folder.
const wxRect kFilterStrip(270, 66, 520, 27);
std::vector<wxRect> AllButTheStrip() {
    const wxRect& s = kFilterStrip;
    const int far = 2000;
    return {wxRect(0, 0, far, s.y), wxRect(0, s.GetBottom() + 1, far, far), wxRect(0, s.y, s.x, s.height),
            wxRect(s.GetRight() + 1, s.y, far, s.height), kPathBoxText};
}

class ViewCommandsProgramTest : public LumvueProgramTest {
protected:
    ViewCommandsProgramTest() : LumvueProgramTest("view-commands") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // Taken in different months, so that a grouping by month gives two groups.
        for (const auto& [name, colour, date] : {std::tuple{"a-red", "#d02020", "2024:03:05 10:00:00"},
                                                 std::tuple{"b-green", "#20a020", "2024:07:09 10:00:00"}}) {
            const std::string path = (root_ / "pictures" / name).string() + ".jpg";
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + path);
            Output(std::string("exiftool -q -overwrite_original -DateTimeOriginal='") + date + "' " + path);
        }
    }
    wxColour Cell(const std::string& frame, int cell) {
        return looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    }
    // A state the screen shows, waited for as long as a machine busy with the rest of the suite
    // may take to paint it.
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::seconds(20), std::chrono::milliseconds(50));
    }
    // Opens a top-level menu by its letter and walks the letters of `keys` through it: each letter
    // before the last and the Right arrow open a sub-menu, which takes the next key once it is on the screen. Done
    // once the menu has closed, which is once its command has run; an entry that opens a window
    // (`opensWindow`) keeps the menu until the window closes, so the test waits for the window.
    void Menu(const std::string& frame, const std::string& menu, std::initializer_list<const char*> keys,
              bool opensWindow = false) {
        PressMenuKey(frame, "alt+" + menu);
        const auto isLetter = [](const std::string& key) { return key.size() == 1; };
        size_t lastLetter = 0, index = 0;
        for (const char* key : keys) {
            if (isLetter(key)) lastLetter = index;
            ++index;
        }
        Events().Mark();
        index = 0;
        for (const char* key : keys) {
            const bool opensSubmenu = (isLetter(key) && index < lastLetter) || std::string(key) == "Right";
            ++index;
            if (opensSubmenu) PressSubmenuKey(key);
            else Output(std::string("xdotool key ") + key);
        }
        if (!opensWindow) {
            EXPECT_FALSE(WaitForEvent("menu closed").empty()) << Events().Since();
        }
    }
    std::string Start(pid_t& pid) {
        pid = testing_program::ProgramHarness::Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty() || !WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) return {};
        return frame;
    }
    // The window's look beside the test's output, to be looked at after the run.
    void Keep(const std::string& frame, const std::string& name) {
        Shot(frame, name);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / ("view-commands-" + name),
                      fs::copy_options::overwrite_existing, ignored);
    }
    // The shown window of the program titled as `title` matches, not the frame that the search
    // may name with it; empty while there is none.
    std::string ShownDialog(pid_t pid, const std::string& frame, const std::string& title) {
        std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                                      title + "' 2>/dev/null"));
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && id != frame) return id;
        return std::string();
    }
    void Finish(const std::string& frame, pid_t pid) {
        ExpectClosesAndEnds(frame, pid, log_);
    }

    fs::path log_;
};

}  // namespace

TEST_F(ViewCommandsProgramTest, DetailsAndBackToThumbnailsRestyleTheList) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"d", "d"});
    // Rows of text: no picture where the first cell was.
    EXPECT_TRUE(WaitFor([&] { return !IsRed(Cell(frame, 0)) && !IsGreen(Cell(frame, 1)); })) << "details";
    Keep(frame, "details.png");
    Menu(frame, "v", {"d", "t"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "thumbnails again";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, GroupByMonthGroupsTheListAndNoneUngroupsIt) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"g", "m"});
    // The month headers push the pictures down and the groups pane takes the list's left side.
    EXPECT_TRUE(WaitFor([&] { return !IsRed(Cell(frame, 0)); })) << "grouped";
    Keep(frame, "grouped.png");
    // The strip above the grouped list still shows the folder with its icon, and its text.
    const double tolerated = 300;
    const double differing =
        WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/grouped-filter-strip.png", tolerated, AllButTheStrip());
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    const wxImage shot = Shot(frame);
    EXPECT_TRUE(looks::HasContent(shot, kPathBoxText, looks::Background(shot, kPathBoxText)));
    Menu(frame, "v", {"g", "n"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "ungrouped";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, SortDescendingTurnsTheOrderAndAscendingTurnsItBack) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"y", "d"});
    EXPECT_TRUE(WaitFor([&] { return IsGreen(Cell(frame, 0)) && IsRed(Cell(frame, 1)); })) << "descending";
    Menu(frame, "v", {"y", "a"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "ascending";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, EditMenuSelectsAllNoneAndTheInverse) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // The cell's frame beside the picture shows the selection.
    const wxPoint beside(kFirstCell.x - 5, kFirstCell.y + 37);
    auto cellFrame = [&](int cell) { return looks::PixelAt(Shot(frame), beside.x + kCellPitch * cell, beside.y); };
    const wxColour plain = cellFrame(0);
    Menu(frame, "e", {"a"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) != plain && cellFrame(1) != plain; })) << "all selected" << Events().Since();
    const wxColour selected = cellFrame(0);
    Menu(frame, "e", {"n"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == plain && cellFrame(1) == plain; })) << "none selected" << Events().Since();
    Menu(frame, "e", {"v"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == selected && cellFrame(1) == selected; })) << "inverted" << Events().Since();
    Menu(frame, "e", {"v"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == plain && cellFrame(1) == plain; })) << "inverted back" << Events().Since();
    // By rating: neither picture has five stars, both are unrated.
    Menu(frame, "e", {"r", "5"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == plain && cellFrame(1) == plain; })) << "five stars";
    Menu(frame, "e", {"r", "u"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == selected && cellFrame(1) == selected; })) << "the unrated";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, ToggleTagTagsTheSelectionInTheCatalogAndAgainUntagsIt) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    for (const char* expected : {"1", "0"}) {
        pid_t pid = 0;
        const std::string frame = Start(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        Menu(frame, "e", {"a"});
        Menu(frame, "e", {"l"});
        // Both pictures' records carry the tag's new state.
        WaitFor([&] {
            const std::string tags = CatalogTags(catalog);
            return tags.find(std::string("a-red.jpg|") + expected) != std::string::npos &&
                   tags.find(std::string("b-green.jpg|") + expected) != std::string::npos;
        });
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
        const std::string tags = CatalogTags(catalog);
        for (const char* name : {"a-red.jpg|", "b-green.jpg|"})
            EXPECT_NE(tags.find(std::string(name) + expected), std::string::npos) << name << expected << "\n" << tags << ReadFile(log_);
    }
}

TEST_F(ViewCommandsProgramTest, ChooseDetailsOpensTheColumnChooserInTheDetailsStyle) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"d", "d"});
    Menu(frame, "v", {"d", "c"}, true);
    auto chooser = [&] { return ShownDialog(pid, frame, "^Choose Fields$"); };
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = chooser()).empty(); })) << ReadFile(log_);
    SettledShot(dialog);
    Keep(dialog, "column-chooser.png");
    // Cancel, at the bottom right beside OK (no window manager gives the dialog a close box).
    const std::string geometry = Output("xdotool getwindowgeometry --shell " + dialog);
    auto value = [&](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + key.size() + 1));
    };
    Output("xdotool mousemove --window " + dialog + " " + std::to_string(value("WIDTH") - 146) + " " +
           std::to_string(value("HEIGHT") - 24) + " click 1");
    EXPECT_TRUE(WaitFor([&] { return chooser().empty(); })) << "cancelled";
    Menu(frame, "v", {"d", "t"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "thumbnails again";
    Finish(frame, pid);
}

// The tiles picker in the light (0) and the dark (2) colour scheme, which choose the toolkit's
// theme variant too.
class TilesPickerProgramTest : public ViewCommandsProgramTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ViewCommandsProgramTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD scheme = DWORD(GetParam());
        RegSetValueExW(key, L"ColorScheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&scheme), sizeof scheme);
        RegCloseKey(key);
        registry::CloseHives();
    }
};

TEST_P(TilesPickerProgramTest, ChooseDetailsInTheThumbnailsStyleOpensIt) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"d", "c"}, true);
    auto picker = [&] { return ShownDialog(pid, frame, "^Choose Thumbnail Details$"); };
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = picker()).empty(); })) << ReadFile(log_);
    SettledShot(dialog);
    Keep(dialog, std::string("tiles-picker-") + (GetParam() == 2 ? "dark" : "light") + ".png");
    const std::string geometry = Output("xdotool getwindowgeometry --shell " + dialog);
    auto value = [&](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + key.size() + 1));
    };
    // The first chosen line's count (the cell at the right of the first row), typed, then OK,
    // at the bottom right: each once the dialog shows what the step before brought.
    ActAndSettle(dialog, [&] { ClickAt(dialog, wxPoint(value("WIDTH") - 29, 64)); });
    ActAndSettle(dialog, [&] {
        Output("xdotool windowfocus --sync " + dialog + " type 3");
        Output("xdotool key Return");
    });
    ClickAt(dialog, wxPoint(value("WIDTH") - 63, value("HEIGHT") - 24));
    EXPECT_TRUE(WaitFor([&] { return picker().empty(); })) << "closed by OK";
    Finish(frame, pid);
    // As sqlite3 reads the hive: the main list's thumbnail lines (the program's own key) with the
    // typed count.
    const std::string lines = Output("sqlite3 -separator '|' '" + (root_ / "reg/user.db").string() +
                                     "' \"SELECT v.name, hex(v.data) FROM vals v JOIN keys k ON v.key = k.id WHERE k.name = "
                                     "'02Nqvl3' AND v.name IN ('ThumbsModeItemCount', 'Thumbs00Count', 'Thumbs01Count') "
                                     "ORDER BY v.name\"");
    EXPECT_EQ(lines, "Thumbs00Count|03000000\nThumbs01Count|01000000\nThumbsModeItemCount|02000000\n");
}

INSTANTIATE_TEST_SUITE_P(Schemes, TilesPickerProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Light") : std::string("Dark");
                         });

// Group By › Date by Month in the light (0) and the dark (2) colour scheme: the two pictures,
// taken in March and in July, stand under their months' headers, and the strip above the list
// shows the folder's caption, its path.
class GroupedByDateProgramTest : public ViewCommandsProgramTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ViewCommandsProgramTest::SetUp();
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
    }
    // What tesseract reads in `area` of the window, dark text on light and light on dark alike.
    std::string TextIn(const std::string& frame, const wxRect& area) {
        Shot(frame, "ocr.png");
        return ::TextIn(root_ / "ocr.png", area, root_ / "crop.png");
    }
    // The top left of the first pixel of that colour in the list (the groups pane beside it
    // holds no picture); (-1, -1) for none.
    wxPoint FirstPixelWhere(const std::string& frame, bool (*colour)(const wxColour&)) {
        const wxImage shot = Shot(frame);
        for (int y = kFirstCell.y - 30; y < shot.GetHeight() - 40; ++y)
            for (int x = kFirstCell.x; x < 780; x += 2)
                if (colour(looks::PixelAt(shot, x, y))) return wxPoint(x, y);
        return wxPoint(-1, -1);
    }

    TestEventLog events_{fs::path()};
};

TEST_P(GroupedByDateProgramTest, MonthsHeadTheirPicturesAndTheStripShowsTheFoldersCaption) {
    if (Output("command -v tesseract").empty()) GTEST_SKIP() << "tesseract-ocr missing";
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"g", "m"});
    // Each picture under a header of its own: the green one a group further down.
    wxPoint red, green;
    ASSERT_TRUE(WaitFor([&] {
        red = FirstPixelWhere(frame, IsRed);
        green = FirstPixelWhere(frame, IsGreen);
        return red.y > kFirstCell.y && green.y > red.y + 100 && green.x == red.x;
    })) << red.x << "," << red.y << " " << green.x << "," << green.y;
    const std::string scheme = GetParam() == 2 ? "dark" : "light";
    const double tolerated = 400;
    // Besides the folder's own path, the split between the path box and the quick search moves
    // by a few pixels from one start to the next: neither is what this test looks at.
    const wxRect addressRowRest(kPathBoxText.GetRight() + 1, kPathBoxText.y, 790 - kPathBoxText.GetRight(), kPathBoxText.height);
    const double differing = WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/grouped-by-month-" + scheme + ".png",
                                                tolerated, {kPathBoxText, addressRowRest});
    Keep(frame, "grouped-by-month-" + scheme + ".png");
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    // The headers name the months (the first above the red picture, the second above the green).
    const std::string first = TextIn(frame, wxRect(red.x + 30, red.y - 44, 200, 24));
    const std::string second = TextIn(frame, wxRect(green.x + 30, green.y - 44, 200, 24));
    EXPECT_NE(first.find("March"), std::string::npos) << first;
    EXPECT_NE(second.find("July"), std::string::npos) << second;
    // The strip was given the folder's caption, its path, for the field (no drawn caption), and
    // the field shows it.
    const std::string pictures = (root_ / "pictures").string();
    EXPECT_FALSE(events_.WaitFor("caption shown", {"\"text\":\"" + pictures + "\"", "\"mode\":1", "\"drawn\":false"})
                     .empty())
        << events_.Since();
    const std::string field = TextIn(frame, kPathBoxText);
    EXPECT_NE(field.find("pictures"), std::string::npos) << field;
    Finish(frame, pid);
}

INSTANTIATE_TEST_SUITE_P(Schemes, GroupedByDateProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Light") : std::string("Dark");
                         });

// A folder reached through a link is captioned by the folder the link leads to.
TEST_F(ViewCommandsProgramTest, AFolderReachedThroughALinkShowsItsTargetsPath) {
    const fs::path photos = root_ / "photos";
    fs::rename(root_ / "pictures", photos);
    fs::create_directory_symlink(photos, root_ / "pictures");
    TestEventLog events(root_ / "events.jsonl");
    SetEnvironment("LUMVUE_TEST_EVENTS", events.File().string());
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    EXPECT_FALSE(events.WaitFor("caption shown", {"\"text\":\"" + photos.string() + "\"", "\"mode\":1"}).empty())
        << events.Since();
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, GroupsPaneGoesAndComesBesideTheGroupedList) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const int ungrouped = LeftmostRed(Shot(frame));
    Menu(frame, "v", {"g", "m"});
    // The pane takes the list's left side: the pictures stand further right.
    int withPane = -1;
    ASSERT_TRUE(WaitFor([&] { return (withPane = LeftmostRed(Shot(frame))) > ungrouped; })) << ungrouped;
    Menu(frame, "v", {"g", "p"});
    EXPECT_TRUE(WaitFor([&] { return LeftmostRed(Shot(frame)) < withPane; })) << "the pane hidden";
    Keep(frame, "groups-pane-hidden.png");
    // Hidden while grouped, it stays hidden when the list is grouped again.
    Menu(frame, "v", {"g", "n"});
    Menu(frame, "v", {"g", "d"});
    // The list laid out in its groups again.
    EXPECT_LT(LeftmostRed(SettledShot(frame)), withPane) << "grouped again";
    Menu(frame, "v", {"g", "p"});
    EXPECT_TRUE(WaitFor([&] { return LeftmostRed(Shot(frame)) == withPane; })) << "the pane shown";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, ViewByListsOnlyTheItemsOfTheChosenRating) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // Neither picture is rated: five stars lists none, the unrated lists both. View By, which has
    // no letter, is reached from Sort By above it.
    Menu(frame, "v", {"y", "Left", "Down", "Right", "5"});
    EXPECT_TRUE(WaitFor([&] { return !IsRed(Cell(frame, 0)) && !IsGreen(Cell(frame, 1)); })) << "five stars";
    Keep(frame, "view-by-five-stars.png");
    Menu(frame, "v", {"y", "Left", "Down", "Right", "u"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "the unrated";
    Menu(frame, "v", {"y", "Left", "Down", "Right", "5"});
    EXPECT_TRUE(WaitFor([&] { return !IsRed(Cell(frame, 0)); })) << "five stars again";
    Menu(frame, "v", {"y", "Left", "Down", "Right", "a"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "all items";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, PreviewMenuShowsTheInformationInPlaceOfThePictureAndBack) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // The preview pane below the folders shows the clicked red picture.
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    const wxPoint preview(113, 480);
    auto previewPixel = [&] { return looks::PixelAt(Shot(frame), preview.x, preview.y); };
    ASSERT_TRUE(WaitFor([&] { return IsRed(previewPixel()); })) << "the preview";
    // The pane's menu takes the key once it is on the screen; its command has run once it has gone.
    auto previewMenu = [&](const char* key) {
        const std::vector<std::string> before = Popups();
        ASSERT_TRUE(ActAndWaitForPopup([&] {
            Output("xdotool mousemove --window " + frame + " " + std::to_string(preview.x) + " " +
                   std::to_string(preview.y) + " click 3");
        })) << "no menu of the preview";
        Output(std::string("xdotool key ") + key);
        EXPECT_TRUE(WaitFor([&] { return Popups() == before; })) << "the menu stays";
    };
    previewMenu("i");
    EXPECT_TRUE(WaitFor([&] { return !IsRed(previewPixel()); })) << "information only";
    Keep(frame, "preview-information-only.png");
    previewMenu("n");
    EXPECT_TRUE(WaitFor([&] { return IsRed(previewPixel()); })) << "picture and information";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, CustomOrderTakesADraggedPictureAndTheCatalogKeepsItsPlaces) {
    pid_t pid = 0;
    std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"y", "d"});
    ASSERT_TRUE(WaitFor([&] { return IsGreen(Cell(frame, 0)) && IsRed(Cell(frame, 1)); })) << "descending";
    // The custom order of pictures that have no places yet is by name; the direction means
    // nothing in it, so Descending is off.
    Menu(frame, "v", {"y", "c"});
    ASSERT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "custom order";
    Menu(frame, "v", {"y", "d", "Escape", "Escape", "Escape"});
    SettledShot(frame);
    EXPECT_TRUE(IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1))) << "Descending is disabled";
    // The green picture dragged in front of the red one.
    const auto at = [&](int x, int y) { return " mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y); };
    const int x = kFirstCell.x + kCellPitch + 50, y = kFirstCell.y + 37;
    const int to = kFirstCell.x + 16;  // the first picture's left half: before it
    std::string script = "xdotool" + at(x, y) + " sleep 0.2 mousedown 1";
    for (int step = 1; step <= 4; ++step) script += at(x, y + 8 * step) + " sleep 0.1";
    for (int step = 1; step <= 8; ++step) script += at(x - (x - to) * step / 8, y + 32 - 4 * step) + " sleep 0.15";
    script += at(to, y) + " sleep 0.3";
    Output(script);
    Output("xdotool" + at(to + 1, y) + " sleep 0.2 mouseup 1");
    const bool reordered = WaitFor([&] { return IsGreen(Cell(frame, 0)) && IsRed(Cell(frame, 1)); });
    Keep(frame, "custom-order.png");
    ASSERT_TRUE(reordered);
    Finish(frame, pid);
    const std::string places = CatalogSortOrder(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(places.find("b-green.jpg|1"), std::string::npos) << places;
    EXPECT_NE(places.find("a-red.jpg|2"), std::string::npos) << places;

    // After a new start the folder comes back in its custom order, read from the catalog's places;
    // deleting the custom order then takes the places out of the catalog.
    frame = FindFrame(pid = testing_program::ProgramHarness::Start({}, log_));
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) || IsGreen(Cell(frame, 0)); }));
    EXPECT_TRUE(WaitFor([&] { return IsGreen(Cell(frame, 0)) && IsRed(Cell(frame, 1)); })) << "the dragged order again";
    Keep(frame, "custom-order-after-restart.png");
    Menu(frame, "v", {"y", "c"});
    EXPECT_TRUE(WaitFor([&] { return IsGreen(Cell(frame, 0)) && IsRed(Cell(frame, 1)); })) << "still the dragged order";
    Menu(frame, "v", {"y", "l"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "deleted";
    Finish(frame, pid);
    const std::string after = CatalogSortOrder(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(after.find("b-green.jpg|-1"), std::string::npos) << after;
    EXPECT_NE(after.find("a-red.jpg|-1"), std::string::npos) << after;
}

TEST_F(ViewCommandsProgramTest, CalendarDatesChooseTheCalendarsFieldThatTheHiveKeeps) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // Calendar Dates, which has no letter, is reached from Sort By above View By.
    Menu(frame, "v", {"y", "Left", "Down", "Down", "Right", "t"});
    Finish(frame, pid);
    // As sqlite3 reads the hive: the taken date (group 2, field 18) in 32-bit little-endian words.
    EXPECT_EQ(Output("sqlite3 -separator '|' '" + (root_ / "reg/user.db").string() +
                     "' \"SELECT name, hex(data) FROM vals WHERE name IN ('CalendarGroupName', 'CalendarTagName') "
                     "ORDER BY name\""),
              "CalendarGroupName|02000000\nCalendarTagName|12000000\n");
}

// Tools › Options… opens the options dialog; Cancel leaves every stored value as it was when the
// dialog opened (but the page it was left on, which the dialog opens at next time), and the list
// as it was.
TEST_F(ViewCommandsProgramTest, OptionsCancelledChangeNothing) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    auto options = [&] { return ShownDialog(pid, frame, "^Options$"); };
    const std::string hive = "sqlite3 -separator '|' '" + (root_ / "reg/user.db").string() +
                             "' \"SELECT k.name, v.name, hex(v.data) FROM vals v JOIN keys k ON v.key = k.id "
                             "WHERE v.name NOT LIKE 'LastOptionPage%' ORDER BY k.name, v.name\"";
    Menu(frame, "t", {"o"}, true);
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = options()).empty(); })) << ReadFile(log_);
    // Every group was saved as the dialog opened: what Cancel must leave.
    const std::string opened = Output(hive);
    ASSERT_FALSE(opened.empty());
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    // Gone, the dialog has done what Cancel does.
    ASSERT_TRUE(WaitFor([&] { return options().empty(); })) << "cancelled";
    EXPECT_EQ(Output(hive), opened);
    // Cancel lists the folder again (the filters may have been changed and taken back): the list
    // shows its pictures again once that listing is drawn.
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); }));
    Finish(frame, pid);
}

}  // namespace
}  // namespace ViewCommandsProgramTest_cpp
