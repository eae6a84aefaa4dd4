// The frame's file commands without a window: which pane a command is meant for, the facts its
// enabling rule reads (the active pane's selection summary, the pane's own answers, the shown
// folders, the clipboard), the rules themselves, what a copy or cut puts on the clipboard, and
// how the tables a file operation leaves are told to every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

class CSelectionProperties;

// The pane a command is meant for, as the frame's command walk finds it. 9 is not used.
enum ActivePane : int {
    kActiveFolderTree = 0,
    kActiveCategoryTree = 1,
    kActiveCalendar = 2,
    kActiveImageBasket = 3,
    kActiveBurnBasket = 4,
    kActiveFileList = 5,
    kActiveSearch = 6,
    kActiveProperties = 7,
    kActiveFavorites = 8,
    kActivePrivateFolders = 10,
};

// The frame's file commands.
enum FileCommandId : int {
    kCmdNewFolder = 2025,
    kCmdNewShortcut = 2026,
    kCmdAddToFavorites = 2027,
    kCmdProperties = 2029,
    kCmdDelete = 2031,
    kCmdRename = 2032,
    kCmdCopyToFolder = 2033,
    kCmdMoveToFolder = 2034,
    kCmdSearch = 2035,
    kCmdCopyImage = 2036,
    kCmdExtractToFolder = 2061,
    kCmdGoToFile = 2064,
    kCmdOpen = 2102,
    kCmdCut = 2103,
    kCmdCopy = 2104,
    kCmdPaste = 2105,
    kCmdPasteIntoFocused = 2108,
    kCmdShellOpen = 2185,
    kCmdShellEdit = 2186,
    kCmdBrowseDefaultFolder = 21777,
    kCmdChangePrivatePassword = 21258,
    kCmdRestoreFromPrivate = 21260,
    kCmdMoveToPrivate = 21261,
};
// What the file list's rename with several items runs instead.
inline constexpr int kBatchRenameCommand = 2220;

// Whose selection summary the rules read when `pane` is active: the trees, the burn basket, the
// favourites and the private folders their own; the image basket its list's (the file list's
// without one); every other pane the file list's.
ActivePane SelectionOwnerOf(ActivePane pane, bool imageBasketHasList);

// The summary the rules read. Every "all" is false for an empty selection.
struct FileSelectionFacts {
    int count = 0;
    bool allCanDelete = false, allCanMove = false, allCanCopy = false, allCanRename = false;
    bool hasFiles = false, hasFolders = false, hasFileSystemItems = false;
    bool hasImageFiles = false, allImageFiles = false, allArchives = false, allAvailable = false;
    bool hasExcludedItems = false, hasProtectedFolder = false, inPrivateFolder = false;
    bool hasOfflineMediaItems = false;
};
FileSelectionFacts FileSelectionFactsOf(const CSelectionProperties& properties);

// The active pane's own answers (trees, baskets), where a rule asks the pane.
struct PaneAnswers {
    bool canCreateFolder = false, canCut = false, canCopy = false, canPaste = false;
    bool canDelete = false, canRename = false;
    // The selected folder of a tree: it exists, it is the private-folder root, and it may go
    // into the private folder (no offline medium, not an archive, a file-system folder).
    bool folderExists = false, folderIsPrivateRoot = false, folderMayGoPrivate = false;
};

// A pane beside the file list (category tree, burn basket, favourites, private folders) that
// answers the file commands for its own selection and carries them out itself.
class IFileCommandPane {
public:
    virtual ~IFileCommandPane() = default;
    virtual FileSelectionFacts FileCommandSelection() = 0;
    virtual PaneAnswers FileCommandAnswers() = 0;
    virtual void RunFileCommand(int command) = 0;
};

struct CommandContext {
    ActivePane pane = kActiveFileList;
    FileSelectionFacts selection;  // of SelectionOwnerOf(pane)
    PaneAnswers paneAnswers;
    bool privateFoldersAllowed = false;
    bool burnBasketPresent = false;
    // The folders the file list shows: their number, and of the only one whether it takes new
    // items, is the private-folder root, or lies where nothing may change.
    int shownFolders = 0;
    bool shownFolderTakesItems = false, shownFolderIsPrivateRoot = false, shownFolderProtected = false;
    // Of the active selection: exactly one selected file-system folder; its only item a shortcut
    // whose target is a file; some item's parent an offline-medium folder.
    bool singleFileSystemFolder = false, singleShortcutToFile = false, anyParentOffline = false;
    // The clipboard holds files or the category-drop format.
    bool clipboardPasteable = false;
};

// The enabling rule of a file command; nothing for a command that is not one of them.
std::optional<bool> FileCommandEnabled(int command, const CommandContext& context);

// A failed copy, move, extract or private-folder move tells the user nothing for these statuses:
// the user's cancel, and what the data manager reported itself or needs no word.
bool IsSilentFileOperationStatus(int32_t status);

// ---- Clipboard export of file items

// What a copy or cut knows of one item.
struct ClipboardItemFacts {
    bool mayCopy = true;                   // its folder allows copying it
    bool root = false;                     // a mount point's root: left out of every form
    std::optional<std::wstring> localPath;  // a local file with its content; none when it cannot be had
    std::wstring catalogPath;              // the item's own path; empty when it is the local path
    bool mayMove = true;                   // its folder allows moving it
};
ClipboardItemFacts ClipboardFactsOf(CDirEntry& item);

// The forms a copy or cut puts on the clipboard.
struct ClipboardPayload {
    std::vector<std::wstring> localPaths;    // the file list, the text and the pictures
    std::vector<std::wstring> catalogPaths;  // the category format's, one per local path (empty: the same)
    bool cut = false;
    // The effects every item allows (copy 1, move 2, link 4), as a drag of them offers.
    uint32_t allowedEffects = 7;

    uint32_t Effect() const { return cut ? 2u : 1u; }
    // The local paths joined by "\r\n" (UTF-8).
    std::string Text() const;
    // One <IMG src="file URI"> per item, nothing around them; the URIs percent-encoded, so a
    // name's quote, angle bracket or backslash stays a name character.
    std::string Html() const;
    std::string UriList() const;
    std::vector<uint8_t> CategoryBlock() const;
};
// The payload of `items`, or nothing (the clipboard is left alone) when an item may not be
// copied, when one's local path cannot be had, and when only roots remain.
std::optional<ClipboardPayload> BuildClipboardPayload(std::vector<ClipboardItemFacts> items, bool cut);

// ---- The result tables of a file operation, told to every frame

class IFileResultReceiver {
public:
    virtual ~IFileResultReceiver() = default;
    virtual void ItemsAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) = 0;
    virtual void ItemsRemoved(const CDirRefTable& items) = 0;
    // The item's cached picture and data go before the frames hear of it.
    virtual void ForgetCached(const DirEntryRefCountPtr& item) = 0;
    virtual void ItemsReplaced(const CDirRefTable& items) = 0;
};
struct FileOperationResults {
    CDirRefTable added, removed, replaced;
    // Added items with `folder`; for a move the removed ones; replaced ones forgotten, then
    // posted. Empty tables tell nothing.
    void Apply(IFileResultReceiver& receiver, const DirEntryRefCountPtr& folder, bool move) const;
    // The tables of a batch run, whose items lie in many folders: the removed items first, then
    // the added ones announced folder by folder (grouped by their parent in list order, the
    // folder's item from `folderOf`), then the replaced ones forgotten and posted.
    void ApplyByFolder(IFileResultReceiver& receiver,
                       const std::function<DirEntryRefCountPtr(const std::wstring& folder)>& folderOf) const;
};
