// Metadata helpers that dialogs, batch work and file operations call on file items: text
// templates with field references written <Group:Field>, expanded for one item, and the
// catalog information that travels with a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Catalog/records/DBTime.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataValue.h"
#include "Win/WinTypes.h"

class CMetadataHandler;

// The catalog information of one file item.
struct CatalogInfoRecord {
    std::wstring caption;       // field 19
    int32_t rating = 0;         // field 21
    std::wstring notes;         // field 20
    std::wstring author;        // field 17
    CDBTimestamp databaseDate;  // field 18
    MetadataValue field22;
    std::vector<CategoryEntry> categories;
};

class CMetadataUtility {
public:
    virtual ~CMetadataUtility() = default;

    // One piece of an expanded template. `separator` may be null.
    struct TemplatePiece {
        const std::wstring& fieldName;
        const std::wstring& text;
        std::wstring& out;
        const wchar_t* separator = nullptr;
        bool withNames = false;
    };
    // With names: the field name, ":" and the separator; then the text and the separator.
    static void AppendTemplatePiece(const TemplatePiece& piece);

    // Expands `text` for `item`: literal text is copied, a reference to a field the item can
    // answer becomes its value (dates in the user's short date and time, or in the given
    // patterns with `customFormats`; a zero date adds nothing), any other reference stays as
    // written. A "<" or ">" without its partner is dropped.
    static void ExpandMetadataTemplate(CMetadataHandler& handler, const std::wstring& text, std::wstring& out,
                                       const DirEntryRefCountPtr& item, const wchar_t* separator, bool withNames,
                                       bool customFormats, const std::wstring& dateFormat,
                                       const std::wstring& timeFormat);
    // "<Group:Field>" of a group index and a field ID.
    static void FormatFieldToken(std::wstring& out, CMetadataHandler& handler, int32_t group, int32_t field);
    // The tokens of the pairs, in order, with nothing between them.
    static void FormatMetadataConditionList(std::wstring& out, CMetadataHandler& handler,
                                            const std::vector<int32_t>& groups, const std::vector<int32_t>& fields);

    // Each answers false for an empty handle and for an item excluded from the catalog.
    // The file's modification time that the item's asset keeps.
    static bool GetModifiedTime(const DirEntryRefCountPtr& item, SYSTEMTIME& time);
    static bool ReadCatalogInfo(const DirEntryRefCountPtr& item, CatalogInfoRecord& record);
    // Writes the record; the item's categories become exactly the record's.
    static bool WriteCatalogInfo(const DirEntryRefCountPtr& item, const CatalogInfoRecord& record);
    static bool ClearCatalogInfo(const DirEntryRefCountPtr& item);
    // False also when both handles name one file.
    static bool CopyCatalogInfo(const DirEntryRefCountPtr& source, const DirEntryRefCountPtr& target);
    // After a file copy: the source's catalog record is copied for the target, which is marked
    // as knowing more than its file when the information cannot travel inside the files (a
    // source under the RAW rule, or a format without own fields) and the target has a rating,
    // a database date or the tag.
    static void CopyAssetRecord(const DirEntryRefCountPtr& source, const DirEntryRefCountPtr& target);
};
