// Turns pictures that ImageMagick makes for the test through the real codec plug-ins, read back
// with djpeg, jpegtran, exiftool, tiffinfo and pngcheck: where a red corner marker ends up, which
// JPEGs turned without recompression, the EXIF afterwards, pages, depth and alpha kept, and the
// names and originals that collisions and failures leave.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BatchClassic/BatchRotate.h"
#include "BatchTestTools.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Registry/RegistryValues.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"

namespace BatchRotateRunTest_cpp {
namespace {

namespace fs = std::filesystem;

std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }
std::string Md5(const fs::path& file) { return Shell("md5sum < '" + file.string() + "'"); }

// The corner ("tl", "tr", "bl", "br") whose pixel is red in the picture djpeg decodes, then its size.
std::string MarkerAndSize(const fs::path& jpeg) {
    const fs::path ppm = jpeg.string() + ".ppm";
    Shell("djpeg -pnm -outfile '" + ppm.string() + "' '" + jpeg.string() + "'");
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    fs::remove(ppm);
    if (magic != "P6" || !in) return "unreadable";
    std::string corners;
    const std::pair<const char*, std::pair<int, int>> probes[] = {
        {"tl", {4, 4}}, {"tr", {width - 5, 4}}, {"bl", {4, height - 5}}, {"br", {width - 5, height - 5}}};
    for (const auto& [name, at] : probes) {
        const unsigned char* p = &pixels[(size_t(at.second) * width + at.first) * 3];
        if (p[0] > 180 && p[2] < 90) corners += name;
    }
    return corners + " " + std::to_string(width) + "x" + std::to_string(height);
}
// The decoded pixels of a JPEG, to tell a lossless transform (the same coefficients decode to
// the same pixels) from a re-encoded one.
std::string Pixels(const fs::path& jpeg) { return Shell("djpeg -pnm '" + jpeg.string() + "' | md5sum"); }

class BatchRotateRunTest : public testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        std::string t = (fs::current_path() / "rotaterun-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        fs::create_directories(root_ / "registry");
        setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        registry::CloseHives();
        SetExifRotate(0);
    }
    void TearDown() override {
        registry::CloseHives();
        Shell("chmod -R u+w '" + root_.string() + "'");
        fs::remove_all(root_);
    }
    // A picture made by ImageMagick's `convert` arguments (the file's name last).
    void Make(const std::string& arguments, const std::string& name) {
        ASSERT_EQ(Shell("/usr/bin/convert " + arguments + " '" + (root_ / name).string() + "'"), "") << name;
    }
    // A blue JPEG with a red 16-pixel square in its top-left corner, in 16 × 16 blocks.
    void MakeMarked(const std::string& size, const std::string& name, const std::string& extra = "") {
        Make("-size " + size + " xc:blue -fill red -draw 'rectangle 0,0 15,15' -sampling-factor 2x2 -quality 95 " + extra,
             name);
    }
    void SetExifRotate(DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kStandardDecoderKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegWriteDword(key, L"ExifRotate", value);
        RegCloseKey(key);
        if (CPlugInManager* manager = GetImagePlugInManager()) manager->ReloadDecoderOptions();
    }
    std::unique_ptr<CBatchRotate> Rotate(const std::vector<std::string>& names, int32_t operation) {
        items_ = {};
        changed_ = {};
        added_ = {};
        for (const std::string& name : names) items_.Add(manager_.GetDirEntry(W(root_ / name)));
        auto rotate = std::make_unique<CBatchRotate>(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        rotate->SetQuestions(&answers_);
        rotate->LoadSettings(kKey, W(root_ / "out"), &items_);
        rotate->DataManager = &manager_;
        rotate->ApplyToAll = 1;
        rotate->CurrentOperation = operation;
        return rotate;
    }
    static std::string RunAll(CBatchRotate& rotate) {
        std::string results;
        for (int i = 0; i < rotate.GetItemCount(); ++i) results += rotate.RotateItem(i, {}, nullptr) ? "1" : "0";
        return results;
    }
    static std::string Log(const CBatchRotate& rotate) {
        std::string log;
        for (const std::wstring& line : rotate.GetLog()) log += win::WideToUtf8(line) + "\n";
        return log;
    }
    // The files the folder holds but the registry and the kept originals.
    std::string Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path().filename() != "registry" && entry.path().filename() != "[Originals]")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names) text += name + " ";
        return text;
    }

    static constexpr const wchar_t* kKey = L"Software\\Lumvue Test\\Rotate";
    fs::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    Answers answers_;
};

// Each operation over JPEGs in whole blocks, with partial blocks and force on or off, and a
// progressive one: where the marker goes, the size, and whether the pixels are those of
// jpegtran's transform (lossless) or a re-encoding.
TEST_F(BatchRotateRunTest, OperationsOverJpegs) {
    struct Operation {
        int32_t value;
        const char* jpegtran;
        const char* corner;
        bool swaps;
    };
    const Operation operations[] = {
        {CBatchRotate::kRotateLeft, "-rotate 270", "bl", true},  {CBatchRotate::kRotate180, "-rotate 180", "br", false},
        {CBatchRotate::kRotateRight, "-rotate 90", "tr", true},  {CBatchRotate::kFlipHorizontal, "-flip horizontal", "tr", false},
        {CBatchRotate::kFlipVertical, "-flip vertical", "bl", false}, {CBatchRotate::kTranspose, "-transpose", "tl", true},
        {CBatchRotate::kTransverse, "-transverse", "br", true},
    };
    struct Picture {
        const char* size;
        const char* extra;
        int32_t force;
        bool lossless;
        int width, height;  // the size the result has before a swap
    };
    const Picture pictures[] = {
        {"64x48", "", 1, true, 64, 48},
        {"64x48", "-interlace Plane", 0, true, 64, 48},
        {"70x50", "", 1, true, 0, 0},  // trimmed as jpegtran -trim trims it
        {"70x50", "", 0, false, 70, 50},
    };
    for (const Picture& picture : pictures) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(testing::Message() << picture.size << " " << picture.extra << " force " << picture.force
                                            << " operation " << operation.value);
            fs::remove_all(root_ / "a.jpg");
            MakeMarked(picture.size, "a.jpg", picture.extra);
            const fs::path reference = root_ / "reference.jpg";
            Shell("jpegtran -trim " + std::string(operation.jpegtran) + " -outfile '" + reference.string() + "' '" +
                  (root_ / "a.jpg").string() + "'");
            auto rotate = Rotate({"a.jpg"}, operation.value);
            rotate->Force = picture.force;
            EXPECT_EQ(RunAll(*rotate), "1");
            EXPECT_EQ(Log(*rotate), "");
            const std::string got = MarkerAndSize(root_ / "a.jpg");
            std::string size;
            if (picture.width == 0) {
                size = MarkerAndSize(reference).substr(MarkerAndSize(reference).find(' ') + 1);
            } else {
                const int w = operation.swaps ? picture.height : picture.width;
                const int h = operation.swaps ? picture.width : picture.height;
                size = std::to_string(w) + "x" + std::to_string(h);
            }
            EXPECT_EQ(got, std::string(operation.corner) + " " + size);
            EXPECT_EQ(Pixels(root_ / "a.jpg") == Pixels(reference), picture.lossless);
            fs::remove(reference);
            EXPECT_EQ(Listing(), "a.jpg ");
        }
    }
}

// Operation 4 by the file's Orientation with the decoder's "ExifRotate" on and off: the
// operation it comes to, and the EXIF afterwards.
TEST_F(BatchRotateRunTest, UprightByExif) {
    struct Case {
        int orientation;
        DWORD exifRotate;
        int32_t resolved;
        const char* stored;  // marker and size of the stored picture after the run
    };
    const Case cases[] = {
        {6, 0, CBatchRotate::kRotateRight, "tr 48x64"}, {8, 0, CBatchRotate::kRotateLeft, "bl 48x64"},
        {3, 0, CBatchRotate::kNoChange, "tl 64x48"},    {1, 0, CBatchRotate::kNoChange, "tl 64x48"},
        {6, 1, CBatchRotate::kDecoderUpright, "tr 48x64"}, {8, 1, CBatchRotate::kDecoderUpright, "bl 48x64"},
        {3, 1, CBatchRotate::kDecoderUpright, "br 64x48"}, {1, 1, CBatchRotate::kNoChange, "tl 64x48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " ExifRotate " << c.exifRotate);
        EXPECT_EQ(CBatchRotate::ResolveExifOperation(c.orientation, c.exifRotate != 0), c.resolved);
        SetExifRotate(c.exifRotate);
        fs::remove_all(root_ / "e.jpg");
        MakeMarked("64x48", "e.jpg");
        ASSERT_EQ(Shell("exiftool -q -overwrite_original -n -Orientation=" + std::to_string(c.orientation) +
                        " -ExifIFD:ExifImageWidth=64 -ExifIFD:ExifImageHeight=48 '" + (root_ / "e.jpg").string() + "'"),
                  "");
        auto rotate = Rotate({"e.jpg"}, CBatchRotate::kExifUpright);
        const bool done = c.resolved != CBatchRotate::kNoChange;
        EXPECT_EQ(RunAll(*rotate), done ? "1" : "0");
        EXPECT_EQ(Log(*rotate).empty(), done);
        EXPECT_EQ(MarkerAndSize(root_ / "e.jpg"), c.stored);
        if (done) {
            const std::string size = c.orientation == 3 ? "64 48" : "48 64";
            EXPECT_EQ(Shell("exiftool -s3 -n -Orientation -ExifImageWidth -ExifImageHeight '" + (root_ / "e.jpg").string() +
                            "' | tr '\\n' ' '"),
                      "1 " + size + " ");
        }
    }
    SetExifRotate(0);
}

// Files of other formats are decoded, turned and written again in their format: pages (all or
// the first), 16 bits a channel and alpha kept.
TEST_F(BatchRotateRunTest, OtherFormatsKeepPagesDepthAndAlpha) {
    Make("-size 40x30 xc:green -size 20x10 xc:yellow", "pages.tif");
    Make("-size 40x30 gradient:'#102030-#f0e0d0' -depth 16", "deep.tif");
    Make("-size 40x30 gradient:'rgba(255,0,0,0.2)-rgba(0,0,255,1)' -depth 8", "alpha.png");
    const auto pageSizes = [&](const std::string& name) {
        return Shell("tiffinfo '" + (root_ / name).string() +
                     "' 2>/dev/null | grep 'Image Width' | sed 's/ *Image Width: \\([0-9]*\\) Image Length: \\([0-9]*\\).*/\\1x\\2/' | tr '\\n' ' '");
    };
    for (int allPages : {0, 1}) {
        SCOPED_TRACE(allPages);
        fs::copy_file(root_ / "pages.tif", root_ / "p.tif", fs::copy_options::overwrite_existing);
        auto rotate = Rotate({"p.tif"}, CBatchRotate::kRotateRight);
        rotate->AllPages = allPages;
        EXPECT_EQ(RunAll(*rotate), "1");
        EXPECT_EQ(pageSizes("p.tif"), allPages ? "30x40 10x20 " : "30x40 20x10 ");
    }
    auto rotate = Rotate({"deep.tif", "alpha.png"}, CBatchRotate::kRotateLeft);
    EXPECT_EQ(RunAll(*rotate), "11");
    EXPECT_EQ(Log(*rotate), "");
    EXPECT_NE(Shell("tiffinfo '" + (root_ / "deep.tif").string() + "'").find("Bits/Sample: 16"), std::string::npos);
    EXPECT_EQ(pageSizes("deep.tif"), "30x40 ");
    const std::string png = Shell("pngcheck '" + (root_ / "alpha.png").string() + "'");
    EXPECT_NE(png.find("(30x40, 32-bit RGB+alpha"), std::string::npos) << png;
}

// Outputs beside the source under taken names, all numbers taken, a neighbour named the same but
// for case, and a transform that fails: what is written, what is asked and logged, and that the
// original stays byte for byte.
TEST_F(BatchRotateRunTest, CollisionsAndFailures) {
    const std::wstring suffix = L"_" + BatchText(kTextRotateSuffix, L"rotated");
    const std::string beside = "a" + win::WideToUtf8(suffix);
    struct Case {
        const char* name;
        int32_t overwrite;
        QuestionAnswer answer;
        int taken;  // numbered names made before the run (from _2)
        const char* result;
        bool written;  // the suffixed name holds the turned picture
        bool logged;
    };
    const Case cases[] = {
        {"ask, yes", CBatchOperation::kOverwriteAsk, kAnswerYes, 0, "1", true, false},
        {"ask, no", CBatchOperation::kOverwriteAsk, kAnswerNo, 0, "0", false, true},
        {"skip", CBatchOperation::kOverwriteSkip, kAnswerYes, 0, "0", false, true},
        {"overwrite", CBatchOperation::kOverwriteReplace, kAnswerNo, 0, "1", true, false},
        {"numbered, all taken", CBatchOperation::kOverwriteNumber, kAnswerYes, CBatchOperation::kLastNumber - 1, "0",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path().filename() != "registry") fs::remove_all(entry.path());
        MakeMarked("64x48", "a.jpg");
        Make("-size 32x32 xc:white", beside + ".jpg");
        for (int n = 2; n < 2 + c.taken; ++n)
            fs::copy_file(root_ / (beside + ".jpg"), root_ / (beside + "_" + std::to_string(n) + ".jpg"));
        const std::string original = Md5(root_ / "a.jpg"), taken = Md5(root_ / (beside + ".jpg"));
        auto rotate = Rotate({"a.jpg"}, CBatchRotate::kRotateRight);
        rotate->FileOutput = CBatchRotate::kBesideOriginal;
        rotate->Overwrite = c.overwrite;
        answers_ = {};
        answers_.answer = c.answer;
        EXPECT_EQ(RunAll(*rotate), c.result);
        EXPECT_EQ(!Log(*rotate).empty(), c.logged) << Log(*rotate);
        EXPECT_EQ(Md5(root_ / "a.jpg"), original);
        if (c.written) {
            EXPECT_EQ(MarkerAndSize(root_ / (beside + ".jpg")), "tr 48x64");
        } else {
            EXPECT_EQ(Md5(root_ / (beside + ".jpg")), taken);
        }
        EXPECT_EQ(answers_.asked.size(), c.overwrite == CBatchOperation::kOverwriteAsk ? 1u : 0u);
    }

    // "A.jpg" beside "a.jpg" is another file: only it turns, in place.
    for (const auto& entry : fs::directory_iterator(root_))
        if (entry.path().filename() != "registry") fs::remove_all(entry.path());
    MakeMarked("64x48", "a.jpg");
    MakeMarked("64x48", "A.jpg");
    const std::string lower = Md5(root_ / "a.jpg");
    auto rotate = Rotate({"A.jpg"}, CBatchRotate::kRotate180);
    EXPECT_EQ(RunAll(*rotate), "1");
    EXPECT_EQ(Md5(root_ / "a.jpg"), lower);
    EXPECT_EQ(MarkerAndSize(root_ / "A.jpg"), "br 64x48");

    // An output folder that cannot be: the transform has nowhere to write, the line says so, and
    // the original stays with nothing left beside it.
    const std::string before = Md5(root_ / "a.jpg");
    const std::string listing = Listing();
    rotate = Rotate({"a.jpg"}, CBatchRotate::kRotateRight);
    rotate->FileOutput = CBatchRotate::kIntoFolder;
    rotate->OutputFolder = W(root_ / "A.jpg" / "out");
    EXPECT_EQ(RunAll(*rotate), "0");
    EXPECT_EQ(Log(*rotate).rfind("a.jpg : ", 0), 0u) << Log(*rotate);
    EXPECT_EQ(Md5(root_ / "a.jpg"), before);
    EXPECT_EQ(Listing(), listing);

    // JPEGs cut short, one to its header (it does not read as a picture), one in its scan (the
    // encoder plug-in's transform refuses the cut data): each fails with its line, the file stays
    // byte for byte and no temporary is left.
    for (const int keptPercent : {20, 90}) {
        SCOPED_TRACE(keptPercent);
        fs::remove(root_ / "cut.jpg");
        MakeMarked("64x48", "cut.jpg");
        fs::resize_file(root_ / "cut.jpg", fs::file_size(root_ / "cut.jpg") * keptPercent / 100);
        const std::string cut = Md5(root_ / "cut.jpg");
        const std::string beforeCut = Listing();
        rotate = Rotate({"cut.jpg"}, CBatchRotate::kRotateRight);
        EXPECT_EQ(RunAll(*rotate), "0");
        EXPECT_EQ(Log(*rotate).rfind("cut.jpg : ", 0), 0u) << Log(*rotate);
        EXPECT_EQ(Md5(root_ / "cut.jpg"), cut);
        EXPECT_EQ(Listing(), beforeCut);
    }
}

// A cancel inside a re-encoded item ends it with nothing written and no line.
TEST_F(BatchRotateRunTest, CancelLeavesTheOriginal) {
    Make("-size 40x30 xc:green", "c.png");
    const std::string before = Md5(root_ / "c.png");
    auto rotate = Rotate({"c.png"}, CBatchRotate::kRotateRight);
    BatchPageProgress progress;
    progress.pump = [] { return false; };
    EXPECT_FALSE(rotate->RotateItem(0, progress, nullptr));
    EXPECT_EQ(Log(*rotate), "");
    EXPECT_EQ(Md5(root_ / "c.png"), before);
    EXPECT_EQ(Listing(), "c.png ");
}

// A read-only source turned in place by a user without root: asked about, and read-only after.
TEST_F(BatchRotateRunTest, ReadOnlySourceInPlace) {
    MakeMarked("64x48", "ro.jpg");
    ::chmod((root_ / "ro.jpg").c_str(), 0444);
    ASSERT_EQ(::chown(root_.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((root_ / "ro.jpg").c_str(), kNobody, kNobody), 0);
    for (QuestionAnswer answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(int(answer));
        const int code = RunAsNobody([&] {
            auto rotate = Rotate({"ro.jpg"}, CBatchRotate::kRotateRight);
            answers_.answer = answer;
            const bool yes = answer == kAnswerYes;
            if (RunAll(*rotate) != (yes ? "1" : "0")) return 1;
            if (answers_.asked.size() != 1) return 2;
            if (MarkerAndSize(root_ / "ro.jpg") != (yes ? "tr 48x64" : "tl 64x48")) return 3;
            struct stat facts {};
            if (::stat((root_ / "ro.jpg").c_str(), &facts) != 0 || (facts.st_mode & 0222) != 0) return 4;
            if (::open((root_ / "ro.jpg").c_str(), O_WRONLY) >= 0 || errno != EACCES) return 5;
            return 0;
        });
        EXPECT_EQ(code, 0);
    }
}

// File by file: each of three files with its own operation, and the settings kept for the next run.
TEST_F(BatchRotateRunTest, FileByFileAndSettings) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) MakeMarked("64x48", name);
    auto rotate = Rotate({"a.jpg", "b.jpg", "c.jpg"}, CBatchRotate::kNoChange);
    rotate->ApplyToAll = 0;
    rotate->Files = {{CBatchRotate::kRotateLeft, 0}, {CBatchRotate::kFlipVertical, 0}, {CBatchRotate::kTransverse, 0}};
    EXPECT_EQ(RunAll(*rotate), "111");
    EXPECT_EQ(MarkerAndSize(root_ / "a.jpg"), "bl 48x64");
    EXPECT_EQ(MarkerAndSize(root_ / "b.jpg"), "bl 64x48");
    EXPECT_EQ(MarkerAndSize(root_ / "c.jpg"), "br 48x64");
    EXPECT_EQ(changed_.GetCount(), 3);
    EXPECT_TRUE(rotate->SaveSettings(true));

    // The last file's operation is the previous one; one item reads no apply-to-all.
    auto next = std::make_unique<CBatchRotate>(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
    next->LoadSettings(kKey, W(root_ / "out"), &items_);
    EXPECT_EQ(next->CurrentOperation, CBatchRotate::kTransverse);
    EXPECT_EQ(next->ApplyToAll, 0);
    ASSERT_EQ(next->Files.size(), 3u);
    EXPECT_EQ(next->Files[0].operation, CBatchRotate::kTransverse);
    CDirRefTable one;
    one.Add(manager_.GetDirEntry(W(root_ / "a.jpg")));
    rotate->ApplyToAll = 1;
    rotate->CurrentOperation = CBatchRotate::kRotate180;
    EXPECT_TRUE(rotate->SaveSettings(true));
    next->LoadSettings(kKey, W(root_ / "out"), &one);
    EXPECT_EQ(next->ApplyToAll, 0);
    EXPECT_EQ(next->CurrentOperation, CBatchRotate::kRotate180);
    next->LoadSettings(kKey, W(root_ / "out"), &items_);
    EXPECT_EQ(next->ApplyToAll, 1);
}

}  // namespace
}  // namespace BatchRotateRunTest_cpp
