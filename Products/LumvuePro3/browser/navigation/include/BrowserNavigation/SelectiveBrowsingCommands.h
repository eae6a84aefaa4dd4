// The commands of the selective browsing pane's menus, as the browser frame carries them out:
// switching a group of the combined selection on and off in the view, emptying a group, showing
// the pane a group comes from, the category match mode, and taking one entry out. Pure: the frame
// hands in a copy of the view filter's selection and lists what comes back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "BrowserNavigation/SelectiveBrowsingModel.h"

enum SelectiveBrowsingCommand : int {
    kSBFoldersInViewCommand = 2438,
    kSBFoldersClearAllCommand = 2439,
    kSBShowFoldersCommand = 2440,
    kSBCategoriesInViewCommand = 2441,
    kSBCategoriesClearAllCommand = 2442,
    kSBShowCategoriesCommand = 2443,
    kSBDatesInViewCommand = 2444,
    kSBDatesClearAllCommand = 2445,
    kSBShowCalendarCommand = 2446,
    kSBFolderClearCommand = 2447,
    kSBImageWellClearCommand = 2448,
    kSBUncategorizedClearCommand = 2449,
    kSBRatingsClearCommand = 2450,
    kSBRatingClearCommand = 2451,
    kSBMatchAllCommand = 2452,
    kSBMatchAnyCommand = 2453,
    kSBCategoriesClearCommand = 2454,
    kSBCategoryClearCommand = 2455,
    kSBDateClearCommand = 2456,
    kSBTaggedClearCommand = 2457,
    kSBEmbedPendingClearCommand = 2458,
    kSBValuesClearCommand = 2459,
    kSBValueClearCommand = 2460,
    kSBFirstCommand = kSBFoldersInViewCommand,
    kSBLastCommand = kSBValueClearCommand,
};

// The combined selection as the view filter keeps it.
struct CombinedSelection {
    CDirRefTable folders;
    int32_t browsingType = 0;
    std::vector<CCategory> categories;
    std::vector<int32_t> ratings;
    SelectiveBrowsingModel::ValueTable values;
    std::vector<CCalendarDateRange> ranges;
};

// The group of the selection a command changes or acts for.
enum class SelectionGroup { kNone, kFolders, kCategories, kDates };
SelectionGroup GroupOfCommand(int command);

// The mode bit a "use in the view" command switches (folders 1, categories 2, dates 4); 0 else.
int32_t ModeBitOfCommand(int command);
// The entry kind a command takes out of the selection (the kind of the pane's current row it
// needs); -1 for the other commands.
int32_t ClearedKindOfCommand(int command);

// Empties the command's group (2439, 2442, 2445), or takes `current` out when it is of the
// command's kind (2447 to 2460). False, with nothing changed, when there was nothing to take.
bool ClearFromSelection(int command, const SelectiveBrowsingEntry* current, CombinedSelection& selection);

// The match mode "all" (true) or "any" that 2452 or 2453 sets; none when the mode is that already
// (nothing to apply again) or for another id.
std::optional<bool> MatchModeChange(int command, bool matchAllNow);

// What the menus' states depend on.
struct SelectiveBrowsingFacts {
    int32_t mode = 0;                              // the view filter's mode word
    bool matchAll = false;                         // "CategoryTreeMatchAll"
    const CombinedSelection* selection = nullptr;  // null: every group counts as empty
};
struct SelectiveBrowsingCommandState {
    bool enabled = true;
    std::optional<bool> checked;  // none: not a check item
};
SelectiveBrowsingCommandState StateOfCommand(int command, const SelectiveBrowsingFacts& facts);
// The commands the menus show as check items: the groups' "use in the view" and the match modes.
bool IsSelectiveBrowsingCheckCommand(int command);
