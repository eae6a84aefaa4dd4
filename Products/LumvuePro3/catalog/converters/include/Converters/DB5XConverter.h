// The converter of 5.x catalogs (kind 2): the image database through an embedded image database
// converter, then the six extension tables beside it: the category tree by paths of 9-digit
// numbers, the files' categories and the timeline of the files' dates. The extension tables
// are only read, in an engine context of the converter's own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Converters/DBConverterBase.h"

class CDBTempPathAssetIDTable;
class CDBCategoryInterface;

class CDB5XConverter : public CDBConverterBase {
public:
    static constexpr int kKind = 2;
    // The string of the progress text after the image database; the converter id of the root
    // category that the conversion made for the 5.x categories.
    enum : unsigned { IDS_CONVERTING_EXTENSIONS = 22623 };
    enum : int { kCategoryRoot = 17 };
    // A category path is at most this many components of this many digits.
    static constexpr int kMaxComponents = 23, kComponentDigits = 9;
    static constexpr int32_t kProgressAfterImageDB = 50;

    // `sourcePath` is the folder of the extension tables.
    CDB5XConverter(CDBConnectionCore* target, const std::string& imageDBPath, const std::string& sourcePath,
                   CDBConverterIDs* ids, std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                   const std::string& codePage = CLegacyText::kDefaultCodePage);
    ~CDB5XConverter() override;

    int Convert() override { return Run(); }
    int Run();
    // 1019 without the extension folder, 1015 for the first table that does not open.
    int OpenSource() override;
    int CloseSource() override;

    // 1017 when CATPATH.DB2 holds no live record.
    int ConvertCategories();
    // The category of the path below `topParent` or the category of the path without its last
    // component; 1015 for a path of no component, more than 23, or whose parent was not added.
    int AddCategoryFromPath(const std::string& number, int64_t topParent, const std::string& path);
    // 1015 when CATID.DB1 does not have the number.
    int GetCategoryName(int32_t number, std::wstring* name);
    int ConvertFileLinks();
    // The first live DSFLD "1" row of the file number dates the asset; 1013 and nothing done
    // when there is none.
    int SetAssetDateFromTimeline(int64_t assetId, const std::string& fileNumber);

    // The files passed over because their records do not read (a file number that is not
    // decimal digits among them).
    int SkippedFiles() const { return m_skippedFiles; }
    int32_t ProgressPosition() const { return m_progress; }

private:
    struct Table {
        DATA4* data = nullptr;
        const char* fileName;
    };
    void Post(int code, int32_t percent);
    CDBCategoryInterface* Category();

    std::string m_imageDBPath;
    int32_t m_progress = kProgressAfterImageDB;
    std::unique_ptr<CDBTempPathAssetIDTable> m_pathTable;
    CODE4* m_private = nullptr;
    Table m_paths{nullptr, "PATHID.DBP"}, m_files{nullptr, "FILEID.DBD"}, m_categoryNames{nullptr, "CATID.DB1"},
        m_categoryPaths{nullptr, "CATPATH.DB2"}, m_categoryFiles{nullptr, "CATFILE.DB3"},
        m_timeline{nullptr, "TIMELINE.DBT"};
    FIELD4 *m_pathName = nullptr, *m_pathId = nullptr;
    FIELD4 *m_filePath = nullptr, *m_fileName = nullptr, *m_fileId = nullptr;
    FIELD4 *m_categoryName = nullptr, *m_categoryId = nullptr;
    FIELD4 *m_categoryComponents = nullptr, *m_categoryPathId = nullptr;
    FIELD4 *m_fileCategory = nullptr, *m_fileCategoryFile = nullptr;
    FIELD4 *m_date = nullptr, *m_dateFlag = nullptr, *m_dateFile = nullptr;
    std::map<std::string, int64_t> m_categoryPathMap;
    std::map<int32_t, int64_t> m_categoryNumberMap;
    // The old indexes are not used: each look-up table is read once in record order.
    std::unordered_map<int32_t, std::wstring> m_names;
    bool m_namesRead = false;
    std::unordered_map<std::string, long> m_timelineRows;
    bool m_timelineRead = false;
    int m_skippedFiles = 0;
    CDBCategoryInterface* m_category = nullptr;
};
