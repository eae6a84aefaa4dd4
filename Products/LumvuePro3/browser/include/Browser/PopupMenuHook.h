// The frame's menus that are filled as they open: categories, develop presets, sort columns,
// editors, workspaces, plug-in help, the send and synchronisation menus, the photo frame, the
// acquire and Create menus. Each is a pure edit of the opening pop-up, marked by a command it
// carries, from what the frame keeps cached (never a catalog request: this runs at every opening).
// The ids it gives are kept with the menu, so a command runs what the menu showed even when the
// lists changed since.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Browser/FrameLayout.h"
#include "Browser/PlugInCommands.h"
#include "Browser/ViewCommands.h"
#include "Chrome/MenuModel.h"

// The marker commands: a pop-up that carries one is rebuilt.
inline constexpr int kCategoryMatchMarker = 12077, kCutMarker = 2103, kViewImageMarker = 2137;
inline constexpr int kCategoryMenuMarker = 2529, kDevelopPresetsMarker = 21078;
inline constexpr int kViewPopupMarker = 2140, kArrangePopupMarker = 2141, kModifyPopupMarker = 2168;
inline constexpr int kPrintLayoutCommand = 2858, kEditorsMarker = 2215, kWorkspacesMarker = 21783;
inline constexpr int kPlugInHelpMarker = 2470, kSendMarker = 2404, kNewSyncJobCommand = 2542;
inline constexpr int kPhotoFrameCommand = 21079, kAcquireExtensionsMarker = 4089, kAcquireImagesCommand = 2028;
inline constexpr int kAcquirePopupMarker = 2860;
// The bundle's menus whose pop-ups the View (its second), Modify, Arrange, editors and Acquire
// (their first) pop-ups load. Menu 400 also holds the tool bar's drop-down menus: its third is the
// Acquire button's (2859), which carries the Acquire marker.
inline constexpr int kViewTemplateMenu = 400, kModifyTemplateMenu = 412, kArrangeTemplateMenu = 413;
inline constexpr int kEditorsTemplateMenu = 419, kAcquireTemplateMenu = 421, kAcquireButtonCommand = 2859;
// The placeholders of the plug-in help sub-menus, in the order they are looked for.
inline constexpr int kPlugInHelpPlaceholders[] = {2678, 2673, 2675, 2676, 2677, 2674};

inline constexpr int kCategoryMenuFirstCommand = 8000, kCategoryMenuLastCommand = 9500;
inline constexpr int kAllCategoriesCommand = 9501, kNoCategoryCommand = 9502;
inline constexpr int kPresetMenuFirstCommand = 21080, kMaxDevelopPresets = 70;
inline constexpr int kFirstArrangeCommand = 2621, kLastArrangeCommand = 2671;
inline constexpr int kFirstSyncJobCommand = 25000, kLastSyncJobCommand = 25999;
inline constexpr int kFirstSyncCardCommand = 26000, kLastSyncCardCommand = 26999;

// A category as the category tree holds it, with its state for the current selection (0 none,
// 1 every selected item has it, 2 some).
struct CategoryMenuNode {
    int64_t category = 0;
    std::wstring name;
    int state = 0;
    std::vector<CategoryMenuNode> children;
};

// A synchronisation job or a memory card as the catalog keeps it: its sync-device record.
struct SyncJobRecord {
    int64_t id = 0;
    std::wstring name;
    std::wstring deviceIdent;
    std::vector<uint8_t> settings;
};

// What the frame has cached for the menus when one opens.
struct PopupMenuSources {
    bool customizing = false;  // the tool bars' customisation runs: menus stay as they are
    // Categories, develop presets and their menus need the category tree's model.
    bool categoryTreeReady = false;
    std::vector<CategoryMenuNode> categories;  // the top categories
    std::wstring noCategoryText = L"&No Category", allCategoriesText = L"&All Categories";
    std::vector<std::wstring> developPresets;
    // The bundle's templates of the View, Modify, Acquire, editors and Arrange pop-ups (empty
    // where the bundle has none).
    std::vector<MenuItem> viewMenu, modifyMenu, acquireMenu, editorsMenu, arrangeMenu;
    std::vector<std::wstring> columnNames;  // the file list's columns, in order
    std::wstring userSortField;             // the display name of the user sort field
    std::vector<std::wstring> workspaces, builtInWorkspaces;
    // The plug-ins' names by kind: decoders, encoders, pane extensions, command extensions,
    // cameras, archives; and the kinds' sub-menu titles.
    std::array<std::vector<std::wstring>, 6> plugIns;
    std::array<std::wstring, 6> plugInKindTitles;
    std::vector<int> loadedFixedCommands;  // the built-in extensions' commands that are loaded
    bool printLayoutLoaded = false;
    std::vector<SyncJobRecord> syncJobs;   // in catalog order
    std::vector<SyncJobRecord> syncCards;  // the memory cards, in catalog order
    bool photoFrameInstalled = false;
    // The plug-ins' own commands by menu kind (1 Create, 4 the 4089 menu, 5 Acquire) and the pane
    // extensions of the Create menu.
    std::vector<PlugInMenuEntry> createCommands, kind4Commands, acquireCommands, createPanes;
    bool privateFoldersAvailable = false;
};

// What the menus gave their ids: read when the command runs, rebuilt when the menu opens again.
struct PopupMenuMaps {
    std::map<int, int64_t> categoryCommands;  // 8000 up → category
    std::map<int, int> categoryStates;         // 8000 up → the category's state as shown
    WorkspaceCommandMap workspaces;
    std::map<int, SyncJobRecord> syncJobs;   // 25000 + n → the job
    std::map<int, SyncJobRecord> syncCards;  // 26000 + n → the card
    bool categoryMatchMenu = false;          // the category menu matches rather than assigns
};

// Rebuilds `popup` (a top-level menu or one of its pop-ups) when it carries a marker.
void ApplyPopupMenuHook(std::vector<MenuItem>& popup, const PopupMenuSources& sources, PopupMenuMaps& maps);

// The menu of categories with their ids from 8000, filling `commands`: a category with children
// is a pop-up led by the category itself; names sorted without case.
std::vector<MenuItem> BuildCategoryMenuItems(const std::vector<CategoryMenuNode>& categories, PopupMenuMaps& maps);

// The develop presets' items: command 21080 + index with the preset's name, at most 70.
std::vector<MenuItem> DevelopPresetMenuItems(const std::vector<std::wstring>& names);

// The job a synchronisation menu id runs: the one the menu showed, whatever was added since.
const SyncJobRecord* SyncJobOfCommand(const PopupMenuMaps& maps, int command);
// The card a device menu id browses, likewise.
const SyncJobRecord* SyncCardOfCommand(const PopupMenuMaps& maps, int command);
