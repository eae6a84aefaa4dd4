// Running ticked saved searches and categories: the parameters of the combined search.
#include <map>

#include "BrowserSearch/SavedSearchRun.h"
#include "BrowserSearch/SearchPhrases.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "SearchTestSupport.h"

namespace SavedSearchRunTest_cpp {
namespace {
namespace {

// Joins several values inside one phrase's Values string, so ratings 2 and 3 are expected as "2",
// this character, "3". A text value that holds it loses it: the "text with the separator" case
// turns x, separator, y into "xy".
constexpr wchar_t kSep = L'\x0004';

// Carries a category on a plain tree node. GetNodeCategory finds it again by dynamic_cast, which
// needs the node to be of this type.
struct CategoryNode : CTree::Node {
    explicit CategoryNode(const std::wstring& name, int64_t id) {
        category.SetName(name);
        category.SetID(id);
    }
    CCategory category;
};

class FakeTree : public ISearchCategoryTree {
public:
    // The ids are repeated as literals in the tests: People 1 with Friends 2 and Family 3 below
    // it, and Places 4 beside People. The root is a bare CTree::Node, so it has no category.
    FakeTree() : tree_(new CTree::Node) {
        auto* people = Add(tree_.GetRoot(), L"People", 1);
        Add(people, L"Friends", 2);
        Add(people, L"Family", 3);
        Add(tree_.GetRoot(), L"Places", 4);
    }
    CategoryNode* Add(CTree::Node* parent, const std::wstring& name, int64_t id) {
        auto* node = new CategoryNode(name, id);
        tree_.AppendChild(parent, node);
        return node;
    }
    const CTree::Node* GetRoot() const override { return tree_.GetRoot(); }
    // Null for the root, because the cast fails on a node that is not a CategoryNode. Code walking
    // the tree from GetRoot meets this case first.
    const CCategory* GetNodeCategory(const CTree::Node* node) const override {
        const auto* c = dynamic_cast<const CategoryNode*>(node);
        return c ? &c->category : nullptr;
    }
    // An empty node list adds no phrase. Otherwise one phrase goes in, whose kind tells the two
    // modes apart: 9 when all must match, 8 when not.
    void AppendMetadataValuePhrases(const std::vector<const CTree::Node*>& nodes, int32_t matchAll,
                                    std::vector<CDBQueryPhraseRec>& phrases) const override {
        if (!nodes.empty()) phrases.emplace_back("metadata", matchAll ? 9 : 8, L"", nullptr, nullptr);
    }

private:
    CTree tree_;
};

class FakeFrame : public ISavedSearchFrame {
public:
    // Each pair is a field id and its kind. The database id is 5000 plus the field id, set on the
    // field and on its slot alike, which is why a phrase on field 21 is expected to be named
    // "5021".
    FakeFrame() {
        const std::pair<int32_t, int32_t> fields[] = {{19, 5}, {20, 5}, {21, 0}, {22, 9}, {26, 3},
                                                      {30, 5}, {41, 2}, {40, 10}, {76, 4}, {56, 8}};
        for (auto [id, kind] : fields) {
            CMetadataHandler::FieldSlot* slot = handler.GetSlot(id);
            slot->field = std::make_unique<MetadataField>(id, 0, 0, 0, false, false, 0, false, 0, 0);
            slot->field->SetKind(kind);
            slot->field->SetDBID(5000 + id);
            slot->dbID = 5000 + id;
        }
    }
    CMetadataHandler* GetMetadataHandler() override { return &handler; }
    // Deliberately wider than 32 bits: cutting it to the low half gives 7, which the folder scope
    // test looks for in the AssetTypeID phrase.
    int64_t GetAssetTypeID() override { return 0x100000007LL; }
    // Only paths that begin with "/known" give an entry; all others give an empty pointer. Tests
    // choose by the path whether a folder of a saved search counts as found.
    DirEntryRefCountPtr GetDirEntry(const std::wstring& path) override {
        if (path.rfind(L"/known", 0) != 0) return {};
        return DirEntryRefCountPtr(new CDirEntry(path, FindData{}));
    }
    CategoryTreeChoices GetCategoryTreeChoices() override { return choices; }
    const ISearchCategoryTree* GetCategoryTree() override { return &tree; }
    // Scans nothing and notes what it was called with. The folder count and flags are copied at
    // once, as the update belongs to the caller and may change after the call.
    void RunPreScan(bool assetTypeChoice, SearchUpdatedUT& update, void*) override {
        preScans.push_back({assetTypeChoice, update.folders.GetCount(), update.flags});
    }

    struct PreScan {
        bool assetTypeChoice;
        int folders;
        uint16_t flags;
    };
    CMetadataHandler handler;
    FakeTree tree;
    CategoryTreeChoices choices;
    std::vector<PreScan> preScans;
};

// Saved searches are written to a scratch folder with Save and run by name with Run. The order of
// the members matters: folder_ is built from scratch_.wide(), so scratch_ must be declared first.
class RunSearches : public testing::Test {
protected:
    RunSearches() : folder_(scratch_.wide()) {}
    // A failed ASSERT here leaves only this helper, not the test that called it, so the test goes
    // on and later checks may fail too.
    void Save(const std::wstring& name, const SavedSearch& record) { ASSERT_TRUE(folder_.Write(name, record)); }
    // Starts from an empty vector, so the indexes in the tests count only what this run added. The
    // 3 passed on is the value the parameters made from saved searches carry; the one made from
    // categories carries 1. The result must be 1 even when a name has no file.
    std::vector<CSingleSearchParam> Run(const std::vector<std::wstring>& names, const std::vector<CCategory>& categories = {},
                                        const std::vector<int32_t>& ratings = {}, int32_t tag = 0) {
        std::vector<CSingleSearchParam> params;
        EXPECT_EQ(folder_.RunSearches(frame_, names, categories, ratings, {}, 0, tag, 3, nullptr, params), 1);
        return params;
    }
    // Scope 1 limits the search to the given folders and categories. With both lists empty such a
    // record finds nothing, unlike a default SavedSearch, which covers the whole catalogue.
    static SavedSearch Scoped(std::vector<std::wstring> folders, std::vector<std::wstring> categories) {
        SavedSearch r;
        r.scope = 1;
        r.folders = std::move(folders);
        r.categories = std::move(categories);
        return r;
    }

    ScratchFolder scratch_;
    SavedSearchFolder folder_;
    FakeFrame frame_;
};

TEST_F(RunSearches, NoNamesChangesNothing) {
    // One parameter is there beforehand with a marker value, so the test notices both a cleared
    // vector and an added element. The category passed in must not produce a parameter either when
    // no names are given.
    std::vector<CSingleSearchParam> params(1);
    params[0].value = 77;
    EXPECT_EQ(folder_.RunSearches(frame_, {}, {CCategory()}, {}, {}, 0, 0, 1, nullptr, params), 1);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].value, 77);
}

TEST_F(RunSearches, CategoriesFirstThenEachSearch) {
    Save(L"a", SavedSearch());
    Save(L"b", SavedSearch());
    frame_.choices.matchAll = 1;
    frame_.choices.includeSubCategories = 1;
    CCategory ticked;
    ticked.SetID(9);
    // "missing" was never saved: it is skipped without failing the run, which leaves the category
    // parameter and two searches. The two tree choices set above show up in the category
    // parameter's flags alone.
    const auto params = Run({L"a", L"missing", L"b"}, {ticked}, {2, 3}, 1);
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].value, 1);
    ASSERT_EQ(params[0].categories.size(), 1u);
    EXPECT_EQ(params[0].categories[0].GetID(), 9);
    EXPECT_EQ(params[0].flags, kSearchMatchAllCategories | kSearchIncludeSubCategories);
    ASSERT_EQ(params[0].phrases.size(), 2u) << "ratings and tag go into the category parameter only";
    EXPECT_EQ(params[0].phrases[0].FieldName, "5021");
    EXPECT_EQ(params[0].phrases[0].Kind, 8);
    EXPECT_EQ(params[0].phrases[0].Values, std::wstring(L"2") + kSep + L"3");
    EXPECT_EQ(params[0].phrases[1].FieldName, "5026");
    for (int i : {1, 2}) {
        EXPECT_EQ(params[i].value, 3);
        EXPECT_TRUE(params[i].phrases.empty());
        EXPECT_EQ(params[i].flags, kSearchWholeCatalog);
    }
}

TEST_F(RunSearches, WithoutCategoriesEverySearchTakesTheTreeChoices) {
    Save(L"a", SavedSearch());
    Save(L"b", SavedSearch());
    // With no category parameter to hold it, the rating phrase is repeated in each search. A
    // single rating is written without a separator.
    const auto params = Run({L"a", L"b"}, {}, {5});
    ASSERT_EQ(params.size(), 2u);
    for (const auto& p : params) {
        ASSERT_EQ(p.phrases.size(), 1u);
        EXPECT_EQ(p.phrases[0].Values, L"5");
    }
}

TEST_F(RunSearches, ScopeDropsSearchesThatFindNothing) {
    Save(L"empty scope", Scoped({}, {}));
    // Nothing here resolves: the folder has no entry, "Nobody" is no category, "People\Nobody"
    // fails at its second step and the empty path names none.
    Save(L"unknown", Scoped({L"/elsewhere"}, {L"Nobody", L"People\\Nobody", L""}));
    Save(L"category", Scoped({}, {L"people\\FAMILY", L"\\Places\\"}));
    // Three paths but one item in the end: the empty one and "/elsewhere" are left out, while the
    // search itself stays because "/known/a" was found.
    SavedSearch folders = Scoped({L"/known/a", L"", L"/elsewhere"}, {});
    folders.categoryFlags = 0x3;
    folders.flags = 0x40;
    Save(L"folders", folders);
    SavedSearch fast = Scoped({L"/known/b"}, {});
    // The top bit alone makes this search go without the pre-scan. It needs the cast because
    // 0x80000000 is beyond the positive range of int32_t.
    fast.categoryFlags = int32_t(0x80000000u);
    Save(L"fast", fast);
    // The first two searches drop out, so the indexes shift: params[0] is "category", params[1]
    // "folders" and params[2] "fast".
    const auto params = Run({L"empty scope", L"unknown", L"category", L"folders", L"fast"});
    ASSERT_EQ(params.size(), 3u);
    ASSERT_EQ(params[0].categories.size(), 2u);
    EXPECT_EQ(params[0].categories[0].GetID(), 3);
    EXPECT_EQ(params[0].categories[1].GetID(), 4);
    EXPECT_EQ(params[1].items.GetCount(), 1);
    EXPECT_EQ(params[1].flags, kSearchIncludeSubCategories | kSearchFolderOption);
    ASSERT_EQ(params[1].phrases.size(), 1u);
    EXPECT_EQ(params[1].phrases[0].FieldName, "AssetTypeID");
    EXPECT_EQ(params[1].phrases[0].Values, L"7") << "the low 32 bits of the asset type";
    EXPECT_EQ(params[2].items.GetCount(), 1);
    ASSERT_EQ(frame_.preScans.size(), 1u) << "the fast search skips the pre-scan";
    EXPECT_TRUE(frame_.preScans[0].assetTypeChoice);
    EXPECT_EQ(frame_.preScans[0].folders, 1);
    EXPECT_EQ(frame_.preScans[0].flags, kSearchIncludeSubCategories | kSearchFolderOption);
}

TEST_F(RunSearches, QuickSearchOptions) {
    struct Case {
        int32_t flags;
        bool words;
        int32_t expectedFlags;
        std::vector<int64_t> ids;
        int32_t further;
    };
    // The first two rows have no words: 0x01 and 0x02 still set flags, but 0x04 and 0x10 then do
    // nothing. With words, flag 0x10 is in each result. Option 0x04 adds field 19 as identifier
    // 5019 and 0x10 adds field 20 as 5020, while 0x08 puts field 22 into values[0] instead of the
    // identifiers.
    const Case cases[] = {
        {0x01 | 0x02, false, kSearchWholeCatalog | 0x40 | 0x80, {}, 0},
        {0x04 | 0x10, false, kSearchWholeCatalog, {}, 0},
        {0x04, true, kSearchWholeCatalog | 0x10, {5019}, 0},
        {0x08, true, kSearchWholeCatalog | 0x10, {}, 5022},
        {0x10, true, kSearchWholeCatalog | 0x10, {5020}, 0},
        {0x20, true, kSearchWholeCatalog | 0x30, {}, 0},
        {0x80, true, kSearchWholeCatalog | 0x810, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        SavedSearch r;
        r.flags = c.flags;
        r.text = L"*.png";
        if (c.words) r.words = {L"sea"};
        // Built anew for each case, since flags and identifiers left from an earlier one would
        // spoil the comparison.
        CSingleSearchParam param;
        search::ApplyOptions(frame_, r, param);
        EXPECT_EQ(param.flags, c.expectedFlags);
        EXPECT_EQ(param.identifiers, c.ids);
        EXPECT_EQ(param.values[0], c.further);
        EXPECT_EQ(param.text, L"*.png");
        EXPECT_EQ(param.strings.size(), c.words ? 1u : 0u);
    }
}

TEST_F(RunSearches, CriteriaBecomePhrases) {
    struct Case {
        const char* name;
        // A function and not the criterion itself: the table is filled from an initializer list,
        // which copies its elements, and a unique_ptr cannot be copied.
        std::function<std::unique_ptr<SavedSearchAdvBase>()> criterion;
        int32_t kind;  // 0: no phrase
        std::wstring values;
    };
    // The arguments are field id, operator, value type and values. The operator usually becomes
    // the phrase kind, but upper limits on a rating are rewritten: "< 4" becomes kind 7 (between)
    // with 1 and 3, so 0 stays out, and "< 1" becomes kind 1 (equal) with 0. A between with one
    // value, a zero denominator or an empty text gives no phrase. Real numbers are written with
    // six decimals, so 1/8 is "0.125000".
    const Case cases[] = {
        {"field gone", [] { return Criterion<uint32_t>(99, 1, 4, {1}); }, 0, L""},
        {"rating < 1", [] { return Criterion<uint32_t>(21, 3, 4, {1}); }, 1, L"0"},
        {"rating <= 1", [] { return Criterion<uint32_t>(21, 4, 4, {1}); }, 1, L"1"},
        {"rating < 4", [] { return Criterion<uint32_t>(21, 3, 4, {4}); }, 7, std::wstring(L"1") + kSep + L"3"},
        {"rating <= 4", [] { return Criterion<uint32_t>(21, 4, 4, {4}); }, 7, std::wstring(L"1") + kSep + L"4"},
        {"list entries", [] { return Criterion<uint32_t>(22, 8, 4, {3000000000u, 2}); }, 8,
         std::wstring(L"3000000000") + kSep + L"2"},
        {"whole between short", [] { return Criterion<uint32_t>(21, 7, 4, {1}); }, 0, L""},
        {"real between", [] { return Criterion<double>(41, 7, 5, {1.5, 2}); }, 7,
         std::wstring(L"1.500000") + kSep + L"2.000000"},
        {"rational zero denominator", [] { return Criterion<SavedSearchRational>(40, 1, 3, {{1, 0}}); }, 0, L""},
        {"rational", [] { return Criterion<SavedSearchRational>(40, 5, 3, {{1, 8}}); }, 5, L"0.125000"},
        {"text with an empty value", [] { return Criterion<std::wstring>(30, 1, 1, {L"a", L""}); }, 0, L""},
        {"text one of: the first alone", [] { return Criterion<std::wstring>(30, 8, 1, {L"a", L"b"}); }, 8, L"a"},
        {"text equal: every value", [] { return Criterion<std::wstring>(30, 1, 1, {L"a", L"b"}); }, 1,
         std::wstring(L"a") + kSep + L"b"},
        {"text with the separator", [] { return Criterion<std::wstring>(30, 1, 1, {std::wstring(L"x") + kSep + L"y"}); },
         1, L"xy"},
        {"yes/no", [] { return Criterion<uint32_t>(26, 2, 0, {}); }, 2, L""},
        {"date between with one date", [] { return Criterion<SYSTEMTIME>(76, 7, 2, {SYSTEMTIME{2024, 1, 0, 1}}); }, 0,
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedSearch r;
        r.criteria.push_back(c.criterion());
        CSingleSearchParam param;
        search::ApplyCriteria(frame_, r, param);
        if (c.kind == 0) {
            EXPECT_TRUE(param.phrases.empty());
            continue;
        }
        ASSERT_EQ(param.phrases.size(), 1u);
        EXPECT_EQ(param.phrases[0].Kind, c.kind);
        EXPECT_EQ(param.phrases[0].Values, c.values);
        EXPECT_EQ(param.phrases[0].FieldName, std::to_string(5000 + r.criteria[0]->fieldId));
    }
}

TEST_F(RunSearches, DateCriteriaCarryTimes) {
    SavedSearch r;
    // SYSTEMTIME lists year, month, day of week, day, then the hour, so the second value is noon
    // on 1 March 2024. Dates travel in the phrase's From and To, and Values stays empty.
    r.criteria.push_back(Criterion<SYSTEMTIME>(76, 7, 2, {SYSTEMTIME{}, SYSTEMTIME{2024, 3, 0, 1, 12, 0, 0, 0}}));
    CSingleSearchParam param;
    search::ApplyCriteria(frame_, r, param);
    ASSERT_EQ(param.phrases.size(), 1u);
    EXPECT_EQ(param.phrases[0].From.GetValue(), 0u) << "an all-zero time is 0";
    EXPECT_EQ(param.phrases[0].To.GetSystemTime().wHour, 12);
    EXPECT_TRUE(param.phrases[0].Values.empty());
}

TEST_F(RunSearches, AllOfFlagFollowsTheOption) {
    Save(L"a", SavedSearch());
    for (int32_t option : {0, 1}) {
        SCOPED_TRACE(option);
        frame_.choices.savedSearchesMatchAll = option;
        CCategory ticked;
        const auto params = Run({L"a"}, {ticked});
        ASSERT_EQ(params.size(), 2u);
        // Both parameters are checked, the category one and the saved search, so the option has to
        // reach the two alike.
        for (const auto& p : params) EXPECT_EQ((p.flags & CSingleSearchParam::kAllOf) != 0, option == 1);
    }
}

TEST(FindCategoryByPath, NamesWithoutCase) {
    FakeTree tree;
    struct Case {
        const wchar_t* path;
        int64_t id;  // 0: none
    };
    // A path starts at the top level, so "Family" alone finds nothing, and it must not run on past
    // a leaf. Backslashes at either end are ignored, which leaves nothing to look up in a lone
    // "\". Id 0 can stand for "none" because no node of the tree uses it.
    for (const Case& c : {Case{L"People\\Family", 3}, Case{L"people\\family", 3}, Case{L"PEOPLE", 1},
                          Case{L"\\\\Places\\", 4}, Case{L"Family", 0}, Case{L"People\\Family\\More", 0}, Case{L"", 0},
                          Case{L"\\", 0}}) {
        SCOPED_TRACE(c.path);
        const CCategory* found = search::FindCategoryByPath(tree, c.path);
        EXPECT_EQ(found ? found->GetID() : 0, c.id);
    }
}

// A saved search keeps a category as its path, which finds the same category again.
TEST(CategoryPath, NamesFromTheTopDown) {
    FakeTree tree;
    struct Case {
        int64_t id;
        const wchar_t* path;
    };
    for (const Case& c : {Case{1, L"People"}, Case{3, L"People\\Family"}, Case{4, L"Places"}, Case{99, L""}}) {
        SCOPED_TRACE(c.id);
        const std::wstring path = search::CategoryPath(tree, c.id);
        EXPECT_EQ(path, c.path);
        // Id 99 is not in the tree and gives an empty path. The lookup is then skipped, and the
        // fallback 99 below lets the same comparison serve this case.
        const CCategory* again = path.empty() ? nullptr : search::FindCategoryByPath(tree, path);
        EXPECT_EQ(again ? again->GetID() : 99, c.id);
    }
}

}  // namespace
}  // namespace
}  // namespace SavedSearchRunTest_cpp
