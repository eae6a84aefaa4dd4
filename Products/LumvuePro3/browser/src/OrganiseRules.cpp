/*
 * Answers whether commands on the selection, the panes and the burn basket can run, and plans what
 * opening, captioning, rotating and developing will work on. FactsOf copies the selection's
 * properties into a plain struct, and the rules read such structs instead of the windows. The
 * planning functions return indexes into the caller's list, so that list has to stay unchanged
 * until the plan has been used.
 */
#include "Browser/OrganiseRules.h"

#include <cwchar>
#include <cwctype>

#include "Browser/SelectionProperties.h"

SelectionFacts FactsOf(const CSelectionProperties& s) {
    SelectionFacts f;
    f.count = s.GetItemCount();
    f.anyFile = s.GetAnyFile() != 0;
    f.allImages = s.GetAllImages() != 0;
    f.anyImage = s.GetAnyImage() != 0;
    f.anyExcluded = s.GetAnyExcluded() != 0;
    f.anyWritableImage = s.GetAnyEncodable() != 0;
    f.allCanDelete = s.GetAllCanDelete() != 0;
    f.nonExcludable = s.HasNonExcludableItems() != 0;
    f.protectedFolder = s.HasProtectedFolder() != 0;
    f.mediaFiles = s.HasMediaFiles() != 0;
    f.restricted = s.HasRestrictedItems() != 0;
    return f;
}

bool CanRateOrCaption(const SelectionFacts& s) { return s.count > 0 && !s.anyExcluded; }

// With exactly one item selected, the any and all facts speak of the same item.
bool CanRotate(const SelectionFacts& s) {
    return s.anyFile && s.allImages && s.count == 1 && s.anyWritableImage && s.allCanDelete;
}


namespace {
// For these values there is nothing to turn. CanAutoRotate and AutoRotateAngle share the test, so
// the command is not offered for a value that yields no rotation.
bool EndsAutomaticRotation(int v) { return v == 0 || v == 1 || v == 5 || v == 9; }
}  // namespace

// The cheap facts are tested first and the orientation last; a missing orientation or one that
// cannot be parsed disables the command.
bool CanAutoRotate(const AutoRotateFacts& f) {
    if (f.selected != 1 || !f.allImages) return false;
    if (f.offline || f.raw) return false;
    if (!f.folderExists || f.opticalDrive) return false;
    if (!f.orientation) return false;
    const std::optional<int> v = ParseOrientation(*f.orientation);
    return v && !EndsAutomaticRotation(*v);
}

// No value means that nothing is to be done, while 0 is a real answer and must not be treated as
// none. With force off and a setting of 0, values four apart share an angle, so 2 and 6 both give
// 90; otherwise each value that does not end the rotation gives 0.
std::optional<unsigned> AutoRotateAngle(std::wstring_view orientation, bool force, int exifRotateSetting) {
    const std::optional<int> v = ParseOrientation(orientation);
    if (!v) return std::nullopt;
    if (!force && exifRotateSetting == 0) {
        switch (*v) {
            case 2: case 6: return 90u;
            case 3: case 7: return 180u;
            case 4: case 8: return 270u;
            default: return std::nullopt;
        }
    }
    if (EndsAutomaticRotation(*v)) return std::nullopt;
    return 0u;
}

bool CanExcludeFromCatalog(PaneKind active, const SelectionFacts& list, const TreeFolderFacts& tree) {
    switch (active) {
        case kPaneFolderTree: return tree.hasFolder && !tree.excluded && tree.fixedDrive;
        case kPaneFileList: return list.count > 0 && !list.anyExcluded && !list.nonExcludable;
        default: return false;
    }
}

// A basket without a list cannot hold the items yet, so allInBasket counts only once there is one.
bool CanAddToImageBasket(PaneKind active, const SelectionFacts& list, bool basketHasList, bool allInBasket) {
    if (active != kPaneFileList && active != kPaneProperties) return false;
    if (list.count <= 0 || !list.anyImage) return false;
    return !basketHasList || !allInBasket;
}

bool CanApplyDevelopPreset(const SelectionFacts& s) { return s.allImages && !s.protectedFolder && !s.mediaFiles; }

bool CanCopyDevelopSettings(int selected, bool focusedDeveloped) { return selected == 1 && focusedDeveloped; }

// The first value of the state says whether the command can run and the second whether it is
// marked. The enabled parameter therefore sets the mark, while an input profile is what makes the
// command available.
CommandState ColorManagementRule(bool haveOptions, bool haveManager, bool managerActive,
                                 const std::wstring& inputProfile, int enabled) {
    if (!haveOptions || !haveManager || !managerActive) return {};
    return {!inputProfile.empty(), enabled != 0};
}

namespace {
constexpr int kAlwaysOn[] = {3881, 3883, 10411, 10414, 10528, 11170, 11172};
constexpr int kBusyMark = 10413, kBusyOnly = 10417, kCustomSort = 10516;
constexpr int kFirstStyle = 10405, kLastStyle = 10410, kFirstColumn = 10465, kLastColumn = 10515;
// The view style each radio id of the style group marks, from 10405 on.
constexpr int kStyleOfId[] = {5, 0, 4, 3, 2, 1};
}  // namespace

bool IsBurnBasketCommand(int id) {
    for (int always : kAlwaysOn)
        if (id == always) return true;
    return id == kBusyMark || id == kBusyOnly || id == kCustomSort || (id >= kFirstStyle && id <= kLastStyle) ||
           (id >= kFirstColumn && id <= kLastColumn);
}

// No value means the id does not belong to the burn basket and has to be answered elsewhere. That
// differs from an empty state, which claims the id and disables it.
std::optional<CommandState> BurnBasketRule(int id, const BurnBasketFacts* b) {
    const bool sortOrder = id == kBurnSortAscendingCommand || id == kBurnSortDescendingCommand;
    if (!IsBurnBasketCommand(id) && !sortOrder) return std::nullopt;
    // Without a burn basket nothing of it can run.
    if (!b) return CommandState{};
    for (int always : kAlwaysOn)
        if (id == always) return CommandState{true, false};
    if (id == kBusyMark) return CommandState{b->busy, b->busy};
    if (id == kBusyOnly) return CommandState{b->busy, false};
    // Custom sort stays available while the basket is busy, but neither it nor a column is marked
    // until the work has ended.
    if (id == kCustomSort) return CommandState{b->hasCustomSort, b->customSortIsSort && !b->busy};
    // The id's distance from the first one picks the style: 10407 is 2 further on and stands for
    // style 4.
    if (id >= kFirstStyle && id <= kLastStyle) return CommandState{true, kStyleOfId[id - kFirstStyle] == b->flStyle};
    // Column ids follow the column index, so a sort by column 3 marks 10468. A negative index
    // marks no column.
    if (id >= kFirstColumn && id <= kLastColumn)
        return CommandState{true, !b->busy && b->sortColumnIndex >= 0 && id == kFirstColumn + b->sortColumnIndex};
    // Only the two sort order ids get this far. One comparison serves both: descending is marked
    // when the order is reversed, ascending when it is not.
    return CommandState{true, (id == kBurnSortDescendingCommand) == b->sortReverse};
}

// The second argument of ask offers the choice to apply one caption to all, which is made only at
// the first of several items. An answer without a value ends the loop, and the captions set before
// it stay.
void RunCaptionLoop(int count, const std::function<std::optional<CaptionAnswer>(int, bool)>& ask,
                    const std::function<void(int, const std::wstring&)>& set) {
    for (int i = 0; i < count; ++i) {
        const std::optional<CaptionAnswer> answer = ask(i, i == 0 && count > 1);
        if (!answer) return;
        if (answer->applyToAll) {
            for (int j = 0; j < count; ++j) set(j, answer->caption);
            return;
        }
        set(i, answer->caption);
    }
}

// Two or more selected items win over the active pane. A single selected item does not: with the
// folder tree active the tree's folder is opened.
OpenSource ChooseOpenSource(int selected, PaneKind active, bool basketShownWithItems) {
    if (selected >= 2) return OpenSource::kSelection;
    if (active == kPaneImageBasket && basketShownWithItems) return OpenSource::kImageBasket;
    if (active == kPaneFolderTree || active == kPaneFavorites || active == kPanePrivateFolders)
        return OpenSource::kTreeFolder;
    return OpenSource::kFileList;
}

// The start counts within kept, and kept holds indexes into the candidates. If candidate 0 cannot
// be opened and the focus is on 2, kept is 1, 2, 3 and the start is 1.
ViewerOpenPlan PlanViewerOpen(const std::vector<OpenCandidate>& candidates, int32_t focusedId, int mode) {
    ViewerOpenPlan plan;
    for (int i = 0; i < int(candidates.size()); ++i)
        if (candidates[size_t(i)].openable) {
            if (candidates[size_t(i)].id == focusedId) plan.start = int(plan.kept.size());
            plan.kept.push_back(i);
        }
    if (plan.kept.empty()) {
        plan.message = kCannotOpenAnyText;
        return plan;
    }
    // This goes through both indexes and needs at least one kept item, which is why the empty case
    // has returned above. Only mode 0 asks for a choice; any other mode is passed on.
    const bool original = candidates[size_t(plan.kept[size_t(plan.start)])].hasOriginal;
    plan.mode = mode == 0 ? (original ? 2 : 1) : mode;
    return plan;
}

// Each item lands in at most one list. Media files and items that cannot be decoded are left out
// altogether, and a restricted item counts as restricted even if it is editable.
DevelopSplit SplitForDevelop(const std::vector<DevelopCandidate>& items) {
    DevelopSplit split;
    for (int i = 0; i < int(items.size()); ++i) {
        const DevelopCandidate& c = items[size_t(i)];
        if (c.media || !c.decodable) continue;
        if (c.restricted)
            split.restricted.push_back(i);
        else
            (c.editable ? split.editable : split.other).push_back(i);
    }
    return split;
}

std::wstring RestrictedLogLine(const std::tm& t, const std::wstring& intro, const std::wstring& name,
                               const std::wstring& reason, const std::wstring& advice) {
    // A std::tm counts years from 1900 and months from 0, so a tm_year of 100 and a tm_mon of 0
    // print as 2000 and 01. The stamp takes 19 characters for such years.
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return std::wstring(stamp) + L" " + intro + L" " + name + L" " + reason + L" " + advice;
}
