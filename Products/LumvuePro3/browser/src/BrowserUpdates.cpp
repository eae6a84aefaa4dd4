/*
 * Copies a set of date records into an array that the copy owns, so its Records pointer does not
 * depend on the source's array.
 */
#include "Browser/BrowserUpdates.h"

#include <new>

std::unique_ptr<CalendarDateCountSetUT> CalendarDateCountSetUT::CloneForPosting() const {
    // Copies run on a worker inside Observable::NotifyObservers: an exception must not leave.
    try {
        const int32_t count = Records && Count > 0 ? Count : 0;
        std::unique_ptr<CalendarDateCountSetUT> copy(new (std::nothrow) CalendarDateCountSetUT(kind, nullptr, count));
        if (!copy) return nullptr;
        // A count of 0 still gives a non-null array, so an empty set yields a copy, not null.
        copy->m_owned.reset(new (std::nothrow) CDBDateCountRec[size_t(count)]);
        if (!copy->m_owned) return nullptr;
        for (int32_t i = 0; i < count; ++i) {
            copy->m_owned[size_t(i)].Date = Records[i].Date;
            copy->m_owned[size_t(i)].AssetIDs = Records[i].AssetIDs;
        }
        copy->Records = copy->m_owned.get();
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
