// The written comparison of a file a copy brings with the file of the same name it meets.
#include "Data/FileComparison.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CodecPlugIns.h"
#include "ImageDocument/Image.h"
#include "Win/TextCodec.h"

namespace FileComparisonTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Builds a baseline picture: two calls with the same arguments give files that compare as
// identical, so a case has to change only the field it is about. `exif` holds one optional item
// list per page, so a test that raises `pages` also has to extend `exif`.
ComparedFile Picture(uint64_t size, int64_t time, int width = 640, int height = 480) {
    ComparedFile file;
    file.size = size;
    file.writeTime = time;
    file.dateText = L"1/1/2024 10:00";
    file.isImage = true;
    file.format = 1;
    file.width = width;
    file.height = height;
    file.depth = 24;
    file.pages = 1;
    file.exif = {std::vector<std::wstring>{L"Canon", L"EOS", L"1/100"}};
    return file;
}

}  // namespace

// Each difference adds its text in the fixed order; the labels take the colour of the last
// difference of their kind; nothing to tell gives the "same" text of images or of files.
TEST(FileComparison, VerdictTable) {
    // `incoming` is the file being brought and `existing` the one it meets. `texts` is compared as
    // a whole vector, so the order of the text numbers counts as well as their presence.
    struct Case {
        const char* what;
        ComparedFile incoming, existing;
        bool images;
        std::vector<UINT> texts;
        COLORREF sizeLabels, descriptionLabels;
    };
    ComparedFile otherFormat = Picture(100, 5);
    otherFormat.format = 2;
    ComparedFile manyPages = Picture(100, 5), manyPagesToo = Picture(100, 5);
    // The item lists differ on all 150 pages (b against c), yet the case expects 1146, the same
    // text as for identical images. At this page count the EXIF is left out of the comparison.
    manyPages.pages = manyPagesToo.pages = 150;
    manyPages.exif.assign(150, std::vector<std::wstring>{L"a", L"b"});
    manyPagesToo.exif.assign(150, std::vector<std::wstring>{L"a", L"c"});
    ComparedFile moreItems = Picture(100, 5);
    // Four items against the three of `Picture` give the text about the item count, 1148, rather
    // than the one about a differing item, 1151.
    moreItems.exif[0]->push_back(L"extra");
    ComparedFile otherModel = Picture(100, 5);
    (*otherModel.exif[0])[1] = L"EOS 2";
    // The first pages are equal and only the second differs, with two items against one. The
    // expected text is 1149, not the 1148 that a differing count on the first page gives.
    ComparedFile secondPage = Picture(100, 5), secondPageToo = Picture(100, 5);
    secondPage.pages = secondPageToo.pages = 2;
    secondPage.exif.push_back(std::vector<std::wstring>{L"a", L"b"});
    secondPageToo.exif.push_back(std::vector<std::wstring>{L"a"});
    ComparedFile noExif = Picture(100, 5);
    // A page without EXIF is `nullopt`, which is not the same as an empty list. When one side has
    // none there is nothing to compare, and the verdict stays 1146.
    noExif.exif = {std::nullopt};
    // These keep the default of `isImage` and set nothing but the size, so equal ones give the
    // text for files, 1147.
    ComparedFile plain, plainToo;
    plain.size = plainToo.size = 7;
    const Case cases[] = {
        {"identical images", Picture(100, 5), Picture(100, 5), true, {1146}, kCompareNoColour, kCompareNoColour},
        {"identical files", plain, plainToo, false, {1147}, kCompareNoColour, kCompareNoColour},
        {"images in the plain dialog", Picture(100, 5), Picture(100, 5), false, {1147}, kCompareNoColour, kCompareNoColour},
        {"larger and newer", Picture(200, 9), Picture(100, 5), true, {1154, 1155}, kCompareRed, kCompareNoColour},
        {"smaller and older", Picture(50, 1), Picture(100, 5), true, {1144, 1145}, kCompareRed, kCompareNoColour},
        {"larger only", Picture(200, 5), Picture(100, 5), true, {1154}, kCompareGreen, kCompareNoColour},
        {"other format", otherFormat, Picture(100, 5), true, {1156}, kCompareNoColour, kCompareGreen},
        {"existing larger", Picture(100, 5, 320, 240), Picture(100, 5), true, {1143}, kCompareNoColour, kCompareDimension},
        {"new wider", Picture(100, 5, 800, 100), Picture(100, 5), true, {1153}, kCompareNoColour, kCompareDimension},
        {"150 pages skip EXIF", manyPages, manyPagesToo, true, {1146}, kCompareNoColour, kCompareNoColour},
        {"extra EXIF item", moreItems, Picture(100, 5), true, {1148}, kCompareNoColour, kCompareNoColour},
        {"EXIF item differs", otherModel, Picture(100, 5), true, {1151}, kCompareNoColour, kCompareNoColour},
        {"second page", secondPage, secondPageToo, true, {1149}, kCompareNoColour, kCompareNoColour},
        {"one without EXIF", noExif, Picture(100, 5), true, {1146}, kCompareNoColour, kCompareNoColour},
    };
    for (const Case& c : cases) {
        const FileComparison result = CompareFiles(c.incoming, c.existing, c.images);
        EXPECT_EQ(result.verdictTexts, c.texts) << c.what;
        EXPECT_EQ(result.sizeLabels, c.sizeLabels) << c.what;
        EXPECT_EQ(result.descriptionLabels, c.descriptionLabels) << c.what;
        EXPECT_FALSE(result.verdict.empty()) << c.what;
    }
    // The EXIF texts say which item and page differ.
    EXPECT_NE(CompareFiles(otherModel, Picture(100, 5), true).verdict.find(L"2"), std::wstring::npos);
    EXPECT_NE(CompareFiles(secondPage, secondPageToo, true).verdict.find(L"2"), std::wstring::npos);
    // The size line carries the grouped size and the date, or the size alone.
    ComparedFile undated = Picture(1234567, 5);
    // Without a date text the size line must hold the size alone, while the other file still shows
    // its date.
    undated.dateText.clear();
    const FileComparison lines = CompareFiles(Picture(1234567, 5), undated, true);
    EXPECT_NE(lines.newSizeText.find(L"1/1/2024 10:00"), std::wstring::npos);
    EXPECT_EQ(lines.existingSizeText.find(L"1/1/2024"), std::wstring::npos);
    // Searching for the last three digits keeps the check independent of the group separator:
    // 1,234,567 and 1 234 567 both contain 567.
    EXPECT_NE(lines.existingSizeText.find(L"567"), std::wstring::npos);
}

// Files written by ImageMagick and tagged by exiftool, read through the codec plug-ins.
class ComparedJpegs : public testing::Test {
protected:
    // `mkdtemp` replaces the X characters in the buffer itself, which is why the path is first put
    // into a writable string.
    void SetUp() override {
        SetImagePlugInManager(&CodecPlugIns());
        std::string t = (fs::temp_directory_path() / "lumvue-compare-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
        Run("convert -size 48x32 gradient:red-blue '" + (dir_ / "a.jpg").string() + "'");
        Run("exiftool -q -q -overwrite_original -Make=Maker -Model=First '" + (dir_ / "a.jpg").string() + "'");
        // The copy is made after tagging, so both files start with the same bytes and the same
        // Make and Model. Each test then changes `b.jpg` alone.
        fs::copy_file(dir_ / "a.jpg", dir_ / "b.jpg");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A failed ASSERT returns from this function only. The calling test is marked as failed but
    // continues with its next line.
    static void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
    // Compares `b.jpg` as the incoming file with `a.jpg` as the existing one. Both images are
    // opened anew on each call, so tags written since the last call are read from disk.
    FileComparison Compare() {
        // The same time on both, so that only the tags differ.
        fs::last_write_time(dir_ / "b.jpg", fs::last_write_time(dir_ / "a.jpg"));
        Image a(win::Utf8ToWide((dir_ / "a.jpg").string()).c_str());
        Image b(win::Utf8ToWide((dir_ / "b.jpg").string()).c_str());
        const ComparedFile incoming = DescribeComparedFile(win::Utf8ToWide((dir_ / "b.jpg").string()), &b);
        const ComparedFile existing = DescribeComparedFile(win::Utf8ToWide((dir_ / "a.jpg").string()), &a);
        EXPECT_TRUE(incoming.isImage);
        EXPECT_EQ(incoming.width, 48);
        EXPECT_EQ(incoming.height, 32);
        // One entry per page: a JPEG has a single page.
        EXPECT_EQ(existing.exif.size(), 1u);
        return CompareFiles(incoming, existing, true);
    }
    fs::path dir_;
};

TEST_F(ComparedJpegs, CopiesTellApartByTheirTags) {
    EXPECT_EQ(Compare().verdictTexts, std::vector<UINT>{1146});
    // A Model of the same length keeps the file's size, so only the item differs.
    Run("exiftool -q -q -overwrite_original -Model=Other '" + (dir_ / "b.jpg").string() + "'");
    // "First" and "Other" both have five letters and the times were made equal, so neither a size
    // nor a time text may come before 1151.
    EXPECT_EQ(Compare().verdictTexts, std::vector<UINT>{1151});
}

TEST_F(ComparedJpegs, AnExtraTagChangesTheItemCount) {
    Run("exiftool -q -q -overwrite_original -Artist=Someone '" + (dir_ / "b.jpg").string() + "'");
    const FileComparison result = Compare();
    ASSERT_FALSE(result.verdictTexts.empty());
    // Only the last text is checked, because the added tag can also change the file's size and put
    // a size text in front. The EXIF text comes at the end of the fixed order.
    EXPECT_EQ(result.verdictTexts.back(), 1148u);
}

}  // namespace
}  // namespace FileComparisonTest_cpp
