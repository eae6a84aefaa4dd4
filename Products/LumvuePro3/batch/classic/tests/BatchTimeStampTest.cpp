// The time-stamp operation in a zone with summer time: the new value of every mode, source and
// time base (the zone's rules at the converted instant, the gap and the overlap of the clock,
// checked offsets and distances), the settings as the registry holds them, and runs over a folder
// of JPEGs that exiftool dated, a PNG without EXIF, a read-only JPEG and a file the unprivileged
// user cannot open: exiftool and stat read the new times, the catalog records the new dates.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BatchClassic/BatchTimeStamp.h"
#include "BatchTestTools.h"
#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "PropsFixture.h"
#include "Registry/RegistryStore.h"
#include "Registry/RegistryValues.h"
#include "SchemeCatalog.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace BatchTimeStampTest_cpp {
namespace {

namespace fs = std::filesystem;
using Stamp = CBatchTimeStamp;

// Central European time: summer time from the last Sunday of March, 02:00, to the last Sunday of
// October, 03:00.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";
// Field numbers under which KeepDate stores a date on an item. StampCatalog declares 76 as a date
// field, and the two must stay the same number for the kept EXIF date to be read as one.
constexpr int32_t kCatalogDateField = 18, kDateTimeOriginalField = 76;

// Goes through UTF-8, the same encoding Exif and the run tests use on the way back with
// WideToUtf8, so a path survives the round trip.
std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// "YYYY-MM-DD hh:mm:ss" as a file time (no zone), and back; "" for none.
FILETIME Time(const std::string& text) {
    // Zeroed so that the milliseconds, which the text does not carry, are 0 and two equal texts
    // give equal file times.
    SYSTEMTIME t{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // All six numbers have to be read. An empty text reads none and gives the zero file time,
    // which Text turns back into "", so "no date" survives both directions.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return {};
    t.wYear = WORD(y), t.wMonth = WORD(mo), t.wDay = WORD(d), t.wHour = WORD(h), t.wMinute = WORD(mi), t.wSecond = WORD(s);
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    return f;
}
std::string Text(const FILETIME& f) {
    SYSTEMTIME t{};
    // A zero file time counts as "no date" here, not as the first instant of 1601. Parts of a
    // second are dropped, so comparisons made through Text are exact to the second.
    if (FileTimeToU64(f) == 0 || !FileTimeToSystemTime(&f, &t)) return "";
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return out;
}

// The in-memory catalog with the EXIF date and the image types of the codecs, keeping the
// catalog date each record write sent.
struct StampCatalog : PropsCatalog {
    // Declares the two fields the tests rely on: the EXIF date as a date, and field 43 as a closed
    // list whose entries are looked up under list 7043. ListImageType fills that same list, so the
    // two numbers belong together.
    StampCatalog() {
        kinds[kDateTimeOriginalField] = MetadataField::kDateTime;
        kinds[43] = MetadataField::kClosedList;
        listIDs[43] = 7043;
    }
    // Adds one permitted entry to the closed list. Both key and value are the format number as
    // decimal text, and SetUp passes the numbers the codecs themselves give for .jpg and .png.
    void ListImageType(uint32_t format) {
        CDBLookupListItemRec type;
        type.ListID = 7043, type.Key = std::to_string(format), type.Value = std::to_wstring(format);
        AddLookupListItem(type);
    }
    // Notes the date before handing the record on, so the map shows what was sent, whatever the
    // base class answers.
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        // The mask tells which fields a write carries. Without this test a write of other fields
        // would replace the noted date with whatever the record happens to hold.
        if (record.ChangedMask[0] & AssetMask1::CatalogDate) catalogDates[record.AssetID] = Text(record.CatalogDate.GetFileTime());
        return PropsCatalog::WriteAsset(record, add);
    }
    // By asset ID, the last date sent as text. An asset without an entry has had no write that
    // carried a catalog date.
    std::map<int64_t, std::string> catalogDates;
};

// Gives each test its own folder, registry, catalog and data manager. A test makes files with Jpeg
// or Catalogued, sets their stamps, gets an operation from Operation, sets its fields and runs it,
// then reads the results back from the file or the catalog.
class BatchTimeStampTest : public testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        std::string t = (fs::temp_directory_path() / "timestamp-XXXXXX").string();
        // mkdtemp replaces the X's inside `t` itself, so root_ can be taken from `t` only after
        // this call.
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        fs::create_directories(root_ / "registry");
        fs::create_directories(root_ / "files");
        setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        // Comes after the variable is set, so that hives opened from here on come from this test's
        // folder and not from one an earlier test used.
        registry::CloseHives();
        catalog_.ListImageType(CodecPlugIns().GetFormatByPath(L"a.jpg"));
        catalog_.ListImageType(CodecPlugIns().GetFormatByPath(L"a.png"));
        OpenWithExifFor(manager_, CodecPlugIns().GetFormatByPath(L"a.jpg"));
        // Goes by the ending and is case-sensitive: "a.jpg" counts as an image, "a.JPG" does not.
        // New test files need one of these two endings.
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".png"); });
    }
    // Undoes SetUp while the members still exist: items let go of the manager before it is
    // destroyed, and the hives are closed before their folder is deleted.
    void TearDown() override {
        for (int i = 0; i < items_.GetCount(); ++i) items_.GetAt(i)->DetachFromDataManager();
        SetDataManagerHooks(DataManagerHooks{});
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        // Gives back write permission first, because this form of remove_all throws when something
        // cannot be deleted.
        Shell("chmod -R u+w '" + root_.string() + "'");
        fs::remove_all(root_);
    }
    fs::path File(const std::string& name) const { return root_ / "files" / name; }
    // The file's modification time, set as UTC.
    void SetModified(const fs::path& file, const std::string& utc) {
        // The text is taken as UTC with no zone applied, so "2024-07-01 10:00:00" becomes
        // 1719828000 seconds since 1970, whatever kZone says.
        const int64_t ns = win::UnixNanosecondsFromFileTime(Time(utc));
        // The first entry is the access time, which UTIME_OMIT leaves alone. The second is the
        // modification time, split into whole seconds and the nanoseconds left over.
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    std::string Modified(const fs::path& file) {
        struct stat st {};
        // "?" can equal neither a date nor the "" of a missing one, so a file that has gone fails
        // the comparison instead of passing as undated.
        if (::stat(file.c_str(), &st) != 0) return "?";
        return Text(win::FileTimeFromUnixNanoseconds(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec));
    }
    // A JPEG made by ImageMagick, dated by exiftool when given a date; catalogued.
    DirEntryRefCountPtr Jpeg(const std::string& name, const std::string& original) {
        const fs::path path = File(name);
        Shell("convert -size 16x12 gradient:red-blue '" + path.string() + "'");
        // With an empty `original` exiftool is not run at all; this is how a test gets a JPEG that
        // was given no EXIF date.
        if (!original.empty()) {
            std::string exif = original;
            // EXIF writes dates with colons. Only the first ten characters are changed:
            // "2019-05-05 10:00:00" becomes "2019:05:05 10:00:00".
            std::replace(exif.begin(), exif.begin() + 10, '-', ':');
            // -overwrite_original keeps exiftool from leaving a backup copy beside the file, and
            // the doubled -q silences its messages.
            Shell("exiftool -q -q -overwrite_original '-DateTimeOriginal=" + exif + "' '" + path.string() + "'");
        }
        return Catalogued(path);
    }
    DirEntryRefCountPtr Catalogued(const fs::path& path) {
        // The record is added before the manager is asked for the entry, so the catalog already
        // knows the file by then.
        catalog_.AddAsset(W(path), {});
        return manager_.GetDirEntry(W(path));
    }
    // Builds an operation over `items` in the given order. It holds pointers to the fixture's
    // tables, answerer and manager, so it must not outlive the test. Each call refills the one
    // items_ table, which an earlier operation was also given, so finish with one operation before
    // making the next.
    std::unique_ptr<Stamp> Operation(const std::vector<DirEntryRefCountPtr>& items) {
        items_ = {};
        for (const DirEntryRefCountPtr& item : items) items_.Add(item);
        auto operation = std::make_unique<Stamp>(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        operation->SetQuestions(&answers_);
        // Loads what the registry holds under kKey, so a test sets its own fields after this call;
        // values set earlier would be overwritten.
        operation->LoadSettings(kKey, L"/pictures", &items_);
        operation->DataManager = &manager_;
        return operation;
    }
    // The item's kept value of a date field, as a scan of its file or the catalog would leave it.
    void KeepDate(const DirEntryRefCountPtr& item, int32_t field, const std::string& local) {
        MetadataValue value;
        const FILETIME f = Time(local);
        // Stores an empty value instead of returning early, because the table test uses one item
        // for all rows and the date of the row before would otherwise still be there.
        if (local.empty()) {
            item->SetMetadataValue(field, MetadataValue(), 2, true);
            return;
        }
        // The 64-bit time is handed over in its two halves, the low one first. The field's own
        // description is passed along, so the number is kept under that field's type.
        ASSERT_TRUE(value.SetInt64(manager_.GetMetadataHandler()->GetField(field), f.dwLowDateTime, f.dwHighDateTime));
        ASSERT_TRUE(item->SetMetadataValue(field, value, 2, true));
    }
    std::string Exif(const DirEntryRefCountPtr& item) {
        // -s3 prints the bare value and -m passes over minor errors, so a file without the tag
        // gives "". Shell also returns the error output, so a real failure shows up as an
        // unexpected text.
        std::string text = Shell("exiftool -m -s3 -DateTimeOriginal '" + win::WideToUtf8(item->GetPath()) + "'");
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // Answers from what was written to the catalog, not from the item's kept value, so it shows
    // whether the date really reached a record. "" means that no write carried one.
    std::string CatalogDate(const DirEntryRefCountPtr& item) {
        const auto it = catalog_.catalogDates.find(item->GetAssetID(true));
        return it == catalog_.catalogDates.end() ? "" : it->second;
    }

    static constexpr const wchar_t* kKey = L"Software\\Lumvue Test\\TimeStamp";
    // Declared first, so the zone is in force before the other members are built and until after
    // they are destroyed.
    ZoneScope zone_{kZone};
    fs::path root_;
    StampCatalog catalog_;
    // Takes the address of catalog_, which therefore has to be declared above it: it is built
    // earlier and destroyed later.
    CDataManager manager_{&catalog_};
    // The result tables gather over all operations of a test. A test that counts them after a
    // second run has to empty them in between.
    CDirRefTable items_, changed_, added_, removed_;
    Answers answers_;
};

// Calls ComputeNewTime directly, with no run around it, for one file whose stamps are set anew for
// each row. The file time is reckoned in UTC, the EXIF and catalog dates in local time, so a
// conversion is due only where source and origin differ in base.
TEST_F(BatchTimeStampTest, NewTimeOfEachModeSourceAndTimeBase) {
    // The file's stamps of a row: its modification time (UTC), EXIF date/time original and
    // catalog date (local; "" for none).
    struct Row {
        const char* what;
        int32_t source, mode, syncTo;
        const char *modified, *original, *catalog;
        const char* saved;   // SavedFileTime, local
        // `direction` is 0 for forwards and 1 for backwards: 01:00:00 with 1, 2 h, 0 min, 30 s
        // gives 22:59:30 of the day before.
        int32_t direction, hours, minutes, seconds;
        const char* earliest;  // in the source's base; "" for none found
        int32_t result;
        // Stays "" in rows whose result is not kStampFound; the loop does not look at the time
        // then.
        const char* expected;  // in the source's base
    };
    // Some rows worked out. Gap: 02:30 on 31 March does not exist; at the winter offset it is
    // 01:30 UTC, which the clock shows as 03:30. Overlap: the first 02:30 on 27 October is still
    // summer time, so 00:30 UTC. Largest offset: 32767 h are 1365 days and 7 h, from 2020-01-01 to
    // 2023-09-27 07:00, plus 59:59. Real distance: the start, 12:00 on 30 March, is 11:00 UTC, and
    // 24 hours later is 11:00 UTC again, though the local clock then shows 13:00.
    const Row rows[] = {
        {"a summer file time as the EXIF date: the summer offset, whatever the offset now", Stamp::kDateTimeOriginal,
         Stamp::kSyncToOther, Stamp::kSyncFileModified, "2024-07-01 10:00:00", "", "", "", 0, 0, 0, 0, "",
         Stamp::kStampFound, "2024-07-01 12:00:00"},
        {"a winter file time as the catalog date", Stamp::kCatalogDate, Stamp::kSyncToOther, Stamp::kSyncFileModified,
         "2024-01-15 12:00:00", "", "", "", 0, 0, 0, 0, "", Stamp::kStampFound, "2024-01-15 13:00:00"},
        {"a summer EXIF date as the file time", Stamp::kFileModified, Stamp::kSyncToOther, Stamp::kSyncDateTimeOriginal,
         "2000-01-01 00:00:00", "2024-07-01 12:00:00", "", "", 0, 0, 0, 0, "", Stamp::kStampFound, "2024-07-01 10:00:00"},
        {"a winter EXIF date as the file time", Stamp::kFileModified, Stamp::kSyncToOther, Stamp::kSyncDateTimeOriginal,
         "2000-01-01 00:00:00", "2024-12-24 18:00:00", "", "", 0, 0, 0, 0, "", Stamp::kStampFound, "2024-12-24 17:00:00"},
        {"a wall time in the spring gap moves on by the gap", Stamp::kFileModified, Stamp::kSyncToOther,
         Stamp::kSyncDateTimeOriginal, "2000-01-01 00:00:00", "2024-03-31 02:30:00", "", "", 0, 0, 0, 0, "",
         Stamp::kStampFound, "2024-03-31 01:30:00"},
        {"a wall time of the autumn overlap is its first", Stamp::kFileModified, Stamp::kSyncToOther,
         Stamp::kSyncDateTimeOriginal, "2000-01-01 00:00:00", "2024-10-27 02:30:00", "", "", 0, 0, 0, 0, "",
         Stamp::kStampFound, "2024-10-27 00:30:00"},
        {"the catalog date as the EXIF date: both local", Stamp::kDateTimeOriginal, Stamp::kSyncToOther,
         Stamp::kSyncCatalogDate, "2000-01-01 00:00:00", "2001-01-01 00:00:00", "2024-07-01 12:00:00", "", 0, 0, 0, 0,
         "", Stamp::kStampFound, "2024-07-01 12:00:00"},
        {"a missing catalog date", Stamp::kDateTimeOriginal, Stamp::kSyncToOther, Stamp::kSyncCatalogDate,
         "2000-01-01 00:00:00", "2001-01-01 00:00:00", "", "", 0, 0, 0, 0, "", Stamp::kNoCatalogDate, ""},
        {"a missing EXIF date", Stamp::kFileModified, Stamp::kSyncToOther, Stamp::kSyncDateTimeOriginal,
         "2000-01-01 00:00:00", "", "", "", 0, 0, 0, 0, "", Stamp::kNoDateTimeOriginal, ""},
        {"a file time forwards over midnight and the year, in its own base", Stamp::kFileModified, Stamp::kShiftByOffset,
         0, "2024-12-31 23:00:00", "", "", "", 0, 1, 30, 0, "", Stamp::kStampFound, "2025-01-01 00:30:00"},
        {"an EXIF date backwards over midnight", Stamp::kDateTimeOriginal, Stamp::kShiftByOffset, 0,
         "2000-01-01 00:00:00", "2024-01-01 01:00:00", "", "", 1, 2, 0, 30, "", Stamp::kStampFound,
         "2023-12-31 22:59:30"},
        {"the largest offset", Stamp::kCatalogDate, Stamp::kShiftByOffset, 0, "2000-01-01 00:00:00", "",
         "2020-01-01 00:00:00", "", 0, 32767, 59, 59, "", Stamp::kStampFound, "2023-09-27 07:59:59"},
        {"an offset of nothing", Stamp::kCatalogDate, Stamp::kShiftByOffset, 0, "2000-01-01 00:00:00", "",
         "2020-01-01 00:00:00", "", 0, 0, 0, 0, "", Stamp::kStampFound, "2020-01-01 00:00:00"},
        {"past the year 9999", Stamp::kDateTimeOriginal, Stamp::kShiftByOffset, 0, "2000-01-01 00:00:00",
         "9999-12-01 00:00:00", "", "", 0, 32767, 0, 0, "", Stamp::kStampOutOfRange, ""},
        {"before 1601", Stamp::kDateTimeOriginal, Stamp::kShiftByOffset, 0, "2000-01-01 00:00:00",
         "1601-01-01 00:00:10", "", "", 1, 0, 0, 20, "", Stamp::kStampOutOfRange, ""},
        {"a fixed time as the EXIF date", Stamp::kDateTimeOriginal, Stamp::kFixedDateTime, 0, "2000-01-01 00:00:00", "",
         "", "2020-02-29 08:00:00", 0, 0, 0, 0, "", Stamp::kStampFound, "2020-02-29 08:00:00"},
        {"a fixed summer time as the file time", Stamp::kFileModified, Stamp::kFixedDateTime, 0, "2000-01-01 00:00:00",
         "", "", "2020-07-01 08:00:00", 0, 0, 0, 0, "", Stamp::kStampFound, "2020-07-01 06:00:00"},
        {"a fixed winter time as the file time", Stamp::kFileModified, Stamp::kFixedDateTime, 0, "2000-01-01 00:00:00",
         "", "", "2020-01-01 08:00:00", 0, 0, 0, 0, "", Stamp::kStampFound, "2020-01-01 07:00:00"},
        {"the earliest file gets the start itself", Stamp::kDateTimeOriginal, Stamp::kShiftToStart, 0,
         "2000-01-01 00:00:00", "2019-05-05 10:00:00", "", "2021-06-01 09:00:00", 0, 0, 0, 0, "2019-05-05 10:00:00",
         Stamp::kStampFound, "2021-06-01 09:00:00"},
        {"a later file keeps its distance", Stamp::kDateTimeOriginal, Stamp::kShiftToStart, 0, "2000-01-01 00:00:00",
         "2019-05-06 12:30:00", "", "2021-06-01 09:00:00", 0, 0, 0, 0, "2019-05-05 10:00:00", Stamp::kStampFound,
         "2021-06-02 11:30:00"},
        {"without an earliest the file's own stamp counts", Stamp::kDateTimeOriginal, Stamp::kShiftToStart, 0,
         "2000-01-01 00:00:00", "2019-05-06 12:30:00", "", "2021-06-01 09:00:00", 0, 0, 0, 0, "", Stamp::kStampFound,
         "2021-06-01 09:00:00"},
        {"file times keep their real distance over the change to summer time", Stamp::kFileModified,
         Stamp::kShiftToStart, 0, "2024-03-11 11:00:00", "", "", "2024-03-30 12:00:00", 0, 0, 0, 0,
         "2024-03-10 11:00:00", Stamp::kStampFound, "2024-03-31 11:00:00"},
        {"a distance past the year 9999", Stamp::kDateTimeOriginal, Stamp::kShiftToStart, 0, "2000-01-01 00:00:00",
         "2019-05-06 12:30:00", "", "9999-12-31 00:00:00", 0, 0, 0, 0, "2019-05-05 10:00:00", Stamp::kStampOutOfRange,
         ""},
    };
    const fs::path path = File("stamps.jpg");
    // The content is no JPEG: the dates come from KeepDate and SetModified, not from the file's
    // bytes. The unnamed stream closes at the end of this statement, so no late write disturbs the
    // modification times set below.
    std::ofstream(path) << "stamps";
    const DirEntryRefCountPtr item = Catalogued(path);
    ASSERT_FALSE(item.IsNull());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetModified(path, row.modified);
        KeepDate(item, kDateTimeOriginalField, row.original);
        KeepDate(item, kCatalogDateField, row.catalog);
        // A new operation for each row, so nothing an operation keeps, such as its "now", passes
        // from one row to the next. The mode goes to ComputeNewTime as an argument, which is why
        // Destination is not set.
        auto operation = Operation({item});
        operation->Source = row.source;
        operation->SyncTo = row.syncTo;
        operation->SavedFileTime = Time(row.saved);
        operation->Direction = row.direction;
        operation->Hours = row.hours, operation->Minutes = row.minutes, operation->Seconds = row.seconds;
        const FILETIME earliest = Time(row.earliest);
        // Opened after SetModified and for reading only, which leaves the modification time just
        // set as it is.
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        FILETIME result{};
        // An empty `earliest` is passed as a null pointer, not as a zero time. The file's own
        // stamp then counts as the earliest, its distance is 0 and the result is the start itself.
        EXPECT_EQ(operation->ComputeNewTime(fd, item, result, row.mode, *row.earliest ? &earliest : nullptr), row.result);
        ::close(fd);
        if (row.result == Stamp::kStampFound) {
            EXPECT_EQ(Text(result), row.expected);
        }
    }
}

// "Now" is the run's: taken at the first new time and the same for every file after it.
TEST_F(BatchTimeStampTest, EveryFileOfARunGetsTheSameNow) {
    const fs::path path = File("now.jpg");
    std::ofstream(path) << "now";
    const DirEntryRefCountPtr item = Catalogued(path);
    auto operation = Operation({item});
    // The catalog date is local, which is why the lower bound below is converted from UTC before
    // it is compared.
    operation->Source = Stamp::kCatalogDate;
    operation->SyncTo = Stamp::kSyncNow;
    FILETIME before{}, utc{};
    GetSystemTimeAsFileTime(&utc);
    ASSERT_TRUE(Stamp::UtcToLocal(utc, before));
    const int fd = ::open(path.c_str(), O_RDONLY);
    FILETIME first{}, second{};
    ASSERT_EQ(operation->ComputeNewTime(fd, item, first, Stamp::kSyncToOther, nullptr), Stamp::kStampFound);
    ::usleep(20000);
    // The 20 ms pause before this call is 200000 units of file time, so a clock read a second time
    // would give a visibly different value.
    ASSERT_EQ(operation->ComputeNewTime(fd, item, second, Stamp::kSyncToOther, nullptr), Stamp::kStampFound);
    ::close(fd);
    EXPECT_EQ(FileTimeToU64(first), FileTimeToU64(second));
    // Taken after `before`, to the millisecond, and within a minute of it.
    const int64_t since = int64_t(FileTimeToU64(first)) - int64_t(FileTimeToU64(before) / 10000 * 10000);
    // `before` was cut down to whole milliseconds (10000 units of 100 ns), because a "now" that
    // holds only milliseconds could otherwise seem to lie up to 1 ms before it.
    EXPECT_GE(since, 0);
    // 600000000 units of 100 ns are 60 seconds.
    EXPECT_LT(since, 600000000);
}

// Writes raw values under kKey and checks what LoadSettings makes of them, then saves through the
// operation and loads again.
TEST_F(BatchTimeStampTest, SettingsAsTheRegistryHoldsThem) {
    // The first case shows the byte order: 1 to 8 read as 0x0807060504030201, the first byte being
    // the lowest. In the second, an unknown choice falls back to a fixed one, 70000 hours and 99
    // minutes are brought down to their limits, and a time of four bytes instead of eight reads as
    // 0.
    const struct {
        const char* what;
        DWORD source, destination, syncTo, hours, minutes;
        std::vector<uint8_t> saved;
        int32_t loadedSource, loadedDestination, loadedSyncTo, loadedHours, loadedMinutes;
        uint64_t loadedSaved;
    } cases[] = {
        {"a created-time target reads as the default", Stamp::kFileCreated, 3, 4, 5, 6, {1, 2, 3, 4, 5, 6, 7, 8},
         Stamp::kFileModified, 3, 4, 5, 6, 0x0807060504030201ull},
        {"values outside the tables", 7, 9, 8, 70000, 99, {1, 2, 3, 4}, Stamp::kFileModified, Stamp::kSyncToOther,
         Stamp::kSyncFileCreated, Stamp::kMaxHours, 59, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegWriteDword(key, L"BatchTimeStampSource", int32_t(c.source));
        RegWriteDword(key, L"BatchTimeStampDestination", int32_t(c.destination));
        RegWriteDword(key, L"BatchTimeStampSyncTo", int32_t(c.syncTo));
        RegWriteDword(key, L"BatchTimeStampHours", int32_t(c.hours));
        RegWriteDword(key, L"BatchTimeStampMinutes", int32_t(c.minutes));
        // The size comes from the case itself, which is how the second one stores a value too
        // short for a file time.
        RegSetValueExW(key, L"BatchTimeStampSavedFileTime", 0, REG_BINARY, c.saved.data(), DWORD(c.saved.size()));
        RegCloseKey(key);
        // Operation loads the settings as it is made, so the values have to be in the registry,
        // and the key closed, before this line.
        auto operation = Operation({});
        EXPECT_EQ(operation->Source, c.loadedSource);
        EXPECT_EQ(operation->Destination, c.loadedDestination);
        EXPECT_EQ(operation->SyncTo, c.loadedSyncTo);
        EXPECT_EQ(operation->Hours, c.loadedHours);
        EXPECT_EQ(operation->Minutes, c.loadedMinutes);
        EXPECT_EQ(FileTimeToU64(operation->SavedFileTime), c.loadedSaved);
        // This value was not written above, so 1 is what loading gives without it.
        EXPECT_EQ(operation->SaveAsDefault, 1);
    }
    // Saved: the numbers and the eight bytes of the time; nothing without "save as default".
    auto operation = Operation({});
    operation->Source = Stamp::kCatalogDate, operation->Seconds = 42;
    operation->SavedFileTime = Time("2021-06-01 09:00:00");
    ASSERT_TRUE(operation->SaveSettings());
    // Saving with SaveAsDefault at 0 still reports success but writes nothing: the 7 is lost and
    // the next load finds the 42 saved before it.
    operation->Seconds = 7, operation->SaveAsDefault = 0;
    ASSERT_TRUE(operation->SaveSettings());
    auto again = Operation({});
    EXPECT_EQ(again->Source, Stamp::kCatalogDate);
    EXPECT_EQ(again->Seconds, 42);
    EXPECT_EQ(Text(again->SavedFileTime), "2021-06-01 09:00:00");
}

// One run of a target over the folder's files; each row its files' new stamps and lines.
TEST_F(BatchTimeStampTest, RunsChangeTheStampsAndLogTheFilesThatFail) {
    const DirEntryRefCountPtr early = Jpeg("early.jpg", "2019-05-05 10:00:00");
    const DirEntryRefCountPtr late = Jpeg("late.jpg", "2019-05-06 12:30:00");
    const fs::path pngPath = File("plain.png");
    Shell("convert -size 8x8 xc:green '" + pngPath.string() + "'");
    const DirEntryRefCountPtr png = Catalogued(pngPath);
    // Makes sure the PNG really starts without the date, so the log line below has that one cause.
    // A missing exiftool fails here too, since its error text would not be "".
    ASSERT_EQ(Shell("exiftool -m -s3 -DateTimeOriginal '" + pngPath.string() + "'"), "");
    for (const DirEntryRefCountPtr& item : {early, late, png}) ASSERT_FALSE(item.IsNull());

    // Shift the EXIF date by 1:30:00: the PNG has none to shift.
    auto operation = Operation({early, late, png});
    operation->Source = Stamp::kDateTimeOriginal;
    operation->Destination = Stamp::kShiftByOffset;
    operation->Hours = 1, operation->Minutes = 30, operation->Seconds = 0, operation->Direction = 0;
    // Set before the run to a time that differs from the present, so the check below can tell
    // whether writing the EXIF date touched the file time.
    SetModified(early->GetPath(), "2020-01-01 00:00:00");
    operation->Execute(nullptr, nullptr, nullptr);
    EXPECT_EQ(Exif(early), "2019:05:05 11:30:00");
    EXPECT_EQ(Exif(late), "2019:05:06 14:00:00");
    EXPECT_EQ(Modified(win::WideToUtf8(early->GetPath())), "2020-01-01 00:00:00");  // the writer keeps it
    EXPECT_EQ(operation->GetLog(), (std::vector<std::wstring>{L"plain.png : The file has no EXIF date/time original."}));
    // The two JPEGs; the PNG that failed is not counted as changed.
    EXPECT_EQ(changed_.GetCount(), 2);

    // The EXIF date as the file time (UTC, by the summer rules of May); the PNG has none.
    changed_ = {};
    operation = Operation({early, late, png});
    operation->Source = Stamp::kFileModified;
    operation->Destination = Stamp::kSyncToOther;
    operation->SyncTo = Stamp::kSyncDateTimeOriginal;
    operation->Execute(nullptr, nullptr, nullptr);
    // The first run left 11:30 local; in May the offset is two hours, hence 09:30 UTC. Likewise
    // 14:00 gives 12:00 for the later file.
    EXPECT_EQ(Modified(win::WideToUtf8(early->GetPath())), "2019-05-05 09:30:00");
    EXPECT_EQ(Modified(win::WideToUtf8(late->GetPath())), "2019-05-06 12:00:00");
    EXPECT_EQ(operation->GetLog().size(), 1u);

    // The earliest EXIF date to a start, the distance kept.
    operation = Operation({late, early});
    operation->Source = Stamp::kDateTimeOriginal;
    operation->Destination = Stamp::kShiftToStart;
    operation->SavedFileTime = Time("2022-02-02 08:00:00");
    operation->Execute(nullptr, nullptr, nullptr);
    EXPECT_EQ(Exif(early), "2022:02:02 08:00:00");
    EXPECT_EQ(Exif(late), "2022:02:03 10:30:00");
    EXPECT_TRUE(operation->GetLog().empty());

    // The file time as the catalog date (local), in the catalog's records; a catalog opened for
    // reading only takes none.
    SetModified(pngPath, "2023-08-01 06:00:00");
    operation = Operation({png});
    operation->Source = Stamp::kCatalogDate;
    operation->SyncTo = Stamp::kSyncFileModified;
    operation->Destination = Stamp::kSyncToOther;
    operation->Execute(nullptr, nullptr, nullptr);
    // 06:00 UTC in August is 08:00 local. This is the date as written to the record; the check
    // after it reads the date through the item.
    EXPECT_EQ(CatalogDate(png), "2023-08-01 08:00:00");
    FILETIME read{};
    ASSERT_TRUE(png->GetCatalogDate(read, 0));
    EXPECT_EQ(Text(read), "2023-08-01 08:00:00");
    // From here the manager refuses catalog changes. The file gets a line in the log, and the date
    // of the run before has to be there still.
    manager_.SetCatalogReadOnly(true);
    operation = Operation({png});
    operation->Source = Stamp::kCatalogDate;
    operation->Destination = Stamp::kFixedDateTime;
    operation->SavedFileTime = Time("2000-01-01 00:00:00");
    operation->Execute(nullptr, nullptr, nullptr);
    manager_.SetCatalogReadOnly(false);
    EXPECT_EQ(operation->GetLog(),
              (std::vector<std::wstring>{L"plain.png : The catalog information of the file cannot be changed."}));
    EXPECT_EQ(CatalogDate(png), "2023-08-01 08:00:00");
}

// Read-only files are asked about once: No changes nothing and stops; Yes changes them and leaves
// them read-only again.
TEST_F(BatchTimeStampTest, ReadOnlyFilesAreAskedAboutAndStayReadOnly) {
    // The writable file stands first in the selection, so the No round also shows that the
    // question comes before any change: not even that file may have a new date.
    const DirEntryRefCountPtr locked = Jpeg("locked.jpg", "2019-05-05 10:00:00");
    const DirEntryRefCountPtr open = Jpeg("open.jpg", "2019-05-05 10:00:00");
    const std::string lockedPath = win::WideToUtf8(locked->GetPath());
    ASSERT_EQ(::chmod(lockedPath.c_str(), 0444), 0);
    // No has to come first: the Yes round overwrites the dates that the No round expects to find
    // unchanged.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        answers_.answer = yes ? kAnswerYes : kAnswerNo;
        // The answerer belongs to the fixture and goes on collecting; emptied here, it counts the
        // questions of one round.
        answers_.asked.clear();
        auto operation = Operation({open, locked});
        operation->Source = Stamp::kDateTimeOriginal;
        operation->Destination = Stamp::kFixedDateTime;
        operation->SavedFileTime = Time("2001-02-03 04:05:06");
        operation->Execute(nullptr, nullptr, nullptr);
        EXPECT_EQ(answers_.asked.size(), 1u);
        EXPECT_EQ(operation->StoppedByUser, yes ? 0 : 1);
        const char* expected = yes ? "2001:02:03 04:05:06" : "2019:05:05 10:00:00";
        EXPECT_EQ(Exif(open), expected);
        EXPECT_EQ(Exif(locked), expected);
        struct stat st {};
        ASSERT_EQ(::stat(lockedPath.c_str(), &st), 0);
        // The mask cuts off the file type bits, leaving the permissions to compare with the 0444
        // set above.
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        EXPECT_TRUE(operation->GetLog().empty());
    }
}

// A file the unprivileged user may not open is a line, and read-only files are read-only again
// also when their change failed or a stop came in the middle.
TEST_F(BatchTimeStampTest, FilesThatCannotBeChangedAreLinesAndKeepTheirMode) {
    const fs::path foreign = File("foreign.jpg"), locked = File("locked.jpg");
    const DirEntryRefCountPtr foreignItem = Jpeg("foreign.jpg", "");
    const DirEntryRefCountPtr lockedItem = Jpeg("locked.jpg", "");
    // The times are set after the files are made, since writing them would bring the modification
    // time up to the present again.
    SetModified(foreign, "2010-01-01 00:00:00");
    SetModified(locked, "2010-01-01 00:00:00");
    // Root's file, readable by all; the read-only one the user's own.
    ASSERT_EQ(::chmod(foreign.c_str(), 0644), 0);
    // Giving a file to another user needs root, so this test has to run as root. The mode is set
    // afterwards; as the owner, the unprivileged user may lift the write protection and put it
    // back.
    ASSERT_EQ(::chown(locked.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // mkdtemp makes a folder only its owner can enter. Without this and the next line the other
    // user could not reach the files at all, and both would fail for the wrong reason.
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(File("").c_str(), 0755), 0);
    answers_.answer = kAnswerYes;
    auto operation = Operation({foreignItem, lockedItem});
    operation->Source = Stamp::kFileModified;
    operation->Destination = Stamp::kFixedDateTime;
    operation->SavedFileTime = Time("2001-02-03 04:05:06");
    const fs::path log = root_ / "log.txt";
    // Made beforehand and writable by all, because the unprivileged user may write to this file
    // but may not create one in root's folder.
    std::ofstream(log).close();
    ASSERT_EQ(::chmod(log.c_str(), 0666), 0);
    const int code = RunAsNobody([&] {
        operation->Execute(nullptr, nullptr, nullptr);
        // The log travels through a file, so the check does not rely on changes to `operation`
        // inside the call being visible after it.
        std::ofstream out(log);
        for (const std::wstring& line : operation->GetLog()) out << win::WideToUtf8(line) << "\n";
        return 0;
    });
    ASSERT_EQ(code, 0);
    std::ifstream in(log);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(lines, "foreign.jpg : The file cannot be opened for writing.\n");
    EXPECT_EQ(Modified(foreign), "2010-01-01 00:00:00");
    // 04:05:06 in February is winter time, one hour ahead of UTC.
    EXPECT_EQ(Modified(locked), "2001-02-03 03:05:06");
    struct stat st {};
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);

    // A stop at the second file's step leaves it as it was, and read-only.
    ASSERT_EQ(::chown(locked.c_str(), 0, 0), 0);
    SetModified(locked, "2010-01-01 00:00:00");
    operation = Operation({foreignItem, lockedItem});
    operation->Source = Stamp::kFileModified;
    operation->Destination = Stamp::kFixedDateTime;
    operation->SavedFileTime = Time("2001-02-03 04:05:06");
    int steps = 0;
    // The callback captures nothing, so its counter and limit reach it through the data pointer.
    struct Stop {
        int* steps;
        int at;
    } stop{&steps, 3};
    operation->Execute(nullptr, [](void* data) {
        auto* s = static_cast<Stop*>(data);
        // True means go on. With `at` 3, the calls 1 to 3 return true and the fourth returns
        // false, which stops the run.
        return ++*s->steps <= s->at;
    }, &stop);
    // Exactly four: after the refusal the callback is not called again.
    EXPECT_EQ(steps, 4);
    // The first file has its new time, which shows that the stop came between the two files and
    // not before the work began.
    EXPECT_EQ(Modified(foreign), "2001-02-03 03:05:06");
    EXPECT_EQ(Modified(locked), "2010-01-01 00:00:00");
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(BatchTimeStampTest, AnEmptySelectionAsksNothing) {
    auto operation = Operation({});
    int steps = 0;
    // The callback would always say go on, so a count of 0 can only mean that it was not called.
    operation->Execute(nullptr, [](void* data) { return ++*static_cast<int*>(data) > 0; }, &steps);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(answers_.asked.empty());
    EXPECT_TRUE(operation->GetLog().empty());
}

}  // namespace
}  // namespace BatchTimeStampTest_cpp
