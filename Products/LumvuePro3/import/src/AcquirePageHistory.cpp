/*
 * Keeps page template ids on a bounded stack: a push beyond its capacity returns false, a pop when
 * empty returns 0.
 */
#include "Import/AcquirePageHistory.h"

#include <cassert>
#include <cstddef>

bool CAcquirePageHistory::Push(int templateId) {
    assert(m_top + 1 < kPlaces && "the acquire wizard's page history is full");
    if (m_top + 1 >= kPlaces) return false;
    m_ids[std::size_t(++m_top)] = templateId;
    return true;
}

int CAcquirePageHistory::Pop() {
    if (m_top < 0) return 0;
    return m_ids[std::size_t(m_top--)];
}
