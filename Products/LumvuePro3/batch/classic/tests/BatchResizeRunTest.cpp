// Resizes through the real codec plug-ins over pictures that ImageMagick makes for the test, read
// back with identify, tiffinfo, pngcheck and exiftool: which files come out at which sizes and
// page counts, their times and modes, the log lines and the result tables; the originals that a
// failing output leaves as they were.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BatchClassic/BatchResize.h"
#include "BatchRunFixture.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"

namespace BatchResizeRunTest_cpp {
namespace {

namespace fs = std::filesystem;

std::string Md5(const fs::path& file) { return Shell("md5sum < '" + file.string() + "'"); }

// "<width>x<height>" of every frame, one a line, as identify reads them.
std::string Sizes(const fs::path& file) { return Shell("identify -format '%wx%h\\n' '" + file.string() + "'"); }

time_t Modified(const fs::path& file) {
    struct stat facts {};
    return ::stat(file.c_str(), &facts) == 0 ? facts.st_mtim.tv_sec : 0;
}

// The pictures of the runs, made once and copied into each run's folder.
const fs::path& Pictures() {
    static const TemporaryFolder folder{MakePictures("resize-pictures", {
        {"-size 3000x2000 gradient:red-blue -quality 85", "big.jpg"},
        {"-size 1200x800 xc:green -size 900x900 xc:yellow", "pages.tif"},
        {"-size 400x300 gradient:'rgba(255,0,0,0.2)-rgba(0,0,255,1)' -depth 8", "alpha.png"},
        {"-size 1600x1200 gradient:'#102030-#f0e0d0' -depth 16", "deep.tif"},
        {"-size 1200x900 plasma:fractal -seed 4", "a.jpg"},
        {"-size 64x48 xc:black", "a_small.jpg"},
    })};
    return folder.path;
}

class BatchResizeRunTest : public BatchRunFixture<CBatchResize> {
protected:
    BatchResizeRunTest() : BatchRunFixture("resizerun") {}
    void SetUp() override {
        BatchRunFixture::SetUp();
        Fill();
    }
    // A fresh copy of the pictures, each with its own time.
    void Fill() {
        EmptyRunFolder();
        time_t time = 1'000'000'000;
        for (const char* name : {"big.jpg", "pages.tif", "alpha.png", "deep.tif", "a.jpg", "a_small.jpg"}) {
            fs::copy_file(Pictures() / name, root_ / name);
            const timespec times[2] = {{time, 0}, {time, 0}};
            ::utimensat(AT_FDCWD, (root_ / name).c_str(), times, 0);
            time += 1000;
        }
    }
    std::unique_ptr<CBatchResize> Resize(const std::vector<std::string>& names) { return Make(names, kKey); }
    std::string RunAll(CBatchResize& resize) {
        std::string results;
        for (int i = 0; i < resize.GetItemCount(); ++i) results += resize.ResizeFile(i, {}, nullptr) ? "1" : "0";
        return results;
    }

    static constexpr const wchar_t* kKey = L"Software\\Lumvue Test\\Resize";
};

const std::vector<std::string> kAll = {"big.jpg", "pages.tif", "alpha.png", "deep.tif", "a.jpg"};

// Mode × output place × overwrite mode: the files there afterwards with their sizes (identify's
// frames), the run's answers, its log and its tables.
TEST_F(BatchResizeRunTest, ModesPlacesAndOverwriteModes) {
    struct Case {
        const char* name;
        std::function<void(CBatchResize&)> set;
        QuestionAnswer answer;
        std::string results;
        std::map<std::string, std::string> files;  // relative name → sizes
        std::string log;
        int added, changed;
    };
    const auto pixels = [](int32_t output, int32_t overwrite) {
        return [=](CBatchResize& r) {
            r.Operation = CBatchResize::kPixels;
            r.PixelWidth = 800, r.PixelHeight = 600, r.bAspectRatio = 1, r.AspectRatio = CBatchResize::kFitInside;
            r.Resize = CBatchResize::kAlways;
            r.FileOutput = output, r.Overwrite = overwrite;
        };
    };
    const std::string unchangedSmall = "64x48\n";
    const Case cases[] = {
        {"pixels beside, asked and answered no", pixels(CBatchResize::kBesideOriginal, CBatchOperation::kOverwriteAsk),
         kAnswerNo, "11110",
         {{"big_small.jpg", "800x533\n"}, {"pages_small.tif", "800x533\n600x600\n"}, {"alpha_small.png", "800x600\n"},
          {"deep_small.tif", "800x600\n"}, {"a_small.jpg", unchangedSmall}},
         "a.jpg : The file was skipped.\n", 4, 0},
        {"pixels beside, replacing", pixels(CBatchResize::kBesideOriginal, CBatchOperation::kOverwriteReplace),
         kAnswerNo, "11111",
         {{"big_small.jpg", "800x533\n"}, {"a_small.jpg", "800x600\n"}}, "", 4, 1},
        {"pixels beside, numbered", pixels(CBatchResize::kBesideOriginal, CBatchOperation::kOverwriteNumber), kAnswerNo,
         "11111", {{"a_small.jpg", unchangedSmall}, {"a_small_2.jpg", "800x600\n"}}, "", 5, 0},
        {"pixels beside, skipped", pixels(CBatchResize::kBesideOriginal, CBatchOperation::kOverwriteSkip), kAnswerYes,
         "11110", {{"a_small.jpg", unchangedSmall}}, "a.jpg : The file was skipped.\n", 4, 0},
        {"percentage into a relative folder",
         [](CBatchResize& r) {
             r.Operation = CBatchResize::kPercentage;
             r.Percent = 25, r.PercentageApplyTo = CBatchResize::kBoth;
             r.FileOutput = CBatchResize::kIntoFolder;
             r.OutputFolder = L"out";
         },
         kAnswerNo, "11111",
         {{"out/big.jpg", "750x500\n"}, {"out/pages.tif", "300x200\n225x225\n"}, {"out/alpha.png", "100x75\n"},
          {"out/deep.tif", "400x300\n"}, {"out/a.jpg", "300x225\n"}, {"big.jpg", "3000x2000\n"}},
         "", 5, 0},
        {"print size in place",
         [](CBatchResize& r) {
             r.Operation = CBatchResize::kPrintSize;
             r.ActualWidth = 4, r.ActualHeight = 6, r.ActualUnit = CBatchResize::kInches, r.ActualResolution = 3;
             r.bAspectRatioForActual = 0;
             r.FileOutput = CBatchResize::kReplaceOriginal;
         },
         kAnswerNo, "11111",
         {{"big.jpg", "1200x1800\n"}, {"pages.tif", "1200x1800\n1200x1800\n"}, {"a.jpg", "1200x1800\n"},
          {"big_small.jpg", ""}},
         "", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        fs::create_directories(root_ / "out");
        answers_ = {};
        answers_.answer = c.answer;
        auto resize = Resize(kAll);
        c.set(*resize);
        EXPECT_EQ(RunAll(*resize), c.results);
        EXPECT_EQ(Log(*resize), c.log);
        for (const auto& [name, sizes] : c.files) {
            SCOPED_TRACE(name);
            if (sizes.empty()) EXPECT_FALSE(fs::exists(root_ / name));
            else EXPECT_EQ(Sizes(root_ / name), sizes);
        }
        EXPECT_EQ(added_.GetCount(), c.added);
        EXPECT_EQ(changed_.GetCount(), c.changed);
        EXPECT_EQ(answers_.asked.size(), c.answer == kAnswerNo && c.results == "11110" ? 1u : 0u);
    }
}

// What each format comes back as: the TIFF keeps its two pages and the 16-bit one its depth, the
// PNG its alpha (0.2 at the top, opaque at the bottom) and a valid structure; the times are the
// sources' when asked for.
TEST_F(BatchResizeRunTest, FormatsKeepTheirPagesDepthsAndTimes) {
    auto resize = Resize(kAll);
    resize->Operation = CBatchResize::kPercentage;
    resize->Percent = 50;
    resize->FileOutput = CBatchResize::kBesideOriginal;
    resize->Overwrite = CBatchOperation::kOverwriteReplace;
    resize->SaveLastModified = 1;
    EXPECT_EQ(RunAll(*resize), "11111");
    EXPECT_EQ(Log(*resize), "");
    EXPECT_EQ(Shell("tiffinfo '" + (root_ / "pages_small.tif").string() + "' | grep -c 'TIFF Directory'"), "2\n");
    EXPECT_EQ(Shell("identify -format '%z' '" + (root_ / "deep_small.tif").string() + "'"), "16");
    EXPECT_NE(Shell("pngcheck '" + (root_ / "alpha_small.png").string() + "'").find("OK"), std::string::npos);
    EXPECT_EQ(Shell("identify -format '%wx%h %[fx:round(p{100,0}.a*10)/10] %[fx:p{100,149}.a]' '" +
                    (root_ / "alpha_small.png").string() + "'"),
              "200x150 0.2 1");
    EXPECT_EQ(Modified(root_ / "big_small.jpg"), 1'000'000'000);
    EXPECT_EQ(Modified(root_ / "a_small.jpg"), 1'000'004'000);
    EXPECT_EQ(resize->OutputPaths.size(), 5u);
}

// A cancel during the decode, the resampling or the save of an item ends it there: nothing is
// written and the original is as it was; the run's answers to all end with the run.
TEST_F(BatchResizeRunTest, ACancelInsideAnItemWritesNothingAndTheNextRunAsksAgain) {
    struct Case {
        const char* name;
        int goOn;  // the reports let through before the cancel
    };
    for (const Case& c : {Case{"before the first page", 0}, Case{"inside the decode", 1}, Case{"later on", 3}}) {
        SCOPED_TRACE(c.name);
        const std::string before = Md5(root_ / "pages.tif");
        auto resize = Resize({"pages.tif"});
        resize->FileOutput = CBatchResize::kReplaceOriginal;
        int reports = 0;
        BatchPageProgress progress;
        progress.pump = [&] { return reports++ < c.goOn; };
        EXPECT_FALSE(resize->ResizeFile(0, progress, nullptr));
        EXPECT_EQ(Log(*resize), "");
        EXPECT_EQ(Md5(root_ / "pages.tif"), before);
        EXPECT_EQ(added_.GetCount() + changed_.GetCount(), 0);
    }
    answers_.answer = kAnswerYesToAll;
    auto resize = Resize({"a.jpg", "big.jpg"});
    fs::copy_file(root_ / "a_small.jpg", root_ / "big_small.jpg");
    EXPECT_EQ(RunAll(*resize), "11");
    EXPECT_EQ(answers_.asked.size(), 1u);
    resize->LoadSettings(kKey, W(root_), &items_);
    answers_.answer = kAnswerNo;
    EXPECT_EQ(RunAll(*resize), "00");
    EXPECT_EQ(answers_.asked.size(), 3u);
}

// Every numbered name taken: the item is skipped with its line and no file is written.
TEST_F(BatchResizeRunTest, EveryNumberTakenSkipsWithoutWriting) {
    for (int n = 2; n <= CBatchOperation::kLastNumber; ++n)
        fs::copy_file(root_ / "a_small.jpg", root_ / ("a_small_" + std::to_string(n) + ".jpg"));
    const std::string last = Md5(root_ / "a_small_98.jpg");
    auto resize = Resize({"a.jpg"});
    resize->Overwrite = CBatchOperation::kOverwriteNumber;
    EXPECT_EQ(RunAll(*resize), "0");
    EXPECT_EQ(Log(*resize), "a.jpg : The file was skipped.\n");
    EXPECT_EQ(Md5(root_ / "a_small_98.jpg"), last);
    EXPECT_EQ(Sizes(root_ / "a_small.jpg"), "64x48\n");
    EXPECT_EQ(added_.GetCount() + changed_.GetCount(), 0);
}

// A print-size run writes the resolution's tags that exiftool reads; a read-only original replaced
// with the user's Yes is read-only again afterwards, for its owner who is not root.
TEST_F(BatchResizeRunTest, PrintSizeWritesTheResolutionAndKeepsReadOnly) {
    ASSERT_EQ(Shell("exiftool -q -overwrite_original -Make=Lumvue '" + (root_ / "big.jpg").string() + "'"), "");
    fs::copy_file(root_ / "big.jpg", root_ / "ro.jpg");
    const auto run = [&](const std::string& name, bool expectReadOnly) {
        auto resize = Resize({name});
        resize->Operation = CBatchResize::kPrintSize;
        resize->ActualWidth = 4, resize->ActualHeight = 6, resize->ActualUnit = CBatchResize::kInches;
        resize->ActualResolution = 3, resize->bAspectRatioForActual = 0;
        resize->FileOutput = CBatchResize::kReplaceOriginal;
        answers_.answer = kAnswerYes;
        if (RunAll(*resize) != "1" || !resize->GetLog().empty()) return 1;
        struct stat facts {};
        if (::stat((root_ / name).c_str(), &facts) != 0) return 2;
        if (expectReadOnly && ((facts.st_mode & 0222) != 0 || ::open((root_ / name).c_str(), O_WRONLY) >= 0 ||
                               errno != EACCES))
            return 3;
        return 0;
    };
    EXPECT_EQ(run("big.jpg", false), 0);
    ::chmod((root_ / "ro.jpg").c_str(), 0444);
    ASSERT_EQ(::chown(root_.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((root_ / "ro.jpg").c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(RunAsNobody([&] { return run("ro.jpg", true); }), 0);
    for (const char* name : {"big.jpg", "ro.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = root_ / name;
        EXPECT_EQ(Sizes(file), "1200x1800\n");
        EXPECT_EQ(Shell("exiftool -s3 -n -EXIF:ResolutionUnit -EXIF:XResolution -EXIF:YResolution -Make '" +
                        file.string() + "'"),
                  "2\n300\n300\nLumvue\n");
    }
    EXPECT_EQ(Shell("stat -c %a '" + (root_ / "ro.jpg").string() + "'"), "444\n");
}

// Outputs that fail leave the originals as they were: a second page the size rules refuse (it
// has the size already), an encoder that fails half-way, a file cut before its frame header. (A JPEG cut
// inside its scans reads as the part that is there, as the viewers show it.)
TEST_F(BatchResizeRunTest, FailuresLeaveTheOriginalsAsTheyWere) {
    ASSERT_EQ(Shell("/usr/bin/convert -size 1600x1200 xc:green -size 800x600 xc:yellow '" +
                    (root_ / "second.tif").string() + "'"),
              "");
    ASSERT_EQ(Shell("/usr/bin/convert -size 26x20 xc:teal '" + (root_ / "teal.png").string() + "'"), "");
    ASSERT_EQ(Shell("head -c 150 '" + (root_ / "big.jpg").string() + "' > '" + (root_ / "cut.jpg").string() + "'"), "");
    struct Case {
        const char* name;
        std::string file;
        bool failingEncoder;
        int32_t percent;  // 0: the 800 × 600 box
        std::string log;
    };
    const Case cases[] = {
        {"second page of the size already", "second.tif", false, 0,
         "second.tif : The picture has that size already.\n"},
        {"encoder failing on its picture", "teal.png", true, 50,
         "teal.png : The picture was left half-written (-1001).\n"},
        {"truncated JPEG", "cut.jpg", false, 50, "cut.jpg : The file could not be read as a picture.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Md5(root_ / c.file);
        const auto failing = MakePlugInManager(LUMVUE_CODEC_PLUGINS, LUMVUE_SAVE_PLUGINS);
        if (c.failingEncoder) SetImagePlugInManager(failing.get());
        auto resize = Resize({c.file});
        resize->FileOutput = CBatchResize::kReplaceOriginal;
        resize->Operation = c.percent ? CBatchResize::kPercentage : CBatchResize::kPixels;
        resize->Percent = c.percent;
        resize->bAspectRatio = 0;
        const std::string results = RunAll(*resize);
        SetImagePlugInManager(&CodecPlugIns());
        EXPECT_EQ(results, "0");
        EXPECT_EQ(Log(*resize), c.log);
        EXPECT_EQ(Md5(root_ / c.file), before);
        EXPECT_EQ(added_.GetCount() + changed_.GetCount(), 0);
    }
    // Nothing of the failed outputs stays beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "a_small.jpg", "alpha.png", "big.jpg", "cut.jpg", "deep.tif",
                                               "pages.tif", "registry", "second.tif", "teal.png"}));
}

}  // namespace
}  // namespace BatchResizeRunTest_cpp
