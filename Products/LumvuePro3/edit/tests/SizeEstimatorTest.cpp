// The file-size estimate through the real codec plug-ins: its answer beside the file actually
// written, the halved copy above six million pixels, a stop in the middle of the encoding that
// leaves the temporary folder as it was, two estimates at once, and a print resize's resolution.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

#include "CommandOutput.h"
#include "Develop/Resample.h"
#include "Edit/CropPageModel.h"
#include "Edit/ResizePageModel.h"
#include "Edit/SizeEstimator.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageSaving/ImageSaver.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Viewer/SavePlan.h"
#include "Win/TextCodec.h"

namespace SizeEstimatorTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTiffTag = 'T' | ('I' << 8) | ('F' << 16) | ('F' << 24);

// Codec plug-ins called in this process; temporary files in a folder of the test's own.
class SizeEstimatorTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/lumvue-estimate-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "hives");
        fs::create_directories(root_ / "temp");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        manager_ = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (root_ / "journal").string();
        manager_->Init(host, 1);
        manager_->SetQuietMode();
        manager_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager_->LoadPlugIns();
        SetImagePlugInManager(manager_);
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete manager_;
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(root_);
    }
    void SetUp() override {
        const char* old = ::getenv("TMPDIR");
        oldTemp_ = old ? old : "";
        ::setenv("TMPDIR", (root_ / "temp").c_str(), 1);
    }
    void TearDown() override {
        if (oldTemp_.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", oldTemp_.c_str(), 1);
    }
    static size_t TempEntries() {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_ / "temp")) ++n;
        return n;
    }

    static inline fs::path root_;
    static inline CPlugInManager* manager_ = nullptr;
    std::string oldTemp_;
};

// A picture a JPEG encoder has work with: noise over a gradient.
CDIBPtr Picture(int w, int h) {
    CDIBPtr dib = testimg::Noise(w, h, 24, 11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = testimg::P24(dib, x, y);
            p[0] = uint8_t((p[0] / 4) + x * 190 / w);
            p[1] = uint8_t((p[1] / 4) + y * 190 / h);
        }
    return dib;
}

struct StopAfter {
    std::atomic<int> calls{0};
    int limit;
    static int Progress(void* self, int, int) {
        auto* s = static_cast<StopAfter*>(self);
        return ++s->calls <= s->limit ? 1 : 0;
    }
};

}  // namespace

TEST_F(SizeEstimatorTest, AJpegEstimateIsCloseToTheFileWritten) {
    const CDIBPtr source = Picture(800, 600);
    const int64_t estimate = EstimateResizedSize(source, kJpegFormatTag, 640, 480, nullptr, nullptr);
    ASSERT_GT(estimate, 0);
    CDIBPtr resized;
    ASSERT_TRUE(RenderResize(source, {640, 480}, 5, 0.5f, 0, nullptr, nullptr, resized));
    const fs::path written = root_ / "written.jpg";
    ASSERT_EQ(EncodeDIB(resized, kJpegFormatTag, nullptr, win::Utf8ToWide(written.string()).c_str(), nullptr, nullptr), 0);
    const double actual = double(fs::file_size(written));
    EXPECT_NEAR(double(estimate), actual, 0.15 * actual);
    EXPECT_EQ(TempEntries(), 0u);
}

// The halved copy is made in memory that is not cleared first (in the program, or in place in the
// request segment of the worker that encodes it): it measures as the resample's own copy does,
// also with padded rows (an odd half width) and from a top-down picture.
TEST_F(SizeEstimatorTest, AboveSixMillionPixelsAHalvedCopyIsMeasuredFourTimes) {
    struct Case {
        int width, height;
        bool topDown;
        bool inWorker;
    };
    const Case cases[] = {{3000, 2500, false, false}, {2998, 2502, false, false}, {3000, 2500, true, false},
                          {3000, 2500, false, true},  {2998, 2502, false, true},  {3000, 2500, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.topDown ? " top-down" : "")
                                        << (c.inWorker ? " in a worker" : " in the program"));
        manager_->SetHandleExceptions(c.inWorker);
        ASSERT_EQ(manager_->GetWorkerPool() != nullptr, c.inWorker);
        CDIBPtr source = Picture(600, 500);
        if (c.topDown) {
            CDIBPtr flipped = GetDIBManager()->CreateDIB(600, -500, 24);
            ASSERT_FALSE(flipped.IsNull());
            for (int y = 0; y < 500; ++y)
                std::memcpy(flipped->GetScanLine(y), source->GetScanLine(y), size_t(600) * 3);
            source = flipped;
        }
        CResampleParams params;
        params.width = c.width / 2;
        params.height = c.height / 2;
        params.method = 0;
        CResample resample;
        const CDIBPtr half = resample.Run(source, params);
        ASSERT_FALSE(half.IsNull());
        const int64_t measured = MeasureEncodedSize(half, kJpegFormatTag, nullptr, nullptr);
        ASSERT_GT(measured, 0);
        EXPECT_EQ(EstimateResizedSize(source, kJpegFormatTag, c.width, c.height, nullptr, nullptr), 4 * measured);
    }
    manager_->SetHandleExceptions(true);
}

TEST_F(SizeEstimatorTest, AnUnknownFormatFallsBackToJpeg) {
    const CDIBPtr image = Picture(120, 80);
    const int64_t jpeg = MeasureEncodedSize(image, kJpegFormatTag, nullptr, nullptr);
    EXPECT_GT(jpeg, 0);
    EXPECT_EQ(MeasureEncodedSize(image, 'Z' | ('Z' << 8) | ('Z' << 16), nullptr, nullptr), jpeg);
    EXPECT_EQ(MeasureEncodedSize(CDIBPtr(), kJpegFormatTag, nullptr, nullptr), -1);
}

// Stops at points of the work in turn (resampling, then the encoder): the answer is -1 and the
// temporary folder holds nothing afterwards. How many reports a whole estimate makes depends on
// the threads' shares of the resampling, so the latest stop is taken from a whole run's count.
TEST_F(SizeEstimatorTest, AStopMidwayLeavesNoTemporaryFile) {
    const CDIBPtr source = Picture(1200, 900);
    StopAfter whole{.limit = std::numeric_limits<int>::max()};
    ASSERT_GT(EstimateResizedSize(source, kTiffTag, 1100, 800, &StopAfter::Progress, &whole), 0);
    for (int limit : {0, 1, 3, whole.calls / 2}) {
        StopAfter stop{.limit = limit};
        EXPECT_EQ(EstimateResizedSize(source, kTiffTag, 1100, 800, &StopAfter::Progress, &stop), -1) << limit;
        EXPECT_EQ(TempEntries(), 0u) << limit;
    }
}

// The worker: a stop returns at once with the work unfinished, and the answer is -1; two
// estimates running at once each answer their own picture's size.
TEST_F(SizeEstimatorTest, EstimatesRunOnWorkersThatStopPromptly) {
    const CDIBPtr big = Picture(3000, 2000);
    CSizeEstimate estimate;
    std::atomic<int64_t> answer{0};
    std::atomic<int> ticks{0};
    estimate.Start(big, kTiffTag, {3000, 2000}, [&](int64_t bytes) { answer = bytes; }, [&] { ++ticks; });
    EXPECT_TRUE(estimate.IsRunning());
    const auto before = std::chrono::steady_clock::now();
    estimate.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_FALSE(estimate.IsRunning());
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(TempEntries(), 0u);

    const CDIBPtr a = Picture(400, 300), b = Picture(200, 150);
    const int64_t expectA = EstimateResizedSize(a, kJpegFormatTag, 400, 300, nullptr, nullptr);
    const int64_t expectB = EstimateResizedSize(b, kJpegFormatTag, 200, 150, nullptr, nullptr);
    std::mutex mutex;
    std::condition_variable finished;
    int64_t gotA = 0, gotB = 0;
    CSizeEstimate first, second;
    const auto keep = [&](int64_t& into) {
        return [&](int64_t bytes) {
            std::lock_guard lock(mutex);
            into = bytes;
            finished.notify_all();
        };
    };
    first.Start(a, kJpegFormatTag, {400, 300}, keep(gotA));
    second.Start(b, kJpegFormatTag, {200, 150}, keep(gotB));
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return gotA != 0 && gotB != 0; });
    }
    first.Stop();
    second.Stop();
    EXPECT_EQ(gotA, expectA);
    EXPECT_EQ(gotB, expectB);
    EXPECT_NE(expectA, expectB);
}

// A resize in print mode at 300 ppi carries 11811 pixels a metre in the result's header, which
// the viewer's save writes as the EXIF resolution.
TEST_F(SizeEstimatorTest, APrintResizeCarriesItsResolution) {
    const CDIBPtr source = Picture(1200, 900);
    ResizeModel model;
    model.Start(1200, 900, {5000, 5000});
    model.SetMode(kResizePrint);
    model.Edit(ResizeField::PrintWidth, L"2.00");
    CDIBPtr resized;
    ASSERT_TRUE(RenderResize(source, model.TargetSize(), 5, 0.5f, model.Resolution(), nullptr, nullptr, resized));
    EXPECT_EQ(resized->GetWidth(), 600);
    EXPECT_EQ(resized->GetHeight(), 450);
    EXPECT_EQ(testimg::H(resized)->biXPelsPerMeter, 11811);
    EXPECT_EQ(testimg::H(resized)->biYPelsPerMeter, 11811);
}

// The print resolution the crop and resize pages put into their result's header reaches the
// file as the viewer's save writes it (its resolution tags over the metadata of a picture decoded
// at 72 dpi, the saver, the encoder plug-ins), read back by exiftool: a 300 x 200 picture cropped
// in inches at 240 dpi, and a print resize of 300 x 240 to half an inch at 300 ppi, each as JPEG
// and TIFF. A JPEG's JFIF density says the same as its EXIF tags.
TEST_F(SizeEstimatorTest, TheCropsAndThePrintResizesResolutionReachTheSavedFile) {
    CDIBPtr cropped;
    ASSERT_TRUE(CutCrop(Picture(300, 200), {30, 40, 270, 160}, kCropInches, 240, cropped));
    ResizeModel model;
    // A proportion whose print height is whole hundredths of an inch (the page keeps two places).
    model.Start(300, 240, {5000, 5000});
    model.SetMode(kResizePrint);
    model.Edit(ResizeField::PrintWidth, L"0.50");
    ASSERT_EQ(model.Resolution(), 300);
    CDIBPtr resized;
    ASSERT_TRUE(RenderResize(Picture(300, 240), model.TargetSize(), 5, 0.5f, model.Resolution(), nullptr, nullptr, resized));
    const struct {
        const char* name;
        CDIBPtr picture;
        uint32_t format;
        const char* size;
        int dpi;
    } rows[] = {
        {"crop.jpg", cropped, kJpegFormatTag, "240x120", 240},
        {"crop.tif", cropped, kTiffTag, "240x120", 240},
        {"resize.jpg", resized, kJpegFormatTag, "150x120", 300},
        {"resize.tif", resized, kTiffTag, "150x120", 300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = root_ / row.name;
        const std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>> metadata(new CMetadataList);
        const md::ResolutionRecord decoded{12, 72, 72};
        auto* old = new CImageResolutionMetadata(md::kResolution, &decoded);
        metadata->AddItem(old);
        old->Release();
        SetResolutionTags(*metadata, row.picture->GetBitmapInfo());
        IEP_PageW page{};
        page.flags = IEP_PAGE_METADATA;
        page.metadata = metadata.get();
        page.header = row.picture->GetBitmapInfo();
        page.bits = row.picture->GetBits();
        page.pixelFormat = row.picture->GetPixelFormat();
        CImageSaver saver;
        ASSERT_EQ(saver.Open(row.format, win::Utf8ToWide(path.string()).c_str()), 0);
        ASSERT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
        const std::string json = CommandOutput("exiftool -j -G -EXIF:XResolution -EXIF:YResolution -EXIF:ResolutionUnit "
                                               "-JFIF:all -Composite:ImageSize '" + path.string() + "'");
        const std::string dpi = std::to_string(row.dpi);
        const bool jpeg = row.format == kJpegFormatTag;
        for (const char* group : {"EXIF", "JFIF"}) {
            if (group == std::string("JFIF") && !jpeg) continue;
            const std::string g = "\"" + std::string(group) + ":";
            EXPECT_NE(json.find(g + "XResolution\": " + dpi + ","), std::string::npos) << json;
            EXPECT_NE(json.find(g + "YResolution\": " + dpi + ","), std::string::npos) << json;
            EXPECT_NE(json.find(g + "ResolutionUnit\": \"inches\""), std::string::npos) << json;
        }
        EXPECT_NE(json.find("\"Composite:ImageSize\": \"" + std::string(row.size) + "\""), std::string::npos) << json;
    }
}

}  // namespace
}  // namespace SizeEstimatorTest_cpp
