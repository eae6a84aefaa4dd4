// The viewer's commands on the item it shows and on its file: their ids, when each is enabled,
// the flags of a delete, the names of a rename, and the list steps they share (removing the
// current item, dropping items whose files are gone). No window is needed for any of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"
#include "Viewer/FrameChrome.h"

class ImageList;

// Ratings 0 to 5 (command − 2114), the tag switch, the caption, rename, the file cut to the
// clipboard, the picture copied, print, remove from the list, close the list, reload, folder watch.
inline constexpr int kRateFirstCommand = 2114, kRateLastCommand = 2119;
inline constexpr int kCaptionCommand = 2263, kTagToggleCommand = 12210, kRenameCommand = 2262, kCutFileCommand = 2281,
                     kCopyImageCommand = 2260, kPrintCommand = 2259, kRemoveFromListCommand = 2255,
                     kCloseListCommand = 2256, kReloadCurrentCommand = 2237, kFolderWatchCommand = 2283;
// The file: delete, copy to and move to, the default editor and the configured editors.
inline constexpr int kDeleteFileCommand = 2261, kCopyToCommand = 2274, kMoveToCommand = 2275,
                     kDefaultEditorCommand = 2138, kFirstEditorCommand = 33000, kLastEditorCommand = 33999,
                     kConfigureEditorsCommand = 2184;
// The small commands: end the selection, pause and resume the automatic advance, the focus to
// the page-view pane, minimise, and one accepted without an effect.
inline constexpr int kEndSelectionCommand = 2279, kPauseAdvanceCommand = 2353, kResumeAdvanceCommand = 2354,
                     kFocusPageViewCommand = 2324, kMinimiseCommand = 2327, kNoEffectCommand = 2332;
// The sound clip of the current item: play, stop, toggle, and play from the picture's sound mark.
inline constexpr int kPlaySoundClipCommand = 2291, kStopSoundClipCommand = 2292, kToggleSoundClipCommand = 2293,
                     kSoundClipCommand = 2333, kDeleteSoundClipCommand = 2309;
// The browser frame's baskets and favourites for the current item (the private folder's command
// is in PrivateFolderMove.h).
inline constexpr int kViewerAddToImageBasketCommand = 2381, kViewerRemoveFromImageBasketCommand = 2385,
                     kViewerAddToBurnBasketCommand = 11171, kViewerRemoveFromBurnBasketCommand = 11173,
                     kViewerAddToFavoritesCommand = 21856;
inline bool IsRatingCommand(int command) { return command >= kRateFirstCommand && command <= kRateLastCommand; }
inline bool IsEditorCommand(int command) { return command >= kFirstEditorCommand && command <= kLastEditorCommand; }

// What the enable rules ask of the frame and its current item.
struct ItemCommandFacts {
    bool hasItem = false;
    bool changeProtected = false;  // the item's catalog record may not change
    bool canRename = false, canDelete = false, canMoveOrCopy = false;
    bool isFile = false;       // a file of the file system (not a folder, not an archive member)
    bool isLocalFile = false;  // on a local path the desktop's clipboard formats can name
    bool imageLoaded = false;
    bool pixelFormatKnown = false;
    bool canPrintItem = false;  // inside the list, a file item, not a media file
    bool unsavedEdit = false;   // the edit view holds a change not applied
    int listCount = 0;
    bool watching = false;      // a folder is watched for new pictures
    bool editMode = false, developMode = false;
    bool plugInViewShowsItem = false;
    // The editor entry of the command (the default one for 2138): it exists, and it is one that
    // refuses audio and video files.
    bool editorExists = false, editorRefusesMedia = false;
    bool itemIsDecodableImage = false, itemIsMedia = false;
    bool selectionNotEmpty = false;  // the image view's selection rectangle
    bool advancePaused = false;      // the advance's steps are held (its timer runs on)
    bool hasSoundClip = false;       // recorded in the picture or a sound file beside it
    bool folderAllowsChanges = false;  // the item's folder may take and lose files
    bool soundPlaying = false;       // the frame's player plays a clip
    // The catalog's browser frame, which holds the baskets, and what it says of the item.
    bool hasBrowserFrame = false;
    bool inImageBasket = false;
    bool canMakeShortcut = false;
    int parentFolderKind = -1;  // FolderKind of the item's parent folder; -1 without one
    bool privateFoldersAllowed = false;
};
// `update` false: the command is not one of these. The commands that do nothing in edit mode are
// off there, so that no menu item stands enabled without an effect.
CommandState ItemCommandState(int command, const ItemCommandFacts& facts);

// The flags of the delete request (FileOperation.h's values): for good when the recycle bin is off
// or Shift is held; without asking when the confirmation is off or Ctrl is held; a read-only file
// without its own question when that one is off.
uint32_t DeleteRequestFlags(bool useRecycleBin, bool confirmDelete, bool confirmReadOnly, bool shift, bool ctrl);

// Removing the current item: the new current index and where the read-ahead and kept documents
// now stand (those above the removed one move down by one; the removed one's slot is -1).
struct RemovalPlan {
    int current = 0;
    int readAhead = -1, cached = -1;
    bool empty = false;  // the list has no item left
    bool operator==(const RemovalPlan&) const = default;
};
RemovalPlan PlanRemoveCurrent(int count, int current, int readAhead, int cached);

// The list step of the file-gone check: the read-ahead item whose file is gone leaves the list
// (searched from the end, the current item passed over); the current index moves down when it lay
// after it. True when an item was removed; the random order is then freed.
bool DropGoneReadAhead(ImageList& list, int readAheadIndex);

// The name the rename field starts with and the name the request takes. With hidden extensions
// the field shows the name without its extension and a new name without that extension gets it
// back. An extension is the part from the last dot when that dot is not the first character.
std::wstring NameExtensionOf(const std::wstring& fileName);
std::wstring RenameFieldText(const std::wstring& fileName, bool hideExtension);
std::wstring RenameTarget(const std::wstring& typed, const std::wstring& keptExtension, bool hideExtension);

// The watched folder's items joining the list (after the items whose files are gone left it):
// an item whose path the list holds already (exact comparison) is passed over, and so is one that
// `readable` refuses when `ignoreOpen` is set; the others are appended. With `sort` the list is
// put in name order afterwards. `target` is where the first appended item stands (-1: none
// appended); the current item keeps its place in the list's order.
struct WatchMerge {
    int appended = 0;
    int target = -1;
};
WatchMerge MergeWatchedItems(ImageList& list, const CDirRefTable& incoming, bool ignoreOpen, bool sort,
                             const std::function<bool(const std::wstring&)>& readable);

// Removing every category from the shown items: only items that accept catalog changes and have a
// catalog record lose their assignments. The asset numbers to hand to the catalog.
struct CategoryTarget {
    int64_t assetId = 0;
    bool refusesChanges = false;
};
std::vector<int64_t> UncategorizableAssets(const std::vector<CategoryTarget>& items);
// The category commands (8000 to 9500, and removing them all) follow the rating's rule.
inline constexpr int kRemoveAllCategoriesCommand = 9501;
