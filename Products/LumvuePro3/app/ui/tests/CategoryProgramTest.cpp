// The category pane in the started program over a catalog the test makes: the program catalogues
// the pictures folder on a first start; the test then gives one picture a category of its own
// through the request layer (and reads it back with an independent reader of the catalog's
// tables); on the next start a click on that category in the pane lists that picture alone. The
// basic search's Add button opens the category chooser, in the light and the dark theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <wx/image.h>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace CategoryProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

// The category pane's head in the frame, a text once the pane is drawn.
const wxRect kCategoriesHead(840, 122, 120, 22);
// The lines "category parent" of the catalog's category tree ("-" for a root), a program for
// ReadTables.
const std::string kCategoryParents =
    "names = {}\nparents = {}\n"
    "for r in DBF(folder + '/Category.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
    "    names[int(r['CAT_ID'])] = r['NAME'].rstrip()\n"
    "    parents[int(r['CAT_ID'])] = int(r['PRNT_ID'] or 0)\n";

class CategoryProgramTest : public LumvueProgramTest {
protected:
    CategoryProgramTest() : LumvueProgramTest("category-program") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    }
    fs::path Catalog() const { return root_ / "data" / "Vyk Systems" / "Catalogs" / "30ProBeta1" / "Default"; }
    // Lines of a Python program over the catalog's tables with dbfread (the folder is argv[1]).
    std::string ReadTables(const std::string& program) {
        const fs::path script = root_ / "read.py";
        std::ofstream(script) << "import sys\nfrom dbfread import DBF\nfolder = sys.argv[1]\n" << program;
        return Output("/usr/bin/python3 " + script.string() + " '" + Catalog().string() + "' 2>&1");
    }
    // "name id" of every asset.
    std::string Assets() {
        return ReadTables("for r in DBF(folder + '/Asset.dbf', encoding='utf-8'):\n"
                          "    print(r['NAME'].rstrip(), int(r['ASSET_ID']))\n");
    }
    // `use` given the catalog as the request layer opens it, with the catalog's strings as the
    // default module meanwhile, as the program has them.
    void ThroughTheRequestLayer(const std::function<void(CRequestLayerCatalog&)>& use) {
        ResourceModule strings;
        AddCatalogStrings(strings);
        const ResourceModule* saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&strings);
        RequestLayer layer{{}};
        if (layer.Start(nullptr) != 1) {
            ADD_FAILURE() << "the request layer did not start";
            SetDefaultResourceModule(saved);
            return;
        }
        {
            CRequestLayerCatalog catalog(layer.Requests(), Catalog().wstring());
            use(catalog);
        }
        layer.Stop();
        SetDefaultResourceModule(saved);
    }
    // The assets' lines once the catalog holds `count` of them (at most `rounds` tenths of a second).
    std::string WaitForAssets(long count, int rounds = 100) {
        std::string assets;
        for (int i = 0; i < rounds && std::count(assets.begin(), assets.end(), '\n') < count; ++i) {
            std::this_thread::sleep_for(100ms);
            assets = Assets();
        }
        return assets;
    }
    // The catalog's id of the asset `name` in the lines of Assets(); 0 when it is not there.
    static int64_t AssetId(const std::string& assets, const std::string& name) {
        std::istringstream lines(assets);
        for (std::string n; lines >> n;) {
            int64_t id = 0;
            lines >> id;
            if (n == name) return id;
        }
        return 0;
    }
    // What `program` prints over the tables once `done` holds for it (at most ten seconds).
    std::string WaitForTables(const std::string& program, const std::function<bool(const std::string&)>& done) {
        std::string read;
        for (int i = 0; i < 50 && !done(read); ++i) {
            std::this_thread::sleep_for(200ms);
            read = ReadTables(program);
        }
        return read;
    }
    // The next start in the theme `theme`, from a first start's panes: the last run's kept layout
    // is dropped.
    void StartAfreshIn(const std::string& theme) {
        SetEnvironment("GTK_THEME", theme);
        registry::CloseHives();
        fs::remove_all(root_ / "reg");
        fs::create_directories(root_ / "reg");
        StoreQuietNormalStart(kAppKey);
    }
    // The frame shows the category pane's head.
    bool WaitForTheCategoriesHead(const std::string& frame) {
        return WaitForShot(frame, [](const wxImage& s) { return looks::TextIsReadable(s, kCategoriesHead); });
    }
    // Where LUMVUE_SHOTS wants the shot `name` in the theme `theme` ("" without it).
    static std::string ThemedShotFile(const std::string& name, std::string theme) {
        const char* dir = std::getenv("LUMVUE_SHOTS");
        if (!dir) return {};
        std::replace(theme.begin(), theme.end(), ':', '-');
        return std::string(dir) + "/" + name + "-" + theme + ".png";
    }
    // Starts the program and waits for its frame; the frame's window id.
    std::string StartFrame(const fs::path& log, pid_t& pid) {
        pid = Start({}, log);
        return FindFrame(pid);
    }
};

// The green picture in the list's first cell and nothing in the second: the list shows it alone.
bool ListsGreenAlone(const wxImage& shot) {
    const wxColour inside = looks::PixelAt(shot, kFirstCell.x + 47, kFirstCell.y + 38);
    const wxColour list = looks::PixelAt(shot, 600, 600);
    return inside.Green() > 130 && inside.Red() < 80 && inside.Blue() < 80 &&
           !looks::HasContent(shot, wxRect(kFirstCell.x + 118, kFirstCell.y, 100, 75), list);
}

}  // namespace

TEST_F(CategoryProgramTest, AClickOnACategoryListsItsPictureAlone) {
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"},
                                       {"c-blue", "#2040d0"}});
    // The first start catalogues the pictures folder.
    pid_t pid = 0;
    const fs::path log = root_ / "first.log";
    std::string frame = StartFrame(log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const std::string assets = WaitForAssets(3);
    ASSERT_EQ(std::count(assets.begin(), assets.end(), '\n'), 3) << assets;
    ASSERT_TRUE(CloseWindow(frame));
    ASSERT_EQ(Wait(pid), 0) << ReadFile(log);

    // The green picture gets a category of its own, "Friends", through the request layer.
    const int64_t green = AssetId(assets, "b-green.jpg");
    ASSERT_NE(green, 0) << assets;
    ThroughTheRequestLayer([&](CRequestLayerCatalog& catalog) {
        CDBCategoryRootRec friends;
        friends.Name = L"Friends";
        int64_t category = 0;
        EXPECT_EQ(catalog.AddCategoryRoot(friends, category, true), 513);
        EXPECT_EQ(catalog.AddAssetsToCategory(category, {green}, true), 513);
    });
    // An independent reader finds the picture in the category.
    const std::string joined = ReadTables(
        "names = {int(r['CAT_ID']): r['NAME'].rstrip()\n"
        "         for r in DBF(folder + '/Category.dbf', encoding='utf-8', ignore_missing_memofile=True)}\n"
        "for r in DBF(folder + '/JoinCategoryAsset.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
        "    print(names.get(int(r['CAT_ID'])), int(r['ASSET_ID']))\n");
    EXPECT_NE(joined.find("Friends " + std::to_string(green)), std::string::npos) << joined;

    // The second start: the pane lists Friends among the roots; a click on it lists the green
    // picture alone.
    const fs::path second = root_ / "second.log";
    frame = StartFrame(second, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(second);
    const double tolerated = 400;
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-category-friends.png", tolerated, {kPathBoxVaries});
    const wxImage before = Shot(frame);
    EXPECT_TRUE(looks::TextIsReadable(before, wxRect(856, 176, 80, 19))) << "the Friends row";
    EXPECT_FALSE(ListsGreenAlone(before));
    ClickAt(frame, wxPoint(880, 185));
    EXPECT_TRUE(WaitForShot(frame, ListsGreenAlone)) << "the list shows the green picture alone";

    ExpectClosesAndEnds(frame, pid, second);
}

// View › Search, then the basic search's Add button for categories: the chooser opens over the
// catalog's categories with OK off; a category clicked and OK put it into the search's list.
TEST_F(CategoryProgramTest, TheBasicSearchAddsACategoryThroughTheChooser) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        StartAfreshIn(theme);
        pid_t pid = 0;
        const fs::path log = root_ / "chooser.log";
        const std::string frame = StartFrame(log, pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        // View › Search once the category pane shows its head: the search pane shows beside it.
        ASSERT_TRUE(WaitForTheCategoriesHead(frame))
            << "the categories head";
        PressMenuKey(frame, "alt+v");
        Output("xdotool key s");
        const bool tab = WaitForShot(frame, [](const wxImage& s) { return looks::TextIsReadable(s, wxRect(903, 86, 64, 20)); });
        ASSERT_TRUE(tab) << "the search pane's tab";
        // The chosen folders and categories: the basic search shows where the advanced search's
        // head stood (also a readable text, so the place must change too).
        // The radio button takes the click once the pane has settled; clicking it again changes nothing.
        const wxRect basicCategories(812, 348, 110, 18);
        const wxImage before = Shot(frame).GetSubImage(basicCategories);
        const auto changed = [&](const wxImage& s) {
            const wxImage now = s.GetSubImage(basicCategories);
            return now.GetSize() == before.GetSize() &&
                   std::memcmp(now.GetData(), before.GetData(), size_t(now.GetWidth()) * now.GetHeight() * 3) != 0;
        };
        bool basic = false;
        for (int i = 0; i < 5 && !basic; ++i) {
            ClickAt(frame, wxPoint(821, 302));
            basic = WaitForShot(
                frame, [&](const wxImage& s) { return changed(s) && looks::TextIsReadable(s, basicCategories); }, 10);
        }
        ASSERT_TRUE(basic) << "the basic search's categories";
        std::string chooser;
        // The button may take the click only once the group has settled: click until it opens.
        for (int i = 0; i < 5 && chooser.empty(); ++i) {
            ClickAt(frame, wxPoint(972, 375));
            chooser = FindWindow(pid, "^Choose Category$");
        }
        ASSERT_FALSE(chooser.empty()) << ReadFile(log);
        std::string name = "category-chooser-" + theme + ".png";
        std::replace(name.begin(), name.end(), ':', '-');
        const double tolerated = 200;
        double differing = WaitForLook(chooser, LUMVUE_TEST_DATA + "/" + name, tolerated);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        const wxImage shot = Shot(chooser);
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(16, 48, 140, 104))) << "the categories";
        // People, then OK: the basic search lists it and offers the chooser again; Escape ends.
        ActAndSettle(chooser, [&] { ClickAt(chooser, wxPoint(80, 121)); });
        ClickAt(chooser, wxPoint(265, 413));
        std::string again;
        for (int i = 0; i < 50 && (again.empty() || again == chooser); ++i) {
            std::this_thread::sleep_for(100ms);
            again = FindWindow(pid, "^Choose Category$");
        }
        ASSERT_FALSE(again.empty());
        ASSERT_NE(again, chooser);
        PressKeys(again, "Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Choose Category$")) << ReadFile(log);
        const wxRect list(810, 370, 206, 60);
        EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& s) {
            return looks::HasContent(s, wxRect(list.x + 2, list.y + 2, 100, 18), looks::PixelAt(s, list.x + 150, list.y + 40));
        })) << "the chosen category in the list";
        name = "browser-search-category-" + theme + ".png";
        std::replace(name.begin(), name.end(), ':', '-');
        ExpectLook(frame, LUMVUE_TEST_DATA + "/" + name, 400, {kPathBoxVaries});
        ExpectClosesAndEnds(frame, pid, log);
    }
}

// Insert on the categories head opens the new-category dialog; a name typed and Enter make a top
// category, which the request layer and an independent reader of the tables then find.
TEST_F(CategoryProgramTest, InsertInThePaneCreatesACategory) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        pid_t pid = 0;
        const fs::path log = root_ / "insert.log";
        const std::string frame = StartFrame(log, pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_TRUE(WaitForTheCategoriesHead(frame))
            << "the categories head";
        std::string dialog;
        // The head takes the caret with a click right of its box; Insert then asks for the name.
        for (int i = 0; i < 3 && dialog.empty(); ++i) {
            ActAndSettle(frame, [&] { ClickAt(frame, wxPoint(900, 131)); });
            Output("xdotool key Insert");
            dialog = FindWindow(pid, "^New Category$");
        }
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        if (const std::string file = ThemedShotFile("program-new-category", theme); !file.empty())
            Shot(dialog).SaveFile(file, wxBITMAP_TYPE_PNG);
        const std::string made = theme == "Adwaita" ? "Holidays" : "Journeys";
        Output("xdotool windowfocus --sync " + dialog + " type --delay 30 " + made);
        PressKeys(dialog, "Return");
        // OK closed the dialog.
        ASSERT_TRUE(WaitForWindowGone(pid, "^New Category$")) << ReadFile(log);
        ExpectClosesAndEnds(frame, pid, log);

        // Read back through the request layer: a root of that name.
        std::vector<std::wstring> roots;
        ThroughTheRequestLayer([&](CRequestLayerCatalog& catalog) {
            std::vector<CDBCategoryRootRec> records;
            EXPECT_EQ(catalog.GetCategoryRootList(records), 513);
            for (const CDBCategoryRootRec& r : records) roots.push_back(r.Name);
        });
        EXPECT_NE(std::find(roots.begin(), roots.end(), std::wstring(made.begin(), made.end())), roots.end());
        const std::string names = ReadTables(
            "for r in DBF(folder + '/Category.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
            "    print(r['NAME'].rstrip())\n");
        EXPECT_NE(names.find(made), std::string::npos) << names;
    }
}

// Fifty-one pictures selected in the file list and a click on People's mark in the pane: the
// assignment runs (under the progress dialog) and an independent reader finds all of them in
// People; the mark then shows them all.
TEST_F(CategoryProgramTest, AClickOnAMarkGivesTheSelectedPicturesTheCategory) {
    constexpr int kPictures = 51;
    const fs::path first = root_ / "pictures" / "p00.jpg";
    Output("convert -size 32x24 xc:'#d02020' " + first.string());
    for (int i = 1; i < kPictures; ++i) {
        const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".jpg";
        fs::copy_file(first, root_ / "pictures" / name);
    }
    pid_t pid = 0;
    const fs::path log = root_ / "marks.log";
    const std::string frame = StartFrame(log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const std::string assets = WaitForAssets(kPictures, 200);
    ASSERT_EQ(std::count(assets.begin(), assets.end(), '\n'), kPictures) << assets;
    ASSERT_TRUE(WaitForTheCategoriesHead(frame))
        << "the categories head";
    // Every picture of the list selected: the first clicked, then Shift+End.
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 47) + " " +
           std::to_string(kFirstCell.y + 38) + " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":1,"}).empty()) << Events().Since();
    Output("xdotool key shift+End");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":" + std::to_string(kPictures) + ","}).empty())
        << Events().Since();
    ASSERT_TRUE(WaitForShot(frame, [](const wxImage& s) { return looks::HasContent(s, wxRect(4, 681, 120, 16), looks::PixelAt(s, 200, 690)); }));
    // The pane's marks show the new selection.
    SettledShot(frame);
    // People is the third category row; its mark stands left of its name.
    const std::string people = ReadTables(
        "for r in DBF(folder + '/Category.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
        "    if r['NAME'].rstrip() == 'People': print(int(r['CAT_ID']))\n");
    ASSERT_FALSE(people.empty());
    const std::string id = people.substr(0, people.find('\n'));
    const std::string count = "print(sum(1 for r in DBF(folder + '/JoinCategoryAsset.dbf', encoding='utf-8', "
                              "ignore_missing_memofile=True) if int(r['CAT_ID']) == " + id + "))\n";
    ClickAt(frame, wxPoint(865, 206));
    std::string joined;
    for (int i = 0; i < 100 && joined != std::to_string(kPictures) + "\n"; ++i) {
        std::this_thread::sleep_for(200ms);
        joined = ReadTables(count);
    }
    EXPECT_EQ(joined, std::to_string(kPictures) + "\n") << ReadFile(log);
    ExpectClosesAndEnds(frame, pid, log);
}

// File › Import Image List… with a list naming two catalogued pictures and a path of another
// system: a category named after the list stands below People holding the two pictures.
TEST_F(CategoryProgramTest, AnImageListBecomesACategoryBelowPeople) {
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2040d0"}}, {}, "48x36");
    const fs::path list = root_ / "elsewhere" / "holiday.ais";
    std::ofstream(list, std::ios::binary) << (root_ / "pictures" / "a-red.jpg").string() << "\r\n"
                                          << "C:\\Pictures\\gone.jpg\r\n"
                                          << (root_ / "pictures" / "c-blue.jpg").string() << "\r\n";
    pid_t pid = 0;
    const fs::path log = root_ / "import.log";
    const std::string frame = StartFrame(log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const std::string assets = WaitForAssets(3);
    ASSERT_EQ(std::count(assets.begin(), assets.end(), '\n'), 3) << assets;
    std::string chooser;
    for (int i = 0; i < 3 && chooser.empty(); ++i) {
        PressMenuKey(frame, "alt+f");
        Output("xdotool key i");
        chooser = FindWindow(pid, "^Select a file$");
    }
    ASSERT_FALSE(chooser.empty()) << "the file chooser";
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, list)) << "the chooser took the list";
    const std::string query =
        kCategoryParents +
        "for r in DBF(folder + '/JoinCategoryAsset.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
        "    c = int(r['CAT_ID'])\n"
        "    if names.get(c) == 'holiday': print(names.get(parents[c]), int(r['ASSET_ID']))\n";
    const std::string joined =
        WaitForTables(query, [](const std::string& joined) { return std::count(joined.begin(), joined.end(), '\n') >= 2; });
    const int64_t red = AssetId(assets, "a-red.jpg"), blue = AssetId(assets, "c-blue.jpg");
    EXPECT_NE(joined.find("People " + std::to_string(red) + "\n"), std::string::npos) << joined << ReadFile(log);
    EXPECT_NE(joined.find("People " + std::to_string(blue) + "\n"), std::string::npos) << joined;
    EXPECT_EQ(std::count(joined.begin(), joined.end(), '\n'), 2) << joined;
    ExpectClosesAndEnds(frame, pid, log);
}

// The pane's drop target, context menu and clipboard in the started program: a picture dragged
// from the file list onto Other gets that category, onto 3 Stars and then No Rating the ratings
// 3 and 0; a right click on Places opens the tree's menu,
// whose New Category makes Kids below Places; People clicked, Ctrl+X, Events clicked, Ctrl+V moves
// People below Events. An independent reader of the tables finds all three.
TEST_F(CategoryProgramTest, ADropTheContextMenuAndCtrlXVChangeTheCategories) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        // Each theme from a first start over a new catalog.
        StartAfreshIn(theme);
        fs::remove_all(Catalog());
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
        pid_t pid = 0;
        const fs::path log = root_ / "drop.log";
        const std::string frame = StartFrame(log, pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        const std::string assets = WaitForAssets(2);
        ASSERT_EQ(std::count(assets.begin(), assets.end(), '\n'), 2) << assets;
        ASSERT_TRUE(WaitForShot(frame, [](const wxImage& s) {
            return looks::TextIsReadable(s, kCategoriesHead) &&
                   looks::PixelAt(s, kFirstCell.x + 47, kFirstCell.y + 38).Red() > 150;
        })) << "the categories head and the red picture";
        // The rows below the head: Events, Other, People, Places.
        constexpr int kEvents = 164, kOther = 185, kPeople = 206, kPlaces = 227, kThreeStars = 332, kUnrated = 395,
                      kRowX = 885;
        const auto at = [&](int x, int y) { return " mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y); };

        // The red picture pressed and dragged in steps onto a row of the pane.
        const int x = kFirstCell.x + 47, y = kFirstCell.y + 38;
        const auto dragRedTo = [&](int row) {
            Output("xdotool" + at(x, y) + " click 1");
            // The press that starts the drag comes later than the toolkit's double-click time
            // (400 ms) after the click: sooner, the two are a double click, which opens the viewer.
            std::this_thread::sleep_for(300ms);
            std::string script = "xdotool" + at(x, y) + " sleep 0.2 mousedown 1";
            for (int step = 1; step <= 4; ++step) script += at(x, y + 8 * step) + " sleep 0.1";
            for (int step = 1; step <= 8; ++step)
                script += at(x + (kRowX - x) * step / 8, y + 32 + (row - y - 32) * step / 8) + " sleep 0.15";
            script += at(kRowX, row) + " sleep 0.3 mouseup 1";
            Output(script);
        };
        dragRedTo(kOther);
        const std::string joins =
            "names = {int(r['CAT_ID']): r['NAME'].rstrip()\n"
            "         for r in DBF(folder + '/Category.dbf', encoding='utf-8', ignore_missing_memofile=True)}\n"
            "assets = {int(r['ASSET_ID']): r['NAME'].rstrip() for r in DBF(folder + '/Asset.dbf', encoding='utf-8')}\n"
            "for r in DBF(folder + '/JoinCategoryAsset.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
            "    print(names.get(int(r['CAT_ID'])), assets.get(int(r['ASSET_ID'])))\n";
        const std::string joined =
            WaitForTables(joins, [](const std::string& joined) { return joined.find("Other a-red.jpg") != std::string::npos; });
        EXPECT_NE(joined.find("Other a-red.jpg"), std::string::npos) << joined << ReadFile(log);

        // Onto 3 Stars, then onto No Rating: the picture's rating follows.
        const std::string rating = "for r in DBF(folder + '/Asset.dbf', encoding='utf-8'):\n"
                                   "    if r['NAME'].rstrip() == 'a-red.jpg': print(int(r['RATING'] or 0))\n";
        for (const auto& [row, value] : {std::pair{kThreeStars, "3\n"}, std::pair{kUnrated, "0\n"}}) {
            dragRedTo(row);
            const std::string read =
                WaitForTables(rating, [&](const std::string& read) { return read == value; });
            EXPECT_EQ(read, value) << ReadFile(log);
        }

        // A right click on Places: the menu's New Category asks for a name below Places.
        std::string dialog;
        for (int i = 0; i < 3 && dialog.empty(); ++i) {
            ActAndWaitForPopup([&] { Output("xdotool" + at(kRowX, kPlaces) + " click 3"); });
            // The menu is a window of its own: the screen shows it over the frame.
            if (const std::string file = ThemedShotFile("program-category-menu", theme); !file.empty())
                Output("import -window root '" + file + "'");
            // New Category by its mnemonic.
            Output("xdotool key n");
            dialog = FindWindow(pid, "^New Category$");
        }
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        PressKeys(dialog, "ctrl+a type --delay 30 Kids");
        PressKeys(dialog, "Return");
        ASSERT_TRUE(WaitForWindowGone(pid, "^New Category$")) << ReadFile(log);

        // People cut and pasted onto Events.
        // Each key reaches the tree after the click before it, once that row is shown selected.
        ActAndSettle(frame, [&] { Output("xdotool" + at(kRowX, kPeople) + " click 1"); });
        Output("xdotool key ctrl+x");
        ActAndSettle(frame, [&] { Output("xdotool" + at(kRowX, kEvents) + " click 1"); });
        Output("xdotool key ctrl+v");
        const std::string parents =
            kCategoryParents +
            "for c, n in names.items():\n"
            "    print(n, names.get(parents[c], '-'))\n";
        const std::string tree =
            WaitForTables(parents, [](const std::string& tree) { return tree.find("People Events\n") != std::string::npos; });
        EXPECT_NE(tree.find("People Events\n"), std::string::npos) << tree << ReadFile(log);
        EXPECT_NE(tree.find("Kids Places\n"), std::string::npos) << tree;
        ExpectClosesAndEnds(frame, pid, log);
    }
}

}  // namespace
}  // namespace CategoryProgramTest_cpp
