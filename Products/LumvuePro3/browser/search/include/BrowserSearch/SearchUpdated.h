// The search update: what the search pane's groups hand the browser frame to search for. The
// pane sends it as kUpdateSearch; made without a kind, it only carries folders to the pre-scan.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Catalog/records/QueryRecords.h"
#include "Data/Category.h"
#include "Data/DateRange.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"

class SearchUpdatedUT : public UpdateType {
public:
    SearchUpdatedUT() = default;

    std::wstring pattern;  // file names
    CDirRefTable folders;
    std::vector<CCategory> categories;
    std::vector<CCalendarDateRange> dateRanges;
    std::vector<CDBQueryPhraseRec> phrases;
    std::vector<std::wstring> words;
    std::vector<int64_t> wordFields;  // field database IDs the words are also searched in
    int64_t wordField = 0;
    uint16_t flags = 0;
};
