// The caption bar's text in the bundle's English words: folder lists, the pieces of a category
// caption, date ranges by whole years, months, days or hours, and the combined caption.
#include <gtest/gtest.h>

#include "BrowserNavigation/CaptionText.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Options/TreeOptions.h"
#include "ViewFilterTesting.h"

namespace ViewFilterCaptionTest_cpp {
namespace {

using namespace navtest;

namespace {

// The program's English strings as the default module while a test runs.
struct Strings {
    // The bundle is loaded once, on the first construction, and kept for later tests. A failed
    // load adds the loader's message to the failure, narrowed character by character.
    Strings() {
        static ResourceModule* const bundle = [] {
            auto* module = new ResourceModule;
            std::wstring error;
            EXPECT_TRUE(LoadStringTableFile(LUMVUE_STRINGS, *module, error)) << std::string(error.begin(), error.end());
            return module;
        }();
        // The previous module has to be read before it is replaced, since the destructor puts this
        // one back.
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(bundle);
    }
    ~Strings() { SetDefaultResourceModule(saved); }
    const ResourceModule* saved;
};

// Hours are the finest unit needed here. An end hour counts as a full hour, so hour 23 closes its
// day and the same hour at both ends means one hour.
SYSTEMTIME At(int year, int month, int day, int hour) {
    SYSTEMTIME st;
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    st.wHour = WORD(hour);
    return st;
}

// Keeps the two ends as given, the end being the last hour that belongs to the range.
CCalendarDateRange Range(const SYSTEMTIME& start, const SYSTEMTIME& end) {
    CCalendarDateRange range;
    range.SetStartDate(CDBTimestamp(start));
    range.SetEndDate(CDBTimestamp(end));
    return range;
}

// The captions print the name; the id keeps categories in one list distinct.
CCategory Named(int64_t id, const wchar_t* name) {
    CCategory category;
    category.SetID(id);
    category.SetName(name);
    return category;
}

}  // namespace

// Calls the formatting function directly, without a filter or a model, so no browse has to run.
TEST(ViewFilterCaption, DateRanges) {
    Strings strings;
    struct Case {
        SYSTEMTIME start, end;
        bool clock24;
        const wchar_t* text;
    };
    // Both ends must fit a unit before it is used. October 9 to December 31 ends a month but does
    // not start one, so both sides show days. Hours 0 to 23 of one day make a whole day and drop
    // the hours. On the 12-hour clock, hour 0 is 12 AM and hour 12 is 12 PM. In a span of hours
    // the end reads 14:59 on the 24-hour clock and 2 PM on the other.
    const Case cases[] = {
        {At(2024, 1, 1, 0), At(2024, 12, 31, 23), true, L"2024"},
        {At(2023, 1, 1, 0), At(2024, 12, 31, 23), false, L"2023 - 2024"},
        {At(2024, 2, 1, 0), At(2024, 2, 29, 23), true, L"2024/02"},
        {At(2023, 2, 1, 0), At(2023, 2, 28, 23), true, L"2023/02"},
        // February 28 ends the month only outside leap years.
        {At(2024, 2, 1, 0), At(2024, 2, 28, 23), true, L"2024/02/01 - 2024/02/28"},
        {At(2024, 3, 1, 0), At(2024, 11, 30, 23), true, L"2024/03 - 2024/11"},
        {At(2024, 5, 17, 0), At(2024, 5, 17, 23), true, L"2024/05/17"},
        {At(2024, 10, 9, 0), At(2024, 12, 31, 23), true, L"2024/10/09 - 2024/12/31"},
        {At(2024, 5, 17, 13), At(2024, 5, 17, 13), true, L"2024/05/17 13:00"},
        {At(2024, 5, 17, 13), At(2024, 5, 17, 13), false, L"2024/05/17 1:00 PM"},
        {At(2024, 5, 17, 0), At(2024, 5, 17, 0), false, L"2024/05/17 12:00 AM"},
        {At(2024, 5, 17, 12), At(2024, 5, 17, 12), false, L"2024/05/17 12:00 PM"},
        {At(2024, 5, 17, 9), At(2024, 5, 18, 14), true, L"2024/05/17 09:00 - 2024/05/18 14:59"},
        {At(2024, 5, 17, 9), At(2024, 5, 18, 14), false, L"2024/05/17 9:00 AM - 2024/05/18 2 PM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateRangeText(c.start, c.end, c.clock24), c.text) << std::wstring(c.text).size();
}

// Words are arguments: a name holding a pattern shows as it is.
TEST(ViewFilterCaption, FormattingTakesTextsLiterally) {
    // The inserted "50%s %d" is not scanned again, so its own pattern marks survive and the 3 goes
    // to the %d of the format.
    EXPECT_EQ(FormatCaption(L"[%s %d]", {std::wstring_view(L"50%s %d"), int64_t(3)}), L"[50%s %d 3]");
    // A mark without an argument turns into nothing and raises no error.
    EXPECT_EQ(FormatCaption(L"%d-%s", {int64_t(1)}), L"1-");
    EXPECT_EQ(FormatCaption(L"[%s]", {}), L"[]");
    const std::wstring items[] = {L"a", L"b", L"c"};
    // The head comes without its closing bracket; ListCaption adds the colon, the items and the
    // bracket. Commas separate the items except before the last, where the given word stands.
    EXPECT_EQ(ListCaption(L"[1 x", items, 1, L"or"), L"[1 x: a]");
    EXPECT_EQ(ListCaption(L"[2 x", items, 2, L"or"), L"[2 x: a or b]");
    EXPECT_EQ(ListCaption(L"[3 x", items, 3, L"or"), L"[3 x: a, b or c]");
}

// The caption shrinks as the list grows: one folder shows its full path, two or three show their
// names, and four show just the number.
TEST(ViewFilterCaption, Folders) {
    Strings strings;
    Fixture f;
    TempFolder a(0), b(0), c(0), d(0);
    const DirEntryRefCountPtr folders[] = {f.Folder(a.path), f.Folder(b.path), f.Folder(c.path), f.Folder(d.path)};
    // Three names are enough, since the caption for four folders lists none.
    const std::wstring names[] = {folders[0]->GetDisplayName(), folders[1]->GetDisplayName(),
                                  folders[2]->GetDisplayName()};
    std::wstring text;
    // Starts at -2 so that the check below can tell that GetCaption wrote to it.
    int32_t icon = -2;
    f.filter.BrowseFolders(f.Table({folders[0]}), 0, 0);
    f.filter.GetCaption(text, &icon);
    EXPECT_EQ(text, a.path.wstring());
    EXPECT_NE(icon, -2);
    EXPECT_EQ(f.filter.GetCaptionImageID() == 1373 || f.filter.GetCaptionImageID() == 1329, true);
    f.filter.BrowseFolders(f.Table({folders[0], folders[1]}), 0, 0);
    // The icon argument may be left out when the text alone is wanted.
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"[2 folders: " + names[0] + L" or " + names[1] + L"]");
    f.filter.BrowseFolders(f.Table({folders[0], folders[1], folders[2]}), 0, 0);
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"[3 folders: " + names[0] + L", " + names[1] + L" or " + names[2] + L"]");
    f.filter.BrowseFolders(f.Table({folders[0], folders[1], folders[2], folders[3]}), 0, 0);
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"[4 folders]");
    // Stops the work begun by the browses while the fixture and the temporary folders still exist.
    // The folders are destroyed before the fixture, being declared after it.
    f.frame.manager.CancelAllAndWait();
}

// Each case sets the match option, browses and compares the caption built from the flags, ratings
// and categories.
TEST(ViewFilterCaption, CategoryPieces) {
    Strings strings;
    Fixture f;
    struct Case {
        const char* name;
        int32_t type;
        std::vector<int32_t> ratings;
        std::vector<CCategory> categories;
        // Reaches the filter through the tree options and not as an argument of the browse.
        bool matchAll;
        const wchar_t* text;
    };
    // The name "50%s" would break the caption if category names were used as formats.
    const std::vector<CCategory> one{Named(1, L"Trip")}, two{Named(1, L"Trip"), Named(2, L"50%s")};
    const std::vector<CCategory> four{Named(1, L"a"), Named(2, L"b"), Named(3, L"c"), Named(4, L"d")};
    // Ratings are put in ascending order, so {5, 2, 3} reads "2, 3 or 5", and rating 0 becomes "No
    // Rating" in front. Match all changes "any of" to "all of" and the last "or" to "and". In the
    // mixed case the flag pieces are joined by "and", while the categories follow after "with".
    const Case cases[] = {
        {"unrated and 3", kBrowseRatings, {3, 0}, {}, false, L"[No Rating or 3]"},
        {"one rating", kBrowseRatings, {4}, {}, false, L"[Rating: 4]"},
        {"three ratings", kBrowseRatings, {5, 2, 3}, {}, false, L"[Ratings: 2, 3 or 5]"},
        {"one category", 0, {}, one, false, L"[1 category: Trip]"},
        {"any of two", 0, {}, two, false, L"[any of 2 categories: Trip or 50%s]"},
        {"all of two", 0, {}, two, true, L"[all of 2 categories: Trip and 50%s]"},
        {"four", 0, {}, four, true, L"[all of 4 categories]"},
        {"image well", kBrowseImageWell, {}, {}, false, L"[Image Well]"},
        {"tagged, a rating and a category", kBrowseTagged | kBrowseRatings, {1}, one, false,
         L"[Tagged] and [Rating: 1] with [1 category: Trip]"},
    };
    for (const Case& c : cases) {
        // Set before the browse and the caption, so that both see the match mode of this case.
        f.frame.options.GetCategoryTreeOptions().Lock()->m_matchAll = c.matchAll ? 1 : 0;
        f.filter.BrowseCategories(&c.categories, c.type, nullptr, &c.ratings, 0);
        std::wstring text;
        f.filter.GetCaption(text);
        EXPECT_EQ(text, c.text) << c.name;
    }
    f.frame.options.GetCategoryTreeOptions().Lock()->m_matchAll = 0;
    // Waits for the browses of all cases before the fixture is destroyed.
    f.frame.manager.CancelAllAndWait();
}

// One filter goes through dates, combined mode and a search in turn, so each step starts from the
// state left by the one before.
TEST(ViewFilterCaption, DatesSearchAndTheCombinedMode) {
    Strings strings;
    Fixture f;
    // The expected "13:00" below depends on this; the 12-hour clock would give "1:00 PM".
    f.frame.options.GetCalendarViewOptions().Lock()->m_use24HourClock = 1;
    f.filter.BrowseDateRanges({Range(At(2024, 1, 1, 0), At(2024, 12, 31, 23))});
    std::wstring text;
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"[1 date range: 2024]");
    EXPECT_EQ(f.filter.GetCaptionImageID(), 1331);  // no catalog: nothing is listed, nothing runs
    // The second range lies inside the first. They are neither merged nor reordered: both are
    // counted and listed as given.
    f.filter.BrowseDateRanges({Range(At(2024, 5, 17, 0), At(2024, 5, 17, 23)),
                               Range(At(2024, 5, 17, 13), At(2024, 5, 17, 13))});
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"[2 date ranges: 2024/05/17 or 2024/05/17 13:00]");

    // Turning on combined mode keeps the chosen ranges and puts "Combined: " in front of the same
    // text.
    f.filter.SetModeFlags(kModeCombined, true);
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"Combined: [2 date ranges: 2024/05/17 or 2024/05/17 13:00]");
    EXPECT_EQ(f.filter.GetCaptionImageID(), 1332);
    // The ranges were the only part selected, so emptying them leaves combined mode with nothing
    // to show and a message of its own.
    f.filter.BrowseDateRanges({});
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"Nothing is selected for combined browsing");

    // Combined mode is left first, so that the caption describes the search alone. The words
    // searched for do not appear in it.
    f.filter.SetModeFlags(kModeCombined, false);
    f.filter.SearchFromText(L"sea", 0);
    f.filter.GetCaption(text);
    EXPECT_EQ(text, L"Search results");
    f.frame.options.GetCalendarViewOptions().Lock()->m_use24HourClock = 0;
    // Ends any work of the browses and the search before the filter and its frame go away.
    f.frame.manager.CancelAllAndWait();
}

}  // namespace
}  // namespace ViewFilterCaptionTest_cpp
