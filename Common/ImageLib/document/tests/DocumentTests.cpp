// The document: probing and its codes, pages, one-shot decoding, untrusted records, the helpers.
#include "DocumentFixture.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInKinds.h"

namespace DocumentTests_cpp {
namespace {
namespace {

std::vector<uint8_t> Bytes(FakeScript s) { return FakeImage(s); }

ID_PlugIn* FakeDecoder() {
    // Looked up through the shared manager. The tests read its call counter before and after a
    // step to see whether that step reached the decoder.
    return Env().manager->FindDecoderByFormat(PI_FORMAT_ID('F', 'A', 'K', 0));
}

}  // namespace

TEST(ImageProbe, OneProbeAnswersEveryGetterAndAFailedOneIsNotRepeated) {
    FakeScript s;
    s.pages = 3;
    s.imageFlags = IDP_IMAGE_MULTIPAGE;
    const auto bytes = Bytes(s);
    Image image(L"a.fak", bytes.data(), uint32_t(bytes.size()));
    // The count is taken before the first getter, because that getter sets off the probe.
    // GetFormatID costs `probe` calls, and the getters after it must leave the difference at
    // exactly that number, which shows that they answer from stored values.
    const uint64_t before = FakeDecoder()->CallCount();
    EXPECT_EQ(image.GetFormatID(), PI_FORMAT_ID('F', 'A', 'K', 0));
    const uint64_t probe = FakeDecoder()->CallCount() - before;
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetHeight(), 12);
    EXPECT_EQ(image.GetPageCount(), 3);
    EXPECT_TRUE(image.IsMultiPage());
    EXPECT_FALSE(image.IsAnimated());
    EXPECT_EQ(image.GetPageBitDepth(), 24);
    EXPECT_EQ(FakeDecoder()->CallCount() - before, probe);  // no second probe
    // The source has three pages, yet a probe creates a record for one of them only. The page
    // count therefore comes from the probe and not from the number of records.
    EXPECT_EQ(image.GetPageRecordCount(), 1);

    const uint8_t noise[64] = {1, 2, 3};
    Image bad(L"noise.fak", noise, sizeof noise);
    EXPECT_EQ(bad.GetFormatID(), 0u);
    EXPECT_EQ(bad.GetLastError(), kImageNoDecoder);
    // Taken after the first failure. The getters below must answer 0 from the remembered failure
    // without calling the decoder again.
    const uint64_t after = FakeDecoder()->CallCount();
    EXPECT_EQ(bad.GetWidth(), 0);
    EXPECT_EQ(bad.GetPageCount(), 0);
    EXPECT_EQ(FakeDecoder()->CallCount(), after);
    // True although Decode was never called: a failed probe is enough.
    EXPECT_TRUE(bad.DecodeFailed());
}

TEST(ImageProbe, CodesOfTheDocument) {
    FakeScript s;
    s.pages = 2;
    const auto bytes = Bytes(s);
    {  // -2: a second OpenDecoder while a handle is open changes nothing
        Image image(L"a.fak", bytes.data(), uint32_t(bytes.size()));
        ASSERT_EQ(image.OpenDecoder(), 0);
        EXPECT_EQ(image.OpenDecoder(), kImageNothingOpen);
        EXPECT_EQ(image.GetFormatIDRaw(), PI_FORMAT_ID('F', 'A', 'K', 0));
        // An image without a source gives the same code as one whose handle is already open, so
        // kImageNothingOpen alone does not tell the two cases apart.
        Image none;
        EXPECT_EQ(none.OpenDecoder(), kImageNothingOpen);
    }
    {  // -9: SetCurrentPage past the last keeps the current page
        Image image(L"a.fak", bytes.data(), uint32_t(bytes.size()));
        // Pages count from 0, so a two-page source accepts 0 and 1. Both 2 and -3 are refused, and
        // page 1 stays current after each refusal.
        EXPECT_EQ(image.SetCurrentPage(1), 0);
        EXPECT_EQ(image.SetCurrentPage(2), kImageNoPage);
        EXPECT_EQ(image.GetCurrentPage(), 1);
        EXPECT_EQ(image.SetCurrentPage(-3), kImageNoPage);
        EXPECT_EQ(image.GetCurrentPage(), 1);
    }
    {  // -6 and -200
        const uint8_t junk[100] = {};
        Image image(L"junk.fak", junk, sizeof junk);
        EXPECT_EQ(image.Open(), kImageNoDecoder);
        EXPECT_FALSE(image.CanOpen());
        // A source that cannot be read has its own code, distinct from bytes that no decoder
        // accepts. Open returns it directly, while Decode returns false and leaves it in
        // GetLastError.
        Image missing(L"/nonexistent/photo.jpg");
        EXPECT_EQ(missing.Open(), kImageSourceFailed);
        EXPECT_FALSE(missing.Decode(ImageLoadOptions()));
        EXPECT_EQ(missing.GetLastError(), kImageSourceFailed);
    }
}

TEST(ImageProbe, ResetKeepsOrForgetsThePages) {
    FakeScript s;
    const auto bytes = Bytes(s);
    Image image(L"a.fak", bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(image.Decode(ImageLoadOptions()));
    ASSERT_TRUE(image.IsPageDecoded());
    // With false the page record and the known format stay, but the picture and the decoded flag
    // go together. A flag left behind would promise a picture that is no longer there.
    image.Reset(false);
    EXPECT_NE(image.GetPage(0), nullptr);
    EXPECT_TRUE(image.GetPageDIB().IsNull());
    EXPECT_FALSE(image.GetPage(0)->flags & kPageDecoded);
    EXPECT_EQ(image.GetFormatIDRaw(), PI_FORMAT_ID('F', 'A', 'K', 0));
    // With true the records and the format are forgotten as well. The two checks below must use
    // getters that do not probe, since a probing one such as GetWidth would fill both in again.
    image.Reset(true);
    EXPECT_EQ(image.GetPage(0), nullptr);
    EXPECT_EQ(image.GetFormatIDRaw(), PI_FORMAT_UNKNOWN);
    EXPECT_EQ(image.GetWidth(), 16);  // probes again
    EXPECT_NE(image.GetPage(0), nullptr);
}

TEST(ImageDecode, PixelsSizesAndPalettes) {
    FakeScript grey;
    grey.bits = 8;
    grey.grey = 1;
    const auto bytes = Bytes(grey);
    Image image(L"g.fak", bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(image.Decode(ImageLoadOptions()));
    // Compares the whole page with the pixels the script defines, so a shifted row or a swapped
    // grey level would show.
    EXPECT_EQ(PixelsOf(image.GetPageDIB()), FakePixels(grey, 0));
    EXPECT_TRUE(image.IsPageGreyscale());
    EXPECT_EQ(image.GetPageBitsPerPixel(), 8);
    HPALETTE palette = image.GetPagePalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->entries.size(), 256u);
    // The caller owns a detached palette once; a second detach gets nothing.
    EXPECT_EQ(image.DetachPagePalette(), palette);
    EXPECT_EQ(image.DetachPagePalette(), nullptr);
    // After the detach the image no longer holds the palette, so it has to be deleted here, and
    // only once.
    DeletePalette(palette);

    ImageLoadOptions box;
    // The source is 16x12 and the box 8x8. The width allows 8/16 = 0.5 and the height 8/12 = 0.67;
    // the smaller factor wins, which gives 8x6. GetWidth and GetHeight then report the decoded
    // size, not that of the file.
    box.width = 8;
    box.height = 8;
    FakeScript colour;
    const auto cb = Bytes(colour);
    Image small(L"c.fak", cb.data(), uint32_t(cb.size()));
    ASSERT_TRUE(small.Decode(box));
    EXPECT_EQ(small.GetWidth(), 8);
    EXPECT_EQ(small.GetHeight(), 6);
    EXPECT_FALSE(small.IsPageDecodedFullSize());
    EXPECT_DOUBLE_EQ(small.GetDecodeScale(), 0.5);
}

TEST(ImageDecode, AllPagesAndTheCurrentPage) {
    FakeScript s;
    s.pages = 3;
    s.imageFlags = IDP_IMAGE_MULTIPAGE;
    const auto bytes = Bytes(s);
    Image image(L"p.fak", bytes.data(), uint32_t(bytes.size()));
    ImageLoadOptions all;
    all.allPages = 1;
    ASSERT_TRUE(image.Decode(all));
    // Each page is compared with its own expected pixels, so a decoder that delivered one page
    // three times would fail.
    for (int page = 0; page < 3; ++page) EXPECT_EQ(PixelsOf(image.GetPageDIB(page)), FakePixels(s, page)) << page;
    Image one(L"p.fak", bytes.data(), uint32_t(bytes.size()));
    // Without allPages, Decode reads only the current page, and GetPageDIB without an argument
    // returns that same page. Page 0 stays empty, which shows that nothing else was decoded on the
    // way.
    ASSERT_EQ(one.SetCurrentPage(2), 0);
    ASSERT_TRUE(one.Decode(ImageLoadOptions()));
    EXPECT_EQ(PixelsOf(one.GetPageDIB()), FakePixels(s, 2));
    EXPECT_TRUE(one.GetPageDIB(0).IsNull());
}

TEST(ImageDecode, RecordsFromTheDecoderAreCheckedBeforeUse) {
    {  // a packed DIB whose header claims more rows than its block holds
        FakeScript s;
        s.fault = 2;
        const auto bytes = Bytes(s);
        Image image(L"x.fak", bytes.data(), uint32_t(bytes.size()));
        EXPECT_FALSE(image.Decode(ImageLoadOptions()));
        EXPECT_EQ(image.GetLastError(), -1);
        EXPECT_TRUE(image.GetPageDIB().IsNull());
        // The progressive path must refuse the same record, not only the one-shot path.
        EXPECT_FALSE(image.BeginDecode(ImageLoadOptions()));
    }
    {  // a kind list that claims far more identifiers than it holds is dropped
        FakeScript s;
        s.kinds = 1 | 2;
        s.kindCount = 100000;
        const auto bytes = Bytes(s);
        Image image(L"k.fak", bytes.data(), uint32_t(bytes.size()));
        // The false count costs only the kind list. The probe itself still succeeds and the format
        // is known, so the image stays usable without its metadata kinds.
        EXPECT_EQ(image.GetFormatID(), PI_FORMAT_ID('F', 'A', 'K', 0));
        EXPECT_FALSE(image.GetInfoFlags() & IDP_IMAGE_KINDS);
        EXPECT_FALSE(image.HasExif());
    }
}

TEST(ImageDecode, ADecoderFaultIsTheDecodeFailure) {
    // A copy under a name of its own, in a manager of its own that guards its calls: the fault
    // quarantines that file only.
    const fs::path folder = Env().dir / "faulty";
    fs::create_directories(folder);
    fs::copy_file(fs::path(LUMVUE_DOC_PLUGINS) / "TP_docdecoder.apl", folder / "TP_docfault.apl",
                  fs::copy_options::overwrite_existing);
    auto manager = Env().MakeManager(false, folder, true);
    // This replaces the manager for the whole process until the last line of the test puts the
    // shared one back. The checks in between are EXPECT and not ASSERT, because an ASSERT that
    // failed would return early and leave later tests with a pointer to a destroyed manager.
    SetImagePlugInManager(manager.get());
    FakeScript s;
    s.fault = 1;
    const auto bytes = Bytes(s);
    Image image(L"f.fak", bytes.data(), uint32_t(bytes.size()));
    EXPECT_FALSE(image.Decode(ImageLoadOptions()));
    // The guarded call turns the fault into an ordinary error code, so Decode returns false and
    // the test process goes on.
    EXPECT_EQ(image.GetLastError(), PI_E_MISSING_FILE);
    EXPECT_TRUE(image.DecodeFailed());
    SetImagePlugInManager(Env().manager.get());
}

TEST(ImageHelpers, FitSizeInBoxAndAreaToSize) {
    struct Case {
        // Box size, picture size, expected size. A box side of 0 sets no limit, so 100x0 turns
        // 400x200 into 100x50.
        int bw, bh, w, h, ew, eh;
    } cases[] = {
        {0, 0, 640, 480, 640, 480}, {100, 100, 400, 200, 100, 50}, {100, 100, 50, 20, 50, 20},
        {100, 100, 200, 400, 50, 100}, {100, 0, 400, 200, 100, 50}, {10, 10, 1000, 1, 10, 1},
        {100, 100, 0, 50, 0, 50},
    };
    for (const Case& c : cases) {
        // The smaller of the two ratios is used for both sides, and a picture is never enlarged:
        // 50x20 stays as it is in a 100x100 box. For 1000x1 in 10x10 the ratio is 1/100 and the
        // height would fall to 0, so it is held at 1. A width that is 0 to begin with stays 0.
        const ImageSize size = FitSizeInBox(c.bw, c.bh, c.w, c.h);
        EXPECT_EQ(size.width, c.ew) << c.bw << "x" << c.bh << " " << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.eh) << c.bw << "x" << c.bh << " " << c.w << "x" << c.h;
    }
    // 400x200 covers 80000 pixels and 20000 is a quarter of that, so each side shrinks by the
    // square root, one half, to 200x100.
    const ImageSize area = AreaToSize(20000, 400, 200);
    EXPECT_EQ(area.width, 200);
    EXPECT_EQ(area.height, 100);
}

TEST(ImageHelpers, DescriptionText) {
    // Depths up to 8 are written as a number of colours (8 gives 256, 1 gives 2) and larger ones
    // as bits with a "b". The page count appears only when there is more than one page.
    struct Case {
        const wchar_t* path;
        int width, height, depth, pages;
        bool parentheses, folder;
        const wchar_t* expected;
    } cases[] = {
        {nullptr, 640, 480, 24, 3, true, false, L"(3@640x480x24b )"},
        {nullptr, 640, 480, 8, 1, true, false, L"(640x480x256 )"},
        {L"/Photos/Trip/IMG_01.JPG", 640, 480, 1, 1, false, false, L"img_01.jpg 640x480x2 "},
        {L"/Photos/Trip/IMG_01.JPG", 640, 480, 48, 1, false, true, L"/photos/trip/img_01.jpg 640x480x48b "},
        {L"/Photos/Unknown.JPG", 0, 480, 24, 1, true, false, L"/Photos/Unknown.JPG "},
    };
    for (const Case& c : cases) {
        std::wstring text;
        Image::FormatImageDescription(text, c.path, 1, c.width, c.height, c.depth, c.pages, c.parentheses, c.folder,
                                      false);
        // With a width of 0 there is no size to describe. Only the file name is left, without
        // folder or parentheses, and it keeps its capitals, unlike the names in the rows with a
        // size.
        if (c.width == 0) {
            EXPECT_EQ(text, L"Unknown.JPG ");
        } else {
            EXPECT_EQ(text, c.expected);
        }
    }
    std::wstring named;
    // The last argument adds the format's name, which takes the place after the blank that stays
    // empty in the rows above.
    Image::FormatImageDescription(named, nullptr, PI_FORMAT_ID('F', 'A', 'K', 0), 16, 12, 24, 1, true, false, true);
    EXPECT_EQ(named, L"(16x12x24b fak)");
}

}  // namespace
}  // namespace DocumentTests_cpp
