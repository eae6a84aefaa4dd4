#include <gtest/gtest.h>

#include <filesystem>

#include "BrowserNavigation/CatalogRequest.h"
#include "Data/DataManager.h"

namespace CatalogRequestTest_cpp {
namespace {
namespace {

CCategory Category(int64_t id, const wchar_t* name) {
    CategoryValue value;
    value.id = id;
    value.name = name;
    return CCategory(value);
}

std::vector<std::wstring> Values(const CDBQueryPhraseRec& phrase) {
    std::vector<std::wstring> out;
    for (int n = 1; n <= phrase.GetValueCount(); ++n) out.push_back(phrase.GetValue(n));
    return out;
}

std::vector<int64_t> CategoryIDs(const CBrowseParam& param) {
    std::vector<int64_t> ids;
    for (const CCategory& c : param.categories) ids.push_back(c.GetID());
    return ids;
}

// Any real folder stands for a selected one.
DirEntryRefCountPtr AFolder() {
    static CDataManager manager;
    return manager.GetDirEntry(std::filesystem::temp_directory_path().wstring());
}

CatalogRequestOptions Slots() {
    CatalogRequestOptions options;
    options.ratingSlot = 121;
    options.embedPendingSlot = 126;
    options.calendarSlot = 176;
    options.imageWellAssetType = 7;
    return options;
}

}  // namespace

// The category side: each special item of the tree and how it mixes with the selected categories.
TEST(CatalogRequest, CategoryItemsTurnIntoFlagsPhrasesAndCategories) {
    struct Case {
        const char* what;
        int32_t mode;
        int32_t type;
        int categories;
        bool sub;
        bool matchAll;
        int32_t flags;
        std::vector<int64_t> ids;
        std::vector<std::string> fields;
        int32_t marker;
    };
    const Case cases[] = {
        {"image well with other items: only its phrase", kModeCategories, kBrowseImageWell, 2, false, false,
         kQueryImageWell, {}, {"AssetTypeID"}, 0},
        {"uncategorized with categories: no category goes", kModeCategories, kBrowseUncategorized, 2,
         false, false, kQueryUncategorized | kQueryRestricted, {}, {}, 0},
        {"tagged without the category bit still counts", kModeFolders, kBrowseTagged, 0, false, false, kQueryTagged,
         {}, {}, 2},
        {"one category on its own", kModeCategories, 0, 1, false, false, kQueryRestricted, {1}, {}, 1},
        {"one category with its sub-categories", kModeCategories, 0, 1, true, false,
         kQuerySubCategories | kQueryRestricted, {1}, {}, 0},
        {"two categories, all must match", kModeCategories, 0, 2, false, true, kQueryMatchAll | kQueryRestricted,
         {1, 2}, {}, 0},
        {"tagged with one category", kModeCategories, kBrowseTagged, 1, false, false, kQueryTagged | kQueryRestricted,
         {1}, {}, 0},
        {"embed pending", kModeCategories, kBrowseEmbedPending, 0, false, false, kQueryRestricted, {}, {"126"}, 0},
    };
    for (const Case& c : cases) {
        CatalogSelection selection;
        selection.mode = c.mode;
        selection.browsingType = c.type;
        for (int i = 0; i < c.categories; ++i) selection.categories.push_back(Category(i + 1, L"c"));
        CatalogRequestOptions options = Slots();
        options.includeSubCategories = c.sub;
        options.matchAll = c.matchAll;
        const CatalogRequest request = BuildCatalogRequest(selection, options);
        ASSERT_EQ(request.outcome, CatalogRequest::kStart) << c.what;
        EXPECT_EQ(request.param.queryFlags, c.flags) << c.what;
        EXPECT_EQ(CategoryIDs(request.param), c.ids) << c.what;
        std::vector<std::string> fields;
        for (const auto& phrase : request.param.phrases) fields.push_back(phrase.FieldName);
        EXPECT_EQ(fields, c.fields) << c.what;
        EXPECT_EQ(request.marker, c.marker) << c.what;
        EXPECT_EQ(request.singleContainer, c.marker == 1) << c.what;
        EXPECT_EQ(request.singleCategory, c.marker == 1) << c.what;
        EXPECT_EQ(request.param.browseKind, kBrowseQuery) << c.what;
        EXPECT_EQ(request.param.queryKind, c.marker == 1 ? 1 : 0) << c.what;
    }
}

TEST(CatalogRequest, ImageWellPhraseCarriesTheAssetType) {
    CatalogSelection selection;
    selection.mode = kModeCategories;
    selection.browsingType = kBrowseImageWell;
    const CatalogRequest request = BuildCatalogRequest(selection, Slots());
    ASSERT_EQ(request.param.phrases.size(), 1u);
    EXPECT_EQ(request.param.phrases[0].Kind, 1);
    EXPECT_EQ(Values(request.param.phrases[0]), std::vector<std::wstring>{L"7"});
}

// "ViewByRating" 0 to 6 is a rating phrase; 7, 8 and 9 are flags added after the empty check.
TEST(CatalogRequest, ViewByRatingAddsAPhraseOrAFlag) {
    struct Case {
        int32_t rating;
        bool withFolder;
        CatalogRequest::Outcome outcome;
        int32_t flags;
        std::vector<std::wstring> values;
    };
    const Case cases[] = {
        {6, false, CatalogRequest::kStart, 0, {L"6", L"1", L"2", L"3", L"4", L"5"}},
        {3, false, CatalogRequest::kStart, 0, {L"3"}},
        {0, false, CatalogRequest::kStart, 0, {L"0"}},
        {7, false, CatalogRequest::kEmpty, 0, {}},
        {8, false, CatalogRequest::kEmpty, 0, {}},
        {9, false, CatalogRequest::kEmpty, 0, {}},
        {7, true, CatalogRequest::kStart, kQueryTagged, {}},
        {8, true, CatalogRequest::kStart, kQueryViewByRating8, {}},
        {9, true, CatalogRequest::kStart, kQueryUncategorized, {}},
    };
    for (const Case& c : cases) {
        CatalogSelection selection;
        selection.mode = kModeFolders;
        if (c.withFolder) selection.folders.Add(AFolder());
        CatalogRequestOptions options = Slots();
        options.viewByRating = c.rating;
        const CatalogRequest request = BuildCatalogRequest(selection, options);
        EXPECT_EQ(request.outcome, c.outcome) << c.rating;
        if (request.outcome != CatalogRequest::kStart) continue;
        EXPECT_EQ(request.param.queryFlags, c.flags) << c.rating;
        if (c.values.empty()) {
            EXPECT_TRUE(request.param.phrases.empty()) << c.rating;
        } else {
            ASSERT_EQ(request.param.phrases.size(), 1u) << c.rating;
            EXPECT_EQ(request.param.phrases[0].FieldName, "121");
            EXPECT_EQ(request.param.phrases[0].Kind, 8);
            EXPECT_EQ(Values(request.param.phrases[0]), c.values) << c.rating;
        }
    }
}

// Folders join a catalog request only in folder mode, or when nothing else restricts it.
TEST(CatalogRequest, FoldersJoinOnlyWithTheFolderBitOrAlone) {
    CCalendarDateRange range;
    struct Case {
        const char* what;
        int32_t mode;
        bool dates;
        int32_t folders;
    };
    const Case cases[] = {
        {"combined with folders and dates", kModeCombined | kModeFolders | kModeCalendar, true, 1},
        {"combined without the folder bit", kModeCombined | kModeCalendar, true, 0},
        {"combined without the folder bit, no dates", kModeCombined | kModeCalendar, false, 1},
    };
    for (const Case& c : cases) {
        CatalogSelection selection;
        selection.mode = c.mode;
        selection.folders.Add(AFolder());
        if (c.dates) selection.dateRanges.push_back(range);
        const CatalogRequest request = BuildCatalogRequest(selection, Slots());
        ASSERT_EQ(request.outcome, CatalogRequest::kStart) << c.what;
        EXPECT_EQ(request.param.folders.GetCount(), c.folders) << c.what;
        EXPECT_EQ(request.param.dateRanges.size(), c.dates ? 1u : 0u) << c.what;
    }
}

TEST(CatalogRequest, RatingsPhraseKeepsTheSelectionOrder) {
    CatalogSelection selection;
    selection.mode = kModeCategories;
    selection.browsingType = kBrowseRatings;
    selection.ratings = {5, 0, 3};
    const CatalogRequest request = BuildCatalogRequest(selection, Slots());
    ASSERT_EQ(request.param.phrases.size(), 1u);
    EXPECT_EQ(Values(request.param.phrases[0]), (std::vector<std::wstring>{L"5", L"0", L"3"}));
    EXPECT_EQ(request.param.queryFlags, kQueryRestricted);
    EXPECT_EQ(request.catalogFilter, 1);
}

// A calendar field without a database slot drops the request; without a rating slot the
// rating phrase is left out but the request goes on.
TEST(CatalogRequest, MissingSlots) {
    CatalogSelection dates;
    dates.mode = kModeCalendar;
    dates.dateRanges.resize(2);
    CatalogRequestOptions options = Slots();
    options.calendarSlot = 0;
    EXPECT_EQ(BuildCatalogRequest(dates, options).outcome, CatalogRequest::kDropped);
    options.calendarSlot = 176;
    const CatalogRequest withDates = BuildCatalogRequest(dates, options);
    EXPECT_EQ(withDates.outcome, CatalogRequest::kStart);
    EXPECT_EQ(withDates.param.queryFlags, kQueryRestricted);
    EXPECT_EQ(withDates.param.dateRanges.size(), 2u);
    EXPECT_EQ(withDates.param.queryValues[0], 176) << "the calendar's field goes with its ranges";

    CatalogSelection ratings;
    ratings.mode = kModeCategories;
    ratings.browsingType = kBrowseRatings;
    ratings.ratings = {4};
    options.ratingSlot = 0;
    const CatalogRequest noSlot = BuildCatalogRequest(ratings, options);
    EXPECT_EQ(noSlot.outcome, CatalogRequest::kStart);
    EXPECT_TRUE(noSlot.param.phrases.empty());
}

// "ViewByCategory" adds match-all and its category; a second category ends the one-container case.
TEST(CatalogRequest, ViewByCategoryAddsItsCategory) {
    CatalogSelection selection;
    selection.mode = kModeCategories;
    selection.categories.push_back(Category(4, L"Trips"));
    CatalogRequestOptions options = Slots();
    options.viewByCategory = 0;
    options.viewByCategoryRecord = Category(9, L"Family");
    const CatalogRequest request = BuildCatalogRequest(selection, options);
    EXPECT_EQ(CategoryIDs(request.param), (std::vector<int64_t>{4, 9}));
    EXPECT_EQ(request.param.queryFlags, kQueryRestricted | kQueryMatchAll);
    EXPECT_EQ(request.marker, 0);
    EXPECT_EQ(request.singleContainer, 0);
}

}  // namespace
}  // namespace CatalogRequestTest_cpp
