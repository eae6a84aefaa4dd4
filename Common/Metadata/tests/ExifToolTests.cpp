// The EXIF table against exiftool and exiv2: files they wrote are read by our tables, and
// blocks we wrote are read by them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../Foundation/tests/ToolOutput.h"
#include "Foundation/ResourceModule.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/ExifThumbnail.h"
#include "Metadata/MetadataStrings.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/TextCodec.h"

namespace ExifToolTests_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A missing file gives no bytes, and JpegExif then finds no block in them.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes with the statement, so a tool started next sees the complete file.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The raw text of "key": value in exiftool's JSON (strings without their quotes).
std::string JsonValue(const std::string& json, const std::string& key) {
    // The needle follows exiftool's layout of one blank after the colon. Keys need their group, as
    // in "IFD0:Make", because the callers run exiftool with -G1. A missing key gives a text that
    // names it and so explains the failed comparison.
    const std::string needle = "\"" + key + "\": ";
    const size_t at = json.find(needle);
    if (at == std::string::npos) return "<missing " + key + ">";
    size_t start = at + needle.size();
    // A string ends at the next quote, so this suits values without escaped quotes. A number ends
    // at the comma, or at the line end for the last key.
    if (json[start] == '"') return json.substr(start + 1, json.find('"', start + 1) - start - 1);
    return json.substr(start, json.find_first_of(",\n", start) - start);
}

// For a missing key std::stod throws, and gtest reports the exception as a failure of the test.
double JsonNumber(const std::string& json, const std::string& key) { return std::stod(JsonValue(json, key)); }

// The EXIF block of a JPEG's APP1 segment.
std::vector<uint8_t> JpegExif(const std::vector<uint8_t>& jpeg) {
    // Walks from segment to segment after the start marker for as long as a marker byte 0xFF
    // follows. The block returned still has the six signature bytes in front, so its TIFF header
    // is at 6.
    for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == 0xE1 && at + 2 + length <= jpeg.size() && std::memcmp(&jpeg[at + 4], "Exif\0\0", 6) == 0)
            return {jpeg.begin() + ptrdiff_t(at + 4), jpeg.begin() + ptrdiff_t(at + 2 + length)};
        at += 2 + length;
    }
    return {};
}

// A 1 x 1 grey TIFF in big-endian order.
std::vector<uint8_t> TinyBigEndianTiff() {
    // Header with the magic 42 and the first directory at 8. Starting from an MM file is what
    // makes exiftool write its tags in big-endian order.
    std::vector<uint8_t> b{'M', 'M', 0, 42, 0, 0, 0, 8};
    auto u16 = [&](uint16_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); };
    auto u32 = [&](uint32_t v) { b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); };
    // Each row is tag, type (3 is SHORT, 4 is LONG) and value, in ascending tag order as TIFF
    // requires. The strip offset 8 + 2 + 9 * 12 + 4 = 122 is where the single pixel lands, so it
    // must change with the number of rows.
    const uint16_t fields[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                  {273, 4, 8 + 2 + 9 * 12 + 4}, {277, 3, 1}, {278, 3, 1}, {279, 4, 1}};
    u16(9);
    for (const auto& f : fields) {
        u16(f[0]);
        u16(f[1]);
        u32(1);
        // A big-endian SHORT fills the first two bytes of the four-byte field, and zeros fill the
        // rest.
        if (f[1] == 3) {
            u16(f[2]);
            u16(0);
        } else {
            u32(f[2]);
        }
    }
    u32(0);
    b.push_back(0x80);
    return b;
}

// Gives each test a fresh directory and string module, and holds the comparison shared by the
// tests that read a file exiftool has tagged.
class ExifTool : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without exiftool
        // reports skipped tests and not failures.
        if (ToolOutput("exiftool -ver").empty()) GTEST_SKIP() << "exiftool is not installed";
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("lumvue_exif_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        AddMetadataStrings(strings_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Tags exiftool writes into each fixture; UserComment has letters outside ASCII, so it is
    // stored as UNICODE in the file's byte order.
    static std::string Assignments() {
        // A # after a tag name makes exiftool take the raw number instead of a name. The text goes
        // through the shell, so values with blanks are in single quotes.
        return "-Make=Lumvue -Model='Test Cam' -Orientation#=6 -ExposureTime=0.004 -FNumber=2.8 -ISO=400 "
               "-DateTimeOriginal='2008:01:15 14:30:00' -SubSecTimeOriginal=25 -GPSLatitude=48.858333 "
               "-GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=W -GPSAltitude=35.5 "
               "-UserComment='Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln' -EXIF:Flash#=25 -FocalLength=35 "
               "-ExposureCompensation=-0.7 -ColorSpace#=65535";
    }

    // Reads the block with our reader and the whole file with exiftool, then compares tag by tag.
    // The block must therefore come from that same file, with the tags of Assignments in it.
    void CheckAgainstExifTool(const fs::path& file, const std::vector<uint8_t>& block, const md::ExifReadOptions& options) {
        ExifRawEntry* chain = nullptr;
        ASSERT_EQ(md::ReadExifBlock(block.data(), block.size(), &chain, options), PI_OK);
        ExifMetadata table(chain);
        // The table has its own copies, so the chain can go as soon as the table is built.
        md::FreeExifChain(chain);
        // -G1 puts the directory into each key, so tags of the same name stay apart, and -n gives
        // numbers that can be compared with the items.
        const std::string json = ToolOutput("exiftool -j -G1 -n '" + file.string() + "'");
        ASSERT_FALSE(json.empty());

        // Records a failure for a missing tag and still returns the null pointer, so callers have
        // to test it before use.
        auto entry = [&](uint16_t tag) {
            ExifMetadataItem* e = table.FindTag(tag);
            EXPECT_NE(e, nullptr) << tag;
            return e;
        };
        auto number = [&](uint16_t tag) {
            // NaN equals nothing, itself included, so a tag that is missing or unreadable fails
            // the comparison instead of passing with a stale number.
            double d = NAN;
            if (ExifMetadataItem* e = entry(tag)) {
                EXPECT_TRUE(e->GetDouble(d)) << tag;
            }
            return d;
        };
        // Stops when tags of the main, Exif or GPS directory are missing; entry has already
        // recorded the failure.
        if (!entry(271) || !entry(37510) || !entry(0xB002)) return;
        EXPECT_EQ(std::string(entry(271)->GetAsciiText()), JsonValue(json, "IFD0:Make"));
        EXPECT_EQ(std::string(entry(272)->GetAsciiText()), JsonValue(json, "IFD0:Model"));
        EXPECT_EQ(number(274), JsonNumber(json, "IFD0:Orientation"));
        EXPECT_DOUBLE_EQ(number(33434), JsonNumber(json, "ExifIFD:ExposureTime"));
        EXPECT_DOUBLE_EQ(number(33437), JsonNumber(json, "ExifIFD:FNumber"));
        EXPECT_EQ(number(34855), JsonNumber(json, "ExifIFD:ISO"));
        EXPECT_NEAR(number(37380), JsonNumber(json, "ExifIFD:ExposureCompensation"), 1e-6);
        EXPECT_EQ(number(37385), JsonNumber(json, "ExifIFD:Flash"));
        EXPECT_EQ(number(40961), JsonNumber(json, "ExifIFD:ColorSpace"));
        EXPECT_DOUBLE_EQ(number(37386), JsonNumber(json, "ExifIFD:FocalLength"));
        EXPECT_DOUBLE_EQ(number(0xB006), JsonNumber(json, "GPS:GPSAltitude"));
        EXPECT_EQ(std::string(entry(0xB003)->GetAsciiText()), JsonValue(json, "GPS:GPSLongitudeRef"));

        SYSTEMTIME st{};
        ASSERT_TRUE(entry(36867)->GetDateTime(st));
        // First makes sure the tool stored the date that was asked for, so a failure on the next
        // line points to our reader.
        EXPECT_EQ(JsonValue(json, "ExifIFD:DateTimeOriginal"), "2008:01:15 14:30:00");
        EXPECT_EQ(st, (SYSTEMTIME{2008, 1, 0, 15, 14, 30, 0, 0}));

        for (const auto& [tag, key] : {std::pair<uint16_t, const char*>{0xB002, "GPS:GPSLatitude"}, {0xB004, "GPS:GPSLongitude"}}) {
            const ExifMetadataItem* e = entry(tag);
            // Three rationals are 24 bytes, exactly the six numbers copied below. The direction is
            // in a tag of its own, so there is no fourth place for a letter.
            ASSERT_EQ(e->count, 3u);
            uint32_t v[6];
            std::memcpy(v, e->Bytes(), sizeof v);
            // Degrees, minutes and seconds are fractions that add up: 48, 51 and 29.9988 give 48 +
            // 0.85 + 0.008333 = 48.858333. The rationals have no sign, hence the absolute value on
            // exiftool's side.
            const double degrees = double(v[0]) / v[1] + double(v[2]) / v[3] / 60 + double(v[4]) / v[5] / 3600;
            EXPECT_NEAR(degrees, std::fabs(JsonNumber(json, key)), 1e-6) << key;
        }

        std::wstring comment;
        ASSERT_TRUE(DecodeUserComment(entry(37510)->Bytes(), entry(37510)->count, comment));
        EXPECT_EQ(win::WideToUtf8(comment), JsonValue(json, "ExifIFD:UserComment"));
        EXPECT_EQ(entry(37510)->FormatValue(&strings_), comment);
        EXPECT_EQ(entry(33434)->FormatValue(&strings_), L"1/250 s");
        EXPECT_EQ(entry(33437)->FormatValue(&strings_), L"f/2.8");

        // exiv2 as a second opinion on the comment and the exposure.
        const std::string exiv2 = ToolOutput("exiv2 -q -pa '" + file.string() + "' 2>/dev/null");
        // Without output from exiv2, for instance when it is not installed, this second check is
        // left out.
        if (!exiv2.empty()) {
            EXPECT_NE(exiv2.find("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln"), std::string::npos) << exiv2;
            EXPECT_NE(exiv2.find("1/250 s"), std::string::npos) << exiv2;
        }
    }

    fs::path dir_;
    ResourceModule strings_;
};

TEST_F(ExifTool, JpegItWroteReadsAsItReports) {
    const fs::path pgm = dir_ / "in.pgm", jpeg = dir_ / "tiny.jpg";
    // A binary grey map of 2 x 2 pixels: the text header, then one byte per pixel.
    WriteAll(pgm, {'P', '5', '\n', '2', ' ', '2', '\n', '2', '5', '5', '\n', 0, 64, 128, 255});
    // ToolOutput returns text and no exit status, so the echo after && is what shows that the
    // command succeeded.
    ASSERT_EQ(ToolOutput("cjpeg -outfile '" + jpeg.string() + "' '" + pgm.string() + "' && echo ok"), "ok");
    ASSERT_EQ(ToolOutput("exiftool -q -overwrite_original " + Assignments() + " '" + jpeg.string() + "' && echo ok"), "ok");
    // The block is passed with its "Exif" signature, whereas the TIFF test passes a bare file;
    // ReadExifBlock has to take both.
    CheckAgainstExifTool(jpeg, JpegExif(ReadAll(jpeg)), {});
}

TEST_F(ExifTool, BigEndianTiffItWroteReadsAsItReports) {
    const fs::path tiff = dir_ / "tiny.tif";
    WriteAll(tiff, TinyBigEndianTiff());
    ASSERT_EQ(ToolOutput("exiftool -q -overwrite_original " + Assignments() + " '" + tiff.string() + "' && echo ok"), "ok");
    const std::vector<uint8_t> bytes = ReadAll(tiff);
    // Makes sure the file is still big-endian after exiftool rewrote it, as otherwise this test
    // would no longer cover that order.
    ASSERT_EQ(bytes[0], 'M');
    md::ExifReadOptions options;
    // In a TIFF file the first directory also describes the picture itself, with its size, strips
    // and compression, which the block of a JPEG need not hold.
    options.skipImageStructure = true;
    CheckAgainstExifTool(tiff, bytes, options);
}

TEST_F(ExifTool, ReadsTheBlocksWeWrite) {
    for (const bool big : {false, true}) {
        ExifMetadata table;
        // The items are handed to the table by AddEntry, and the test does not delete them.
        auto* latitude = new ExifMetadataItem(0xB002, md::kRational);
        latitude->SetGpsCoordinate(33, 1, 5123, 100, 0, 1, 'S');  // its letter only, no reference tag
        table.AddEntry(latitude);
        auto* longitude = new ExifMetadataItem(0xB004, md::kRational);
        longitude->SetGpsCoordinate(151, 1, 12, 1, 36, 1, 'E');
        table.AddEntry(longitude);
        auto* reference = new ExifMetadataItem(0xB003, md::kAscii, "W", -1);  // a given reference tag wins
        table.AddEntry(reference);
        auto* comment = new ExifMetadataItem(37510, md::kUndefined);
        // Eight characters, two of them outside ASCII, so the comment comes back right only if its
        // 16-bit units follow the byte order of the block.
        comment->SetFromWideText(L"Stra\u00DFe \u65E5", 8);
        table.AddEntry(comment);
        auto* exposure = new ExifMetadataItem(33434, md::kRational);
        exposure->SetRational(1, 125);
        table.AddEntry(exposure);
        // The entries were added out of tag order, so they are sorted before the chain is built
        // from them.
        table.Sort();
        ExifRawEntry* chain = table.BuildRawChain();
        const std::vector<uint8_t> block = md::WriteExifBlock(chain, big);
        // The block is a vector of its own and does not need the chain any more.
        md::FreeExifChain(chain);
        const fs::path file = dir_ / (big ? "ours_mm.tif" : "ours_ii.tif");
        WriteAll(file, block);

        const std::string json = ToolOutput("exiftool -j -G1 -n '" + file.string() + "'");
        // 5123/100 minutes are 51.23, so the latitude is 33 + 51.23 / 60, about 33.853833 degrees.
        EXPECT_NEAR(JsonNumber(json, "GPS:GPSLatitude"), 33 + 51.23 / 60, 1e-9) << json;
        // The table holds no latitude reference, so the writer must have made this tag from the
        // letter stored with the coordinate.
        EXPECT_EQ(JsonValue(json, "GPS:GPSLatitudeRef"), "S") << json;
        // The longitude was stored with E, so W shows that the separate tag took precedence.
        EXPECT_EQ(JsonValue(json, "GPS:GPSLongitudeRef"), "W") << json;
        EXPECT_EQ(JsonValue(json, "ExifIFD:UserComment"), "Stra\xC3\x9F" "e \xE6\x97\xA5") << json;
        EXPECT_DOUBLE_EQ(JsonNumber(json, "ExifIFD:ExposureTime"), 0.008) << json;
        const std::string exiv2 = ToolOutput("exiv2 -q -pa '" + file.string() + "' 2>/dev/null");
        if (!exiv2.empty()) {
            EXPECT_NE(exiv2.find("Stra\xC3\x9F" "e"), std::string::npos) << exiv2;
        }
    }
}

}  // namespace

// The thumbnail directory's JPEG, in both byte orders, is the very stream exiftool extracts.
TEST_F(ExifTool, ThumbnailSpanIsWhatExifToolExtracts) {
    const fs::path thumb = dir_ / "thumb.jpg";
    ASSERT_TRUE(ToolOutput("convert -size 160x120 xc:'#20a040' '" + thumb.string() + "' && echo ok").find("ok") !=
                std::string::npos);
    for (const char* order : {"II", "MM"}) {
        const fs::path file = dir_ / (std::string(order) + ".jpg");
        ToolOutput("convert -size 320x240 xc:'#4060c0' '" + file.string() + "'");
        // The order is given by its long name, and < sits inside quotes because the shell would
        // otherwise take it as a redirection. With <= exiftool reads the tag's value from the
        // file.
        ToolOutput(std::string("exiftool -q -overwrite_original -ExifByteOrder=") + (order[0] == 'I' ? "Little" : "Big") +
                   "-endian -Model=Cam '-ThumbnailImage<=" + thumb.string() + "' '" + file.string() + "'");
        const std::vector<uint8_t> exif = JpegExif(ReadAll(file));
        // The signature must be there before the pointer is moved past it.
        ASSERT_GT(exif.size(), 6u) << order;
        // Offsets in EXIF count from the TIFF header, so the span's offset is to be added to this
        // pointer and not to the start of the block.
        const uint8_t* tiff = exif.data() + 6;
        md::ExifThumbnailSpan span;
        ASSERT_TRUE(md::FindExifThumbnail(tiff, exif.size() - 6, span)) << order;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tiff), 2), order);
        const std::string extracted = ToolOutput("exiftool -b -ThumbnailImage '" + file.string() + "'");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tiff + span.offset), span.length), extracted) << order;
    }
}

// Thumbnail directories that point anywhere but at a JPEG inside the bytes give no span.
TEST(ExifThumbnail, BrokenDirectoriesGiveNone) {
    // II, first directory of one entry at 8, second at 26 with offset, length and compression.
    auto block = [](uint32_t second, uint32_t offset, uint32_t length, uint16_t compression, uint16_t entries = 3) {
        // The header takes 8 bytes and the first directory 2 + 12 + 4 = 18, which puts the second
        // at 26.
        std::vector<uint8_t> b{'I', 'I', 42, 0, 8, 0, 0, 0};
        auto u16 = [&](uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
        auto u32 = [&](uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); };
        // Writing a SHORT as 32 bits is fine in little-endian order, where its two bytes come
        // first in the field.
        auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) { u16(tag), u16(type), u32(1), u32(value); };
        u16(1), entry(0x0110, 2, 0), u32(second);
        // Only the count follows the parameter. Three entries are written in any case, so 500
        // announces far more than the bytes hold.
        u16(entries), entry(259, 3, compression), entry(513, 4, offset), entry(514, 4, length), u32(0);
        // Start and end marker alone are the shortest stream that begins like a JPEG.
        b.insert(b.end(), {0xFF, 0xD8, 0xFF, 0xD9});
        return b;
    };
    // The second directory is 2 + 3 * 12 + 4 = 42 bytes long, so the JPEG starts at 68 and the
    // block ends at 72.
    const uint32_t jpegAt = 26 + 2 + 36 + 4;
    // Every failing row differs from the sound one in a single argument, so it tests a single
    // rule. A length of 5 ends at 73, one byte too far; jpegAt - 4 points at the zeros of the
    // next-directory field, where no start marker is; and 8 would read the first directory a
    // second time.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool found;
    } cases[] = {
        {"sound", block(26, jpegAt, 4, 6), true},
        {"no second directory", block(0, jpegAt, 4, 6), false},
        {"second is the first", block(8, jpegAt, 4, 6), false},
        {"second outside", block(4000, jpegAt, 4, 6), false},
        {"uncompressed", block(26, jpegAt, 4, 1), false},
        {"length past the end", block(26, jpegAt, 5, 6), false},
        {"offset past the end", block(26, 0xFFFFFFF0u, 4, 6), false},
        {"offset into the header", block(26, 2, 4, 6), false},
        {"no JPEG there", block(26, jpegAt - 4, 4, 6), false},
        {"entry count past the end", block(26, jpegAt, 4, 6, 500), false},
    };
    for (const Case& c : cases) {
        md::ExifThumbnailSpan span;
        EXPECT_EQ(md::FindExifThumbnail(c.bytes.data(), c.bytes.size(), span), c.found) << c.what;
        // The span is looked at only after success, as its content means nothing when no thumbnail
        // was found.
        if (c.found) {
            EXPECT_EQ(span.offset, jpegAt) << c.what;
        }
    }
    md::ExifThumbnailSpan span;
    // A null pointer with size 0 is a valid call and finds nothing.
    EXPECT_FALSE(md::FindExifThumbnail(nullptr, 0, span));
}

}  // namespace
}  // namespace ExifToolTests_cpp
