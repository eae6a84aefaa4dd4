// Thumbnail tables: one per definition, one live thumbnail per asset, reads that never
// trust SIZE beyond the stored bytes, and the usability tests.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBThumbTable.h"
#include "SmallTablesTestUtil.h"
#include "XBase/XBase.h"

namespace ThumbTableTest_cpp {
namespace {

using namespace cattest;

namespace {

// Runs CDBThumbTable against a real catalog that SetUp creates on disk for each test. Every test
// starts with a shared connection, the asset table borrowed from that connection's table manager,
// and an empty thumbnail table open for definition 7. A test appends assets first, since a
// thumbnail is found by its asset's ID, and then adds, reads, edits and deletes thumbnails through
// the table's record methods. One test also goes beneath those methods and changes a stored field
// through the database engine itself.
class ThumbTableTest : public CatalogTest {
protected:
    // The order matters: the base fixture comes first, a separate connection creates the catalog
    // before conn joins it, and the definition's table is created before it is opened. A failed
    // ASSERT here skips the test body, but TearDown still runs, possibly with thumbs still null.
    void SetUp() override {
        CatalogTest::SetUp();
        wide = folder.wstring();
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS) << Log();
        ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS) << Log();
        assets = conn.GetCore().GetTableManager()->GetAssetTable();
        thumbs = std::make_unique<CDBThumbTable>(&conn.GetCore(), assets);
        ASSERT_EQ(thumbs->CreateForDefinition(7), CDBS_SUCCESS);
        ASSERT_EQ(thumbs->OpenForDefinition(7, 0), CDBS_SUCCESS);
    }
    void TearDown() override {
        // The table was built on a pointer to conn's core, so it goes before the disconnect.
        // Resetting a null pointer does nothing, which covers a SetUp that stopped early.
        thumbs.reset();
        conn.Disconnect();
        CatalogTest::TearDown();
    }
    int64_t AddAsset(const wchar_t* name) {
        DATA4* data = assets->GetData();
        // The engine wants this order: start the append, blank the record buffer, set the fields,
        // then append. The ID is read last, while the new record is still the current one.
        EXPECT_EQ(d4appendStart(data, 0), 0);
        d4blank(data);
        assets->SetStringField("NAME", name);
        EXPECT_EQ(d4append(data), 0);
        return assets->GetInt64Field("ASSET_ID");
    }
    static CDBThumbnailRec Thumb(int64_t asset, int32_t w, int32_t h, int32_t transform = 0, size_t bytes = 12000) {
        CDBThumbnailRec rec;
        rec.AssetID = asset;
        rec.Width = w;
        rec.Height = h;
        rec.ColorTransform = transform;
        rec.IsEmbedded = 1;
        std::vector<uint8_t> data(bytes);
        // The bytes depend on the asset ID, so the images of neighbouring assets differ: asset 1
        // gives 1, 8, 15 and so on, wrapping at 256.
        for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i * 7 + asset);
        rec.SetData(data.data(), uint32_t(bytes));
        return rec;
    }

    std::wstring wide;
    CDBConnection conn;
    CDBAssetTable* assets = nullptr;
    std::unique_ptr<CDBThumbTable> thumbs;
};

TEST_F(ThumbTableTest, OnePerAssetWithBatchesAndUpdates) {
    EXPECT_TRUE(std::filesystem::exists(folder / "Thumb7.dbf"));
    // Success from HasRecords means that the table is empty; once a thumbnail is stored the answer
    // is CDBS_IN_USE.
    EXPECT_EQ(thumbs->HasRecords(), CDBS_SUCCESS);
    int64_t a = AddAsset(L"a.jpg"), b = AddAsset(L"b.jpg");
    CDBThumbnailRec first = Thumb(a, 160, 120);
    ASSERT_EQ(thumbs->AddRecord(first), CDBS_SUCCESS);
    // AddRecord fills in the caller's record: Thumb sets neither the ID nor the definition.
    EXPECT_GT(first.ID, 0);
    EXPECT_EQ(first.ThumbDefnID, 7);
    // Size and bytes differ from the first record, so the asset ID alone makes this a duplicate.
    CDBThumbnailRec again = Thumb(a, 10, 10, 0, 5);
    EXPECT_EQ(thumbs->AddRecord(again), CDBS_ALREADY_EXISTS);
    EXPECT_EQ(thumbs->HasRecords(), CDBS_IN_USE);

    // A batch with one asset that has no thumbnail: the first filled, the second emptied.
    CDBThumbnailRec batch[2];
    batch[0].AssetID = a;
    batch[1].AssetID = b;
    // Five old bytes go in beforehand, so a size of 0 afterwards shows that the batch read clears
    // a record it finds no thumbnail for.
    batch[1].SetData("stale", 5);
    ASSERT_EQ(thumbs->GetRecordBatch(batch, 2), CDBS_SUCCESS);
    EXPECT_EQ(batch[0].GetDataSize(), 12000u);
    EXPECT_EQ(std::memcmp(batch[0].GetData(), first.GetData(), 12000), 0);
    EXPECT_EQ(batch[0].Width, 160);
    EXPECT_EQ(batch[0].IsEmbedded, 1);
    EXPECT_EQ(batch[1].GetDataSize(), 0u);

    // Update by asset (id 0); an edit with a stale stamp changes nothing.
    CDBThumbnailRec update = Thumb(a, 320, 240, 0, 300);
    ASSERT_EQ(thumbs->UpdateRecord(update), CDBS_SUCCESS);
    // The matching ID shows that the existing record was rewritten and no second one was added.
    EXPECT_EQ(update.ID, first.ID);
    CDBThumbnailRec stale = Thumb(a, 1, 1, 0, 1);
    stale.ID = first.ID;
    stale.Timestamp = first.Timestamp;
    // The stamp is set ten milliseconds before the one the add returned, so it cannot match the
    // stored stamp.
    stale.Timestamp.SetValue(stale.Timestamp.GetValue() - 10 * CDBTimestamp::kTicksPerMillisecond);
    EXPECT_EQ(thumbs->EditRecord(stale), CDBS_RECORD_CHANGED);
    CDBThumbnailRec back;
    ASSERT_EQ(thumbs->GetRecordByAsset(a, back), CDBS_SUCCESS);
    EXPECT_EQ(back.Width, 320);
    EXPECT_EQ(back.GetDataSize(), 300u);

    EXPECT_EQ(thumbs->DeleteByAsset(b), CDBS_NOT_FOUND);
    ASSERT_EQ(thumbs->DeleteByAsset(a), CDBS_SUCCESS);
    EXPECT_EQ(thumbs->GetRecordByAsset(a, back), CDBS_NOT_FOUND);
    // A deleted thumbnail no longer counts against the limit of one per asset, so the same asset
    // can take a new one.
    CDBThumbnailRec readd = Thumb(a, 160, 120);
    EXPECT_EQ(thumbs->AddRecord(readd), CDBS_SUCCESS);
}

TEST_F(ThumbTableTest, Usability) {
    // One side reaching the box is enough: 160 by 120 passes for a 160 box although 120 falls
    // short, and fails for a 200 box because neither side gets there. A thumbnail as large as the
    // image passes whatever the box.
    struct Case {
        int32_t storedW, storedH, storedTransform;
        uint32_t boxW, boxH, imageW, imageH;
        int32_t transform;  // -1: the plain test
        int usable;
    } cases[] = {
        {160, 120, 0, 200, 200, 4000, 3000, -1, 0},   // smaller than the box, image larger
        {160, 120, 0, 160, 160, 4000, 3000, -1, 1},   // meets the box
        {800, 600, 0, 1000, 1000, 800, 600, -1, 1},   // the whole image
        {160, 120, 0, 0, 0, 4000, 3000, -1, 1},       // no box
        {160, 120, 3, 160, 160, 4000, 3000, 3, 1},    // same transform
        {160, 120, 3, 160, 160, 4000, 3000, 4, 0},    // another transform
        {800, 600, 0, 1000, 1000, 800, 600, 0, 1},    // the whole image, fitting
        {160, 120, 0, 200, 200, 4000, 3000, 0, 0},    // meets the box in no direction
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs an asset of its own because a second thumbnail for the same asset is
        // refused. The increment happens here, so a failure in the first case prints 1.
        int64_t asset = AddAsset((L"u" + std::to_wstring(n++)).c_str());
        CDBThumbnailRec rec = Thumb(asset, c.storedW, c.storedH, c.storedTransform, 10);
        ASSERT_EQ(thumbs->AddRecord(rec), CDBS_SUCCESS);
        // Starting usable at -1 makes a call that never writes its result fail both kinds of case.
        int exists = 0, usable = -1, embedded = 0;
        int r = c.transform < 0 ? thumbs->IsThumbnailUsable(asset, c.boxW, c.boxH, c.imageW, c.imageH, &exists,
                                                           &usable, &embedded)
                                : thumbs->IsThumbnailUsableForTransform(asset, c.boxW, c.boxH, c.imageW, c.imageH,
                                                                       c.transform, &exists, &usable, &embedded);
        ASSERT_EQ(r, CDBS_SUCCESS);
        EXPECT_EQ(exists, 1);
        EXPECT_EQ(embedded, 1);
        EXPECT_EQ(usable, c.usable) << n;
    }
    // Here the outputs start at 1, so exists must really be written. A missing thumbnail is
    // reported through exists, while the call itself succeeds.
    int exists = 1, usable = 1, embedded = 1;
    ASSERT_EQ(thumbs->IsThumbnailUsable(999999, 1, 1, 1, 1, &exists, &usable, &embedded), CDBS_SUCCESS);
    EXPECT_EQ(exists, 0);
}

// A SIZE larger than the stored bytes is a damaged record: the read copies only what is
// stored and says so.
TEST_F(ThumbTableTest, SizeBeyondTheMemoIsReportedDamaged) {
    int64_t a = AddAsset(L"d.jpg");
    CDBThumbnailRec rec = Thumb(a, 16, 16, 0, 100);
    ASSERT_EQ(thumbs->AddRecord(rec), CDBS_SUCCESS);
    DATA4* data = thumbs->GetData();
    // The added record is still current, so its number is the one to lock. Only SIZE changes; the
    // 100 stored bytes stay as they are.
    ASSERT_EQ(d4lock(data, d4recNo(data)), 0);
    f4assignLong(d4field(data, "SIZE"), 1000000);
    ASSERT_EQ(d4write(data, -1), 0);
    d4unlock(data);
    CDBThumbnailRec back;
    EXPECT_EQ(thumbs->GetRecordByAsset(a, back), CDBS_TABLE_DAMAGED);
    EXPECT_EQ(back.GetDataSize(), 100u);
    EXPECT_EQ(std::memcmp(back.GetData(), rec.GetData(), 100), 0);
}

}  // namespace
}  // namespace
}  // namespace ThumbTableTest_cpp
