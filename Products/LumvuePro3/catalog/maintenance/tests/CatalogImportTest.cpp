// The import run on two catalogs the test makes: a second catalog's export folder and its XML
// export imported into the first (its pictures, folders and categories found there, its roots
// paired with the first's), a hostile XML file that leaves every table file as it was, and the
// remembered path and the rows of the progress page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "BackupTestCatalog.h"
#include "Catalog/xml/XMLVykDatabase.h"
#include "Maintenance/CatalogImport.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"

namespace CatalogImportTest_cpp {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kKeyPath[] = L"Software\\Lumvue Tests\\Import";

struct Page : CCatalogImportPage {
    void SetRow(int row, Row state) override { rows.emplace_back(row, state); }
    void SetProgress(int) override {}
    std::vector<std::pair<int, Row>> rows;
};

// The tables, indexes and memos of a catalog folder (not its writer mark nor its journals).
std::map<std::string, std::string> TableBytes(const fs::path& folder) {
    std::map<std::string, std::string> bytes;
    for (const auto& entry : fs::directory_iterator(folder))
        if (const auto ext = entry.path().extension(); ext == ".dbf" || ext == ".cdx" || ext == ".fpt")
            bytes[entry.path().filename().string()] = ReadFileBytes(entry.path());
    return bytes;
}

class CatalogImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch_.path() / "hives").c_str(), 1);
        fs::create_directories(scratch_.path() / "hives");
        registry::CloseHives();
        // The machine's only volume is the one of the test's folders, whose root the catalog has.
        ASSERT_TRUE(FindVolume(scratch_.path().wstring(), volume_));
        volumes_ = std::make_unique<CFixedVolumeQuery>(std::vector<VolumeInfo>{volume_});
        ASSERT_TRUE(current_.Open(scratch_.path() / "Current"));
        ASSERT_TRUE(other_.Open(scratch_.path() / "Other"));
        mine_ = current_.AddPicture(scratch_.path() / "Pictures" / "mine.lvjpg", 100);
        ASSERT_NE(mine_, 0);
        theirs_ = other_.AddPicture(scratch_.path() / "Theirs" / "2020" / "theirs.lvjpg", 200);
        ASSERT_NE(theirs_, 0);
        CDBCategoryRootRec root;
        root.Name = L"Trips";
        int64_t top = 0;
        ASSERT_EQ(other_.Catalog().AddCategoryRoot(root, top, true), 513);
        ASSERT_EQ(other_.Catalog().AddAssetsToCategory(top, {theirs_}, true), 513);
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // The second catalog written out as the export does: kind 1 a folder, 0 an XML file.
    int Export(int kind, const fs::path& target) {
        auto handle = other_.Layer().Requests().CreateDatabase(other_.Folder().wstring());
        return other_.Layer().Requests().ExportCatalog(handle.get(), kind, 0, kind == 0 ? 7 : 0,
                                                        target.wstring().c_str(), nullptr, 0, L"", L"");
    }
    int32_t Import(const CatalogImportChoice& choice, Page& page) {
        run_ = std::make_unique<CCatalogImport>(current_.Catalog(), current_.Folder().wstring(), kKeyPath, nullptr,
                                                *volumes_);
        run_->SetMapDrives([this](const auto&, const auto&, DriveMap&) { ++dialogs_; });
        // The user's folders as the catalog names them, on the volume of the test's folders.
        run_->SetFolderTexts([this](std::wstring& documents, std::wstring& desktop) {
            const std::wstring root = L"<" + RootForVolume(volume_).GetDisplayPath() + L">\\";
            documents = root + L"Documents";
            desktop = root + L"Desktop";
            return 513;
        });
        return run_->Run(choice, page);
    }
    bool Knows(const fs::path& file) {
        int64_t id = 0;
        return current_.Catalog().GetAssetID(current_.FolderOf(file.parent_path()), file.filename().wstring(), 0, id) ==
                   513 &&
               id != 0;
    }
    bool KnowsCategory(const wchar_t* name) {
        std::vector<CDBCategoryRootRec> roots;
        current_.Catalog().GetCategoryRootList(roots);
        return std::any_of(roots.begin(), roots.end(), [&](const auto& r) { return r.Name == name; });
    }

    ScratchFolder scratch_;
    BackupTestCatalog current_, other_;
    int64_t mine_ = 0, theirs_ = 0;
    VolumeInfo volume_;
    std::unique_ptr<CVolumeQuery> volumes_;
    std::unique_ptr<CCatalogImport> run_;
    int dialogs_ = 0;
};

using Row = CCatalogImportPage::Row;
using Rows = std::vector<std::pair<int, Row>>;

// 1 the export's folder, 0 its XML file.
class ImportOfAnExport : public CatalogImportTest, public ::testing::WithParamInterface<int> {};

TEST_P(ImportOfAnExport, MergesTheOtherCatalogIntoThisOne) {
    const bool file = GetParam() == 0;
    const fs::path target = scratch_.path() / (file ? "exports/catalog.txt" : "Exported");
    ASSERT_EQ(Export(GetParam(), target), 513);
    std::vector<CDBFolderRootRec> before;
    current_.Catalog().GetFolderRootList(before);
    Page page;
    EXPECT_EQ(Import({file, target.wstring(), false}, page), 513);
    EXPECT_EQ(run_->FailureText(), 0u);
    EXPECT_TRUE(Knows(scratch_.path() / "Theirs" / "2020" / "theirs.lvjpg"));
    EXPECT_TRUE(Knows(scratch_.path() / "Pictures" / "mine.lvjpg"));
    EXPECT_TRUE(KnowsCategory(L"Trips"));
    // Both catalogs' pictures lie on one volume: its root is paired, none added, no dialog.
    std::vector<CDBFolderRootRec> after;
    current_.Catalog().GetFolderRootList(after);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(dialogs_, 0);
    // Without the optimisation the page has the import's row only.
    EXPECT_EQ(page.rows, (Rows{{0, Row::running}, {0, Row::done}}));
    EXPECT_EQ(run_->RememberedPath(), (file ? scratch_.path() / "exports" : target).wstring());
}

INSTANTIATE_TEST_SUITE_P(FolderAndFile, ImportOfAnExport, ::testing::Values(1, 0));

TEST_F(CatalogImportTest, TheOptimisationFollowsAGoodImportOnItsOwnRow) {
    const fs::path target = scratch_.path() / "Exported";
    ASSERT_EQ(Export(1, target), 513);
    Page page;
    EXPECT_EQ(Import({false, target.wstring(), true}, page), 513);
    EXPECT_EQ(page.rows, (Rows{{0, Row::running}, {0, Row::done}, {1, Row::running}, {1, Row::done}}));
}

// A document that names a folder "..": refused before anything is written, with its own text.
TEST_F(CatalogImportTest, AHostileXmlCatalogChangesNothing) {
    const fs::path file = scratch_.path() / "exports" / "catalog.txt";
    ASSERT_EQ(Export(0, file), 513);
    std::unique_ptr<CXMLVykDatabase> xml = VykXMLDBAcceptor_::ReadFile(file);
    ASSERT_TRUE(xml && !xml->AssetList.empty());
    for (CXMLAsset& asset : xml->AssetList) asset.SetFolder(asset.Folder.value_or(L"") + L"..\\");
    std::error_code ec;
    ASSERT_TRUE(xml->WriteToFile(file, ec));
    const auto before = TableBytes(current_.Folder());
    Page page;
    EXPECT_EQ(Import({true, file.wstring(), true}, page), 1048);
    EXPECT_EQ(run_->FailureText(), 6281u);
    EXPECT_EQ(page.rows, (Rows{{0, Row::running}, {0, Row::failed}}));
    const auto after = TableBytes(current_.Folder());
    EXPECT_FALSE(before.empty());
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name;
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(CatalogImportTest, TheSourcePageRefusesTheCatalogAndFoldersThatAreNone) {
    CCatalogImport run(current_.Catalog(), current_.Folder().wstring(), kKeyPath, nullptr, *volumes_);
    const fs::path half = scratch_.path() / "Half";
    fs::create_directories(half);
    std::ofstream(half / "Asset.dbf") << "x";
    EXPECT_EQ(run.CheckSource({false, current_.Folder().wstring(), true}), 6087u);
    EXPECT_EQ(run.CheckSource({false, half.wstring(), true}), 6168u);
    EXPECT_EQ(run.CheckSource({false, other_.Folder().wstring(), true}), 0u);
    // Before any run the path is the catalog's parent + "Export".
    EXPECT_EQ(run.RememberedPath(), (scratch_.path() / "Export").wstring());
}

}  // namespace
}  // namespace CatalogImportTest_cpp
