// Steps the service interfaces share: the access-mode refusals, the report of each
// operation's result under its label, and deletions that can be taken back.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/DBStatus.h"
#include "Catalog/tables/DBTableBase.h"

namespace ifops {

// 1060 on a read-only connection, else 1013. Every changing operation asks first, also
// those that the engine would only refuse with an engine error.
inline int RefuseReadOnly(const CDBConnectionCore* core) {
    return core && core->GetAccessMode() == CDBConnectionCore::kReadOnly ? CDBS_READ_ONLY : CDBS_SUCCESS;
}

// 1033 outside exclusive mode: structure changes of the asset table.
inline int RequireExclusive(const CDBConnectionCore* core) {
    return core && core->GetAccessMode() == CDBConnectionCore::kExclusive ? CDBS_SUCCESS : CDBS_NEEDS_EXCLUSIVE;
}

inline CDBTableManager* Tables(const CDBConnectionCore* core) { return core ? core->GetTableManager() : nullptr; }

// Hands the final code of an operation to the core's result reporting.
inline int Report(const char* label, int code) { return CDBConnectionCore::ReportResult(label, code); }

// The frame of a changing operation on one table: the record check, the read-only
// refusal and the table's own step.
template <class Table, class Rec, class Fn>
int Change(const char* label, CDBConnectionCore* core, Table* table, Rec* record, Fn step) {
    if (!record) return Report(label, CDBS_INVALID_ARGUMENT);
    if (int r = RefuseReadOnly(core); r != CDBS_SUCCESS) return Report(label, r);
    if (!table) return Report(label, CDBS_TABLE_NOT_OPEN);
    return Report(label, step(*table, *record));
}

// The frame of a reading operation that fills `out` from one table.
template <class Table, class Out, class Fn>
int Read(const char* label, Table* table, Out* out, Fn step) {
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    if (!table) return Report(label, CDBS_TABLE_NOT_OPEN);
    return Report(label, step(*table, *out));
}

// Empties a table (every record deleted, the table packed).
inline int DeleteAll(const char* label, CDBConnectionCore* core, CDBTableBase* table) {
    if (int r = RefuseReadOnly(core); r != CDBS_SUCCESS) return Report(label, r);
    return Report(label, table ? table->DeleteAllRecords() : CDBS_TABLE_NOT_OPEN);
}

// Deletions by id that a later failure recalls, newest first, so that a multi-row
// deletion either completes or leaves every row as it was.
class DeletionLog {
public:
    int Delete(CDBTableBase* table, int64_t id) {
        if (!table) return CDBS_TABLE_NOT_OPEN;
        int result = table->DeleteByID(id);
        if (result == CDBS_SUCCESS) m_done.emplace_back(table, id);
        return result;
    }
    int DeleteAll(CDBTableBase* table, const CDBIDVector& ids);
    // Recalls every deletion made so far; answers `failure` for the caller to return.
    int Undo(int failure) {
        for (auto it = m_done.rbegin(); it != m_done.rend(); ++it) it->first->UndeleteByID(it->second);
        m_done.clear();
        return failure;
    }

private:
    std::vector<std::pair<CDBTableBase*, int64_t>> m_done;
};

}  // namespace ifops
