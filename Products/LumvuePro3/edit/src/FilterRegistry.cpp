/*
 * Builds the filter groups and their entries from the built-in tables, and answers questions about
 * titles, formats and visibility. BuildAll must run before the lookups can find anything from the
 * tables. Building a group again refills its entries, so entry pointers obtained earlier must not
 * be kept across it.
 */
#include "Edit/FilterRegistry.h"

#include <algorithm>

#include "BuiltInFilterTable.h"
#include "Foundation/ResourceModule.h"
#include "Win/CaseFold.h"

bool CFilterEntry::EntrySupportsFormat(int format) const {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// A type outside the table returns false and leaves the group empty, without the title or entries
// of an earlier build.
bool CFilterGroup::Build(int groupType, const ResourceModule* module) {
    type = groupType;
    entries.clear();
    title.clear();
    if (groupType < 0 || groupType >= kFilterGroupTypeCount) return false;
    const edit_table::GroupRow& group = edit_table::kGroups[groupType];
    title = LoadResourceString(module, UINT(group.titleId));
    // Sized before the loop because each row goes to its own position, whatever the order of the
    // table. Row positions must therefore stay below the group's entry count.
    entries.resize(size_t(group.entryCount));
    for (const edit_table::EntryRow& row : edit_table::kEntries) {
        if (row.type != groupType) continue;
        CFilterEntry& entry = entries[size_t(row.position)];
        entry.index = row.position;
        if (row.titleId != edit_table::kNoTitle) entry.title = LoadResourceString(module, UINT(row.titleId));
        entry.groupTitle = title;
        entry.iconId = row.iconId;
        entry.SetFormats(std::vector<int>(row.formats.codes, row.formats.codes + row.formats.count));
        entry.hasPage = row.hasPage;
    }
    return true;
}

// Gives null outside the range, so callers can pass an unchecked position.
CFilterEntry* CFilterGroup::GetEntry(int i) {
    return i >= 0 && i < GetEntryCount() ? &entries[size_t(i)] : nullptr;
}

const CFilterEntry* CFilterGroup::GetEntry(int i) const { return const_cast<CFilterGroup*>(this)->GetEntry(i); }

// The match is exact, including case, unlike the search for group titles. The first match wins.
CFilterEntry* CFilterGroup::FindEntryByTitle(std::wstring_view text) {
    auto found = std::find_if(entries.begin(), entries.end(), [text](const CFilterEntry& e) { return e.title == text; });
    return found == entries.end() ? nullptr : &*found;
}

CFilterEntry* CFilterGroup::FindEntryByIndex(int index) {
    auto found = std::find_if(entries.begin(), entries.end(), [index](const CFilterEntry& e) { return e.index == index; });
    return found == entries.end() ? nullptr : &*found;
}

bool CFilterGroup::GroupSupportsFormat(int format) const {
    return std::any_of(entries.begin(), entries.end(),
                       [format](const CFilterEntry& e) { return e.EntrySupportsFormat(format); });
}

// Counts the visible entries among the first n, with n clamped to the entry count. If only entry 1
// of four is hidden, n = 3 gives 2.
int CFilterGroup::CountVisibleEntries(int n, bool allowMarked) const {
    const int end = std::clamp(n, 0, GetEntryCount());
    return int(std::count_if(entries.begin(), entries.begin() + end,
                             [allowMarked](const CFilterEntry& e) { return e.IsVisible(allowMarked); }));
}

void CFilterRegistry::BuildAll() {
    // The position in the array is also the group's type, which TypeSupportsFormat relies on.
    for (int i = 0; i < kFilterGroupCount; ++i) m_groups[size_t(i)].Build(i, m_module);
}

CFilterGroup* CFilterRegistry::GetGroup(int i) {
    return i >= 0 && i < kFilterGroupCount ? &m_groups[size_t(i)] : nullptr;
}

const CFilterGroup* CFilterRegistry::GetGroup(int i) const { return const_cast<CFilterRegistry*>(this)->GetGroup(i); }

CFilterGroup* CFilterRegistry::FindGroupByTitle(std::wstring_view text) {
    auto found = std::find_if(m_groups.begin(), m_groups.end(),
                              [text](const CFilterGroup& g) { return win::EqualsNoCase(g.title, text); });
    return found == m_groups.end() ? nullptr : &*found;
}

const CFilterGroup* CFilterRegistry::FindGroupByTitle(std::wstring_view text) const {
    return const_cast<CFilterRegistry*>(this)->FindGroupByTitle(text);
}

// Searches the groups in order of type, so the lowest type wins if two groups share an entry
// title.
CFilterEntry* CFilterRegistry::FindEntryByTitle(std::wstring_view text) {
    for (CFilterGroup& group : m_groups)
        if (CFilterEntry* entry = group.FindEntryByTitle(text)) return entry;
    return nullptr;
}

bool CFilterRegistry::TypeSupportsFormat(int type, int format) const {
    const CFilterGroup* group = GetGroup(type);
    return group && group->GroupSupportsFormat(format);
}

// Entries hold no title id, so the id is loaded as text and matched by title. Both texts come from
// m_module, and an unmatched title counts as unavailable.
bool CFilterRegistry::IsFilterAvailable(UINT titleId, bool allowMarked) {
    const CFilterEntry* entry = FindEntryByTitle(LoadResourceString(m_module, titleId));
    return entry && entry->IsVisible(allowMarked);
}
