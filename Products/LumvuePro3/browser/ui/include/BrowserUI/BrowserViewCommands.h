// The commands that change how the file list shows its items (view styles, grouping, sorting and
// the hand-made order, view by, the preview pane's information, the calendar's field) and the Edit
// menu's selection and tag commands. Each option access takes the group's lock for one read or
// write only, before any other object is called.
#pragma once

#include "Browser/ViewCommands.h"
#include "BrowserUI/BrowserCommandTable.h"

struct PopupMenuSources;

class CViewCommands : public CBoundCommandGroup {
public:
    // Binds the handlers; the grouping a list style suspends starts as the options have it.
    explicit CViewCommands(IBrowserCommandHost& host);

    // The grouping and sort submenus name the catalog's fields once data is attached.
    void FillViewMenus();
    // The display styles' and the sort fields' templates (menus 400 and 413 of the bundle), the
    // file list's columns and the picked sort field, for the pop-ups filled as they open.
    void AddMenuSources(PopupMenuSources& sources) const;
    // A view style, or the film strip with style 0: the preview pane, the grouping and the list follow.
    void SetViewMode(int style, bool filmStrip);
    void SetGrouping(int tag);
    void ChooseGrouping(int command);
    void ChooseSortColumn(int column);
    void Resort();
    bool IsCustomOrderShown() const { return customOrderShown_; }
    // The sort menu's custom order: shown (the folder remembers it), or deleted with its places.
    void ShowCustomOrder();
    void DeleteCustomOrder();
    // A new listing: whether it shows in the hand-made order (which holds while the list shows one
    // container without groups, and comes back for a folder left in it).
    bool KeepsCustomOrderForListing();
    SortMenuContext SortMenuContextNow();
    // Sort By › Pick Field: any field the catalog names, refused when a column has it already.
    void PickSortField();
    void SortByUserField();
    // The calendar's date field; nothing to do when it holds already.
    void ChooseCalendarField(int command);
    // The Edit menu's selection commands on the image basket when it has the focus, else on the
    // file list.
    void RunSelectionCommand(int command);
    // Tags the active pane's selected files, or untags them when all of them are tagged.
    void ToggleTagOfSelection();
    // View > Display Style > Choose Details: the column chooser for the text styles.
    void ChooseDetails();
    // View > View By: the items of one rating (0 the unrated), the rated (6), the tagged (7), the
    // uncategorised (9), or all of them (-1).
    void ChooseViewBy(int value);
    // The groups pane comes or goes beside a grouped list; without `relayout` it takes its place
    // at the list's next layout.
    void ShowGroupsPane(bool shown, bool relayout = true);

private:
    // Another sort ends the custom order; the folder remembers the new sort in its place.
    void LeaveCustomOrder();
    bool ShownFolderKeepsCustomOrder();

    // The grouping the user chose, kept while the list style or the film strip suspends it.
    int savedGroupingTag_ = -1;
    // The list shows the hand-made order (not stored).
    bool customOrderShown_ = false;
    // The groups pane beside a grouped list, and what the user wants of it.
    bool groupsPaneShown_ = true;
    GroupsPaneWishes groupsPaneWishes_;
};
