// The selection commands of the manage-mode list, its context menus (menu 410 by the selection,
// the desktop's file menu when wished) and the input that reaches the item commands. Rows are
// found through the item map, so an item shown in several groups changes in all of its rows.
#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include "Browser/IBrowser.h"
#include "BrowserTrees/MetadataTreeProvider.h"
#include "Chrome/MenuModel.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "ControlsUI/grouping/GroupingListCtrl.h"
#include "Data/Asset.h"
#include "Data/Category.h"
#include "Data/DateRange.h"
#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "FileListUI/FileListCommands.h"
#include "Browser/FileCommands.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Options/TreeOptions.h"
#include "Win/WidePath.h"

namespace {

// The submenu numbers are zero-based positions among the top-level items of the menu template, as
// ShowListMenu counts them, so reordering the menu resource means changing them here too.
// kHeaderRowType is the row type that HitTest gives for a group header.
constexpr int kHeaderSubmenu = 4, kNoSelectionSubmenu = 2, kFolderSubmenu = 1, kImageSubmenu = 0, kFileSubmenu = 3,
              kGroupSubmenu = 5, kHeaderRowType = 2;
// An image whose decoder flags carry either bit counts as not editable: the image criterion leaves
// it out of the selection, and it does not keep the edit command in the context menu.
constexpr uint32_t kFormatFlags4Or8 = 0x4 | 0x8;
constexpr int32_t kCalendarDateField = 76;  // the capture date, the calendar's default

// The template's items after `at` that lie one level below `level`, to the end of that level;
// `at` ends on the level's last item.
std::vector<MenuItem> MenuItemsOf(const std::vector<MenuTemplateItem>& items, size_t& at, int level) {
    std::vector<MenuItem> out;
    // The template is a flat list in which depth is given by the level alone. With levels 0, 1, 1
    // (popup), 2, 1, 0 and a start at index 0, the loop takes indexes 1, 2 and 4, the recursion
    // takes 3, and index 5 ends it.
    for (++at; at < items.size() && items[at].level > level; ++at) {
        const MenuTemplateItem& item = items[at];
        if (item.level != level + 1) continue;
        if (item.flags & MF_POPUP) {
            size_t inner = at;
            out.push_back(MenuItem::Popup(item.text, MenuItemsOf(items, inner, item.level)));
            // The inner call stops on the first item past the submenu. Stepping back by one lets
            // the loop's own increment land on that item; otherwise the entry after each submenu
            // would be lost.
            at = inner - 1;
        } else if (item.command == 0 || (item.flags & MF_SEPARATOR)) {
            out.push_back(MenuItem::Separator());
        } else {
            out.push_back(MenuItem::Command(int(item.command), item.text));
        }
    }
    return out;
}

// The commands this list runs itself (until the frame runs them).
bool IsListCommand(int id) {
    switch (id) {
    case kFileListOpenCommand:
    case kFileListShellOpenCommand:
    case kFileListViewCommand:
    case kFileListEditCommand:
    case kFileListRenameCommand:
    case kFileListDeleteCommand:
    case kFileListNewFolderCommand:
    case kFileListPasteCommand:
    case kFileListSelectAllCommand:
    case kFileListSelectImagesCommand:
    case kFileListInvertCommand:
    case kFileListSelectTaggedCommand:
    case kFileListFitColumnsCommand:
    case kFileListResetColumnsCommand: return true;
    // The ratings are six consecutive ids, and OnListCommand gets the rating back by subtracting
    // the first one. An id accepted in this function also needs its case there, or the menu shows
    // it enabled while the command is passed on.
    default: return id >= kFileListRatingCommand && id <= kFileListRatingCommand + 5;
    }
}

// Whether a command is enabled as the window and its parents answer the toolkit's update pass; a
// command nobody answers is enabled only when the list runs it. The list's own commands are never
// asked of the frame: several of their ids are the frame's ids of other commands (the list's
// paste is the frame's Copy to Folder, its new folder the frame's Rename).
bool IsCommandEnabled(int command, wxWindow* frame) {
    if (IsListCommand(command)) return true;
    wxUpdateUIEvent update(command);
    update.SetEventObject(frame);
    // ProcessWindowEvent is false when no handler took the event, and GetSetEnabled tells whether
    // a handler really called Enable. Both are needed because GetEnabled by itself does not show
    // that anybody answered.
    return frame && frame->ProcessWindowEvent(update) && update.GetSetEnabled() && update.GetEnabled();
}

}  // namespace

// ---------------------------------------------------------------- item questions

int CFileListController::RatingOf(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    int32_t rating = 0;
    // A null item, a missing asset, an unread rating and a rating of 0 all become -1, so callers
    // have a single value for "not rated". A rating of 4 comes back as 4.
    return asset && asset->GetRating(rating, 3) && rating > 0 ? rating : -1;
}

bool CFileListController::IsTaggedItem(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    bool tagged = false;
    return asset && asset->GetTagged(tagged, 3) && tagged;
}

int CFileListController::RowAtPoint(POINT point, int* part) {
    int row = -1, type = 0;
    *part = 0;
    // When the window is not a grouping list nothing is hit, and the caller gets row -1 with part
    // 0. The row type is dropped here; IsGroupHeaderAt is the one that looks at it.
    if (auto* grid = dynamic_cast<CGroupingListCtrl*>(m_window)) grid->HitTest(point, &row, &type, part, false);
    return row;
}

bool CFileListController::IsGroupHeaderAt(POINT point) {
    int row = -1, type = 0, part = 0;
    auto* grid = dynamic_cast<CGroupingListCtrl*>(m_window);
    if (grid) grid->HitTest(point, &row, &type, &part, false);
    return row >= 0 && type == kHeaderRowType;
}

bool CFileListController::MatchesCriterion(const DirEntryRefCountPtr& item, int kind, int value) {
    if (!item) return false;
    switch (kind) {
    case kNotFolder: return !item->IsFolder(true, true);
    case kImage: return IsImageItem(item) && !(DecoderFlagsOf(item) & kFormatFlags4Or8);
    // The value -1 asks for unrated items. RatingOf gives either -1 or a positive number, so a
    // value of 0 matches no item.
    case kRating: return value == -1 ? RatingOf(item) < 0 : RatingOf(item) == value;
    // The value is widened with its sign, so -1 is compared as -1, and a folder ID outside the
    // 32-bit range can't match.
    case kInFolder: return item->GetParentCatalogFolderID() == int64_t(int32_t(value));
    case kTagged: return IsTaggedItem(item);
    default: return false;
    }
}

// ---------------------------------------------------------------- selection commands

void CFileListController::SelectByCriterion(int kind, int value, bool scrollToFirst) {
    SelectWhere([this, kind, value](const DirEntryRefCountPtr& item) { return MatchesCriterion(item, kind, value); },
                scrollToFirst);
}

// The selection is replaced, not extended: each item found in the row map is set or cleared in all
// of its rows by one call of the match. The other selection commands in this group build on this
// pass, so its order and its closing notification hold for them too.
void CFileListController::SelectWhere(const std::function<bool(const DirEntryRefCountPtr&)>& match,
                                      bool scrollToFirst) {
    if (!m_list) return;
    NoteSelectionCommand();
    // Starting as "already scrolled" when no scrolling is wanted leaves a single flag to test in
    // the loop.
    bool scrolled = !scrollToFirst;
    std::vector<int32_t> rows;
    for (int g = 0; g < m_groups.GetGroupCount(); ++g) {
        const int count = m_groups.GetItemCount(g, true);
        for (int i = 0; i < count; ++i) {
            const DirEntryRefCountPtr item = m_groups.GetItem(g, i);
            // Null entries and items without a row are passed over before the match runs. The
            // match functions rely on this and use the item without testing it.
            if (!item || !m_rowMap.Lookup(item->GetUniqueID(), rows)) continue;
            const bool matched = match(item);
            // The last argument limits the change to the selected bit, so clearing an item leaves
            // its other states, such as the focus, as they were.
            for (int32_t row : rows) m_list->SetItemState(row, matched ? IFileListView::kSelected : 0, IFileListView::kSelected);
            if (matched && !scrolled && !rows.empty()) {
                // Only the first match in group order is brought into view, at the first of its
                // rows; later matches must not move the list again.
                m_list->EnsureVisible(rows.front());
                scrolled = true;
            }
        }
    }
    // One notification and one refresh follow the whole pass, not one for each row.
    m_list->PostSelectionChanged(-1, true);
    m_list->PostRefresh();
}

void CFileListController::SelectItemsOfFolder(const DirEntryRefCountPtr& folder) {
    if (folder.IsNull()) return;
    // Both sides are normalised as text, without asking the disk, so links are not followed. An
    // item at /p/a/../b/x.jpg has the parent /p/b and matches that folder, while one in /p/b/c
    // does not, as only the direct parent counts.
    const std::filesystem::path parent = win::PathOfWide(folder->GetPath()).lexically_normal();
    SelectWhere(
        [&parent](const DirEntryRefCountPtr& item) {
            return win::PathOfWide(item->GetPath()).lexically_normal().parent_path() == parent;
        },
        true);
}

void CFileListController::SelectInDateRange(const CCalendarDateRange& range) {
    // The dates compared are those of the field chosen in the calendar's options, so that the
    // selection agrees with the calendar. Without a frame there are no options to ask and the
    // default field is used.
    const int32_t field = m_pFrame ? Read(m_pFrame->GetOptions()->GetCalendarViewOptions(),
                                          [](CCalendarViewOptions& o) { return o.m_field; })
                                   : kCalendarDateField;
    CDBTimestamp start, end;
    range.GetStartDate(start);
    range.GetEndDate(end);
    SelectWhere(
        [&](const DirEntryRefCountPtr& item) {
            MetadataValue value;
            uint64_t ticks = 0;
            // An item without a readable date in this field is left unselected, whatever the range
            // is.
            if (!item->GetMetadataValue(field, value, 0, true) || !value.HasValue() || !value.GetInt64(&ticks))
                return false;
            CDBTimestamp date;
            date.SetValue(ticks);
            // Both ends belong to the range: an item dated exactly at the start or the end is
            // selected.
            return start <= date && date <= end;
        },
        true);
}

namespace {

// A value as a number, whichever numeric kind its field has.
bool NumberOf(const MetadataValue& value, double& number) {
    int32_t small = 0;
    uint64_t large = 0;
    // The getters are tried in turn and the first that succeeds decides. A 64-bit value above 2^53
    // may be rounded when it becomes a double, so range limits of that size are not exact.
    if (value.GetDouble(&number)) return true;
    if (value.GetInt(&small)) return number = small, true;
    if (value.GetInt64(&large)) return number = double(large), true;
    return false;
}

}  // namespace

bool CFileListController::MatchesMetadataValue(const MetadataValue& value, const CMetadataValueNode& criterion) {
    if (!value.HasValue()) return false;
    // The load kind of the criterion decides how values are compared: numbers against a range, a
    // whole text, or the entries of a list. Any other kind matches nothing.
    switch (criterion.GetLoadKind()) {
    case CMetadataFieldNode::kLookupList: {
        const std::optional<MetadataLookupItem>& range = criterion.GetLookupItem();
        double number = 0;
        if (!range || !NumberOf(value, number)) return false;
        switch (range->rangeKind) {
        // Both limits are included: with low 100 and high 200, the values 100 and 200 match and
        // 201 does not. The two open kinds below look at one limit and ignore the other.
        case MetadataLookupItem::kBothEnds: return range->low <= number && number <= range->high;
        case MetadataLookupItem::kFromLow: return range->low <= number;
        case MetadataLookupItem::kUpToHigh: return number <= range->high;
        default: return false;
        }
    }
    case CMetadataFieldNode::kCatalogValues: {
        std::wstring text;
        // The texts must be equal in full, upper and lower case included.
        return value.GetText(text) && text == criterion.GetValueText();
    }
    case CMetadataFieldNode::kKnownValues: {
        MetadataValueArray entries;
        if (!value.GetList(entries)) return false;
        // One equal entry is enough, so an item with several values is found under each of them.
        return std::any_of(entries.begin(), entries.end(),
                           [&](const CDBLookupListItemRec& entry) { return entry.Value == criterion.GetValueText(); });
    }
    default: return false;
    }
}

void CFileListController::SelectByMetadataValue(const CMetadataValueNode& criterion) {
    const int32_t field = criterion.GetFieldIndex();
    SelectWhere(
        [&](const DirEntryRefCountPtr& item) {
            MetadataValue value;
            // A negative field index matches nothing, but the pass still runs and so clears the
            // selection.
            return field >= 0 && item->GetMetadataValue(field, value, 3, true) && MatchesMetadataValue(value, criterion);
        },
        true);
}

void CFileListController::SelectByCategories(const std::vector<CCategory>& categories, int mode) {
    std::vector<int64_t> ids;
    for (const CCategory& category : categories) ids.push_back(category.GetID());
    SelectInCategories(ids, mode);
}

// The items come in group order, once for each group that holds them, and null entries are kept.
// ApplyCategoryMatch pairs this list with its flags by index, so neither may be filtered or sorted
// alone.
std::vector<DirEntryRefCountPtr> CFileListController::CategoryMatchItems() {
    std::vector<DirEntryRefCountPtr> items;
    for (int g = 0; g < m_groups.GetGroupCount(); ++g)
        for (int i = 0, count = m_groups.GetItemCount(g, true); i < count; ++i) items.push_back(m_groups.GetItem(g, i));
    return items;
}

void CFileListController::ApplyCategoryMatch(const std::vector<DirEntryRefCountPtr>& items,
                                             const std::vector<int32_t>& flags) {
    std::unordered_set<const CDirEntry*> matched;
    // The flags must have at least one entry for each item. Items are remembered by their object,
    // not by ID or path, and a single flagged occurrence selects the item in all the groups that
    // show it.
    for (size_t i = 0; i < items.size(); ++i)
        if (flags[i]) matched.insert(items[i].GetPointer());
    SelectWhere([&matched](const DirEntryRefCountPtr& item) { return matched.count(item.GetPointer()) > 0; }, true);
}

void CFileListController::ClearMatchSelection() {
    // A match that refuses everything clears the rows through the usual pass, so the change is
    // still announced; nothing is scrolled.
    SelectWhere([](const DirEntryRefCountPtr&) { return false; }, false);
}

void CFileListController::InvertSelection() {
    if (!m_list) return;
    NoteSelectionCommand();
    // Here the list turns its rows around itself instead of going through the item map, so the
    // notification and refresh that SelectWhere would send are repeated below.
    m_list->InvertSelection();
    m_list->PostSelectionChanged(-1, true);
    m_list->PostRefresh();
}

// ---------------------------------------------------------------- context menus

int CFileListController::ChooseContextSubmenu(int x, int y) {
    CDirRefTable selection;
    const int count = GetSelection(selection);
    if (count == 0) return kNoSelectionSubmenu;
    if (count == 1) {
        int part = 0;
        // With one selected item, the row under the point chooses the menu, not the selection
        // itself.
        const int row = RowAtPoint(POINT{x, y}, &part);
        // The grouping list reports part 2 for every place of a cell outside its picture (and for
        // the whole row in the text styles): only a point off every item row shows no menu.
        const DirEntryRefCountPtr item = GetItemOfRow(row);
        if (!item) return -1;
        if (item->IsFolder(true, true)) return kFolderSubmenu;
        return IsImageItem(item) ? kImageSubmenu : kFileSubmenu;
    }
    bool anyNotImage = false;
    for (int i = 0; i < selection.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selection.GetAt(i);
        // One folder settles the menu for the whole selection. Otherwise a single non-image is
        // enough for the file menu: two images and a text file give the file menu, an image and a
        // folder the folder menu.
        if (item->IsFolder(true, true)) return kFolderSubmenu;
        if (!IsImageItem(item)) anyNotImage = true;
    }
    return anyNotImage ? kFileSubmenu : kImageSubmenu;
}

void CFileListController::ShowContextMenu(int x, int y) {
    if (!m_list) return;
    const POINT point{x, y};
    // The point arrives in the list's client coordinates. The desktop's menu is given the screen
    // position, while ShowListMenu keeps the client point that PopupMenu expects.
    const wxPoint screen = m_window ? m_window->ClientToScreen(wxPoint(x, y)) : wxPoint(x, y);
    // Reading the flag also resets it, so it counts for this menu only, whichever of the returns
    // below is taken.
    const bool fromKeyboard = std::exchange(m_menuFromKeyboard, false);
    // The online storage frame has a short menu of its own for one item and for several; with
    // nothing selected the list's menus follow as anywhere.
    if (m_pFrame && m_pFrame->IsOnlineModeFrame()) {
        CDirRefTable selected;
        if (const int count = GetSelection(selected); count > 0) {
            ShowListMenu(kOnlineContextMenu, count == 1 ? 0 : 1, wxPoint(x, y));
            return;
        }
    }
    if (m_list->HeaderHitTest(point) >= 0) {
        ShowListMenu(kContextMenu, kHeaderSubmenu, wxPoint(x, y));
        return;
    }
    // A group header has the groups' own menu (collapse and expand all).
    if (!fromKeyboard && IsGroupHeaderAt(point)) {
        ShowListMenu(kContextMenu, kGroupSubmenu, wxPoint(x, y));
        return;
    }
    CDirRefTable selection;
    GetSelection(selection);
    // Shift (not Shift+F10, the keyboard's menu key) or Ctrl wish the desktop's menu; the option
    // turns the wish around.
    bool desktop = (IsShiftDown() && !fromKeyboard) || IsCtrlDown();
    // With the option on, a plain right click gives the desktop's menu and Ctrl gives the list's
    // own. Shift+F10 counts as plain here, since its Shift was left out above.
    if (m_pFrame && Read(m_pFrame->GetOptions()->GetGenericOptions(), [](CGenericOptions& o) { return o.m_showShellContextAsDefault; }))
        desktop = !desktop;
    if (desktop && selection.GetCount() > 0) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < selection.GetCount(); ++i) {
            const DirEntryRefCountPtr item = selection.GetAt(i);
            if (!item->IsInFileSystem()) {
                // A single item outside the file system empties the paths, and the list's own menu
                // then serves the whole selection instead of the desktop's menu serving a part of
                // it.
                paths.clear();
                break;
            }
            paths.push_back(item->GetPath(true));
        }
        if (!paths.empty()) {
            ShowShellMenu(paths, screen);
            return;
        }
    }
    const int submenu = ChooseContextSubmenu(x, y);
    if (submenu < 0) return;
    // The frame evaluates the selection before ShowListMenu asks it which of its commands are
    // enabled.
    if (m_pFrame) m_pFrame->EvaluateSelection(selection);
    // The edit command stays only when an image of an editable format is selected.
    bool editable = false;
    for (int i = 0; i < selection.GetCount() && !editable; ++i)
        editable = IsImageItem(selection.GetAt(i)) && !(DecoderFlagsOf(selection.GetAt(i)) & kFormatFlags4Or8);
    // ShowListMenu takes this flag and resets it. An empty selection has no editable image, so it
    // hides the command as well.
    m_hideEditCommand = !editable;
    ShowListMenu(kContextMenu, submenu, wxPoint(x, y));
}

void CFileListController::ShowListMenu(int menuId, int submenu, wxPoint point) {
    // The flag is taken before any return, so a menu that fails to load can't hand it on to the
    // next one.
    const bool hideEdit = std::exchange(m_hideEditCommand, false);
    if (!m_window) return;
    const auto items = LoadMenuTemplate(GetDefaultResourceModule(), UINT(menuId));
    if (!items) return;
    size_t at = 0;
    int index = -1;
    // Only level 0 items are counted: submenu 2 is the third of them, however many entries the
    // first two contain.
    for (; at < items->size(); ++at)
        if ((*items)[at].level == 0 && ++index == submenu) break;
    if (at >= items->size() || !((*items)[at].flags & MF_POPUP)) return;
    std::vector<MenuItem> entries = MenuItemsOf(*items, at, 0);
    if (menuId == kContextMenu && hideEdit && entries.size() > 1) {
        const std::wstring edit = LoadResourceString(GetDefaultResourceModule(), UINT(kHideCommandText));
        const wxString second = wxMenuItem::GetLabelText(entries[1].text);
        // The edit command is expected in second place, but it goes only if its label contains the
        // resource text. GetLabelText strips mnemonics and accelerators from both sides, so these
        // can't spoil the comparison.
        if (!edit.empty() && second.ToStdWstring().find(wxMenuItem::GetLabelText(edit).ToStdWstring()) != std::wstring::npos)
            entries.erase(entries.begin() + 1);
    }
    // The hook runs before the states are updated, so whatever it leaves in the entries goes
    // through the same enabling test.
    if (m_menuHook) RunMenuHook(entries, m_menuHook);
    // The disabled commands go, and with them the separators they leave; the update pass starts
    // at the list, whose parents (the frame) answer their own commands.
    if (!UpdateMenuStates(entries, [this](const MenuItem& item) { return IsCommandEnabled(item.command, m_window); }))
        return;
    // PopupMenu does not take the menu over. The pointer keeps it alive while the popup is open
    // and frees it on return.
    std::unique_ptr<wxMenu> menu(CLumvueMenuBar::BuildMenu(entries));
    // The popup runs its own loop until it closes: one line as it opens, one as it closes.
    test_events::Event("menu shown").Add("menu", menuId).Add("submenu", submenu).Add("items", int(menu->GetMenuItemCount()));
    m_window->PopupMenu(menu.get(), point);
    test_events::Event("menu closed").Add("menu", menuId);
}

// ---------------------------------------------------------------- input of the list window

void CFileListController::BindCommandInput(wxWindow* window, bool bind) {
    if (!window) return;
    if (bind) {
        // Each binding needs its twin in the half below: wx removes one only when the event type,
        // the method and the object all agree.
        window->Bind(wxEVT_LEFT_DCLICK, &CFileListController::OnListDoubleClick, this);
        window->Bind(wxEVT_KEY_DOWN, &CFileListController::OnListKey, this);
        window->Bind(wxEVT_CONTEXT_MENU, &CFileListController::OnListContextMenu, this);
        window->Bind(wxEVT_MENU, &CFileListController::OnListCommand, this);
        window->Bind(wxEVT_UPDATE_UI, &CFileListController::OnListCommandUpdate, this);
        return;
    }
    window->Unbind(wxEVT_LEFT_DCLICK, &CFileListController::OnListDoubleClick, this);
    window->Unbind(wxEVT_KEY_DOWN, &CFileListController::OnListKey, this);
    window->Unbind(wxEVT_CONTEXT_MENU, &CFileListController::OnListContextMenu, this);
    window->Unbind(wxEVT_MENU, &CFileListController::OnListCommand, this);
    window->Unbind(wxEVT_UPDATE_UI, &CFileListController::OnListCommandUpdate, this);
}

// The list's own commands are answered here, so that the menu's update pass never reaches the
// frame, where some of their ids name other commands.
void CFileListController::OnListCommandUpdate(wxUpdateUIEvent& event) {
    // Not skipping the event ends the search for an answer here. Other ids are skipped and travel
    // on to the parents.
    if (IsListCommand(event.GetId())) event.Enable(true);
    else event.Skip();
}

void CFileListController::OnListDoubleClick(wxMouseEvent& event) {
    // The event is skipped first so that the control's own double-click handling still runs.
    event.Skip();
    int part = 0;
    // The point only decides whether an item was hit, so a header or empty space opens nothing.
    // What opens is the focused item.
    if (GetItemOfRow(RowAtPoint(POINT{event.GetX(), event.GetY()}, &part))) OpenFocused();
}

void CFileListController::OnListKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // While a label is edited, Return, Delete and F2 belong to the text being typed. Keys with Alt
    // are left to other handlers.
    if ((m_list && m_list->IsEditingLabel()) || event.AltDown()) return event.Skip();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        OpenFocused();
    } else if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) {
        DeleteSelection();
    } else if (key == WXK_F2 && GetSelectedCount() > 1 && m_window) {
        // Several items are the frame's batch rename, as the menu's Rename is.
        wxQueueEvent(wxGetTopLevelParent(m_window)->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, kCmdRename));
    } else if (key == WXK_F2) {
        // This is reached with at most one item selected, or without a window; several items were
        // sent to the frame by the branch above.
        RenameFocusedItem();
    } else if ((key == WXK_F10 && event.ShiftDown()) || key == WXK_MENU) {
        m_menuFromKeyboard = true;
        RECT r{};
        const int focused = m_list ? m_list->GetFocusedItem() : -1;
        // The menu opens at the middle of the focused row: left 10, right 110, top 40 and bottom
        // 60 give (60, 50). Without a focused row or its rectangle, the corner of the window is
        // used.
        if (m_list && focused >= 0 && m_list->GetItemRect(focused, &r)) ShowContextMenu((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        else ShowContextMenu(0, 0);
    } else {
        event.Skip();
    }
}

void CFileListController::OnListContextMenu(wxContextMenuEvent& event) {
    if (!m_window) return;
    wxPoint point = event.GetPosition();
    // wx reports the default position when the menu was not asked for with the mouse. Other
    // positions are screen coordinates and must be converted, as ShowContextMenu works in client
    // coordinates.
    if (point == wxDefaultPosition) {
        m_menuFromKeyboard = true;
        point = wxPoint(0, 0);
    } else {
        point = m_window->ScreenToClient(point);
    }
    ShowContextMenu(point.x, point.y);
}

void CFileListController::OnListCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    switch (id) {
    case kFileListOpenCommand: OpenFocused(); return;
    case kFileListShellOpenCommand: ShellOpenFocused(); return;
    case kFileListViewCommand: OpenViewerOnSelection(); return;
    case kFileListEditCommand: {
        const int row = FirstSelectedRow();
        const DirEntryRefCountPtr item = row < 0 ? DirEntryRefCountPtr() : GetItemOfRow(row);
        // The verb is given the item's path and, separately, the folder that contains it.
        if (item) RunShellVerbFor(item->GetPath(true), win::WideOfPath(win::PathOfWide(item->GetPath(true)).parent_path()), L"edit");
        return;
    }
    case kFileListRenameCommand: RenameFocusedItem(); return;
    case kFileListDeleteCommand: DeleteSelection(); return;
    case kFileListNewFolderCommand: CreateNewFolder(); return;
    case kFileListPasteCommand: {
        DirEntryRefCountPtr folder;
        // Without a frame the folder stays null and is passed on as such.
        if (m_pFrame) m_pFrame->GetCurrentFolder(folder);
        PasteIntoFolder(folder);
        return;
    }
    case kFileListSelectAllCommand: SelectAllFiles(); return;
    case kFileListSelectImagesCommand: SelectAllImages(); return;
    case kFileListInvertCommand: InvertSelection(); return;
    case kFileListSelectTaggedCommand: SelectTagged(); return;
    case kFileListFitColumnsCommand:
        if (m_list) m_list->AutoFitColumns();
        return;
    case kFileListResetColumnsCommand: ResetColumns(true); return;
    default:
        if (id >= kFileListRatingCommand && id <= kFileListRatingCommand + 5) {
            CDirRefTable selection;
            GetSelection(selection);
            // The rating is the distance from the first rating id: the fourth id gives 3, and the
            // first gives 0.
            ApplyRating(id - kFileListRatingCommand, selection);
            return;
        }
        event.Skip();  // the frame's own
    }
}
