// The converter of 6.x catalogs (kind 3): tables of our engine's kind in an older layout, with
// the folders and categories kept as nested sets and the asset columns numbered. The ids are
// kept; the roots of removable media are left out with everything below them, and keywords
// that differ only in their separators are merged into one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Catalog/records/IDContainers.h"
#include "Converters/DB70Converter.h"

class CDB6XConverter : public CDB70Converter {
public:
    static constexpr int kKind = 3;
    // The slots of the converter ids it reads.
    enum : int { kKeywordList = 15, kImageTypeList = 16 };
    // The old list of the image types, and the lists below it that are not carried.
    static constexpr int64_t kOldImageTypeList = 2;

    using CDB70Converter::CDB70Converter;
    ~CDB6XConverter() override;

    int Convert() override;
    int CheckVersion() override;
    int CountRecords() override;
    int ConvertCategoryRoots() override;
    int GetFolderRoots(CDBFolderRootList* out) override { return ListLocalFolderRoots(out); }
    // The Local roots, as the drive mapping asks for them.
    int GetLocalRoots(std::vector<CDBFolderRootRec*>* roots) { return GetLocalFolderRoots(roots); }

    // A keyword as the new catalog keeps it: trailing white space cut, ";", "," and " " made "_".
    static std::wstring NormaliseKeyword(std::wstring text);

    // What the run left out of the new catalog because the catalog refused it, one line each.
    const std::vector<std::wstring>& SkippedItems() const { return m_skippedItems; }
    const CDBIDSet& SkippedAssets() const { return m_skippedAssets; }

protected:
    // The asset add; a refused asset is left out with everything that refers to it.
    virtual int AddConvertedAsset(CDBAssetRec* rec);

private:
    // Opens a source table: 1024 for one that is missing as for one the engine refuses.
    int OpenTable(const char* fileName, DATA4** table);
    int ConvertFolderRoots6X();
    int ConvertFolders6X();
    int ConvertLookupListItems6X();
    int ConvertAssets6X();
    int ConvertLookupValueItems6X() { return AddLookupValues(&m_keywordMerges, &m_skippedAssets); }
    int ConvertCategories6X();
    int ConvertCategoryAssets6X() { return AddCategoryJoins(&m_skippedAssets); }
    int ConvertThumbnails6X() { return ConvertThumbnails("Thumb.dbf"); }
    // For each live row of a nested-set table, the id of the innermost row of the same group
    // that encloses it (0 for LEFT_WALK 1 or less, -1 when none does).
    int FindNestedParents(const char* fileName, const char* idColumn, const char* groupColumn,
                          std::map<int64_t, int64_t>* parents);

    CDBIDSet m_skippedRoots, m_skippedFolders, m_skippedAssets;
    std::map<std::wstring, int64_t> m_keywordTexts;
    std::map<int64_t, int64_t> m_keywordMerges;
    std::vector<std::wstring> m_skippedItems;
};
