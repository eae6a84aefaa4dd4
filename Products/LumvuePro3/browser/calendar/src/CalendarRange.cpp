#include "BrowserCalendar/CalendarRange.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace {

const CalTimeSpan kOneSecond(0, 0, 0, 1);

CDBTimestamp ToTimestamp(const CalDateTime& value) {
    FILETIME time{};
    CDBTimestamp out;
    if (value.ToFileTime(time)) out.Set(time);
    return out;
}

CalDateTime FromTimestamp(const CDBTimestamp& value) {
    CalDateTime out;
    if (!value.IsEmpty()) out.SetFromFileTime(value.GetFileTime());
    return out;
}

}  // namespace

bool CalendarRange::Contains(const CalDateTime& date) const {
    if (Start < End) return Start <= date && date <= End;
    return End <= date && date <= Start;
}

bool CalendarRange::ContainsYear(int year) const {
    const int low = Start.year < End.year ? Start.year : End.year;
    const int high = Start.year < End.year ? End.year : Start.year;
    return low <= year && year <= high;
}

void CalendarRangeList::SetAt(int index, const CalendarRange& range) {
    if (index >= 0 && index < GetSize()) m_ranges[size_t(index)] = range;
}

int CalendarRangeList::Add(const CalendarRange& range) {
    m_ranges.push_back(range);
    return GetSize() - 1;
}

void CalendarRangeList::InsertAt(int index, const CalendarRange& range) {
    if (index < 0) index = 0;
    if (index > GetSize()) index = GetSize();
    m_ranges.insert(m_ranges.begin() + index, range);
}

void CalendarRangeList::RemoveAt(int index) {
    if (index >= 0 && index < GetSize()) m_ranges.erase(m_ranges.begin() + index);
}

bool RangesContainDate(const CalendarRangeList& list, const CalDateTime& date) {
    for (const CalendarRange& range : list.Ranges())
        if (range.Contains(date)) return true;
    return false;
}

bool RangesContainYear(const CalendarRangeList& list, int year) {
    for (const CalendarRange& range : list.Ranges())
        if (range.ContainsYear(year)) return true;
    return false;
}

bool RangesContainRange(const CalendarRangeList& list, const CalendarRange& range) {
    for (const CalendarRange& x : list.Ranges())
        if (x == range) return true;
    return false;
}

void SubtractRange(CalendarRangeList& list, const CalendarRange& range) {
    CalDateTime s = range.Start, e = range.End;
    if (e < s) std::swap(s, e);
    for (int i = 0; i < list.GetSize();) {
        const CalendarRange x = list.GetAt(i);
        if (x.Start < s) {
            if (s < x.End) {
                if (e >= x.End) {
                    list.SetAt(i, {x.Start, s - kOneSecond});
                } else {
                    list.SetAt(i, {e + kOneSecond, x.End});
                    list.InsertAt(i + 1, {x.Start, s - kOneSecond});
                    ++i;  // the inserted piece lies before r and needs no look
                }
            }
            ++i;
        } else if (e >= x.Start) {
            if (e >= x.End) {
                list.RemoveAt(i);  // the next range now has index i
            } else {
                list.SetAt(i, {e + kOneSecond, x.End});
                ++i;
            }
        } else {
            ++i;
        }
    }
}

namespace {

// One range of a merge pass: its ends as keys that order like the dates, the key of the second
// after its end, and the ranges of the list its two ends came from.
template <class Key>
struct MergeEntry {
    Key start, end, endNext;
    int startOf, endOf;
    bool live;
};

template <class Key>
bool EntryContains(const MergeEntry<Key>& x, const Key& date) {
    return x.start < x.end ? x.start <= date && date <= x.end : x.end <= date && date <= x.start;
}

// x_j's part of the pass's step for x_i: the five cases in their order. False when none holds.
template <class Key>
bool MergeInto(MergeEntry<Key>& xi, const MergeEntry<Key>& xj) {
    if (EntryContains(xi, xj.start)) {
        if (xj.end > xi.end) {
            xi.end = xj.end;
            xi.endNext = xj.endNext;
            xi.endOf = xj.endOf;
        }
    } else if (EntryContains(xi, xj.end)) {
        xi.start = xj.start;
        xi.startOf = xj.startOf;
    } else if (EntryContains(xj, xi.start)) {
        xi = xj;
    } else if (xi.endNext == xj.start) {
        xi.end = xj.end;
        xi.endNext = xj.endNext;
        xi.endOf = xj.endOf;
    } else if (xj.endNext == xi.start) {
        xi.start = xj.start;
        xi.startOf = xj.startOf;
    } else {
        return false;
    }
    return true;
}

// The pass over the entries; a merged range is marked dead in place, which walks the remaining
// ones in the same order as removing it would.
template <class Key>
void MergePass(std::vector<MergeEntry<Key>>& entries) {
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries[i].live) continue;
        for (size_t j = i + 1; j < n; ++j)
            if (entries[j].live && MergeInto(entries[i], entries[j])) entries[j].live = false;
    }
}

// The same pass when every range has start <= end < endNext in packed keys (a merge keeps
// that): a range that starts after the second behind x_i, or whose next second comes before x_i,
// meets none of the cases. The scan for the next range that might reads two keys of each, kept
// apart from the entries; a dead range's keys are the largest, which the scan passes by.
void MergePassOrdered(std::vector<MergeEntry<uint64_t>>& entries) {
    const size_t n = entries.size();
    std::vector<uint64_t> starts(n), nexts(n);
    for (size_t k = 0; k < n; ++k) {
        starts[k] = entries[k].start;
        nexts[k] = entries[k].endNext;
    }
    for (size_t i = 0; i < n; ++i) {
        MergeEntry<uint64_t>& xi = entries[i];
        if (!xi.live) continue;
        for (size_t j = i + 1;; ++j) {
            const uint64_t first = xi.start, after = xi.endNext;
            // As integers, so that both comparisons are made without a branch between them.
            auto near = [&](size_t k) { return int(starts[k] <= after) & int(nexts[k] >= first); };
            // Four at a time without branches: most ranges are far from x_i.
            while (j + 4 <= n && !(near(j) | near(j + 1) | near(j + 2) | near(j + 3))) j += 4;
            while (j < n && !near(j)) ++j;
            if (j >= n) break;
            if (!MergeInto(xi, entries[j])) continue;
            entries[j].live = false;
            starts[j] = nexts[j] = UINT64_MAX;
            starts[i] = xi.start;
            nexts[i] = xi.endNext;
        }
    }
}

// The fields packed so that the keys order as the dates do; false for a field outside the
// widths (the arithmetic never makes one, but a range is not validated).
bool PackedKey(const CalDateTime& t, uint64_t* key) {
    if (t.month < 0 || t.month > 15 || t.day < 0 || t.day > 31 || t.hour < 0 || t.hour > 31 || t.minute < 0 ||
        t.minute > 63 || t.second < 0 || t.second > 63)
        return false;
    *key = (uint64_t(uint32_t(t.year) ^ 0x80000000u) << 26) | uint64_t(t.month) << 22 | uint64_t(t.day) << 17 |
           uint64_t(t.hour) << 12 | uint64_t(t.minute) << 6 | uint64_t(t.second);
    return true;
}

template <class Key, class MakeKey>
bool MergeWithKeys(CalendarRangeList& list, MakeKey makeKey) {
    const std::vector<CalendarRange> source = list.Ranges();
    std::vector<MergeEntry<Key>> entries(source.size());
    bool ordered = true;
    for (size_t i = 0; i < source.size(); ++i) {
        MergeEntry<Key>& e = entries[i];
        if (!makeKey(source[i].Start, &e.start) || !makeKey(source[i].End, &e.end) ||
            !makeKey(source[i].End + kOneSecond, &e.endNext))
            return false;
        e.startOf = e.endOf = int(i);
        e.live = true;
        ordered = ordered && e.start <= e.end && e.end < e.endNext;
    }
    if constexpr (std::is_same_v<Key, uint64_t>) {
        if (ordered)
            MergePassOrdered(entries);
        else
            MergePass(entries);
    } else {
        MergePass(entries);
    }
    list.RemoveAll();  // keeps its room: the adds below cannot fail
    for (const MergeEntry<Key>& e : entries)
        if (e.live) list.Add({source[size_t(e.startOf)].Start, source[size_t(e.endOf)].End});
    return true;
}

}  // namespace

// The dates become keys once per call (packed integers where every field fits, else the dates
// themselves), so that the quadratic pass compares numbers and adds no seconds.
void MergeRanges(CalendarRangeList& list) {
    try {
        if (MergeWithKeys<uint64_t>(list, PackedKey)) return;
        MergeWithKeys<CalDateTime>(list, [](const CalDateTime& t, CalDateTime* key) {
            *key = t;
            return true;
        });
    } catch (const std::bad_alloc&) {
        // the list stays as it was: nothing is changed before the entries exist
    }
}

CCalendarDateRange ToCalendarDateRange(const CalendarRange& range) {
    CCalendarDateRange out;
    out.SetStartDate(ToTimestamp(range.Start));
    out.SetEndDate(ToTimestamp(range.End));
    return out;
}

CalendarRange FromCalendarDateRange(const CCalendarDateRange& range) {
    CDBTimestamp start, end;
    return {FromTimestamp(range.GetStartDate(start)), FromTimestamp(range.GetEndDate(end))};
}

void DayNumberToCalDateTime(int number, CalDateTime* out) {
    if (!out) return;
    const int a = number + 32044;
    const int b = (4 * a + 3) / 146097;
    const int c = a - 146097 * b / 4;
    const int d = (4 * c + 3) / 1461;
    const int e = c - 1461 * d / 4;
    const int m = (5 * e + 2) / 153;
    out->Set(100 * b + d - 4800 + m / 10, m + 3 - 12 * (m / 10), e - (153 * m + 2) / 5 + 1, 12, 0, 0);
}
