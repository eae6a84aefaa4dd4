// The EXIF directory set: blocks we wrote read by exiftool and djpeg, hand-made streams at the
// limits, the maker note and thumbnail across a write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../Foundation/tests/ToolOutput.h"
#include "Metadata/ExifDirectorySet.h"
#include "Metadata/ExifMetadata.h"

namespace ExifDirectorySetTests_cpp {
namespace {

namespace fs = std::filesystem;
using md::ExifDirectorySet;

namespace {

// Gives an empty vector when the file cannot be opened, so a tool that wrote nothing shows up as a
// failed comparison in the caller rather than as an error here.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before the caller starts a tool on it.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The static makes one directory on the first call and hands the same one to later calls, so the
// tests share it and files with different content need distinct names. mkdtemp replaces the X
// letters in place, which is why the template is a writable array.
fs::path Scratch() {
    static const fs::path dir = [] {
        char tmpl[] = "/tmp/lumvue-exifset-XXXXXX";
        return fs::path(::mkdtemp(tmpl));
    }();
    return dir;
}

// A small JPEG made by cjpeg from a picture of known content.
std::vector<uint8_t> MakeJpeg(int width, int height, const std::string& name) {
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // Red grows with x and green with y in steps of 4. Up to 64 pixels a side the largest value is
    // 63 * 4 = 252 and fits a byte; beyond that the ramp would wrap.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ppm += {char(x * 4), char(y * 4), char(128)};
    const fs::path in = Scratch() / (name + ".ppm"), out = Scratch() / (name + ".jpg");
    std::ofstream(in, std::ios::binary) << ppm;
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(std::system(("cjpeg -quality 80 -outfile '" + out.string() + "' '" + in.string() + "'").c_str()), 0);
    return ReadAll(out);
}

// The JPEG with the segment as APP1 right after its start marker.
std::vector<uint8_t> WithApp1(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& segment) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    // A JPEG segment length counts its own two bytes and is big-endian whatever byte order the
    // EXIF data inside has: 300 bytes give 302, stored as 01 2E. More than 65533 bytes would not
    // fit the field. The "Exif" signature is not added here, so the segment must bring it.
    const size_t length = segment.size() + 2;
    out.insert(out.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)});
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The length -1 lets the item measure the text itself, terminator included.
ExifMetadataItem Ascii(uint16_t tag, const char* text) { return ExifMetadataItem(tag, md::kAscii, text, -1); }

// A Canon-style maker note (entries at 2, offsets from the TIFF header) whose one string value
// lies inside the note, for a note that sat at `at` in its old block.
std::vector<uint8_t> CanonNote(uint32_t at, size_t padding = 0) {
    // One little-endian entry: tag 6, type 2 (ASCII), 12 characters. The text is longer than four
    // bytes, so the entry holds an offset to it instead of the text.
    std::vector<uint8_t> note = {1, 0, 6, 0, 2, 0, 12, 0, 0, 0};
    // The text starts after the count, the entry and the next-directory field, at byte 18 of the
    // note. For a note at 1000 the stored offset is 1018, or FA 03 00 00, which is right only
    // while the note stays at 1000; a writer that moves the note has to adjust it.
    const uint32_t value = at + 2 + 12 + 4;
    note.insert(note.end(), {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
    note.insert(note.end(), {0, 0, 0, 0});
    // The explicit length 12 keeps the two closing NULs, which a plain literal would lose, and
    // matches the count in the entry.
    for (char c : std::string("TestCamera\0\0", 12)) note.push_back(uint8_t(c));
    // Padding makes the note larger without touching its entry, so the text stays readable at any
    // size.
    note.resize(note.size() + padding, 0);
    return note;
}

// A set with tags in three directories, a Canon maker note and a JPEG thumbnail.
void Fill(ExifDirectorySet& set, const std::vector<uint8_t>& thumbnail, size_t notePadding = 0) {
    // With kByTag the tag itself selects the directory: 271, 272 and 315 go to the main one, 33434
    // and 36867 to the Exif one, and the tag above kGpsTagBase to the GPS one.
    set.AddItem(Ascii(271, "Canon"), true, ExifDirectorySet::kByTag);
    set.AddItem(Ascii(272, "Canon EOS Test"), true, ExifDirectorySet::kByTag);
    set.AddItem(Ascii(315, "Directory Set Artist"), true, ExifDirectorySet::kByTag);
    ExifMetadataItem exposure(33434, md::kRational);
    exposure.SetRational(1, 250);
    set.AddItem(exposure, true, ExifDirectorySet::kByTag);
    set.AddItem(Ascii(36867, "2024:05:06 07:08:09"), true, ExifDirectorySet::kByTag);
    set.AddItem(Ascii(md::kGpsTagBase + 1, "N"), true, ExifDirectorySet::kByTag);
    // The 1000 here and the one given to SetMakerNoteOffset must agree. The set learns from the
    // latter where the note's offsets were valid, and a difference would point the string value at
    // other bytes.
    const std::vector<uint8_t> note = CanonNote(1000, notePadding);
    set.AddItem(ExifMetadataItem(37500, md::kUndefined, note.data(), int64_t(note.size())), true, ExifDirectorySet::kExif);
    set.SetMake("Canon");
    set.SetMakerNoteOffset(1000);
    // Each resolution is a numerator and a denominator, here 72/1, and unit 2 means inches.
    const uint32_t x[2] = {72, 1}, y[2] = {72, 1};
    const uint16_t unit = 2;
    set.SetThumbnail(thumbnail.data(), uint32_t(thumbnail.size()), true, x, y, &unit);
}

// The -s3 option prints bare values, one per line in the order asked, and -n leaves them as
// numbers. A tag that is absent gives no line, so the lines after it move up and the whole
// comparison fails.
std::string Exiftool(const fs::path& file, const std::string& tags) {
    return ToolOutput("exiftool -s3 -n " + tags + " '" + file.string() + "'");
}

}  // namespace

TEST(ExifDirectorySet, WrittenSegmentsReadByExiftoolInBothByteOrders) {
    const std::vector<uint8_t> thumbnail = MakeJpeg(16, 12, "thumb"), photo = MakeJpeg(64, 48, "photo");
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        ExifDirectorySet set;
        Fill(set, thumbnail);
        set.SetWriteByteOrder(big);
        uint32_t size = 0;
        // Starts at the opposite of the expected answer, so the check below also shows that
        // GetWriteSize sets it.
        bool withoutNote = true;
        ASSERT_GT(set.GetWriteSize(size, withoutNote), 0u);
        EXPECT_FALSE(withoutNote);
        const std::vector<uint8_t> segment = set.WriteExifSegment(false);
        // The size announced beforehand must be exact, since a caller may reserve room by it.
        ASSERT_EQ(segment.size(), size);
        const fs::path file = Scratch() / (big ? "big.jpg" : "little.jpg");
        WriteAll(file, WithApp1(photo, segment));
        // djpeg starts a colour picture with "P6", so this shows that the JPEG still decodes with
        // the new segment in front of its other data.
        EXPECT_EQ(ToolOutput("djpeg -pnm '" + file.string() + "' | head -c 2"), "P6");
        // Fill never sets the interoperability index, so the R98 comes from the writer. The maker
        // note's "TestCamera" can be found only if its offset was adjusted to the note's new
        // place. ExposureTime 1/250 reads as 0.004.
        EXPECT_EQ(Exiftool(file, "-ExifByteOrder -Make -Model -Artist -ExposureTime -DateTimeOriginal -GPSLatitudeRef "
                                 "-InteropIndex -Canon:CanonImageType -ThumbnailLength -IFD1:XResolution"),
                  std::string(big ? "MM" : "II") + "\nCanon\nCanon EOS Test\nDirectory Set Artist\n0.004\n"
                      "2024:05:06 07:08:09\nN\nR98\nTestCamera\n" + std::to_string(thumbnail.size()) + "\n72");
        const fs::path extracted = Scratch() / "thumb-out.jpg";
        ToolOutput("exiftool -b -ThumbnailImage '" + file.string() + "' > '" + extracted.string() + "'");
        EXPECT_EQ(ReadAll(extracted), thumbnail);

        // Read back: the note sits at its new offset, the thumbnail is the same, and a second
        // write moves nothing.
        ExifDirectorySet again;
        ASSERT_EQ(again.ReadExifSegment(segment.data(), segment.size(), true), 1);
        EXPECT_EQ(again.IsReadBigEndian(), big);
        EXPECT_EQ(again.GetMake(), "Canon");
        uint32_t length = 0;
        bool jpeg = false;
        const uint8_t* thumb = again.GetThumbnail(length, jpeg);
        ASSERT_TRUE(thumb && jpeg);
        EXPECT_EQ(std::vector<uint8_t>(thumb, thumb + length), thumbnail);
        uint32_t rx[2] = {}, ry[2] = {};
        uint16_t unit = 0;
        EXPECT_EQ(again.GetThumbnailResolution(rx, ry, unit), 7);
        EXPECT_EQ(unit, 2);
        // The segments can be compared byte for byte only if both were written in the same order,
        // so the order is set before the second write.
        again.SetWriteByteOrder(big);
        EXPECT_EQ(again.WriteExifSegment(false), segment);
        const ExifMetadataItem* gps = again.FindItem(ExifDirectorySet::kGps, md::kGpsTagBase + 1);
        ASSERT_TRUE(gps);
        EXPECT_STREQ(gps->GetAsciiText(), "N");
    }
}

namespace {

// The payload of a JPEG's first APP1 "Exif" segment; empty when there is none.
std::vector<uint8_t> ExifSegmentOf(const std::vector<uint8_t>& jpeg) {
    // Starts after the two-byte start marker and needs four bytes for a marker and its length. It
    // stops at 0xDA, the start of scan, because compressed data follows there instead of further
    // segments with lengths.
    for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA;) {
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // A segment that claims to run past the end stops the search, so the comparison and the
        // copy below stay inside the bytes.
        if (at + 2 + length > jpeg.size()) break;
        // A length of 8 is the two length bytes plus the six of the signature. The signature has
        // to be checked because APP1 also carries other data, such as XMP.
        if (jpeg[at + 1] == 0xE1 && length >= 8 && std::memcmp(&jpeg[at + 4], "Exif\0\0", 6) == 0)
            return {jpeg.begin() + ptrdiff_t(at + 4), jpeg.begin() + ptrdiff_t(at + 2 + length)};
        // Even a length of 0 moves on by two bytes, so the loop ends on any input.
        at += 2 + length;
    }
    return {};
}

}  // namespace

// A "UNICODE" UserComment is UTF-16 in its file's byte order: exiftool's comment of either
// order reads as its text, and written in either order exiftool reads the same text back.
TEST(ExifDirectorySet, UnicodeUserCommentFollowsTheByteOrder) {
    const std::vector<uint8_t> photo = MakeJpeg(16, 16, "comment");
    const std::string text = "Grüße ünïcode";
    for (const std::string source : {"II", "MM"}) {
        SCOPED_TRACE("written by exiftool as " + source);
        const fs::path tagged = Scratch() / (source + "-comment.jpg");
        WriteAll(tagged, photo);
        ToolOutput("exiftool -q -overwrite_original -ExifByteOrder=" + source + " '-UserComment=" + text + "' '" +
                   tagged.string() + "'");
        // Without this check a tool that ignored the requested order would let the same case run
        // twice and pass.
        ASSERT_EQ(Exiftool(tagged, "-ExifByteOrder"), source);
        const std::vector<uint8_t> segment = ExifSegmentOf(ReadAll(tagged));
        ExifDirectorySet set;
        ASSERT_EQ(set.ReadExifSegment(segment.data(), segment.size(), false), 1);
        const ExifMetadataItem* comment = set.FindItem(ExifDirectorySet::kExif, 37510);
        ASSERT_TRUE(comment);
        // Eight bytes take in the literal's terminator, which together with the seven letters
        // forms the complete character code of the comment.
        ASSERT_EQ(std::memcmp(comment->Bytes(), "UNICODE", 8), 0);
        std::wstring decoded;
        // The call is given no byte order, so the item's bytes alone must lead to the same text
        // whether the file was II or MM.
        ASSERT_TRUE(DecodeUserComment(comment->Bytes(), comment->count, decoded));
        EXPECT_EQ(decoded, L"Grüße ünïcode");
        // One set is written in both orders in turn. A write that swapped the stored comment in
        // place would spoil the one after it.
        for (bool big : {false, true}) {
            set.SetWriteByteOrder(big);
            const fs::path file = Scratch() / ("comment-" + source + (big ? "-MM.jpg" : "-II.jpg"));
            WriteAll(file, WithApp1(photo, set.WriteExifSegment(false)));
            EXPECT_EQ(Exiftool(file, "-ExifByteOrder -UserComment"), std::string(big ? "MM" : "II") + "\n" + text);
        }
    }
}

TEST(ExifDirectorySet, TooLargeSegmentLeavesTheMakerNoteOut) {
    const std::vector<uint8_t> thumbnail = MakeJpeg(16, 12, "thumb");
    ExifDirectorySet set;
    // The note is 30 + 70000 bytes, more than a JPEG segment can hold even with nothing else in
    // it.
    Fill(set, thumbnail, 70000);
    uint32_t size = 0;
    bool withoutNote = false;
    ASSERT_GT(set.GetWriteSize(size, withoutNote), 0u);
    EXPECT_TRUE(withoutNote);
    EXPECT_LE(size, ExifDirectorySet::kMaxSegment);
    // The flag from GetWriteSize has to be passed on, because the size it returned is for the
    // segment without the note.
    const std::vector<uint8_t> segment = set.WriteExifSegment(withoutNote);
    EXPECT_EQ(segment.size(), size);
    ExifDirectorySet again;
    ASSERT_EQ(again.ReadExifSegment(segment.data(), segment.size(), true), 1);
    // Only the note gives way: the artist tag and the thumbnail must still be there after the
    // round trip.
    EXPECT_EQ(again.FindItem(ExifDirectorySet::kExif, 37500), nullptr);
    EXPECT_NE(again.FindItem(ExifDirectorySet::kMain, 315), nullptr);
    uint32_t length = 0;
    bool jpeg = false;
    EXPECT_NE(again.GetThumbnail(length, jpeg), nullptr);
    // A thumbnail alone beyond the limit: nothing fits.
    std::vector<uint8_t> huge(70000, 0xAB);
    // Leaving out the note cannot help when the thumbnail takes 70000 bytes by itself. The result
    // 0 tells the caller that there is nothing to write.
    set.SetThumbnail(huge.data(), uint32_t(huge.size()), true, nullptr, nullptr, nullptr);
    EXPECT_EQ(set.GetWriteSize(size, withoutNote), 0u);
}

namespace {

// A TIFF stream with one directory of `entries` SHORT entries (tags 256, 257, ...).
std::vector<uint8_t> ShortDirectory(bool big, int entries, const char magic = '*') {
    // The stream is 8 bytes of header, 2 of entry count, 12 per entry and 4 for the next
    // directory, so 300 entries take 3614 bytes.
    std::vector<uint8_t> b;
    auto u16 = [&](uint16_t v) {
        if (big) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        else b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    auto u32 = [&](uint32_t v) {
        if (big) b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        else b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    // The magic is the low byte of a 16-bit number, so it is the fourth byte of an MM stream and
    // the third of an II one.
    b.insert(b.end(), big ? std::initializer_list<uint8_t>{'M', 'M', 0, uint8_t(magic)}
                          : std::initializer_list<uint8_t>{'I', 'I', uint8_t(magic), 0});
    u32(8);
    u16(uint16_t(entries));
    for (int i = 0; i < entries; ++i) {
        u16(uint16_t(256 + i));
        u16(md::kShort);
        u32(1);
        // A SHORT sits in the first two bytes of the four-byte value field in either order, so it
        // is written as a short and a zero. A 32-bit write would misplace it in a big-endian
        // stream.
        u16(uint16_t(1000 + i));
        u16(0);
    }
    u32(0);
    return b;
}

}  // namespace

TEST(ExifDirectorySet, StreamsAtTheLimits) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        ExifDirectorySet set;
        const std::vector<uint8_t> many = ShortDirectory(big, 300);
        ASSERT_EQ(set.ReadTiff(many.data(), many.size(), true), 1);
        // Reading stops at 256 entries and still succeeds. The last one kept is number 255, whose
        // value is 1000 + 255 = 1255.
        ASSERT_EQ(set.Items(ExifDirectorySet::kMain).size(), 256u);
        EXPECT_EQ(set.Items(ExifDirectorySet::kMain).back()->GetValue(0), 1255u);
        // The raw formats' magic letters read like TIFF's; others do not.
        for (char magic : {'R', 'U'}) {
            const std::vector<uint8_t> raw = ShortDirectory(big, 3, magic);
            EXPECT_EQ(set.ReadTiff(raw.data(), raw.size(), false), 1) << magic;
        }
        const std::vector<uint8_t> other = ShortDirectory(big, 3, 'X');
        EXPECT_EQ(set.ReadTiff(other.data(), other.size(), false), 0);
        // A directory cut short is refused; a first offset outside fails.
        const std::vector<uint8_t> cut(many.begin(), many.begin() + 100);
        // The count promises 300 entries, but 100 bytes hold fewer than eight of them.
        EXPECT_EQ(set.ReadTiff(cut.data(), cut.size(), false), 0);
        std::vector<uint8_t> outside = ShortDirectory(big, 1);
        // Changes the low byte of the first directory's offset, the last of its four bytes in MM
        // and the first in II. The offset goes from 8 to 200 in a stream of 26 bytes.
        outside[big ? 7 : 4] = 200;
        EXPECT_EQ(set.ReadTiff(outside.data(), outside.size(), false), 0);
    }
    // One wrong letter in the signature is enough for a refusal, although a proper TIFF start
    // follows it.
    const uint8_t notExif[] = "Exik\0\0II*\0";
    ExifDirectorySet set;
    EXPECT_EQ(set.ReadExifSegment(notExif, sizeof notExif, true), 0);
}

TEST(ExifDirectorySet, ItemOperations) {
    ExifMetadataItem item(0, md::kUndefined);
    ASSERT_EQ(item.SetType(315, md::kAscii, 3), 1);
    // Room for three characters gives a count of 4, because the terminator is counted too.
    EXPECT_EQ(item.count, 4u);
    EXPECT_EQ(item.SetText("abc"), 1);
    EXPECT_EQ(item.count, 4u);
    EXPECT_EQ(item.GetValue(2), uint32_t('c'));
    EXPECT_EQ(item.GetValue(3), 0u);  // the terminator is not a value
    EXPECT_EQ(item.SetData("ab\0zzzz", 7), 1);  // shorter text than its count
    EXPECT_STREQ(item.GetAsciiText(), "ab");
    EXPECT_EQ(item.SetType(1, 13, 1), 0);
    ExifMetadataItem shorts(0, md::kUndefined);
    ASSERT_EQ(shorts.SetType(258, md::kShort, 3), 1);
    EXPECT_EQ(shorts.SetShort(2, 16), 1);
    // Indexes run from 0, so 2 is the last of three values and 3 is refused.
    EXPECT_EQ(shorts.SetShort(3, 16), 0);
    // A value wider than the item's type is refused, while the narrower byte on the next line is
    // accepted. The sum 8 + 16 = 24 then confirms both stored shorts.
    EXPECT_EQ(shorts.SetLong(0, 1), 0);
    EXPECT_EQ(shorts.SetByte(1, 8), 1);
    EXPECT_EQ(shorts.GetValue(1) + shorts.GetValue(2), 24u);
    ExifMetadataItem longs(0, md::kUndefined);
    ASSERT_EQ(longs.SetType(256, md::kLong, 1), 1);
    EXPECT_EQ(longs.SetShort(0, 0xFFFF), 1);
    EXPECT_EQ(longs.GetValue(0), 0xFFFFu);
    ExifMetadataItem rational(0, md::kUndefined);
    ASSERT_EQ(rational.SetType(282, md::kRational, 2), 1);
    uint32_t n = 0, d = 0;
    // With three arguments the first is the index, so this stores 300/2 in the second place. The
    // check below gives 300 * 10 + 2 = 3002, which a swapped pair would not.
    EXPECT_EQ(rational.SetRational(1, 300, 2), 1);
    EXPECT_EQ(rational.GetRational(1, n, d), 1);
    EXPECT_EQ(n * 10 + d, 3002u);
    EXPECT_EQ(rational.GetRational(2, n, d), 0);
    ExifMetadataItem real(0, md::kUndefined);
    ASSERT_EQ(real.SetType(1, md::kDouble, 1), 1);
    EXPECT_EQ(real.SetDouble(0, 2.5), 1);
    // Setting a float in a double item is refused, unlike the widening of integers above, yet
    // GetFloat does read a double.
    EXPECT_EQ(real.SetFloat(0, 2.5f), 0);
    EXPECT_EQ(real.GetFloat(0), 2.5);

    ExifDirectorySet set;
    // Tag 100 belongs to no directory the set can select by tag, so nothing is added.
    EXPECT_EQ(set.AddItem(Ascii(100, "x"), true, ExifDirectorySet::kByTag), 0);
    EXPECT_EQ(set.AddItem(Ascii(316, "b"), true, ExifDirectorySet::kByTag), 1);
    EXPECT_EQ(set.AddItem(Ascii(305, "a"), true, ExifDirectorySet::kByTag), 1);
    // With false as the second argument an item that is already there stays, and the result is 0.
    EXPECT_EQ(set.AddItem(Ascii(305, "c"), false, ExifDirectorySet::kByTag), 0);
    // 305 was added after 316 but comes first, since a directory is kept in tag order.
    EXPECT_EQ(set.Items(ExifDirectorySet::kMain).front()->tag, 305);
    EXPECT_EQ(set.RemoveItem(ExifDirectorySet::kMain, 305), 1);
    EXPECT_EQ(set.RemoveItem(ExifDirectorySet::kMain, 305), 0);
}

TEST(ExifDirectorySet, LeafPacketBecomesItems) {
    const std::string packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><tiff:Make>Leaf</tiff:Make><tiff:Model>Aptus (75 S)</tiff:Model>"
        "<tiff:Orientation>6</tiff:Orientation><xmp:CreatorTool></xmp:CreatorTool>"
        "<exif:DateTimeOriginal>2006-05-12T10:20:30Z</exif:DateTimeOriginal><exif:ExposureTime>1/125</exif:ExposureTime>"
        "<exif:ISOSpeedRatings><rdf:Seq><rdf:li>100</rdf:li></rdf:Seq></exif:ISOSpeedRatings>"
        "<leaf:ColorSpace>calibrated RGB</leaf:ColorSpace><exif:ExifVersion>0220</exif:ExifVersion></x:xmpmeta>";
    // One directory: tag 34310 holding the packet after it.
    std::vector<uint8_t> b = {'I', 'I', '*', 0, 8, 0, 0, 0, 1, 0, 0x06, 0x86, md::kUndefined, 0};
    // The packet follows the header and the single directory, at 8 + 2 + 12 + 4 = 26. Just the two
    // low bytes of its size are written below, so it must stay under 65536 bytes.
    const uint32_t size = uint32_t(packet.size()), at = 8 + 2 + 12 + 4;
    b.insert(b.end(), {uint8_t(size), uint8_t(size >> 8), 0, 0, uint8_t(at), 0, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), packet.begin(), packet.end());
    ExifDirectorySet set;
    ASSERT_EQ(set.ReadTiff(b.data(), b.size(), true), 1);
    EXPECT_STREQ(set.FindItem(ExifDirectorySet::kMain, 271)->GetAsciiText(), "Leaf");
    // The blank inside "75 S" is dropped on the way.
    EXPECT_STREQ(set.FindItem(ExifDirectorySet::kMain, 272)->GetAsciiText(), "Aptus (75S)");
    EXPECT_EQ(set.FindItem(ExifDirectorySet::kMain, 274)->GetValue(0), 6u);
    // The XMP date is rewritten to EXIF form: dashes become colons, the T a blank, and the Z goes.
    EXPECT_STREQ(set.FindItem(ExifDirectorySet::kExif, 36867)->GetAsciiText(), "2006:05:12 10:20:30");
    uint32_t n = 0, d = 0;
    ASSERT_EQ(set.FindItem(ExifDirectorySet::kExif, 33434)->GetRational(0, n, d), 1);
    EXPECT_EQ(n * 1000 + d, 1125u);
    EXPECT_EQ(set.FindItem(ExifDirectorySet::kExif, 34855)->GetValue(0), 100u);
    EXPECT_EQ(set.FindItem(ExifDirectorySet::kExif, 40961)->GetValue(0), 0xFFFFu);
    // The version is four characters without a terminator, so the count is 4 and not 5.
    EXPECT_EQ(set.FindItem(ExifDirectorySet::kExif, 36864)->count, 4u);
    uint32_t length = 0;
    bool jpeg = false;
    EXPECT_EQ(set.GetThumbnail(length, jpeg), nullptr);
}

}  // namespace
}  // namespace ExifDirectorySetTests_cpp
