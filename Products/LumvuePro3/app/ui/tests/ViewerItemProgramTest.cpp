// The viewer's commands on the shown picture in the started program: F2 renames its file in
// place, Delete sends it to the desktop's trash and shows the next one, and a digit key rates the
// picture in the catalog that the manage mode lists; the View menu's automatic advance steps
// through the folder and its settings open the slide-show dialog; Help › About shows the
// program's about box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "FoundationUI/WindowPlacement.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ViewerItemProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

class ViewerItemProgramTest : public LumvueProgramTest {
protected:
    ViewerItemProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // The viewer's menu of letter `menu`, its item of letter `item` chosen: the window titled
    // `title` that it opens (empty when none comes).
    std::string FromMenu(pid_t pid, const std::string& viewer, char menu, char item, const std::string& title) {
        PressMenuKey(viewer, std::string("alt+") + menu);
        Output(std::string("xdotool key ") + item);
        return FindWindow(pid, title);
    }
};

// The catalog's asset records as Debian's dbfread reads them: name, rating and caption per line.
std::string CatalogRatings(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['RATING']).strip() + '|' + str(r['CAPTION']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

// The window's titles as they change, until `count` were seen or `limit` passed.
std::vector<std::string> TitlesSeen(const std::string& window, size_t count, std::chrono::seconds limit) {
    std::vector<std::string> titles;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (titles.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::string title = Output("xdotool getwindowname " + window + " 2>/dev/null");
        if (!title.empty() && title.back() == '\n') title.pop_back();
        if (!title.empty() && (titles.empty() || titles.back() != title)) titles.push_back(title);
        std::this_thread::sleep_for(100ms);
    }
    return titles;
}

}  // namespace

TEST_F(ViewerItemProgramTest, RenameDeleteToTheTrashAndRatingFromTheKeys) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    for (const auto& [name, colour] : {std::pair{"a", "#c82828"}, std::pair{"b", "#28c828"}, std::pair{"c", "#2828c8"}})
        Output(std::string("convert -size 480x320 xc:'") + colour + "' " + (shots / name).string() + ".jpg");
    const fs::path log = root_ / "viewer-items.log";
    const pid_t pid = Start({"b.jpg"}, log, shots);
    const std::string viewer = FindWindow(pid, "^b\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"b.jpg\""}).empty()) << Events().Since();

    // F2: the rename field starts with the file's name; the typed one replaces it on disk.
    Output("xdotool windowfocus --sync " + viewer + " key F2");
    const std::string rename = FindWindow(pid, "^Rename$");
    ASSERT_FALSE(rename.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + rename + " key ctrl+a");
    Output("xdotool type --delay 30 beach.jpg");
    Output("xdotool key Return");
    EXPECT_FALSE(FindWindow(pid, "^beach\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);
    EXPECT_TRUE(fs::exists(shots / "beach.jpg"));
    EXPECT_FALSE(fs::exists(shots / "b.jpg"));

    // Delete asks, Return says yes: the file is in the user's trash (the freedesktop layout that
    // GIO writes, the info naming where it came from) and the next picture shows.
    const std::vector<std::string> shown = Windows(pid);
    Output("xdotool windowfocus --sync " + viewer + " key Delete");
    const std::string question = NewWindow(pid, shown);
    ASSERT_FALSE(question.empty()) << "no question for Delete\n" << ReadFile(log);
    SettledShot(question);
    PressKeys(question, "Return");
    EXPECT_FALSE(FindWindow(pid, "^c\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);
    EXPECT_FALSE(fs::exists(shots / "beach.jpg"));
    const fs::path trash = root_ / "data" / "Trash";
    EXPECT_TRUE(fs::exists(trash / "files" / "beach.jpg"));
    const std::string info = ReadFile(trash / "info" / "beach.jpg.trashinfo");
    EXPECT_NE(info.find("\nPath=" + (shots / "beach.jpg").string() + "\n"), std::string::npos) << info;
    // With the trash's own file list where the desktop offers it.
    const std::string listed = Output("gio trash --list 2>/dev/null");
    if (!listed.empty()) {
        EXPECT_NE(listed.find("beach.jpg"), std::string::npos) << listed;
    }

    // The key 4 rates c.jpg, Image › Caption gives it the typed caption; the manage mode (Escape)
    // lists the catalog's record with both.
    Output("xdotool windowfocus --sync " + viewer + " key 4");
    // The picture's record carries the rating (the viewer's rating writes no event of its own).
    testing_program::WaitUntil(
        [&] { return CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default").find("c.jpg|4|") != std::string::npos; },
        10s, 200ms);
    const std::string caption = FromMenu(pid, viewer, 'i', 'o', "^Caption$");
    ASSERT_FALSE(caption.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + caption + " key ctrl+a");
    Output("xdotool type --delay 30 'Harbour at dusk'");
    Output("xdotool key Return");
    // The viewer has the keys again once the caption's dialog has gone.
    EXPECT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(caption); }, 10s, 50ms));
    Output("xdotool key Escape");
    EXPECT_FALSE(FindFrame(pid).empty()) << ReadFile(log);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    const std::string ratings = CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(ratings.find("c.jpg|4|Harbour at dusk"), std::string::npos) << ratings;
}

TEST_F(ViewerItemProgramTest, AutomaticAdvanceStepsThroughTheFolderAndItsSettingsOpenTheDialog) {
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    for (const auto& [name, colour] : {std::pair{"a", "#c82828"}, std::pair{"b", "#28c828"}, std::pair{"c", "#2828c8"}})
        Output(std::string("convert -size 480x320 xc:'") + colour + "' " + (shots / name).string() + ".jpg");
    const fs::path log = root_ / "viewer-advance.log";
    const pid_t pid = Start({"a.jpg"}, log, shots);
    const std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"a.jpg\""}).empty()) << Events().Since();

    // View › Automatic Advance: with the stored defaults (a step every 2 s, wrapping) the folder's
    // pictures follow each other and the first comes again.
    PressMenuKey(viewer, "alt+v");
    Output("xdotool key a");
    const std::vector<std::string> titles = TitlesSeen(viewer, 4, 40s);
    EXPECT_EQ(titles, (std::vector<std::string>{"a.jpg - Lumvue Pro", "b.jpg - Lumvue Pro", "c.jpg - Lumvue Pro",
                                                "a.jpg - Lumvue Pro"}))
        << ReadFile(log);

    // The same item again stops it: no step for longer than two delays.
    ASSERT_TRUE(Events().ChooseFromMenu(viewer, "alt+v", "View", "a")) << Events().Since();
    EXPECT_EQ(TitlesSeen(viewer, 2, 5s).size(), 1u) << "the advance went on";

    // View › Advance Settings opens the slide-show dialog; its OK starts the advance again.
    const std::string dialog = FromMenu(pid, viewer, 'v', 'd', "^Slide show$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + dialog + " key Return");
    EXPECT_EQ(TitlesSeen(viewer, 2, 20s).size(), 2u) << "OK did not start the advance";
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(ViewerItemProgramTest, HelpAboutShowsTheProgramsAboutBox) {
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    Output("convert -size 480x320 xc:'#c82828' " + (shots / "a.jpg").string());
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const fs::path log = root_ / "viewer-about.log";
        Events().Mark();
        const pid_t pid = Start({"a.jpg"}, log, shots);
        const std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"a.jpg\""}).empty()) << Events().Since();
        PressMenuKey(viewer, "alt+h");
        Output("xdotool key a");
        const std::string about = FindWindow(pid, "^About Lumvue Pro$");
        ASSERT_FALSE(about.empty()) << ReadFile(log);
        const std::string look = theme == "Adwaita" ? "Adwaita" : "Adwaita-dark";
        const double tolerated = 300;
        const double differing = WaitForLook(about, LUMVUE_TEST_DATA + "/viewer-about-" + look + ".png", tolerated);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        // Escape closes the box and the viewer takes keys again.
        Output("xdotool windowfocus --sync " + about + " key Escape");
        EXPECT_TRUE(testing_program::WaitUntil(
            [&] { return Output("xdotool search --onlyvisible --name '^About Lumvue Pro$'").empty(); }, 20s));
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
}

}  // namespace
}  // namespace ViewerItemProgramTest_cpp
