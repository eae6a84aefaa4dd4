/*
 * Feeds EXIF items, IPTC date and time items and XMP sidecar files to the import functions, then
 * reads the results back from directory entries, mostly as display text. Tests that store a value
 * first build a SchemeManager, because the import calls take their field definitions from its
 * handler. Sidecar tests put real files in a temporary folder that disappears when the test ends.
 * The IPTC test also runs the other way, from a stored date to IPTC items, and the last test
 * checks what remains of an item once its manager is gone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Data/MetadataImport.h"
#include "Data/MetadataSchemes.h"
#include "Metadata/IptcMetadata.h"
#include "Metadata/MetadataList.h"
#include "SchemeCatalog.h"
#include "Win/WinTime.h"

namespace MetadataImportTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives L"-" when the item has no value for the field or the value cannot be read as a 64-bit
// integer, so one comparison covers both missing and stored dates. Seconds are left out, so the
// expectations are exact to the minute.
std::wstring DateText(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    uint64_t ticks = 0;
    if (!item->GetMetadataValue(field, value, 3, false) || !value.GetInt64(&ticks)) return L"-";
    SYSTEMTIME t{};
    const FILETIME ft = U64ToFileTime(ticks);
    FileTimeToSystemTime(&ft, &t);
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return text;
}

// Owns one fresh directory. The destructor removes it with its contents, so tests need not delete
// their own files, even when an ASSERT returns early.
struct TempFolder {
    TempFolder() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array.
        // It returns that same buffer, and the path copies the text before the array goes out of
        // scope.
        char tmpl[] = "/tmp/lumvue-import-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// Builds an entry straight from a path without going through a manager. The entry gets both the
// full path and the bare file name, converted from UTF-8 to wide text.
DirEntryRefCountPtr FileItem(const fs::path& path) {
    return DirEntryRefCountPtr(new CDirEntry(win::Utf8ToWide(path.string()), FindData{win::Utf8ToWide(path.filename().string())}));
}

}  // namespace

// The target field decides how a source value is stored: SHORT 4 becomes a rational in field 69,
// while SHORT 6 stays a plain number in field 56. The cases share one item, so the second write to
// field 69 replaces the first.
TEST(MetadataImport, ExifItemsByFieldKind) {
    SchemeManager data;
    const DirEntryRefCountPtr item(new CDirEntry(L"/p/a.jpg", FindData{L"a.jpg"}));
    struct Case {
        int32_t field;
        std::unique_ptr<ExifMetadataItem> source;
        std::wstring expected;
    };
    // The helpers hand back ownership, so the sources live as long as the case that holds them.
    // The import call gets a plain pointer.
    auto shortItem = [](uint16_t tag, uint16_t v) {
        auto e = std::make_unique<ExifMetadataItem>(tag, md::kShort);
        e->SetShort(v);
        return e;
    };
    auto rational = [](uint16_t tag, uint32_t n, uint32_t d) {
        auto e = std::make_unique<ExifMetadataItem>(tag, md::kRational);
        e->SetRational(n, d);
        return e;
    };
    auto ascii = [](uint16_t tag, const char* text) {
        return std::make_unique<ExifMetadataItem>(tag, md::kAscii, text, -1);
    };
    // A unique_ptr cannot be copied, so the cases sit in a plain array that is filled in place. A
    // std::vector built from the same list would not compile.
    Case cases[] = {
        {69, shortItem(33434, 4), L"4 s"},  // a SHORT in a rational field is that value over 1
        {69, rational(33434, 1, 250), L"1/250 s"},
        {56, shortItem(274, 6), L"6"},
        {55, ascii(272, "  Canon EOS 5D  "), L"Canon EOS 5D"},
    };
    // Read back straight after the write: field 69 occurs twice, and a later check would see just
    // the last value.
    for (Case& c : cases) {
        SetFieldFromExifItem(c.source.get(), item, c.field, data.handler->GetField(c.field), 2);
        EXPECT_EQ(ValueText(item, c.field), c.expected) << c.field;
    }
    MetadataValue value;
    MetadataRational r;
    // The loop left 1/250 in the field, so it is written again to look at the stored numbers. The
    // display text alone would not show that the denominator is 1. The temporary item lives until
    // the end of this statement, long enough for the call.
    SetFieldFromExifItem(shortItem(33434, 4).get(), item, 69, data.handler->GetField(69), 2);
    ASSERT_TRUE(item->GetMetadataValue(69, value, 3, false));
    ASSERT_TRUE(value.GetRational(&r));
    EXPECT_EQ(r.numerator, 4);
    EXPECT_EQ(r.denominator, 1);

    SetFieldFromExifItem(ascii(36867, "2021:07:14 09:26:53").get(), item, 76, data.handler->GetField(76), 2);
    EXPECT_EQ(DateText(item, 76), L"2021-07-14 09:26");
    // A null source is accepted. Field 77 has not been set before, so this shows that nothing gets
    // stored.
    SetFieldFromExifItem(nullptr, item, 77, data.handler->GetField(77), 2);
    EXPECT_EQ(ValueText(item, 77), L"-");
}

// The stored time is local time on the given date. 130000+0300 is 10:00 UTC, and Berlin is at
// +02:00 in July, which gives 12:00. The zone is fixed because the expected texts hold for Berlin.
TEST(MetadataImport, IptcDateAndTimeInTheZoneOfThatDate) {
    ZoneScope zone("Europe/Berlin");
    SchemeManager data;
    struct Case {
        const char* date;
        const char* time;
        const wchar_t* expected;
    };
    // In the 28 March case, 01:30 UTC is half an hour after the switch at 01:00 UTC, so +02:00
    // applies and gives 03:30. Taking the offset from the start of that day would give 02:30, a
    // time Berlin's clocks skipped.
    const Case cases[] = {
        {"20210714", nullptr, L"2021-07-14 00:00"},        // a date alone: midnight, no correction
        {"20210714", "120000+0200", L"2021-07-14 12:00"},  // summer: the offset of that date is +02:00
        {"20210714", "130000+0300", L"2021-07-14 12:00"},  // an hour east of local moves back an hour
        {"20210115", "120000+0100", L"2021-01-15 12:00"},
        {"20210115", "120000+0000", L"2021-01-15 13:00"},
        {"20210328", "013000+0000", L"2021-03-28 03:30"},  // the instant falls after the change to summer time
        {nullptr, "120000+0000", L"-"},                    // no date: nothing to store
        {"2021071", "120000+0000", L"-"},
    };
    for (const Case& c : cases) {
        // A new item for each case, so that a date stored by an earlier case cannot hide a failure
        // in the cases that expect no value.
        const DirEntryRefCountPtr item(new CDirEntry(L"/p/a.jpg", FindData{L"a.jpg"}));
        IptcMetadataItem date(md::IptcKey(2, 55)), time(md::IptcKey(2, 60));
        if (c.date) date.Assign({c.date});
        if (c.time) time.Assign({c.time});
        // An absent date or time is passed as a null pointer, not as an item without values.
        SetDateFromIptcItems(c.date ? &date : nullptr, c.time ? &time : nullptr, item, 361, data.handler->GetField(361), 2);
        EXPECT_EQ(DateText(item, 361), c.expected) << (c.date ? c.date : "") << " " << (c.time ? c.time : "");
    }

    // And back: a summer date is written with the summer offset, whatever today's is.
    SYSTEMTIME t{};
    t.wYear = 2021, t.wMonth = 7, t.wDay = 14, t.wHour = 12;
    FILETIME ft{};
    SystemTimeToFileTime(&t, &ft);
    MetadataValue value;
    // The field attached to the value selects the IPTC datasets: field 359 leads to the date under
    // 2:30, as checked below.
    ASSERT_TRUE(value.SetInt64(data.handler->GetField(359), ft.dwLowDateTime, ft.dwHighDateTime));
    IptcMetadata list;
    IptcMetadataItem* date = nullptr;
    IptcMetadataItem* time = nullptr;
    // The call creates both items in the list and points date and time at them, which is why the
    // two pointers can start as null.
    ASSERT_TRUE(SetIptcItemsFromDate(value, date, time, list));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(date->key, md::IptcKey(2, 30));
    EXPECT_EQ(date->Values(), std::vector<std::string>{"20210714"});
    EXPECT_EQ(time->Values(), std::vector<std::string>{"120000+0200"});
    MetadataValue other;
    ASSERT_TRUE(other.SetInt64(data.handler->GetField(76), ft.dwLowDateTime, ft.dwHighDateTime));
    // The same instant under EXIF field 76 is refused, since the field has no IPTC date and time
    // pair. A valid time alone is not enough.
    EXPECT_FALSE(SetIptcItemsFromDate(other, date, time, list));

    // A date past year 9999 has no IPTC form: nothing is written or made (found by fuzzing).
    t.wYear = 10000, t.wMonth = 1, t.wDay = 1;
    // A SYSTEMTIME can hold years beyond 9999, so this conversion has to succeed. That leaves the
    // IPTC step, whose date text has four digits for the year, as the place that must refuse.
    ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
    ASSERT_TRUE(value.SetInt64(data.handler->GetField(361), ft.dwLowDateTime, ft.dwHighDateTime));
    // A fresh list and fresh pointers, so a count of 0 proves that no half-finished date item was
    // left behind.
    IptcMetadata empty;
    IptcMetadataItem* noDate = nullptr;
    IptcMetadataItem* noTime = nullptr;
    EXPECT_FALSE(SetIptcItemsFromDate(value, noDate, noTime, empty));
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(MetadataImport, OwnFieldsFromTheSidecar) {
    SchemeManager data;
    TempFolder folder;
    // The sidecar's name is the whole photo name plus .xmp, so a.jpg goes with a.jpg.xmp.
    const fs::path photo = folder.path / "a.jpg";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the import opens it.
    std::ofstream(photo) << "not read";
    std::ofstream(folder.path / "a.jpg.xmp")
        << "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:lumvue='http://ns.lumvue.org/iptc/1.0/'>"
           "<lumvue:rating>4</lumvue:rating><lumvue:caption> Harbour at dusk </lumvue:caption>"
           "<lumvue:keywords><rdf:Bag><rdf:li>sea</rdf:li><rdf:li>boats</rdf:li></rdf:Bag></lumvue:keywords>"
           "</rdf:Description></rdf:RDF></x:xmpmeta>";
    // The pass without categories comes first. The catalog count of 2 checked after the loop
    // therefore comes from sea and boats in the second pass.
    for (bool categories : {false, true}) {
        const DirEntryRefCountPtr item = FileItem(photo);
        EXPECT_EQ(ImportOwnMetadata(nullptr, item, -1, data.handler, 1, 2, categories, false), 1);
        EXPECT_EQ(ValueText(item, 21), L"4");
        EXPECT_EQ(ValueText(item, 19), L"Harbour at dusk");
        EXPECT_EQ(ValueText(item, 22), categories ? L"sea, boats" : L"-") << "keywords pass only with categories";
    }
    EXPECT_EQ(data.catalog.added, 2);
    // A second import finds the names it added.
    EXPECT_EQ(ImportOwnMetadata(nullptr, FileItem(photo), -1, data.handler, 1, 2, true, true), 1);
    EXPECT_EQ(data.catalog.added, 2);

    // A file without a sidecar: nothing with the sidecar-only switch; a requested field is
    // cleared in request mode 0 only.
    const fs::path bare = folder.path / "b.jpg";
    std::ofstream(bare) << "x";
    EXPECT_EQ(ImportOwnMetadata(nullptr, FileItem(bare), -1, data.handler, 0, 2, true, true), 0);
    const DirEntryRefCountPtr item = FileItem(bare);
    MetadataValue rating;
    // A known rating makes clearing visible. Both calls below return 1, so the return value does
    // not tell whether the field was cleared; the text does.
    rating.SetInt(data.handler->GetField(21), 2);
    item->SetMetadataValue(21, rating, 2, true);
    EXPECT_EQ(ImportOwnMetadata(nullptr, item, 21, data.handler, 1, 2, true, false), 1);
    EXPECT_EQ(ValueText(item, 21), L"2");
    EXPECT_EQ(ImportOwnMetadata(nullptr, item, 21, data.handler, 0, 2, true, false), 1);
    EXPECT_EQ(ValueText(item, 21), L"-");
}

TEST(MetadataImport, SidecarReadingLimits) {
    TempFolder folder;
    const fs::path photo = folder.path / "a.jpg";
    std::ofstream(photo) << "x";
    std::string text;
    EXPECT_FALSE(ReadXmpSidecar(FileItem(photo), text));  // none
    {
        // The inner block closes the stream before the file is resized.
        std::ofstream big(folder.path / "a.jpg.xmp");
    }
    // One byte over the limit is refused. Resizing sets the length without the test having to
    // write that much data.
    fs::resize_file(folder.path / "a.jpg.xmp", kMaxXmpSidecarBytes + 1);
    EXPECT_FALSE(ReadXmpSidecar(FileItem(photo), text));
    // Five zero bytes are no XMP, yet reading succeeds: the reader checks size and presence, and
    // judging the content is left to the parser.
    fs::resize_file(folder.path / "a.jpg.xmp", 5);
    EXPECT_TRUE(ReadXmpSidecar(FileItem(photo), text));
    EXPECT_EQ(text.size(), 5u);
    EXPECT_FALSE(ReadXmpSidecar(FileItem(folder.path / "a.jpg.xmp"), text)) << "a sidecar has no sidecar";

    // Broken packets leave the record as it was.
    EXPECT_EQ(ParseXmpPacket("<x:xmpmeta", nullptr), nullptr);
    // Empty text counts as a failed parse and gives null, not an empty packet.
    EXPECT_EQ(ParseXmpPacket("", nullptr), nullptr);
}

TEST(MetadataImport, ItemsDropTheirValuesWithTheirManager) {
    TempFolder folder;
    const fs::path photo = folder.path / "a.jpg";
    std::ofstream(photo) << "x";
    // Declared outside the block so that this reference outlives the manager. The item itself
    // stays alive and can be asked; just its values go.
    DirEntryRefCountPtr kept;
    {
        SchemeManager data;
        // The item has to come from the manager here. One built with FileItem would have no tie to
        // the manager being destroyed.
        kept = data.manager.GetDirEntry(win::Utf8ToWide(photo.string()));
        ASSERT_TRUE(kept);
        MetadataValue model;
        ASSERT_TRUE(model.SetString(data.handler->GetField(55), L"Canon"));
        kept->SetMetadataValue(55, model, 2, true);
        EXPECT_EQ(ValueText(kept, 55), L"Canon");
    }
    // The values named the manager's fields, which have gone with it.
    EXPECT_EQ(ValueText(kept, 55), L"-");
}

}  // namespace
}  // namespace MetadataImportTest_cpp
