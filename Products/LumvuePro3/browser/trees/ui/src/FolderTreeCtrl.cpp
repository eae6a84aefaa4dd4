/*
 * Implements the folder tree the user browses, drags, drops on and runs folder and disc commands
 * from. A click browses at once, while a caret move starts a timer that browses when the caret has
 * rested; m_listedPath tells both which folder is already listed. Drops come in through the nested
 * DropHandler, which asks the tree for the target and effect and tells the frames afterwards. Menu
 * commands arrive in OnCommand, and MenuCommandState gives their states to both the popup menu and
 * the toolkit's update pass. Expansions made by the user are sent through the frame to other
 * trees, which apply them from a posted event.
 */
#include "BrowserTreesUI/FolderTreeCtrl.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/progdlg.h>

#include "Browser/DropRules.h"
#include "Browser/IBrowser.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserTrees/FolderDropRules.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTrees/FolderTreeStateRecord.h"
#include "BrowserTreesUI/CopyPaste.h"
#include "DataUI/DropTarget.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/NorrithCataloguing.h"
#include "Data/NorrithFolders.h"
#include "Data/VirtualFolder.h"
#include "BrowserTreesUI/AddToFavoritesDlg.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Data/FileOperation.h"
#include "Data/FolderFactory.h"
#include "DataUI/FileOperationDialogs.h"
#include "DataUI/NewShortcutDlg.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Win/WidePath.h"

namespace {
constexpr UINT kTextMoveQuestion = 1128;
constexpr UINT kTextMoveCaption = 1127;
// The disc content files: the open dialog's filter and start folder, the progress line per file
// and the warning after imports that found pictures without a stored thumbnail.
constexpr UINT kTextDiscFileFilter = 1114;
constexpr UINT kTextDiscFileFolder = 1368;
constexpr UINT kTextImportingFile = 804;
constexpr UINT kTextThumbnailsMissing = 1592;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// A menu with entries taken out keeps no separator at an end or beside another.
void DropDanglingSeparators(wxMenu& menu) {
    // Starting as if a separator had gone before makes a leading one count as doubled. For
    // separator, A, separator, separator, B, separator, the first, fourth and last go, leaving A,
    // separator, B.
    bool lastWasSeparator = true;
    for (size_t i = 0; i < menu.GetMenuItemCount();) {
        wxMenuItem* item = menu.FindItemByPosition(i);
        const bool separator = item->IsSeparator();
        if (separator && (lastWasSeparator || i + 1 == menu.GetMenuItemCount())) {
            menu.Destroy(item);
            // In A, separator, separator the last one goes first, which leaves the kept one at the
            // end; stepping back removes it too. The test for i > 0 keeps the unsigned index from
            // wrapping.
            if (i > 0 && i == menu.GetMenuItemCount()) --i;  // the new last entry is looked at again
            continue;
        }
        lastWasSeparator = separator;
        ++i;
    }
}

// The view filter of the frame shows `folder`.
bool IsShownInFrame(IBrowser* frame, const DirEntryRefCountPtr& folder) {
    // A null folder or a missing frame or filter counts as not shown.
    CViewFilter* filter = frame && !folder.IsNull() ? frame->GetViewFilter() : nullptr;
    if (!filter) return false;
    CDirRefTable shown;
    filter->GetFolders(shown, false);
    for (int i = 0; i < shown.GetCount(); ++i)
        if (!shown.GetAt(i).IsNull() && shown.GetAt(i)->IsSameItem(*folder.GetPointer())) return true;
    return false;
}
}  // namespace

// The tree's part of the drop layer: the row under the cursor, the tree's own effect rules,
// hover expansion and what the frames are told after a drop.
class CFolderTreeCtrl::DropHandler : public CMyDropTargetHandler {
public:
    // The tree owns this handler, so the reference stays valid for the handler's lifetime.
    DropHandler(CFolderTreeCtrl& tree, CDataManager* manager) : CMyDropTargetHandler(manager), m_tree(tree) {}

    // Finds the entry under the point and moves the highlight with it. A null point means the
    // cursor has no row, which clears the highlight.
    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint* point, int32_t highlight,
                           DragDataKind) override {
        target = {};
        if (!point) {
            m_tree.SelectDropTarget({});
            return false;
        }
        const TreeItem item = m_tree.HitTest(*point);
        target = m_tree.DropTargetAt(item);
        // A highlight of -1 leaves the marking alone, as OnDrop needs when it just wants the
        // target; zero asks for no row and other values for the row hit. Nothing is done when that
        // row is already the marked one.
        if (highlight != -1 && item != m_tree.GetDropHilightItem())
            m_tree.SelectDropTarget(highlight ? item : TreeItem());
        return !target.IsNull();
    }

    uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) override {
        const uint32_t base = CMyDropTargetHandler::OnDragOver(window, data, keyState, point);
        const TreeItem item = m_tree.HitTest(point);
        const uint32_t both = kKeyLeftButton | kKeyRightButton;
        // Pressing the second button during a drag toggles the row once: the keys of the previous
        // call tell a fresh press from buttons that are still held.
        if (item && (keyState & both) == both && (m_tree.m_lastDragKeys & both) != both) {
            // Recording the row as hovered and stopping the timer keeps the hover expansion from
            // undoing the toggle, since DragOverEffect restarts the timer only for a different
            // row.
            m_tree.m_dragHover = item;
            m_tree.m_expandTimer.Stop();
            m_tree.Expand(item, ExpandCode::Toggle);
        }
        const uint32_t effect = m_tree.DragOverEffect(item, base, keyState, data);
        // Stored after the comparison above, for the next call.
        m_tree.m_lastDragKeys = keyState;
        return effect;
    }

    // The dragged file list read into the handler's reader.
    bool ReadFiles(IDropDataSource* data) {
        if (!data) return false;
        return ReadData(data, false) && GetReader().HasData();
    }

    void OnDragLeave(wxWindow* window) override {
        // A row whose timer is still running must not open after the cursor has left.
        m_tree.m_expandTimer.Stop();
        m_tree.m_dragHover = {};
        CMyDropTargetHandler::OnDragLeave(window);
    }

    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override {
        // Without options no confirmation is asked for by this setting.
        int confirm = 0;
        if (IBrowser* frame = m_tree.m_frame; frame && frame->GetOptions())
            if (auto options = frame->GetOptions()->GetFolderTreeOptions(); !!options) confirm = options.Lock()->m_confirmMove;
        // The question comes before anything is changed. A refusal tidies up as if the drag had
        // left and reports the drop as not done.
        if (AsksBeforeTreeMove(m_tree.m_dragSource, effect, confirm) &&
            MessageBoxIDs(nullptr, &m_tree, kTextMoveQuestion, kTextMoveCaption, MB_ICONQUESTION | MB_OKCANCEL) != IDOK) {
            OnDragLeave(window);
            return false;
        }
        // The tree may still turn the drop down here, with the same clean-up.
        if (!m_tree.PrepareDrop(data, effect)) {
            OnDragLeave(window);
            return false;
        }
        DirEntryRefCountPtr target;
        // The target is read before the drop runs, with the highlight left alone, because the
        // frames are told about it afterwards.
        HitTestDropTarget(target, &point, -1, kDragFiles);
        // The frames list real folders, so a shortcut is replaced by its target; one that cannot
        // be resolved stays as it is.
        if (!target.IsNull() && target->IsShortcut())
            if (DirEntryRefCountPtr real = target->ResolveShortcut(); !real.IsNull()) target = real;
        IBrowser* frame = m_tree.m_frame;
        // The watchers rest while files change, so the frame does not react to the single changes,
        // and they start again whether or not the drop succeeded.
        if (frame) frame->StopFolderWatchers();
        const bool done = CMyDropTargetHandler::OnDrop(window, data, effect, point);
        if (frame) frame->StartFolderWatchers();
        if (done && GetOnlineDropContext() == nullptr && !target.IsNull() && target->IsFolder(true, true))
            TellFrames(target, effect);
        // Cleared last, because TellFrames still reads the dropped and created items.
        ClearDropResults();
        return done;
    }

private:
    void TellFrames(const DirEntryRefCountPtr& target, uint32_t effect) {
        // A link drop reports what was dropped but not the shortcuts made, so their names are
        // worked out again: dropping /a/pics on /a/fav looks up /a/fav/ plus ShortcutFileName of
        // pics. Without a data manager a link falls through to the return below and nothing is
        // announced.
        if (effect == kDropEffectLink && m_dataManager) {
            const CDirRefTable& dropped = GetDroppedItems();
            for (int i = 0; i < dropped.GetCount(); ++i) {
                const DirEntryRefCountPtr& item = dropped.GetAt(i);
                if (item.IsNull()) continue;
                const std::wstring name = win::WideOfPath(win::PathOfWide(item->GetPath()).filename());
                const DirEntryRefCountPtr made =
                    m_dataManager->GetDirEntry(target->GetPath() + L"/" + ShortcutFileName(name, item->IsFolder(true, true)));
                // A shortcut without an entry is left out of the announcement.
                if (!made.IsNull()) GetCreatedItems().Add(made);
            }
        } else if (effect != kDropEffectMove && effect != kDropEffectCopy) {
            return;
        }
        AnnounceFileDrop(target, effect);
        // The file list is read again only when the frame is showing the folder that changed.
        if (IsShownInFrame(m_tree.m_frame, target)) m_tree.m_frame->RefreshFileList();
    }

    CFolderTreeCtrl& m_tree;
};

CFolderTreeCtrl::CFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindow* companion,
                                 wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CBaseFolderTreeCtrl(parent, frame, model, companion, kTopDesktop | kTopFavorites | kTopOfflineMedia | kUseScheme,
                          id, pos, size),
      m_frame(frame),
      m_browseTimer(this, kBrowseTimerID),
      m_expandTimer(this, kDragExpandTimerID) {
    Init();
    // Expansions of the catalog's other frames come through the frame.
    if (frame) m_observingFrame = frame->AddObserver(this) != 0;
}

// Used for trees with their own styles and menu: they neither send expansions nor observe the
// frame, so the destructor has no observer to remove.
CFolderTreeCtrl::CFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, int styleFlags, int menuID,
                                 wxWindowID id)
    : CBaseFolderTreeCtrl(parent, frame, model, nullptr, styleFlags, id),
      m_frame(frame),
      m_menuID(menuID),
      m_syncsExpansion(false),
      m_browseTimer(this, kBrowseTimerID),
      m_expandTimer(this, kDragExpandTimerID) {
    Init();
}

// Wires up what both constructors share: timers, the drop layer, mouse motion, the context menu
// and the commands with their states.
void CFolderTreeCtrl::Init() {
    Bind(wxEVT_TIMER, &CFolderTreeCtrl::OnBrowseTimer, this, kBrowseTimerID);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_expandTimer.Stop();
        // The row is forgotten after opening, so a drag that stays over it starts a new wait.
        if (m_dragHover) Expand(m_dragHover, ExpandCode::Expand);
        m_dragHover = {};
    }, kDragExpandTimerID);
    m_dropHandler = std::make_unique<DropHandler>(*this, m_frame ? m_frame->GetDataManager() : nullptr);
    if (m_frame) m_dropHandler->SetOptions(m_frame->GetOptions());
    // The manage mode's tree drags its folders and renames them in place (the base leaves both
    // off): New Folder and Rename open the name's editor.
    SetDragDropEnabled(true);
    SetEditLabels(true);
    Bind(wxEVT_MOTION, &CFolderTreeCtrl::OnToolkitMotion, this);
    // The rows may live in an inner window that receives the mouse events itself, so both windows
    // are bound. OnToolkitMotion empties m_dragItem on first use, which keeps two deliveries from
    // starting two drags.
    if (wxWindow* main = GetMainWindow(); main && main != this) main->Bind(wxEVT_MOTION, &CFolderTreeCtrl::OnToolkitMotion, this);
    m_dropTarget = std::make_unique<CMyDropTarget>();
    // The target keeps working with the handler, so the handler is created before it and must be
    // destroyed after it.
    m_dropTarget->Register(this, m_dropHandler.get());
    // The menu key gives the window's event; a right click on the rows the toolkit's own.
    Bind(wxEVT_CONTEXT_MENU, &CFolderTreeCtrl::OnContextMenu, this);
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        // The toolkit's event is turned into the window's own, with the mouse position in screen
        // coordinates, so both ways share OnContextMenu.
        wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), wxGetMousePosition());
        OnContextMenu(menu);
    });
    // The two ids bound a whole range. New Shortcut, Add to Favorites and Delete are bound nowhere
    // else, so their ids must stay between these two, as Copy must stay between Cut and Paste.
    Bind(wxEVT_MENU, &CFolderTreeCtrl::OnCommand, this, kNewFolderCommand, kRenameCommand);
    Bind(wxEVT_MENU, &CFolderTreeCtrl::OnCommand, this, kCutCommand, kPasteCommand);
    for (int command : {int(kNewDiscCommand), int(kImportDiscFilesCommand), int(kUpdateDiscCommand), int(kExcludeCommand)})
        Bind(wxEVT_MENU, &CFolderTreeCtrl::OnCommand, this, command);
    // The menu's own states: its ids are the frame's too, whose rules read another pane's
    // selection, and the menu's update pass would otherwise reach the frame.
    const auto answer = [this](wxUpdateUIEvent& event) {
        if (const std::optional<bool> state = MenuCommandState(event.GetId())) event.Enable(*state);
        else event.Skip();
    };
    Bind(wxEVT_UPDATE_UI, answer, kNewFolderCommand, kRenameCommand);
    for (int command : {int(kNewDiscCommand), int(kImportDiscFilesCommand), int(kUpdateDiscCommand), int(kExcludeCommand)})
        Bind(wxEVT_UPDATE_UI, answer, command);
    Bind(wxEVT_UPDATE_UI, answer, kCutCommand, kPasteCommand);
}

// Handles two events the tree posts: after browsing, the selection's properties are worked out
// again, and an expansion from another frame is applied.
void CFolderTreeCtrl::OnFolderTreeEvent(FolderTreeEvent& event) {
    if (event.GetId() == kFolderTreeBrowsed) {
        CDirRefTable items;
        CollectSelectedEntries(items);
        EvaluateSelection(items);
        return;
    }
    if (event.GetId() != kExpansionSyncMessage) return;
    const FolderTreePayload& p = event.Payload();
    ApplyExpansionSync(p.entry, p.value != 0);
}

void CFolderTreeCtrl::EvaluateSelection(const CDirRefTable& items) { m_selection.Evaluate(items, 1); }

CFolderTreeCtrl::~CFolderTreeCtrl() {
    // Only a tree whose registration was accepted takes itself off the frame.
    if (m_observingFrame) m_frame->RemoveObserver(this);
    m_browseTimer.Stop();
    m_expandTimer.Stop();
    // The drop target goes before the handler it was registered with.
    m_dropTarget.reset();
}

CMyDropTargetHandler& CFolderTreeCtrl::GetDropHandler() { return *m_dropHandler; }

// Turns the row under the cursor into facts for FolderTreeDropEffect, and keeps the highlight and
// the hover timer in step with it.
uint32_t CFolderTreeCtrl::DragOverEffect(const TreeItem& item, uint32_t effect, uint32_t keyState, IDropDataSource*) {
    const DirEntryRefCountPtr entry = item ? GetItemDirEntry(item) : DirEntryRefCountPtr();
    // Over empty space the effect passes through as it came, and the highlight is not touched.
    if (entry.IsNull()) return effect;
    FolderRowFacts row;
    row.folder = entry->IsFolder(true, true);
    if (row.folder) {
        row.favorites = IsFavoritesItem(item);
        row.discs = IsInDiscs(item);
        // Drag-over calls keep coming while the cursor rests, so the timer starts just when the
        // row changes; restarting it on each call would keep it from running out.
        if (item != m_dragHover) {
            m_dragHover = item;
            m_expandTimer.StartOnce(kDragExpandMs);
        }
    } else {
        DirEntryRefCountPtr real = entry->IsShortcut() ? entry->ResolveShortcut() : entry;
        // A row that is no folder can still take a drop when it, or the target of its shortcut, is
        // a program.
        row.program = !real.IsNull() && IsProgramTarget(real->GetPath());
    }
    effect = FolderTreeDropEffect(row, effect, keyState);
    // The row is marked only while the drop would do something.
    SelectDropTarget(effect ? item : TreeItem());
    return effect;
}

DirEntryRefCountPtr CFolderTreeCtrl::DropTargetAt(const TreeItem& item) const {
    // A shortcut is returned as it is, and OnDrop follows it where it needs the real folder.
    return item ? GetItemDirEntry(item) : DirEntryRefCountPtr();
}

// False means that no file list could be read or that there is no data manager. Paths without an
// entry are left out, so true can come with fewer items than were dragged, even none.
bool CFolderTreeCtrl::DraggedItems(IDropDataSource* data, CDirRefTable& items) {
    if (!m_dropHandler->ReadFiles(data)) return false;
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    if (!manager) return false;
    for (const std::wstring& path : m_dropHandler->GetReader().GetFileList())
        if (DirEntryRefCountPtr item = manager->GetDirEntry(path)) items.Add(item);
    return true;
}

bool CFolderTreeCtrl::IsAtOrBelowKind(const TreeItem& item, int32_t kind) const {
    // The walk starts at the item itself, so a row of the kind sought counts as well as those
    // below it. An empty item gives false.
    for (TreeItem at = item; at; at = GetParentItem(at)) {
        const DirEntryRefCountPtr entry = GetItemDirEntry(at);
        if (!entry.IsNull() && entry->GetItemKind() == kind) return true;
    }
    return false;
}

bool CFolderTreeCtrl::IsFavoritesItem(const TreeItem& item) const {
    auto* folders = dynamic_cast<CFolderTree*>(GetModel());
    CDirEntryTreeNode* node = NodeOf(item);
    // The model is asked first; the walk up the rows also covers a model that is no CFolderTree.
    return (folders && node && folders->IsInFavorites(node) != 0) || IsAtOrBelowKind(item, CDirEntry::kItemPrivateDirectory);
}

bool CFolderTreeCtrl::IsInDiscs(const TreeItem& item) const {
    return IsAtOrBelowKind(item, CDirEntry::kItemOfflineMediaRoot);
}

uint32_t CFolderTreeCtrl::GetDragEffects(const TreeItem& item) const {
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    if (entry.IsNull()) return kDropEffectNone;
    FolderDragFacts facts;
    const TreeItem parent = GetParentItem(item);
    const DirEntryRefCountPtr parentEntry = parent ? GetItemDirEntry(parent) : DirEntryRefCountPtr();
    // True for the discs' root and the discs right below it; a folder inside a disc does not
    // count.
    facts.discsRootOrChild = entry->GetItemKind() == CDirEntry::kItemOfflineMediaRoot ||
                             (!parentEntry.IsNull() && parentEntry->GetItemKind() == CDirEntry::kItemOfflineMediaRoot);
    facts.volumeRoot = IsVolumeRootPath(entry->GetPath());
    facts.canCopy = entry->CanCopy();
    facts.canMove = entry->CanMove();
    return FolderDragEffects(facts);
}

// Runs the whole drag and returns the effect it ended with, or none when the row has no entry, the
// data cannot be set or no effect is allowed.
uint32_t CFolderTreeCtrl::DragFolder(const TreeItem& item) {
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    if (entry.IsNull()) return kDropEffectNone;
    uint32_t done = kDropEffectNone;
    DirEntriesDataObject data;
    CDirRefTable items;
    items.Add(entry);
    if (data.SetEntries(items)) {
        if (const uint32_t effects = GetDragEffects(item)) {
            auto source = CreateDropSource(data, this);
            // DoDragDrop returns only when the drag is over, so the flag is true exactly while a
            // drag of this tree runs. OnDrop reads it to decide whether a move needs a question.
            m_dragSource = true;
            done = source->DoDragDrop(effects);
            m_dragSource = false;
        }
    }
    // The frame is told even when no drag took place.
    if (m_frame) m_frame->NotifyKinds46And45();
    return done;
}

// Watches a press until the pointer has moved far enough to be a drag. With a threshold of 8
// pixels and a press at 10,10, moving to 15,12 is not enough, but 19,10 is, since 9 exceeds 8.
void CFolderTreeCtrl::OnMouseMove(const wxPoint& point, bool ctrl) {
    CBaseFolderTreeCtrl::OnMouseMove(point, ctrl);
    if (!m_pressItem || !IsDragDropEnabled()) return;
    // The button was released without a drag, so the press no longer counts.
    if (!wxGetMouseState().LeftIsDown()) {
        m_pressItem = {};
        return;
    }
    // The desktop's drag threshold.
    if (!gtk_drag_check_threshold(GetHandle(), m_pressPoint.x, m_pressPoint.y, point.x, point.y)) return;
    // The drag starts from the toolkit's own motion event that follows: the toolkit begins a
    // drag only from inside one of its mouse events.
    m_dragItem = m_pressItem;
    // From here m_dragItem carries the drag, and clearing the press keeps later moves from setting
    // it again.
    m_pressItem = {};
}

void CFolderTreeCtrl::OnToolkitMotion(wxMouseEvent& event) {
    // Skipped first, so the toolkit still gets the motion for its own use.
    event.Skip();
    if (!m_dragItem) return;
    const TreeItem item = m_dragItem;
    // Cleared before DragFolder, which does not return until the drag ends; motion arriving
    // meanwhile must not start a second one.
    m_dragItem = {};
    if (event.LeftIsDown()) DragFolder(item);
}

void CFolderTreeCtrl::ShowFolder(const DirEntryRefCountPtr& folder) {
    auto* folders = dynamic_cast<CFolderTree*>(GetModel());
    if (!folder || !folders) return;
    // Set before the model is told, so a caret move onto this folder is recognised as the listed
    // one and starts no browse.
    m_listedPath = folder->GetPath();
    CDirRefTable items;
    items.Add(folder);
    folders->OnFoldersUpdated(items, 0, 0, 1);
}

bool CFolderTreeCtrl::IsListed(const TreeItem& item) const {
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    // Folders are compared by path, so two entry objects for one folder match. Before anything has
    // been listed the answer is false.
    return entry && !m_listedPath.empty() && entry->GetPath() == m_listedPath;
}

bool CFolderTreeCtrl::OnItemClicked(const TreeItem& item) {
    // Called while the base handles a press; the result is kept for OnLeftPress to act on.
    m_clicked = CBaseFolderTreeCtrl::OnItemClicked(item);
    return m_clicked;
}

// Remembers the press for a possible drag, lets the base handle it and browses if it turned out to
// be a click on an item.
bool CFolderTreeCtrl::OnLeftPress(const wxPoint& point, const wxMouseEvent& event) {
    m_pressItem = HitTest(point);
    m_pressPoint = point;
    m_clicked = false;
    const bool handled = CBaseFolderTreeCtrl::OnLeftPress(point, event);
    if (m_clicked) {
        // Browsing waits until the base has finished with the press, so selection and caret are
        // already settled.
        m_clicked = false;
        Browse();
    }
    return handled;
}

// Restarting the one-shot timer begins the wait anew, so running through ten rows with the arrow
// keys browses just the row where the caret rests.
void CFolderTreeCtrl::OnCaretChanged(const TreeItem& item) {
    CBaseFolderTreeCtrl::OnCaretChanged(item);
    // Back on the listed folder (or the click's own caret move): nothing to wait for.
    if (IsListed(item))
        m_browseTimer.Stop();
    else
        m_browseTimer.StartOnce(kKeyboardRestMs);
}

// A browse from the timer counts as one by keyboard, unlike the direct call after a click.
void CFolderTreeCtrl::OnBrowseTimer(wxTimerEvent&) { Browse(true); }

void CFolderTreeCtrl::Browse(bool keyboard) {
    // A direct browse makes a waiting one needless.
    m_browseTimer.Stop();
    const DirEntryRefCountPtr entry = GetItemDirEntry(GetCaretItem());
    // Recorded before browsing, so caret changes back onto this folder do not start the timer.
    // Without an entry the earlier path stays.
    if (entry) m_listedPath = entry->GetPath();
    CDirRefTable selected;
    CollectSelectedEntries(selected);
    EvaluateSelection(selected);
    BrowseSelection();
    // A shortcut to a file lists nothing; the frame still hears where the keys stopped.
    if (keyboard && m_frame && entry && entry->IsShortcut() && !entry->IsFolder(true, true)) {
        CDirRefTable items;
        CollectSelectedEntries(items);
        m_frame->NotifyFolderChanged(items);
    }
}

bool CFolderTreeCtrl::OnItemExpanding(const TreeItem& item, bool expand) {
    // Only the toolkit's own expansions (the user's) come here.
    m_userExpandItem = item;
    m_userExpandWant = expand;
    return CBaseFolderTreeCtrl::OnItemExpanding(item, expand);
}

void CFolderTreeCtrl::OnItemExpanded(const TreeItem& item, bool expanded) {
    CBaseFolderTreeCtrl::OnItemExpanded(item, expanded);
    // Only the expansion announced by OnItemExpanding, same row and same direction, goes out. One
    // applied by ApplyExpansionSync does not, which keeps two frames from sending it back and
    // forth.
    if (!item || item != m_userExpandItem || expanded != m_userExpandWant) return;
    // Forgotten at once, so a later expansion of the row by the program does not pass for the
    // user's.
    m_userExpandItem = {};
    PostExpansionSync(item, expanded);
}

void CFolderTreeCtrl::PostExpansionSync(const TreeItem& item, bool expanded) {
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    if (!m_syncsExpansion || !m_frame || !NodeOf(item) || entry.IsNull()) return;
    // The update lives on the stack for the length of the call, so a receiver must copy what it
    // wants to keep.
    FolderTreeExpansionSyncUT sync(m_frame, m_frame->GetDataManager(), entry, expanded);
    m_frame->NotifyObservers(&sync);
}

// Follows expansions reported through the frame and leaves the model's updates to the base. Zero
// means the update was not for this tree, 1 that it was dealt with, even if there was nothing to
// follow.
int32_t CFolderTreeCtrl::Update(Observable* source, UpdateType* update) {
    if (!update) return 0;
    if (m_frame && source == static_cast<Observable*>(m_frame)) {
        if (update->kind != kUpdateFolderTreeExpansionSync) return 0;
        auto* sync = dynamic_cast<FolderTreeExpansionSyncUT*>(update);
        // Our own expansion coming back, or another catalog's folder: nothing to follow.
        if (!sync || sync->source == m_frame || sync->catalog != m_frame->GetDataManager() || sync->entry.IsNull())
            return 1;
        // The entry and state are copied and posted, so the row opens after the sender's
        // notification has finished and its update object may be gone.
        auto payload = std::make_shared<FolderTreePayload>();
        payload->entry = sync->entry;
        payload->value = sync->expanded;
        Post(kExpansionSyncMessage, std::move(payload));
        return 1;
    }
    return CBaseFolderTreeCtrl::Update(source, update);
}

// Brings the row to the given state and returns false when the folder has no row here or is in
// that state already.
bool CFolderTreeCtrl::ApplyExpansionSync(const DirEntryRefCountPtr& entry, bool expanded) {
    auto* folders = dynamic_cast<CFolderTree*>(GetModel());
    if (!folders || entry.IsNull()) return false;
    const DirEntryTreeNodeRef node = folders->FindNodeRef(entry);
    const TreeItem item = node ? FindNodeItem(node.Get()) : TreeItem();
    if (!item || IsItemExpanded(item) == expanded) return false;
    return Expand(item, expanded ? ExpandCode::Expand : ExpandCode::Collapse);
}

bool CFolderTreeCtrl::HasCaretFolder() const {
    const DirEntryRefCountPtr entry = GetItemDirEntry(GetSelectedOrCaretItem(nullptr));
    return !entry.IsNull() && !IsEditingLabel();
}

// Puts the current folder on the clipboard and, for a cut, greys its row through the cut state. It
// refuses while a label is edited, when the clipboard keys belong to the text.
bool CFolderTreeCtrl::CopyCaretFolder(bool cut) {
    if (IsEditingLabel()) return false;
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    if (entry.IsNull()) return false;
    CDirRefTable items;
    items.Add(entry);
    // Old marks go before the copy, so a failed copy leaves no row marked.
    ClearAllCutMarks();
    if (!CopyItemsForPaste(items, cut, m_frame)) return false;
    if (cut) SetItemState(item, kTreeStateCut, kTreeStateCut);
    return true;
}

void CFolderTreeCtrl::ClearAllCutMarks() {
    // The tree can have several top rows, so the marks are cleared below each in turn.
    for (TreeItem top = GetRootItem(); top; top = GetNextSiblingItem(top)) ClearCutMarks(top);
}

// Pastes into the current folder, passing content through to CCopyPaste. Cut marks are gone by
// then, whether or not the paste succeeds.
bool CFolderTreeCtrl::PasteIntoCaretFolder(int* content) {
    if (IsEditingLabel() || !m_frame) return false;
    const DirEntryRefCountPtr entry = GetItemDirEntry(GetSelectedOrCaretItem(nullptr));
    if (entry.IsNull()) return false;
    // Any paste ends a pending cut: its marks go.
    ClearAllCutMarks();
    return CCopyPaste::Paste(m_frame->GetDataManager(), m_frame, this, entry, content, true);
}

// ---- folder commands ----

DirEntryRefCountPtr CFolderTreeCtrl::GetCommandEntry() const {
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    // A row with no model node stands for no folder, so the commands treat it as nothing selected.
    return item && NodeOf(item) ? GetItemDirEntry(item) : DirEntryRefCountPtr();
}

DirEntryRefCountPtr CFolderTreeCtrl::GetFavoritesFolder() const {
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    return manager ? manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateFolderEntry)
                   : DirEntryRefCountPtr();
}

bool CFolderTreeCtrl::CanDelete() const {
    const DirEntryRefCountPtr entry = GetCommandEntry();
    if (entry.IsNull()) return false;
    // The fixed folders (home, the top root, offline media, the favourites folder) stay.
    return entry->GetItemKind() == CDirEntry::kItemOrdinary && entry->CanDelete();
}

bool CFolderTreeCtrl::CanRename() const {
    // The same rule as for deleting: only ordinary items, and only where the entry itself allows
    // it.
    const DirEntryRefCountPtr entry = GetCommandEntry();
    return !entry.IsNull() && entry->GetItemKind() == CDirEntry::kItemOrdinary && entry->CanRename();
}

bool CFolderTreeCtrl::CanExclude() const {
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    // Catalogued discs are the catalog's own; an excluded folder is taken back in the
    // excluded-folders dialog.
    return !entry.IsNull() && m_frame && !IsInDiscs(item) && entry->GetFolderKind() != FolderKindNorrith &&
           entry->IsInFileSystem() && !entry->IsExcluded();
}

bool CFolderTreeCtrl::ToggleExclusion() {
    const DirEntryRefCountPtr entry = GetCommandEntry();
    // CanExclude also tests m_frame, so it has to come before the call on the frame.
    const bool done = !entry.IsNull() && CanExclude() && m_frame->SetFolderExcluded(this, 1, entry, 1, 0) != 0;
    SelectDropTarget({});
    if (done) Refresh(false);
    return done;
}

TreeItem CFolderTreeCtrl::FindDiscsRootItem() const {
    for (TreeItem top = GetRootItem(); top; top = GetNextSiblingItem(top))
        if (const DirEntryRefCountPtr entry = GetItemDirEntry(top); entry && entry->GetItemKind() == CDirEntry::kItemOfflineMediaRoot)
            return top;
    return {};
}

// For a root holding disc A with a folder B inside, the three rows give root, disc and none. A
// tree without a discs' root gives none for each row.
CFolderTreeCtrl::DiscPlace CFolderTreeCtrl::GetDiscPlace(const TreeItem& item) const {
    const TreeItem root = FindDiscsRootItem();
    if (!item || !root) return DiscPlace::none;
    if (item == root) return DiscPlace::root;
    return GetParentItem(item) == root ? DiscPlace::disc : DiscPlace::none;
}

void CFolderTreeCtrl::BrowseAndLocate(const DirEntryRefCountPtr& entry) {
    if (entry.IsNull() || !m_frame) return;
    CDirRefTable items;
    items.Add(entry);
    // The frame lists the entry first, then the tree is moved to it and takes its path as the
    // listed one.
    m_frame->BrowseItems(items, 0, 0);
    ShowFolder(entry);
}

bool CFolderTreeCtrl::AddDisc(const DirEntryRefCountPtr& disc, bool browse) {
    const TreeItem root = FindDiscsRootItem();
    // A tree that does not show the discs' root has nowhere to put the row, so nothing is added or
    // browsed.
    if (disc.IsNull() || !root) return false;
    // An unlisted root lists the new disc with the others.
    GetModel()->AddChild(NodeOf(root), disc, 1, 0, 1);
    if (browse) BrowseAndLocate(disc);
    return true;
}

// Imports the files one after another, adds a row for each disc made and returns how many were
// made. If the user aborts, the discs already made stay.
int CFolderTreeCtrl::ImportDiscFiles(const std::vector<std::filesystem::path>& files) {
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    if (!store || files.empty()) return 0;
    // A store was found only by way of m_frame, so the frame is known to exist from here on.
    wxWindow* owner = m_frame->GetFrameWnd() ? m_frame->GetFrameWnd() : wxGetTopLevelParent(this);
    // The progress window is application-modal: only hidden, it would keep every other window
    // disabled under a message (the frame then never repaints). It goes before each message and
    // the next report makes a new one.
    std::unique_ptr<wxProgressDialog> progress;
    wxString line;
    // Shows the current line at the given percentage, creating the window if a message has closed
    // it. False means the user pressed abort.
    const auto report = [&](int percent) {
        if (!progress)
            progress = std::make_unique<wxProgressDialog>(Text(kTextImportTitle), line, 100, owner,
                                                          wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        return progress->Update(percent, line);
    };
    NorrithCatalogueUI ui;
    ui.warn = [&](int text, int caption) {
        progress.reset();
        MessageBoxIDs(nullptr, owner, UINT(text), UINT(caption), MB_ICONWARNING);
    };
    // Position 3 of 7 gives 42. The clamp holds 7 of 7 at 99, because reaching 100 would make an
    // auto-hiding window close while files may remain. An unknown total shows 0.
    ui.progress = [&](int position, int total) { return report(total > 0 ? std::clamp(position * 100 / total, 0, 99) : 0); };
    bool missingThumbnails = false;
    int made = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        line = wxString::Format(Text(kTextImportingFile), wxString(win::WideOfPath(files[i].filename())));
        if (!report(0)) break;
        bool missing = false;
        const std::optional<std::wstring> name = ImportNorrith(*store, files[i], ui, &missing);
        // Noted even for a file that yields no disc; the warning comes once, after the loop.
        missingThumbnails |= missing;
        if (!name) continue;
        ++made;
        // Browsing is left to the last file in the list, so importing many does not switch the
        // view for each disc.
        AddDisc(MakeNorrithEntry(*manager, *name, true), i + 1 == files.size());
    }
    // Closed before the warning, which an application-modal progress window would block.
    progress.reset();
    if (missingThumbnails) MessageBoxIDs(nullptr, owner, kTextThumbnailsMissing, kTextImportTitle, MB_ICONWARNING);
    return made;
}

// Lets the user choose the files and hands them to the overload above. Cancelling returns 0, the
// same as importing nothing.
int CFolderTreeCtrl::ImportDiscFiles() {
    // The folder the program keeps disc content files in, when there is one.
    wxString folder;
    if (const char* data = g_get_user_data_dir())
        if (const std::filesystem::path own = std::filesystem::path(data) / "Vyk Systems" / win::PathOfWide(Text(kTextDiscFileFolder).ToStdWstring());
            std::filesystem::is_directory(own))
            folder = win::WideOfPath(own);
    wxWindow* owner = m_frame && m_frame->GetFrameWnd() ? m_frame->GetFrameWnd() : wxGetTopLevelParent(this);
    wxFileDialog dialog(owner, Text(kTextImportTitle), folder, wxString(), Text(kTextDiscFileFilter),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return 0;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<std::filesystem::path> files;
    for (const wxString& path : paths) files.emplace_back(path.ToStdWstring());
    return ImportDiscFiles(files);
}

// Catalogues the disc at driveRoot, then adds its row and browses it. False covers a missing store
// as well as a cataloguing that gave no name.
bool CFolderTreeCtrl::CatalogDisc(const std::filesystem::path& driveRoot) {
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    if (!store) return false;
    wxWindow* owner = m_frame->GetFrameWnd() ? m_frame->GetFrameWnd() : wxGetTopLevelParent(this);
    const std::optional<std::wstring> name = CatalogueNewDisc(*store, driveRoot, owner, m_discSources);
    SelectDropTarget({});
    if (!name) return false;
    AddDisc(MakeNorrithEntry(*manager, *name, true), true);
    return true;
}

// Reads a catalogued disc again and refreshes what shows it. Unlike CatalogDisc it adds no row,
// because the disc already has one.
bool CFolderTreeCtrl::UpdateDisc() {
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    SelectDropTarget({});
    if (!store) return false;
    wxWindow* owner = m_frame->GetFrameWnd() ? m_frame->GetFrameWnd() : wxGetTopLevelParent(this);
    std::vector<std::wstring> removed;
    const std::optional<std::wstring> name = UpdateCataloguedDisc(*store, owner, removed, m_discSources);
    if (!name) return false;
    // Records that vanished from the disc are taken out of the application's frames first, so none
    // goes on showing entries the catalogue no longer has.
    if (!removed.empty()) {
        CDirRefTable gone;
        for (const std::wstring& path : removed)
            if (DirEntryRefCountPtr entry = MakeNorrithEntry(*manager, path, false)) gone.Add(entry);
        if (ILumvueApp* app = GetLumvueApp(); app && gone.GetCount() > 0) app->RemoveDirEntriesFromFrames(gone);
    }
    // The disc's row stands for the catalog's records, read again as it is listed.
    const DirEntryRefCountPtr disc = MakeNorrithEntry(*manager, *name, true);
    BrowseAndLocate(disc);
    m_frame->RefreshFileList();
    return true;
}

bool CFolderTreeCtrl::CanCreateIn() const {
    const DirEntryRefCountPtr entry = GetCommandEntry();
    return !entry.IsNull() && entry->CanCreateFolders();
}

uint32_t CFolderTreeCtrl::DeleteFlags(const DirEntryRefCountPtr& entry) const {
    // Without options the cautious answers hold: recycle bin on and the questions asked.
    int useRecycleBin = 1, confirmDelete = 1, confirmFolders = 1, confirmReadOnly = 1;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        auto lock = options->GetFileOperationOptions().Lock();
        if (CFileOperationOptions* o = lock.Get()) {
            useRecycleBin = o->m_useRecycleBin;
            confirmDelete = o->m_confirmDelete;
            confirmFolders = o->m_confirmDirectoryDelete;
            confirmReadOnly = o->m_confirmReadOnly;
        }
    }
    // The keys are read as they are now, so this has to run while the command is being given.
    // Shift deletes for good and Ctrl skips the file or folder question, but not the read-only
    // one. Shift and Ctrl on a folder with the defaults give kFileOpPermanent and
    // kFileOpNoConfirmFolders.
    const wxMouseState keys = wxGetMouseState();
    uint32_t flags = 0;
    if (!useRecycleBin || keys.ShiftDown()) flags |= kFileOpPermanent;
    if (entry->IsFolder(true, false)) {
        if (!confirmFolders || keys.ControlDown()) flags |= kFileOpNoConfirmFolders;
    } else if (!confirmDelete || keys.ControlDown()) {
        flags |= kFileOpNoConfirmFiles;
    }
    if (!confirmReadOnly) flags |= kFileOpNoConfirmReadOnly;
    return flags;
}

// Deletes the current folder through the data layer, which asks and shows progress over the tree.
bool CFolderTreeCtrl::DeleteFolder() {
    const DirEntryRefCountPtr entry = GetCommandEntry();
    if (entry.IsNull() || !CanDelete()) {
        SelectDropTarget({});
        return false;
    }
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    request.owner = this;
    // Added to the flags the request starts with, not put in their place.
    request.flags |= DeleteFlags(entry);
    CDirRefTable items;
    items.Add(entry);
    request.SetItems(items);
    // The data layer's questions and progress show over the tree.
    InitFileOperationCallbacks(request, this);
    // The target of a deletion is the parent folder: for /a/b/c it is /a/b. Without it the
    // operation is not started.
    request.target = m_frame && m_frame->GetDataManager()
                         ? m_frame->GetDataManager()->GetDirEntry(win::WideOfPath(win::PathOfWide(entry->GetPath()).parent_path()))
                         : DirEntryRefCountPtr();
    // Starts as failed, so an operation that was not started is not reported as done.
    int32_t result = kFileOpFailed;
    if (CDataManager* manager = entry->GetDataManager(); manager && request.target)
        manager->DoFileOperation(&request, nullptr, &result);
    SelectDropTarget({});
    // Dialogs may have taken the focus, so the tree takes it back.
    SetFocus();
    return result >= 0;
}

bool CFolderTreeCtrl::Rename() {
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    if (!item || !CanRename()) {
        SelectDropTarget({});
        return false;
    }
    return EditItem(item);
}

bool CFolderTreeCtrl::NewShortcut(wxWindow* owner) {
    const DirEntryRefCountPtr entry = GetCommandEntry();
    // The wizard belongs to the given owner, or to the tree when the caller names none.
    const bool made = !entry.IsNull() && RunNewShortcutWizard(entry, owner ? owner : this) != 0;
    SelectDropTarget({});
    return made;
}

// Creates a shortcut in the favourites folder for each item. The user is asked for a name only
// when there is one item; several keep their own file names. True means at least one was made.
bool CFolderTreeCtrl::AddToFavorites(const CDirRefTable& items) {
    const DirEntryRefCountPtr favorites = GetFavoritesFolder();
    if (items.GetCount() == 0 || favorites.IsNull()) return false;
    std::wstring chosen;
    if (items.GetCount() == 1) {
        CAddToFavoritesDlg dialog(m_frame, this, items.GetAt(0));
        if (dialog.ShowModal() != wxID_OK) {
            SelectDropTarget({});
            return false;
        }
        chosen = dialog.GetFavoriteName();
    }
    std::error_code error;
    // A failure here is not reported by itself; the shortcuts below then cannot be made and are
    // skipped.
    std::filesystem::create_directories(win::PathOfWide(favorites->GetPath()), error);
    CDirRefTable made;
    // The favourites folder was found through the frame and its manager, so neither needs a test.
    CDataManager* manager = m_frame->GetDataManager();
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr& item = items.GetAt(i);
        if (item.IsNull()) continue;
        const bool folder = item->IsFolder(false, true);
        const std::wstring name = chosen.empty() ? win::WideOfPath(win::PathOfWide(item->GetPath()).filename()) : chosen;
        const std::wstring link = favorites->GetPath() + L"/" + ShortcutFileName(name, folder);
        // A favourite of the same name stays as it is.
        if (std::filesystem::exists(win::PathOfWide(link), error)) continue;
        // A failed item does not stop the others: of three, with one name taken and one failure, a
        // single entry is added and the result is true.
        if (CreateShortcutToPath(item->GetPath().c_str(), link.c_str(), nullptr) < 0) continue;
        if (DirEntryRefCountPtr entry = manager->GetDirEntry(link)) made.Add(entry);
    }
    // The frames hear of the new entries together, and not at all when none was made.
    if (made.GetCount() > 0)
        if (ILumvueApp* app = GetLumvueApp()) app->NotifyDirEntriesAdded(favorites, made, true);
    SelectDropTarget({});
    return made.GetCount() > 0;
}

// Gives the state of the tree's own commands and nothing for other ids, which tells the update
// handler to pass the event on.
std::optional<bool> CFolderTreeCtrl::MenuCommandState(int command) const {
    // Cut, copy and paste need just a current entry and no open label editor; what the clipboard
    // holds is not looked at.
    const bool entry = !GetCommandEntry().IsNull() && !IsEditingLabel();
    switch (command) {
    case kNewFolderCommand:
    case kNewShortcutCommand: return CanCreateIn();
    case kAddToFavoritesCommand: return entry && !GetFavoritesFolder().IsNull();
    case kDeleteCommand: return CanDelete();
    case kRenameCommand: return CanRename();
    case kCutCommand:
    case kCopyCommand:
    case kPasteCommand: return entry;
    case kExcludeCommand: return CanExclude();
    case kNewDiscCommand:
    case kImportDiscFilesCommand:
    case kUpdateDiscCommand:
        // Disc commands need the catalogue's store and a discs' root to put the rows under.
        return m_frame && m_frame->GetDataManager() && m_frame->GetDataManager()->GetAssetStore() &&
               FindDiscsRootItem().IsOk();
    default: return std::nullopt;
    }
}

// Builds the menu for the current row: loads the template, takes out what does not apply there,
// tidies the separators, runs the hook and sets the states.
std::unique_ptr<wxMenu> CFolderTreeCtrl::BuildContextMenu() {
    // The variant stands in for the default menu only; a tree built with its own menu id keeps
    // that one.
    const bool variant = m_menuID == kContextMenuID && m_frame && m_frame->GetMenuVariant() != 0;
    std::unique_ptr<wxMenu> menu = FlatMenuFromTemplate(nullptr, variant ? int(kVariantContextMenuID) : m_menuID);
    // The disc commands only on the discs' root and its discs; exclusion never there.
    const DiscPlace place = GetDiscPlace(GetSelectedOrCaretItem(nullptr));
    // A template without the command is left as it is.
    const auto drop = [&](int command) {
        if (wxMenuItem* item = menu->FindItem(command)) menu->Destroy(item);
    };
    if (place != DiscPlace::none) drop(kExcludeCommand);
    if (place == DiscPlace::none) {
        drop(kUpdateDiscCommand);
        drop(kImportDiscFilesCommand);
    } else if (!menu->FindItem(kNewDiscCommand)) {
        // The bundle's menu names New Disc nowhere: it goes before the disc files' import, named
        // by the short text of its command's help, its first letter the menu's key (no other
        // entry takes it).
        size_t position = 0;
        if (menu->FindChildItem(kImportDiscFilesCommand, &position)) {
            const std::wstring help = LoadResourceString(nullptr, kNewDiscCommand);
            // The short text follows the line break: for "Long help\nNew Disc" the break is at 9,
            // and the text from 10 gives "&New Disc". Help without a break is used whole.
            const size_t cut = help.find(L'\n');
            menu->Insert(position, kNewDiscCommand, L"&" + (cut == std::wstring::npos ? help : help.substr(cut + 1)));
        }
    }
    // Runs after the removals, which may have left separators side by side or at an end.
    DropDanglingSeparators(*menu);
    CLumvueMenuBar::HookMenu(menu, m_menuHook);
    // The hook has seen the menu by now, so each command is looked up before its state is set.
    for (int command : {int(kNewFolderCommand), int(kNewShortcutCommand), int(kAddToFavoritesCommand), int(kDeleteCommand),
                        int(kRenameCommand), int(kCutCommand), int(kCopyCommand), int(kPasteCommand),
                        int(kNewDiscCommand), int(kImportDiscFilesCommand), int(kUpdateDiscCommand),
                        int(kExcludeCommand)})
        if (menu->FindItem(command)) menu->Enable(command, MenuCommandState(command).value_or(false));
    return menu;
}

void CFolderTreeCtrl::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    TreeItem item;
    // The default position is how the toolkit marks a menu asked for by key. For a label at x 20
    // and 80 wide, the menu opens at x 60.
    if (at == wxDefaultPosition) {
        // From the keyboard: the caret's row, at the middle of its label.
        item = GetCaretItem();
        const wxRect label = item ? GetItemRect(item, true) : wxRect();
        at = wxPoint(label.x + label.width / 2, label.y + label.height / 2);
    } else {
        // Both branches leave the point in client coordinates, as HitTest and PopupMenu expect.
        at = ScreenToClient(at);
        item = HitTest(at);
    }
    if (!item) return;
    // Marks the row the menu is for, which need not be the selected one.
    SelectDropTarget(item);
    // The commands' states read the row the menu is for.
    CDirRefTable target;
    if (DirEntryRefCountPtr entry = GetItemDirEntry(item)) target.Add(entry);
    // The properties are taken from this row alone, before the menu is built.
    EvaluateSelection(target);
    const std::unique_ptr<wxMenu> menu = BuildContextMenu();
    // PopupMenu returns after the menu has closed, so the menu can be destroyed at the end of this
    // function.
    if (menu->GetMenuItemCount() > 0) PopupMenu(menu.get(), at);
    // A command of the menu has run by now; the highlight was only for the menu.
    SelectDropTarget({});
}

void CFolderTreeCtrl::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kNewFolderCommand: CreateNewFolder(); break;
    case kNewShortcutCommand: NewShortcut(); break;
    case kAddToFavoritesCommand: {
        CDirRefTable items;
        // With no current entry the table stays empty, and AddToFavorites turns that down.
        if (DirEntryRefCountPtr entry = GetCommandEntry()) items.Add(entry);
        AddToFavorites(items);
        break;
    }
    case kDeleteCommand: DeleteFolder(); break;
    case kRenameCommand: Rename(); break;
    case kCutCommand:
    // Cut and copy share one path and differ in the flag alone.
    case kCopyCommand: CopyCaretFolder(event.GetId() == kCutCommand); break;
    case kPasteCommand: PasteIntoCaretFolder(); break;
    case kExcludeCommand: ToggleExclusion(); break;
    case kImportDiscFilesCommand: ImportDiscFiles(); break;
    // The frame shows the multisession warning first and comes back to CatalogDisc.
    case kNewDiscCommand:
        if (m_frame) m_frame->SelectDiscFolder(0, 0);
        break;
    case kUpdateDiscCommand: UpdateDisc(); break;
    // The bound id ranges can hold commands the tree does not know; skipping lets other handlers
    // have them.
    default: event.Skip(); break;
    }
}
