// The frame's organise commands in the started program: Ctrl+3 and Ctrl+4 rate the selection in
// the catalog and Edit › Captions sets a caption (both read after exit by Debian's dbfread), and
// Tools › Rotate Clockwise turns the file and its thumbnail, as the picture menu's Modify pop-up
// does. Edit › Set Keywords, View › Properties Pane Tabs and Edit › New Category and Delete Category
// reach the properties pane and the category tree, whose changes dbfread reads in the catalog.
#include <gtest/gtest.h>

#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <thread>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace OrganiseProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


// The catalog's asset records as dbfread reads them: name, rating and caption per line.
std::string CatalogRatings(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['RATING']).strip() + '|' + str(r['CAPTION']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

class OrganiseProgramTest : public LumvueProgramTest {
protected:
    OrganiseProgramTest() : LumvueProgramTest("organise") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // A wide red picture first: its thumbnail is a flat band that a quarter turn stands up.
        Output("convert -size 480x120 xc:'#d02020' " + (root_ / "pictures" / "a-wide.jpg").string());
        MakePictures({{"b", "#20a020"}, {"c", "#2020d0"}, {"d", "#a0a020"}});
    }
    bool WaitFor(const std::function<bool()>& done, int tenths = 100) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(tenths * 100), std::chrono::milliseconds(100));
    }
    wxColour At(const std::string& frame, int cell, int x, int y) {
        return looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch * cell + x, kFirstCell.y + y);
    }
    static bool Red(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
    void Click(const std::string& frame, int cell, const char* modifiers = "") {
        Output(std::string("xdotool ") + (*modifiers ? std::string("keydown ") + modifiers + " " : "") + "mousemove --window " +
               frame + " " + std::to_string(kFirstCell.x + kCellPitch * cell + 50) + " " +
               std::to_string(kFirstCell.y + 37) + " click 1" + (*modifiers ? std::string(" keyup ") + modifiers : ""));
    }
    // A click on the cell that changes the selection, done once the list tells the new one.
    void Select(const std::string& frame, int cell, const char* modifiers = "") {
        Events().Mark();
        Click(frame, cell, modifiers);
        EXPECT_FALSE(WaitForEvent("selection changed").empty()) << "cell " << cell << "\n" << Events().Since();
    }
    // The menu's entry reached by `keys`: a key before the last that is no arrow up or down opens a
    // sub-menu, which takes the next key once it is on the screen. Done once the menu has closed,
    // which is once its command has run; an entry that opens a window (`opensWindow`) keeps the
    // menu until that window closes, so the test waits for the window instead.
    void Menu(const std::string& frame, const std::string& menu, std::initializer_list<const char*> keys,
              bool opensWindow = false) {
        PressMenuKey(frame, std::string("alt+") + menu);
        size_t left = keys.size();
        for (const char* key : keys) {
            const std::string name(key);
            if (--left == 0) {
                Events().Mark();
                Output("xdotool key " + name);
            } else if (name == "Up" || name == "Down") {
                Output("xdotool key " + name);
            } else {
                PressSubmenuKey(name);
            }
        }
        if (!opensWindow) {
            EXPECT_FALSE(WaitForEvent("menu closed").empty()) << Events().Since();
        }
    }

    // Pixels of `area` whose colour differs between two shots.
    static int DifferingIn(const wxImage& a, const wxImage& b, const wxRect& area) {
        int differing = 0;
        for (int y = area.y; y < area.GetBottom(); ++y)
            for (int x = area.x; x < area.GetRight(); ++x) {
                const wxColour p = looks::PixelAt(a, x, y), q = looks::PixelAt(b, x, y);
                differing += std::abs(p.Red() - q.Red()) + std::abs(p.Green() - q.Green()) + std::abs(p.Blue() - q.Blue()) > 60;
            }
        return differing;
    }

    // The program started, its frame found and showing the thumbnails of the first and the last
    // picture; empty when it did not come to that.
    std::string StartShowingThumbnails(pid_t& pid) {
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return {};
        if (!WaitFor([&] { return Red(At(frame, 0, 50, 37)) && At(frame, 3, 50, 37).Red() > 120; })) return {};
        return frame;
    }
    // The menu `menu`'s entry reached by `keys` opens the window titled `title` (not the frame,
    // which a search by the title may name too); its look is kept as `kept` for whoever reads the
    // run, and `answer` (a key) closes it again.
    void ExpectMenuOpensAWindow(const std::string& menu, std::initializer_list<const char*> keys,
                                const std::string& title, const std::string& kept, const std::string& answer) {
        pid_t pid = -1;
        const std::string frame = StartShowingThumbnails(pid);
        ASSERT_FALSE(frame.empty()) << "the thumbnails\n" << ReadFile(log_);
        Menu(frame, menu, keys, true);
        std::string window;
        ASSERT_TRUE(WaitFor([&] { return !(window = OtherWindow(pid, title, frame)).empty(); })) << ReadFile(log_);
        SettledShot(window);
        KeepShot(window, kept);
        PressKeys(window, answer);
        EXPECT_TRUE(WaitFor([&] { return OtherWindow(pid, title, frame).empty(); })) << "closed";
        ExpectClosesAndEnds(frame, pid, log_);
    }

    fs::path log_;
};

}  // namespace

TEST_F(OrganiseProgramTest, RatingKeysCaptionDialogAndRotation) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    pid_t pid = -1;
    const std::string frame = StartShowingThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << "the thumbnails\n" << ReadFile(log_);

    // Ctrl+3 on the first picture, Ctrl+4 on the other three, each written once the next step comes.
    Select(frame, 0);
    PressKeys(frame, "ctrl+3");
    EXPECT_FALSE(WaitForEvent("rating written", {"\"value\":3"}).empty()) << Events().Since();
    Select(frame, 1);
    Select(frame, 3, "shift");
    PressKeys(frame, "ctrl+4");
    EXPECT_TRUE(WaitFor([&] { return Events().LinesOf("rating written").size() >= 3; })) << Events().Since();

    // Edit › Captions opens the caption dialog on the one selected picture; the typed caption
    // is set when it closes.
    Select(frame, 0);
    const std::string captionWindows = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Caption$' 2>/dev/null";
    const std::string before = Output(captionWindows);
    Menu(frame, "e", {"p"}, true);
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Output(captionWindows)) != before; })) << ReadFile(log_);
    // The dialog takes the keys once it is painted.
    SettledShot(OtherWindow(pid, "^Caption$", frame));
    Output("xdotool type --delay 30 Harbour");
    Output("xdotool key Return");
    ASSERT_TRUE(WaitFor([&] { return Output(captionWindows) == before; })) << "the dialog closed";
    // The frame has painted again where the dialog stood.
    SettledShot(frame);

    // Tools › Rotate Clockwise: the flat band stands up, in the file and in its thumbnail. A change
    // seen in the folder has its watcher list it again in place, which may come only now: the
    // band is waited for.
    EXPECT_TRUE(WaitFor([&] { return Red(At(frame, 0, 12, 37)); })) << "the flat band";
    EXPECT_FALSE(Red(At(frame, 0, 50, 8)));
    Shot(frame, "before-rotation.png");
    Menu(frame, "t", {"c"});
    EXPECT_TRUE(WaitFor([&] { return fs::exists(root_ / "pictures" / "a-wide.jpg") &&
                                     Output("identify -format '%w %h' '" + (root_ / "pictures" / "a-wide.jpg").string() +
                                            "'") == "120 480"; }))
        << ReadFile(log_);
    EXPECT_TRUE(WaitFor([&] { return !Red(At(frame, 0, 12, 37)) && Red(At(frame, 0, 50, 8)); }))
        << "the thumbnail stands up";
    Shot(frame, "after-rotation.png");
    std::error_code kept;
    for (const char* shot : {"before-rotation.png", "after-rotation.png"})
        fs::copy_file(root_ / shot, fs::current_path(kept) / (std::string("organise-") + shot),
                      fs::copy_options::overwrite_existing, kept);

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    const std::string ratings = CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    for (const char* rated : {"a-wide.jpg|3|Harbour", "b.jpg|4|", "c.jpg|4|", "d.jpg|4|"})
        EXPECT_NE(ratings.find(rated), std::string::npos) << rated << "\n" << ratings;
}

// Edit › Set Keywords puts the caret into the properties pane's keywords box, whose typed keyword
// the catalog keeps; View › Properties Pane Tabs walks the pane's tabs; Edit › Delete Category
// and Edit › New Category change the category pane's tree, which dbfread reads after exit.
TEST_F(OrganiseProgramTest, KeywordsPropertiesTabsAndCategoriesFromTheMenus) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    pid_t pid = -1;
    const std::string frame = StartShowingThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << "the thumbnails\n" << ReadFile(log_);

    // The keywords box of the first picture: the properties pane shows with the caret in it.
    Select(frame, 0);
    ActAndSettle(frame, [&] { Menu(frame, "e", {"k"}); });
    ActAndSettle(frame, [] { Output("xdotool type --delay 30 gulls"); });
    Shot(frame, "keywords.png");
    // The keyword is kept once the box loses the focus.
    Select(frame, 1);
    ASSERT_FALSE(WaitForEvent("properties shown", {"\"count\":1"}).empty()) << Events().Since();
    const wxImage before = SettledShot(frame);
    ASSERT_TRUE(before.IsOk());
    Shot(frame, "tab-before.png");
    // The pane's caption names its tab: the next tab changes it, the previous one brings it back.
    ActAndSettle(frame, [&] { Menu(frame, "v", {"Up", "Right", "n"}); });
    const wxImage next = Shot(frame, "tab-next.png");
    ActAndSettle(frame, [&] { Menu(frame, "v", {"Up", "Right", "p"}); });
    const wxImage back = Shot(frame, "tab-back.png");
    const wxRect pane(800, 110, 220, 540);
    EXPECT_GT(DifferingIn(before, next, pane), 2000) << "the next tab's pages";
    EXPECT_LT(DifferingIn(before, back, pane), 200) << "the catalog tab again";

    // The category pane, its tab in front again: "Other" deleted, "Harbours" made below "Events"
    // (the dialog's OK).
    // Each step once the pane shows what the one before brought.
    ActAndSettle(frame, [&] { ClickAt(frame, wxPoint(843, 96)); });
    ActAndSettle(frame, [&] { ClickAt(frame, wxPoint(897, 185)); });
    ActAndSettle(frame, [&] { Menu(frame, "e", {"l"}); });
    ActAndSettle(frame, [&] { ClickAt(frame, wxPoint(897, 164)); });
    Menu(frame, "e", {"w"}, true);
    const std::string dialog = FindWindow(pid, "^New Category$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    SettledShot(dialog);
    ActAndSettle(dialog, [] {
        Output("xdotool key ctrl+a");
        Output("xdotool type --delay 30 Harbours");
    });
    Shot(dialog, "new-category.png");
    ActAndSettle(frame, [] { Output("xdotool key Return"); });
    EXPECT_TRUE(WaitFor([&] { return !testing_program::IsWindowViewable(dialog); })) << "the dialog closed";
    SettledShot(frame);
    Shot(frame, "categories.png");

    std::error_code kept;
    for (const char* shot : {"keywords.png", "tab-before.png", "tab-next.png", "tab-back.png", "new-category.png", "categories.png"})
        fs::copy_file(root_ / shot, fs::current_path(kept) / (std::string("organise-") + shot),
                      fs::copy_options::overwrite_existing, kept);

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    const fs::path script = root_ / "read.py";
    std::ofstream(script) << "import sys\nfrom dbfread import DBF\n"
                             "for r in DBF(sys.argv[1] + '/LookupListItem.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
                             "    if int(r['LUL_ID']) == 3: print('keyword', r['VALUE'].rstrip())\n"
                             "for r in DBF(sys.argv[1] + '/Category.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
                             "    print('category', r['NAME'].rstrip())\n";
    const std::string tables = Output("/usr/bin/python3 " + script.string() + " '" + catalog.string() + "' 2>&1");
    // The catalog's keyword list (list 3) holds the typed keyword.
    EXPECT_NE(tables.find("keyword gulls\n"), std::string::npos) << tables;
    EXPECT_NE(tables.find("category Harbours\n"), std::string::npos) << tables;
    EXPECT_EQ(tables.find("category Other\n"), std::string::npos) << tables;
    EXPECT_NE(tables.find("category Events\n"), std::string::npos) << tables;
}

TEST_F(OrganiseProgramTest, TheEditorsDialogOpensFromTheEditorMenu) {
    // Tools › Open in Photo Editor › Configure Editors...
    ExpectMenuOpensAWindow("t", {"r", "c"}, "^Photo Editors$", "organise-editors-dialog.png", "Escape");
}

// Commands whose work this build cannot do are disabled, with menu help that says why: the slide
// shows' set-ups, which are still to come, and Share Online with pictures selected, which has no list of
// online services to offer.
TEST_F(OrganiseProgramTest, CommandsThatCannotDoTheirWorkAreDisabledWithTheirReason) {
    const std::string slideShows = "Not available yet: the slide-show engine is still to come";
    const std::string services = "Not available while no list of online services is set up";
    const struct {
        const char* key;  // the Tools menu's pop-up
        int command;
        const std::string& help;
    } cases[] = {
        {"i", 2049, slideShows},
        {"i", 2193, slideShows},
        {"y", 2894, services},
    };
    pid_t pid = -1;
    const std::string frame = StartShowingThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << "the thumbnails\n" << ReadFile(log_);
    Select(frame, 0);
    Select(frame, 3, "shift");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Events().Mark();
        PressMenuKey(frame, "alt+t");
        PressSubmenuKey(c.key);
        const std::string submenu = WaitForEvent("submenu opened", {"\"id\":" + std::to_string(c.command)});
        EXPECT_NE(submenu.find("\"id\":" + std::to_string(c.command) + ",\"enabled\":false,\"help\":\"" + c.help + "\""),
                  std::string::npos)
            << submenu << "\n" << Events().Since();
        Events().Mark();
        Output("xdotool key Escape Escape");
        EXPECT_FALSE(WaitForEvent("menu closed").empty()) << Events().Since();
    }
    ExpectClosesAndEnds(frame, pid, log_);
}

// A picture's menu in the file list carries Modify, which opens as the bundle's Modify template:
// its Rotate Counter-clockwise stands the wide picture up (file and thumbnail), and in the next
// start its Rotate Clockwise lays it down again; in the light scheme, then the dark.
TEST_F(OrganiseProgramTest, ThePicturesModifyMenuRotatesIt) {
    const fs::path wide = root_ / "pictures" / "a-wide.jpg";
    const auto sizeIs = [&](const char* size) {
        return fs::exists(wide) && Output("identify -format '%w %h' '" + wide.string() + "'") == size;
    };
    struct Step {
        DWORD scheme;
        int cell;          // the wide picture's cell: after the first turn the originals' folder leads
        const char* key;   // the rotation's letter in the Modify pop-up
        const char* size;  // the file's size afterwards
        bool standsUp;     // the thumbnail's red band afterwards
    } steps[] = {{0, 0, "u", "120 480", true}, {2, 1, "c", "480 120", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        StoreColorScheme(kAppKey, step.scheme);
        pid_t pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        ASSERT_TRUE(WaitFor([&] { return Red(At(frame, step.cell, 50, 37)); })) << "the thumbnail\n" << ReadFile(log_);
        Select(frame, step.cell);
        Events().Mark();
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch * step.cell + 50) +
               " " + std::to_string(kFirstCell.y + 37) + " click 3");
        ASSERT_FALSE(WaitForEvent("menu shown", {"\"menu\":410,\"submenu\":0"}).empty()) << Events().Since();
        ASSERT_TRUE(ActAndWaitForPopup([] { Output("xdotool key m"); })) << "the Modify pop-up";
        const std::string shot = std::string("modify-menu-") + (step.scheme ? "dark" : "light") + ".png";
        Output("import -window root '" + (root_ / shot).string() + "'");
        KeepForReader(LoadShot(root_ / shot), shot);
        Events().Mark();
        Output("xdotool key " + std::string(step.key));
        EXPECT_FALSE(WaitForEvent("menu closed", {"\"menu\":410"}).empty()) << Events().Since();
        EXPECT_TRUE(WaitFor([&] { return sizeIs(step.size); })) << ReadFile(log_);
        EXPECT_TRUE(WaitFor([&] {
            const bool up = Red(At(frame, step.cell, 50, 8)) && !Red(At(frame, step.cell, 12, 37));
            const bool down = !Red(At(frame, step.cell, 50, 8)) && Red(At(frame, step.cell, 12, 37));
            return step.standsUp ? up : down;
        })) << "the thumbnail follows";
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace OrganiseProgramTest_cpp
