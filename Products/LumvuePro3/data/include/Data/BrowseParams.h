// The settings a browse or scan request carries. Callers fill a CScanParam and a
// CBrowseParam on their own stack; the manager copies them into the thread's own
// records, which the thread frees when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/records/QueryRecords.h"
#include "Data/Category.h"
#include "Data/DateRange.h"
#include "Data/DirRefTable.h"

class CBrowseAndScanManager;
class CBrowseScanTask;
class CDataManager;
class CImageCache;

// What the file list shows, so that a listing or scan loads what the view needs.
struct CFileListDisplayInfo {
    int32_t displayFlags[8] = {};
    int32_t furtherFlags[2] = {};
    int32_t primaryGroupField = -1;  // a metadata field index; -1 groups nothing
    int32_t primaryGroupValues[2] = {};
    int32_t primaryGroupFlag = 0;
    int32_t secondaryGroupOrder = 0;
    int32_t secondaryGroupField = -1;
    int32_t secondaryGroupFlag = 0;
    std::vector<int32_t> metadataTags;  // field IDs
};

// Answers nonzero when the visible ranges of the list changed, filling `ranges`.
using VisibleRangeCallback = int32_t (*)(void* context, CVisibleRangeArray& ranges);

class CScanParam {
public:
    CScanParam() = default;
    CScanParam(const CScanParam&) = default;
    CScanParam& operator=(const CScanParam&) = default;
    virtual ~CScanParam() = default;

    VisibleRangeCallback visibleRange = nullptr;
    void* context = nullptr;
    int32_t useEmbeddedThumbnails = 0;
    int32_t thumbnailsForFolders = 0;
    int32_t importExifMetadata = 0;
    int32_t thumbnailsShown = 0;
    int32_t reserved = 0;
    int32_t catalogDateMode = 1;
    int64_t specificDate = 0;  // only with date mode 3
    int32_t thumbWidth = 0;
    int32_t thumbHeight = 0;
    int32_t maxDisplayThumbSize = 320;
    CImageCache* imageCache = nullptr;  // not owned
    CFileListDisplayInfo displayInfo;
    void* window = nullptr;
    int32_t catalogOption = 0;
    int32_t autoRotate = 1;
    int32_t embeddedData = 0;
};

// A scan thread's own record: the caller's settings and the task that runs them.
class CScanThreadParam : public CScanParam {
public:
    CScanThreadParam(const CScanParam& param, std::shared_ptr<CBrowseScanTask> task,
                     CDataManager* manager)
        : CScanParam(param), task(std::move(task)), dataManager(manager) {}

    std::shared_ptr<CBrowseScanTask> task;  // shared with the task list while it runs
    CDataManager* dataManager = nullptr;    // not owned
};

// One group of criteria of a combined search.
class CSingleSearchParam {
public:
    CSingleSearchParam() = default;
    CSingleSearchParam(const CSingleSearchParam&) = default;
    CSingleSearchParam& operator=(const CSingleSearchParam&) = default;
    virtual ~CSingleSearchParam() = default;

    // Flags: the items must match this search and every other "all of" search.
    static constexpr int32_t kAllOf = 0x1;

    std::wstring text;
    std::vector<std::wstring> strings;
    std::vector<int64_t> identifiers;
    int32_t flags = 0;
    int32_t values[2] = {};
    CDirRefTable items;
    std::vector<CCategory> categories;
    std::vector<CDBQueryPhraseRec> phrases;
    int32_t value = 0;
};

// Browse kinds.
enum : int32_t { kBrowseFolders = 0, kBrowseQuery = 1, kBrowseFolderScan = 2, kBrowseQueryPlain = 3 };

class CBrowseParam {
public:
    CBrowseParam() = default;
    CBrowseParam(const CBrowseParam&) = default;
    CBrowseParam& operator=(const CBrowseParam&) = default;
    virtual ~CBrowseParam() = default;

    CDirRefTable folders;
    int32_t hasFolders = 0;
    int32_t browseKind = kBrowseFolders;
    int32_t queryRoute = 0;
    CDirRefTable restrictionItems;
    std::vector<CCategory> categories;
    std::vector<CCalendarDateRange> dateRanges;
    int32_t queryValues[2] = {};
    std::vector<CDBQueryPhraseRec> phrases;
    std::vector<CDBActivityQueryRec> activities;
    int32_t queryFlags = 0;
    int32_t queryKind = 0;  // 0 search, 1 category, 2 whole catalog, 3 combined search
    std::wstring text;
    std::vector<std::wstring> strings;
    std::vector<int64_t> identifiers;
    int32_t moreQueryValues[2] = {};
    std::vector<CSingleSearchParam> searches;
    std::wstring secondText;
    int32_t identifierQueryValue = 0;
    int32_t recursive = 0;
    int32_t archives = 0;
    int32_t imagesOnly = 0;
    int32_t extensionFilter = 0;
    int32_t clear = 0;
    int32_t acceptEverything = 0;
    int32_t shortcuts = 1;
    CFileListDisplayInfo displayInfo;
};

// A browse thread's own record. Its tables hold copies, so the caller may drop its
// record as soon as the request returns.
class CBrowserThreadParam : public CBrowseParam {
public:
    CBrowserThreadParam(CBrowseAndScanManager* manager, const CBrowseParam& param,
                        const CScanParam* scan)
        : CBrowseParam(param),
          manager(manager),
          scanParam(scan ? std::make_unique<CScanParam>(*scan) : nullptr) {}

    CBrowseAndScanManager* manager = nullptr;  // not owned
    std::shared_ptr<CBrowseScanTask> task;
    std::unique_ptr<CScanParam> scanParam;  // null when the request has none
    int32_t reserved = 0;
};
