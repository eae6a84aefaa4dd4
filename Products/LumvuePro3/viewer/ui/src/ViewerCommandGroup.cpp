#include "ViewerUI/ViewerCommandGroup.h"

#include <algorithm>

void ViewerCommandTable::Add(ViewerCommandGroup& group) {
    for (const ViewerCommandRange& range : group.CommandRanges()) {
        // The first entry that ends at or after the range's start is the only one that can meet it
        // from below; the one after it can only meet it when it starts inside the range.
        auto at = std::lower_bound(m_entries.begin(), m_entries.end(), range.first,
                                   [](const Entry& entry, int first) { return entry.range.last < first; });
        if (at != m_entries.end() && at->range.first <= range.last) {
            m_conflicts.push_back({std::max(range.first, at->range.first), at->group->GroupName(), group.GroupName()});
            continue;
        }
        m_entries.insert(at, Entry{range, &group});
    }
}

ViewerCommandGroup* ViewerCommandTable::Owner(int command) const {
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), command,
                               [](const Entry& entry, int id) { return entry.range.last < id; });
    return at != m_entries.end() && at->range.first <= command ? at->group : nullptr;
}
