// Conversions through the real codec plug-ins over pictures that ImageMagick makes for the test,
// read back with ImageMagick's identify, tiffinfo and pngcheck: which files come out, their
// formats and page counts, their times and modes, and the sources that replace-originals removes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BatchClassic/BatchConvert.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "BatchTestTools.h"
#include "FakeCatalog.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPNG = PI_FORMAT_ID('P', 'N', 'G', 0);
constexpr uint32_t kTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');

std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// The frames of a file as identify reads them: their formats, one a line.
std::string Frames(const fs::path& file) { return Shell("identify -format '%m\\n' '" + file.string() + "'"); }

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
