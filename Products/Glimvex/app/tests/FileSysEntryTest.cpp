/*
 * Covers a folder entry from its name to its picture: sort order, RAW extensions, the size and
 * date texts, and the cached image. The order and extension tests use made-up paths and need no
 * files. The fixture serves the tests that do, and it pins the time zone and restores the
 * process-wide locale settings afterwards, so that texts can be compared exactly.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NumberFormat.h"
#include "GlimvexApp/FileSysEntry.h"
#include "ImageDocument/Image.h"

namespace FileSysEntryTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex;

namespace {

// Turns each byte into one wide character, so it suits ASCII paths only.
std::wstring Wide(const fs::path& p) {
    const std::string s = p.string();
    return std::wstring(s.begin(), s.end());
}

TEST(FileSysEntryOrder, LogicalWithExactNames) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;
        bool same;
    };
    const Case cases[] = {
        {L"/p/IMG_9.JPG", L"/p/IMG_10.JPG", -1, false},
        {L"/p/A.JPG", L"/p/a.jpg", -1, false},  // two files of one folder, not one
        {L"/one/a.jpg", L"/two/a.jpg", 0, true},  // only the names count
        {L"/p/x01", L"/p/x1", -1, false},
        {L"x.jpg", L"/p/x.jpg", 0, true},
    };
    for (const Case& c : cases) {
        const CFileSysEntry a(c.a), b(c.b);
        EXPECT_EQ(CompareEntries(a, b), c.order) << c.a << " " << c.b;
        // Swapping the operands must flip the sign; a sort needs this symmetry to give a stable
        // answer.
        EXPECT_EQ(CompareEntries(b, a), -c.order) << c.a << " " << c.b;
        EXPECT_EQ(a.HasSameName(b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(a.IsBefore(b), c.order < 0) << c.a << " " << c.b;
    }
    std::vector<std::unique_ptr<CFileSysEntry>> owned;
    for (const wchar_t* name : {L"/p/y", L"/p/x1", L"/p/X1", L"/p/x01", L"/p/x2", L"/p/img_1.jpg"})
        owned.push_back(std::make_unique<CFileSysEntry>(name));
    // The sort rearranges plain pointers, while the vector above goes on owning the entries.
    std::vector<CFileSysEntry*> table;
    for (auto& e : owned) table.push_back(e.get());
    SortEntries(table);
    std::vector<std::wstring> names;
    for (auto* e : table) names.push_back(e->GetPath());
    // Letters compare without case and digits as numbers first, which makes X1, x01 and x1 equal.
    // Exact characters then break the tie: "X" comes before "x", and "0" before "1".
    EXPECT_EQ(names, (std::vector<std::wstring>{L"/p/img_1.jpg", L"/p/X1", L"/p/x01", L"/p/x1", L"/p/x2", L"/p/y"}));
}

TEST(FileSysEntryKinds, RawExtensions) {
    struct Case {
        const wchar_t* path;
        bool raw;
    };
    // Case does not matter, and only the last extension counts, so a.dng.jpg is no RAW name. A
    // bare "dng" without a point has no extension at all.
    const Case cases[] = {
        {L"/p/a.NEF", true}, {L"/p/a.cr2", true}, {L"/p/a.Dng", true}, {L"/p/a.dng.jpg", false},
        {L"/p/a.ORF", false}, {L"/p/dng", false}, {L"/p/a.", false}, {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CFileSysEntry(c.path).IsRawExtension(), c.raw) << c.path;
    EXPECT_EQ(CFileSysEntry(L"").IsRawFile(), 0);
}

class FileSysEntryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimvex-entry-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // An unset TZ and an empty one are both remembered as an empty string, and TearDown
        // answers both by removing the variable.
        oldTz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        if (oldTz_.empty()) ::unsetenv("TZ");
        else ::setenv("TZ", oldTz_.c_str(), 1);
        ::tzset();
        // The user locale and LC_NUMERIC belong to the whole process, so a test that changes them
        // would otherwise affect the ones after it.
        SetUserLocale(UserLocale{});
        std::setlocale(LC_NUMERIC, "C");
    }
    fs::path dir_;
    std::string oldTz_;
};

TEST_F(FileSysEntryFiles, StatusTexts) {
    const fs::path file = dir_ / "photo one.jpg";
    // 2560 bytes divided by 1024 give the 2.5 KB expected below.
    std::ofstream(file) << std::string(2560, 'x');
    // 1700000000 seconds after the epoch is 2023-11-14 22:13:20 in UTC, which is why the fixture
    // fixes the time zone.
    const utimbuf times{1700000000, 1700000000};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    UserLocale locale;
    locale.shortDatePattern = L"yyyy-MM-dd";
    locale.timePattern = L"HH:mm:ss";
    SetUserLocale(locale);
    // The size keeps its point under a process locale with a comma.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    CFileSysEntry entry(Wide(file).c_str());
    EXPECT_EQ(entry.GetSizeText(), L"2.5 KB");
    EXPECT_EQ(entry.GetDateText(), L"2023-11-14 22:13:20");
    EXPECT_EQ(entry.GetDisplayName(), L"photo one.jpg");

    // A file whose status cannot be read still has its name.
    CFileSysEntry missing(Wide(dir_ / "gone.jpg").c_str());
    EXPECT_EQ(missing.GetSizeText(), L"");
    EXPECT_EQ(missing.GetDateText(), L"");
    EXPECT_EQ(missing.GetDisplayName(), L"gone.jpg");
}

TEST_F(FileSysEntryFiles, ImageAndReload) {
    const fs::path file = dir_ / "a.jpg";
    // The content is no picture. The test needs only the image object and its ownership, not a
    // successful decode.
    std::ofstream(file) << "x";
    CFileSysEntry entry(Wide(file).c_str());
    Image* first = entry.GetImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(entry.GetImage(), first) << "made once";

    // A picture handed in while the cached one is stale is refused; the caller keeps it.
    entry.SetReload(true);
    auto* handed = new Image(Wide(file).c_str());
    EXPECT_EQ(entry.SetImage(handed), 0);
    // SetImage returned 0, so the object still belongs to the test and has to be deleted here.
    delete handed;
    // Fetching the image again clears the reload mark. The first pointer is not used after this,
    // since the entry may have replaced that object.
    Image* second = entry.GetImage();
    EXPECT_FALSE(entry.NeedsReload());
    ASSERT_NE(second, nullptr);

    auto* decoded = new Image(Wide(file).c_str());
    // With nothing stale the entry accepts the picture and returns it from then on, so the test
    // must not delete it.
    EXPECT_EQ(entry.SetImage(decoded), 1);
    EXPECT_EQ(entry.GetImage(), decoded);
}

}  // namespace
}  // namespace
}  // namespace FileSysEntryTest_cpp
