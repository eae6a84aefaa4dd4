/*
 * Makes the frame's decisions about panes, keys, overlay clicks, titles and private folders,
 * mostly from facts that the caller has gathered. RouteKey rests on MatchShortcut, and
 * ArePrivateFoldersAllowed applies PrivateFoldersAllowed to a registry value and a plug-in
 * look-up. The answer about private folders is the one result kept between calls, behind a mutex;
 * the other decisions depend on their arguments alone.
 */
#include "Browser/FrameRules.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "Data/ArchiveFolder.h"
#include "Options/Options.h"
#include "Registry/Registry.h"

// The order of the chain decides: the first window in it that is also a pane wins, so a chain
// listed from the inside out yields the innermost pane. Null links are skipped, and a default
// PaneWindow means that nothing matched.
PaneWindow FindPaneOfChain(const std::vector<const void*>& chain, const std::vector<PaneWindow>& panes) {
    for (const void* window : chain) {
        if (!window) continue;
        const auto it = std::find_if(panes.begin(), panes.end(), [window](const PaneWindow& p) { return p.window == window; });
        if (it != panes.end()) return *it;
    }
    return {};
}

PaneKind ChooseFocusPane(int remembered, const std::function<bool(PaneKind)>& shown, bool taskPaneUnderCursor) {
    // The task pane wins only while it is shown. After that the remembered pane is used if it is
    // listed below and still shown; a hidden pane or an unknown number ends at the file list.
    if (taskPaneUnderCursor && shown(kPaneTaskPane)) return kPaneTaskPane;
    switch (remembered) {
        case kPaneFolderTree:
        case kPaneCategoryTree:
        case kPaneCalendar:
        case kPaneImageBasket:
        case kPaneBurnBasket:
        case kPaneSearch:
        case kPaneProperties:
            if (shown(PaneKind(remembered))) return PaneKind(remembered);
            break;
        default: break;
    }
    return kPaneFileList;
}

int MatchShortcut(const std::vector<ShortcutEntry>& shortcuts, int flags, int key) {
    // Only ASCII letters are folded, so 'a' (97) matches 'A' (65), while other key codes must be
    // equal. Flags must match exactly, and among duplicate entries the first wins.
    auto fold = [](int k) { return k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k; };
    for (const ShortcutEntry& s : shortcuts)
        if (s.flags == flags && fold(s.key) == fold(key)) return s.command;
    return 0;
}

KeyRoute RouteKey(const KeyState& state, const std::vector<ShortcutEntry>& shortcuts, int* command) {
    // Cleared before any return, so a route other than kCommand leaves 0 here.
    if (command) *command = 0;
    // A label being edited and an in-place operation of the view filter keep their keys.
    if (state.viewFilterBusy || state.fileListEditing || state.paneEditing) return KeyRoute::kToWindow;
    if (state.extensionTook) return KeyRoute::kConsumed;
    // Tested before the shortcuts, so that no shortcut command is issued while something modal is
    // active.
    if (state.modalActive) return KeyRoute::kToWindow;
    if (const int found = MatchShortcut(shortcuts, state.flags, state.key)) {
        if (command) *command = found;
        return KeyRoute::kCommand;
    }
    // Plain F10 does not go to the menu strip; with Ctrl or Shift it does.
    if (state.key == kKeyF10 && !(state.flags & (kAccelCtrl | kAccelShift))) return KeyRoute::kToWindow;
    return KeyRoute::kToFrame;
}

OverlayAction DecideOverlayClick(int kind, bool flag, const OverlayItemFacts& item) {
    if (item.empty) return OverlayAction::kNone;
    switch (kind) {
        case 0: return item.passesKindTest ? OverlayAction::kShowProperties : OverlayAction::kNone;
        case 1: return item.passesKindTest ? OverlayAction::kShowCategoryTree : OverlayAction::kNone;
        case 2: return item.hasSound ? OverlayAction::kToggleAudio : OverlayAction::kNone;
        case 3: return item.hasRating ? OverlayAction::kShowRating : OverlayAction::kNone;
        case 4: return item.firstStatus ? OverlayAction::kNone : OverlayAction::kShowProperties;
        case 8:
            // The flag is tested first, so a click with it tags the selection whatever firstStatus
            // says.
            if (flag) return OverlayAction::kTagSelection;
            return item.firstStatus ? OverlayAction::kNone : OverlayAction::kInvertTag;
        case 10:
            if (!item.orientationKind1 || !item.failsFurtherTests || !item.parentUsable) return OverlayAction::kNone;
            // With the flag the whole selection turns: one item at once, several through the command.
            if (flag && item.selectionCount >= 2) return OverlayAction::kRotateFlipCommand;
            // With the flag, only counts below two get this far: an empty selection does nothing,
            // and a single item turns just as it would without the flag.
            if (flag && item.selectionCount != 1) return OverlayAction::kNone;
            return OverlayAction::kAutoRotate;
        default: return OverlayAction::kNone;  // 5, 6, 7 and 9 have nothing to do
    }
}

std::wstring MakeFrameTitle(const std::wstring& description, bool oneFolder, bool showFullPath,
                            const std::wstring& programName) {
    std::wstring title = description;
    if (oneFolder && !showFullPath) {
        const size_t slash = title.find_last_of(L'/');
        // "/home/pics" becomes "pics". A path that ends in a slash, such as "/", has nothing
        // behind it and stays whole, so the folder part of the title is not cut to nothing.
        if (slash != std::wstring::npos && slash + 1 < title.size()) title = title.substr(slash + 1);
    }
    return title + L" - " + programName;
}

bool PrivateFoldersAllowed(uint32_t allowValue, bool zipPlugIn) { return allowValue != 0 && zipPlugIn; }

namespace {
std::mutex g_privateLock;
std::optional<bool> g_privateAllowed;

uint32_t ReadAllowPrivateFolders() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLumvueRegistryKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD value = 0, size = sizeof value, type = 0;
    // The type is checked because a value of another type could also fit into four bytes. A
    // missing key, a missing value and a wrong type all count as 0, which means not allowed.
    const bool read = RegQueryValueExW(key, L"AllowPrivateFolders", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                       &size) == ERROR_SUCCESS && type == REG_DWORD;
    RegCloseKey(key);
    return read ? value : 0;
}
}  // namespace

bool ArePrivateFoldersAllowed(const PrivateFolderFacts& facts) {
    std::lock_guard lock(g_privateLock);
    // The first caller's facts settle the answer for later callers until
    // ResetPrivateFoldersAllowed runs. The functions in facts are called with the lock held, so
    // they must not call this function or the reset: a std::mutex cannot be locked twice by one
    // thread.
    if (!g_privateAllowed) {
        const uint32_t allow = facts.allowValue ? facts.allowValue() : ReadAllowPrivateFolders();
        const bool zip = facts.zipPlugIn ? facts.zipPlugIn() : CArchiveFolder::FindArchivePlugIn(L"zip") != nullptr;
        g_privateAllowed = PrivateFoldersAllowed(allow, zip);
    }
    return *g_privateAllowed;
}

void ResetPrivateFoldersAllowed() {
    std::lock_guard lock(g_privateLock);
    g_privateAllowed.reset();
}
