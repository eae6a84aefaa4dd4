/*
 * Carries the browser's state across a visit to another mode and puts it back on return.
 * ModeReturnState captures trees, file list, view filter and panes into a BrowserViewState, then
 * may learn the viewer's last item and an explicit return target. ApplyToBrowser merges these,
 * browses if needed, restores the recorded parts and resets everything, so one capture serves one
 * return. Folder lookups go through IModeReturnFolders, which DataManagerFolders answers from the
 * data manager.
 */
#include "BrowserNavigation/ModeReturnState.h"

#include <vector>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "Data/VirtualFolder.h"

namespace {

// The trees of a mask in their fixed order.
std::vector<int> TreesOf(int mask) {
    std::vector<int> keys;
    for (int key : {kFolderTreeKey, kPrivateFolderTreeKey, kFavoritesTreeKey})
        if (mask & key) keys.push_back(key);
    return keys;
}

// Adds a slash only where one is needed: "/" and "a" give "/a", "/a" and "b" give "/a/b", and an
// empty folder gives the bare name.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'/') return folder + name;
    return folder + L'/' + name;
}

// A null entry matches nothing, not even another null. Reresolve relies on this, since
// GetSpecialRoot returns an empty entry for roots the system lacks.
bool IsSame(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    return a && b && a->IsSameItem(*b.GetPointer());
}

CDirRefTable TableOf(const DirEntryRefCountPtr& item) {
    CDirRefTable table;
    if (item) table.Add(item);
    return table;
}

}  // namespace

// -- The catalog's folders --

DirEntryRefCountPtr DataManagerFolders::GetSpecialRoot(int number) {
    // Of the walk's roots this system has the desktop (the user's home folder) alone.
    if (number == 5) return m_manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kDesktopEntry);
    return {};
}

DirEntryRefCountPtr DataManagerFolders::GetDirEntryForPath(const std::wstring& path) {
    return m_manager.GetDirEntry(path);
}

// Works on the path text: "/home/a" gives "/home", "/home" gives "/", and "/" or a path without a
// slash has no parent. That empty result is what ends the upward walk in Reresolve.
DirEntryRefCountPtr DataManagerFolders::GetParentEntry(const DirEntryRefCountPtr& item) {
    if (!item) return {};
    const std::wstring path = item->GetPath();
    const size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos || path == L"/") return {};
    return m_manager.GetDirEntry(slash == 0 ? L"/" : path.substr(0, slash));
}

int32_t DataManagerFolders::GetFolderKind(const DirEntryRefCountPtr& folder) {
    return folder ? folder->GetFolderKind() : 0;
}

DirEntryRefCountPtr DataManagerFolders::GetPrivateFolderRoot() {
    return m_manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateFolderEntry);
}

DirEntryRefCountPtr DataManagerFolders::GetPrivateFolderRootTarget() {
    return m_manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
}

// -- BrowserViewState --

BrowserViewState::BrowserViewState() {
    // Every tree key gets a record here, and CaptureTrees replaces one only with a non-null
    // record, so the other methods dereference m_trees entries without a check.
    for (int key : TreesOf(kAllTreesMask)) m_trees[key] = std::make_unique<FolderTreeStateRecord>();
}

// m_parts tells Apply which pieces to hand back; m_hasState is kept in step with it as the quick
// answer to whether there is anything at all.
void BrowserViewState::SetPart(int part) {
    m_parts |= part;
    m_hasState = true;
}

bool BrowserViewState::AnyTreeHasState() const {
    for (const auto& [key, state] : m_trees)
        if (state->IsValid()) return true;
    return false;
}

void BrowserViewState::Clear() {
    m_fileList.Clear();
    m_viewFilter.Clear();
    m_categoryTree.reset();
    m_calendar.reset();
    m_search.reset();
    for (auto& [key, state] : m_trees) state->Clear();
    m_parts = 0;
    m_hasState = false;
}

void BrowserViewState::CaptureTrees(IModeReturnHost& host, int mask) {
    for (int key : TreesOf(mask)) {
        if (std::unique_ptr<FolderTreeStateRecord> captured = host.CaptureTreeState(key))
            m_trees[key] = std::move(captured);
        else
            m_trees[key]->Clear();  // a hidden pane gets nothing back
    }
    if (AnyTreeHasState()) SetPart(kTreeStatesPart);
}

// Discards pieces of the chosen trees' records. The tree bit goes only when no tree, including
// those outside the mask, still holds valid state.
void BrowserViewState::ClearTreeParts(int mask, int parts) {
    for (int key : TreesOf(mask)) m_trees[key]->Discard(parts);
    if (!AnyTreeHasState()) m_parts &= ~kTreeStatesPart;
    m_hasState = m_parts != 0;
}

// The selection belongs to one tree, so a mask naming none or several is ignored and the recorded
// state stays as it was.
void BrowserViewState::SetTreeSelection(int mask, const CDirRefTable& selection, const DirEntryRefCountPtr& caret,
                                        const CDirRefTable& marked) {
    const std::vector<int> keys = TreesOf(mask);
    if (keys.size() != 1) return;
    m_trees[keys.front()]->SetSelectionEntries(&selection, &caret, &marked);
    SetPart(kTreeStatesPart);
}

void BrowserViewState::SetFileListSelection(const CDirRefTable& items, const DirEntryRefCountPtr& focused) {
    m_fileList.Clear();
    // An id of -1 stands for no focused item.
    m_fileList.focus = focused ? focused->GetUniqueID() : -1;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr& item = items.GetAt(i)) m_fileList.ids.insert(item->GetUniqueID());
    m_fileList.valid = true;
    SetPart(kFileListPart);
}

void BrowserViewState::CaptureFileList(IModeReturnHost& host) {
    host.CaptureFileListSelection(m_fileList);
    SetPart(kFileListPart);
}

// Without a view filter in the host the part bit stays unset, so Apply will not touch a filter
// later.
void BrowserViewState::CaptureViewFilter(IModeReturnHost& host) {
    CViewFilter* filter = host.GetModeViewFilter();
    if (!filter) return;
    m_viewFilter.Capture(*filter);
    SetPart(kViewFilterPart);
}

// A pane that returns no state, or a part that is not one of the three panes, leaves the record
// unchanged and its bit unset.
void BrowserViewState::CapturePane(IModeReturnHost& host, int part) {
    std::unique_ptr<PaneState> state = host.CapturePaneState(part);
    if (!state) return;
    if (part == kCategoryTreePart) m_categoryTree = std::move(state);
    else if (part == kCalendarPart) m_calendar = std::move(state);
    else if (part == kSearchPart) m_search = std::move(state);
    else return;
    SetPart(part);
}

void BrowserViewState::ClearFileList() {
    m_fileList.Clear();
    DropParts(kFileListPart);
}

void BrowserViewState::ShowFolderInViewFilter(const DirEntryRefCountPtr& folder) {
    m_viewFilter.SetModeWord(1);
    m_viewFilter.SetFolders(TableOf(folder));
    SetPart(kViewFilterPart);
}

// Only the bits are dropped here, not the stored data; Apply looks at the bits first, so that data
// is no longer restored.
void BrowserViewState::DropParts(int parts) {
    m_parts &= ~parts;
    m_hasState = m_parts != 0;
}

// Hands each recorded part to the host, then clears the record, so a second call restores nothing
// until something is captured again.
void BrowserViewState::Apply(IModeReturnHost& host) {
    if (m_parts & kTreeStatesPart) {
        for (int key : TreesOf(kAllTreesMask)) {
            // The private tree is skipped when the host has no pane for it; the other trees are
            // restored on the strength of their record alone.
            if (key == kPrivateFolderTreeKey && !host.HasTreePane(key)) continue;
            if (m_trees[key]->IsValid()) host.RestoreTreeState(key, *m_trees[key]);
        }
    }
    if (m_parts & kFileListPart) host.RestoreFileListSelection(m_fileList);
    if (m_parts & kViewFilterPart)
        if (CViewFilter* filter = host.GetModeViewFilter()) m_viewFilter.Restore(*filter);
    if ((m_parts & kCategoryTreePart) && m_categoryTree) host.RestorePaneState(kCategoryTreePart, *m_categoryTree);
    if ((m_parts & kCalendarPart) && m_calendar) host.RestorePaneState(kCalendarPart, *m_calendar);
    if ((m_parts & kSearchPart) && m_search) host.RestorePaneState(kSearchPart, *m_search);
    Clear();
}

// -- ModeReturnState --

void ModeReturnState::SetReturnTarget(bool browseAgain, const DirEntryRefCountPtr& folder) {
    m_browseAgain = browseAgain;
    m_returnFolder = folder;
    m_flags |= kReturnTargetSet;
}

// Starts from an empty record so that parts of an earlier capture cannot mix in. The browser is
// kept as a plain pointer that this class does not own; it must stay alive until ApplyToBrowser or
// Reset, because ApplyToBrowser asks it about its file list.
void ModeReturnState::CaptureFromBrowser(IModeReturnHost& browser, int mode) {
    m_viewState.Clear();
    m_viewState.CaptureTrees(browser, kAllTreesMask);
    m_viewState.CaptureFileList(browser);
    m_viewState.CaptureViewFilter(browser);
    for (int part : {BrowserViewState::kCategoryTreePart, BrowserViewState::kCalendarPart, BrowserViewState::kSearchPart})
        m_viewState.CapturePane(browser, part);
    m_flags |= kViewStateCaptured;
    m_source = &browser;
    m_mode = mode;
}

// A null item is remembered as well: the flag is set in either case, and ApplyToBrowser takes an
// empty viewer item as a reason to drop the file list selection.
void ModeReturnState::SetViewerItem(const DirEntryRefCountPtr& item, bool reresolve, IModeReturnFolders& folders) {
    m_viewerItem = item;
    m_viewerFolder = {};
    if (item) {
        m_viewerFolder = folders.GetParentEntry(item);
        if (reresolve) Reresolve(folders);
    }
    m_flags |= kViewerItemSet;
}

// Needs a non-null m_viewerItem, which SetViewerItem checks before calling. If the item has no
// parent folder, the walk never starts and both item and folder end up empty.
void ModeReturnState::Reresolve(IModeReturnFolders& folders) {
    // Up from the item's folder to the first special root: the desktop, or the newest systems'
    // roots 9 and 11 re-root the path; 6, 7 and the top leave it as it is.
    const DirEntryRefCountPtr keeps[] = {folders.GetSpecialRoot(6), folders.GetSpecialRoot(7)};
    const DirEntryRefCountPtr roots[] = {folders.GetSpecialRoot(5), folders.GetSpecialRoot(9), folders.GetSpecialRoot(11)};
    std::vector<std::wstring> names;  // innermost first
    DirEntryRefCountPtr root;
    for (DirEntryRefCountPtr walk = m_viewerFolder; walk; walk = folders.GetParentEntry(walk)) {
        if (IsSame(walk, keeps[0]) || IsSame(walk, keeps[1])) break;
        if (IsSame(walk, roots[0]) || IsSame(walk, roots[1]) || IsSame(walk, roots[2])) {
            root = walk;
            break;
        }
        names.push_back(walk->GetName());
    }
    DirEntryRefCountPtr parent = m_viewerFolder;
    if (root) {
        parent = root;
        std::wstring path = root->GetPath();
        // Rebuilds the path from the root down. For root "/home/u" and a folder two levels below,
        // names holds "b", "a", and the lookups are "/home/u/a" and then "/home/u/a/b". Only the
        // last result is kept as the parent; if the folder is the root itself, names is empty and
        // the root is the parent.
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            path = JoinPath(path, *name);
            parent = folders.GetDirEntryForPath(path);
        }
    }
    DirEntryRefCountPtr item;
    if (parent) item = folders.GetDirEntryForPath(JoinPath(parent->GetPath(), m_viewerItem->GetName()));
    if (!item) parent = {};  // an item not found again is an empty one
    m_viewerItem = item;
    m_viewerFolder = parent;
}

// When the viewer's folder lies directly under the private root's target, it is replaced by the
// private folder root. If that root cannot be had, the folder stays as it was.
void ModeReturnState::NormalisePrivateFolder(IModeReturnFolders& folders) {
    if (!m_viewerFolder) return;
    const DirEntryRefCountPtr parent = folders.GetParentEntry(m_viewerFolder);
    if (parent && IsSame(parent, folders.GetPrivateFolderRootTarget()))
        if (DirEntryRefCountPtr root = folders.GetPrivateFolderRoot()) m_viewerFolder = root;
}

// The order matters: the viewer's item is merged into the view state first, then the browser is
// sent to its folder, and only then are the recorded parts restored over the result.
void ModeReturnState::ApplyToBrowser(IModeReturnHost& browser, IModeReturnFolders& folders) {
    // Both decisions are taken before the merge below changes the view state. Without captured
    // state there is nothing to restore, so browsing is forced even if no return target asked for
    // it.
    const bool restore = (m_flags & kViewStateCaptured) && m_viewState.HasState();
    const bool browse = ((m_flags & kReturnTargetSet) && m_browseAgain) || !restore;
    if (m_flags & kViewerItemSet) {
        if (!m_viewerItem) {
            m_viewState.ClearFileList();
        } else if (m_viewState.HasState() && m_source && m_source->IsListedInFileList(m_viewerItem->GetUniqueID())) {
            // Still in the list: a single selection follows the viewer, a multiple one stays.
            if (m_viewState.GetFileListState().ids.size() <= 1) m_viewState.SetFileListSelection(TableOf(m_viewerItem), m_viewerItem);
        } else if (m_viewerFolder) {
            bool isPrivate = folders.GetFolderKind(m_viewerFolder) == FolderKindPrivateArchive;
            if (isPrivate) NormalisePrivateFolder(folders);
            // The item is no longer in the captured list, so tree, view filter and file list are
            // all pointed at its folder and the item itself.
            m_viewState.SetTreeSelection(isPrivate ? kPrivateFolderTreeKey : kFolderTreeKey, TableOf(m_viewerFolder),
                                         m_viewerFolder, CDirRefTable());
            m_viewState.ShowFolderInViewFilter(m_viewerFolder);
            m_viewState.SetFileListSelection(TableOf(m_viewerItem), m_viewerItem);
            // When browsing follows, the folder is reached through BrowseToFolder, and dropping
            // the filter part keeps Apply from writing the host's view filter.
            if (browse) {
                m_returnFolder = m_viewerFolder;
                m_viewState.DropParts(BrowserViewState::kViewFilterPart);
            }
            // The state built here must be applied even if nothing was captured from a browser
            // before.
            m_flags |= kViewStateCaptured;
        }
    }
    if ((m_flags & kReturnTargetSet) && !m_browseAgain)
        m_viewState.ClearTreeParts(kFolderTreeKey, FolderTreeStateRecord::kExpansionPart);
    if (browse) {
        // With neither a return folder nor any recorded state, no browse request is made.
        if (!m_returnFolder && m_viewState.HasState())
            browser.BrowseCurrentSourceAgain();
        else if (m_returnFolder)
            browser.BrowseToFolder(m_returnFolder);
    }
    if (m_flags & kViewStateCaptured) m_viewState.Apply(browser);
    Reset();
}

void ModeReturnState::Reset() {
    m_flags = 0;
    m_source = nullptr;
    m_mode = 0;
    m_viewState.Clear();
    m_viewerItem = {};
    m_viewerFolder = {};
    m_returnFolder = {};
    m_browseAgain = false;
}
