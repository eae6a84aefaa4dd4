// The listing post-processing: how a batch is split over threads, which items the file-type
// view settings keep and which sidecars go aside, and a large batch classified on the filter's
// workers into a grouped table, every item once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <thread>

#include "BrowserNavigation/ListingWork.h"
#include "CodecPlugIns.h"
#include "Data/DirEntry.h"
#include "Data/FindData.h"
#include "Data/GroupTable.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Options/FileListOptions.h"
#include "Options/TreeOptions.h"
#include "ViewFilterTesting.h"
#include "Win/WinTime.h"

namespace ViewFilterListingTest_cpp {
namespace {

using namespace navtest;

namespace {

using Parts = std::vector<std::pair<int32_t, int32_t>>;

// A free item of that name (no file behind it).
DirEntryRefCountPtr Item(const std::wstring& name, uint32_t attributes = 0) {
    FindData data;
    data.name = name;
    data.attributes = attributes;
    return DirEntryRefCountPtr(new CDirEntry(L"/nowhere/" + name, data));
}

std::vector<std::wstring> Names(const CDirRefTable& table) {
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < table.GetCount(); ++i) names.push_back(table.GetAt(i)->GetName());
    return names;
}

}  // namespace

TEST(ViewFilterListing, BatchesSplitIntoChunksAndParts) {
    struct Case {
        int32_t count, processors;
        Parts parts;
    };
    const Case cases[] = {
        {600, 4, {{0, 200}, {200, 400}, {400, 600}}},  // three chunks: the caller takes 400 to 599
        {250, 4, {{0, 250}}},                          // one chunk: no thread
        {251, 4, {{0, 125}, {125, 251}}},
        {600, 1, {{0, 600}}},                          // one processor: no thread
        {10000, 4, {{0, 2500}, {2500, 5000}, {5000, 7500}, {7500, 10000}}},
        {1001, 3, {{0, 333}, {333, 666}, {666, 1001}}},
        {0, 4, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitListing(c.count, c.processors), c.parts) << c.count << "/" << c.processors;
}

TEST(ViewFilterListing, FileTypeSettingsAndSidecars) {
    Fixture f;
    f.data.SetImageTest([](const std::wstring& name) {
        const std::wstring lower = [&] {
            std::wstring out = name;
            for (wchar_t& ch : out) ch = wchar_t(std::towlower(ch));
            return out;
        }();
        return lower.ends_with(L".jpg");
    });
    CDirRefTable source;
    for (const DirEntryRefCountPtr& item :
         {Item(L"dir", kAttrDirectory), Item(L"a.jpg"), Item(L".dot.jpg"), Item(L"h.JPG", kAttrHidden),
          Item(L"IMG_1.THM"), Item(L"a.xmp"), Item(L"B.XMP"), Item(L"doc.txt")})
        source.Add(item);
    struct Case {
        const char* name;
        int all, images, folders, hidden, thm, xmp;
        bool calendar;
        std::vector<std::wstring> kept, aside;
    };
    const Case cases[] = {
        {"defaults", 1, 1, 1, 0, 0, 0, false, {L"dir", L"a.jpg", L"doc.txt"}, {L"IMG_1.THM", L"a.xmp", L"B.XMP"}},
        {"hidden shown", 1, 1, 1, 1, 0, 0, false,
         {L"dir", L"a.jpg", L".dot.jpg", L"h.JPG", L"doc.txt"}, {L"IMG_1.THM", L"a.xmp", L"B.XMP"}},
        {"sidecars shown", 1, 1, 1, 0, 1, 1, false, {L"dir", L"a.jpg", L"IMG_1.THM", L"a.xmp", L"B.XMP", L"doc.txt"}, {}},
        {"images only", 0, 1, 0, 0, 0, 0, false, {L"a.jpg"}, {}},
        {"folders only: thm stays unless shown", 0, 0, 1, 0, 0, 0, false, {L"dir"}, {}},
        {"calendar: visible images whatever the switches", 0, 0, 1, 0, 1, 1, true, {L"a.jpg"}, {}},
        {"calendar with hidden", 0, 0, 0, 1, 0, 0, true, {L"a.jpg", L".dot.jpg", L"h.JPG"}, {}},
    };
    for (const Case& c : cases) {
        {
            auto lock = f.frame.options.GetFileListOptions().Lock();
            lock->m_showAllFiles = c.all;
            lock->m_showImageFiles = c.images;
            lock->m_showFolders = c.folders;
            lock->m_showHiddenFiles = c.hidden;
            lock->m_showThmFiles = c.thm;
            lock->m_showXmpFiles = c.xmp;
        }
        f.filter.BrowseDateRanges(c.calendar ? std::vector<CCalendarDateRange>(1) : std::vector<CCalendarDateRange>());
        if (!c.calendar) f.filter.SetModeFlags(kModeCalendar, false);
        CDirRefTable result, aside;
        result.Add(Item(L"stale"));
        f.filter.FilterByFileType(source, result, aside, true);
        EXPECT_EQ(Names(result), c.kept) << c.name;
        EXPECT_EQ(Names(aside), c.aside) << c.name;
    }
    auto lock = f.frame.options.GetFileListOptions().Lock();
    lock->m_showAllFiles = lock->m_showImageFiles = lock->m_showFolders = 1;
    lock->m_showHiddenFiles = lock->m_showThmFiles = lock->m_showXmpFiles = 0;
}

// More items than one chunk into a grouped table: split over the workers, every shown item is
// there once, sidecars and hidden items are not.
TEST(ViewFilterListing, ALargeBatchIsClassifiedOnTheWorkers) {
    Fixture f;
    CDirRefTable items;
    for (int i = 0; i < 1000; ++i) items.Add(Item(L"p" + std::to_wstring(i) + (i % 100 == 7 ? L".thm" : L".jpg")));
    items.Add(Item(L".hidden.jpg"));
    CGroupTable groups(4, 0, false);  // by display name
    f.filter.ClassifyBatch(&groups, items, 0);
    CDirRefTable out;
    groups.GetDistinctItems(out);
    EXPECT_EQ(out.GetCount(), 990);
    EXPECT_EQ(groups.GetTotalItemCount(true), 990);
    // Ungrouped: one block in the listing's order.
    CGroupTable plain;
    f.filter.ClassifyBatch(&plain, items, 0);
    CDirRefTable block;
    plain.GetAllItems(block);
    ASSERT_EQ(block.GetCount(), 990);
    EXPECT_EQ(block.GetAt(8)->GetName(), L"p9.jpg");
}

// A real folder of 300 small JPEGs (made by ImageMagick) with three ".thm" and two ".XMP" sidecars
// through the browse-and-scan manager: the group table holds the 300 pictures, and the file-type
// settings put the five sidecars of the listing the browse thread made aside.
TEST(ViewFilterListing, AFolderListsWithoutItsSidecars) {
    Fixture f;
    f.data.UsePlugInTests(&CodecPlugIns());  // pictures are what the JPEG codec takes
    TempFolder folder(0);
    const fs::path first = folder.path / "p0.jpg";
    ASSERT_EQ(std::system(("convert -size 8x6 xc:steelblue '" + first.string() + "'").c_str()), 0);
    for (int i = 1; i < 300; ++i) fs::copy_file(first, folder.path / ("p" + std::to_string(i) + ".jpg"));
    const std::vector<std::wstring> sidecarNames{L"p1.thm", L"p2.THM", L"IMG_1.thm", L"p1.XMP", L"p2.XMP"};
    for (const std::wstring& name : sidecarNames) std::ofstream(folder.path / name) << "x";
    const int before = Finished::Get().Count();
    f.filter.BrowseFolders(f.Table({f.Folder(folder.path)}), 0, 0);
    ASSERT_TRUE(Finished::Get().WaitPast(before));
    {
        std::lock_guard guard(GroupTableLock());
        CGroupTable& groups = *f.filter.GetGroupTable();
        EXPECT_EQ(groups.GetTotalItemCount(true), 300);
        CDirRefTable all;
        groups.GetAllItems(all);
        for (int32_t i = 0; i < all.GetCount(); ++i)
            EXPECT_TRUE(all.GetAt(i)->GetName().ends_with(L".jpg") && f.data.IsImageFile(all.GetAt(i)->GetName()))
                << all.GetAt(i)->GetName();
    }
    CDirRefTable listed;
    f.filter.GetListedItems(listed);
    EXPECT_EQ(listed.GetCount(), 300);
    // What the browse thread listed, before the settings.
    const CDirRefTable listing = f.frame.manager.GetListedItems();
    ASSERT_EQ(listing.GetCount(), 305);
    CDirRefTable shown, sidecars;
    f.filter.FilterByFileType(listing, shown, sidecars, true);
    EXPECT_EQ(shown.GetCount(), 300);
    std::vector<std::wstring> aside = Names(sidecars), expected = sidecarNames;
    std::sort(aside.begin(), aside.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(aside, expected);
}

// Grouping by date (each granularity) and by first letter, each way round, against the groups
// worked out here in plain code from the dates the items were given: the same groups in the same
// order, named alike, each holding the same items sorted by name.
TEST(ViewFilterListing, RegroupMatchesAPlainGrouping) {
    Fixture f;
    // The date taken as a catalog's handler binds it (the fixture's data has no catalog).
    CMetadataHandler fields(&f.data);
    fields.Load();
    MetadataField* taken = fields.GetField(76);
    ASSERT_NE(taken, nullptr);
    taken->SetKind(MetadataField::kDateTime);
    struct Dated {
        std::wstring name;
        int year, month, day;
    };
    std::vector<Dated> dated;
    CDirRefTable items;
    for (int i = 0; i < 1000; ++i) {
        // Names in a scrambled order; dates over three years, at any hour.
        const int n = (i * 7919) % 1000;
        wchar_t name[16];
        std::swprintf(name, 16, L"%lc%04d.jpg", wchar_t(L'a' + n % 26), n);
        const Dated d{name, 2022 + n % 3, 1 + n / 7 % 12, 1 + n % 28};
        SYSTEMTIME st{};
        st.wYear = WORD(d.year);
        st.wMonth = WORD(d.month);
        st.wDay = WORD(d.day);
        st.wHour = WORD(n % 24);
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
        const uint64_t ticks = FileTimeToU64(ft);
        MetadataValue value;
        ASSERT_TRUE(value.SetInt64(taken, uint32_t(ticks), uint32_t(ticks >> 32)));
        DirEntryRefCountPtr item = Item(name);
        item->SetMetadataValue(76, value, 0, false);
        items.Add(item);
        dated.push_back(d);
    }
    f.filter.SetGroupTable(new CGroupTable());
    f.filter.AddItems(items);
    static const wchar_t* const kMonths[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                             L"July",    L"August",   L"September", L"October", L"November", L"December"};
    struct Case {
        int32_t field, byID, reverse;
    };
    for (const Case c : {Case{76, 2, 0}, Case{76, 2, 1}, Case{76, 3, 0}, Case{76, 3, 1}, Case{76, 1, 0}, Case{4, 0, 0},
                         Case{4, 0, 1}}) {
        // The plain grouping: a sortable key and the group's name for each item.
        struct Group {
            std::wstring label;
            std::vector<std::wstring> names;
        };
        std::map<std::pair<int64_t, int64_t>, Group> plain;  // by date, then by letter
        for (const Dated& d : dated) {
            int64_t key = 0;
            std::wstring label;
            if (c.field == 4) {
                label.assign(1, wchar_t(std::towupper(d.name[0])));
            } else if (c.byID == 3) {
                key = d.year;
                label = std::to_wstring(d.year);
            } else if (c.byID == 2) {
                key = d.year * 100 + d.month;
                label = std::wstring(kMonths[d.month - 1]) + L", " + std::to_wstring(d.year);
            } else {
                key = (d.year * 100 + d.month) * 100 + d.day;
            }
            const int64_t letter = c.field == 4 ? int64_t(label[0]) : 0;
            Group& group = plain[c.reverse ? std::pair{-key, -letter} : std::pair{key, letter}];
            group.label = label;
            group.names.push_back(d.name);
        }
        {
            auto lock = f.frame.options.GetFileListOptions().Lock();
            lock->m_groupingFieldTag = c.field;
            lock->m_groupByID = c.byID;
            lock->m_groupReverse = c.reverse;
            lock->m_sortFieldTag = 4;
            lock->m_sortReverse = 0;
        }
        f.filter.Regroup(0, 0);
        std::lock_guard guard(GroupTableLock());
        CGroupTable& groups = *f.filter.GetGroupTable();
        ASSERT_EQ(size_t(groups.GetGroupCount()), plain.size()) << c.field << "/" << c.byID;
        int32_t g = 0;
        for (auto& [key, group] : plain) {
            std::vector<std::wstring>& names = group.names;
            std::sort(names.begin(), names.end());
            std::wstring name;
            groups.GetGroupName(g, name);
            if (c.byID != 1) {
                EXPECT_EQ(name, group.label) << c.field << "/" << c.byID << "/" << c.reverse << " group " << g;
            }
            std::vector<std::wstring> held;
            for (int32_t i = 0; i < groups.GetItemCount(g, true); ++i) held.push_back(groups.GetItem(g, i)->GetName());
            EXPECT_EQ(held, names) << c.field << "/" << c.byID << "/" << c.reverse << " group " << g;
            ++g;
        }
    }
    auto lock = f.frame.options.GetFileListOptions().Lock();
    lock->m_groupingFieldTag = -1;
    lock->m_groupByID = lock->m_groupReverse = 0;
}

// Regrouping the listed items on the workers gives the table that one thread adding them in
// order gives, for each grouping and direction.
TEST(ViewFilterListing, RegroupMatchesAGroupingOnOneThread) {
    Fixture f;
    CDirRefTable items;
    for (int i = 0; i < 1000; ++i) items.Add(Item(std::wstring(1, wchar_t(L'a' + i % 26)) + std::to_wstring(i) + L".jpg"));
    f.filter.SetGroupTable(new CGroupTable());
    f.filter.AddItems(items);
    struct Case {
        int32_t field, byID, reverse;
    };
    for (const Case c : {Case{4, 0, 0}, Case{4, 0, 1}, Case{76, 2, 0}, Case{76, 3, 1}, Case{-1, 0, 0}}) {
        {
            auto lock = f.frame.options.GetFileListOptions().Lock();
            lock->m_groupingFieldTag = c.field;
            lock->m_groupByID = c.byID;
            lock->m_groupReverse = c.reverse;
        }
        f.list.posted.clear();
        f.filter.Regroup(1, 5);
        EXPECT_EQ(f.list.posted, std::vector<int32_t>{5});
        CGroupTable reference(c.field, c.field == 76 ? c.byID : 0, c.reverse != 0);
        for (int32_t i = 0; i < items.GetCount(); ++i) reference.AddItem(items.GetAt(i));
        reference.SortGroupItems(&f.data, 4, 0, 0, 1, 0, 0, 1);
        std::lock_guard guard(GroupTableLock());
        CGroupTable& groups = *f.filter.GetGroupTable();
        ASSERT_EQ(groups.GetGroupCount(), reference.GetGroupCount()) << c.field;
        for (int32_t g = 0; g < groups.GetGroupCount(); ++g) {
            std::wstring name, expected;
            groups.GetGroupName(g, name);
            reference.GetGroupName(g, expected);
            EXPECT_EQ(name, expected) << c.field << " group " << g;
            ASSERT_EQ(groups.GetItemCount(g, true), reference.GetItemCount(g, true));
            for (int32_t i = 0; i < groups.GetItemCount(g, true); ++i)
                EXPECT_EQ(groups.GetItem(g, i).GetPointer(), reference.GetItem(g, i).GetPointer());
        }
    }
    auto lock = f.frame.options.GetFileListOptions().Lock();
    lock->m_groupingFieldTag = -1;
    lock->m_groupByID = lock->m_groupReverse = 0;
}

// The browse thread hands over classified batches while the user-interface thread regroups and
// the list reads the table: no race, no deadlock, and the last table holds its batch once.
TEST(ViewFilterListing, BatchesRegroupingAndReadingAtOnce) {
    Fixture f;
    CDirRefTable batch;
    for (int i = 0; i < 1000; ++i) batch.Add(Item(L"q" + std::to_wstring(i) + L".jpg"));
    f.frame.options.GetFileListOptions().Lock()->m_groupingFieldTag = 4;
    const int32_t faults = GroupTableLockOrderFaults();
    // The browse starts only once the window has read, so the two overlap however the threads
    // are scheduled.
    std::atomic<bool> windowReading{false}, done{false};
    std::thread browse([&] {
        while (!windowReading) std::this_thread::yield();
        for (int round = 0; round < 20; ++round) {
            auto* groups = new CGroupTable(4, 0, false);
            f.filter.ClassifyBatch(groups, batch, 0);
            f.filter.SetGroupTable(groups);
        }
        done = true;
    });
    do {
        f.filter.Regroup(0, 0);
        CDirRefTable listed;
        f.filter.GetListedItems(listed);
        EXPECT_LE(listed.GetCount(), 1000);
        windowReading = true;
    } while (!done);
    browse.join();
    CDirRefTable distinct;
    {
        std::lock_guard guard(GroupTableLock());
        f.filter.GetGroupTable()->GetDistinctItems(distinct);
    }
    EXPECT_EQ(distinct.GetCount(), 1000);
    {
        std::lock_guard guard(GroupTableLock());
        EXPECT_EQ(f.filter.GetGroupTable()->GetTotalItemCount(true), 1000);  // none twice
    }
    EXPECT_EQ(GroupTableLockOrderFaults(), faults);
    f.frame.options.GetFileListOptions().Lock()->m_groupingFieldTag = -1;
}

// The process-wide lock may be taken again inside a table's lock only by the thread that holds
// it already; taken first inside a table's lock it is counted as a fault.
TEST(ViewFilterListing, TheProcessWideLockComesBeforeATablesLock) {
#ifdef LUMVUE_THREAD_SANITIZER
    GTEST_SKIP() << "the wrong order taken on purpose is what ThreadSanitizer reports and stops on";
#endif
    const int32_t before = GroupTableLockOrderFaults();
    CGroupTable::TableMutex table;
    {
        std::lock_guard outer(GroupTableLock());
        std::lock_guard inner(table);
        std::lock_guard again(GroupTableLock());
        EXPECT_EQ(CGroupTable::LocksHeldOnThisThread(), 1);
    }
    EXPECT_EQ(CGroupTable::LocksHeldOnThisThread(), 0);
    EXPECT_EQ(GroupTableLockOrderFaults(), before);
    {
        std::lock_guard inner(table);
        std::lock_guard outer(GroupTableLock());
    }
    EXPECT_EQ(GroupTableLockOrderFaults(), before + 1);
    EXPECT_EQ(CGroupTable::LocksHeldOnThisThread(), 0);
}

// Items that appear in a listed folder pass the same settings; removed ones leave the table.
TEST(ViewFilterListing, ItemsAddedAndRemovedLater) {
    Fixture f;
    TempFolder folder(2);
    const int before = Finished::Get().Count();
    const DirEntryRefCountPtr listed = f.Folder(folder.path);
    f.filter.BrowseFolders(f.Table({listed}), 0, 0);
    ASSERT_TRUE(Finished::Get().WaitPast(before));
    for (const char* name : {"new.jpg", "new.thm", ".new.jpg"}) std::ofstream(folder.path / name) << "x";
    CDirRefTable added;
    for (const char* name : {"new.jpg", "new.thm", ".new.jpg"}) added.Add(f.Folder(folder.path / name));
    f.filter.OnDirEntriesAdded(listed, added, 0);
    CDirRefTable now;
    f.filter.GetListedItems(now);
    ASSERT_EQ(now.GetCount(), 3);
    EXPECT_EQ(now.GetAt(2)->GetName(), L"new.jpg");
    f.filter.RemoveItems(f.Table({added.GetAt(0)}));
    now.RemoveAll();
    f.filter.GetListedItems(now);
    EXPECT_EQ(now.GetCount(), 2);
}

}  // namespace
}  // namespace ViewFilterListingTest_cpp
