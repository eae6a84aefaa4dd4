#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FramoriaWindows/FrameSlides.h"
#include "ThemeDecoding.h"
#include "Win/CrtRandom.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace framoria;

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(NaturalCompare, DigitRunsAsNumbersOtherCharactersWithoutCase) {
    std::setlocale(LC_COLLATE, "C.UTF-8");
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        int sign;
    };
    const Case cases[] = {
        {L"img2", L"img10", -1},
        {L"Photo", L"photo", 0},
        {L"a07", L"a7", 0},
        {L"a7", L"a7b", -1},                       // the shorter text ends first
        {L"b", L"A", 1},
        {L"x999999999", L"x999999998", 1},         // nine digits: numbers
        {L"x2000000000", L"x1999999999", 1},       // ten digits within the 32-bit range: numbers
        {L"x2147483647", L"x2147483646", 1},
        {L"x3000000000", L"x10", 1},               // past the range: the whole texts collate, "3" after "1"
        {L"x10000000000", L"x9", -1},              // eleven digits: collation, "1" before "9"
        {L"x99999999999", L"X99999999999", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(NaturalCompare(c.first, c.second)), c.sign) << win::WideToUtf8(c.first) << " "
                                                                    << win::WideToUtf8(c.second);
        EXPECT_EQ(Sign(NaturalCompare(c.second, c.first)), -c.sign);
    }
}

class FrameSlidesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::setlocale(LC_COLLATE, "C.UTF-8");
        root_ = fs::temp_directory_path() / ("framoria-slides-" + std::to_string(::getpid()));
        ASSERT_TRUE(decoding_.Start(root_));
    }
    static void TearDownTestSuite() { decoding_.Stop(); }
    void SetUp() override {
        dir_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
    }
    // The standard decoder tells pictures by their names, so empty files do.
    void Touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path).put('\0');
    }
    std::vector<std::string> Names(const CFrameSlides& slides, BOOL full) {
        std::vector<std::string> names;
        for (const auto& item : slides.GetList(full))
            names.push_back(fs::path(win::WideToUtf8(item->path)).lexically_relative(dir_).string());
        return names;
    }
    std::wstring Folder(const char* name = "") { return win::Utf8ToWide((dir_ / name).string()); }

    static inline fs::path root_;
    static inline framoria::testing::ThemeDecoding decoding_;
    fs::path dir_;
};

TEST_F(FrameSlidesTest, ScansPicturesOnlyAndSortsThemNaturally) {
    for (const char* name : {"a10.jpg", "A1.jpg", "a2.jpg", "clip.thm.jpg", "notes.txt", "x.thm/in.jpg", "deep/b.jpg"})
        Touch(dir_ / name);
    CFrameSlides slides;
    EXPECT_TRUE(slides.ScanFolder(Folder(), FALSE, -1, FALSE));
    slides.SortList(TRUE);
    EXPECT_EQ(Names(slides, TRUE), (std::vector<std::string>{"A1.jpg", "a2.jpg", "a10.jpg"}));
    slides.ClearList(TRUE);
    EXPECT_TRUE(slides.ScanFolder(Folder(), TRUE, -1, FALSE));
    slides.SortList(TRUE);
    EXPECT_EQ(Names(slides, TRUE), (std::vector<std::string>{"A1.jpg", "a2.jpg", "a10.jpg", "deep/b.jpg"}));
}

TEST_F(FrameSlidesTest, TheQuickScanStopsAtItsLimitAlsoInSubfolders) {
    struct Case {
        int pictures;
        const char* subfolder;
        BOOL includeSubfolders;
        BOOL whole;
        size_t first;
    };
    const Case cases[] = {
        {7, "", FALSE, TRUE, 7},
        {10, "", FALSE, TRUE, 10},
        {25, "", FALSE, FALSE, 10},
        {25, "only", TRUE, FALSE, 10},
        {25, "only", FALSE, TRUE, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path folder = dir_ / std::to_string(n++);
        for (int i = 0; i < c.pictures; ++i) Touch(folder / c.subfolder / ("p" + std::to_string(i) + ".jpg"));
        CFrameSlides slides;
        EXPECT_EQ(slides.ScanFolder(win::Utf8ToWide(folder.string()), c.includeSubfolders,
                                    CFrameSlides::kQuickScanLimit, TRUE), c.whole) << c.pictures << c.subfolder;
        EXPECT_EQ(slides.GetList(FALSE).size(), c.first);
        EXPECT_TRUE(slides.GetList(TRUE).empty());
    }
}

TEST_F(FrameSlidesTest, LinksToFoldersAreNeverEntered) {
    // A link back to the enclosing folder would make a scan with subfolders endless.
    Touch(dir_ / "one.jpg");
    Touch(dir_ / "sub/two.jpg");
    fs::create_directory_symlink("..", dir_ / "sub" / "loop");
    fs::create_directory_symlink(dir_ / "sub", dir_ / "again.jpg");
    fs::create_symlink(dir_ / "one.jpg", dir_ / "link.jpg");
    CFrameSlides slides;
    EXPECT_TRUE(slides.ScanFolder(Folder(), TRUE, -1, FALSE));
    slides.SortList(TRUE);
    // A link is a file: one to a picture is shown, one to a folder never decodes and is skipped
    // when the frame loads it.
    EXPECT_EQ(Names(slides, TRUE), (std::vector<std::string>{"again.jpg", "link.jpg", "one.jpg", "sub/two.jpg"}));
}

TEST_F(FrameSlidesTest, TheNextIndexWrapsInOrderAndDrawsModuloTheCountAtRandom) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) Touch(dir_ / name);
    CFrameSlides slides;
    ASSERT_TRUE(slides.ScanFolder(Folder(), FALSE, CFrameSlides::kQuickScanLimit, TRUE));
    slides.SortList(FALSE);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(fs::path(win::WideToUtf8(slides.GetFileAt(slides.NextIndex()))).filename());
    EXPECT_EQ(shown, (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "1.jpg"}));
    EXPECT_EQ(slides.GetFileAt(-1), L"");
    EXPECT_EQ(slides.GetCurrentIndex(), 0);
    EXPECT_EQ(slides.GetFileAt(3), L"");

    slides.SetRandomOrder(true);
    win::CrtSrand(1234);
    win::CrtRandomState sequence(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(slides.NextIndex(), sequence.Next() % 3);
    slides.ClearList(FALSE);
    EXPECT_EQ(slides.NextIndex(), -1);
}

}  // namespace
