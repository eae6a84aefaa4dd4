// What a calendar control keeps of the date-count cache's answers, and how a control reacts to
// each notification it observes. Headless, so that the rules are tested without windows; the
// control (CCalendarBaseCtrl) owns one store and posts what the routing names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Browser/BrowserUpdates.h"
#include "Catalog/records/IDContainers.h"
#include "Foundation/CalDateTime.h"
#include "Foundation/ThreadLib.h"

// The kinds of control: months grouped by year, days, hours, days of the expanded month.
enum : int { kCalendarYearCtrl = 0, kCalendarMonthCtrl = 1, kCalendarDayCtrl = 2, kCalendarExpandedCtrl = 3 };

// Messages a control posts to itself (WM_USER+66 to +72).
enum : int {
    kCalendarRelayoutMessage = 1090,
    kCalendarRepaintMessage = 1091,
    kCalendarShowLatestMessage = 1092,
    kCalendarOptionsChangedMessage = 1093,
    kCalendarDataChangedMessage = 1094,
    kCalendarDateCountsMessage = 1095,
    kCalendarCollectionRangeMessage = 1096,
};

// The items of one date at the control's unit; the count is the number of IDs.
struct CalendarDateCount {
    CalDateTime Date;
    CDBIDVector IDs;

    int GetCount() const { return IDs.GetCount(); }
    void ReplaceIDs(const CDBIDVector& ids) { IDs = ids; }
};

// The counts of the visible range. One lock (a semaphore of maximum 1) guards the entries and is
// held only for the list operation, never while the caller posts or paints. After Close every
// operation skips, as a failed wait would.
class CCalendarDateCounts {
public:
    // Only the control of the kind's level takes it: 22 the year control, 23 the month and
    // expanded-month controls, 24 the day control.
    static bool TakesKind(int controlKind, int updateKind);

    // Appends the set's records (a record with a zero timestamp is dropped) when the control
    // takes its kind; false when it does not or the lock cannot be had. The set is freed either way.
    bool Store(int controlKind, std::unique_ptr<CalendarDateCountSetUT> set);
    void Clear();
    void Close();

    // The first entry with the date's year and month must exist; the year control counts it,
    // the others search for the same day (and the day control the same hour). 0 when none.
    int GetDateCount(int controlKind, const CalDateTime& date) const;
    // Loads up to max of the found entry's items, spread evenly over them, through load (true
    // when the item exists and was added); returns how many were added.
    int GetSampleItems(int controlKind, const CalDateTime& date, int max,
                       const std::function<bool(int64_t id)>& load) const;
    size_t GetSize() const;
    // 1 while a caller holds the lock.
    int IsLocked() const { return m_locked; }

private:
    class Hold;
    // Under the lock: the index of the entry of the date, -1 when none.
    int FindEntry(int controlKind, const CalDateTime& date) const;

    mutable ThreadLib::Semaphore m_lock{1, 1};
    mutable int m_locked = 0;
    // Packed year, month, day and hour of each entry, beside the entries for a short scan.
    std::vector<int64_t> m_keys;
    bool m_ascending = true;  // every key above the one before: a binary search finds the first match
    mutable int m_cursor = 0;  // under the lock: where the last search of the keys ended
    std::vector<CalendarDateCount> m_counts;
};

// What a control does with one notification (CCalendarBaseCtrl::Update).
struct CalendarUpdateRoute {
    int32_t Result = -1;      // what Update returns
    int PostedMessage = 0;    // the message to post (with a copy of the payload where it has one), 0 none
    bool RepaintWhenVisible = false;  // post kCalendarRepaintMessage when the window shows
    bool EraseWhenVisible = false;    // invalidate with erasing
    bool HandleAtOnce = false;  // the frame's notifications on the UI thread: handled in Update
};
CalendarUpdateRoute RouteCalendarUpdate(const UpdateType* update);
