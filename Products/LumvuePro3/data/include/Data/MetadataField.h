// The definition of one metadata field: its number, value kind, presentation, catalog
// binding and, for list fields, its lookup list. Holds no value of any file.
#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Catalog/records/EntityRecords.h"

class MetadataField {
public:
    enum Kind : int32_t {
        kInteger = 0, kHeapValue = 1, kDouble = 2, kYesNo = 3, kDateTime = 4, kText = 5, kText2 = 6,
        kClosedList = 8, kOpenList = 9, kRational = 10, kOpenList2 = 11,
    };
    enum EditorKind : int32_t { kEditText = 0, kEditDate = 1, kEditChoice = 2, kEditMultiLine = 3 };
    static constexpr int32_t kTextMaxLength = 80;

    MetadataField(int32_t id, uint32_t presentationFlags, int32_t displayOrder, int32_t editorKind,
                  bool readOnly, bool rightAligned, int32_t nameID, bool showWhenEmpty,
                  uint64_t readMask, int32_t tagNumber);
    MetadataField(const MetadataField& other);
    MetadataField& operator=(const MetadataField&) = delete;

    int32_t GetID() const { return m_id; }
    int32_t GetKind() const { return m_kind; }
    // Kind 4 also makes the editor a date editor; kinds 5 and 6 limit text to 80 characters.
    void SetKind(int32_t kind);
    int64_t GetDBID() const { return m_dbID; }
    void SetDBID(int64_t id) { m_dbID = id; }
    int64_t GetLinkedDBID() const { return m_linkedDBID; }
    // Stores the ID; a list kind (set before) gets a new empty lookup list.
    void SetLinkedDBID(int64_t id);

    uint32_t GetPresentationFlags() const { return m_presentationFlags; }
    int32_t GetDisplayOrder() const { return m_displayOrder; }
    int32_t GetMaxLength() const { return m_maxLength; }
    bool IsRightAligned() const { return m_rightAligned; }
    bool ShowsWhenEmpty() const { return m_showWhenEmpty; }
    uint64_t GetReadMask() const { return m_readMask; }
    int32_t GetTagNumber() const { return m_tagNumber; }
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int32_t GetEditorKind() const { return m_editorKind; }
    void SetEditorKind(int32_t kind) { m_editorKind = kind; }
    // The display name's string id; the host loads the text in its language.
    int32_t GetNameID() const { return m_nameID; }
    // The display name in the current language.
    std::wstring GetName() const;
    bool IsDateField() const { return m_id == 10 || m_id == 11 || m_id == 18 || m_id == 76; }
    bool HasLookupList() const;
    bool IsListKind() const { return m_kind == kClosedList || m_kind == kOpenList || m_kind == kOpenList2; }

    // Open list kinds only, and only an item with a non-zero ID not yet in the list.
    bool AddLookupItem(const CDBLookupListItemRec& item);
    // Fills the lookup list (any list kind) with the catalog's items, in their order; false
    // without a list. Items without ID or repeating one are left out.
    bool FillLookupList(const std::vector<CDBLookupListItemRec>& items);
    void ClearLookupList();
    // Keep the cached list in step with a catalog rename or delete; false when the ID is not cached.
    bool RenameLookupItem(int64_t id, const std::wstring& name);
    bool RemoveLookupItem(int64_t id);
    // The first item in list order whose key (UTF-8) or value equals `text`, exactly.
    bool FindLookupItemByName(const std::wstring& text, CDBLookupListItemRec* out) const;
    bool FindLookupItemByWideName(const std::wstring& text, CDBLookupListItemRec* out) const;
    bool FindLookupItemByID(int64_t id, CDBLookupListItemRec* out) const;
    // A copy of the lookup list, in list order (empty without one).
    std::vector<CDBLookupListItemRec> GetLookupItems() const;
    // The item whose wide name is `text`; when there is none, `add` makes it (filling its ID)
    // and the list keeps it. One lock covers both, so two threads never add one name twice.
    template <class Add>
    bool FindOrAddLookupItem(const std::wstring& text, Add add, CDBLookupListItemRec* out);

    bool operator==(const MetadataField& other) const { return m_id == other.m_id; }

private:
    bool FindItemLocked(const std::wstring& text, CDBLookupListItemRec* out) const;
    bool AddItemLocked(const CDBLookupListItemRec& item);

public:

private:
    template <class Match>
    bool FindItem(Match match, CDBLookupListItemRec* out) const;

    int32_t m_kind = kText;
    const int32_t m_id;
    const uint32_t m_presentationFlags;
    const int32_t m_displayOrder;
    int64_t m_dbID = 0;
    bool m_readOnly;
    int32_t m_maxLength = 0;
    int64_t m_linkedDBID = 0;
    int32_t m_editorKind;
    const bool m_rightAligned;
    const int32_t m_nameID;
    const bool m_showWhenEmpty;
    const uint64_t m_readMask;
    const int32_t m_tagNumber;

    // Searches take a local index under the shared lock; additions take it exclusively.
    mutable std::shared_mutex m_listLock;
    bool m_hasList = false;
    std::vector<CDBLookupListItemRec> m_list;  // in list order
};

template <class Add>
bool MetadataField::FindOrAddLookupItem(const std::wstring& text, Add add, CDBLookupListItemRec* out) {
    std::unique_lock lock(m_listLock);
    if (FindItemLocked(text, out)) return true;
    CDBLookupListItemRec item;
    if (!add(item) || !AddItemLocked(item)) return false;
    if (out) *out = item;
    return true;
}
