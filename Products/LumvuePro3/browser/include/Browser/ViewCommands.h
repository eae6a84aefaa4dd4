// The rules of the browser frame's view commands that need no window: which style and grouping a
// command names, what a change of style does to the film strip, the preview pane and the grouping,
// how a sort column choice sets the direction, which view-by value a command chooses, and how a
// selection's tag is toggled.
#pragma once

#include <optional>
#include <vector>

// View styles (the file-list options' "FLStyle") and the film strip.
inline constexpr int kModeThumbnailCommand = 2009, kModeIconCommand = 2010, kModeListCommand = 2011,
                     kModeDetailsCommand = 2012, kModeTilesCommand = 2013, kModeFilmstripCommand = 2014,
                     kModeThumbsPlusCommand = 2015;
inline constexpr int kListStyle = 2;

struct ViewStyleChoice {
    int style = 0;
    bool filmStrip = false;
};
// The style of a view-style command; none for another id.
std::optional<ViewStyleChoice> ViewStyleOfCommand(int command);
// The command that carries the radio mark: the film strip while it is on, else the style's.
int CheckedViewStyleCommand(int flStyle, bool filmStrip);

// What a change of view style reads and writes of the options and the frame.
struct ViewModeState {
    int flStyle = 0;
    bool filmStrip = false;      // "FilmstripMode"
    bool previewVisible = true;  // "PreviewVisible": the preview pane was shown when the strip began
    int groupingTag = -1;        // "GroupingFieldTag"
    int savedGroupingTag = -1;   // the grouping the user chose, kept while a style suspends it
    bool previewShown = true;    // the preview pane is shown now
};
// The effects of SetViewMode, in the order the frame carries them out.
enum class ViewModeEffect { kHidePreview, kShowPreview, kSetGrouping, kRefreshController, kSetStyle, kRelayout,
                            kRefreshView };
struct ViewModeStep {
    ViewModeState next;
    int grouping = -1;  // the tag of kSetGrouping
    std::vector<ViewModeEffect> effects;
};
// The film strip is entered with style 0 and `filmStrip`; the list style and the film strip
// suspend the grouping, which the other styles restore.
ViewModeStep SetViewMode(const ViewModeState& state, int style, bool filmStrip);

// Grouping ("GroupingFieldTag", and "GroupByID" for dates).
inline constexpr int kGroupingFirstCommand = 12150, kGroupingNoneCommand = 12170;
inline constexpr int kGroupsAscendingCommand = 12171, kGroupsDescendingCommand = 12172;
inline constexpr int kDateGroupingTag = 76;
struct GroupingChoice {
    int tag = -1;
    int groupById = 0;
    bool operator==(const GroupingChoice&) const = default;
};
std::optional<GroupingChoice> GroupingOfCommand(int command);
// The command with the radio mark: the row of the tag (and "GroupByID" for dates); the
// no-grouping command for -1 or a grouping no command names.
int CheckedGroupingCommand(int tag, int groupById);
// Grouping is off limits in the list style and the film strip, but for the no-grouping command.
bool IsGroupingCommandEnabled(int command, int flStyle, bool filmStrip);

// Sorting by a column of the column table (commands 2621 and up) and its direction.
inline constexpr int kArrangeByFirstCommand = 2621, kArrangeByLastCommand = 2671;
inline constexpr int kSortForwardCommand = 2401, kSortBackwardCommand = 2402;
struct SortChoice {
    int tag = 0;      // "SortFieldTag"
    int reverse = 0;  // "SortReverse"
    bool operator==(const SortChoice&) const = default;
};
// The sort after choosing `column` of `columnTags`: the current column keeps its direction,
// another starts ascending. None when the column is not in the table.
std::optional<SortChoice> SortByColumnChoice(const std::vector<int>& columnTags, SortChoice current,
                                             bool customOrderShown, int column);
// The column of the current sort tag; none while the custom order is shown or no column has it.
std::optional<int> CurrentSortColumn(const std::vector<int>& columnTags, int sortTag, bool customOrderShown);

// The custom (hand-made) order and the sort field picked outside the column table.
inline constexpr int kCustomSortCommand = 2182, kDeleteCustomSortCommand = 2183;
inline constexpr int kPickSortFieldCommand = 2422, kUserSortFieldCommand = 2423;
inline constexpr int kCustomOrderTag = 2;             // the items' places in the custom order
inline constexpr int kPickedFieldIsColumnText = 1052;  // the picked field is a column already
// A custom order belongs to one plain folder or one category, shown without groups.
bool IsCustomOrderAvailable(bool singleContainer, bool grouped);
// What the sort menu's own commands show: enabled and checked.
struct SortMenuContext {
    bool customOrderAvailable = false;
    bool customOrderShown = false;
    int sortReverse = 0;
    int sortTag = 0;
    std::optional<int> userSortTag;  // the picked field, when one is set
};
struct SortCommandState {
    bool enabled = true;
    bool checked = false;
    bool operator==(const SortCommandState&) const = default;
};
// For 2401, 2402, 2182, 2183 and 2423; none for another id.
std::optional<SortCommandState> SortMenuState(int command, const SortMenuContext& context);
// A field picked as sort field: refused when a column of the table has it already.
bool IsPickedSortFieldAColumn(const std::vector<int>& columnTags, int tag);

// The groups pane beside a grouped list: the user's wishes, kept apart for grouped and ungrouped
// lists, as its command shows or hides it.
inline constexpr int kGroupsPaneCommand = 12238;
struct GroupsPaneWishes {
    bool showWhenGrouped = true;
    bool hideWhenUngrouped = true;
    bool operator==(const GroupsPaneWishes&) const = default;
};
GroupsPaneWishes ToggleGroupsPaneWishes(GroupsPaneWishes wishes, bool shownNow, bool grouped);
// Whether choosing a grouping shows or hides the pane: shown when grouping starts with the pane
// hidden and the wish set, hidden when it ends with the pane shown and the wish set.
enum class GroupsPaneChange { kNone, kShow, kHide };
GroupsPaneChange GroupsPaneChangeOnGrouping(GroupsPaneWishes wishes, bool wasGrouped, bool grouped, bool shownNow);

// Choose Details: the thumbnails' and the tiles' text lines in the tiles picker, the columns in
// the column chooser; off limits in the list and icon styles and the film strip.
inline constexpr int kChooseDetailsCommand = 2041, kAutoSizeColumnsCommand = 2430;
enum class DetailsPicker { kThumbnailLines, kTileLines, kColumns };
DetailsPicker DetailsPickerOfStyle(int flStyle);
bool IsChooseDetailsEnabled(int flStyle, bool filmStrip);

// The preview's zoom commands, carried out by the frame: fit, 100 %, 50 %, 25 %, 12.5 %; the
// command of a "PreviewMode" value and back (-1 for neither).
inline constexpr int kPreviewFitCommand = 2120;
inline constexpr int kPreviewZoomLastCommand = 2124;
int PreviewModeCommand(int mode);
int PreviewModeOfCommand(int command);

// The preview pane's information ("PreviewShowInfoImage": 0 picture only, 1 information only,
// 2 both) and, with both, where the information stands ("PreviewInfoPosition": 0 beside, 1 below).
inline constexpr int kPreviewInfoBesideCommand = 10731, kPreviewInfoBelowCommand = 10732;
inline constexpr int kPreviewPictureOnlyCommand = 21994, kPreviewInfoOnlyCommand = 21995,
                     kPreviewPictureAndInfoCommand = 21996;
bool IsPreviewInfoPositionEnabled(int showInfoImage);

// View-by filters ("ViewByRating"): the value a command chooses; none for another id.
inline constexpr int kViewByAllCommand = 12077, kViewByLastCommand = 12094;
inline constexpr int kViewByCategoryValue = 10;
std::optional<int> ViewByValueOfCommand(int command);
// The command with the radio mark for a view-by value (-1 for the category value, whose mark is
// the category submenu's).
int CheckedViewByCommand(int value);

// View by category: the category commands (8000 and up) while the view-by menu shows them; the
// category's index, none when it is the one shown already.
inline constexpr int kCategoryFirstCommand = 8000;
std::optional<int> ViewByCategoryOfCommand(int command, int viewByCategory);

// The calendar's date field ("CalendarGroupName", "CalendarTagName"): the taken date (2, 18), the
// catalog date (8, 76, the default), the file's creation (1, 10) and modification (1, 11) dates;
// 12235 opens the calendar's options page. The custom-properties pane comes and goes with 11181.
inline constexpr int kCalendarFieldFirstCommand = 12231, kCalendarFieldLastCommand = 12234,
                     kCalendarOptionsCommand = 12235, kCustomPropertyPaneCommand = 11181;
struct CalendarField {
    int group = 8;
    int tag = 76;
    bool operator==(const CalendarField&) const = default;
};
std::optional<CalendarField> CalendarFieldOfCommand(int command);
// The field a calendar command sets; none when the calendar uses it already (nothing to do).
std::optional<CalendarField> CalendarFieldChange(int command, CalendarField current);

// Rebuild of the developed thumbnails (12022): an item is queued when it has stored develop
// settings, is RAW or has settings that are not empty, has no current developed copy, and a
// background engine runs.
inline constexpr int kRebuildDevelopedThumbnailsCommand = 12022;
struct DevelopedThumbnailFacts {
    bool hasStoredSettings = false;
    bool raw = false;
    bool settingsEmpty = true;
    bool hasDevelopedCopy = false;
};
bool NeedsDevelopedThumbnailRebuild(const DevelopedThumbnailFacts& item, bool engineRuns);

// The Edit menu's select-by-rating commands: 2076 to 2080 select the ratings 1 to 5, 2081 the
// unrated items (rating -1 to the list); none for another id.
inline constexpr int kSelectRatingOneCommand = 2076, kSelectRatingZeroCommand = 2081;
std::optional<int> SelectionRatingOfCommand(int command);

// Tagging the selection: leading folders are skipped and the first file gives the reference; a
// mixed set becomes tagged, a uniform one flips. None when the selection holds no file.
struct TagFact {
    bool folder = false;
    bool tagged = false;
};
std::optional<bool> ToggledTagState(const std::vector<TagFact>& selection);
