/*
 * Decides when the viewer's item commands are available and works out what deleting, renaming,
 * folder watching and category removal should do. Command states come from a snapshot of facts
 * passed in by the caller: one step judges the command by itself, and a second switches off those
 * that edit mode ignores. The removal, renaming and delete-flag functions only compute a result
 * for the caller to act on. Two functions change the image list itself, and both take care that
 * the picture on show stays the current one.
 */
#include "Viewer/ItemCommands.h"

#include <algorithm>
#include <vector>

#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/VirtualFolder.h"
#include "Viewer/ImageList.h"
#include "Viewer/PrivateFolderMove.h"

namespace {

CommandState Enabled(bool enabled) {
    CommandState state;
    state.enabled = enabled;
    return state;
}

// Being a media item rules an item out only for an editor that refuses media, so an editor without
// that limit still gets a media item that is a decodable image. A plug-in view showing the item
// rules out every editor.
bool EditorApplies(const ItemCommandFacts& f) {
    return f.editorExists && f.hasItem && f.itemIsDecodableImage && !(f.editorRefusesMedia && f.itemIsMedia) &&
           !f.plugInViewShowsItem;
}

// A shortcut to the item can go into the favourites, but not from the private folders or from
// inside an archive.
bool FavouriteApplies(const ItemCommandFacts& f) {
    const int parent = f.parentFolderKind;
    return f.hasBrowserFrame && f.hasItem && f.canMakeShortcut && parent != FolderKindPrivateRoot &&
           parent != FolderKindPrivateArchive && parent != FolderKindArchive;
}

// The commands whose handlers do nothing while edit mode runs.
bool IgnoredInEditMode(int command) {
    switch (command) {
        case kCaptionCommand:
        case kRenameCommand:
        case kCutFileCommand:
        case kCopyImageCommand:
        case kRemoveFromListCommand:
        case kCloseListCommand:
        case kReloadCurrentCommand:
        // Watching another folder would empty the list under the edit.
        case kFolderWatchCommand:
        case kDeleteFileCommand:
        case kCopyToCommand:
        case kMoveToCommand:
        case kEndSelectionCommand:
        case kFocusPageViewCommand:
        case kToggleSoundClipCommand: return true;
        default: return false;
    }
}

// The tests for whole groups of commands come before the switch, so a command that falls into a
// group never reaches its own case. A command found in neither place comes back with update false,
// which differs from disabled: there is no answer for it here.
CommandState StateOf(int command, const ItemCommandFacts& f) {
    if (IsRatingCommand(command) || command == kCaptionCommand || command == kTagToggleCommand)
        return Enabled(f.hasItem && !f.changeProtected);
    if (IsEditorCommand(command)) return Enabled(EditorApplies(f));
    // Both ends of the range count, so 8000 and 9500 are themselves covered.
    if ((command >= 8000 && command <= 9500) || command == kRemoveAllCategoriesCommand)
        return Enabled(f.hasItem && !f.changeProtected);
    switch (command) {
        case kRenameCommand: return Enabled(f.hasItem && f.canRename);
        case kCutFileCommand: return Enabled(f.hasItem && f.isFile && f.isLocalFile);
        case kCopyImageCommand: return Enabled(f.imageLoaded && f.pixelFormatKnown);
        case kPrintCommand:
            return Enabled(!f.developMode && f.canPrintItem && f.imageLoaded && f.pixelFormatKnown && !f.unsavedEdit);
        case kRemoveFromListCommand:
        case kCloseListCommand: return Enabled(f.listCount > 0);
        case kReloadCurrentCommand: return Enabled(f.hasItem);
        case kFolderWatchCommand: {
            CommandState state = Enabled(true);
            state.checked = f.watching;
            return state;
        }
        case kDeleteFileCommand: return Enabled(f.hasItem && f.canDelete);
        case kCopyToCommand:
        case kMoveToCommand: return Enabled(f.hasItem && f.canMoveOrCopy);
        case kDefaultEditorCommand: return Enabled(!f.developMode && EditorApplies(f));
        case kEndSelectionCommand: return Enabled(f.selectionNotEmpty && !f.plugInViewShowsItem);
        case kPauseAdvanceCommand: return Enabled(!f.advancePaused);
        case kResumeAdvanceCommand: return Enabled(f.advancePaused);
        case kFocusPageViewCommand:
        case kMinimiseCommand:
        case kNoEffectCommand: return Enabled(true);
        case kPlaySoundClipCommand: {
            CommandState state = Enabled(f.hasItem && f.hasSoundClip && !f.plugInViewShowsItem);
            state.checked = f.soundPlaying && !f.plugInViewShowsItem;
            return state;
        }
        case kStopSoundClipCommand: return Enabled(f.soundPlaying && !f.plugInViewShowsItem);
        case kToggleSoundClipCommand: return Enabled(true);
        case kDeleteSoundClipCommand:
            return Enabled(f.hasItem && f.hasSoundClip && f.folderAllowsChanges && !f.plugInViewShowsItem);
        case kConfigureEditorsCommand: return Enabled(true);
        case kSoundClipCommand: return Enabled(f.imageLoaded && f.hasItem && !f.plugInViewShowsItem);
        // The add and remove commands test the same basket flag in opposite senses, so at most one
        // of the two is enabled for an item.
        case kViewerAddToImageBasketCommand: return Enabled(f.hasBrowserFrame && f.hasItem && !f.inImageBasket);
        case kViewerRemoveFromImageBasketCommand: return Enabled(f.hasBrowserFrame && f.hasItem && f.inImageBasket);
        // No burning is built: the burn basket takes nothing.
        case kViewerAddToBurnBasketCommand:
        case kViewerRemoveFromBurnBasketCommand: return Enabled(false);
        case kViewerAddToFavoritesCommand: return Enabled(FavouriteApplies(f));
        // A catalogued disc's pictures cannot leave it.
        case kMoveToPrivateFolderCommand:
            return Enabled(f.hasBrowserFrame && f.hasItem && f.privateFoldersAllowed &&
                           f.parentFolderKind != FolderKindNorrith);
        default: {
            CommandState none;
            none.update = false;
            return none;
        }
    }
}

}  // namespace

CommandState ItemCommandState(int command, const ItemCommandFacts& f) {
    CommandState state = StateOf(command, f);
    // Edit mode can only take a command away; it never enables one. The check mark is left alone,
    // so folder watching still shows as checked while it is disabled.
    if (f.editMode && IgnoredInEditMode(command)) state.enabled = false;
    return state;
}

// The keys override the settings for one deletion. Shift makes it permanent even with the recycle
// bin in use, and Ctrl drops the question about files but not the one about read-only files. With
// all three settings on and both keys held, the result is kFileOpPermanent with
// kFileOpNoConfirmFiles.
uint32_t DeleteRequestFlags(bool useRecycleBin, bool confirmDelete, bool confirmReadOnly, bool shift, bool ctrl) {
    uint32_t flags = 0;
    if (!useRecycleBin || shift) flags |= kFileOpPermanent;
    if (!confirmDelete || ctrl) flags |= kFileOpNoConfirmFiles;
    if (!confirmReadOnly) flags |= kFileOpNoConfirmReadOnly;
    return flags;
}

// Computes the indices that hold after the current item is removed, without touching a list. With
// 5 items, current 2, read-ahead 3 and cached 1, the read-ahead becomes 2, the cached index stays
// 1 and the current index stays 2, which is now the item that followed. Removing the last item,
// index 4, moves the current index back to 3.
RemovalPlan PlanRemoveCurrent(int count, int current, int readAhead, int cached) {
    RemovalPlan plan;
    if (count <= 0 || current < 0 || current >= count) {
        // Nothing to remove: the list stays as it is.
        plan.current = std::max(current, 0);
        plan.readAhead = readAhead;
        plan.cached = cached;
        plan.empty = count <= 0;
        return plan;
    }
    // An index that pointed at the removed item becomes -1, later ones move down by one, and
    // earlier ones stay. An index that was already -1 lies before any valid current index and so
    // remains -1.
    auto follow = [current](int index) { return index == current ? -1 : index > current ? index - 1 : index; };
    plan.readAhead = follow(readAhead);
    plan.cached = follow(cached);
    const int left = count - 1;
    // Removing the only item leaves nothing to clamp to, as left - 1 would be -1, so the empty
    // case sets the current index to 0 by itself.
    plan.empty = left == 0;
    plan.current = plan.empty ? 0 : std::min(current, left - 1);
    return plan;
}

// Takes a read-ahead item out of the list, but never the current one. The current index is read
// before the removal because it must be corrected by hand afterwards: with current 4 and
// read-ahead 2, the same picture is then at 3. False means the list was not changed.
bool DropGoneReadAhead(ImageList& list, int readAheadIndex) {
    const int current = list.Current();
    if (readAheadIndex < 0 || readAheadIndex >= list.GetCount() || readAheadIndex == current) return false;
    list.RemoveAt(readAheadIndex);
    list.SetCurrent(readAheadIndex < current ? current - 1 : current);
    return true;
}

// The extension includes its dot and starts at the last one, so "a.tar.gz" gives ".gz". A name
// whose only dot is its first character, such as ".profile", has no extension.
std::wstring NameExtensionOf(const std::wstring& fileName) {
    const size_t dot = fileName.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? std::wstring() : fileName.substr(dot);
}

std::wstring RenameFieldText(const std::wstring& fileName, bool hideExtension) {
    const std::wstring extension = NameExtensionOf(fileName);
    return hideExtension && !extension.empty() ? fileName.substr(0, fileName.size() - extension.size()) : fileName;
}

// Puts back the extension that RenameFieldText left out of the field. With ".jpg" kept, "holiday"
// becomes "holiday.jpg", "holiday.jpg" is not given a second one, and "holiday.png" becomes
// "holiday.png.jpg", since a hidden extension cannot be changed by typing.
std::wstring RenameTarget(const std::wstring& typed, const std::wstring& keptExtension, bool hideExtension) {
    if (!hideExtension || keptExtension.empty()) return typed;
    return NameExtensionOf(typed) == keptExtension ? typed : typed + keptExtension;
}

// Adds newly found items and reopens the list only if at least one was added. The returned target
// is the final position of the first item added, in incoming order, which after sorting need not
// be the lowest position among the new ones.
WatchMerge MergeWatchedItems(ImageList& list, const CDirRefTable& incoming, bool ignoreOpen, bool sort,
                             const std::function<bool(const std::wstring&)>& readable) {
    WatchMerge merge;
    CDirRefTable items = list.Items();
    const DirEntryRefCountPtr current = list.GetCurrentDirEntry();
    DirEntryRefCountPtr first;
    for (int i = 0; i < incoming.GetCount(); ++i) {
        const DirEntryRefCountPtr item = incoming.GetAt(i);
        if (!item) continue;
        const std::wstring path = item->GetPath();
        bool held = false;
        // The search also covers items added earlier in this loop, so a path that occurs twice in
        // the incoming table is added once.
        for (int j = 0; j < items.GetCount() && !held; ++j) held = items.GetAt(j)->GetPath() == path;
        // The readability test runs last, and only for paths not yet held, so known files are not
        // probed again. An empty function lets every new path through.
        if (held || (ignoreOpen && readable && !readable(path))) continue;
        items.Add(item);
        if (!first) first = item;
        ++merge.appended;
    }
    if (!merge.appended) return merge;
    if (sort) {
        std::vector<DirEntryRefCountPtr> ordered;
        for (int i = 0; i < items.GetCount(); ++i) ordered.push_back(items.GetAt(i));
        // A stable sort keeps items with equal names in the order they had before.
        std::stable_sort(ordered.begin(), ordered.end(), [](const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
            return a->GetName() < b->GetName();
        });
        items = CDirRefTable();
        for (const DirEntryRefCountPtr& item : ordered) items.Add(item);
    }
    // Positions are looked up after the sort, since it may have moved both items. Without a
    // current item the list opens at 0.
    int start = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        if (current && items.GetAt(i) == current) start = i;
        if (items.GetAt(i) == first) merge.target = i;
    }
    list.OpenItems(items, start, true);
    return merge;
}

std::vector<int64_t> UncategorizableAssets(const std::vector<CategoryTarget>& items) {
    std::vector<int64_t> ids;
    // Only positive asset ids are passed on, and an item that refuses changes is left out even
    // when it has one.
    for (const CategoryTarget& item : items)
        if (item.assetId > 0 && !item.refusesChanges) ids.push_back(item.assetId);
    return ids;
}
