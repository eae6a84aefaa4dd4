// The saver and the one-call encoders against libjpeg's djpeg, libpng, libtiff and exiftool.
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>

#include <png.h>
#include <tiffio.h>

#include "ImageSaving/ImageSaver.h"
#include "Metadata/MetadataList.h"
#include "SaveFixture.h"

namespace SaverTests_cpp {
namespace {
namespace {

IEP_PageW PageOf(const CDIBPtr& dib, CMetadataList* metadata = nullptr) {
    IEP_PageW page{};
    page.header = dib->GetBitmapInfo();
    page.bits = dib->GetBits();
    page.pixelFormat = dib->GetPixelFormat();
    if (metadata) {
        page.flags = IEP_PAGE_METADATA;
        page.metadata = metadata;
    }
    return page;
}

// A list with one EXIF item naming the artist.
CMetadataList* ArtistList(const char* artist) {
    auto* list = new CMetadataList;
    auto* item = new CExifMetadataItem(md::NewExifEntry(0x013B, md::kAscii, artist, std::strlen(artist) + 1));
    list->AddItem(item);
    item->Release();
    return list;
}

struct TiffPage {
    int bitsPerSample, samples, photometric;
    bool operator==(const TiffPage&) const = default;
};

// Every directory of a TIFF file as libtiff reads it.
std::vector<TiffPage> TiffPages(const fs::path& p) {
    std::vector<TiffPage> pages;
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(p.c_str(), "r");
    if (!tif) return pages;
    do {
        uint16_t bps = 0, spp = 0, photometric = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        pages.push_back({bps, spp, photometric});
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return pages;
}

// RGBA pixels of one TIFF directory through libtiff.
std::vector<uint32_t> TiffPixels(const fs::path& p, int directory) {
    std::vector<uint32_t> pixels;
    TIFF* tif = TIFFOpen(p.c_str(), "r");
    if (!tif) return pixels;
    if (TIFFSetDirectory(tif, uint16_t(directory))) {
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        pixels.resize(size_t(w) * h);
        if (!TIFFReadRGBAImage(tif, w, h, pixels.data(), 0)) pixels.clear();
    }
    TIFFClose(tif);
    return pixels;
}

int Cancel(void*, int32_t, int32_t) { return 0; }

}  // namespace

TEST(OneCallEncoders, FilesReadByIndependentReaders) {
    const fs::path dir = Folder("onecall");
    // 24-bit and 16-bit-per-channel pictures as JPEG: djpeg decodes them at their size (the
    // deep one reaches the encoder converted to a format it takes).
    for (int bits : {24, 64}) {
        const fs::path out = dir / ("picture" + std::to_string(bits) + ".jpg");
        ASSERT_EQ(EncodeDIB(TestPicture(48, 36, bits), kJPG, nullptr, W(out).c_str(), nullptr, nullptr), 0) << bits;
        int status = 0;
        const std::string ppm = RunCommand("djpeg -pnm '" + out.string() + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << ppm;
        EXPECT_EQ(ppm.rfind("P6\n48 36\n255\n", 0), 0u) << bits;
    }
    // An 8-bit palette picture as PNG: libpng gives back exactly the palette colours.
    const CDIBPtr indexed = TestPicture(20, 10, 8, 3);
    const fs::path png = dir / "indexed.png";
    ASSERT_EQ(EncodeDIB(indexed, kPNG, nullptr, W(png).c_str(), nullptr, nullptr), 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 20u);
    const RGBQUAD* palette = indexed->GetBitmapInfo()->bmiColors;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const RGBQUAD c = palette[indexed->GetScanLine(y)[x]];
            const uint8_t* p = &rgb[size_t(y * 20 + x) * 3];
            ASSERT_EQ(p[0] + (p[1] << 8) + (p[2] << 16), c.rgbRed + (c.rgbGreen << 8) + (c.rgbBlue << 16)) << x << "," << y;
        }
    // No encoder for the format; no picture.
    EXPECT_EQ(EncodeDIB(indexed, PI_FORMAT_ID('Q', 'Q', 'Q', 0), nullptr, W(dir / "x.qqq").c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(EncodeDIBBits(nullptr, nullptr, kPNG, nullptr, W(dir / "y.png").c_str(), nullptr, nullptr), -8);
    EXPECT_FALSE(fs::exists(dir / "x.qqq"));
}

// Into memory: the very bytes the file encode writes, which djpeg reads; nothing is left on the
// disc, and a result above the limit is refused whole.
TEST(OneCallEncoders, IntoMemoryTheBytesOfTheFile) {
    const fs::path dir = Folder("onecall-memory");
    const CDIBPtr picture = TestPicture(48, 36, 24, 5);
    const fs::path file = dir / "file.jpg", copy = dir / "memory.jpg";
    ASSERT_EQ(EncodeDIB(picture, kJPG, nullptr, W(file).c_str(), nullptr, nullptr), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(EncodeDIBToMemory(picture, kJPG, nullptr, size_t(1) << 20, bytes), 0);
    EXPECT_EQ(bytes, Bytes(file));
    std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    int status = 0;
    const std::string ppm = RunCommand("djpeg -pnm '" + copy.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << ppm;
    EXPECT_EQ(ppm.rfind("P6\n48 36\n255\n", 0), 0u);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"file.jpg", "memory.jpg"}));

    EXPECT_EQ(EncodeDIBToMemory(picture, kJPG, nullptr, bytes.size() - 1, bytes), -8);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(EncodeDIBToMemory(picture, PI_FORMAT_ID('Q', 'Q', 'Q', 0), nullptr, size_t(1) << 20, bytes), -1);
    EXPECT_EQ(EncodeDIBToMemory(CDIBPtr(), kJPG, nullptr, size_t(1) << 20, bytes), -8);
}

// The size alone: the file's length, and a progress callback that answers 0 stops the encode
// with no size; neither leaves anything on the disc.
TEST(OneCallEncoders, TheEncodedSizeIsTheFilesAndAStopGivesNone) {
    const fs::path dir = Folder("onecall-size");
    const CDIBPtr picture = TestPicture(64, 48, 24, 3);
    const fs::path file = dir / "file.jpg";
    ASSERT_EQ(EncodeDIB(picture, kJPG, nullptr, W(file).c_str(), nullptr, nullptr), 0);
    uint64_t size = 0;
    ASSERT_EQ(EncodedSizeOfDIB(picture, kJPG, nullptr, nullptr, nullptr, size), 0);
    EXPECT_EQ(size, fs::file_size(file));
    const PI_ProgressCallback stop = [](void*, int32_t, int32_t) -> int32_t { return 0; };
    EXPECT_NE(EncodedSizeOfDIB(picture, kJPG, nullptr, stop, nullptr, size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(EncodedSizeOfDIB(picture, PI_FORMAT_ID('Q', 'Q', 'Q', 0), nullptr, nullptr, nullptr, size), -1);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"file.jpg"}));
}

TEST(OneCallEncoders, ExistingFileReplacedOnlyWhenComplete) {
    const fs::path dir = Folder("onecall-replace");
    const fs::path out = dir / "kept.jpg";
    ASSERT_EQ(EncodeDIB(TestPicture(16, 16, 24), kJPG, nullptr, W(out).c_str(), nullptr, nullptr), 0);
    const auto before = Bytes(out);
    // Cancelled from the progress: the old file stays as it was and nothing is left beside it.
    EXPECT_NE(EncodeDIB(TestPicture(300, 300, 24, 9), kJPG, nullptr, W(out).c_str(), &Cancel, nullptr), 0);
    EXPECT_EQ(Bytes(out), before);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"kept.jpg"});
}

class SaverTest : public ::testing::Test {
protected:
    // A three-page TIFF: an 8-bit palette page with the artist in its metadata, a 24-bit page
    // and a 16-bit-per-channel page.
    fs::path MakeThreePages(const fs::path& dir) {
        const fs::path path = dir / "pages.tif";
        CImageSaver saver;
        EXPECT_EQ(saver.Open(kTIFF, W(path).c_str()), 0);
        CMetadataList* list = ArtistList("Page Zero Artist");
        const CDIBPtr pictures[3] = {TestPicture(40, 30, 8, 1), TestPicture(40, 30, 24, 2), TestPicture(40, 30, 64, 3)};
        for (int i = 0; i < 3; ++i) {
            const IEP_PageW page = PageOf(pictures[i], i == 0 ? list : nullptr);
            EXPECT_EQ(saver.WritePage(i, 1, &page, nullptr, nullptr, nullptr), 0) << i;
        }
        list->Release();
        EXPECT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
        return path;
    }
    const std::vector<TiffPage> kPages{{8, 1, PHOTOMETRIC_PALETTE}, {8, 3, PHOTOMETRIC_RGB}, {16, 3, PHOTOMETRIC_RGB}};
};

TEST_F(SaverTest, ReplacingOnePageKeepsTheOthersWithTheirDepthAndMetadata) {
    const fs::path dir = Folder("replace-page");
    const fs::path path = MakeThreePages(dir);
    ASSERT_EQ(TiffPages(path), kPages);
    const auto page0 = TiffPixels(path, 0), page1 = TiffPixels(path, 1), page2 = TiffPixels(path, 2);
    ASSERT_FALSE(page0.empty());
    ::chmod(path.c_str(), 0640);
    const timespec old[2] = {{1000000000, 0}, {1200000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    const auto before = Bytes(path);

    CImageSaver saver;
    ASSERT_EQ(saver.Open(kTIFF, W(path).c_str()), 0);
    const CDIBPtr replacement = TestPicture(40, 30, 24, 99);
    const IEP_PageW page = PageOf(replacement);
    ASSERT_EQ(saver.WritePage(1, 1, &page, nullptr, nullptr, nullptr), 0);
    // Until Close the target is untouched and the output is a hidden file beside it, which the
    // encoder reaches through its descriptor.
    EXPECT_EQ(Bytes(path), before);
    const fs::path temp = win::WideToUtf8(saver.GetTemporaryPath());
    EXPECT_EQ(temp.parent_path(), dir);
    EXPECT_EQ(temp.filename().string().rfind(".pages.tif.", 0), 0u);
    EXPECT_EQ(saver.GetOutputPath().rfind(L"/proc/self/fd/", 0), 0u);
    ASSERT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(saver.Abort(), 0);

    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"pages.tif"});
    EXPECT_EQ(TiffPages(path), kPages);
    EXPECT_EQ(TiffPixels(path, 0), page0);
    EXPECT_EQ(TiffPixels(path, 2), page2);
    EXPECT_NE(TiffPixels(path, 1), page1);
    EXPECT_NE(RunCommand("exiftool -s3 -IFD0:Artist '" + path.string() + "'").find("Page Zero Artist"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);
}

TEST_F(SaverTest, FailuresLeaveTheOriginalAndNoTemporaryFile) {
    const fs::path dir = Folder("failures");
    const fs::path path = MakeThreePages(dir);
    const auto before = Bytes(path);
    const CDIBPtr picture = TestPicture(40, 30, 24, 5);
    const IEP_PageW page = PageOf(picture);
    {  // Abort after a page was written.
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kTIFF, W(path).c_str()), 0);
        ASSERT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
        EXPECT_TRUE(fs::exists(win::WideToUtf8(saver.GetTemporaryPath())));
        EXPECT_EQ(saver.Abort(), -8);
        EXPECT_EQ(saver.Abort(), 0);
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"pages.tif"});
    }
    {  // The encoder fails (cancelled): -5 with its code kept, and Close leaves the original.
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kTIFF, W(path).c_str()), 0);
        EXPECT_EQ(saver.WritePage(0, 1, &page, nullptr, &Cancel, nullptr), -5);
        EXPECT_NE(saver.GetLastPlugInError(), 0);
        EXPECT_NE(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"pages.tif"});
    }
    {  // The saver goes out of scope without Close.
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kTIFF, W(path).c_str()), 0);
    }
    {  // A wrong-sized option block: the encoder refuses the page.
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kTIFF, W(path).c_str()), 0);
        const uint32_t block[4] = {1000, 0, 0, 0};
        EXPECT_EQ(saver.WritePage(0, 1, &page, block, nullptr, nullptr), -5);
    }
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"pages.tif"});
}

TEST_F(SaverTest, CallOrderAndArguments) {
    const fs::path dir = Folder("order");
    const CDIBPtr picture = TestPicture(8, 8, 24);
    const IEP_PageW page = PageOf(picture);
    CImageSaver idle;
    EXPECT_EQ(idle.WritePage(0, 1, &page, nullptr, nullptr, nullptr), -2);
    EXPECT_EQ(idle.Close(nullptr, nullptr, 0, nullptr, 0), -6);
    EXPECT_EQ(idle.Open(kTIFF, nullptr), -7);
    EXPECT_EQ(idle.Open(PI_FORMAT_ID('Q', 'Q', 'Q', 0), W(dir / "a.qqq").c_str()), -1);

    CImageSaver saver;
    const fs::path path = dir / "new.tif";
    ASSERT_EQ(saver.Open(kTIFF, W(path).c_str()), 0);
    EXPECT_EQ(saver.Open(kTIFF, W(path).c_str()), -6);
    EXPECT_EQ(saver.WritePage(0, 1, nullptr, nullptr, nullptr, nullptr), -7);
    EXPECT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(saver.WritePage(2, 1, &page, nullptr, nullptr, nullptr), -6);  // page 2 before page 1
    EXPECT_EQ(saver.WritePage(1, 0, &page, nullptr, nullptr, nullptr), -6);  // not appending
    EXPECT_EQ(saver.WritePage(1, 1, &page, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(TiffPages(path).size(), 2u);
    // Discarding a new file removes it.
    const fs::path dropped = dir / "dropped.tif";
    ASSERT_EQ(saver.Open(kTIFF, W(dropped).c_str()), 0);
    EXPECT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(saver.Close(nullptr, nullptr, 1, nullptr, 0), -8);
    EXPECT_FALSE(fs::exists(dropped));
}

TEST_F(SaverTest, OriginalsControllerKeepsOrRefuses) {
    struct Controller : CClientFinalize {
        bool answer = true;
        std::vector<std::wstring> calls;
        bool BeforeFileChange(const std::wstring& p, bool) override {
            calls.push_back(L"keep " + p);
            return answer;
        }
        bool AfterFileChange(const std::wstring& p) override {
            calls.push_back(L"replaced " + p);
            return true;
        }
    };
    const fs::path dir = Folder("originals");
    const fs::path path = dir / "one.jpg";
    ASSERT_EQ(EncodeDIB(TestPicture(8, 8, 24), kJPG, nullptr, W(path).c_str(), nullptr, nullptr), 0);
    const auto before = Bytes(path);
    const CDIBPtr picture = TestPicture(8, 8, 24, 40);
    const IEP_PageW page = PageOf(picture);
    Controller refusing;
    refusing.answer = false;
    CImageSaver saver;
    ASSERT_EQ(saver.Open(kJPG, W(path).c_str()), 0);
    ASSERT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(saver.Close(nullptr, nullptr, 0, &refusing, 0), -8);
    EXPECT_EQ(saver.Abort(), -8);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"one.jpg"});

    Controller keeping;
    ASSERT_EQ(saver.Open(kJPG, W(path).c_str()), 0);
    ASSERT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(saver.Close(nullptr, nullptr, 0, &keeping, 0), 0);
    EXPECT_EQ(keeping.calls, (std::vector<std::wstring>{L"keep " + W(path), L"replaced " + W(path)}));
    EXPECT_NE(Bytes(path), before);
}

TEST(FailingEncoder, NothingHalfWrittenStays) {
    const TestEncodersScope encoders;
    const fs::path dir = Folder("failing");
    const fs::path existing = dir / "old.png";
    const CDIBPtr good = TestPicture(16, 8, 24), bad = TestPicture(13, 8, 24);
    {  // The real encoder writes the file that is to survive.
        SetImagePlugInManager(Env().manager.get());
        ASSERT_EQ(EncodeDIB(good, kPNG, nullptr, W(existing).c_str(), nullptr, nullptr), 0);
        SetImagePlugInManager(encoders.Manager());
    }
    const auto before = Bytes(existing);
    const IEP_PageW goodPage = PageOf(good), badPage = PageOf(bad);
    {  // Over an existing file: -5 with the encoder's code; Abort leaves the original alone.
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kPNG, W(existing).c_str()), 0);
        EXPECT_EQ(saver.WritePage(0, 1, &badPage, nullptr, nullptr, nullptr), -5);
        EXPECT_EQ(saver.GetLastPlugInError(), -1001);
        EXPECT_EQ(saver.Abort(), -8);
    }
    EXPECT_EQ(Bytes(existing), before);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"old.png"});
    {  // A new file the encoder left half-written never appears under its name, and goes at Abort.
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kPNG, W(dir / "new.png").c_str()), 0);
        EXPECT_EQ(saver.WritePage(0, 1, &badPage, nullptr, nullptr, nullptr), -5);
        EXPECT_FALSE(fs::exists(dir / "new.png"));
        saver.Abort();
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"old.png"});
    }
    {  // Without session entries: one page through the one-call entry, a second is -2.
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kPNG, W(dir / "one.png").c_str()), 0);
        EXPECT_EQ(saver.WritePage(0, 1, &goodPage, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(saver.WritePage(1, 1, &goodPage, nullptr, nullptr, nullptr), -2);
        EXPECT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
        fs::remove(dir / "one.png");
    }
    // The one-call encoder over the existing file: the failure leaves it as it was.
    EXPECT_EQ(EncodeDIB(bad, kPNG, nullptr, W(existing).c_str(), nullptr, nullptr), -1001);
    EXPECT_EQ(Bytes(existing), before);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"old.png"});
}

// A new file, written beside itself and renamed into place, has the permissions any new file
// gets (0666 less the umask), not the temporary file's owner-only mode.
TEST_F(SaverTest, NewFilesGetTheUsualPermissions) {
    const fs::path dir = Folder("permissions");
    const CDIBPtr picture = TestPicture(16, 8, 24);
    const IEP_PageW page = PageOf(picture);
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const mode_t saved = ::umask(mask);
        const fs::path bySaver = dir / ("saver-" + std::to_string(mask) + ".png");
        const fs::path byEncoder = dir / ("encoder-" + std::to_string(mask) + ".png");
        CImageSaver saver;
        EXPECT_EQ(saver.Open(kPNG, W(bySaver).c_str()), 0);
        EXPECT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
        EXPECT_EQ(EncodeDIB(picture, kPNG, nullptr, W(byEncoder).c_str(), nullptr, nullptr), 0);
        ::umask(saved);
        for (const fs::path& file : {bySaver, byEncoder}) {
            struct stat st;
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << file;
        }
    }
}

}  // namespace
}  // namespace SaverTests_cpp
