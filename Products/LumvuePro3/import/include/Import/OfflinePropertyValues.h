// The values of the offline property list without its window: the rows of the import dialog's
// metadata tab, the tagged row and the one-line keyword rows, and the values of the files about
// to be imported (their CImportFileMetadata records, never catalog items) as the rows show and
// edit them. A field whose value differs between the records is mixed: its row shows no value,
// and a preset does not take it. A commit writes one value into every record, in order.
// User-interface thread only; the records belong to the import.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Data/MetadataValue.h"
#include "Properties/PropertyEditing.h"
#include "Properties/PropertyListItem.h"

class CDataManager;
class CImportFileMetadata;
class CMetadataHandler;
class ImportOrganizePreset;

// The tagged flag (field 24), toggled by a click: its value text is the tagged or untagged text.
class COfflinePropertyTaggedListItem : public CPropertyListItem {
public:
    static constexpr int32_t kField = 24;
    // Texts of the two states; the icons beside them.
    static constexpr int32_t kTaggedString = 1222, kUntaggedString = 1223;
    static constexpr int32_t kTaggedIcon = 10658, kUntaggedIcon = 10657;

    COfflinePropertyTaggedListItem(CPropertyListItem* header, int groupID, std::wstring label, std::wstring value,
                                   bool editable);
    PropertyEditKind GetEditKind() const override { return kEditCheckBox; }
    virtual bool IsTagged() const { return m_value == m_taggedText; }
    // Only the flag's low byte counts.
    virtual void SetTagged(int flag) { m_value = (flag & 0xFF) ? m_taggedText : m_untaggedText; }

private:
    std::wstring m_taggedText, m_untaggedText;
};

// A keyword list shown on as many lines as it is given (the metadata tab gives one).
class COfflinePropertyListItemMultiline : public CPropertyListItemMultiline {
public:
    using CPropertyListItemMultiline::CPropertyListItemMultiline;
    int GetLineCount() const override { return m_lines; }
    virtual void SetLineCount(int lines) { m_lines = lines; }

private:
    int m_lines = 3;
};

// The metadata tab's fields that get a "..." button, in button order.
inline constexpr int32_t kOfflineKeywordFields[] = {22, 358};
// Group IDs of the metadata tab's headers: catalog, EXIF and IPTC.
inline constexpr int kOfflineCatalogGroup = 2, kOfflineExifGroup = 4, kOfflineIptcGroup = 21;

// Appends the metadata tab's headers and rows, in the tab's order. Labels come from the language
// resources, else from `handler`'s field names (null: the field number).
void AddOfflineMetadataItems(CPropertyItemArray& items, const CMetadataHandler* handler);

// What a commit did.
enum class OfflineCommit {
    kWritten,        // every record holds the value now, or none holds the field
    kNothing,        // nothing was written (no field definition, no lookup entries, no tagged row)
    kInvalidNumber,  // the text is no whole number of the integer field: nothing was written
};

class COfflinePropertyValues {
public:
    explicit COfflinePropertyValues(CPropertyItemArray& items) : m_items(items) {}

    // Copies the array (the records stay the import's) and reloads.
    void SetFiles(const std::vector<CImportFileMetadata*>& files);
    const std::vector<CImportFileMetadata*>& GetFiles() const { return m_files; }
    // Fills every row from the records: a field that every record holds with equal values shows
    // it; any other field a record holds is mixed and its row stays empty.
    void Reload();
    const std::set<int32_t>& GetMixedFields() const { return m_mixed; }
    bool IsMixed(int32_t field) const { return m_mixed.count(field) != 0; }

    // Writes an editor's content for `row` into every record. A blank text, a lookup row's last
    // entry and a list of no names remove the field from every record; an integer always stands.
    // The tagged row flips its flag. List names the catalog lacks are added to its lookup list.
    // The field is no longer mixed unless nothing was written.
    OfflineCommit Commit(CPropertyListItem& row, const EditContent& content, CDataManager* manager);

    // Adds the first record's values that are not mixed: integers and list items' IDs (their low
    // 32 bits, the preset's stored format) as numbers, every other value as its text.
    void SaveToPreset(ImportOrganizePreset& preset) const;
    // Replaces every record's values by the preset's, rebuilt by each field's kind, then reloads.
    // A list field takes the catalog's entries whose ID is a stored number (high half 0); a list
    // that matches none sets nothing. The categories entry is left to the category tree.
    void ApplyPreset(const ImportOrganizePreset& preset, CDataManager* manager);

    // The field's catalog lookup entries, asked of the catalog now; empty without a linked list.
    static std::vector<CDBLookupListItemRec> FetchLookupItems(CDataManager* manager, int32_t field);

private:
    void WriteToRecords(int32_t field, const MetadataValue* value);

    CPropertyItemArray& m_items;
    std::vector<CImportFileMetadata*> m_files;
    std::set<int32_t> m_mixed;
};
