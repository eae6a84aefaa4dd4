/*
 * Turns saved-search records and the choices made in the category tree into search parameters.
 * RunSearches reads a record per name and passes one parameter through ApplyOptions, ApplyScope
 * and ApplyCriteria, which add flags, categories, folders and phrases to it. ApplyScope has to run
 * before the check for an empty scope and before the pre-scan, as both look at what it collected.
 * The tree's ratings and metadata values go into a parameter of their own when categories are
 * chosen, and otherwise into that of each saved search.
 */
#include "BrowserSearch/SavedSearchRun.h"

#include "BrowserSearch/SearchPhrases.h"
#include "Data/MetadataHandler.h"
#include "Foundation/TextHelpers.h"

namespace search {

namespace {

constexpr int32_t kKeywordsField = 19;
constexpr int32_t kKeywordListField = 22;
constexpr int32_t kCaptionField = 20;
constexpr int32_t kTagField = 26;
constexpr int32_t kAssetTypeChoice = 0x40;
constexpr int32_t kFastSearch = int32_t(0x80000000u);

// Splits the 64-bit id into two 32-bit halves, the low one first: 0x100000002 is stored as 2 and
// 1. The shift is done unsigned so that no sign bits are drawn in.
void SetFurtherField(CSingleSearchParam& param, int64_t databaseId) {
    param.values[0] = int32_t(uint32_t(uint64_t(databaseId)));
    param.values[1] = int32_t(uint32_t(uint64_t(databaseId) >> 32));
}

int64_t SlotID(CMetadataHandler* handler, int32_t field) { return handler ? handler->GetSlotDBID(field) : 0; }

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareUtf16Order(a.c_str(), b.c_str(), true) == 0;
}

CDBTimestamp TimeOf(const SYSTEMTIME& time) {
    CDBTimestamp stamp;
    stamp.SetSystemTime(time);  // all zero is 0; a time that is none stays 0
    return stamp;
}

// The cast is unchecked, so T must be the type that goes with the criterion's valueType, as the
// switch in CriterionPhrase pairs them.
template <class T>
const std::vector<T>& ValuesOf(const SavedSearchAdvBase& criterion) {
    return static_cast<const SavedSearchAdv<T>&>(criterion).values;
}

}  // namespace

// The flags that say where to look for words count only when the record has words; the text and
// the asset type choice apply either way.
void ApplyOptions(ISavedSearchFrame& frame, const SavedSearch& record, CSingleSearchParam& param) {
    if (record.scope == 0) param.flags |= kSearchWholeCatalog;
    if (record.flags & 0x01) param.flags |= kSearchQuickOption0;
    if (record.flags & 0x02) param.flags |= kSearchQuickOption1;
    if (!record.words.empty()) {
        param.strings.insert(param.strings.end(), record.words.begin(), record.words.end());
        // Clears both halves first, so that the field is 0 unless flag 0x08 below puts an id
        // there.
        SetFurtherField(param, 0);
        CMetadataHandler* handler = frame.GetMetadataHandler();
        if (record.flags & 0x04) {
            param.identifiers.push_back(SlotID(handler, kKeywordsField));
            param.flags |= kSearchWordsInFields;
        }
        if (record.flags & 0x08) {
            SetFurtherField(param, SlotID(handler, kKeywordListField));
            param.flags |= kSearchWordsInFields;
        }
        if (record.flags & 0x10) {
            param.identifiers.push_back(SlotID(handler, kCaptionField));
            param.flags |= kSearchWordsInFields;
        }
        // Both of these choices set kSearchWordsInFields as well, even when none of the three
        // single fields above was chosen.
        if (record.flags & 0x20) param.flags |= kSearchWordsInFields | kSearchWordsInNames;
        if (record.flags & 0x80) param.flags |= kSearchWordsInFields | kSearchWordsEverywhere;
    }
    param.text = record.text;
    if (record.flags & kAssetTypeChoice)
        param.phrases.emplace_back("AssetTypeID", kOperEqual,
                                   UnsignedText(uint32_t(uint64_t(frame.GetAssetTypeID()))), nullptr, nullptr);
}

// Paths that no longer lead to a category or folder are passed over without an error, and the
// result is 1 regardless. The caller has to look at param.categories and param.items to learn
// whether anything was found.
int32_t ApplyScope(ISavedSearchFrame& frame, const SavedSearch& record, CSingleSearchParam& param) {
    if (record.categoryFlags & 0x1) param.flags |= kSearchIncludeSubCategories;
    if (record.categoryFlags & 0x2) param.flags |= kSearchFolderOption;
    if (const ISearchCategoryTree* tree = frame.GetCategoryTree())
        for (const std::wstring& path : record.categories)
            if (!path.empty())
                if (const CCategory* category = FindCategoryByPath(*tree, path)) param.categories.push_back(*category);
    for (const std::wstring& path : record.folders)
        if (!path.empty())
            if (DirEntryRefCountPtr item = frame.GetDirEntry(path)) param.items.Add(item);
    return 1;
}

// Builds the phrase for one criterion. Kind is assigned only once the values have proved usable; a
// criterion that breaks off earlier leaves it as a new phrase has it, and ApplyCriteria drops
// phrases whose Kind is kOperNone.
CDBQueryPhraseRec CriterionPhrase(const SavedSearchAdvBase& criterion, const MetadataField& field,
                                  int64_t databaseId) {
    CDBQueryPhraseRec phrase;
    phrase.SetFieldName(FieldText(databaseId));
    const int32_t oper = criterion.oper;
    const bool between = oper == kOperBetween;
    // The least number of values the operator can work with. For dates, fractions and reals,
    // further values are ignored.
    const size_t needed = between ? 2 : 1;
    const auto use = [&](int32_t kind) { phrase.Kind = kind; };
    switch (criterion.valueType) {
    case kSavedValueNone: use(oper); break;
    case kSavedValueText: {
        const auto& values = ValuesOf<std::wstring>(criterion);
        if (values.empty()) break;
        // One empty text rejects the whole criterion, not just that value.
        bool allSet = true;
        for (const std::wstring& v : values) allSet = allSet && !v.empty();
        if (!allSet) break;
        use(oper);
        // One-of hands over only the first text, while other operators append each: "a" and "b"
        // give one value here and two below.
        if (oper == kOperOneOf) {
            AppendTextValue(phrase, values.front());
        } else {
            for (const std::wstring& v : values) AppendTextValue(phrase, v);
        }
        break;
    }
    case kSavedValueDateTime: {
        const auto& values = ValuesOf<SYSTEMTIME>(criterion);
        if (values.size() < needed) break;
        use(oper);
        phrase.From = TimeOf(values[0]);
        if (between) phrase.To = TimeOf(values[1]);
        break;
    }
    case kSavedValueRational: {
        const auto& values = ValuesOf<SavedSearchRational>(criterion);
        // The denominators are checked before Kind is set, so a zero never reaches the division.
        // The second one matters only for between. A stored 1/250 becomes the value 0.004.
        if (values.size() < needed || values[0].denominator == 0 || (between && values[1].denominator == 0)) break;
        use(oper);
        for (size_t i = 0; i < needed; ++i)
            phrase.AppendValue(RealText(double(values[i].numerator) / double(values[i].denominator)));
        break;
    }
    case kSavedValueWhole: {
        const auto& values = ValuesOf<uint32_t>(criterion);
        if (values.size() < needed) break;
        // List kinds take every stored value, as unsigned numbers. For other fields
        // RewriteRatingPhrase gets the first try and, if it returns true, the phrase is taken as
        // it left it. Failing that, the values are written as signed numbers, so a stored
        // 0xFFFFFFFF becomes -1.
        if (field.IsListKind()) {
            use(oper);
            for (uint32_t v : values) phrase.AppendValue(UnsignedText(v));
        } else if (!RewriteRatingPhrase(field.GetID(), oper, int32_t(values[0]), phrase)) {
            use(oper);
            for (size_t i = 0; i < needed; ++i) phrase.AppendValue(IntText(int32_t(values[i])));
        }
        break;
    }
    case kSavedValueReal: {
        const auto& values = ValuesOf<double>(criterion);
        if (values.size() < needed) break;
        use(oper);
        for (size_t i = 0; i < needed; ++i) phrase.AppendValue(RealText(values[i]));
        break;
    }
    }
    return phrase;
}

int32_t ApplyCriteria(ISavedSearchFrame& frame, const SavedSearch& record, CSingleSearchParam& param) {
    CMetadataHandler* handler = frame.GetMetadataHandler();
    if (!handler) return 1;
    for (const auto& criterion : record.criteria) {
        // A null criterion is treated like one whose field cannot be found: it is skipped and the
        // rest of the search still runs.
        const MetadataField* field = criterion ? handler->GetField(criterion->fieldId) : nullptr;
        if (!field) continue;  // the field is gone
        CDBQueryPhraseRec phrase = CriterionPhrase(*criterion, *field, field->GetDBID());
        if (phrase.Kind != kOperNone) param.phrases.push_back(std::move(phrase));
    }
    return 1;
}

void ApplyTreeSelection(ISavedSearchFrame& frame, const std::vector<int32_t>& ratings,
                        const std::vector<const CTree::Node*>& metadataValues, int32_t uncategorisedFlag,
                        int32_t tagFlag, CSingleSearchParam& param) {
    CMetadataHandler* handler = frame.GetMetadataHandler();
    if (!ratings.empty()) {
        // All ratings share one phrase: 3 and 5 chosen give a single one-of phrase with two
        // values, which matches either, where two separate phrases would be two conditions.
        CDBQueryPhraseRec phrase(FieldText(SlotID(handler, kRatingFieldId)), kOperOneOf, {}, nullptr, nullptr);
        for (int32_t rating : ratings) phrase.AppendValue(IntText(rating));
        param.phrases.push_back(std::move(phrase));
    }
    if (tagFlag) param.phrases.emplace_back(FieldText(SlotID(handler, kTagField)), kOperEqual, L"", nullptr, nullptr);
    const ISavedSearchFrame::CategoryTreeChoices choices = frame.GetCategoryTreeChoices();
    if (choices.includeSubCategories) param.flags |= kSearchIncludeSubCategories;
    if (const ISearchCategoryTree* tree = frame.GetCategoryTree())
        tree->AppendMetadataValuePhrases(metadataValues, choices.matchAll, param.phrases);
    if (uncategorisedFlag) param.flags |= kSearchUncategorised;
}

// Walks down one level per part of the path, comparing names without case and taking the first
// sibling that fits. With "Places\Rome" the parts are cut at 0 to 6 and 7 to 11, and start then
// becomes 12, past the size of 11, which ends the loop. Empty parts from leading, doubled or
// trailing backslashes stay on the same level.
const CCategory* FindCategoryByPath(const ISearchCategoryTree& tree, const std::wstring& path) {
    const CTree::Node* root = tree.GetRoot();
    const CTree::Node* node = root;
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        if (end > start) {
            const std::wstring name = path.substr(start, end - start);
            const CTree::Node* child = node->GetFirstChild();
            for (; child; child = child->GetNextSibling()) {
                const CCategory* category = tree.GetNodeCategory(child);
                if (category && EqualNoCase(category->GetName(), name)) break;
            }
            // Null when no sibling matched, which ends the loop and makes the result null; a path
            // is never matched in part.
            node = child;
        }
        start = end + 1;
    }
    // An empty path, or one of backslashes only, never leaves the root and so finds no category.
    return node && node != root ? tree.GetNodeCategory(node) : nullptr;
}

// The reverse of FindCategoryByPath: names joined by backslashes, without the root. An id that is
// not in the tree gives an empty path.
std::wstring CategoryPath(const ISearchCategoryTree& tree, int64_t id) {
    const CTree::Node* root = tree.GetRoot();
    if (!root) return {};
    // Pre-order, without recursion: a deep tree cannot exhaust the stack.
    const CTree::Node* found = nullptr;
    for (const CTree::Node* node = root->GetFirstChild(); node && !found;) {
        if (const CCategory* category = tree.GetNodeCategory(node); category && category->GetID() == id) found = node;
        else if (node->GetFirstChild()) node = node->GetFirstChild();
        else {
            while (node != root && !node->GetNextSibling()) node = node->GetParent();
            // Having climbed back to the root means that no branch is left, so the walk ends
            // without a match.
            node = node == root ? nullptr : node->GetNextSibling();
        }
    }
    std::wstring path;
    // Goes from the category upwards and puts each name in front: "Rome" first, then
    // "Places\Rome". An ancestor without a category empties the result, so no shortened path is
    // returned.
    for (const CTree::Node* node = found; node && node != root; node = node->GetParent()) {
        const CCategory* category = tree.GetNodeCategory(node);
        if (!category) return {};
        path = path.empty() ? category->GetName() : category->GetName() + L"\\" + path;
    }
    return path;
}

}  // namespace search

// Appends to params without clearing it. With no names nothing is added, even if categories are
// chosen.
int32_t SavedSearchFolder::RunSearches(ISavedSearchFrame& frame, const std::vector<std::wstring>& names,
                                       const std::vector<CCategory>& categories, const std::vector<int32_t>& ratings,
                                       const std::vector<const CTree::Node*>& metadataValues,
                                       int32_t uncategorisedFlag, int32_t tagFlag, int32_t mode, void* parentWindow,
                                       std::vector<CSingleSearchParam>& params) const {
    if (names.empty()) return 1;
    const ISavedSearchFrame::CategoryTreeChoices choices = frame.GetCategoryTreeChoices();
    // The combined search intersects the "all of" parameters.
    const int32_t allOf = choices.savedSearchesMatchAll ? CSingleSearchParam::kAllOf : 0;
    if (!categories.empty()) {
        CSingleSearchParam param;
        param.categories = categories;
        if (choices.matchAll) param.flags |= kSearchMatchAllCategories;
        if (choices.includeSubCategories) param.flags |= kSearchIncludeSubCategories;
        search::ApplyTreeSelection(frame, ratings, metadataValues, uncategorisedFlag, tagFlag, param);
        param.value = 1;
        param.flags |= allOf;
        params.push_back(std::move(param));
    }
    for (const std::wstring& name : names) {
        SavedSearch record;
        // A search that cannot be read is left out and the others still run.
        if (!Read(name, record)) continue;
        CSingleSearchParam param;
        search::ApplyOptions(frame, record, param);
        if (record.scope != 0) {
            search::ApplyScope(frame, record, param);
            // None of the saved places exists any more. The search is dropped, as it would
            // otherwise run without the limits it was saved with.
            if (param.categories.empty() && param.items.GetCount() == 0) continue;
        }
        search::ApplyCriteria(frame, record, param);
        // The pre-scan is for searches limited to places that found at least one folder, unless
        // the record asks for the fast search. It runs before the parameter is stored, because the
        // move below empties it.
        if (record.scope != 0 && !(record.categoryFlags & search::kFastSearch) && param.items.GetCount() > 0) {
            SearchUpdatedUT update;
            update.folders = param.items;
            // Only the low 16 bits go along, and without the flags that the tree selection and
            // allOf add further down.
            update.flags = uint16_t(param.flags);
            frame.RunPreScan((record.flags & search::kAssetTypeChoice) != 0, update, parentWindow);
        }
        param.value = mode;
        if (categories.empty())
            search::ApplyTreeSelection(frame, ratings, metadataValues, uncategorisedFlag, tagFlag, param);
        param.flags |= allOf;
        params.push_back(std::move(param));
    }
    return 1;
}
