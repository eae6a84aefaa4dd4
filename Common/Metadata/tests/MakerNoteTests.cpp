/*
 * Builds maker notes byte by byte, decodes them and checks the label and value pairs that come
 * out. Directory lays out entries in either byte order, the note builders add maker headers or
 * settings, and Decode wraps a note in Exif data for md::DecodeMakerNote. Many expected texts are
 * looked up by id in one shared string module. Further tests call md::ParseMakerNoteIfd directly,
 * cut notes at every length, and embed notes in a JPEG so that exiftool can confirm the numbers
 * independently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../Foundation/tests/ToolOutput.h"
#include "Foundation/ResourceModule.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/MakerNote.h"
#include "Metadata/MetadataStrings.h"

namespace MakerNoteTests_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Built on the first call and kept for the rest of the run. The decoder and S use the same module,
// so both sides of a comparison look up the same table.
const ResourceModule* Strings() {
    static ResourceModule* module = [] {
        auto* m = new ResourceModule;
        AddMetadataStrings(*m);
        return m;
    }();
    return module;
}

std::wstring S(UINT id) { return LoadResourceString(Strings(), id); }

// A maker-note directory: entries, then their out-of-line values. Offsets are written relative
// to `base` (the position of the directory's own bytes counts from the note's start).
struct Directory {
    // Values are encoded when a field is added, but tags, counts and offsets only in Build.
    // Changing this flag between the two would mix byte orders in one directory.
    bool little;
    // `count` is in elements of the type, not bytes: four rationals have a count of 4 and 32 bytes
    // of value. Build looks at the bytes to decide whether the value fits in its entry.
    struct Field {
        uint16_t tag, type;
        uint32_t count;
        std::vector<uint8_t> value;  // in the directory's order
    };
    std::vector<Field> fields;

    void Put16(std::vector<uint8_t>& b, uint16_t v) const {
        if (little) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
        else b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
    }
    void Put32(std::vector<uint8_t>& b, uint32_t v) const {
        if (little) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        else b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    // The adders append in call order and return the directory for chaining. Build does not sort,
    // so a test that adds 516 before 515 gets them in that order.
    Directory& Shorts(uint16_t tag, std::vector<uint16_t> v) {
        Field f{tag, 3, uint32_t(v.size()), {}};
        for (uint16_t x : v) Put16(f.value, x);
        fields.push_back(f);
        return *this;
    }
    // The list is flat, numerator then denominator, so it needs an even length: {18, 1, 55, 1, 35,
    // 10, 56, 10} is four rationals, 18, 55, 3.5 and 5.6.
    Directory& Rationals(uint16_t tag, std::vector<uint32_t> v) {
        Field f{tag, 5, uint32_t(v.size() / 2), {}};
        for (uint32_t x : v) Put32(f.value, x);
        fields.push_back(f);
        return *this;
    }
    // The count includes the terminating zero: "AUTO  " has six characters and a count of 7, too
    // long to stand in its entry.
    Directory& Ascii(uint16_t tag, const std::string& text) {
        fields.push_back({tag, 2, uint32_t(text.size() + 1), std::vector<uint8_t>(text.begin(), text.end() + 0)});
        fields.back().value.push_back(0);
        return *this;
    }
    Directory& Bytes(uint16_t tag, std::vector<uint8_t> v) {
        fields.push_back({tag, 7, uint32_t(v.size()), v});
        return *this;
    }
    // The directory placed at `at` of its note; offsets are `at`-relative plus `base`.
    std::vector<uint8_t> Build(uint32_t at, uint32_t base) const {
        std::vector<uint8_t> b;
        Put16(b, uint16_t(fields.size()));
        // First position after the directory: 2 bytes of count, 12 per entry and 4 for the link to
        // a next directory. The Nikon note, with `at` 8 and four entries, gives 8 + 2 + 48 + 4 =
        // 62, so "AUTO  " gets offset 62 and the rationals, 7 bytes later, 69.
        uint32_t data = at + 2 + 12 * uint32_t(fields.size()) + 4;
        std::vector<uint8_t> tail;
        for (const Field& f : fields) {
            Put16(b, f.tag);
            Put16(b, f.type);
            Put32(b, f.count);
            // Up to four bytes stand in the entry itself, left-aligned and zero-filled: a single
            // big-endian short 5 is 00 05 00 00. A reader tells the two forms apart by size alone,
            // so the limit must stay at 4.
            if (f.value.size() <= 4) {
                std::vector<uint8_t> v = f.value;
                v.resize(4);
                b.insert(b.end(), v.begin(), v.end());
            } else {
                Put32(b, data + uint32_t(tail.size()) + base);
                tail.insert(tail.end(), f.value.begin(), f.value.end());
            }
        }
        Put32(b, 0);
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    }
};

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Nikon type 3: "Nikon\0", version 2, then a TIFF header at offset 10 from which offsets count.
std::vector<uint8_t> NikonNote() {
    Directory d{false, {}};
    d.Shorts(2, {0, 400}).Ascii(5, "AUTO  ").Rationals(132, {18, 1, 55, 1, 35, 10, 56, 10}).Bytes(136, {0, 0, 2, 0});  // in place: read after the 32-bit turn
    std::vector<uint8_t> note = {'N', 'i', 'k', 'o', 'n', 0, 2, 0x10, 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
    // The directory follows an 18-byte header but is built with `at` 8, because its offsets count
    // from the 'MM' at byte 10 of the note.
    return Concat(note, d.Build(8, 0));
}

std::vector<uint8_t> PentaxNote() {
    Directory d{false, {}};
    d.Shorts(22, {53}).Shorts(8, {2}).Shorts(20, {12}).Shorts(25, {10}).Shorts(13, {7});
    std::vector<uint8_t> note = {'A', 'O', 'C', 0, 'M', 'M'};
    return Concat(note, d.Build(6, 0));
}

// Canon: a little-endian directory at the note's start, offsets from the TIFF start (`base`).
std::vector<uint8_t> CanonNote(uint32_t base) {
    Directory d{true, {}};
    std::vector<uint16_t> settings(22, 0);
    // Element 0 holds the size of the array in bytes, 22 * 2 = 44.
    settings[0] = uint16_t(settings.size() * 2);
    settings[1] = 1;   // macro
    settings[4] = 2;   // flash on
    settings[7] = 1;   // AI servo
    settings[16] = 0;  // ISO from the EXIF tag
    settings[19] = 0x3003;
    // The two shorts are the low and high halves of one 32-bit number: the bytes 45 23 01 00 read
    // little-endian as 0x00012345, the value PentaxAndCanon expects.
    d.Shorts(1, settings).Ascii(6, "IMG:EOS IMAGE").Shorts(12, {0x2345, 0x0001});
    return d.Build(0, base);
}

struct Decoded {
    int code;
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
};

// `little` is the byte order offered to the decoder, and `adjust` is how far the note's offsets
// exceed positions within the note. ISO 200 goes in as a separate Exif tag, so that the Canon
// note, whose own ISO element is 0, has a value to fall back on.
Decoded Decode(const char* make, const std::vector<uint8_t>& note, int64_t adjust = 0, bool little = true) {
    ExifMetadata exif;
    exif.AddEntry(new ExifMetadataItem(271, md::kAscii, make, -1));
    exif.AddEntry(new ExifMetadataItem(37500, md::kUndefined, note.data(), int64_t(note.size())));
    const uint16_t iso = 200;
    exif.AddEntry(new ExifMetadataItem(34855, md::kShort, &iso, 2));
    std::vector<std::wstring> labels, values;
    Decoded d;
    d.code = md::DecodeMakerNote(exif, adjust, labels, values, Strings(), little);
    EXPECT_EQ(labels.size(), values.size());
    for (size_t i = 0; i < labels.size(); ++i) d.pairs.push_back({labels[i], values[i]});
    return d;
}

bool Has(const Decoded& d, const std::wstring& label, const std::wstring& value) {
    return std::find(d.pairs.begin(), d.pairs.end(), std::make_pair(label, value)) != d.pairs.end();
}

TEST(MakerNote, NikonType3ReadsItsOwnHeaderAndBigEndianValues) {
    // `little` is true by default although the note says 'MM', so this passes only if the order in
    // the note's own header wins over the caller's.
    const Decoded d = Decode("NIKON CORPORATION", NikonNote());
    EXPECT_EQ(d.code, md::kMakerNikon);
    EXPECT_TRUE(Has(d, S(35410), L"ISO 400"));
    EXPECT_TRUE(Has(d, S(35711), L"18-55 mm"));  // rationals turned to this machine's order
    EXPECT_TRUE(Has(d, S(35490), L"Auto  "));
    EXPECT_TRUE(Has(d, S(35338), S(35353)));
    EXPECT_EQ(d.pairs.size(), 4u);
}

TEST(MakerNote, PentaxAndCanon) {
    const Decoded pentax = Decode("PENTAX Corporation", PentaxNote(), 0, false);
    EXPECT_EQ(pentax.code, md::kMakerPentax);
    EXPECT_TRUE(Has(pentax, S(35035), L"0.30 eV"));
    EXPECT_TRUE(Has(pentax, S(35453), S(35530)));
    EXPECT_TRUE(Has(pentax, S(35408), L"400"));
    EXPECT_TRUE(Has(pentax, S(35116), S(35361)));
    EXPECT_TRUE(Has(pentax, S(35395), S(35485)));

    const Decoded canon = Decode("Canon", CanonNote(0));
    EXPECT_EQ(canon.code, md::kMakerCanon);
    EXPECT_TRUE(Has(canon, S(35421), S(35420)));
    EXPECT_TRUE(Has(canon, S(35388), S(35437)));
    EXPECT_TRUE(Has(canon, S(35395), S(35341)));
    EXPECT_TRUE(Has(canon, S(35408), L"200"));
    EXPECT_TRUE(Has(canon, S(35339), S(35359)));
    EXPECT_TRUE(Has(canon, S(35405), L"IMG:EOS IMAGE"));
    EXPECT_TRUE(Has(canon, S(35357), std::to_wstring(0x00012345)));
    EXPECT_EQ(md::GetMinoltaImageSizeText(0, true), L"2048 x 1536");
    EXPECT_EQ(md::GetMinoltaImageSizeText(0, false), L"2560 x 1920");
    EXPECT_EQ(md::GetMinoltaImageSizeText(7, false), L"");
}

TEST(MakerNote, TableMakers) {
    Directory olympus{true, {}};
    olympus.Shorts(513, {7}).Shorts(514, {2}).Ascii(519, "Firmware 1.2");
    std::vector<uint8_t> note = {'O', 'L', 'Y', 'M', 'P', 0, 1, 0};
    const Decoded o = Decode("OLYMPUS OPTICAL CO.,LTD", Concat(note, olympus.Build(8, 0)));
    EXPECT_EQ(o.code, md::kMakerOlympus);
    EXPECT_TRUE(Has(o, S(35420), S(35420)));
    EXPECT_TRUE(Has(o, S(35470), L"Firmwar"));  // a buffer of 8 characters
    EXPECT_EQ(o.pairs.size(), 2u);                // 513 = 7 is not listed

    Directory fuji{true, {}};
    fuji.Shorts(4097, {3}).Shorts(4098, {512}).Shorts(4145, {768});
    std::vector<uint8_t> header = {'F', 'U', 'J', 'I', 'F', 'I', 'L', 'M', 12, 0, 0, 0};
    const Decoded f = Decode("FUJIFILM", Concat(header, fuji.Build(12, 0)));
    EXPECT_EQ(f.code, md::kMakerFujifilm);
    EXPECT_TRUE(Has(f, S(35461), S(35434)));
    EXPECT_TRUE(Has(f, S(35490), S(35361)));
    EXPECT_TRUE(Has(f, S(35447), S(35423)));

    Directory casio{false, {}};
    casio.Shorts(2, {3}).Shorts(20, {250}).Shorts(10, {2});
    // There is no header here and the caller offers little-endian, so the order has to come from
    // the entry count: a big-endian 3 would be 768 if read little-endian.
    const Decoded c = Decode("CASIO COMPUTER CO.,LTD.", casio.Build(0, 0));
    EXPECT_EQ(c.code, md::kMakerCasio);
    EXPECT_TRUE(Has(c, S(35453), S(35382)));
    EXPECT_TRUE(Has(c, S(35358), S(35312)));
    EXPECT_EQ(c.pairs.size(), 2u);  // digital zoom shows nothing

    // Minolta: camera settings as big-endian 32-bit elements; the image size comes last.
    Directory minolta{false, {}};
    std::vector<uint32_t> settings(40, 0);
    settings[4] = 0;   // image size 0
    settings[7] = 1;   // centre-weighted
    settings[13] = 9;  // +1.00 eV
    settings[37] = 1;  // a DiMAGE 5
    settings[8] = 0xFFFFFFF8;  // a film speed far past any real one: no pair, no overflow
    Directory::Field array{1, 4, uint32_t(settings.size()), {}};
    for (uint32_t v : settings) minolta.Put32(array.value, v);
    minolta.fields.push_back(array);
    const Decoded m = Decode("Minolta Co., Ltd.", minolta.Build(0, 0));
    EXPECT_EQ(m.code, md::kMakerMinolta);
    ASSERT_FALSE(m.pairs.empty());
    EXPECT_EQ(m.pairs.back(), std::make_pair(S(35404), std::wstring(L"2048 x 1536")));
    EXPECT_TRUE(Has(m, S(35427), S(35360)));
    EXPECT_TRUE(Has(m, S(35035), L"1.00 eV"));
    EXPECT_TRUE(Has(m, S(35007), L"DiMAGE 5"));
    EXPECT_EQ(std::count_if(m.pairs.begin(), m.pairs.end(), [](const auto& p) { return p.first == S(35501); }), 0);

    // The second Olympus decoder, offered beside the dispatcher.
    Directory olympus2{true, {}};
    olympus2.Rationals(516, {3, 2}).Shorts(515, {0, 1}).Shorts(4113, {1, 2, 3, 4, 5, 6, 7, 8, 0x1f});
    const std::vector<uint8_t> o2 = olympus2.Build(0, 0);
    ExifMetadata parsed;
    bool little = true;
    ASSERT_TRUE(md::ParseMakerNoteIfd(o2.data(), 0, 0, o2.size(), parsed, little, true));
    std::vector<std::wstring> labels, values;
    md::DecodeOlympusPairs(parsed, labels, values, Strings(), little);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(values[0], L"1.5");
    EXPECT_EQ(values[1], S(35709));
    EXPECT_EQ(values[2], L"[(0x1 0x2 0x3)(0x4 0x5 0x6)(0x7 0x8 0x1f)]");

    // Epson: pairs appended directly; 1152 gives six.
    Directory epson{true, {}};
    epson.Shorts(513, {0, 16}).Shorts(1152, {1, 129, 131, 133, 130, 131}).Ascii(521, "EPSON ID");
    std::vector<uint8_t> epsonNote = {'E', 'P', 'S', 'O', 'N', 0, 1, 0};
    const Decoded ep = Decode("SEIKO EPSON CORP.", Concat(epsonNote, epson.Build(8, 0)));
    EXPECT_EQ(ep.code, md::kMakerEpson);
    EXPECT_TRUE(Has(ep, S(35571), S(35605)));
    EXPECT_TRUE(Has(ep, S(35593), S(35613)));
    EXPECT_TRUE(Has(ep, S(35594), S(35615)));
    EXPECT_TRUE(Has(ep, S(35596), S(35621)));
    EXPECT_TRUE(Has(ep, S(35598), L"N.R. Level 3"));
    EXPECT_TRUE(Has(ep, S(35574), L"EPSON ID"));

    Directory nikon1{true, {}};
    nikon1.Shorts(3, {6}).Ascii(8, "AF-C").Shorts(7, {6});
    // Type 1 has no TIFF header inside: the directory starts right after these eight bytes, and
    // the offset of "AF-C", five bytes with its terminator, counts from the note's start, not from
    // byte 10 as in NikonNote.
    std::vector<uint8_t> type1 = {'N', 'i', 'k', 'o', 'n', 0, 1, 0};
    const Decoded n = Decode("NIKON", Concat(type1, nikon1.Build(8, 0)));
    EXPECT_TRUE(Has(n, S(35453), S(35479)));
    EXPECT_TRUE(Has(n, S(35394), L"AF-C"));
    EXPECT_TRUE(Has(n, S(35490), S(35472)));
}

TEST(MakerNote, DirectoryReader) {
    // A count of 0x1500 little-endian is 0x0015 big-endian: read big-endian with 21 entries.
    Directory d{false, {}};
    for (uint16_t t = 1; t <= 21; ++t) d.Shorts(t, {t});
    const std::vector<uint8_t> bytes = d.Build(0, 0);
    ExifMetadata out;
    bool little = true;
    ASSERT_TRUE(md::ParseMakerNoteIfd(bytes.data(), 0, 0, bytes.size(), out, little, true));
    // `little` is both input and output: the reader leaves in it the order it settled on, and a
    // later decoding step such as DecodeOlympusPairs is given that value.
    EXPECT_FALSE(little);
    ASSERT_EQ(out.GetCount(), 21u);
    EXPECT_EQ(out.GetAt(20)->tag, 21);
    // The in-place quirk: a big-endian SHORT stands in the second 16-bit half.
    uint16_t halves[2];
    // The entry for tag 5 holds 00 05 00 00. Turned as one 32-bit value on a little-endian machine
    // it becomes 00 00 05 00, so the first half is 0 and the second is 5.
    std::memcpy(halves, out.GetAt(4)->Bytes(), 4);
    EXPECT_EQ(halves[1], 5);

    // A value past the note: strict parses fail, lenient ones skip the entry.
    Directory bad{true, {}};
    bad.Shorts(1, {1}).Rationals(2, {1, 2});
    std::vector<uint8_t> cut = bad.Build(0, 0);
    // The directory ends at 30 and the rational fills 30 to 38. With 34 bytes left, entry 1 is
    // whole and entry 2 reaches past the end.
    cut.resize(cut.size() - 4);
    ExifMetadata strict, lenient;
    // Set again because the parse above left it false, while this directory is little-endian.
    little = true;
    EXPECT_FALSE(md::ParseMakerNoteIfd(cut.data(), 0, 0, cut.size(), strict, little, true));
    EXPECT_EQ(strict.GetCount(), 0u);
    EXPECT_TRUE(md::ParseMakerNoteIfd(cut.data(), 0, 0, cut.size(), lenient, little, false));
    EXPECT_EQ(lenient.GetCount(), 1u);
    // Offsets below the adjustment, starts past the end, and huge counts.
    ExifMetadata none;
    EXPECT_TRUE(md::ParseMakerNoteIfd(bytes.data(), 1000, 0, bytes.size(), none, little, false));
    EXPECT_FALSE(md::ParseMakerNoteIfd(bytes.data(), 0, uint64_t(1) << 40, bytes.size(), none, little, false));
    // One byte remains at that start, too few for the two-byte entry count.
    EXPECT_FALSE(md::ParseMakerNoteIfd(bytes.data(), 0, bytes.size() - 1, bytes.size(), none, little, false));
}

TEST(MakerNote, TruncatedAndOverlappingNotesGiveOnlyWholeValues) {
    // Every cut of each note decodes without reading past it (ASan checks), and never gives
    // more pairs than the whole note.
    struct Note {
        const char* make;
        std::vector<uint8_t> bytes;
        bool little;
    };
    const Note notes[] = {{"NIKON", NikonNote(), true}, {"PENTAX Corporation", PentaxNote(), false}, {"Canon", CanonNote(0), true}};
    for (const Note& n : notes) {
        const size_t whole = Decode(n.make, n.bytes, 0, n.little).pairs.size();
        for (size_t size = 0; size < n.bytes.size(); ++size) {
            // Each cut is copied into its own allocation, so a read past it leaves the buffer and
            // ASan reports it. Passing a smaller size with the full note's bytes would hide such a
            // read.
            const std::vector<uint8_t> cut(n.bytes.begin(), n.bytes.begin() + ptrdiff_t(size));
            EXPECT_LE(Decode(n.make, cut, 0, n.little).pairs.size(), whole) << n.make << " " << size;
        }
    }
    // Values that overlap the directory itself are read as bytes, nothing more.
    std::vector<uint8_t> overlap = NikonNote();
    // The index adds up the 18-byte header, 2 bytes of count, the first entry, 8 bytes to the
    // second entry's offset and 3 to its low byte. Offset 62 becomes 0.
    overlap[18 + 2 + 12 + 8 + 3] = 0;  // the ASCII value's offset now points into the header
    EXPECT_EQ(Decode("NIKON", overlap).code, md::kMakerNikon);
    // A note without the header is parsed strictly: a value outside ends it without pairs.
    Directory d{true, {}};
    d.Rationals(132, {18, 1, 55, 1, 0, 0, 0, 0});
    std::vector<uint8_t> bare = d.Build(0, 0);
    // The rationals fill bytes 18 to 50, and 42 remain. The decoder then returns 0 instead of the
    // Nikon code.
    bare.resize(bare.size() - 8);
    const Decoded strict = Decode("NIKON", bare);
    EXPECT_EQ(strict.code, 0);
    EXPECT_TRUE(strict.pairs.empty());
}

// Notes we compose, in a JPEG, read by exiftool: its numbers are those of our pairs.
TEST(MakerNoteExifTool, ReadsTheNotesWeCompose) {
    if (ToolOutput("exiftool -ver").empty()) GTEST_SKIP() << "exiftool is not installed";
    const fs::path dir = fs::temp_directory_path() / ("lumvue_maker_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path pgm = dir / "in.pgm";
    std::ofstream(pgm, std::ios::binary) << "P5\n1 1\n255\n" << char(0x80);

    // Returns the Exif block besides writing the JPEG, because the Canon case has to find the
    // note's position in that block.
    auto jpegWith = [&](const char* make, const std::vector<uint8_t>& note, const fs::path& path) {
        ExifMetadata exif;
        exif.AddEntry(new ExifMetadataItem(271, md::kAscii, make, -1));
        exif.AddEntry(new ExifMetadataItem(37500, md::kUndefined, note.data(), int64_t(note.size())));
        exif.Sort();
        ExifRawEntry* chain = exif.BuildRawChain();
        std::vector<uint8_t> block = md::WriteExifBlock(chain, false);
        md::FreeExifChain(chain);
        const fs::path plain = dir / "plain.jpg";
        EXPECT_EQ(ToolOutput("cjpeg -outfile '" + plain.string() + "' '" + pgm.string() + "' && echo ok"), "ok");
        std::ifstream in(plain, std::ios::binary);
        std::vector<uint8_t> jpeg{std::istreambuf_iterator<char>(in), {}};
        std::vector<uint8_t> app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
        app1.insert(app1.end(), block.begin(), block.end());
        // The segment length counts its own two bytes but not the FF E1 marker, and is big-endian
        // whatever the order of the block inside. Two bytes limit it to 65535, far above what
        // these notes need.
        const size_t length = app1.size() - 2;
        app1[2] = uint8_t(length >> 8);
        app1[3] = uint8_t(length);
        // Goes in after the two-byte SOI marker, which must stay first in a JPEG.
        jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        return block;
    };

    const fs::path nikon = dir / "nikon.jpg";
    jpegWith("NIKON CORPORATION", NikonNote(), nikon);
    std::string json = ToolOutput("exiftool -j -n -G1 '" + nikon.string() + "'");
    EXPECT_NE(json.find("\"Nikon:ISO\": \"0 400\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Nikon:Lens\": \"18 55 3.5 5.6\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Nikon:WhiteBalance\": \"AUTO"), std::string::npos) << json;

    const fs::path pentax = dir / "pentax.jpg";
    jpegWith("PENTAX Corporation", PentaxNote(), pentax);
    json = ToolOutput("exiftool -j -n -G1 '" + pentax.string() + "'");
    EXPECT_NE(json.find("\"Pentax:ExposureCompensation\": 0.3"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Pentax:Quality\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Pentax:WhiteBalance\": 10"), std::string::npos) << json;

    // Canon offsets count from the TIFF start: place the note, find it, and place it again.
    const fs::path canon = dir / "canon.jpg";
    const std::vector<uint8_t> first = CanonNote(0);
    const std::vector<uint8_t> block = jpegWith("Canon", first, canon);
    const auto at = std::search(block.begin(), block.end(), first.begin(), first.end());
    ASSERT_NE(at, block.end());
    const uint32_t position = uint32_t(at - block.begin());
    // The length is the same as before and only the offsets change, from 42 and 86 to those plus
    // `position`, so the note stands at the same place in the second file.
    const std::vector<uint8_t> placed = CanonNote(position);
    jpegWith("Canon", placed, canon);
    json = ToolOutput("exiftool -j -n -G1 '" + canon.string() + "'");
    EXPECT_NE(json.find("\"Canon:MacroMode\": 1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Canon:CanonFlashMode\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Canon:FocusMode\": 1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Canon:CanonImageType\": \"IMG:EOS IMAGE\""), std::string::npos) << json;
    // The note is decoded on its own, so `position` is passed as the adjustment: an offset of 42 +
    // `position` must lead back to byte 42 of the note.
    const Decoded ours = Decode("Canon", placed, position);
    EXPECT_TRUE(Has(ours, S(35421), S(35420)));  // macro 1
    EXPECT_TRUE(Has(ours, S(35388), S(35437)));  // flash 2
    EXPECT_TRUE(Has(ours, S(35395), S(35341)));  // focus 1
    fs::remove_all(dir);
}

}  // namespace
}  // namespace
}  // namespace MakerNoteTests_cpp
