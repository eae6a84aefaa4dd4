// The viewer's edits of the shown picture in the started program: the Image menu's greyscale and
// automatic levels change the picture opened from the command line, and File › Save As writes the
// result through the save dialog; djpeg reads the written file back.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

class ViewerEditProgramTest : public LumvueProgramTest {
protected:
    ViewerEditProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
    }
    // File › Save As of the viewer `window`, the path pasted into the chooser's name box.
    void SaveAs(pid_t pid, const std::string& window, const fs::path& saved) {
        ASSERT_TRUE(events_.OpenMenu(window, "alt+f", "File")) << events_.Since();
        Output("xdotool key a");
        const std::string dialog = FindWindow(pid, "^Save As$");
        ASSERT_FALSE(dialog.empty());
        std::this_thread::sleep_for(1500ms);
        testing_program::AnswerFileChooser(dialog, saved, [&] { return fs::exists(saved); }, wxPoint(250, 32));
    }

    TestEventLog events_{fs::path()};  // the program's test event log
};

// The catalog's asset records as Debian's dbfread reads them: name and rating per line.
std::string CatalogRatings(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['RATING']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

}  // namespace

TEST_F(ViewerEditProgramTest, GreyscaleAutoLevelsAndSaveAsFromTheMenus) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // A colour ramp from dark red to mid orange: greyscale drops its colour, the levels stretch it.
    Output("convert -size 240x160 gradient:'#401010'-'#c08040' -rotate 90 " + (folder / "ramp.jpg").string());
    const fs::path log = root_ / "viewer-edit.log";
    const pid_t pid = Start({"ramp.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^ramp\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    std::this_thread::sleep_for(1s);
    // Image › Greyscale, then Image › Auto Levels.
    ASSERT_TRUE(events_.ChooseFromMenu(viewer, "alt+i", "Image", "y")) << events_.Since();
    ASSERT_TRUE(events_.ChooseFromMenu(viewer, "alt+i", "Image", "v")) << events_.Since();
    const fs::path saved = folder / "levelled.jpg";
    SaveAs(pid, viewer, saved);
    ASSERT_TRUE(fs::exists(saved)) << ReadFile(log);
    std::this_thread::sleep_for(300ms);
    // djpeg decodes the written picture; it is grey, and its levels reach from near black to near white.
    const std::string ppm = (root_ / "levelled.ppm").string();
    ASSERT_EQ(Output("djpeg -pnm '" + saved.string() + "' > '" + ppm + "' && echo ok"), "ok\n");
    const std::string stats = Output("convert '" + ppm + "' -colorspace HSL -channel G -separate -format '%[fx:maxima] ' info: ; "
                                     "convert '" + ppm + "' -colorspace Gray -format '%[fx:minima] %[fx:maxima]' info:");
    double saturation = 1, darkest = 1, brightest = 0;
    ASSERT_EQ(std::sscanf(stats.c_str(), "%lf %lf %lf", &saturation, &darkest, &brightest), 3) << stats;
    EXPECT_LT(saturation, 0.08) << stats;
    EXPECT_LT(darkest, 0.05) << stats;
    EXPECT_GT(brightest, 0.95) << stats;
    EXPECT_EQ(Output("identify -format '%wx%h' '" + saved.string() + "'"), "160x240");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// A picture saved under a new name from the viewer joins the catalog with the information of the
// one it came from: the rating given in the viewer is on both records that dbfread reads.
TEST_F(ViewerEditProgramTest, ASavedCopyCarriesTheCatalogInformationOfItsPicture) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 gradient:'#401010'-'#c08040' " + (folder / "ramp.jpg").string());
    const fs::path log = root_ / "viewer-save-catalog.log";
    const pid_t pid = Start({"ramp.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^ramp\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    std::this_thread::sleep_for(1s);
    // The key 4 rates the picture, Image › Greyscale edits it, File › Save As writes the copy.
    Output("xdotool windowfocus --sync " + viewer + " key 4");
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(events_.ChooseFromMenu(viewer, "alt+i", "Image", "y")) << events_.Since();
    const fs::path saved = folder / "grey.jpg";
    SaveAs(pid, viewer, saved);
    ASSERT_TRUE(fs::exists(saved)) << ReadFile(log);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    const std::string ratings = CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(ratings.find("ramp.jpg|4"), std::string::npos) << ratings;
    EXPECT_NE(ratings.find("grey.jpg|4"), std::string::npos) << ratings;
}

// The mode bar's edit button in the viewer opened by a file argument: develop mode shows the
// editor's page beside the picture and its button ends it; Image › Edit Image runs edit mode,
// whose page greys the picture; leaving with the edit asks (Escape keeps edit mode), undo brings
// the red back and leaving then asks nothing; Escape in view mode hands the window to the browser.
TEST_F(ViewerEditProgramTest, TheModeBarsEditButtonAndTheEditPageRunInTheShownPicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#d02020' " + (folder / "red.jpg").string());
    const fs::path log = root_ / "viewer-modes.log";
    const pid_t pid = Start({"red.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^red\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    std::this_thread::sleep_for(1s);

    // The picture's middle between the view-mode panes, its middle right of the edit panel, and a
    // point of the image window's margin where the edit panel docks.
    const auto pixel = [&](int x, int y) {
        const wxImage shot = Shot(viewer);
        return std::array<int, 3>{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
    };
    const int viewX = 460, viewY = 178, editX = 664, editY = 350, panelX = 240, panelY = 300;
    const auto red = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 80 && c[2] < 80; };
    const auto grey = [](const std::array<int, 3>& c) { return std::abs(c[0] - c[1]) < 10 && std::abs(c[1] - c[2]) < 10; };
    const auto differs = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
    };
    const auto click = [&](int x, int y) { Output("xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) + " click 1"); };
    const auto until = [](const std::function<bool()>& done) { return testing_program::WaitUntil(done, 10s, 100ms); };
    ASSERT_TRUE(until([&] { return red(pixel(viewX, viewY)); })) << ReadFile(log);
    const std::array<int, 3> background = pixel(panelX, panelY);

    // The mode bar's edit button: develop mode for a picture with no kept original.
    click(kModeButtonX[2], kModeButtonY);
    ASSERT_TRUE(until([&] { return differs(pixel(panelX, panelY), background); })) << ReadFile(log);
    EXPECT_TRUE(red(pixel(editX, editY)));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Shot(viewer).SaveFile(std::string(dir) + "/viewer-develop-page.png", wxBITMAP_TYPE_PNG);
    click(150, 100);  // "Done Developing"
    ASSERT_TRUE(until([&] { return !differs(pixel(panelX, panelY), background); })) << ReadFile(log);

    // Image › Edit Image (the menu's title clicked: the keys' focus left with the page), then the
    // page's "Greyscale".
    click(115, 15);
    std::this_thread::sleep_for(500ms);
    Output("xdotool key e");
    ASSERT_TRUE(until([&] { return differs(pixel(panelX, panelY), background); })) << ReadFile(log);
    click(150, 100);
    ASSERT_TRUE(until([&] { return grey(pixel(editX, editY)); })) << ReadFile(log);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Shot(viewer).SaveFile(std::string(dir) + "/viewer-edit-page.png", wxBITMAP_TYPE_PNG);

    // "Done Editing" asks about the edit; Escape is Cancel and keeps edit mode and the edit.
    click(150, 226);
    const std::string query = FindWindow(pid, "^Unsaved changes$");
    ASSERT_FALSE(query.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + query + " key Escape");
    ASSERT_TRUE(until([&] { return Output("xwininfo -id " + query + " 2>&1").find("IsViewable") == std::string::npos; }));
    EXPECT_TRUE(grey(pixel(editX, editY)));
    EXPECT_TRUE(differs(pixel(panelX, panelY), background));
    // "Undo", then "Done Editing" leaves without a question: the red picture alone again.
    click(150, 184);
    ASSERT_TRUE(until([&] { return red(pixel(editX, editY)); })) << ReadFile(log);
    click(150, 226);
    ASSERT_TRUE(until([&] { return !differs(pixel(panelX, panelY), background); })) << ReadFile(log);
    EXPECT_TRUE(red(pixel(viewX, viewY)));

    // Escape in view mode (the picture clicked first: it takes the keys back from the page): the
    // browser frame shows and the viewer is no longer mapped.
    click(viewX, viewY);
    std::this_thread::sleep_for(300ms);
    Output("xdotool windowfocus --sync " + viewer + " key Escape");
    ASSERT_TRUE(until([&] { return Output("xwininfo -id " + viewer + " 2>&1").find("IsViewable") == std::string::npos; }))
        << ReadFile(log);
    const std::string browser = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    EXPECT_NE(Output("xwininfo -id " + browser).find("IsViewable"), std::string::npos);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
