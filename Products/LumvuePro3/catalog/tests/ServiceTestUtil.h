// Shared fixture of the service-interface tests: a new catalog opened through a
// connection, small builders of roots, folders and assets, and the update
// notifications raised since the last look.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/connection/DBSyncDeviceInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/tables/DBAssetTable.h"
#include "CatalogTestUtil.h"

namespace cattest {

// Each test starts with an empty catalog that SetUp creates through a throwaway connection; Reopen
// then opens db on it in shared mode. The builders write through db's interfaces and check with
// EXPECT, so after a failure they still return whatever id the record holds. Reopen replaces db,
// so interface pointers have to be fetched again after it. Notified drains the queue of
// notifications, which lets a test tie a mask to the calls made since the last drain.
class ServiceTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        wide = folder.wstring();
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
        Reopen(CDBConnectionCore::kShared);
    }
    void TearDown() override {
        // The connection is gone before the base class tears down its part.
        db.reset();
        CatalogTest::TearDown();
    }
    void Reopen(int mode) {
        // Ends the old connection first; the assignment alone would construct the new object while
        // the old one still existed.
        db.reset();
        db = std::make_unique<CDBConnection>();
        // A failed ASSERT leaves only Reopen, so the calling test runs on with a db that did not
        // connect.
        ASSERT_EQ(db->Connect(wide.c_str(), mode), CDBS_SUCCESS);
        // Drops what is queued so far, so the next call of Notified counts later changes only.
        Notified();
    }
    // A further connection beside db, owned by the caller and returned even if the connect failed.
    std::unique_ptr<CDBConnection> Second(int mode = CDBConnectionCore::kShared) {
        auto c = std::make_unique<CDBConnection>();
        EXPECT_EQ(c->Connect(wide.c_str(), mode), CDBS_SUCCESS);
        return c;
    }
    CDBTableManager& Tables() { return *db->GetCore().GetTableManager(); }

    // The masks of the update notifications raised since the last call, merged.
    int Notified() {
        int mask = 0;
        for (;;) {
            // No notification with heldBack set means one is still to come, so the loop waits and
            // asks again. It ends only when nothing is ready and nothing is held back.
            bool heldBack = false;
            auto n = PendingNotifications().TakeNext(&heldBack);
            if (n) {
                // Notifications of other kinds are taken and dropped. Masks are ORed, so 0x10 and
                // 0x20 give 0x30, the same as one notification carrying both bits.
                if (auto* u = dynamic_cast<CDBUpdateNotif*>(n.get())) mask |= u->Mask;
            } else if (heldBack) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                return mask;
            }
        }
    }

    // A root (its disc id the name unless given) with its top folder; the top folder's id.
    int64_t AddRoot(const wchar_t* name, int64_t* rootId = nullptr, const wchar_t* discId = nullptr) {
        CDBFolderRootRec root;
        root.Name = name;
        root.RootType = L"Local";
        // Roots with different names get different disc ids unless the test passes one.
        root.DiscID = discId ? discId : name;
        int64_t top = 0;
        EXPECT_EQ(db->GetFolderInterface()->AddFolderRoot(&root, &top), CDBS_SUCCESS);
        if (rootId) *rootId = root.ID;
        return top;
    }
    int64_t AddFolder(int64_t rootId, int64_t parentId, const wchar_t* name) {
        int created = 0;
        int64_t id = 0;
        // The 1 asks for a missing folder to be created. The created flag is not passed on to the
        // caller.
        EXPECT_EQ(db->GetFolderInterface()->GetFolderID(rootId, parentId, name, 1, 0, &created, &id), CDBS_SUCCESS);
        return id;
    }
    // A file type of our own: the folder entries have file type 1.
    int64_t FileType() {
        // Added once per test and cached; 0 means not yet added. Later calls write nothing, so
        // they also work on a read-only catalog.
        if (fileType) return fileType;
        CDBFileTypeRec type;
        type.Name = L"JPEG";
        type.ExtensionList = L"jpg";
        EXPECT_EQ(db->GetFileTypeInterface()->AddFileType(&type), CDBS_SUCCESS);
        return fileType = type.ID;
    }
    int64_t AddAsset(int64_t folderId, const wchar_t* name, int64_t fileTypeId = 0) {
        CDBAssetRec asset;
        asset.FolderID = folderId;
        // Pass 1 to make a folder entry; 0 selects the JPEG type.
        asset.FileTypeID = fileTypeId ? fileTypeId : FileType();
        asset.Name = name;
        EXPECT_EQ(db->GetAssetInterface()->AddAsset(&asset), CDBS_SUCCESS);
        return asset.AssetID;
    }
    // Any result other than success counts as not living, errors included.
    bool AssetLives(int64_t id) { return Tables().GetAssetTable()->AssetExists(id) == CDBS_SUCCESS; }
    int64_t AddCategory(int64_t rootId, int64_t parentId, const wchar_t* name) {
        CDBCategoryRec c;
        c.RootID = rootId;
        c.Name = name;
        EXPECT_EQ(db->GetCategoryInterface()->AddCategory(parentId, 0, &c), CDBS_SUCCESS);
        return c.ID;
    }
    // A category root with its top category; the top category's id.
    int64_t AddCategoryRoot(const wchar_t* name, int64_t* rootId = nullptr) {
        CDBCategoryRootRec root;
        root.Name = name;
        int64_t top = 0;
        // The last argument asks for a top category along with the root.
        EXPECT_EQ(db->GetCategoryInterface()->AddCategoryRoot(&root, &top, 1), CDBS_SUCCESS);
        if (rootId) *rootId = root.ID;
        return top;
    }
    std::map<std::string, std::string> CatalogFiles() const {
        std::map<std::string, std::string> out;
        // Maps file name to content, so comparing two snapshots shows added, removed and changed
        // files. Subfolders are not entered, and .dirty files are left out of the comparison.
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file() && e.path().extension() != ".dirty")
                out[e.path().filename().string()] = ReadFile(e.path());
        return out;
    }

    std::wstring wide;
    std::unique_ptr<CDBConnection> db;
    int64_t fileType = 0;
};

}  // namespace cattest
