// The catalog archive "LumvueDB.zip", written by the ZIP plug-in and read by unzip.
#include <gtest/gtest.h>

#include "CodecPlugIns.h"
#include "Maintenance/BackupArchive.h"
#include "Maintenance/BackupLayout.h"
#include "WinTesting/RunProgram.h"
#include "ScratchFolder.h"

namespace BackupArchiveTest_cpp {
namespace {

namespace fs = std::filesystem;

// The manager is built on the first call and then shared by the tests that need a working ZIP
// plug-in. The reference stays valid until the process ends.
CPlugInManager& ZipPlugIns() {
    static const std::unique_ptr<CPlugInManager> manager = MakePlugInManager(LUMVUE_CODEC_PLUGINS);
    return *manager;
}

// Three of these files belong in the archive and Thumb64.dbf must stay outside it. The bytes of
// ver.bin include NULs, so the length 4 is given; without it the string would end after two bytes.
void WriteCatalogCopy(const ScratchFolder& work) {
    work.Write("Asset.dbf", std::string(5000, 'a'));
    work.Write("Thumb64.dbf", "thumbnails");
    work.Write("ThumbDefn.dbf", "definitions");
    work.Write("ver.bin", std::string("\x01\x07\0\0", 4));
}

TEST(BackupArchive, FindsTheZipPlugIn) {
    int index = -1;
    uint32_t format = 0;
    ASSERT_TRUE(FindZipArchivePlugIn(ZipPlugIns(), &index, &format));
    EXPECT_EQ(format, uint32_t(AMP_FORMAT_ZIP));
    EXPECT_EQ(ZipPlugIns().GetArchive(index)->GetFormats().empty(), false);
    // A manager with no plug-ins loaded has no ZIP format to offer.
    CPlugInManager none;
    EXPECT_FALSE(FindZipArchivePlugIn(none, &index, &format));
}

TEST(BackupArchive, PacksTheCatalogCopyFlat) {
    ScratchFolder work;
    WriteCatalogCopy(work);
    const std::wstring folder = win::Utf8ToWide(work.path().string());
    ASSERT_TRUE(ZipCatalogCopy(ZipPlugIns(), folder));
    const std::string archive = (work.path() / "LumvueDB.zip").string();
    // The option -Z1 prints bare member names, one a line. Comparing the whole output proves the
    // order, the absence of folder parts and the absence of Thumb64.dbf in one step.
    const wintest::ProgramRun list = wintest::RunProgram({"/usr/bin/unzip", "-Z1", archive});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_EQ(list.output, "Asset.dbf\nThumbDefn.dbf\nver.bin\n");
    const wintest::ProgramRun check = wintest::RunProgram({"/usr/bin/unzip", "-t", archive});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // The option -p writes the member's raw bytes, so this shows that the NULs survive packing.
    const wintest::ProgramRun contents = wintest::RunProgram({"/usr/bin/unzip", "-p", archive, "ver.bin"});
    EXPECT_EQ(contents.output, std::string("\x01\x07\0\0", 4));
    // The zipped files are gone; the thumbnail table stays loose.
    EXPECT_FALSE(fs::exists(work.path() / "Asset.dbf"));
    EXPECT_FALSE(fs::exists(work.path() / "ThumbDefn.dbf"));
    EXPECT_FALSE(fs::exists(work.path() / "ver.bin"));
    EXPECT_EQ(ReadFileBytes(work.path() / "Thumb64.dbf"), "thumbnails");
}

TEST(BackupArchive, WithoutZipNothingIsWritten) {
    ScratchFolder work;
    WriteCatalogCopy(work);
    CPlugInManager none;
    EXPECT_FALSE(ZipCatalogCopy(none, win::Utf8ToWide(work.path().string())));
    // A failed call leaves neither an archive nor a gap: the tables are still there for another
    // attempt.
    EXPECT_FALSE(fs::exists(work.path() / "LumvueDB.zip"));
    EXPECT_TRUE(fs::exists(work.path() / "Asset.dbf"));
}

TEST(BackupArchive, LinksStayOutAndAFailureKeepsTheFiles) {
    ScratchFolder work;
    WriteCatalogCopy(work);
    // Links are never packed: the work folder's own tables alone go in.
    const fs::path link = work.path() / "Folder.dbf";
    // The link's target does not exist. fs::exists follows links and would report false here, so
    // the check below asks for the link itself with is_symlink.
    fs::create_symlink(work.path() / "gone.dbf", link);
    ASSERT_TRUE(ZipCatalogCopy(ZipPlugIns(), win::Utf8ToWide(work.path().string())));
    EXPECT_TRUE(fs::is_symlink(link));

    ScratchFolder second;
    WriteCatalogCopy(second);
    // A folder where the archive goes makes the close fail.
    fs::create_directories(second.path() / "LumvueDB.zip" / "inside");
    // The folder in the archive's place has a folder inside, so a plain remove or rename cannot
    // clear it away. The source files may be deleted once the archive is complete, not before, and
    // this failure proves that order.
    EXPECT_FALSE(ZipCatalogCopy(ZipPlugIns(), win::Utf8ToWide(second.path().string())));
    EXPECT_TRUE(fs::exists(second.path() / "Asset.dbf"));
    EXPECT_TRUE(fs::exists(second.path() / "ver.bin"));
}

}  // namespace
}  // namespace BackupArchiveTest_cpp
