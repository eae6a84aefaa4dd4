/*
 * Maps selective browsing commands to the group, mode bit or entry kind they concern, applies the
 * clear commands to a CombinedSelection, and works out how each command is shown.
 * ClearFromSelection handles the clear-all commands itself and passes single entries to
 * RemoveEntry; both report whether anything was removed. The functions keep no state of their own,
 * so the caller supplies the selection and the current mode.
 */
#include "BrowserNavigation/SelectiveBrowsingCommands.h"

#include <algorithm>

#include "BrowserNavigation/CatalogRequest.h"

namespace {

bool SameRange(const CCalendarDateRange& a, const CCalendarDateRange& b) {
    CDBTimestamp aStart, aEnd, bStart, bEnd;
    return a.GetStartDate(aStart) == b.GetStartDate(bStart) && a.GetEndDate(aEnd) == b.GetEndDate(bEnd);
}

// A null folder equals nothing. Identical pointers are settled first, which saves the item
// comparison.
bool SameFolder(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    if (a.IsNull() || b.IsNull()) return false;
    return a.GetPointer() == b.GetPointer() || a->IsSameItem(*b.GetPointer());
}

// Drops a flag of the browsing type; false when it was not set.
bool DropType(CombinedSelection& s, int32_t bit) {
    if (!(s.browsingType & bit)) return false;
    s.browsingType &= ~bit;
    return true;
}

template <class List, class Match>
bool EraseWhere(List& list, Match match) {
    const auto before = list.size();
    std::erase_if(list, match);
    return list.size() != before;
}

// Removes what one entry stands for and returns true only if the selection changed. Lists that
// depend on a browsing type bit lose that bit together with their last item.
bool RemoveEntry(int32_t kind, const SelectiveBrowsingEntry& e, CombinedSelection& s) {
    switch (kind) {
    case kSBFolder: {
        bool removed = false;
        // Runs backwards, so removing an entry does not shift the ones still to be visited.
        for (int32_t i = s.folders.GetCount() - 1; i >= 0; --i)
            if (SameFolder(s.folders.GetAt(i), e.folder)) {
                s.folders.RemoveAt(i);
                removed = true;
            }
        return removed;
    }
    case kSBImageWell: return DropType(s, kBrowseImageWell);
    case kSBEmbedPending: return DropType(s, kBrowseEmbedPending);
    case kSBUncategorized: return DropType(s, kBrowseUncategorized);
    case kSBTagged: return DropType(s, kBrowseTagged);
    case kSBRatings: {
        const bool removed = !s.ratings.empty();
        s.ratings.clear();
        // DropType comes first in the expression: placed after a true removed, it would be skipped
        // and the bit would survive. The metadata case below does the same.
        return DropType(s, kBrowseRatings) || removed;
    }
    case kSBRating: {
        if (!EraseWhere(s.ratings, [&](int32_t r) { return r == e.rating; })) return false;
        // The ratings stay part of the category side only while one is left.
        if (s.ratings.empty()) DropType(s, kBrowseRatings);
        return true;
    }
    case kSBCategories: {
        const bool removed = !s.categories.empty();
        s.categories.clear();
        return removed;
    }
    case kSBCategory:
        // Categories are matched by id, so a renamed category is still found.
        return EraseWhere(s.categories, [&](const CCategory& c) { return c.GetID() == e.category.GetID(); });
    case kSBMetadata: {
        const bool removed = !s.values.empty();
        s.values.clear();
        return DropType(s, kBrowseMetadata) || removed;
    }
    case kSBMetadataValue: {
        // An entry without a value removes nothing, and null values in the list are passed over.
        if (!e.value || !EraseWhere(s.values, [&](const auto& v) { return v && v->IsSameValue(*e.value); }))
            return false;
        if (s.values.empty()) DropType(s, kBrowseMetadata);
        return true;
    }
    case kSBDateRange: return EraseWhere(s.ranges, [&](const CCalendarDateRange& r) { return SameRange(r, e.range); });
    default: return false;
    }
}

bool HasCategorySelection(const CombinedSelection& s) {
    return CategorySideSelects(s.browsingType, s.categories.size(), s.ratings.size(), s.values.size());
}

}  // namespace

// Folder and date commands are listed by name; any other command within the first-to-last range
// counts as a category command, so a new folder or date command must be added here.
SelectionGroup GroupOfCommand(int command) {
    switch (command) {
    case kSBFoldersInViewCommand:
    case kSBFoldersClearAllCommand:
    case kSBShowFoldersCommand:
    case kSBFolderClearCommand: return SelectionGroup::kFolders;
    case kSBDatesInViewCommand:
    case kSBDatesClearAllCommand:
    case kSBShowCalendarCommand:
    case kSBDateClearCommand: return SelectionGroup::kDates;
    default:
        return command >= kSBFirstCommand && command <= kSBLastCommand ? SelectionGroup::kCategories
                                                                       : SelectionGroup::kNone;
    }
}

// Zero means that the command does not switch a group in or out of the view; StateOfCommand and
// IsSelectiveBrowsingCheckCommand both test for it.
int32_t ModeBitOfCommand(int command) {
    switch (command) {
    case kSBFoldersInViewCommand: return kModeFolders;
    case kSBCategoriesInViewCommand: return kModeCategories;
    case kSBDatesInViewCommand: return kModeCalendar;
    default: return 0;
    }
}

// Gives -1 for commands that do not clear a single entry, including the clear-all ones, which
// ClearFromSelection has dealt with before it asks.
int32_t ClearedKindOfCommand(int command) {
    switch (command) {
    case kSBFolderClearCommand: return kSBFolder;
    case kSBImageWellClearCommand: return kSBImageWell;
    case kSBEmbedPendingClearCommand: return kSBEmbedPending;
    case kSBUncategorizedClearCommand: return kSBUncategorized;
    case kSBTaggedClearCommand: return kSBTagged;
    case kSBRatingsClearCommand: return kSBRatings;
    case kSBRatingClearCommand: return kSBRating;
    case kSBCategoriesClearCommand: return kSBCategories;
    case kSBCategoryClearCommand: return kSBCategory;
    case kSBValuesClearCommand: return kSBMetadata;
    case kSBValueClearCommand: return kSBMetadataValue;
    case kSBDateClearCommand: return kSBDateRange;
    default: return -1;
    }
}

bool ClearFromSelection(int command, const SelectiveBrowsingEntry* current, CombinedSelection& s) {
    switch (command) {
    case kSBFoldersClearAllCommand: {
        const bool any = s.folders.GetCount() > 0;
        s.folders.RemoveAll();
        return any;
    }
    case kSBCategoriesClearAllCommand: {
        // Must be worked out before the clearing below. The lists are tested as well, so a
        // leftover item counts as a change whatever CategorySideSelects makes of the flags.
        const bool any = HasCategorySelection(s) || !s.categories.empty() || !s.ratings.empty() || !s.values.empty();
        s.browsingType = 0;
        s.categories.clear();
        s.ratings.clear();
        s.values.clear();
        return any;
    }
    case kSBDatesClearAllCommand: {
        const bool any = !s.ranges.empty();
        s.ranges.clear();
        return any;
    }
    default: break;
    }
    // An entry's command acts only on an entry of its own kind.
    const int32_t kind = ClearedKindOfCommand(command);
    if (kind < 0 || !current || current->kind != kind) return false;
    return RemoveEntry(kind, *current, s);
}

// Returns the new setting, or nullopt when nothing changes. Choosing "any" while "all" is active
// returns an optional that holds false, so callers must test whether it has a value, not the value
// alone.
std::optional<bool> MatchModeChange(int command, bool matchAllNow) {
    if (command != kSBMatchAllCommand && command != kSBMatchAnyCommand) return std::nullopt;
    const bool all = command == kSBMatchAllCommand;
    if (all == matchAllNow) return std::nullopt;
    return all;
}

// Mode commands get only their check mark and return early. The clear-all commands need a
// selection with something in their group, and a null selection disables them.
SelectiveBrowsingCommandState StateOfCommand(int command, const SelectiveBrowsingFacts& facts) {
    SelectiveBrowsingCommandState state;
    if (const int32_t bit = ModeBitOfCommand(command)) {
        state.checked = (facts.mode & bit) != 0;
        return state;
    }
    const CombinedSelection* s = facts.selection;
    switch (command) {
    case kSBFoldersClearAllCommand: state.enabled = s && s->folders.GetCount() > 0; break;
    case kSBCategoriesClearAllCommand: state.enabled = s && HasCategorySelection(*s); break;
    case kSBDatesClearAllCommand: state.enabled = s && !s->ranges.empty(); break;
    case kSBMatchAllCommand: state.checked = facts.matchAll; break;
    case kSBMatchAnyCommand: state.checked = !facts.matchAll; break;
    // Other commands are enabled by range alone; whether one fits the current entry is decided in
    // ClearFromSelection.
    default: state.enabled = command >= kSBFirstCommand && command <= kSBLastCommand; break;
    }
    return state;
}

// True for exactly those commands whose checked state StateOfCommand fills in.
bool IsSelectiveBrowsingCheckCommand(int command) {
    return ModeBitOfCommand(command) != 0 || command == kSBMatchAllCommand || command == kSBMatchAnyCommand;
}
