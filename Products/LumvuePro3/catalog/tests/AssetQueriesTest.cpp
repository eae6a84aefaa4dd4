// The asset table's queries over many records: the scan check against thumbnails and
// flags, the lists, selections through sub-folder entries, date queries, state resets,
// the image type of a name, folder entries and folder-tree deletion, notifications,
// and the merge of another catalog's assets and thumbnails.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "AssetTestFixture.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/records/Queues.h"

namespace AssetQueriesTest_cpp {
namespace {

using namespace assettest;

namespace {

// Builds small catalogs row by row, runs the asset table's queries on them and compares the
// results with exact ID sets, masks and status codes. Most rows are made by filling a record
// through Prepare, setting fields together with their ChangedMask bits and calling AddRecord,
// whose AssetID the later checks use. The notification queue belongs to the process, so tests that
// check masks empty it first and then look at what one step added. Within a test the steps build
// on each other: lists, counts and deletions depend on the rows and moves before them. The merge
// test opens a second catalog and fills the ID maps by hand before it imports.
CDBTimestamp At(int year, int month, int day, int hour = 0, int minute = 0) {
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    st.wHour = WORD(hour);
    st.wMinute = WORD(minute);
    return CDBTimestamp(st);
}

// Order and repeats are lost, so a comparison through this set tests membership only, and size()
// on the result counts distinct IDs.
std::set<int64_t> AsSet(const CDBIDVector& ids) {
    std::set<int64_t> out;
    for (int i = 0; i < ids.GetCount(); ++i) out.insert(ids.GetAt(i));
    return out;
}

// The update-notification masks waiting in the process, merged by the queue.
std::vector<int32_t> TakeUpdateMasks() {
    std::vector<int32_t> masks;
    for (;;) {
        // Reset on each pass, because the answer of an earlier pass must not decide whether this
        // one waits or ends.
        bool heldBack = false;
        auto n = PendingNotifications().TakeNext(&heldBack);
        if (n) {
            // A notification of another type is taken off the queue too and dropped, so one call
            // leaves the queue empty for the next check.
            if (auto* update = dynamic_cast<CDBUpdateNotif*>(n.get())) masks.push_back(update->Mask);
        } else if (heldBack) {
            // A held-back notification is still to come. Returning here would miss it and let it
            // turn up in a later check, so the loop polls every 50 ms until the queue has nothing
            // left of either kind.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } else {
            return masks;
        }
    }
}

// Adds rows in the state a finished scan leaves, so that a case can change one thing and see which
// status bit it brings.
class AssetQueriesTest : public AssetRecordsTest {
protected:
    // A whole number of this size is exact in a double, so the tests can compare sizes with plain
    // equality, and kScannedSize + 1 really is another size.
    static constexpr double kScannedSize = 2312000;
    // An asset as a scan left it: modified and scan times equal, its file's size, both flags set.
    int64_t Scanned(const std::wstring& name, bool rotated = false) {
        CDBAssetRec rec;
        Prepare(rec, folderA, name);
        rec.FileModified = rec.LastScanComplete = At(2020, 5, 6, 7, 8);
        rec.FileSize = kScannedSize;
        rec.HasExifScan = kDBYes;
        rec.HasDatabaseScan = kDBYes;
        rec.ThumbnailRotated = rotated ? kDBYes : kDBNo;
        // A 4000 x 3000 image fits a 200 x 200 box at 200 x 150 (factor 0.05). That is why the
        // cases below treat a 200 x 150 thumbnail as full size and a 160 x 120 one as too small.
        rec.Width = 4000;
        rec.Height = 3000;
        // Each field set above needs its bit here, in the word its mask belongs to: AssetMask1
        // bits in ChangedMask[0], AssetMask2 bits in ChangedMask[1]. A field added to this helper
        // needs its bit as well.
        rec.ChangedMask[0] = AssetMask1::FileModified | AssetMask1::LastScanComplete | AssetMask1::FileSize |
                             AssetMask1::HasExifScan | AssetMask1::Width | AssetMask1::Height;
        rec.ChangedMask[1] = AssetMask2::HasDatabaseScan | AssetMask2::ThumbnailRotated;
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
        // cannot be used in a function that returns the ID.
        EXPECT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
        return rec.AssetID;
    }
    // The definition number picks the thumbnail table, 1 for the first and 2 for the second. The
    // data is the same four bytes in each row, so cases differ only in size, colour transform and
    // embedded flag. A failed ASSERT leaves this helper only; the calling test goes on.
    void Thumb(int64_t definition, int64_t asset, int32_t w, int32_t h, int32_t transform, bool embedded) {
        CDBThumbnailRec t;
        t.AssetID = asset;
        t.Width = w;
        t.Height = h;
        t.ColorTransform = transform;
        t.IsEmbedded = embedded ? kDBYes : kDBNo;
        t.SetData("jpeg", 4);
        ASSERT_EQ(m->GetThumbTable(definition)->AddRecord(t), CDBS_SUCCESS);
    }
};

TEST_F(AssetQueriesTest, ScanInfoBits) {
    struct Thumbnail {
        int32_t w, h, transform;
        bool embedded;
    };
    // One file as the caller offers it, and the catalog rows it meets. An empty optional means no
    // row in that thumbnail table, and catalogued false means no asset row either, so the
    // thumbnails of such a case are ignored. The expected value is the whole status word, so a
    // stray extra bit fails the case too.
    struct Case {
        const wchar_t* name;
        bool catalogued;
        std::optional<Thumbnail> first, second;
        bool rotated;
        bool changedFile;
        int checkThumbnails;
        int orientationAware;
        uint16_t expected;
    };
    // Box 200 x 200 of a 4000 x 3000 image, colour transform 3.
    const Case cases[] = {
        {L"", false, {}, {}, false, false, 1, 0, 0x4},
        {L"unknown.jpg", false, {}, {}, false, false, 1, 0, 0x2},
        {L"changed.jpg", true, {}, {}, false, true, 1, 0, 0x1},
        {L"nothumbs-unchecked.jpg", true, {}, {}, false, false, 0, 0, 0},
        // Without a first thumbnail the second is not looked at (its 0x80 never shows).
        {L"nofirst.jpg", true, {}, Thumbnail{200, 150, 3, true}, false, false, 1, 0, 0x1},
        {L"smallfirst.jpg", true, Thumbnail{160, 120, 0, true}, {}, false, false, 1, 0, 0x20 | 0x40},
        // A second thumbnail that serves clears what the first set.
        {L"both.jpg", true, Thumbnail{200, 150, 0, true}, Thumbnail{200, 150, 3, false}, false, false, 1, 0, 0},
        {L"embedded2.jpg", true, Thumbnail{200, 150, 0, false}, Thumbnail{200, 150, 3, true}, false, false, 1, 0,
         0x80},
        {L"transform.jpg", true, Thumbnail{200, 150, 0, false}, Thumbnail{200, 150, 4, false}, false, false, 1, 0,
         0x10},
        {L"nosecond.jpg", true, Thumbnail{200, 150, 0, false}, {}, false, false, 1, 0, 0x1},
        {L"rotated.jpg", true, Thumbnail{200, 150, 0, false}, Thumbnail{200, 150, 3, false}, true, false, 1, 0, 0x1},
        // Orientation-aware: a normal orientation with a rotated thumbnail is fine.
        {L"rotated-aware.jpg", true, Thumbnail{200, 150, 0, false}, Thumbnail{200, 150, 3, false}, true, false, 1, 1,
         0},
    };
    for (const Case& c : cases) {
        // Each wide character is narrowed to a char for the trace, which works because the names
        // are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        int64_t id = 0;
        if (c.catalogued) {
            // The asset comes first, since its new ID is what the thumbnail rows name.
            id = Scanned(c.name, c.rotated);
            if (c.first) Thumb(1, id, c.first->w, c.first->h, c.first->transform, c.first->embedded);
            if (c.second) Thumb(2, id, c.second->w, c.second->h, c.second->transform, c.second->embedded);
        }
        CollectionClass<CDBAssetRec> files;
        auto* rec = new CDBAssetRec;
        rec->FolderID = folderA;
        rec->Name = c.name;
        rec->FileModified = c.changedFile ? At(2021, 1, 1) : At(2020, 5, 6, 7, 8);
        // The collection holds the pointer and not a copy: the status and asset ID that
        // GetScanInfo finds are read back through rec below.
        files.Add(1, rec);
        // The 200, 200 and 3 near the end are the box and the colour transform asked for. In
        // transform.jpg the second thumbnail has transform 4 and gives 0x10, while embedded2.jpg
        // matches on transform but is embedded and gives 0x80.
        ASSERT_EQ(assets->GetScanInfo(files, 0, 0, CDBIDVector(), c.checkThumbnails, 1, 1, 1, 200, 200, 3,
                                      c.orientationAware),
                  CDBS_SUCCESS);
        EXPECT_EQ(rec->UpdateStatus, c.expected);
        if (c.catalogued) {
            EXPECT_EQ(rec->AssetID, id);
        }
    }
    // A required flag that is not set asks for a new scan.
    CDBAssetRec plain;
    Prepare(plain, folderA, L"unscanned.jpg");
    ASSERT_EQ(assets->AddRecord(plain), CDBS_SUCCESS);
    CollectionClass<CDBAssetRec> files;
    auto* rec = new CDBAssetRec;
    rec->FolderID = folderA;
    rec->Name = L"unscanned.jpg";
    files.Add(1, rec);
    // The thumbnail check is off and the box is 0 x 0, so the 0x1 expected here cannot come from a
    // missing or small thumbnail.
    ASSERT_EQ(assets->GetScanInfo(files, 0, 0, CDBIDVector(), 0, 1, 1, 0, 0, 0, 0, 0), CDBS_SUCCESS);
    EXPECT_EQ(rec->UpdateStatus, 0x1);
}

// The file as the caller read it against the catalog's record: another modified time (older or
// newer) or another size asks for a new scan, and with it a new thumbnail; the size counts only
// where the caller read it, and stays the file's where the request reads the stored one too.
TEST_F(AssetQueriesTest, AFileOfAnotherTimeOrSizeIsScannedAgain) {
    // The stored side is the same for each case, a row from Scanned with time 2020-05-06 07:08 and
    // size 2312000. One minute or one byte of difference is enough for 0x1.
    const struct {
        const wchar_t* name;
        CDBTimestamp modified;
        std::optional<double> size;  // the file's size as the caller read it
        // Columns the request asks GetScanInfo to read from the catalog. With FileSize among them
        // the stored 2312000 is read for a record that already carries the caller's 738, and the
        // comparison must still see 738.
        uint32_t mask1;
        uint16_t expected;
    } cases[] = {
        {L"unchanged.jpg", At(2020, 5, 6, 7, 8), kScannedSize, 0, 0},
        {L"older.jpg", At(2019, 1, 2, 3, 4), kScannedSize, 0, 0x1},
        {L"newer.jpg", At(2020, 5, 6, 7, 9), kScannedSize, 0, 0x1},
        {L"larger-same-date.jpg", At(2020, 5, 6, 7, 8), kScannedSize + 1, 0, 0x1},
        {L"smaller-same-date.jpg", At(2020, 5, 6, 7, 8), 738, 0, 0x1},
        {L"size-not-read.jpg", At(2020, 5, 6, 7, 8), std::nullopt, 0, 0},
        {L"size-column-read.jpg", At(2020, 5, 6, 7, 8), 738, AssetMask1::FileSize, 0x1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        Scanned(c.name);
        CollectionClass<CDBAssetRec> files;
        auto* rec = new CDBAssetRec;
        rec->FolderID = folderA;
        rec->Name = c.name;
        rec->FileModified = c.modified;
        if (c.size) {
            rec->FileSize = *c.size;
            // This bit tells GetScanInfo that the caller read the size. Without it, as in
            // size-not-read.jpg, the record's unset size would differ from the stored one, and yet
            // the expected status is 0.
            rec->PresentMask[0] |= AssetMask1::FileSize;
        }
        files.Add(1, rec);
        // The thumbnail check is off here as well, so a 0x1 can only come from the time or the
        // size.
        ASSERT_EQ(assets->GetScanInfo(files, c.mask1, 0, CDBIDVector(), 0, 1, 1, 1, 0, 0, 0, 0), CDBS_SUCCESS);
        EXPECT_EQ(rec->UpdateStatus, c.expected);
        if (c.size) {
            EXPECT_EQ(rec->FileSize, *c.size);
        }
    }
}

// Three assets carry different flags so that each list has exactly one right answer. Order
// matters: the move changes the folder of plain.jpg, the reset counts the RAW state set up at the
// top, and the direct append comes last so that its row is in none of the lists or counts.
TEST_F(AssetQueriesTest, ListsStateAndDirectAppend) {
    int64_t tagged = 0, offline = 0, plain = 0;
    CDBAssetRec rec;
    Prepare(rec, folderA, L"tagged.jpg");
    rec.Tagged = kDBYes;
    rec.RawDate = At(2019, 1, 1);
    rec.ChangedMask[1] = AssetMask2::Tagged | AssetMask2::RawDate;
    ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
    tagged = rec.AssetID;
    CDBAssetRec off;
    Prepare(off, folderB, L"offline.jpg");
    off.DatabaseUpdateOff = kDBYes;
    off.DevelopSettingsUsed = kDBYes;
    off.ChangedMask[1] = AssetMask2::DatabaseUpdateOff | AssetMask2::DevelopSettingsUsed;
    ASSERT_EQ(assets->AddRecord(off), CDBS_SUCCESS);
    offline = off.AssetID;
    CDBAssetRec other;
    Prepare(other, folderA, L"plain.jpg");
    // The No is marked for writing, so it is stored explicitly. The list of assets with updates on
    // relies on that.
    other.DatabaseUpdateOff = kDBNo;
    other.ChangedMask[1] = AssetMask2::DatabaseUpdateOff;
    ASSERT_EQ(assets->AddRecord(other), CDBS_SUCCESS);
    plain = other.AssetID;

    CollectionClass<CDBAssetRec> list;
    ASSERT_EQ(assets->GetTaggedAssets(AssetMask1::Name | AssetMask1::FullPath, 0, CDBIDVector(), list), CDBS_SUCCESS);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetFirst()->AssetID, tagged);
    EXPECT_EQ(list.GetFirst()->Name, L"tagged.jpg");
    CollectionClass<CDBAssetRec> offList, onList;
    ASSERT_EQ(assets->GetOfflineEditList(offList, 1, AssetMask1::Name, 0, CDBIDVector()), CDBS_SUCCESS);
    ASSERT_EQ(offList.GetCount(), 1);
    EXPECT_EQ(offList.GetFirst()->AssetID, offline);
    ASSERT_EQ(assets->GetOfflineEditList(onList, 0, AssetMask1::Name, 0, CDBIDVector()), CDBS_SUCCESS);
    // tagged.jpg never had DatabaseUpdateOff marked, and it is not counted here: the asset must
    // have the No written, and merely lacking a Yes is not enough.
    ASSERT_EQ(onList.GetCount(), 1);
    EXPECT_EQ(onList.GetFirst()->AssetID, plain);

    // Moving an asset: unknown asset, unknown folder, then a real move.
    EXPECT_EQ(assets->SetAssetFolder(99999, folderB), CDBS_NOT_FOUND);
    // The asset exists here, so the missing folder alone causes the failure, and it has its own
    // code, distinct from that of a missing asset above.
    EXPECT_EQ(assets->SetAssetFolder(plain, 99999), CDBS_ID_NOT_FOUND);
    ASSERT_EQ(assets->SetAssetFolder(plain, folderB), CDBS_SUCCESS);
    CDBAssetRec moved;
    ASSERT_EQ(Read(plain, moved), CDBS_SUCCESS);
    EXPECT_EQ(moved.FolderID, folderB);

    // The RAW state goes from the two assets that had some of it.
    int count = -1;
    ASSERT_EQ(assets->ResetRawProcessingState(&count), CDBS_SUCCESS);
    // tagged.jpg had a RAW date and offline.jpg had develop settings in use; plain.jpg had
    // neither. One of the two fields is enough to be counted, and both are cleared in each asset.
    EXPECT_EQ(count, 2);
    for (int64_t id : {tagged, offline}) {
        CDBAssetRec back;
        ASSERT_EQ(Read(id, back), CDBS_SUCCESS);
        EXPECT_TRUE(back.RawDate.IsEmpty());
        EXPECT_EQ(back.DevelopSettingsUsed, kDBNo);
    }
    // A second run finds nothing left to clear, so the count is of assets that had state to reset,
    // not of assets looked at.
    ASSERT_EQ(assets->ResetRawProcessingState(&count), CDBS_SUCCESS);
    EXPECT_EQ(count, 0);

    // The direct append writes every column up to DEVELOPED whatever the marks say.
    CDBAssetRec direct;
    Prepare(direct, folderA, L"direct.jpg");
    direct.Rating = 4;
    direct.Developed = kDBYes;
    direct.Online = kDBYes;  // left blank by the direct append
    ASSERT_EQ(assets->AppendAsset(&direct), CDBS_SUCCESS);
    CDBAssetRec back;
    ASSERT_EQ(Read(direct.AssetID, back), CDBS_SUCCESS);
    EXPECT_EQ(back.Name, L"direct.jpg");
    EXPECT_EQ(back.Rating, 4);
    EXPECT_EQ(back.Developed, kDBYes);
    EXPECT_EQ(back.Online, 0);
    EXPECT_FALSE(back.RecordCreated.IsEmpty());
}

// Six rows, four of which are ordinary dated assets. The folder entry lies at noon between the two
// assets of 1 March and the undated row has no place in time, so a query that lets either through
// gives a wrong set, bound or neighbour.
TEST_F(AssetQueriesTest, DateQueries) {
    struct Dated {
        const wchar_t* name;
        std::optional<CDBTimestamp> date;
        int64_t type;  // 0: the test's file type
        bool tagged;
    };
    const Dated rows[] = {
        {L"m1a.jpg", At(2009, 3, 1, 10), 0, false}, {L"m1b.jpg", At(2009, 3, 1, 15), 0, true},
        {L"m20.jpg", At(2009, 3, 20), 0, false},    {L"may.jpg", At(2009, 5, 2), 0, false},
        {L"nodate.jpg", {}, 0, false},              {L"entry", At(2009, 3, 1, 12), 1, false},
    };
    std::map<std::wstring, int64_t> ids;
    for (const Dated& d : rows) {
        CDBAssetRec rec;
        Prepare(rec, folderA, d.name);
        // File type 1 makes the row a folder entry, which the date queries leave out although it
        // has a date.
        if (d.type) rec.FileTypeID = d.type;
        if (d.date) rec.ExifDate = *d.date;
        rec.Tagged = d.tagged ? kDBYes : kDBNo;
        // ExifDate is marked even when the row has none, so the empty date itself is what gets
        // written for nodate.jpg.
        rec.ChangedMask[0] = AssetMask1::ExifDate;
        rec.ChangedMask[1] = AssetMask2::Tagged;
        ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS) << rec.Name;
        ids[d.name] = rec.AssetID;
    }
    // A zero FILETIME as a bound leaves that side of the range open.
    const FILETIME none{};
    // One day: folder entries and undated assets left out.
    CDBIDVector day;
    // The time given is midnight, but the whole day counts: the assets at 10:00 and 15:00 are both
    // found. The empty flag name with 0 means no flag test.
    ASSERT_EQ(assets->CollectAssetsOnDay("EXIFDATE", "", 0, At(2009, 3, 1).GetFileTime(), nullptr, 0, day),
              CDBS_SUCCESS);
    EXPECT_EQ(AsSet(day), (std::set<int64_t>{ids[L"m1a.jpg"], ids[L"m1b.jpg"]}));
    // The flag test: tagged ones excluded.
    CDBIDVector untagged;
    ASSERT_EQ(assets->CollectAssetsOnDay("EXIFDATE", "TAGGED", 1, At(2009, 3, 1).GetFileTime(), nullptr, 0, untagged),
              CDBS_SUCCESS);
    EXPECT_EQ(AsSet(untagged), (std::set<int64_t>{ids[L"m1a.jpg"]}));

    // By month: one group per month holding assets, in date order.
    CollectionClass<CDBDateCountRec> months;
    ASSERT_EQ(assets->CountAssetsByDate("EXIFDATE", "", 0, none, none, 1, nullptr, 0, months), CDBS_SUCCESS);
    // April has no assets and so gets no group; the result holds March and May only.
    ASSERT_EQ(months.GetCount(), 2);
    CDBDateCountRec* march = months.GetFirst();
    EXPECT_EQ(march->Date.GetSystemTime().wMonth, 3);
    EXPECT_EQ(AsSet(march->AssetIDs), (std::set<int64_t>{ids[L"m1a.jpg"], ids[L"m1b.jpg"], ids[L"m20.jpg"]}));
    CDBDateCountRec* may = months.GetNext();
    EXPECT_EQ(may->Date.GetSystemTime().wMonth, 5);
    // By day up to the end of March.
    CollectionClass<CDBDateCountRec> days;
    // The 2 asks for groups by day, where the 1 above asked for months. Within the bounds lie 1
    // March, with two assets in one group, and 20 March; 2 May is past the end.
    ASSERT_EQ(assets->CountAssetsByDate("EXIFDATE", "", 0, At(2009, 3, 1).GetFileTime(), At(2009, 3, 31).GetFileTime(),
                                        2, nullptr, 0, days),
              CDBS_SUCCESS);
    EXPECT_EQ(days.GetCount(), 2);

    FILETIME first{}, last{};
    ASSERT_EQ(assets->GetDateRangeBounds("EXIFDATE", "", 0, none, none, &first, &last, nullptr, 0), CDBS_SUCCESS);
    EXPECT_EQ(CDBTimestamp(first), At(2009, 3, 1, 10));
    EXPECT_EQ(CDBTimestamp(last), At(2009, 5, 2));
    // Only 20 March lies between 2 March and 30 April, so both bounds come out as the same date.
    // The bounds are those of the assets found, not of the range asked for.
    ASSERT_EQ(assets->GetDateRangeBounds("EXIFDATE", "", 0, At(2009, 3, 2).GetFileTime(), At(2009, 4, 30).GetFileTime(),
                                         &first, &last, nullptr, 0),
              CDBS_SUCCESS);
    EXPECT_EQ(CDBTimestamp(first), At(2009, 3, 20));
    EXPECT_EQ(CDBTimestamp(last), At(2009, 3, 20));
    EXPECT_EQ(assets->GetDateRangeBounds("EXIFDATE", "", 0, At(2010, 1, 1).GetFileTime(), none, &first, &last, nullptr,
                                         0),
              CDBS_NOT_FOUND);

    FILETIME next{};
    // The start is itself the date of m1b.jpg, and the answer is the next later one, so the search
    // excludes its starting point. From the last date, 2 May, nothing follows.
    ASSERT_EQ(assets->FindNextDate("EXIFDATE", At(2009, 3, 1, 15).GetFileTime(), "", 0, nullptr, 0, &next),
              CDBS_SUCCESS);
    EXPECT_EQ(CDBTimestamp(next), At(2009, 3, 20));
    EXPECT_EQ(assets->FindNextDate("EXIFDATE", At(2009, 5, 2).GetFileTime(), "", 0, nullptr, 0, &next),
              CDBS_NOT_FOUND);
    // The folder entry at noon is skipped on the way back.
    ASSERT_EQ(assets->FindPreviousDate("EXIFDATE", At(2009, 3, 1, 15).GetFileTime(), "", 0, nullptr, 0, &next),
              CDBS_SUCCESS);
    EXPECT_EQ(CDBTimestamp(next), At(2009, 3, 1, 10));
    EXPECT_EQ(assets->FindPreviousDate("EXIFDATE", At(2009, 3, 1, 10).GetFileTime(), "", 0, nullptr, 0, &next),
              CDBS_NOT_FOUND);
    EXPECT_EQ(assets->SeekDateTag(At(2011, 1, 1).GetFileTime(), "EXIFDATE"), CDBS_NOT_FOUND);
    // An unknown tag has its own code, so it cannot be taken for a date that lies past the last
    // entry.
    EXPECT_EQ(assets->SeekDateTag(none, "NO_SUCH_TAG"), CDBS_TAG_NOT_FOUND);
}

// Under folderA the test builds "trip" with t.jpg, and in it "day1" with d.jpg and "day2" with
// d2.jpg. Each of these folders also has an asset row of its own in its parent, called its entry.
// Selections go through those entries, and the deletion must take them along with the files.
TEST_F(AssetQueriesTest, FolderEntriesSelectionsAndTreeDeletion) {
    CDBFolderTable* folders = m->GetFolderTable();
    int created = 0;
    int64_t trip = 0, day1 = 0;
    ASSERT_EQ(folders->GetOrCreateFolderPath(rootId, L"\\trip\\day1\\", 1, 0, created, day1, assets), CDBS_SUCCESS);
    ASSERT_EQ(folders->GetOrCreateFolderPath(rootId, L"\\trip\\", 1, 0, created, trip, assets), CDBS_SUCCESS);
    // The first call already made "trip" on its way to "day1", so this one only looks it up. The
    // asset table is passed because a new folder's entry is written there.
    EXPECT_EQ(created, 0);
    // Each new folder has one entry in its parent; looking it up again adds none.
    int64_t tripEntry = 0, dayEntry = 0;
    ASSERT_EQ(assets->FindAssetByName(folderA, L"trip", &tripEntry), CDBS_SUCCESS);
    ASSERT_EQ(assets->FindAssetByName(trip, L"day1", &dayEntry), CDBS_SUCCESS);
    int count = 0;
    ASSERT_EQ(assets->CountAssetsInFolder(folderA, &count), CDBS_SUCCESS);
    EXPECT_EQ(count, 1);  // "b" was made without the asset table: "trip" only

    // A folder name the parent has: refused, and no entry left behind.
    CDBFolderRec again;
    again.RootID = rootId;
    again.Name = L"day1";
    EXPECT_EQ(folders->AddChildFolderWithAsset(assets, trip, again), CDBS_ALREADY_EXISTS);
    ASSERT_EQ(assets->CountAssetsInFolder(trip, &count), CDBS_SUCCESS);
    EXPECT_EQ(count, 1);
    CDBFolderRec day2;
    day2.RootID = rootId;
    day2.Name = L"day2";
    ASSERT_EQ(folders->AddChildFolderWithAsset(assets, trip, day2), CDBS_SUCCESS);

    int64_t inTrip = 0, inDay = 0, inDay2 = 0, outside = 0;
    ASSERT_EQ(Add(L"t.jpg", &inTrip, trip), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"d.jpg", &inDay, day1), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"d2.jpg", &inDay2, day2.ID), CDBS_SUCCESS);
    ASSERT_EQ(Add(L"o.jpg", &outside), CDBS_SUCCESS);
    // The value, the keyword and the thumbnail give d.jpg rows in other tables. If the tree
    // deletion left one behind, the cross-table check at the end would count it.
    AddExifValue(inDay, L"Maker");
    AddKeyword(inDay, L"deep");
    CDBThumbnailRec thumb;
    thumb.AssetID = inDay;
    thumb.SetData("jpeg", 4);
    ASSERT_EQ(m->GetThumbTable(1)->AddRecord(thumb), CDBS_SUCCESS);

    // The entry of "day1" stands for its folder; the entry of "trip" for everything below.
    CDBIDVector expanded;
    CDBIDVector chosen;
    chosen.Add(dayEntry);
    chosen.Add(outside);
    ASSERT_EQ(assets->ExpandAssetIDs(chosen, expanded), CDBS_SUCCESS);
    // The entry stays in the result beside what it stands for: d.jpg is added, and no chosen ID is
    // dropped.
    EXPECT_EQ(AsSet(expanded), (std::set<int64_t>{dayEntry, outside, inDay}));
    int64_t all[] = {tripEntry};
    // The same vector is used again without clearing. The checks below need the call to replace
    // its contents, since the last result held o.jpg, which is not below "trip".
    ASSERT_EQ(assets->ExpandAssetIDArray(all, 1, expanded), CDBS_SUCCESS);
    std::set<int64_t> below = AsSet(expanded);
    EXPECT_EQ(below.size(), 6u);  // trip's entry, its two entries, t, d, d2
    EXPECT_TRUE(below.count(inDay) && below.count(inDay2) && below.count(inTrip) && !below.count(outside));

    // Deleting the tree takes its assets and the entry in the parent; nothing is left
    // that names a deleted folder or asset.
    TakeUpdateMasks();
    // With 0 as the last argument a folder that still holds something is refused as a whole, and
    // its assets stay. The 1 below deletes it with its contents.
    EXPECT_EQ(folders->DeleteFolderTreeWithAssets(assets, trip, 0), CDBS_IN_USE);
    EXPECT_EQ(assets->AssetExists(inDay), CDBS_SUCCESS);
    ASSERT_EQ(folders->DeleteFolderTreeWithAssets(assets, trip, 1), CDBS_SUCCESS);
    for (int64_t id : {tripEntry, dayEntry, inTrip, inDay, inDay2}) EXPECT_EQ(assets->AssetExists(id), CDBS_NOT_FOUND);
    EXPECT_EQ(assets->AssetExists(outside), CDBS_SUCCESS);
    EXPECT_EQ(folders->CheckIDExists(day1), CDBS_ID_NOT_FOUND);
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
    // The deletions were announced to every view.
    std::vector<int32_t> masks = TakeUpdateMasks();
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(masks.empty());
    EXPECT_EQ(masks.front() & CDBUpdateNotif::kEverything, CDBUpdateNotif::kEverything);
}

TEST_F(AssetQueriesTest, NotificationsCarryTheChangedDates) {
    TakeUpdateMasks();
    CDBAssetRec rec;
    Prepare(rec, folderA, L"dated.jpg");
    rec.FileCreated = At(2001, 1, 1);
    rec.ExifDate = At(2001, 1, 2);
    rec.ChangedMask[0] = AssetMask1::FileCreated | AssetMask1::ExifDate;
    ASSERT_EQ(assets->AddRecord(rec), CDBS_SUCCESS);
    // Two dates in one add give one notification with both bits, not one for each date.
    EXPECT_EQ(TakeUpdateMasks(), (std::vector<int32_t>{CDBUpdateNotif::kCreatedDate | CDBUpdateNotif::kExifDate}));
    CDBAssetRec edit;
    ASSERT_EQ(Read(rec.AssetID, edit), CDBS_SUCCESS);
    edit.Caption = L"no date changed";
    edit.ChangedMask[0] = AssetMask1::Caption;
    ASSERT_EQ(assets->EditRecord(edit), CDBS_SUCCESS);
    // The record was read back with its dates, but only Caption is marked as changed, so no date
    // notification follows.
    EXPECT_TRUE(TakeUpdateMasks().empty());
    edit.CatalogDate = At(2002, 2, 2);
    // The mask is assigned, not added to: the Caption bit from the last edit is gone, and
    // CatalogDate is the only change this update reports.
    edit.ChangedMask[0] = AssetMask1::CatalogDate;
    ASSERT_EQ(assets->UpdateRecord(edit, 0), CDBS_SUCCESS);
    EXPECT_EQ(TakeUpdateMasks(), (std::vector<int32_t>{CDBUpdateNotif::kCatalogDate}));
    // A batch collects its changes into one notification at its end.
    ASSERT_EQ(conn.GetCore().StartOptimization(CDBConnectionCore::kBatchAssets), CDBS_SUCCESS);
    ASSERT_EQ(assets->DeleteAsset(rec.AssetID, 1), CDBS_SUCCESS);
    // The delete has succeeded, but inside the batch nothing is announced yet. The one mask after
    // EndOptimization is kEverything, because a deletion can touch any view.
    EXPECT_TRUE(TakeUpdateMasks().empty());
    ASSERT_EQ(conn.GetCore().EndOptimization(), CDBS_SUCCESS);
    EXPECT_EQ(TakeUpdateMasks(), (std::vector<int32_t>{CDBUpdateNotif::kEverything}));
}

// A name is resolved in two steps: its extension gives a number through the map, and that number
// is looked up as the Key of an item in list 1, whose ID is the result. photo.jpg gives JPG, then
// 9001, then item.ID.
TEST_F(AssetQueriesTest, ImageTypeOfAName) {
    int64_t type = -1;
    // The type starts at -1, so the 0 expected below shows that the call writes its result even
    // without a map.
    EXPECT_EQ(assets->GetImageTypeForName(L"photo.jpg", type), CDBS_SUCCESS);  // no map
    EXPECT_EQ(type, 0);
    CDBLookupListItemRec item;
    item.ListID = 1;
    item.Key = "9001";
    item.Value = L"Test image type";
    ASSERT_EQ(m->GetLookupListItemTable()->AddRecord(0, item), CDBS_SUCCESS);
    const CDBAssetTable::ImageTypeMap map = {{L"JPG", 9001}, {L"TIF", 9002}, {L"RAW", 0}};
    // The table is given the address of a local map, so the map is cleared at the end of the test
    // while it still exists.
    assets->SetImageTypeMap(&map);
    struct Case {
        const wchar_t* name;
        int result;
        int64_t type;
    } cases[] = {
        {L"photo.JPG", CDBS_SUCCESS, item.ID}, {L"photo.jpg", CDBS_SUCCESS, item.ID},
        {L"noextension", CDBS_SUCCESS, 0},     {L"trailing.", CDBS_SUCCESS, 0},
        {L"a.raw", CDBS_SUCCESS, 0},           {L"a.png", CDBS_SUCCESS, 0},
        {L"a.tif", CDBS_NOT_FOUND, 0},  // a number no item of list 1 has
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assets->GetImageTypeForName(c.name, type), c.result) << c.name;
        // The variable still holds the result of the case before, so noextension after photo.jpg
        // also shows that the old ID is overwritten with 0. The failing a.tif has to write 0 as
        // well.
        EXPECT_EQ(type, c.type) << c.name;
    }
    assets->ClearImageTypeMap();
}

// Another catalog's assets and thumbnails merged in: a new asset comes with its values,
// an existing one takes the other's values, and a thumbnail of an asset without
// counterpart stays out.
TEST_F(AssetQueriesTest, MergeOfAnotherCatalog) {
    namespace fs = std::filesystem;
    const std::wstring otherPath = (folder / "other").wstring();
    fs::create_directories(folder / "other");
    CDBConnection maker;
    ASSERT_EQ(maker.CreateCatalog(otherPath.c_str(), 0, 0), CDBS_SUCCESS);
    CDBConnection other;
    // Both catalogs are open at once. Their IDs are independent, so folders, file types, fields
    // and assets of the other one must be translated before they mean anything here.
    ASSERT_EQ(other.Connect(otherPath.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* om = other.GetCore().GetTableManager();
    CDBAssetTable* source = om->GetAssetTable();
    CDBFolderRootRec r;
    r.Name = L"/";
    r.RootType = L"Local";
    r.DiscID = L"1";
    int64_t sourceFolder = 0;
    ASSERT_EQ(om->GetFolderRootTable()->AddRootWithFolder(om->GetFolderTable(), &r, &sourceFolder), CDBS_SUCCESS);
    CDBFileTypeRec type;
    type.Name = L"JPEG test";
    type.ExtensionList = L"jpg";
    ASSERT_EQ(om->GetFileTypeTable()->AddRecord(type), CDBS_SUCCESS);
    CDBFieldSetFieldRec make;
    ASSERT_EQ(om->GetFieldSetFieldTable()->GetFieldByClientID(54, make), CDBS_SUCCESS);
    // Adds one asset to the other catalog with a caption, develop settings and an AssetExif value
    // under that catalog's own field ID. The used flag is set on both assets, which lets the
    // checks below tell an added row from a merged one.
    auto addSource = [&](const wchar_t* name, const wchar_t* maker, const wchar_t* rpp) {
        CDBAssetRec rec;
        rec.FolderID = sourceFolder;
        rec.FileTypeID = type.ID;
        rec.Name = name;
        rec.Caption = L"from the other catalog";
        rec.DevelopSettings = rpp;
        rec.DevelopSettingsUsed = kDBYes;
        rec.ChangedMask[0] = AssetMask1::Caption;
        rec.ChangedMask[1] = AssetMask2::DevelopSettings | AssetMask2::DevelopSettingsUsed;
        EXPECT_EQ(source->AddRecord(rec), CDBS_SUCCESS);
        CDBFieldValueMemo memo(make.ID);
        memo.SetValue(maker);
        CDBIDVector multi;
        EXPECT_EQ(source->GetSubTable("AssetExif")->WriteValue(rec.AssetID, memo, &multi, make), CDBS_SUCCESS);
        return rec.AssetID;
    };
    const int64_t sourceNew = addSource(L"new.jpg", L"NewMaker", L"");
    const int64_t sourceOld = addSource(L"old.jpg", L"MergedMaker", L"same");
    int64_t existing = 0;
    CDBAssetRec mine;
    Prepare(mine, folderA, L"old.jpg");
    // The same settings as in the source's old.jpg except for case, which must count as equal in
    // the merge.
    mine.DevelopSettings = L"SAME";
    mine.DevelopSettingsUsed = kDBYes;
    mine.ChangedMask[1] = AssetMask2::DevelopSettings | AssetMask2::DevelopSettingsUsed;
    ASSERT_EQ(assets->AddRecord(mine), CDBS_SUCCESS);
    existing = mine.AssetID;
    AddExifValue(existing, L"OldMaker");
    // The maps the folder and file-type imports leave.
    m->GetFolderTable()->GetIDMap()[sourceFolder] = folderA;
    // Keys are the source's IDs, values the ones in this catalog. Without these entries the import
    // could not tell that the source's folder is folderA, and so could not find old.jpg by folder
    // and name.
    m->GetFileTypeTable()->GetIDMap()[type.ID] = fileType;

    int found = -1;
    int64_t sourceId = 0, existingId = 0, newId = 0;
    // Called for more than its result: it places the source table on the row, and the import calls
    // read the row the source stands on.
    ASSERT_EQ(source->AssetExists(sourceNew), CDBS_SUCCESS);
    ASSERT_EQ(assets->FindImportMatch(source, &found, &sourceId, &existingId), CDBS_SUCCESS);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(sourceId, sourceNew);
    ASSERT_EQ(assets->AddImportedRecord(source, &newId, 0), CDBS_SUCCESS);
    ASSERT_EQ(source->AssetExists(sourceOld), CDBS_SUCCESS);
    ASSERT_EQ(assets->FindImportMatch(source, &found, &sourceId, &existingId), CDBS_SUCCESS);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(existingId, existing);
    // Places the source on old.jpg again, so the merge reads that row whatever the match search
    // did to the position.
    ASSERT_EQ(source->AssetExists(sourceOld), CDBS_SUCCESS);
    ASSERT_EQ(assets->MergeImportedRecord(source, existing, 0), CDBS_SUCCESS);

    // Definition 54 as this catalog knows it. The value was written under the source's field ID
    // and must be found here under this one.
    CDBFieldSetFieldRec myMake = Definition(54);
    CDBIDVector ids;
    ids.Add(myMake.ID);
    for (auto [id, maker, caption] : {std::tuple{newId, L"NewMaker", L"from the other catalog"},
                                      std::tuple{existing, L"MergedMaker", L"from the other catalog"}}) {
        CDBAssetRec back;
        ASSERT_EQ(assets->GetAssetWithFieldValues(id, kEverything, kAllSecond, ids, back, 1), CDBS_SUCCESS);
        EXPECT_EQ(back.FolderID, folderA);
        EXPECT_EQ(back.FileTypeID, fileType);
        EXPECT_EQ(back.Caption, caption);
        auto* value = static_cast<CDBFieldValueMemo*>(back.FieldValues->Find(myMake.ID));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetValue(), maker);
        if (id == newId) {
            // The source row had the used flag set, so the No shows that the import resets it and
            // does not copy it.
            EXPECT_EQ(back.DevelopSettingsUsed, kDBNo);  // an added asset starts unprocessed
        } else {
            // The upper-case text is this catalog's own. The source's lower-case "same" was not
            // written over it, although caption and maker were replaced.
            EXPECT_EQ(back.DevelopSettings, L"SAME");  // equal settings keep the existing state
        }
    }
    // The word occurs only in the imported caption, so finding the asset by it shows that the
    // import also fills the word index.
    EXPECT_TRUE(AssetsForWord(L"other").count(newId));

    // Thumbnails follow their assets through the asset map.
    assets->GetIDMap()[sourceNew] = newId;
    // 777 gets no entry, so its thumbnail has no asset to go to. These two entries decide which
    // thumbnails can be imported.
    assets->GetIDMap()[sourceOld] = existing;
    for (int64_t a : {sourceNew, sourceOld, int64_t(777)}) {
        CDBThumbnailRec t;
        t.AssetID = a;
        t.Width = 120;
        t.SetData("other", 5);
        ASSERT_EQ(om->GetThumbTable(1)->AddRecord(t), CDBS_SUCCESS);
    }
    // Gives old.jpg a thumbnail beforehand, so that its import must merge while that of new.jpg
    // must add. The other width and data show afterwards which one survived.
    CDBThumbnailRec oldThumb;
    oldThumb.AssetID = existing;
    oldThumb.Width = 50;
    oldThumb.SetData("mine", 4);
    ASSERT_EQ(m->GetThumbTable(1)->AddRecord(oldThumb), CDBS_SUCCESS);
    CDBThumbTable* sourceThumbs = om->GetThumbTable(1);
    CDBThumbTable* thumbs = m->GetThumbTable(1);
    for (int64_t a : {sourceNew, sourceOld, int64_t(777)}) {
        CDBThumbnailRec t;
        ASSERT_EQ(sourceThumbs->GetRecordByAsset(a, t), CDBS_SUCCESS);  // the source stands on it
        int r = thumbs->FindImportMatch(sourceThumbs, &found, &sourceId, &existingId);
        if (a == 777) {
            // No counterpart is a result of its own and not "not found, so add": the loop moves on
            // before anything is written for 777.
            EXPECT_EQ(r, CDBS_NO_COUNTERPART);
            continue;
        }
        ASSERT_EQ(r, CDBS_SUCCESS);
        EXPECT_EQ(found, a == sourceOld ? 1 : 0);
        int64_t thumbId = 0;
        if (found) {
            ASSERT_EQ(thumbs->MergeImportedRecord(sourceThumbs, existingId, 0), CDBS_SUCCESS);
        } else {
            ASSERT_EQ(thumbs->AddImportedRecord(sourceThumbs, &thumbId, 0), CDBS_SUCCESS);
        }
    }
    for (int64_t a : {newId, existing}) {
        CDBThumbnailRec t;
        ASSERT_EQ(thumbs->GetRecordByAsset(a, t), CDBS_SUCCESS);
        // The length is passed along because the stored data has no terminating zero.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.GetData()), t.GetDataSize()), "other");
        EXPECT_EQ(t.Width, 120);
    }
    // A thumbnail brought in for 777 would name an asset that is not here, and this count would no
    // longer be 0.
    int orphans = -1;
    ASSERT_EQ(assets->CheckCrossTableRules(0, &orphans), CDBS_SUCCESS);
    EXPECT_EQ(orphans, 0);
}

}  // namespace
}  // namespace
}  // namespace AssetQueriesTest_cpp
