// The view filter's stored selection: the byte layouts against the registry store itself, reads
// of values that other hands wrote (short, lying or missing), the filter's save at its end and
// its restore at the next Init, and the values as an independent reader (the sqlite3 tool and
// Python's struct) sees them in the hive file.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BrowserNavigation/NavigationUpdates.h"
#include "BrowserNavigation/ViewFilterSnapshot.h"
#include "BrowserNavigation/ViewFilterStore.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "Data/NorrithFolders.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/Table.h"
#include "Options/BrowserOptions.h"
#include "Options/SpecialFolders.h"
#include "ViewFilterTesting.h"
#include "Win/TextCodec.h"

namespace ViewFilterStoreTest_cpp {
namespace {

using namespace navtest;

namespace {

// A key of its own per test, below the tests' application key.
struct Key {
    // The counter goes up with each Key made in this process, giving Store1, Store2 and so on, so
    // values that one test or table case writes are not found by the next.
    Key() {
        UseOwnRegistry();
        static int made = 0;
        path = L"Software\\Lumvue Tests\\Store" + std::to_wstring(++made);
        EXPECT_EQ(key.Open(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
    }
    // An empty result stands both for a missing value and for one of no bytes; Has tells the two
    // apart. The bytes are copied, so the vector outlives the queried buffer.
    std::vector<uint8_t> Bytes(const wchar_t* name) const {
        DWORD size = 0;
        std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(name, &size));
        return bytes ? std::vector<uint8_t>(bytes.get(), bytes.get() + size) : std::vector<uint8_t>();
    }
    // With no buffer passed, the query asks just for type and size, so a value of whatever type
    // counts, an empty one included.
    bool Has(const wchar_t* name) const {
        DWORD type = 0, size = 0;
        return key.QueryValue(name, &type, nullptr, &size) == ERROR_SUCCESS;
    }
    // The odd default makes a missing value differ from a stored 0: a check against 0 passes only
    // when the 0 was really written.
    DWORD Dword(const wchar_t* name) const { return key.GetDWORD(name, 0xDEAD); }
    std::vector<std::wstring> Names() const {
        StringTable names;
        names.m_owner = 1;
        key.EnumValues(names);
        std::vector<std::wstring> out;
        for (int i = 0; i < names.GetCount(); ++i) out.emplace_back(names.GetAt(i));
        // Sorted so that the comparison does not hang on the order in which the key lists its
        // values.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::wstring path;
    RegistryKey key;
};

// An item-id list of `size` bytes: one component of size - 4 letters.
std::vector<uint8_t> IdList(size_t size, char letter) {
    // The leading 16-bit length counts itself but not the closing zero pair. For size 20 that is
    // {18, 0}, then 16 letters, then {0, 0}: 20 bytes. As just the low length byte is filled, size
    // has to lie between 4 and 257.
    std::vector<uint8_t> list{uint8_t(size - 2), 0};
    list.insert(list.end(), size - 4, uint8_t(letter));
    list.insert(list.end(), {0, 0});
    return list;
}

// Lowest byte first, whatever the machine: 20 becomes 14 00 00 00 in hex.
std::vector<uint8_t> U32(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The fold over the comma operator runs from left to right, so the order of the arguments is the
// order of the bytes.
template <class... Parts>
std::vector<uint8_t> Join(const Parts&... parts) {
    std::vector<uint8_t> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

// 2024-05-17 10:20:30.250 as FILETIME ticks.
constexpr uint64_t kMay17 = 133604148302500000ULL;

}  // namespace

TEST(ViewFilterStore, PlainFoldersAreRecordsOfLengthAndList) {
    Key k;
    ViewFilterStore store;
    store.mode = 1;
    store.folderLists = {IdList(20, 'a'), IdList(24, 'b')};
    store.Write(k.key, true);
    EXPECT_EQ(k.Dword(ViewFilterStore::kFolderCount), 2u);
    // Each record takes 4 bytes of length and then its list: (4 + 20) + (4 + 24) = 52.
    EXPECT_EQ(k.Dword(ViewFilterStore::kFolderSize), 52u);
    EXPECT_EQ(k.Bytes(ViewFilterStore::kFolders), Join(U32(20), IdList(20, 'a'), U32(24), IdList(24, 'b')));
    // A count is written even when its kind is empty, while the disc value itself is left out.
    EXPECT_EQ(k.Dword(ViewFilterStore::kDiscCount), 0u);
    EXPECT_EQ(k.Dword(ViewFilterStore::kArchiveCount), 0u);
    EXPECT_FALSE(k.Has(ViewFilterStore::kDiscs));
    // The archive folders are written whenever any folder is, empty or not.
    EXPECT_EQ(k.Bytes(ViewFilterStore::kArchives), (std::vector<uint8_t>{0, 0}));
    const ViewFilterStore read = ViewFilterStore::Read(k.key, true);
    EXPECT_EQ(read.folderLists, store.folderLists);
    // This is the number the stored counts announce, held apart from the lists really read. The
    // two agree here because both records are whole.
    EXPECT_EQ(read.promisedFolders, 2u);
}

// Compares the names of the values present after a write, not their contents. Each case gets a
// fresh key, so nothing from an earlier case can stand in for a value that was not written.
TEST(ViewFilterStore, WhatIsWrittenForEachSelection) {
    struct Case {
        const char* name;
        ViewFilterStore store;
        bool selection;
        std::vector<std::wstring> values;
    };
    ViewFilterStore noFolders;
    noFolders.categories = {7};
    ViewFilterStore discsOnly;
    // Id 0 is the root of all discs, so it is a real entry here and not an empty slot.
    discsOnly.discFolders = {0, 42};
    // Starts as a copy of discsOnly, so the two disc ids belong to this case as well.
    ViewFilterStore full = discsOnly;
    full.folderLists = {IdList(20, 'a')};
    full.categories = {7};
    full.ratings = {3};
    full.metadata = {1, 2, 3};
    full.dateRanges = {{kMay17, kMay17}};
    // These eleven names appear whenever the selection is written, whatever is in it. They are
    // spelled out instead of taken from the constants of ViewFilterStore, so a changed constant
    // shows up as a failure and not as a lost setting.
    const std::vector<std::wstring> counts = {
        L"CatBrowsingType", L"TOCInUse", L"ViewFilterMode", L"ViewFilterSavedArchiveFolderCount",
        L"ViewFilterSavedCalDateRangesCount", L"ViewFilterSavedCatCount", L"ViewFilterSavedFolderCount",
        L"ViewFilterSavedFolderPIDLArraySize", L"ViewFilterSavedMetadataSize", L"ViewFilterSavedNorrithFolderCount",
        L"ViewFilterSavedRatingsCount"};
    // Works on its own copy of the list and sorts after joining, since Names() returns sorted
    // names and the vectors are compared element by element.
    auto with = [&](std::vector<std::wstring> more) {
        more.insert(more.end(), counts.begin(), counts.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    // With the selection off, even the full store leaves just two values. The discs-only case
    // still expects the archive value: a disc folder is enough to have it written, empty as it is.
    const Case cases[] = {
        {"start in last folder off", full, false, {L"TOCInUse", L"ViewFilterMode"}},
        // Only private folders were selected: they never reach the record.
        {"no folder", noFolders, true, with({L"ViewFilterSavedCat"})},
        {"discs only", discsOnly, true, with({L"ViewFilterSavedArchiveFolder", L"ViewFilterSavedNorrithFolder"})},
        {"every kind", full, true,
         with({L"ViewFilterSavedArchiveFolder", L"ViewFilterSavedNorrithFolder", L"ViewFilterSavedFolder",
               L"ViewFilterSavedCat", L"ViewFilterSavedRatings", L"ViewFilterSavedMetadata",
               L"ViewFilterSavedCalDateRanges"})},
    };
    for (const Case& c : cases) {
        Key k;
        // Write notes the paths it skipped in the store it is called on, so it needs a copy of the
        // constant case.
        ViewFilterStore store = c.store;
        store.Write(k.key, c.selection);
        EXPECT_EQ(k.Names(), c.values) << c.name;
    }
}

TEST(ViewFilterStore, ValuesReadBackAsWritten) {
    Key k;
    ViewFilterStore store;
    store.mode = 2 | 16;
    store.toc = 1;
    store.browsingType = 4;
    // Eight different bytes, so a swapped order or a cut to 32 bits would show.
    store.discFolders = {0, 0x0102030405060708};
    store.archiveFolders = {L"/p/trip.zip/day1", L"/p/a|b.zip/x", L"/p/trip.zip/day2"};
    // A negative id and one above 32 bits check that ids travel as signed 64-bit numbers.
    store.categories = {5, -1, int64_t(1) << 40};
    store.ratings = {0, 5, -1};
    store.metadata = {9, 8, 7, 6};
    // A range without a start reads back without one; a time the calendar cannot hold is none.
    store.dateRanges = {{0, kMay17}, {kMay17, kMay17 + 10000}};
    store.Write(k.key, true);
    EXPECT_EQ(store.skippedArchivePaths, 1u);  // "|" would split it on reading
    // The count follows the paths really written: three were given, the one with the separator in
    // it dropped out, two remain.
    EXPECT_EQ(k.Dword(ViewFilterStore::kArchiveCount), 2u);
    EXPECT_EQ(win::Utf16LEToWide(k.Bytes(ViewFilterStore::kArchives).data(), k.Bytes(ViewFilterStore::kArchives).size()),
              L"/p/trip.zip/day1|/p/trip.zip/day2");
    const std::vector<uint8_t> ranges = k.Bytes(ViewFilterStore::kRanges);
    // Two ranges of two times each, a time being a SYSTEMTIME of 16 bytes: 2 * 2 * 16 = 64.
    ASSERT_EQ(ranges.size(), 64u);
    // The first range has no start, which is stored as 16 zero bytes.
    EXPECT_EQ(std::vector<uint8_t>(ranges.begin(), ranges.begin() + 16), std::vector<uint8_t>(16, 0));
    // 2024-05-17 (a Friday) 10:20:30.250, field by field.
    EXPECT_EQ(std::vector<uint8_t>(ranges.begin() + 16, ranges.begin() + 32),
              (std::vector<uint8_t>{0xE8, 7, 5, 0, 5, 0, 17, 0, 10, 0, 20, 0, 30, 0, 250, 0}));

    const ViewFilterStore read = ViewFilterStore::Read(k.key, true);
    EXPECT_EQ(read.mode, store.mode);
    EXPECT_EQ(read.toc, 1u);
    EXPECT_EQ(read.browsingType, 4u);
    EXPECT_EQ(read.discFolders, store.discFolders);
    // Compared with the two surviving paths and not with store.archiveFolders, which was filled
    // with three.
    EXPECT_EQ(read.archiveFolders, (std::vector<std::wstring>{L"/p/trip.zip/day1", L"/p/trip.zip/day2"}));
    EXPECT_EQ(read.categories, store.categories);
    EXPECT_EQ(read.ratings, store.ratings);
    EXPECT_EQ(read.metadata, store.metadata);
    // Equality holds because the times are whole milliseconds, the finest step a SYSTEMTIME keeps.
    // 10000 ticks are one millisecond, so the second range ends at 30.251 seconds; a single tick
    // more would be lost.
    EXPECT_EQ(read.dateRanges, store.dateRanges);
    EXPECT_FALSE(read.allCountsZero);

    // Off: the selection stays in the registry but is neither read nor touched.
    ViewFilterStore modeOnly;
    // The selection in this store is empty. Had the write touched it, the category count below
    // would be 0 and no longer the 3 from before.
    modeOnly.mode = 4;
    modeOnly.Write(k.key, false);
    EXPECT_EQ(k.Dword(ViewFilterStore::kCatCount), 3u);
    const ViewFilterStore off = ViewFilterStore::Read(k.key, false);
    EXPECT_EQ(off.mode, 4u);
    EXPECT_TRUE(off.categories.empty());
}

// Values written by another version or by hand: each read stops where its value ends, whatever
// the counts promise, and never holds more than the value's bytes.
TEST(ViewFilterStore, ReadsOnlyWhatTheValuesHold) {
    // The dwords and binaries are put into the key as they stand. The five sizes at the end are
    // the entries expected of each kind; for metadata it is the number of bytes.
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, DWORD>> dwords;
        std::vector<std::pair<const wchar_t*, std::vector<uint8_t>>> binaries;
        size_t folders, categories, ratings, metadata, ranges;
    };
    // The first record ends at byte 24, the second at byte 52. The cases below cut or damage the
    // data around these two borders.
    const auto two = Join(U32(20), IdList(20, 'a'), U32(24), IdList(24, 'b'));
    // With an array size of 30, 6 bytes follow the first record: a length of 24 can be read but
    // its list has just 2 bytes left, so the read stops at one folder. With 27, the 3 bytes left
    // do not even make a length. For the oversized counts the values decide: 20 / 8 = 2
    // categories, 9 / 4 = 2 ratings, 40 / 32 = 1 range, with the odd bytes at the end ignored.
    const Case cases[] = {
        {"folder count 5 with 2 records", {{ViewFilterStore::kFolderCount, 5}, {ViewFilterStore::kFolderSize, 52}},
         {{ViewFilterStore::kFolders, two}}, 2, 0, 0, 0, 0},
        {"a record length past the end",
         {{ViewFilterStore::kFolderCount, 2}, {ViewFilterStore::kFolderSize, 52}},
         {{ViewFilterStore::kFolders, Join(U32(20), IdList(20, 'a'), U32(4000), IdList(24, 'b'))}}, 1, 0, 0, 0, 0},
        {"a length of 0 is skipped", {{ViewFilterStore::kFolderCount, 2}, {ViewFilterStore::kFolderSize, 28}},
         {{ViewFilterStore::kFolders, Join(U32(0), U32(20), IdList(20, 'a'))}}, 1, 0, 0, 0, 0},
        {"array size shorter than the value", {{ViewFilterStore::kFolderCount, 2}, {ViewFilterStore::kFolderSize, 30}},
         {{ViewFilterStore::kFolders, two}}, 1, 0, 0, 0, 0},
        {"three bytes left for a length", {{ViewFilterStore::kFolderCount, 9}, {ViewFilterStore::kFolderSize, 27}},
         {{ViewFilterStore::kFolders, Join(U32(20), IdList(20, 'a'), std::vector<uint8_t>{1, 2, 3})}}, 1, 0, 0, 0, 0},
        {"counts far past the values",
         {{ViewFilterStore::kCatCount, 0xFFFFFFFF}, {ViewFilterStore::kRatingCount, 0x7FFFFFFF},
          {ViewFilterStore::kRangeCount, 1000000}},
         {{ViewFilterStore::kCats, std::vector<uint8_t>(20, 1)},
          {ViewFilterStore::kRatings, std::vector<uint8_t>(9, 1)},
          {ViewFilterStore::kRanges, std::vector<uint8_t>(40, 0)}},
         0, 2, 2, 0, 1},
        {"a metadata size larger than the value", {{ViewFilterStore::kMetadataSize, 1 << 30}},
         {{ViewFilterStore::kMetadata, std::vector<uint8_t>(7, 3)}}, 0, 0, 0, 7, 0},
        {"counts without their values",
         {{ViewFilterStore::kFolderCount, 3}, {ViewFilterStore::kFolderSize, 60}, {ViewFilterStore::kCatCount, 2},
          {ViewFilterStore::kDiscCount, 4}, {ViewFilterStore::kArchiveCount, 1}},
         {}, 0, 0, 0, 0, 0},
        {"nothing stored", {}, {}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Key k;
        for (const auto& [name, value] : c.dwords) k.key.SetDWORD(name, value);
        for (const auto& [name, bytes] : c.binaries) k.key.SetBinary(name, bytes.data(), DWORD(bytes.size()));
        const ViewFilterStore read = ViewFilterStore::Read(k.key, true);
        // No case stores a mode or the flag, so these are the defaults of a read: mode 1, flag 0.
        EXPECT_EQ(read.mode, 1u) << c.name;
        EXPECT_EQ(read.toc, 0u) << c.name;
        EXPECT_EQ(read.folderLists.size(), c.folders) << c.name;
        EXPECT_EQ(read.categories.size(), c.categories) << c.name;
        EXPECT_EQ(read.ratings.size(), c.ratings) << c.name;
        EXPECT_EQ(read.metadata.size(), c.metadata) << c.name;
        EXPECT_EQ(read.dateRanges.size(), c.ranges) << c.name;
        // One case promises four discs and one archive folder without their values; a count alone
        // must not produce entries.
        EXPECT_TRUE(read.discFolders.empty() && read.archiveFolders.empty()) << c.name;
        // Wherever a folder survives, the first one is the 'a' list, so damage further on has not
        // shifted or altered it.
        if (c.folders) {
            EXPECT_EQ(read.folderLists[0], IdList(20, 'a')) << c.name;
        }
    }
}

// The hive as the sqlite3 tool reads it, unpacked with Python's struct: what the filter's
// categories and date ranges became is what another reader of the format gets.
TEST(ViewFilterStore, AnIndependentReaderSeesTheLayout) {
    // A machine without the tools skips the test instead of failing it.
    if (std::system("command -v sqlite3 >/dev/null && command -v python3 >/dev/null") != 0)
        GTEST_SKIP() << "sqlite3 or python3 missing";
    Key k;
    ViewFilterStore store;
    store.categories = {12, int64_t(1) << 33, -5};
    store.dateRanges = {{kMay17, kMay17 + 864000000000ULL}, {0, kMay17}};
    // The key stays open while the script runs, so the values have to be in the hive file by the
    // time Write returns.
    store.Write(k.key, true);
    // The last part of the path, such as Store7. The script looks the key up by this name alone,
    // without its parents.
    const std::string leaf = win::WideToUtf8(k.path.substr(k.path.rfind(L'\\') + 1));
    const std::string hive = std::string(::getenv("LUMVUE_REGISTRY_DIR")) + "/user.db";
    // The blob is fetched as hex text, which passes through the tool's output unharmed. '<q'
    // unpacks a little-endian signed 64-bit id, '<8H' the eight 16-bit fields of a time. The
    // output is one line of ids, the number of ranges, then one line per time.
    const std::string script =
        "import struct,subprocess,sys\n"
        "def value(name):\n"
        "    q=\"select hex(v.data) from vals v join keys k on v.key=k.id where k.name='" + leaf +
        "' and v.name='\"+name+\"'\"\n"
        "    return bytes.fromhex(subprocess.check_output(['sqlite3','" + hive + "',q]).decode().strip())\n"
        "c=value('ViewFilterSavedCat')\n"
        "print(' '.join(str(struct.unpack('<q',c[i:i+8])[0]) for i in range(0,len(c),8)))\n"
        "r=value('ViewFilterSavedCalDateRanges')\n"
        "print(len(r)//32)\n"
        "for i in range(0,len(r),16): print(' '.join(map(str,struct.unpack('<8H',r[i:i+16]))))\n";
    // The process id keeps test processes running side by side from overwriting each other's
    // script.
    const std::string file = "/tmp/lumvue-store-" + std::to_string(::getpid()) + ".py";
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before Python opens it.
    std::ofstream(file) << script;
    FILE* pipe = ::popen(("python3 " + file).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // The exit status catches a script that broke off, for example because sqlite3 returned an
    // error.
    EXPECT_EQ(::pclose(pipe), 0);
    std::remove(file.c_str());
    // 1 << 33 is 8589934592. The fields of a time run year, month, weekday, day, so the 5 before
    // 17 is Friday. 864000000000 ticks are one day, which gives Saturday the 18th with the same
    // time of day. The missing start is eight zeros.
    EXPECT_EQ(out,
              "12 8589934592 -5\n"
              "2\n"
              "2024 5 5 17 10 20 30 250\n"
              "2024 5 6 18 10 20 30 250\n"
              "0 0 0 0 0 0 0 0\n"
              "2024 5 5 17 10 20 30 250\n");
}

// -- The filter's save and restore ----------------------------------------------------------------

namespace {

// A filter over its own application key, with "StartInLastDir" as asked.
struct Stored {
    // Each Stored has an application key of its own, which its runs share: what one Run saves is
    // what the next one finds. The option is set here, before a first Run can read it.
    explicit Stored(bool lastDir) {
        UseOwnRegistry();
        Finished::Install();
        CViewFilter::InstallViewCallbacks();
        static int made = 0;
        path = L"Software\\Lumvue Tests\\Saved" + std::to_wstring(++made);
        Set(lastDir);
    }
    void Set(bool lastDir) {
        COptions options(path);
        options.GetBrowserOptions().Lock()->m_startInLastDir = lastDir ? 1 : 0;
    }
    // A filter bound to a fresh frame; it saves when it goes.
    struct Run {
        // Init restores the stored selection, so the option and the values must be in the registry
        // before a Run is built. The frame gets its pointer to the filter only after Init has
        // returned.
        explicit Run(Stored& stored) : frame(&stored.data, stored.path.c_str()) {
            filter = std::make_unique<CViewFilter>();
            filter->Init(&frame, &list, &window);
            frame.filter = filter.get();
        }
        // The order matters: pending browses are stopped and waited for first, then the filter
        // goes and saves, while the frame, list and window given to Init still exist.
        ~Run() {
            frame.manager.CancelAllAndWait();
            filter.reset();
        }
        Frame frame;
        List list;
        int window = 0;
        std::unique_ptr<CViewFilter> filter;
    };
    std::wstring path;
    CDataManager data;
};

// Takes FILETIME ticks; a start of 0 makes a range without a start.
CCalendarDateRange Range(uint64_t start, uint64_t end) {
    CDBTimestamp a, b;
    a.SetValue(start);
    b.SetValue(end);
    CCalendarDateRange range;
    range.SetStartDate(a);
    range.SetEndDate(b);
    return range;
}

}  // namespace

// Every kind written at the end of one run is what the next run's Init holds.
TEST(ViewFilterPersistence, TheNextStartHoldsTheSameSelection) {
    Stored stored(true);
    TempFolder a(1), b(0);
    CViewFilterSnapshot before;
    {
        // The block ends the run, and with it comes the save. It has to close before the next Run
        // is built, or Init would find nothing stored.
        Stored::Run run(stored);
        CViewFilterSnapshot set;
        // The combined bit lets the category and date browses below add to the folders instead of
        // replacing them, so that one save holds all these kinds.
        set.SetModeWord(kModeFolders | kModeCategories | kModeCalendar | kModeCombined);
        CDirRefTable folders;
        folders.Add(stored.data.GetDirEntry(a.path.wstring()));
        folders.Add(stored.data.GetDirEntry(b.path.wstring()));
        set.SetFolders(folders);
        set.Restore(*run.filter);
        // Categories the catalog does not know keep their ids.
        std::vector<CCategory> categories(2);
        categories[0].SetID(31);
        categories[1].SetID(47);
        const std::vector<int32_t> ratings{2, 4};
        run.filter->Start({}, false);
        run.filter->BrowseCategories(&categories, kBrowseRatings, nullptr, &ratings, 0);
        run.filter->BrowseDateRanges({Range(0, kMay17), Range(kMay17, kMay17 + 10000)});
        // Taken while the filter is still alive, as the reference for the state after the restart.
        before.Capture(*run.filter);
    }
    Stored::Run next(stored);
    CViewFilterSnapshot after;
    // Captured before Start is called, so it shows what Init alone brought back.
    after.Capture(*next.filter);
    EXPECT_EQ(after.GetModeWord(), before.GetModeWord());
    ASSERT_EQ(after.GetFolders().GetCount(), 2);
    EXPECT_EQ(after.GetFolders().GetAt(0)->GetPath(), a.path.wstring());
    EXPECT_EQ(after.GetFolders().GetAt(1)->GetPath(), b.path.wstring());
    ASSERT_EQ(after.GetCategories().size(), 2u);
    EXPECT_EQ(after.GetCategories()[0].GetID(), 31);
    EXPECT_EQ(after.GetCategories()[1].GetID(), 47);
    EXPECT_EQ(after.GetRatings(), before.GetRatings());
    EXPECT_EQ(after.GetBrowsingType(), kBrowseRatings);
    ASSERT_EQ(after.GetDateRanges().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        CDBTimestamp x, y;
        EXPECT_EQ(after.GetDateRanges()[i].GetStartDate(x), before.GetDateRanges()[i].GetStartDate(y));
        EXPECT_EQ(after.GetDateRanges()[i].GetEndDate(x), before.GetDateRanges()[i].GetEndDate(y));
    }

    // Start lists the restored state and announces it as restored (kind 21, flag 1).
    struct Probe : Observer {
        // Other kinds of update pass by unrecorded. The fields begin at -1, so a missing
        // announcement cannot be taken for a count or flag of 0.
        int32_t Update(Observable*, UpdateType* update) override {
            if (const auto* history = dynamic_cast<const HistoryInvokedUT*>(update)) {
                restore = history->restore;
                folders = history->folders->GetCount();
            }
            return 1;
        }
        int32_t restore = -1, folders = -1;
    } probe;
    next.frame.AddObserver(&probe);
    EXPECT_EQ(next.filter->Start({}, true), 1);
    EXPECT_EQ(probe.restore, 1);
    EXPECT_EQ(probe.folders, 2);
    EXPECT_EQ(next.filter->BackStack().GetCount(), 0);  // the announcement is no step
    // The probe is declared after the run and so is destroyed before it. Left registered, it would
    // leave the frame with a pointer to a dead observer while the run winds down.
    next.frame.RemoveObserver(&probe);
}

// A catalogued-disc folder whose catalog id cannot be read is left out (0 would restore the
// root of all discs), and so is the private folders' root; folders that went away are dropped one by one; when none is left of what
// the counts promised, the user's pictures folder takes their place.
TEST(ViewFilterPersistence, WhatCannotBeRestoredIsLeftOut) {
    // Held by pointer so that the folder can be removed halfway, between the save and the next
    // start.
    Stored stored(true);
    auto gone = std::make_unique<TempFolder>(0);
    TempFolder kept(0);
    {
        Stored::Run run(stored);
        CDirRefTable folders;
        folders.Add(MakeNorrithEntry(stored.data, L"Holiday Disc\\day1", false));  // no catalog: no id
        // Private folders are never written down.
        const DirEntryRefCountPtr privateRoot =
            stored.data.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
        ASSERT_TRUE(privateRoot);
        ASSERT_EQ(privateRoot->GetItemKind(), CDirEntry::kItemPrivateFolderRoot);
        folders.Add(privateRoot);
        folders.Add(stored.data.GetDirEntry(gone->path.wstring()));
        folders.Add(stored.data.GetDirEntry(kept.path.wstring()));
        CViewFilterSnapshot set;
        set.SetModeWord(kModeFolders);
        set.SetFolders(folders);
        set.Restore(*run.filter);
    }
    {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, stored.path.c_str()), ERROR_SUCCESS);
        // Four folders were selected: the disc folder without an id and the private root are left
        // out, the two plain ones remain. The default of 99 shows that the 0 was really stored.
        EXPECT_EQ(key.GetDWORD(ViewFilterStore::kDiscCount, 99), 0u);
        EXPECT_EQ(key.GetDWORD(ViewFilterStore::kFolderCount, 99), 2u);
    }
    // Removed only after its record was saved, so the next Init meets a valid record whose folder
    // no longer exists.
    gone.reset();
    {
        Stored::Run run(stored);
        CDirRefTable folders;
        run.filter->GetFolders(folders, true);
        ASSERT_EQ(folders.GetCount(), 1);
        EXPECT_EQ(folders.GetAt(0)->GetPath(), kept.path.wstring());
        // Nothing left of the selection at the end of this run.
        CViewFilterSnapshot set;
        // A snapshot without folders empties the selection, so the save at the end of this run
        // leaves no usable folder behind, and the record written by hand below stands alone.
        set.SetModeWord(kModeFolders);
        set.Restore(*run.filter);
    }
    {
        // Only a folder that no longer exists was stored: the pictures folder instead.
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, stored.path.c_str()), ERROR_SUCCESS);
        // Builds one record in the stored layout: a 4-byte length, then the list. Just the low
        // byte of the length is filled, which is enough as long as the list stays below 256 bytes.
        // The list is copied before it is freed.
        const std::vector<uint8_t> records = [] {
            LPITEMIDLIST list = GetItemIdListFromPath(L"/nonexistent-lumvue-folder");
            std::vector<uint8_t> out{uint8_t(GetItemIdListSize(list)), 0, 0, 0};
            const auto* bytes = reinterpret_cast<const uint8_t*>(list);
            out.insert(out.end(), bytes, bytes + GetItemIdListSize(list));
            FreeItemIdList(list);
            return out;
        }();
        key.SetDWORD(ViewFilterStore::kFolderCount, 1);
        key.SetDWORD(ViewFilterStore::kFolderSize, DWORD(records.size()));
        key.SetBinary(ViewFilterStore::kFolders, records.data(), DWORD(records.size()));
    }
    Stored::Run last(stored);
    CDirRefTable folders;
    last.filter->GetFolders(folders, true);
    LPITEMIDLIST pictures = nullptr;
    ASSERT_TRUE(GetMyPicturesIDList(&pictures));
    const std::wstring picturesPath = GetPathFromItemIdList(pictures);
    FreeItemIdList(pictures);
    // Where the system has no such folder, no entry comes back and there is nothing to compare.
    if (stored.data.GetDirEntry(picturesPath)) {
        ASSERT_EQ(folders.GetCount(), 1);
        EXPECT_EQ(folders.GetAt(0)->GetPath(), picturesPath);
    }
}

// "StartInLastDir" off: only the mode word and the flag are written and read; the start lists
// the default folder.
TEST(ViewFilterPersistence, OffKeepsOnlyTheMode) {
    Stored stored(false);
    TempFolder a(0);
    {
        Stored::Run run(stored);
        CViewFilterSnapshot set;
        CDirRefTable folders;
        folders.Add(stored.data.GetDirEntry(a.path.wstring()));
        set.SetModeWord(kModeCalendar);
        set.SetFolders(folders);
        set.Restore(*run.filter);
        // The flag starts at 0 on a fresh key, so one toggle makes it the 1 expected below.
        run.filter->ToggleTOC();
    }
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, stored.path.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(key.GetDWORD(ViewFilterStore::kMode, 0), uint32_t(kModeCalendar));
    EXPECT_EQ(key.GetDWORD(ViewFilterStore::kTOC, 0), 1u);
    DWORD type = 0, size = 0;
    // The key is new to this test, so even the folder count must be missing, not merely 0.
    EXPECT_NE(key.QueryValue(ViewFilterStore::kFolderCount, &type, nullptr, &size), ERROR_SUCCESS);
    Stored::Run next(stored);
    EXPECT_EQ(next.filter->GetMode(), kModeCalendar);
    EXPECT_EQ(next.filter->GetTOC(), 1);
    // Folder a was selected when the first run ended; with the option off it was not saved, and
    // Start, which would list the default folder, has not been called.
    EXPECT_EQ(next.filter->GetFolderCount(), 0);
}

// A program closed on a search result starts on the folders: the search itself is not stored.
TEST(ViewFilterPersistence, ASearchIsNotRestoredAsAnEmptyList) {
    Stored stored(true);
    TempFolder a(0);
    {
        Stored::Run run(stored);
        run.filter->Start({}, false);
        run.filter->BrowseFolders([&] {
            CDirRefTable t;
            t.Add(stored.data.GetDirEntry(a.path.wstring()));
            return t;
        }(), 0, 0);
        // The search takes over the mode while folder a stays the folder selection, so the save
        // has something to go back to.
        run.filter->SearchFromText(L"sea", 0);
        EXPECT_EQ(run.filter->GetMode(), kModeSearch);
    }
    Stored::Run next(stored);
    // The mode comes back as folders although the run ended in search mode, and the folder chosen
    // before the search comes with it.
    EXPECT_EQ(next.filter->GetMode(), kModeFolders);
    CDirRefTable folders;
    next.filter->GetFolders(folders, true);
    ASSERT_EQ(folders.GetCount(), 1);
    EXPECT_EQ(folders.GetAt(0)->GetPath(), a.path.wstring());
}

}  // namespace
}  // namespace ViewFilterStoreTest_cpp
