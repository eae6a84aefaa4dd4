/*
 * Distributes items over groups and answers questions about them by group index. AddItem asks the
 * grouper for an item's value, describes the wanted group as a probe with a tier, and FindOrMake
 * returns the equal group or inserts one, so m_groups stays sorted by CGroup::Compare. With
 * m_field at -1 there is no grouping and added items share one group. Adding, removing or
 * re-sorting can shift group indexes, so an index is good only until the next change. The helpers
 * FindOrMake, DropIfEmpty, CountHeldItems and Resort do not lock: their callers hold m_lock.
 */
#include "Data/GroupTable.h"

#include <algorithm>
#include <unordered_map>

#include "Foundation/ResourceModule.h"

namespace {

constexpr int32_t kNoGroupTextID = 17246;
constexpr int32_t kBlockTextID = 17294;
constexpr int kFirstItems = 4;

std::wstring Text(int32_t id) { return LoadResourceString(nullptr, UINT(id)); }

// One file item, or two items of the same path. Items hold no catalog asset yet, so this also
// stands for "the same asset".
bool IsSameItem(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    // A null item equals nothing, not even another null. The pointers are compared first, which
    // spares building two path strings for the same object.
    return a && b && (a.operator->() == b.operator->() || a->GetPath() == b->GetPath());
}

}  // namespace

// Compare is called on the probe both times, so the probe's field and direction decide the order
// and must agree with the groups already held. The returned reference outlives later growth of the
// vector, since the vector holds pointers, but not the removal of the group.
CGroup& CGroupTable::FindOrMake(const CGroup& probe) {
    // Binary search with the probe's comparator; the groups stay in its order.
    auto it = std::lower_bound(m_groups.begin(), m_groups.end(), probe,
                               [](const GroupPtr& group, const CGroup& p) { return p.Compare(*group) > 0; });
    if (it != m_groups.end() && probe.Compare(**it) == 0) return **it;
    return **m_groups.insert(it, std::make_unique<CGroup>(probe));
}

void CGroupTable::AddItem(const DirEntryRefCountPtr& item) {
    std::lock_guard lock(m_lock);
    if (m_field == -1) {
        FindOrMake(Probe(kNullGroupName, kTierUngrouped)).AddItem(item);
        return;
    }
    // An item of the list field joins one group per value: with the values "a" and "b" it is held
    // twice, and counts or sizes summed over the groups include it twice. GetDistinctItems undoes
    // this.
    if (m_field == CMetadataGrouper::kListField) {
        std::vector<std::wstring> values;
        if (!m_grouper.GetGroupList(item, values)) {
            FindOrMake(Probe(Text(kNoGroupTextID), kTierNoGroup)).AddItem(item);
        } else if (values.empty()) {
            std::wstring none;
            CMetadataGrouper::GetNoValueText(m_field, none);
            FindOrMake(Probe(none, kTierNoValue)).AddItem(item);
        } else {
            for (const std::wstring& value : values) FindOrMake(Probe(value, kTierValue)).AddItem(item);
        }
        return;
    }
    std::wstring text;
    uint64_t key = 0;
    // A refusal by the grouper and an empty text are different outcomes: the first leads to the
    // kTierNoGroup group, the second to the kTierNoValue group. A real value also brings its key,
    // by which CGroup::Compare orders keyed fields.
    if (!m_grouper.GetGroup(item, text, m_field, m_dateMode, key)) {
        FindOrMake(Probe(Text(kNoGroupTextID), kTierNoGroup)).AddItem(item);
    } else if (text.empty()) {
        CMetadataGrouper::GetNoValueText(m_field, text);
        FindOrMake(Probe(text, kTierNoValue)).AddItem(item);
    } else {
        FindOrMake(Probe(text, kTierValue, key)).AddItem(item);
    }
}

void CGroupTable::AddItemsAsBlock(const CDirRefTable& items) {
    // Leaves early so that an empty list does not create an empty group.
    if (items.GetCount() == 0) return;
    std::lock_guard lock(m_lock);
    // The grouper is not asked: the whole list lands in one group, whatever values its items have.
    CGroup& group = m_field == -1 ? FindOrMake(Probe(kNullGroupName, kTierUngrouped))
                                  : FindOrMake(Probe(Text(kBlockTextID), kTierNoValue));
    group.AddItems(items);
}

void CGroupTable::AddItemsWithoutValues(const CDirRefTable& items) {
    std::lock_guard lock(m_lock);
    if (m_field == -1) {
        // Ungrouped items join the first group if there is one, and a group is made only for an
        // empty table.
        CGroup& group = m_groups.empty() ? FindOrMake(Probe(kNullGroupName, kTierUngrouped)) : *m_groups.front();
        group.AddItems(items);
        return;
    }
    std::wstring none;
    CMetadataGrouper::GetNoValueText(m_field, none);
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        if (item->IsFolder(true, true))
            FindOrMake(Probe(Text(kNoGroupTextID), kTierNoGroup)).AddItem(item);
        else
            FindOrMake(Probe(none, kTierNoValue)).AddItem(item);
    }
}

// Without a group at this index the item is placed by its value through AddItem, which locks
// again. m_lock must therefore be a recursive mutex; GetTotalItemCount depends on that too.
void CGroupTable::InsertItem(int32_t group, int32_t position, const DirEntryRefCountPtr& item) {
    std::lock_guard lock(m_lock);
    if (CGroup* g = GroupAt(group))
        g->InsertItem(position, item);
    else
        AddItem(item);
}

int32_t CGroupTable::GetGroupCount() {
    std::lock_guard lock(m_lock);
    return int32_t(m_groups.size());
}

bool CGroupTable::GetGroupName(int32_t group, std::wstring& name) {
    std::lock_guard lock(m_lock);
    const CGroup* g = GroupAt(group);
    if (!g) return false;
    name = g->GetLabel();
    return true;
}

int32_t CGroupTable::GetItemCount(int32_t group, bool all) {
    std::lock_guard lock(m_lock);
    const CGroup* g = GroupAt(group);
    if (!g) return 0;
    // With all set, folders and null entries count as well; otherwise the loop counts items that
    // are present and not folders.
    if (all) return g->GetItemCount();
    int32_t count = 0;
    for (int i = 0; i < g->GetItemCount(); ++i) {
        const DirEntryRefCountPtr item = g->GetItem(i);
        if (item && !item->IsFolder(true, true)) ++count;
    }
    return count;
}

int32_t CGroupTable::GetTotalItemCount(bool all) {
    std::lock_guard lock(m_lock);
    int32_t total = 0;
    for (int32_t g = 0; g < int32_t(m_groups.size()); ++g) total += GetItemCount(g, all);
    return total;
}

DirEntryRefCountPtr CGroupTable::GetItem(int32_t group, int32_t index) {
    std::lock_guard lock(m_lock);
    const CGroup* g = GroupAt(group);
    return g ? g->GetItem(index) : DirEntryRefCountPtr();
}

void CGroupTable::GetFirstItems(int32_t group, CDirRefTable& out) {
    std::lock_guard lock(m_lock);
    const CGroup* g = GroupAt(group);
    // Appends to out, up to kFirstItems entries. The test of g comes first in the condition, so a
    // missing group ends the loop before it is dereferenced.
    for (int i = 0; g && i < std::min(g->GetItemCount(), kFirstItems); ++i) out.Add(g->GetItem(i));
}

int32_t CGroupTable::CountHeldItems() const {
    int32_t held = 0;
    for (const GroupPtr& g : m_groups) held += g->GetItemCount();
    return held;
}

// Both copies make room for every item first: a table otherwise grows by a fixed step, which
// makes copying a large listing quadratic.
void CGroupTable::GetAllItems(CDirRefTable& out) {
    std::lock_guard lock(m_lock);
    out.Reserve(out.GetCount() + CountHeldItems());
    for (const GroupPtr& g : m_groups) g->CopyItemsTo(out);
}

void CGroupTable::GetDistinctItems(CDirRefTable& out) {
    std::lock_guard lock(m_lock);
    out.Reserve(out.GetCount() + CountHeldItems());
    // Items keep the order of their first appearance. Entries that out held before the call are
    // not entered in seen, so they do not suppress anything.
    CUniqueIDSet seen;
    for (const GroupPtr& g : m_groups) {
        for (int i = 0; i < g->GetItemCount(); ++i) {
            const DirEntryRefCountPtr item = g->GetItem(i);
            if (!item) continue;
            const int32_t id = item->GetUniqueID();
            if (seen.Contains(&id)) continue;
            seen.Insert(&id);
            out.Add(item);
        }
    }
}

uint64_t CGroupTable::GetTotalSize() {
    std::lock_guard lock(m_lock);
    uint64_t total = 0;
    for (const GroupPtr& g : m_groups)
        for (int i = 0; i < g->GetItemCount(); ++i)
            if (const DirEntryRefCountPtr item = g->GetItem(i)) total += item->GetFileSize();
    return total;
}

bool CGroupTable::Contains(const DirEntryRefCountPtr& item) {
    if (!item) return false;
    std::lock_guard lock(m_lock);
    for (const GroupPtr& g : m_groups)
        for (int i = 0; i < g->GetItemCount(); ++i)
            if (IsSameItem(g->GetItem(i), item)) return true;
    return false;
}

// Erasing moves the later groups down by one, so indexes above this one are stale afterwards.
void CGroupTable::DropIfEmpty(int32_t index) {
    if (GroupAt(index) && GroupAt(index)->GetItemCount() == 0) m_groups.erase(m_groups.begin() + index);
}

void CGroupTable::RemoveItem(int32_t group, int32_t index) {
    std::lock_guard lock(m_lock);
    CGroup* g = GroupAt(group);
    if (!g || index < 0 || index >= g->GetItemCount()) return;
    g->RemoveItem(index);
    DropIfEmpty(group);
}

void CGroupTable::RemoveItems(const CDirRefTable& items) {
    // Each listed item takes out, in every group, the last item of its path still there. So a
    // path listed k times takes a group's last k items of that path: count the listed paths
    // once, then walk each group from its end while the path's count lasts, and close the
    // gaps in one pass. (Comparing every pair built two path strings per pair.)
    struct Wanted {
        int32_t listed = 0;
        int32_t group = -1;  // the group `taken` counts for
        int32_t taken = 0;
    };
    std::unordered_map<std::wstring, Wanted> wanted;
    for (int n = 0; n < items.GetCount(); ++n)
        if (const DirEntryRefCountPtr item = items.GetAt(n)) ++wanted[item->GetPath()].listed;
    if (wanted.empty()) return;
    std::lock_guard lock(m_lock);
    std::vector<bool> drop;
    // Runs from the last group to the first because DropIfEmpty may erase the current one; the
    // groups still to visit keep their indexes.
    for (int32_t g = int32_t(m_groups.size()) - 1; g >= 0; --g) {
        CGroup& group = *m_groups[size_t(g)];
        drop.assign(size_t(group.GetItemCount()), false);
        bool any = false;
        for (int32_t i = group.GetItemCount() - 1; i >= 0; --i) {
            const DirEntryRefCountPtr item = group.GetItem(i);
            if (!item) continue;
            const auto it = wanted.find(item->GetPath());
            if (it == wanted.end()) continue;
            Wanted& w = it->second;
            // Restarts the count when a path is first met in another group, which saves resetting
            // the whole map for each group.
            if (w.group != g) w.group = g, w.taken = 0;
            // With a path listed twice and held at 1, 4 and 7, the walk from the end flags 7 and 4
            // and stops here at 1, which stays.
            if (w.taken == w.listed) continue;
            ++w.taken;
            drop[size_t(i)] = any = true;
        }
        if (!any) continue;
        group.Items().RemoveFlagged(drop);
        DropIfEmpty(g);
    }
}

// Swaps the first match in each group and keeps its position. The replacement is not grouped anew,
// so it stays in the old item's groups even if its own value differs.
void CGroupTable::ReplaceItem(const DirEntryRefCountPtr& old, const DirEntryRefCountPtr& replacement) {
    std::lock_guard lock(m_lock);
    for (const GroupPtr& g : m_groups)
        for (int i = 0; i < g->GetItemCount(); ++i)
            if (IsSameItem(g->GetItem(i), old)) {
                g->SetItem(i, replacement);
                break;
            }
}

void CGroupTable::RemoveAll() {
    std::lock_guard lock(m_lock);
    m_groups.clear();
}

void CGroupTable::CopyFrom(CGroupTable* other) {
    // Copying a table onto itself must stop here, as the clear below would empty the source before
    // it is read.
    if (!other || other == this) return;
    std::lock_guard lock(m_lock);
    std::lock_guard otherLock(other->m_lock);
    m_groups.clear();
    m_field = other->m_field;
    m_dateMode = other->m_dateMode;
    m_descending = other->m_descending;
    for (const GroupPtr& g : other->m_groups) {
        auto copy = std::make_unique<CGroup>(*g);
        auto it = std::lower_bound(m_groups.begin(), m_groups.end(), *copy,
                                   [](const GroupPtr& group, const CGroup& p) { return p.Compare(*group) > 0; });
        m_groups.insert(it, std::move(copy));
    }
}

// Orders the items inside each group; the order of the groups does not change.
void CGroupTable::SortGroupItems(CDataManager* manager, int32_t sortKind, int32_t descending, int32_t groupingTest,
                                 int32_t, int32_t refresh, int32_t itemValueSwitch, int32_t readMode) {
    std::lock_guard lock(m_lock);
    for (const GroupPtr& g : m_groups)
        g->Items().Sort(manager, sortKind, descending, groupingTest, 1, refresh, itemValueSwitch, readMode);
}

void CGroupTable::Resort() {
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const GroupPtr& a, const GroupPtr& b) { return a->Compare(*b) < 0; });
}

void CGroupTable::SetDescending(bool descending) {
    std::lock_guard lock(m_lock);
    m_descending = descending;
    // Each group gets the new direction before Resort, because Compare reads it from the left-hand
    // group. Groups with mixed directions would give the sort contradictory answers.
    for (const GroupPtr& g : m_groups) g->SetDescending(descending);
    Resort();
}
