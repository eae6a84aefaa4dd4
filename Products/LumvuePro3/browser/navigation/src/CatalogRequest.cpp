/*
 * Turns the filter's selection and the view options into one catalog query. The steps add to a
 * copy of the caller's base parameters: category side first, then calendar, ratings and pending
 * embeds, then folders, and last the view-by options. A marker runs alongside and is cleared as
 * soon as a second kind of condition joins in. The order matters, because the folder step and the
 * emptiness test look at what earlier steps have added.
 */
#include "BrowserNavigation/CatalogRequest.h"

#include <string>

namespace {

std::wstring Decimal(int64_t value) { return std::to_wstring(value); }

CDBQueryPhraseRec Phrase(const std::string& field, int32_t kind) {
    CDBQueryPhraseRec phrase;
    phrase.SetFieldName(field);
    phrase.Kind = kind;
    return phrase;
}

// The slot number in decimal serves as the field name; only its low 32 bits count.
std::string SlotField(int64_t slot) { return std::to_string(uint32_t(slot)); }

}  // namespace

// The first group of bits selects something by itself, with no list behind it. The other kinds
// need at least one entry, and a ratings selection may get it from either the categories or the
// ratings.
bool CategorySideSelects(int32_t browsingType, size_t categories, size_t ratings, size_t values) {
    if (browsingType & (kBrowseImageWell | kBrowseUncategorized | kBrowseTagged | kBrowseEmbedPending)) return true;
    if (browsingType & kBrowseRatings) return categories + ratings > 0;
    if (browsingType & kBrowseMetadata) return values > 0;
    return categories > 0;
}

CatalogRequest BuildCatalogRequest(const CatalogSelection& selection, const CatalogRequestOptions& options,
                                   const CBrowseParam& base) {
    CatalogRequest request;
    CBrowseParam& param = request.param;
    // Phrases, folders and flags already in base stay and are added to, so they also count in the
    // folderOnly and emptiness tests below.
    param = base;
    param.browseKind = kBrowseQuery;
    param.queryKind = 0;
    const int32_t mode = selection.mode;
    const int32_t type = selection.browsingType;
    const bool categoryMode = (mode & kModeCategories) != 0;
    const bool selects = CategorySideSelects(type, selection.categories.size(), selection.ratings.size(),
                                             selection.metadataValueCount);
    // A reference into param, so every bit set through it lands in the request.
    int32_t& flags = param.queryFlags;
    int32_t marker = 0;

    if (categoryMode) {
        // The branches exclude each other: with several type bits set, the first match wins.
        if (type & kBrowseUncategorized) {
            flags |= kQueryUncategorized | kQueryRestricted;
        } else if (type & kBrowseImageWell) {
            flags |= kQueryImageWell;
            CDBQueryPhraseRec phrase = Phrase("AssetTypeID", 1);
            phrase.AppendValue(Decimal(options.imageWellAssetType));
            param.phrases.push_back(std::move(phrase));
        } else if (type & kBrowseMetadata) {
            param.phrases.insert(param.phrases.end(), selection.metadataPhrases.begin(), selection.metadataPhrases.end());
            if (options.includeSubCategories) flags |= kQuerySubCategories;
        } else if (selects) {
            if (options.includeSubCategories)
                flags |= kQuerySubCategories;
            else
                marker = 1;
            if (options.matchAll) flags |= kQueryMatchAll;
        }
    }
    // The tagged item counts whatever the mode says.
    if (type & kBrowseTagged) {
        flags |= kQueryTagged;
        // Marker 2 stands for the tagged item alone; one category beside it is enough to clear it
        // below.
        marker = 2;
    }
    // The image well stands alone: no category goes with it.
    if (!(type & (kBrowseUncategorized | kBrowseImageWell)) && categoryMode && selects) {
        if (selection.categories.size() > 1 || (marker == 2 && selection.categories.size() == 1)) marker = 0;
        flags |= kQueryRestricted;
        param.categories.insert(param.categories.end(), selection.categories.begin(), selection.categories.end());
    }
    if ((mode & kModeCalendar) && !selection.dateRanges.empty()) {
        marker = 0;
        // Without a slot there is no field to compare the dates with, so the request is given up
        // here, with param only partly filled.
        if (options.calendarSlot == 0) {
            request.outcome = CatalogRequest::kDropped;
            return request;
        }
        flags |= kQueryRestricted;
        param.dateRanges.insert(param.dateRanges.end(), selection.dateRanges.begin(), selection.dateRanges.end());
        // The catalog compares the ranges with this field; without it the query fails and lists nothing.
        param.queryValues[0] = int32_t(options.calendarSlot);
    }
    // The marker goes even when there is no rating slot and therefore no phrase.
    if ((type & kBrowseRatings) && categoryMode) {
        marker = 0;
        if (options.ratingSlot != 0) {
            CDBQueryPhraseRec phrase = Phrase(SlotField(options.ratingSlot), 8);
            for (int32_t rating : selection.ratings) phrase.AppendValue(Decimal(rating));
            param.phrases.push_back(std::move(phrase));
        }
    }
    if (type & kBrowseEmbedPending) {
        marker = 0;
        if (options.embedPendingSlot != 0) param.phrases.push_back(Phrase(SlotField(options.embedPendingSlot), 1));
    }
    // With nothing else to narrow the query, selected folders are used even if the folder mode bit
    // is off. Uncategorized and tagged are tested by type because they add no phrase or category
    // that would show here.
    const bool folderOnly = param.categories.empty() && param.dateRanges.empty() && param.phrases.empty() &&
                            !(type & (kBrowseUncategorized | kBrowseTagged));
    if (selection.folders.GetCount() > 0 && ((mode & kModeFolders) || folderOnly)) {
        for (int32_t i = 0; i < selection.folders.GetCount(); ++i) param.folders.Add(selection.folders.GetAt(i));
        param.hasFolders = 1;
        marker = 0;
    }
    // Values 0 to 6 become a phrase, and 7 to 9 become flags further down.
    if (options.viewByRating >= 0 && options.viewByRating <= 6) {
        marker = 0;
        if (options.ratingSlot != 0) {
            CDBQueryPhraseRec phrase = Phrase(SlotField(options.ratingSlot), 8);
            phrase.AppendValue(Decimal(options.viewByRating));
            // A view value of 6 matches 6 as well as 1 to 5, so the phrase holds 6, 1, 2, 3, 4, 5.
            if (options.viewByRating == 6)
                for (int32_t rating = 1; rating <= 5; ++rating) phrase.AppendValue(Decimal(rating));
            param.phrases.push_back(std::move(phrase));
        }
    }
    // This test has to come before the view flags and the view category: those refine a selection,
    // and on their own they still end in kEmpty.
    const bool empty = param.folders.GetCount() == 0 && param.categories.empty() && param.dateRanges.empty() &&
                       param.phrases.empty() && param.searches.empty() && param.strings.empty() &&
                       param.text.empty() && param.secondText.empty() && flags == 0;
    if (empty) {
        request.outcome = CatalogRequest::kEmpty;
        return request;
    }
    if (options.viewByRating == 7) flags |= kQueryTagged;
    if (options.viewByRating == 8) flags |= kQueryViewByRating8;
    if (options.viewByRating == 9) flags |= kQueryUncategorized;
    if (options.viewByCategory >= 0) {
        flags |= kQueryMatchAll;
        if (options.viewByCategoryRecord) param.categories.push_back(*options.viewByCategoryRecord);
        // One selected category plus the view's record makes two, which is no longer a single
        // category.
        if (param.categories.size() > 1) marker = 0;
    }
    // Folders and searches don't count here: a request with folders alone and no flags leaves this
    // false.
    request.catalogFilter = !param.categories.empty() || !param.dateRanges.empty() || !param.phrases.empty() || flags != 0;
    request.marker = marker;
    // Marker 1 gets this far only with exactly one selected category, without subcategories,
    // dates, ratings or folders.
    if (marker == 1) {
        request.singleCategory = 1;
        request.singleContainer = 1;
        // One category on its own is listed in its own order (the category query keeps it).
        param.queryKind = 1;
    }
    return request;
}
