/*
 * Keeps day counts grouped by month: a CYearMonthTable holds CYearMonthItem entries, and each of
 * these has its own CDateTable of CDateItem days. Appending clears m_sorted; SortAll puts months
 * and days back in order, after which FindMonth can search by halves. Count changes go through
 * CYearMonthItem, so that its running total and change flags stay in step with the days. The
 * getters that take an index answer 0 or null when the month or day is missing.
 */
#include "BrowserCalendar/CalendarDateTables.h"

namespace {

template <class T>
void DeleteOwned(T* item) {
    delete item;
}

}  // namespace

int CompareDateItems(CDateItem* const* a, CDateItem* const* b) { return (*a)->Date().Compare((*b)->Date()); }

// Keys run on without a gap across a year end: December 2023 gives 24287 and January 2024 gives
// 24288. The day plays no part.
int DateTableMonthKey(const CDBTimestamp& date) {
    const SYSTEMTIME st = date.GetSystemTime();
    return int(st.wYear) * 12 + int(st.wMonth) - 1;
}

CDateTable::CDateTable() : STable(kInitialCapacity, &CompareDateItems, &DeleteOwned<CDateItem>) { m_owner = 1; }

void CDateTable::Append(CDateItem* item) {
    if (!item) return;
    Add(item);
    m_sorted = 0;
}

// The scan doesn't rely on m_sorted, so it also works between an Append and the next Sort. -1
// means no such day.
int CDateTable::Find(const CDBDate& date) const {
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i]->Date().Compare(date) == 0) return i;
    }
    return -1;
}

int CDateTable::GetCount(const CDBDate& date) const {
    const int index = Find(date);
    return index < 0 ? 0 : m_items[index]->GetCount();
}

void CDateTable::Remove(const CDBDate& date) { RemoveAt(Find(date)); }

void CDateTable::RemoveAt(int index) { DeleteAt(index); }

void CDateTable::Sort() {
    if (!m_sorted && m_count > 1) STable::Sort();
    // Set even when the sort was skipped, as a table of no days or one day is in order.
    m_sorted = 1;
}

CYearMonthItem::CYearMonthItem(const CDBDate& month)
    : m_dates(std::make_unique<CDateTable>()), m_month(month), m_monthKey(DateTableMonthKey(month)) {}

int CYearMonthItem::AddDay(std::unique_ptr<CDateItem> item) {
    if (!m_dates || !item) return 0;
    for (int i = 0; i < m_dates->GetSize(); ++i) {
        CDateItem* day = m_dates->GetAt(i);
        if (day->Date().Compare(item->Date()) != 0) continue;
        // A day already in the month takes the new count instead of adding to it: 5 and then 8
        // leave 8, not 13.
        SetDayCount(day, item->GetCount());
        return 1;  // the given day goes with `item`
    }
    item->SetAdded(1);
    // Must come before release(), which leaves `item` null.
    m_total += item->GetCount();
    m_changed = 1;
    m_dates->Append(item.release());
    return 1;
}

void CYearMonthItem::SetDayCount(CDateItem* day, int count) {
    if (!day || day->GetCount() == count) return;
    // Needs the old count, so it runs before SetCount. With a total of 20, a day going from 5 to 8
    // makes it 23.
    m_total += count - day->GetCount();
    m_changed = 1;
    day->SetChanged(1);
    day->SetCount(count);
}

void CYearMonthItem::RemoveDay(const CDBDate& date) {
    if (!m_dates) return;
    // Read first, because the count can't be looked up once the day is removed.
    const int count = m_dates->GetCount(date);
    m_dates->Remove(date);
    m_total -= count;
}

int CompareYearMonthItems(CYearMonthItem* const* a, CYearMonthItem* const* b) {
    const int ka = (*a)->GetMonthKey(), kb = (*b)->GetMonthKey();
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

CYearMonthTable::CYearMonthTable() : STable(kInitialCapacity, &CompareYearMonthItems, &DeleteOwned<CYearMonthItem>) {
    m_owner = 1;
}

void CYearMonthTable::Append(CYearMonthItem* month) {
    if (!month) return;
    Add(month);
    m_sorted = 0;
}

void CYearMonthTable::SortAll() {
    if (!m_sorted && m_count > 1) Sort();
    m_sorted = 1;
    for (int i = 0; i < m_count; ++i) {
        if (CDateTable* dates = m_items[i]->GetDates(); dates && !dates->IsSorted()) dates->Sort();
    }
}

int CYearMonthTable::FindMonth(const CDBTimestamp& date) const {
    const int key = DateTableMonthKey(date);
    // After an Append the keys may be out of order, and halving could then miss a month that is
    // present.
    if (!m_sorted) {
        for (int i = 0; i < m_count; ++i) {
            if (m_items[i]->GetMonthKey() == key) return i;
        }
        return -1;
    }
    int low = 0, high = m_count - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const int at = m_items[mid]->GetMonthKey();
        if (at == key) return mid;
        if (at < key) low = mid + 1;
        else high = mid - 1;
    }
    return -1;
}

CDateItem* CYearMonthTable::Day(int monthIndex, int dayIndex) const {
    const CYearMonthItem* month = GetAt(monthIndex);
    return month ? month->GetDay(dayIndex) : nullptr;
}

int CYearMonthTable::GetDayCountOf(int monthIndex) const {
    const CYearMonthItem* month = GetAt(monthIndex);
    return month ? month->GetDayCount() : 0;
}

int CYearMonthTable::GetMonthDate(int monthIndex, CDBDate* out) const {
    const CYearMonthItem* month = GetAt(monthIndex);
    if (!month || !out) return 0;
    *out = month->GetMonth();
    return 1;
}

int CYearMonthTable::GetNewFlag(int monthIndex) const {
    const CYearMonthItem* month = GetAt(monthIndex);
    return month ? month->GetNew() : 0;
}

int CYearMonthTable::GetDayDate(int monthIndex, int dayIndex, CDBDate* out) const {
    const CDateItem* day = Day(monthIndex, dayIndex);
    if (!day || !out) return 0;
    day->GetDate(out);
    return 1;
}

int CYearMonthTable::GetDayItemCount(int monthIndex, int dayIndex) const {
    const CDateItem* day = Day(monthIndex, dayIndex);
    return day ? day->GetCount() : 0;
}

int CYearMonthTable::SetDayItemCount(int monthIndex, int dayIndex, int count) {
    CDateItem* day = Day(monthIndex, dayIndex);
    if (!day) return 0;
    // Goes through the month rather than the day, so that m_total and the changed flags follow.
    GetAt(monthIndex)->SetDayCount(day, count);
    return 1;
}

CDateCountRecTable::CDateCountRecTable() : Table(kInitialCapacity, &DeleteOwned<CDBDateCountRec>) { m_owner = 1; }
