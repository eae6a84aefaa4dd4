// Turning ticked saved searches and categories into the parameters of a combined catalog
// search. The manage-mode frame answers what the run needs through ISavedSearchFrame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BrowserSearch/SavedSearch.h"
#include "BrowserSearch/SearchUpdated.h"
#include "Data/BrowseParams.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/Tree.h"

class CMetadataHandler;

// Search flags of a parameter, as the catalog search reads them.
enum : int32_t {
    kSearchFolderOption = 0x0001,
    kSearchIncludeSubCategories = 0x0002,
    kSearchMatchAllCategories = 0x0004,
    kSearchWordsInFields = 0x0010,
    kSearchWordsInNames = 0x0020,
    kSearchQuickOption0 = 0x0040,
    kSearchQuickOption1 = 0x0080,
    kSearchWholeCatalog = 0x0200,
    kSearchWordsEverywhere = 0x0800,
    kSearchUncategorised = 0x1000,
};

// The category tree of the frame's catalog: its nodes, the category each holds, and the phrases
// of its ticked metadata values.
class ISearchCategoryTree {
public:
    virtual ~ISearchCategoryTree() = default;
    virtual const CTree::Node* GetRoot() const = 0;
    // Null for a node that holds no category.
    virtual const CCategory* GetNodeCategory(const CTree::Node* node) const = 0;
    virtual void AppendMetadataValuePhrases(const std::vector<const CTree::Node*>& nodes, int32_t matchAll,
                                            std::vector<CDBQueryPhraseRec>& phrases) const = 0;
};

// What the run asks of the manage-mode frame.
class ISavedSearchFrame {
public:
    struct CategoryTreeChoices {
        int32_t matchAll = 0;               // "CategoryTreeMatchAll"
        int32_t savedSearchesMatchAll = 0;  // "CategoryTreeSavedSearchesMatchAll"
        int32_t includeSubCategories = 0;   // "CategoryTreeIncludeSubCategories"
    };

    virtual ~ISavedSearchFrame() = default;
    virtual CMetadataHandler* GetMetadataHandler() = 0;
    // The asset type of the catalog's asset store.
    virtual int64_t GetAssetTypeID() = 0;
    // The file item of a path; empty when there is none.
    virtual DirEntryRefCountPtr GetDirEntry(const std::wstring& path) = 0;
    virtual CategoryTreeChoices GetCategoryTreeChoices() = 0;
    // Null when the frame has no category tree.
    virtual const ISearchCategoryTree* GetCategoryTree() = 0;
    // Walks the folders of a search before it runs (modal).
    virtual void RunPreScan(bool assetTypeChoice, SearchUpdatedUT& update, void* parentWindow) = 0;
};

namespace search {

// The quick search's options, text and words.
void ApplyOptions(ISavedSearchFrame& frame, const SavedSearch& record, CSingleSearchParam& param);
// The basic search's categories and folders; 1.
int32_t ApplyScope(ISavedSearchFrame& frame, const SavedSearch& record, CSingleSearchParam& param);
// A phrase for every criterion whose field is known and whose values suffice; 1.
int32_t ApplyCriteria(ISavedSearchFrame& frame, const SavedSearch& record, CSingleSearchParam& param);
// The phrase of one saved criterion on a field; Kind 0 when its values do not suffice.
CDBQueryPhraseRec CriterionPhrase(const SavedSearchAdvBase& criterion, const MetadataField& field,
                                  int64_t databaseId);
// The tree's ratings, tag choice, metadata values and uncategorised choice.
void ApplyTreeSelection(ISavedSearchFrame& frame, const std::vector<int32_t>& ratings,
                        const std::vector<const CTree::Node*>& metadataValues, int32_t uncategorisedFlag,
                        int32_t tagFlag, CSingleSearchParam& param);
// The category of a path of names joined by "\" (without case), or null.
const CCategory* FindCategoryByPath(const ISearchCategoryTree& tree, const std::wstring& path);
// The path a saved search keeps for the category of `id`: the names from the top category down,
// joined by "\"; empty when the tree does not hold it. A name that itself holds "\" cannot be
// told apart from two levels (saved files rely on the format).
std::wstring CategoryPath(const ISearchCategoryTree& tree, int64_t id);

}  // namespace search
