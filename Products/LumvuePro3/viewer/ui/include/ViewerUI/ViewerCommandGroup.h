// The viewer frame's commands come in groups (zoom, chrome, item, image, hand-offs, modes...):
// each group owns its ids, says when each is enabled and carries each out. The frame sends a
// command and its update event to the one group that owns the id, through one table that is
// built when the frame is made and refuses an id claimed twice.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class wxUpdateUIEvent;

// The ids `first` to `last`, both included.
struct ViewerCommandRange {
    int first = 0;
    int last = 0;
};

// Ranges of one id each.
inline std::vector<ViewerCommandRange> SingleCommands(std::initializer_list<int> ids) {
    std::vector<ViewerCommandRange> ranges;
    for (int id : ids) ranges.push_back({id, id});
    return ranges;
}

class ViewerCommandGroup {
public:
    virtual ~ViewerCommandGroup() = default;
    // The name the table's reports give the group.
    virtual const char* GroupName() const = 0;
    virtual std::vector<ViewerCommandRange> CommandRanges() const = 0;
    // Only ids of the group come here; false leaves the command to the toolkit.
    virtual bool OnCommand(int command) = 0;
    // False: the group says nothing of the id now, and the frame's default applies.
    virtual bool OnUpdate(wxUpdateUIEvent& event) = 0;
};

class ViewerCommandTable {
public:
    struct Entry {
        ViewerCommandRange range;
        ViewerCommandGroup* group = nullptr;
    };
    // An id that a second group claimed: the first owner keeps it.
    struct Conflict {
        int command = 0;
        std::string owner, claimant;
    };
    // The group's ranges join the table; a range that meets one already there is left out
    // whole and reported.
    void Add(ViewerCommandGroup& group);
    // The group that owns `command`; null when none does.
    ViewerCommandGroup* Owner(int command) const;
    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::vector<Conflict>& Conflicts() const { return m_conflicts; }

private:
    std::vector<Entry> m_entries;  // in the order of their first id, none overlapping
    std::vector<Conflict> m_conflicts;
};
