// Small value types of the calendar views and the catalog queries: a date range, and the
// keyed collection of category-asset join records (which owns its records).
#pragma once

#include "Catalog/records/DBTime.h"
#include "Catalog/records/MiscRecords.h"
#include "Foundation/CollectionClass.h"

class CCalendarDateRange {
public:
    CCalendarDateRange() = default;
    CCalendarDateRange(const CCalendarDateRange&) = default;
    CCalendarDateRange& operator=(const CCalendarDateRange&) = default;
    virtual ~CCalendarDateRange() = default;

    const CDBTimestamp& GetStartDate(CDBTimestamp& out) const { return out = m_start; }
    const CDBTimestamp& GetEndDate(CDBTimestamp& out) const { return out = m_end; }
    void SetStartDate(CDBTimestamp start) { m_start = start; }
    void SetEndDate(CDBTimestamp end) { m_end = end; }

private:
    CDBTimestamp m_start;
    CDBTimestamp m_end;
};

// Keyed by the join's 64-bit ID; a refused record stays the caller's.
using CCategoryAssetJoinCollection = CollectionClass<CDBJoinCategoryAssetRec>;
