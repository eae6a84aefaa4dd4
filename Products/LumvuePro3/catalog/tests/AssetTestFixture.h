// The fixture of the asset-record tests: a created catalog with a root, two folders
// and a file type, and the small steps the tests share.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <set>
#include <vector>
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "SmallTablesTestUtil.h"
#include "XBase/XBase.h"

namespace assettest {

using namespace cattest;

// Gives every test a new catalog on disk and an open shared connection to it, with the ids of its
// root, folders and file type kept as members. SetUp writes these rows in dependency order, and
// the helpers then add assets, keywords and EXIF values through the table manager. All helpers
// share m and assets, which Connect takes from conn, so nothing here works before SetUp has run.
// Helpers that return a value use EXPECT, because ASSERT can only leave a void function.
constexpr uint32_t kAllFirst = 0x87ffffff, kAllSecond = 0xfe0003ff;
// Every column with the categorised and has-metadata flags.
constexpr uint32_t kEverything = kAllFirst | AssetMask1::IsCategorised | AssetMask1::HasMetadata;

class AssetRecordsTest : public CatalogTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the catalog path is read from folder on the next line.
        CatalogTest::SetUp();
        wide = folder.wstring();
        // A separate connection creates the catalog; conn is opened on the same path afterwards by
        // Connect.
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS) << Log();
        Connect();
        CDBFolderRootRec r;
        r.Name = L"/";
        r.RootType = L"Local";
        r.DiscID = L"1";
        ASSERT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &folderA), CDBS_SUCCESS);
        // The id is read from the record after the insert, and the folder path below needs it as
        // its parent root.
        rootId = r.ID;
        int created = 0;
        ASSERT_EQ(m->GetFolderTable()->GetOrCreateFolderPath(r.ID, L"\\b\\", 1, 0, created, folderB), CDBS_SUCCESS);
        CDBFileTypeRec type;
        type.Name = L"JPEG test";
        type.ExtensionList = L"jpg";
        ASSERT_EQ(m->GetFileTypeTable()->AddRecord(type), CDBS_SUCCESS);
        fileType = type.ID;
    }
    void Connect() {
        ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS) << Log();
        // Both pointers come from the current connection and are fetched again on every Connect,
        // so a test should not hold copies of them across Reconnect.
        m = conn.GetCore().GetTableManager();
        assets = m->GetAssetTable();
    }
    void Reconnect() {
        conn.Disconnect();
        Connect();
    }
    // A record naming folder, type and name, with the rest of `fill` marked.
    void Prepare(CDBAssetRec& rec, int64_t folderId, const std::wstring& name) {
        rec.FolderID = folderId;
        rec.FileTypeID = fileType;
        rec.Name = name;
    }
    // Returns the table's own code without checking it, so a test can also expect a refusal. A
    // folderId of 0 means folderA.
    int Add(const std::wstring& name, int64_t* id = nullptr, int64_t folderId = 0) {
        CDBAssetRec rec;
        Prepare(rec, folderId ? folderId : folderA, name);
        int r = assets->AddRecord(rec);
        if (id) *id = rec.AssetID;
        return r;
    }
    int Read(int64_t id, CDBAssetRec& rec, uint32_t m1 = kEverything, uint32_t m2 = kAllSecond) {
        // The id is passed only to AssetExists, so that call has to come right before the field
        // read, which names no asset. If it fails, its code is returned and rec is left as it was.
        int r = assets->AssetExists(id);
        return r == CDBS_SUCCESS ? assets->ReadAssetFields(&rec, m1, m2) : r;
    }
    CDBFieldSetFieldRec Definition(int32_t clientId) {
        CDBFieldSetFieldRec d;
        // A failed lookup marks the test as failed but still returns the record, so callers go on
        // with whatever d holds.
        EXPECT_EQ(m->GetFieldSetFieldTable()->GetFieldByClientID(clientId, d), CDBS_SUCCESS) << clientId;
        return d;
    }
    std::set<int64_t> AssetsForWord(const wchar_t* word) {
        CDBIDVector found;
        EXPECT_EQ(m->GetJoinAssetFTSSearchWordTable()->GetAssetsForWord(word, found), CDBS_SUCCESS);
        // A set makes the comparison independent of the order in which the assets are found.
        std::set<int64_t> out;
        for (int i = 0; i < found.GetCount(); ++i) out.insert(found.GetAt(i));
        return out;
    }
    // A keyword item on the asset; its item id.
    int64_t AddKeyword(int64_t asset, const wchar_t* text) {
        CDBFieldSetFieldRec keywords = Definition(assetschema::kKeywordsClientID);
        CDBLookupListItemRec item;
        // The item must go into the list that the keywords field itself names.
        item.ListID = keywords.LookupListID;
        item.Value = text;
        EXPECT_EQ(m->GetLookupListItemTable()->AddRecord(1, item), CDBS_SUCCESS);
        CDBLookupValueItemRec value;
        value.AssetID = asset;
        value.FieldID = keywords.ID;
        // item.ID is usable only after the item's AddRecord, hence item first and value second.
        value.ItemID = item.ID;
        EXPECT_EQ(m->GetLookupValueItemTable()->AddRecord(value), CDBS_SUCCESS);
        return item.ID;
    }
    // A value in AssetExif's make column for the asset.
    void AddExifValue(int64_t asset, const wchar_t* text) {
        CDBFieldSetFieldRec make = Definition(54);
        // The memo and the lookup value are keyed by the definition's ID, not by the client id
        // used to find it.
        CDBFieldValueMemo memo(make.ID);
        memo.SetValue(text);
        CDBIDVector multi;
        ASSERT_EQ(assets->GetSubTable("AssetExif")->WriteValue(asset, memo, &multi, make), CDBS_SUCCESS);
    }
    bool HasExifRow(int64_t asset) {
        CDBSubTableBase* exif = assets->GetSubTable("AssetExif");
        bool found = false;
        // Success only means that the seek worked; whether there is a row is told by found.
        EXPECT_EQ(exif->SeekByID(asset, &found, 1), CDBS_SUCCESS);
        return found;
    }
    bool HasAnyLookupValue(int64_t asset, int64_t fieldId) {
        bool found = false;
        EXPECT_EQ(m->GetLookupValueItemTable()->HasValue(asset, fieldId, &found), CDBS_SUCCESS);
        return found;
    }

    std::wstring wide;
    CDBConnection conn;
    CDBTableManager* m = nullptr;
    CDBAssetTable* assets = nullptr;
    // No real folder may have id 0 here, since Add takes 0 as "not given".
    int64_t rootId = 0, folderA = 0, folderB = 0, fileType = 0;
};

}  // namespace assettest
