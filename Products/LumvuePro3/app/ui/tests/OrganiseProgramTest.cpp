// The frame's organise commands in the started program: Ctrl+3 and Ctrl+4 rate the selection in
// the catalog and Edit › Captions sets a caption (both read after exit by Debian's dbfread), and
// Tools › Rotate Clockwise turns the file and its thumbnail. Edit › Set Keywords, View › Properties
// Pane Tabs and Edit › New Category and Delete Category reach the properties pane and the category
// tree, whose changes dbfread reads in the catalog.
#include <gtest/gtest.h>

#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// The catalog's asset records as dbfread reads them: name, rating and caption per line.
std::string CatalogRatings(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['RATING']).strip() + '|' + str(r['CAPTION']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

class OrganiseProgramTest : public testing_program::ProgramHarness {
protected:
    OrganiseProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "organise") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // A wide red picture first: its thumbnail is a flat band that a quarter turn stands up.
        Output("convert -size 480x120 xc:'#d02020' " + (root_ / "pictures" / "a-wide.jpg").string());
        for (const auto& [name, colour] : {std::pair{"b", "#20a020"}, std::pair{"c", "#2020d0"}, std::pair{"d", "#a0a020"}})
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() +
                   ".jpg");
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
        std::this_thread::sleep_for(300ms);
    }
    void Menu(const std::string& frame, const std::string& menu, std::initializer_list<const char*> keys) {
        PressMenuKey(frame, std::string("alt+") + menu);
        for (const char* key : keys) {
            if (key != *keys.begin()) std::this_thread::sleep_for(300ms);
            Output(std::string("xdotool key ") + key);
        }
        std::this_thread::sleep_for(300ms);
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

    fs::path log_;
};

}  // namespace

TEST_F(OrganiseProgramTest, RatingKeysCaptionDialogAndRotation) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const pid_t pid = Start({}, log_);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_TRUE(WaitFor([&] { return Red(At(frame, 0, 50, 37)) && At(frame, 3, 50, 37).Red() > 120; }))
        << "the thumbnails";

    // Ctrl+3 on the first picture, Ctrl+4 on the other three.
    Click(frame, 0);
    Output("xdotool windowfocus --sync " + frame + " key ctrl+3");
    Click(frame, 1);
    Click(frame, 3, "shift");
    Output("xdotool windowfocus --sync " + frame + " key ctrl+4");
    std::this_thread::sleep_for(300ms);

    // Edit › Captions opens the caption dialog on the one selected picture; the typed caption
    // is set when it closes.
    Click(frame, 0);
    const std::string captionWindows = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Caption$' 2>/dev/null";
    const std::string before = Output(captionWindows);
    Menu(frame, "e", {"p"});
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Output(captionWindows)) != before; })) << ReadFile(log_);
    std::this_thread::sleep_for(300ms);
    Output("xdotool type --delay 30 Harbour");
    Output("xdotool key Return");
    ASSERT_TRUE(WaitFor([&] { return Output(captionWindows) == before; })) << "the dialog closed";

    // Tools › Rotate Clockwise: the flat band stands up, in the file and in its thumbnail.
    const wxColour sideBefore = At(frame, 0, 12, 37), topBefore = At(frame, 0, 50, 8);
    EXPECT_TRUE(Red(sideBefore));
    EXPECT_FALSE(Red(topBefore));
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
    const pid_t pid = Start({}, log_);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_TRUE(WaitFor([&] { return Red(At(frame, 0, 50, 37)) && At(frame, 3, 50, 37).Red() > 120; }))
        << "the thumbnails";

    // The keywords box of the first picture: the properties pane shows with the caret in it.
    Click(frame, 0);
    Menu(frame, "e", {"k"});
    std::this_thread::sleep_for(700ms);
    Output("xdotool type --delay 30 gulls");
    std::this_thread::sleep_for(300ms);
    Shot(frame, "keywords.png");
    // The keyword is kept once the box loses the focus.
    Click(frame, 1);
    std::this_thread::sleep_for(500ms);
    Shot(frame, "tab-before.png");
    // The pane's caption names its tab: the next tab changes it, the previous one brings it back.
    const wxImage before = Shot(frame);
    ASSERT_TRUE(before.IsOk());
    Menu(frame, "v", {"Up", "Right", "n"});
    std::this_thread::sleep_for(500ms);
    const wxImage next = Shot(frame, "tab-next.png");
    Menu(frame, "v", {"Up", "Right", "p"});
    std::this_thread::sleep_for(500ms);
    const wxImage back = Shot(frame, "tab-back.png");
    const wxRect pane(800, 110, 220, 540);
    EXPECT_GT(DifferingIn(before, next, pane), 2000) << "the next tab's pages";
    EXPECT_LT(DifferingIn(before, back, pane), 200) << "the catalog tab again";

    // The category pane, its tab in front again: "Other" deleted, "Harbours" made below "Events"
    // (the dialog's OK).
    Output("xdotool mousemove --window " + frame + " 843 96 click 1");
    std::this_thread::sleep_for(500ms);
    Output("xdotool mousemove --window " + frame + " 897 185 click 1");
    std::this_thread::sleep_for(500ms);
    Menu(frame, "e", {"l"});
    std::this_thread::sleep_for(500ms);
    Output("xdotool mousemove --window " + frame + " 897 164 click 1");
    std::this_thread::sleep_for(500ms);
    Menu(frame, "e", {"w"});
    const std::string dialog = FindWindow(pid, "^New Category$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    std::this_thread::sleep_for(500ms);
    Output("xdotool key ctrl+a");
    Output("xdotool type --delay 30 Harbours");
    std::this_thread::sleep_for(300ms);
    Shot(dialog, "new-category.png");
    Output("xdotool key Return");
    std::this_thread::sleep_for(1000ms);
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
    const pid_t pid = Start({}, log_);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_TRUE(WaitFor([&] { return Red(At(frame, 0, 50, 37)); })) << "the thumbnails";
    // The dialog's window, not the frame that the search may name with it.
    const auto editors = [&] {
        std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                      " --name '^Photo Editors$' 2>/dev/null"));
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && id != frame) return id;
        return std::string();
    };
    // Tools › Open in Photo Editor › Configure Editors...
    Menu(frame, "t", {"r", "c"});
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = editors()).empty(); })) << ReadFile(log_);
    std::this_thread::sleep_for(800ms);
    Shot(dialog, "editors-dialog.png");
    std::error_code ignored;
    fs::copy_file(root_ / "editors-dialog.png", fs::current_path(ignored) / "organise-editors-dialog.png",
                  fs::copy_options::overwrite_existing, ignored);
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    EXPECT_TRUE(WaitFor([&] { return editors().empty(); })) << "cancelled";
    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(OrganiseProgramTest, ASlideShowWithoutAnEngineSaysSoAndEnds) {
    const pid_t pid = Start({}, log_);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_TRUE(WaitFor([&] { return Red(At(frame, 0, 50, 37)); })) << "the thumbnails";
    const auto message = [&] {
        std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                      " --name '^Slide Show$' 2>/dev/null"));
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && id != frame) return id;
        return std::string();
    };
    // Tools › Slide Shows › Start Slide Show.
    Menu(frame, "t", {"i", "s"});
    std::string box;
    ASSERT_TRUE(WaitFor([&] { return !(box = message()).empty(); })) << ReadFile(log_);
    std::this_thread::sleep_for(800ms);
    Shot(box, "no-slide-show.png");
    std::error_code ignored;
    fs::copy_file(root_ / "no-slide-show.png", fs::current_path(ignored) / "organise-no-slide-show.png",
                  fs::copy_options::overwrite_existing, ignored);
    Output("xdotool windowfocus --sync " + box + " key Return");
    EXPECT_TRUE(WaitFor([&] { return message().empty(); })) << "closed";
    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}
