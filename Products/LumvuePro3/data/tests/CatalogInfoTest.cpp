// The catalog information that travels with a picture: read, written, cleared and copied
// through file items, and the catalog record copied with a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "Data/Asset.h"
#include "Data/MetadataUtility.h"
#include "Data/MetadataValue.h"
#include "InfoCatalog.h"
#include "Win/WinTime.h"

namespace CatalogInfoTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

CDBTimestamp Day(int day) {
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 3, t.wDay = WORD(day), t.wHour = 12;
    return CDBTimestamp(t);
}

}  // namespace

TEST(CatalogInfo, ReadWriteClearAndCopy) {
    InfoData data;
    const DirEntryRefCountPtr a = data.Item("a.jpg"), b = data.Item("b.jpg");
    data.catalog.rows[data.Path("a.jpg")] = InfoCatalog::Row(11, L"Harbour", L"low tide", L"Ann", 4, Day(5));
    data.catalog.rows[data.Path("b.jpg")] = InfoCatalog::Row(12, L"Old", L"", L"", 1, Day(1));
    data.catalog.joins = {{1, {11}}, {2, {11}}, {3, {12}}};

    CatalogInfoRecord record;
    ASSERT_TRUE(CMetadataUtility::ReadCatalogInfo(a, record));
    EXPECT_EQ(record.caption, L"Harbour");
    EXPECT_EQ(record.rating, 4);
    EXPECT_EQ(record.notes, L"low tide");
    EXPECT_EQ(record.author, L"Ann");
    EXPECT_TRUE(record.databaseDate == Day(5));
    ASSERT_EQ(record.categories.size(), 2u);
    EXPECT_EQ(record.categories[0].id, 1);
    EXPECT_EQ(record.categories[1].id, 2);

    // The copy replaces the target's categories: 3 goes, 1 and 2 come.
    ASSERT_TRUE(CMetadataUtility::CopyCatalogInfo(a, b));
    const InfoCatalog::Row& copied = data.catalog.rows[data.Path("b.jpg")];
    EXPECT_EQ(copied.caption, L"Harbour");
    EXPECT_EQ(copied.rating, 4);
    EXPECT_EQ(copied.notes, L"low tide");
    EXPECT_EQ(copied.author, L"Ann");
    EXPECT_TRUE(copied.date == Day(5));
    EXPECT_EQ(data.catalog.CategoriesOf(12), (std::set<int64_t>{1, 2}));
    EXPECT_EQ(data.catalog.CategoriesOf(11), (std::set<int64_t>{1, 2}));

    // Two handles of one file: refused, nothing asked of the catalog.
    const int requests = data.catalog.requests;
    EXPECT_FALSE(CMetadataUtility::CopyCatalogInfo(a, data.manager.GetDirEntry(data.Path("a.jpg"))));
    EXPECT_FALSE(CMetadataUtility::CopyCatalogInfo(a, DirEntryRefCountPtr()));
    EXPECT_EQ(data.catalog.requests, requests);

    ASSERT_TRUE(CMetadataUtility::ClearCatalogInfo(b));
    EXPECT_EQ(copied.caption, L"");
    EXPECT_EQ(copied.rating, 0);
    EXPECT_EQ(copied.author, L"");
    EXPECT_TRUE(copied.date.IsEmpty());
    EXPECT_TRUE(data.catalog.CategoriesOf(12).empty());
    EXPECT_EQ(data.catalog.CategoriesOf(11), (std::set<int64_t>{1, 2}));
}

TEST(CatalogInfo, ModifiedTimeAndExcludedItems) {
    InfoData data;
    const DirEntryRefCountPtr a = data.Item("a.jpg");
    const struct timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};  // 2023-11-14 22:13:20 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, (data.root / "a.jpg").c_str(), times, 0), 0);
    SYSTEMTIME time{};
    ASSERT_TRUE(CMetadataUtility::GetModifiedTime(a, time));
    EXPECT_EQ(time.wYear, 2023);
    EXPECT_EQ(time.wMonth, 11);
    EXPECT_EQ(time.wDay, 14);
    EXPECT_EQ(time.wHour, 22);
    EXPECT_EQ(time.wMinute, 13);
    EXPECT_FALSE(CMetadataUtility::GetModifiedTime(DirEntryRefCountPtr(), time));

    // An excluded item never reaches the catalog.
    data.catalog.rows[data.Path("a.jpg")] = InfoCatalog::Row(11, L"Harbour");
    data.folder->SetExcludedCache(true);
    const int requests = data.catalog.requests;
    CatalogInfoRecord record;
    record.caption = L"changed";
    EXPECT_FALSE(CMetadataUtility::GetModifiedTime(a, time));
    EXPECT_FALSE(CMetadataUtility::ReadCatalogInfo(a, record));
    EXPECT_FALSE(CMetadataUtility::WriteCatalogInfo(a, record));
    EXPECT_FALSE(CMetadataUtility::ClearCatalogInfo(a));
    EXPECT_EQ(data.catalog.requests, requests);
    EXPECT_EQ(data.catalog.rows[data.Path("a.jpg")].caption, L"Harbour");
}

// After a file copy the target gets a copy of the source's record; it is marked as knowing more
// than its file only when the information cannot travel inside the files.
TEST(CatalogInfo, CopyAssetRecordMarking) {
    struct Case {
        const char* source;
        const char* target;
        int32_t rating;
        bool tagged;
        bool dated;
        int32_t valueA, valueB;  // the catalog's values of the copied record
        bool marked;
    } const cases[] = {
        {"s1.jpg", "t1.jpg", 3, false, false, 0, 0, false},  // both files hold own fields
        {"s2.CR2", "t2.jpg", 3, false, false, 0, 0, true},   // a RAW source keeps them in its sidecar
        {"s3.jpg", "t3.bmp", 3, false, false, 0, 0, true},   // the target's format has no own fields
        {"s4.jpg", "t4.bmp", 0, false, false, 0, 0, false},  // nothing that the file would lack
        {"s5.jpg", "t5.bmp", 0, true, false, 0, 0, true},
        {"s6.jpg", "t6.bmp", 0, false, true, 0, 0, true},
        {"s7.jpg", "t7.bmp", 0, false, false, 1, 0, true},
        {"s8.jpg", "t8.bmp", 0, false, false, 0, 1, true},
        {"s9.jpg", "t9.jpg", 0, false, false, 1, 1, false},  // they travel with the own fields
    };
    InfoData data;
    data.manager.SetRawSidecarTest([](const std::wstring& p) { return p.ends_with(L".CR2"); });
    int64_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const DirEntryRefCountPtr source = data.Item(c.source), target = data.Item(c.target);
        InfoCatalog::Row row(++id, L"caption", L"", L"", c.rating, c.dated ? Day(2) : CDBTimestamp());
        row.tagged = c.tagged;
        row.valueA = c.valueA;
        row.valueB = c.valueB;
        data.catalog.rows[data.Path(c.source)] = row;
        CMetadataUtility::CopyAssetRecord(source, target);
        auto it = data.catalog.rows.find(data.Path(c.target));
        ASSERT_NE(it, data.catalog.rows.end());
        EXPECT_EQ(it->second.caption, L"caption");
        EXPECT_EQ(it->second.differs, c.marked);
    }

    // A source the catalog does not hold, and an excluded target: no record is copied.
    const DirEntryRefCountPtr loose = data.Item("loose.jpg"), other = data.Item("other.jpg");
    CMetadataUtility::CopyAssetRecord(loose, other);
    EXPECT_EQ(data.catalog.rows.count(data.Path("other.jpg")), 0u);
    data.folder->SetExcludedCache(true);
    CMetadataUtility::CopyAssetRecord(data.manager.GetDirEntry(data.Path("s1.jpg")), other);
    EXPECT_EQ(data.catalog.rows.count(data.Path("other.jpg")), 0u);
}

// The summary fields show the first field of their list that the item holds, for readable images.
TEST(CatalogInfo, SummaryTextsTakeTheFirstFieldThatHasOne) {
    InfoData data;
    data.manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    const DirEntryRefCountPtr photo = data.Item("p.jpg"), notes = data.Item("n.txt");
    const auto set = [&](const DirEntryRefCountPtr& item, int32_t field, const wchar_t* text) {
        MetadataValue value;
        ASSERT_TRUE(value.SetString(data.handler->GetField(field), text)) << field;
        item->SetMetadataValue(field, value, 2, true);
    };
    std::shared_ptr<CAsset> asset = photo->GetAsset();
    EXPECT_EQ(asset->GetSummaryText(350), L"");
    set(photo, 224, L"Second");
    set(photo, 291, L"Last");
    set(notes, 195, L"First");
    EXPECT_EQ(asset->GetSummaryText(350), L"Second");
    EXPECT_EQ(asset->GetSummaryText(351), L"Last");
    set(photo, 195, L"First");
    EXPECT_EQ(asset->GetSummaryText(350), L"First");
    MetadataValue value;
    std::wstring text;
    ASSERT_TRUE(photo->GetMetadataValue(350, value, 3, false));
    EXPECT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"First");
    EXPECT_EQ(notes->GetAsset()->GetSummaryText(350), L"");  // no readable image
    EXPECT_EQ(asset->GetSummaryText(349), L"");
}

}  // namespace
}  // namespace CatalogInfoTest_cpp
