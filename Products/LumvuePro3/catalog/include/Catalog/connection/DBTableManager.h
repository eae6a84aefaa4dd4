// The table manager's part that the tables need: update notifications and the bulk
// updates of a batch over the table groups. The tables of a group are handed to it as
// the table classes arrive; the whole-catalog operations join it with the connection.
#pragma once

#include <memory>
#include <vector>

class CDBConnectionCore;
class CDBTableBase;
class CDBUpdateNotif;

class CDBTableManager {
public:
    explicit CDBTableManager(CDBConnectionCore* core);
    ~CDBTableManager();
    CDBTableManager(const CDBTableManager&) = delete;
    CDBTableManager& operator=(const CDBTableManager&) = delete;

    // Adds a table to a batch group (1 assets, 2 folders, 4 categories), in group order.
    void AddBatchTable(int group, CDBTableBase* table);

    // Bulk update on the tables of the chosen groups (order 1, 2, 4), locking them
    // unless 0x100 is given; opens the batch notification on success.
    int BeginBatch(int flags);
    // Ends the bulk updates; posts the batch notification when it collected a change.
    int EndBatch(int flags);
    // Raises an update notification, or collects it into the batch's; 1 when done.
    int NotifyChange(int mask, int value);

    CDBConnectionCore* GetCore() const { return m_core; }

private:
    template <class Fn>
    int ForEachBatchTable(int flags, Fn fn);

    CDBConnectionCore* m_core;
    struct BatchTable {
        int group;
        CDBTableBase* table;
    };
    std::vector<BatchTable> m_batchTables;
    std::unique_ptr<CDBUpdateNotif> m_batchNotif;
};
