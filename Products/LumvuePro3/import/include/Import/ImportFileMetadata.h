// The metadata the user enters for one file of an import before the file is in the catalog: the
// values of its fields and the categories to assign. The file-list model makes one record per
// listed file, the offline property pane edits them, and the importer applies a record to the
// file item of the copy: ApplyValues writes what lives in the file, ApplyCategories the catalog
// fields (17 to 38) and the categories.
//
// Threads: records are edited on the user-interface thread and applied on the import worker once
// the dialog has stopped editing, so a record takes no lock; the file item, its asset and the
// catalog objects lock themselves.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataValue.h"
#include "Foundation/Table.h"

class CImportSession;

// What applying a record asks of one imported file item and its catalog. ApplyValues and
// ApplyCategories go to the data layer's file item (CImportItemTarget); the tests record the calls.
class IImportItemTarget {
public:
    virtual ~IImportItemTarget() = default;
    // Makes sure of the item's file type, which decides what its file can hold.
    virtual void LoadFileType() = 0;
    // The item's current value of the field; false without one.
    virtual bool GetValue(int32_t fieldId, MetadataValue& value) = 0;
    // Keeps the value for the item's next write, writing nothing yet.
    virtual void SetValue(int32_t fieldId, const MetadataValue& value) = 0;
    // Writes the kept values of the fields into the file, then the item's catalog record.
    virtual void WriteFields(std::span<const int32_t> fieldIds) = 0;
    // The item takes no catalog changes.
    virtual bool IsCatalogLocked() = 0;
    virtual void AssignCategory(int64_t categoryId) = 0;
    // Writes the item's catalog record.
    virtual void SaveCatalogRecord() = 0;
};

class CImportFileMetadata {
public:
    // Fields 17 to 38 live in the catalog; 358 is the keyword list the keyword picker edits.
    static constexpr int32_t kFirstCatalogField = 17, kLastCatalogField = 38, kKeywordField = 358;

    explicit CImportFileMetadata(CImportSession* session);
    // An empty record, then CopyFrom(other).
    CImportFileMetadata(const CImportFileMetadata& other);
    CImportFileMetadata& operator=(const CImportFileMetadata&) = delete;
    virtual ~CImportFileMetadata() = default;

    static bool IsCatalogField(int32_t fieldId) { return fieldId >= kFirstCatalogField && fieldId <= kLastCatalogField; }

    CImportSession* GetSession() const { return m_session; }
    // The property list reads the values through it.
    const Table<MetadataValue, MetadataValue*>& GetValues() const { return m_values; }
    // The position of the first value of the field, or -1.
    int FindValue(int32_t fieldId) const;
    // Assigns the field's value, or appends a copy when the record holds none.
    void SetValue(const MetadataValue& value);
    void RemoveValue(int32_t fieldId);
    void RemoveAllValues();
    void GetCategoryIds(std::vector<int64_t>& out) const { out = m_categoryIds; }
    void SetCategoryIds(const std::vector<int64_t>& ids) { m_categoryIds = ids; }
    // Takes the other's session and categories and appends copies of its values after this
    // record's own: a field both hold then has two values, written in order, so the copied one is
    // what the file keeps (the offline pane copies its shared record into each file's so).
    void CopyFrom(const CImportFileMetadata& other);

    // Writes the values outside the catalog fields into the item's file: the keyword value first,
    // joined to the file's own keywords. An empty handle changes nothing.
    void ApplyValues(DirEntryRefCountPtr item);
    void ApplyValues(IImportItemTarget& target);
    // Sets the catalog fields, assigns the categories and writes the catalog record, unless the
    // item takes no catalog changes. An empty handle changes nothing.
    void ApplyCategories(DirEntryRefCountPtr item);
    void ApplyCategories(IImportItemTarget& target);

private:
    static void Release(MetadataValue* value) { delete value; }
    int32_t FieldOf(int index) const;
    // The file's keywords, then the record's that the file lacks (told apart by item ID), stored
    // into the record's keyword value at `index`.
    void JoinKeywords(int index, IImportItemTarget& target);

    CImportSession* m_session;
    std::vector<int64_t> m_categoryIds;
    Table<MetadataValue, MetadataValue*> m_values;
};

// The data layer's file item of an imported file as the records write into it: its asset keeps
// the values (mode 2) and writes them, and the session's catalog assigns the categories.
class CImportItemTarget : public IImportItemTarget {
public:
    CImportItemTarget(DirEntryRefCountPtr item, CImportSession* session);

    void LoadFileType() override;
    bool GetValue(int32_t fieldId, MetadataValue& value) override;
    void SetValue(int32_t fieldId, const MetadataValue& value) override;
    void WriteFields(std::span<const int32_t> fieldIds) override;
    bool IsCatalogLocked() override;
    void AssignCategory(int64_t categoryId) override;
    void SaveCatalogRecord() override;

private:
    DirEntryRefCountPtr m_item;
    CImportSession* m_session;
    // The item alone, as the category model assigns to tables; made with the first category.
    CDirRefTable m_items;
};
