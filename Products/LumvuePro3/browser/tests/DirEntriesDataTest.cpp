/*
 * Checks what a DirEntriesData hands out for a drag or a clipboard copy: the paths per format, and
 * bytes that read back as those paths. Items turns names below the fixture's temporary folder into
 * a table of entries, and W gives the path text to compare with. The files are real, because an
 * entry whose file is gone gives no data. SetEntries has to succeed before file formats are
 * answered; the custom sort value does not depend on it.
 */
#include "Browser/DirEntriesData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Browser/DropFormats.h"
#include "Data/DataManager.h"
#include "Win/UriList.h"

namespace DirEntriesDataTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class DirEntriesDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart; tests of one process
        // share the name, so the tree is removed before and after each.
        root_ = fs::temp_directory_path() / ("direntriesdata-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "one");
        fs::create_directories(root_ / "two");
        // The blank in "a b.jpg" cannot stand in a URI as it is, so the uri-list check covers
        // escaping and reading back.
        for (const char* name : {"one/a b.jpg", "one/b.jpg", "two/c.jpg"}) std::ofstream(root_ / name) << "x";
    }
    void TearDown() override { fs::remove_all(root_); }
    CDirRefTable Items(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(manager_.GetDirEntry((root_ / name).wstring()));
        return table;
    }
    std::wstring W(const char* name) const { return (root_ / name).wstring(); }
    fs::path root_;
    CDataManager manager_;
};

}  // namespace

TEST_F(DirEntriesDataTest, ItemsOfOneAndOfTwoFolders) {
    DirEntriesData one;
    ASSERT_TRUE(one.SetEntries(Items({"one/a b.jpg", "one/b.jpg"})));
    EXPECT_TRUE(one.InOneFolder());
    const std::vector<std::wstring> paths = {W("one/a b.jpg"), W("one/b.jpg")};
    for (const char* format : {dropformat::kUriList, dropformat::kDragDrop, dropformat::kFilesToCategory})
        EXPECT_EQ(one.PathsFor(format), paths) << format;
    // Kept in a named value because begin and end must come from the same vector; two DataFor
    // calls would give two.
    const auto uriBytes = *one.DataFor(dropformat::kUriList);
    const std::string uris(uriBytes.begin(), uriBytes.end());
    EXPECT_EQ(win::ReadUriList(uris).files, paths);
    EXPECT_EQ(ReadDropFiles(*one.DataFor(dropformat::kDragDrop)), paths);

    DirEntriesData two;
    ASSERT_TRUE(two.SetEntries(Items({"one/a b.jpg", "two/c.jpg"})));
    EXPECT_FALSE(two.InOneFolder());
    EXPECT_EQ(two.PathsFor(dropformat::kDragDrop), (std::vector<std::wstring>{W("one/a b.jpg"), W("two/c.jpg")}));
    EXPECT_FALSE(two.PathsFor("image/png"));
}

TEST_F(DirEntriesDataTest, CustomSortIsAlwaysAnsweredAndEmptyTablesFail) {
    DirEntriesData data;
    EXPECT_FALSE(data.SetEntries(CDirRefTable()));
    data.SetCustomSortValue(0x1234);
    EXPECT_EQ(data.DataFor(dropformat::kCustomSort), WriteDropValue32(0x1234));
    EXPECT_FALSE(data.DataFor(dropformat::kUriList));
    EXPECT_EQ(data.GetAllowedEffects(), 7u);
}

TEST_F(DirEntriesDataTest, AnItemWithoutAHandOutPathGivesNoData) {
    CDirRefTable table = Items({"one/b.jpg"});
    fs::remove(root_ / "one" / "b.jpg");  // the file went away after the drag began
    DirEntriesData data;
    // The table still holds the entry made while the file existed, so this succeeds; the missing
    // file shows only when data is asked for.
    ASSERT_TRUE(data.SetEntries(table));
    EXPECT_FALSE(data.DataFor(dropformat::kUriList));
    EXPECT_FALSE(data.DataFor(dropformat::kGnomeCopiedFiles));
}

TEST_F(DirEntriesDataTest, ClipboardFormatsSayCopyOrCut) {
    DirEntriesData data;
    ASSERT_TRUE(data.SetEntries(Items({"two/c.jpg"})));
    const auto cut = data.DataFor(dropformat::kGnomeCopiedFiles, true);
    ASSERT_TRUE(cut);
    EXPECT_EQ(std::string(cut->begin(), cut->end()), "cut\n" + win::FileUri(W("two/c.jpg")));
    EXPECT_EQ(data.DataFor(dropformat::kPreferredDropEffect, true), WriteDropValue32(kDropEffectMove));
    EXPECT_EQ(data.DataFor(dropformat::kPreferredDropEffect, false), WriteDropValue32(kDropEffectCopy));
}

}  // namespace
}  // namespace DirEntriesDataTest_cpp
