// Commands the menus offer in the started program, each with its state, its menu help and its work:
// in the browser, Database › Embed Catalog Information into Selection and the file list's Embed
// Catalog Information write a picture's rating into that picture alone, and Database › Rebuild
// Developed Thumbnails has the background engine remake a RAW picture's developed version; in the
// viewer, Help › Start-up Wizard opens the viewer's wizard, Share Online waits for a list of
// services, Tools › Batch › Convert opens the conversion wizard and Rename renames the shown
// picture, and edit mode's View › Preview Bar waits for a filter. Both schemes' menus are kept for
// the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DngWriter.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "ViewerEditProgramTesting.h"

namespace MenuCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

class MenuCommandsProgramTest : public LumvueProgramTest {
protected:
    MenuCommandsProgramTest() : LumvueProgramTest("menu-commands") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        folder_ = root_ / "pictures";
        // WebKit in the start-up wizard: no GL under Xvfb, and no sandbox where user namespaces are off.
        SetEnvironment("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
        if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0)
            SetEnvironment("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1");
    }
    // The screen with its open menus, for whoever reads the run.
    void KeepScreen(const std::string& name) {
        Output("import -window root '" + (root_ / name).string() + "'");
        KeepForReader(LoadShot(root_ / name), name);
    }
    // A click on the file list's cell `index`, or on the list's empty part below the cells (-1).
    void ClickCell(const std::string& frame, int index, const char* button = "1") {
        const int x = index < 0 ? 600 : kFirstCell.x + index * kCellPitch + 50, y = index < 0 ? 500 : kFirstCell.y + 37;
        Events().Mark();
        Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " + std::to_string(x) + " " +
               std::to_string(y) + " click " + button);
    }
    // The embed's question answered and its summary closed: the files written, each once.
    void AnswerTheEmbed(pid_t pid) {
        ASSERT_FALSE(WaitForEvent("embed confirmation shown", {"\"total\":1"}).empty()) << Events().Since();
        const std::string confirmation = FindWindow(pid, "^Embed Catalog Information$");
        ASSERT_FALSE(confirmation.empty());
        Events().Mark();
        PressKeys(confirmation, "Return");
        ASSERT_FALSE(WaitForEvent("embed summary shown", {"\"attempted\":1", "\"failed\":0"}).empty()) << Events().Since();
        const std::string summary = FindWindow(pid, "^Embed Catalog Information$");
        ASSERT_FALSE(summary.empty());
        PressKeys(summary, "Return");
        EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(summary); }, 60s));
    }
    std::string Rating(const std::string& name) {
        return Output("exiftool -s3 -XMP:Rating '" + (folder_ / name).string() + "'");
    }
    // A window titled `title` opened by the step, which `key` closes again.
    void ExpectWindowThatClosesWith(pid_t pid, const std::string& title, const std::string& key, const std::string& kept) {
        const std::string window = FindWindow(pid, title);
        ASSERT_FALSE(window.empty()) << title;
        KeepForReader(SettledShot(window), kept);
        PressKeys(window, key);
        EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(window); }, 60s)) << title;
    }
    // The "id", "enabled" and, when given, "help" of an entry as the menu event writes them.
    static std::string Entry(int command, bool enabled, const std::string& help) {
        return "\"id\":" + std::to_string(command) + ",\"enabled\":" + (enabled ? "true" : "false") +
               (help.empty() ? "" : ",\"help\":\"" + help + "\"");
    }

    fs::path folder_;
};

const std::string kNoServices = "Not available while no list of online services is set up";
const std::string kEmbedHelp = "Writes the catalog information into the files of the selected catalogued pictures";
const std::string kRebuildHelp = "Remakes the thumbnails of the selected RAW and developed pictures from their develop settings";
const std::string kPreviewBarHelp = "Shows or hides the filter's preview bar while its changes wait to be applied";

}  // namespace

// Each command in the frame that shows it, in the order the table gives: where its menu opens (a
// key, or a click on the edit mode's menu title), the state and help the menu shows, and for an
// enabled command the key that chooses it and what its work leaves.
TEST_F(MenuCommandsProgramTest, EachCommandIsOfferedWithItsStateAndHelpAndDoesItsWork) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "-light";
        // New pictures each time; the second time rated otherwise, so that the rating changes.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const std::string stars = scheme ? "3" : "4";
        SyntheticDngDescription raw;
        raw.width = 640;
        raw.height = 480;
        ASSERT_TRUE(WriteBayerDng((folder_ / "scene.dng").string(), raw));
        MakePictures({{"sea", "#3060c0"}}, {}, "96x64");
        StoreColorScheme(kAppKey, scheme);
        const fs::path log = root_ / "program.log";
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":2"}).empty()) << Events().Since();
        std::string viewer;
        bool editing = false;

        enum class In { browser, viewer, editMode };
        struct Case {
            const char* what;
            In in;
            std::function<void()> before;  // brings the frame to the state the command is asked in
            const char* menuKey;           // the menu's key ("alt+d"), or its title in edit mode
            const char* submenuKey;        // the pop-up the entry is in, or null
            int command;
            bool enabled;
            std::string help;
            const char* chooseKey;         // what chooses the entry, for an enabled one
            std::function<void()> work;    // what the command leaves, waited for
        };
        const auto select = [&](int cell) {
            return [&, cell] {
                ClickCell(frame, cell);
                ASSERT_FALSE(WaitForEvent("selection changed").empty()) << cell << "\n" << Events().Since();
            };
        };
        const auto rate = [&](int cell, const std::string& stars) {
            return [&, cell, stars] {
                select(cell)();
                PressKeys(frame, "ctrl+" + stars);
                ASSERT_FALSE(WaitForEvent("rating written", {"\"value\":" + stars}).empty()) << Events().Since();
            };
        };
        const Case cases[] = {
            {"embed into no selection", In::browser, select(-1), "alt+d", nullptr, 21813, false, kEmbedHelp, nullptr, {}},
            {"embed into the rated picture from the Database menu", In::browser, rate(1, stars), "alt+d", nullptr, 21813, true,
             kEmbedHelp, "l",
             [&] {
                 AnswerTheEmbed(pid);
                 EXPECT_EQ(Rating("sea.jpg"), stars + "\n");
                 EXPECT_FALSE(fs::exists(folder_ / "scene.xmp")) << "the other picture is left alone";
             }},
            {"no developed thumbnails of a JPEG", In::browser, {}, "alt+d", nullptr, 12022, false, kRebuildHelp, nullptr, {}},
            {"the viewer's start-up wizard", In::viewer, {}, "alt+h", nullptr, 21514, true, "Shows the start-up wizard again",
             "u",
             [&] {
                 EXPECT_FALSE(WaitForEvent("startup wizard page", {"\"viewer\":true"}).empty()) << Events().Since();
                 ExpectWindowThatClosesWith(pid, "Welcome to Lumvue Pro", "Escape", "menu-commands-viewer-wizard" + suffix + ".png");
             }},
            {"share online without a list of services", In::viewer, {}, "alt+h", nullptr, 21862, false, kNoServices, nullptr,
             {}},
            {"convert the picture shown", In::viewer, {}, "alt+t", "b", 2268, true,
             "Converts the picture shown into another format", "c",
             [&] { ExpectWindowThatClosesWith(pid, "^Convert", "Escape", "menu-commands-viewer-convert" + suffix + ".png"); }},
            {"rename the picture shown", In::viewer, {}, "alt+t", "b", 21860, true, "Renames the picture shown by a template",
             "n",
             [&] {
                 const std::string dialog = FindWindow(pid, "^Batch rename$");
                 ASSERT_FALSE(dialog.empty()) << ReadFile(log);
                 KeepForReader(SettledShot(dialog), "menu-commands-viewer-rename" + suffix + ".png");
                 Events().Mark();
                 // The template field has the focus with its text selected.
                 Output("xdotool type --delay 30 Shore");
                 Output("xdotool key Return");
                 EXPECT_FALSE(WaitForEvent("batch rename", {"\"error\":0"}).empty()) << Events().Since();
                 // The wizard ends on its Close button.
                 Output("xdotool key Return");
                 EXPECT_TRUE(WaitUntil([&] { return fs::exists(folder_ / "Shore.jpg"); }, 60s))
                     << Output("ls '" + folder_.string() + "'");
                 EXPECT_FALSE(fs::exists(folder_ / "sea.jpg"));
                 const std::string renamed = FindWindow(pid, "^Shore\\.jpg - Lumvue Pro$");
                 EXPECT_FALSE(renamed.empty()) << "the viewer goes on under the new name\n" << Events().Since();
             }},
            {"the preview bar without a filter", In::editMode, {}, "View", nullptr, 2496, false, kPreviewBarHelp, nullptr, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.in != In::browser && viewer.empty()) {
                // The view button on the picture: the viewer shows it.
                select(1)();
                Events().Mark();
                Output("xdotool mousemove --window " + frame + " " + ModeButtonAt(1) + " click 1");
                viewer = FindWindow(pid, "^sea\\.jpg - Lumvue Pro$");
                ASSERT_FALSE(viewer.empty()) << ReadFile(log);
                ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"sea.jpg\""}).empty()) << Events().Since();
            }
            if (c.in == In::editMode && !editing) {
                // Image › Edit Image: the edit mode's page beside the picture.
                const wxImage viewMode = SettledShot(viewer);
                ASSERT_TRUE(Events().OpenMenu(viewer, "alt+i", "Image")) << Events().Since();
                Output("xdotool key e");
                ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
                    return viewer_edit_testing::DifferingIn(shot, viewMode, viewer_edit_testing::kPagePanel) > 300;
                }));
                editing = true;
            }
            if (c.before) c.before();
            const std::string& window = c.in == In::browser ? frame : viewer;
            Events().Mark();
            std::string opened;
            if (c.in == In::editMode) {
                const wxPoint title = viewer_edit_testing::kEditModeViewTitle;
                Output("xdotool mousemove --window " + window + " " + std::to_string(title.x) + " " + std::to_string(title.y) +
                       " click 1");
                opened = WaitForEvent("menu opened", {"\"title\":\"" + std::string(c.menuKey) + "\""});
            } else {
                PressMenuKey(window, c.menuKey);
                opened = WaitForEvent("menu opened");
            }
            ASSERT_FALSE(opened.empty()) << Events().Since();
            if (c.submenuKey) {
                Events().Mark();
                PressSubmenuKey(c.submenuKey);
                opened = WaitForEvent("submenu opened");
            }
            EXPECT_NE(opened.find(Entry(c.command, c.enabled, c.help)), std::string::npos) << opened;
            KeepScreen("menu-commands-" + std::to_string(c.command) + (c.enabled ? "" : "-off") + suffix + ".png");
            if (!c.enabled) {
                Events().Mark();
                // One Escape a menu: one more would take the viewer back to the manage mode.
                Output(c.submenuKey ? "xdotool key Escape Escape" : "xdotool key Escape");
                EXPECT_FALSE(WaitForEvent("menu closed").empty()) << Events().Since();
                continue;
            }
            Events().Mark();
            Output("xdotool key " + std::string(c.chooseKey));
            c.work();
        }
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// The file list's menu of a picture carries Embed Catalog Information, which writes the picture's
// new rating into it and leaves the other picture alone.
TEST_F(MenuCommandsProgramTest, TheFileListsMenuEmbedsTheCatalogInformationIntoThePictureClicked) {
    const fs::path log = root_ / "program.log";
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        // New pictures each time, holding no rating of their own yet.
        for (const char* name : {"sea.jpg", "sky.jpg"}) fs::remove(folder_ / name);
        MakePictures({{"sea", "#3060c0"}, {"sky", "#60a0e0"}}, {}, "96x64");
        StoreColorScheme(kAppKey, scheme);
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":2"}).empty()) << Events().Since();
        const std::string stars = scheme ? "2" : "5";
        ClickCell(frame, 0);
        ASSERT_FALSE(WaitForEvent("selection changed").empty()) << Events().Since();
        PressKeys(frame, "ctrl+" + stars);
        ASSERT_FALSE(WaitForEvent("rating written", {"\"value\":" + stars}).empty()) << Events().Since();
        ClickCell(frame, 0, "3");
        ASSERT_FALSE(WaitForEvent("menu shown", {"\"menu\":410"}).empty()) << Events().Since();
        KeepScreen(std::string("menu-commands-file-list-menu") + (scheme ? "-dark" : "-light") + ".png");
        Events().Mark();
        Output("xdotool key i");
        AnswerTheEmbed(pid);
        EXPECT_EQ(Rating("sea.jpg"), stars + "\n") << Output("exiftool -a -G1 -s -XMP:all '" + (folder_ / "sea.jpg").string() + "'");
        EXPECT_EQ(Rating("sky.jpg"), "") << "the other picture is left alone";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

}  // namespace
}  // namespace MenuCommandsProgramTest_cpp
