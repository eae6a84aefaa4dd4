#include "BrowserCalendar/CalendarDateCounts.h"

#include <algorithm>
#include <new>

#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"

namespace {

// Year and month in the bits above 10, the day in the next five, the hour in the lowest five.
int64_t PackDate(const CalDateTime& date) {
    return (((int64_t(date.year) * 16 + date.month) * 32 + date.day) * 32) + date.hour;
}
constexpr int kMonthShift = 10;
constexpr int kDayShift = 5;

CalDateTime FromCatalogTime(const CDBTimestamp& time) {
    CalDateTime out;
    out.SetFromFileTime(time.GetFileTime());
    return out;
}

}  // namespace

// Takes the lock for one list operation; a closed lock leaves Held() false and the caller skips.
class CCalendarDateCounts::Hold {
public:
    explicit Hold(const CCalendarDateCounts& owner) : m_owner(owner), m_held(owner.m_lock.Wait() == 1) {
        if (m_held) m_owner.m_locked = 1;
    }
    ~Hold() {
        if (!m_held) return;
        m_owner.m_locked = 0;
        m_owner.m_lock.Release();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    bool Held() const { return m_held; }

private:
    const CCalendarDateCounts& m_owner;
    const bool m_held;
};

bool CCalendarDateCounts::TakesKind(int controlKind, int updateKind) {
    switch (updateKind) {
        case kUpdateCalendarMonthCounts: return controlKind == kCalendarYearCtrl;
        case kUpdateCalendarDayCounts: return controlKind == kCalendarMonthCtrl || controlKind == kCalendarExpandedCtrl;
        case kUpdateCalendarHourCounts: return controlKind == kCalendarDayCtrl;
        default: return false;
    }
}

bool CCalendarDateCounts::Store(int controlKind, std::unique_ptr<CalendarDateCountSetUT> set) {
    if (!set || !TakesKind(controlKind, set->kind)) return false;
    Hold hold(*this);
    if (!hold.Held()) return false;
    try {
        for (int32_t i = 0; set->Records && i < set->Count; ++i) {
            const CDBDateCountRec& record = set->Records[i];
            if (record.Date.IsEmpty()) continue;
            CalendarDateCount entry;
            entry.Date = FromCatalogTime(record.Date);
            entry.ReplaceIDs(record.AssetIDs);
            const int64_t key = PackDate(entry.Date);
            if (!m_keys.empty() && key <= m_keys.back()) m_ascending = false;
            m_keys.push_back(key);
            m_counts.push_back(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        // Keep the two lists in step; what was stored stays.
        m_keys.resize(std::min(m_keys.size(), m_counts.size()));
        m_counts.resize(m_keys.size());
        return false;
    }
    return true;
}

void CCalendarDateCounts::Clear() {
    Hold hold(*this);
    if (!hold.Held()) return;
    m_keys.clear();
    m_counts.clear();
    m_ascending = true;
    m_cursor = 0;
}

void CCalendarDateCounts::Close() {
    Clear();
    m_lock.Close();
}

int CCalendarDateCounts::FindEntry(int controlKind, const CalDateTime& date) const {
    const int64_t key = PackDate(date);
    const int64_t* keys = m_keys.data();
    const int size = int(m_keys.size());
    const int shift = controlKind == kCalendarYearCtrl ? kMonthShift : controlKind == kCalendarDayCtrl ? 0 : kDayShift;
    if (m_ascending) {
        // Each unit at most once and in order: the first match is the one a search finds.
        // Halving without branches: the comparisons of a month's cells are not predictable.
        const int64_t target = (key >> shift) << shift;
        if (size == 0) return -1;
        // A paint asks its cells in date order, so the first entry at or after the date is
        // mostly where the last look-up ended or just after it: those two are tried first.
        auto isFirstAtOrAfter = [&](int at) {
            return at >= 0 && at <= size && (at == 0 || keys[at - 1] < target) && (at == size || keys[at] >= target);
        };
        int at = std::min(m_cursor, size);
        if (!isFirstAtOrAfter(at) && !isFirstAtOrAfter(++at)) {
            const int64_t* base = keys;
            for (int length = size; length > 1;) {
                const int half = length / 2;
                base = base[half - 1] < target ? base + half : base;
                length -= half;
            }
            if (*base < target) ++base;
            at = int(base - keys);
        }
        m_cursor = at;
        return at != size && (keys[at] >> shift) == (key >> shift) ? at : -1;
    }
    int found = 0;
    while (found < size && (keys[found] >> kMonthShift) != (key >> kMonthShift)) ++found;
    if (found == size) return -1;
    if (controlKind == kCalendarYearCtrl) return found;
    // An entry of the same day lies at or after the first of its month.
    while (found < size && (keys[found] >> shift) != (key >> shift)) ++found;
    return found == size ? -1 : found;
}

int CCalendarDateCounts::GetDateCount(int controlKind, const CalDateTime& date) const {
    Hold hold(*this);
    if (!hold.Held()) return 0;
    int index = FindEntry(controlKind, date);
    return index < 0 ? 0 : m_counts[size_t(index)].GetCount();
}

int CCalendarDateCounts::GetSampleItems(int controlKind, const CalDateTime& date, int max,
                                        const std::function<bool(int64_t id)>& load) const {
    // The IDs are copied out so that no lock is held while the items load.
    CDBIDVector ids;
    {
        Hold hold(*this);
        if (!hold.Held()) return 0;
        int index = FindEntry(controlKind, date);
        if (index < 0) return 0;
        ids = m_counts[size_t(index)].IDs;
    }
    const int count = ids.GetCount();
    int added = 0;
    for (int i = 0; i < count && i < max; ++i) {
        int at = max >= count ? i : i * (count / max);
        if (load && load(ids.GetAt(at))) ++added;
    }
    return added;
}

size_t CCalendarDateCounts::GetSize() const {
    Hold hold(*this);
    return hold.Held() ? m_counts.size() : 0;
}

CalendarUpdateRoute RouteCalendarUpdate(const UpdateType* update) {
    CalendarUpdateRoute route;
    if (!update) return route;
    switch (update->kind) {
        case kUpdateHistoryInvoked:
            route.HandleAtOnce = true;
            break;
        case kUpdateCalendarMonthCounts:
        case kUpdateCalendarDayCounts:
        case kUpdateCalendarHourCounts:
            route.PostedMessage = kCalendarDateCountsMessage;
            break;
        case kUpdateCalendarCollectionRange:
            route.PostedMessage = kCalendarCollectionRangeMessage;
            break;
        case kUpdateCalendarDateRangePicked:
            route.HandleAtOnce = true;
            route.Result = 1;
            break;
        case kUpdateCalendarDayInfo:
            route.RepaintWhenVisible = true;
            break;
        case kUpdateFolderScanStarted:
            route.PostedMessage = kCalendarDataChangedMessage;
            break;
        case kUpdateOptions:
            if (auto* options = dynamic_cast<const OptionsUpdatedUT*>(update)) {
                if (options->changedFlags & 0x02) route.PostedMessage = kCalendarOptionsChangedMessage;
                if (options->changedFlags & 0x40) route.EraseWhenVisible = true;
            }
            break;
        default:
            break;
    }
    return route;
}
