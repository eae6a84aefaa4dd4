// The import dialog's offline property pane in the started program: File › Acquire › Import from
// Folder… over ten pictures; the first category checked on the categories tab, a caption and a
// keyword typed into the metadata tab, four files marked and imported: the four copies carry the
// caption and the keyword in their files (read by exiftool) and the category in the catalog (read
// by dbfread after the program ended), and the six others are not imported. Shot in the light
// and the dark scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ImportDialogSchemeTest.h"
#include "ImportProgramSteps.h"
#include "ProgramTesting/ProgramHarness.h"

namespace ImportOfflinePaneProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

std::vector<fs::path> JpegsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".jpg") found.push_back(it->path());
    return found;
}

class ImportOfflinePaneProgramTest : public SchemeProgramTest<ImportDialogProgramTest> {
protected:
    ImportOfflinePaneProgramTest() : SchemeProgramTest("import-offline-pane") {}
    void SetUp() override {
        SchemeProgramTest::SetUp();
        card_ = root_ / "card";
        destination_ = root_ / "imported";
        fs::create_directories(card_);
        MakePictures({{"p0", "#d02020"}, {"p1", "#20a020"}, {"p2", "#2020d0"}, {"p3", "#d0d020"}, {"p4", "#20d0d0"},
                      {"p5", "#d020d0"}, {"p6", "#802020"}, {"p7", "#208020"}, {"p8", "#202080"}, {"p9", "#808080"}},
                     card_, "64x48");
        ASSERT_TRUE(StoreDestination(destination_));
    }
    fs::path card_, destination_;
};

TEST_P(ImportOfflinePaneProgramTest, TheCaptionAndKeywordGoIntoTheFourMarkedFiles) {
    pid_t pid = 0;
    std::string shown;
    const std::string dialog = StartAndImportFromFolder(log_, card_, 10, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);

    // The categories tab, its first category checked, and back to the metadata tab.
    std::string tabs;
    const std::string painted = ShowOfflineCategories(dialog, &tabs);
    ASSERT_FALSE(painted.empty());
    ASSERT_TRUE(CheckOfflineCategory(dialog, ShownAt(painted, "box"))) << Events().Since();
    Keep(dialog, "import-offline-pane-categories-" + Scheme() + ".png");
    Events().Mark();
    ClickAt(dialog, ShownAt(tabs, "metadata"));
    ASSERT_FALSE(WaitForEvent("offline tab shown", {"\"tab\":1"}).empty()) << Events().Since();

    ASSERT_TRUE(EnterOffline(dialog, shown, "caption", 376, "Harbour at dusk")) << Events().Since();
    ASSERT_TRUE(EnterOffline(dialog, shown, "keywords", 358, "pier")) << Events().Since();

    // The first four files marked.
    const wxPoint list = ShownAt(shown, "list");
    ClickAt(dialog, list);
    Events().Mark();
    Output("xdotool key Home shift+Right shift+Right shift+Right space");
    ASSERT_FALSE(WaitForEvent("import marks", {"\"count\":4"}).empty()) << Events().Since();
    Keep(dialog, "import-offline-pane-" + Scheme() + ".png");

    EXPECT_TRUE(PressImport(dialog, shown)) << Events().Since() << ReadFile(log_);
    const std::vector<fs::path> imported = JpegsIn(destination_);
    EXPECT_EQ(imported.size(), 4u) << Events().Since();
    for (const fs::path& file : imported) {
        SCOPED_TRACE(file.string());
        const std::string tags = Output("exiftool -s -s -s -IPTC:Caption-Abstract -IPTC:Keywords '" + file.string() + "'");
        EXPECT_NE(tags.find("Harbour at dusk"), std::string::npos) << tags;
        EXPECT_NE(tags.find("pier"), std::string::npos) << tags;
    }
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    // The catalog, read by dbfread once the program has ended, has the four in the category.
    const fs::path script = root_ / "categories.py";
    std::ofstream(script) << "import sys\nfrom dbfread import DBF\n"
                             "assets = {int(r['ASSET_ID']): r['NAME'].rstrip() for r in DBF(sys.argv[1] + '/Asset.dbf')}\n"
                             "for r in DBF(sys.argv[1] + '/JoinCategoryAsset.dbf', ignore_missing_memofile=True):\n"
                             "    print(assets.get(int(r['ASSET_ID'])), int(r['CAT_ID']))\n";
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    const std::string joined = Output("/usr/bin/python3 " + script.string() + " '" + catalog.string() + "' | sort 2>&1");
    std::istringstream lines(joined);
    std::vector<std::string> names;
    std::set<std::string> categories;
    for (std::string name, category; lines >> name >> category;) {
        names.push_back(name);
        categories.insert(category);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"})) << joined;
    EXPECT_EQ(categories.size(), 1u) << joined;
}

INSTANTIATE_TEST_SUITE_P(Schemes, ImportOfflinePaneProgramTest, testing::Values(0, 2), SchemeName);

}  // namespace
}  // namespace ImportOfflinePaneProgramTest_cpp
