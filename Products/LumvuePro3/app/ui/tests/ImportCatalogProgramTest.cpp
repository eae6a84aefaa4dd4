// Database › Import Catalog in the started program: the export folder, and the XML catalog file,
// of a second catalog that the test makes (remembered as the last path) is imported through the
// maintenance wizard's welcome, source, summary, progress and finish pages; the program says that it starts again on the merged catalog, whose tables (read by
// dbfread) hold the other catalog's picture beside its own. The source page shot in the light and
// the dark scheme.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "BackupTestCatalog.h"
#include "Foundation/RegistryKey.h"
#include "CatalogPictures.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ImportCatalogProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

constexpr int kSummaryPage = 6013;

// The colour scheme (0 light, 2 dark) and the export's kind (1 a folder, 0 an XML catalog file).
struct Case {
    int scheme, kind;
};
void PrintTo(const Case& c, std::ostream* os) { *os << "scheme " << c.scheme << ", kind " << c.kind; }

class ImportCatalogProgramTest : public LumvueProgramTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(GetParam().scheme));
    }
    // A second catalog with one picture, written out as the export writes it.
    void ExportOtherCatalog(const fs::path& target) {
        BackupTestCatalog other;
        ASSERT_TRUE(other.Open(root_ / "other-catalog"));
        ASSERT_NE(other.AddPicture(root_ / "home/Theirs/theirs.jpg", 300), 0);
        auto handle = other.Layer().Requests().CreateDatabase(other.Folder().wstring());
        const int kind = GetParam().kind;
        ASSERT_EQ(other.Layer().Requests().ExportCatalog(handle.get(), kind, 0, kind == 0 ? 7 : 0, target.wstring().c_str(),
                                                        nullptr, 0, L"", L""),
                  513);
    }
};

TEST_P(ImportCatalogProgramTest, AnExportIsMergedAndTheProgramSaysItStartsAgain) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    const bool file = GetParam().kind == 0;
    const fs::path exported = root_ / (file ? "home/Exports/catalog.txt" : "home/Exports/Other");
    ExportOtherCatalog(exported);
    // The source page opens on the last path of the export and import.
    {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\DBMaint").c_str()), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"ExportPath", exported.wstring().c_str()), ERROR_SUCCESS);
    }
    registry::CloseHives();

    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    const fs::path log = root_ / "import.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    const auto place = [](const std::string& shown, const std::string& key) {
        return wxPoint(EventNumber(shown, key + "x"), EventNumber(shown, key + "y"));
    };

    Events().Mark();
    PressMenuKey(frame, "alt+d");
    Output("xdotool key i");  // Database › Import Catalog
    const std::string wizard = FindWindow(pid, "^Import Catalog$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(log);
    const auto page = [&](int id, std::vector<std::string> with = {}) {
        with.insert(with.begin(), "\"page\":" + std::to_string(id));
        return WaitForEvent("maintenance wizard page", with);
    };
    std::string shown = page(6002);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));
    shown = page(6007, {file ? "\"ready\":0" : "\"ready\":1"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    if (file) {
        // The remembered path is the file: it does in file mode.
        ClickFromOutside(wizard, place(shown, "fileControl"));
        ASSERT_FALSE(WaitForEvent("import source state", {"\"fileMode\":1", "\"ready\":1"}).empty()) << Events().Since();
    }
    SettledShot(wizard);
    Output("timeout 10 import -window " + wizard + " " +
           (fs::current_path() / (std::string("import-source") + (file ? "-file" : "") + (GetParam().scheme ? "-dark" : "") +
                                  ".png"))
               .string());
    // Next, then the summary's Next: the progress page runs the import and goes on to the finish
    // page by itself.
    ClickFromOutside(wizard, place(shown, "next"));
    shown = page(kSummaryPage);
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));
    ASSERT_FALSE(WaitForEvent("import wizard run", {"\"status\":513"}, 60s).empty()) << Events().Since() << ReadFile(log);
    shown = page(6003, {"\"result\":0"});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ClickFromOutside(wizard, place(shown, "next"));  // Finish
    ASSERT_FALSE(WaitForEvent("import catalog", {"\"done\":1"}).empty()) << Events().Since() << ReadFile(log);
    // The program says that it starts again on the merged catalog.
    ASSERT_FALSE(WaitForEvent("message shown", {"Lumvue Pro will now close and start again"}).empty()) << Events().Since();
    Events().Mark();
    ASSERT_TRUE(testing_program::AnswerQuestion(FindWindow(pid, "^Lumvue Pro$"))) << ReadFile(log);
    // It starts again in its own process (the same pid) and opens a new frame on the merged
    // catalog, which lists the pictures folder as the first start did.
    const std::string again = FrameAfterRestart(pid, frame);
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since() << ReadFile(log);
    ExpectClosesAndEnds(again, pid, log);
    EXPECT_EQ(CatalogPictures(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default"), "one.jpg theirs.jpg\n");
}

INSTANTIATE_TEST_SUITE_P(Exports, ImportCatalogProgramTest, testing::Values(Case{0, 1}, Case{2, 1}, Case{0, 0}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.kind ? "folder" : "xml") + (info.param.scheme ? "_dark" : "_light");
                         });

}  // namespace
}  // namespace ImportCatalogProgramTest_cpp
