// The converter of the oldest image database (kind 1): its volumes become folder roots, its
// folders folders, its items assets with their texts, dates, file types, image types and
// keywords. It serves the whole conversion, the listing of the local volumes for the drive
// mapping, the conversion of one catalogued disc and the run embedded in the 5.x converter.
// The image database is only read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Converters/DBConverterBase.h"
#include "Converters/ImageDB.h"

class CDBAssetInterface;
class CDBFieldSetInterface;
class CDBFileTypeInterface;
class CDBFolderInterface;
class CDBLookupListInterface;
class CDBFolderRootRec;
class CDBTempPathAssetIDTable;

class CDB4XConverter : public CDBConverterBase {
public:
    static constexpr int kKind = 1;
    // The slots of the converter ids it reads.
    enum : int { kKeywordField = 12, kKeywordList = 15, kImageTypeList = 16, kFieldSetA = 18, kFieldSetB = 19 };
    static constexpr int64_t kFolderFileType = 1, kNoExtensionFileType = 2;
    // A tree deeper than this is damaged (the old program's paths held 260 characters).
    static constexpr int kMaxDepth = 256;

    CDB4XConverter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids, int embedded,
                   std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                   const std::string& codePage = CLegacyText::kDefaultCodePage);
    // The embedded form of the 5.x converter, which records every file's path.
    CDB4XConverter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids, int embedded,
                   CDBTempPathAssetIDTable* pathTable, std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                   const std::string& codePage = CLegacyText::kDefaultCodePage);
    ~CDB4XConverter() override;

    int Convert() override { return Run(); }
    int GetFolderRoots(CDBFolderRootList* out) override;
    int ConvertNorrith(const std::wstring& discName, const std::wstring& volume,
                       const std::map<std::wstring, int64_t>* folderMap) override;
    // 1013, 1019 for a file that is missing or unreadable, 1024 for one that is no image
    // database of our layout.
    int OpenSource() override;
    int CloseSource() override;

    int Run();
    // A new record per local volume; the caller owns them.
    int GetLocalRoots(std::vector<CDBFolderRootRec*>* roots);
    // The disc whose volume id is the first seven characters of its name + " 0000-0000";
    // pathMap receives every converted file's full path with its asset id.
    int ConvertDisc(const std::wstring& discID, const std::wstring& discName, std::map<std::wstring, int64_t>* pathMap);

    ImageDB::ImageDBEngine& Engine() { return m_engine; }

private:
    int CheckServices();
    void Post(int code);
    void Advance();
    int32_t Percent() const;
    void Count(ImageDB::BlockIndexRecord* record, int depth);
    int InitFieldMaps();
    int ConvertGroup(int32_t kind);
    int AddVolumeRoot(const ImageDB::BlockIndexRecord& volume, int64_t* rootId, int64_t* topFolder, std::wstring* path);
    int ConvertTree(ImageDB::BlockIndexRecord* folder, int64_t rootId, int64_t parentId,
                    const std::wstring& parentPath, int depth);
    int AddFolder(const ImageDB::BlockIndexRecord& folder, int64_t rootId, int64_t parentId, int64_t* folderId);
    int AddFolderAsset(int64_t parentId, const std::wstring& name, const ImageDB::IDBItem* entry);
    int ConvertItems(const ImageDB::BlockIndexRecord& record, int64_t folderId, const std::wstring& folderPath,
                     int64_t rootId);
    int ConvertItem(const ImageDB::IDBItem& item, int64_t folderId, const std::wstring& folderPath, int64_t rootId);
    int64_t FileTypeOf(const std::wstring& extension);
    int64_t ImageTypeOf(uint32_t key);
    int SetKeywords(CDBFieldValueRecMap* fields, const std::wstring& text);
    std::wstring Wide(std::string_view bytes) { return Text().ToWide(bytes); }
    int64_t ID(int slot) const;

    ImageDB::ImageDBEngine m_engine;
    int m_embedded;
    CDBTempPathAssetIDTable* m_pathTable = nullptr;
    bool m_discMode = false;
    std::map<std::wstring, int64_t>* m_pathMap = nullptr;
    // The keyword field's values, lent to each asset added.
    std::unique_ptr<CDBFieldValueRecMap> m_itemFields, m_folderFields;
    std::unordered_map<std::wstring, int64_t> m_fileTypeCache;
    std::unordered_map<uint32_t, int64_t> m_imageTypeCache;
    std::unordered_set<int32_t> m_visited;  // item-list blobs counted or converted in this pass
    uint32_t m_total = 0, m_done = 0;
    int32_t m_lastPercent = -1;
    std::vector<std::wstring> m_ownListFiles;  // when the caller gave none
    CDBAssetInterface* m_asset = nullptr;
    CDBFolderInterface* m_folder = nullptr;
    CDBFileTypeInterface* m_fileType = nullptr;
    CDBFieldSetInterface* m_fieldSet = nullptr;
    CDBLookupListInterface* m_lookupList = nullptr;
};
