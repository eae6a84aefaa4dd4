// The groups of a grouped file list, kept in group order, with the items that fall into each.
// The table asks the metadata grouper which group an item belongs to and makes groups as they
// are needed; when no field is chosen every item goes into one group, "NULL GROUP". Every
// operation takes the table's lock, so the list's paint and the threads that fill it may share
// one table.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Data/Group.h"
#include "Data/MetadataGrouper.h"

class CDataManager;

class CGroupTable {
public:
    // A table's own lock. It counts the table locks each thread holds, so that a lock that must
    // come before every table's (the view filter's process-wide one) can check its order.
    class TableMutex {
    public:
        void lock() {
            m_mutex.lock();
            ++HeldOnThisThread();
        }
        bool try_lock() {
            if (!m_mutex.try_lock()) return false;
            ++HeldOnThisThread();
            return true;
        }
        void unlock() {
            --HeldOnThisThread();
            m_mutex.unlock();
        }
        static int32_t& HeldOnThisThread() {
            thread_local int32_t held = 0;
            return held;
        }

    private:
        std::recursive_mutex m_mutex;
    };
    // How many table locks the calling thread holds.
    static int32_t LocksHeldOnThisThread() { return TableMutex::HeldOnThisThread(); }

    static constexpr wchar_t kNullGroupName[] = L"NULL GROUP";
    // Tiers: the one group of an ungrouped table, items without a group value (folders),
    // one group per value, items whose value is empty.
    enum : int32_t { kTierUngrouped = 0, kTierNoGroup = 1, kTierValue = 2, kTierNoValue = 3 };

    CGroupTable() = default;
    CGroupTable(int32_t field, int32_t dateMode, bool descending)
        : m_field(field), m_dateMode(dateMode), m_descending(descending) {}
    virtual ~CGroupTable() = default;
    CGroupTable(const CGroupTable&) = delete;
    CGroupTable& operator=(const CGroupTable&) = delete;

    void AddItem(const DirEntryRefCountPtr& item);
    // All items into one group ("NULL GROUP" ungrouped, else text 17294), in list order.
    void AddItemsAsBlock(const CDirRefTable& items);
    // Ungrouped: into the first group. Grouped: folders into the no-group group, others into
    // the field's no-value group. Asks the grouper nothing.
    void AddItemsWithoutValues(const CDirRefTable& items);
    // Into that group at that place; a group index outside the table adds the item.
    void InsertItem(int32_t group, int32_t position, const DirEntryRefCountPtr& item);

    int32_t GetGroupCount();
    bool GetGroupName(int32_t group, std::wstring& name);
    // With `all` clear, folders are not counted.
    int32_t GetItemCount(int32_t group, bool all);
    int32_t GetTotalItemCount(bool all);
    DirEntryRefCountPtr GetItem(int32_t group, int32_t index);
    // At most four of the group's first items.
    void GetFirstItems(int32_t group, CDirRefTable& out);
    void GetAllItems(CDirRefTable& out);
    // Every item once (by unique ID), group after group.
    void GetDistinctItems(CDirRefTable& out);
    uint64_t GetTotalSize();
    bool Contains(const DirEntryRefCountPtr& item);

    // An emptied group leaves the table.
    void RemoveItem(int32_t group, int32_t index);
    // For each item of the list, from the last group to the first: removes the last item of
    // each group that stands for the same file.
    void RemoveItems(const CDirRefTable& items);
    // In every group, the first item that is `old` is replaced by `replacement`.
    void ReplaceItem(const DirEntryRefCountPtr& old, const DirEntryRefCountPtr& replacement);
    void RemoveAll();
    // Takes the other table's lock after its own; a null table does nothing.
    void CopyFrom(CGroupTable* other);
    void SortGroupItems(CDataManager* manager, int32_t sortKind, int32_t descending, int32_t groupingTest,
                        int32_t ignored, int32_t refresh, int32_t itemValueSwitch, int32_t readMode);
    // Sets the direction on every group and sorts them again.
    void SetDescending(bool descending);

    bool IsGrouped() const { return m_field != -1; }
    int32_t GetField() const { return m_field; }
    void SetField(int32_t field) { m_field = field; }
    int32_t GetDateMode() const { return m_dateMode; }
    void SetDateMode(int32_t mode) { m_dateMode = mode; }
    bool IsDescending() const { return m_descending; }
    void SetDescendingFlag(bool descending) { m_descending = descending; }

private:
    // Handles held over all groups, an item of several groups once per group; under m_lock.
    int32_t CountHeldItems() const;
    using GroupPtr = std::unique_ptr<CGroup>;
    // The group equal to `probe`, made (a copy of the probe) at its sorted place when missing.
    CGroup& FindOrMake(const CGroup& probe);
    CGroup Probe(std::wstring name, int32_t tier, uint64_t key = 0) const {
        return CGroup(std::move(name), m_field, tier, m_descending, key);
    }
    CGroup* GroupAt(int32_t index) {
        return index >= 0 && size_t(index) < m_groups.size() ? m_groups[size_t(index)].get() : nullptr;
    }
    void DropIfEmpty(int32_t index);
    void Resort();

    TableMutex m_lock;
    std::vector<GroupPtr> m_groups;  // in group order
    CMetadataGrouper m_grouper;
    int32_t m_field = -1;
    int32_t m_dateMode = -1;
    bool m_descending = false;
};
