/*
 * Translates menu commands into view settings and back, and works out the next view state without
 * touching a window. Each function depends only on its arguments and constant tables; where
 * something has to happen, as in SetViewMode, it returns the new state with an ordered list of
 * effects for the caller to carry out. The style, grouping and preview zoom tables each serve both
 * directions, so changing a row changes the command and its check mark together.
 */
#include "Browser/ViewCommands.h"

#include <algorithm>
#include <iterator>

namespace {

struct StyleRow {
    int command;
    ViewStyleChoice choice;
};
// Thumbnail and filmstrip share style 0 and differ only in the flag, so a style number alone does
// not identify a row.
constexpr StyleRow kStyles[] = {{kModeThumbnailCommand, {0, false}}, {kModeIconCommand, {3, false}},
                                {kModeListCommand, {2, false}},      {kModeDetailsCommand, {1, false}},
                                {kModeTilesCommand, {4, false}},     {kModeFilmstripCommand, {0, true}},
                                {kModeThumbsPlusCommand, {5, false}}};

// The preview zooms of commands 2120 to 2124: fit, then 100 %, 50 %, 25 %, 12.5 %.
constexpr int kModeOfCommand[] = {4, 0, 1, 2, 3};

// The groupings of commands 12150 to 12162; the commands after them up to 12170 group by nothing.
constexpr GroupingChoice kGroupings[] = {{22, 0}, {4, 0},  {21, 0}, {17, 0}, {55, 0}, {76, 1}, {76, 2},
                                         {76, 3}, {7, 0},  {8, 0},  {6, 0},  {46, 0}, {24, 0}};

}  // namespace

std::optional<ViewStyleChoice> ViewStyleOfCommand(int command) {
    for (const StyleRow& row : kStyles)
        if (row.command == command) return row.choice;
    return std::nullopt;
}

int CheckedViewStyleCommand(int flStyle, bool filmStrip) {
    // The filmstrip is settled before the table is searched because its style number also belongs
    // to the thumbnails. A style without a row falls back to the thumbnail command.
    if (filmStrip) return kModeFilmstripCommand;
    for (const StyleRow& row : kStyles)
        if (!row.choice.filmStrip && row.choice.style == flStyle) return row.command;
    return kModeThumbnailCommand;
}

// Decisions read the old `state` and changes go to `next`, so an earlier step cannot sway a later
// test. For example, with both grouping tags at 7, going to the list saves 7 and sets -1; going on
// to style 1 finds 7 saved against -1 and restores 7.
ViewModeStep SetViewMode(const ViewModeState& state, int style, bool filmStrip) {
    ViewModeStep step;
    step.next = state;
    ViewModeState& next = step.next;
    auto setGrouping = [&](int tag) {
        next.groupingTag = tag;
        step.grouping = tag;
        step.effects.push_back(ViewModeEffect::kSetGrouping);
        step.effects.push_back(ViewModeEffect::kRefreshController);
    };
    // The list shows no groups: the user's grouping waits in the saved tag.
    auto suspendGrouping = [&] {
        // Going from list to filmstrip arrives here with the grouping already suspended; saving -1
        // then would lose the tag that waits to be restored.
        if (state.groupingTag == -1) return;
        next.savedGroupingTag = state.groupingTag;
        setGrouping(-1);
    };
    // The flag counts only together with style 0. With another style the call takes the other
    // branch and leaves the filmstrip.
    const bool entering = style == 0 && filmStrip;
    if (entering) {
        // The preview's visibility is recorded only on real entry. Choosing the filmstrip again
        // would otherwise record the hidden preview, and leaving would not bring it back.
        if (!state.filmStrip) {
            next.filmStrip = true;
            next.previewVisible = state.previewShown;
            next.previewShown = false;
            step.effects.push_back(ViewModeEffect::kHidePreview);
        }
        suspendGrouping();
    } else {
        if (state.filmStrip) {
            next.filmStrip = false;
            if (state.previewVisible) {
                next.previewShown = true;
                step.effects.push_back(ViewModeEffect::kShowPreview);
            }
        }
        if (style == kListStyle)
            suspendGrouping();
        else if (state.savedGroupingTag != state.groupingTag)
            setGrouping(state.savedGroupingTag);
    }
    next.flStyle = style;
    // These three effects close every call, even when nothing changed, and follow any preview or
    // grouping effect so that the layout comes after them.
    step.effects.push_back(ViewModeEffect::kSetStyle);
    step.effects.push_back(ViewModeEffect::kRelayout);
    step.effects.push_back(ViewModeEffect::kRefreshView);
    return step;
}

std::optional<GroupingChoice> GroupingOfCommand(int command) {
    if (command < kGroupingFirstCommand || command > kGroupingNoneCommand) return std::nullopt;
    const size_t index = size_t(command - kGroupingFirstCommand);
    // 12155 has index 5 and gives {76, 1}; 12163 has index 13, past the 13 rows, and gives the tag
    // -1 for no grouping.
    return index < std::size(kGroupings) ? kGroupings[index] : GroupingChoice{-1, 0};
}

int CheckedGroupingCommand(int tag, int groupById) {
    if (tag == -1) return kGroupingNoneCommand;
    // Tag 76 fills three rows that only groupById tells apart. For tags other than the date tag
    // groupById is ignored, so a leftover value does no harm.
    for (size_t i = 0; i < std::size(kGroupings); ++i)
        if (kGroupings[i].tag == tag && (tag != kDateGroupingTag || kGroupings[i].groupById == groupById))
            return kGroupingFirstCommand + int(i);
    return kGroupingNoneCommand;
}

bool IsGroupingCommandEnabled(int command, int flStyle, bool filmStrip) {
    // Grouping by nothing stays available in the list and the filmstrip, where the other groupings
    // are disabled.
    return command == kGroupingNoneCommand || (flStyle != kListStyle && !filmStrip);
}

std::optional<int> CurrentSortColumn(const std::vector<int>& columnTags, int sortTag, bool customOrderShown) {
    if (customOrderShown) return std::nullopt;
    const auto at = std::find(columnTags.begin(), columnTags.end(), sortTag);
    if (at == columnTags.end()) return std::nullopt;
    return int(at - columnTags.begin());
}

std::optional<SortChoice> SortByColumnChoice(const std::vector<int>& columnTags, SortChoice current,
                                             bool customOrderShown, int column) {
    if (column < 0 || size_t(column) >= columnTags.size()) return std::nullopt;
    SortChoice next = current;
    const std::optional<int> now = CurrentSortColumn(columnTags, current.tag, customOrderShown);
    // Only a move to another column resets the direction. With tags {7, 4}, sorted by 7 in
    // reverse, column 1 gives tag 4 forward, while column 0 keeps tag 7 in reverse. Without a
    // current column, as under a custom order, the direction is also kept.
    if (now && *now != column) next.reverse = 0;
    next.tag = columnTags[size_t(column)];
    return next;
}

bool IsCustomOrderAvailable(bool singleContainer, bool grouped) { return singleContainer && !grouped; }

std::optional<SortCommandState> SortMenuState(int command, const SortMenuContext& context) {
    switch (command) {
    case kSortForwardCommand:
    case kSortBackwardCommand:
        // The second value follows sortReverse even while a custom order is shown, so it is true
        // for exactly one of the two direction commands.
        return SortCommandState{!context.customOrderShown,
                            (context.sortReverse != 0) == (command == kSortBackwardCommand)};
    case kCustomSortCommand: return SortCommandState{context.customOrderAvailable, context.customOrderShown};
    case kDeleteCustomSortCommand: return SortCommandState{context.customOrderAvailable, false};
    case kUserSortFieldCommand:
        return SortCommandState{context.userSortTag.has_value(),
                            context.userSortTag && *context.userSortTag == context.sortTag && !context.customOrderShown};
    default: return std::nullopt;
    }
}

bool IsPickedSortFieldAColumn(const std::vector<int>& columnTags, int tag) {
    return std::find(columnTags.begin(), columnTags.end(), tag) != columnTags.end();
}

// Two separate wishes are kept, one for each grouping state, and a toggle changes only the one
// that applies now. Hiding the pane while grouped sets showWhenGrouped to false and leaves the
// ungrouped wish alone.
GroupsPaneWishes ToggleGroupsPaneWishes(GroupsPaneWishes wishes, bool shownNow, bool grouped) {
    if (grouped)
        wishes.showWhenGrouped = !shownNow;
    else
        wishes.hideWhenUngrouped = shownNow;
    return wishes;
}

GroupsPaneChange GroupsPaneChangeOnGrouping(GroupsPaneWishes wishes, bool wasGrouped, bool grouped, bool shownNow) {
    // Showing needs the step from ungrouped to grouped, so a pane closed while grouped is not
    // reopened by a change of grouping. Hiding needs no such step.
    if (!wasGrouped && grouped && !shownNow && wishes.showWhenGrouped) return GroupsPaneChange::kShow;
    if (!grouped && shownNow && wishes.hideWhenUngrouped) return GroupsPaneChange::kHide;
    return GroupsPaneChange::kNone;
}

DetailsPicker DetailsPickerOfStyle(int flStyle) {
    if (flStyle == 0) return DetailsPicker::kThumbnailLines;
    if (flStyle == 4) return DetailsPicker::kTileLines;
    return DetailsPicker::kColumns;
}

bool IsChooseDetailsEnabled(int flStyle, bool filmStrip) { return flStyle != kListStyle && flStyle != 3 && !filmStrip; }

int PreviewModeCommand(int mode) {
    for (int i = 0; i < 5; ++i)
        if (kModeOfCommand[i] == mode) return kPreviewFitCommand + i;
    return -1;
}

int PreviewModeOfCommand(int command) {
    if (command < kPreviewFitCommand || command > kPreviewZoomLastCommand) return -1;
    return kModeOfCommand[command - kPreviewFitCommand];
}

bool IsPreviewInfoPositionEnabled(int showInfoImage) { return showInfoImage == 2; }

// The nullopt here means no such command, while -1 is a real value, for showing all. 12080 gives
// 6, 12083 gives 3 and 12092 gives 7.
std::optional<int> ViewByValueOfCommand(int command) {
    if (command < kViewByAllCommand || command > kViewByLastCommand) return std::nullopt;
    if (command == kViewByAllCommand) return -1;
    if (command == 12080) return 6;
    if (command >= 12081 && command <= 12085) return command - 12080;
    if (command >= 12092) return command - 12085;
    // 12078, 12079 and 12086 to 12091: the unrated.
    return 0;
}

int CheckedViewByCommand(int value) {
    if (value == -1) return kViewByAllCommand;
    if (value == 6) return 12080;
    if (value >= 1 && value <= 5) return 12080 + value;
    if (value >= 7 && value <= 9) return 12085 + value;
    // Several commands give 0, but only this one carries the mark: 12078 turns into 0 and comes
    // back as 12086.
    if (value == 0) return 12086;
    return -1;
}

std::optional<int> ViewByCategoryOfCommand(int command, int viewByCategory) {
    // The category already in use gives nullopt too, so a repeated choice causes no change. There
    // is no upper limit on the command.
    if (command < kCategoryFirstCommand || command - kCategoryFirstCommand == viewByCategory) return std::nullopt;
    return command - kCategoryFirstCommand;
}

std::optional<CalendarField> CalendarFieldOfCommand(int command) {
    switch (command) {
    case 12231: return CalendarField{2, 18};
    case 12232: return CalendarField{8, 76};
    case 12233: return CalendarField{1, 10};
    case 12234: return CalendarField{1, 11};
    default: return std::nullopt;
    }
}

std::optional<CalendarField> CalendarFieldChange(int command, CalendarField current) {
    const std::optional<CalendarField> field = CalendarFieldOfCommand(command);
    // A choice equal to the current field reads the same as an unrelated command: nothing to
    // change.
    if (!field || *field == current) return std::nullopt;
    return field;
}

bool NeedsDevelopedThumbnailRebuild(const DevelopedThumbnailFacts& item, bool engineRuns) {
    // A raw item qualifies even with empty settings; others need settings that hold something.
    return item.hasStoredSettings && (item.raw || !item.settingsEmpty) && !item.hasDevelopedCopy && engineRuns;
}

std::optional<int> SelectionRatingOfCommand(int command) {
    if (command < kSelectRatingOneCommand || command > kSelectRatingZeroCommand) return std::nullopt;
    // The command for zero closes the range and gives -1, not 0; the ones before it count up from
    // 1.
    return command == kSelectRatingZeroCommand ? -1 : command - kSelectRatingOneCommand + 1;
}

// Gives the state to set on the whole selection. Folders are ignored, and without a file there is
// nothing to toggle. One tagged and one untagged file give true, so both end up tagged; only when
// all files are tagged is the result false.
std::optional<bool> ToggledTagState(const std::vector<TagFact>& selection) {
    const auto file = [](const TagFact& f) { return !f.folder; };
    const auto first = std::find_if(selection.begin(), selection.end(), file);
    if (first == selection.end()) return std::nullopt;
    const bool mixed = std::any_of(first, selection.end(), [&](const TagFact& f) { return file(f) && f.tagged != first->tagged; });
    return mixed || !first->tagged;
}
