/*
 * Routes a command id to the group that owns it and, within a bound group, to the handlers bound
 * for it. Bind adds handlers with their id ranges; Run and UpdateUI send an event through Dispatch
 * until a handler keeps it. The table copies the groups' ranges when it is built, so bindings
 * wanted in it must be made before. It stores plain group pointers, so the groups must outlive it.
 */
#include "BrowserUI/BrowserCommandTable.h"

#include <algorithm>
#include <stdexcept>

void CBoundCommandGroup::Bind(const wxEventTypeTag<wxCommandEvent>&, std::function<void(wxCommandEvent&)> handler,
                              int first, int last) {
    // A negative last means a single id: first 10 with last -1 gives the range 10 to 10.
    commands_.push_back({{first, last < 0 ? first : last}, std::move(handler)});
}

void CBoundCommandGroup::Bind(const wxEventTypeTag<wxUpdateUIEvent>&, std::function<void(wxUpdateUIEvent&)> handler,
                              int first, int last) {
    updates_.push_back({{first, last < 0 ? first : last}, std::move(handler)});
}

// An id with both a command and an update handler appears twice; the table accepts that within one
// group.
std::vector<CommandRange> CBoundCommandGroup::Commands() const {
    std::vector<CommandRange> ranges;
    for (const auto& h : commands_) ranges.push_back(h.range);
    for (const auto& h : updates_) ranges.push_back(h.range);
    return ranges;
}

template <class Event>
void CBoundCommandGroup::Dispatch(const std::vector<Handler<Event>>& handlers, Event& event) {
    // A handler may bind another while it runs: the walk is over a copy.
    const std::vector<Handler<Event>> walk = handlers;
    // The handler bound last is tried first. Skip is cleared before each run, so a skip found
    // afterwards was set by that handler and passes the event on to an earlier one.
    for (auto h = walk.rbegin(); h != walk.rend(); ++h) {
        if (!h->range.Contains(event.GetId())) continue;
        event.Skip(false);
        h->run(event);
        if (!event.GetSkipped()) return;
    }
    event.Skip();
}

void CBoundCommandGroup::Run(wxCommandEvent& event) { Dispatch(commands_, event); }

void CBoundCommandGroup::UpdateUI(wxUpdateUIEvent& event) { Dispatch(updates_, event); }

// With group A owning 10 to 20 and group B owning 15, the result is "15: A and B". The sort lets
// the inner loop stop at the first range that begins past the end of the current one.
std::vector<std::string> CBrowserCommandTable::Overlaps(const std::vector<CBrowserCommandGroup*>& groups) {
    std::vector<Entry> all;
    for (CBrowserCommandGroup* group : groups)
        for (const CommandRange& range : group->Commands()) all.push_back({range, group});
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.range.first < b.range.first; });
    std::vector<std::string> found;
    // Each range against the later ones that begin inside it; a group may name an id twice.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size() && all[j].range.first <= all[i].range.last; ++j)
            if (all[j].group != all[i].group)
                found.push_back(std::to_string(all[j].range.first) + ": " + all[i].group->Name() + " and " +
                                all[j].group->Name());
    return found;
}

CBrowserCommandTable::CBrowserCommandTable(const std::vector<CBrowserCommandGroup*>& groups) {
    if (const std::vector<std::string> overlaps = Overlaps(groups); !overlaps.empty())
        throw std::logic_error("command owned by two groups: " + overlaps.front());
    for (CBrowserCommandGroup* group : groups)
        for (const CommandRange& range : group->Commands()) entries_.push_back({range, group});
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.range.first < b.range.first; });
}

// With ranges 10 to 20 and 12 to 13 in one group, id 18 starts at the second, which lacks it, and
// is found in the first.
CBrowserCommandGroup* CBrowserCommandTable::OwnerOf(int id) const {
    // The last range that begins at or before the id; a group's own ranges may nest, so the
    // walk goes back over those that begin earlier.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), id,
                               [](int value, const Entry& e) { return value < e.range.first; });
    while (at != entries_.begin()) {
        --at;
        if (at->range.Contains(id)) return at->group;
    }
    return nullptr;
}
