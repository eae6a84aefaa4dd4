// What the browser frame's status bar says and which state its task pane shows, from the focused
// list and its selection; no window involved.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Browser/FrameRules.h"

// The language texts the status bar is made of (their ids in the comments).
struct StatusStrings {
    std::wstring oneItem;       // 995: exactly one item selected
    std::wstring itemCount;     // 996: "%d" items in the list
    std::wstring selection;     // 998: "%d" files, "%s" their size
    std::wstring extraStatus;   // 1580: appended to the name of an item with the further status
    std::wstring noDate;        // 860: a zero date
    std::array<std::wstring, 5> dateLabels;  // 17059, 17060, 17061, 17074, 861
};
inline constexpr int kStatusStringIds[] = {995, 996, 998, 1580, 860, 17059, 17060, 17061, 17074, 861};

// The focused item as the status bar shows it.
struct StatusItem {
    std::wstring name;
    std::wstring shortcutTarget;  // the resolved target's name of a shortcut, empty for none
    bool modified = false;        // unsaved changes
    bool extraStatus = false;     // the item's further status test holds
    bool folder = false;
    bool sized = false;           // passes either of the tests that give a file its size
    int64_t size = 0;
    std::array<int64_t, 5> dates{};  // dates 1 to 5; 0 for none
    std::wstring path;         // text 3, empty for items without one
    std::wstring description;  // text 4
};

struct StatusInput {
    int listCount = 0;      // items of the focused list
    int selectedCount = 0;  // its selected items
    int selectedFiles = 0;  // of them, those that are not folders
    int64_t selectedSize = 0;
    std::wstring listStatus;  // the list's own status text
    std::optional<StatusItem> focused;
    int dateType = 0;  // "StatusbarDateType", 0 to 4
};

inline constexpr int kStatusTextCount = 5;
inline constexpr size_t kStatusTextLimit = 260;
using StatusTextArray = std::array<std::wstring, kStatusTextCount>;

// Texts 0 to 4 of the status bar; `byteSize` formats a size, `date` a non-zero date as the user's
// short date and time. Every text is cut to its limit, on a character boundary.
StatusTextArray BuildStatusTexts(const StatusInput& input, const StatusStrings& strings,
                                 const std::function<std::wstring(int64_t)>& byteSize,
                                 const std::function<std::wstring(int64_t)>& date);
// The item's name as text 1 shows it (the cuts at 55, 56, 59, 60 and 61 characters).
std::wstring StatusItemName(const StatusItem& item, const std::wstring& extraStatus);

// The list whose selection the status bar shows for the pane kind that has the focus: the baskets
// their own when they have one, the file list otherwise.
PaneKind StatusListOf(int paneKind, bool imageBasketHasList, bool burnBasketHasList);

// The panes of the bar, in order: every non-empty text gets a pane of the text's width plus 10
// (id 2145), then the two background-engine panes (16 wide, no border), then one that stretches.
struct StatusPaneLayout {
    std::vector<int> ids;
    std::vector<int> widths;
    std::vector<int> textOfPane;  // the text index per pane, -1 for the others
};
inline constexpr int kStatusTextPaneId = 2145;
inline constexpr int kEnginePaneWidth = 16;
StatusPaneLayout LayoutStatusPanes(const StatusTextArray& texts, const std::function<int(const std::wstring&)>& width,
                                   int enginePaneId, int importPaneId);

// Replaces "%d", "%u", "%i", "%s" and "%ls" in order by `args`; "%%" gives "%".
std::wstring FormatStatusText(const std::wstring& format, const std::vector<std::wstring>& args);

// -- Task-pane state ----------------------------------------------------------------------------

// What the task pane's state depends on in the focused pane.
struct TaskSelection {
    int count = 0;             // selected items
    bool folders = false;      // folders among them
    bool allFolders = false;   // only folders
    bool images = false;       // images among them
    bool movies = false;       // movies or sounds among them
    bool offline = false;      // on offline media (a catalogued disc)
    bool focusedFolder = false;  // the folder tree: a folder has the focus
    bool shortcut = false;       // the folder tree: the focused folder is a shortcut
    bool virtualFolder = false;  // the folder tree: a virtual folder (catalog folder, disc)
    bool specialNode = false;    // the category tree: one of its special nodes
    int categoryKind = 0;        // the category tree: 0 none, 1 a category, 2 a category set
    int calendarMode = 0;        // the calendar's view mode, 0 to 4
};

// The state number (the group of that number in the task-pane state file) for `paneKind`;
// `current` is kept for the task pane itself and kinds above 10.
int ChooseTaskPaneState(int paneKind, const TaskSelection& selection, int current);
// The task pane's commands hidden while private folders are not allowed.
inline constexpr int kPrivateFolderTaskCommands[] = {1576, 21261, 21260};
