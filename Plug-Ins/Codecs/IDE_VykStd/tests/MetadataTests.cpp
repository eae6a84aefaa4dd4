// Metadata written into files reads back item for item, without touching the pixels; EXIF
// orientation and lossless JPEG transforms.
#include <cstdlib>

#include <lcms2.h>

#include "../../../../Common/Foundation/tests/ToolOutput.h"
#include "Metadata/IptcBlock.h"
#include "Metadata/RawChains.h"
#include "Metadata/TiffMetadata.h"
#include "PlugIn.h"
#include "Registry/Registry.h"

namespace MetadataTests_cpp {
namespace {
namespace {

std::vector<uint8_t> SrgbProfile() {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    // The first save, without a buffer, only reports the size. The second writes the profile into
    // a vector of exactly that size.
    cmsUInt32Number n = 0;
    cmsSaveProfileToMem(profile, nullptr, &n);
    std::vector<uint8_t> bytes(n);
    cmsSaveProfileToMem(profile, bytes.data(), &n);
    cmsCloseProfile(profile);
    return bytes;
}

// The values that go into a file and that ExpectSame looks for afterwards. A test that wants
// another value, such as an orientation, has to set the field before it calls List.
struct Sample {
    std::vector<uint8_t> icc = SrgbProfile();
    std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
    std::string comment = "A comment";
    uint16_t orientation = 1;
    const char* make = "Maker";

    // A new list with every kind the formats take.
    CMetadataList* List() const {
        // Text lengths count the terminating zero, so "Maker" is stored as 6 bytes. ExpectSame
        // reads the value back as a C string and needs that zero.
        ExifRawEntry* chain = md::NewExifEntry(271, md::kAscii, make, std::strlen(make) + 1);
        chain->next = md::NewExifEntry(274, md::kShort, &orientation, 2);
        // A rational is two 32-bit numbers, numerator then denominator, hence 8 bytes for an
        // exposure of 1/250.
        const uint32_t exposure[2] = {1, 250};
        chain->next->next = md::NewExifEntry(33434, md::kRational, exposure, 8);
        chain->next->next->next = md::NewExifEntry(0xB001, md::kAscii, "N", 2);
        const char* keywords[] = {"sea", "sky"};
        const char* caption = "Caption";
        // One record carries both keywords as separate values, while the caption is a record with
        // a single value. Its address is passed because the function takes an array of strings.
        IptcRawRecord* iptc = md::NewIptcRecord(md::IptcKey(2, 25), keywords, 2);
        iptc->next = md::NewIptcRecord(md::IptcKey(2, 120), &caption, 1);
        auto* list = new CMetadataList;
        // The reference from new is given up once the item is in the list, so the list alone keeps
        // it alive. Whoever calls List releases the list in turn.
        auto add = [list](CMetadataItem* item) {
            list->AddItem(item);
            item->Release();
        };
        add(new CExifMetadataItem(chain));
        add(new CIptcMetadataItem(iptc));
        add(new CStringMetadataItem(md::kXmp, xmp.c_str()));
        add(new CBlobMetadataItem(md::kColorProfile, icc.data(), uint32_t(icc.size())));
        add(new CStringMetadataItem(md::kText, comment.c_str()));
        // The two resolutions differ on purpose: a reader or writer that swapped horizontal and
        // vertical would give 150 and 300.
        const md::ResolutionRecord resolution{12, 300, 150};
        add(new CImageResolutionMetadata(md::kResolution, &resolution));
        return list;
    }
};

// Which of the optional kinds ExpectSame looks for. False means that the kind is not checked, not
// that it must be absent. EXIF, XMP and the profile are checked for each format.
struct Kinds {
    bool iptc, comment, resolution = false;
};

// The list stays the caller's to release. A failed ASSERT leaves only this function, so the caller
// continues, and for that reason callers test for null before releasing.
void ExpectSame(const CMetadataList* got, const Sample& s, Kinds kinds, const char* name) {
    ASSERT_NE(got, nullptr) << name;
    const ExifRawEntry* exif = FindExifMetadata(got);
    ASSERT_NE(exif, nullptr) << name;
    const ExifRawEntry* make = md::FindExifEntry(exif, 271);
    ASSERT_NE(make, nullptr) << name;
    EXPECT_STREQ(reinterpret_cast<const char*>(md::ExifValueBytes(*make)), s.make) << name;
    const ExifRawEntry* exposure = md::FindExifEntry(exif, 33434);
    ASSERT_NE(exposure, nullptr) << name;
    uint32_t r[2];
    // The bytes are copied out so that no alignment of the stored value is assumed. Only the
    // denominator, 250, is compared.
    std::memcpy(r, md::ExifValueBytes(*exposure), 8);
    EXPECT_EQ(r[1], 250u) << name;
    EXPECT_NE(md::FindExifEntry(exif, 0xB001), nullptr) << name;
    uint32_t n = 0;
    const uint8_t* xmp = FindAuxiliaryBlob(got, &n);
    ASSERT_NE(xmp, nullptr) << name;
    // The packet is read up to its terminating zero and not by the length n, whereas the profile
    // below is binary and is compared over exactly n bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(xmp)), s.xmp) << name;
    const uint8_t* icc = FindColorProfileBlob(got, &n);
    ASSERT_NE(icc, nullptr) << name;
    EXPECT_EQ(std::vector<uint8_t>(icc, icc + n), s.icc) << name;
    if (kinds.iptc) {
        const IptcRawRecord* iptc = FindIptcMetadata(got);
        ASSERT_NE(iptc, nullptr) << name;
        const IptcRawRecord* k = md::FindIptcRecord(iptc, md::IptcKey(2, 25));
        ASSERT_NE(k, nullptr) << name;
        // The second of the two keywords is read, so a round trip that kept only the first or
        // joined them into one text would fail.
        ASSERT_EQ(k->count, 2) << name;
        EXPECT_STREQ(md::IptcText(*k, 1), "sky") << name;
    }
    if (kinds.resolution) {
        const md::ResolutionRecord* r = FindImageResolution(got);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->xDpi, 300) << name;
        EXPECT_EQ(r->yDpi, 150) << name;
    }
    if (kinds.comment) {
        const uint8_t* text = FindTextBlob(got, &n);
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text)), s.comment) << name;
    }
}

// The name serves as the file name and, from its third character on, as the name of the test:
// "m.jpg" runs as "jpg". It therefore has to be one letter, a dot and an extension that is unique
// in its suite.
struct Case {
    const char* name;
    uint32_t format;
    Kinds kinds;
};

class Rewrite : public ::testing::TestWithParam<Case> {};

TEST_P(Rewrite, ItemsReadBackAndPixelsStay) {
    const Case& c = GetParam();
    TempDir dir;
    Dib dib = MakeDib(48, 32, 24);
    FillPattern(dib);
    ASSERT_EQ(Encode(c.format, dir.File(c.name), dib), 0);
    const std::vector<uint8_t> before = ReadBytes(dir.Narrow(c.name));
    // The baseline is the decoded file and not the source DIB, because a lossy format has already
    // changed the pixels. What is tested is that writing metadata changes nothing further.
    const Decoded first = Decode(dir.Narrow(c.name));
    ASSERT_EQ(first.decode, 0);

    Sample s;
    CMetadataList* list = s.List();
    ASSERT_EQ(PlugIn::Get().IEP_SetMetadataListW(dir.File(c.name).c_str(), 0, list, nullptr), 0);
    list->Release();
    CMetadataList* got = ReadMetadata(dir.Narrow(c.name));
    ExpectSame(got, s, c.kinds, c.name);
    if (got) got->Release();

    const Decoded second = Decode(dir.Narrow(c.name));
    ASSERT_EQ(second.decode, 0);
    EXPECT_EQ(second.dib.block, first.dib.block) << c.name;
    if (c.format == kJPG) {
        // The entropy-coded data is the same, byte for byte.
        const std::vector<uint8_t> after = ReadBytes(dir.Narrow(c.name));
        // Everything from the first FF DA to the end of the file counts as scan data. The search
        // starts at the front, so the bytes of the metadata ahead of the scan must not contain
        // that pair. Without a match the result is empty.
        auto scan = [](const std::vector<uint8_t>& b) {
            for (size_t i = 0; i + 1 < b.size(); ++i)
                if (b[i] == 0xFF && b[i + 1] == 0xDA) return std::vector<uint8_t>(b.begin() + ptrdiff_t(i), b.end());
            return std::vector<uint8_t>();
        };
        EXPECT_EQ(scan(after), scan(before));
    }

    // A second write with fewer kinds leaves only those.
    auto* small = new CMetadataList;
    auto* text = new CStringMetadataItem(md::kXmp, "<x/>");
    small->AddItem(text);
    text->Release();
    ASSERT_EQ(PlugIn::Get().IEP_SetMetadataListW(dir.File(c.name).c_str(), 0, small, nullptr), 0);
    small->Release();
    CMetadataList* again = ReadMetadata(dir.Narrow(c.name));
    ASSERT_NE(again, nullptr);
    // The EXIF tags are gone (a TIFF keeps its resolution fields, which read back as EXIF).
    const ExifRawEntry* exif = FindExifMetadata(again);
    EXPECT_TRUE(!exif || !md::FindExifEntry(exif, 271)) << c.name;
    EXPECT_EQ(FindColorProfileBlob(again), nullptr) << c.name;
    EXPECT_STREQ(reinterpret_cast<const char*>(FindAuxiliaryBlob(again)), "<x/>") << c.name;
    again->Release();
    // The pixels are compared with the very first decode again, so damage from either of the two
    // rewrites would show.
    EXPECT_EQ(Decode(dir.Narrow(c.name)).dib.block, first.dib.block) << c.name;
}

// GoogleTest finds this function through the parameter's namespace and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The three flags are IPTC, comment and resolution, in that order. WebP gives only two, so its
// resolution flag takes the default false.
INSTANTIATE_TEST_SUITE_P(Formats, Rewrite,
                         ::testing::Values(Case{"m.jpg", kJPG, {true, true, true}}, Case{"m.png", kPNG, {false, true, true}},
                                           Case{"m.tif", kTIFF, {true, false, true}}, Case{"m.webp", kWEBP, {false, false}}),
                         [](const auto& info) { return std::string(info.param.name).substr(2); });

// Here the metadata goes in with the encode call, while Rewrite adds it to a finished file. The
// expectations per format are the same for both routes.
TEST(Encode, MetadataOfThePageGoesIntoNewFiles) {
    TempDir dir;
    Sample s;
    const struct {
        const char* name;
        uint32_t format;
        Kinds kinds;
    } rows[] = {{"n.jpg", kJPG, {true, true, true}}, {"n.png", kPNG, {false, true, true}}, {"n.tif", kTIFF, {true, false, true}},
                {"n.webp", kWEBP, {false, false}}};
    for (const auto& r : rows) {
        Dib dib = MakeDib(16, 16, 24);
        FillPattern(dib);
        CMetadataList* list = s.List();
        ASSERT_EQ(Encode(r.format, dir.File(r.name), dib, nullptr, list), 0) << r.name;
        list->Release();
        CMetadataList* got = ReadMetadata(dir.Narrow(r.name));
        ExpectSame(got, s, r.kinds, r.name);
        if (got) got->Release();
    }
}

TEST(Encode, TheColourProfileIsWrittenToAFile) {
    TempDir dir;
    Sample s;
    Dib dib = MakeDib(8, 8, 24);
    CMetadataList* list = s.List();
    ASSERT_EQ(Encode(kPNG, dir.File("p.png"), dib, nullptr, list), 0);
    list->Release();
    const std::vector<uint8_t> bytes = ReadBytes(dir.Narrow("p.png"));
    // The descriptor only points into the vector, which stays in scope until after the image is
    // closed. The profile is then fetched through the open handle and not through the metadata
    // list.
    IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    PlugIn& p = PlugIn::Get();
    ASSERT_EQ(p.IDP_OpenImageW(&source, &h), 0);
    const std::wstring target = dir.File("profile.icc");
    const IDP_ColorProfileRequestW request{0, target.c_str(), 0};
    EXPECT_EQ(p.IDP_GetColorProfileW(h, &request), 0);
    p.IDP_CloseImage(h);
    // The file is read after the handle is closed, and it must be the profile byte for byte, with
    // nothing added around it.
    EXPECT_EQ(ReadBytes(dir.Narrow("profile.icc")), s.icc);
}

// A profile that libpng's own checks object to never costs the picture: a PNG is written, with
// the profile kept where libpng merely doubts it (a white point, an intent), and left out where
// its length is no profile's at all (pngcheck and ImageMagick read the file back).
TEST(Encode, APngIsWrittenWhateverLibpngThinksOfTheProfile) {
    TempDir dir;
    const std::vector<uint8_t> srgb = SrgbProfile();
    // Overwrites header bytes in a copy and leaves the total length as it is, so the srgb profile
    // stays intact for the next row.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> p = srgb;
        std::copy(bytes.begin(), bytes.end(), p.begin() + ptrdiff_t(at));
        return p;
    };
    // The patches hit fixed fields of the ICC header: the illuminant at 68, the rendering intent
    // at 64 and the profile's own length at 0. The illuminant has X as 0xf6d7 where D50 is 0xf6d6,
    // and Z as 0xd32c for 0xd32d. Intent 9 lies outside the defined 0 to 3, and the false length
    // says 32767 bytes.
    const struct {
        const char* name;
        std::vector<uint8_t> profile;
        bool kept;
    } rows[] = {
        {"sound.png", srgb, true},
        // Many cameras' profiles: a white point of the connection space a rounding away from D50.
        {"illuminant.png", patched(68, {0, 0, 0xf6, 0xd7, 0, 1, 0, 0, 0, 0, 0xd3, 0x2c}), true},
        {"intent.png", patched(64, {0, 0, 0, 9}), true},
        {"length.png", patched(0, {0, 0, 0x7f, 0xff}), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* list = new CMetadataList;
        auto* item = new CBlobMetadataItem(md::kColorProfile, r.profile.data(), uint32_t(r.profile.size()));
        list->AddItem(item);
        item->Release();
        Dib dib = MakeDib(16, 12, 24);
        FillPattern(dib);
        // An EXPECT and not an ASSERT, so that the list is still released and the remaining rows
        // still run when one profile makes the encoder fail.
        EXPECT_EQ(Encode(kPNG, dir.File(r.name), dib, nullptr, list), 0);
        list->Release();
        const std::string file = dir.Narrow(r.name);
        EXPECT_NE(ToolOutput("pngcheck '" + file + "' 2>&1").find("OK"), std::string::npos);
        // Errors are discarded so that a warning about the profile cannot mix with the size, which
        // has to be the whole output.
        EXPECT_EQ(ToolOutput("identify -format '%wx%h' '" + file + "' 2>/dev/null"), "16x12");
        CMetadataList* got = ReadMetadata(file);
        uint32_t n = 0;
        // The blob pointer belongs to the list, so the comparisons come before the list is
        // released.
        const uint8_t* icc = got ? FindColorProfileBlob(got, &n) : nullptr;
        if (r.kept) {
            ASSERT_NE(icc, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(icc, icc + n), r.profile);
        } else {
            EXPECT_EQ(icc, nullptr);
        }
        if (got) got->Release();
    }
}

// Writes the plug-in's ExifRotate setting and has it read again.
void SetExifRotate(DWORD value) {
    // The key is created when it does not exist yet. The value is stored outside the process and
    // outlives the test, so a caller that turns rotation off has to turn it on again.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\PlugIns\\IDE_VykStd", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"ExifRotate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The plug-in is a single shared instance and works with options it has already read, so a
    // registry change needs this call to take effect. A failed ASSERT above returns before it.
    PlugIn::Get().ReloadOptions();
}

TEST(Orientation, ExifRotatedJpegComesOutUprightUnlessTurnedOff) {
    TempDir dir;
    // Stored 40 x 20: left half red, right half blue; orientation 6 turns it a quarter clockwise.
    Dib dib = MakeDib(40, 20, 24);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            uint8_t* p = dib.Row(y) + 3 * x;
            p[0] = x < 20 ? 0 : 255;
            p[1] = 0;
            p[2] = x < 20 ? 255 : 0;
        }
    Sample s;
    s.orientation = 6;
    CMetadataList* list = s.List();
    ASSERT_EQ(Encode(kJPG, dir.File("o.jpg"), dib, nullptr, list), 0);
    list->Release();
    const Decoded d = Decode(dir.Narrow("o.jpg"));
    ASSERT_EQ(d.decode, 0);
    // Both the page and the image information have to give the upright size, not the stored 40 x
    // 20, since a host lays out its view from them.
    EXPECT_EQ(d.page.width, 20);
    EXPECT_EQ(d.page.height, 40);
    EXPECT_EQ(d.image.width, 20);
    // Zero because the decoder has turned the picture itself. A host that turned it again on top
    // of this would show it wrong.
    EXPECT_EQ(d.autoRotated, 0);
    Dib out = d.dib;
    // The size is asserted first because row 35, read below, exists only in the upright picture.
    // Rows 5 and 35 lie well away from the colour border at row 20, and the wide thresholds leave
    // room for JPEG loss.
    ASSERT_EQ(out.width, 20);
    ASSERT_EQ(out.height, 40);
    // The stored left half (red) is now the top half.
    EXPECT_GT(out.Row(5)[3 * 10 + 2], 200);
    EXPECT_LT(out.Row(5)[3 * 10 + 0], 60);
    EXPECT_GT(out.Row(35)[3 * 10 + 0], 200);

    // With ExifRotate off the page comes out as stored and the host is told to turn it.
    SetExifRotate(0);
    const Decoded stored = Decode(dir.Narrow("o.jpg"));
    // The setting goes back to 1 before the first check, because a failed ASSERT would leave the
    // test and the tests after it would then decode without rotation.
    SetExifRotate(1);
    ASSERT_EQ(stored.decode, 0);
    EXPECT_EQ(stored.page.width, 40);
    EXPECT_EQ(stored.dib.height, 20);
    EXPECT_EQ(stored.autoRotated, 1);
}

TEST(Orientation, TiffPagesOfEveryDepthTurnUpright) {
    // Each page is stored 6 x 3 with a mark at stored (0, 2), the bottom-left corner, and
    // orientation 6: upright pages are 3 x 6 with the mark at the top left.
    for (const auto& [bpp, colours] : {std::pair{1, 2u}, {4, 16u}, {8, 256u}, {24, 0u}}) {
        TempDir dir;
        Dib dib = MakeDib(6, 3, bpp, 0, colours);
        // Entry 0 is black and the others white. The rows are filled with 0xFF, which means the
        // highest index at each palette depth (1, 15 or 255) and plain white at 24 bits.
        for (uint32_t i = 0; i < colours; ++i) dib.Palette()[i] = i ? 0xFFFFFF : 0;
        if (bpp == 4) dib.Palette()[7] = 0x0000FF;  // a colour, so the page is a palette page
        std::vector<uint8_t> white(dib.Stride(), 0xFF), mark = white;
        // Only the first pixel may turn black. At 1 bit the byte becomes 0x7F, a clear top bit
        // with seven white pixels after it; at 4 bits it is 0x0F, a clear upper half; at 8 bits it
        // is 0. At 24 bits a pixel takes three bytes.
        if (bpp == 24) mark[0] = mark[1] = mark[2] = 0;
        else mark[0] = uint8_t(0xFF >> bpp);  // index 0 (black) in the first pixel only
        if (bpp == 8) mark[0] = 0;
        for (int32_t y = 0; y < 3; ++y) std::memcpy(dib.Row(y), (y == 2 ? mark : white).data(), dib.Stride());
        Sample s;
        s.orientation = 6;
        CMetadataList* list = s.List();
        ASSERT_EQ(Encode(kTIFF, dir.File("o.tif"), dib, nullptr, list), 0) << bpp;
        list->Release();
        Decoded d = Decode(dir.Narrow("o.tif"));
        ASSERT_EQ(d.decode, 0) << bpp;
        EXPECT_EQ(d.page.width, 3);
        ASSERT_EQ(d.dib.width, 3) << bpp;
        ASSERT_EQ(d.dib.height, 6) << bpp;
        // Four values per pixel and three pixels per row: index 4 is the second pixel of the top
        // row, and 4 * 3 * 5 + 8 = 68 is pixel 17, the last of the 18.
        const std::vector<uint16_t> px = Rgba(d.dib);
        EXPECT_EQ(px[0], 0) << bpp;                  // the mark
        EXPECT_EQ(px[4 * 1], 0xFFFF) << bpp;         // its neighbour
        EXPECT_EQ(px[4 * 3 * 5 + 8], 0xFFFF) << bpp; // the far corner
    }
}

// Single quotes keep the shell from interpreting the path, provided that the path holds no single
// quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(JpegTrans, RotationMatchesJpegtranAndKeepsExif) {
    TempDir dir;
    Dib dib = MakeDib(70, 45, 24);
    FillPattern(dib);
    Sample s;
    CMetadataList* list = s.List();
    ASSERT_EQ(Encode(kJPG, dir.File("in.jpg"), dib, nullptr, list), 0);
    list->Release();
    // This call answers 1 for success, unlike the encode and decode calls, where 0 means success.
    EXPECT_EQ(PlugIn::Get().JPEGTransW(dir.File("in.jpg").c_str(), dir.File("out.jpg").c_str(), IEP_JPEGTRANS_ROT90,
                                       nullptr, nullptr, nullptr),
              1);
    const std::string command = "jpegtran -rotate 90 -trim -copy all " + Quote(dir.Narrow("in.jpg")) + " > " +
                                Quote(dir.Narrow("ref.jpg"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Decoded ours = Decode(dir.Narrow("out.jpg")), reference = Decode(dir.Narrow("ref.jpg"));
    ASSERT_EQ(ours.decode, 0);
    ASSERT_EQ(reference.decode, 0);
    EXPECT_EQ(ours.dib.width, 32);  // the partial 16-row block (4:2:0) goes, as with -trim
    // The rotation moves DCT coefficients without encoding anew, so the result can equal
    // jpegtran's pixel for pixel. The 45 source rows hold two whole blocks of 16, hence the width
    // of 32.
    EXPECT_EQ(ours.dib.block, reference.dib.block);
    CMetadataList* got = ReadMetadata(dir.Narrow("out.jpg"));
    ExpectSame(got, s, {true, true}, "out.jpg");
    if (got) got->Release();
}

TEST(JpegTrans, FailuresAnswerZeroWithAReason) {
    TempDir dir;
    Dib dib = MakeDib(16, 16, 24);
    ASSERT_EQ(Encode(kJPG, dir.File("in.jpg"), dib), 0);
    wchar_t error[IEP_JPEGTRANS_ERROR_UNITS] = L"";
    EXPECT_EQ(PlugIn::Get().JPEGTransW(dir.File("in.jpg").c_str(), dir.File("out.jpg").c_str(), 9, nullptr, nullptr, error), 0);
    EXPECT_GT(std::wcslen(error), 0u);
    // The error buffer still holds the text of the call before, so only the answer is checked for
    // the missing input. Neither failure may leave an output file behind.
    EXPECT_EQ(PlugIn::Get().JPEGTransW(dir.File("none.jpg").c_str(), dir.File("out.jpg").c_str(), 5, nullptr, nullptr, error), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "out.jpg"));
    char narrow[IEP_JPEGTRANS_ERROR_UNITS] = "";
    // The narrow-character entry point is checked with a transform that succeeds, so that the
    // zeros above are not simply its constant answer.
    EXPECT_EQ(PlugIn::Get().JPEGTrans(dir.Narrow("in.jpg").c_str(), dir.Narrow("flip.jpg").c_str(), 1, nullptr, nullptr, narrow), 1);
}

}  // namespace

namespace {

// The suite's own fields travel in the packet's "lumvue:" properties: merged into the file's
// packet (its other properties kept), read back as the own-field item, and read by exiftool.
class OwnFields : public ::testing::TestWithParam<Case> {};

TEST_P(OwnFields, MergeIntoThePacketAndReadBack) {
    const Case& c = GetParam();
    TempDir dir;
    Dib dib = MakeDib(16, 16, 24);
    FillPattern(dib);
    ASSERT_EQ(Encode(c.format, dir.File(c.name), dib), 0);

    auto* list = new CMetadataList;
    // The packet carries a property outside the suite's own fields. It has to survive the merge,
    // which exiftool's output confirms further down.
    const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                               "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Label=\"Red\"/>"
                               "</rdf:RDF></x:xmpmeta>";
    auto* xmp = new CStringMetadataItem(md::kXmp, packet.c_str());
    list->AddItem(xmp);
    xmp->Release();
    const char* rating[] = {"4"};
    const char* keywords[] = {"sea", "sky"};
    // Own fields use the same record chain as IPTC but with plain numbers as keys. Key 5 comes out
    // as the rating and key 8 as the keywords, and values are passed as text even when they are
    // numbers.
    IptcRawRecord* own = md::NewIptcRecord(5, rating, 1);
    own->next = md::NewIptcRecord(8, keywords, 2);
    auto* item = new CVykMetadataItem(own);
    list->AddItem(item);
    item->Release();
    ASSERT_EQ(PlugIn::Get().IEP_SetMetadataListW(dir.File(c.name).c_str(), 0, list, nullptr), 0);
    list->Release();

    CMetadataList* got = ReadMetadata(dir.Narrow(c.name));
    ASSERT_NE(got, nullptr);
    const IptcRawRecord* back = FindVykMetadata(got);
    ASSERT_NE(back, nullptr) << c.name;
    ASSERT_NE(md::FindIptcRecord(back, 5), nullptr);
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(back, 5), 0), "4");
    ASSERT_NE(md::FindIptcRecord(back, 8), nullptr);
    EXPECT_EQ(md::FindIptcRecord(back, 8)->count, 2);
    got->Release();

    // The options decide the exact text searched for: -G1 puts the group in front of each name and
    // -n prints plain values, so the rating appears as the number 4 without quotes.
    const std::string json = ToolOutput("exiftool -j -G1 -n -struct '" + dir.Narrow(c.name) + "'");
    EXPECT_NE(json.find("\"XMP-lumvue:Rating\": 4"), std::string::npos) << json;
    EXPECT_NE(json.find("\"XMP-lumvue:Keywords\": [\"sea\",\"sky\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"XMP-xmp:Label\": \"Red\""), std::string::npos) << json;
    const std::string exiv2 = ToolOutput("exiv2 -q -pa '" + dir.Narrow(c.name) + "' 2>/dev/null");
    // Where exiv2 is not installed its output is empty and this second opinion is left out.
    if (!exiv2.empty()) {
        EXPECT_NE(exiv2.find("Xmp.lumvue.rating"), std::string::npos) << exiv2;
    }

    // A packet that does not parse is not replaced: the write is refused and the file kept.
    const std::vector<uint8_t> before = ReadBytes(dir.Narrow(c.name));
    auto* broken = new CMetadataList;
    auto* bad = new CStringMetadataItem(md::kXmp, "<x:xmpmeta");
    broken->AddItem(bad);
    bad->Release();
    // The own field is what forces a merge: it has to be put into the packet beside it, and that
    // one ends inside its first tag.
    auto* again = new CVykMetadataItem(md::NewIptcRecord(5, rating, 1));
    broken->AddItem(again);
    again->Release();
    EXPECT_NE(PlugIn::Get().IEP_SetMetadataListW(dir.File(c.name).c_str(), 0, broken, nullptr), 0);
    broken->Release();
    EXPECT_EQ(ReadBytes(dir.Narrow(c.name)), before);
}

// The kinds are left empty because this suite does not call ExpectSame.
INSTANTIATE_TEST_SUITE_P(Formats, OwnFields,
                         ::testing::Values(Case{"o.jpg", kJPG, {}}, Case{"o.png", kPNG, {}}, Case{"o.tif", kTIFF, {}},
                                           Case{"o.webp", kWEBP, {}}),
                         [](const auto& info) { return std::string(info.param.name).substr(2); });

}  // namespace

namespace {

// A picture's sound lives in a TIFF as one field of the first directory; exiftool reads it out
// byte for byte and sox reads it as the WAV file it was. The other formats do not offer it.
std::vector<uint8_t> ToneWav(const TempDir& dir, const char* name, const char* seconds) {
    // The WAV file stays in the directory after its bytes are returned, so a test can hand the
    // same file to exiftool by name.
    const std::string path = dir.Narrow(name);
    ToolOutput("sox -n -r 8000 -b 16 -c 1 '" + path + "' synth " + seconds + " sine 440 2>&1");
    return ReadBytes(path);
}

void AddAudio(CMetadataList* list, const std::vector<uint8_t>& wav) {
    auto* item = new CBlobMetadataItem(md::kAudio, wav.data(), uint32_t(wav.size()));
    list->AddItem(item);
    item->Release();
}

// The recording of the decoder's sound item, which gives the recording's length first.
std::vector<uint8_t> AudioOf(const std::string& path) {
    CMetadataList* got = ReadMetadata(path);
    std::vector<uint8_t> bytes;
    uint32_t n = 0, length = 0;
    const uint8_t* audio = got ? FindAudioBlob(got, &n) : nullptr;
    if (audio && n >= 4) std::memcpy(&length, audio, 4);
    // The item is four bytes of length and then the recording, so 4044 bytes of sound make an item
    // of 4048. A file without sound gives an empty result and no failure, while an item whose
    // length does not match fails here and gives an empty result too.
    EXPECT_TRUE(!audio || (n >= 4 && length == n - 4)) << n;
    if (audio && n >= 4 && length == n - 4) bytes.assign(audio + 4, audio + n);
    if (got) got->Release();
    return bytes;
}

// The field's bytes as exiftool reads them out of the file.
std::vector<uint8_t> ExiftoolSound(const TempDir& dir, const std::string& tif) {
    // The output name is fixed, so each call overwrites the result of the one before. The sound
    // test uses this and runs sox on the file after the call.
    const std::string out = dir.Narrow("exiftool-out.wav");
    ToolOutput("exiftool -b -u -IFD0:Exif_0xff00 '" + tif + "' > '" + out + "'");
    return ReadBytes(out);
}

bool Lists(int32_t count, const PI_GUID* kinds, const PI_GUID& kind) {
    for (int32_t i = 0; i < count; ++i)
        if (kinds[i] == kind) return true;
    return false;
}

TEST(TiffSound, OnlyTheTiffFormatOffersTheSoundKind) {
    const struct {
        uint32_t format;
        bool offered;
    } rows[] = {{kTIFF, true}, {kJPG, false}, {kPNG, false}, {kWEBP, false}, {kGIF, false}, {kBMP, false}};
    for (const auto& r : rows) {
        // The encoder's and the decoder's lists are asked for separately and have to agree. An
        // encoder that offered a kind the decoder did not list would lose it on the next read and
        // write.
        int32_t count = 0;
        const PI_GUID* kinds = nullptr;
        ASSERT_EQ(PlugIn::Get().IEP_GetSupportedMetadata(r.format, &count, &kinds), 0);
        EXPECT_EQ(Lists(count, kinds, md::kAudio), r.offered) << r.format;
        ASSERT_EQ(PlugIn::Get().IDP_GetSupportedMetadata(r.format, &count, &kinds), 0);
        EXPECT_EQ(Lists(count, kinds, md::kAudio), r.offered) << r.format;
    }
}

TEST(TiffSound, TheSoundIsWrittenReadByExiftoolAndRemoved) {
    if (std::system("command -v sox >/dev/null && command -v exiftool >/dev/null") != 0)
        GTEST_SKIP() << "sox or exiftool missing";
    TempDir dir;
    const std::vector<uint8_t> wav = ToneWav(dir, "tone.wav", "0.25");
    ASSERT_GT(wav.size(), 4000u);
    const std::string tif = dir.Narrow("s.tif");
    Dib dib = MakeDib(24, 16, 24);
    FillPattern(dib);
    ASSERT_EQ(Encode(kTIFF, dir.File("s.tif"), dib), 0);
    // Taken before the sound is added: it gives both the pixels to compare with and the proof that
    // the sound flag was not set from the start.
    const Decoded before = Decode(tif);

    // The sound beside the other items of the list.
    Sample s;
    CMetadataList* list = s.List();
    AddAudio(list, wav);
    ASSERT_EQ(PlugIn::Get().IEP_SetMetadataListW(dir.File("s.tif").c_str(), 0, list, nullptr), 0);
    list->Release();
    EXPECT_EQ(AudioOf(tif), wav);
    CMetadataList* got = ReadMetadata(tif);
    ExpectSame(got, s, {true, false, true}, "s.tif");
    // The sound is its own item, not a tag of the EXIF one.
    EXPECT_EQ(md::FindExifEntry(FindExifMetadata(got), md::kTiffAudioTag), nullptr);
    got->Release();
    const Decoded after = Decode(tif);
    EXPECT_EQ(after.dib.block, before.dib.block);
    EXPECT_TRUE(after.image.flags & IDP_IMAGE_SOUND);
    EXPECT_FALSE(before.image.flags & IDP_IMAGE_SOUND);

    EXPECT_EQ(ExiftoolSound(dir, tif), wav) << ToolOutput("exiftool -u -G1 '" + tif + "'");
    const std::string extracted = dir.Narrow("exiftool-out.wav");
    EXPECT_EQ(ToolOutput("sox --i -r '" + extracted + "'"), "8000");
    // 0.25 seconds at 8000 samples per second are 2000 samples, so a recording cut short would
    // show here as well.
    EXPECT_EQ(ToolOutput("sox --i -s '" + extracted + "'"), "2000");
    // Tag 65280 must have exactly the size of the WAV file as its count. The four length bytes
    // that the decoder's item starts with are therefore not part of what is stored.
    EXPECT_NE(ToolOutput("tiffdump '" + tif + "'").find("65280 (0xff00) UNDEFINED (7) " + std::to_string(wav.size())),
              std::string::npos)
        << ToolOutput("tiffdump '" + tif + "'");

    // The decoder's own list handed back with another item (as the host rewrites one kind)
    // keeps the sound as it was.
    CMetadataList* read = ReadMetadata(tif);
    auto* text = new CStringMetadataItem(md::kXmp, "<x/>");
    read->AddItem(text);
    text->Release();
    // The list now holds the sound as the decoder delivers it, length first, whereas AddAudio
    // passes the bare recording. The writer has to take both forms: storing the length as well
    // would make the field four bytes too long and fail the checks below.
    ASSERT_EQ(PlugIn::Get().IEP_SetMetadataListW(dir.File("s.tif").c_str(), 0, read, nullptr), 0);
    read->Release();
    EXPECT_EQ(AudioOf(tif), wav);
    EXPECT_EQ(ExiftoolSound(dir, tif), wav);

    // A list without the sound leaves the file without it; the other items stay.
    CMetadataList* without = s.List();
    ASSERT_EQ(PlugIn::Get().IEP_SetMetadataListW(dir.File("s.tif").c_str(), 0, without, nullptr), 0);
    without->Release();
    EXPECT_TRUE(AudioOf(tif).empty());
    EXPECT_FALSE(Decode(tif).image.flags & IDP_IMAGE_SOUND);
    // The tag itself has to be gone from the file. An empty field left behind would satisfy
    // AudioOf but not this check.
    EXPECT_EQ(ToolOutput("tiffdump '" + tif + "'").find("65280"), std::string::npos);
    got = ReadMetadata(tif);
    ExpectSame(got, s, {true, false, true}, "s.tif without sound");
    got->Release();
}

// The field as another program writes it (exiftool, told of the tag) reads as the picture's sound.
TEST(TiffSound, ASoundWrittenByExiftoolIsRead) {
    if (std::system("command -v sox >/dev/null && command -v exiftool >/dev/null") != 0)
        GTEST_SKIP() << "sox or exiftool missing";
    TempDir dir;
    const std::vector<uint8_t> wav = ToneWav(dir, "tone.wav", "0.05");
    Dib dib = MakeDib(16, 16, 24);
    FillPattern(dib);
    ASSERT_EQ(Encode(kTIFF, dir.File("e.tif"), dib), 0);
    const std::string config = dir.Narrow("sound.config");
    // The configuration tells exiftool that tag 0xff00 of the first directory is writable raw data
    // and gives it a name for the command line. The final 1; is needed because Perl expects a
    // loaded file to end with a true value.
    const std::string text = "%Image::ExifTool::UserDefined = ('Image::ExifTool::Exif::Main' => {0xff00 => {Name => "
                             "'PictureSound', Writable => 'undef', WriteGroup => 'IFD0', Binary => 1}});\n1;\n";
    WriteBytes(config, std::vector<uint8_t>(text.begin(), text.end()));
    ToolOutput("exiftool -config '" + config + "' -q -overwrite_original '-PictureSound<=" + dir.Narrow("tone.wav") +
               "' '" + dir.Narrow("e.tif") + "' 2>&1");
    // exiftool stores the bare WAV bytes, so the length in front of the decoder's item has to come
    // from the field's size and not from the file's content.
    EXPECT_EQ(AudioOf(dir.Narrow("e.tif")), wav);
    EXPECT_TRUE(Decode(dir.Narrow("e.tif")).image.flags & IDP_IMAGE_SOUND);
}

TEST(TiffSound, ANewTiffTakesTheSoundOfItsFirstPage) {
    if (std::system("command -v sox >/dev/null && command -v exiftool >/dev/null") != 0)
        GTEST_SKIP() << "sox or exiftool missing";
    TempDir dir;
    const std::vector<uint8_t> wav = ToneWav(dir, "tone.wav", "0.1");
    // The sound is the only item here, so it has to reach a new file without other metadata to
    // bring it along.
    auto* list = new CMetadataList;
    AddAudio(list, wav);
    Dib dib = MakeDib(16, 16, 24);
    FillPattern(dib);
    ASSERT_EQ(Encode(kTIFF, dir.File("n.tif"), dib, nullptr, list), 0);
    list->Release();
    EXPECT_EQ(AudioOf(dir.Narrow("n.tif")), wav);
    EXPECT_EQ(ExiftoolSound(dir, dir.Narrow("n.tif")), wav);
    // tiffinfo reports problems on the error stream, which is merged into the output so that the
    // search for "Error" sees it.
    EXPECT_EQ(ToolOutput("tiffinfo '" + dir.Narrow("n.tif") + "' 2>&1").find("Error"), std::string::npos);
}

}  // namespace
}  // namespace
}  // namespace MetadataTests_cpp
