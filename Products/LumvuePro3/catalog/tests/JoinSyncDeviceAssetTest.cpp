// The joins of assets to sync devices: pair rules, marking and deleting, listings and the
// merge of the joins of devices new to the catalog.
#include "Catalog/records/EntityRecords.h"
#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"
#include "SmallTablesTestUtil.h"
#include "Win/TextCodec.h"

namespace JoinSyncDeviceAssetTest_cpp {
namespace {
namespace {

using namespace cattest;

// One catalog's devices, assets and joins.
struct SyncCatalog {
    // Each table is created before it is opened. The checks are EXPECT because a constructor
    // cannot use the ASSERT macros, which return from the function.
    explicit SyncCatalog(CDBConnectionCore* core)
        : devices(core), assets(core, "Asset"), joins(core, &devices, &assets) {
        for (CDBTableBase* t : std::initializer_list<CDBTableBase*>{&devices, &assets, &joins}) {
            EXPECT_EQ(t->Create(), CDBS_SUCCESS);
            EXPECT_EQ(t->Open(0), CDBS_SUCCESS);
        }
    }
    int64_t Device(const wchar_t* ident) {
        CDBSyncDeviceRec r;
        r.Name = ident;
        r.DeviceIdent = ident;
        EXPECT_EQ(devices.AddRecord(r), CDBS_SUCCESS);
        return r.ID;
    }
    // Hands back the result code unchecked, so that tests can also expect refusals. The id is read
    // from the record after AddRecord has filled it in.
    int Join(int64_t device, int64_t asset, const wchar_t* path, int64_t* id = nullptr) {
        CDBJoinSyncDeviceAssetRec r;
        r.SyncDeviceID = device;
        r.AssetID = asset;
        r.DeviceFilePath = path;
        r.IsDeleted = 0;
        int result = joins.AddRecord(r);
        if (id) *id = r.ID;
        return result;
    }
    // Gives the join ids in listing order; a nonzero markedOnly leaves out joins not marked as
    // deleted. A device without joins gives an empty list, not an error.
    std::vector<int64_t> List(int64_t device, int markedOnly) {
        CollectionClass<CDBJoinSyncDeviceAssetRec> list;
        EXPECT_EQ(joins.GetListBySyncDevice(device, markedOnly, list), CDBS_SUCCESS);
        std::vector<int64_t> ids;
        for (auto* r = list.GetFirst(); r; r = list.GetNext()) ids.push_back(r->ID);
        return ids;
    }
    // Members are built in this order, and joins keeps pointers to the two tables above it, so it
    // must stay last.
    CDBSyncDeviceTable devices;
    CTestTable assets;
    CDBJoinSyncDeviceAssetTable joins;
};

class JoinSyncDeviceAssetTest : public SmallTablesTest {};

TEST_F(JoinSyncDeviceAssetTest, PairsMarksAndDeletions) {
    SyncCatalog c(core.get());
    int64_t phone = c.Device(L"phone"), card = c.Device(L"card");
    int64_t asset = c.assets.Add(L"a"), other = c.assets.Add(L"b");
    int64_t j1 = 0, j2 = 0, j3 = 0, j4 = 0, j5 = 0;
    ASSERT_EQ(c.Join(phone, asset, L"/DCIM/a.jpg", &j1), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
    ASSERT_EQ(c.Join(card, asset, L"/a.jpg", &j2), CDBS_SUCCESS);
    ASSERT_EQ(c.Join(phone, other, L"/DCIM/b.jpg", &j3), CDBS_SUCCESS);
    ASSERT_EQ(c.Join(phone, 0, L"/loose1", &j4), CDBS_SUCCESS);
    ASSERT_EQ(c.Join(phone, 0, L"/loose2", &j5), CDBS_SUCCESS);  // no pair check without an asset
    // The pair of device and asset must be unique, whatever the path. Both ids must also exist, as
    // the two calls with 99 show.
    EXPECT_EQ(c.Join(phone, asset, L"/again"), CDBS_ALREADY_EXISTS);
    EXPECT_EQ(c.Join(phone, 99, L"/x"), CDBS_ID_NOT_FOUND);
    EXPECT_EQ(c.Join(99, asset, L"/x"), CDBS_ID_NOT_FOUND);

    // Marks the asset's joins on both devices, j1 and j2, and removes neither. An asset without
    // joins still counts as success.
    ASSERT_EQ(c.joins.MarkDeletedByAsset(asset), CDBS_SUCCESS);
    EXPECT_EQ(c.joins.MarkDeletedByAsset(42), CDBS_SUCCESS);
    EXPECT_EQ(c.List(phone, 0), (std::vector<int64_t>{j1, j3, j4, j5}));
    EXPECT_EQ(c.List(phone, 1), (std::vector<int64_t>{j1}));
    EXPECT_EQ(c.List(card, 1), (std::vector<int64_t>{j2}));
    EXPECT_TRUE(c.List(77, 0).empty());

    CDBJoinSyncDeviceAssetRec read;
    ASSERT_EQ(c.joins.GetRecordByID(j1, read), CDBS_SUCCESS);
    EXPECT_EQ(read.IsDeleted, kDBYes);
    EXPECT_EQ(read.DeviceFilePath, L"/DCIM/a.jpg");
    read.DeviceFilePath = L"/DCIM/moved.jpg";
    // The edited join keeps its own pair, which must not be taken for a duplicate. Its deletion
    // mark survives too, since the next delete still finds it.
    ASSERT_EQ(c.joins.EditRecord(read), CDBS_SUCCESS);
    ASSERT_EQ(c.joins.GetRecordByID(j1, read), CDBS_SUCCESS);
    EXPECT_EQ(read.DeviceFilePath, L"/DCIM/moved.jpg");

    // Only j1 is both marked and on the phone; the card's marked j2 stays until its device is
    // cleared below.
    ASSERT_EQ(c.joins.DeleteMarkedBySyncDevice(phone), CDBS_SUCCESS);
    EXPECT_EQ(c.List(phone, 0), (std::vector<int64_t>{j3, j4, j5}));
    EXPECT_EQ(c.Join(phone, asset, L"/DCIM/a.jpg"), CDBS_SUCCESS);  // the deleted pair is free again
    ASSERT_EQ(c.joins.DeleteBySyncDevice(card), CDBS_SUCCESS);
    EXPECT_TRUE(c.List(card, 0).empty());
    // Unlike marking, deleting for a device that has no joins is reported as not found.
    EXPECT_EQ(c.joins.DeleteBySyncDevice(77), CDBS_NOT_FOUND);
}

TEST_F(JoinSyncDeviceAssetTest, MergeTakesOnlyJoinsOfNewDevices) {
    SyncCatalog mine(core.get());
    // The other catalog spells this device in lower case. The names must still match, quotes
    // included, so that its join is left out.
    int64_t shared = mine.Device(L"Card \"A\"");
    mine.assets.Add(L"a");
    ASSERT_EQ(mine.Join(shared, 1, L"/mine"), CDBS_SUCCESS);

    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    SyncCatalog theirs(&second);
    int64_t theirShared = theirs.Device(L"card \"a\""), fresh = theirs.Device(L"Phone");
    theirs.assets.Add(L"x");
    theirs.assets.Add(L"y");
    ASSERT_EQ(theirs.Join(theirShared, 1, L"/theirs"), CDBS_SUCCESS);    // device known here: stays out
    ASSERT_EQ(theirs.Join(fresh, 1, L"/It's \"q\".jpg"), CDBS_SUCCESS);  // new
    ASSERT_EQ(theirs.Join(fresh, 2, L"/it's \"Q\".JPG"), CDBS_SUCCESS);  // same path without case: matched
    ASSERT_EQ(theirs.Join(fresh, 0, L"/it's"), CDBS_SUCCESS);            // a prefix only: new

    // Devices are merged first, because the joins need to know which devices are new and what ids
    // they have here. Phone becomes device 2.
    ASSERT_EQ(mine.devices.ImportFrom(&theirs.devices, 0, nullptr), CDBS_SUCCESS);
    // The asset tables are not merged here, so the map is filled by hand: both of their assets
    // stand for asset 1.
    mine.assets.GetIDMap() = {{1, 1}, {2, 1}};
    ASSERT_EQ(mine.joins.ImportFrom(&theirs.joins, 0, nullptr), CDBS_SUCCESS);
    // Their join 2 is added as 2 and their join 4 as 3. Join 1 belongs to a known device and join
    // 3 matched the path just added, so neither is mapped.
    EXPECT_EQ(mine.joins.GetIDMap(), (std::map<int64_t, int64_t>{{2, 2}, {4, 3}}));
    EXPECT_EQ(mine.List(2, 0), (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(mine.List(shared, 0), (std::vector<int64_t>{1}));

    // A join whose add is refused ends the merge with the add's answer and maps nothing.
    CDBJoinSyncDeviceAssetTable lost(core.get(), &mine.devices, &mine.assets);
    // The first table object is closed before a second one opens the same table; the source side
    // does likewise below.
    mine.joins.Close();
    ASSERT_EQ(lost.Open(0), CDBS_SUCCESS);
    mine.assets.GetIDMap() = {{1, 55}};  // an asset this catalog does not have
    lost.GetIDMap().clear();
    mine.devices.GetIDMap()[2] = 2;
    CDBJoinSyncDeviceAssetTable source(&second, &theirs.devices, &theirs.assets);
    theirs.joins.Close();
    ASSERT_EQ(source.Open(0), CDBS_SUCCESS);
    // With 3 and 4 gone, their join 2 is the one left that belongs to a new device.
    ASSERT_EQ(source.DeleteByID(3), CDBS_SUCCESS);
    ASSERT_EQ(source.DeleteByID(4), CDBS_SUCCESS);
    // Removes the copy made by the first merge. Otherwise the path would match again and no add
    // would be tried, so the missing asset 55 would go unnoticed.
    ASSERT_EQ(lost.DeleteByID(2), CDBS_SUCCESS);
    EXPECT_EQ(lost.ImportFrom(&source, 0, nullptr), CDBS_ID_NOT_FOUND);
    EXPECT_TRUE(lost.GetIDMap().empty());
}

}  // namespace
}  // namespace
}  // namespace JoinSyncDeviceAssetTest_cpp
