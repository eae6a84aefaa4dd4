#include "Properties/MultiValueAssignment.h"

#include <algorithm>
#include <unordered_map>

#include "PropsItemAccess.h"

std::wstring TrimSpaces(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

namespace {

void SortRows(std::vector<int32_t>& rows, size_t size) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int32_t r) { return r < 0 || size_t(r) >= size; }),
               rows.end());
}

}  // namespace

// ---- MultiValueAssignment ----

void MultiValueAssignment::Fill(const CDirRefTable& items, int32_t fieldIndex, const CMultiValueOwner& owner) {
    m_items = items;
    m_readable = CDirRefTable();
    m_unread.assign(size_t(items.GetCount()), false);
    m_available.clear();
    m_assigned.clear();
    m_somePartial = false;

    // Counts per value in the order of first appearance.
    AssignedMultiValues counted;
    std::unordered_map<int64_t, size_t> index;
    bool anyRead = false;
    for (int32_t i = 0; i < int32_t(items.GetCount()); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        MetadataValue value;
        MetadataValueArray list;
        // The data layer answers no value and a failed read alike, and an item without values
        // must stay writable; what is there but does not read as a list is unread, and writing
        // the item would replace it.
        const bool read = props::ReadField(item, fieldIndex, value, 1);
        if (item.IsNull() || (read && value.HasValue() && !value.GetList(list))) {
            m_unread[size_t(i)] = true;
            continue;
        }
        m_readable.Add(item);
        if (!read) continue;
        anyRead = true;
        for (const CDBLookupListItemRec& record : list) {
            const auto [it, added] = index.try_emplace(record.ID, counted.size());
            if (added) counted.push_back({record.ID, 0, 0});
            ++counted[it->second].count;
        }
    }
    const int32_t readable = int32_t(m_readable.GetCount());
    for (AssignedMultiValue& value : counted)
        if (value.count != readable) value.partial = 1, m_somePartial = true;

    std::unordered_map<int64_t, uint32_t> known;
    known.reserve(owner.GetCount());
    for (uint32_t i = 0; i < owner.GetCount(); ++i) known.emplace(owner.GetItemID(i), i);
    std::vector<bool> taken(owner.GetCount(), false);
    if (anyRead) {
        for (const AssignedMultiValue& value : counted) {
            const auto it = known.find(value.itemID);
            if (it == known.end() || taken[it->second]) continue;
            taken[it->second] = true;
            m_assigned.push_back({value.itemID, owner.GetItemName(it->second), value.partial ? kHeldBySome : kHeldByAll});
        }
    }
    for (uint32_t i = 0; i < owner.GetCount(); ++i)
        if (!taken[i]) m_available.push_back({owner.GetItemID(i), owner.GetItemName(i), -1});
}

void MultiValueAssignment::Refill(const CMultiValueOwner& owner) {
    std::unordered_map<int64_t, int32_t> images;
    for (const MultiValueRow& row : m_assigned) images.emplace(row.itemID, row.image);
    m_available.clear();
    m_assigned.clear();
    for (uint32_t i = 0; i < owner.GetCount(); ++i) {
        const auto it = images.find(owner.GetItemID(i));
        if (it != images.end())
            m_assigned.push_back({owner.GetItemID(i), owner.GetItemName(i), it->second});
        else
            m_available.push_back({owner.GetItemID(i), owner.GetItemName(i), -1});
    }
}

int32_t MultiValueAssignment::Move(bool toAssigned, std::vector<int32_t> rows) {
    MultiValueRows& source = toAssigned ? m_available : m_assigned;
    MultiValueRows& target = toAssigned ? m_assigned : m_available;
    SortRows(rows, source.size());
    if (rows.empty()) return -1;
    for (const int32_t r : rows) {
        MultiValueRow row = source[size_t(r)];
        row.image = toAssigned ? kHeldByAll : -1;
        target.push_back(std::move(row));
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) source.erase(source.begin() + *it);
    // The row that took the last removed place, or the one before it past the end.
    const int32_t next = rows.back() - int32_t(rows.size()) + 1;
    if (source.empty()) return -1;
    return std::min(next, int32_t(source.size()) - 1);
}

void MultiValueAssignment::SetHeldByAll(int32_t row) {
    if (row >= 0 && size_t(row) < m_assigned.size()) m_assigned[size_t(row)].image = kHeldByAll;
}

AssignedMultiValues MultiValueAssignment::GetValues() const {
    AssignedMultiValues values;
    values.reserve(m_assigned.size());
    for (const MultiValueRow& row : m_assigned)
        values.push_back({row.itemID, 0, row.image == kHeldBySome ? 1 : 0});
    return values;
}

std::wstring MultiValueAssignment::GetValueText() const {
    std::wstring text;
    for (const MultiValueRow& row : m_assigned) {
        if (!text.empty()) text += L", ";
        text += row.name;
    }
    return text;
}

MultiValueWriteResult MultiValueAssignment::Write(CMultiValueOwner* owner, CDataManager* manager,
                                                  IFolderWatchControl* watch) const {
    if (!owner) return {};
    return owner->WriteValues(m_somePartial, m_readable, GetValues(), manager, watch, true);
}

// ---- MasterValueList ----

void MasterValueList::Load(const CMultiValueOwner& owner) {
    m_rows.clear();
    m_operations.clear();
    m_rows.reserve(owner.GetCount());
    for (uint32_t i = 0; i < owner.GetCount(); ++i)
        m_rows.push_back({std::make_shared<int64_t>(owner.GetItemID(i)), owner.GetItemName(i)});
}

int32_t MasterValueList::Add(const std::wstring& text) {
    const std::wstring name = TrimSpaces(text);
    if (name.empty()) return kRefusedSilently;
    if (std::any_of(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.name == name; }))
        return kAddDuplicate;
    if (name.find_first_of(L",;") != std::wstring::npos) return kAddSeparator;
    auto id = std::make_shared<int64_t>(0);
    m_operations.push_back({kAdd, id, name});
    m_rows.push_back({id, name});
    return kDone;
}

int32_t MasterValueList::CanRename(int32_t row, CMultiValueOwner& owner, CDataManager* manager) const {
    if (row < 0 || size_t(row) >= m_rows.size()) return kRefusedSilently;
    return owner.IsValueUnused(manager, *m_rows[size_t(row)].itemID) ? kDone : kUsedNoRename;
}

int32_t MasterValueList::Rename(int32_t row, const std::wstring& text) {
    if (row < 0 || size_t(row) >= m_rows.size()) return kRefusedSilently;
    const std::wstring name = TrimSpaces(text);
    if (name.empty()) return kRenameEmpty;
    if (name == m_rows[size_t(row)].name) return kRefusedSilently;
    if (std::any_of(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.name == name; }))
        return kRenameDuplicate;
    m_operations.push_back({kRename, m_rows[size_t(row)].itemID, name});
    m_rows[size_t(row)].name = name;
    return kDone;
}

int32_t MasterValueList::Delete(std::vector<int32_t> rows, CMultiValueOwner& owner, CDataManager* manager,
                                std::wstring* stoppedAt, int32_t* lastDeleted) {
    SortRows(rows, m_rows.size());
    if (lastDeleted) *lastDeleted = -1;
    int32_t removed = 0;
    for (const int32_t r : rows) {
        const size_t at = size_t(r - removed);
        if (!owner.IsValueUnused(manager, *m_rows[at].itemID)) {
            if (stoppedAt) *stoppedAt = m_rows[at].name;
            return kUsedNoDelete;
        }
        m_operations.push_back({kDelete, m_rows[at].itemID, {}});
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(at));
        if (lastDeleted) *lastDeleted = int32_t(at);
        ++removed;
    }
    return kDone;
}

int32_t MasterValueList::Apply(CMultiValueOwner& owner, CDataManager* manager) {
    int32_t failed = 0;
    for (const CUpdateOperation& op : m_operations) {
        switch (op.kind) {
        case kAdd:
            *op.itemID = owner.AddItem(op.name, manager);
            failed += *op.itemID == 0;
            break;
        case kDelete:
            // A name added here whose add the catalog refused has nothing to delete.
            if (*op.itemID != 0) failed += !owner.DeleteItem(*op.itemID, manager);
            break;
        case kRename:
            failed += *op.itemID == 0 || !owner.RenameItem(*op.itemID, op.name, manager);
            break;
        }
    }
    m_operations.clear();
    return failed;
}
