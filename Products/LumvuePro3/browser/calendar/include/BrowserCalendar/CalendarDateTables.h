// The events list's model of the days that have items: one day and its count, the days of one
// month, a month with its days and their total, and all months; plus the two collections of
// date-count records its loader fills. Each table owns what it is given and deletes it when it
// lets it go. No locks inside: the events list guards its month table with its own.
#pragma once

#include <memory>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/QueryRecords.h"
#include "Foundation/CollectionClass.h"
#include "Foundation/Table.h"

class CDateItem {
public:
    CDateItem(const CDBDate& date, int count) : m_date(date), m_count(count) {}
    virtual ~CDateItem() = default;
    CDateItem(const CDateItem&) = delete;
    CDateItem& operator=(const CDateItem&) = delete;

    int GetAdded() const { return m_added; }
    void SetAdded(int added) { m_added = added; }
    int GetChanged() const { return m_changed; }
    void SetChanged(int changed) { m_changed = changed; }
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    void GetDate(CDBDate* out) const {
        if (out) *out = m_date;
    }
    const CDBDate& Date() const { return m_date; }

private:
    int m_added = 0;    // appended to a month
    int m_changed = 0;  // its count was replaced
    CDBDate m_date;
    int m_count;
};

// Days by date ascending at millisecond resolution: -1, 0 or 1.
int CompareDateItems(CDateItem* const* a, CDateItem* const* b);
// The year and month of a stored date, as stored (no zone conversion): year * 12 + month - 1.
int DateTableMonthKey(const CDBTimestamp& date);

class CDateTable : public STable<CDateItem, CDateItem*> {
public:
    CDateTable();
    CDateTable(const CDateTable&) = delete;
    CDateTable& operator=(const CDateTable&) = delete;

    // Appends and clears the sorted flag; a null item is ignored.
    void Append(CDateItem* item);
    // The count of the first day on the date; 0 when there is none.
    int GetCount(const CDBDate& date) const;
    // Deletes the first day on the date, or at the index; the rest keep their order.
    void Remove(const CDBDate& date);
    void RemoveAt(int index);
    void Sort();
    int IsSorted() const { return m_sorted; }
    int GetSize() const { return Table::GetCount(); }

private:
    int Find(const CDBDate& date) const;
    int m_sorted = 1;
};

class CYearMonthItem {
public:
    // Any instant in the month; the events list gives the first day it adds.
    explicit CYearMonthItem(const CDBDate& month);
    virtual ~CYearMonthItem() = default;
    CYearMonthItem(const CYearMonthItem&) = delete;
    CYearMonthItem& operator=(const CYearMonthItem&) = delete;

    // Takes the day in every outcome: an equal date keeps the day there (with the new count,
    // marked changed, when it differs) and frees the one given; a new date is appended and marked
    // added. 1 when the day was taken in, 0 for no day.
    int AddDay(std::unique_ptr<CDateItem> item);
    void RemoveDay(const CDBDate& date);
    int GetDayCount() const { return m_dates ? m_dates->GetSize() : 0; }
    CDBDate GetMonth() const { return m_month; }
    int GetMonthKey() const { return m_monthKey; }
    int GetTotal() const { return m_total; }
    int GetNew() const { return m_new; }
    void SetNew(int isNew) { m_new = isNew; }
    int GetChanged() const { return m_changed; }
    void SetChanged(int changed) { m_changed = changed; }
    CDateTable* GetDates() const { return m_dates.get(); }
    // The day at the index; null out of range.
    CDateItem* GetDay(int index) const { return m_dates ? m_dates->GetAt(index) : nullptr; }
    // Adds the difference of a day's new count to the total.
    void SetDayCount(CDateItem* day, int count);

private:
    std::unique_ptr<CDateTable> m_dates;
    int m_new = 0;
    int m_changed = 0;
    CDBDate m_month;
    int m_monthKey;  // DateTableMonthKey of m_month, which never changes
    int m_total = 0;
};

// Months by year, then month, of their stored dates.
int CompareYearMonthItems(CYearMonthItem* const* a, CYearMonthItem* const* b);

class CYearMonthTable : public STable<CYearMonthItem, CYearMonthItem*> {
public:
    CYearMonthTable();
    CYearMonthTable(const CYearMonthTable&) = delete;
    CYearMonthTable& operator=(const CYearMonthTable&) = delete;

    void Append(CYearMonthItem* month);
    // The months when unsorted, then the days of every unsorted month.
    void SortAll();
    int IsSorted() const { return m_sorted; }
    // The index of the month that holds the date, -1 for none: a binary search while sorted.
    int FindMonth(const CDBTimestamp& date) const;

    // Every accessor answers 0 for an index out of range and leaves its output alone.
    int GetDayCountOf(int monthIndex) const;
    int GetMonthDate(int monthIndex, CDBDate* out) const;
    int GetNewFlag(int monthIndex) const;
    int GetDayDate(int monthIndex, int dayIndex, CDBDate* out) const;
    int GetDayItemCount(int monthIndex, int dayIndex) const;
    int SetDayItemCount(int monthIndex, int dayIndex, int count);

private:
    CDateItem* Day(int monthIndex, int dayIndex) const;
    int m_sorted = 1;
};

// The loader's date-count records: a table that deletes them, and a collection keyed by their
// date that deletes them when it owns them.
class CDateCountRecTable : public Table<CDBDateCountRec, CDBDateCountRec*> {
public:
    CDateCountRecTable();
    CDateCountRecTable(const CDateCountRecTable&) = delete;
    CDateCountRecTable& operator=(const CDateCountRecTable&) = delete;
};

using CDateCountRecCollection = CollectionClassBase<CDBTimestamp, CDBDateCountRec>;
