/*
 * Entries are filled with texts, numbers and dates and read back through their typed and display
 * methods, then collected in tables that turn raw chains into sorted entries and back. The tests
 * keep three kinds of ownership apart: a raw chain is freed by whoever received it, an entry
 * passed to AddEntry is left to the table, and a metadata item ends with Release. One test has
 * exiftool write a JPEG and checks that the tables read the same values from it. The last one
 * builds each kind of item from its table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../Foundation/tests/ToolOutput.h"
#include "Foundation/ResourceModule.h"
#include "Metadata/IptcBlock.h"
#include "Metadata/IptcMetadata.h"
#include "Metadata/MetadataList.h"
#include "Metadata/MetadataStrings.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/TextCodec.h"

namespace IptcMetadataTests_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The number of texts becomes the count of the record, so several texts stand for a repeated
// dataset.
IptcRawRecord* Record(uint32_t key, std::vector<const char*> texts) {
    return md::NewIptcRecord(key, texts.data(), int32_t(texts.size()));
}

// The buffer starts as an empty string followed by question marks: a GetText that writes nothing
// yields "", and one that forgets the terminator shows up as trailing question marks. The size
// must be at least 1.
std::wstring Text(const IptcMetadataItem& e, size_t size = 64) {
    std::vector<wchar_t> buffer(size, L'?');
    buffer[0] = 0;
    e.GetText(buffer.data(), size);
    return buffer.data();
}

// Keys are dataset << 16 | record, so 2:5 is 0x50002, 2:25 is 0x190002 and 2:120 is 0x780002. The
// table sorts them ascending, while the rebuilt chain runs from the highest key to the lowest.
TEST(IptcTable, SortsByKeyAndBuildsTheChainBackwards) {
    IptcRawRecord* chain = Record(md::IptcKey(2, 120), {"c"});
    chain->next = Record(md::IptcKey(2, 5), {"t"});
    chain->next->next = Record(md::IptcKey(2, 25), {"a", "bc", "d"});
    IptcMetadata table(chain);
    // Freed before the table is looked at, so the table must have copied the texts and not kept
    // pointers into the chain.
    md::FreeIptcChain(chain);
    ASSERT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.GetAt(0)->key, 0x50002u);
    EXPECT_EQ(table.GetAt(1)->key, 0x190002u);
    EXPECT_EQ(table.GetAt(2)->key, 0x780002u);
    EXPECT_EQ(Text(*table.FindEntry(0x190002)), L"a,bc,d");
    // A new chain that belongs to the caller; the table keeps its entries and can still be cloned
    // afterwards.
    IptcRawRecord* back = table.BuildRawChain();
    EXPECT_EQ(back->key, 0x780002u);
    EXPECT_EQ(back->next->next->key, 0x50002u);
    EXPECT_EQ(back->next->count, 3);
    md::FreeIptcChain(back);
    std::unique_ptr<IptcMetadata> copy(table.Clone());
    EXPECT_EQ(copy->GetCount(), 3u);
}

TEST(IptcEntry, TextsDatesAndLimits) {
    IptcMetadataItem keywords(md::IptcKey(2, 25));
    EXPECT_TRUE(keywords.SetTexts({L"a", L"bc", L"d"}));
    EXPECT_EQ(Text(keywords), L"a,bc,d");
    // "a,bc" and its terminator fill the 5 characters exactly.
    EXPECT_EQ(Text(keywords, 5), L"a,bc");  // "d" no longer fits and is skipped
    std::vector<std::wstring> strings;
    EXPECT_TRUE(keywords.AppendValues(strings));
    EXPECT_EQ(strings.size(), 3u);

    IptcMetadataItem caption(md::IptcKey(2, 120));
    // Keywords may repeat but a caption may not, so two texts are refused here while three were
    // accepted above.
    EXPECT_FALSE(caption.SetTexts({L"a", L"b"}));
    caption.SetText(std::wstring(4000, L'\u00E9'));  // two bytes each: cut on a character boundary
    // 4000 characters would take 8000 bytes; 3072 bytes hold 1536 of them. The limit is the one
    // that GetMaxLength(1) reports for this dataset, and it counts UTF-8 bytes, not characters.
    EXPECT_EQ(std::strlen(caption.value.text), 3072u);
    EXPECT_TRUE(win::IsValidUtf8(caption.value.text));
    EXPECT_EQ(Text(caption, 8), L"");  // one value that does not fit leaves the buffer

    IptcMetadataItem country(md::IptcKey(2, 100));
    // Too long a text is cut and not refused: the limit for 2:100 is 3, so "CAN" remains.
    country.SetText(L"CAN-X");
    EXPECT_STREQ(country.value.text, "CAN");
    EXPECT_EQ(country.GetMaxLength(0), 3u);
    EXPECT_EQ(caption.GetMaxLength(0), 2000u);
    EXPECT_EQ(caption.GetMaxLength(1), 3072u);
    EXPECT_EQ(IptcMetadataItem(md::IptcKey(2, 200)).GetMaxLength(1), 0u);

    struct Display {
        uint16_t dataset;
        const char* value;
        const wchar_t* shown;
    };
    // A value without a display name, such as "3" for dataset 10, is shown as it is stored, and
    // the call still succeeds.
    for (const Display& d : {Display{10, "5", L"Normal"}, Display{10, "3", L"3"}, Display{75, "p", L"evening"}}) {
        IptcMetadataItem e(md::IptcKey(2, d.dataset));
        e.SetText(win::Utf8ToWide(d.value));
        wchar_t shown[32];
        EXPECT_TRUE(e.GetDisplayText(shown, 32));
        EXPECT_EQ(std::wstring(shown), d.shown);
    }

    IptcMetadataItem time(md::IptcKey(2, 60));
    time.SetText(L"143000-0530");
    SYSTEMTIME t{};
    int zone = 0;
    ASSERT_TRUE(time.GetTime(t, zone));
    EXPECT_EQ(t.wHour, 14);
    EXPECT_EQ(t.wMinute, 30);
    // The zone is in signed minutes: -0530 is -(5 * 60 + 30) = -330. The sign has to cover the
    // minutes too, or the result would be -270.
    EXPECT_EQ(zone, -330);
    IptcMetadataItem written(md::IptcKey(2, 60));
    // SetDateTime chooses the form by dataset: 2:60 gets time and zone, with seconds 00 from the
    // zeroed structure.
    ASSERT_TRUE(written.SetDateTime(t, -330));
    EXPECT_STREQ(written.value.text, "143000-0530");
    IptcMetadataItem date(md::IptcKey(2, 55));
    date.SetText(L"20080115");
    ASSERT_TRUE(date.GetDate(t));
    // The third field is the weekday, which is left at 0. The hour and minute still held 14:30
    // from GetTime, so GetDate must clear the time fields as well as set the date.
    EXPECT_EQ(t, (SYSTEMTIME{2008, 1, 0, 15, 0, 0, 0, 0}));
    // Seven digits instead of eight: the date is refused and not read in part.
    date.SetText(L"2008011");
    EXPECT_FALSE(date.GetDate(t));
    // 2:5 holds neither a date nor a time, so there is no form to write.
    EXPECT_FALSE(IptcMetadataItem(md::IptcKey(2, 5)).SetDateTime(t, 0));
}

TEST(VykEntry, ParsesItsFields) {
    struct Case {
        uint32_t field;
        const char* text;
        bool ok;
        int value;
    };
    // Field 5 takes 3 but not 6; fields 6 and 10 take true and false, in capitals too, but not
    // "yes". Field 2 has no number to give, so even "1" is refused.
    const Case cases[] = {{5, "3", true, 3}, {5, "6", false, 0}, {6, "true", true, 1}, {10, "FALSE", true, 0},
                          {6, "yes", false, 0}, {2, "1", false, 0}};
    for (const Case& c : cases) {
        VykMetadataItem e(c.field);
        e.Assign({c.text});
        // Starting from -1 shows that ParseValue writes its output on failure as well: the refused
        // rows expect 0. The return value is then what separates a refused text from "FALSE",
        // which also gives 0.
        int v = -1;
        EXPECT_EQ(e.ParseValue(v), c.ok) << c.field << " " << c.text;
        EXPECT_EQ(v, c.value) << c.field << " " << c.text;
    }
    VykMetadataItem none(5);
    int v = -1;
    EXPECT_FALSE(none.ParseValue(v));
    VykMetadataItem keywords(8);
    keywords.Assign({"one", "two"});
    char text[16];
    EXPECT_TRUE(keywords.GetText(text, sizeof text));
    EXPECT_STREQ(text, "one,two");
}

TEST(MediaEntry, DisplayTexts) {
    ResourceModule strings;
    // The strings must be in the module before the cases are set up, because their expected texts
    // are loaded from it. The test thus checks which string is chosen for a value, not its
    // wording.
    AddMetadataStrings(strings);
    struct Case {
        uint16_t field;
        uint32_t value;
        std::wstring shown;
    };
    // Field 0xF108 is shown as minutes and seconds, 125 = 2 * 60 + 5, with the seconds padded to
    // two digits. The last two rows show the plain number.
    const Case cases[] = {{0xF108, 125, L"2:05"},
                          {0xF000, 5, LoadResourceString(&strings, 35289)},
                          {0xF000, 1, LoadResourceString(&strings, 35287)},
                          {0xF109, 3, LoadResourceString(&strings, 35295)},
                          {0xF10E, 0, LoadResourceString(&strings, 35291)},
                          {0xF10F, 9, L"9"},
                          {0xF1FF, 7, L"7"}};
    for (const Case& c : cases) {
        MediaMetadataItem e(c.field, md::kLong);
        e.SetLong(c.value);
        EXPECT_EQ(e.FormatValue(&strings), c.shown) << c.field;
    }
    MediaMetadataItem length(0xF001, md::kDouble);
    // The fraction is dropped and not rounded: 125.9 still gives 2:05, not 2:06.
    length.SetDouble(125.9);
    EXPECT_EQ(length.FormatValue(&strings), L"2:05");
    MediaMetadataItem signedByte(0xF200, md::kSByte);
    signedByte.SetSByte(4);
    EXPECT_FALSE(signedByte.SetFromWideText(L"5", 1));  // refused, entry unchanged
    EXPECT_EQ(signedByte.FormatValue(&strings), L"4");
    MediaMetadataItem title(0xF300, "Song");
    EXPECT_EQ(title.FormatValue(&strings), L"Song");
    MediaMetadataItem comment(0x9286, md::kUndefined);
    EXPECT_TRUE(comment.SetFromWideText(L"ab", 2));
    // An undefined value counts bytes: Exif puts an 8-byte character code before a user comment,
    // and two UTF-16 characters add 4.
    EXPECT_EQ(comment.count, 12u);
    wchar_t text[16];
    MediaMetadataItem flags(0xF000, md::kLong);
    flags.SetLong(6);
    EXPECT_TRUE(flags.GetValueText(text, 16));
    EXPECT_EQ(std::wstring(text), L"6");
    // GetValueText gives the bare number of a long, 6 above, but refuses a double, although
    // FormatValue can show one.
    EXPECT_FALSE(length.GetValueText(text, 16));

    MediaMetadata table;
    // Added in descending order so that Sort has something to do; the chain built afterwards is
    // again the reverse of the table.
    table.AddEntry(new MediaMetadataItem(0xF108, md::kLong));
    table.AddEntry(new MediaMetadataItem(0xF001, md::kLong));
    table.Sort();
    EXPECT_EQ(table.GetAt(0)->tag, 0xF001);
    ExifRawEntry* chain = table.BuildRawChain();
    EXPECT_EQ(chain->tag, 0xF108);
    md::FreeExifChain(chain);
}

// IPTC that exiftool wrote, with and without the coded character set, read by our tables.
TEST(IptcExifTool, OurTablesGiveItsValues) {
    // Without the tool there is nothing to compare with, so the test is skipped and not failed.
    if (ToolOutput("exiftool -ver").empty()) GTEST_SKIP() << "exiftool is not installed";
    // The process id keeps test runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("lumvue_iptc_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const bool utf8 : {false, true}) {
        const fs::path pgm = dir / "in.pgm", jpeg = dir / (utf8 ? "utf8.jpg" : "latin.jpg");
        // A one-pixel grey image, the smallest input for cjpeg. The stream closes at the end of
        // the statement, before cjpeg reads the file.
        std::ofstream(pgm, std::ios::binary) << "P5\n1 1\n255\n" << char(0x80);
        // ToolOutput returns text, so "&& echo ok" turns a successful exit into something that can
        // be compared.
        ASSERT_EQ(ToolOutput("cjpeg -outfile '" + jpeg.string() + "' '" + pgm.string() + "' && echo ok"), "ok");
        const std::string charset = utf8 ? "-IPTC:CodedCharacterSet=UTF8 " : "";
        ASSERT_EQ(ToolOutput("exiftool -q -overwrite_original " + charset +
                             "-IPTC:Keywords=K\xC3\xB6ln -IPTC:Keywords=Rhein -IPTC:By-line=Ann -IPTC:By-line=Bob "
                             "-IPTC:Caption-Abstract='Caf\xC3\xA9 am Dom' -IPTC:Urgency=5 -IPTC:TimeCreated=14:30:00-05:30 '" +
                             jpeg.string() + "' && echo ok"),
                  "ok");
        std::ifstream in(jpeg, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // The Photoshop APP13 segment.
        const std::string marker = "Photoshop 3.0";
        const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
        ASSERT_NE(at, bytes.end());
        size_t length = 0;
        // The search starts at the signature, just after the segment header. The size runs to the
        // end of the file and not of the segment, so the IPTC length has to come from the resource
        // itself.
        const uint8_t* iptc = md::FindIptcInPhotoshop(&*at, size_t(bytes.end() - at), &length);
        ASSERT_NE(iptc, nullptr);
        IptcRawRecord* chain = nullptr;
        ASSERT_EQ(md::ReadIptcBlock(iptc, length, &chain), PI_OK);
        IptcMetadata table(chain);
        md::FreeIptcChain(chain);

        // The charset option tells exiftool how to decode texts when the file does not announce a
        // character set, so both rounds must give the same UTF-8 output. With -n, Urgency is a
        // plain number and not a description.
        const std::string json = ToolOutput("exiftool -j -G1 -n -charset iptc=" + std::string(utf8 ? "UTF8" : "Latin") + " '" +
                                            jpeg.string() + "'");
        wchar_t text[256];
        ASSERT_NE(table.FindEntry(md::IptcKey(2, 25)), nullptr);
        table.FindEntry(md::IptcKey(2, 25))->GetText(text, 256);
        // The same texts are expected in both rounds, although the bytes in the file differ: ö is
        // one byte in the Latin file and two in the UTF-8 one.
        EXPECT_EQ(win::WideToUtf8(text), "K\xC3\xB6ln,Rhein");
        EXPECT_NE(json.find("\"IPTC:Keywords\": [\"K\xC3\xB6ln\",\"Rhein\"]"), std::string::npos) << json;
        table.FindEntry(md::IptcKey(2, 120))->GetText(text, 256);
        EXPECT_EQ(win::WideToUtf8(text), "Caf\xC3\xA9 am Dom");
        EXPECT_NE(json.find("\"IPTC:Caption-Abstract\": \"Caf\xC3\xA9 am Dom\""), std::string::npos) << json;
        table.FindEntry(md::IptcKey(2, 80))->GetText(text, 256);
        EXPECT_EQ(std::wstring(text), L"Ann,Bob");
        EXPECT_NE(json.find("\"IPTC:Urgency\": 5"), std::string::npos) << json;
        SYSTEMTIME t{};
        int zone = 0;
        ASSERT_TRUE(table.FindEntry(md::IptcKey(2, 60))->GetTime(t, zone));
        EXPECT_NE(json.find("\"IPTC:TimeCreated\": \"14:30:00-05:30\""), std::string::npos) << json;
        EXPECT_EQ(t.wHour, 14);
        EXPECT_EQ(zone, -330);
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Each item gets its own chain in the constructor, and Chain or GetData gives the head of it. The
// tests end an item with Release and never delete it or free its chain.
TEST(ItemsFromTables, EachItemTakesAChainBuiltFromItsTable) {
    IptcMetadata iptc;
    auto* keywords = new IptcMetadataItem(md::IptcKey(2, 25));
    keywords->SetTexts({L"a", L"b"});
    iptc.AddEntry(keywords);
    auto* caption = new IptcMetadataItem(md::IptcKey(2, 120));
    caption->SetText(L"c");
    iptc.AddEntry(caption);
    auto* iptcItem = new CIptcMetadataItem(iptc);
    ASSERT_NE(iptcItem->Chain(), nullptr);
    EXPECT_EQ(iptcItem->Chain()->key, md::IptcKey(2, 120));  // reverse table order
    // The keywords follow the caption as one record that still holds both texts.
    EXPECT_EQ(iptcItem->Chain()->next->count, 2);
    iptcItem->Release();

    VykMetadata own;
    auto* rating = new VykMetadataItem(5);
    rating->Assign({"3"});
    own.AddEntry(rating);
    auto* vykItem = new CVykMetadataItem(own);
    EXPECT_STREQ(md::IptcText(*vykItem->Chain(), 0), "3");
    vykItem->Release();

    ExifMetadata exif;
    exif.AddEntry(new ExifMetadataItem(271, md::kAscii, "Maker", -1));
    auto* exifItem = new CExifMetadataItem(exif);
    EXPECT_EQ(exifItem->Chain()->tag, 271);
    exifItem->Release();

    MediaMetadata media;
    media.AddEntry(new MediaMetadataItem(0xF001, md::kLong));
    auto* mediaItem = new CMediaMetadataItem(media);
    // GetData returns an untyped pointer, so the caller must know the kind of item: media items
    // use the same raw entries as Exif, not the IPTC records.
    EXPECT_EQ(static_cast<const ExifRawEntry*>(mediaItem->GetData())->tag, 0xF001);
    mediaItem->Release();
}

}  // namespace
}  // namespace
}  // namespace IptcMetadataTests_cpp
