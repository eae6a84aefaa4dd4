// The search pane's protocol over fake groups, and the quick and basic groups' models.
#include <gtest/gtest.h>

#include <optional>

#include "BrowserSearch/SavedSearchRun.h"
#include "BrowserSearch/SearchPane.h"
#include "BrowserSearch/SearchPreScan.h"
#include "BrowserSearch/SearchUpdated.h"
#include "Data/DirEntry.h"
#include "ExclusionTestSupport.h"
#include "SearchTestSupport.h"
#include "WinTesting/ScratchRegistry.h"

namespace SearchPaneTest_cpp {
namespace {
namespace {

// Makes an entry from a path alone, with blank find data, so a test can name folders such as
// /pictures/2024 without making them on disk. Tests that depend on what the disk holds use
// ExclusionTree instead.
DirEntryRefCountPtr Folder(const std::wstring& path) { return DirEntryRefCountPtr(new CDirEntry(path, FindData{})); }

// Only the id goes in through the record. The name is written into the category's own record
// afterwards, so changing the local `record` after the constructor would have no effect on the
// result.
CCategory Category(int64_t id, const wchar_t* name) {
    CDBCategoryRec record{};
    record.ID = id;
    CCategory category(record);
    category.GetRecord().Name = name;
    return category;
}

// One object plays the quick group, the advanced group and the host, and logs what the controller
// asks of it. The basic group has to stay out: its FillSearch takes the same argument as the quick
// group's, so a single override would serve both, although their answers mean different things.
// The SaveState and RestoreState overloads can share the class because their state types differ.
struct FakeGroups : ISearchQuickGroup, ISearchAdvancedGroup, ISearchPaneHost {
    // What the groups hold.
    CSearchQuickModel quickModel;
    // Tests fill this model directly, while the controller reaches it through BasicAdapter.
    CSearchBasicModel basicModel;
    std::vector<CDBQueryPhraseRec> advancedPhrases;
    // Two ways to make a search fail: advancedGoesBack lets BuildQuery return false, quickRefuses
    // does the same for the quick group's FillSearch.
    bool advancedGoesBack = false, quickRefuses = false;
    // The scope the host reports. It is separate from the one inside quickModel, and SetScope
    // changes only this one, so a test that needs both has to set both.
    int32_t scope = 0;
    // What the frame and the user do.
    std::vector<UINT> asked;
    // Given to every question until a test changes it. The default true is a Yes.
    bool answer = true;
    int preScans = 0, stops = 0, resets = 0;
    // Stays empty until StartSearch is called, which is how the tests tell an abandoned search
    // from a started one.
    std::optional<SearchUpdatedUT> started;
    std::vector<bool> searching;
    // The two start apart so that a write shows: after a command `stored` must have gone from -1
    // to the value of `expanded`, 7 unless a test sets another.
    int32_t expanded = 7, stored = -1;

    bool FillSearch(SearchUpdatedUT& record) override {
        // The first three numbers are the fields the word options search: 19 and 20 end up in
        // wordFields, 22 in wordField. The last, 7, is the asset type id that the asset type
        // option turns into a phrase.
        quickModel.FillSearch(record, {19, 20, 22, 7});
        // The record is already filled when the refusal is returned, so the controller has to go
        // by the answer and not by what the record holds.
        return quickRefuses == false;
    }
    void SetScope(int32_t s) override { scope = s; }
    // Resets the quick model only. The basic lists and the advanced criteria are emptied through
    // ClearLists and RemoveCriteria, so New search has to call all three.
    void Reset() override {
        ++resets;
        quickModel.Reset();
    }
    void SaveState(QuickSearchState& state) override { quickModel.SaveState(state); }
    void RestoreState(const QuickSearchState& state) override { quickModel.RestoreState(state); }

    // Appends, so phrases that another group put into the record stay. When it goes back, it
    // leaves `phrases` untouched.
    bool BuildQuery(std::vector<CDBQueryPhraseRec>& phrases) override {
        if (advancedGoesBack) return false;
        phrases.insert(phrases.end(), advancedPhrases.begin(), advancedPhrases.end());
        return true;
    }
    void RemoveCriteria() override { advancedPhrases.clear(); }
    // The advanced state is neither saved nor restored here, so StateRoundTrip says something
    // about the quick and basic parts only.
    void SaveState(AdvancedSearchState&) override {}
    void RestoreState(const AdvancedSearchState&) override {}

    int32_t GetSearchScope() override { return scope; }
    bool Ask(UINT id) override {
        asked.push_back(id);
        return answer;
    }
    void RunPreScan(SearchUpdatedUT&) override { ++preScans; }
    // Keeps a copy, which the tests can still read after OnCommand has returned.
    void StartSearch(SearchUpdatedUT& record) override { started = record; }
    void StopSearch() override { ++stops; }
    // Logs the order of the calls and not just the last value: {true} is a search left running,
    // {true, false} one that was begun and abandoned.
    void SetSearching(bool on) override { searching.push_back(on); }
    int32_t GetExpandedGroups() override { return expanded; }
    void SetExpandedGroups(int32_t groups) override { expanded = groups; }
    // Kept apart from SetExpandedGroups so that a test can check showing the groups and storing
    // them separately.
    void StoreExpandedGroups(int32_t groups) override { stored = groups; }
    // The saved-searches strip.
    std::wstring chosen;
    bool saves = false;
    int offers = 0, choiceCleared = 0;
    std::vector<std::wstring> ranInTree;
    std::wstring GetSelectedSavedSearch() override { return chosen; }
    bool AskSaveChanges() override {
        ++offers;
        return saves;
    }
    void ClearSavedSearchChoice() override { ++choiceCleared; }
    void RunSavedSearchInTree(const std::wstring& name) override { ranInTree.push_back(name); }
};

// The basic group apart: its FillSearch answers whether it holds anything.
class BasicAdapter : public ISearchBasicGroup {
public:
    // Holds only a reference, so the FakeGroups must outlive the adapter.
    explicit BasicAdapter(FakeGroups& g) : g_(g) {}
    bool FillSearch(SearchUpdatedUT& record) override { return g_.basicModel.FillSearch(record); }
    void ClearLists() override { g_.basicModel.ClearLists(); }
    bool IsFastSearch() override { return g_.basicModel.IsFastSearch(); }
    // The null second argument means no callback tells which rows are selected; in RestoreState it
    // means no lookup from ids to categories. StateRoundTrip accordingly puts a folder and no
    // category into the basic group.
    void SaveState(BasicSearchState& state) override { g_.basicModel.SaveState(state, nullptr); }
    void RestoreState(const BasicSearchState& state) override { g_.basicModel.RestoreState(state, nullptr); }

private:
    FakeGroups& g_;
};

// The order of the members matters: they are built from top to bottom, `basic` refers to `groups`,
// and the controller is given both. A copied Pane would be wrong to use, as its `basic` would
// still refer to the groups of the Pane it came from.
struct Pane {
    FakeGroups groups;
    BasicAdapter basic{groups};
    CSearchPaneController controller{groups, static_cast<ISearchQuickGroup&>(groups), basic,
                                     static_cast<ISearchAdvancedGroup&>(groups)};
};

}  // namespace

// Each combination of quick, basic and advanced content fills one search record.
TEST(SearchPane, SearchFillsOneRecordFromTheThreeGroups) {
    const CCategory holidays = Category(0x100000005, L"Holidays");
    // The members up to `phrase` say what to put into the groups; those from `words` on are what
    // the record must then hold.
    struct Case {
        const char* what;
        std::wstring text, fileName;
        int32_t scope;
        bool folder, category, phrase;
        size_t words, folders, categories, phrases;
        uint16_t flags;
    };
    // The text "  red   harbour " counts two words, as runs of blanks make no empty ones. Scope 0
    // gives kSearchWholeCatalog; scope 1 gives the subcategory and folder flags in its place. The
    // last row has no category and still expects the subcategory flag, so that flag follows the
    // options and not the contents of the list.
    const Case cases[] = {
        {"nothing, whole catalog", L"", L"", 0, false, false, false, 0, 0, 0, 0, kSearchWholeCatalog},
        {"words only", L"  red   harbour ", L"", 0, false, false, false, 2, 0, 0, 0,
         kSearchWholeCatalog | kSearchWordsInFields},
        {"file name and a criterion", L"", L"*.jpg", 0, false, false, true, 0, 0, 0, 1, kSearchWholeCatalog},
        {"folders and categories", L"", L"", 1, true, true, false, 0, 1, 1, 0,
         kSearchIncludeSubCategories | kSearchFolderOption},
        {"all three", L"sea", L"IMG*", 1, true, false, true, 1, 1, 0, 1,
         kSearchIncludeSubCategories | kSearchFolderOption | kSearchWordsInFields},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pane pane;
        auto& g = pane.groups;
        // The default options hold more bits than this one. Setting it alone keeps their search
        // flags out of the expected values.
        g.quickModel.SetFlags(kQuickWordsInField19);  // words also in field 19 only
        g.quickModel.SetText(c.text);
        ASSERT_TRUE(g.quickModel.SetFileName(c.fileName));
        // The scope is held twice, in the quick model and as the host's answer. Setting just one
        // would leave the record and the controller's decision with different scopes.
        g.quickModel.SetScope(c.scope);
        g.scope = c.scope;
        if (c.folder) g.basicModel.AddFolder(Folder(L"/pictures/2024"), true);
        if (c.category) g.basicModel.AddCategory(&holidays, true);
        if (c.phrase) g.advancedPhrases.emplace_back("F700", 1, L"640", nullptr, nullptr);

        EXPECT_TRUE(pane.controller.OnCommand(SearchCommand::Search));
        // Has to be an ASSERT: reading an empty optional in the next step would be undefined
        // behaviour.
        ASSERT_TRUE(g.started.has_value());
        const SearchUpdatedUT& r = *g.started;
        EXPECT_EQ(r.kind, kUpdateSearch);
        EXPECT_EQ(r.pattern, c.fileName);
        EXPECT_EQ(r.words.size(), c.words);
        EXPECT_EQ(size_t(r.folders.GetCount()), c.folders);
        EXPECT_EQ(r.categories.size(), c.categories);
        EXPECT_EQ(r.phrases.size(), c.phrases);
        EXPECT_EQ(r.flags, c.flags);
        // The field option has no effect without words, so the list of fields is compared only for
        // the rows that have some.
        if (c.words) {
            EXPECT_EQ(r.wordFields, std::vector<int64_t>{19});
        }
        EXPECT_EQ(g.stops, 1) << "a search stops the running one first";
        // No `false` follows, because OnCommand returns with the search still running.
        EXPECT_EQ(g.searching, std::vector<bool>{true});
        // The rows with scope 1 all list a folder, so the question about searching everything does
        // not come up.
        EXPECT_TRUE(g.asked.empty());
        EXPECT_EQ(g.stored, 7) << "the expanded groups are written on every command";
    }
}

// Scope 1 without folders or categories asks 1339: No abandons, Yes searches the whole catalog
// and shows the whole-catalog scope. Going back at an empty criterion abandons too.
TEST(SearchPane, AbandonedSearchesReturnToIdle) {
    for (bool yes : {false, true}) {
        Pane pane;
        auto& g = pane.groups;
        g.scope = 1;
        g.answer = yes;
        // The answer is also the expected result: Yes goes on to start the search and returns
        // true, No returns false.
        EXPECT_EQ(pane.controller.OnCommand(SearchCommand::Search), yes);
        EXPECT_EQ(g.asked, std::vector<UINT>{kSearchEverythingQuestion});
        if (yes) {
            ASSERT_TRUE(g.started.has_value());
            EXPECT_TRUE(g.started->flags & kSearchWholeCatalog);
            // The scope was 1 before the command, so 0 shows that the controller changed it
            // through SetScope.
            EXPECT_EQ(g.scope, 0);
            EXPECT_EQ(g.searching, std::vector<bool>{true});
        } else {
            EXPECT_FALSE(g.started.has_value());
            EXPECT_EQ(g.searching, (std::vector<bool>{true, false}));
        }
    }
    // Each pass sets exactly one of the two refusals, so neither can hide the other. The scope
    // stays 0, which keeps the question out of these cases.
    for (bool quickRefuses : {false, true}) {
        Pane pane;
        pane.groups.advancedGoesBack = !quickRefuses;
        pane.groups.quickRefuses = quickRefuses;
        EXPECT_FALSE(pane.controller.OnCommand(SearchCommand::Search));
        EXPECT_FALSE(pane.groups.started.has_value());
        EXPECT_EQ(pane.groups.searching, (std::vector<bool>{true, false}));
    }
}

// With a saved search chosen or a search begun in the category tree, Search first offers to save
// the changes; a search begun in the tree and saved runs as the tree's saved search instead.
TEST(SearchPane, SearchOffersToSaveAndHandsTreeSearchesBack) {
    // `saves` is the user's answer if asked. In the first row it is true while `offers` is 0, so
    // nothing is asked without a reason. The fourth row has no chosen name and is still asked
    // once, so coming from the tree is reason enough. In the last row the search goes to the tree
    // and none starts in the pane.
    const struct {
        const char* what;
        std::wstring chosen;
        bool fromTree, saves;
        int offers;
        bool started;
        std::vector<std::wstring> ranInTree;
    } cases[] = {
        {"nothing chosen", L"", false, true, 0, true, {}},
        {"chosen, not saved", L"walk", false, false, 1, true, {}},
        {"chosen and saved", L"walk", false, true, 1, true, {}},
        {"from the tree, not saved", L"", true, false, 1, true, {}},
        {"from the tree and saved", L"walk", true, true, 1, false, {L"walk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pane pane;
        auto& g = pane.groups;
        g.chosen = c.chosen;
        g.saves = c.saves;
        pane.controller.SetFromTree(c.fromTree);
        pane.controller.OnCommand(SearchCommand::Search);
        EXPECT_EQ(g.offers, c.offers);
        EXPECT_EQ(g.started.has_value(), c.started);
        EXPECT_EQ(g.ranInTree, c.ranInTree);
        EXPECT_FALSE(pane.controller.IsFromTree()) << "every search clears the flag";
    }
    // New search clears the choice of a saved search with the groups.
    Pane pane;
    pane.controller.SetFromTree(true);
    // The fake answers Yes by default, so the question New search asks does not keep the choice
    // from being cleared.
    pane.controller.OnCommand(SearchCommand::NewSearch);
    EXPECT_EQ(pane.groups.choiceCleared, 1);
    EXPECT_FALSE(pane.controller.IsFromTree());
}

// The pre-scan runs only for searched folders while the fast option is off.
TEST(SearchPane, PreScanOnlyForFoldersWithoutTheFastOption) {
    const CCategory holidays = Category(9, L"Holidays");
    struct Case {
        bool folder, fast;
        int preScans;
    } cases[] = {{true, true, 0}, {true, false, 1}, {false, false, 0}};
    for (const Case& c : cases) {
        Pane pane;
        auto& g = pane.groups;
        g.scope = 1;
        // With scope 1 and both lists empty the controller would ask first. A category in every
        // case avoids that, also in the one without a folder.
        g.basicModel.AddCategory(&holidays, false);
        if (c.folder) g.basicModel.AddFolder(Folder(L"/pictures"), false);
        // kAllOptions includes the fast option; kBasicCategoryOption alone leaves it off.
        g.basicModel.SetFlags(c.fast ? CSearchBasicModel::kAllOptions : kBasicCategoryOption);
        pane.controller.OnCommand(SearchCommand::Search);
        EXPECT_EQ(g.preScans, c.preScans) << c.folder << c.fast;
    }
}

TEST(SearchPane, StopAndNewSearch) {
    Pane pane;
    auto& g = pane.groups;
    pane.controller.OnCommand(SearchCommand::Stop);
    // Nothing was started before, so Stop reaches the host without a search having to be under
    // way.
    EXPECT_EQ(g.stops, 1);
    EXPECT_FALSE(g.started.has_value());

    // New search asks 1323; No keeps everything, Yes empties the groups and checks the fast option.
    g.basicModel.AddFolder(Folder(L"/a"), false);
    // Turns the fast option off, so that finding it on at the end proves New search set it.
    g.basicModel.SetFlags(kBasicCategoryOption);
    g.advancedPhrases.emplace_back("F1", 1, L"x", nullptr, nullptr);
    pane.controller.SetFromTree(true);
    g.answer = false;
    pane.controller.OnCommand(SearchCommand::NewSearch);
    EXPECT_EQ(g.basicModel.Folders().size(), 1u);
    EXPECT_TRUE(pane.controller.IsFromTree());
    g.answer = true;
    pane.controller.OnCommand(SearchCommand::NewSearch);
    // One question for each of the two commands, the declined one included.
    EXPECT_EQ(g.asked, (std::vector<UINT>{kNewSearchQuestion, kNewSearchQuestion}));
    EXPECT_TRUE(g.basicModel.Folders().empty());
    EXPECT_TRUE(g.basicModel.IsFastSearch());
    EXPECT_TRUE(g.advancedPhrases.empty());
    EXPECT_EQ(g.quickModel.GetFlags(), CSearchQuickModel::kResetFlags);
    EXPECT_FALSE(pane.controller.IsFromTree());
}

// A state saved from one pane shows in another; the expanded groups are applied and written.
TEST(SearchPane, StateRoundTrip) {
    Pane from;
    from.groups.quickModel.SetText(L"sea");
    from.groups.quickModel.SetScope(1);
    from.groups.basicModel.AddFolder(Folder(L"/b"), false);
    from.groups.expanded = kPaneQuickExpanded;
    SearchPaneState state;
    from.controller.SaveState(state);
    // RestoreState goes by these marks: a part that is not marked as changed is not applied to the
    // other pane.
    EXPECT_TRUE(state.quick.changed);
    EXPECT_TRUE(state.basic.changed);

    Pane to;
    to.controller.RestoreState(state);
    EXPECT_EQ(to.groups.quickModel.GetText(), L"sea");
    EXPECT_EQ(to.groups.quickModel.GetScope(), 1);
    ASSERT_EQ(to.groups.basicModel.Folders().size(), 1u);
    EXPECT_EQ(to.groups.expanded, kPaneQuickExpanded);
    EXPECT_EQ(to.groups.stored, kPaneQuickExpanded);

    // A part that is not changed carries nothing and leaves the group's content.
    Pane keep;
    keep.groups.quickModel.SetText(L"kept");
    // A default state has neither part marked as changed.
    keep.controller.RestoreState(SearchPaneState{});
    EXPECT_EQ(keep.groups.quickModel.GetText(), L"kept");
    // A new model counts as changed until it takes a baseline. False here means the restore took
    // one, with the kept text in it, although it applied nothing.
    EXPECT_FALSE(keep.groups.quickModel.IsChanged());
}

// Option bits and their effect on the search flags; bits 2 to 5 and 7 only act with words.
TEST(SearchQuick, OptionBitsAndWords) {
    struct Case {
        int32_t bits;
        const wchar_t* text;
        uint16_t flags;
        std::vector<int64_t> wordFields;
        int64_t wordField;
        size_t phrases;
    };
    // 0xBC is 4 + 8 + 16 + 32 + 128, that is bits 2 to 5 and 7 together. With a text of blanks
    // there are no words, so none of them leaves a trace in the record. The asset type option
    // needs no words and adds its phrase to an empty text.
    const Case cases[] = {
        {kQuickOption0 | kQuickOption1, L"", kSearchWholeCatalog | kSearchQuickOption0 | kSearchQuickOption1, {}, 0, 0},
        {0xBC, L"   ", kSearchWholeCatalog, {}, 0, 0},
        {kQuickWordsInField19 | kQuickWordsInField20, L"a", kSearchWholeCatalog | kSearchWordsInFields, {19, 20}, 0, 0},
        {kQuickWordField22, L"a", kSearchWholeCatalog | kSearchWordsInFields, {}, 22, 0},
        {kQuickWordsInNames, L"a", kSearchWholeCatalog | kSearchWordsInFields | kSearchWordsInNames, {}, 0, 0},
        {kQuickWordsEverywhere, L"a", kSearchWholeCatalog | kSearchWordsInFields | kSearchWordsEverywhere, {}, 0, 0},
        {kQuickAssetType, L"", kSearchWholeCatalog, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // A new model for each row, as the options and text of one row would carry over to the
        // next. The scope is never set, and the expected flags show that it starts as the whole
        // catalog.
        CSearchQuickModel quick;
        quick.SetFlags(c.bits);
        quick.SetText(c.text);
        SearchUpdatedUT record;
        quick.FillSearch(record, {19, 20, 22, 7});
        EXPECT_EQ(record.flags, c.flags);
        EXPECT_EQ(record.wordFields, c.wordFields);
        EXPECT_EQ(record.wordField, c.wordField);
        ASSERT_EQ(record.phrases.size(), c.phrases);
        if (c.phrases) {
            EXPECT_EQ(record.phrases[0].FieldName, "AssetTypeID");
            // The id 7 passed to FillSearch arrives as text, because a phrase keeps its values as
            // a string.
            EXPECT_EQ(record.phrases[0].Values, L"7");
        }
    }
    CSearchQuickModel unknownType;
    unknownType.SetFlags(kQuickAssetType);
    SearchUpdatedUT record;
    unknownType.FillSearch(record, {19, 20, 22, 0});
    EXPECT_TRUE(record.phrases.empty()) << "no phrase that would match nothing";
    // Tabs separate like blanks, and blanks at either end give no empty word.
    EXPECT_EQ(CSearchQuickModel::SplitWords(L" a\t b  c "), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(SearchQuick, DefaultsResetAndTheFileNameLimit) {
    CSearchQuickModel quick;
    EXPECT_EQ(quick.GetFlags(), 93);
    EXPECT_TRUE(quick.IsChanged()) << "the baseline is taken only once the dialog settles";
    quick.Reset();
    // 93 is 1011101 in binary and 125 is 1111101, so Reset differs from the start by bit 5 alone,
    // the value 32.
    EXPECT_EQ(quick.GetFlags(), 125);
    EXPECT_TRUE(quick.GetFlags() & kQuickWordsInNames) << "Reset checks item 5";
    EXPECT_FALSE(quick.IsChanged());
    quick.SetFlags(0);
    EXPECT_TRUE(quick.IsChanged()) << "an option change counts through the baseline";

    // The limit includes 260 itself; the first length refused is 261.
    EXPECT_TRUE(quick.SetFileName(std::wstring(260, L'a')));
    EXPECT_FALSE(quick.SetFileName(std::wstring(261, L'b')));
    EXPECT_EQ(quick.GetFileName(), std::wstring(260, L'a')) << "a refused name keeps the last one";

    // A saved search with an empty word shows the others one blank apart.
    SavedSearch saved;
    saved.words = {L"red", L"", L"sea"};
    saved.flags = 3;
    saved.scope = 1;
    quick.LoadFromSavedSearch(saved);
    EXPECT_EQ(quick.GetText(), L"red sea");
    EXPECT_EQ(quick.GetFlags(), 3);
    EXPECT_EQ(quick.GetScope(), 1);
    // The options had been changed since the last baseline, so loading must take a new one, or the
    // saved search would look edited as soon as it is opened.
    EXPECT_FALSE(quick.IsChanged());
}

namespace {

// A combo box in memory, with the edit text apart from the rows and -1 for no selection. Delete
// and Insert leave `selection` as it is, even if the selected row moves. Indexes are not checked,
// so callers must stay within the rows; only Insert may also name the place just after the last
// one.
class ListCombo : public IComboList {
public:
    std::vector<std::wstring> items;
    std::wstring edit;
    int selection = -1;
    int GetCount() const override { return int(items.size()); }
    std::wstring GetString(int i) const override { return items[size_t(i)]; }
    int GetSelection() const override { return selection; }
    std::wstring GetEditText() const override { return edit; }
    void Delete(int i) override { items.erase(items.begin() + i); }
    void Insert(const std::wstring& t, int i) override { items.insert(items.begin() + i, t); }
    void Select(int i) override { selection = i; }
    void Append(const std::wstring& t) override { items.push_back(t); }
};

using wintest::ScratchRegistry;

}  // namespace

// The histories go through the registry: missing leaves the list empty, the current text moves
// to the top in its new spelling, no duplicates, at most 100 kept.
TEST(SearchQuick, HistoriesRoundTripThroughTheRegistry) {
    ScratchRegistry registry;
    const std::wstring key = L"Software\\Vyk Systems\\Search Tests";
    ListCombo empty;
    // Nothing has been saved under this key yet, which makes this the missing case.
    LoadSearchHistory(empty, key, CSearchQuickModel::kTextHistory);
    EXPECT_TRUE(empty.items.empty());

    ListCombo combo;
    combo.items = {L"boats", L"gulls", L"Harbour", L"sand"};
    // Differs from the third row only in case. Saving must treat the two as the same entry, so
    // four rows stay four: the old spelling goes and the others keep their order.
    combo.edit = L"harbour";
    SaveSearchHistory(combo, key, CSearchQuickModel::kTextHistory);
    ListCombo back;
    LoadSearchHistory(back, key, CSearchQuickModel::kTextHistory);
    EXPECT_EQ(back.items, (std::vector<std::wstring>{L"harbour", L"boats", L"gulls", L"sand"}));

    ListCombo many;
    // The edit text is empty and adds no row of its own, so w0 to w99 are kept and w100 to w119
    // are dropped from the end.
    for (int i = 0; i < 120; ++i) many.items.push_back(L"w" + std::to_wstring(i));
    SaveSearchHistory(many, key, CSearchQuickModel::kFileNameHistory);
    ListCombo hundred;
    LoadSearchHistory(hundred, key, CSearchQuickModel::kFileNameHistory);
    ASSERT_EQ(hundred.items.size(), 100u);
    EXPECT_EQ(hundred.items.back(), L"w99");
}

// Duplicates are refused with and without a report; only `report` shows the message; removing
// selects the row at the same place or the last one.
TEST(SearchBasic, DuplicatesRefusedAndRemoval) {
    for (bool report : {false, true}) {
        CSearchBasicModel basic;
        std::vector<UINT> shown;
        basic.showMessage = [&](UINT id) { shown.push_back(id); };
        // 0x100000001 and 0x200000001 differ only above bit 31. Their low halves are both 1, so
        // the second counts as a duplicate of the first, although its name is another.
        const CCategory a = Category(0x100000001, L"A"), sameLow = Category(0x200000001, L"B"), c = Category(3, L"C");
        EXPECT_EQ(basic.AddCategory(&a, report), 0);
        EXPECT_EQ(basic.AddCategory(&sameLow, report), -1) << "the low 32 bits decide";
        // Row 1 and not 2, because the refused category took no row.
        EXPECT_EQ(basic.AddCategory(&c, report), 1);
        EXPECT_EQ(basic.AddCategory(nullptr, report), -1);
        EXPECT_EQ(basic.AddFolder(Folder(L"/p/x"), report), 0);
        EXPECT_EQ(basic.AddFolder(Folder(L"/p/x"), report), -1);
        EXPECT_EQ(basic.AddFolder(Folder(L"/p/X"), report), 1) << "paths compare exactly";
        EXPECT_EQ(basic.AddFolder(DirEntryRefCountPtr(), report), -1);
        // Four additions were refused, but only the two duplicates give a message. The null
        // category and the empty folder pointer return -1 silently, even with `report`.
        const std::vector<UINT> expected =
            report ? std::vector<UINT>{kBasicDuplicateMessage, kBasicDuplicateMessage} : std::vector<UINT>{};
        EXPECT_EQ(shown, expected);

        EXPECT_EQ(basic.RemoveFolder(1), 0) << "the last row removed selects the one before";
        // The list is now empty, so there is no row left to select and the result is -1.
        EXPECT_EQ(basic.RemoveFolder(0), -1);
        EXPECT_EQ(basic.AddFolder(Folder(L"/p/x"), report), 0) << "a removed path can come back";
        // The row below moves up into the removed one's place: C, which was row 1, is now row 0
        // and gets selected.
        EXPECT_EQ(basic.RemoveCategory(0), 0);
        EXPECT_EQ(basic.Categories()[0].GetID(), 3);
        EXPECT_TRUE(basic.IsChanged());
    }
}

// The fast option is checked by ClearLists; restoring a state lists each row once.
TEST(SearchBasic, ClearListsAndState) {
    CSearchBasicModel basic;
    // Sets one option other than the fast one, so ClearLists has something to bring back.
    basic.SetFlags(kBasicFolderOption);
    EXPECT_FALSE(basic.IsFastSearch());
    basic.ClearLists();
    EXPECT_TRUE(basic.IsFastSearch());
    EXPECT_FALSE(basic.IsChanged());

    const CCategory a = Category(4, L"A");
    basic.AddCategory(&a, false);
    basic.AddFolder(Folder(L"/q"), false);
    BasicSearchState state;
    // The callback is asked per row, with true for a folder and false for a category. Returning
    // that value marks the folder as selected and the category as not.
    basic.SaveState(state, [](bool folder, size_t) { return folder; });
    ASSERT_EQ(state.folders.size(), 1u);
    EXPECT_TRUE(state.folders[0].selected);
    EXPECT_FALSE(state.categories[0].selected);
    state.folders.push_back(state.folders[0]);  // listed twice
    // The state holds category ids, so restoring needs a lookup that turns them back into
    // categories, with null for an unknown id. The model still lists /q and A at this point; one
    // row each afterwards shows that neither the old rows nor the repeated one are added on top.
    basic.RestoreState(state, [&](int64_t id) { return id == 4 ? &a : nullptr; });
    EXPECT_EQ(basic.Folders().size(), 1u);
    EXPECT_EQ(basic.Categories().size(), 1u);
}

// A folder the catalog keeps out is refused with 1482, also one below it (the exclusion is
// inherited) and a link to it; a duplicate gives 1236. Messages only with `report`.
TEST(SearchBasic, ExcludedFoldersRefused) {
    ExclusionTree tree;
    // Throws if the link cannot be made, so on a system that does not allow it the test fails and
    // is not skipped.
    std::filesystem::create_symlink(tree.root / "a", tree.root / "link to a");
    ExclusionCatalog catalog;
    // Keeps a pointer to the catalog, which is declared first and so destroyed last.
    ExclusionManager manager(&catalog);
    ASSERT_TRUE(manager.GetDirEntry(tree.Path("a"))->SetExcluded(true));
    // The rows build on each other within one pass: the second "b" is a duplicate only because the
    // first was added, and "c" gets row 1 because the refused folders took none. Reordering them
    // changes the expected results.
    const struct {
        const char* folder;
        int row;
        UINT message;  // 0: none
    } cases[] = {
        {"b", 0, 0},
        {"a", -1, kBasicExcludedFolderMessage},
        {"a/inner", -1, kBasicExcludedFolderMessage},
        {"link to a", -1, kBasicExcludedFolderMessage},
        {"b", -1, kBasicDuplicateMessage},
        {"c", 1, 0},
    };
    for (bool report : {false, true}) {
        CSearchBasicModel basic;
        std::vector<UINT> shown;
        basic.showMessage = [&](UINT id) { shown.push_back(id); };
        for (const auto& c : cases) {
            // Each row is checked for its own message, so those of the row before must go.
            shown.clear();
            // The returned row is the same with and without `report`; only the messages differ.
            EXPECT_EQ(basic.AddFolder(manager.GetDirEntry(tree.Path(c.folder)), report), c.row) << c.folder;
            EXPECT_EQ(shown, report && c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{})
                << c.folder << (report ? " reported" : " quiet");
        }
        ASSERT_EQ(basic.Folders().size(), 2u);
        EXPECT_EQ(basic.Folders()[1]->GetPath(), tree.Path("c"));
    }
}

// Loading a saved search replaces the lists with what still exists: a category path the tree no
// longer holds, a folder never there or gone from the disk since (its item still held), an
// excluded folder and a repeated one are skipped without a message; the saved option bits apply.
TEST(SearchBasic, LoadingSkipsWhatNoLongerExists) {
    ExclusionTree tree;
    std::filesystem::create_directories(tree.root / "removed");
    ExclusionCatalog catalog;
    ExclusionManager manager(&catalog);
    ASSERT_TRUE(manager.GetDirEntry(tree.Path("a"))->SetExcluded(true));
    // Holding the item keeps it alive after its folder is deleted. The refusal therefore has to
    // come from looking at the disk, as having an item does not prove that the folder exists.
    const DirEntryRefCountPtr held = manager.GetDirEntry(tree.Path("removed"));
    ASSERT_TRUE(held);
    std::filesystem::remove(tree.root / "removed");

    SavedSearch saved;
    // Three of the four paths are looked up. The second Anna is found again and then dropped as a
    // duplicate.
    saved.categories = {L"People\\Anna", L"", L"People\\Gone", L"People\\Anna"};
    // Of the seven entries only the first "b" and "c" remain, in the saved order.
    saved.folders = {tree.Path("b"), L"", tree.Path("never"), tree.Path("removed"), tree.Path("a"), tree.Path("b"),
                     tree.Path("c")};
    saved.categoryFlags = kBasicFolderOption;
    const CCategory anna = Category(7, L"Anna");

    CSearchBasicModel basic;
    std::vector<UINT> shown;
    basic.showMessage = [&](UINT id) { shown.push_back(id); };
    // Must be gone after loading, which shows that the lists are replaced and not added to.
    basic.AddFolder(Folder(L"/listed/before"), true);
    std::vector<std::wstring> asked;
    basic.LoadFromSavedSearch(
        saved,
        [&](const std::wstring& path) -> const CCategory* {
            asked.push_back(path);
            return path == L"People\\Anna" ? &anna : nullptr;
        },
        [&](const std::wstring& path) { return manager.GetDirEntry(path); });

    EXPECT_EQ(asked, (std::vector<std::wstring>{L"People\\Anna", L"People\\Gone", L"People\\Anna"}))
        << "an empty path is not looked up";
    ASSERT_EQ(basic.Categories().size(), 1u);
    EXPECT_EQ(basic.Categories()[0].GetID(), 7);
    std::vector<std::wstring> folders;
    for (const DirEntryRefCountPtr& folder : basic.Folders()) folders.push_back(folder->GetPath());
    EXPECT_EQ(folders, (std::vector<std::wstring>{tree.Path("b"), tree.Path("c")}));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(basic.GetFlags(), kBasicFolderOption);
    // The lists and options were just replaced, yet the model counts as unchanged: what was loaded
    // becomes the new baseline.
    EXPECT_FALSE(basic.IsChanged());
}

// The pre-scan walks a copy of the searched folders and shows each folder once while its items
// follow each other.
TEST(SearchPreScan, RequestAndFoldersShownOnce) {
    SearchUpdatedUT record;
    record.folders.Add(Folder(L"/pictures/2024"));
    record.folders.Add(Folder(L"/pictures/2025"));
    for (bool assetType : {false, true}) {
        // Built from the same record in both passes, and both expect two folders, so building a
        // request must not take the folders out of the record.
        const CBrowseParam browse = BuildPreScanRequest(record, assetType);
        EXPECT_EQ(browse.browseKind, kBrowseFolderScan);
        EXPECT_EQ(browse.hasFolders, 1);
        EXPECT_EQ(browse.imagesOnly, assetType ? 1 : 0);
        ASSERT_EQ(browse.folders.GetCount(), 2);
        EXPECT_EQ(browse.folders.GetAt(1)->GetPath(), L"/pictures/2025");
    }

    CPreScanFolders folders;
    std::vector<std::wstring> shown;
    // The second folder lies inside the first and must still be shown on its own, so whole folder
    // paths are compared and not just their beginnings.
    const wchar_t* walk[] = {L"/pictures/2024", L"/pictures/2024/summer", L"/pictures/2025"};
    // 900 items in three runs of 300; only the first item of each run gives a path to show.
    for (const wchar_t* folder : walk)
        for (int i = 0; i < 300; ++i)
            if (auto path = folders.FolderToShow(Folder(std::wstring(folder) + L"/IMG_" + std::to_wstring(i) + L".jpg")))
                shown.push_back(*path);
    EXPECT_EQ(shown, (std::vector<std::wstring>{walk[0], walk[1], walk[2]}));
    // An empty item has no folder, so it must give nothing to show.
    EXPECT_FALSE(folders.FolderToShow({}).has_value());
    // Back in an earlier folder: shown again, as the walk is there again.
    EXPECT_EQ(folders.FolderToShow(Folder(L"/pictures/2024/a.jpg")).value_or(L""), L"/pictures/2024");
}

}  // namespace
}  // namespace SearchPaneTest_cpp
