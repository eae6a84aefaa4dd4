// The export and optimisation runs on a catalog the test makes: the exported folder read by
// dbfread and Perl XBase, the text file by xmllint and our reader, the orphans removed only
// where the volume is really there, and what the progress page is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "BackupTestCatalog.h"
#include "ChangingVolumes.h"
#include "RecordedProgressPage.h"
#include "Catalog/xml/XMLVykDatabase.h"
#include "Foundation/RegistryKey.h"
#include "Maintenance/CatalogExport.h"
#include "Maintenance/CatalogOptimisation.h"
#include "Maintenance/MaintenanceWorkers.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"
#include "SmallTablesTestUtil.h"
#include "WinTesting/RunProgram.h"

namespace CatalogRunsTest_cpp {
namespace {

namespace fs = std::filesystem;
using Row = ProgressRowState;

// Passed to the runs as their key and read back by StoredExportPath under HKEY_CURRENT_USER, so
// the two must agree.
constexpr wchar_t kMaintenanceKey[] = L"Software\\Lumvue Tests\\DBMaint";

// Both outside readers are needed: the Python module must import and xmllint must be at this path.
// Otherwise the tests are skipped and do not fail.
bool ToolsAvailable() {
    return wintest::RunProgram({"/usr/bin/python3", "-c", "import dbfread"}).exitCode == 0 && fs::exists("/usr/bin/xmllint");
}

// Each test gets its own catalog of five pictures, p0.jpg to p4.jpg, with p1.jpg in the category
// Harbour under the root Places. Registry, pictures and exports all lie in the scratch folder.
class CatalogRuns : public ::testing::Test {
protected:
    // A skip or a failed assertion returns from here at once, yet gtest still calls TearDown,
    // which therefore must not rely on anything made below.
    void SetUp() override {
        if (!ToolsAvailable()) GTEST_SKIP() << "python3-dbfread or xmllint missing";
        // The runs compare the catalog's roots with real volumes, so the list starts with the one
        // the scratch folder is on.
        VolumeInfo volume;
        ASSERT_TRUE(::FindVolume(scratch.path().wstring(), volume));
        volumes.Set({volume});
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch.path() / "hives").c_str(), 1);
        // Comes after the variable is set, so that hives opened under an earlier folder do not
        // stay in use.
        registry::CloseHives();
        catalogFolder = scratch.path() / "catalog";
        ASSERT_TRUE(made.Open(catalogFolder));
        pictures = scratch.path() / "pictures";
        for (int i = 0; i < 5; ++i) {
            const std::string name = "p" + std::to_string(i) + ".jpg";
            // The sizes differ, 100 to 104, and an ID of 0 counts as a failure. IDs are kept by
            // file name so that the tests can state their expectations in names.
            ids[name] = made.AddPicture(pictures / "2009" / name, 100 + size_t(i));
            ASSERT_NE(ids[name], 0);
        }
        CDBCategoryRootRec root;
        root.Name = L"Places";
        int64_t top = 0;
        // 513 is the status these tests take as success from each catalog call.
        ASSERT_EQ(made.Catalog().AddCategoryRoot(root, top, true), 513);
        CDBCategoryRec category;
        category.Name = L"Harbour";
        int64_t added = 0;
        ASSERT_EQ(made.Catalog().AddCategory(root.ID, top, 0, category, added), 513);
        ASSERT_EQ(made.Catalog().AddAssetsToCategory(added, {ids["p1.jpg"]}, true), 513);
    }
    void TearDown() override {
        // The hives are closed while the variable still names this test's folder.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }

    // The run points to members of the fixture and may not outlive the test. A test can replace
    // single parts of it before use, as the one about free space does.
    ExportRun Export() {
        ExportRun run;
        run.catalog = &made.Catalog();
        // The runs get the folder with a trailing slash, while the hold calls in the tests pass it
        // without one.
        run.catalogFolder = catalogFolder.wstring() + L"/";
        run.maintenanceKey = kMaintenanceKey;
        run.volumes = &volumes;
        run.page = page.Link();
        // Sends the desktop and documents folders into the scratch folder, so a run that asks for
        // them does not write to the user's own.
        run.specialFolder = [this](bool desktop) {
            return (scratch.path() / (desktop ? "Desktop" : "Documents")).wstring();
        };
        return run;
    }
    // The two flags choose the parts of the run: orphans brings three progress rows and optimise
    // four.
    OptimisationRun Optimisation(bool orphans, bool optimise) {
        OptimisationRun run;
        run.catalog = &made.Catalog();
        run.catalogFolder = catalogFolder.wstring() + L"/";
        run.volumes = &volumes;
        run.page = page.Link();
        run.orphans = orphans;
        run.optimise = optimise;
        return run;
    }
    // Checks the file twice, first with xmllint for well-formed XML and then with our own reader.
    // The result may be null after a failure, so callers must test it before use.
    std::unique_ptr<CXMLVykDatabase> ReadXml(const fs::path& file) {
        // The file is UTF-16 without a byte-order mark, as the format has it.
        int status = 0;
        // The encoding is named with its byte order because there is no mark to tell it. The
        // status is that of the last command in the pipe, xmllint, and its messages are joined to
        // the output for the failure text.
        const std::string lint =
            cattest::RunCommand("iconv -f UTF-16LE -t UTF-8 '" + file.string() + "' | xmllint --noout - 2>&1", status);
        EXPECT_EQ(status, 0) << lint;
        CXMLReadError error;
        auto document = VykXMLDBAcceptor_::ReadFile(file, &error);
        EXPECT_TRUE(document) << error.message;
        return document;
    }
    // A set, so the order in the document does not matter. An asset without a name shows up as an
    // empty string and makes the comparison fail.
    std::set<std::wstring> AssetNames(const CXMLVykDatabase& document) {
        std::set<std::wstring> names;
        for (const CXMLAsset& asset : document.AssetList) names.insert(asset.Name.value_or(L""));
        return names;
    }
    // Returns an empty string when the key or the value is missing, which no expected path equals.
    std::wstring StoredExportPath() {
        RegistryKey key;
        std::wstring stored;
        if (key.OpenReadKey(HKEY_CURRENT_USER, kMaintenanceKey) == ERROR_SUCCESS)
            key.QueryStringValue(L"ExportPath", stored);
        return stored;
    }
    // The assets the catalog still has, by their names.
    std::set<std::string> CatalogAssets() {
        std::set<std::string> names;
        for (const auto& [name, id] : ids) {
            // A removed asset is recognised by its record no longer being returned with 513;
            // whether its file exists plays no part.
            CDBAssetRec record;
            if (made.Catalog().GetAssetRecord(id, record) == 513) names.insert(name);
        }
        return names;
    }

    // Declared before the catalog made in it, because members are destroyed in reverse order and
    // the folder must go last.
    ScratchFolder scratch;
    BackupTestCatalog made;
    fs::path catalogFolder, pictures;
    std::map<std::string, int64_t> ids;
    ChangingVolumes volumes;
    RecordedProgressPage page;
};

TEST_F(CatalogRuns, FolderModeCopiesTheCatalogIntoAFolderThatOutsideReadersRead) {
    ExportChoices choices;
    choices.path = (scratch.path() / "Export").wstring();
    fs::create_directories(choices.path);
    // Starts at a value that is not expected from any run, so a flag that was never set is
    // noticed.
    int flag = -1;
    // A return of 1 does not yet mean success, since a run that fails on a held catalog returns 1
    // too. The flag has to be checked as well.
    ASSERT_EQ(RunExport(choices, Export(), flag), 1);
    EXPECT_EQ(flag, kMaintenanceSucceeded);
    EXPECT_EQ(page.Rows(), (std::map<int, Row>{{0, Row::done}, {1, Row::done}}));
    const std::string counts = cattest::ExpectOutsideReadersReadEveryTable(scratch.path() / "Export");
    // The outside readers report a record count for each table, and five pictures must give five
    // asset records.
    EXPECT_NE(counts.find("Asset.dbf 5"), std::string::npos) << counts;
    EXPECT_EQ(StoredExportPath(), choices.path);
    EXPECT_EQ(CatalogAssets().size(), 5u);  // the catalog is only read
}

TEST_F(CatalogRuns, TextModeWritesTheChosenPartsOfTheCatalog) {
    struct Case {
        const char* what;
        int a, b, c;
        std::vector<std::string> selection;
        // Only whether there are categories is compared, not the number. The 2 stands for Places
        // and Harbour.
        size_t categories;
        std::set<std::wstring> assets;
    };
    // In the first case no asset may be written although p1.jpg is in a category. In the second
    // only the three selected assets may appear, and no category.
    const Case cases[] = {
        {"keywords and categories", 1, 1, 0, {}, 2, {}},
        {"three selected assets", 0, 0, 1, {"p0.jpg", "p2.jpg", "p4.jpg"}, 0, {L"p0.jpg", L"p2.jpg", L"p4.jpg"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ExportChoices choices;
        choices.mode = 1;
        choices.variant = 1;
        choices.optionA = c.a;
        choices.optionB = c.b;
        choices.optionC = c.c;
        choices.selectionKind = 1;
        for (const std::string& name : c.selection) choices.selection.push_back(ids[name]);
        // Each case writes to its own folder, Text0 and Text1, so the second can't pass by reading
        // the file of the first.
        choices.path = (scratch.path() / ("Text" + std::to_string(n++))).wstring();
        choices.fileName = L"list.txt";
        int flag = -1;
        ASSERT_EQ(RunExport(choices, Export(), flag), 1) << c.what;
        EXPECT_EQ(flag, kMaintenanceSucceeded) << c.what;
        const auto document = ReadXml(fs::path(choices.path) / "list.txt");
        // ReadXml has already recorded the failure, so the next case can still run.
        if (!document) continue;
        EXPECT_EQ(document->GetCategoryCount() > 0, c.categories > 0) << c.what;
        EXPECT_EQ(AssetNames(*document), c.assets) << c.what;
    }
}

TEST_F(CatalogRuns, TooLittleSpaceStopsBeforeTheCatalogIsOpenedAndStillRemembersThePath) {
    ExportChoices choices;
    choices.path = (scratch.path() / "Full").wstring();
    ExportRun run = Export();
    const int64_t size = CatalogSizeKB(catalogFolder.wstring());
    // Reports exactly as much free space as the catalog takes, the edge of the rule: equal is
    // still too little.
    run.freeKB = [size](const std::wstring&) { return std::optional<int64_t>(size); };
    int flag = -1;
    EXPECT_EQ(RunExport(choices, run, flag), 0);
    // The page is told of the missing space and nothing else. The path is stored all the same, but
    // the target folder is not created.
    EXPECT_EQ(page.Told(), std::vector<unsigned>{kExportNoSpace});
    EXPECT_EQ(StoredExportPath(), choices.path);
    EXPECT_FALSE(fs::exists(choices.path));
}

TEST_F(CatalogRuns, OrphansAreRemovedOnlyWhileTheirVolumeIsMounted) {
    VolumeInfo volume;
    ASSERT_TRUE(::FindVolume(pictures.wstring(), volume));
    struct Case {
        const char* what;
        bool unplugBefore, unplugWhileChecking;
        std::set<std::string> left;
        bool restart;
    };
    // The order matters because all cases share one catalog. The first two must leave all five
    // assets, so p2.jpg and p3.jpg are still there for the last one to remove.
    const Case cases[] = {
        {"the volume unplugged", true, false, {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}, false},
        {"unplugged between the check and the removal", false, true, {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"},
         false},
        {"the volume mounted", false, false, {"p0.jpg", "p1.jpg", "p4.jpg"}, true},
    };
    fs::remove(pictures / "2009" / "p2.jpg");
    fs::remove(pictures / "2009" / "p3.jpg");
    for (const Case& c : cases) {
        // Mounts the volume again after a case that unplugged it.
        volumes.Set({volume});
        if (c.unplugBefore) volumes.Unplug(volume.root);
        OptimisationRun run = Optimisation(true, false);
        // Serves as a hook into the middle of the run. It unplugs the volume and still confirms
        // the item, so the file can be listed as an orphan and only the second look before the
        // removal keeps its record.
        if (c.unplugWhileChecking) run.confirmItem = [&](const std::wstring&) {
            volumes.Unplug(volume.root);
            return true;
        };
        const OptimisationOutcome outcome = RunOptimisation(run);
        EXPECT_EQ(outcome.resultFlag, kMaintenanceSucceeded) << c.what;
        // A restart is asked for only where assets were really removed. The run counts as a
        // success in all three cases, with its rows done, even when there was nothing to check.
        EXPECT_EQ(outcome.restart, c.restart) << c.what;
        EXPECT_EQ(page.Rows(), (std::map<int, Row>{{0, Row::done}, {1, Row::done}, {2, Row::done}})) << c.what;
        EXPECT_EQ(CatalogAssets(), c.left) << c.what;
        EXPECT_EQ(ProcessOrphanLists().Count(), 0u) << c.what;
        // Both holds the run took are given back.
        EXPECT_EQ(made.Catalog().HoldConnection(catalogFolder.wstring(), kHoldFirst, 0), 513) << c.what;
        EXPECT_EQ(made.Catalog().ReleaseConnection(catalogFolder.wstring(), kHoldFirst), 513) << c.what;
        if (c.unplugBefore) {
            // The page is not cleared between the cases. This one comes first, so no text of
            // another run can be on it.
            EXPECT_TRUE(page.Texts().empty()) << c.what;  // nothing was checked
        }
    }
}

TEST_F(CatalogRuns, OptimisationMarksItsFourRowsAndGivesItsHoldBack) {
    const OptimisationOutcome outcome = RunOptimisation(Optimisation(false, true));
    EXPECT_EQ(outcome.resultFlag, kMaintenanceSucceeded);
    // Optimising alone removes no assets, so unlike the removal of orphans it asks for no restart.
    EXPECT_FALSE(outcome.restart);
    EXPECT_EQ(page.Rows(), (std::map<int, Row>{{0, Row::done}, {1, Row::done}, {2, Row::done}, {3, Row::done}}));
    // Nothing is held any more: an exclusive hold is had at once.
    ASSERT_EQ(made.Catalog().HoldConnection(catalogFolder.wstring(), kHoldFirst, 0), 513);
    EXPECT_EQ(made.Catalog().ReleaseConnection(catalogFolder.wstring(), kHoldFirst), 513);
    EXPECT_EQ(CatalogAssets().size(), 5u);
}

TEST_F(CatalogRuns, ACatalogHeldByOtherWorkRunsNothingAndEndsAsAFailure) {
    // A catalog object of its own, so that its hold stands against the one the runs use.
    const std::unique_ptr<ICatalog> other = made.Catalog().OpenSeparateCatalog();
    ASSERT_EQ(other->HoldConnection(catalogFolder.wstring(), kHoldFirst, 0), 513);
    const OptimisationOutcome outcome = RunOptimisation(Optimisation(true, true));
    EXPECT_EQ(outcome.resultFlag, kMaintenanceFailed);
    // The optimisation fails before it marks any row, although both of its parts were chosen.
    EXPECT_TRUE(page.Rows().empty());

    ExportChoices choices;
    choices.path = (scratch.path() / "Held").wstring();
    int flag = -1;
    EXPECT_EQ(RunExport(choices, Export(), flag), 1);
    EXPECT_EQ(flag, kMaintenanceFailed);
    // The export gets further than the optimisation: its first row is done and the second fails.
    // No table may have been written by then.
    EXPECT_EQ(page.Rows(), (std::map<int, Row>{{0, Row::done}, {1, Row::failed}}));
    EXPECT_FALSE(fs::exists(fs::path(choices.path) / "Config.dbf"));
    // Gives the other hold back, which stays in force through both runs above.
    EXPECT_EQ(other->ReleaseConnection(catalogFolder.wstring(), kHoldFirst), 513);
}

// The workers take the pages' choices from the wizard state, post to the page and leave their
// flags in the state; the last word is theirs.
TEST_F(CatalogRuns, TheWorkersRunTheStatesChoicesAndLeaveTheirFlags) {
    RegisterMaintenanceWorkers();
    // Gone before the first case, but the two export cases must keep the record of p3.jpg. Only
    // the last case, with orphans set, may remove it.
    fs::remove(pictures / "2009" / "p3.jpg");
    struct Case {
        const char* what;
        int kind, mode, optionA, optionB, orphans;
        bool catalog;
        int result, restart;
        std::set<std::string> left;
    };
    const std::set<std::string> all = {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"};
    const Case cases[] = {
        {"a text export", kExportWizard, 1, 1, 1, 0, true, kMaintenanceSucceeded, 0, all},
        {"an export without its catalog", kExportWizard, 0, 0, 0, 0, false, kMaintenanceFailed, 0, all},
        {"orphans removed", kOptimizeWizard, 0, 0, 0, 1, true, kMaintenanceSucceeded, 1,
         {"p0.jpg", "p1.jpg", "p2.jpg", "p4.jpg"}},
    };
    for (const Case& c : cases) {
        // Drops what the case before posted, so that the last ID checked below comes from this
        // case.
        page.Clear();
        MaintenanceWizardState state;
        state.kind = c.kind;
        // A null catalog must make the worker end as failed, and it must still post its closing
        // message.
        state.catalog = c.catalog ? &made.Catalog() : nullptr;
        state.catalogFolder = catalogFolder.wstring() + L"/";
        state.volumes = &volumes;
        state.maintenanceKey = kMaintenanceKey;
        state.mode = c.mode;
        state.variant = c.mode;
        state.optionA = c.optionA;
        state.optionB = c.optionB;
        state.orphans = c.orphans;
        state.path = (scratch.path() / "Worker").wstring();
        state.fileName = L"catalog.txt";
        // The worker function is called directly on this thread, so the state is final when it
        // returns. The context is owned by the function but only points to the state, which has to
        // outlive the call.
        MaintenanceWorkerThread(std::make_unique<MaintenanceWorkerContext>(MaintenanceWorkerContext{page.Handle(), &state}));
        EXPECT_EQ(state.result, c.result) << c.what;
        EXPECT_EQ(state.restart, c.restart) << c.what;
        // Stops the test here, since back() on an empty list is undefined.
        ASSERT_FALSE(page.Ids().empty()) << c.what;
        EXPECT_EQ(page.Ids().back(), kProgressWorkerDone) << c.what;
        EXPECT_EQ(CatalogAssets(), c.left) << c.what;
    }
    // The file comes from the first case. Reading it after the loop also shows that the failed
    // export to the same path did not spoil it.
    EXPECT_TRUE(ReadXml(scratch.path() / "Worker" / "catalog.txt"));
    // The workers are registered outside the fixture, so they are replaced by empty ones for the
    // tests that follow.
    SetMaintenanceWorker(kExportWizard, {});
    SetMaintenanceWorker(kOptimizeWizard, {});
}

}  // namespace
}  // namespace CatalogRunsTest_cpp
