// The scanner wizard's multi-page file: three pages in a new order become one TIFF whose pages
// libtiff reads in that order, the page files gone; a page that cannot be read leaves no TIFF and
// every page as a separate file in the destination; the scan folder is the user's alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "Import/AcquireNaming.h"
#include "Import/TwainAssembly.h"
#include "Import/TwainWizardSettings.h"
#include "ScriptedClashQuestion.h"
#include "Win/TextCodec.h"

namespace TwainAssemblyTest_cpp {
namespace {

namespace fs = std::filesystem;

// Runs the joining of scanned pages on real files in a temporary scan folder, with page files in
// "pages" and results in "dest". Page writes JPEGs that differ in width, AssembleTwainPages joins
// them or falls back to separate files, and TiffWidths reads the result back with libtiff, so the
// order of the pages can be seen from the widths alone. Other tests cover the choice of the target
// name, where a scripted question answers a clash, and the scan folder itself. SetUp makes a new
// folder for each test and TearDown deletes it with its content.
class TwainAssemblyFixture : public testing::Test {
protected:
    // Runs once, before the first test of the suite encodes a page.
    static void SetUpTestSuite() { CodecPlugIns(); }
    void SetUp() override {
        m_root = fs::path(win::WideToUtf8(MakeTwainScanFolder()));
        // With an empty root the paths below would be relative and land in the working directory,
        // so the test stops here.
        ASSERT_FALSE(m_root.empty());
        fs::create_directories(m_root / "pages");
        fs::create_directories(m_root / "dest");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A JPEG page `width` pixels wide, so that libtiff tells the pages apart.
    std::wstring Page(const std::string& name, int width) {
        CDIBManagerPtr manager;
        GetDIBManager(manager);
        CDIBPtr image = manager->CreateDIB(width, 8, 24);
        const std::wstring path = (m_root / "pages" / name).wstring();
        EXPECT_EQ(EncodeDIB(image, kTwainJpegFormat, nullptr, path.c_str(), nullptr, nullptr), 0);
        return path;
    }
    // Opening a TIFF already selects its first directory, so the width is read before
    // TIFFReadDirectory moves on; that call returns 0 after the last page. A file that cannot be
    // opened gives an empty list.
    static std::vector<uint32_t> TiffWidths(const fs::path& path) {
        std::vector<uint32_t> widths;
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        if (!tif) return widths;
        do {
            uint32_t width = 0;
            TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
            widths.push_back(width);
        } while (TIFFReadDirectory(tif));
        TIFFClose(tif);
        return widths;
    }
    // A path without extension, IMG_7 for index 0 and IMG_8 for index 1; the assembly adds the
    // page file's own extension.
    std::wstring Separate(int index) const { return (m_root / "dest" / ("IMG_" + std::to_string(7 + index))).wstring(); }

    fs::path m_root;
};

TEST_F(TwainAssemblyFixture, ThePagesInTheirNewOrderBecomeOneFileAndThePageFilesGo) {
    const std::wstring a = Page("Scan 001.jpg", 10), b = Page("Scan 002.jpg", 20), c = Page("Scan 003.jpg", 30);
    const fs::path target = m_root / "dest" / "IMG_0007.tif";
    const TwainAssembly done =
        AssembleTwainPages({c, a, b}, kTwainTiffFormat, nullptr, target.wstring(), [this](int i) { return Separate(i); });
    ASSERT_EQ(done.code, 0);
    EXPECT_EQ(done.file, target.wstring());
    EXPECT_TRUE(done.separate.empty());
    // Pages were passed as c, a, b, so the widths come back as 30, 10, 20; the order of the file
    // names would give 10, 20, 30.
    EXPECT_EQ(TiffWidths(target), (std::vector<uint32_t>{30, 10, 20}));
    EXPECT_TRUE(fs::is_empty(m_root / "pages"));
}

TEST_F(TwainAssemblyFixture, AFailureLeavesNoMultiPageFileAndEveryPageAsAFileOfItsOwn) {
    const std::wstring a = Page("Scan 001.jpg", 10), c = Page("Scan 003.jpg", 30);
    // The second page cannot be read.
    const std::wstring b = (m_root / "pages" / "Scan 002.jpg").wstring();
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the assembly reads the file.
    std::ofstream(fs::path(b)) << "no picture";
    const fs::path target = m_root / "dest" / "IMG_0007.tif";
    const TwainAssembly done =
        AssembleTwainPages({a, b, c}, kTwainTiffFormat, nullptr, target.wstring(), [this](int i) { return Separate(i); });
    EXPECT_NE(done.code, 0);
    // Counted from 0, so 1 is the second page. The pages around it could be read, yet they too
    // become separate files, and the unreadable one is moved along instead of being lost.
    EXPECT_EQ(done.failedPage, 1);
    EXPECT_TRUE(done.file.empty());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(done.separate, (std::vector<std::wstring>{Separate(0) + L".jpg", Separate(1) + L".jpg", Separate(2) + L".jpg"}));
    for (const std::wstring& file : done.separate) EXPECT_TRUE(fs::exists(fs::path(file)));
    EXPECT_TRUE(fs::is_empty(m_root / "pages"));
    // Only the three pages are there: no temporary file of the saver stayed.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "dest"), fs::directory_iterator()), 3);
}

// The page itself is fine here; the existing file alone makes the assembly fail. Its content must
// survive, because replacing a file is decided earlier, in MakeTwainTarget.
TEST_F(TwainAssemblyFixture, AFileAtTheTargetStaysAndThePagesBecomeSeparateFiles) {
    const std::wstring a = Page("Scan 001.jpg", 10);
    const fs::path target = m_root / "dest" / "IMG_0007.tif";
    std::ofstream(target) << "kept";
    const TwainAssembly done =
        AssembleTwainPages({a}, kTwainTiffFormat, nullptr, target.wstring(), [this](int i) { return Separate(i); });
    EXPECT_NE(done.code, 0);
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_EQ(done.separate, std::vector<std::wstring>{Separate(0) + L".jpg"});
}

TEST_F(TwainAssemblyFixture, ASeparateFileTakesAFreeNameBesideAFileThatHasItsName) {
    const std::wstring a = Page("Scan 001.jpg", 10);
    const std::wstring b = (m_root / "pages" / "Scan 002.jpg").wstring();
    std::ofstream(fs::path(b)) << "no picture";
    const fs::path taken = fs::path(Separate(0) + L".jpg");
    std::ofstream(taken) << "kept";
    const TwainAssembly done = AssembleTwainPages({a, b}, kTwainTiffFormat, nullptr, (m_root / "dest" / "IMG.tif").wstring(),
                                                  [this](int i) { return Separate(i); });
    // IMG_7.jpg is taken, so the first page goes to "IMG_7 (2).jpg". The second page's name is
    // free and stays as it is.
    EXPECT_EQ(done.separate, (std::vector<std::wstring>{Separate(0) + L" (2).jpg", Separate(1) + L".jpg"}));
    std::ifstream in(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_TRUE(fs::is_empty(m_root / "pages"));
}

// The result is 0 for a cancel and 1 otherwise; a skip is a success with the skip flag set. With
// replace the old file is already gone when the call returns, while keep both leaves it and takes
// the "(2)" name.
TEST_F(TwainAssemblyFixture, TheMultiPageFilesNameTakesTheFormatsExtensionAndTheClashQuestionsAnswer) {
    const struct {
        const char* what;
        bool there;
        bool accept;
        int answer;
        int result, skip;
        const char* name;
        bool oldThere;
    } cases[] = {
        {"a free name", false, true, kClashKeepBoth, 1, 0, "IMG_0007.tif", false},
        {"keep both", true, true, kClashKeepBoth, 1, 0, "IMG_0007 (2).tif", true},
        {"replace", true, true, kClashReplace, 1, 0, "IMG_0007.tif", false},
        {"skip", true, true, kClashSkip, 1, 1, "IMG_0007.tif", true},
        {"cancel", true, false, kClashKeepBoth, 0, 0, "IMG_0007.tif", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path old = m_root / "dest" / "IMG_0007.tif";
        // Clears what the case before left, so that the clash depends on this case alone.
        fs::remove(old);
        if (c.there) std::ofstream(old) << "old";
        ScriptedQuestion question;
        question.accept = c.accept, question.answer = c.answer;
        std::wstring path;
        // Starts at a value no case expects, which shows that the flag is set on a cancel as well.
        int skip = -1;
        EXPECT_EQ(MakeTwainTarget((m_root / "dest").wstring(), L"IMG_0007", kTwainTiffFormat, &question, path, skip), c.result);
        EXPECT_EQ(skip, c.skip);
        EXPECT_EQ(question.asked, c.there ? 1 : 0);
        EXPECT_EQ(path, (m_root / "dest" / c.name).wstring());
        EXPECT_EQ(fs::exists(old), c.oldThere);
    }
}

TEST(TwainScanFolder, IsANewFolderOfTheUsersOwn) {
    const std::wstring first = MakeTwainScanFolder(), second = MakeTwainScanFolder();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a folder would fail the S_ISDIR check.
    ASSERT_EQ(::lstat(win::WideToUtf8(first).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masks out the file type, leaving the permission bits: read, write and search for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    fs::remove(fs::path(first));
    fs::remove(fs::path(second));
}

}  // namespace
}  // namespace TwainAssemblyTest_cpp
