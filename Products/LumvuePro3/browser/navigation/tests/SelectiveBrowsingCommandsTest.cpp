// The selective browsing pane's menu commands on a combined selection: what each clear takes out
// (and what it leaves, the browsing type's flags included), clears of another kind than the
// current row's doing nothing, and the menus' states.
#include <gtest/gtest.h>

#include <string>

#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigation/SelectiveBrowsingCommands.h"
#include "Data/DirEntry.h"

namespace SelectiveBrowsingCommandsTest_cpp {
namespace {
namespace {

// The name is the text after the last slash, so "/photos/Beach" gives "Beach". A path without a
// slash is used whole, because npos + 1 wraps to 0. Each call builds a new entry, so two calls
// with one path give two distinct handles.
DirEntryRefCountPtr Folder(const std::wstring& path) {
    FindData data;
    data.name = path.substr(path.rfind(L'/') + 1);
    data.attributes = kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

// The id and the name are both filled in, so an entry built later with the same pair stands for
// the same category as the one in the selection, although it is another object.
CCategory Named(int64_t id, const wchar_t* name) {
    CCategory category;
    category.SetID(id);
    category.SetName(name);
    return category;
}

// Each call makes a new node. The "Nikon" in an entry and the "Nikon" in the selection are
// therefore different objects with equal content, and a clear that compared pointers would not
// find it.
CMetadataTreeProvider::ValueNodePtr Value(const wchar_t* text) {
    const CMetadataFieldNode field(L"Camera", nullptr, CMetadataFieldNode::kKnownValues, 0, 1, 0);
    return std::make_shared<CMetadataValueNode>(field, std::wstring(text), 0);
}

// Runs from the 1st at hour 0 to the 28th at hour 23. The 28th exists in every month, so any month
// from 1 to 12 gives a valid date. Two calls with one month give equal ranges, which is how a
// separately built April entry can match the one in the selection.
CCalendarDateRange Month(int month) {
    SYSTEMTIME start{}, end{};
    start.wYear = end.wYear = 2008;
    start.wMonth = end.wMonth = WORD(month);
    start.wDay = 1;
    end.wDay = 28;
    end.wHour = 23;
    CCalendarDateRange range;
    range.SetStartDate(CDBTimestamp(start));
    range.SetEndDate(CDBTimestamp(end));
    return range;
}

// Two folders, ratings 2 and 5 with two categories, one metadata value, the tagged flag, two
// months.
CombinedSelection Selection() {
    // Built anew on each call, so a case can change its copy without touching the next one.
    CombinedSelection s;
    s.folders.Add(Folder(L"/photos/Beach"));
    s.folders.Add(Folder(L"/photos/Garden"));
    // These three bits make the 28 seen in the expected texts: ratings 4, tagged 8 and metadata
    // 16. Plain categories, folders and date ranges have no bit here, so their clears leave the
    // number as it is.
    s.browsingType = kBrowseRatings | kBrowseTagged | kBrowseMetadata;
    s.categories = {Named(1, L"Trip"), Named(2, L"Zoo")};
    s.ratings = {2, 5};
    s.values = {Value(L"Nikon")};
    s.ranges = {Month(3), Month(4)};
    return s;
}

// Flattens a selection into one line so that a single comparison covers every part, including
// those a clear must leave alone. Folders and categories appear by name, ratings by number, values
// and ranges as counts. An empty list leaves its bare word, as in "categories;".
std::wstring Describe(const CombinedSelection& s) {
    std::wstring text = L"folders";
    for (int i = 0; i < s.folders.GetCount(); ++i) text += L" " + s.folders.GetAt(i)->GetName();
    text += L"; type " + std::to_wstring(s.browsingType) + L"; categories";
    for (const CCategory& c : s.categories) text += L" " + c.GetName();
    text += L"; ratings";
    for (int r : s.ratings) text += L" " + std::to_wstring(r);
    text += L"; values " + std::to_wstring(s.values.size()) + L"; ranges " + std::to_wstring(s.ranges.size());
    return text;
}

// Sets the kind and leaves the rest at its defaults. That is enough for header and flag rows; rows
// for one item get their folder, category, rating, value or range from the caller afterwards.
SelectiveBrowsingEntry Entry(int32_t kind) {
    SelectiveBrowsingEntry e;
    e.kind = kind;
    return e;
}

}  // namespace

// Each case runs one command on a fresh selection and compares the whole description, so a clear
// that also touched a neighbouring part would fail.
TEST(SelectiveBrowsingCommands, EachClearTakesOutItsOwnPartOnly) {
    SelectiveBrowsingEntry garden = Entry(kSBFolder);
    // Another handle of the same folder: the path names it.
    garden.folder = Folder(L"/photos/Garden");
    SelectiveBrowsingEntry zoo = Entry(kSBCategory);
    zoo.category = Named(2, L"Zoo");
    SelectiveBrowsingEntry five = Entry(kSBRating);
    five.rating = 5;
    SelectiveBrowsingEntry nikon = Entry(kSBMetadataValue);
    nikon.value = Value(L"Nikon");
    SelectiveBrowsingEntry april = Entry(kSBDateRange);
    april.range = Month(4);
    // These rows stand for a flag or a whole subgroup, so the kind says everything and no item is
    // attached.
    const SelectiveBrowsingEntry tagged = Entry(kSBTagged), ratings = Entry(kSBRatings),
                                 categories = Entry(kSBCategories), values = Entry(kSBMetadata);
    struct Case {
        int command;
        // Points at one of the local entries above, which outlive the table. It is null for the
        // clear-all commands, which need no current row.
        const SelectiveBrowsingEntry* current;
        const wchar_t* after;
    };
    // Clearing rating 5 leaves rating 2 and the type at 28, while clearing the ratings subgroup
    // empties the list and drops bit 4: 28 - 4 = 24. Clearing the categories subgroup keeps 28,
    // since no bit belongs to it. The clear-all for categories takes the ratings, values and flags
    // too and ends at type 0, with folders and ranges untouched.
    const Case cases[] = {
        {kSBFolderClearCommand, &garden, L"folders Beach; type 28; categories Trip Zoo; ratings 2 5; values 1; ranges 2"},
        {kSBCategoryClearCommand, &zoo, L"folders Beach Garden; type 28; categories Trip; ratings 2 5; values 1; ranges 2"},
        {kSBRatingClearCommand, &five, L"folders Beach Garden; type 28; categories Trip Zoo; ratings 2; values 1; ranges 2"},
        {kSBRatingsClearCommand, &ratings, L"folders Beach Garden; type 24; categories Trip Zoo; ratings; values 1; ranges 2"},
        {kSBCategoriesClearCommand, &categories,
         L"folders Beach Garden; type 28; categories; ratings 2 5; values 1; ranges 2"},
        // The last value goes with the metadata flag.
        {kSBValueClearCommand, &nikon, L"folders Beach Garden; type 12; categories Trip Zoo; ratings 2 5; values 0; ranges 2"},
        {kSBValuesClearCommand, &values, L"folders Beach Garden; type 12; categories Trip Zoo; ratings 2 5; values 0; ranges 2"},
        {kSBTaggedClearCommand, &tagged, L"folders Beach Garden; type 20; categories Trip Zoo; ratings 2 5; values 1; ranges 2"},
        {kSBDateClearCommand, &april, L"folders Beach Garden; type 28; categories Trip Zoo; ratings 2 5; values 1; ranges 1"},
        {kSBFoldersClearAllCommand, nullptr, L"folders; type 28; categories Trip Zoo; ratings 2 5; values 1; ranges 2"},
        {kSBCategoriesClearAllCommand, nullptr, L"folders Beach Garden; type 0; categories; ratings; values 0; ranges 2"},
        {kSBDatesClearAllCommand, nullptr, L"folders Beach Garden; type 28; categories Trip Zoo; ratings 2 5; values 1; ranges 0"},
    };
    for (const Case& c : cases) {
        CombinedSelection s = Selection();
        // The return value reports that something was taken out. The command id is streamed so
        // that a failure names its case.
        EXPECT_TRUE(ClearFromSelection(c.command, c.current, s)) << c.command;
        EXPECT_EQ(Describe(s), c.after) << c.command;
    }
}

// The counterpart of the test above: the command returns false and the selection keeps its
// description.
TEST(SelectiveBrowsingCommands, AClearOfAnotherKindOrOfNothingChangesNothing) {
    SelectiveBrowsingEntry garden = Entry(kSBFolder);
    garden.folder = Folder(L"/photos/Garden");
    SelectiveBrowsingEntry elsewhere = Entry(kSBFolder);
    elsewhere.folder = Folder(L"/photos/Elsewhere");
    // The selection holds ratings 2 and 5, so the kind fits the command but there is no rating 1
    // to remove.
    SelectiveBrowsingEntry one = Entry(kSBRating);
    one.rating = 1;
    const SelectiveBrowsingEntry imageWell = Entry(kSBImageWell);
    struct Case {
        int command;
        const SelectiveBrowsingEntry* current;
    };
    const Case cases[] = {
        {kSBCategoryClearCommand, &garden},  // the current row is a folder
        {kSBFolderClearCommand, nullptr},     // no current row
        {kSBFolderClearCommand, &elsewhere},  // a folder the selection does not hold
        {kSBRatingClearCommand, &one},
        {kSBImageWellClearCommand, &imageWell},  // the flag is not set
        {kSBFoldersInViewCommand, &garden},      // not a clear
        {kSBMatchAllCommand, nullptr},
    };
    // Taken from a separate build of the same selection, so it cannot be altered by the cases
    // below.
    const std::wstring before = Describe(Selection());
    for (const Case& c : cases) {
        CombinedSelection s = Selection();
        EXPECT_FALSE(ClearFromSelection(c.command, c.current, s)) << c.command;
        EXPECT_EQ(Describe(s), before) << c.command;
    }
    // A clear-all also returns false when its part is already empty, so true means that the
    // selection really changed.
    CombinedSelection empty;
    EXPECT_FALSE(ClearFromSelection(kSBFoldersClearAllCommand, nullptr, empty));
    EXPECT_FALSE(ClearFromSelection(kSBDatesClearAllCommand, nullptr, empty));
    EXPECT_FALSE(ClearFromSelection(kSBCategoriesClearAllCommand, nullptr, empty));
}

// Covers a selection whose category side is one flag, with no categories, ratings or values in any
// list.
TEST(SelectiveBrowsingCommands, TheImageWellFlagIsTheWholeCategorySideAndClearsAlone) {
    CombinedSelection s;
    s.browsingType = kBrowseImageWell;
    const SelectiveBrowsingEntry imageWell = Entry(kSBImageWell);
    // The facts hold a pointer to the selection and are built again for each query, so the second
    // query below sees the flag gone. The set flag alone is enough to enable the command.
    EXPECT_TRUE(StateOfCommand(kSBCategoriesClearAllCommand, {kModeCombined, false, &s}).enabled);
    EXPECT_TRUE(ClearFromSelection(kSBImageWellClearCommand, &imageWell, s));
    EXPECT_EQ(s.browsingType, 0);
    EXPECT_FALSE(StateOfCommand(kSBCategoriesClearAllCommand, {kModeCombined, false, &s}).enabled);
}

// Two sets of facts are chosen as opposites, so each enabled state or tick that depends on the
// facts is seen both ways.
TEST(SelectiveBrowsingCommands, StatesFollowTheModeTheMatchOptionAndWhatTheSelectionHolds) {
    const CombinedSelection full = Selection();
    CombinedSelection none;
    // Ratings flagged but none chosen and no category: the category side selects nothing.
    none.browsingType = kBrowseRatings;
    // Folders and dates are in the view with match all on; the other set has categories in the
    // view with match any. A tick that ignored its facts would come out the same for both and fail
    // one column.
    const SelectiveBrowsingFacts filled{kModeCombined | kModeFolders | kModeCalendar, true, &full};
    const SelectiveBrowsingFacts empty{kModeCombined | kModeCategories, false, &none};
    struct Case {
        int command;
        bool enabledFilled, enabledEmpty;
        int checkedFilled, checkedEmpty;  // -1: not a check item
    };
    // The "in view" ticks follow the mode flags: dates are ticked with kModeCalendar set and
    // unticked without it. The clear-all commands follow the contents of the selection. The two
    // single clears listed stay enabled even for the empty selection, where running one would
    // simply return false.
    const Case cases[] = {
        {kSBFoldersInViewCommand, true, true, 1, 0},
        {kSBCategoriesInViewCommand, true, true, 0, 1},
        {kSBDatesInViewCommand, true, true, 1, 0},
        {kSBFoldersClearAllCommand, true, false, -1, -1},
        {kSBCategoriesClearAllCommand, true, false, -1, -1},
        {kSBDatesClearAllCommand, true, false, -1, -1},
        {kSBMatchAllCommand, true, true, 1, 0},
        {kSBMatchAnyCommand, true, true, 0, 1},
        {kSBShowCalendarCommand, true, true, -1, -1},
        {kSBFolderClearCommand, true, true, -1, -1},
        {kSBValueClearCommand, true, true, -1, -1},
    };
    // Folds the optional tick into one int for the table: no tick at all is -1, unticked is 0 and
    // ticked is 1. Without the -1 a plain command would look like an unticked check item.
    const auto checked = [](const SelectiveBrowsingCommandState& state) {
        return state.checked ? int(*state.checked) : -1;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateOfCommand(c.command, filled).enabled, c.enabledFilled) << c.command;
        EXPECT_EQ(StateOfCommand(c.command, empty).enabled, c.enabledEmpty) << c.command;
        EXPECT_EQ(checked(StateOfCommand(c.command, filled)), c.checkedFilled) << c.command;
        EXPECT_EQ(checked(StateOfCommand(c.command, empty)), c.checkedEmpty) << c.command;
    }
    // The menus make check items of exactly the commands the frame ticks.
    for (int command = kSBFirstCommand; command <= kSBLastCommand; ++command)
        EXPECT_EQ(IsSelectiveBrowsingCheckCommand(command), StateOfCommand(command, filled).checked.has_value())
            << command;
    // Facts left at their defaults give a clear-all nothing to take out, so it is disabled.
    EXPECT_FALSE(StateOfCommand(kSBFoldersClearAllCommand, {}).enabled);
    EXPECT_FALSE(StateOfCommand(2461, filled).enabled);
}

// Asking for the mode that is already on gives no change, so the caller has nothing to apply.
TEST(SelectiveBrowsingCommands, AMatchModeCommandActsOnlyWhenItChangesTheMode) {
    struct Case {
        int command;
        bool matchAllNow;
        // Holds the new match-all value, or nothing when there is no change. The two must stay
        // apart: match any while match all is on yields a present false, whereas match any while
        // it is already on yields an empty optional.
        std::optional<bool> change;
    };
    const Case cases[] = {
        {kSBMatchAllCommand, false, true},  {kSBMatchAllCommand, true, std::nullopt},
        {kSBMatchAnyCommand, true, false},  {kSBMatchAnyCommand, false, std::nullopt},
        {kSBCategoryClearCommand, false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchModeChange(c.command, c.matchAllNow), c.change) << c.command << c.matchAllNow;
}

}  // namespace
}  // namespace SelectiveBrowsingCommandsTest_cpp
