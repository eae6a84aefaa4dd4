// Bad input: each file gives its code, and nothing crashes or reads outside the bytes.
#include <random>
#include <string>

#include "DngWriter.h"
#include "RawTestSupport.h"
#include "Registry/Registry.h"
#include "Win/ByteCursor.h"

namespace BadInputTests_cpp {
namespace {
namespace {

// Sets the first value of a LONG or SHORT tag in a little-endian TIFF's first directory.
void PatchTag(std::vector<uint8_t>& t, uint16_t wanted, uint32_t value) {
    win::ByteCursor c(t.data(), t.size());
    const auto ifd = c.seek(4) ? c.u32() : std::nullopt;
    const auto count = ifd && c.seek(*ifd) ? c.u16() : std::nullopt;
    ASSERT_TRUE(count);
    for (uint16_t i = 0; i < *count; ++i) {
        const auto tag = c.u16(), type = c.u16();
        const auto n = c.u32();
        const size_t field = c.position();
        const auto offset = c.u32();
        ASSERT_TRUE(offset);
        if (*tag != wanted) continue;
        const bool isShort = *type == 3;
        const size_t at = (isShort ? 2 : 4) * uint64_t(*n) <= 4 ? field : *offset;
        ASSERT_LE(at + 4, t.size());
        if (isShort) {
            ASSERT_LT(value, 65536u);
            win::Store16(t.data() + at, uint16_t(value), win::ByteOrder::Little);
        } else {
            win::Store32(t.data() + at, value, win::ByteOrder::Little);
        }
        return;
    }
    FAIL() << "no tag " << wanted;
}

struct BadCase {
    const char* name;
    const char* fileName;
    std::vector<uint8_t> (*make)(const TempDir&);
    int32_t open;
    int32_t decode;  // when it opens
};

std::vector<uint8_t> Dng(const TempDir& dir) {
    EXPECT_TRUE(WriteBayerDng(dir / "made.dng"));
    return ReadBytes(dir / "made.dng");
}
std::vector<uint8_t> PlainTiff(const TempDir& dir) {
    EXPECT_TRUE(WritePlainTiff(dir / "plain.tiff"));
    return ReadBytes(dir / "plain.tiff");
}

std::vector<uint8_t> SingleBandTiff(const TempDir& dir) {
    EXPECT_TRUE(WriteSingleBandTiff(dir / "band.tif"));
    return ReadBytes(dir / "band.tif");
}
// A Panasonic RW2 laid out byte by byte: its raw directory (sensor size and borders, 12 bits,
// Panasonic's compression, make and model, the raw data offset) and `kept` of the raw data's
// bytes, which LibRaw's Panasonic loader reads in 16 KiB blocks (8 bits for 7 pixels).
std::vector<uint8_t> Rw2(uint16_t width, uint16_t height, size_t kept = SIZE_MAX) {
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const char make[] = "Panasonic", model[] = "Test RW2";
    const uint32_t entries = 16, textsAt = 8 + 2 + 12 * entries + 4, dataAt = textsAt + 32;
    const uint32_t need = (uint32_t(width) * height * 8 / 7 + 0x3FFF) / 0x4000 * 0x4000;
    std::vector<Entry> ifd = {
        {0x01, 7, 4, '0' | '2' << 8 | '0' << 16 | '0' << 24}, {0x02, 3, 1, width}, {0x03, 3, 1, height},
        {0x04, 3, 1, 0}, {0x05, 3, 1, 0}, {0x06, 3, 1, height}, {0x07, 3, 1, width}, {0x09, 3, 1, 1},
        {0x0A, 3, 1, 12}, {0x0B, 3, 1, 34316}, {0x17, 3, 1, 200}, {0x10F, 2, sizeof make, textsAt},
        {0x110, 2, sizeof model, textsAt + 16}, {0x116, 3, 1, height}, {0x117, 4, 1, need}, {0x118, 4, 1, dataAt},
    };
    std::vector<uint8_t> b(dataAt, 0);
    std::memcpy(b.data(), "IIU\0\x08\0\0\0", 8);
    win::Store16(&b[8], uint16_t(entries), win::ByteOrder::Little);
    for (size_t i = 0; i < ifd.size(); ++i) {
        uint8_t* e = &b[10 + 12 * i];
        win::Store16(e, ifd[i].tag, win::ByteOrder::Little);
        win::Store16(e + 2, ifd[i].type, win::ByteOrder::Little);
        win::Store32(e + 4, ifd[i].count, win::ByteOrder::Little);
        win::Store32(e + 8, ifd[i].value, win::ByteOrder::Little);
    }
    std::memcpy(&b[textsAt], make, sizeof make);
    std::memcpy(&b[textsAt + 16], model, sizeof model);
    b.resize(dataAt + std::min<size_t>(need, kept), 0x12);  // every block decodes to sane values
    return b;
}

// A Phase One IIQ of `size` bytes laid out byte by byte: "IIII", the "Raw" mark, the directory's
// offset, and there (unless it points into the header or past the end) the count and three entries
// (raw width and height held in place, a serial number of 16 bytes at `serialAt`).
std::vector<uint8_t> PhaseOne(uint32_t directoryAt, uint32_t entries = 3, uint32_t serialAt = 64, size_t size = 3000) {
    std::vector<uint8_t> b(size, 0);
    std::memcpy(b.data(), "IIII\x01waR", 8);
    win::Store32(&b[8], directoryAt, win::ByteOrder::Little);
    if (directoryAt < 12 || uint64_t(directoryAt) + 8 + 3 * 16 > size) return b;
    win::Store32(&b[directoryAt], entries, win::ByteOrder::Little);
    const uint32_t entry[3][4] = {{0x108, 4, 4, 64}, {0x109, 4, 4, 64}, {0x102, 1, 16, serialAt}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 4; ++j) win::Store32(&b[directoryAt + 8 + 16 * i + 4 * j], entry[i][j], win::ByteOrder::Little);
    return b;
}

// A Minolta MRW whose blocks before the raw data would take `blocks` bytes.
std::vector<uint8_t> Minolta(uint32_t blocks, size_t size = 2000) {
    std::vector<uint8_t> b(size, 0);
    std::memcpy(b.data(), "\0MRM", 4);
    win::Store32(&b[4], blocks, win::ByteOrder::Big);
    return b;
}

std::vector<uint8_t> DataFile(const char* name) { return ReadBytes(std::string(LUMVUE_TEST_DATA) + "/" + name); }

const BadCase kCases[] = {
    {"empty", "empty.cr2", [](const TempDir&) { return std::vector<uint8_t>(); }, PI_E_NOT_THIS_FORMAT, 0},
    {"noise", "noise.cr2",
     [](const TempDir&) {
         std::mt19937 random(7);
         std::vector<uint8_t> bytes(4096);
         for (auto& b : bytes) b = uint8_t(random());
         return bytes;
     },
     PI_E_NOT_THIS_FORMAT, 0},
    {"plainTiffAsCr2", "plain.cr2", PlainTiff, PI_E_NOT_THIS_FORMAT, 0},
    {"plainTiffAsTif", "plain.tif", PlainTiff, PI_E_NOT_THIS_FORMAT, 0},
    {"plainTiffUnnamed", "", PlainTiff, PI_E_NOT_THIS_FORMAT, 0},
    // LibRaw opens a single-band 16-bit TIFF that names its camera and would demosaic it.
    {"singleBandTiffAsTif", "band.tif", SingleBandTiff, PI_E_NOT_THIS_FORMAT, 0},
    {"singleBandTiffAsDng", "band.dng", SingleBandTiff, PI_E_NOT_THIS_FORMAT, 0},
    {"singleBandTiffUnnamed", "", SingleBandTiff, PI_E_NOT_THIS_FORMAT, 0},
    // Other formats are not damaged RAW files, whatever their name.
    {"cameraJpegAsCr2", "IMG_0001.cr2", [](const TempDir&) { return DataFile("camera.jpg"); }, PI_E_NOT_THIS_FORMAT, 0},
    {"gifAsNef", "pixel.nef", [](const TempDir&) { return DataFile("pixel.gif"); }, PI_E_NOT_THIS_FORMAT, 0},
    {"gifUnnamed", "", [](const TempDir&) { return DataFile("pixel.gif"); }, PI_E_NOT_THIS_FORMAT, 0},
    {"mp3Unnamed", "", [](const TempDir&) { return DataFile("silence.mp3"); }, PI_E_NOT_THIS_FORMAT, 0},
    {"truncatedDng", "cut.dng",
     [](const TempDir& dir) {
         std::vector<uint8_t> bytes = Dng(dir);
         bytes.resize(bytes.size() / 2);  // the directory, written last, is gone
         return bytes;
     },
     PI_E_CORRUPT, 0},
    {"stripsPastTheEnd", "strips.dng",
     [](const TempDir& dir) {
         std::vector<uint8_t> bytes = Dng(dir);
         PatchTag(bytes, 273, uint32_t(bytes.size() - 600));
         return bytes;
     },
     PI_OK, PI_E_CORRUPT},
    {"rw2", "P1000001.RW2", [](const TempDir&) { return Rw2(1024, 512); }, PI_OK, PI_OK},
    // The data ends with its last pixel, inside the loader's last 16 KiB block: not cut.
    {"rw2EndingInsideItsLastBlock", "P1000003.RW2", [](const TempDir&) { return Rw2(1024, 512, 1024 * 512 * 8 / 7 + 1); },
     PI_OK, PI_OK},
    // Panasonic's loader reads past the end without a word: two thirds of the raw data missing.
    {"truncatedRw2", "P1000002.RW2", [](const TempDir&) { return Rw2(1024, 512, 200000); }, PI_OK, PI_E_CORRUPT},
    {"dngHeaderOnly", "head.dng",
     [](const TempDir& dir) {
         std::vector<uint8_t> bytes = Dng(dir);
         bytes.resize(16);
         return bytes;
     },
     PI_E_CORRUPT, 0},
    // RAW headers that name offsets past the end are damaged before LibRaw parses them (a cut
    // Phase One file held it for a minute and a half).
    {"phaseOneDirectoryPastTheEnd", "CF000001.IIQ", [](const TempDir&) { return PhaseOne(0x10000); }, PI_E_CORRUPT, 0},
    // The offset zeroed: the directory would be the header, "IIII" a count of 1.2 billion entries.
    {"phaseOneDirectoryZeroed", "CF000002.IIQ", [](const TempDir&) { return PhaseOne(0); }, PI_E_CORRUPT, 0},
    {"phaseOneEntriesPastTheEnd", "CF000003.IIQ", [](const TempDir&) { return PhaseOne(1024, 0xFFFFFFF0u); },
     PI_E_CORRUPT, 0},
    {"phaseOneValuePastTheEnd", "CF000004.IIQ", [](const TempDir&) { return PhaseOne(1024, 3, 0x100000); },
     PI_E_CORRUPT, 0},
    {"phaseOneCutUnnamed", "", [](const TempDir&) { return PhaseOne(0x10000); }, PI_E_CORRUPT, 0},
    // A header whose counts send LibRaw's Phase One parser reading on past the end for billions
    // of entries (found by the fuzzer): stopped as the end of the data, which leaves LibRaw
    // without a format it knows.
    {"phaseOneReadingOnPastTheEnd", "CF000006.IIQ", [](const TempDir&) { return DataFile("phase-one-runs-on.bin"); },
     PI_E_NOT_THIS_FORMAT, 0},
    // The same header whole is LibRaw's to judge: it opens it and finds no raw data.
    {"phaseOneWithoutRawData", "CF000005.IIQ", [](const TempDir&) { return PhaseOne(1024); }, PI_OK, PI_E_CORRUPT},
    {"rafCutInItsPreview", "DSCF0002.RAF",
     [](const TempDir&) {
         std::vector<uint8_t> bytes = FujiRotatedRaf();
         bytes.resize(200);
         return bytes;
     },
     PI_E_CORRUPT, 0},
    {"mrwBlocksPastTheEnd", "PICT0001.MRW", [](const TempDir&) { return Minolta(0x8000); }, PI_E_CORRUPT, 0},
    {"aboveThePixelLimit", "huge.dng",
     [](const TempDir& dir) {
         std::vector<uint8_t> bytes = Dng(dir);
         PatchTag(bytes, 256, 40000);
         PatchTag(bytes, 257, 40000);
         return bytes;
     },
     PI_E_LIMITS, 0},
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

// Every case gives the same codes to a developed decode and to the sensor-data request.
TEST_P(BadInput, GivesItsCode) {
    const BadCase& c = GetParam();
    TempDir dir;
    const std::vector<uint8_t> bytes = c.make(dir);
    const std::string name = *c.fileName ? dir / c.fileName : std::string();
    for (const bool sensor : {false, true}) {
        SCOPED_TRACE(sensor ? "sensor data" : "developed");
        DecodeOptions options;
        options.sensor = sensor;
        const Decoded d = DecodeBytes(bytes, name, options);
        EXPECT_EQ(d.open, c.open);
        if (d.open == PI_OK) {
            EXPECT_EQ(d.decode, c.decode);
        }
    }
    if (c.decode < -999) {
        char text[200] = "";
        EXPECT_EQ(RawPlugIn::Get().IDP_GetError(c.decode, text, sizeof text), PI_OK);
        EXPECT_STRNE(text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Raw, BadInput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The plug-in's MaxPixels setting, read again by ReloadOptions (or, with `reload` false, by the
// next Init when a picture first needs it); 0 removes the limit set.
void SetPixelLimit(DWORD pixels, bool reload = true) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\PlugIns\\ID_Pollisk", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"MaxPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pixels), sizeof pixels),
              ERROR_SUCCESS);
    RegCloseKey(key);
    if (reload) ASSERT_EQ(RawPlugIn::Get().ReloadOptions(), PI_OK);
    else ASSERT_EQ(RawPlugIn::Get().IDP_Init(nullptr), PI_OK);
}

TEST(PixelLimit, ComesFromTheSettings) {
    TempDir dir;
    ASSERT_TRUE(WriteBayerDng(dir / "a.dng"));
    RawPlugIn::Get();  // loaded, with its private registry
    for (const bool reload : {true, false}) {
        SCOPED_TRACE(reload ? "ReloadOptions" : "Init");
        SetPixelLimit(64 * 64 - 1, reload);
        const Decoded refused = DecodeFile(dir / "a.dng");
        SetPixelLimit(64 * 64, reload);
        const Decoded taken = DecodeFile(dir / "a.dng");
        SetPixelLimit(0);
        EXPECT_EQ(refused.open, PI_E_LIMITS);
        EXPECT_EQ(taken.open, PI_OK);
        EXPECT_EQ(taken.decode, PI_OK);
    }
}

TEST(BadRequest, PagesAndArguments) {
    TempDir dir;
    ASSERT_TRUE(WriteBayerDng(dir / "a.dng"));
    const std::vector<uint8_t> bytes = ReadBytes(dir / "a.dng");
    RawPlugIn& p = RawPlugIn::Get();
    IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    EXPECT_EQ(p.IDP_OpenImageW(nullptr, &h), PI_E_BAD_ARGUMENT);
    ASSERT_EQ(p.IDP_OpenImageW(&source, &h), PI_OK);
    IDP_PageInfo page{};
    EXPECT_EQ(p.IDP_GetPageInfo(h, 1, &page), PI_E_NO_PAGE);
    IDP_DecodeRequest request{};
    request.page = 1;
    IDP_DecodeResult result{};
    EXPECT_EQ(p.IDP_PageDecode(h, &request, &result), PI_E_NO_PAGE);
    EXPECT_EQ(result.dib, nullptr);
    p.IDP_CloseImage(h);
}

}  // namespace
}  // namespace
}  // namespace BadInputTests_cpp
