// The document over the real codec plug-ins: progressive and one-shot decodes agree for every
// format, pixels and EXIF dates agree with tools the project did not write, and in worker
// processes the document takes the round trips it announces.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "CodecFixtures.h"
#include "ImageDocument/ImageWrapper.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/WorkerPool.h"
#include "PlugIns/WorkerProtocol.h"

namespace CodecTests_cpp {
namespace {
namespace {

// The PPM (P6) or PGM (P5) a tool wrote, as three bytes blue, green, red a pixel.
std::vector<uint8_t> RunTool(const std::string& command, int& width, int& height) {
    std::vector<uint8_t> out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char magic[3] = {};
    int maxValue = 0;
    if (std::fscanf(pipe, "%2s %d %d %d", magic, &width, &height, &maxValue) == 4 && std::fgetc(pipe) != EOF) {
        const int channels = magic[1] == '6' ? 3 : 1;
        std::vector<uint8_t> raw(size_t(width) * size_t(height) * size_t(channels));
        if (std::fread(raw.data(), 1, raw.size(), pipe) == raw.size()) {
            out.resize(size_t(width) * size_t(height) * 3);
            for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
                const uint8_t* p = &raw[i * size_t(channels)];
                out[i * 3] = p[channels == 3 ? 2 : 0];
                out[i * 3 + 1] = p[channels == 3 ? 1 : 0];
                out[i * 3 + 2] = p[0];
            }
        }
    }
    ::pclose(pipe);
    return out;
}

}  // namespace

TEST(CodecDocuments, ProgressiveAndOneShotGiveTheSamePixels) {
    for (const Fixture& f : kFixtures) {
        const fs::path path = MakeFixture(f);
        Image probe(W(path).c_str());
        ASSERT_EQ(probe.Open(), 0) << f.name;
        const int pages = probe.GetPageCount();
        probe.CloseDecoder();
        EXPECT_EQ(pages, f.pages) << f.name;
        for (int page = 0; page < pages; ++page) {
            Image once(W(path).c_str());
            Image stepped(W(path).c_str());
            ASSERT_EQ(once.SetCurrentPage(page), 0) << f.name;
            ASSERT_EQ(stepped.SetCurrentPage(page), 0) << f.name;
            ASSERT_TRUE(once.Decode(ImageLoadOptions())) << f.name << " " << once.GetLastError();
            ASSERT_GE(RunProgressive(stepped, ImageLoadOptions(), 9), 0) << f.name << " " << stepped.GetLastError();
            EXPECT_TRUE(stepped.IsPageDecoded()) << f.name;
            EXPECT_FALSE(once.GetPageDIB().IsNull()) << f.name;
            EXPECT_EQ(PixelsOf(stepped.GetPageDIB()), PixelsOf(once.GetPageDIB())) << f.name << " page " << page;
        }
        // The RAW plug-in is known by its name; the others are not.
        Image kind(W(path).c_str());
        EXPECT_EQ(kind.GetFormatID() != 0, true);
        ASSERT_EQ(kind.Open(), 0);
        EXPECT_EQ(kind.IsRawImage(), f.format == 0) << f.name;
    }
}

// A plug-in's rows carry no padding: rows whose bytes are not a multiple of four (9, 10 and 11
// pixels of three bytes) are taken whole and no further, decoded step by step at a size above the
// picture's as at once. JPEGs written by ImageMagick; pixels compared with djpeg's.
TEST(CodecDocuments, RowsOfAnyWidthAreTakenWithoutReadingPastThem) {
    for (int width : {9, 10, 11}) {
        const fs::path path = Env().dir / ("narrow-" + std::to_string(width) + ".jpg");
        ASSERT_EQ(std::system(("convert -size " + std::to_string(width) + "x8 gradient:red-blue -quality 95 '" +
                               path.string() + "'").c_str()),
                  0);
        ImageLoadOptions options;
        options.width = 48;
        options.height = 48;
        Image stepped(W(path).c_str());
        ASSERT_GE(RunProgressive(stepped, options, 9), 0) << width << " " << stepped.GetLastError();
        ASSERT_FALSE(stepped.GetPageDIB().IsNull()) << width;
        int w = 0, h = 0;
        const std::vector<uint8_t> expected = RunTool("djpeg -pnm '" + path.string() + "'", w, h);
        ASSERT_EQ(w, width);
        const std::vector<uint8_t> got = PixelsOf(stepped.GetPageDIB());
        ASSERT_EQ(got.size(), expected.size()) << width;
        int far = 0;
        for (size_t i = 0; i < got.size(); ++i) far += std::abs(int(got[i]) - int(expected[i])) > 2;
        EXPECT_EQ(far, 0) << width;
    }
}

TEST(CodecDocuments, PixelsEqualThoseOfDjpegAndDwebp) {
    for (const char* name : {"still.jpg", "still.webp"}) {
        const Fixture* f = nullptr;
        for (const Fixture& x : kFixtures)
            if (std::string(x.name) == name) f = &x;
        const fs::path path = MakeFixture(*f);
        Image image(W(path).c_str());
        ASSERT_TRUE(image.Decode(ImageLoadOptions())) << name;
        int width = 0, height = 0;
        const std::string tool = f->format == kJPG ? "djpeg -pnm '" + path.string() + "'"
                                                   : "dwebp -ppm -o - '" + path.string() + "' 2>/dev/null";
        const std::vector<uint8_t> expected = RunTool(tool, width, height);
        ASSERT_FALSE(expected.empty()) << tool;
        EXPECT_EQ(width, image.GetWidth());
        EXPECT_EQ(height, image.GetHeight());
        EXPECT_EQ(PixelsOf(image.GetPageDIB()), expected) << name;
    }
}

TEST(CodecDocuments, ExifDateEqualsExiftools) {
    const fs::path path = Env().dir / "dated.jpg";
    ASSERT_TRUE(Encode(kJPG, path, {TestPicture(32, 24, 24, 0)}));
    const std::string write = "exiftool -q -overwrite_original -DateTimeOriginal='2021:07:14 09:26:53' '" +
                              path.string() + "'";
    ASSERT_EQ(std::system(write.c_str()), 0);
    std::string expected;
    if (FILE* pipe = ::popen(("exiftool -s3 -DateTimeOriginal '" + path.string() + "'").c_str(), "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, pipe)) expected = line;
        ::pclose(pipe);
    }
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
    ASSERT_EQ(expected, "2021:07:14 09:26:53");

    Image image(W(path).c_str());
    EXPECT_TRUE(image.HasExif());
    ExifMetadata* exif = image.GetExifMetadata();
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(image.GetExifMetadata(), exif);  // built once
    const ExifMetadataItem* date = exif->FindTag(36867);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(date->Bytes())), expected);
    std::unique_ptr<ExifMetadata> copy(image.CopyExifMetadata());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), exif);
}

TEST(CodecDocuments, WrapperAndOpenFromMemory) {
    const fs::path path = MakeFixture(kFixtures[0]);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CDIBPtr picture;
    ASSERT_EQ(PlugIn::OpenFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr, nullptr, picture), 0);
    Image file(W(path).c_str());
    ASSERT_TRUE(file.Decode(ImageLoadOptions()));
    EXPECT_EQ(PixelsOf(picture), PixelsOf(file.GetPageDIB()));
    const uint8_t junk[32] = {};
    EXPECT_EQ(PlugIn::OpenFromMemory(junk, sizeof junk, nullptr, nullptr, picture), kImageNoDecoder);
    EXPECT_TRUE(picture.IsNull());

    CImageWrapper wrapper(&file);
    EXPECT_EQ(wrapper.GetImage(), &file);
    EXPECT_EQ(wrapper.GetWidth(-1), 48);
    EXPECT_EQ(wrapper.GetPageCount(), 1);
    EXPECT_EQ(wrapper.GetPageDIB(-1).GetIdentity(), file.GetPageDIB().GetIdentity());
    CImageWrapper empty(nullptr);
    EXPECT_EQ(empty.GetImage(), nullptr);
    EXPECT_EQ(empty.GetWidth(0), 0);
}

TEST(CodecDocuments, TurnedAndReducedPagesMatchTheOneShotPath) {
    const fs::path turned = Env().dir / "turned.jpg";
    fs::copy_file(MakeFixture(kFixtures[0]), turned, fs::copy_options::overwrite_existing);
    ASSERT_EQ(std::system(("exiftool -q -overwrite_original -n -Orientation=6 '" + turned.string() + "'").c_str()), 0);
    struct Case {
        const char* name;
        int depth, mode;
    } cases[] = {{"turned.jpg", 24, 1}, {"turned.jpg", 8, 3}, {"still.png", 8, 1}, {"still.bmp", 8, 3}};
    for (const Case& c : cases) {
        const fs::path path = Env().dir / c.name;
        if (!fs::exists(path)) MakeFixture(std::string(c.name) == "still.png" ? kFixtures[1] : kFixtures[4]);
        ImageLoadOptions options;
        options.bitsPerPixel = c.depth;
        options.paletteMode = c.mode;
        Image once(W(path).c_str());
        Image stepped(W(path).c_str());
        ASSERT_TRUE(once.Decode(options)) << c.name;
        ASSERT_GE(RunProgressive(stepped, options, 5), 0) << c.name;
        if (std::string(c.name) == "turned.jpg") {
            EXPECT_EQ(once.GetWidth(), 36);  // upright: 48 x 36 turned a quarter
            EXPECT_TRUE(once.IsPageAutoRotated());
        }
        EXPECT_EQ(PixelsOf(stepped.GetPageDIB()), PixelsOf(once.GetPageDIB())) << c.name << " " << c.depth;
    }
}

TEST(CodecDocuments, RawInformationOfADecodeInModeFiveAndOfADevelopRequest) {
    const fs::path path = MakeFixture(kFixtures[6]);
    Image image(W(path).c_str());
    ImageLoadOptions options;
    options.decodeMode = 5;
    ASSERT_TRUE(image.Decode(options)) << image.GetLastError();
    EXPECT_EQ(image.GetDecodeMode(), 5);
    const IDP_RawInfo* raw = image.GetRawInfo();
    EXPECT_EQ(raw->cameraValues[0], image.GetFileHeight());
    EXPECT_EQ(raw->cameraValues[1], image.GetFileWidth());
    EXPECT_NE(raw->texts[0][0], 0);       // the camera's make
    EXPECT_DOUBLE_EQ(raw->doubles[1], 1.0);  // green multiplier
    EXPECT_EQ(raw->values[0], 1);          // start values stay without a develop request
    float factors[4];
    EXPECT_EQ(image.GetDevelopFactors(factors), 0);

    int request = 0;
    ImageLoadOptions develop;
    develop.developInfoRequest = &request;
    Image second(W(path).c_str());
    ASSERT_TRUE(second.Decode(develop));
    EXPECT_TRUE(second.HasDevelopInfo());
    ASSERT_EQ(second.GetDevelopFactors(factors), 1);
    EXPECT_FLOAT_EQ(factors[1], 1.0f);
    EXPECT_EQ(second.GetRawInfo()->values[2], 3);  // matrix rows: one per colour
}

// The document in worker processes, as the program runs it: a probe is one round trip, a page's
// list read alone one, a whole decode two (the open, then the decode with the page's information,
// the turn and the close announced), and each gives what the document in this process gives:
// the EXIF date exiftool wrote, the pixels.
// A small file and picture travel in the worker's messages, a large one in segments: both give
// what the program's own decode gives. A small file's whole decode at its own size is made with
// its open, in one round trip; into a box (whose target needs the page's size) it takes two.
TEST(CodecDocuments, InAWorkerAProbeAListAndADecodeTakeOneOneAndOneOrTwoRoundTripsAndGiveTheSame) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{48, 32}, Size{1600, 1200}}) {
        SCOPED_TRACE(size.width);
        const fs::path path = Env().dir / ("worker-dated-" + std::to_string(size.width) + ".jpg");
        ASSERT_TRUE(Encode(kJPG, path, {TestPicture(size.width, size.height, 24, 0)}));
        ASSERT_EQ(std::system(("exiftool -q -overwrite_original -DateTimeOriginal='2022:03:04 05:06:07' '" + path.string() + "'")
                                  .c_str()),
                  0);
        // The small one fits a message whole, the large one's file and picture do not.
        const bool small = size.width < 100;
        EXPECT_EQ(fs::file_size(path) < plugin_worker::kMaxMessage, small);
        const auto dateOf = [&] {
            Image image(W(path).c_str());
            const ExifMetadata* exif = image.GetExifMetadata();
            const ExifMetadataItem* date = exif ? exif->FindTag(36867) : nullptr;
            return date ? std::string(reinterpret_cast<const char*>(date->Bytes())) : std::string();
        };
        const auto pixelsOf = [&](int box = 0) {
            Image image(W(path).c_str());
            ImageLoadOptions options;
            options.width = options.height = box;
            return image.Decode(options) ? PixelsOf(image.GetPageDIB()) : std::vector<uint8_t>();
        };
        const std::string date = dateOf();
        const std::vector<uint8_t> pixels = pixelsOf();
        const std::vector<uint8_t> boxed = pixelsOf(20);
        ASSERT_EQ(date, "2022:03:04 05:06:07");
        ASSERT_FALSE(pixels.empty());
        ASSERT_FALSE(boxed.empty());
        EXPECT_LT(boxed.size(), pixels.size());
        EXPECT_EQ(pixels.size() < plugin_worker::kMaxMessage, small);

        auto isolated = Env().MakeManager(true, LUMVUE_DOC_PLUGINS, true);
        SetImagePlugInManager(isolated.get());
        // The worker loads the plug-in at its first call.
        EXPECT_TRUE(Image(W(path).c_str()).CanOpen());
        uint64_t before = PlugInWorker::RequestsSent();
        EXPECT_TRUE(Image(W(path).c_str()).CanOpen());
        EXPECT_EQ(PlugInWorker::RequestsSent() - before, 1u);
        before = PlugInWorker::RequestsSent();
        EXPECT_EQ(dateOf(), date);
        EXPECT_EQ(PlugInWorker::RequestsSent() - before, 1u);
        before = PlugInWorker::RequestsSent();
        EXPECT_EQ(pixelsOf(), pixels);
        EXPECT_EQ(PlugInWorker::RequestsSent() - before, small ? 1u : 2u);
        before = PlugInWorker::RequestsSent();
        EXPECT_EQ(pixelsOf(20), boxed);
        EXPECT_EQ(PlugInWorker::RequestsSent() - before, 2u);
        SetImagePlugInManager(Env().manager.get());
    }
}

// Reading every page's information in a worker asks for the second page with the open: a
// single-page file takes the open and the close, a multi-page one reads its further pages after
// them; either way the pages are the program's own reading of the file.
TEST(CodecDocuments, InAWorkerAllPagesAreReadWithTheSecondAskedWithTheOpen) {
    struct Case {
        uint32_t format;
        const char* name;
        int pages;
        uint64_t trips;  // each one fewer than when the open announced nothing (3, 5 and 6)
    };
    const Case cases[] = {{kJPG, "one.jpg", 1, 2}, {kTIFF, "two.tif", 2, 4}, {kTIFF, "three.tif", 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Env().dir / c.name;
        std::vector<CDIBPtr> pictures;
        for (int i = 0; i < c.pages; ++i) pictures.push_back(TestPicture(40 + 8 * i, 30 + 4 * i, 24, i));
        ASSERT_TRUE(Encode(c.format, path, pictures));
        const auto pagesOf = [&] {
            Image image(W(path).c_str());
            std::vector<std::pair<int, int>> sizes;
            if (image.ReadAllPageInfo() != 0) return sizes;
            for (int i = 0; i < image.GetPageCount(); ++i) sizes.emplace_back(image.GetWidth(i), image.GetHeight(i));
            return sizes;
        };
        const std::vector<std::pair<int, int>> direct = pagesOf();
        ASSERT_EQ(direct.size(), size_t(c.pages));
        EXPECT_EQ(direct.back(), std::make_pair(40 + 8 * (c.pages - 1), 30 + 4 * (c.pages - 1)));
        auto isolated = Env().MakeManager(true, LUMVUE_DOC_PLUGINS, true);
        SetImagePlugInManager(isolated.get());
        EXPECT_TRUE(Image(W(path).c_str()).CanOpen());  // the worker loads the plug-in
        const uint64_t before = PlugInWorker::RequestsSent();
        EXPECT_EQ(pagesOf(), direct);
        EXPECT_EQ(PlugInWorker::RequestsSent() - before, c.trips);
        SetImagePlugInManager(Env().manager.get());
    }
    // The first page's list asked with them comes in the same round trips, and the list read
    // afterwards asks the worker nothing more.
    const fs::path dated = Env().dir / "pages-dated.jpg";
    ASSERT_TRUE(Encode(kJPG, dated, {TestPicture(40, 30, 24, 0)}));
    ASSERT_EQ(std::system(("exiftool -q -overwrite_original -DateTimeOriginal='2021:02:03 04:05:06' '" + dated.string() + "'")
                              .c_str()),
              0);
    auto isolated = Env().MakeManager(true, LUMVUE_DOC_PLUGINS, true);
    SetImagePlugInManager(isolated.get());
    EXPECT_TRUE(Image(W(dated).c_str()).CanOpen());
    Image image(W(dated).c_str());
    uint64_t before = PlugInWorker::RequestsSent();
    ASSERT_EQ(image.ReadAllPageInfo(true), 0);
    EXPECT_EQ(PlugInWorker::RequestsSent() - before, 2u);
    EXPECT_EQ(image.GetPageCount(), 1);
    before = PlugInWorker::RequestsSent();
    const ExifMetadata* exif = image.GetExifMetadata(0);
    const ExifMetadataItem* date = exif ? exif->FindTag(36867) : nullptr;
    ASSERT_NE(date, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(date->Bytes()), "2021:02:03 04:05:06");
    EXPECT_EQ(PlugInWorker::RequestsSent() - before, 0u);
    SetImagePlugInManager(Env().manager.get());
}

}  // namespace
}  // namespace CodecTests_cpp
