// Damaged and hostile files give their code, never a crash or a hang.
#include <algorithm>
#include <random>

#include "PlugIn.h"

namespace BadInputTests_cpp {
namespace {
namespace {

// Encodes a patterned picture with the plug-in itself and returns the file's bytes, so that each
// damaged file starts out as a good one. The picture is taken by value, which leaves the caller's
// copy unpatterned.
std::vector<uint8_t> Encoded(uint32_t format, Dib dib, const std::vector<int32_t>& params = {}) {
    TempDir dir;
    FillPattern(dib, false);
    std::vector<uint8_t> block;
    if (!params.empty()) {
        uint32_t size = 0;
        // The first call, without a buffer, only asks for the size; the second fills in the
        // defaults.
        PlugIn::Get().IEP_GetDefaultEncodeParams(format, &size, nullptr);
        block.resize(size);
        PlugIn::Get().IEP_GetDefaultEncodeParams(format, &size, block.data());
        // The options are 4-byte fields from byte 8 on, so {80, 0} puts 80 at bytes 8 to 11 and 0
        // at 12 to 15. Fields that are not listed keep their defaults.
        for (size_t i = 0; i < params.size(); ++i) std::memcpy(&block[8 + 4 * i], &params[i], 4);
    }
    EXPECT_EQ(Encode(format, dir.File("x"), dib, block.empty() ? nullptr : block.data()), 0);
    return ReadBytes(dir.Narrow("x"));
}

uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit after the shift by 24.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void SetLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The field of a tag in the first directory of a little-endian TIFF.
size_t TiffEntry(const std::vector<uint8_t>& b, uint16_t tag) {
    // Bytes 4 to 7 of the header hold the offset of the first directory: a 2-byte entry count,
    // then entries of 12 bytes. With the directory at 8, entry 2 is at 8 + 2 + 24 = 34.
    const uint32_t dir = LE32(b, 4);
    const uint16_t n = uint16_t(b[dir] | b[dir + 1] << 8);
    for (uint16_t i = 0; i < n; ++i) {
        const size_t at = dir + 2 + 12 * size_t(i);
        if ((b[at] | b[at + 1] << 8) == tag) return at;
    }
    // Offset 0 is the file header and can't be an entry, so it stands for a tag that was not
    // found.
    return 0;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. n must be at
    // least 1 for the write to b[0].
    std::mt19937 random(seed);
    std::vector<uint8_t> b(n);
    for (auto& v : b) v = uint8_t(random());
    b[0] = 0;  // never a signature
    return b;
}

std::vector<uint8_t> ManyScanJpeg() {
    std::vector<uint8_t> b = Encoded(kJPG, MakeDib(16, 16, 24), {90, 2, 1});
    // Repeat the last scan (a refinement scan) until the file has thousands of scans.
    size_t last = 0;
    // Within a scan's data an 0xFF byte is followed by 0 or a restart marker, so FF DA there is
    // never picture data. The last match wins.
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA) last = i;
    // From the start-of-scan marker up to, but without, the 2-byte end-of-image marker, which is
    // added back once after all the copies.
    const std::vector<uint8_t> scan(b.begin() + ptrdiff_t(last), b.end() - 2);
    std::vector<uint8_t> out(b.begin(), b.end() - 2);
    for (int i = 0; i < 10000; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<uint8_t> HugeJpeg() {
    std::vector<uint8_t> b = Encoded(kJPG, MakeDib(16, 16, 24));
    for (size_t i = 0; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            // After the 2-byte marker come the length (2 bytes), the precision (1), the height and
            // the width (2 each), so bytes 5 to 8 are the size. It becomes 65535 x 65535, over 4
            // billion pixels, from a file of a few hundred bytes or so of picture.
            b[i + 5] = b[i + 6] = b[i + 7] = b[i + 8] = 0xFF;
            break;
        }
    return b;
}

std::vector<uint8_t> BrokenIhdrCrc() {
    std::vector<uint8_t> b = Encoded(kPNG, MakeDib(16, 16, 24));
    // The 8-byte signature, the chunk's length and type (4 each) and its 13 data bytes put the
    // checksum at 29. Flipping all bits of a byte is sure to change it.
    b[29] ^= 0xFF;
    return b;
}

std::vector<uint8_t> StripsPastTheEnd() {
    std::vector<uint8_t> b = Encoded(kTIFF, MakeDib(16, 16, 24), {1});
    // Tag 273 is StripOffsets. Its value lies 8 bytes into the entry, after the tag, type and
    // count, and is set to almost 2 GiB, far past the end of the file.
    const size_t at = TiffEntry(b, 273);
    EXPECT_NE(at, 0u);
    SetLE32(b, at + 8, 0x7FFFFFF0);
    return b;
}

std::vector<uint8_t> LoopingDirectories() {
    std::vector<uint8_t> b = Encoded(kTIFF, MakeDib(16, 16, 24), {1});
    const uint32_t dir = LE32(b, 4);
    const uint16_t n = uint16_t(b[dir] | b[dir + 1] << 8);
    // The 4 bytes after the last entry give the offset of the next directory. Here they lead back
    // to the same one, so a reader that follows the chain without remembering where it has been
    // never finishes.
    SetLE32(b, dir + 2 + 12 * size_t(n), dir);
    return b;
}

std::vector<uint8_t> BrokenLzw() {
    std::vector<uint8_t> b = Encoded(kGIF, MakeDib(16, 16, 8, 0, 256));
    const size_t image = 13 + 3 * 256;  // header, screen and the global colour table
    // Confirms that the image descriptor directly follows the colour table; an extension block in
    // between would shift the offsets below.
    EXPECT_EQ(b[image], 0x2C);
    const size_t block = image + 10 + 1;  // after the descriptor and the code size
    // The length byte is kept, so the block structure stays valid and only the codes are bad. Read
    // as 9-bit codes, all ones give 511, which a fresh table does not contain.
    for (size_t i = 1; i <= b[block] && block + i < b.size(); ++i) b[block + i] = 0xFF;
    return b;
}

std::vector<uint8_t> HugePalette() {
    std::vector<uint8_t> b = Encoded(kBMP, MakeDib(16, 16, 8, 0, 256));
    // Offset 46 is the header's count of colours used. At 4 bytes each this count needs about 8
    // GiB, and the product does not fit in 32 bits.
    SetLE32(b, 46, 0x7FFFFFFF);
    return b;
}

std::vector<uint8_t> TruncatedWebp() {
    std::vector<uint8_t> b = Encoded(kWEBP, MakeDib(64, 64, 24), {80, 0});
    // The RIFF header still states the full length. WebPDemux accepts complete files only, so the
    // decoder's Open has to refuse this one.
    b.resize(b.size() / 2);
    return b;
}

// The file is built by a function and not stored, so the plug-in is first called when the test
// runs and not while the table is being initialised.
struct Case {
    const char* name;
    std::vector<uint8_t> (*make)();
    int32_t code;  // of the open, else of the decode of page 0
};

// Files without a known signature are not of the format, those with one but broken inside are
// corrupt, and those asking for too much work or memory hit the limits. The two PI_OK rows must
// still decode: a directory loop, and a plain TIFF under a .cr2 name.
const Case kCases[] = {
    {"empty.jpg", [] { return std::vector<uint8_t>(); }, PI_E_NOT_THIS_FORMAT},
    {"random.jpg", [] { return RandomBytes(4000, 1); }, PI_E_NOT_THIS_FORMAT},
    {"random.png", [] { return RandomBytes(4000, 2); }, PI_E_NOT_THIS_FORMAT},
    {"random.tif", [] { return RandomBytes(4000, 3); }, PI_E_NOT_THIS_FORMAT},
    {"random.gif", [] { return RandomBytes(4000, 4); }, PI_E_NOT_THIS_FORMAT},
    {"random.bmp", [] { return RandomBytes(4000, 5); }, PI_E_NOT_THIS_FORMAT},
    {"random.webp", [] { return RandomBytes(4000, 6); }, PI_E_NOT_THIS_FORMAT},
    {"signature-only.jpg", [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF}; }, PI_E_CORRUPT},
    {"many-scans.jpg", ManyScanJpeg, PI_E_LIMITS},
    {"huge.jpg", HugeJpeg, PI_E_LIMITS},
    {"ihdr-crc.png", BrokenIhdrCrc, PI_E_CORRUPT},
    {"strips-past-end.tif", StripsPastTheEnd, PI_E_CORRUPT},
    {"looping-ifd.tif", LoopingDirectories, PI_OK},
    {"plain-tiff.cr2", [] { return Encoded(kTIFF, MakeDib(8, 8, 24)); }, PI_OK},
    {"broken-lzw.gif", BrokenLzw, PI_E_CORRUPT},
    {"huge-palette.bmp", HugePalette, PI_E_CORRUPT},
    {"truncated.webp", TruncatedWebp, PI_E_CORRUPT},
};

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, GivesItsCode) {
    const Case& c = GetParam();
    TempDir dir;
    WriteBytes(dir.Narrow(c.name), c.make());
    const Decoded d = Decode(dir.Narrow(c.name));
    EXPECT_EQ(d.open ? d.open : d.decode, c.code) << c.name;
    const int32_t code = d.open ? d.open : d.decode;
    // Codes in this range must also have a message of their own, so a new one without a text fails
    // here.
    if (code <= -1000) {
        char text[200] = "";
        EXPECT_EQ(PlugIn::Get().IDP_GetError(code, text, sizeof text), 0);
        EXPECT_GT(std::strlen(text), 0u);
    }
}

// GoogleTest finds this by the argument's namespace and would otherwise print the struct's raw
// bytes in its messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// GoogleTest allows only letters, digits and underscores in these names, while the file names
// contain dots and dashes.
INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(kCases), [](const auto& info) { return TestName(info.param.name); });

TEST(BadInput, TruncatedJpegDecodesWithGreyRows) {
    TempDir dir;
    Dib noise = MakeDib(64, 64, 24);
    FillPattern(noise);  // noise, so that the scan is most of the file
    ASSERT_EQ(Encode(kJPG, dir.File("w.jpg"), noise), 0);
    std::vector<uint8_t> b = ReadBytes(dir.Narrow("w.jpg"));
    // Keeps 60 percent: the headers and the upper rows survive, the lower rows have no data.
    // Unlike a cut WebP, such a JPEG must open and decode.
    b.resize(b.size() * 6 / 10);
    WriteBytes(dir.Narrow("t.jpg"), b);
    const Decoded d = Decode(dir.Narrow("t.jpg"));
    ASSERT_EQ(d.open, 0);
    ASSERT_EQ(d.decode, 0);
    Dib out = d.dib;
    // Checks the three channels of pixel 60 in the last row, which lies well after the cut,
    // against mid grey.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out.Row(63)[60 * 3 + c], 128, 3);
}

TEST(BadInput, TwelveBitJpegIsAnUnsupportedVariant) {
    std::vector<uint8_t> b = Encoded(kJPG, MakeDib(16, 16, 24));
    for (size_t i = 0; i + 4 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            // Only the header changes; the scan still holds 8-bit data, so the refusal has to come
            // from the declared precision.
            b[i + 4] = 12;  // sample precision
            break;
        }
    TempDir dir;
    WriteBytes(dir.Narrow("12.jpg"), b);
    const Decoded d = Decode(dir.Narrow("12.jpg"));
    EXPECT_EQ(d.open ? d.open : d.decode, PI_E_UNSUPPORTED_VARIANT);
}

TEST(Bmp, ThirtyTwoBitFilesWithoutAlphaComeOutOpaque) {
    TempDir dir;
    Dib dib = MakeDib(4, 3, 32);
    FillPattern(dib);
    // With alpha 0 in every pixel the picture would be fully invisible if taken literally. The
    // checks below want alpha 255 and the colour bytes unchanged.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) dib.Row(y)[4 * x + 3] = 0;
    ASSERT_EQ(Encode(kBMP, dir.File("x.bmp"), dib), 0);
    Decoded d = Decode(dir.Narrow("x.bmp"));
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(d.dib.Row(2)[4 * 3 + 3], 255);
    EXPECT_EQ(d.dib.Row(1)[4], dib.Row(1)[4]);
}

TEST(BadInput, OptionBlocksOfAnotherSizeAreRefused) {
    TempDir dir;
    Dib dib = MakeDib(8, 8, 24);
    PlugIn& p = PlugIn::Get();
    uint32_t size = 0;
    ASSERT_EQ(p.IEP_GetDefaultEncodeParams(kJPG, &size, nullptr), 0);
    std::vector<uint8_t> block(size + 4);
    uint32_t wrong = size + 4;
    EXPECT_EQ(p.IEP_GetDefaultEncodeParams(kJPG, &wrong, block.data()), PI_E_WRONG_SIZE);
    EXPECT_EQ(wrong, size);  // the needed size is written back
    // The first field of a block is its own size, which is how Encode can tell a block of another
    // layout, having no length argument.
    SetLE32(block, 0, size + 4);
    EXPECT_EQ(Encode(kJPG, dir.File("o.jpg"), dib, block.data()), PI_E_WRONG_SIZE);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "o.jpg"));
    int32_t count = 30;
    int32_t formats[30];
    EXPECT_EQ(p.IEP_GetValidPixelFormats(kJPG, block.data(), &count, formats), PI_E_WRONG_SIZE);
}

TEST(BadInput, MetadataOfAMissingFileIsRefusedAndNothingIsMade) {
    TempDir dir;
    CMetadataList* list = new CMetadataList;
    EXPECT_EQ(PlugIn::Get().IEP_SetMetadataListW(dir.File("missing.jpg").c_str(), 0, list, nullptr), PI_E_MISSING_FILE);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    // The list is reference counted, so the test gives up its reference instead of deleting it.
    list->Release();
}

TEST(Files, NewFilesGetTheUsualPermissionsAndReplacedOnesKeepTheirs) {
    TempDir dir;
    WriteBytes(dir.Narrow("plain"), {1});
    Dib dib = MakeDib(4, 4, 24);
    ASSERT_EQ(Encode(kPNG, dir.File("new.png"), dib), 0);
    namespace fs = std::filesystem;
    // Compared with a file written the ordinary way rather than with a fixed mode, because the
    // result depends on the umask of whoever runs the tests.
    EXPECT_EQ(fs::status(dir.path / "new.png").permissions(), fs::status(dir.path / "plain").permissions());
    WriteBytes(dir.Narrow("old.png"), {1});
    // Mode 0640, which differs from the 0644 a new file gets under the common umask of 022, so a
    // replacement that lost the old mode would show.
    fs::permissions(dir.path / "old.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Encode(kPNG, dir.File("old.png"), dib), 0);
    EXPECT_EQ(fs::status(dir.path / "old.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Progress, AStopFromTheCallerCancelsAndLeavesNoFile) {
    TempDir dir;
    Dib dib = MakeDib(64, 200, 24);
    FillPattern(dib);
    PlugIn& p = PlugIn::Get();
    // Encoding: the staged progress answers 0.
    for (uint32_t format : {kJPG, kPNG, kTIFF}) {
        const std::wstring path = dir.File("stopped");
        IEP_TargetW target{0, format, path.c_str()};
        IEP_EncodeInfo info{0, 1};
        IEP_PageW page{};
        page.header = dib.block.data();
        page.bits = dib.Bits();
        const IEP_Progress stop{[](void*, int32_t, int32_t) { return int32_t(0); }, nullptr};
        EXPECT_EQ(p.IEP_ImageEncodeW(&target, nullptr, &info, &page, &stop), PI_E_CANCELLED) << format;
        // The whole directory is checked, so a temporary file left behind fails the test as well
        // as a partial target.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << format;
    }
    // Decoding: the request's callback answers 0.
    for (const auto& [name, format] : {std::pair{"d.png", kPNG}, {"d.jpg", kJPG}, {"d.tif", kTIFF}}) {
        ASSERT_EQ(Encode(format, dir.File(name), dib), 0);
        const std::vector<uint8_t> bytes = ReadBytes(dir.Narrow(name));
        IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
        IDP_Handle h = nullptr;
        // Opening takes no callback and must succeed; the stop is only seen by the decode below.
        ASSERT_EQ(p.IDP_OpenImageW(&source, &h), 0);
        IDP_DecodeRequest request{};
        request.progress = [](void*, int32_t, int32_t) { return int32_t(0); };
        IDP_DecodeResult result{};
        EXPECT_EQ(p.IDP_PageDecode(h, &request, &result), PI_E_CANCELLED) << name;
        // A cancelled decode hands over no picture, so the handle is all that is left to close.
        EXPECT_EQ(result.dib, nullptr);
        p.IDP_CloseImage(h);
    }
}

TEST(BadInput, AFailedEncodeLeavesTheOldFileAlone) {
    TempDir dir;
    WriteBytes(dir.Narrow("keep.gif"), {1, 2, 3});
    Dib rgb = MakeDib(8, 8, 24);  // GIF takes indexed pictures only
    EXPECT_EQ(Encode(kGIF, dir.File("keep.gif"), rgb), PI_E_NOT_SUPPORTED);
    EXPECT_EQ(ReadBytes(dir.Narrow("keep.gif")), (std::vector<uint8_t>{1, 2, 3}));
    // One entry in the directory means that no temporary file stayed next to the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

}  // namespace
}  // namespace
}  // namespace BadInputTests_cpp
