/*
 * Tests CAssetStore, the layer that turns catalog status codes into results, reports database
 * crashes, skips pointless requests and tells listeners which assets a change touched. FakeCatalog
 * takes the database's place: it holds rows, counts requests by name, and Script makes a named
 * request return a chosen status. The usual pattern is to seed the fake, call the store, then
 * check the result together with the request count, the last filter or the last notification.
 * Several tests are one long sequence in which later expectations rest on earlier changes. The
 * folder and query tests reach the store through a CDataManager and use real files.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/DataManagerHooks.h"
#include "FakeCatalog.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"

namespace AssetStoreTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Holds the last message passed to the hook and how many there were.
struct Shown {
    int count = 0;
    int32_t id = -1;
    std::wstring text;
};
// The hook's lambda captures nothing, so what it sees has to be recorded in a global.
Shown g_shown;

// Starts counting from zero and replaces the whole set of hooks; those not named here stay empty.
void InstallMessageHook() {
    g_shown = {};
    DataManagerHooks hooks{};
    hooks.ShowMessage = [](int32_t id, const std::wstring& text) {
        ++g_shown.count;
        g_shown.id = id;
        g_shown.text = text;
    };
    SetDataManagerHooks(hooks);
}

}  // namespace

TEST(AssetStore, StatusTable) {
    FakeCatalog catalog;
    CAssetStore store(catalog, nullptr, L"/cat/a");
    const int64_t asset = catalog.AddAssetRecord(L"/p", L"a.jpg");

    // 513 is true, 512 (or anything else) false.
    CDBAssetRec record;
    EXPECT_TRUE(store.GetAssetInfo(asset, record));
    // A scripted status stays in force for later calls, so the 512 meets the rename below as well
    // as this read.
    catalog.Script("GetAssetInfo", 512);
    EXPECT_FALSE(store.GetAssetInfo(asset, record));
    // Renaming reads the record first and gives up when that fails, which is why no EditAsset is
    // counted.
    EXPECT_FALSE(store.RenameAsset(asset, L"b.jpg"));
    EXPECT_EQ(catalog.Count("EditAsset"), 0);  // nothing edited without the record

    // 1513: a database crash is reported with the file name, and the asset is not found.
    InstallMessageHook();
    int64_t id = 0;
    // Preset to neither 0 nor 1, so the checks prove that the call writes it.
    int32_t found = 7;
    EXPECT_EQ(store.GetAssetID(1, L"a.jpg", 0, id, found), 513);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(id, asset);
    catalog.Script("GetAssetID", 1513);
    EXPECT_EQ(store.GetAssetID(1, L"a.jpg", 0, id, found), 1513);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(g_shown.count, 1);
    EXPECT_EQ(g_shown.id, kMessagePlainText);
    EXPECT_EQ(g_shown.text, L"Database crash\nError code: COMErrUnknown\nCall: GetAssetID\nFilename: a.jpg\n");
    catalog.Script("GetAssetID", 512);
    EXPECT_EQ(store.GetAssetID(1, L"a.jpg", 0, id, found), 512);
    EXPECT_EQ(g_shown.count, 1);  // only the crash is shown

    // From a browse thread the crash is only logged: no window from a worker.
    catalog.Script("GetAssetID", 1513);
    // The library is set up before the worker attaches itself, and shut down only after the worker
    // has been joined.
    ThreadLib::Init(0);
    std::thread([&] {
        ThreadLib::AttachCurrentThread();
        // The name marks this as a browse thread, so it must be set before the store is called.
        ThreadLib::SetThreadName(ThreadLib::GetCurrentThreadId(), L"BrowserThreadFunc");
        int32_t workerFound = 9;
        int64_t workerID = 0;
        store.GetAssetID(1, L"a.jpg", 0, workerID, workerFound);
        EXPECT_EQ(workerFound, 0);
    }).join();
    ThreadLib::Shutdown();
    EXPECT_EQ(g_shown.count, 1);
    // The hooks outlive this test, so they are emptied to keep later tests from reporting into
    // g_shown.
    SetDataManagerHooks(DataManagerHooks{});

    // 1047 is accepted by the backup; another status is not.
    EXPECT_TRUE(store.BackupCatalog(L"/b"));
    catalog.Script("BackupCatalog", 1047);
    EXPECT_TRUE(store.BackupCatalog(L"/b"));
    catalog.Script("BackupCatalog", 1046);
    EXPECT_FALSE(store.BackupCatalog(L"/b"));

    // 1025 from AddFieldSetFields: the definition's field list is read back and linked.
    std::vector<CDBFieldSetFieldRec> fields(1);
    int64_t defn = 0;
    catalog.Script("AddFieldSetFields", 1025);
    EXPECT_EQ(store.GetOrCreateFieldSet(12, fields, defn), 513);
    EXPECT_NE(defn, 0);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].ID, 7001);
    EXPECT_EQ(catalog.Count("AddFieldToFieldDefn"), 2);
    catalog.Script("GetFieldSetFieldList", 512);
    EXPECT_EQ(store.GetFieldSetFieldList(defn, fields), 512);
    EXPECT_TRUE(fields.empty());  // a failed read leaves no list

    // 618: a second hold of a kind that is held is refused; 614/619 when closing.
    EXPECT_TRUE(store.LockCatalog());
    EXPECT_EQ(store.GetBoundHold(), kHoldFirst);
    EXPECT_FALSE(store.LockCatalog());
    EXPECT_FALSE(store.LockCatalogWithMode(1));  // the second kind wants no hold at all
    EXPECT_TRUE(store.UnlockCatalog());
    // A bound hold of 0 means that the store holds nothing, which is what the second kind of lock
    // needs in order to succeed next.
    EXPECT_EQ(store.GetBoundHold(), 0);
    EXPECT_TRUE(store.LockCatalogWithMode(1));
    EXPECT_FALSE(store.LockCatalogWithMode(1));
    EXPECT_TRUE(store.CloseConnections());
    EXPECT_FALSE(store.CloseConnections());  // 614: the pool holds nothing for the catalog
    catalog.Script("DropConnections", 619);
    EXPECT_FALSE(store.CloseConnections());
}

TEST(AssetStore, LookupListZeroAndThumbnails) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    // Filled in advance, so the check below proves that the list is emptied and not merely left
    // empty.
    std::vector<CDBLookupListItemRec> items(3);
    EXPECT_TRUE(store.GetLookupListItems(0, items));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(catalog.Count("GetLookupListItemList"), 0);

    bool exists = true;
    // An asset ID of 0 is answered without a request, and with status 0 instead of one of the
    // catalog's codes.
    EXPECT_EQ(store.DoesThumbnailExist(0, exists), 0);
    EXPECT_EQ(catalog.Count("DoesThumbnailExist"), 0);
    EXPECT_FALSE(store.DeleteThumbnails(0));

    // Only a small thumbnail: it still goes.
    CDBThumbnailRec small;
    small.AssetID = 5;
    small.ThumbDefnID = 1;
    // The large definition has no entry, so deleting has to go on after the first miss to reach
    // this one.
    catalog.SetThumbnailInfo(small);
    EXPECT_EQ(store.DoesThumbnailExist(5, exists), 513);
    EXPECT_TRUE(exists);
    EXPECT_TRUE(store.DeleteThumbnails(5));
    EXPECT_TRUE(catalog.thumbnails.empty());
    EXPECT_EQ(catalog.Count("GetThumbnailInfo"), 2);  // large first, then small

    // A found thumbnail that cannot be deleted fails the call.
    catalog.SetThumbnailInfo(small);
    catalog.Script("DeleteThumbnail", 1015);
    EXPECT_FALSE(store.DeleteThumbnails(5));
}

// One scale serves both sides: the smaller of box width by width and box height by height, and
// never more than 1. For 160x120 in 80x80 the ratios are 0.5 and 0.67, so 0.5 gives 80x60. For 5x3
// in 3x3 the scale is 0.6, so the height of 1.8 becomes 2. A side never drops below 1, so even a
// very flat picture keeps a height.
TEST(AssetStore, FittedThumbnailScale) {
    const struct {
        int32_t w, h, boxW, boxH, outW, outH;
    } cases[] = {
        {160, 120, 320, 240, 160, 120},  // scale above 1: unchanged
        {160, 120, 160, 120, 160, 120},  // exactly 1
        {160, 120, 80, 80, 80, 60},      // width decides
        {120, 160, 80, 80, 60, 80},      // height decides
        {1000, 3, 100, 100, 100, 1},     // rounds to 0.3, kept at 1
        {3, 2, 2, 2, 2, 1},              // 1.33 rounds down
        {5, 3, 3, 3, 3, 2},              // 1.8 rounds up
    };
    for (const auto& c : cases) {
        int32_t w = 0, h = 0;
        CAssetStore::FitThumbnailSize(c.w, c.h, c.boxW, c.boxH, w, h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    }
}

TEST(AssetStore, FileTypesByExtensionAndMerge) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    const int64_t jpeg = catalog.AddFileTypeRecord(L"JPEG", L"JPG,JPEG,JPE");
    const int64_t star = catalog.AddFileTypeRecord(L"Odd", L"A*B");
    // Case does not count, but the extension must equal one whole entry of the list. "PG" and "jp"
    // are only parts of an entry, and "JPG,JPEG" is a piece of the list spanning two entries; all
    // three find nothing.
    const struct {
        std::wstring extension;
        int64_t id;
    } lookups[] = {{L"jpg", jpeg}, {L"JPEG", jpeg}, {L"PG", 0}, {L"jp", 0}, {L"", 0}, {L"JPG,JPEG", 0},
                   {L"a*b", star}, {L"*", 0}};
    for (const auto& c : lookups) EXPECT_EQ(store.FindFileTypeByExtension(c.extension), c.id) << c.extension;
    // This is the pattern of the last lookup, "*". The outer stars search anywhere in the list,
    // while the quoted one stands for itself; unquoted it would match every type.
    EXPECT_EQ(catalog.patterns.back(), L"*\\**");  // the pattern character is quoted

    // An older catalog's types named after their extensions: the first is renamed, the
    // second with the same extensions becomes a duplicate.
    FakeCatalog old;
    CAssetStore merging(old);
    const int64_t first = old.AddFileTypeRecord(L"TIF,TIFF Files", L"TIF,TIFF");
    const int64_t second = old.AddFileTypeRecord(L"TIFF Files", L"TIFF");
    const int64_t keep = old.AddFileTypeRecord(L"PNG", L"PNG");  // not named after its list
    CAssetStore::FileTypeMerge merge;
    // The result is 2 here, where older types are taken over, 1 below where the name already
    // exists, and 0 where no type fits.
    EXPECT_EQ(merging.MergeFileType(L"TIFF Image", L"TIF,TIFF", merge), 2);
    // Both types count as changed, but only the first record is edited. The second is merely
    // listed as a duplicate, so acting on it is left to the caller.
    EXPECT_EQ(merge.changed, (std::vector<int64_t>{first, second}));
    EXPECT_EQ(merge.duplicates, (std::vector<int64_t>{second}));
    ASSERT_EQ(old.Count("EditFileType"), 1);
    EXPECT_EQ(old.fileTypes[0].Name, L"TIFF Image");
    EXPECT_EQ(old.fileTypes[0].ExtensionList, L"TIF,TIFF");
    EXPECT_EQ(merging.MergeFileType(L"TIFF Image", L"TIF", merge), 1);  // the name exists now
    EXPECT_EQ(merging.MergeFileType(L"PNG", L"PNG", merge), 1);
    // A type with this extension exists, but it is called plain "PNG" and not after its extensions
    // in the older way, so it is not taken over.
    EXPECT_EQ(merging.MergeFileType(L"Portable", L"PNG", merge), 0);
    // Four calls share one read of the list, so the later ones had to find the renamed "TIFF
    // Image" without asking the catalog again.
    EXPECT_EQ(old.Count("GetFileTypeList"), 1);  // read once per run
    (void)keep;
}

TEST(AssetStore, DateFilterTable) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    // Emptied first, so the folder type's ID can only come from the one row added below.
    catalog.assetTypes = {};
    // The type IDs are learnt from the catalog's asset types.
    for (const wchar_t* name : {L"Folder"}) {
        CDBAssetTypeRec type;
        type.ID = 4;
        type.Name = name;
        catalog.assetTypes.push_back(type);
    }
    std::vector<CDBAssetTypeRec> types;
    // The type IDs are picked up as a side effect of reading the list, so this call has to come
    // before GetFolderTypeID.
    ASSERT_TRUE(store.GetAssetTypeList(types));
    EXPECT_EQ(store.GetFolderTypeID(), 4);

    // The flag alone asks for images and media, whatever the filter holds. Otherwise the filter
    // decides, and folders add a type only next to something else: folders with images send two
    // types, folders alone send nothing. An empty type list in a request that was sent means no
    // restriction.
    const struct {
        bool flag;
        DateQueryFilter filter;
        bool sent;
        size_t types;
    } cases[] = {
        {true, {}, true, 2},                                      // images and media
        {false, {.archives = true}, true, 1},                     // archives alone run
        {false, {}, false, 0},                                    // nothing asked
        {false, {.folders = true}, false, 0},                     // folders alone count nothing
        {false, {.folders = true, .images = true}, true, 2},
        {false, {.all = true}, true, 0},                          // every type
        {false, {.images = true, .media = true}, true, 2},
    };
    for (const auto& c : cases) {
        catalog.ResetCounts();
        // Preset to -1, so the zeros expected without a request must have been written by the
        // store.
        int64_t assets = -1, dates = -1;
        EXPECT_TRUE(store.GetDateCount(c.flag, c.filter, assets, dates));
        EXPECT_EQ(catalog.Count("GetDateCount"), c.sent ? 1 : 0);
        if (!c.sent) {
            EXPECT_EQ(assets, 0);
            EXPECT_EQ(dates, 0);
        } else {
            // Checked only after a request, since without one the fake has no filter from this
            // case.
            EXPECT_EQ(catalog.lastDateFilter.assetTypes.size(), c.types);
        }
    }
}

// The calendar's grouped count names its own field and unit; the type filter is the totals
// form's, and a filter that lets nothing through asks nothing.
TEST(AssetStore, GroupedDateCountTakesTheCallersFieldAndUnit) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    // The third value is the weekday, so these are 28 February at 23:00 and 29 February at 1:00
    // and 1:30. By day and by hour that makes groups of 1 and 2, while by month and by year all
    // three fall together.
    catalog.AddDatedAsset(0, CDBTimestamp(SYSTEMTIME{2008, 2, 0, 28, 23, 0, 0, 0}));
    catalog.AddDatedAsset(0, CDBTimestamp(SYSTEMTIME{2008, 2, 0, 29, 1, 0, 0, 0}));
    catalog.AddDatedAsset(0, CDBTimestamp(SYSTEMTIME{2008, 2, 0, 29, 1, 30, 0, 0}));
    // A default timestamp used for both ends leaves the date range open.
    const CDBTimestamp open;
    const struct {
        const char* name;
        int64_t field;
        bool imagesAndMedia;
        DateQueryFilter filter;
        // Units run from 0 for years through months and days to 3 for hours; 4 is refused before
        // any request is made.
        int32_t unit;
        bool ok;
        int requests;
        std::vector<int> groups;  // the counts per group
    } cases[] = {
        {"by day", 9076, true, {}, 2, true, 1, {1, 2}},
        {"by hour", 9076, false, {.images = true}, 3, true, 1, {1, 2}},
        {"by month", 9076, false, {.all = true}, 1, true, 1, {3}},
        {"by year", 9076, true, {}, 0, true, 1, {3}},
        {"no type passes", 9076, false, {.folders = true}, 2, true, 0, {}},
        {"no field", 0, true, {}, 2, false, 0, {}},
        {"a unit past hours", 9076, true, {}, 4, false, 0, {}},
    };
    for (const auto& c : cases) {
        catalog.ResetCounts();
        // Three records go in for every case, so even the refused calls must empty the list to
        // match their empty groups.
        std::vector<CDBDateCountRec> records(3);  // replaced, never appended to
        EXPECT_EQ(store.GetDateCount(c.field, c.imagesAndMedia, open, open, c.unit, c.filter, records), c.ok) << c.name;
        EXPECT_EQ(catalog.Count("GetDateCountByUnit"), c.requests) << c.name;
        std::vector<int> groups;
        // Each record carries the IDs of its assets, so the size of that list is the count of the
        // group.
        for (const CDBDateCountRec& record : records) groups.push_back(record.AssetIDs.GetCount());
        EXPECT_EQ(groups, c.groups) << c.name;
        if (c.requests) {
            // Cases without a request have no filter of their own to compare.
            EXPECT_EQ(catalog.lastDateFilter.dateField, c.field) << c.name;
        }
    }
}

// A day's calendar picture is looked for among the images and media files dated by the
// caller's field; a day without one leaves the record asking for a thumbnail.
TEST(AssetStore, CalendarPictureOfADayTakesTheFieldAndImageAndMediaTypes) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    const int64_t morning = catalog.AddDatedAsset(0, CDBTimestamp(SYSTEMTIME{2008, 2, 0, 29, 9, 0, 0, 0}));
    const struct {
        const char* name;
        SYSTEMTIME day;
        int64_t field;
        bool ok;
        int64_t picture;
    } cases[] = {
        {"the leap day's asset", {2008, 2, 0, 29, 0, 0, 0, 0}, 9076, true, morning},
        {"a day without assets", {2008, 3, 0, 1, 0, 0, 0, 0}, 9076, true, 0},
        {"no field", {2008, 2, 0, 29, 0, 0, 0, 0}, 0, false, 0},
    };
    for (const auto& c : cases) {
        CDBDateInfoRec record;
        record.Date = CDBDate(CDBTimestamp(c.day));
        // Any nonzero value will do here: it has to give way both to a found asset and to 0 when
        // there is none.
        record.ThumbAssetID = 77;  // replaced
        EXPECT_EQ(store.FillCalendarThumbnail(record, c.field), c.ok) << c.name;
        EXPECT_EQ(record.ThumbAssetID, c.picture) << c.name;
        EXPECT_EQ(record.NeedsThumbnail, c.picture == 0) << c.name;
        // This holds for the case without a field too. The filter still reached the catalog there,
        // so the refusal comes from the catalog's answer and not from a check made beforehand.
        EXPECT_EQ(catalog.lastDateFilter.dateField, c.field) << c.name;
        EXPECT_EQ(catalog.lastDateFilter.assetTypes.size(), 2u) << c.name;  // images and media
    }
}

TEST(AssetStore, CategoryChangesNotifyTheirAssets) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    // Trips holds Alps, which gets Zermatt as a child below. Assets a and b start in Alps and c in
    // Trips, and the expected lists further down follow from the memberships as they change.
    const int64_t trips = catalog.AddCategoryRecord(0, L"Trips", 1);
    const int64_t alps = catalog.AddCategoryRecord(trips, L"Alps", 1);
    const int64_t a = catalog.AddAssetRecord(L"/p", L"a.jpg", {alps});
    const int64_t b = catalog.AddAssetRecord(L"/p", L"b.jpg", {alps});
    const int64_t c = catalog.AddAssetRecord(L"/p", L"c.jpg", {trips});

    int64_t id = 0;
    EXPECT_TRUE(store.AddCategory(1, alps, L"Zermatt", id));
    EXPECT_EQ(catalog.categories[id].ParentID, alps);
    catalog.Script("AddCategory", 512);
    // Preset to 5 to show that a failed add resets the ID to 0.
    int64_t none = 5;
    EXPECT_FALSE(store.AddCategory(1, alps, L"x", none));
    EXPECT_EQ(none, 0);

    using Ids = std::vector<int64_t>;
    // Gives the most recent notification, or an empty list when there has been none, so a check
    // fails cleanly instead of reading from an empty container.
    const auto last = [&] { return catalog.notifications.empty() ? Ids{} : catalog.notifications.back(); };
    EXPECT_TRUE(store.AddAssetsToCategory(id, {c}, false));
    EXPECT_EQ(last(), Ids{c});
    const size_t before = catalog.notifications.size();
    // The flag silences only the message. The membership is still made, and a shows up among
    // Zermatt's assets when that category is merged.
    EXPECT_TRUE(store.AddAssetsToCategory(id, {a}, true));  // told not to notify
    EXPECT_EQ(catalog.notifications.size(), before);

    CCategory alpsCategory(catalog.categories[alps]);
    alpsCategory.SetName(L"Alpen");
    // Only direct members are told. By now c is in Zermatt, below Alps, and yet it is not in the
    // list.
    EXPECT_TRUE(store.EditCategory(alpsCategory, true));
    EXPECT_EQ(last(), (Ids{a, b}));
    EXPECT_EQ(catalog.categories[alps].Name, L"Alpen");

    EXPECT_TRUE(store.RemoveAssetsFromCategory(alps, {b}));
    EXPECT_EQ(last(), Ids{b});
    // Zermatt holds c and a from the two adds above. They have to be collected before the merge,
    // because afterwards the category no longer has members to ask for.
    EXPECT_TRUE(store.MergeCategories(id, trips));  // the merged category's assets, before the merge
    EXPECT_EQ(last(), (Ids{a, c}));
    // Alps is down to a, since b was removed above.
    EXPECT_TRUE(store.DeleteCategory(alps, 1));
    EXPECT_EQ(last(), Ids{a});
    // After the merge Trips holds both a and c, so both are told when the root goes.
    EXPECT_TRUE(store.DeleteCategoryRoot(1));  // the root's top category
    EXPECT_EQ(last(), (Ids{a, c}));
    EXPECT_TRUE(catalog.categories.empty());
}

TEST(AssetStore, RequestPassThroughs) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    const int64_t a = catalog.AddAssetRecord(L"/p", L"a.jpg");
    const int64_t b = catalog.AddAssetRecord(L"/p", L"b.jpg");
    const int64_t c = catalog.AddAssetRecord(L"/p", L"c.jpg");
    using Ids = std::vector<int64_t>;

    // Each request answers through its own name: true on 513, false on any other status.
    CDBAssetRec record;
    // The scan takes pointers, so the record has to outlive the calls; the check on the scans
    // below compares this very address.
    std::vector<CDBAssetRec*> records{&record};
    std::map<int32_t, int32_t> ratings;
    AssetRecordList assets;
    std::vector<ThumbnailSizeItem> sizes;
    CDBFolderRec folder;
    CollectionClass<CDBLookupListItemRec> items;
    CDBDateInfoRec date;
    int32_t status1 = 0, status2 = 0;
    std::vector<CDBJoinCategoryAssetRec> joins;
    std::vector<std::wstring> texts;
    // The string is the name under which the fake counts and scripts the request, and it may
    // differ from the store's method: GetAssetsOfSource goes out as GetAssetList, and the short
    // form of GetFolderInfo as GetFolderInfoByPath.
    const std::vector<std::pair<std::string, std::function<bool()>>> requests = {
        {"GetScanInfo", [&] { return store.GetScanInfo(records, {}); }},
        {"GetRatingStatusList", [&] { return store.GetRatingStatusList({a}, ratings); }},
        {"GetOfflineEditList", [&] { return store.GetOfflineEditList(true, 0, 0, {}, assets); }},
        {"GetThumbnailSizes", [&] { return store.GetThumbnailSizes(sizes); }},
        {"GetFolderInfoByPath", [&] { return store.GetFolderInfo(1, L"/x", folder); }},
        {"GetLookupListItemsOf", [&] { return store.GetLookupListItemsOf(9, items); }},
        {"FillCalendarThumbnail", [&] { return store.FillCalendarThumbnail(date, 0); }},
        {"GetCategoryStatusList", [&] { return store.GetCategoryStatusList(0, {a}, status1, status2); }},
        {"GetCategoryAssetJoinList", [&] { return store.GetCategoryAssetJoinList(1, true, joins); }},
        {"GetAutoCategoryItems", [&] { return store.GetAutoCategoryItems(5, texts); }},
        {"GetAssetList", [&] { return store.GetAssetsOfSource(1, {}, assets); }},
    };
    for (const auto& [name, call] : requests) {
        SCOPED_TRACE(name);
        for (int32_t status : {513, 512, 1017}) {
            catalog.Script(name, status);
            EXPECT_EQ(call(), status == 513);
        }
        // Status 0 takes the script away again, so the checks further down get the fake's own
        // answers. Three calls must have made exactly three requests, which shows that none was
        // skipped or sent twice.
        catalog.Script(name, 0);
        EXPECT_EQ(catalog.Count(name), 3);
    }

    // The switches of a scan reach the catalog with the records.
    ScanInfoRequest scan;
    scan.word1 = 0x2000000;
    scan.thumbnailWidth = 160;
    scan.autoRotate = true;
    catalog.scans.clear();
    ASSERT_TRUE(store.GetScanInfo(records, scan));
    ASSERT_EQ(catalog.scans.size(), 1u);
    EXPECT_EQ(catalog.scans[0].first, &record);
    EXPECT_EQ(catalog.scans[0].second.word1, 0x2000000u);
    EXPECT_EQ(catalog.scans[0].second.thumbnailWidth, 160u);
    EXPECT_TRUE(catalog.scans[0].second.autoRotate);

    // Ratings: 2 for a rating every asset carries, 1 for some; an unknown asset fails.
    catalog.ratings = {{a, 3}, {b, 3}, {c, 4}};
    ratings.clear();
    EXPECT_TRUE(store.GetRatingStatusList({a, b}, ratings));
    EXPECT_EQ(ratings, (std::map<int32_t, int32_t>{{3, 2}}));
    ratings.clear();
    EXPECT_TRUE(store.GetRatingStatusList({a, b, c}, ratings));
    EXPECT_EQ(ratings, (std::map<int32_t, int32_t>{{3, 1}, {4, 1}}));
    EXPECT_FALSE(store.GetRatingStatusList({a, 999}, ratings));

    catalog.offlineEdited = {b};
    assets.clear();
    ASSERT_TRUE(store.GetOfflineEditList(true, 0, 0, {}, assets));
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0]->AssetID, b);

    // Thumbnail sizes add to what the items already hold.
    CDBThumbnailRec small, large;
    small.AssetID = large.AssetID = a;
    small.ThumbDefnID = 1, large.ThumbDefnID = 2;
    const uint8_t bytes[40] = {};
    small.SetData(bytes, 10), large.SetData(bytes, 40);
    catalog.thumbnails = {{1, small}, {2, large}};
    // For a the 5 already there grows by 10 and 40 bytes to 55; b has no thumbnails and stays at
    // 0.
    sizes = {{a, 5}, {b, 0}};
    ASSERT_TRUE(store.GetThumbnailSizes(sizes));
    EXPECT_EQ(sizes[0].size, 55);
    EXPECT_EQ(sizes[1].size, 0);

    date.AssetID = a;
    ASSERT_TRUE(store.FillCalendarThumbnail(date, 0));
    EXPECT_EQ(date.GetDataSize(), 10u);  // the small one
    // c has no thumbnail at all, so this form fails instead of leaving an empty record.
    date.AssetID = c;
    EXPECT_FALSE(store.FillCalendarThumbnail(date, 0));

    // The second folder form finds by root and path and never creates.
    CDBFolderRec made;
    // The long form creates the missing folder. The short one must then find that same row, and
    // the two misses below must leave the count of folders at 1.
    ASSERT_TRUE(store.GetFolderInfo(1, 0, L"/trips", true, false, made));
    EXPECT_TRUE(store.GetFolderInfo(1, L"/trips", folder));
    EXPECT_EQ(folder.ID, made.ID);
    EXPECT_FALSE(store.GetFolderInfo(2, L"/trips", folder));
    EXPECT_FALSE(store.GetFolderInfo(1, L"/other", folder));
    EXPECT_EQ(catalog.folders.size(), 1u);

    CDBLookupListItemRec item;
    item.ListID = 9, item.Value = L"one";
    catalog.lookupItems = {item};
    item.ListID = 8, item.Value = L"other list";
    catalog.lookupItems.push_back(item);
    // The IDs are set only now because both rows were copied from one reused item.
    catalog.lookupItems[0].ID = 71, catalog.lookupItems[1].ID = 72;
    ASSERT_TRUE(store.GetLookupListItemsOf(9, items));
    ASSERT_EQ(items.GetCount(), 1);

    catalog.autoCategoryItems[5] = {L"Alps", L"Sea"};
    // The entry already present proves that the items are appended and the caller's texts are
    // kept.
    texts = {L"kept"};
    ASSERT_TRUE(store.GetAutoCategoryItems(5, texts));
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"kept", L"Alps", L"Sea"}));

    // The caller's query stays, narrowed to the one folder.
    AssetQuery query;
    query.texts = {L"sunset"};
    // Both folders are dropped in favor of the source asked for, while the text condition goes
    // through unchanged.
    query.folderIDs = {3, 4};
    EXPECT_TRUE(store.GetAssetsOfSource(7, query, assets));
    EXPECT_EQ(catalog.lastQuery.kind, 2);
    EXPECT_EQ(catalog.lastQuery.folderIDs, Ids{7});
    EXPECT_EQ(catalog.lastQuery.texts, std::vector<std::wstring>{L"sunset"});
}

TEST(AssetStore, CategoryJoinsAndNewShapes) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    // Three levels, with a joined to the top and the bottom and b to the middle, so the results
    // show whether a search goes below direct children.
    const int64_t trips = catalog.AddCategoryRecord(0, L"Trips", 1);
    const int64_t alps = catalog.AddCategoryRecord(trips, L"Alps", 1);
    const int64_t zermatt = catalog.AddCategoryRecord(alps, L"Zermatt", 1);
    const int64_t a = catalog.AddAssetRecord(L"/p", L"a.jpg", {trips, zermatt});
    const int64_t b = catalog.AddAssetRecord(L"/p", L"b.jpg", {alps});
    using Pairs = std::set<std::pair<int64_t, int64_t>>;
    // Turns the joins into a set, so their order does not matter, and fails when a pair comes
    // twice.
    const auto pairs = [](const std::vector<CDBJoinCategoryAssetRec>& joins) {
        Pairs out;
        for (const CDBJoinCategoryAssetRec& join : joins)
            EXPECT_TRUE(out.emplace(join.CategoryID, join.AssetID).second);  // each join once
        return out;
    };

    std::vector<CDBJoinCategoryAssetRec> joins(3);  // emptied first
    // Without the flag only the category's own joins come back; with it, those of every level
    // below are added.
    ASSERT_TRUE(store.GetCategoryAssetJoinList(alps, false, joins));
    EXPECT_EQ(pairs(joins), (Pairs{{alps, b}}));
    ASSERT_TRUE(store.GetCategoryAssetJoinList(alps, true, joins));
    EXPECT_EQ(pairs(joins), (Pairs{{alps, b}, {zermatt, a}}));
    ASSERT_TRUE(store.GetCategoryAssetJoinList(trips, true, joins));
    EXPECT_EQ(pairs(joins), (Pairs{{trips, a}, {alps, b}, {zermatt, a}}));

    // Store changes go quiet to the catalog: the store tells the listeners itself, once.
    const size_t before = catalog.notifications.size();
    // Both of a's joins go, in Trips and in Zermatt, yet there is only one notification for the
    // two.
    EXPECT_TRUE(store.UncategorizeAssets({a}, false));
    EXPECT_EQ(catalog.notifications.size(), before + 1);
    EXPECT_TRUE(store.GetCategoryAssetJoinList(trips, true, joins));
    EXPECT_EQ(pairs(joins), (Pairs{{alps, b}}));

    // A category without a root is refused by the catalog; the out ID stays 0.
    int64_t id = 9;
    EXPECT_FALSE(store.AddCategory(0, alps, L"Nowhere", id));
    EXPECT_EQ(id, 0);
    ASSERT_TRUE(store.AddCategory(1, zermatt, L"Matterhorn", id));
    EXPECT_EQ(catalog.categories[id].RootID, 1);
    EXPECT_EQ(catalog.categories[id].ParentID, zermatt);
}

// The type has to match exactly, while the name of the root is compared without regard to case.
// The second root has the right name under another type, and the third has the type in lower case,
// so neither may be found.
TEST(AssetStore, DiscRootsByName) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    catalog.AddRoot(L"Norrith", L"Holiday Disc");
    catalog.AddRoot(L"Local", L"holiday disc");
    catalog.AddRoot(L"norrith", L"Other");

    int64_t id = 0;
    EXPECT_TRUE(store.FindNorrithRoot(L"HOLIDAY disc", id));
    EXPECT_EQ(id, catalog.roots[0].ID);
    EXPECT_FALSE(store.FindNorrithRoot(L"Other", id));  // the type name itself counts case
    // Renaming writes the new name to both Name and SysPath, which the two checks below rely on.
    EXPECT_TRUE(store.RenameNorrithRoot(L"holiday DISC", L"Summer"));
    EXPECT_EQ(catalog.roots[0].Name, L"Summer");
    EXPECT_EQ(catalog.roots[0].SysPath, L"Summer");
    EXPECT_FALSE(store.RenameNorrithRoot(L"Nothing", L"x"));
    // The root is found this time, so the failure comes from the edit itself.
    catalog.Script("EditFolderRoot", 1015);
    EXPECT_FALSE(store.RenameNorrithRoot(L"Summer", L"y"));

    // Two entries go in and one comes out, so the list is replaced; a type that matches nothing
    // still succeeds, with an empty list.
    std::vector<CDBFolderRootRec> roots(2);
    EXPECT_TRUE(store.GetFolderRootsOfType(L"Norrith", roots));
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(store.GetFolderRootsOfType(L"NORRITH", roots));
    EXPECT_TRUE(roots.empty());  // exact type names
}

TEST(AssetStore, QueryItemsAndPaths) {
    const struct {
        // However many slashes end the folder, the path has one before the name, and the root
        // folder stays a single slash.
        const wchar_t *folder, *name, *path;
    } joins[] = {{L"/photos", L"a.jpg", L"/photos/a.jpg"},
                 {L"/photos/", L"a.jpg", L"/photos/a.jpg"},
                 {L"/", L"a.jpg", L"/a.jpg"},
                 {L"/photos//", L"a.jpg", L"/photos/a.jpg"}};
    for (const auto& c : joins) EXPECT_EQ(CAssetStore::JoinAssetPath(c.folder, c.name), c.path) << c.folder;

    const std::string dir = ::testing::TempDir() + "query-items";
    std::filesystem::create_directories(dir);
    // Items are made only for files that exist, so one of the two catalog rows needs a real file.
    std::ofstream(dir + "/a.jpg") << "x";
    FakeCatalog catalog;
    // This folder is stored with a trailing slash and the next one without, so both spellings go
    // through the path join.
    catalog.AddAssetRecord(win::Utf8ToWide(dir) + L"/", L"a.jpg");
    catalog.AddAssetRecord(win::Utf8ToWide(dir), L"gone.jpg");  // no file: no item
    CDataManager manager(&catalog);
    CDirRefTable items;
    ASSERT_TRUE(manager.GetAssetStore()->QueryItems(AssetQuery{}, items));
    ASSERT_EQ(items.GetCount(), 1);
    int64_t count = 0;
    // Counting looks only at the catalog's rows, so the missing file is counted here although it
    // gave no item above.
    EXPECT_TRUE(manager.GetAssetStore()->CountAssets(AssetQuery{}, count));
    EXPECT_EQ(count, 2);
    catalog.Script("GetAssetList", 512);
    EXPECT_FALSE(manager.GetAssetStore()->QueryItems(AssetQuery{}, items));
}

namespace {
// A data manager whose folder factory knows every volume as root 9.
struct RootManager : CDataManager {
    explicit RootManager(ICatalog* catalog) : CDataManager(catalog) {}
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 9; }
};
}  // namespace

TEST(AssetStore, QueryParametersFromObjects) {
    // The process ID in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("query-folders-" + std::to_string(getpid()));
    fs::create_directories(dir / "a" / "b");
    fs::create_directories(dir / "c");
    fs::create_directory_symlink(dir / "a" / "b", dir / "link");
    FakeCatalog catalog;
    RootManager manager(&catalog);
    CAssetStore& store = *manager.GetAssetStore();
    CDirRefTable folders;
    folders.Add(manager.GetDirEntry(win::Utf8ToWide((dir / "a" / "b").string())));
    folders.Add(manager.GetDirEntry(win::Utf8ToWide((dir / "link").string())));
    AssetQuery query;
    // The same folder is reached directly and through a link. The link is followed to its target,
    // so both entries carry one ID, and the repeat is not removed from the list.
    ASSERT_TRUE(store.AddQueryFolders(folders, query));
    ASSERT_EQ(query.folderIDs.size(), 2u);
    EXPECT_NE(query.folderIDs[0], 0);
    EXPECT_EQ(query.folderIDs[1], query.folderIDs[0]);  // the link's target
    // The failure needs a folder whose ID still has to be fetched, which is why c is used and not
    // one of the folders already looked up.
    catalog.Script("GetFolderInfo", 512);
    AssetQuery failed;
    CDirRefTable other;
    other.Add(manager.GetDirEntry(win::Utf8ToWide((dir / "c").string())));  // never asked for before
    EXPECT_FALSE(store.AddQueryFolders(other, failed));

    // The third value of each category is its ID, so 5 and 6 are what arrives in the query.
    CAssetStore::AddQueryCategories({CCategory(CategoryValue{L"a", 1, 5, 0}), CCategory(CategoryValue{L"b", 1, 6, 0})},
                                    query);
    EXPECT_EQ(query.categoryIDs, (std::vector<int64_t>{5, 6}));
    fs::remove_all(dir);
}

TEST(AssetStore, TimeHelpers) {
    // The date and the time stand together without a separator: 20240317 is followed by
    // 08:05:09.123.
    const SYSTEMTIME parsed = ParseDateTimeText(L"2024031708:05:09.123");
    EXPECT_EQ(parsed.wYear, 2024);
    EXPECT_EQ(parsed.wMonth, 3);
    EXPECT_EQ(parsed.wDay, 17);
    EXPECT_EQ(parsed.wHour, 8);
    EXPECT_EQ(parsed.wMinute, 5);
    EXPECT_EQ(parsed.wSecond, 9);
    EXPECT_EQ(parsed.wMilliseconds, 123);
    EXPECT_EQ(parsed.wDayOfWeek, 0);
    // Parts that the text does not reach stay 0, so a month of 0 tells that only the year was
    // given.
    const SYSTEMTIME shortText = ParseDateTimeText(L"2024");
    EXPECT_EQ(shortText.wYear, 2024);
    EXPECT_EQ(shortText.wMonth, 0);

    // Summer and winter dates each take their own offset.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const struct {
        SYSTEMTIME local;
        WORD utcHour;
    } cases[] = {{{2024, 7, 0, 1, 12, 0, 0, 0}, 10}, {{2024, 1, 0, 15, 12, 0, 0, 0}, 11}};
    for (const auto& c : cases) {
        SYSTEMTIME utc{}, back{};
        ASSERT_TRUE(LocalTimeToUtc(c.local, utc));
        EXPECT_EQ(utc.wHour, c.utcHour);
        ASSERT_TRUE(UtcToLocalTime(utc, back));
        EXPECT_EQ(back.wHour, 12);
    }
    // The zone applies to the whole process, so it is put back before other tests run.
    unsetenv("TZ");
    tzset();
    // Month 13 does not exist, and the conversion must refuse it instead of rolling over into the
    // next year.
    SYSTEMTIME bad{2024, 13, 0, 1, 0, 0, 0, 0}, out{};
    EXPECT_FALSE(LocalTimeToUtc(bad, out));
}

// The store has no lock of its own: several threads share it and the catalog behind it.
TEST(AssetStore, SharedByThreads) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    const int64_t category = catalog.AddCategoryRecord(0, L"Shared");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 6; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // shared by reference and outlives the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // With i below 200 the names never meet: thread 2 at i = 5 uses f2005. Each lookup
                // by name can therefore find only the asset this thread has just added.
                const int64_t asset = catalog.AddAssetRecord(L"/p", L"f" + std::to_wstring(t * 1000 + i));
                CDBCategoryRec record;
                int64_t id = 0;
                int32_t found = 0;
                if (!store.AddAssetsToCategory(category, {asset}, false) || !store.GetCategoryInfo(category, record) ||
                    store.GetAssetID(1, L"f" + std::to_wstring(t * 1000 + i), 0, id, found) != 513 || id != asset)
                    ++failures;
                int64_t assets = 0, dates = 0;
                // The result is not checked; the call adds another kind of request to the mix
                // while the other threads change the catalog.
                store.GetDateCount(true, {}, assets, dates);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Six threads with 200 rounds each make 1200 requests, and each adds one notification. A lost
    // update in the shared state would show as a smaller number.
    EXPECT_EQ(catalog.Count("AddAssetsToCategory"), 1200);
    EXPECT_EQ(catalog.notifications.size(), 1200u);
}

TEST(AssetStore, ABulkReservationIsOneAtATimeAndGivenBackOnce) {
    FakeCatalog catalog;
    CAssetStore store(catalog);
    // The reservation takes the second kind of hold, the one that cannot be had while any other is
    // in place.
    ASSERT_TRUE(store.ReserveCatalog(259));
    EXPECT_EQ(store.GetBoundHold(), kHoldSecond);
    EXPECT_FALSE(store.ReserveCatalog(259));  // a second scan finds the catalog taken
    EXPECT_TRUE(store.ReleaseCatalog());
    EXPECT_EQ(store.GetBoundHold(), 0);
    EXPECT_FALSE(store.ReleaseCatalog());  // nothing held any more
    // Maintenance holding the catalog refuses the scan its reservation.
    ASSERT_TRUE(store.LockCatalog());
    EXPECT_FALSE(store.ReserveCatalog(259));
    EXPECT_TRUE(store.UnlockCatalog());
    // Succeeds once the lock is gone, so the refused attempt before it left no hold behind.
    EXPECT_TRUE(store.ReserveCatalog(259));
    EXPECT_TRUE(store.ReleaseCatalog());
}

}  // namespace
}  // namespace AssetStoreTest_cpp
