// The decisions of the browser frame that need no window: which pane a window belongs to, what
// happens to a key before the frame's shortcuts and the menu strip see it, what a click on an
// item's overlay mark does, the frame's title, and whether private folders are allowed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Chrome/ToolBarModel.h"

// The panes of the frame, as focus, selection sources and the status bar count them.
enum PaneKind : int {
    kPaneNone = -1,
    kPaneFolderTree = 0,
    kPaneCategoryTree = 1,
    kPaneCalendar = 2,
    kPaneImageBasket = 3,
    kPaneBurnBasket = 4,
    kPaneFileList = 5,
    kPaneSearch = 6,
    kPaneProperties = 7,
    kPaneFavorites = 8,
    kPaneTaskPane = 9,
    kPanePrivateFolders = 10,
};

// One pane window and its kind.
struct PaneWindow {
    const void* window = nullptr;
    PaneKind kind = kPaneNone;
};

// The first window of `chain` (the focus window, then its parents) that is one of `panes`;
// {null, kPaneNone} when none is.
PaneWindow FindPaneOfChain(const std::vector<const void*>& chain, const std::vector<PaneWindow>& panes);

// The pane the frame focuses when it gets the focus: the task pane when it is shown and under the
// cursor; else the remembered pane (folder tree, category tree, calendar, baskets, search or
// properties) when it exists and is shown; else the file list.
PaneKind ChooseFocusPane(int remembered, const std::function<bool(PaneKind)>& shown, bool taskPaneUnderCursor);

// Keys before the frame's shortcuts (the frame's key hook).
struct KeyState {
    bool viewFilterBusy = false;   // the view filter runs an in-place operation
    bool fileListEditing = false;  // the file list edits a label
    bool paneEditing = false;      // a tree or the burn basket edits a label
    bool extensionTook = false;    // a pane extension took the key
    bool modalActive = false;      // a modal dialog of the frame runs
    int flags = 0;                 // the toolkit's accelerator flags (alt 1, ctrl 2, shift 4)
    int key = 0;                   // the toolkit's key code
};
enum class KeyRoute {
    kToWindow,  // the focused window has it; neither the shortcuts nor the menu strip see it
    kConsumed,  // a pane extension took it
    kCommand,   // a shortcut: its command runs
    kToFrame,   // the frame's own handling (the menu strip's mnemonics)
};
inline constexpr int kAccelAlt = 1, kAccelCtrl = 2, kAccelShift = 4;
inline constexpr int kKeyF10 = 349;  // the toolkit's code of F10

// The route of a key, and with kCommand the command of the shortcut it matches.
KeyRoute RouteKey(const KeyState& state, const std::vector<ShortcutEntry>& shortcuts, int* command);
// The command of the shortcut for (flags, key); 0 for none. Letters match either case.
int MatchShortcut(const std::vector<ShortcutEntry>& shortcuts, int flags, int key);

// What the file list reports of an item whose overlay mark was clicked (each a query of the item).
struct OverlayItemFacts {
    bool empty = false;           // no item
    bool passesKindTest = false;  // kinds 0 and 1: the item has what the mark shows
    bool hasSound = false;        // either of the item's sound tests
    bool hasRating = false;       // the item gives its rating object
    bool firstStatus = false;     // the item's first status query
    bool orientationKind1 = false;  // its orientation value reads as kind 1
    bool failsFurtherTests = false;  // it fails both further orientation tests
    bool parentUsable = false;    // its parent exists and is not offline media
    int selectionCount = 0;       // items selected in the active pane
};
enum class OverlayAction {
    kNone,              // not handled
    kShowProperties,    // the properties pane, shown, brought up to date and focused
    kShowCategoryTree,  // the category tree pane, shown and focused
    kToggleAudio,       // the item's sound annotation plays or stops
    kShowRating,        // the rating popup takes the item's rating, right of the point
    kTagSelection,      // the tag command runs on the selection
    kInvertTag,         // the item's tag is inverted and its row redrawn
    kAutoRotate,        // the item is turned upright
    kRotateFlipCommand, // the rotate-and-flip command is posted
};
inline constexpr int kTagCommand = 12021;
inline constexpr int kRotateFlipCommand = 2044;
inline constexpr int kOrientationMarkKind = 10;
OverlayAction DecideOverlayClick(int kind, bool flag, const OverlayItemFacts& item);

// The frame's title from its view filter's description: with one folder shown and
// "ShowFullPathInTitle" 0, only the folder's name; then " - " and the program's name.
std::wstring MakeFrameTitle(const std::wstring& description, bool oneFolder, bool showFullPath,
                            const std::wstring& programName);

// Private folders are allowed when the machine's application key has a non-zero
// "AllowPrivateFolders" and the archive plug-in for "zip" is loaded. Computed once per process.
bool PrivateFoldersAllowed(uint32_t allowValue, bool zipPlugIn);
struct PrivateFolderFacts {
    std::function<uint32_t()> allowValue;  // the machine's "AllowPrivateFolders", 0 when absent
    std::function<bool()> zipPlugIn;       // the "zip" archive plug-in is loaded
};
// The cached answer; the first call asks `facts` (the registry and the archive plug-ins when
// empty).
bool ArePrivateFoldersAllowed(const PrivateFolderFacts& facts = {});
// Forgets the cached answer (tests).
void ResetPrivateFoldersAllowed();
