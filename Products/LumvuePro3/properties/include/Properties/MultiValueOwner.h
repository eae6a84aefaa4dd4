// The values of one multi-valued catalog field (keywords and the IPTC lists): a cache of its
// lookup list's items in name order without case, the parser of typed value lists, and the
// writer of an assigned list to a selection. Every call that takes a data manager does nothing
// (0 or false) without one. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataValue.h"

class CDataManager;

struct AssignedMultiValue {
    int64_t itemID = 0;
    int32_t count = 0;    // selected items holding it, kept by the value picker
    int32_t partial = 0;  // 1: stays on exactly the items that hold it already
    bool operator==(const AssignedMultiValue&) const = default;
};
using AssignedMultiValues = std::vector<AssignedMultiValue>;

// The frame's folder watchers, quiet while the items' files are rewritten.
class IFolderWatchControl {
public:
    virtual ~IFolderWatchControl() = default;
    virtual void SuspendFolderWatch() = 0;
    virtual void ResumeFolderWatch() = 0;
};

// What a write to a selection did: failures are counted, the others still written, so the
// caller shows one message for all of them.
struct MultiValueWriteResult {
    int32_t written = 0;
    int32_t failed = 0;
    int32_t firstFailed = -1;  // index in the selection
};

class CMultiValueOwner {
public:
    static constexpr std::wstring_view kSeparators = L",;";

    explicit CMultiValueOwner(int32_t fieldIndex) : m_fieldIndex(fieldIndex) {}
    virtual ~CMultiValueOwner() = default;

    int32_t GetFieldIndex() const { return m_fieldIndex; }
    uint32_t GetCount() const { return uint32_t(m_items.size()); }
    // The index stays below the count.
    const std::wstring& GetItemName(uint32_t index) const { return m_items[index].Value; }
    int64_t GetItemID(uint32_t index) const { return m_items[index].ID; }

    void Reload(CDataManager* manager);
    // The new item's ID; 0 when the catalog refuses the name.
    int64_t AddItem(const std::wstring& name, CDataManager* manager);
    bool DeleteItem(int64_t itemID, CDataManager* manager);
    bool RenameItem(int64_t itemID, const std::wstring& name, CDataManager* manager);

    // Appends the text's values: runs between separators, trimmed of spaces, empty ones skipped,
    // each item once; names the cache lacks (exact, with case) are added to the catalog. A name
    // in `partialNames` is marked partial. An empty separator string makes the text one name.
    void ParseValues(const std::wstring& text, const std::vector<std::wstring>* partialNames,
                     AssignedMultiValues& values, CDataManager* manager,
                     std::wstring_view separators = kSeparators);
    // One record per value, in order; an ID the cache lacks leaves an empty record.
    void BuildRecords(const AssignedMultiValues& values, MetadataValueArray& records) const;
    // As BuildRecords; with `singleOnly` and not exactly one item, nothing is built and the
    // selection's count comes back (else 0).
    int32_t BuildRecordsForSelection(const CDirRefTable& selection, bool singleOnly, const AssignedMultiValues& values,
                                     MetadataValueArray& records) const;
    // Writes the list to every item. With `hasPartial` and several items, a partial value stays
    // only on the items that hold it; with one item every value is written. With `keepUnknown`
    // the values an item holds that the cache lacks stay on it, after the written ones.
    MultiValueWriteResult WriteValues(bool hasPartial, const CDirRefTable& selection, const AssignedMultiValues& values,
                                      CDataManager* manager, IFolderWatchControl* watch = nullptr,
                                      bool keepUnknown = false);

    // No catalogued asset holds the item in the field (ID 0 always unused).
    static bool IsValueUnusedInField(CDataManager* manager, int32_t fieldIndex, int64_t itemID);
    virtual bool IsValueUnused(CDataManager* manager, int64_t itemID);

private:
    const CDBLookupListItemRec* FindCached(int64_t itemID) const;

    std::vector<CDBLookupListItemRec> m_items;
    const int32_t m_fieldIndex;
};
