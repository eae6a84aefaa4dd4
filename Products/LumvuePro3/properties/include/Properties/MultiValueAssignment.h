// What the value pickers of a multi-valued field edit, without windows: the assignment of the
// owner's values to a set of file items (the available and assigned lists, which values only
// some items hold, moves between the lists and the write), and the edits of the field's lookup
// list, kept as operations until they are applied in order. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"
#include "Properties/MultiValueOwner.h"

class CDataManager;

struct MultiValueRow {
    int64_t itemID = 0;
    std::wstring name;
    int32_t image = -1;  // assigned rows: kHeldByAll or kHeldBySome; available rows: -1
    bool operator==(const MultiValueRow&) const = default;
};
using MultiValueRows = std::vector<MultiValueRow>;

class MultiValueAssignment {
public:
    static constexpr int32_t kHeldByAll = 0;
    static constexpr int32_t kHeldBySome = 1;

    // Reads the field of every item and sorts the owner's cached values into the two lists:
    // assigned in the order the items first name them, available in the owner's order. Values
    // the cache lacks are not shown, and stay on their items when written. A catalogued item
    // whose value cannot be read is left out of the write and counted.
    void Fill(const CDirRefTable& items, int32_t fieldIndex, const CMultiValueOwner& owner);
    // After the lookup list changed: both lists again from the owner's items, an assigned value
    // keeping its image, a value gone from the list dropped.
    void Refill(const CMultiValueOwner& owner);

    const MultiValueRows& Available() const { return m_available; }
    const MultiValueRows& Assigned() const { return m_assigned; }
    MultiValueRows& Available() { return m_available; }
    MultiValueRows& Assigned() { return m_assigned; }
    // At least one value was held by only some of the items when the lists were filled.
    bool HasPartial() const { return m_somePartial; }
    int32_t GetItemCount() const { return int32_t(m_items.GetCount()); }
    int32_t GetUnreadCount() const { return int32_t(m_items.GetCount() - m_readable.GetCount()); }
    bool IsUnread(int32_t index) const { return m_unread[size_t(index)]; }

    // Moves the rows (indices into the source, any order) to the end of the other list, in
    // source order; a value arriving in the assigned list is held by every item. The answer is
    // the source row to select next (-1 when the source is empty or nothing moved).
    int32_t Move(bool toAssigned, std::vector<int32_t> rows);
    // The assigned row is from now on written to every item.
    void SetHeldByAll(int32_t row);

    // The assigned rows in list order as the owner writes them, and their names joined by ", ".
    AssignedMultiValues GetValues() const;
    std::wstring GetValueText() const;
    // Writes the assigned values through the owner to every readable item; values only some
    // items held stay only on those. Nothing without an owner.
    MultiValueWriteResult Write(CMultiValueOwner* owner, CDataManager* manager, IFolderWatchControl* watch) const;

private:
    CDirRefTable m_items, m_readable;
    std::vector<bool> m_unread;
    MultiValueRows m_available, m_assigned;
    bool m_somePartial = false;
};

// The recorded edits of a field's lookup list. A row's ID is shared with the operations that
// name it, so that an add applied to the catalog hands its new ID to a later rename or delete.
class MasterValueList {
public:
    enum Kind : int32_t { kAdd = 0, kDelete = 1, kRename = 2 };
    struct Row {
        std::shared_ptr<int64_t> itemID;  // 0 for a name added here and not yet applied
        std::wstring name;
    };
    struct CUpdateOperation {
        int32_t kind = kAdd;
        std::shared_ptr<int64_t> itemID;
        std::wstring name;  // empty for a delete
    };
    // The answers of the edits: 0 done, -1 refused without a message, else the message's string.
    static constexpr int32_t kDone = 0, kRefusedSilently = -1;
    static constexpr int32_t kUsedNoRename = 156, kUsedNoDelete = 157, kRenameDuplicate = 642, kRenameEmpty = 643,
                             kAddDuplicate = 1086, kAddSeparator = 1536;

    void Load(const CMultiValueOwner& owner);
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::vector<CUpdateOperation>& Operations() const { return m_operations; }

    // The text trimmed of spaces; nothing happens for an empty one (kRefusedSilently).
    int32_t Add(const std::wstring& text);
    // Whether a row may be renamed: refused (156) while catalogued files use its value.
    int32_t CanRename(int32_t row, CMultiValueOwner& owner, CDataManager* manager) const;
    int32_t Rename(int32_t row, const std::wstring& text);
    // Deletes the rows (any order) from the first; stops at a used value (157), the rows
    // before it staying deleted. `stoppedAt` gets that row's name.
    // before it staying deleted. `stoppedAt` gets that row's name, `lastDeleted` the position of
    // the last row deleted (-1: none).
    int32_t Delete(std::vector<int32_t> rows, CMultiValueOwner& owner, CDataManager* manager,
                   std::wstring* stoppedAt = nullptr, int32_t* lastDeleted = nullptr);
    // Applies the operations in order; the count of those the catalog refused.
    int32_t Apply(CMultiValueOwner& owner, CDataManager* manager);

private:
    std::vector<Row> m_rows;
    std::vector<CUpdateOperation> m_operations;
};

std::wstring TrimSpaces(const std::wstring& text);
