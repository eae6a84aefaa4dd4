/*
 * Keeps the items of one group in m_items and ranks the group against others through Compare, by
 * tier first and then by key or label.
 */
#include "Data/Group.h"

#include "Win/CaseFold.h"

void CGroup::AddItems(const CDirRefTable& items) {
    m_items.Reserve(m_items.GetCount() + items.GetCount());
    for (int i = 0; i < items.GetCount(); ++i) AddItem(items.GetAt(i));
}

void CGroup::CopyItemsTo(CDirRefTable& table) const {
    for (int i = 0; i < m_items.GetCount(); ++i) table.Add(m_items.GetAt(i));
}

void CGroup::SetItem(int32_t index, const DirEntryRefCountPtr& item) {
    if (index < 0 || index >= m_items.GetCount()) return;
    m_items.RemoveAt(index);
    m_items.InsertAt(index, item);
}

void CGroup::InsertItem(int32_t index, const DirEntryRefCountPtr& item) {
    // An index equal to the count is allowed here and appends, while SetItem refuses it because
    // there is no item to replace.
    if (index < 0 || index > m_items.GetCount() || !item) return;
    m_items.InsertAt(index, item);
}

int32_t CGroup::CountItems(bool includeFolders) const {
    if (includeFolders) return m_items.GetCount();
    int32_t count = 0;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = m_items.GetAt(i);
        if (item && !item->IsFolder(false, false)) ++count;
    }
    return count;
}

int CGroup::Compare(const CGroup& other) const {
    // Tiers ignore m_descending: tier 0 stands before tier 1 in both directions.
    if (m_tier != other.m_tier) return m_tier < other.m_tier ? -1 : 1;
    int order;
    if (IsKeyedField(m_fieldID)) {
        order = m_key < other.m_key ? -1 : m_key > other.m_key ? 1 : 0;
    } else if (m_fieldID == kCaseField) {
        order = m_label.compare(other.m_label);
    } else {
        order = win::FoldCase(m_label).compare(win::FoldCase(other.m_label));
    }
    // Reduced to -1, 0 or 1 before the sign flips, because compare may return any int and negating
    // the smallest one overflows.
    order = order < 0 ? -1 : order > 0 ? 1 : 0;
    return m_descending ? -order : order;
}
