// The frame's commands that change how the file list shows its items (view styles, grouping,
// sorting) and the Edit menu's selection commands. Each option access takes the group's lock for
// one read or write only, before any other object is called.
#include <algorithm>
#include <functional>
#include <string_view>
#include <tuple>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "Browser/OptionsDialogs.h"
#include "Browser/PopupMenuHook.h"
#include "Browser/ViewCommands.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserFrameSides.h"
#include "BrowserUI/Browser.h"
#include "BrowserCommandHost.h"
#include "BrowserUI/BrowserViewCommands.h"
#include "BrowserUI/BrowserCategoryMenu.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/PopupTemplate.h"
#include "BrowserUI/PreviewBar.h"
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "FileList/AdvancedFileListView.h"
#include "BrowserNavigationUI/ExcludedDriveWarnings.h"
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "FileListUI/AFLTOCPane.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "FileListUI/TilesPickerDialog.h"
#include "Data/MetadataHandler.h"
#include "Options/FileListOptions.h"
#include "Options/BrowserOptions.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Options/Options.h"
#include "Options/GenericOptions.h"
#include "Options/TreeOptions.h"
#include "Browser/OrganiseRules.h"
#include "BrowserTrees/CategoryTree.h"
#include "AppInterface/ILumvueApp.h"
#include "Foundation/ResourceModule.h"
#include "ListOptionsAccess.h"

namespace {

// The page that the calendar's own options item opens. It stands apart from the table below
// because that item sits in the Calendar Dates popup and is bound on its own in the constructor.
constexpr int kCalendarOptionsPage = 131;
// The commands that open the options dialog at one page, and their pages: the user interface,
// the properties pane, the thumbnails' display and colour management.
constexpr int kOptionsCommand = 2100;
// Each pair holds a command id, then the page it opens. AddViewCommandMenus labels the entries by
// position, so the order here must match its array of texts: entry 2 pairs command 11140 with page
// 124 and takes the third text, the thumbnails one. Reordering one side alone would put a label on
// another page's command.
constexpr std::pair<int, int> kOptionsPageCommands[] = {{10660, 134}, {11179, 10546}, {11140, 124}, {11142, 172}};
// The options' change bits the panes read again after these commands.
constexpr int kCalendarSettingsChanged = 0x2, kCustomPropertyPaneChanged = 0x2000000;

// The Edit menu's selection commands.
constexpr int kSelectAllCommand = 2037, kSelectAllFilesCommand = 2038, kSelectAllImagesCommand = 2039,
              kSelectNoneCommand = 2040, kInvertSelectionCommand = 2494;
constexpr int kSetCaptionCommand = 2412;
// The Edit menu's file commands over the list's selection.
constexpr int kCopyToFolderCommand = 2033, kMoveToFolderCommand = 2034;

// Runs a selection command over the basket's entries, with the file list's own tests of files,
// images and ratings.
void SelectInBasket(CImageBasket& basket, CFileListController& list, int command) {
    // Turns a kind and value into a predicate for the basket. The list is asked about each entry,
    // so "image" or "three stars" means the same in the basket as in the list, which is why the
    // list is needed even though only the basket's selection changes.
    const auto where = [&](int kind, int value) {
        basket.SelectWhere([&](const DirEntryRefCountPtr& item) { return list.MatchesCriterion(item, kind, value); });
    };
    switch (command) {
    // All and none need no test of the item, so a constant predicate stands in for each.
    case kSelectAllCommand: basket.SelectWhere([](const DirEntryRefCountPtr&) { return true; }); break;
    case kSelectNoneCommand: basket.SelectWhere([](const DirEntryRefCountPtr&) { return false; }); break;
    case kSelectAllFilesCommand: where(CFileListController::kNotFolder, 0); break;
    case kSelectAllImagesCommand: where(CFileListController::kImage, 0); break;
    case kInvertSelectionCommand: basket.InvertSelection(); break;
    default:
        // The rating commands share the default branch. An id that names no rating gives an empty
        // optional and leaves the basket's selection as it was.
        if (const std::optional<int> rating = SelectionRatingOfCommand(command))
            where(CFileListController::kRating, *rating);
        break;
    }
}

// The groupings the menu offers before the catalog names its fields: the dates.
std::vector<MenuItem> DateGroupings() {
    // Used twice: for the menu as first built, and again by FillViewMenus when it rebuilds the
    // same popup. Keeping the items in one place makes the dates come out alike both times.
    return {Check(12155, L"Date by &Day"), Check(12156, L"Date by &Month"), Check(12157, L"Date by &Year")};
}


// Lists the tag of every column in column order, so that an index into the result is also the
// column's position. The sort commands depend on this, since they turn a command id into a column
// by its offset. All columns are read under a single lock, which keeps the count and the tags in
// step.
std::vector<int> ColumnTags(COptions* options) {
    return ReadList(options, [](CFileListOptions& o) {
        std::vector<int> tags;
        for (int i = 0; i < o.GetColumnCount(); ++i) {
            // Declared inside the loop so that a column whose tag is not filled in yields -1
            // rather than the tag of the column before it. It still takes a slot: tags 5, none and
            // 9 give {5, -1, 9}, and 9 keeps index 2.
            int32_t tag = -1;
            o.GetColumnTag(i, tag);
            tags.push_back(tag);
        }
        return tags;
    });
}

// Finds a popup by its exact label, access mark included, and looks only at this level, not inside
// nested popups. The pointer goes into the caller's vector, so it must not be kept across an
// insertion or removal there. Returns null when no popup has that label.
MenuItem* FindPopup(std::vector<MenuItem>& items, const std::wstring& text) {
    for (MenuItem& item : items)
        if (item.popup && item.text == text) return &item;
    return nullptr;
}

// What follows the sort columns: the direction, the custom order and the picked field.

// The calendar's date field, then its options page.
std::vector<MenuItem> CalendarFieldItems() {
    return {Check(12231, L"Date &Taken"), Check(12232, L"&Catalog Date"), Check(12233, L"Date C&reated"),
            Check(12234, L"Date &Modified"), MenuItem::Separator(),
            MenuItem::Command(kCalendarOptionsCommand, L"Calendar &Options...")};
}

constexpr const wchar_t* kStylesMenu = L"&Display Style";
// Also the key by which FillViewMenus finds the popup again, so the menu must be built with this
// same constant.
constexpr const wchar_t* kGroupMenu = L"&Group By";
constexpr const wchar_t* kSortMenu = L"Sort B&y";

// The view-by filters the list offers: every item, the rated, one rating, the unrated, the tagged
// and the uncategorised.
std::vector<MenuItem> ViewByItems() {
    // The ids do not run without gaps (12086 is followed by 12092), so the handler asks
    // ViewByValueOfCommand for the value instead of subtracting a first id, as the column and
    // preview commands do.
    return {Check(kViewByAllCommand, L"&All Items"),  Check(12080, L"&Rated"),     Check(12081, L"&1 Star"),
            Check(12082, L"&2 Stars"),                Check(12083, L"&3 Stars"),   Check(12084, L"&4 Stars"),
            Check(12085, L"&5 Stars"),                Check(12086, L"&Unrated"),   Check(12092, L"&Tagged"),
            Check(12094, L"Un&categorised")};
}

}  // namespace

// Puts the Edit menu second, then fills out the view menu and the Tools menu. It needs at least
// two menus, because the second one becomes the view menu that gets the new popups; with fewer it
// changes nothing. It adds without looking for earlier additions, so a second call on the same
// model would insert everything again.
void AddViewCommandMenus(MenuModel& menus) {
    if (menus.menus.size() < 2) return;
    // Inserting at index 1 pushes the menu that stood there to index 2. The code below and
    // FillViewMenus both count on that position.
    menus.menus.insert(menus.menus.begin() + 1,
                       MenuItem::Popup(L"&Edit", {MenuItem::Command(kSelectAllCommand, L"Select &All"),
                                                  MenuItem::Command(kSelectAllFilesCommand, L"Select All &Files"),
                                                  MenuItem::Command(kSelectAllImagesCommand, L"Select All &Images"),
                                                  MenuItem::Command(kSelectNoneCommand, L"Select &None"),
                                                  MenuItem::Command(kInvertSelectionCommand, L"In&vert Selection"),
                                                  MenuItem::Popup(L"Select by &Rating",
                                                                  {MenuItem::Command(2076, L"&1 Star"),
                                                                   MenuItem::Command(2077, L"&2 Stars"),
                                                                   MenuItem::Command(2078, L"&3 Stars"),
                                                                   MenuItem::Command(2079, L"&4 Stars"),
                                                                   MenuItem::Command(2080, L"&5 Stars"),
                                                                   MenuItem::Command(2081, L"&Unrated")}),
                                                  MenuItem::Separator(),
                                                  MenuItem::Command(kCmdCut, L"C&ut"),
                                                  MenuItem::Command(kCmdCopy, L"C&opy"),
                                                  MenuItem::Command(kCmdPaste, L"Pa&ste"),
                                                  MenuItem::Command(kCmdCopyImage, L"Cop&y Image"),
                                                  MenuItem::Command(kCmdDelete, L"&Delete"),
                                                  MenuItem::Command(kCmdRename, L"R&ename"),
                                                  MenuItem::Separator(),
                                                  MenuItem::Command(kSetCaptionCommand, L"Ca&ptions..."),
                                                  MenuItem::Command(kTagCommand, L"Togg&le Tag"),
                                                  // The categories, listed as it opens (PreparePopupMenu); no access letter, as the menu has
                                                  // none left that the name holds.
                                                  MenuItem::Popup(L"Categories", {MenuItem::Command(kCategoryMenuMarker, L" ")}),
                                                  MenuItem::Command(kCopyToFolderCommand, L"&Copy to Folder..."),
                                                  MenuItem::Command(kMoveToFolderCommand, L"&Move to Folder..."),
                                                  MenuItem::Command(kCmdExtractToFolder, L"E&xtract to Folder...")}));
    // Taken only after the Edit menu is in, since that insertion moves the menus and would leave
    // an earlier reference dangling.
    std::vector<MenuItem>& view = menus.menus[2].items;
    std::vector<MenuItem> groups = DateGroupings();
    // This first separator marks the end of the fields: FillViewMenus replaces whatever stands
    // before it and keeps everything from it on. Another separator placed among the fields would
    // make it keep old fields as well.
    groups.push_back(MenuItem::Separator());
    groups.push_back(Check(kGroupingNoneCommand, L"&None"));
    groups.push_back(MenuItem::Separator());
    groups.push_back(Check(kGroupsAscendingCommand, L"&Ascending"));
    groups.push_back(Check(kGroupsDescendingCommand, L"D&escending"));
    groups.push_back(MenuItem::Separator());
    groups.push_back(Check(kGroupsPaneCommand, L"Groups &Pane"));
    const std::vector<MenuItem> added = {
        // The styles and the sort fields come from the bundle's templates as the menus open
        // (PreparePopupMenu), the sort fields after the file list's columns of the moment.
        MenuItem::Popup(kStylesMenu, {MenuItem::Command(kViewPopupMarker, L" ")}),
        MenuItem::Popup(kGroupMenu, groups),
        MenuItem::Popup(kSortMenu, {MenuItem::Command(kArrangePopupMarker, L" ")}),
        MenuItem::Popup(L"View By", ViewByItems()),  // every letter of it is taken in this menu
        MenuItem::Popup(L"Calendar Dates", CalendarFieldItems()),  // as View By
        MenuItem::Separator()};
    // After Back, Forward, Up, Home, Customize and their separator.
    const size_t at = std::min<size_t>(view.size(), 6);
    // The position is capped at the menu's length: a menu of 3 items gets the popups at its end,
    // one of 10 gets them before the item at index 6.
    view.insert(view.begin() + long(at), added.begin(), added.end());
    // Tools › Options by Page, after the options themselves.
    if (MenuItem* tools = FindMenu(menus, L"&Tools")) {
        // Looked up by command rather than by label or place, so the popup follows the options
        // item wherever it stands in the menu.
        const auto options = std::find_if(tools->items.begin(), tools->items.end(),
                                          [](const MenuItem& m) { return m.command == kOptionsCommand; });
        // One text for each entry of kOptionsPageCommands, in the same order; the loop below pairs
        // them by index.
        const wchar_t* texts[] = {L"&User Interface...", L"&Properties Pane...", L"&Thumbnails...", L"&Colour Management..."};
        std::vector<MenuItem> pages;
        for (size_t i = 0; i < std::size(kOptionsPageCommands); ++i)
            pages.push_back(MenuItem::Command(kOptionsPageCommands[i].first, texts[i]));
        // Without an options item the popup goes to the end of the menu. The test is needed
        // because stepping past the end iterator is undefined.
        tools->items.insert(options == tools->items.end() ? options : options + 1, MenuItem::Popup(L"Options &by Page", pages));
    }
}

// The view filter's warnings for a folder on a drive the file list leaves out; the frame's
// accelerators keep quiet while one shows.
void CBrowser::ViewFilterFrame::ShowRemovableDriveWarning() {
    CExcludedRemoveableDriveWarningDlg dialog(&frame, &frame);
    frame.m_bModalActive = true;
    dialog.ShowModal();
    // Cleared once ShowModal has returned, whichever way the dialog was closed, so the
    // accelerators work again.
    frame.m_bModalActive = false;
}

// Shows the warning for a CD drive and returns the dialog's catalogue result, or 0 if the user did
// not confirm with OK. The caller therefore can't tell a dismissed dialog from a confirmed one
// whose own result is 0.
int32_t CBrowser::ViewFilterFrame::ShowCDDriveWarning() {
    CExcludedCDDriveWarningDlg dialog(&frame, &frame);
    frame.m_bModalActive = true;
    const bool ok = dialog.ShowModal() == wxID_OK;
    frame.m_bModalActive = false;
    return ok ? dialog.GetCatalogueResult() : 0;
}

// Switches the filter into or out of combined browsing. It first copies the filter's present
// sources (folders, categories, ratings, metadata values, browsing type and date ranges) into the
// view filter's frame object, then toggles, then brings the pane into line. Before the filter has
// started there is nothing to copy, so the command does nothing.
void CBrowser::CommandHost::ToggleSelectiveBrowsing() {
    if (!frame_.m_viewFilter->IsStarted()) return;
    // The combination starts from what the view lists now.
    frame_.m_viewFilterFrame->folders.RemoveAll();
    frame_.m_viewFilter->GetFolders(frame_.m_viewFilterFrame->folders, false);
    // The lists are emptied before the filter fills them, so nothing from an earlier toggle can
    // remain among the sources. The ratings and the browsing type are plain assignments and need
    // no clearing.
    frame_.m_viewFilterFrame->categories.clear();
    frame_.m_viewFilter->GetCategories(frame_.m_viewFilterFrame->categories);
    frame_.m_viewFilterFrame->ratings = frame_.m_viewFilter->GetRatings();
    frame_.m_viewFilterFrame->values.clear();
    frame_.m_viewFilter->GetMetadataValues(frame_.m_viewFilterFrame->values);
    frame_.m_viewFilterFrame->browsingType = frame_.m_viewFilter->GetBrowsingType();
    frame_.m_viewFilterFrame->ranges.clear();
    frame_.m_viewFilter->GetDateRanges(frame_.m_viewFilterFrame->ranges);
    // Comes after the whole copy is in place. Toggling earlier would let the combined mode start
    // while the frame still held sources from the last time.
    frame_.m_viewFilter->ToggleCombinedMode(true);
    SyncSelectiveBrowsingPane();
}

// Brings the selective browsing pane into line with the filter's present mode. It reads the mode
// itself instead of taking it as an argument, so callers must have changed the filter first.
// Without a controller, its windows or the pane it returns quietly.
void CBrowser::CommandHost::SyncSelectiveBrowsingPane() {
    FileListWindows* windows = frame_.fileListController_ ? frame_.fileListController_->GetWindows() : nullptr;
    if (!windows || !windows->selectiveBrowsing) return;
    // The pane gets its frame, filter and list before it is shown or hidden, so it is already
    // connected when it appears.
    windows->selectiveBrowsing->Attach(&frame_, frame_.m_viewFilter.get(), frame_.fileListController_.get());
    windows->selectiveBrowsing->SetShownByFilter(frame_.m_viewFilter->IsCombined());
    // Last, because the layout has to take account of whether the pane now shows.
    frame_.fileListController_->RelayoutWrapper();
}

// Rebuilds the grouping popup once the catalog can name its fields. Only the part before the
// popup's first separator is replaced, so the method can run again after names change without
// doubling any entry. Without a metadata handler, or if the popup isn't found, the menus stay as
// they are.
void CViewCommands::FillViewMenus() {
    CMetadataHandler* handler = host_.DataManager() ? host_.DataManager()->GetMetadataHandler() : nullptr;
    if (!handler) return;
    // A copy of the host's menus: the edits below reach the host only through SetMenus at the end,
    // and the early returns leave its menus untouched.
    MenuModel menus = host_.Menus();
    MenuItem* view = menus.menus.size() > 2 ? &menus.menus[2] : nullptr;
    MenuItem* group = view ? FindPopup(view->items, kGroupMenu) : nullptr;
    if (!group) return;
    // The fields the catalog names, then the dates, as the table orders them.
    std::vector<MenuItem> fields;
    // Walks the command ids up to, but not including, the one for no grouping. Ids without a
    // choice are skipped, and so are the dates, which DateGroupings supplies. A field the catalog
    // has no name for is left out, as it would show an empty line.
    for (int command = kGroupingFirstCommand; command < kGroupingNoneCommand; ++command) {
        const std::optional<GroupingChoice> choice = GroupingOfCommand(command);
        if (!choice || choice->tag == -1 || choice->tag == kDateGroupingTag) continue;
        const std::wstring name = handler->GetFieldName(choice->tag);
        if (!name.empty()) fields.push_back(Check(command, name.c_str()));
    }
    // The dates lead and the named fields follow, which keeps the dates where the menu had them
    // before the catalog was available.
    std::vector<MenuItem> groups = DateGroupings();
    groups.insert(groups.end(), fields.begin(), fields.end());
    // What follows the fields (no grouping, the direction) stays as it is.
    const auto tail = std::find_if(group->items.begin(), group->items.end(), [](const MenuItem& i) { return i.separator; });
    // Copied while the old items still exist; the assignment below replaces them and ends the life
    // of the iterator. If the popup had no separator, the iterator is the end and nothing is
    // carried over.
    groups.insert(groups.end(), tail, group->items.end());
    group->items = std::move(groups);
    host_.SetMenus(menus);
}

// Supplies what the popups are filled from as they open: two templates, the names of the columns
// and the name of the user's own sort field. The templates are set even without a catalog, while
// the names need its metadata handler and stay as the caller passed them if there is none.
void CViewCommands::AddMenuSources(PopupMenuSources& sources) const {
    sources.viewMenu = PopupTemplate(kViewTemplateMenu, 1);
    sources.arrangeMenu = PopupTemplate(kArrangeTemplateMenu, 0);
    CMetadataHandler* handler = host_.DataManager() ? host_.DataManager()->GetMetadataHandler() : nullptr;
    if (!handler) return;
    // Every column is a sort field, at its place in the column table (a nameless one too, so that
    // the ids keep the columns' positions).
    for (int tag : ColumnTags(host_.Browser().GetOptions())) sources.columnNames.push_back(handler->GetFieldName(tag));
    // The tag is read under the lock and named after it. The name is set only if the options
    // report that a field was picked, so a 0 left in the tag is never looked up.
    int tag = 0;
    if (ReadList(host_.Browser().GetOptions(), [&](CFileListOptions& o) { return o.GetUserSortFieldTag(tag) != 0; }))
        sources.userSortField = handler->GetFieldName(tag);
}

// Binds the commands, most of them in pairs: a menu handler that makes the change and an update
// handler that enables or ticks the item. The update handlers read the options or the present
// state each time they run, so the menus also follow changes made elsewhere. Many handlers keep
// the options pointer taken here, so the options must live as long as this group.
CViewCommands::CViewCommands(IBrowserCommandHost& host) : CBoundCommandGroup(host, "view") {
    COptions* options = host_.Browser().GetOptions();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { host_.ToggleSelectiveBrowsing(); }, kViewSelectiveBrowsingCommand);
    // The preview pane's zoom: the setting changes and the pane hears of it.
    Bind(wxEVT_MENU,
         [this, options](wxCommandEvent& e) {
             // A negative mode means that the id stands for no preview mode; nothing is written
             // then and the panes aren't told.
             const int mode = PreviewModeOfCommand(e.GetId());
             if (mode < 0 || !options) return;
             {
                 // The inner block ends the lock before OnOptionsUpdated runs, since whoever hears
                 // of the change may want to read the same options.
                 auto group = options->GetBrowserOptions();
                 auto lock = group.Lock();
                 if (!lock.Get()) return;
                 lock->m_previewMode = mode;
             }
             host_.Browser().OnOptionsUpdated(kPreviewSettingsChanged, false);
         },
         kPreviewFitCommand, kPreviewZoomLastCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             CViewFilter* filter = host_.Browser().GetViewFilter();
             // Offered only while the filter has started, the condition ToggleSelectiveBrowsing
             // checks again, and while there is a file list.
             e.Enable(filter->IsStarted() && host_.FileListController());
             SetTick(e, filter->IsCombined());
         },
         kViewSelectiveBrowsingCommand);
    Bind(wxEVT_MENU,
         [this](wxCommandEvent& e) {
             const std::optional<ViewStyleChoice> choice = ViewStyleOfCommand(e.GetId());
             if (!choice) return;
             SetViewMode(choice->style, choice->filmStrip);
             host_.Browser().PostFileListSync(1);
         },
         kModeThumbnailCommand, kModeThumbsPlusCommand);
    Bind(wxEVT_UPDATE_UI,
         [options](wxUpdateUIEvent& e) {
             // The film strip is a flag beside the style, not a style of its own. Both are read
             // under one lock and both decide the tick, so a change between two reads can't give a
             // mixture that matches no item.
             const auto [style, strip] =
                 ReadList(options, [](CFileListOptions& o) { return std::pair(o.m_flStyle, o.m_filmStripMode != 0); });
             SetTick(e, CheckedViewStyleCommand(style, strip) == e.GetId());
         },
         kModeThumbnailCommand, kModeThumbsPlusCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ChooseGrouping(e.GetId()); }, kGroupingFirstCommand,
         kGroupingNoneCommand);
    Bind(wxEVT_UPDATE_UI,
         [options](wxUpdateUIEvent& e) {
             const auto [tag, byId] =
                 ReadList(options, [](CFileListOptions& o) { return std::pair(o.m_groupingFieldTag, o.m_groupByID); });
             const auto [style, strip] =
                 ReadList(options, [](CFileListOptions& o) { return std::pair(o.m_flStyle, o.m_filmStripMode != 0); });
             // Whether a grouping can be chosen depends on how the list is displayed, so the style
             // and the film strip flag are read along with the grouping itself.
             e.Enable(IsGroupingCommandEnabled(e.GetId(), style, strip));
             SetTick(e, CheckedGroupingCommand(tag, byId) == e.GetId());
         },
         kGroupingFirstCommand, kGroupingNoneCommand);
    Bind(wxEVT_MENU,
         [this, options](wxCommandEvent& e) {
             const int reverse = e.GetId() == kGroupsDescendingCommand ? 1 : 0;
             // Stored before the view filter is told below, so that anything reading the options
             // while the groups are reordered finds the new direction.
             WriteList(options, [&](CFileListOptions& o) { o.m_groupReverse = reverse; });
             // Reorder the groups: pending work goes, the selection is kept for the new order.
             host_.CancelBrowsing();
             if (CFileListController* list = host_.FileListController()) list->SaveSelection(nullptr);
             wxBusyCursor wait;
             host_.Browser().GetViewFilter()->SetGroupReverse(true, 1);
         },
         kGroupsAscendingCommand, kGroupsDescendingCommand);
    Bind(wxEVT_UPDATE_UI,
         [options](wxUpdateUIEvent& e) {
             const int reverse = ReadList(options, [](CFileListOptions& o) { return o.m_groupReverse; });
             // Compares two booleans, so exactly one of the pair is ticked. With a stored value of
             // 1, Descending gives true == true and is ticked, while Ascending gives true == false
             // and is not. Any nonzero value counts as descending.
             SetTick(e, (reverse != 0) == (e.GetId() == kGroupsDescendingCommand));
         },
         kGroupsAscendingCommand, kGroupsDescendingCommand);

    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             const bool grouped = ReadList(host_.Browser().GetOptions(), [](CFileListOptions& o) { return o.m_groupingFieldTag != -1; });
             // The wish is worked out from the state before the toggle, so this must come before
             // ShowGroupsPane, which overwrites groupsPaneShown_. It is recorded with the present
             // grouping in view, and ChooseGrouping consults it later when the grouping starts or
             // ends.
             groupsPaneWishes_ = ToggleGroupsPaneWishes(groupsPaneWishes_, groupsPaneShown_, grouped);
             ShowGroupsPane(!groupsPaneShown_);
         },
         kGroupsPaneCommand);
    // The tick follows the group's own flag and not the window, so it is right even before the
    // pane's window exists.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { SetTick(e, groupsPaneShown_); }, kGroupsPaneCommand);

    Bind(wxEVT_MENU,
         [this](wxCommandEvent& e) {
             if (const std::optional<int> value = ViewByValueOfCommand(e.GetId())) ChooseViewBy(*value);
         },
         kViewByAllCommand, kViewByLastCommand);
    Bind(wxEVT_UPDATE_UI,
         [options](wxUpdateUIEvent& e) {
             const int value = ReadList(options, [](CFileListOptions& o) { return o.m_viewByRating; });
             SetTick(e, CheckedViewByCommand(value) == e.GetId());
         },
         kViewByAllCommand, kViewByLastCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ChooseDetails(); }, kChooseDetailsCommand);
    Bind(wxEVT_UPDATE_UI,
         [options](wxUpdateUIEvent& e) {
             const auto [style, strip] =
                 ReadList(options, [](CFileListOptions& o) { return std::pair(o.m_flStyle, o.m_filmStripMode != 0); });
             e.Enable(IsChooseDetailsEnabled(style, strip));
         },
         kChooseDetailsCommand);
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             CFileListController* list = host_.FileListController();
             IAdvancedFileListView* view = list ? list->GetAdvancedList() : nullptr;
             if (!view) return;
             wxBusyCursor wait;
             view->AutoFitColumns();
         },
         kAutoSizeColumnsCommand);
    // Only the details style shows columns to size.
    Bind(wxEVT_UPDATE_UI,
         [options](wxUpdateUIEvent& e) {
             e.Enable(ReadList(options, [](CFileListOptions& o) { return o.m_flStyle == 1 && !o.m_filmStripMode; }));
         },
         kAutoSizeColumnsCommand);

    // The preview pane's information: what it shows, and where while it shows both.
    auto readBrowser = [options](int CBrowserOptions::*value) {
        // Zero is the answer whenever the options can't be read. In the menu it matches the first
        // command of a range, so Picture Only appears ticked then.
        if (!options) return 0;
        auto group = options->GetBrowserOptions();
        auto lock = group.Lock();
        return lock.Get() ? lock.Get()->*value : 0;
    };
    // Writes the value and tells the panes, only when it changes.
    auto setBrowser = [this, options](int CBrowserOptions::*value, int to) {
        if (!options) return;
        {
            auto group = options->GetBrowserOptions();
            auto lock = group.Lock();
            // An unchanged value ends here, before the notification, so choosing the ticked item
            // again makes no pane redraw.
            if (!lock.Get() || lock.Get()->*value == to) return;
            lock.Get()->*value = to;
        }
        host_.Browser().OnOptionsUpdated(kPreviewSettingsChanged, false);
    };
    Bind(wxEVT_MENU,
         [setBrowser](wxCommandEvent& e) {
             // The stored value is the command's distance from the first of its range: the first
             // command writes 0, the next writes 1. The update handler below does the same
             // subtraction, so the ids must stay consecutive and in this order.
             setBrowser(&CBrowserOptions::m_previewShowInfoImage, e.GetId() - kPreviewPictureOnlyCommand);
         },
         kPreviewPictureOnlyCommand, kPreviewPictureAndInfoCommand);
    Bind(wxEVT_UPDATE_UI,
         [readBrowser](wxUpdateUIEvent& e) {
             SetTick(e, readBrowser(&CBrowserOptions::m_previewShowInfoImage) == e.GetId() - kPreviewPictureOnlyCommand);
         },
         kPreviewPictureOnlyCommand, kPreviewPictureAndInfoCommand);
    Bind(wxEVT_MENU,
         [setBrowser, readBrowser](wxCommandEvent& e) {
             // The same condition that enables the item in the update handler is tested again, so
             // a command that arrives while the information isn't shown beside a picture can't
             // change the position.
             if (!IsPreviewInfoPositionEnabled(readBrowser(&CBrowserOptions::m_previewShowInfoImage))) return;
             setBrowser(&CBrowserOptions::m_previewInfoPosition, e.GetId() - kPreviewInfoBesideCommand);
         },
         kPreviewInfoBesideCommand, kPreviewInfoBelowCommand);
    Bind(wxEVT_UPDATE_UI,
         [readBrowser](wxUpdateUIEvent& e) {
             const bool enabled = IsPreviewInfoPositionEnabled(readBrowser(&CBrowserOptions::m_previewShowInfoImage));
             e.Enable(enabled);
             // No position is ticked while the choice is disabled, even though the stored one is
             // kept and comes back when the item is enabled again.
             SetTick(e, enabled && readBrowser(&CBrowserOptions::m_previewInfoPosition) == e.GetId() - kPreviewInfoBesideCommand);
         },
         kPreviewInfoBesideCommand, kPreviewInfoBelowCommand);

    // The column is the id's offset in the range: the first id plus 3 sorts by column 3. The menu
    // names the columns in the same order, through AddMenuSources.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ChooseSortColumn(e.GetId() - kArrangeByFirstCommand); },
         kArrangeByFirstCommand, kArrangeByLastCommand);
    Bind(wxEVT_UPDATE_UI,
         [this, options](wxUpdateUIEvent& e) {
             const int tag = ReadList(options, [](CFileListOptions& o) { return o.m_sortFieldTag; });
             // While the custom order shows, CurrentSortColumn is told so along with the stored
             // tag, as that tag then doesn't describe what the list shows. An empty result leaves
             // every column without a tick.
             const std::optional<int> column = CurrentSortColumn(ColumnTags(options), tag, IsCustomOrderShown());
             SetTick(e, column && *column == e.GetId() - kArrangeByFirstCommand);
         },
         kArrangeByFirstCommand, kArrangeByLastCommand);
    Bind(wxEVT_MENU,
         [this, options](wxCommandEvent& e) {
             const int reverse = e.GetId() == kSortBackwardCommand ? 1 : 0;
             WriteList(options, [&](CFileListOptions& o) { o.m_sortReverse = reverse; });
             Resort();
         },
         kSortForwardCommand, kSortBackwardCommand);
    // Serves the direction, custom order and user field items alike. The context is gathered
    // afresh for each event, and an id SortMenuState has no answer for is left as it is.
    auto sortMenuState = [this](wxUpdateUIEvent& e) {
        if (const std::optional<SortCommandState> state = SortMenuState(e.GetId(), SortMenuContextNow())) {
            e.Enable(state->enabled);
            SetTick(e, state->checked);
        }
    };
    Bind(wxEVT_UPDATE_UI, sortMenuState, kSortForwardCommand, kSortBackwardCommand);
    Bind(wxEVT_UPDATE_UI, sortMenuState, kCustomSortCommand, kDeleteCustomSortCommand);
    Bind(wxEVT_UPDATE_UI, sortMenuState, kUserSortFieldCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowCustomOrder(); }, kCustomSortCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeleteCustomOrder(); }, kDeleteCustomSortCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { PickSortField(); }, kPickSortFieldCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SortByUserField(); }, kUserSortFieldCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ChooseCalendarField(e.GetId()); }, kCalendarFieldFirstCommand,
         kCalendarFieldLastCommand);
    Bind(wxEVT_UPDATE_UI,
         [options](wxUpdateUIEvent& e) {
             // Stays at its default if the options or their lock can't be had; the comparison
             // below then decides the tick from that default.
             CalendarField current;
             if (options) {
                 auto group = options->GetCalendarViewOptions();
                 auto lock = group.Lock();
                 if (lock.Get()) current = {lock->m_group, lock->m_field};
             }
             SetTick(e, CalendarFieldOfCommand(e.GetId()) == current);
         },
         kCalendarFieldFirstCommand, kCalendarFieldLastCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { host_.ShowOptionsDialog(kCalendarOptionsPage); }, kCalendarOptionsCommand);
    // The init-capture makes a copy of the page for each handler. A structured binding can't be
    // captured by name in C++17, and the handler runs long after the loop's variables are gone.
    for (const auto& [command, page] : kOptionsPageCommands)
        Bind(wxEVT_MENU, [this, page = page](wxCommandEvent&) { host_.ShowOptionsDialog(page); }, command);
    // The options dialog is the program's to install.
    const auto optionsInstalled = [](wxUpdateUIEvent& e) { e.Enable(GetOptionsDialogs() != nullptr); };
    Bind(wxEVT_UPDATE_UI, optionsInstalled, kCalendarOptionsCommand);
    for (const auto& [command, page] : kOptionsPageCommands) Bind(wxEVT_UPDATE_UI, optionsInstalled, command);
    Bind(wxEVT_MENU,
         [this, options](wxCommandEvent&) {
             if (!options) return;
             {
                 auto group = options->GetGenericOptions();
                 auto lock = group.Lock();
                 if (!lock.Get()) return;
                 // Read and written under one lock, so no other change can slip in between the two
                 // and be undone by the toggle.
                 lock->m_showCustomPropertyPane = !lock->m_showCustomPropertyPane;
             }
             host_.Browser().OnOptionsUpdated(kCustomPropertyPaneChanged, false);
         },
         kCustomPropertyPaneCommand);

    // The range 2037 to 2040 covers the all, files, images and none commands. Invert is 2494, far
    // outside it, and so has a binding of its own below, as have the ratings.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunSelectionCommand(e.GetId()); }, kSelectAllCommand,
         kSelectNoneCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunSelectionCommand(e.GetId()); }, kInvertSelectionCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunSelectionCommand(e.GetId()); }, kSelectRatingOneCommand,
         kSelectRatingZeroCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleTagOfSelection(); }, kTagCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             // The basket's selection counts only while the basket has the focus; otherwise the
             // file list's selection decides whether the tag can be toggled.
             CImageBasket* basket = host_.FocusedPaneKind() == kPaneImageBasket ? host_.ImageBasket() : nullptr;
             e.Enable(CanRateOrCaption(FactsOf(basket ? basket->GetSelectionProperties() : host_.FileListSelection())));
         },
         kTagCommand);
    // Starts the remembered grouping at the stored one, so that SetViewMode has a grouping to work
    // with before the user has chosen any from the menu.
    if (options) savedGroupingTag_ = options->GetFileListOptions().Lock()->m_groupingFieldTag;
}

// Gives the whole selection in the active pane one common tag state. The first pass collects the
// facts about each item, ToggledTagState decides the new state from all of them together, and the
// second pass applies it. Deciding item by item would flip a mixed selection instead of making it
// uniform.
void CViewCommands::ToggleTagOfSelection() {
    const CDirRefTable selection = host_.PaneSelection(host_.ActivePane());
    std::vector<TagFact> facts;
    std::vector<std::shared_ptr<CAsset>> assets;
    for (int i = 0; i < selection.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selection.GetAt(i);
        TagFact fact;
        // A null entry is recorded as a folder, which keeps it out of both passes. It still gets
        // its place in the two vectors, so index i means the same item there as in the selection.
        fact.folder = !item || item->IsFolder(true, true);
        std::shared_ptr<CAsset> asset = fact.folder ? nullptr : item->GetAsset();
        if (asset) asset->GetTagged(fact.tagged, 0);
        facts.push_back(fact);
        assets.push_back(std::move(asset));
    }
    // An empty result means there is nothing to tag; the method then returns before any item is
    // touched or any pane told.
    const std::optional<bool> tagged = ToggledTagState(facts);
    if (!tagged) return;
    for (int i = 0; i < selection.GetCount(); ++i) {
        // Skipping folders also skips null entries, as they were marked so above, which is what
        // allows the plain dereference for the redraw. Files without an asset have nowhere to keep
        // a tag and are passed over too.
        if (facts[size_t(i)].folder || !assets[size_t(i)]) continue;
        assets[size_t(i)]->SetTagged(*tagged, 0);
        if (CFileListController* list = host_.FileListController()) list->RedrawItemById(selection.GetAt(i)->GetUniqueID());
    }
    // The panes and the other frames take the changed items.
    host_.Browser().OnDirEntriesChanged(selection);
}

// Changes the display style in four steps: take a snapshot of the present state, let the free
// function work out the next state and the effects, store the result, then carry out the effects
// in the order given. The decision itself touches no window or option. The new style isn't written
// here but passed to the controller by the kSetStyle effect.
void CViewCommands::SetViewMode(int style, bool filmStrip) {
    COptions* options = host_.Browser().GetOptions();
    // Stays null if there is no pane of that name. The preview then counts as not shown, and the
    // effects that would show or hide it do nothing.
    const DockingPaneSpec* preview = nullptr;
    for (const DockingPaneSpec& pane : DockingPanes())
        if (std::string_view(pane.name) == "Preview") preview = &pane;
    ViewModeState state;
    // The four values are taken under one lock, so the decision below rests on a state that really
    // existed at one moment.
    WriteList(options, [&](CFileListOptions& o) {
        state.flStyle = o.m_flStyle;
        state.filmStrip = o.m_filmStripMode != 0;
        state.previewVisible = o.m_previewVisible != 0;
        state.groupingTag = o.m_groupingFieldTag;
    });
    state.savedGroupingTag = savedGroupingTag_;
    state.previewShown = preview && host_.IsPaneVisible(*preview);
    // The leading :: is needed: inside the class the plain name finds the member function of the
    // same name and hides the free one.
    const ViewModeStep step = ::SetViewMode(state, style, filmStrip);
    // Stored before the effects run, because they lay out and list anew and whatever they call
    // should already find the new state. The remembered grouping below is set early for the same
    // reason.
    WriteList(options, [&](CFileListOptions& o) {
        o.m_filmStripMode = step.next.filmStrip ? 1 : 0;
        o.m_previewVisible = step.next.previewVisible ? 1 : 0;
    });
    savedGroupingTag_ = step.next.savedGroupingTag;
    for (ViewModeEffect effect : step.effects) {
        switch (effect) {
        case ViewModeEffect::kHidePreview:
        case ViewModeEffect::kShowPreview:
            if (preview) host_.ShowPane(*preview, effect == ViewModeEffect::kShowPreview, false);
            break;
        // Calls SetGrouping and not ChooseGrouping, so a grouping changed by the view mode doesn't
        // replace the user's remembered choice, and the user's wishes about the groups pane aren't
        // consulted.
        case ViewModeEffect::kSetGrouping: SetGrouping(step.grouping); break;
        case ViewModeEffect::kRefreshController:
            if (CFileListController* list = host_.FileListController()) {
                list->RefreshFromGroupTable();
                list->RelayoutWrapper();
            }
            break;
        case ViewModeEffect::kSetStyle:
            if (CFileListController* list = host_.FileListController()) list->SetViewStyle(style, false);
            break;
        case ViewModeEffect::kRelayout:
            if (CFileListController* list = host_.FileListController()) list->RelayoutWrapper();
            break;
        case ViewModeEffect::kRefreshView: host_.Browser().RefreshView(); break;
        }
    }
}

// Stores the grouping field and has the filter regroup. The tag must be written first, as Regroup
// isn't handed it. Pending browsing is cancelled and the selection saved before the groups change.
// The by-id flag isn't touched; ChooseGrouping sets it beforehand.
void CViewCommands::SetGrouping(int tag) {
    WriteList(host_.Browser().GetOptions(), [&](CFileListOptions& o) { o.m_groupingFieldTag = tag; });
    host_.CancelBrowsing();
    if (CFileListController* list = host_.FileListController()) list->SaveSelection(nullptr);
    wxBusyCursor wait;
    host_.Browser().GetViewFilter()->Regroup(1, 1);
}

// Carries out a grouping chosen from the menu. Beyond what SetGrouping does, it remembers the
// choice for later view mode changes, stores the by-id flag and shows or hides the groups pane.
void CViewCommands::ChooseGrouping(int command) {
    const std::optional<GroupingChoice> choice = GroupingOfCommand(command);
    if (!choice) return;
    const GroupingChoice current =
        ReadList(host_.Browser().GetOptions(), [](CFileListOptions& o) { return GroupingChoice{o.m_groupingFieldTag, o.m_groupByID}; });
    // Both the field and the by-id flag must match, so changing from one form to the other of the
    // same field still regroups.
    if (current == *choice) return;
    savedGroupingTag_ = choice->tag;
    // Written before SetGrouping, which stores only the tag and regroups at once; a later write
    // would miss that regroup.
    WriteList(host_.Browser().GetOptions(), [&](CFileListOptions& o) { o.m_groupByID = choice->groupById; });
    // The groups pane beside the list comes and goes with the grouping, as the user wants it.
    const bool wasGrouped = current.tag != -1, grouped = choice->tag != -1;
    // Decided from the state before the regroup. Going from tag -1 to a field gives wasGrouped
    // false and grouped true, and the user's wishes then say whether the pane comes. The result is
    // kept because showing is done before the regroup and hiding after it.
    const GroupsPaneChange change = GroupsPaneChangeOnGrouping(groupsPaneWishes_, wasGrouped, grouped, groupsPaneShown_);
    // A pane that comes is wanted before the regroup: the grouped listing lays the list out
    // beside it, so one layout pass and one repaint serve both.
    if (change == GroupsPaneChange::kShow) ShowGroupsPane(true, false);
    SetGrouping(choice->tag);
    switch (change) {
    case GroupsPaneChange::kShow:
        // If the regroup already brought the pane up, no further layout is needed. Only a pane
        // that still isn't shown calls for one here.
        if (CFileListController* list = host_.FileListController())
            if (FileListWindows* windows = list->GetWindows(); windows && windows->toc && !windows->toc->IsShown())
                list->RelayoutWrapper();
        if (host_.Browser().GetViewFilter()->IsCombined()) host_.SyncSelectiveBrowsingPane();
        break;
    case GroupsPaneChange::kHide: ShowGroupsPane(false); break;
    case GroupsPaneChange::kNone:
        // The pane stays as it is, but the list may still need a new layout when grouping begins
        // or ends. Going from Date by Day to Date by Month leaves both flags true and skips it.
        if (CFileListController* list = host_.FileListController(); wasGrouped != grouped && list)
            list->RelayoutWrapper();
        break;
    }
}

// Applies a view-by value: stores it, lays the wrapper out anew, cancels pending work, saves the
// selection and refreshes the filter. The value already in force is ignored, so choosing it again
// doesn't list everything anew.
void CViewCommands::ChooseViewBy(int value) {
    COptions* options = host_.Browser().GetOptions();
    if (ReadList(options, [](CFileListOptions& o) { return o.m_viewByRating; }) == value) return;
    WriteList(options, [&](CFileListOptions& o) { o.m_viewByRating = value; });
    // A new value here also puts the view-by category back to -1, so an earlier category setting
    // isn't carried into the new filter.
    WriteList(options, [](CFileListOptions& o) { o.m_viewByCategory = -1; });
    // The caption above the list names the filter.
    if (CFileListController* list = host_.FileListController()) list->RelayoutWrapper();
    host_.CancelBrowsing();
    if (CFileListController* list = host_.FileListController()) list->SaveSelection(nullptr);
    // The filter lists the shown source again through the catalog while a view-by value is set.
    wxBusyCursor wait;
    host_.Browser().GetViewFilter()->Refresh(0, 0);
}

// Records whether the groups pane is wanted and tells its window, if there is one. A caller about
// to cause a layout itself passes false for relayout, as ChooseGrouping does, so the list isn't
// laid out twice.
void CViewCommands::ShowGroupsPane(bool shown, bool relayout) {
    // Set before the window check, so the wish is kept and the menu ticks correctly even while
    // there is no pane window.
    groupsPaneShown_ = shown;
    CFileListController* list = host_.FileListController();
    FileListWindows* windows = list ? list->GetWindows() : nullptr;
    if (!windows || !windows->toc) return;
    windows->toc->SetHiddenByUser(!shown);
    if (relayout) list->RelayoutWrapper();
}

// Opens the dialog that fits the current style: thumbnail lines, tile lines or columns. It needs
// the list, the options and the data manager, and does nothing if one is missing.
void CViewCommands::ChooseDetails() {
    CFileListController* list = host_.FileListController();
    COptions* options = host_.Browser().GetOptions();
    CDataManager* dataManager = host_.DataManager();
    if (!list || !options || !dataManager) return;
    const int style = ReadList(options, [](CFileListOptions& o) { return o.m_flStyle; });
    if (const DetailsPicker picker = DetailsPickerOfStyle(style); picker != DetailsPicker::kColumns) {
        const int mode = picker == DetailsPicker::kThumbnailLines ? TilesPickerModel::kThumbnails : TilesPickerModel::kTiles;
        CTilesPickerDialog dialog(dataManager, options->GetFileListOptions(), host_.Window(), mode);
        // Cancelling ends here, without laying out the thumbnails again. The column path below
        // differs in that it refreshes the view even after a cancel.
        if (dialog.ShowModal() != wxID_OK) return;
        // The cells take the new number of lines.
        list->RelayoutThumbnails();
        list->RelayoutWrapper();
        host_.Browser().PostFileListSync(6);
        return;
    }
    // The chooser starts from the order the user dragged the headers into.
    if (IAdvancedFileListView* view = list->GetAdvancedList()) view->SaveColumnOrder();
    CPropertyPickerDialog dialog(dataManager, options->GetFileListOptions(), host_.Window());
    const bool chosen = dialog.ShowModal() == wxID_OK;
    // The columns are reset only on OK, and before the refresh, so the view comes back with the
    // new set.
    if (chosen) list->ResetColumns(true);
    host_.Browser().RefreshView();
    if (chosen) host_.Browser().PostFileListSync(4);
}

// Gathers in one place what the sort menu's state depends on. The menu's update handlers and the
// custom order methods both use it, so an item is enabled under the same condition its command
// checks.
SortMenuContext CViewCommands::SortMenuContextNow() {
    SortMenuContext context;
    const bool grouped = ReadList(host_.Browser().GetOptions(), [](CFileListOptions& o) { return o.m_groupingFieldTag != -1; });
    // The filter must have started, and the list must show a single container or a single
    // category. IsCustomOrderAvailable also weighs whether the list is grouped. IsStarted comes
    // first so the other questions aren't put to a filter that hasn't started.
    context.customOrderAvailable =
        host_.Browser().GetViewFilter()->IsStarted() &&
        IsCustomOrderAvailable(host_.Browser().GetViewFilter()->IsSingleContainer() || host_.Browser().GetViewFilter()->IsSingleCategory(), grouped);
    context.customOrderShown = IsCustomOrderShown();
    ReadList(host_.Browser().GetOptions(), [&](CFileListOptions& o) {
        context.sortReverse = o.m_sortReverse;
        context.sortTag = o.m_sortFieldTag;
        int32_t user = -1;
        // Copied only if the options report a picked field; otherwise the context keeps its
        // default and the menu can tell that there is none.
        if (o.GetUserSortFieldTag(user)) context.userSortTag = user;
        return 0;
    });
    return context;
}

void CViewCommands::ShowCustomOrder() {
    // Tested again here because the command may run without the menu item's state having just been
    // updated.
    if (!SortMenuContextNow().customOrderAvailable) return;
    // Set before the listing is shown, since KeepsCustomOrderForListing answers from this flag.
    customOrderShown_ = true;
    // The folder keeps the custom order as its sort, so that it comes back in it.
    if (ReadList(host_.Browser().GetOptions(), [](CFileListOptions& o) { return o.m_rememberFolderSort != 0; }))
        host_.Browser().GetViewFilter()->SetFolderSort(kCustomOrderTag, false);
    host_.CancelBrowsing();
    if (CFileListController* list = host_.FileListController()) list->SaveSelection(nullptr);
    wxBusyCursor wait;
    host_.ShowViewFilterListing();
}

// Clears the hand-made order of the items now listed and shows the list without it. Only while a
// custom order is available is there a single container whose positions can be cleared.
void CViewCommands::DeleteCustomOrder() {
    if (!SortMenuContextNow().customOrderAvailable) return;
    host_.CancelBrowsing();
    if (CFileListController* list = host_.FileListController()) list->SaveSelection(nullptr);
    wxBusyCursor wait;
    // The items keep no places: each is numbered -1 in the shown container's order.
    CDirRefTable items;
    host_.Browser().GetViewFilter()->GetListedItems(items);
    // A shown category has an order of its own, and 0 means that none is shown. With category 7
    // the items lose their places in that category only; with 0 they lose them in the folder
    // order.
    const int64_t category = host_.Browser().GetViewFilter()->GetShownCategoryID();
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr& item = items.GetAt(i); item && !item->IsFolder(true, true))
            if (const std::shared_ptr<CAsset> asset = item->GetAsset())
                asset->SetCustomSortPosition(-1, category != 0 ? category : CAsset::kFolderOrder, true);
    // The filter's own order goes as well, before the listing is shown again; otherwise it would
    // still hold the places just removed from the items.
    host_.Browser().GetViewFilter()->ClearOwnOrder();
    customOrderShown_ = false;
    host_.ShowViewFilterListing();
}

void CViewCommands::PickSortField() {
    if (!host_.DataManager()) return;
    CSinglePropertyPickerDialog dialog(host_.DataManager(), host_.Window());
    // A negative field counts as no choice, even when the dialog was closed with OK.
    if (dialog.ShowModal() != wxID_OK || dialog.m_resultField < 0) return;
    const int tag = dialog.m_resultField;
    // A field that is already a column is refused, as the menu offers it among the columns. The
    // message is shown and the field picked earlier stays.
    if (IsPickedSortFieldAColumn(ColumnTags(host_.Browser().GetOptions()), tag)) {
        wxMessageBox(LoadResourceString(nullptr, kPickedFieldIsColumnText), LoadResourceString(nullptr, 100),
                     wxOK | wxICON_WARNING, host_.Window());
        return;
    }
    WriteList(host_.Browser().GetOptions(), [&](CFileListOptions& o) { o.SetUserSortFieldTag(tag); });
    SortByUserField();
}

// Sorts by the field the user picked, or does nothing if none is stored. The order of the steps
// matters: LeaveCustomOrder copies the stored sort field to the folder, and Resort sorts by it, so
// the tag is written before both.
void CViewCommands::SortByUserField() {
    int32_t tag = -1;
    if (!ReadList(host_.Browser().GetOptions(), [&](CFileListOptions& o) { return o.GetUserSortFieldTag(tag) != 0; })) return;
    WriteList(host_.Browser().GetOptions(), [&](CFileListOptions& o) { o.SetSortFieldTag(tag); });
    LeaveCustomOrder();
    Resort();
}

// Ends the custom order when the user picks another sort. If the shown folder still holds the
// custom order as its remembered sort, the new field and direction replace it: with tag 5
// ascending, the folder gets 5 and false. Otherwise it would return in the custom order at the
// next listing. Callers must store the new sort first.
void CViewCommands::LeaveCustomOrder() {
    if (!customOrderShown_) return;
    customOrderShown_ = false;
    const auto [remember, tag, reverse] = ReadList(host_.Browser().GetOptions(), [](CFileListOptions& o) {
        return std::tuple(o.m_rememberFolderSort != 0, o.m_sortFieldTag, o.m_sortReverse != 0);
    });
    if (remember && ShownFolderKeepsCustomOrder()) host_.Browser().GetViewFilter()->SetFolderSort(tag, reverse);
}

// Tells whether the one folder now shown has the custom order as its remembered sort. It is false
// when several sources are listed, when remembering is switched off, or when the folder has no
// sort of its own.
bool CViewCommands::ShownFolderKeepsCustomOrder() {
    if (!host_.Browser().GetViewFilter()->IsSingleFolderMode()) return false;
    if (!ReadList(host_.Browser().GetOptions(), [](CFileListOptions& o) { return o.m_rememberFolderSort != 0; })) return false;
    CDirRefTable folders;
    host_.Browser().GetViewFilter()->GetFolders(folders, false);
    const DirEntryRefCountPtr folder = folders.GetCount() == 1 ? folders.GetAt(0) : nullptr;
    int32_t tag = -1;
    bool reverse = false;
    // The order of the tests matters: the folder may be null, and the tag means something only
    // after GetFolderSort has succeeded.
    return folder && folder->GetFolderSort(tag, reverse, true) && tag == kCustomOrderTag;
}

void CViewCommands::ChooseCalendarField(int command) {
    COptions* options = host_.Browser().GetOptions();
    if (!options) return;
    {
        auto group = options->GetCalendarViewOptions();
        auto lock = group.Lock();
        if (!lock.Get()) return;
        // The comparison with the present field and the write happen under the same lock. An empty
        // result means there is nothing to store, and the panes aren't told.
        const std::optional<CalendarField> field = CalendarFieldChange(command, {lock->m_group, lock->m_field});
        if (!field) return;
        lock->m_group = field->group;
        lock->m_field = field->tag;
    }
    host_.Browser().OnOptionsUpdated(kCalendarSettingsChanged, false);
}

// Sorts by the column at this position. SortByColumnChoice decides both field and direction from
// the present sort, the columns and whether the custom order shows; an empty result leaves the
// sort alone.
void CViewCommands::ChooseSortColumn(int column) {
    COptions* options = host_.Browser().GetOptions();
    const SortChoice current =
        ReadList(options, [](CFileListOptions& o) { return SortChoice{o.m_sortFieldTag, o.m_sortReverse}; });
    const std::optional<SortChoice> next = SortByColumnChoice(ColumnTags(options), current, IsCustomOrderShown(), column);
    if (!next) return;
    WriteList(options, [&](CFileListOptions& o) { o.m_sortReverse = next->reverse; });
    // The setter also forgets the cached index of the sort column.
    WriteList(options, [&](CFileListOptions& o) { o.SetSortFieldTag(next->tag); });
    // Follows both writes, because LeaveCustomOrder reads the field and the direction back from
    // the options.
    LeaveCustomOrder();
    Resort();
}

// Applies the stored sort to the list. The field and direction aren't parameters, so callers write
// them to the options first.
void CViewCommands::Resort() {
    // Re-apply: pending work goes, the controller keeps its selection, the filter sorts its
    // groups by the stored field and direction and tells the list.
    host_.CancelBrowsing();
    if (CFileListController* list = host_.FileListController()) list->SaveSelection(nullptr);
    wxBusyCursor wait;
    host_.Browser().GetViewFilter()->SortGroups(0, true, 1);
}

// Runs a selection command on the pane that has the focus: the image basket if it is there,
// otherwise the file list.
void CViewCommands::RunSelectionCommand(int command) {
    CFileListController* list = host_.FileListController();
    // With the focus in the basket the command ends here, even if the basket or the list is
    // missing. It never falls through to change the file list's selection behind the user's back.
    if (host_.FocusedPaneKind() == kPaneImageBasket) {
        if (CImageBasket* basket = host_.ImageBasket(); basket && list) SelectInBasket(*basket, *list, command);
        return;
    }
    IAdvancedFileListView* view = list ? list->GetAdvancedList() : nullptr;
    if (!view) return;
    switch (command) {
    case kSelectAllCommand:
    case kSelectNoneCommand:
        // The index -1 addresses all items at once. The last argument is the mask, so only the
        // selected bit changes: set for Select All, cleared for Select None, with other states
        // such as the focus left alone.
        view->SetItemState(-1, command == kSelectAllCommand ? IFileListView::kSelected : 0, IFileListView::kSelected);
        view->PostSelectionChanged(-1, true);
        view->PostRefresh();
        break;
    case kSelectAllFilesCommand: list->SelectAllFiles(); break;
    case kSelectAllImagesCommand: list->SelectAllImages(); break;
    case kInvertSelectionCommand: list->InvertSelection(); break;
    default:
        if (const std::optional<int> rating = SelectionRatingOfCommand(command)) list->SelectByRating(*rating);
        break;
    }
    // The list keeps the focus after its selection changed, but for Select None.
    if (command != kSelectNoneCommand) list->FocusListWindow();
}

// Brings the custom order flag up to date with what is listed and returns it. At most one of the
// two changes can happen in a call, since the first needs the order to be unavailable and the
// second needs it available.
bool CViewCommands::KeepsCustomOrderForListing() {
    // The hand-made order holds while the list shows one container without groups.
    const bool available = SortMenuContextNow().customOrderAvailable;
    // Dropped for good, not merely hidden: on returning to a single container the custom order
    // comes back only if that folder remembers it, or if the user chooses it again.
    if (customOrderShown_ && !available) customOrderShown_ = false;
    // A folder left in its custom order comes back in it.
    if (!customOrderShown_ && available && ShownFolderKeepsCustomOrder()) customOrderShown_ = true;
    return customOrderShown_;
}
