// Asset writers killed at random points (SIGKILL, 20 seeds): the catalog reopens, every
// table passes the engine's index check, and no row names a missing asset, because an
// add makes the Asset row before what names it and a delete removes it last. After each
// reopen, dbfread and Perl's XBase read the written tables as the engine does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "CatalogTestUtil.h"
#include "XBase/XBase.h"
#include "../../../../Platform/XBase/tests/OutsideReaders.h"

namespace AssetCrashTest_cpp {
namespace {

using namespace cattest;

namespace {

// Shared mode writes each asset through. Batch mode (assets and folders in the batch,
// flushed every 100 assets): the engine writes records as they come and defers only index
// entries, so an unflushed batch is not lost as a whole: its assets may survive with or
// without their rows in other tables. What a flush made durable is whole, and the check
// removes every row of the lost batch that names no asset.
class AssetCrashTest : public CatalogTest, public testing::WithParamInterface<bool> {
protected:
    // Reopens the catalog after a kill and checks it from inside; `files` gets the tables
    // the writer wrote, for the outside readers.
    void CheckReopened(unsigned seed, bool batch, int64_t folderId, std::vector<std::string>& files);
};

INSTANTIATE_TEST_SUITE_P(Modes, AssetCrashTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Batch" : "Shared"; });

TEST_P(AssetCrashTest, KilledIngestLeavesNoRowWithoutItsAsset) {
    const bool batch = GetParam();
    const int kFlushEvery = 100;
    const std::wstring wide = folder.wstring();
    int64_t folderId = 0, fileType = 0, category = 0, keywordItem = 0;
    {
        CDBConnection c;
        ASSERT_EQ(c.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        AddRootAndFileType(m, L"Crash test type", L"crt", folderId, fileType);
        if (HasFatalFailure()) return;
        int created = 0;
        ASSERT_EQ(m->GetCategoryTable()->FindOrCreateCategoryByPath(L"Crash\\Test", 1, 0, created, category),
                  CDBS_SUCCESS);
        CDBFieldSetFieldRec keywords;
        ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords),
                  CDBS_SUCCESS);
        CDBLookupListItemRec item;
        item.ListID = keywords.LookupListID;
        item.Value = L"crash";
        ASSERT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
        keywordItem = item.ID;
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        pid_t pid = ::fork();
        if (pid == 0) {
            CDBConnection c;
            if (c.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(1);
            CDBTableManager* m = c.GetCore().GetTableManager();
            CDBAssetTable* assets = m->GetAssetTable();
            CDBFieldSetFieldRec make, keywords;
            m->GetFieldSetFieldTable()->GetFieldByClientID(54, make);
            m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords);
            const int flags = CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchFolders;
            if (batch && c.GetCore().StartOptimization(flags) != CDBS_SUCCESS) ::_exit(2);
            for (int i = 0;; ++i) {
                if (batch && i % kFlushEvery == kFlushEvery - 1) {
                    if (c.GetCore().EndOptimization() != CDBS_SUCCESS) ::_exit(3);
                    // Assets 0 to i - 1 are durable.
                    std::ofstream((folder / "flushed.tmp").string()) << i;
                    std::filesystem::rename(folder / "flushed.tmp", folder / "flushed");
                    if (c.GetCore().StartOptimization(flags) != CDBS_SUCCESS) ::_exit(2);
                }
                CDBAssetRec rec;
                rec.FolderID = folderId;
                rec.FileTypeID = fileType;
                rec.Name = L"s" + std::to_wstring(seed) + L"-" + std::to_wstring(i) + L".jpg";
                rec.Caption = L"crash caption " + std::to_wstring(i);
                rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
                auto memo = std::make_unique<CDBFieldValueMemo>(make.ID);
                memo->SetValue(L"Maker");
                auto words = std::make_unique<CDBFieldValueMultiStringList>(keywords.ID);
                CDBIDVector items;
                items.Add(keywordItem);
                words->SetIDs(items);
                rec.FieldValues->Add(std::move(memo));
                rec.FieldValues->Add(std::move(words));
                if (assets->AddRecord(rec) != CDBS_SUCCESS) continue;
                CDBThumbnailRec thumb;
                thumb.AssetID = rec.AssetID;
                thumb.SetData("thumbnail bytes", 15);
                m->GetThumbTable(1)->AddRecord(thumb);
                m->GetJoinCategoryAssetTable()->AddAssetsToCategory(category, &rec.AssetID, 1);
                if (i % 3 == 2) assets->DeleteAsset(rec.AssetID, 1);
            }
        }
        std::mt19937 random(seed);
        std::this_thread::sleep_for(std::chrono::microseconds(100000 + random() % 400000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        // The reopen with write access recovers; the outside readers then read what it left.
        std::vector<std::string> files;
        CheckReopened(seed, batch, folderId, files);
        if (HasFatalFailure()) return;
        xbtest::ExpectOtherReadersAgree(files, "seed " + std::to_string(seed));
        if (HasFatalFailure()) return;
    }
}

void AssetCrashTest::CheckReopened(unsigned seed, bool batch, int64_t folderId, std::vector<std::string>& files) {
    const std::wstring wide = folder.wstring();
    CDBConnection c;
    ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    CDBAssetTable* assets = m->GetAssetTable();
    std::vector<CDBTableBase*> tables = {assets, m->GetLookupValueItemTable(), m->GetJoinCategoryAssetTable(),
                                         m->GetJoinAssetFTSSearchWordTable(), m->GetThumbTable(1)};
    for (const auto& spec : assetschema::SubTables()) tables.push_back(assets->GetSubTable(spec.name));
    for (CDBTableBase* table : tables) {
        ASSERT_NE(table, nullptr);
        std::string file = d4fileName(table->GetData());
        files.push_back(file.substr(0, file.size() - 4));
        INDEX4* index = d4index(table->GetData(), nullptr);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(i4check(index), 0) << table->GetAlias();
    }
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    CDBFieldSetFieldRec make, keywords;
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(54, make), CDBS_SUCCESS);
    ASSERT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(assetschema::kKeywordsClientID, keywords),
              CDBS_SUCCESS);
    auto expectWhole = [&](const CDBAssetRec& a) {
        EXPECT_EQ(assets->HasSubTableRecord(a.AssetID, make.FieldSetTableID), 1) << a.AssetID;
        bool has = false;
        ASSERT_EQ(m->GetLookupValueItemTable()->HasValue(a.AssetID, keywords.ID, &has), CDBS_SUCCESS);
        EXPECT_TRUE(has) << a.AssetID;
    };
    const std::wstring prefix = L"s" + std::to_wstring(seed) + L"-";
    if (!batch) {
        EXPECT_EQ(orphans, 0);
        // An add or delete the kill cut short was undone or finished at the reopen: every
        // asset is whole or absent, and no intent is left.
        CollectionClass<CDBAssetRec> live;
        ASSERT_EQ(assets->GetAssetsInFolder(folderId, 0, live), CDBS_SUCCESS);
        for (CDBAssetRec* a = live.GetFirst(); a; a = live.GetNext())
            if (a->Name.rfind(prefix, 0) == 0) expectWhole(*a);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().rfind(".asset-intent-", 0), std::string::npos) << entry.path();
        return;
    }
    ASSERT_EQ(assets->CheckCrossTableRules(1, &orphans), CDBS_SUCCESS);
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
    // What the flushes made durable is whole: each such asset has its sub-table value
    // and keyword.
    int flushed = 0;
    std::ifstream((folder / "flushed").string()) >> flushed;
    std::filesystem::remove(folder / "flushed");
    CollectionClass<CDBAssetRec> live;
    ASSERT_EQ(assets->GetAssetsInFolder(folderId, 0, live), CDBS_SUCCESS);
    for (CDBAssetRec* a = live.GetFirst(); a; a = live.GetNext())
        if (a->Name.rfind(prefix, 0) == 0 && std::stoi(a->Name.substr(prefix.size())) < flushed) expectWhole(*a);
}

}  // namespace
}  // namespace
}  // namespace AssetCrashTest_cpp
