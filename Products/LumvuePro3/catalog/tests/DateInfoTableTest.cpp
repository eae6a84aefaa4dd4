// The calendar's days: one live record per day, finds by day, the asset clearing and
// the merge that overwrites existing days.
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBDateInfoTable.h"
#include "SmallTablesTestUtil.h"

namespace DateInfoTableTest_cpp {
namespace {
namespace {

using namespace cattest;

// Runs CDBDateInfoTable through adds, finds, edits, deletes and a merge, and reads each outcome
// back from the table. Day builds a FILETIME from calendar parts, and Add wraps it in a record and
// hands back the table's answer. Each test makes its own table, so ids start again at 1 and the
// expected ids follow from the order of the adds. That order therefore matters: an extra add in
// the middle of a test shifts the later ids.
FILETIME Day(int year, int month, int day, int hour = 0) {
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    st.wHour = WORD(hour);
    return CDBTimestamp(st).GetFileTime();
}

class DateInfoTableTest : public SmallTablesTest {
protected:
    // The id is copied out whatever the result, so it names a stored row only after CDBS_SUCCESS;
    // the tests assert that before they use it.
    int Add(CDBDateInfoTable& t, FILETIME day, const wchar_t* text, int64_t asset, int64_t* id = nullptr) {
        CDBDateInfoRec r;
        r.Date = CDBDate(day);
        r.Description = text;
        r.AssetID = asset;
        int result = t.AddRecord(r);
        if (id) *id = r.ID;
        return result;
    }
};

TEST_F(DateInfoTableTest, OneLiveRecordPerDay) {
    auto days = Make<CDBDateInfoTable>();
    int64_t first = 0;
    ASSERT_EQ(Add(*days, Day(2024, 5, 3, 15), L"Trip", 7, &first), CDBS_SUCCESS);
    // 15:00 and 9:00 fall on the same 3 May, so the hour does not make a second key.
    EXPECT_EQ(Add(*days, Day(2024, 5, 3, 9), L"again", 8), CDBS_DUPLICATE_KEY);
    ASSERT_EQ(days->DeleteRecordByDate(Day(2024, 5, 3)), CDBS_SUCCESS);
    EXPECT_EQ(days->DeleteRecordByDate(Day(2024, 5, 3)), CDBS_NOT_FOUND);
    int64_t second = 0;
    ASSERT_EQ(Add(*days, Day(2024, 5, 3), L"after", 8, &second), CDBS_SUCCESS);  // the deleted day does not block

    CDBDateInfoRec r;
    // The record was added for midnight, yet 23:00 of the same day finds it.
    ASSERT_EQ(days->GetRecordByDate(Day(2024, 5, 3, 23), r), CDBS_SUCCESS);
    EXPECT_EQ(r.ID, second);
    EXPECT_EQ(r.Description, L"after");
    EXPECT_EQ(r.Date.GetFileTime().dwLowDateTime, Day(2024, 5, 3).dwLowDateTime);
    EXPECT_EQ(r.Changed, 0);
    EXPECT_EQ(days->GetRecordByDate(Day(2024, 5, 4), r), CDBS_NOT_FOUND);
    // The day is live again, but under the second id; the first id stays deleted.
    EXPECT_EQ(days->GetRecord(first, r), CDBS_NOT_FOUND);
    // A zero FILETIME counts as no date and gives eight zeros, not the 1601 day at which FILETIME
    // starts.
    EXPECT_EQ(CDBDateInfoTable::DayText(FILETIME{}), "00000000");
    EXPECT_EQ(CDBDateInfoTable::DayText(Day(1999, 12, 31, 23)), "19991231");
}

TEST_F(DateInfoTableTest, UpdateByDateListsAndClearAsset) {
    auto days = Make<CDBDateInfoTable>();
    ASSERT_EQ(Add(*days, Day(2024, 6, 1), L"June", 5), CDBS_SUCCESS);
    ASSERT_EQ(Add(*days, Day(2024, 5, 20), L"May", 5), CDBS_SUCCESS);
    ASSERT_EQ(Add(*days, Day(2024, 5, 3), L"Other", 6), CDBS_SUCCESS);
    int64_t gone = 0;
    // Takes id 4 before it is deleted, so the next new record below gets 5.
    ASSERT_EQ(Add(*days, Day(2024, 1, 1), L"Gone", 5, &gone), CDBS_SUCCESS);
    ASSERT_EQ(days->DeleteByID(gone), CDBS_SUCCESS);

    CDBDateInfoRec update;
    update.Date = CDBDate(Day(2024, 5, 20));
    update.Description = L"May, edited";
    update.AssetID = 9;
    ASSERT_EQ(days->UpdateRecordByDate(update, 0), CDBS_SUCCESS);
    // The update found its row by date and wrote that row's id back: 20 May was the second add.
    EXPECT_EQ(update.ID, 2);
    // The record still carries id 2 here, yet 1 July is not found: the date alone picks the row.
    update.Date = CDBDate(Day(2024, 7, 1));
    EXPECT_EQ(days->UpdateRecordByDate(update, 0), CDBS_NOT_FOUND);
    // With 1 a missing day is added instead of refused.
    ASSERT_EQ(days->UpdateRecordByDate(update, 1), CDBS_SUCCESS);
    EXPECT_EQ(update.ID, 5);

    CollectionClassBase<uint64_t, CDBDateInfoRec> byDate(true);
    ASSERT_EQ(days->GetRecordListByDate(byDate), CDBS_SUCCESS);
    std::vector<std::wstring> texts;
    for (CDBDateInfoRec* r = byDate.GetFirst(); r; r = byDate.GetNext()) texts.push_back(r->Description);
    // Date order, not id order: 3 May, 20 May, 1 June, 1 July have the ids 3, 2, 1, 5. The deleted
    // 1 January is absent.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Other", L"May, edited", L"June", L"May, edited"}));

    // Asset 5 leaves its days (the deleted one too); the days stay.
    ASSERT_EQ(days->ClearAsset(5), CDBS_SUCCESS);
    EXPECT_EQ(days->ClearAsset(42), CDBS_SUCCESS);
    CollectionClass<CDBDateInfoRec> byId;
    ASSERT_EQ(days->GetRecordList(byId), CDBS_SUCCESS);
    std::vector<int64_t> assets;
    for (CDBDateInfoRec* r = byId.GetFirst(); r; r = byId.GetNext()) assets.push_back(r->AssetID);
    // In id order 1, 2, 3, 5: June loses asset 5, while the 20 May record had already moved to 9
    // through the update and keeps it.
    EXPECT_EQ(assets, (std::vector<int64_t>{0, 9, 6, 9}));
    // Bringing the row back is how the test sees that the clearing reached it while it was
    // deleted; otherwise it would return with asset 5.
    ASSERT_EQ(days->UndeleteByID(gone), CDBS_SUCCESS);
    CDBDateInfoRec r;
    ASSERT_EQ(days->GetRecord(gone, r), CDBS_SUCCESS);
    EXPECT_EQ(r.AssetID, 0);

    // The stamp check of an edit by id.
    CDBDateInfoRec stale;
    ASSERT_EQ(days->GetRecord(1, stale), CDBS_SUCCESS);
    // Both copies carry the stamp of one read; the pause that follows puts time between that read
    // and the edit.
    CDBDateInfoRec fresh = stale;
    ::usleep(5000);
    fresh.Description = L"fresh";
    ASSERT_EQ(days->EditRecord(fresh), CDBS_SUCCESS);
    stale.Description = L"stale";
    EXPECT_EQ(days->EditRecord(stale), CDBS_RECORD_CHANGED);
    ASSERT_EQ(days->GetRecord(1, r), CDBS_SUCCESS);
    EXPECT_EQ(r.Description, L"fresh");
}

TEST_F(DateInfoTableTest, MergeOverwritesExistingDays) {
    auto days = Make<CDBDateInfoTable>();
    ASSERT_EQ(Add(*days, Day(2024, 5, 3), L"mine", 1), CDBS_SUCCESS);
    ASSERT_EQ(Add(*days, Day(2024, 5, 4), L"only mine", 2), CDBS_SUCCESS);

    // Declared outside the block so that it outlives the source table, which works on this
    // connection.
    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    {
        auto source = Make<CDBDateInfoTable>(&second);
        ASSERT_EQ(Add(*source, Day(2024, 5, 3), L"theirs", 30), CDBS_SUCCESS);
        ASSERT_EQ(Add(*source, Day(2024, 8, 8), L"new", 31), CDBS_SUCCESS);
        int64_t gone = 0;
        ASSERT_EQ(Add(*source, Day(2024, 9, 9), L"deleted", 0, &gone), CDBS_SUCCESS);
        ASSERT_EQ(source->DeleteByID(gone), CDBS_SUCCESS);

        // Translates the source's asset ids into this catalog's. The table is given only the map's
        // address, so the map has to live until the import returns.
        std::map<int64_t, int64_t> assets{{30, 300}};
        days->SetAssetIDMap(&assets);
        ASSERT_EQ(days->ImportFrom(source.get(), 0, nullptr), CDBS_SUCCESS);
    }
    CollectionClassBase<uint64_t, CDBDateInfoRec> byDate(true);
    ASSERT_EQ(days->GetRecordListByDate(byDate), CDBS_SUCCESS);
    std::vector<std::wstring> seen;
    for (CDBDateInfoRec* r = byDate.GetFirst(); r; r = byDate.GetNext())
        seen.push_back(r->Description + L":" + std::to_wstring(r->AssetID));
    // 3 May is in both tables and takes the source's text, with asset 30 mapped to 300. 4 May
    // exists only here and keeps its asset 2 unmapped. 8 August is new, and its asset 31 has no
    // entry in the map, so it becomes 0. The source's deleted 9 September does not come over.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"theirs:300", L"only mine:2", L"new:0"}));
}

}  // namespace
}  // namespace
}  // namespace DateInfoTableTest_cpp
