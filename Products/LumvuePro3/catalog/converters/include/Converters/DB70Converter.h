// The converter of 7.0 catalogs, the root of the chain of the later generations' converters.
// It reads the old catalog's tables one after the other and adds every live record to the
// new, empty catalog through the catalog's services, keeping the records' ids.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Catalog/records/RecordTypes.h"
#include "Converters/DBConverterBase.h"

class CDBCategoryInterface;
class CDBFolderInterface;
class CDBLookupListInterface;
class CDBAssetInterface;
class CDBFileTypeInterface;
class CDBQueryInterface;
class CDBThumbnailInterface;
class CDBFieldSetInterface;
class CDBAssetRec;
class CDBIDSet;
class CDBFolderRootRec;
class CDBInterfaceBase;
class CDBTableBase;

// The numbering of one target table off while a step fills it with the old ids, and on
// again however the step ends.
class CSuppliedIDs {
public:
    CSuppliedIDs(CDBInterfaceBase* service, int tableKind);
    explicit CSuppliedIDs(CDBTableBase* table);
    ~CSuppliedIDs();
    CSuppliedIDs(const CSuppliedIDs&) = delete;
    CSuppliedIDs& operator=(const CSuppliedIDs&) = delete;

private:
    CDBInterfaceBase* m_service = nullptr;
    int m_kind = -1;
    CDBTableBase* m_table = nullptr;
};

class CDB70Converter : public CDBConverterBase {
public:
    // The catalog kind of 7.0 catalogs in the conversion request.
    static constexpr int kKind = 4;
    // Strings: the start report, the keyword field's name, the category root not carried.
    enum : unsigned { IDS_CONVERTING = 22624, IDS_KEYWORDS_FIELD = 22654, IDS_SKIPPED_ROOT_PREFIX = 22956 };
    // The old field of the keywords, and of the image type.
    static constexpr int64_t kOldKeywordsField = 20, kOldImageTypeField = 14;
    static constexpr int32_t kCategoryIconOffset = 16871;

    CDB70Converter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                   std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                   const std::string& codePage = CLegacyText::kDefaultCodePage);
    ~CDB70Converter() override;

    int Convert() override;
    // The old catalog's Local roots.
    int GetFolderRoots(CDBFolderRootList* out) override;
    // The old catalog's roots whose ROOT_TYPE is "Local" in any letter case, blanks around it
    // cut; the records are the caller's. 1017 without FolderRoot.dbf.
    virtual int GetLocalFolderRoots(std::vector<CDBFolderRootRec*>* out);
    int OpenSource() override { return CDBS_SUCCESS; }
    int CloseSource() override { return CDBS_SUCCESS; }
    virtual int CheckVersion();
    virtual int CountRecords();
    virtual int ConvertCategoryRoots();

    // Adds the units; posts the percentage when it changed. Running reports stop at 99: the
    // final post alone carries 100.
    void ReportProgress(uint64_t units);
    int CountTable(const char* fileName);
    int IsAssetCategorized(const CDBAssetRec& asset);
    // 1 when the asset holds what only the catalog knows, else 255.
    uint8_t HasCatalogOnlyInfo(const CDBAssetRec& asset);
    // Field 20 becomes the new catalog's keyword field (by the name of string 22654); the
    // item stays. Another field stays as it is.
    int MapLookupValueField(int64_t oldFieldId, int64_t* newFieldId, int64_t oldItemId, int64_t* newItemId);

    uint64_t ProgressTotal() const { return m_progressTotal; }
    const std::vector<int64_t>& NorrithRootIDs() const { return m_norrithRoots; }

protected:
    // The columns every generation's Asset table has, bound and read alike.
    struct AssetColumns {
        FIELD4 *name, *folder, *fileType, *id, *crc, *sortOrder, *width, *height, *bpp, *pages, *rating, *size;
        FIELD4 *created, *accessed, *catalogDate, *exifDate, *modified, *readOnly, *hidden, *caption, *notes, *author;
        // 1015 when one is missing or of another type (a catalog without SIZE among them).
        int Bind(DATA4* table);
        // False for a record whose numbers do not read; a blank FTMODIFIED becomes `now`.
        bool Read(CDBConverterBase& converter, CDBAssetRec* rec, const CDBTimestamp& now) const;
    };
    // The states an older Asset table does not hold: unset, and "no" for the tagged,
    // develop-settings-used and rotated-thumbnail flags.
    static void SetStatesNotStored(CDBAssetRec* rec);
    // A tri-state read (1, 255, 0) as the record's value.
    static DBTriState TriState(uint8_t value);
    // 1046 when the target lacks one of the services the steps use.
    int CheckServices();
    // The start report (string 22624, 0 %) and the final post (513 or the failure, 100 %).
    void PostStart();
    void PostFinal(int result);
    // Config.dbf's MAJOR_VER and MINOR_VER against the version the converter takes.
    int CheckConfigVersion(int32_t major, int32_t minor);
    // The start report, the services, `steps` in order while each answers 1013, and on success
    // `last` (whose result does not decide the run); the final post is the caller's.
    template <class Converter, size_t N, class Last>
    int RunStepTable(int (Converter::*const (&steps)[N])(), Last last) {
        PostStart();
        int result = CheckServices();
        for (auto step : steps) {
            if (result != CDBS_SUCCESS) break;
            result = (static_cast<Converter*>(this)->*step)();
        }
        if (result == CDBS_SUCCESS) last();
        return result;
    }
    // Walks a source table in record order with one progress unit per record; `visit` sees
    // the live records (its nonzero answer other than 1013 ends the walk with it).
    template <class Visit>
    int WalkSource(const char* fileName, std::initializer_list<SourceColumn> columns, Visit visit);

    // The image type of each asset: the item of its first live value row of field 14.
    int ReadImageTypes(std::unordered_map<int64_t, int64_t>* out);

    int ConvertFolderRoots();
    int ConvertFolders();
    int ConvertFileTypes();
    int ConvertAssetTypes();
    int ConvertLookupListItems();
    int ConvertAssets();
    int ConvertFieldSetFileTypes();
    int ConvertAssetTypeFileTypes();
    int ConvertLookupValueItems();
    int ConvertCategories();
    int ConvertCategoryAssets();
    // The value rows and the category joins, without those of the skipped assets (none when
    // null) and with the keyword items that were merged into another (none when null).
    int AddLookupValues(const std::map<int64_t, int64_t>* merged, const CDBIDSet* skippedAssets);
    int AddCategoryJoins(const CDBIDSet* skippedAssets);
    int ConvertSyncDevices();
    int ConvertSyncDeviceAssets();
    // The catalogued discs' assets' thumbnails from the table of that name, for definitions 1 and 2.
    int ConvertThumbnails(const char* fileName = "Thumb1.dbf");
    // GetLocalFolderRoots into the list, keyed by id.
    int ListLocalFolderRoots(CDBFolderRootList* out);

    CDBCategoryInterface* Category();
    CDBFolderInterface* Folder();
    CDBLookupListInterface* LookupList();
    CDBAssetInterface* Asset();
    CDBFileTypeInterface* FileType();
    CDBQueryInterface* Query();
    CDBThumbnailInterface* Thumbnail();
    CDBFieldSetInterface* FieldSet();

    CDBCategoryInterface* m_category = nullptr;
    CDBFolderInterface* m_folder = nullptr;
    CDBLookupListInterface* m_lookupList = nullptr;
    CDBAssetInterface* m_asset = nullptr;
    CDBFileTypeInterface* m_fileType = nullptr;
    CDBQueryInterface* m_query = nullptr;
    CDBThumbnailInterface* m_thumbnail = nullptr;
    CDBFieldSetInterface* m_fieldSet = nullptr;
    int64_t m_skippedCategoryRoot = 0;
    uint64_t m_progressTotal = 0;
    uint64_t m_progressDone = 0;
    uint64_t m_thumbnailRows = 0;
    int32_t m_lastPercent = 0;
    std::vector<int64_t> m_norrithRoots;
};
