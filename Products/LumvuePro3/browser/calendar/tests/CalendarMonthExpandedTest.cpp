// The expanded month without windows: the sheet's two layouts, what a point hits on each, the
// picture fitted into a day's cell, and which dropped files become a day's picture, over the
// data tests' fake catalog with files in a folder of the test's own.
#include "BrowserCalendar/CalendarMonthExpanded.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "BrowserCalendar/CalendarDateInfo.h"
#include "CalendarCatalogFixtures.h"
#include "Data/ImageCache.h"
#include "ImageLib/DIBManager.h"
#include "Win/TextCodec.h"

namespace CalendarMonthExpandedTest_cpp {
namespace {

namespace fs = std::filesystem;

// The result is a plain bool, so a failed check shows no coordinates by itself; Text supplies them
// where a table is run.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Text(const RECT& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

// Five units are left free on each side before the sheet is fitted, then the grid is centred in
// the rest. The large layout needs a width above 360 and a height above 270 together, which the
// rows on both sides of that border pin down. Small sheets have eight rows, with the days starting
// at row 2; large ones have seven, with the days starting at row 1.
TEST(CalendarExpandedLayout, SmallAndLargeSheets) {
    struct Row {
        int width, height, cellWidth;
        CalendarExpandedLayout want;
    } rows[] = {
        // b = 290: eight rows of 36, seven columns of 41.
        {360, 300, 0, {8, 41, 36, 35, 5, 41, 77, 2, 1}},
        // The large layout starts: e = 351 · 0.75 > 261, so e = 261 · 1.33 = 347.
        {361, 271, 0, {7, 49, 37, 7, 5, 29, 42, 1, 2}},
        {361, 270, 0, {8, 37, 32, 50, 5, 37, 69, 2, 1}},
        {360, 271, 0, {8, 37, 32, 49, 5, 37, 69, 2, 1}},
        // l = 390, e = 390 · 1.33 = 518.
        {700, 400, 0, {7, 74, 55, 91, 5, 41, 60, 1, 2}},
        // Tall: l = 390 · 0.75 = 292.
        {400, 700, 0, {7, 55, 41, 5, 204, 230, 245, 1, 2}},
        // A side below the cell width is raised to it.
        {50, 40, 100, {8, 14, 12, -25, -30, -18, -6, 2, 1}},
    };
    // Each field is compared separately with the size in the message, so a failure names the field
    // and the sheet at once.
    for (const Row& r : rows) {
        const CalendarExpandedLayout l = CalendarExpandedLayoutFor(r.width, r.height, r.cellWidth);
        const CalendarExpandedLayout& w = r.want;
        const std::string at = std::to_string(r.width) + " x " + std::to_string(r.height);
        EXPECT_EQ(l.RowCount, w.RowCount) << at;
        EXPECT_EQ(l.ColumnWidth, w.ColumnWidth) << at;
        EXPECT_EQ(l.RowHeight, w.RowHeight) << at;
        EXPECT_EQ(l.GridLeft, w.GridLeft) << at;
        EXPECT_EQ(l.GridTop, w.GridTop) << at;
        EXPECT_EQ(l.HeaderTop, w.HeaderTop) << at;
        EXPECT_EQ(l.HeaderBottom, w.HeaderBottom) << at;
        EXPECT_EQ(l.FirstDayRow, w.FirstDayRow) << at;
        EXPECT_EQ(l.CellInset, w.CellInset) << at;
    }
    // The small side b of 360 × 300.
    const CalendarExpandedLayout small = CalendarExpandedLayoutFor(360, 300, 0);
    // Cell sizes are whole numbers, so the grid can be smaller than the side it was made from: 290
    // / 7 is 41 and 290 / 8 is 36, which leaves 3 units of the width and 2 of the height unused.
    EXPECT_EQ(small.Right() - small.GridLeft, 287);  // 7 × 41 of b = 290
    EXPECT_EQ(small.Bottom() - small.GridTop, 288);  // 8 × 36
}

// The inset is applied at the left and top only, while the right and bottom are the next grid
// line. In the large sheet, cell (0, 0) starts at 91 + 2 and 5 + 55 + 2 and ends at 91 + 74 = 165
// and 5 + 2 × 55 = 115. The small sheet skips two rows above the days and insets by 1.
TEST(CalendarExpandedLayout, DayCellsLieInsideTheGridLines) {
    const CalendarExpandedLayout large = CalendarExpandedLayoutFor(700, 400, 0);
    EXPECT_TRUE(SameRect(CalendarExpandedDayCell(large, 0, 0), RECT{93, 62, 165, 115}));
    EXPECT_TRUE(SameRect(CalendarExpandedDayCell(large, 5, 6), RECT{537, 337, 609, 390}));
    const CalendarExpandedLayout small = CalendarExpandedLayoutFor(360, 300, 0);
    EXPECT_TRUE(SameRect(CalendarExpandedDayCell(small, 2, 1), RECT{77, 150, 117, 185}));
}

// March 2005 starts on a Tuesday: with Sunday first, the first cell holds day -1.
CalendarExpandedSheet Sheet(int width, int height, bool items) {
    CalendarExpandedSheet s;
    s.Layout = CalendarExpandedLayoutFor(width, height, 0);
    // The arrows stand at a fixed place beside the widest title, not beside the current one.
    // Around the large grid's centre, 350, a width of 200 covers 250 to 450; the arrows then take
    // 216 to 240 and 460 to 484.
    s.WidestTitle = 200;
    s.StartOfWeek = 0;
    s.First = CalDateTime(2005, 3, 1, 0, 0, 0);
    s.Earliest = CalDateTime(2004, 6, 1, 0, 0, 0);
    s.Latest = CalDateTime(2005, 8, 31, 0, 0, 0);
    s.MonthHasItems = items;
    // A strip 20 wide at the right edge that ends 40 above the bottom; for 700 × 400 it is 680 to
    // 700 across and 0 to 360 down.
    s.Strip = RECT{width - 20, 0, width, height - 40};
    return s;
}

// A cell's day is its index less one in this month. The point (200, 200) is in row 2, column 1,
// index 15, so it is the 14th. The rectangle returned for a day is the whole cell between the grid
// lines, without the inset used for drawing. A header answers with the first date of its weekday
// within the month, so Sunday gives the 6th, not the day -1 in the first cell.
TEST(CalendarExpandedHitTest, EveryKindInBothLayouts) {
    struct Row {
        const char* what;
        bool large;
        bool items;
        int x, y;
        int kind;
        int day;  // 0: no date
        RECT rect;  // left == right: none
    } rows[] = {
        {"large: 14 March", true, true, 200, 200, kCalendarHitDay, 14, {165, 170, 239, 225}},
        {"large: the first cell, before the 1st", true, true, 100, 70, kCalendarHitNothing, 0, {}},
        {"large: after the 31st", true, true, 600, 380, kCalendarHitNothing, 0, {}},
        {"large: previous arrow", true, true, 220, 20, kCalendarHitPreviousArrow, 1, {216, 11, 240, 35}},
        {"large: next arrow", true, true, 470, 20, kCalendarHitNextArrow, 1, {460, 11, 484, 35}},
        {"large: count box with items", true, true, 590, 20, kCalendarHitCountBox, 1, {585, 11, 609, 35}},
        {"large: no count box without items", true, false, 590, 20, kCalendarHitTitle, 1, {91, 5, 609, 41}},
        {"large: the title between the arrows", true, true, 300, 20, kCalendarHitTitle, 1, {91, 5, 609, 41}},
        {"large: Sunday's header, its first Sunday", true, true, 95, 50, kCalendarHitWeekdays, 6, {}},
        {"large: Wednesday's header", true, true, 91 + 3 * 74 + 1, 59, kCalendarHitWeekdays, 2, {}},
        {"large: the strip", true, true, 690, 100, kCalendarHitStrip, 0, {}},
        {"large: the margin", true, true, 5, 5, kCalendarHitNothing, 0, {}},
        {"small: 14 March", false, true, 100, 160, kCalendarHitDay, 14, {76, 149, 117, 185}},
        {"small: title, no arrows", false, true, 60, 20, kCalendarHitTitle, 1, {35, 5, 322, 41}},
        {"small: no count box", false, true, 318, 20, kCalendarHitTitle, 1, {35, 5, 322, 41}},
        {"small: Tuesday's header", false, true, 122, 60, kCalendarHitWeekdays, 1, {}},
        {"small: the strip", false, true, 345, 100, kCalendarHitStrip, 0, {}},
    };
    for (const Row& r : rows) {
        // The small sheet has neither arrows nor count box, so points where they might be expected
        // fall through to the title.
        const CalendarExpandedSheet sheet = r.large ? Sheet(700, 400, r.items) : Sheet(360, 300, r.items);
        const CalendarMonthHit hit = CalendarExpandedHitTest(sheet, r.x, r.y);
        EXPECT_EQ(hit.Kind, r.kind) << r.what;
        EXPECT_EQ(hit.HasDate, r.day != 0) << r.what;
        // Day 0 in the table stands for a hit without a date; the date is then not compared, only
        // HasDate. Rectangles follow the same pattern.
        if (r.day) {
            EXPECT_EQ(hit.Date, CalDateTime(2005, 3, r.day, 0, 0, 0)) << r.what;
        }
        EXPECT_EQ(hit.HasRect, r.rect.left != r.rect.right) << r.what;
        if (hit.HasRect) {
            EXPECT_TRUE(SameRect(hit.Rect, r.rect)) << r.what << " " << Text(hit.Rect);
        }
    }
}

TEST(CalendarExpandedHitTest, DaysOfYearsOutsideTheCollectionHitNothing) {
    CalendarExpandedSheet sheet = Sheet(700, 400, true);
    // Only the collection's range moves to 2006, while the sheet still shows March 2005. The same
    // point hit the 14th in the table above, so the range alone turns it into nothing.
    sheet.Earliest = CalDateTime(2006, 1, 1, 0, 0, 0);
    sheet.Latest = CalDateTime(2006, 12, 31, 0, 0, 0);
    EXPECT_EQ(CalendarExpandedHitTest(sheet, 200, 200).Kind, kCalendarHitNothing);
    // Before the first paint there is no sheet: only the strip answers.
    CalendarExpandedSheet unpainted = Sheet(700, 400, true);
    // A default layout has no grid to divide a point by, so the hit test must cope with it before
    // it works out rows and columns. The strip has its own rectangle and does not depend on the
    // layout.
    unpainted.Layout = CalendarExpandedLayout{};
    EXPECT_EQ(CalendarExpandedHitTest(unpainted, 200, 200).Kind, kCalendarHitNothing);
    EXPECT_EQ(CalendarExpandedHitTest(unpainted, 690, 100).Kind, kCalendarHitStrip);
}

// Three units are taken off each side of the cell, then the picture is scaled to the largest size
// that fits and centred. A picture of 200 × 100 becomes 100 × 50 and starts at 3 + (80 - 50) / 2 =
// 18 from the top. Small pictures are enlarged too: 50 × 50 becomes 80 × 80.
TEST(CalendarFitPicture, KeepsTheRatioInTheCellLessThree) {
    const RECT cell{0, 0, 106, 86};  // 100 × 80 once shrunk
    struct Row {
        const char* what;
        int width, height;
        bool fits;
        RECT target;
    } rows[] = {
        {"wide", 200, 100, true, {3, 18, 103, 68}},
        {"tall", 100, 200, true, {33, 3, 73, 83}},
        {"square", 50, 50, true, {13, 3, 93, 83}},
        {"the cell's own ratio", 125, 100, true, {3, 3, 103, 83}},
        {"height 0: a damaged entry", 120, 0, false, {}},
        {"width 0", 0, 90, false, {}},
        {"so wide that no row is left", 10000, 1, false, {}},
    };
    for (const Row& r : rows) {
        RECT target{-1, -1, -1, -1};
        // Sizes that cannot be drawn are refused: a zero side, or a scaled side that rounds to
        // nothing, as with 10000 × 1, where 100 / 10000 leaves a height of 0. The target is
        // compared only after success.
        EXPECT_EQ(CalendarFitPicture(cell, r.width, r.height, &target), r.fits) << r.what;
        if (r.fits) {
            EXPECT_TRUE(SameRect(target, r.target)) << r.what << " " << Text(target);
        }
    }
    RECT target;
    // A cell of 6 × 6 has no room left once 3 is taken from every side.
    EXPECT_FALSE(CalendarFitPicture(RECT{0, 0, 6, 6}, 40, 30, &target));
    // Centring alone neither scales nor shrinks the cell: (106 - 48) / 2 = 29 and (86 - 36) / 2 =
    // 25.
    EXPECT_TRUE(SameRect(CalendarCentredPicture(cell, 48, 36), RECT{29, 25, 77, 61}));
}

// A folder of the test's own with pictures, a film and catalogued files.
class CalendarDatePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's files.
        m_folder = fs::temp_directory_path() / ("calendar-pictures-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        // Each file holds only one letter. Whether it counts as an image is decided by the name
        // test installed below, so no picture is decoded from disk.
        for (const char* name : {"a.jpg", "b.jpg", "loose.jpg", "clip.mp4", "notes.txt"}) std::ofstream(m_folder / name) << "x";
        // The files a.jpg, b.jpg and clip.mp4 enter the catalog. loose.jpg and notes.txt exist on
        // disk only, for the cases where the catalog does not know a file.
        m_a = Catalogue("a.jpg");
        m_b = Catalogue("b.jpg");
        Catalogue("clip.mp4");
        m_manager = calendar_test::OpenCatalogSession<calendar_test::RootedDataManager>(m_catalog);
        m_manager->SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        m_cache = std::make_unique<CCalendarDateInfoCache>(m_manager.get(), &m_view);
    }
    void TearDown() override {
        // The cache holds raw pointers to the manager and the view, so it goes before the catalog
        // session is closed.
        m_cache.reset();
        calendar_test::CloseCatalogSession(m_manager);
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(m_folder, ignored);
    }
    // Adds the asset under the test folder and also maps its full path to the new id, so a file
    // can be found by either route. The id is what the date records store as their picture.
    int64_t Catalogue(const char* name) {
        const int64_t id = m_catalog.AddAssetRecord(Path(""), win::Utf8ToWide(name));
        m_catalog.byPath[Path(name)] = id;
        return id;
    }
    // An empty name returns the folder itself. Joining the folder with an empty path would add a
    // trailing separator and give a different key.
    std::wstring Path(const char* name) const {
        return win::Utf8ToWide((*name ? m_folder / name : m_folder).string());
    }
    DirEntryRefCountPtr Item(const char* name) { return m_manager->GetDirEntry(Path(name)); }

    fs::path m_folder;
    calendar_test::InfoCatalog m_catalog;
    std::unique_ptr<CDataManager> m_manager;
    calendar_test::View m_view;
    std::unique_ptr<CCalendarDateInfoCache> m_cache;
    int64_t m_a = 0, m_b = 0;
};

// A day of March 2005 as a date key; its GetValue() is the key of the catalog's record map.
CDBDate Day(int day) { return CDBDate(calendar_test::Stamp(CalDateTime(2005, 3, day, 0, 0, 0))); }

// Each refusal has one cause. The film is catalogued but fails the image test, gone.jpg passes the
// name test but is not on disk, and the good image is refused when the day has no items. An empty
// list and a missing manager give a null entry.
TEST_F(CalendarDatePictureTest, OnlyOneImageOnADayWithItemsIsTaken) {
    struct Row {
        const char* what;
        std::vector<const char*> files;
        int dayCount;
        bool taken;
    } rows[] = {
        {"one image on a day with items", {"a.jpg"}, 3, true},
        {"two files", {"a.jpg", "b.jpg"}, 3, false},
        {"an image on a day without items", {"a.jpg"}, 0, false},
        {"a film", {"clip.mp4"}, 3, false},
        {"a file of no image format", {"notes.txt"}, 3, false},
        {"a folder", {""}, 3, false},
        {"a file that is gone", {"gone.jpg"}, 3, false},
        {"nothing", {}, 3, false},
    };
    for (const Row& r : rows) {
        std::vector<std::wstring> files;
        for (const char* name : r.files) files.push_back(Path(name));
        const DirEntryRefCountPtr item = CalendarDroppedPicture(m_manager.get(), files, r.dayCount);
        EXPECT_EQ(!item.IsNull(), r.taken) << r.what;
    }
    EXPECT_TRUE(CalendarDroppedPicture(nullptr, {Path("a.jpg")}, 3).IsNull());
}

// Checks three places after each drop: the info shown, the cache's own record and the catalog's
// stored record. A failed write must leave all three as they were before the drop, whether that
// was picture b or nothing.
TEST_F(CalendarDatePictureTest, ADroppedPictureIsShownAndKeptOrGivenBack) {
    struct Row {
        const char* what;
        bool before;  // 14 March shows picture b, its record says so
        bool fail;
        const char* dropped;
        bool result;
        int64_t shown;  // the info's picture afterwards; 0: no info
        int64_t kept;   // the record's picture afterwards; 0: no record
    } rows[] = {
        {"a first picture", false, false, "a.jpg", true, 0, 0},
        {"a new picture over another", true, false, "a.jpg", true, 0, 0},
        {"a refused first picture leaves nothing shown", false, true, "a.jpg", false, 0, 0},
        {"a refused picture gives the previous one back", true, true, "a.jpg", false, -1, -1},
        {"a file the catalog does not hold", true, false, "loose.jpg", false, -1, -1},
    };
    for (const Row& r : rows) {
        // The old cache goes before the records are cleared, and a new one is built for each row,
        // so nothing remembered from an earlier row can hide an error.
        m_cache.reset();
        m_catalog.records.clear();
        m_catalog.failWrites = false;
        m_cache = std::make_unique<CCalendarDateInfoCache>(m_manager.get(), &m_view);
        if (r.before) {
            // The earlier picture is put into the catalog, into the shown info and into the
            // cache's records, so the drop starts from three places that agree. Writes must still
            // succeed at this point.
            m_catalog.AddRecord(Day(14), L"Birthday", m_b);
            CCalendarDateInfo info;
            info.Date = Day(14);
            info.Description = L"Birthday";
            info.PictureAssetID = m_b;
            ASSERT_TRUE(m_cache->SetDateInfo(info));
            ASSERT_TRUE(m_cache->SaveDateInfo(info));
        }
        // Failure is switched on only after the preparation, so that it hits the write made by the
        // drop.
        m_catalog.failWrites = r.fail;
        EXPECT_EQ(m_cache->SetDatePicture(Day(14), Item(r.dropped)), r.result) << r.what;

        // In the table -1 expects picture b. A 0 expects picture a if the drop succeeds and no
        // picture if it is refused; the same reading applies to the kept column.
        const int64_t shown = r.shown == -1 ? m_b : r.result ? m_a : 0;
        CCalendarDateInfo info;
        EXPECT_EQ(m_cache->GetDateInfo(Day(14), &info), shown != 0) << r.what;
        if (shown) {
            EXPECT_EQ(info.PictureAssetID, shown) << r.what;
            // A drop replaces the picture alone, so a description written earlier has to survive
            // it.
            EXPECT_EQ(info.Description, r.before ? L"Birthday" : L"") << r.what;
            if (r.result) {
                EXPECT_TRUE(info.Item == Item(r.dropped)) << r.what;
            }
        }
        // The records and the catalog agree.
        const int64_t kept = r.kept == -1 ? m_b : r.result ? m_a : 0;
        CDBDateInfoRec record;
        EXPECT_EQ(m_cache->GetDateInfoRecord(Day(14), &record), kept != 0) << r.what;
        if (kept) {
            EXPECT_EQ(record.AssetID, kept) << r.what;
        }
        const auto stored = m_catalog.records.find(Day(14).GetValue());
        // Stops the test on a mismatch, because the iterator is used below and must not be the end
        // of the map.
        ASSERT_EQ(stored != m_catalog.records.end(), kept != 0) << r.what;
        if (kept) {
            EXPECT_EQ(stored->second.AssetID, kept) << r.what;
            EXPECT_EQ(stored->second.Description, r.before ? L"Birthday" : L"") << r.what;
        }
    }
}

TEST_F(CalendarDatePictureTest, ADescriptionNotLookedUpYetSurvivesADrop) {
    m_catalog.AddRecord(Day(9), L"Carnival", 0);
    // Loads the records without looking up the info for the day. The drop must then take the
    // description from the record; starting from an empty info would overwrite "Carnival" with
    // nothing.
    ASSERT_TRUE(m_cache->LoadAllDateInfo());
    ASSERT_TRUE(m_cache->SetDatePicture(Day(9), Item("a.jpg")));
    EXPECT_EQ(m_catalog.records[Day(9).GetValue()].Description, L"Carnival");
    EXPECT_EQ(m_catalog.records[Day(9).GetValue()].AssetID, m_a);
}

// A record is worth keeping as long as it has a picture or a description. Removing the picture
// therefore deletes a record without text and only sets the asset id to 0 in one with text. The
// command is enabled by a stored picture alone, whether or not the day has been looked up.
TEST_F(CalendarDatePictureTest, RemovingTheChosenPicture) {
    struct Row {
        const char* what;
        const wchar_t* description;  // null: the date has no record
        int64_t picture;
        bool lookedUp;  // the cache holds the date's info
        bool fail;
        bool enabled, result;
        bool record;  // a record is left
    } rows[] = {
        {"a picture alone: the record goes", L"", 1, true, false, true, true, false},
        {"with a description: it stays", L"Carnival", 1, true, false, true, true, true},
        {"not looked up yet", L"Carnival", 1, false, false, true, true, true},
        {"refused: all stays", L"", 1, true, true, true, false, true},
        {"no chosen picture: disabled", L"Carnival", 0, true, false, false, false, true},
        {"no record: disabled", nullptr, 0, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        m_cache.reset();
        m_catalog.records.clear();
        m_catalog.failWrites = false;
        // The table's 1 is turned into the id of a.jpg; 0 means a record without a chosen picture.
        const int64_t picture = r.picture ? m_a : 0;
        if (r.description) m_catalog.AddRecord(Day(14), r.description, picture);
        m_cache = std::make_unique<CCalendarDateInfoCache>(m_manager.get(), &m_view);
        m_cache->LoadAllDateInfo();
        // Fills the info for the day as a paint would need it. Rows that leave this out test the
        // removal with only the loaded record to go by.
        if (r.lookedUp) m_cache->LookupDateInfo(Day(14), nullptr);
        m_catalog.failWrites = r.fail;

        EXPECT_EQ(m_cache->HasStoredPicture(Day(14)), r.enabled) << r.what;
        EXPECT_EQ(m_cache->RemoveDatePicture(Day(14)), r.result) << r.what;
        CCalendarDateInfo info;
        const bool stored = m_cache->GetDateInfo(Day(14), &info);
        if (r.result) {
            // The info is dropped rather than emptied, because the day may now show something
            // other than the removed picture.
            EXPECT_FALSE(stored) << r.what;  // resolved again at the next paint
        }
        if (r.fail) {
            // After a refused write the info must still be there and still name the picture, in
            // agreement with the record that stayed.
            ASSERT_TRUE(stored) << r.what;
            EXPECT_EQ(info.PictureAssetID, m_a) << r.what;
        }
        const auto kept = m_catalog.records.find(Day(14).GetValue());
        ASSERT_EQ(kept != m_catalog.records.end(), r.record) << r.what;
        if (r.record) {
            // After a successful removal the id is 0; after a refusal, or when there was nothing
            // to remove, it is the one the row started with.
            EXPECT_EQ(kept->second.AssetID, r.result ? 0 : picture) << r.what;
            EXPECT_EQ(kept->second.Description, r.description) << r.what;
        }
        // The command goes off after a removal and stays on after a refused one, so it can be
        // tried again.
        EXPECT_EQ(m_cache->HasStoredPicture(Day(14)), r.enabled && !r.result) << r.what;
    }
}

// An observer that counts the days made ready, as a window copies them before it posts.
struct ReadyDays : Observer {
    // May run on a thread other than the test's, so the count changes under the lock. The return
    // value is not used by this test.
    int32_t Update(Observable*, UpdateType*) override {
        std::lock_guard lock(m_lock);
        ++m_count;
        m_changed.notify_all();
        return 1;
    }
    bool WaitFor(int n) {
        // The condition looks at the count and not just at the signal, so an update that came
        // before the wait began still ends it at once. The time limit turns a missing update into
        // a failed test instead of a hang.
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, calendar_test::kPatience, [&] { return m_count >= n; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

// GetDateImage must not block the thread that paints. On a miss it returns false and leaves the
// reading to another thread; the observer is told when the image is ready, and the next call finds
// it in the image cache.
TEST_F(CalendarDatePictureTest, APictureIsOnlyReadFromTheImageCacheAndTheLoaderReadiesIt) {
    // The image cache reads thumbnails through the test's loader, which tells on which thread.
    std::atomic<int> reads{0}, readsOnThisThread{0};
    const std::thread::id self = std::this_thread::get_id();
    InitDIBManager();
    CImageCache images(nullptr, uint64_t(1) << 30);
    images.SetCapacity(8);
    images.SetLoader([&](const DirEntryRefCountPtr&, int32_t, int32_t) {
        ++reads;
        if (std::this_thread::get_id() == self) ++readsOnThisThread;
        return GetDIBManager()->CreateDIB(240, 180, 24);
    });
    // The cache is rebuilt after the view has been given an image cache, so that it works with
    // images from the start.
    m_cache.reset();
    m_view.frame.images = &images;
    m_cache = std::make_unique<CCalendarDateInfoCache>(m_manager.get(), &m_view);
    // Declared before the drop and registered before the first request, so the notification cannot
    // be missed.
    ReadyDays ready;
    m_cache->AddObserver(&ready);

    ASSERT_TRUE(m_cache->SetDatePicture(Day(14), Item("a.jpg")));
    CDIBPtr image;
    EXPECT_FALSE(m_cache->GetDateImage(Day(14), 70, 50, &image)) << "not cached yet: nothing is read here";
    ASSERT_TRUE(ready.WaitFor(1)) << "the loader readies it and tells";
    EXPECT_TRUE(m_cache->GetDateImage(Day(14), 70, 50, &image));
    ASSERT_FALSE(image.IsNull());
    // The bitmap comes back with the loader's own width of 240, not the 70 asked for; fitting it
    // into the cell is a separate step.
    EXPECT_EQ(image->GetWidth(), 240);
    // One read for two requests: the second was answered from the cache. The zero below shows that
    // even this one read did not happen on the test's thread.
    EXPECT_EQ(reads.load(), 1);
    EXPECT_EQ(readsOnThisThread.load(), 0);
    // A day without a picture asks nothing.
    EXPECT_FALSE(m_cache->GetDateImage(Day(15), 70, 50, &image));
    // The order of this ending matters: the observer leaves before the cache goes, and the cache
    // goes before the image cache, a local object that it reaches through the view. The view lives
    // on in the fixture, so its pointer is cleared as well.
    m_cache->RemoveObserver(&ready);
    m_cache.reset();
    m_view.frame.images = nullptr;
    ShutdownDIBManager();
}

}  // namespace
}  // namespace CalendarMonthExpandedTest_cpp
