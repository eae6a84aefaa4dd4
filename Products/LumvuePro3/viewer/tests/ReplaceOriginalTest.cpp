// Rewriting an image file in place with automatic levels, through the real codec plug-ins, on
// files that ImageMagick and exiftool write here and read back afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ImageLib/DIBManager.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/ReplaceOriginal.h"
#include "Win/TextCodec.h"

namespace ReplaceOriginalTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every name in the folder with its bytes (links by their target's name).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : Bytes(entry.path());
    return files;
}

// A plain-text PPM of one row of grey values, each `width` pixels wide.
void WriteRow(const fs::path& path, std::initializer_list<int> values, int width) {
    std::ofstream out(path);
    out << "P3\n" << values.size() * size_t(width) << " 2\n255\n";
    for (int row = 0; row < 2; ++row)
        for (int v : values)
            for (int i = 0; i < width; ++i) out << v << ' ' << v << ' ' << v << '\n';
}

class ReplaceOriginal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/lumvue-replace-original-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        plugIns_ = new CPlugInManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (root_ / "journal").string();
        plugIns_->Init(host, 1);
        plugIns_->SetQuietMode();
        plugIns_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        plugIns_->LoadPlugIns();
        SetImagePlugInManager(plugIns_);
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete plugIns_;
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(root_);
    }
    void SetUp() override {
        dir_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_);
        SetExifRotate(1);
    }

    static void SetExifRotate(DWORD on) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kStandardDecoderKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"ExifRotate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
        RegCloseKey(key);
        plugIns_->ReloadDecoderOptions();  // the decoder workers read it when they start
    }

    int Replace(const fs::path& file, bool yes = true, std::function<bool(int)> pageWritten = {}) {
        ReplaceOriginalSteps steps;
        steps.ask = [&, yes](const std::wstring& question) {
            asked_ = question;
            return yes;
        };
        steps.pageWritten = std::move(pageWritten);
        return ReplaceOriginalWithAutoLevels(manager_.GetDirEntry(file.wstring()), nullptr, nullptr, steps);
    }

    static inline fs::path root_;
    static inline CPlugInManager* plugIns_ = nullptr;
    fs::path dir_;
    CDataManager manager_;
    std::wstring asked_;
};

// Each page's grey values 100..187 stretch to 0..255: the darkest and brightest levels are
// clipped, so 101 and 186 are the ends and every value in between moves by a factor of 3.
TEST_F(ReplaceOriginal, EveryPageOfATiffIsStretched) {
    WriteRow(dir_ / "p0.ppm", {100, 118, 152, 187}, 4);
    WriteRow(dir_ / "p1.ppm", {187, 152, 118, 100}, 3);
    WriteRow(dir_ / "p2.ppm", {100, 187}, 5);
    WriteRow(dir_ / "e0.ppm", {0, 51, 153, 255}, 4);
    WriteRow(dir_ / "e1.ppm", {255, 153, 51, 0}, 3);
    WriteRow(dir_ / "e2.ppm", {0, 255}, 5);
    const fs::path file = dir_ / "pages.tif", expected = dir_ / "expected.tiff";
    const std::string options = " -type TrueColor -depth 8 -compress none ";
    Shell("convert " + Quoted(dir_ / "p0.ppm") + " " + Quoted(dir_ / "p1.ppm") + " " + Quoted(dir_ / "p2.ppm") +
        options + Quoted(file));
    Shell("convert " + Quoted(dir_ / "e0.ppm") + " " + Quoted(dir_ / "e1.ppm") + " " + Quoted(dir_ / "e2.ppm") +
        options + Quoted(expected));
    for (const char* name : {"p0.ppm", "p1.ppm", "p2.ppm", "e0.ppm", "e1.ppm", "e2.ppm"}) fs::remove(dir_ / name);
    ASSERT_TRUE(fs::exists(file));

    ASSERT_NE(Shell("tiffcmp " + Quoted(file) + " " + Quoted(expected) + " 2>&1").find("Scanline"), std::string::npos);

    ASSERT_EQ(Replace(file), 1);
    EXPECT_EQ(asked_, L"This is going to replace your original.  Are you sure?");
    const std::string info = Shell("tiffinfo " + Quoted(file) + " 2>&1");
    size_t pages = 0;
    for (size_t at = info.find("TIFF Directory"); at != std::string::npos; at = info.find("TIFF Directory", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u) << info;
    // tiffcmp decodes every page's scanlines and names the first pixel that differs (the two
    // writers' tags and compression differ, which it lists but does not count).
    const std::string differences = Shell("tiffcmp " + Quoted(file) + " " + Quoted(expected) + " 2>&1; echo rc=$?");
    EXPECT_EQ(differences.find("Scanline"), std::string::npos) << differences;
    EXPECT_NE(differences.find("rc=0"), std::string::npos) << differences;
    // Nothing else was left in the folder.
    EXPECT_EQ(Snapshot(dir_).size(), 2u);
}

// The decoder turns the picture upright when "ExifRotate" is on, so the tag becomes 1; with it
// off the pixels stay as stored and so does the tag.
TEST_F(ReplaceOriginal, OrientationFollowsTheDecodersTurn) {
    for (const DWORD rotate : {1u, 0u}) {
        SCOPED_TRACE(rotate);
        SetExifRotate(rotate);
        const fs::path file = dir_ / (rotate ? "on.jpg" : "off.jpg");
        Shell("convert -size 40x20 gradient:'rgb(60,60,60)'-'rgb(190,190,190)' " + Quoted(file));
        Shell("exiftool -q -overwrite_original -Orientation=6 -n " + Quoted(file));
        ASSERT_EQ(Shell("exiftool -s3 -Orientation -n " + Quoted(file)), "6\n");

        ASSERT_EQ(Replace(file), 1);
        EXPECT_EQ(Shell("exiftool -s3 -Orientation -n " + Quoted(file)), rotate ? "1\n" : "6\n");
        EXPECT_EQ(Shell("exiftool -s3 -ImageWidth -ImageHeight " + Quoted(file)), rotate ? "20\n40\n" : "40\n20\n");
        // The stretch reached the file: its darkest pixel is black and its brightest white (within
        // what the JPEG encoding moves them).
        std::istringstream levels(Shell("convert " + Quoted(file) + " -colorspace gray -format "
                                        "'%[fx:int(minima*255+0.5)] %[fx:int(maxima*255+0.5)]' info:"));
        int darkest = -1, brightest = -1;
        levels >> darkest >> brightest;
        EXPECT_LE(darkest, 3);
        EXPECT_GE(brightest, 252);
    }
}

// A read-only original in a writable folder stays read-only, keeps its time, and is replaced.
TEST_F(ReplaceOriginal, ReadOnlyOriginalStaysReadOnlyWithItsTime) {
    const fs::path file = dir_ / "locked.png";
    Shell("convert -size 16x16 gradient:'rgb(80,80,80)'-'rgb(170,170,170)' " + Quoted(file));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const std::string before = Bytes(file);

    ASSERT_EQ(Replace(file), 1);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_NE(Bytes(file), before);
    EXPECT_EQ(Shell("convert " + Quoted(file) + " -colorspace gray -format '%[fx:int(maxima*255+0.5)]' info:"), "255");
}

// Declining, a failing encoder and a planted link leave the folder as it was, byte for byte.
TEST_F(ReplaceOriginal, NothingChangesUnlessTheWholeFileWasWritten) {
    const fs::path file = dir_ / "pages.tif";
    Shell("convert -size 8x8 gradient:gray30-gray70 -size 8x8 gradient:gray20-gray60 -type TrueColor " +
        Quoted(file));
    // Links named as a temporary file of the folder could be named point at a file outside it.
    const fs::path outside = root_ / "outside.txt";
    std::ofstream(outside) << "keep";
    for (const char* name : {"vyk1.tmp", "vyk2.tmp", ".pages.tif.tmp"}) fs::create_symlink(outside, dir_ / name);
    const auto before = Snapshot(dir_);

    EXPECT_EQ(Replace(file, false), 0);
    EXPECT_EQ(Snapshot(dir_), before);
    int pagesSeen = 0;
    EXPECT_EQ(Replace(file, true, [&](int page) { return ++pagesSeen, page < 1; }), 0);
    EXPECT_EQ(pagesSeen, 2);
    EXPECT_EQ(Snapshot(dir_), before);
    // With the links still there the rewrite itself goes through, and never writes through them.
    EXPECT_EQ(Replace(file), 1);
    EXPECT_EQ(Bytes(outside), "keep");
    auto after = Snapshot(dir_);
    EXPECT_NE(after["pages.tif"], before.at("pages.tif"));
    after.erase("pages.tif");
    auto links = before;
    links.erase("pages.tif");
    EXPECT_EQ(after, links);
}

// A RAW file has no encoder: nothing is written. So is a file that no decoder reads.
TEST_F(ReplaceOriginal, FilesWithoutAnEncoderOrDecoderAreLeftAlone) {
    const fs::path text = dir_ / "notes.jpg";
    std::ofstream(text) << "not a picture";
    const auto before = Snapshot(dir_);
    EXPECT_EQ(Replace(text), 0);
    EXPECT_EQ(Snapshot(dir_), before);
    EXPECT_EQ(ReplaceOriginalWithAutoLevels(DirEntryRefCountPtr(), nullptr, nullptr,
                                            ReplaceOriginalSteps{[](const std::wstring&) { return true; }, {}}),
              0);
}

}  // namespace
}  // namespace
}  // namespace ReplaceOriginalTest_cpp
