// The view filter's selection turned into one catalog request, as a pure function: no catalog,
// no thread, no option group is touched here, so each rule of the request can be checked alone.
// The filter gathers the inputs (its selection, the option values, the database slots) and hands
// the answer to the browse-and-scan manager.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Catalog/records/QueryRecords.h"
#include "Data/BrowseParams.h"
#include "Data/Category.h"
#include "Data/DateRange.h"
#include "Data/DirRefTable.h"

// The mode word's bits.
enum ViewFilterMode : int32_t {
    kModeFolders = 1,
    kModeCategories = 2,
    kModeCalendar = 4,
    kModeSearch = 8,
    kModeCombined = 16,
};
// The mode word after construction, and the previous mode word (folders, categories, calendar
// and combined).
inline constexpr int32_t kInitialMode = kModeFolders;
inline constexpr int32_t kInitialPreviousMode = 23;

// The category browsing type's bits: which special items of the category tree are selected.
enum CategoryBrowsingType : int32_t {
    kBrowseImageWell = 1,  // when set, the word is exactly 1
    kBrowseUncategorized = 2,
    kBrowseRatings = 4,
    kBrowseTagged = 8,
    kBrowseMetadata = 16,
    kBrowseEmbedPending = 32,
};

// The request's flag word.
enum CatalogQueryFlag : int32_t {
    kQuerySubCategories = 0x2,
    kQueryMatchAll = 0x4,
    kQueryUncategorized = 0x8,
    kQueryImageWell = 0x200,
    kQueryRestricted = 0x400,
    kQueryTagged = 0x1000,
    kQueryViewByRating8 = 0x2000,
};

// The metadata fields the request names by their database slot.
inline constexpr int32_t kRatingField = 21;
inline constexpr int32_t kEmbedPendingField = 26;

// The category side selects something: a special item, or the tables the browsing type names.
bool CategorySideSelects(int32_t browsingType, size_t categories, size_t ratings, size_t values);

struct CatalogSelection {
    int32_t mode = kInitialMode;
    int32_t browsingType = 0;
    CDirRefTable folders;
    std::vector<CCategory> categories;
    std::vector<int32_t> ratings;
    size_t metadataValueCount = 0;
    // The phrases of the selected metadata values, as the metadata provider builds them.
    std::vector<CDBQueryPhraseRec> metadataPhrases;
    std::vector<CCalendarDateRange> dateRanges;
};

struct CatalogRequestOptions {
    int32_t viewByRating = -1;    // file list "ViewByRating"; -1 off
    int32_t viewByCategory = -1;  // file list "ViewByCategory"; -1 off
    // The "ViewByCategoryID" category as the category model has it; none when it is unknown.
    std::optional<CCategory> viewByCategoryRecord;
    bool includeSubCategories = false;  // "CategoryTreeIncludeSubCategories"
    bool matchAll = false;              // "CategoryTreeMatchAll"
    uint32_t imageWellAssetType = 0;    // the catalog's image-well asset type
    // Database slots (0: the field has none).
    int64_t ratingSlot = 0;
    int64_t embedPendingSlot = 0;
    int64_t calendarSlot = 0;  // of the calendar's "CalendarTagName" field
};

struct CatalogRequest {
    enum Outcome : int32_t {
        kStart = 0,    // hand `param` to the browse-and-scan manager
        kEmpty = 1,    // nothing restricts the listing: the list shows nothing
        kDropped = 2,  // the calendar field has no database slot: no request
    };
    Outcome outcome = kStart;
    CBrowseParam param;
    // 0 several containers, 1 exactly one category on its own, 2 the tagged item.
    int32_t marker = 0;
    int32_t singleContainer = 0;
    int32_t singleCategory = 0;
    int32_t catalogFilter = 0;  // the request carries categories, dates, phrases or flags
};

// The sort, grouping and display settings are the caller's: `base` is copied into the request
// before its criteria are added.
CatalogRequest BuildCatalogRequest(const CatalogSelection& selection, const CatalogRequestOptions& options,
                                   const CBrowseParam& base = CBrowseParam());
