// The strip's items without its window: which paths are listed and which once, the sort by each
// column, the neighbours in a grid, the context menu's enabling, and the insertion point, marker
// and drop of a drag.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "CompareStrip/AddFileRules.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "PlugIns/PlugInManager.h"
#include "Win/WidePath.h"

namespace AddFileRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

class AddFileRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/strip-rules-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = new fs::path(folder);
        manager_ = new CPlugInManager;
        LoadCodecPlugIns(*manager_, (*root_ / "journal").string());
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete manager_;
        std::error_code error;
        fs::remove_all(*root_, error);
        delete root_;
    }
    void SetUp() override {
        dir_ = *root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
    }
    std::wstring Write(const std::string& name, size_t bytes = 10) {
        std::ofstream(dir_ / name, std::ios::binary) << std::string(bytes, 'x');
        return win::WideOfPath(dir_ / name);
    }
    std::wstring At(const std::string& name) const { return win::WideOfPath(dir_ / name); }
    static AddFileList List() {
        return AddFileList([](const std::wstring& path) { return manager_->IsSupportedFile(path.c_str()); });
    }
    static std::vector<std::wstring> Paths(const AddFileList& list) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < list.Count(); ++i) paths.push_back(list.At(i)->workingPath);
        return paths;
    }

    static inline fs::path* root_ = nullptr;
    static inline CPlugInManager* manager_ = nullptr;
    fs::path dir_;
};

// Each path added on its own after the one before: what the list holds then.
TEST_F(AddFileRulesTest, AddFilesListsStripFilesOnce) {
    const std::wstring jpeg = Write("harbour.jpg");
    fs::create_symlink(dir_ / "harbour.jpg", dir_ / "link.jpg");
    fs::create_directories(dir_ / "album");
    fs::create_directories(dir_ / "album.jpg");
    const struct {
        std::wstring path;
        bool listed;
    } steps[] = {{jpeg, true},
                 {jpeg, false},                     // the same path again
                 {At("link.jpg"), false},           // a link to it
                 {Write("x.PLP"), false},           // the plug-ins' own format in any case
                 {Write("y.plpx"), false},          // or beginning with it
                 {At("album"), false},              // a folder
                 {At("album.jpg"), true},           // one with a picture's name
                 {Write("notes.txt"), false},       // no decoder
                 {At("missing.jpg"), false},        // nothing there
                 {Write("HARBOUR.JPG"), true}};     // another file on Linux
    AddFileList list = List();
    std::vector<std::wstring> expected;
    for (const auto& s : steps) {
        const std::vector<int> added = list.AddFiles({s.path}, -1);
        if (s.listed) expected.push_back(s.path);
        EXPECT_EQ(added.size(), s.listed ? 1u : 0u) << win::WideToUtf8(s.path);
        EXPECT_EQ(Paths(list), expected) << win::WideToUtf8(s.path);
    }
    EXPECT_EQ(list.AddedCount(), 3);
    EXPECT_TRUE(list.At(0)->IsFile());
    EXPECT_EQ(list.At(1)->Kind(), kEntryFolder);
}

// A fixed position puts each next file before the one added before it; the answer is where each
// went as it was added.
TEST_F(AddFileRulesTest, AddFilesAtAPositionPutsEachBeforeThePrevious) {
    AddFileList list = List();
    list.AddFiles({Write("a.jpg"), Write("b.jpg")}, -1);
    const std::vector<int> added = list.AddFiles({Write("c.jpg"), Write("d.jpg"), At("a.jpg")}, 1);
    EXPECT_EQ(Paths(list), (std::vector<std::wstring>{At("a.jpg"), At("d.jpg"), At("c.jpg"), At("b.jpg")}));
    EXPECT_EQ(added, (std::vector<int>{1, 1}));
    EXPECT_EQ(list.AddedCount(), 4);
}

// Removing a row leaves the added count at the count, so that a file removed can come back.
TEST_F(AddFileRulesTest, ARemovedFileCanBeAddedAgain) {
    AddFileList list = List();
    list.AddFiles({Write("a.jpg"), Write("b.jpg")}, -1);
    list.Remove(0);
    EXPECT_EQ(list.AddedCount(), 1);
    EXPECT_EQ(list.AddFiles({At("a.jpg"), At("b.jpg")}, -1).size(), 1u);
    EXPECT_EQ(Paths(list), (std::vector<std::wstring>{At("b.jpg"), At("a.jpg")}));
}

// The folder's strip files, hidden ones with the switch.
TEST_F(AddFileRulesTest, ShowFolderListsItsDecodableFiles) {
    Write("a.jpg"), Write(".hidden.jpg"), Write("c.plp"), Write("d.txt");
    for (const bool hidden : {false, true}) {
        AddFileList list = List();
        EXPECT_EQ(list.ShowFolder(win::WideOfPath(dir_), hidden, 1, {}), hidden ? 2 : 1);
        EXPECT_EQ(list.AddedCount(), list.Count());
        EXPECT_NE(list.FindByPath(At("a.jpg")), -1);
        EXPECT_EQ(list.FindByPath(At(".hidden.jpg")) != -1, hidden);
    }
}

// Size, attributes and type come from the file once; the letters and the kilobytes.
TEST_F(AddFileRulesTest, DetailTextsAreWorkedOutOnce) {
    const std::wstring path = Write("big.jpg", 5000);
    const std::wstring hidden = Write(".small.jpg", 10);
    ASSERT_EQ(chmod(win::WideToUtf8(hidden).c_str(), 0444), 0);
    int typeAsked = 0;
    const AddFileDetailSource source{[&](const AddFileEntry&) { return ++typeAsked, std::wstring(L"JPEG image"); },
                                     [](const AddFileEntry&) { return std::optional<int64_t>(86400); }};
    AddFileEntry a = *MakeAddFileEntry(path), b = *MakeAddFileEntry(hidden);
    EXPECT_EQ(EntryColumnText(a, 1, source), L"4KB");
    EXPECT_EQ(EntryColumnText(a, 2, source), L"JPEG image");
    EXPECT_EQ(EntryColumnText(a, 2, source), L"JPEG image");
    EXPECT_EQ(typeAsked, 1);
    EXPECT_EQ(EntryColumnText(a, 3, source), LocalTimeText(86400));
    EXPECT_FALSE(LocalTimeText(86400).empty());
    EXPECT_EQ(EntryColumnText(a, 4, source), L"");
    // Root writes anything; the letters come from the mode.
    EXPECT_EQ(EntryColumnText(b, 4, source), L"RH");
    EXPECT_EQ(EntryColumnText(b, 1, source), L"0KB");
    // A file gone since keeps what was found before.
    fs::remove(dir_ / "big.jpg");
    EXPECT_EQ(EntryColumnText(a, 1, source), L"4KB");
}

// Sorting by each column twice: kinds first whatever the direction, the order reversed the
// second time, and the arrow on the sorted column.
TEST_F(AddFileRulesTest, SortByEachColumnTwice) {
    AddFileList list = List();
    fs::create_directories(dir_ / "folder.jpg");
    list.AddFiles({Write("b.jpg", 3000), Write("a.png", 1000), At("folder.jpg"), Write("c.tif", 2000)}, -1);
    ASSERT_EQ(list.Count(), 4);
    ASSERT_EQ(chmod(win::WideToUtf8(At("a.png")).c_str(), 0444), 0);
    const std::map<std::wstring, int64_t> times{{At("b.jpg"), 300}, {At("a.png"), 200}, {At("c.tif"), 100}};
    const AddFileDetailSource source{
        [](const AddFileEntry& e) { return e.workingPath.substr(e.workingPath.size() - 3) + L" picture"; },
        [&](const AddFileEntry& e) -> std::optional<int64_t> {
            const auto it = times.find(e.workingPath);
            return it == times.end() ? std::nullopt : std::optional<int64_t>(it->second);
        }};
    const struct {
        int column;
        std::vector<std::string> first, second;
    } cases[] = {
        {1, {"folder.jpg", "a.png", "c.tif", "b.jpg"}, {"folder.jpg", "b.jpg", "c.tif", "a.png"}},
        {2, {"folder.jpg", "jpg", "png", "tif"}, {"folder.jpg", "tif", "png", "jpg"}},
        {3, {"folder.jpg", "c.tif", "a.png", "b.jpg"}, {"folder.jpg", "b.jpg", "a.png", "c.tif"}},
        {4, {"folder.jpg", "b.jpg", "c.tif", "a.png"}, {"folder.jpg", "a.png", "b.jpg", "c.tif"}},
    };
    const auto names = [&] {
        std::vector<std::string> out;
        for (const std::wstring& p : Paths(list)) out.push_back(fs::path(win::WideToUtf8(p)).filename().string());
        return out;
    };
    const auto matches = [&](const std::vector<std::string>& want) {
        const std::vector<std::string> got = names();
        for (size_t i = 0; i < want.size(); ++i)
            if (got[i].find(want[i]) == std::string::npos) return false;
        return true;
    };
    for (const auto& c : cases) {
        int sort = 1;
        sort = NextStripSort(sort, c.column);
        EXPECT_EQ(sort, c.column + 1);
        list.Sort(sort, source);
        EXPECT_TRUE(matches(c.first)) << "column " << c.column << " ascending: " << testing::PrintToString(names());
        EXPECT_EQ(StripSortArrow(sort, c.column), 0);
        sort = NextStripSort(sort, c.column);
        EXPECT_EQ(sort, -(c.column + 1));
        list.Sort(sort, source);
        EXPECT_TRUE(matches(c.second)) << "column " << c.column << " descending: " << testing::PrintToString(names());
        EXPECT_EQ(StripSortArrow(sort, c.column), 1);
        EXPECT_EQ(StripSortArrow(sort, (c.column + 1) % kStripColumnCount), -1);
    }
    // The name column orders by kind alone, in both directions.
    for (const int sort : {1, -1}) {
        list.Sort(sort, source);
        EXPECT_EQ(list.At(0)->Kind(), kEntryFolder) << sort;
    }
}

// A 3 x 3 grid with 8 items: 0 1 2 / 3 4 5 / 6 7.
TEST(StripGrid, NeighboursInAThreeByThreeGridOfEight) {
    const StripGrid grid{8, 3};
    const struct {
        int item, next, previous;
    } cases[] = {{0, 1, -1}, {1, 2, 0}, {2, 3, 1}, {3, 4, 2}, {5, 6, 4}, {6, 7, 5}, {7, -1, 6}, {8, -1, -1}, {-1, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid.Next(c.item), c.next) << c.item;
        EXPECT_EQ(grid.Previous(c.item), c.previous) << c.item;
    }
    EXPECT_EQ(grid.Last(), 7);
    EXPECT_EQ((StripGrid{0, 3}.Last()), -1);
    EXPECT_EQ((StripGrid{1, 3}.Last()), 0);
    EXPECT_EQ((StripGrid{1, 3}.Next(0)), -1);
    // One item to a row (details) and one row of all.
    EXPECT_EQ((StripGrid{4, 1}.Next(1)), 2);
    EXPECT_EQ((StripGrid{4, 1}.Last()), 3);
    EXPECT_EQ((StripGrid{4, 4}.Previous(0)), -1);
    EXPECT_EQ((StripGrid{4, 4}.Last()), 3);
}

TEST(StripMenu, EntriesEnabledForTheSelection) {
    const int ownerMenu = 0;
    const std::vector<int> commands = {kStripRemoveSelectedCommand, kStripDeleteFilesCommand, kStripShowItemCommand,
                                       kStripOpenInViewerCommand,   kStripSelectAllCommand,   kStripAddFilesCommand,
                                       kStripMarkCommand,           kStripUnmarkCommand,      kStripBrowseCommand,
                                       kStripEditCommand,           2114,                     ownerMenu};
    const struct {
        const char* name;
        StripMenuState state;
        std::vector<bool> enabled;
    } cases[] = {
        {"empty", {0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"one item selected", {1, 1, false, true}, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1}},
        {"three, none selected", {3, 0}, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"three, one selected", {3, 1, false, true}, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1}},
        {"marked, marks built", {3, 1, true, false, false, true}, {1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 1}},
        {"unmarked, marks built", {3, 1, false, true, false, true}, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1}},
        {"read-only selection", {3, 1, false, true, true}, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"main window answers", {3, 1, false, true, false, false, true, true}, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}},
    };
    for (const auto& c : cases)
        for (size_t i = 0; i < commands.size(); ++i)
            EXPECT_EQ(IsStripMenuEntryEnabled(commands[i], c.state), bool(c.enabled[i]))
                << c.name << ", command " << commands[i];
}

// A row of four cells 100 wide from x = 0, 120 high; or a column of rows 20 high, 4 apart (report).
class FakeGrid : public InsertPointGrid {
public:
    FakeGrid(int count, bool report) : m_count(count), m_report(report) {}
    int HitTest(POINT p) const override {
        for (int i = 0; i < m_count; ++i) {
            const RECT r = Bounds(i);
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
        }
        return -1;
    }
    RECT Bounds(int item) const override {
        return m_report ? RECT{0, item * 24, 300, item * 24 + 20} : RECT{item * 100, 0, item * 100 + 100, 120};
    }
    int Right(int item) const override { return !m_report && item + 1 < m_count ? item + 1 : -1; }
    int Below(int item) const override { return m_report && item + 1 < m_count ? item + 1 : -1; }
    SIZE Spacing() const override { return m_report ? SIZE{300, 24} : SIZE{100, 120}; }
    bool IsReport() const override { return m_report; }

private:
    int m_count;
    bool m_report;
};

TEST(StripDrag, InsertPointFromTheCursor) {
    const struct {
        const char* name;
        bool report;
        POINT press, at;
        std::optional<int> index;
    } cases[] = {
        {"inside the dead zone", false, {50, 60}, {74, 84}, std::nullopt},
        {"just outside it", false, {50, 60}, {50, 86}, 0},
        {"left of an item's centre", false, {50, 60}, {220, 60}, 2},
        {"right of an item's centre", false, {50, 60}, {260, 60}, 3},
        {"right of the last item's centre", false, {50, 60}, {380, 60}, -1},
        {"past the last item", false, {50, 60}, {420, 60}, -1},
        {"on a row in report style", true, {10, 10}, {100, 55}, 2},
        {"in the gap below a row in report style", true, {10, 10}, {100, 46}, 2},
        {"below the last row in report style", true, {10, 10}, {100, 95}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(StripInsertPoint(c.press, c.at, FakeGrid(4, c.report)), c.index) << c.name;
}

TEST(StripDrag, MarkerBetweenTwoItemsAndAfterTheLast) {
    const RECT icon{200, 10, 300, 110};
    const InsertMark before = StripInsertMark(icon, 0, 16, 100, false);
    EXPECT_EQ(before.position.x, 200);
    EXPECT_EQ(before.position.y, 10);
    EXPECT_TRUE((before.bar == RECT{200, 10, 202, 126}));
    EXPECT_TRUE((before.topCap == RECT{199, 8, 203, 10}));
    EXPECT_TRUE((before.bottomCap == RECT{199, 126, 203, 128}));
    // The band replaces the label's height; an odd spacing rounds toward the item.
    const InsertMark after = StripInsertMark(icon, 40, 16, 101, true);
    EXPECT_EQ(after.position.x, 250 + 51 - 1);
    EXPECT_EQ(after.bar.bottom, 150);
}

// A single row of six cells 116 wide scrolled 120 to the right: the marker at client x = 112 is
// the gap before item 2 in the items' own coordinates; a vertical flow adds the vertical scroll.
TEST(StripDrag, DropPointsIntoTheFlow) {
    const SIZE cell{116, 150};
    const POINT single = StripDropPoint(POINT{111, 10}, true, 120, 40);
    EXPECT_EQ(single.x, 234);
    EXPECT_EQ(single.y, 10);
    EXPECT_EQ(StripSlotAt(single, cell, 6, 6), 2);
    EXPECT_EQ(StripSlotAt(StripDropPoint(POINT{116, 10}, true, 0, 0), cell, 6, 6), 1);
    // After the last item.
    EXPECT_EQ(StripSlotAt(StripDropPoint(POINT{695, 10}, true, 0, 0), cell, 6, 6), 6);
    // Three to a row, scrolled 150 down: the gap before the second item of the second row.
    const POINT flow = StripDropPoint(POINT{116, 4}, false, 120, 150);
    EXPECT_EQ(flow.x, 116);
    EXPECT_EQ(flow.y, 157);
    EXPECT_EQ(StripSlotAt(flow, cell, 3, 6), 4);
}

TEST(StripDrag, OrderAfterMove) {
    const struct {
        std::vector<int> moved;
        int slot;
        std::vector<int> order;
    } cases[] = {{{0}, 3, {1, 2, 0, 3}},        {{0}, 4, {1, 2, 3, 0}}, {{3}, 0, {3, 0, 1, 2}},
                 {{2, 0}, 4, {1, 3, 2, 0}},     {{1}, 1, {0, 1, 2, 3}}, {{1}, 2, {0, 1, 2, 3}},
                 {{1, 1, 9}, 0, {1, 0, 2, 3}}};
    for (const auto& c : cases)
        EXPECT_EQ(StripOrderAfterMove(4, c.moved, c.slot), c.order) << testing::PrintToString(c.moved) << " " << c.slot;
}

TEST_F(AddFileRulesTest, MoveTakesExactPathsAmongTheAddedItems) {
    AddFileList list = List();
    list.AddFiles({Write("a.jpg"), Write("b.jpg"), Write("c.jpg")}, -1);
    EXPECT_TRUE(list.Move({At("A.jpg")}, 3).empty());
    EXPECT_TRUE(list.Move({At("b.jpg")}, 1).empty());
    EXPECT_EQ(list.Move({At("a.jpg")}, 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Paths(list), (std::vector<std::wstring>{At("b.jpg"), At("c.jpg"), At("a.jpg")}));
}

}  // namespace
}  // namespace AddFileRulesTest_cpp
