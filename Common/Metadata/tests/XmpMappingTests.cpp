/*
 * Checks how IPTC, EXIF and the program's own Vyk records are turned into an XMP packet, read back
 * from one, and written to a sidecar file next to an image. Small builders chain raw records,
 * AddItem wraps each chain in a list item, and Merge or WriteXmpSidecar produces the packet that
 * Property and LangAlt then read through exempi. The namespaces must be registered before a packet
 * is built or queried, which the Xmp fixture does once per suite. The Sidecar fixture adds a
 * scratch folder per process. Some tests change the process-wide time zone or locale and put it
 * back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <exempi/xmp.h>
#include <exempi/xmpconsts.h>

#include "../../Foundation/tests/ToolOutput.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataList.h"
#include "Metadata/XmpMapping.h"
#include "PlugInABI/PlugInCommon.h"
#include "WinTesting/FileProbes.h"

namespace XmpMappingTests_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using List = std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>>;

// Builds a singly linked record chain in the order of the Add calls. `tail` holds the address of
// the link to fill next, at first `head` itself, so the first record needs no special case. A copy
// would still point into the original's `head`, so pass this struct by reference. It frees
// nothing; `head` is meant to be handed to an item.
struct Iptc {
    IptcRawRecord* head = nullptr;
    IptcRawRecord** tail = &head;
    Iptc& Add(uint32_t key, std::vector<const char*> texts) {
        IptcRawRecord* r = md::NewIptcRecord(key, texts.data(), int32_t(texts.size()));
        *tail = r;
        tail = &r->next;
        return *this;
    }
};

// Collects EXIF entries for one item. Tags can be added in any order because Chain sorts the table
// before it builds the raw chain. Each call returns the builder, so calls can be strung together.
struct Exif {
    ExifMetadata table;
    Exif& Text(uint16_t tag, const char* text) {
        // The -1 stands where binary entries in these tests pass a byte count, such as 4 for the
        // version bytes.
        table.AddEntry(new ExifMetadataItem(tag, md::kAscii, text, -1));
        return *this;
    }
    Exif& Add(ExifMetadataItem* e) {
        table.AddEntry(e);
        return *this;
    }
    ExifRawEntry* Chain() {
        table.Sort();
        return table.BuildRawChain();
    }
};

// Wraps a raw chain in an item and gives it to the list. `Item` has to be named by the caller
// while `Chain` is deduced. Release drops the reference held here, so from then on the item lives
// through the list and must not be used through this pointer.
template <class Item, class Chain>
void AddItem(CMetadataList* list, Chain* chain) {
    Item* item = new Item(chain);
    list->AddItem(item);
    item->Release();
}

// Runs the merge and turns its C-style result into a string. The packet is heap memory the caller
// must release with free. A missing packet becomes "", so only `status` separates "nothing to
// write" from a failure.
std::string Merge(CMetadataList* list, const char* old = nullptr, int32_t* status = nullptr) {
    char* packet = nullptr;
    const int32_t code = md::MergeMetadataIntoXmp(list, old, &packet);
    if (status) *status = code;
    std::string out = packet ? packet : "";
    std::free(packet);
    return out;
}

// A property of a packet as exempi reads it back (arrays: items joined by "|").
std::string Property(const std::string& packet, const char* ns, const char* name) {
    // A null handle means the text did not parse; it gets its own marker so that a broken packet
    // is not mistaken for a missing property.
    XmpPtr xmp = xmp_new(packet.data(), packet.size());
    if (!xmp) return "<unparsable>";
    XmpStringPtr value = xmp_string_new();
    std::string out;
    uint32_t bits = 0;
    if (xmp_get_property(xmp, ns, name, value, &bits)) {
        if (XMP_IS_PROP_ARRAY(bits)) {
            for (int32_t i = 1; xmp_get_array_item(xmp, ns, name, i, value, &bits); ++i)
                out += (i > 1 ? "|" : "") + std::string(xmp_string_cstr(value));
        } else {
            out = xmp_string_cstr(value);
        }
    } else {
        out = "<none>";
    }
    xmp_string_free(value);
    xmp_free(xmp);
    return out;
}

std::string LangAlt(const std::string& packet, const char* ns, const char* name) {
    XmpPtr xmp = xmp_new(packet.data(), packet.size());
    XmpStringPtr lang = xmp_string_new(), value = xmp_string_new();
    const bool found = xmp && xmp_get_localized_text(xmp, ns, name, "", "x-default", lang, value, nullptr);
    std::string out = found ? xmp_string_cstr(value) : "<none>";
    xmp_string_free(lang);
    xmp_string_free(value);
    if (xmp) xmp_free(xmp);
    return out;
}

class Xmp : public ::testing::Test {
protected:
    // Sidecar inherits this, so registration runs again for that suite; it has to tolerate
    // repeated calls.
    static void SetUpTestSuite() { ASSERT_TRUE(md::RegisterXmpNamespaces()); }
};

TEST_F(Xmp, OwnNamespaceIsFixed) {
    // Stored sidecars name their own properties by this URI.
    EXPECT_STREQ(md::kLumvueNamespace, "http://ns.lumvue.org/iptc/1.0/");
    EXPECT_TRUE(md::RegisterXmpNamespaces());  // a second call does nothing
}

TEST_F(Xmp, IptcDateCreatedIsComposedInUtc) {
    struct Case {
        const char* date;
        const char* time;
        const char* expected;
    };
    // The zone is taken off the local time: 14:30 at +0200 is 12:30Z, and 01:30 at +0230 on 1
    // January falls back to 23:00Z on 31 December of the year before. A date without a time is
    // midnight UTC, a time without a date gives nothing, and month 13 or year 0 drops the
    // property.
    const Case cases[] = {
        {"20080115", "143000+0200", "2008-01-15T12:30:00Z"},
        {"20080115", nullptr, "2008-01-15T00:00:00Z"},
        {nullptr, "143000+0200", "<none>"},
        {"20080101", "013000+0230", "2007-12-31T23:00:00Z"},
        {"20080115", "143000-0530", "2008-01-15T20:00:00Z"},
        {"20081315", nullptr, "<none>"},
        {"00000115", nullptr, "<none>"},
    };
    for (const Case& c : cases) {
        Iptc iptc;
        // The title is mapped in every case, so a refused date still leaves a packet to query and
        // the result speaks about DateCreated alone.
        iptc.Add(md::IptcKey(2, 5), {"Title"});
        if (c.date) iptc.Add(md::IptcKey(2, 55), {c.date});
        if (c.time) iptc.Add(md::IptcKey(2, 60), {c.time});
        List list(new CMetadataList);
        AddItem<CIptcMetadataItem>(list.get(), iptc.head);
        EXPECT_EQ(Property(Merge(list.get()), NS_PHOTOSHOP, "DateCreated"), c.expected) << (c.date ? c.date : "-");
    }
}

TEST_F(Xmp, ConditionalTagsAndForms) {
    Iptc iptc;
    // Repeated texts must keep their order as array items. In the caption the carriage return and
    // the tab are dropped while the line feed stays, giving "Caption\nlinetwo".
    iptc.Add(md::IptcKey(2, 80), {"Ann", "Bob", "Cy"}).Add(md::IptcKey(2, 120), {"Caption\r\nline\ttwo"});
    iptc.Add(md::IptcKey(2, 25), {"k1", "k2"}).Add(md::IptcKey(2, 90), {"K\xF6ln"});  // Latin-1 from an old block
    Exif exif;
    exif.Text(270, "Exif description").Text(315, "Exif artist").Text(271, "Maker");
    auto* flash = new ExifMetadataItem(37385, md::kShort);
    // The EXIF flash value is a bit field. 0x19 is binary 0011001: bit 0 set means fired, bits 1-2
    // are 0 for Return, bits 3-4 are 3 for Mode, and bits 5 and 6 are clear, so Function and
    // RedEyeMode are False.
    flash->SetShort(0x19);
    exif.Add(flash);
    auto* latitude = new ExifMetadataItem(0xB002, md::kRational);
    // No hemisphere letter is given with this coordinate (the last argument is 0); the "N" comes
    // from the separate entry 0xB001 added after it.
    latitude->SetGpsCoordinate(48, 1, 51, 1, 30, 1, 0);
    exif.Add(latitude).Text(0xB001, "N");
    auto* longitude = new ExifMetadataItem(0xB004, md::kRational);
    // The minutes are 5123/100 = 51.23 with zero seconds, so the result uses decimal minutes
    // instead of the degrees,minutes,seconds form. The lower-case letter comes out as "E".
    longitude->SetGpsCoordinate(48, 1, 5123, 100, 0, 1, 'e');
    exif.Add(longitude);
    auto* broken = new ExifMetadataItem(0xB014, md::kRational);
    // The minutes have a zero denominator. One unusable part drops the whole coordinate, so
    // GPSDestLatitude is absent rather than partly filled.
    broken->SetGpsCoordinate(48, 1, 51, 0, 30, 1, 'N');
    exif.Add(broken);
    const uint8_t version[4] = {2, 3, 0, 0};
    exif.Add(new ExifMetadataItem(0xB000, md::kByte, version, 4));
    // This entry never gets a value, so ExposureTime must be left out instead of being written as
    // some default.
    auto* empty = new ExifMetadataItem(33434, md::kRational);
    exif.Add(empty);
    List list(new CMetadataList);
    AddItem<CIptcMetadataItem>(list.get(), iptc.head);
    AddItem<CExifMetadataItem>(list.get(), exif.Chain());
    const std::string packet = Merge(list.get());

    EXPECT_EQ(Property(packet, NS_DC, "creator"), "Ann|Bob|Cy");
    EXPECT_EQ(Property(packet, NS_DC, "subject"), "k1|k2");
    EXPECT_EQ(LangAlt(packet, NS_DC, "description"), "Caption\nlinetwo");
    EXPECT_EQ(Property(packet, NS_PHOTOSHOP, "City"), "K\xC3\xB6ln");
    EXPECT_EQ(LangAlt(packet, NS_TIFF, "ImageDescription"), "<none>");  // the IPTC caption was mapped
    EXPECT_EQ(packet.find("Exif artist"), std::string::npos);  // would replace the first By-line
    EXPECT_EQ(Property(packet, NS_TIFF, "Make"), "Maker");
    EXPECT_EQ(Property(packet, NS_EXIF, "Flash/exif:Fired"), "True");
    EXPECT_EQ(Property(packet, NS_EXIF, "Flash/exif:Return"), "0");
    EXPECT_EQ(Property(packet, NS_EXIF, "Flash/exif:Mode"), "3");
    EXPECT_EQ(Property(packet, NS_EXIF, "Flash/exif:Function"), "False");
    EXPECT_EQ(Property(packet, NS_EXIF, "Flash/exif:RedEyeMode"), "False");
    EXPECT_EQ(Property(packet, NS_EXIF, "GPSLatitude"), "48,51,30N");
    EXPECT_EQ(Property(packet, NS_EXIF, "GPSLongitude"), "48,51.230000000000E");
    EXPECT_EQ(Property(packet, NS_EXIF, "GPSDestLatitude"), "<none>");
    EXPECT_EQ(Property(packet, NS_EXIF, "GPSVersionID"), "2.3.0.0");
    EXPECT_EQ(Property(packet, NS_EXIF, "ExposureTime"), "<none>");
}

TEST_F(Xmp, FlashAloneMakesAPacketAndNothingMappedMakesNone) {
    Exif exif;
    auto* flash = new ExifMetadataItem(37385, md::kShort);
    // 0x45 is binary 1000101: fired, Return (bits 1-2) is 2, and bit 6 gives red-eye mode. No
    // other tag is present, so the structure alone must be enough to make a packet.
    flash->SetShort(0x45);
    exif.Add(flash);
    List list(new CMetadataList);
    AddItem<CExifMetadataItem>(list.get(), exif.Chain());
    const std::string packet = Merge(list.get());
    EXPECT_EQ(Property(packet, NS_EXIF, "Flash/exif:Return"), "2");
    EXPECT_EQ(Property(packet, NS_EXIF, "Flash/exif:RedEyeMode"), "True");

    // With no mapped tag and no old packet, the merge succeeds and hands back no packet. The
    // second call returns the same empty text for a damaged old packet, so the status is what
    // tells the two apart.
    Exif other;
    other.Text(0x1234, "unmapped");
    List quiet(new CMetadataList);
    AddItem<CExifMetadataItem>(quiet.get(), other.Chain());
    int32_t status = -1;
    EXPECT_EQ(Merge(quiet.get(), nullptr, &status), "");
    EXPECT_EQ(status, PI_OK);
    EXPECT_EQ(Merge(quiet.get(), "<not xmp", &status), "");
    EXPECT_EQ(status, PI_E_CORRUPT);  // reported, not replaced by an empty packet
}

TEST_F(Xmp, OldPacketKeepsItsOtherProperties) {
    const std::string old = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                            "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:CreatorTool='Tool' "
                            "xmp:Label='Red'/></rdf:RDF></x:xmpmeta>";
    Exif exif;
    // One tag competes with a property the old packet already has, the other does not. Software
    // would become CreatorTool, where the existing 'Tool' wins; Make is absent from the old packet
    // and is added.
    exif.Text(305, "Software").Text(271, "Maker");
    List list(new CMetadataList);
    AddItem<CExifMetadataItem>(list.get(), exif.Chain());
    const std::string packet = Merge(list.get(), old.c_str());
    EXPECT_EQ(Property(packet, NS_XAP, "Label"), "Red");
    EXPECT_EQ(Property(packet, NS_XAP, "CreatorTool"), "Tool");  // not replaced by the EXIF software
    EXPECT_EQ(packet.find(">Software<"), std::string::npos);
    EXPECT_EQ(Property(packet, NS_TIFF, "Make"), "Maker");
    EXPECT_EQ(packet.find("<?xpacket"), std::string::npos);
}

TEST_F(Xmp, ExifDatesCarryTheZoneOfThatDate) {
    const char* saved = std::getenv("TZ");
    // The text is copied because the pointer from getenv may become stale once setenv changes TZ.
    // Afterwards `saved` serves only as a flag for whether the variable existed.
    const std::string keep = saved ? saved : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct Case {
        const char* date;
        const char* offset;
        const char* expected;
    };
    // Without an offset tag the zone is Berlin's on the photo's own date, not today's: +01:00 in
    // January and +02:00 in July under summer time. An offset tag overrides it, and +00:00 is
    // written as "Z". The sub-second text "25" becomes .25.
    const Case cases[] = {
        {"2008:01:15 14:30:00", nullptr, "2008-01-15T14:30:00.25+01:00"},
        {"2008:07:15 14:30:00", nullptr, "2008-07-15T14:30:00.25+02:00"},
        {"2008:07:15 14:30:00", "-05:00", "2008-07-15T14:30:00.25-05:00"},
        {"2008:07:15 14:30:00", "+00:00", "2008-07-15T14:30:00.25Z"},
    };
    // The checks in this test are EXPECT rather than ASSERT, so a failing case still reaches the
    // code at the end that restores TZ.
    for (const Case& c : cases) {
        Exif exif;
        exif.Text(36867, c.date).Text(37521, "25");
        if (c.offset) exif.Text(36881, c.offset);
        List list(new CMetadataList);
        AddItem<CExifMetadataItem>(list.get(), exif.Chain());
        EXPECT_EQ(Property(Merge(list.get()), NS_EXIF, "DateTimeOriginal"), c.expected) << c.date;
    }
    // GPS time is UTC whatever the machine's zone.
    Exif gps;
    // Numerator and denominator pairs for hours, minutes and seconds: 14/1, 30/1, 5/1 is 14:30:05.
    // The day comes from the separate date entry.
    const uint32_t stamp[6] = {14, 1, 30, 1, 5, 1};
    gps.Add(new ExifMetadataItem(0xB007, md::kRational, stamp, sizeof stamp)).Text(0xB01D, "2008:07:15");
    List list(new CMetadataList);
    AddItem<CExifMetadataItem>(list.get(), gps.Chain());
    EXPECT_EQ(Property(Merge(list.get()), NS_EXIF, "GPSTimeStamp"), "2008-07-15T14:30:05Z");
    // A variable that was unset is unset again instead of being made empty, because an empty TZ
    // can select a different zone than none at all.
    if (saved) setenv("TZ", keep.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(Xmp, OwnFieldsComeBackFromAPacket) {
    struct Case {
        const char* properties;
        uint32_t id;
        const char* expected;  // null: no record
    };
    // A rating of 0 and an empty caption count as not set, so no record is made for them; other
    // values come back as text.
    const Case cases[] = {
        {"lumvue:rating='0'", 5, nullptr},
        {"lumvue:rating='4'", 5, "4"},
        {"lumvue:caption=''", 2, nullptr},
        {"lumvue:caption='Hi'", 2, "Hi"},
        {"lumvue:rpp='settings'", 1, "settings"},
    };
    // Builds a packet around `body` and reads the own fields from it. The Description start tag is
    // left open: `body` adds attributes, then must supply the closing ">" and may add child
    // elements. The caller releases the returned item, which may be null.
    auto read = [](const std::string& body) {
        const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                   "<rdf:Description rdf:about='' xmlns:lumvue='" + std::string(md::kLumvueNamespace) + "' " +
                                   body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
        XmpPtr xmp = xmp_new(packet.data(), packet.size());
        EXPECT_NE(xmp, nullptr) << packet;
        CVykMetadataItem* item = nullptr;
        md::ReadVykFromXmp(xmp, &item);
        if (xmp) xmp_free(xmp);
        return item;
    };
    for (const Case& c : cases) {
        CVykMetadataItem* item = read(std::string(c.properties) + ">");
        const IptcRawRecord* r = item ? md::FindIptcRecord(item->Chain(), c.id) : nullptr;
        if (c.expected) {
            ASSERT_NE(r, nullptr) << c.properties;
            EXPECT_STREQ(md::IptcText(*r, 0), c.expected);
        } else {
            EXPECT_EQ(r, nullptr) << c.properties;
        }
        if (item) item->Release();
    }
    // An empty dpp is there, so rpp is not read in its place.
    CVykMetadataItem* item = read("lumvue:rpp='x'><lumvue:dpp><rdf:Alt><rdf:li xml:lang='x-default'></rdf:li></rdf:Alt></lumvue:dpp>"
                                  "<lumvue:keywords><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></lumvue:keywords>");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(md::FindIptcRecord(item->Chain(), 1), nullptr);
    // A keyword bag becomes one record with one text per item, so two keywords give count 2 with
    // "b" at index 1.
    const IptcRawRecord* keywords = md::FindIptcRecord(item->Chain(), 8);
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(keywords->count, 2);
    EXPECT_STREQ(md::IptcText(*keywords, 1), "b");
    // SetVykRecord replaces a record in place and appends a new one.
    EXPECT_TRUE(md::SetVykRecord(&item, 8, {"only"}));
    // Empty texts are skipped: {"", "2008"} stores "2008" at index 0. A list holding only an empty
    // text stores nothing and answers false, as the next line shows. The call takes the address of
    // `item`, so reach the item through this variable afterwards.
    EXPECT_TRUE(md::SetVykRecord(&item, 3, {"", "2008"}));
    EXPECT_FALSE(md::SetVykRecord(&item, 4, {""}));
    EXPECT_EQ(md::FindIptcRecord(item->Chain(), 8)->count, 1);
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(item->Chain(), 3), 0), "2008");
    item->Release();
}

TEST(XmpDate, ParsesAndRangeChecks) {
    struct Case {
        const char* text;
        bool ok;
        SYSTEMTIME expected;
        int zone;
    };
    // The fields keep the local time as written. The zone is the number of minutes to add to reach
    // UTC, so -05:00 gives 300 and +01:30 gives -90. The third SYSTEMTIME field, the weekday,
    // stays 0. Fractions become milliseconds (.5 is 500), but the five-digit one gives 0.
    // Impossible days, out-of-range times, five-digit years, leading text and a missing day are
    // refused.
    const Case cases[] = {
        {"2008-01-15T14:30:05.5-05:00", true, {2008, 1, 0, 15, 14, 30, 5, 500}, 300},
        {"2008-01-15T14:30:05.25+01:30", true, {2008, 1, 0, 15, 14, 30, 5, 250}, -90},
        {"2008-01-15", true, {2008, 1, 0, 15, 0, 0, 0, 0}, 0},
        {"2008-01-15T14:30Z", true, {2008, 1, 0, 15, 14, 30, 0, 0}, 0},
        {"2008-01-15T14:30:05.12345Z", true, {2008, 1, 0, 15, 14, 30, 5, 0}, 0},
        {"2008-02-30", false, {}, 0},
        {"2008-13-01", false, {}, 0},
        {"2008-01-15T25:00:00Z", false, {}, 0},
        {"2008-01-15T14:61:00Z", false, {}, 0},
        {"2008-01-15T14:30:75Z", false, {}, 0},
        {"99999-01-15", false, {}, 0},
        {"x2008-01-15", false, {}, 0},
        {"2008-01", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t{};
        // No accepted case expects -1, so a parser that forgot to set the zone would be noticed
        // even where 0 is right.
        int zone = -1;
        EXPECT_EQ(md::ParseXmpDate(c.text, t, zone), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t, c.expected) << c.text;
            EXPECT_EQ(zone, c.zone) << c.text;
        }
    }
}

class Sidecar : public Xmp {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process reuse the name, which works because TearDown removes the folder each time.
        dir_ = fs::temp_directory_path() / ("lumvue_xmp_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Deleting entries needs write permission on the folder, so it is given back before the
        // removal.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // A file that cannot be opened reads as "", the same as an empty one; use fs::exists to check
    // for absence.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before the next step looks at it.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // A list whose single record, id 5 with text "3", ends up as the own namespace's rating
    // property.
    static List OwnFields() {
        List list(new CMetadataList);
        const char* rating[] = {"3"};
        AddItem<CVykMetadataItem>(list.get(), md::NewIptcRecord(5, rating, 1));
        return list;
    }
    // A list holding a tag with no XMP counterpart, so a merge has nothing to add. With a single
    // entry the table needs no sorting before the chain is built.
    static List Unmapped() {
        List list(new CMetadataList);
        ExifMetadata table;
        table.AddEntry(new ExifMetadataItem(0x1234, md::kAscii, "x", -1));
        AddItem<CExifMetadataItem>(list.get(), table.BuildRawChain());
        return list;
    }
    fs::path dir_;
};

TEST_F(Sidecar, NeverLosesAnExistingSidecar) {
    // The temporary list lives until the end of the full expression, so the raw pointer stays
    // valid during the merge.
    const std::string good = Merge(OwnFields().get());
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        bool own;                  // the list sets a property
        std::string before;        // sidecar text; "<none>" for no sidecar
        bool readOnly;
        int result;
        const char* after;         // "same", "gone", "merged" or "<none>"
    };
    // Result 1 also covers "nothing to do", and 0 means the sidecar could not be updated. An empty
    // sidecar is removed when nothing is mapped, even if it is read-only. Damaged or read-only
    // sidecars with content must keep their exact bytes.
    const std::vector<Case> cases = {
        {"nothing mapped, sidecar kept", false, good, false, 1, "same"},
        {"nothing mapped, no sidecar", false, "<none>", false, 1, "<none>"},
        {"empty sidecar deleted", false, "", false, 1, "gone"},
        {"empty read-only sidecar deleted", false, "", true, 1, "gone"},
        {"unparsable sidecar untouched", true, "<not xmp", false, 0, "same"},
        {"read-only sidecar untouched", true, good, true, 0, "same"},
        {"new sidecar", true, "<none>", false, 1, "merged"},
        {"sidecar merged", true, good, false, 1, "merged"},
    };
    for (const Case& c : cases) {
        // The image itself is not created; only its path is passed.
        const fs::path image = dir_ / "IMG_0001.CR2", sidecar = dir_ / "IMG_0001.xmp";
        fs::remove(sidecar);
        if (c.before != "<none>") Write(sidecar, c.before);
        // This replaces the whole mode, and comes after the write because the file could otherwise
        // not be filled by an ordinary user.
        if (c.readOnly) fs::permissions(sidecar, fs::perms::owner_read | fs::perms::group_read);
        List list = c.own ? OwnFields() : Unmapped();
        EXPECT_EQ(md::WriteXmpSidecar(image, list.get(), sidecar), c.result) << c.name;
        const std::string after = c.after;
        if (after == "same") {
            EXPECT_EQ(Read(sidecar), c.before) << c.name;
        }
        if (after == "gone" || after == "<none>") {
            EXPECT_FALSE(fs::exists(sidecar)) << c.name;
        }
        if (after == "merged") {
            EXPECT_EQ(Property(Read(sidecar), md::kLumvueNamespace, "rating"), "3") << c.name;
        }
        if (c.readOnly && fs::exists(sidecar)) {
            // A refused write must also leave the protection in place, not only the content.
            EXPECT_EQ(fs::status(sidecar).permissions() & fs::perms::owner_write, fs::perms::none) << c.name;
        }
        if (fs::exists(sidecar)) fs::permissions(sidecar, fs::perms::owner_all, fs::perm_options::add);
    }
    // The sidecar path was given explicitly, so no second sidecar may appear under the image's
    // full name with ".xmp" added.
    EXPECT_FALSE(fs::exists(dir_ / "IMG_0001.CR2.xmp"));
}

// A merge is made durable before it replaces the sidecar, and a write that fails on its way to
// the disk (here: the sync) leaves the old sidecar as it was.
TEST_F(Sidecar, AFailedWriteLeavesTheOldSidecar) {
    const fs::path image = dir_ / "IMG_0002.CR2", sidecar = dir_ / "IMG_0002.xmp";
    // The added newline makes these bytes differ from a fresh merge, so a sidecar that was
    // rewritten after all would not compare equal.
    const std::string old = Merge(OwnFields().get()) + "\n";
    Write(sidecar, old);
    const auto merge = [&] { return md::WriteXmpSidecar(image, OwnFields().get(), sidecar); };

    // The sync is made to fail with EIO. Beyond the unchanged bytes, the folder listing must hold
    // the sidecar alone, which shows that no temporary file is left behind.
    wintest::SyncProbe failed = wintest::ProbeSyncs(sidecar, merge, EIO);
    ASSERT_TRUE(failed.ran) << "the sync probe needs seccomp on x86-64";
    EXPECT_EQ(failed.result, 0);
    EXPECT_EQ(Read(sidecar), old);
    EXPECT_EQ(wintest::FolderEntries(dir_), (std::vector<std::string>{"IMG_0002.xmp"}));

    // The same merge without an injected error shows that the first refusal came from the sync,
    // and that a normal run syncs before it replaces.
    wintest::SyncProbe done = wintest::ProbeSyncs(sidecar, merge);
    EXPECT_EQ(done.result, 1);
    EXPECT_TRUE(done.DurablyReplaced());
    EXPECT_EQ(Property(Read(sidecar), md::kLumvueNamespace, "rating"), "3");
}

TEST_F(Sidecar, OversizedOrUnreadableSidecarIsLeftAlone) {
    const fs::path image = dir_ / "photo.jpg", sidecar = dir_ / "photo.jpg.xmp";
    {
        std::ofstream out(sidecar, std::ios::binary);
        out << "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    }
    // One byte over the limit; resize_file pads the file with zero bytes. The stream's block has
    // ended by now, so the buffered text is on file before the size is changed.
    fs::resize_file(sidecar, md::kMaxSidecarBytes + 1);
    // No sidecar path is passed here, so the default name applies: the image's name with ".xmp"
    // appended, photo.jpg.xmp.
    EXPECT_EQ(md::WriteXmpSidecar(image, OwnFields().get()), 0);
    EXPECT_EQ(fs::file_size(sidecar), md::kMaxSidecarBytes + 1);
    fs::remove(sidecar);
    fs::create_directory(sidecar);  // a sidecar that cannot be read as a file
    EXPECT_EQ(md::WriteXmpSidecar(image, OwnFields().get()), 0);
    EXPECT_TRUE(fs::is_directory(sidecar));
}

TEST_F(Sidecar, ExifToolReadsWhatWeWrite) {
    if (ToolOutput("exiftool -ver").empty()) GTEST_SKIP() << "exiftool is not installed";
    Iptc iptc;
    iptc.Add(md::IptcKey(2, 5), {"Title"}).Add(md::IptcKey(2, 25), {"alpha", "beta"});
    iptc.Add(md::IptcKey(2, 80), {"Zed", "Amy", "Max"}).Add(md::IptcKey(2, 55), {"20080115"}).Add(md::IptcKey(2, 60), {"143000+0200"});
    Exif exif;
    auto* flash = new ExifMetadataItem(37385, md::kShort);
    flash->SetShort(0x19);
    auto* latitude = new ExifMetadataItem(0xB002, md::kRational);
    // 48 + 51/60 + 30/3600 is 48.858333..., the decimal value expected from exiftool below.
    latitude->SetGpsCoordinate(48, 1, 51, 1, 30, 1, 'N');
    auto* exposure = new ExifMetadataItem(33434, md::kRational);
    exposure->SetRational(1, 250);
    auto* orientation = new ExifMetadataItem(274, md::kShort);
    orientation->SetShort(6);
    exif.Add(flash).Add(latitude).Add(exposure).Add(orientation).Text(271, "Maker");
    const char* rating[] = {"4"};
    const char* keywords[] = {"one", "two"};
    IptcRawRecord* vyk = md::NewIptcRecord(5, rating, 1);
    // The second record is linked by hand, so one item carries both the rating and the keywords.
    vyk->next = md::NewIptcRecord(8, keywords, 2);
    List list(new CMetadataList);
    AddItem<CIptcMetadataItem>(list.get(), iptc.head);
    AddItem<CExifMetadataItem>(list.get(), exif.Chain());
    AddItem<CVykMetadataItem>(list.get(), vyk);

    const fs::path sidecar = dir_ / "photo.xmp";
    ASSERT_EQ(md::WriteXmpSidecar(dir_ / "photo.jpg", list.get(), sidecar), 1);
    // -n asks for plain numbers (1/250 shows as 0.004), -struct keeps Flash nested, and -G1 puts
    // the group into each key. The fragments below depend on this exact output form.
    const std::string json = ToolOutput("exiftool -j -G1 -n -struct '" + sidecar.string() + "'");
    auto has = [&](const std::string& fragment) { EXPECT_NE(json.find(fragment), std::string::npos) << fragment << "\n" << json; };
    has("\"XMP-dc:Title\": \"Title\"");
    has("\"XMP-dc:Subject\": [\"alpha\",\"beta\"]");
    has("\"XMP-dc:Creator\": [\"Zed\",\"Amy\",\"Max\"]");
    has("\"XMP-photoshop:DateCreated\": \"2008:01:15 12:30:00Z\"");
    has("\"XMP-exif:GPSLatitude\": 48.8583333333333");
    has("\"XMP-exif:Flash\": {");
    has("\"Fired\": true");
    has("\"Mode\": 3");
    has("\"XMP-exif:ExposureTime\": 0.004");
    has("\"XMP-tiff:Orientation\": 6");
    has("\"XMP-tiff:Make\": \"Maker\"");
    has("\"XMP-lumvue:Rating\": 4");
    has("\"XMP-lumvue:Keywords\": [\"one\",\"two\"]");
    // exiv2 is an optional second reader: when it is missing its output is empty and the checks
    // are passed over, without skipping the whole test.
    const std::string exiv2 = ToolOutput("exiv2 -q -pa '" + sidecar.string() + "' 2>/dev/null");
    if (!exiv2.empty()) {
        EXPECT_NE(exiv2.find("Xmp.dc.creator"), std::string::npos) << exiv2;
        EXPECT_NE(exiv2.find("Zed, Amy, Max"), std::string::npos) << exiv2;
    }
}

TEST_F(Xmp, PacketBytesDoNotDependOnTheLocale) {
    Exif exif;
    auto* exposure = new ExifMetadataItem(33434, md::kRational);
    exposure->SetRational(1, 250);
    auto* bias = new ExifMetadataItem(37380, md::kDouble);
    // A value that needs a decimal separator. The longitude's 51.23 minutes need one too, so
    // number formatting that follows the locale would show up as a comma.
    bias->SetDouble(-0.7);
    auto* longitude = new ExifMetadataItem(0xB004, md::kRational);
    longitude->SetGpsCoordinate(48, 1, 5123, 100, 0, 1, 'E');
    exif.Add(exposure).Add(bias).Add(longitude);
    List list(new CMetadataList);
    AddItem<CExifMetadataItem>(list.get(), exif.Chain());
    // This reference packet has to be made before the locale is switched.
    const std::string inC = Merge(list.get());
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // Generate the locale for this test alone when the system has not.
        const fs::path locales = fs::temp_directory_path() / ("lumvue_locales_" + std::to_string(::getpid()));
        fs::create_directories(locales);
        ToolOutput("localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>/dev/null");
        // glibc looks in LOCPATH when setlocale is called, so the second attempt below can find
        // the locale just generated.
        setenv("LOCPATH", locales.c_str(), 1);
    }
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale cannot be made";
    // Proves that the comma is really in force; without that, equal packets would say nothing
    // about the locale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::string inGerman = Merge(list.get());
    // The locale goes back before the comparisons, so a mismatch does not leave it set for later
    // tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(inGerman, inC);
    // Equality alone would also hold for two empty packets, so the number itself must appear with
    // a point.
    EXPECT_NE(inC.find("-0.7"), std::string::npos);
}

}  // namespace
}  // namespace
}  // namespace XmpMappingTests_cpp
