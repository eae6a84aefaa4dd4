// The saved selections on a folder of the test's own, written and read through the codec plug-ins
// in this process; the written files are checked with ImageMagick's identify.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "CommandOutput.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/SavedSelectionStore.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace SavedSelectionStoreTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBMP = PI_FORMAT_ID('B', 'M', 'P', 0);

// Read in binary, so that two results can be compared byte for byte to show that a file was left
// alone. A file that can't be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An uncompressed 8-bit BMP of `width` x 1 whose pixel x is index x and whose palette entry i is
// the grey level 255 - i: the reverse of the order our own masks are written in.
void WriteReversedPaletteBmp(const fs::path& path, int width) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8, and 256 stays 256.
    const int stride = (width + 3) & ~3;
    // File header, info header, 256 palette entries of four bytes, then the single row. The zero
    // fill matters: it leaves the compression field at "none" and the count of used colours at 0,
    // which stands for the full palette of 256.
    std::string bytes(14 + 40 + 1024 + stride, '\0');
    // BMP numbers are little-endian; the shifts write them so on any host.
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i)); };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    // Where the pixels start, 1078, the same offset the last loop writes to.
    put32(10, 14 + 40 + 1024);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, 1);
    bytes[26] = 1, bytes[28] = 8;
    // The palette starts at byte 54, after both headers. Blue, green and red get the same level,
    // and the fourth byte stays 0. Index 100 therefore means level 155.
    for (int i = 0; i < 256; ++i) bytes[54 + 4 * i] = bytes[55 + 4 * i] = bytes[56 + 4 * i] = char(255 - i);
    for (int x = 0; x < width; ++x) bytes[1078 + x] = char(x);
    std::ofstream(path, std::ios::binary) << bytes;
}

// The codec plug-ins and the temporary root are set up once and shared by the whole suite, while
// each test works in a folder of its own below the root. The registry is pointed into that root
// too, so the tests don't touch the user's own settings.
class SavedSelectionStoreTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/lumvue-selections-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "hives").c_str(), 1);
        // Closed after the variable is set, so that no hive opened under an earlier directory
        // stays in use.
        registry::CloseHives();
        InitDIBManager();
        manager_ = new CPlugInManager;
        LoadCodecPlugIns(*manager_, (root_ / "journal").string());
    }
    static void TearDownTestSuite() {
        // Detached before the delete, so the image code isn't left with a pointer to a destroyed
        // manager.
        SetImagePlugInManager(nullptr);
        delete manager_;
        // The hive files lie under the root, so they are closed before it is removed.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(root_);
    }
    // The path is only put together here; creating the folder is left to the store or to the test.
    // The extra level named after the test lets a test look for files written beside the folder.
    void SetUp() override {
        folder_ = root_ / testing::UnitTest::GetInstance()->current_test_info()->name() / "Saved Selections";
    }

    // A selection of `width` x `height` with the rectangle (2, 1)-(6, 4) selected.
    static CDIBPtr Mask(int width, int height) {
        // Even the smallest mask used here, 8 x 6, leaves pixels outside the rectangle, so each
        // mask has both selected and unselected parts.
        EditMaskBuffer mask(width, height);
        mask.DrawShape(2, 1, 6, 4, 0, 1);
        return mask.MaskImage();
    }
    // A picture of another depth written through the encoder, as a user might drop into the folder.
    void WriteColourBmp(const fs::path& path, int width, int height) {
        // The depth of 24 bits is what makes this file no mask. A failing ASSERT leaves only this
        // helper, and the test itself goes on.
        CDIBPtr colour = GetDIBManager()->CreateDIB(width, height, 24);
        ASSERT_FALSE(colour.IsNull());
        ASSERT_EQ(EncodeDIB(colour, kBMP, nullptr, win::Utf8ToWide(path.string()).c_str(), nullptr, nullptr), 0);
    }

    static inline fs::path root_;
    static inline CPlugInManager* manager_ = nullptr;
    // GoogleTest makes a new fixture object for each test, so this path is per test, unlike the
    // static members above.
    fs::path folder_;
};

TEST_F(SavedSelectionStoreTest, SavedSelectionsListLoadAndDelete) {
    SavedSelectionStore store(folder_);
    // A folder that doesn't exist yet counts as an empty list, not as an error.
    EXPECT_TRUE(store.List(8, 6).empty());
    EXPECT_FALSE(fs::exists(folder_)) << "listing does not make the folder";

    const CDIBPtr mask = Mask(8, 6);
    ASSERT_EQ(store.Save(L"sky", mask), SavedSelectionResult::Done);
    // One column wider than the others, so the list has to compare the exact size.
    ASSERT_EQ(store.Save(L"wide sky", Mask(9, 6)), SavedSelectionResult::Done);
    // Only the final ".bmp" may be taken off for the list; cutting at the first dot would turn
    // this name into "tree".
    ASSERT_EQ(store.Save(L"tree.v2", mask), SavedSelectionResult::Done);
    // Comparing vectors checks the order too, which a plain walk through a directory doesn't
    // promise.
    EXPECT_EQ(store.List(8, 6), (std::vector<std::wstring>{L"sky", L"tree.v2"}));
    EXPECT_EQ(store.List(9, 6), std::vector<std::wstring>{L"wide sky"});

    CDIBPtr loaded;
    ASSERT_EQ(store.Load(L"sky", 8, 6, loaded), SavedSelectionResult::Done);
    ASSERT_FALSE(loaded.IsNull());
    ASSERT_EQ(loaded->GetBitCount(), 8);
    // Each bitmap is asked for its own memory row, because the two need not store their rows in
    // the same direction. Eight bytes are the eight pixels of a row.
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(std::memcmp(loaded->GetScanLine(loaded->MemoryRowOf(y)), mask->GetScanLine(mask->MemoryRowOf(y)), 8), 0)
            << "row " << y;

    ASSERT_EQ(store.Delete(L"sky"), SavedSelectionResult::Done);
    EXPECT_EQ(store.List(8, 6), std::vector<std::wstring>{L"tree.v2"});
    EXPECT_EQ(store.Delete(L"sky"), SavedSelectionResult::NotFound);
}

TEST_F(SavedSelectionStoreTest, ASavedSelectionIsAnEightBitGreyBmpToOtherReaders) {
    SavedSelectionStore store(folder_);
    ASSERT_EQ(store.Save(L"sky", Mask(16, 12)), SavedSelectionResult::Done);
    // The file is named after the selection, with ".bmp" added.
    const fs::path file = folder_ / "sky.bmp";
    // ImageMagick 6 names every BMP's colour space sRGB in %[channels]; its class and colour
    // type say whether the picture is one grey channel.
    EXPECT_EQ(CommandOutput("identify -format '%w %h %r %z' '" + file.string() + "'"), "16 12 PseudoClass Gray  8");
    // The pixel at (3, 2) is in the rectangle, (0, 0) is not.
    EXPECT_EQ(CommandOutput("convert '" + file.string() + "' -format '%[fx:int(255*p{3,2}.r)] %[fx:int(255*p{0,0}.r)]' info:"), "255 0");
}

// Masks another program wrote, one by ImageMagick and one with its grey palette in the reverse
// order: the loaded levels are the ones ImageMagick reads.
TEST_F(SavedSelectionStoreTest, GreyBmpsOfOtherWritersLoadWithTheirLevels) {
    // Nothing is saved through the store in this test, so the folder has to be made here.
    fs::create_directories(folder_);
    // The gradient is 256 pixels tall, one for each level, and the turn makes it 256 x 1, the size
    // listed below.
    ASSERT_EQ(std::system(("convert -size 1x256 gradient: -rotate 90 -colorspace gray -depth 8 -type Palette "
                           "-compress None 'BMP3:" + (folder_ / "ramp.bmp").string() + "'").c_str()), 0);
    // Pixel x holds index x but means level 255 - x. A loader that took indexes for levels would
    // give 0 at x = 0 where 255 is right.
    WriteReversedPaletteBmp(folder_ / "reversed.bmp", 256);
    SavedSelectionStore store(folder_);
    ASSERT_EQ(store.List(256, 1), (std::vector<std::wstring>{L"ramp", L"reversed"}));
    for (const std::wstring name : {L"ramp", L"reversed"}) {
        const fs::path file = folder_ / (win::WideToUtf8(name) + ".bmp");
        CDIBPtr mask;
        ASSERT_EQ(store.Load(name, 256, 1, mask), SavedSelectionResult::Done);
        for (int x : {0, 1, 100, 200, 255}) {
            // Adding 0.5 before int() rounds to the nearest level; a level of 155 that comes back
            // as 154.999 would otherwise be cut to 154.
            const std::string level = CommandOutput("convert '" + file.string() + "' -format '%[fx:int(255*p{" +
                                                    std::to_string(x) + ",0}.r+0.5)]' info:");
            // The picture is one row high, so row 0 is the right one whichever way the rows are
            // stored.
            EXPECT_EQ(std::to_string(mask->GetScanLine(0)[x]), level) << file << " x " << x;
        }
    }
}

TEST_F(SavedSelectionStoreTest, OnlyMasksOfTheImageSizeAreListed) {
    SavedSelectionStore store(folder_);
    // Both masks have 192 pixels, so comparing areas or data sizes couldn't tell them apart.
    ASSERT_EQ(store.Save(L"landscape", Mask(16, 12)), SavedSelectionResult::Done);
    ASSERT_EQ(store.Save(L"portrait", Mask(12, 16)), SavedSelectionResult::Done);
    EXPECT_EQ(store.List(16, 12), std::vector<std::wstring>{L"landscape"});
    EXPECT_EQ(store.List(12, 16), std::vector<std::wstring>{L"portrait"});

    // Files that are no masks: a colour BMP of the right size, garbage, a truncated mask, a folder.
    WriteColourBmp(folder_ / "colour.bmp", 16, 12);
    // Starts with the BMP signature, so neither the extension nor the first two bytes are enough
    // to accept a file.
    std::ofstream(folder_ / "corrupt.bmp") << "BM this is not a bitmap";
    const std::string whole = ReadAll(folder_ / "landscape.bmp");
    // The headers still promise 16 x 12 pixels, but the last 20 bytes are gone. Such a file must
    // be refused, not loaded with part of its rows undefined.
    std::ofstream(folder_ / "cut.bmp", std::ios::binary) << whole.substr(0, whole.size() - 20);
    fs::create_directory(folder_ / "folder.bmp");
    std::ofstream(folder_ / "notes.txt") << "x";
    EXPECT_EQ(store.List(16, 12), std::vector<std::wstring>{L"landscape"});

    // Filled beforehand to show that failed loads leave the caller's mask in place: handing out
    // "portrait" would make it 12 wide. The results also tell a file that is no mask from a proper
    // mask of another size, and a folder counts as no file at all.
    CDIBPtr mask = Mask(16, 12);
    EXPECT_EQ(store.Load(L"colour", 16, 12, mask), SavedSelectionResult::NotAMask);
    EXPECT_EQ(store.Load(L"corrupt", 16, 12, mask), SavedSelectionResult::NotAMask);
    EXPECT_EQ(store.Load(L"cut", 16, 12, mask), SavedSelectionResult::NotAMask);
    EXPECT_EQ(store.Load(L"folder", 16, 12, mask), SavedSelectionResult::NotFound);
    EXPECT_EQ(store.Load(L"portrait", 16, 12, mask), SavedSelectionResult::WrongSize);
    EXPECT_EQ(store.Load(L"gone", 16, 12, mask), SavedSelectionResult::NotFound);
    EXPECT_EQ(mask->GetWidth(), 16) << "a failed load hands nothing out";
}

TEST_F(SavedSelectionStoreTest, ReplacingAsksAndCancelKeepsTheOldFile) {
    SavedSelectionStore store(folder_);
    ASSERT_EQ(store.Save(L"sky", Mask(8, 6)), SavedSelectionResult::Done);
    const std::string before = ReadAll(folder_ / "sky.bmp");
    int asked = 0;
    // The callback counts its calls and then answers; false keeps the old file. The new mask has
    // another size, so a replaced file would differ in its bytes.
    EXPECT_EQ(store.Save(L"sky", Mask(10, 6), [&] { return ++asked, false; }), SavedSelectionResult::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadAll(folder_ / "sky.bmp"), before);
    EXPECT_EQ(store.Save(L"sky", Mask(10, 6), [&] { return ++asked, true; }), SavedSelectionResult::Done);
    EXPECT_EQ(store.List(10, 6), std::vector<std::wstring>{L"sky"});
    // This callback would refuse, yet the save succeeds, because it isn't asked when no file has
    // that name.
    EXPECT_EQ(store.Save(L"new", Mask(8, 6), [&] { return ++asked, false; }), SavedSelectionResult::Done);
    EXPECT_EQ(asked, 2) << "a new name asks nothing";
}

TEST_F(SavedSelectionStoreTest, NamesThatAreNotOneFileNameAreRefused) {
    // The limit is 255 bytes of UTF-8 with ".bmp" included, not a number of characters: 125
    // two-byte letters make 250 + 4 = 254 and fit, 126 make 256 and don't, and 251 plain letters
    // reach exactly 255. The name with a zero in it is built with its length, as the literal alone
    // would end at "a". Leading dots are accepted as long as the name isn't just "." or "..".
    const struct {
        std::wstring name;
        SavedSelectionResult result;
    } cases[] = {
        {L"", SavedSelectionResult::BadName},
        {L".", SavedSelectionResult::BadName},
        {L"..", SavedSelectionResult::BadName},
        {L"../x", SavedSelectionResult::BadName},
        {L"../../x", SavedSelectionResult::BadName},
        {L"a/b", SavedSelectionResult::BadName},
        {L"a\\b", SavedSelectionResult::BadName},
        {L"a\tb", SavedSelectionResult::BadName},
        {std::wstring(L"a\0b", 3), SavedSelectionResult::BadName},
        {L"a:b", SavedSelectionResult::BadName},
        {std::wstring(300, L'x'), SavedSelectionResult::NameTooLong},
        {std::wstring(126, L'\u00e9'), SavedSelectionResult::NameTooLong},  // 252 bytes and ".bmp"
        {std::wstring(125, L'\u00e9'), SavedSelectionResult::Done},
        {std::wstring(251, L'x'), SavedSelectionResult::Done},
        {L"..sky", SavedSelectionResult::Done},
        {L"Himmel \u00fcber Berlin", SavedSelectionResult::Done},
    };
    SavedSelectionStore store(folder_);
    for (const auto& c : cases) {
        const std::string shown = win::WideToUtf8(c.name);
        EXPECT_EQ(store.Save(c.name, Mask(8, 6)), c.result) << shown;
        if (c.result != SavedSelectionResult::Done) continue;
        // canonical resolves links and "..", so the comparison is between real places on disk; it
        // throws if the file was not written.
        const fs::path written = fs::canonical(store.PathOf(c.name));
        EXPECT_EQ(written.parent_path(), fs::canonical(folder_)) << shown;
        EXPECT_NE(std::find(store.List(8, 6).begin(), store.List(8, 6).end(), c.name), store.List(8, 6).end()) << shown;
    }
    // Nothing was written anywhere but in the folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder_.parent_path()))
        if (entry.path() != folder_) {
            // The walk goes into subfolders, so this also fails for a file written deeper than the
            // folder itself.
            EXPECT_EQ(entry.path().parent_path(), folder_) << entry.path();
        }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.parent_path()), fs::directory_iterator()), 1)
        << "nothing beside the folder";
}

// Written by a user who may not write the folder (the tests run as root, so a child process
// drops to an unprivileged user first): the save fails and the file already there stays.
TEST_F(SavedSelectionStoreTest, AFolderThatCannotBeWrittenFailsTheSaveAndKeepsTheFile) {
    SavedSelectionStore store(folder_);
    ASSERT_EQ(store.Save(L"sky", Mask(8, 6)), SavedSelectionResult::Done);
    const std::string before = ReadAll(folder_ / "sky.bmp");
    // mkdtemp makes the root accessible to its owner alone. Every level from the folder up to the
    // root is opened for reading and entering, or the child would fail on the path and not on the
    // missing right to write.
    for (fs::path p = folder_; p != root_.parent_path(); p = p.parent_path())
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    // Permission bits don't stop root, so there the child has to change its user. Any other user
    // keeps its identity and loses the write permission on the folder instead.
    const bool root = ::getuid() == 0;
    // The same user can write a folder open to all: the failure below is the folder's.
    const fs::path open = folder_.parent_path() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all);
    if (!root) fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code: 0 both saves failed as expected, 1 the replacement
    // did not, 2 the new file did not, 3 the user could not be changed, 4 the open folder could
    // not be written. It leaves with _exit, so the parent's exit handlers and the suite's teardown
    // don't run a second time.
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const auto replaced = store.Save(L"sky", Mask(10, 6));
        const auto added = store.Save(L"tree", Mask(8, 6));
        if (SavedSelectionStore(open).Save(L"tree", Mask(8, 6)) != SavedSelectionResult::Done) ::_exit(4);
        ::_exit(replaced == SavedSelectionResult::WriteFailed ? added == SavedSelectionResult::WriteFailed ? 0 : 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Restored before the status is checked, so the teardown can remove the folder even if that
    // check ends the test.
    fs::permissions(folder_, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(folder_ / "sky.bmp"), before);
    // The old mask is still 8 x 6, and the failed save of "tree" left nothing behind that would be
    // listed.
    EXPECT_EQ(store.List(8, 6), std::vector<std::wstring>{L"sky"});
}

}  // namespace
}  // namespace
}  // namespace SavedSelectionStoreTest_cpp
