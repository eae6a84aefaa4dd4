// One group of a grouped file list: a heading, the items that fall into it, and what places
// it among the other groups (its tier, a 64-bit key for the numeric fields, the direction).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "Data/DirRefTable.h"

class CGroup {
public:
    // Fields whose groups are ordered by key, and the one compared with case.
    static bool IsKeyedField(int32_t field) { return field == 8 || field == 46 || field == 76; }
    static constexpr int32_t kCaseField = 22;

    CGroup() = default;
    CGroup(std::wstring label, int32_t fieldID, int32_t tier, bool descending, uint64_t key)
        : m_label(std::move(label)), m_tier(tier), m_key(key), m_descending(descending), m_fieldID(fieldID) {}
    CGroup(const CGroup& other) = default;
    CGroup& operator=(const CGroup& other) = default;
    void Assign(const CGroup& other) { *this = other; }
    virtual ~CGroup() = default;

    const std::wstring& GetLabel() const { return m_label; }
    void SetLabel(std::wstring label) { m_label = std::move(label); }
    int32_t GetOrderClass() const { return m_tier; }
    void SetOrderClass(int32_t tier) { m_tier = tier; }
    uint64_t GetKey() const { return m_key; }
    void SetKey(uint64_t key) { m_key = key; }
    bool IsDescending() const { return m_descending; }
    void SetDescending(bool descending) { m_descending = descending; }
    int32_t GetFieldID() const { return m_fieldID; }
    void SetFieldID(int32_t field) { m_fieldID = field; }

    // An empty handle is not added. A group can take a whole listing, so it doubles its room
    // when full rather than growing by the table's fixed step: filling it stays linear.
    void AddItem(const DirEntryRefCountPtr& item) {
        if (!item) return;
        if (m_items.GetCount() == m_items.GetCapacity()) m_items.Reserve(2 * std::max(m_items.GetCapacity(), 32));
        m_items.Add(item);
    }
    void AddItems(const CDirRefTable& items);
    void CopyItemsTo(CDirRefTable& table) const;
    DirEntryRefCountPtr GetItem(int32_t index) const { return m_items.GetAt(index); }
    void SetItem(int32_t index, const DirEntryRefCountPtr& item);
    void InsertItem(int32_t index, const DirEntryRefCountPtr& item);
    void RemoveItem(int32_t index) { m_items.RemoveAt(index); }
    int32_t GetItemCount() const { return m_items.GetCount(); }
    CDirRefTable& Items() { return m_items; }
    const CDirRefTable& Items() const { return m_items; }
    // With `includeFolders` clear, folders are not counted.
    int32_t CountItems(bool includeFolders) const;

    // -1 when this group comes before `other`, 0 when they are the same group, 1 after. The
    // direction is this group's.
    int Compare(const CGroup& other) const;
    bool Equals(const CGroup& other) const { return Compare(other) == 0; }
    bool Less(const CGroup& other) const { return Compare(other) < 0; }

private:
    std::wstring m_label;
    CDirRefTable m_items;
    int32_t m_tier = 2;
    uint64_t m_key = 0;
    bool m_descending = false;
    int32_t m_fieldID = -1;
};
