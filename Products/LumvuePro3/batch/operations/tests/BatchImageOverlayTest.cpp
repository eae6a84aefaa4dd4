// The image overlay settings: the element of a new operation with the built-in logo, a round
// trip with every field changed, the readers' fallbacks, and the loading of pictures from files
// the tests make with ImageMagick or by hand.
#include "BatchOperations/BatchImageOverlay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "BatchOperations/BatchTextOverlay.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "OperationsFixture.h"
#include "OverlayFixture.h"

namespace BatchImageOverlayTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Common start of the notes the Misc group keeps about names it does not know. Tests append the
// rest: "@BlendingMode" for an attribute of Misc itself, ".Location.Vertical@Option" for one
// further down.
const std::wstring kMiscKey = L"VykSystems.Lumvue.BatchProcess.ImageOverlay.Misc";

// The whole resource bundle (texts and icons) as the default module while a test runs.
class ImageOverlayTest : public ::testing::Test {
protected:
    // The default module is set as a plain pointer into bundle_, so the bundle must stay alive as
    // long as it is the default. Holding it in the fixture does that: members are destroyed after
    // TearDown has run.
    void SetUp() override {
        std::wstring error;
        bundle_ = LoadResourceBundle(fs::path(LUMVUE_BUNDLE).parent_path(), 1033, nullptr, error);
        ASSERT_TRUE(bundle_.module) << win::WideToUtf8(error);
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(bundle_.module.get());
    }
    // Putting the old module back has to happen here, before bundle_ is destroyed, or the default
    // would point at freed memory.
    void TearDown() override { SetDefaultResourceModule(previous_); }

    // The names are UTF-8 bytes, as paths are here.
    std::wstring Path(const char* name) const { return win::Utf8ToWide((folder_.path / name).string()); }
    // Runs through the shell, and true means exit status 0. The quotes keep the shell from reading
    // special characters in the path, so a name must not hold a single quote itself. The arguments
    // are passed unquoted, so a colour such as rgba(...) needs quotes from the caller.
    bool Convert(const std::string& arguments, const char* name) const {
        return std::system(("convert " + arguments + " '" + (folder_.path / name).string() + "'").c_str()) == 0;
    }

    // Path and Convert both resolve names here, so the same bytes given to both mean the same
    // file.
    batchtest::ScratchFolder folder_;

private:
    BundleResult bundle_;
    const ResourceModule* previous_ = nullptr;
};

// The element may leave out attributes and children; the fallback test passes such partial ones.
void ReadOverlay(const std::wstring& element, CBatchImageOverlay& overlay) {
    overlaytest::Read<BatchImageOverlayImpl>(element, u"ImageOverlay", overlay);
}

// The bitwise CRC-32 that PNG chunks end with. The term 0u - (crc & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in without a branch. Empty input gives
// ~0xFFFFFFFF, which is 0.
uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, which is why both are joined in body first. The type must have at least
// four characters, since exactly four are copied.
void PutChunk(std::string& png, const char* type, const std::string& data) {
    const auto be = [&png](uint32_t v) {
        // Most significant byte first, as PNG wants: 20000 is 0x00004E20 and becomes 00 00 4E 20.
        for (int shift = 24; shift >= 0; shift -= 8) png += char(v >> shift & 0xFF);
    };
    be(uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be(Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// A PNG whose header claims width × height grey pixels, with one short data chunk: the size is
// all a careful loader looks at before it decodes.
void WriteClaimingPng(const std::wstring& path, uint32_t width, uint32_t height) {
    std::string header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += char(v >> shift & 0xFF);
    // The explicit length keeps the zero bytes, at which a plain literal would end. With the eight
    // bytes of width and height the header reaches the 13 that IHDR must have.
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    // Length given for the same reason: the data contains zero bytes.
    PutChunk(png, "IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    PutChunk(png, "IEND", "");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(win::WideToUtf8(path), std::ios::binary) << png;
}

// Blue comes first in the result. For an alpha image the callers look at element 0 only.
std::array<uint8_t, 3> PixelBgr(const CDIBPtr& image, int x, int y) {
    std::array<uint8_t, 3> bgr{};
    image->GetPixelRGB(x, y, bgr.data());
    return bgr;
}

// Alpha, red, green and blue of one pixel of the logo's 32-bit image as ImageMagick reads the icon.
std::array<int, 4> LogoPixelByImageMagick(int x, int y) {
    const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    // The [1] picks the second picture inside the icon file, as ImageMagick counts from 0. Its
    // channel values run from 0 to 1, hence the factor 255 and the rounding.
    const std::string command = "convert 'ico:" + LUMVUE_BUNDLE + "/icons/26979.ico[1]' -format '%[fx:round(255*" + p +
                                ".a)] %[fx:round(255*" + p + ".r)] %[fx:round(255*" + p + ".g)] %[fx:round(255*" + p +
                                ".b)]' info:";
    // A result of -1 stands for failure: the pipe did not open, or fewer than four numbers came
    // back. The test checks for it before comparing, so a missing tool is not mistaken for a wrong
    // pixel.
    std::array<int, 4> argb{-1, -1, -1, -1};
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d %d %d %d", &argb[0], &argb[1], &argb[2], &argb[3]) != 4) argb = {-1, -1, -1, -1};
        ::pclose(pipe);
    }
    return argb;
}

}  // namespace

TEST_F(ImageOverlayTest, TheLogosPicturesAreTheIconsColourAndAlpha) {
    CBatchImageOverlayImage image;
    ASSERT_TRUE(image.IsPictureLoaded());
    // The centre, the soft rim, a blade, a transparent corner.
    for (const auto& [x, y] : {std::pair{64, 64}, std::pair{3, 64}, std::pair{64, 20}, std::pair{1, 1}}) {
        const std::array<int, 4> expected = LogoPixelByImageMagick(x, y);
        ASSERT_GE(expected[0], 0) << x << "," << y;
        EXPECT_EQ(PixelBgr(image.GetAlphaImage(), x, y)[0], expected[0]) << x << "," << y;
        // Where alpha is 0 the colour cannot be seen, so the two readers need not agree on it.
        if (expected[0] == 0) continue;
        const auto bgr = PixelBgr(image.GetColorImage(), x, y);
        // The orders are mirrored: bgr[2] is red and is compared with expected[1], the entry after
        // alpha.
        EXPECT_NEAR(bgr[2], expected[1], 1) << x << "," << y;
        EXPECT_NEAR(bgr[1], expected[2], 1) << x << "," << y;
        EXPECT_NEAR(bgr[0], expected[3], 1) << x << "," << y;
    }
}

TEST_F(ImageOverlayTest, NewOperationHoldsTheLogoAndWritesTheDefaultElement) {
    CBatchImageOverlay overlay;
    const CBatchImageOverlayImage& image = overlay.GetImage();
    ASSERT_TRUE(image.IsPictureLoaded());
    ASSERT_FALSE(image.GetColorImage().IsNull());
    ASSERT_FALSE(image.GetAlphaImage().IsNull());
    // The same 128 shows up as Width and Height in the element below: a new operation takes its
    // size from the logo. Without a logo both are 0, as a later test checks.
    EXPECT_EQ(image.GetColorImage()->GetWidth(), 128);
    EXPECT_EQ(image.GetAlphaImage()->GetPixelFormat(), 40);
    // The argument is the indent of the outermost line, 12 spaces here, and nested lines go four
    // deeper. The comparison is exact, so spacing and attribute order count too.
    EXPECT_EQ(overlay.GetXML(12),
              L"            <ImageOverlay Activated=\"false\" tab=\"image\" Modified=\"false\">\n"
              L"                <Misc BlendingMode=\"normal\" Opacity=\"100\">\n"
              L"                    <Location>\n"
              L"                        <Horizontal value=\"-1\" option=\"centered\"/>\n"
              L"                        <Vertical value=\"-1\" option=\"centered\"/>\n"
              L"                        <Width value=\"128\"/>\n"
              L"                        <Height value=\"128\"/>\n"
              L"                    </Location>\n"
              L"                </Misc>\n"
              L"                <Image>\n"
              L"                    <File path=\"[Lumvue]\"/>\n"
              L"                    <ApplyAlphaChannel status=\"true\"/>\n"
              L"                    <ApplyTransparency status=\"false\"/>\n"
              L"                    <Color red=\"0\" green=\"0\" blue=\"0\"/>\n"
              L"                    <MaintainAspectRatio status=\"false\"/>\n"
              L"                </Image>\n"
              L"            </ImageOverlay>\n");
}

TEST_F(ImageOverlayTest, EveryFieldSurvivesWriteAndRead) {
    CBatchImageOverlay written;
    written.SetEnabled(1);
    written.SetModified(1);
    written.SetCurrentTab(CBatchImageOverlay::kTabMisc);
    CBatchImageOverlayMisc& m = written.GetMisc();
    // The values here and below differ from those of the default element, so a field the reader
    // skipped would keep its default and make the two texts differ.
    m.SetHorizontalOption(5), m.SetHorizontalValue(12), m.SetVerticalOption(9), m.SetVerticalValue(-7);
    m.SetBlendingMode(14), m.SetOpacity(35), m.SetWidth(300), m.SetHeight(200);
    CBatchImageOverlayImage& i = written.GetImage();
    i.SetApplyAlphaChannel(0), i.SetApplyTransparency(1), i.SetMaintainAspectRatio(1);
    i.SetRed(10), i.SetGreen(20), i.SetBlue(30);
    // The literal is split because "e" is a hexadecimal digit: written together, \x9fe would be
    // read as one escape. No such file exists, yet the size of 300 by 200 must survive the
    // reading.
    i.SetPath(
        Path("a=b Stra\xc3\x9f"
             "e.png"));
    const std::wstring xml = written.GetXML(12);
    // An equals sign starts an escape in the stored path, so it is itself written as =3D, and the
    // two UTF-8 bytes of ß become =C3=9F.
    EXPECT_NE(xml.find(L"a=3Db Stra=C3=9Fe.png\""), std::wstring::npos);

    CBatchImageOverlay read;
    ReadOverlay(xml, read);
    EXPECT_EQ(read.GetXML(12), xml);
    EXPECT_EQ(read.GetImage().GetPath(), Path("a=b Stra\xc3\x9f"
                                              "e.png"));
    // The operation and its two groups keep separate notes, so all three have to be empty. The
    // casts give the list one common type.
    for (const CBatchProOperation* object :
         {static_cast<const CBatchProOperation*>(&read), static_cast<const CBatchProOperation*>(&read.GetMisc()),
          static_cast<const CBatchProOperation*>(&read.GetImage())})
        EXPECT_EQ(object->GetDebugInfo(), L"");
}

TEST_F(ImageOverlayTest, NamesOutsideTheTablesTakeTheirFallbacks) {
    CBatchImageOverlay overlay;
    // Set away from 0 first, so the 0 expected below must come from the fallback and not from an
    // untouched field.
    overlay.GetMisc().SetBlendingMode(5);
    ReadOverlay(
        L"<ImageOverlay tab=\"MISC\"><Misc BlendingMode=\"centered\"><Location>"
        L"<Horizontal option=\"sideways\"/><Vertical option=\"upwards\"/></Location></Misc></ImageOverlay>",
        overlay);
    // The tab name is matched without regard to case.
    EXPECT_EQ(overlay.GetCurrentTab(), CBatchImageOverlay::kTabMisc);
    EXPECT_EQ(overlay.GetMisc().GetBlendingMode(), 0);
    EXPECT_EQ(overlay.GetMisc().GetHorizontalOption(), 2);  // "pixels from left", not "centered"
    EXPECT_EQ(overlay.GetMisc().GetVerticalOption(), 6);    // "pixels from top"
    // "centered" is a good position name but no blending mode, so it is noted too. The whole text
    // is compared, which fixes the order: Vertical is noted before Horizontal although it stands
    // second in the element.
    EXPECT_EQ(overlay.GetMisc().GetDebugInfo(), L"unknown name : " + kMiscKey + L"@BlendingMode = centered\n" +
                                                    L"unknown name : " + kMiscKey +
                                                    L".Location.Vertical@Option = upwards\n" + L"unknown name : " +
                                                    kMiscKey + L".Location.Horizontal@Option = sideways\n");
    EXPECT_EQ(overlay.GetDebugInfo(), L"");
    // Reads into the same object, whose tab is Misc by now, so ending on the image tab shows that
    // an unknown name stores the fallback.
    ReadOverlay(L"<ImageOverlay tab=\"box\" Modified=\"yes\"/>", overlay);
    EXPECT_EQ(overlay.GetCurrentTab(), CBatchImageOverlay::kTabImage);
    EXPECT_NE(overlay.GetDebugInfo().find(L"ImageOverlay@Modified = yes"), std::wstring::npos);
}

TEST_F(ImageOverlayTest, PicturesArriveAsColourAndAlpha) {
    // Half opacity is 127.5 of 255, so the table expects 128 with a tolerance of 1. The name
    // carries an equals sign and a non-ASCII letter to take both through the loading.
    ASSERT_TRUE(Convert("-size 16x16 xc:'rgba(255,0,0,0.5)'", "alpha=\xc3\x9f.png"));
    ASSERT_TRUE(Convert("-size 20x12 xc:'rgb(0,0,255)' -quality 100", "opaque.jpg"));
    ASSERT_TRUE(Convert("-size 8x6 xc:'rgb(0,255,0)'", "palette.gif"));
    const struct {
        const char* name;
        int width, height;
        std::array<uint8_t, 3> colour;  // blue, green, red
        int alpha;                      // -1: no alpha image
    } rows[] = {
        {"alpha=\xc3\x9f.png", 16, 16, {0, 0, 255}, 128},
        {"opaque.jpg", 20, 12, {254, 0, 0}, -1},
        {"palette.gif", 8, 6, {0, 255, 0}, -1},
    };
    for (const auto& row : rows) {
        CBatchImageOverlayImage image;
        image.SetPath(Path(row.name));
        ASSERT_TRUE(image.IsPictureLoaded()) << row.name;
        const CDIBPtr colour = image.GetColorImage();
        ASSERT_FALSE(colour.IsNull()) << row.name;
        // The same format is expected whatever the file held, so the GIF's palette must have been
        // expanded.
        EXPECT_EQ(colour->GetPixelFormat(), 40) << row.name;
        EXPECT_EQ(colour->GetWidth(), row.width) << row.name;
        EXPECT_EQ(colour->GetHeight(), row.height) << row.name;
        const auto bgr = PixelBgr(colour, row.width / 2, row.height / 2);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(bgr[c], row.colour[c], 2) << row.name << " channel " << c;
        EXPECT_EQ(image.GetAlphaImage().IsNull(), row.alpha < 0) << row.name;
        if (row.alpha >= 0) {
            EXPECT_NEAR(PixelBgr(image.GetAlphaImage(), 3, 3)[0], row.alpha, 1) << row.name;
        }
    }
}

TEST_F(ImageOverlayTest, APictureThatCannotBeLoadedLeavesTheGroupEmpty) {
    using Failure = CBatchImageOverlayImage::PictureFailure;
    // Opening a pipe for reading normally blocks until somebody writes to it. The loader has to
    // look at the kind of file first, or this test would hang.
    const std::wstring fifo = Path("pipe.png");
    ASSERT_EQ(::mkfifo(win::WideToUtf8(fifo).c_str(), 0600), 0);
    // The file is only 66 bytes long but claims 400 million pixels, so the refusal has to come
    // from the header and not from the file's size.
    WriteClaimingPng(Path("huge.png"), 20000, 20000);
    std::ofstream(folder_.path / "text.png") << "not a picture";
    fs::create_directory(folder_.path / "folder.png");
    const struct {
        std::wstring path;
        Failure failure;
    } rows[] = {
        {Path("missing.png"), Failure::NotARegularFile}, {fifo, Failure::NotARegularFile},
        {Path("folder.png"), Failure::NotARegularFile},  {Path("huge.png"), Failure::TooLarge},
        {Path("text.png"), Failure::CannotOpen},
    };
    for (const auto& row : rows) {
        // A fresh overlay per row starts with the logo, so the null images below prove that a
        // failed load drops the earlier picture. The path is kept all the same.
        CBatchImageOverlay overlay;  // holds the logo
        ASSERT_TRUE(overlay.GetImage().IsPictureLoaded());
        overlay.GetImage().SetPath(row.path);
        EXPECT_EQ(overlay.GetImage().GetPictureFailure(), row.failure) << win::WideToUtf8(row.path);
        EXPECT_TRUE(overlay.GetImage().GetColorImage().IsNull()) << win::WideToUtf8(row.path);
        EXPECT_TRUE(overlay.GetImage().GetAlphaImage().IsNull()) << win::WideToUtf8(row.path);
        EXPECT_EQ(overlay.GetImage().GetPath(), row.path);
    }
}

TEST_F(ImageOverlayTest, WithoutTheLogoTheDefaultsSizeToNothing) {
    // Must precede the construction, which is when the logo is looked up. TearDown puts the
    // earlier module back.
    SetDefaultResourceModule(nullptr);
    CBatchImageOverlay overlay;
    EXPECT_EQ(overlay.GetImage().GetPictureFailure(), CBatchImageOverlayImage::PictureFailure::NoLogo);
    EXPECT_EQ(overlay.GetMisc().GetWidth(), 0);
    EXPECT_EQ(overlay.GetMisc().GetHeight(), 0);
}

TEST_F(ImageOverlayTest, SettersStoreCopiesAndIgnoreNull) {
    CBatchImageOverlayImage image;
    const CDIBPtr logo = image.GetColorImage();
    ASSERT_FALSE(logo.IsNull());
    image.SetColorImage(CDIBPtr());
    EXPECT_EQ(image.GetColorImage().Get(), logo.Get());
    image.SetColorImage(logo);
    // A different object with the same pixel: the setter stored a copy, so later changes to the
    // caller's image do not reach the overlay.
    EXPECT_NE(image.GetColorImage().Get(), logo.Get());
    EXPECT_EQ(PixelBgr(image.GetColorImage(), 64, 64), PixelBgr(logo, 64, 64));
}

TEST_F(ImageOverlayTest, TheProfileWalkerReachesBothOverlayReaders) {
    // Registration comes before the parse, since the walker finds the readers through it.
    ASSERT_TRUE(RegisterBatchImageOverlayReader());
    ASSERT_TRUE(RegisterBatchTextOverlayReader());
    // The walker asks this set for the object to fill by element name; null means the set has no
    // such operation. The written copy only serves as a holder for the two operations.
    struct Set : IBatchOperationSet {
        CBatchImageOverlay image;
        CBatchTextOverlay text;
        CBatchProOperation* GetOperationSettings(std::wstring_view operation) override {
            if (operation == L"ImageOverlay") return &image;
            if (operation == L"TextOverlay") return &text;
            return nullptr;
        }
    } written, read;
    written.image.SetEnabled(1);
    written.image.GetMisc().SetOpacity(40);
    written.text.SetEnabled(1);
    written.text.GetText().SetText(L"\u00a9 2026");
    const auto document =
        ParseProfileBytes(overlaytest::Profile(written.text.GetXML(12) + written.image.GetXML(12)), L"both.xml");
    ASSERT_TRUE(document);
    BatchParser(&read).Parse(document->getDocumentElement(), 0);
    EXPECT_EQ(read.image.GetXML(12), written.image.GetXML(12));
    EXPECT_EQ(read.text.GetXML(12), written.text.GetXML(12));
    // The path written was the logo's placeholder, so the picture must be there after reading as
    // well.
    EXPECT_TRUE(read.image.GetImage().IsPictureLoaded());
}

}  // namespace
}  // namespace BatchImageOverlayTest_cpp
