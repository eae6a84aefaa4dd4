// The updates the view filter sends through the frame's Observable: the folders it lists now
// (kind 18), the history item made current (21), and the category selection it lists or dropped
// (42 and 41). Each lives for one notification; the category record's tables are views of the
// sender's tables, the folder record's table is its own copy.
#pragma once

#include <cstdint>
#include <vector>

#include "BrowserTrees/MetadataTreeProvider.h"
#include "Data/Category.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Notify/FoldersUpdated.h"  // kind 18
#include "Notify/HistoryInvoked.h"  // kind 21
#include "Notify/UpdateKinds.h"

// Kinds 41 (value 1, no browsing type) and 42 (BrowseCategories' last int and browsing type).
// The tables are views: never null, owned by the sender, valid during the notification only.
class CategoriesUpdatedUT : public UpdateType {
public:
    using ValueTable = CMetadataTreeProvider::ValueTable;
    CategoriesUpdatedUT(int32_t kind, int32_t value, int32_t browsingType, const std::vector<CCategory>* categories,
                        const std::vector<int32_t>* ratings, const ValueTable* values)
        : UpdateType(kind),
          value(value),
          browsingType(browsingType),
          categories(categories ? categories : &kNoCategories),
          ratings(ratings ? ratings : &kNoRatings),
          values(values ? values : &kNoValues) {}
    int32_t value;
    int32_t browsingType;
    const std::vector<CCategory>* categories;
    const std::vector<int32_t>* ratings;
    const ValueTable* values;

private:
    static inline const std::vector<CCategory> kNoCategories;
    static inline const std::vector<int32_t> kNoRatings;
    static inline const ValueTable kNoValues;
};
