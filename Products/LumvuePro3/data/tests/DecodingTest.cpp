// Items decoded through the standard image plug-in: thumbnails in the fast mode with the EXIF
// thumbnail (against what exiftool extracts), the full decode it falls back to, folder pictures,
// the cancel of a stepped decode, and developed versions handed to the developed-versions store.
#include <gtest/gtest.h>

#ifdef LUMVUE_CODEC_PLUGINS

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "../../../../Common/Foundation/tests/ToolOutput.h"
#include "CodecPlugIns.h"
#include "DngWriter.h"
#include "Data/Asset.h"
#include "Data/BrowseScanTask.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DataManagerHooks.h"
#include "Data/ImageCache.h"
#include "Data/ImageProxyUtil.h"
#include "Data/Originals.h"
#include "Data/Asset.h"
#include "Data/Thumbnails.h"
#include "FakeCatalog.h"
#include "ImageDocument/DevelopProcessing.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/DIBManager.h"
#include "Metadata/MetadataKinds.h"
#include "PlugIns/PlugInManager.h"
#include "SchemeCatalog.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "TestVolumes.h"

namespace DecodingTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct Colour {
    int r, g, b;
};

bool Near(const CDIBPtr& picture, int x, int y, Colour c, int tolerance = 12) {
    uint8_t bgr[3];
    picture->GetPixelRGB(x, y, bgr);
    return std::abs(bgr[2] - c.r) <= tolerance && std::abs(bgr[1] - c.g) <= tolerance &&
           std::abs(bgr[0] - c.b) <= tolerance;
}

std::string Hex(Colour c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

constexpr Colour kMain{64, 96, 192}, kThumb{32, 160, 64}, kTop{0xFF, 0xFB, 0x9E}, kBottom{0xFA, 0xD0, 0x66};

class Decoding : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char templ[] = "/tmp/lumvue-thumbs-XXXXXX";
        dir_ = mkdtemp(templ);
        fs::create_directories(dir_ / "hives");
        globals_ = new SuitePlugIns(dir_ / "hives");
        auto plugIns = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir_ / "journal").string();
        plugIns->Init(host, 1);
        plugIns->SetQuietMode();
        plugIns->AddPlugInFolder(std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring().c_str());
        plugIns->LoadPlugIns();
        plugIns_ = globals_->Install(std::move(plugIns));
    }
    static void TearDownTestSuite() {
        delete globals_;
        plugIns_ = nullptr;
        fs::remove_all(dir_);
    }

    void SetUp() override {
        folder_ = dir_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_);
        manager_.SetImageTest([](const std::wstring& name) {
            return plugIns_->GetFormatByPath(name.c_str()) != PI_FORMAT_UNKNOWN;
        });
        task_ = CBrowseScanTask::Create(&manager_, nullptr, CBrowseScanTask::kReportNone, nullptr);
        task_->SetDeliver(true, false);  // as the manager's scans for a view
        CScanParam scan;
        scan.thumbWidth = 160;
        scan.thumbHeight = 120;
        scan.thumbnailsShown = 1;
        scan.thumbnailsForFolders = 1;
        scan.useEmbeddedThumbnails = 1;
        scan.imageCache = &cache_;
        param_ = std::make_unique<CScanThreadParam>(scan, task_, &manager_);
    }

    // A JPEG of one colour; with a thumbnail size, exiftool gives it an EXIF thumbnail of another.
    fs::path MakeJpeg(const std::string& name, int width, int height, Colour colour, int thumbWidth = 0,
                      int thumbHeight = 0) {
        const fs::path path = folder_ / name;
        ToolOutput("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:'" + Hex(colour) +
                   "' '" + path.string() + "'");
        if (thumbWidth) {
            const fs::path thumb = folder_ / ("thumb-" + name);
            ToolOutput("convert -size " + std::to_string(thumbWidth) + "x" + std::to_string(thumbHeight) + " xc:'" +
                       Hex(kThumb) + "' '" + thumb.string() + "'");
            ToolOutput("exiftool -q -overwrite_original -Orientation#=1 '-ThumbnailImage<=" + thumb.string() + "' '" +
                       path.string() + "'");
        }
        return path;
    }
    DirEntryRefCountPtr Item(const fs::path& path) { return manager_.GetDirEntry(win::Utf8ToWide(path.string())); }
    CDIBPtr Cached(const DirEntryRefCountPtr& item) {
        CDIBPtr picture;
        cache_.Lookup(item, 160, 120, picture, true);
        return picture;
    }

    static inline fs::path dir_;
    static inline SuitePlugIns* globals_ = nullptr;
    static inline CPlugInManager* plugIns_ = nullptr;
    fs::path folder_;
    CDataManager manager_;
    CImageCache cache_{&manager_, uint64_t(1) << 30};
    std::shared_ptr<CBrowseScanTask> task_;
    std::unique_ptr<CScanThreadParam> param_;
};

TEST_F(Decoding, FastModeTakesTheExifThumbnailAsExifToolExtractsIt) {
    const fs::path file = MakeJpeg("camera.jpg", 1600, 1200, kMain, 160, 120);
    const DirEntryRefCountPtr item = Item(file);
    ASSERT_TRUE(item);
    EXPECT_EQ(FirstThumbnail(*param_, item, true), 1) << "the embedded thumbnail is refined later";
    const CDIBPtr picture = Cached(item);
    ASSERT_FALSE(picture.IsNull());

    // Pixel for pixel what djpeg decodes of the stream exiftool extracts.
    const fs::path extracted = folder_ / "extracted.jpg", ppm = folder_ / "extracted.ppm";
    ToolOutput("exiftool -b -ThumbnailImage '" + file.string() + "' > '" + extracted.string() + "'");
    ToolOutput("djpeg -dct int -outfile '" + ppm.string() + "' '" + extracted.string() + "'");
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(picture->GetWidth(), width);
    ASSERT_EQ(picture->GetHeight(), height);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t bgr[3];
            picture->GetPixelRGB(x, y, bgr);
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            differing += bgr[2] != p[0] || bgr[1] != p[1] || bgr[0] != p[2];
        }
    }
    EXPECT_EQ(differing, 0);

    // A turned picture's thumbnail is turned as the picture is (160 x 120 stored, upright 120 x 160).
    const fs::path turned = MakeJpeg("turned.jpg", 1600, 1200, kMain, 160, 120);
    ToolOutput("exiftool -q -overwrite_original -Orientation#=6 '" + turned.string() + "'");
    const DirEntryRefCountPtr upright = Item(turned);
    EXPECT_EQ(FirstThumbnail(*param_, upright, true), 1);
    const CDIBPtr uprightPicture = Cached(upright);
    ASSERT_FALSE(uprightPicture.IsNull());
    EXPECT_EQ(uprightPicture->GetWidth(), 90);
    EXPECT_EQ(uprightPicture->GetHeight(), 120);
    EXPECT_TRUE(Near(uprightPicture, 45, 60, kThumb));

    // The high-quality pass decodes the picture itself.
    EXPECT_TRUE(MakeHighQualityThumbnail(*param_, item, true));
    const CDIBPtr refined = Cached(item);
    ASSERT_FALSE(refined.IsNull());
    EXPECT_TRUE(Near(refined, 80, 60, kMain));
}

TEST_F(Decoding, ASmallFastResultIsDecodedAgainInFull) {
    struct Case {
        const char* what;
        int thumbWidth, thumbHeight;  // 0: no EXIF thumbnail
        bool useEmbedded;
        Colour expected;
        int32_t flag;
    } cases[] = {
        {"thumbnail as large as the cell", 160, 120, true, kThumb, 1},
        {"thumbnail smaller both ways", 80, 60, true, kMain, 0},
        {"embedded thumbnails off", 160, 120, false, kMain, 0},
        {"no thumbnail", 0, 0, true, kMain, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        param_->useEmbeddedThumbnails = c.useEmbedded;
        const DirEntryRefCountPtr item =
            Item(MakeJpeg("p" + std::to_string(n++) + ".jpg", 800, 600, kMain, c.thumbWidth, c.thumbHeight));
        ASSERT_TRUE(item) << c.what;
        EXPECT_EQ(FirstThumbnail(*param_, item, true), c.flag) << c.what;
        const CDIBPtr picture = Cached(item);
        ASSERT_FALSE(picture.IsNull()) << c.what;
        EXPECT_EQ(picture->GetWidth(), 160) << c.what;
        EXPECT_TRUE(Near(picture, picture->GetWidth() / 2, picture->GetHeight() / 2, c.expected)) << c.what;
    }
}

// Where the scan refines embedded thumbnails and the file is at most eight times the cell each
// way, or the item lies past the scan's read-ahead (no one sees its first picture before the
// refinement), the first step decodes the file in full at once: the picture the refinement would
// give, pixel for pixel, and nothing left to refine. A larger file in view, or a scan that does
// not refine, takes the embedded thumbnail first.
TEST_F(Decoding, ACheapFileIsDecodedOnceWhereTheScanRefines) {
    struct Case {
        const char* what;
        int width, height;
        bool refining;
        bool embedded;  // the first picture is the EXIF thumbnail, refined later
        bool visible = true;
    } cases[] = {
        {"four times the cell, refining", 640, 480, true, false},
        {"eight times the cell, refining", 1280, 960, true, false},
        {"ten times the cell, refining", 1600, 1200, true, true},
        {"ten times the cell, refining, past the read-ahead", 1600, 1200, true, false, false},
        {"ten times the cell, not refining, past the read-ahead", 1600, 1200, false, true, false},
        {"four times the cell, not refining", 640, 480, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        manager_.SetHighQualityThumbnails(c.refining);
        task_ = CBrowseScanTask::Create(&manager_, nullptr, CBrowseScanTask::kReportByID, nullptr);
        task_->SetDeliver(true, false);
        param_->task = task_;
        // A gradient, so that the comparison below sees the scaling, with a plain EXIF thumbnail.
        const fs::path file = folder_ / ("once" + std::to_string(n++) + ".jpg"), thumb = folder_ / "once-thumb.jpg";
        ToolOutput("convert -size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                   " gradient:'#3060c0'-'#e0a040' '" + file.string() + "'");
        ToolOutput("convert -size 160x120 xc:'" + Hex(kThumb) + "' '" + thumb.string() + "'");
        ToolOutput("exiftool -q -overwrite_original '-ThumbnailImage<=" + thumb.string() + "' '" + file.string() + "'");
        const DirEntryRefCountPtr item = Item(file);
        ASSERT_TRUE(item) << c.what;
        EXPECT_EQ(FirstThumbnail(*param_, item, c.visible), c.embedded ? 1 : 0) << c.what;
        const CDIBPtr first = Cached(item);
        ASSERT_FALSE(first.IsNull()) << c.what;
        EXPECT_EQ(Near(first, first->GetWidth() / 2, first->GetHeight() / 2, kThumb), c.embedded) << c.what;
        if (c.embedded) continue;
        ASSERT_TRUE(MakeHighQualityThumbnail(*param_, item, true)) << c.what;
        const CDIBPtr refined = Cached(item);
        ASSERT_FALSE(refined.IsNull()) << c.what;
        ASSERT_NE(refined.Get(), first.Get()) << c.what;
        ASSERT_EQ(refined->GetWidth(), first->GetWidth()) << c.what;
        ASSERT_EQ(refined->GetHeight(), first->GetHeight()) << c.what;
        int differing = 0;
        for (int y = 0; y < first->GetHeight(); ++y)
            for (int x = 0; x < first->GetWidth(); ++x) {
                uint8_t a[3], b[3];
                first->GetPixelRGB(x, y, a);
                refined->GetPixelRGB(x, y, b);
                differing += std::memcmp(a, b, 3) != 0;
            }
        EXPECT_EQ(differing, 0) << c.what << ": the picture the refinement gives";
    }
}

TEST_F(Decoding, FolderPictures) {
    // Ten images: the first four in a 2 x 2 grid over the gradient, W - 6 by 0.75 W - 13.
    const fs::path full = folder_ / "full";
    fs::create_directories(full);
    const Colour colours[] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {200, 200, 30}};
    for (int i = 0; i < 10; ++i) {
        const fs::path path = full / ("img" + std::to_string(i) + ".jpg");
        ToolOutput("convert -size 200x150 xc:'" + Hex(colours[i % 4]) + "' '" + path.string() + "'");
    }
    CDIBPtr picture = MakeFolderPicture(*param_, Item(full));
    ASSERT_FALSE(picture.IsNull());
    EXPECT_EQ(picture->GetWidth(), 154);
    EXPECT_EQ(picture->GetHeight(), 107);
    const int cellWidth = (154 - 4) / 2, cellHeight = (107 - 4) / 2;
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        const int x = (i % 2) * (cellWidth + 4) + cellWidth / 2, y = (i / 2) * (cellHeight + 4) + cellHeight / 2;
        for (const Colour& c : colours) seen += Near(picture, x, y, c);  // in listing order
    }
    EXPECT_EQ(seen, 4) << "each cell shows one of the images";
    EXPECT_TRUE(Near(picture, cellWidth + 2, cellHeight / 2, Colour{0xFD, 0xE6, 0x82}, 40)) << "the gap shows the gradient";

    // No images: the bare gradient, from near the top colour to the bottom one.
    const fs::path empty = folder_ / "empty";
    fs::create_directories(empty / "child");
    picture = MakeFolderPicture(*param_, Item(empty));
    ASSERT_FALSE(picture.IsNull());
    EXPECT_TRUE(Near(picture, 10, 0, kTop, 4));
    EXPECT_TRUE(Near(picture, 10, picture->GetHeight() - 1, kBottom, 4));

    // Cells narrower than the insets still give a picture of at least one pixel.
    for (int width : {1, 6, 17}) {
        param_->thumbWidth = width;
        picture = MakeFolderPicture(*param_, Item(full));
        ASSERT_FALSE(picture.IsNull()) << width;
        EXPECT_GE(picture->GetWidth(), 1);
        EXPECT_GE(picture->GetHeight(), 1);
    }
}

TEST_F(Decoding, ACancelledTiffDecodeStopsAfterOneStep) {
    const fs::path tiff = folder_ / "tall.tif";
    ToolOutput("convert -size 64x3000 xc:'#808080' -compress none '" + tiff.string() + "'");
    Image image(win::Utf8ToWide(tiff.string()).c_str());
    ASSERT_EQ(image.GetFormatID(), kTiffFormatID);
    task_->Cancel();
    EXPECT_FALSE(DecodeThumbnail(image, *param_, 0, 0, kDecodeFull));
    EXPECT_FALSE(image.IsPageDecoded());

    // A task that goes on decodes the whole file in steps.
    const auto running = CBrowseScanTask::Create(&manager_, nullptr, CBrowseScanTask::kReportNone, nullptr);
    CScanThreadParam param(*param_, running, &manager_);
    Image again(win::Utf8ToWide(tiff.string()).c_str());
    EXPECT_TRUE(DecodeThumbnail(again, param, 0, 0, kDecodeFull));
    EXPECT_EQ(again.GetHeight(), 3000);
}

TEST_F(Decoding, FileDataRefresh) {
    const fs::path file = folder_ / "data.bin";
    std::ofstream(file) << "12345";
    const DirEntryRefCountPtr item = Item(file);
    ASSERT_TRUE(item);
    std::ofstream(file, std::ios::app) << "678";
    FindData data;
    ASSERT_TRUE(RefreshFileData(item, data));
    EXPECT_EQ(data.size, 8u);
    EXPECT_EQ(data.name, L"data.bin");
    fs::remove(file);
    data.size = 99;
    EXPECT_FALSE(RefreshFileData(item, data)) << "a file that is gone keeps what was read before";
    EXPECT_EQ(data.size, 99u);
    EXPECT_EQ(FirstThumbnail(*param_, item, true), 0) << "and is still handled";
}

// The image columns of every record the assets write.
struct ImageColumnsCatalog : FakeCatalog {
    struct Columns {
        std::wstring path;
        uint32_t changed1 = 0, changed2 = 0;
        int64_t type = 0;
        int32_t width = 0, height = 0, depth = 0, pages = 0, attributes = 0;
        DBTriState rotated = kDBNo;
    };
    int32_t WriteAsset(CDBAssetRec& r, bool) override {
        written.push_back({r.FullPath, r.ChangedMask[0], r.ChangedMask[1], r.ImageType, r.Width, r.Height,
                           r.BitsPerPixel, r.PageCount, r.Attributes, r.ThumbnailRotated});
        return kCatalogCreated;
    }
    std::vector<Columns> written;
};

// The thumbnail step keeps in the item's record what the decode read of the file (its size upright
// and its depth, pages, attributes, whether the decoder turns the picture upright), checked against
// ImageMagick's reading of the same files; a file that is no picture keeps nothing of the kind.
TEST_F(Decoding, TheThumbnailStepKeepsWhatTheDecodeRead) {
    ImageColumnsCatalog catalog;
    CDataManager manager(&catalog);
    IdentifiedVolume volume(manager);
    manager.SetImageTest([](const std::wstring& name) {
        return plugIns_->GetFormatByPath(name.c_str()) != PI_FORMAT_UNKNOWN;
    });
    const std::shared_ptr<CVirtualFolder> catalogued = manager.MakeFolderObject(win::Utf8ToWide(folder_.string()));
    catalogued->SetExcludedCache(false);
    const fs::path turned = MakeJpeg("turned.jpg", 1600, 1200, kMain, 160, 120);
    ToolOutput("exiftool -q -overwrite_original -Orientation#=6 '" + turned.string() + "'");
    const fs::path upright = MakeJpeg("upright.jpg", 640, 480, kMain);
    const fs::path grey = folder_ / "grey.png", pages = folder_ / "pages.tif";
    ToolOutput("convert -size 300x200 gradient:black-white -colorspace Gray -depth 8 '" + grey.string() + "'");
    ToolOutput("convert -size 120x90 xc:red xc:green xc:blue -depth 8 '" + pages.string() + "'");
    const fs::path broken = folder_ / "broken.jpg";
    std::ofstream(broken) << "not a picture";

    const std::shared_ptr<CBrowseScanTask> task =
        CBrowseScanTask::Create(&manager, nullptr, CBrowseScanTask::kReportNone, nullptr);
    CScanParam scan;
    scan.thumbWidth = 160;
    scan.thumbHeight = 120;
    scan.thumbnailsShown = 1;
    scan.useEmbeddedThumbnails = 1;
    CScanThreadParam param(scan, task, &manager);
    struct Case {
        fs::path file;
        bool rotated;  // the decoder turns its pages upright by their EXIF orientation
        int depth;
        bool multiPage;
    } cases[] = {
        {turned, true, 24, false}, {upright, true, 24, false}, {grey, false, 8, false}, {pages, true, 24, true}};
    for (const Case& c : cases) {
        catalog.written.clear();
        uint32_t flag = 0;
        const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(c.file.string()));
        ASSERT_TRUE(MakeThumbnail(param, item, ThumbnailSwitches{.write = true}, flag)) << c.file;
        ASSERT_EQ(catalog.written.size(), 1u) << c.file;
        const ImageColumnsCatalog::Columns& w = catalog.written.front();
        const uint32_t image = AssetMask1::ImageType | AssetMask1::Width | AssetMask1::Height |
                               AssetMask1::BitsPerPixel | AssetMask1::PageCount | AssetMask1::Attributes;
        EXPECT_EQ(w.changed1 & image, image) << c.file;
        EXPECT_TRUE(w.changed2 & AssetMask2::ThumbnailRotated) << c.file;
        const std::string first = "'" + c.file.string() + "[0]'";
        EXPECT_EQ(std::to_string(w.width) + "x" + std::to_string(w.height),
                  ToolOutput("convert " + first + " -auto-orient -format '%wx%h' info:"))
            << c.file << ": the file's size upright, not the thumbnail's";
        EXPECT_EQ(w.pages, std::stoi(ToolOutput("identify '" + c.file.string() + "' | wc -l"))) << c.file;
        EXPECT_EQ(w.depth, c.depth) << c.file;
        EXPECT_EQ((w.attributes & IDP_IMAGE_MULTIPAGE) != 0, c.multiPage) << c.file;
        EXPECT_EQ(w.rotated, c.rotated ? kDBYes : kDBNo) << c.file;
        EXPECT_EQ(w.type, 0) << c.file << ": a type the catalog's list lacks is none";
    }
    catalog.written.clear();
    uint32_t flag = 0;
    const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(broken.string()));
    EXPECT_FALSE(MakeThumbnail(param, item, ThumbnailSwitches{.write = true}, flag));
    ASSERT_EQ(catalog.written.size(), 1u) << "the scan still completes and writes";
    EXPECT_EQ(catalog.written.front().changed1 & AssetMask1::Width, 0u);
}

// A developed-versions store that records what it is asked and given.
class FakeDevelopedStore : public CDevelopedStore {
public:
    bool editable = true;
    std::wstring settings = L"<develop exposure=\"0.5\"/>", original, parameters = L"rpp";
    bool saveAnswer = true;
    int scaledSaves = 0, saves = 0, refreshes = 0;
    int32_t values[4] = {};
    int savedWidth = 0, savedBits = 0;

    bool IsEditableFormat(const DirEntryRefCountPtr&) override { return editable; }
    std::wstring GetDevelopSettings(const DirEntryRefCountPtr&) override { return settings; }
    std::wstring GetOriginalPath(const DirEntryRefCountPtr&) override { return original; }
    std::wstring GetProcessingParameters(const DirEntryRefCountPtr&) override { return parameters; }
    bool SaveScaled(const CDIBPtr& picture, const std::wstring&, const DirEntryRefCountPtr&, int32_t width,
                    int32_t value4, int32_t value3, int32_t value2, int32_t flag) override {
        ++scaledSaves;
        values[0] = width, values[1] = value4, values[2] = value3, values[3] = value2;
        savedWidth = picture->GetWidth();
        return saveAnswer && flag == 1;
    }
    bool Save(const DirEntryRefCountPtr&, const CDIBPtr& picture, int32_t flag) override {
        ++saves;
        savedWidth = picture->GetWidth();
        savedBits = picture->GetBitCount();
        return saveAnswer && flag == 1;
    }
    void Refresh(const DirEntryRefCountPtr&) override { ++refreshes; }
};

int g_announced = 0;

TEST_F(Decoding, DevelopedRoutesOfARawFile) {
    manager_.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".cr2"); });
    // Catalogued, as a catalog would say (the folder object lives while it is held).
    const std::shared_ptr<CVirtualFolder> catalogued = manager_.MakeFolderObject(win::Utf8ToWide(folder_.string()));
    catalogued->SetExcludedCache(false);
    const fs::path file = MakeJpeg("raw.jpg", 1600, 1200, kMain);
    fs::rename(file, folder_ / "IMG_0001.cr2");  // a JPEG under a RAW name: the decoder goes by content
    const DirEntryRefCountPtr item = Item(folder_ / "IMG_0001.cr2");
    ASSERT_TRUE(item);
    param_->catalogOption = 1;
    EXPECT_TRUE(IsDevelopedRaw(*param_, item));
    param_->catalogOption = 0;
    EXPECT_FALSE(IsDevelopedRaw(*param_, item)) << "only with the catalog option";

    // Without a developed version: the file decoded whole, fitted into the cell.
    EXPECT_FALSE(DevelopedThumbnail(*param_, item, true));
    ASSERT_TRUE(FirstRefreshThumbnail(*param_, item, true));
    CDIBPtr picture = Cached(item);
    ASSERT_FALSE(picture.IsNull());
    EXPECT_EQ(picture->GetWidth(), 160);
    EXPECT_EQ(picture->GetHeight(), 120);
    EXPECT_TRUE(Near(picture, 80, 60, kMain));

    // With one: its picture in a square of the largest display size, its time the RAW date.
    const Colour developedColour{200, 40, 40};
    const fs::path other = MakeJpeg("developed.jpg", 800, 400, developedColour);
    Image source(win::Utf8ToWide(other.string()).c_str());
    ASSERT_TRUE(source.Decode(ImageLoadOptions()));
    ASSERT_TRUE(CDevelopedController(&manager_).SaveDevelopedVersion(item, source.GetPageDIB(), false, nullptr));
    // The save asked for the folder's root: a volume without identity (the test's tmpfs) is not
    // catalogued, which excluded the folder again.
    catalogued->SetExcludedCache(false);
    cache_.Remove(item);
    ASSERT_TRUE(DevelopedThumbnail(*param_, item, true));
    CDIBPtr developed;
    cache_.Lookup(item, 320, 320, developed, true);
    ASSERT_FALSE(developed.IsNull());
    EXPECT_EQ(developed->GetWidth(), 320);
    EXPECT_EQ(developed->GetHeight(), 160);
    EXPECT_TRUE(Near(developed, 160, 80, developedColour));
    CDBTimestamp rawDate;
    ASSERT_TRUE(item->GetAsset()->GetRawDate(rawDate, 3));
    EXPECT_FALSE(rawDate.IsEmpty());
}

// The item scan shows a file's developed version in its place where the file has a current one:
// a file the program does not write by having it; one it writes only once its original was kept.
TEST_F(Decoding, TheItemScanShowsTheDevelopedVersion) {
    manager_.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".cr2"); });
    const std::shared_ptr<CVirtualFolder> catalogued = manager_.MakeFolderObject(win::Utf8ToWide(folder_.string()));
    catalogued->SetExcludedCache(false);
    fs::rename(MakeJpeg("raw.jpg", 1600, 1200, kMain), folder_ / "IMG_0002.cr2");
    const DirEntryRefCountPtr raw = Item(folder_ / "IMG_0002.cr2");
    const DirEntryRefCountPtr jpeg = Item(MakeJpeg("photo.jpg", 1600, 1200, kMain));
    ASSERT_TRUE(raw && jpeg);
    for (const DirEntryRefCountPtr& item : {raw, jpeg}) EXPECT_FALSE(UsesDevelopedImage(item, true)) << "none developed";

    const Colour developedColour{200, 40, 40};
    Image source(win::Utf8ToWide(MakeJpeg("developed.jpg", 800, 400, developedColour).string()).c_str());
    ASSERT_TRUE(source.Decode(ImageLoadOptions()));
    for (const DirEntryRefCountPtr& item : {raw, jpeg})
        ASSERT_TRUE(CDevelopedController(&manager_).SaveDevelopedVersion(item, source.GetPageDIB(), false, nullptr));
    catalogued->SetExcludedCache(false);  // the save asked for the test volume's root, which has no identity
    EXPECT_TRUE(UsesDevelopedImage(raw, true));
    EXPECT_FALSE(UsesDevelopedImage(jpeg, true)) << "an editable file without its original";
    fs::create_directories(fs::path(COriginalsController::GetOriginalsFolderPath(jpeg->GetPath())));
    fs::copy_file(folder_ / "photo.jpg", fs::path(COriginalsController::GetOriginalPath(jpeg->GetPath())));
    EXPECT_TRUE(UsesDevelopedImage(jpeg, true)) << "its original kept";

    ASSERT_EQ(task_->GetScanKind(), 0);
    for (const DirEntryRefCountPtr& item : {raw, jpeg}) {
        FirstThumbnail(*param_, item, true);
        const CDIBPtr picture = Cached(item);
        ASSERT_FALSE(picture.IsNull());
        EXPECT_EQ(picture->GetWidth(), 160);
        EXPECT_EQ(picture->GetHeight(), 80) << "the developed version's shape, not the file's";
        EXPECT_TRUE(Near(picture, 80, 40, developedColour));
    }
}

// An item whose metadata reset throws, as an import that breaks off part-way does.
class FailingImportEntry : public CDirEntry {
public:
    using CDirEntry::CDirEntry;
    void ForgetMetadataValues() override { throw std::runtime_error("import broke off"); }
};

TEST_F(Decoding, AFailedImportKeepsItsResultOutOfTheCache) {
    const fs::path file = MakeJpeg("a.jpg", 640, 480, kMain);
    param_->importExifMetadata = 1;
    const DirEntryRefCountPtr sound = Item(file);
    const DirEntryRefCountPtr failing(
        new FailingImportEntry(win::Utf8ToWide(file.string()), sound->GetFindData(), &manager_));
    uint32_t flag = 0;
    EXPECT_TRUE(MakeThumbnail(*param_, sound, ThumbnailSwitches{}, flag));
    EXPECT_FALSE(Cached(sound).IsNull());
    EXPECT_FALSE(MakeThumbnail(*param_, failing, ThumbnailSwitches{}, flag));
    EXPECT_TRUE(Cached(failing).IsNull());
    EXPECT_EQ(cache_.GetCount(), 1);
}

// An unavailable item is decoded for the largest display size; the catalog keeps that picture
// and the one fitted into the cell, which the cache holds.
TEST_F(Decoding, UnavailableItemsAreDecodedForTheLargestDisplaySize) {
    struct KnownAssets : FakeCatalog {
        int32_t LoadAsset(const std::wstring&, uint32_t, uint32_t, CDBAssetRec& record) override {
            record.AssetID = 7;
            return kCatalogCreated;
        }
    } catalog;
    CDataManager offline(&catalog, {}, 1);
    IdentifiedVolume volume(offline);
    offline.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    const std::shared_ptr<CVirtualFolder> catalogued = offline.MakeFolderObject(win::Utf8ToWide(folder_.string()));
    catalogued->SetExcludedCache(false);
    CImageCache cache(&offline, uint64_t(1) << 30);
    CScanParam scan;
    scan.thumbWidth = 160;
    scan.thumbHeight = 120;
    scan.maxDisplayThumbSize = 320;
    scan.thumbnailsShown = 1;
    scan.imageCache = &cache;
    const std::shared_ptr<CBrowseScanTask> task =
        CBrowseScanTask::Create(&offline, nullptr, CBrowseScanTask::kReportNone, nullptr);
    task->SetDeliver(true, false);
    CScanThreadParam param(scan, task, &offline);
    const DirEntryRefCountPtr item = offline.GetDirEntry(win::Utf8ToWide(MakeJpeg("b.jpg", 1600, 1200, kMain).string()));
    ASSERT_TRUE(item && item->IsUnavailable());
    uint32_t flag = 0;
    ASSERT_TRUE(MakeThumbnail(param, item, ThumbnailSwitches{}, flag));
    CDIBPtr cached;
    ASSERT_TRUE(cache.Lookup(item, 160, 120, cached, true));
    EXPECT_EQ(cached->GetWidth(), 160);
    EXPECT_EQ(cached->GetHeight(), 120);
    std::map<int32_t, std::pair<int32_t, int32_t>> sizes;  // by kind: 1 small, 2 large
    for (const auto& [id, record] : catalog.thumbnails)
        if (record.AssetID == 7) sizes[record.ThumbDefnID] = {record.Width, record.Height};
    EXPECT_EQ(sizes[1], std::make_pair(160, 120));
    EXPECT_EQ(sizes[2], std::make_pair(320, 240));
}

// A catalog that knows every asset as `assetID` (0: none) and, with `vouch`, records that the
// asset's developed file at `developedPath` is current.
struct ScanCatalog : FakeCatalog {
    int32_t LoadAsset(const std::wstring&, uint32_t, uint32_t, CDBAssetRec& record) override {
        record.AssetID = assetID;
        struct stat st {};
        if (vouch && ::stat(win::WideToUtf8(developedPath).c_str(), &st) == 0) {
            record.DevelopSettingsUsed = kDBYes;
            record.RawDate = CDBTimestamp(U64ToFileTime(kFileTimeUnixEpoch + uint64_t(st.st_mtim.tv_sec) * 10000000u +
                                                        uint64_t(st.st_mtim.tv_nsec) / 100));
            record.PresentMask[1] |= AssetMask2::DevelopSettingsUsed | AssetMask2::RawDate;
        }
        return kCatalogCreated;
    }
    std::map<int32_t, std::pair<int32_t, int32_t>> Sizes(int64_t id) const {  // by kind: 1 small, 2 large
        std::map<int32_t, std::pair<int32_t, int32_t>> sizes;
        for (const auto& [key, record] : thumbnails)
            if (record.AssetID == id) sizes[record.ThumbDefnID] = {record.Width, record.Height};
        return sizes;
    }
    int64_t assetID = 7;
    bool vouch = false;
    std::wstring developedPath;
};

// A scan over a catalogued folder of the test's own data manager, with its own cache.
template <class Catalog>
struct CataloguedScanOver {
    explicit CataloguedScanOver(const fs::path& folder, int32_t kind, CPlugInManager* plugIns) {
        manager.SetImageTest([plugIns](const std::wstring& name) {
            return plugIns->GetFormatByPath(name.c_str()) != PI_FORMAT_UNKNOWN;
        });
        manager.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".cr2"); });
        listing = manager.MakeFolderObject(win::Utf8ToWide(folder.string()));
        listing->SetExcludedCache(false);
        CScanParam scan;
        scan.thumbWidth = 160;
        scan.thumbHeight = 120;
        scan.thumbnailsShown = 1;
        scan.imageCache = &cache;
        task = CBrowseScanTask::Create(&manager, nullptr, CBrowseScanTask::kReportNone, nullptr);
        task->SetScanKind(kind);
        task->SetDeliver(true, false);
        param = std::make_unique<CScanThreadParam>(scan, task, &manager);
    }
    DirEntryRefCountPtr Item(const fs::path& path) { return manager.GetDirEntry(win::Utf8ToWide(path.string())); }
    CDIBPtr Cached(const DirEntryRefCountPtr& item) {
        CDIBPtr picture;
        cache.Lookup(item, 160, 120, picture, true);
        return picture;
    }

    Catalog catalog;
    CDataManager manager{&catalog};
    IdentifiedVolume volume{manager};
    std::shared_ptr<CVirtualFolder> listing;  // held, so that its catalogued state stays
    CImageCache cache{&manager, uint64_t(1) << 30};
    std::shared_ptr<CBrowseScanTask> task;
    std::unique_ptr<CScanThreadParam> param;
};
using CataloguedScan = CataloguedScanOver<ScanCatalog>;

// A first thumbnail goes into the catalog as the asset's small and large thumbnail where the catalog keeps
// the item, and into the cache when the task delivers to a view: for a cell outside the visible
// window only where the catalog does not keep it.
TEST_F(Decoding, FirstThumbnailsReachTheCatalogAndTheCache) {
    struct Case {
        const char* name;
        bool excluded;
        int64_t assetID;
        bool deliver, visible;
        bool catalogued, cached;
    } cases[] = {
        {"catalogued", false, 7, true, true, true, true},
        {"excluded folder", true, 7, true, true, false, true},
        {"no catalog record", false, 0, true, true, false, true},
        {"a task that delivers nothing", false, 7, false, true, true, false},
        {"catalogued, not in the visible window", false, 7, true, false, true, false},
        {"excluded folder, not in the visible window", true, 7, true, false, false, true},
        {"no catalog record, not in the visible window", false, 0, true, false, false, true},
    };
    CataloguedScan scan(folder_, 0, plugIns_);
    int row = 0;
    for (const Case& c : cases) {
        scan.catalog.thumbnails.clear();
        scan.catalog.assetID = c.assetID;
        scan.listing->SetExcludedCache(c.excluded);
        scan.task->SetDeliver(c.deliver, false);
        const DirEntryRefCountPtr item = scan.Item(MakeJpeg("p" + std::to_string(row++) + ".jpg", 640, 480, kMain));
        ASSERT_TRUE(item) << c.name;
        FirstThumbnail(*scan.param, item, c.visible);
        const auto sizes = scan.catalog.Sizes(7);
        EXPECT_EQ(sizes.count(1) == 1, c.catalogued) << c.name;
        if (c.catalogued) {
            EXPECT_EQ(sizes.at(1), std::make_pair(160, 120)) << c.name;
        }
        // A picture at the cell size is the large one too, which the catalog's scan check asks for.
        EXPECT_EQ(sizes.count(2), sizes.count(1)) << c.name;
        const CDIBPtr cached = scan.Cached(item);
        EXPECT_EQ(!cached.IsNull(), c.cached) << c.name;
        if (c.cached) {
            EXPECT_TRUE(Near(cached, 80, 60, kMain)) << c.name;
        }
    }

    // Only a visible item's picture pushes another out of a full cache.
    scan.listing->SetExcludedCache(false);
    scan.task->SetDeliver(true, false);
    scan.cache.RemoveAll();
    scan.cache.SetCapacity(1);
    const DirEntryRefCountPtr first = scan.Item(folder_ / "p0.jpg"), second = scan.Item(folder_ / "p1.jpg");
    FirstThumbnail(*scan.param, first, true);
    FirstThumbnail(*scan.param, second, false);
    EXPECT_FALSE(scan.Cached(first).IsNull());
    EXPECT_TRUE(scan.Cached(second).IsNull());
    FirstThumbnail(*scan.param, second, true);
    EXPECT_TRUE(scan.Cached(first).IsNull());
    EXPECT_FALSE(scan.Cached(second).IsNull());

    // A cell scrolled out of the window whose file is made again does not keep its old picture:
    // the list reads the new one from the catalog when the cell shows.
    scan.cache.SetCapacity(10);
    scan.catalog.assetID = 7;
    scan.catalog.thumbnails.clear();
    FirstThumbnail(*scan.param, second, false);
    EXPECT_TRUE(scan.Cached(second).IsNull());
    EXPECT_EQ(scan.catalog.Sizes(7).count(1), 1u);
}

// The ordered scan's make-now route shows a file's developed version when the record the catalog
// answered vouches for it, or regardless of the record when the catalog found the record changed.
TEST_F(Decoding, TheOrderedScanShowsTheDevelopedVersionByTheChangedBit) {
    CataloguedScan scan(folder_, 1, plugIns_);
    fs::rename(MakeJpeg("raw.jpg", 1600, 1200, kMain), folder_ / "IMG_0003.cr2");
    const DirEntryRefCountPtr item = scan.Item(folder_ / "IMG_0003.cr2");
    ASSERT_TRUE(item);
    const Colour developedColour{200, 40, 40};
    Image source(win::Utf8ToWide(MakeJpeg("developed.jpg", 800, 400, developedColour).string()).c_str());
    ASSERT_TRUE(source.Decode(ImageLoadOptions()));
    ASSERT_TRUE(CDevelopedController(&scan.manager).SaveDevelopedVersion(item, source.GetPageDIB(), false, nullptr));
    scan.listing->SetExcludedCache(false);  // the save asked for the test volume's root, which has no identity
    ASSERT_TRUE(CDevelopedController(&scan.manager).GetDevelopedPath(item, scan.catalog.developedPath));

    struct Case {
        uint16_t state;
        bool vouch;
        bool developed;
    } cases[] = {
        {kStateMake, false, false},
        {kStateMake | kStateWrite, false, true},
        {kStateMake, true, true},
        {kStateMake | kStateWrite, true, true},
    };
    for (const Case& c : cases) {
        scan.catalog.scanState = c.state;
        scan.catalog.vouch = c.vouch;
        scan.cache.RemoveAll();
        FirstThumbnail(*scan.param, item, true);
        const CDIBPtr picture = scan.Cached(item);
        ASSERT_FALSE(picture.IsNull()) << c.state << " " << c.vouch;
        EXPECT_EQ(picture->GetHeight(), c.developed ? 80 : 120) << c.state << " " << c.vouch;
        EXPECT_TRUE(Near(picture, 80, 40, c.developed ? developedColour : kMain)) << c.state << " " << c.vouch;
    }
}

TEST_F(Decoding, ImageProxyDevelopsIntoTheStore) {
    DataManagerHooks hooks{};
    hooks.OnItemsAdded = [](CDirRefTable* items) { g_announced += items->GetCount(); };
    SetDataManagerHooks(hooks);
    g_announced = 0;
    FakeDevelopedStore store;
    const DirEntryRefCountPtr item = Item(MakeJpeg("develop.jpg", 300, 200, kMain));
    ASSERT_TRUE(item);

    // No store, no item: nothing is tried or announced.
    EXPECT_FALSE(CImageProxyUtil(&manager_).MakeProxy(item, 0, 0, 0, 0, nullptr, nullptr));
    manager_.SetDevelopedStore(&store);
    EXPECT_FALSE(CImageProxyUtil(&manager_).MakeProxy(DirEntryRefCountPtr(), 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(CImageProxyUtil(nullptr).MakeProxy(item, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(g_announced, 0);

    // An editable item develops at full size (the best picture) and refreshes its state.
    EXPECT_TRUE(CImageProxyUtil(&manager_).MakeProxy(item, 0, 2, 3, 4, nullptr, nullptr));
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(store.savedWidth, 300);
    EXPECT_EQ(store.refreshes, 1);
    EXPECT_EQ(g_announced, 1);

    // Scaled: the values reach the store as width, 4, 3, 2.
    EXPECT_TRUE(CImageProxyUtil(&manager_).MakeProxy(item, 120, 2, 3, 4, nullptr, nullptr));
    EXPECT_EQ(store.scaledSaves, 1);
    EXPECT_EQ(std::vector<int32_t>(store.values, store.values + 4), (std::vector<int32_t>{120, 4, 3, 2}));

    // Without settings an editable item is not developed; a store that fails is a failure.
    store.settings.clear();
    EXPECT_FALSE(CImageProxyUtil(&manager_).MakeProxy(item, 0, 0, 0, 0, nullptr, nullptr));
    store.settings = L"s";
    store.saveAnswer = false;
    EXPECT_FALSE(CImageProxyUtil(&manager_).MakeProxy(item, 0, 0, 0, 0, nullptr, nullptr));
    store.saveAnswer = true;

    // Other formats develop with their processing parameters and leave the state alone.
    store.editable = false;
    const int refreshes = store.refreshes;
    EXPECT_TRUE(CImageProxyUtil(&manager_).MakeProxy(item, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(store.refreshes, refreshes);

    // A file that does not decode saves nothing; a progress callback that stops it neither.
    std::ofstream(folder_ / "broken.jpg") << "not a picture";
    const int saves = store.saves;
    EXPECT_FALSE(CImageProxyUtil(&manager_).MakeProxy(Item(folder_ / "broken.jpg"), 0, 0, 0, 0, nullptr, nullptr));
    const PI_ProgressCallback stop = [](void*, int32_t, int32_t) -> int32_t { return 0; };
    EXPECT_FALSE(CImageProxyUtil(&manager_).MakeProxy(Item(MakeJpeg("big.jpg", 2000, 1500, kMain)), 0, 0, 0, 0, stop,
                                                      nullptr));
    EXPECT_EQ(store.saves, saves);
    manager_.SetDevelopedStore(nullptr);
    SetDataManagerHooks(DataManagerHooks{});
}

}  // namespace

// The plug-in tests the program installs: images by extension, the RAW sidecar rule from the
// decoder's camera-RAW format (for a ".tif" from the decoder that opens it: a plain TIFF, and a
// DNG without a colour filter array, which the RAW plug-in leaves to the TIFF decoder), editable
// files by encoder; and the image properties an asset reads through the decoder, against ImageMagick's
// `identify`.
namespace {
// A develop step that stands for the real one: the picture's colour inverted, and the settings
// it was given kept.
std::wstring g_developedWith;
void InvertingDevelop(CDIBPtr& result, const CDIBPtr& picture, int, const float*, const IDP_RawInfo*, const wchar_t*,
                      const wchar_t* settings, PI_ProgressCallback, void*) {
    g_developedWith = settings ? settings : L"";
    uint8_t bgr[3] = {};
    picture->GetPixelRGB(0, 0, bgr);
    result = GetDIBManager()->CreateDIB(picture->GetWidth(), picture->GetHeight(), 24);
    const COLORREF inverted = COLORREF(255 - bgr[0]) | COLORREF(255 - bgr[1]) << 8 | COLORREF(255 - bgr[2]) << 16;
    for (int y = 0; y < result->GetHeight(); ++y)
        for (int x = 0; x < result->GetWidth(); ++x) result->SetPixelRGB(x, y, inverted);
}
}  // namespace

// The program's developed-versions store: an edited picture is developed from its kept original
// with the settings kept there; the developed version (read by ImageMagick) and the catalog's
// thumbnail are the developed picture, and the item scan shows it from then on.
TEST_F(Decoding, TheCatalogStoreDevelopsAnEditedPictureFromItsOriginal) {
    // The scheme's fields, so that the settings can be kept with the original.
    struct SettingsCatalog : ScanCatalog {
        int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
            return scheme.GetFieldSetFieldIDsOrderByClientID(fields, lists);
        }
        SchemeCatalog scheme;
    };
    CataloguedScanOver<SettingsCatalog> scan(folder_, 0, plugIns_);
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    scan.manager.OpenDatabase();
    ASSERT_TRUE(scan.manager.GetMetadataHandler());
    CCatalogDevelopedStore store;
    scan.manager.SetDevelopedStore(&store);
    SetDevelopProcessing(InvertingDevelop);
    // The file and its kept original differ, so that the picture shows which one was developed.
    const DirEntryRefCountPtr item = scan.Item(MakeJpeg("p.jpg", 640, 480, kThumb));
    ASSERT_TRUE(item);
    const fs::path original = COriginalsController::GetOriginalPath(item->GetPath());
    fs::create_directories(original.parent_path());
    ToolOutput("convert -size 640x480 xc:'" + Hex(kMain) + "' '" + original.string() + "'");
    const Colour developed{255 - kMain.r, 255 - kMain.g, 255 - kMain.b};

    // Without settings there is nothing to develop.
    EXPECT_FALSE(CImageProxyUtil(&scan.manager).MakeProxy(item, 160, 0, 120, 0, nullptr, nullptr));
    const std::wstring settings = L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters /></command>";
    ASSERT_TRUE(item->GetAsset()->SetDevelopSettings(settings));
    ASSERT_TRUE(CImageProxyUtil(&scan.manager).MakeProxy(item, 160, 0, 120, 0, nullptr, nullptr));
    EXPECT_EQ(g_developedWith, settings);

    std::wstring path;
    ASSERT_TRUE(CDevelopedController(&scan.manager).GetDevelopedPath(item, path));
    const std::string means = ToolOutput("convert '" + win::WideToUtf8(path) +
                                         "' -format '%[fx:int(255*mean.r+.5)] %[fx:int(255*mean.g+.5)] "
                                         "%[fx:int(255*mean.b+.5)] %w %h' info:");
    int r = -1, g = -1, b = -1, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(means.c_str(), "%d %d %d %d %d", &r, &g, &b, &width, &height), 5) << means;
    EXPECT_NEAR(r, developed.r, 3);
    EXPECT_NEAR(g, developed.g, 3);
    EXPECT_NEAR(b, developed.b, 3);
    EXPECT_EQ(width, 640) << "the developed version is the whole picture";
    EXPECT_EQ(height, 480);
    const auto sizes = scan.catalog.Sizes(scan.catalog.assetID);
    ASSERT_EQ(sizes.count(1), 1u) << "the catalog's thumbnail was replaced at once";
    EXPECT_EQ(sizes.at(1), std::make_pair(160, 120));

    // A RAW file without processing parameters is shown as it is: no developed version is made,
    // neither at the browser's thumbnail size nor at the viewer's full size.
    fs::rename(MakeJpeg("raw.jpg", 320, 240, kMain), folder_ / "IMG_0004.cr2");
    const DirEntryRefCountPtr raw = scan.Item(folder_ / "IMG_0004.cr2");
    ASSERT_TRUE(raw);
    std::wstring rawDeveloped;
    ASSERT_TRUE(CDevelopedController(&scan.manager).GetDevelopedPath(raw, rawDeveloped));
    for (const int width : {160, 0}) {
        SCOPED_TRACE(width);
        EXPECT_FALSE(CImageProxyUtil(&scan.manager).MakeProxy(raw, width, 0, 120, 0, nullptr, nullptr));
        EXPECT_FALSE(fs::exists(win::WideToUtf8(rawDeveloped)));
    }

    // The next scan of the item shows the developed picture, not the file.
    scan.cache.RemoveAll();
    FirstThumbnail(*scan.param, item, true);
    const CDIBPtr shown = scan.Cached(item);
    ASSERT_FALSE(shown.IsNull());
    EXPECT_TRUE(Near(shown, 80, 60, developed));

    SetDevelopProcessing(nullptr);
    scan.manager.SetDevelopedStore(nullptr);
    SetDataManagerHooks(DataManagerHooks{});
}

TEST_F(Decoding, PlugInTestsAndImageProperties) {
    CDataManager manager;
    manager.UsePlugInTests(plugIns_);
    const fs::path plain = folder_ / "plain.tif", dng = folder_ / "IMG_0002.tif";
    ToolOutput("convert -size 16x12 gradient:red-blue '" + plain.string() + "'");
    ToolOutput("convert -size 16x12 gradient:red-blue '" + dng.string() + "'");
    ToolOutput("exiftool -q -overwrite_original -IFD0:DNGVersion='1 4 0 0' -IFD0:UniqueCameraModel=Test '" +
               dng.string() + "'");
    const struct {
        std::wstring path;
        bool image, raw, editable;
    } cases[] = {
        {L"/p/a.jpg", true, false, true},
        {L"/p/IMG_0001.CR2", true, true, false},
        {L"/p/notes.txt", false, false, false},
        {L"/p/jpg", false, false, false},
        {L"/p.jpg/IMG", false, false, false},
        {win::Utf8ToWide(plain.string()), true, false, true},
        {win::Utf8ToWide(dng.string()), true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.IsImageFile(c.path), c.image) << win::WideToUtf8(c.path);
        EXPECT_EQ(manager.UsesRawSidecarRule(c.path), c.raw) << win::WideToUtf8(c.path);
        EXPECT_EQ(manager.IsEditableFile(c.path), c.editable) << win::WideToUtf8(c.path);
    }

    const fs::path photo = MakeJpeg("props.jpg", 640, 480, kMain);
    const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    ASSERT_FALSE(item.IsNull());
    std::shared_ptr<CAsset> asset = item->GetAsset();
    int32_t width = 0, height = 0, bpp = 0, pages = 0;
    EXPECT_FALSE(asset->GetWidth(width, 1));  // never worked out in mode 1
    ASSERT_TRUE(asset->GetWidth(width, 0));
    ASSERT_TRUE(asset->GetHeight(height, 3));
    ASSERT_TRUE(asset->GetBitsPerPixel(bpp, 3));
    ASSERT_TRUE(asset->GetPageCount(pages, 3));
    EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height),
              ToolOutput("identify -format '%wx%h' '" + photo.string() + "'"));
    EXPECT_EQ(bpp, 24);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(asset->GetDimensionsText(3), L"640x480x24b");
    EXPECT_FALSE(CAsset(manager, L"/p/notes.txt", nullptr).ReadImageProperties());
}

// The image type comes from the decoder's format when field 43 lists it, and the metadata kinds
// follow it: a JPEG takes EXIF but not IPTC as the metadata formats say, a PNG, which the list
// lacks, gets type 0 and takes none. The format flags come from the decoder's format entry.
TEST_F(Decoding, ImageTypeKindsAndFormatFlags) {
    const uint32_t jpeg = plugIns_->GetFormatByPath(L"a.jpg");
    SchemeCatalog catalog;
    catalog.ListImageType(jpeg);
    CDataManager manager(&catalog);
    OpenWithExifFor(manager, jpeg);
    manager.UsePlugInTests(plugIns_);
    const fs::path png = folder_ / "typed.png";
    ToolOutput("convert -size 8x8 xc:red '" + png.string() + "'");
    CAsset photo(manager, win::Utf8ToWide(MakeJpeg("typed.jpg", 8, 8, kMain).string()), nullptr);
    CAsset picture(manager, win::Utf8ToWide(png.string()), nullptr);
    EXPECT_FALSE(photo.SupportsMetadataKind(md::kExif));  // no type known yet
    ASSERT_TRUE(photo.ReadImageProperties());
    ASSERT_TRUE(picture.ReadImageProperties());
    EXPECT_TRUE(photo.SupportsMetadataKind(md::kExif));
    EXPECT_FALSE(photo.SupportsMetadataKind(md::kIptc));
    EXPECT_FALSE(picture.SupportsMetadataKind(md::kExif));
    int32_t width = 0;
    EXPECT_TRUE(photo.GetWidth(width, 3));
    EXPECT_EQ(width, 8);

    int index = -1;
    const uint32_t flags = plugIns_->FindDecoderByFormat(jpeg, &index)->GetFormats()[size_t(index)].flags;
    EXPECT_EQ(photo.HasFormatFlag4(), (flags & 4) != 0);
    EXPECT_EQ(photo.HasFormatFlag8(), (flags & 8) != 0);
    EXPECT_EQ(photo.HasFormatFlag4Or8(), (flags & 12) != 0);
    CAsset notes(manager, L"/p/notes.txt", nullptr);
    EXPECT_FALSE(notes.HasFormatFlag4Or8());
    SetDataManagerHooks(DataManagerHooks{});
}

// A RAW file's metadata is read by its decoder, though no encoder of ours writes EXIF into it:
// its date taken is answered (what names it on import), while the file still takes no EXIF
// write, and a PNG, whose decoder reads no EXIF, still gives no date.
TEST_F(Decoding, ARawFilesDateTakenIsReadThoughItTakesNoExifWrite) {
    const uint32_t dng = plugIns_->GetFormatByPath(L"a.dng");
    const uint32_t jpeg = plugIns_->GetFormatByPath(L"a.jpg");
    ASSERT_NE(dng, PI_FORMAT_UNKNOWN);
    SchemeCatalog catalog;
    catalog.ListImageType(dng);
    CDataManager manager(&catalog);
    // As the program does: the kinds each type takes are those its encoders write.
    OpenWithExifFor(manager, jpeg);
    manager.UsePlugInTests(plugIns_);
    const fs::path raw = folder_ / "IMG_0101.DNG", png = folder_ / "plain.png";
    SyntheticDngDescription description;
    ASSERT_TRUE(WriteBayerDng(raw.string(), description));
    ToolOutput("convert -size 8x8 xc:red '" + png.string() + "'");
    for (const fs::path& file : {raw, png})
        ToolOutput("exiftool -q -overwrite_original '-DateTimeOriginal=2026:11:30 08:00:00' '" + file.string() + "'");
    ASSERT_EQ(ToolOutput("exiftool -s -s -s -DateTimeOriginal '" + raw.string() + "'"), "2026:11:30 08:00:00");

    CAsset asset(manager, win::Utf8ToWide(raw.string()), nullptr);
    ASSERT_TRUE(asset.ReadImageProperties());
    EXPECT_FALSE(asset.SupportsMetadataKind(md::kExif)) << "no EXIF is written into a RAW file";
    CDBTimestamp taken;
    ASSERT_TRUE(asset.GetExifDate(taken, 0));
    SYSTEMTIME when{};
    const FILETIME time = taken.GetFileTime();
    FileTimeToSystemTime(&time, &when);
    EXPECT_EQ(std::vector<int>({when.wYear, when.wMonth, when.wDay, when.wHour, when.wMinute}),
              std::vector<int>({2026, 11, 30, 8, 0}));
    EXPECT_FALSE(asset.SetExifDate(CDBTimestamp(U64ToFileTime(FileTimeToU64(taken.GetFileTime()) + 10000000u)), 0));
    EXPECT_EQ(ToolOutput("exiftool -s -s -s -DateTimeOriginal '" + raw.string() + "'"), "2026:11:30 08:00:00");

    CAsset picture(manager, win::Utf8ToWide(png.string()), nullptr);
    ASSERT_TRUE(picture.ReadImageProperties());
    EXPECT_FALSE(picture.GetExifDate(taken, 0));
    SetDataManagerHooks(DataManagerHooks{});
}

// The asset keeps one image and makes fresh ones on request; a file the program does not write
// itself opens with the asset's develop settings, an editable one without them.
TEST_F(Decoding, KeptImageAndDevelopSettings) {
    CDataManager manager;
    manager.UsePlugInTests(plugIns_);
    const fs::path path = MakeJpeg("kept.jpg", 8, 8, kMain);
    CDBAssetRec developed;
    developed.DevelopSettings = L"<dpp><int id=\"Exposure\">1</int></dpp>";
    developed.PresentMask[1] = AssetMask2::DevelopSettings;
    CAsset editable(manager, win::Utf8ToWide(path.string()), nullptr);
    editable.MergeFrom(developed);
    const std::shared_ptr<Image> kept = editable.GetImage();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(editable.GetImage(), kept);
    const std::shared_ptr<Image> fresh = editable.GetImage(true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kept);
    EXPECT_EQ(fresh->GetFormatID(), plugIns_->GetFormatByPath(L"a.jpg"));
    EXPECT_EQ(kept->GetDevelopSettings(), nullptr);

    manager.SetEditableTest([](const std::wstring&) { return false; });
    CAsset other(manager, win::Utf8ToWide(path.string()), nullptr);
    other.MergeFrom(developed);
    const std::shared_ptr<Image> image = other.GetImage();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetDevelopSettings(), nullptr);
    EXPECT_EQ(std::wstring(image->GetDevelopSettings()), developed.DevelopSettings);
    EXPECT_EQ(CAsset(manager, L"", nullptr).GetImage(), nullptr);

    // Threads asking at once all get the one image that is kept.
    CAsset shared(manager, win::Utf8ToWide(path.string()), nullptr);
    std::vector<std::shared_ptr<Image>> got(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = shared.GetImage(); });
    for (std::thread& t : threads) t.join();
    for (const std::shared_ptr<Image>& one : got) EXPECT_EQ(one, shared.GetImage());
}

// The profile question opens a fresh image: a JPEG that ImageMagick gave an ICC profile carries
// one, the same picture without it does not. The type colour is the format's colour halfway to
// the window colour, and none for a file no decoder lists.
TEST_F(Decoding, ColourProfileAndTypeColour) {
    CDataManager manager;
    manager.UsePlugInTests(plugIns_);
    const fs::path plain = MakeJpeg("plain-profile.jpg", 16, 12, kMain), tagged = folder_ / "tagged-profile.jpg";
    ToolOutput("convert '" + plain.string() + "' -profile /usr/share/color/icc/sRGB.icc '" + tagged.string() + "'");
    ASSERT_NE(ToolOutput("exiftool -q -ICC_Profile:ProfileDescription '" + tagged.string() + "'"), "");
    CAsset withProfile(manager, win::Utf8ToWide(tagged.string()), nullptr);
    CAsset without(manager, win::Utf8ToWide(plain.string()), nullptr);
    EXPECT_TRUE(withProfile.HasColourProfile());
    EXPECT_FALSE(without.HasColourProfile());
    EXPECT_FALSE(CAsset(manager, L"/no/such.jpg", nullptr).HasColourProfile());

    const int32_t own = plugIns_->GetFormatColour(plugIns_->GetFormatByPath(L"a.jpg"));
    const uint32_t format = own == -1 ? 0xFFFF : uint32_t(own), window = 0x102030;
    const auto half = [&](int shift) { return (((format >> shift) & 0xFF) + ((window >> shift) & 0xFF)) / 2 << shift; };
    EXPECT_EQ(without.GetTypeColour(window), int32_t(half(0) | half(8) | half(16)));
    EXPECT_EQ(CAsset(manager, L"/p/notes.txt", nullptr).GetTypeColour(window), -1);
    std::wstring local;
    EXPECT_TRUE(without.GetLocalFilePath(local));
    EXPECT_EQ(local, win::Utf8ToWide(plain.string()));
    EXPECT_FALSE(without.IsOnOfflineMedia());
}

// The suite brings its own manager and registry folder, but the image documents' manager, the
// DIB manager and the registry folder belong to the whole program: the suites after it (the
// metadata write-back asks the installed manager which formats take fields) find them as they were.
TEST(DecodingSuite, GivesBackTheProcessWideStateItReplaced) {
    struct Suite : Decoding {
        using Decoding::SetUpTestSuite;
        using Decoding::TearDownTestSuite;
    };
    CPlugInManager* const manager = GetImagePlugInManager();
    const CDIBManagerPtr dibManager = GetDIBManager();
    const char* dir = std::getenv("LUMVUE_REGISTRY_DIR");
    const std::string registryDir = dir ? dir : "";

    Suite::SetUpTestSuite();
    EXPECT_NE(GetImagePlugInManager(), manager);
    Suite::TearDownTestSuite();

    EXPECT_EQ(GetImagePlugInManager(), manager);
    EXPECT_EQ(GetDIBManager(), dibManager);
    dir = std::getenv("LUMVUE_REGISTRY_DIR");
    EXPECT_EQ(dir ? dir : "", registryDir);
}

}  // namespace
}  // namespace DecodingTest_cpp
#endif
