// Sync devices (rules block, identity matches in merges), activities and their joins to
// assets: counts, finds, deletions and the per-month periods.
#include "Catalog/records/ActivityRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBActivityTables.h"
#include "SmallTablesTestUtil.h"

namespace ActivityTablesTest_cpp {
namespace {
namespace {

using namespace cattest;

// The hour is fixed at 10 and the zeroed SYSTEMTIME leaves minutes and seconds at 0, so two calls
// with the same day give equal timestamps. The checks on a period's Date rely on that.
CDBTimestamp At(int year, int month, int day) {
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    st.wHour = 10;
    return CDBTimestamp(st);
}

class ActivityTablesTest : public SmallTablesTest {
protected:
    // Returns the ID that AddRecord writes back into the record. A failed add is only an EXPECT,
    // so the test goes on with whatever ID the record then holds. IsPull is left unset on purpose
    // of the defaults checked below.
    int64_t AddDevice(CDBSyncDeviceTable& t, const wchar_t* name, const wchar_t* ident, const std::string& rules) {
        CDBSyncDeviceRec r;
        r.Name = name;
        r.DeviceIdent = ident;
        r.IsPush = kDBYes;
        r.LastSyncInfo = L"never";
        r.SetData(rules.data(), uint32_t(rules.size()));
        EXPECT_EQ(t.AddRecord(r), CDBS_SUCCESS);
        return r.ID;
    }
};

TEST_F(ActivityTablesTest, SyncDeviceRulesAndDamagedLengths) {
    auto devices = Make<CDBSyncDeviceTable>();
    // The length is given because the text holds zero bytes: 3 escaped bytes, 5 letters and a
    // closing zero make 9. Built from the bare literal, the string would end after its first byte.
    const std::string rules("\x01\x00\xFFrules\x00", 9);
    int64_t id = AddDevice(*devices, L"Phone", L"usb:1234", rules);
    CDBSyncDeviceRec r;
    ASSERT_EQ(devices->GetRecord(id, r), CDBS_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.GetData()), r.GetDataSize()), rules);
    EXPECT_EQ(r.Name, L"Phone");
    EXPECT_EQ(r.IsPush, kDBYes);
    // AddDevice never sets IsPull, so this line and the next pin the default from both sides:
    // kDBNo in the record read back, -1 in the table's field.
    EXPECT_EQ(r.IsPull, kDBNo);
    EXPECT_EQ(f4int(devices->GetField("IS_PULL")), -1);

    // Stored lengths beyond the stored rules (or below zero) are damaged records.
    for (long bad : {10L, 100000L, -1L}) {
        SCOPED_TRACE(bad);
        // The table holds a single device, so the current record is the one just read by ID.
        ASSERT_EQ(devices->LockRecord(d4recNo(devices->GetData())), CDBS_SUCCESS);
        // Only the length changes; the 9 stored bytes stay. 10 is the smallest length that is too
        // long, and -1 would turn into a huge size if taken as unsigned.
        f4assignLong(devices->GetField("SYNC_RSIZE"), bad);
        ASSERT_EQ(devices->WriteRecord(), CDBS_SUCCESS);
        ASSERT_EQ(devices->UnlockTable(CDBS_SUCCESS), CDBS_SUCCESS);
        CDBSyncDeviceRec damaged;
        EXPECT_EQ(devices->GetRecord(id, damaged), CDBS_TABLE_DAMAGED);
        // A refused record must hand out no rules at all, not a shortened block.
        EXPECT_EQ(damaged.GetDataSize(), 0u);
        CollectionClass<CDBSyncDeviceRec> list;
        // One damaged record fails the whole listing; it is not skipped silently.
        EXPECT_EQ(devices->GetRecordList(list), CDBS_TABLE_DAMAGED);
    }
}

TEST_F(ActivityTablesTest, SyncDeviceMergeMatchesIdentitiesWithoutCase) {
    auto devices = Make<CDBSyncDeviceTable>();
    // The identity contains both kinds of quote, so a match that pasted it into a quoted search
    // text would break here.
    AddDevice(*devices, L"Mine", L"Card \"A\" it's", "x");
    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    auto source = Make<CDBSyncDeviceTable>(&second);
    AddDevice(*source, L"Theirs", L"card \"a\" IT'S", "y");
    // This identity is only the start of the one stored in the target. It must count as a
    // different device, which a match on leading characters would miss.
    AddDevice(*source, L"Prefix", L"Card", "z");
    ASSERT_EQ(devices->ImportFrom(source.get(), 0, nullptr), CDBS_SUCCESS);
    // Source device 1 matches the existing one apart from case and maps to 0, meaning no copy was
    // made. Source device 2 is new and gets ID 2, since the target already uses 1.
    EXPECT_EQ(devices->GetIDMap(), (std::map<int64_t, int64_t>{{1, 0}, {2, 2}}));
    CollectionClass<CDBSyncDeviceRec> list;
    ASSERT_EQ(devices->GetRecordList(list), CDBS_SUCCESS);
    ASSERT_EQ(list.GetCount(), 2);
    // On a match the target's own record stays as it was, name included.
    EXPECT_EQ(list.Find(1)->Name, L"Mine");
    EXPECT_EQ(list.Find(2)->DeviceIdent, L"Card");
}

TEST_F(ActivityTablesTest, ActivitiesAndTheirJoins) {
    CTestTable assets(core.get(), "Asset");
    ASSERT_EQ(assets.Create(), CDBS_SUCCESS);
    ASSERT_EQ(assets.Open(0), CDBS_SUCCESS);
    for (const wchar_t* name : {L"a", L"b", L"c"}) assets.Add(name);
    auto activities = Make<CDBActivityTable>();
    CDBJoinActivityAssetTable joins(core.get(), activities.get(), &assets);
    ASSERT_EQ(joins.Create(), CDBS_SUCCESS);
    ASSERT_EQ(joins.Open(0), CDBS_SUCCESS);

    CDBActivityRec print;
    print.Type = 4;
    print.Description = L"Printed";
    print.PlugIn = L"print";
    print.Info = L"A4";
    ASSERT_EQ(activities->AddRecord(print), CDBS_SUCCESS);
    // The copy also carries the ID print got from its add. AddRecord has to give mail an ID of its
    // own, or the counts per activity below would mix the two.
    CDBActivityRec mail = print;
    mail.Description = L"Mailed";
    ASSERT_EQ(activities->AddRecord(mail), CDBS_SUCCESS);

    // Gives the new join's ID, or the status negated, so that one number can carry either result.
    auto join = [&](int64_t activity, int64_t asset, CDBTimestamp when) {
        CDBJoinActivityAssetRec r;
        r.ActivityID = activity;
        r.AssetID = asset;
        r.ActivityDate = when;
        r.Info = L"info";
        int result = joins.AddRecord(r);
        return result == CDBS_SUCCESS ? r.ID : -result;
    };
    int64_t j1 = join(print.ID, 1, At(2024, 5, 3));
    int64_t j2 = join(print.ID, 1, At(2024, 5, 20));
    int64_t j3 = join(print.ID, 1, At(2024, 6, 1));
    int64_t j4 = join(mail.ID, 2, At(2024, 6, 2));
    EXPECT_EQ(join(99, 1, At(2024, 1, 1)), -CDBS_ID_NOT_FOUND);
    EXPECT_EQ(join(print.ID, 99, At(2024, 1, 1)), -CDBS_ID_NOT_FOUND);
    // The two refused joins, one with an unknown activity and one with an unknown asset, left no
    // record behind.
    EXPECT_EQ(d4recCount(joins.GetData()), 4);

    ASSERT_EQ(joins.DeleteByID(j3), CDBS_SUCCESS);
    int count = 0;
    ASSERT_EQ(joins.CountJoins(print.ID, 1, &count), CDBS_SUCCESS);
    EXPECT_EQ(count, 2);
    // An activity ID of 0 is an error, whereas a valid pair without joins succeeds with a count of
    // 0, as the next call shows.
    EXPECT_EQ(joins.CountJoins(0, 1, &count), CDBS_INVALID_ARGUMENT);
    ASSERT_EQ(joins.CountJoins(mail.ID, 1, &count), CDBS_SUCCESS);
    EXPECT_EQ(count, 0);

    CollectionClassBase<uint64_t, CDBDateCountRec> periods(true);
    ASSERT_EQ(joins.GetActivityDateCounts(periods), CDBS_SUCCESS);
    ASSERT_EQ(periods.GetCount(), 2);
    CDBDateCountRec* may = periods.GetFirst();
    CDBDateCountRec* june = periods.GetNext();
    // A period carries the date of its earliest remaining join, 3 May here, not the first of the
    // month.
    EXPECT_EQ(may->Date, At(2024, 5, 3));
    // Both May joins name asset 1, yet the count is 2: the list has an entry per join, not per
    // distinct asset.
    EXPECT_EQ(may->AssetIDs.GetCount(), 2);
    EXPECT_EQ(june->Date, At(2024, 6, 2));  // the deleted join of 1 June is no part of it
    EXPECT_EQ(june->AssetIDs.GetCount(), 1);

    // Keeps the collection's own order, so the comparisons below check the order of the joins as
    // well as their IDs.
    auto ids = [](CollectionClass<CDBJoinActivityAssetRec>& c) {
        std::vector<int64_t> v;
        for (auto* r = c.GetFirst(); r; r = c.GetNext()) v.push_back(r->ID);
        return v;
    };
    CollectionClass<CDBJoinActivityAssetRec> byAsset, byActivity, byPair, none;
    ASSERT_EQ(joins.GetJoinsByAsset(1, byAsset), CDBS_SUCCESS);
    EXPECT_EQ(ids(byAsset), (std::vector<int64_t>{j1, j2}));
    ASSERT_EQ(joins.GetJoinsByActivity(mail.ID, byActivity), CDBS_SUCCESS);
    EXPECT_EQ(ids(byActivity), (std::vector<int64_t>{j4}));
    ASSERT_EQ(joins.GetJoinsByPair(print.ID, 1, byPair), CDBS_SUCCESS);
    EXPECT_EQ(ids(byPair), (std::vector<int64_t>{j1, j2}));
    // Asset 3 has no joins: listing them succeeds with an empty result, while deleting them
    // further down reports CDBS_NOT_FOUND.
    ASSERT_EQ(joins.GetJoinsByAsset(3, none), CDBS_SUCCESS);
    EXPECT_EQ(none.GetCount(), 0);

    int has = 0;
    ASSERT_EQ(joins.HasJoins(mail.ID, &has), CDBS_SUCCESS);
    EXPECT_EQ(has, 1);
    ASSERT_EQ(joins.DeleteJoinsByActivity(mail.ID), CDBS_SUCCESS);
    ASSERT_EQ(joins.HasJoins(mail.ID, &has), CDBS_SUCCESS);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(joins.DeleteJoinsByAsset(3), CDBS_NOT_FOUND);
    ASSERT_EQ(joins.DeleteJoinsByAsset(1), CDBS_SUCCESS);
    ASSERT_EQ(joins.CountJoins(print.ID, 1, &count), CDBS_SUCCESS);
    EXPECT_EQ(count, 0);

    // A merge copies neither activities nor their joins.
    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    auto target = Make<CDBActivityTable>(&second);
    CDBJoinActivityAssetTable targetJoins(&second, target.get(), nullptr);
    ASSERT_EQ(targetJoins.Create(), CDBS_SUCCESS);
    ASSERT_EQ(targetJoins.Open(0), CDBS_SUCCESS);
    ASSERT_EQ(target->ImportFrom(activities.get(), 0, nullptr), CDBS_SUCCESS);
    ASSERT_EQ(targetJoins.ImportFrom(&joins, 0, nullptr), CDBS_SUCCESS);
    // The source still holds both activities, so a count of 0 shows that the import passed them
    // over.
    EXPECT_EQ(d4recCount(target->GetData()), 0);
    EXPECT_EQ(d4recCount(targetJoins.GetData()), 0);
}

}  // namespace
}  // namespace
}  // namespace ActivityTablesTest_cpp
