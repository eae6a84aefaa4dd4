// Conversions through the real codec plug-ins over pictures that ImageMagick makes for the test,
// read back with ImageMagick's identify, tiffinfo and pngcheck: which files come out, their
// formats and page counts, their times and modes, and the sources that replace-originals removes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BatchClassic/BatchConvert.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "BatchTestTools.h"
#include "FakeCatalog.h"
#include "InfoCatalog.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/TextCodec.h"

namespace BatchConvertRunTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPNG = PI_FORMAT_ID('P', 'N', 'G', 0);
constexpr uint32_t kTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');
constexpr uint32_t kJPEG = PI_FORMAT_ID('J', 'P', 'G', 0);

std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// The frames of a file as identify reads them: their formats, one a line.
std::string Frames(const fs::path& file) { return Shell("identify -format '%m\\n' '" + file.string() + "'"); }

std::string Md5(const fs::path& file) { return Shell("md5sum < '" + file.string() + "'"); }

class BatchConvertRunTest : public testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        std::string t = (fs::current_path() / "convrun-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        Make("-size 64x48 gradient:red-blue", "a.jpg", 1'000'000'000);
        Make("-size 40x30 plasma:fractal -seed 3", "b.jpg", 1'200'000'000);
        Make("-size 32x24 xc:green -size 32x24 xc:yellow", "two.tif", 1'100'000'000);
    }
    void TearDown() override {
        Shell("chmod -R u+w '" + root_.string() + "'");
        fs::remove_all(root_);
    }
    void Make(const std::string& source, const std::string& name, time_t mtime) {
        ASSERT_EQ(Shell("/usr/bin/convert " + source + " '" + (root_ / name).string() + "'"), "");
        const timespec times[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / name).c_str(), times, 0), 0);
    }
    std::unique_ptr<CBatchConvert> Convert(uint32_t format, const std::vector<std::string>& names) {
        items_ = {};
        for (const std::string& name : names) items_.Add(manager_.GetDirEntry(W(root_ / name)));
        auto convert = std::make_unique<CBatchConvert>(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        convert->SetItems(&items_);
        convert->DataManager = &manager_;  // the frame's, which these tests have none of
        EXPECT_TRUE(convert->SetFormat(format));
        convert->SaveMetadata = 0;
        return convert;
    }
    void RunAll(CBatchConvert& convert) {
        for (int i = 0; i < convert.GetItemCount(); ++i) convert.ConvertFile(i, {}, nullptr);
    }
    static time_t Modified(const fs::path& file) {
        struct stat facts {};
        return ::stat(file.c_str(), &facts) == 0 ? facts.st_mtim.tv_sec : 0;
    }

    fs::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
};

}  // namespace

TEST_F(BatchConvertRunTest, OneFilePerPageBesideTheSources) {
    auto convert = Convert(kPNG, {"a.jpg", "b.jpg", "two.tif"});
    RunAll(*convert);
    EXPECT_EQ(convert->GetLog(), std::vector<std::wstring>{});
    for (const char* name : {"a.png", "b.png", "two_p1.png", "two_p2.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Frames(root_ / name), "PNG\n");
        EXPECT_NE(Shell("pngcheck '" + (root_ / name).string() + "'").find("OK"), std::string::npos);
    }
    EXPECT_EQ(Modified(root_ / "a.png"), 1'000'000'000);
    EXPECT_EQ(Modified(root_ / "two_p2.png"), 1'100'000'000);
    EXPECT_EQ(convert->OutputPaths.size(), 4u);
    EXPECT_EQ(added_.GetCount(), 4);
    EXPECT_EQ(changed_.GetCount(), 0);
}

TEST_F(BatchConvertRunTest, OneMultiPageFileForAllSources) {
    auto convert = Convert(kTIFF, {"a.jpg", "two.tif", "b.jpg"});
    convert->MultiPageOutputPossible = 1;
    convert->PageMode = CBatchConvert::kOutputForAll;
    convert->OverwriteMode = CBatchConvert::kOverwriteReplace;
    RunAll(*convert);
    EXPECT_EQ(convert->GetLog(), std::vector<std::wstring>{});
    const fs::path out = root_ / "a.tif";
    EXPECT_EQ(Frames(out), "TIFF\nTIFF\nTIFF\nTIFF\n");
    EXPECT_EQ(Shell("tiffinfo '" + out.string() + "' | grep -c 'TIFF Directory'"), "4\n");
    // The newest of the four pages' sources.
    EXPECT_EQ(Modified(out), 1'200'000'000);
    EXPECT_EQ(convert->OutputPaths, std::vector<std::wstring>{W(out)});
}

TEST_F(BatchConvertRunTest, ReadOnlySourceGivesAReadOnlyOutput) {
    fs::permissions(root_ / "a.jpg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto convert = Convert(kPNG, {"a.jpg", "b.jpg"});
    RunAll(*convert);
    EXPECT_EQ(fs::status(root_ / "a.png").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(fs::status(root_ / "b.png").permissions() & fs::perms::owner_write, fs::perms::none);
}

// Replacing the originals removes each source once its output is complete, and a taken name
// with "skip" writes nothing and keeps the file that was there.
TEST_F(BatchConvertRunTest, OriginalsGoOnlyAfterTheirOutputs) {
    Make("-size 8x8 xc:black", "b.png", 1'000'000'000);
    const std::string before = Shell("md5sum < '" + (root_ / "b.png").string() + "'");
    auto convert = Convert(kPNG, {"a.jpg", "b.jpg"});
    convert->ReplaceOriginals = 1;
    convert->OverwriteMode = CBatchConvert::kOverwriteSkip;
    RunAll(*convert);
    EXPECT_FALSE(fs::exists(root_ / "a.jpg"));
    EXPECT_TRUE(fs::exists(root_ / "a.png"));
    EXPECT_TRUE(fs::exists(root_ / "b.jpg")) << "its output was skipped";
    EXPECT_EQ(Shell("md5sum < '" + (root_ / "b.png").string() + "'"), before);
    EXPECT_EQ(removed_.GetCount(), 1);
    ASSERT_EQ(convert->GetLog().size(), 1u);
    EXPECT_EQ(convert->GetLog()[0].rfind(L"b.png - ", 0), 0u);
}

// Sources of one stem whose outputs would take each other's names: an output never lands on a
// source the run has not read yet nor on an output it wrote, whatever the overwrite answer; it
// gets the next number and a line. Replace-originals then never deletes a picture whose only copy
// is that source, also when the output folder is the sources' own folder spelt another way.
TEST_F(BatchConvertRunTest, SameStemSourcesAllSurviveSomewhere) {
    // Which of red, green and blue a picture is (the JPEG's loss moves no channel across half).
    const auto colour = [](const fs::path& file) {
        return Shell("identify -format '%[fx:mean.r>0.5]%[fx:mean.g>0.5]%[fx:mean.b>0.5]' '" + file.string() + "'");
    };
    const struct Case {
        const char* what;
        std::vector<std::string> sources;  // in run order; q and p are red, the second one green
        int32_t overwrite;
        QuestionAnswer answer;             // for the question
        int32_t replaceOriginals;
        const char* outputFolder;          // under the test's folder; null: beside the sources
        std::vector<std::pair<std::string, std::string>> after;  // every picture file and its colour
        std::vector<std::string> lines;    // the log's starts
    } cases[] = {
        {"overwrite, the JPEG first", {"q.jpg", "q.png"}, CBatchConvert::kOverwriteReplace, kAnswerNo, 0, nullptr,
         {{"q.jpg", "100"}, {"q.png", "010"}, {"q_2.png", "100"}}, {"q.jpg : -> q_2.png: q.png "}},
        {"overwrite, the PNG first", {"q.png", "q.jpg"}, CBatchConvert::kOverwriteReplace, kAnswerNo, 0, nullptr,
         {{"q.jpg", "010"}, {"q.png", "100"}, {"q_2.png", "010"}}, {"q.jpg : -> q_2.png: q.png "}},
        {"asked, yes to all", {"q.jpg", "q.png"}, CBatchConvert::kOverwriteAsk, kAnswerYesToAll, 0, nullptr,
         {{"q.jpg", "100"}, {"q.png", "010"}, {"q_2.png", "100"}}, {"q.jpg : -> q_2.png: q.png "}},
        {"replace originals, the PNG first", {"p.png", "p.tif"}, CBatchConvert::kOverwriteReplace, kAnswerNo, 1,
         nullptr, {{"p.png", "100"}, {"p_2.png", "010"}}, {"p.tif : -> p_2.png: p.png "}},
        {"replace originals, the TIFF first", {"p.tif", "p.png"}, CBatchConvert::kOverwriteReplace, kAnswerNo, 1,
         nullptr, {{"p.png", "010"}, {"p_2.png", "100"}}, {"p.tif : -> p_2.png: p.png "}},
        {"replace originals into their own folder spelt with /.", {"p.png", "p.tif"},
         CBatchConvert::kOverwriteReplace, kAnswerNo, 1, ".", {{"p.png", "100"}, {"p_2.png", "010"}},
         {"p.tif : -> p_2.png: p.png "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<fs::path> earlier;
        for (const auto& entry : fs::directory_iterator(root_)) earlier.push_back(entry.path());
        for (const fs::path& file : earlier) fs::remove(file);
        Make("-size 24x16 xc:red", c.sources[0], 1'000'000'000);
        Make("-size 24x16 xc:lime", c.sources[1], 1'000'000'000);
        auto convert = Convert(kPNG, c.sources);
        Answers answers;
        answers.answer = c.answer;
        convert->SetQuestions(&answers);
        convert->OverwriteMode = c.overwrite;
        convert->ReplaceOriginals = c.replaceOriginals;
        if (c.outputFolder) {
            convert->UseOutputFolder = 1;
            convert->OutputFolder = W(root_ / c.outputFolder);
        }
        RunAll(*convert);
        std::vector<std::pair<std::string, std::string>> after;
        for (const auto& entry : fs::directory_iterator(root_))
            after.emplace_back(entry.path().filename().string(), colour(entry.path()));
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
        ASSERT_EQ(convert->GetLog().size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(convert->GetLog()[i].rfind(win::Utf8ToWide(c.lines[i]), 0), 0u) << win::WideToUtf8(convert->GetLog()[i]);
        }
    }
}

// The decode of a page lets the user's input through on the run's own thread, and a Cancel given
// there ends it at once: no output, no line, the source as it was; a run that is not cancelled
// pumps in the decode too and writes its picture.
TEST_F(BatchConvertRunTest, ACancelDuringTheDecodeEndsItWithoutAnOutputOrALine) {
    Make("-size 1600x1200 plasma:fractal -seed 5 -quality 90", "large.jpg", 1'000'000'000);
    const std::string before = Md5(root_ / "large.jpg");
    for (const int cancelAt : {0, 1, -1}) {
        SCOPED_TRACE(cancelAt);
        fs::remove(root_ / "large.png");
        auto convert = Convert(kPNG, {"large.jpg"});
        int pumps = 0;
        bool elsewhere = false;
        const std::thread::id runner = std::this_thread::get_id();
        ConvertProgress progress;
        progress.pump = [&] {
            elsewhere |= std::this_thread::get_id() != runner;
            // The first pump comes before the decode, the later ones from inside it.
            return cancelAt < 0 || pumps++ < cancelAt + 1;
        };
        convert->ConvertFile(0, progress, nullptr);
        EXPECT_FALSE(elsewhere) << "the decoder's reports come on the run's thread";
        EXPECT_EQ(convert->GetLog(), std::vector<std::wstring>{});
        EXPECT_EQ(Md5(root_ / "large.jpg"), before);
        if (cancelAt < 0) {
            EXPECT_EQ(Shell("identify -format '%wx%h %m' '" + (root_ / "large.png").string() + "'"), "1600x1200 PNG");
        } else {
            EXPECT_FALSE(fs::exists(root_ / "large.png"));
            EXPECT_EQ(pumps, cancelAt + 2) << "the decode stopped at the Cancel";
            EXPECT_TRUE(convert->OutputPaths.empty());
        }
    }
}

// A file that is not a picture gives a line and no output; the run goes on.
TEST_F(BatchConvertRunTest, UnreadableSourceIsLogged) {
    { std::FILE* f = std::fopen((root_ / "broken.jpg").c_str(), "wb"); std::fputs("\xff\xd8\xff\xe0 not much", f); std::fclose(f); }
    auto convert = Convert(kPNG, {"broken.jpg", "a.jpg"});
    RunAll(*convert);
    ASSERT_EQ(convert->GetLog().size(), 1u);
    EXPECT_EQ(convert->GetLog()[0].rfind(L"broken.jpg : ", 0), 0u);
    EXPECT_FALSE(fs::exists(root_ / "broken.png"));
    EXPECT_TRUE(fs::exists(root_ / "a.png"));
}

// Damaged sources, as they come from a card pulled too early or a broken copy, under the
// sanitizers too: a JPEG cut off in its scan decodes to the rows it holds (the codec's rule, as
// in the viewer) and is written whole-sized; one cut before its scan gives its line and no
// output; TIFFs whose chain of pages points past the file's end or back to its own first page
// give their one readable page, once. The run goes on with the next file and no source changes.
TEST_F(BatchConvertRunTest, DamagedSourcesGiveALineOrTheirReadablePicture) {
    Make("-size 320x240 plasma:fractal -seed 7 -quality 95", "whole.jpg", 1'000'000'000);
    Make("-size 24x16 xc:red -compress none", "one.tif", 1'000'000'000);
    const auto bytes = [&](const char* name) {
        std::string data;
        if (std::FILE* f = std::fopen((root_ / name).c_str(), "rb")) {
            char buffer[4096];
            while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) data.append(buffer, n);
            std::fclose(f);
        }
        return data;
    };
    const auto write = [&](const char* name, const std::string& data) {
        std::FILE* f = std::fopen((root_ / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    };
    const std::string jpeg = bytes("whole.jpg");
    const size_t scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    write("cut-in-scan.jpg", jpeg.substr(0, scan + (jpeg.size() - scan) / 3));
    write("cut-before-scan.jpg", jpeg.substr(0, scan));
    // The little-endian TIFF's first page and the offset of the next one after its entries.
    const std::string tiff = bytes("one.tif");
    ASSERT_EQ(tiff.compare(0, 4, std::string("II*\0", 4)), 0) << "ImageMagick writes little-endian TIFFs";
    const auto word = [&](size_t at, int size) {
        uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(tiff[at + size_t(i)]);
        return value;
    };
    const uint32_t first = word(4, 4);
    const size_t next = first + 2 + 12 * size_t(word(first, 2));
    const auto withNext = [&](uint32_t offset) {
        std::string data = tiff;
        for (int i = 0; i < 4; ++i) data[next + size_t(i)] = char(offset >> (8 * i) & 0xff);
        return data;
    };
    write("past-end.tif", withNext(uint32_t(tiff.size()) + 4096));
    write("looped.tif", withNext(first));

    struct Case {
        const char* source;
        const char* output;  // nothing when the file gives a line
        const char* size;
    };
    for (const Case& c : {Case{"cut-in-scan.jpg", "cut-in-scan.png", "320x240"}, Case{"cut-before-scan.jpg", nullptr, ""},
                          Case{"past-end.tif", "past-end.png", "24x16"}, Case{"looped.tif", "looped.png", "24x16"}}) {
        SCOPED_TRACE(c.source);
        const std::string before = Md5(root_ / c.source);
        for (const int pageMode : {CBatchConvert::kOutputPerSource, CBatchConvert::kOutputPerPage}) {
            SCOPED_TRACE(pageMode);
            for (const auto& entry : fs::directory_iterator(root_))
                if (entry.path().extension() == ".png") fs::remove(entry.path());
            auto convert = Convert(kPNG, {c.source, "a.jpg"});
            convert->PageMode = pageMode;
            RunAll(*convert);
            std::vector<std::string> outputs;
            for (const auto& entry : fs::directory_iterator(root_))
                if (entry.path().extension() == ".png") outputs.push_back(entry.path().filename().string());
            std::sort(outputs.begin(), outputs.end());
            if (c.output) {
                EXPECT_EQ(convert->GetLog(), std::vector<std::wstring>{});
                EXPECT_EQ(outputs, (std::vector<std::string>{"a.png", c.output}));
                EXPECT_EQ(Shell("identify -format '%wx%h' '" + (root_ / c.output).string() + "'"), c.size);
            } else {
                ASSERT_EQ(convert->GetLog().size(), 1u);
                EXPECT_EQ(convert->GetLog()[0].rfind(win::Utf8ToWide(c.source) + L" : ", 0), 0u);
                EXPECT_EQ(outputs, std::vector<std::string>{"a.png"});
            }
            EXPECT_EQ(Md5(root_ / c.source), before) << "the source stays as it was";
        }
    }
}

// The source's EXIF goes into the output with the orientation 1, since the decoder has turned
// the pixels upright already; exiftool reads both.
TEST_F(BatchConvertRunTest, ExifIsCarriedOverWithTheOrientationUpright) {
    ASSERT_EQ(Shell("exiftool -q -overwrite_original -DateTimeOriginal='2019:05:04 10:11:12' -Orientation#=6 '" +
                    (root_ / "a.jpg").string() + "'"),
              "");
    ASSERT_EQ(Shell("exiftool -s3 -n -Orientation '" + (root_ / "a.jpg").string() + "'"), "6\n");
    for (const auto& [format, name] : {std::pair{kPNG, "a.png"}, std::pair{kTIFF, "a.tif"}}) {
        SCOPED_TRACE(name);
        Answers answers;
        auto convert = Convert(format, {"a.jpg"});
        convert->SetQuestions(&answers);
        convert->SaveMetadata = 1;
        RunAll(*convert);
        EXPECT_EQ(convert->GetLog(), std::vector<std::wstring>{});
        EXPECT_EQ(answers.asked, std::vector<std::wstring>{});
        const std::string tags = Shell("exiftool -s3 -n -DateTimeOriginal -Orientation '" + (root_ / name).string() + "'");
        EXPECT_EQ(tags, "2019:05:04 10:11:12\n1\n");
        // The pixels were turned: the 64 × 48 source is now 48 wide.
        EXPECT_EQ(Shell("identify -format '%wx%h' '" + (root_ / name).string() + "'"), "48x64");
    }
}

// An encoder that fails on the second page's output leaves the file that was at its name as it
// was and nothing of its own beside it; the first page's output is written.
TEST_F(BatchConvertRunTest, AFailingEncoderLeavesTheExistingTargetAsItWas) {
    Make("-size 20x10 xc:green -size 13x10 xc:yellow", "pages.tif", 1'000'000'000);
    Make("-size 8x8 xc:black", "pages_p2.png", 1'000'000'000);
    const std::string before = Md5(root_ / "pages_p2.png");
    const auto failing = MakePlugInManager(LUMVUE_CODEC_PLUGINS, LUMVUE_SAVE_PLUGINS);
    SetImagePlugInManager(failing.get());
    auto convert = Convert(kPNG, {"pages.tif"});
    convert->OverwriteMode = CBatchConvert::kOverwriteReplace;
    RunAll(*convert);
    SetImagePlugInManager(&CodecPlugIns());
    ASSERT_EQ(convert->GetLog().size(), 1u);
    EXPECT_EQ(convert->GetLog()[0].rfind(L"pages.tif : ", 0), 0u) << win::WideToUtf8(convert->GetLog()[0]);
    EXPECT_EQ(Md5(root_ / "pages_p2.png"), before);
    EXPECT_EQ(Shell("cat '" + (root_ / "pages_p1.png").string() + "'"), "part of a picture and the rest of it");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.jpg", "pages.tif", "pages_p1.png", "pages_p2.png", "two.tif"}));
    EXPECT_EQ(convert->OutputPaths, std::vector<std::wstring>{W(root_ / "pages_p1.png")});
}

// Folders the run cannot write to: one on a read-only mount gives the read-only-medium line, one
// whose mode lets nobody but its owner write gives the saver's line for a user who is not its
// owner. Each runs in a child, which may change its mounts or user; nothing is written.
TEST_F(BatchConvertRunTest, AnOutputFolderThatCannotBeWrittenIsLogged) {
    const fs::path out = root_ / "out";
    fs::create_directories(out);
    // The items are looked up first, as the frame has them before a run starts.
    const auto run = [&](const std::function<const char*()>& enter) -> std::string {
        auto convert = Convert(kPNG, {"a.jpg"});
        convert->UseOutputFolder = 1;
        convert->OutputFolder = W(out);
        if (const char* refused = enter()) return refused;
        RunAll(*convert);
        std::string log;
        for (const std::wstring& line : convert->GetLog()) log += win::WideToUtf8(line) + "\n";
        return log;
    };
    const std::string mounted = InChild([&] {
        return run([&]() -> const char* {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(out.c_str(), out.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, out.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return "no mount";
            return nullptr;
        });
    });
    if (mounted != "no mount") {
        EXPECT_EQ(mounted, "a.png - The folder is on a read-only medium.\n");
    }
    fs::permissions(out, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(root_ / "a.jpg", fs::perms::others_read, fs::perm_options::add);
    const std::string unprivileged = InChild([&] {
        return run([]() -> const char* { return ::geteuid() == 0 && ::setuid(65534) != 0 ? "no user" : nullptr; });
    });
    EXPECT_EQ(unprivileged.rfind("a.jpg : ", 0), 0u) << unprivileged;
    EXPECT_EQ(std::count(unprivileged.begin(), unprivileged.end(), '\n'), 1) << unprivileged;
    EXPECT_TRUE(fs::is_empty(out));
    if (mounted == "no mount") GTEST_SKIP() << "no mount namespace for the read-only mount";
}

// The output's catalog record gets the source's caption, rating and categories, or with "save
// catalog info" off loses what an older file of its name had.
TEST_F(BatchConvertRunTest, CatalogInformationGoesToTheOutputWhenAsked) {
    for (const int32_t save : {1, 0}) {
        SCOPED_TRACE(save);
        InfoData data;
        for (const char* name : {"a.jpg", "a.png"})
            ASSERT_EQ(Shell("/usr/bin/convert -size 16x16 xc:teal '" + (data.root / name).string() + "'"), "");
        data.catalog.rows[data.Path("a.jpg")] = InfoCatalog::Row(11, L"Harbour", L"low tide", L"Ann", 4);
        data.catalog.rows[data.Path("a.png")] = InfoCatalog::Row(12, L"Old", L"", L"", 1);
        data.catalog.joins = {{1, {11}}, {2, {11}}, {3, {12}}};
        CDirRefTable items, changed, added, removed;
        items.Add(data.manager.GetDirEntry(data.Path("a.jpg")));
        CBatchConvert convert(nullptr, &changed, &added, &removed, L"LumvuePro3.chm");
        convert.SetItems(&items);
        convert.DataManager = &data.manager;
        ASSERT_TRUE(convert.SetFormat(kPNG));
        convert.SaveMetadata = 0;
        convert.SaveDBInfo = save;
        convert.OverwriteMode = CBatchConvert::kOverwriteReplace;
        RunAll(convert);
        EXPECT_EQ(convert.GetLog(), std::vector<std::wstring>{});
        EXPECT_EQ(changed.GetCount(), 1);
        const InfoCatalog::Row& output = data.catalog.rows[data.Path("a.png")];
        EXPECT_EQ(output.caption, save ? L"Harbour" : L"");
        EXPECT_EQ(output.author, save ? L"Ann" : L"");
        EXPECT_EQ(output.rating, save ? 4 : 0);
        EXPECT_EQ(data.catalog.CategoriesOf(output.id), (save ? std::set<int64_t>{1, 2} : std::set<int64_t>{}));
        // The source keeps its own.
        EXPECT_EQ(data.catalog.rows[data.Path("a.jpg")].caption, L"Harbour");
        EXPECT_EQ(data.catalog.CategoriesOf(11), (std::set<int64_t>{1, 2}));
    }
}

// The JPEG encoder's option block: its size, its flags (bit 0 "save as default"), the quality.
struct JpegBlock {
    uint32_t size, flags;
    int32_t quality;
};

// Options the encoder's dialog marked as the default are stored and used by the next run;
// options without the mark serve only the run they were made in.
TEST_F(BatchConvertRunTest, EncoderOptionsMarkedAsDefaultAreStoredForTheNextRun) {
    const std::wstring key = L"Software\\Vyk Systems\\Convert Test " + W(root_.filename());
    const fs::path out = root_ / "out";
    fs::create_directories(out);
    CDirRefTable items;
    items.Add(manager_.GetDirEntry(W(root_ / "b.jpg")));
    const auto quality = [&](int32_t chosen, bool asDefault) {
        CBatchConvert convert(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        convert.LoadSettings(key, W(out), &items);
        convert.UseOutputFolder = 1;
        convert.OverwriteMode = CBatchConvert::kOverwriteReplace;
        convert.SaveMetadata = 0;
        EXPECT_TRUE(convert.SetFormat(kJPEG));
        auto* block = static_cast<JpegBlock*>(convert.GetEncoderParams());
        if (!block) return std::string("no options");
        if (chosen) {
            block->quality = chosen;
            block->flags = asDefault ? block->flags | 1 : block->flags & ~1u;
            EXPECT_EQ(convert.StoreEncoderParamsIfDefault(), asDefault);
        }
        RunAll(convert);
        EXPECT_EQ(convert.GetLog(), std::vector<std::wstring>{});
        return Shell("identify -format '%Q' '" + (out / "b.jpg").string() + "'");
    };
    EXPECT_EQ(quality(30, true), "30");
    EXPECT_EQ(quality(0, false), "30") << "stored";
    EXPECT_EQ(quality(55, false), "55");
    EXPECT_EQ(quality(0, false), "30") << "the options of one run only";
}

}  // namespace
}  // namespace BatchConvertRunTest_cpp
