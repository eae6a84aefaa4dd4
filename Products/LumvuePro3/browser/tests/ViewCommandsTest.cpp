/*
 * Checks the rules behind the view, grouping, sort, tag and calendar commands with plain values
 * and no window. Command numbers are translated into settings, and for several menus the settings
 * are translated back into the command that carries the mark. SetViewMode takes a state and
 * returns a step: the next state, the grouping to apply and the effects in the order they are to
 * be carried out. Tests feed that next state into the following call, since what was suspended or
 * hidden is remembered there and nowhere else.
 */
#include "Browser/ViewCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ViewCommandsTest_cpp {
namespace {

using E = ViewModeEffect;

TEST(ViewCommands, StylesAndTheirRadioMark) {
    struct Row {
        int command, style;
        bool filmStrip;
    };
    // The styles do not follow the order of the commands: 2010 gives 3 and 2012 gives 1. Commands
    // 2009 and 2014 share style 0, so the film strip flag is needed to tell them apart on the way
    // back to the mark.
    for (const Row& row : {Row{2009, 0, false}, Row{2010, 3, false}, Row{2011, 2, false}, Row{2012, 1, false},
                           Row{2013, 4, false}, Row{2014, 0, true}, Row{2015, 5, false}}) {
        const auto choice = ViewStyleOfCommand(row.command);
        // Asserted because the lines below read through the optional.
        ASSERT_TRUE(choice) << row.command;
        EXPECT_EQ(choice->style, row.style);
        EXPECT_EQ(choice->filmStrip, row.filmStrip);
        EXPECT_EQ(CheckedViewStyleCommand(row.style, row.filmStrip), row.command);
    }
    // The neighbours on both sides of the range, 2009 to 2015, are no style commands.
    EXPECT_FALSE(ViewStyleOfCommand(2016));
    EXPECT_FALSE(ViewStyleOfCommand(2008));
    // The film strip's mark wins over the style it shows with.
    EXPECT_EQ(CheckedViewStyleCommand(1, true), kModeFilmstripCommand);
}

TEST(ViewCommands, ListSuspendsTheGroupingAndThumbnailsRestoreIt) {
    ViewModeState grouped;
    // One tag is the grouping in force and the other the one to return to. They are equal while
    // the grouping shows and part when a style suspends it.
    grouped.groupingTag = grouped.savedGroupingTag = 76;
    // Style 2 is the list. It sets the tag in force to -1, for no grouping, and leaves the saved
    // 76 alone.
    const ViewModeStep toList = SetViewMode(grouped, 2, false);
    EXPECT_EQ(toList.next.groupingTag, -1);
    EXPECT_EQ(toList.next.savedGroupingTag, 76);
    EXPECT_EQ(toList.grouping, -1);
    // The whole vector is compared, so the order is part of the rule: the grouping goes and the
    // controller is refreshed before the style changes, then the layout and the view follow.
    EXPECT_EQ(toList.effects, (std::vector<E>{E::kSetGrouping, E::kRefreshController, E::kSetStyle, E::kRelayout,
                                             E::kRefreshView}));
    // The step starts from the state the list left behind. Its saved 76 is the source of the
    // restored grouping; a fresh state would have nothing to restore.
    const ViewModeStep back = SetViewMode(toList.next, 0, false);
    EXPECT_EQ(back.next.groupingTag, 76);
    EXPECT_EQ(back.grouping, 76);
    EXPECT_EQ(back.next.flStyle, 0);
    // Details over an ungrouped list that the user never grouped: the style alone.
    const ViewModeStep details = SetViewMode(ViewModeState{}, 1, false);
    // The grouping stays as it was, so neither it nor the controller is touched.
    EXPECT_EQ(details.effects, (std::vector<E>{E::kSetStyle, E::kRelayout, E::kRefreshView}));
    EXPECT_EQ(details.next.flStyle, 1);
}

TEST(ViewCommands, FilmStripHidesThePreviewAndShowsItOnlyWhenItWasShown) {
    // Both starting points are run, since leaving the strip must not show a preview that the user
    // had hidden before.
    for (bool shown : {true, false}) {
        ViewModeState state;
        state.previewShown = shown;
        state.groupingTag = state.savedGroupingTag = 22;
        const ViewModeStep enter = SetViewMode(state, 0, true);
        EXPECT_TRUE(enter.next.filmStrip);
        // Entering moves the old preview setting into previewVisible and then turns previewShown
        // off. That stored value decides what happens on leaving.
        EXPECT_EQ(enter.next.previewVisible, shown);
        EXPECT_FALSE(enter.next.previewShown);
        // Hiding comes first among the effects, and also when the preview was already hidden.
        EXPECT_EQ(enter.effects.front(), E::kHidePreview);
        EXPECT_EQ(enter.next.groupingTag, -1) << "the strip shows no groups";
        // Entering again while in the strip keeps what was stored.
        EXPECT_EQ(SetViewMode(enter.next, 0, true).next.previewVisible, shown);
        // Leaves for style 4, which allows groups, so both the preview setting and the saved
        // grouping 22 have to come back.
        const ViewModeStep leave = SetViewMode(enter.next, 4, false);
        EXPECT_FALSE(leave.next.filmStrip);
        EXPECT_EQ(leave.next.previewShown, shown);
        // Counting instead of searching also catches the effect being listed twice.
        EXPECT_EQ(std::count(leave.effects.begin(), leave.effects.end(), E::kShowPreview), shown ? 1 : 0);
        EXPECT_EQ(leave.next.groupingTag, 22);
    }
    // The strip flag with another style than thumbnails is no film strip.
    EXPECT_FALSE(SetViewMode(ViewModeState{}, 1, true).next.filmStrip);
}

TEST(ViewCommands, GroupingTableAndItsMenuRules) {
    EXPECT_EQ(GroupingOfCommand(12150), (GroupingChoice{22, 0}));
    // The second number is the sub-mode of a date grouping: 12155 and 12157 both group by 76, with
    // 1 and 3. Groupings by other fields carry 0.
    EXPECT_EQ(GroupingOfCommand(12155), (GroupingChoice{76, 1}));
    EXPECT_EQ(GroupingOfCommand(12157), (GroupingChoice{76, 3}));
    EXPECT_EQ(GroupingOfCommand(12162), (GroupingChoice{24, 0}));
    // Several commands lead to no grouping, so the way back has to settle on one of them,
    // kGroupingNoneCommand.
    for (int none : {12163, 12167, 12170}) EXPECT_EQ(GroupingOfCommand(none), (GroupingChoice{-1, 0})) << none;
    EXPECT_FALSE(GroupingOfCommand(12149));
    EXPECT_FALSE(GroupingOfCommand(12171));
    // The mark: dates by their sub-mode, other fields by the tag alone.
    EXPECT_EQ(CheckedGroupingCommand(76, 2), 12156);
    EXPECT_EQ(CheckedGroupingCommand(4, 0), 12151);
    EXPECT_EQ(CheckedGroupingCommand(-1, 0), kGroupingNoneCommand);
    // A tag that no command sets puts the mark on no grouping, so the menu does not stand without
    // one.
    EXPECT_EQ(CheckedGroupingCommand(999, 0), kGroupingNoneCommand);
    // Disabled in the list style and the film strip, but for no grouping.
    EXPECT_TRUE(IsGroupingCommandEnabled(12150, 0, false));
    EXPECT_FALSE(IsGroupingCommandEnabled(12150, 2, false));
    EXPECT_FALSE(IsGroupingCommandEnabled(12155, 0, true));
    // Turning the grouping off stays possible in the styles that suspend it.
    EXPECT_TRUE(IsGroupingCommandEnabled(12170, 2, false));
    EXPECT_TRUE(IsGroupingCommandEnabled(12170, 0, true));
}

TEST(ViewCommands, SortColumnKeepsTheDirectionOnlyForTheCurrentColumn) {
    // The choice is made by position and answered by tag: position 2 means tag 20. In the results
    // the second number is the direction, with 1 for descending.
    const std::vector<int> columns = {2, 4, 20};
    // Current column 1 (tag 4) descending.
    EXPECT_EQ(SortByColumnChoice(columns, {4, 1}, false, 1), (SortChoice{4, 1}));
    // Moving from tag 4 to tag 20 starts at direction 0 again, although the old column was
    // descending.
    EXPECT_EQ(SortByColumnChoice(columns, {4, 1}, false, 2), (SortChoice{20, 0}));
    // With no current column (the custom order, or a field no column has) the direction stays.
    EXPECT_EQ(SortByColumnChoice(columns, {4, 1}, true, 0), (SortChoice{2, 1}));
    // Tag 55 is in none of the columns, so there is no current column to leave and the 1 is
    // carried over to tag 2.
    EXPECT_EQ(SortByColumnChoice(columns, {55, 1}, false, 0), (SortChoice{2, 1}));
    // Position 3 is one past the end and -1 lies before the start; both give no choice.
    EXPECT_FALSE(SortByColumnChoice(columns, {4, 0}, false, 3));
    EXPECT_FALSE(SortByColumnChoice(columns, {4, 0}, false, -1));
    EXPECT_EQ(CurrentSortColumn(columns, 20, false), 2);
    // In the custom order no column is current, even though tag 20 is among them.
    EXPECT_FALSE(CurrentSortColumn(columns, 20, true));
}

TEST(ViewCommands, ViewByValues) {
    struct Row {
        int command, value;
    };
    // Commands 12078, 12079, 12086, 12087 and 12091 all give 0, so a value does not lead back to
    // one certain command.
    for (const Row& row : {Row{12077, -1}, Row{12078, 0}, Row{12079, 0}, Row{12080, 6}, Row{12081, 1},
                           Row{12085, 5}, Row{12086, 0}, Row{12087, 0}, Row{12091, 0}, Row{12092, 7},
                           Row{12094, 9}})
        EXPECT_EQ(ViewByValueOfCommand(row.command), row.value) << row.command;
    EXPECT_FALSE(ViewByValueOfCommand(12076));
    EXPECT_FALSE(ViewByValueOfCommand(12095));
    // The round trip therefore starts from the value: the marked command has to give the same
    // value again, whichever of its commands was marked.
    for (int value : {-1, 0, 1, 5, 6, 7, 9}) EXPECT_EQ(ViewByValueOfCommand(CheckedViewByCommand(value)), value);
    EXPECT_EQ(CheckedViewByCommand(0), 12086);
    // The category value has no command in this range to mark, which -1 says.
    EXPECT_EQ(CheckedViewByCommand(kViewByCategoryValue), -1);
}

TEST(ViewCommands, TaggingAMixedSelectionTagsAllAndAUniformOneFlips) {
    // The first flag says that the item is a folder, the second that it is tagged.
    constexpr TagFact folder{true, false}, taggedFolder{true, true}, tagged{false, true}, untagged{false, false};
    struct Row {
        std::vector<TagFact> selection;
        std::optional<bool> state;
    };
    // Folders are passed over first. If the remaining items differ, the whole selection becomes
    // tagged; if they agree, their state is flipped. Folder, tagged, folder, tagged leaves two
    // tagged files and so gives false. With folders alone, or nothing, there is no state to set.
    for (const Row& row : {Row{{tagged, untagged}, true}, Row{{untagged, tagged}, true}, Row{{tagged, tagged}, false},
                           Row{{untagged, untagged}, true}, Row{{untagged}, true},
                           // Folders neither give the reference nor make the set mixed.
                           Row{{taggedFolder, untagged}, true}, Row{{folder, tagged, folder, tagged}, false},
                           Row{{folder}, std::nullopt}, Row{{}, std::nullopt}})
        EXPECT_EQ(ToggledTagState(row.selection), row.state) << row.selection.size();
}

TEST(ViewCommands, GroupsPaneKeepsTheWishesOfGroupedAndUngroupedListsApart) {
    // The defaults are two true wishes: show the pane when a list is grouped, and hide it when the
    // list is not.
    const GroupsPaneWishes start;
    // Hidden while grouped: grouping again no longer shows it; shown while ungrouped: it stays.
    const GroupsPaneWishes hiddenGrouped = ToggleGroupsPaneWishes(start, true, true);
    EXPECT_EQ(hiddenGrouped, (GroupsPaneWishes{false, true}));
    EXPECT_EQ(ToggleGroupsPaneWishes(hiddenGrouped, false, true), start);
    // Here the pane is hidden over an ungrouped list, so the toggle changes the other wish and the
    // grouped one stays true.
    const GroupsPaneWishes shownUngrouped = ToggleGroupsPaneWishes(start, false, false);
    EXPECT_EQ(shownUngrouped, (GroupsPaneWishes{true, false}));
    EXPECT_EQ(ToggleGroupsPaneWishes(shownUngrouped, true, false), start);

    using C = GroupsPaneChange;
    // The flags are: was grouped, is grouped, pane shows. The wishes are looked at when the first
    // two differ, so a change from one field to another leaves a hidden pane hidden.
    EXPECT_EQ(GroupsPaneChangeOnGrouping(start, false, true, false), C::kShow);
    EXPECT_EQ(GroupsPaneChangeOnGrouping(hiddenGrouped, false, true, false), C::kNone);
    EXPECT_EQ(GroupsPaneChangeOnGrouping(start, true, true, false), C::kNone) << "another field";
    EXPECT_EQ(GroupsPaneChangeOnGrouping(start, true, false, true), C::kHide);
    // The user showed the pane over an ungrouped list, so the end of the grouping does not hide
    // it.
    EXPECT_EQ(GroupsPaneChangeOnGrouping(shownUngrouped, true, false, true), C::kNone);
}

TEST(ViewCommands, ChooseDetailsPickerByStyle) {
    EXPECT_EQ(DetailsPickerOfStyle(0), DetailsPicker::kThumbnailLines);
    EXPECT_EQ(DetailsPickerOfStyle(4), DetailsPicker::kTileLines);
    for (int style : {1, 5}) EXPECT_EQ(DetailsPickerOfStyle(style), DetailsPicker::kColumns) << style;
    // The styles that have a picker above are the enabled ones. Styles 2 and 3 have nothing to
    // choose, and neither has the film strip, although it uses style 0.
    for (int style : {0, 1, 4, 5}) EXPECT_TRUE(IsChooseDetailsEnabled(style, false)) << style;
    for (int style : {2, 3}) EXPECT_FALSE(IsChooseDetailsEnabled(style, false)) << style;
    EXPECT_FALSE(IsChooseDetailsEnabled(0, true));
    // Where the information stands means something only while picture and information show.
    EXPECT_TRUE(IsPreviewInfoPositionEnabled(2));
    for (int mode : {0, 1}) EXPECT_FALSE(IsPreviewInfoPositionEnabled(mode));
}

TEST(ViewCommands, SortMenuFollowsTheCustomOrderAndThePickedField) {
    struct Row {
        int command;
        SortMenuContext context;
        SortCommandState state;
    };
    // The values are: custom order available, custom order shown, direction, current sort field,
    // picked field. Direction 0 is forward.
    const SortMenuContext plain{true, false, 0, 4, std::nullopt};
    const SortMenuContext custom{true, true, 1, 4, std::nullopt};
    // No custom order is possible here, and the sorting runs by the picked field itself.
    const SortMenuContext grouped{false, false, 1, 55, 55};
    // The expected pair is enabled, then checked. In the custom order both directions are
    // disabled, yet the mark stays on backward because the direction is 1. The picked field 55 is
    // checked in the grouped context, but not when a custom order shows or field 4 sorts instead.
    for (const Row& row : {
             Row{kSortForwardCommand, plain, {true, true}},   Row{kSortBackwardCommand, plain, {true, false}},
             // The direction means nothing in the hand-made order.
             Row{kSortForwardCommand, custom, {false, false}}, Row{kSortBackwardCommand, custom, {false, true}},
             Row{kCustomSortCommand, plain, {true, false}},    Row{kCustomSortCommand, custom, {true, true}},
             Row{kCustomSortCommand, grouped, {false, false}}, Row{kDeleteCustomSortCommand, plain, {true, false}},
             Row{kDeleteCustomSortCommand, grouped, {false, false}},
             // The picked field: enabled once set, checked while it sorts and no custom order shows.
             Row{kUserSortFieldCommand, plain, {false, false}}, Row{kUserSortFieldCommand, grouped, {true, true}},
             Row{kUserSortFieldCommand, SortMenuContext{true, true, 0, 55, 55}, {true, false}},
             Row{kUserSortFieldCommand, SortMenuContext{true, false, 0, 4, 55}, {true, false}}})
        EXPECT_EQ(SortMenuState(row.command, row.context), row.state) << row.command;
    // Picking a field is an action without a state of its own, so the menu rule gives no answer
    // for it.
    EXPECT_FALSE(SortMenuState(kPickSortFieldCommand, plain));
    EXPECT_TRUE(IsCustomOrderAvailable(true, false));
    EXPECT_FALSE(IsCustomOrderAvailable(true, true));
    EXPECT_FALSE(IsCustomOrderAvailable(false, false));
    EXPECT_TRUE(IsPickedSortFieldAColumn({2, 4, 20}, 20));
    EXPECT_FALSE(IsPickedSortFieldAColumn({2, 4, 20}, 55));
    // With no columns at all a picked field cannot be one of them.
    EXPECT_FALSE(IsPickedSortFieldAColumn({}, 4));
}

TEST(ViewCommands, CalendarFieldCommandsChangeOnlyWhatIsNotSetAlready) {
    struct Row {
        int command;
        CalendarField current;
        // No value has two meanings: the field is already the current one, or the command does not
        // choose a field.
        std::optional<CalendarField> change;
    };
    // Both numbers have to match before a command counts as done. From {2, 10} command 12233 still
    // changes to {1, 10}, because just the second one agrees.
    for (const Row& row : {Row{12231, {8, 76}, CalendarField{2, 18}}, Row{12231, {2, 18}, std::nullopt},
                           Row{12232, {2, 18}, CalendarField{8, 76}}, Row{12232, {8, 76}, std::nullopt},
                           Row{12233, {1, 11}, CalendarField{1, 10}}, Row{12234, {1, 10}, CalendarField{1, 11}},
                           // One value alike is not enough to leave it.
                           Row{12233, {2, 10}, CalendarField{1, 10}}, Row{kCalendarOptionsCommand, {8, 76}, std::nullopt},
                           Row{12230, {8, 76}, std::nullopt}})
        EXPECT_EQ(CalendarFieldChange(row.command, row.current), row.change) << row.command;
}

TEST(ViewCommands, ViewByCategoryAndTheDevelopedThumbnailRebuild) {
    // The category is the distance from 8000, so 8003 gives 3. The second argument is the current
    // category, and -1 stands for none.
    EXPECT_EQ(ViewByCategoryOfCommand(8003, -1), 3);
    EXPECT_EQ(ViewByCategoryOfCommand(8000, 3), 0);
    // Choosing the category that already shows gives no value, so nothing is done again.
    EXPECT_FALSE(ViewByCategoryOfCommand(8003, 3));
    EXPECT_FALSE(ViewByCategoryOfCommand(7999, -1));
    struct Row {
        DevelopedThumbnailFacts item;
        bool engine, queued;
    };
    // A rebuild needs stored settings, an engine and no developed copy yet. Empty settings still
    // count for a raw picture, as in the first row, but not for another one, as in the third.
    for (const Row& row : {Row{{true, true, true, false}, true, true}, Row{{true, false, false, false}, true, true},
                           Row{{true, false, true, false}, true, false}, Row{{false, true, false, false}, true, false},
                           Row{{true, true, false, true}, true, false}, Row{{true, true, false, false}, false, false}})
        EXPECT_EQ(NeedsDevelopedThumbnailRebuild(row.item, row.engine), row.queued)
            << row.item.hasStoredSettings << row.item.raw << row.item.settingsEmpty << row.item.hasDevelopedCopy
            << row.engine;
}

TEST(ViewCommands, SelectByRatingCommandsNameTheirRatingAndTheUnrated) {
    struct Row {
        int command;
        std::optional<int> rating;
    };
    // The command named for rating zero gives -1, the unrated, and not 0. Numbers outside the
    // range give no rating, which must not be mixed up with that -1.
    for (const Row& row : {Row{2076, 1}, Row{2077, 2}, Row{2080, 5}, Row{kSelectRatingZeroCommand, -1},
                           Row{2075, std::nullopt}, Row{2082, std::nullopt}})
        EXPECT_EQ(SelectionRatingOfCommand(row.command), row.rating) << row.command;
}

}  // namespace
}  // namespace ViewCommandsTest_cpp
