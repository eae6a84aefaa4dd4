// The decisions of a drop target that need no window: the kind of the dragged data, the effects
// a target allows, the effect the keys choose, the right-button drop menu and the auto-scroll
// steps near a window's edges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The kinds of dragged data, as hit tests and owners see them.
enum DragDataKind : int {
    kDragFiles = 0,
    kDragCategory = 1,
    kDragRating = 2,
    kDragOnlineItems = 3,
};
// A rating 0-5 wins over a category id above 0, which wins over online items.
DragDataKind ComputeDragDataKind(int64_t categoryID, int32_t rating, bool hasOnlineItems);

// What the effect rules need of the item under the cursor.
struct DropTargetFacts {
    bool isFolder = false;         // a folder that accepts items
    bool allowsChanges = false;    // for category and rating drops
    bool isProgram = false;        // a program that dropped files are handed to
    // The folders the items would land in: the target itself, or each folder the private-folder
    // root lists.
    std::vector<std::wstring> folders;
    // Paths a drag never lands on: the private-folder root's and the offline-media root's.
    std::vector<std::wstring> fixedRoots;
};

// The effects the target allows out of `requested`. For files onto a folder, per folder and per
// dragged path the first rule that fits decides: a dragged fixed root, the folder itself or an
// item that already lies in it gives none; a folder that is the dragged folder or lies below it
// (device and inode of each ancestor, so a way in through a link counts) gives link only.
uint32_t ComputeTargetEffects(const DropTargetFacts& target, DragDataKind kind,
                              const std::vector<std::wstring>& dragged, uint32_t requested,
                              bool hasOnlineDropContext);

// What the rules ask of each dragged path, read once per drag (one lstat each, a stat more only
// for a link).
struct DraggedPath {
    bool exists = false;
    bool isFolder = false;     // links followed
    uint64_t device = 0;       // of the item itself (a link's own file system)
    uint64_t targetDevice = 0, targetInode = 0;  // links followed
};
std::vector<DraggedPath> ReadDraggedPaths(const std::vector<std::wstring>& dragged);
uint32_t ComputeTargetEffects(const DropTargetFacts& target, DragDataKind kind, const std::vector<std::wstring>& dragged,
                              const std::vector<DraggedPath>& facts, uint32_t requested, bool hasOnlineDropContext);
bool AllOnSameVolume(const std::vector<DraggedPath>& facts, const std::wstring& targetPath);

// The two costly answers of a motion event, kept for the target they were given for: a drag of
// thousands of items stats each path once per target, and further motion over that target only
// applies the keys. Reset when the dragged data changes.
class DragOverDecisions {
public:
    void Reset() {
        m_facts.clear();
        m_haveFacts = false;
        m_allowedKey.clear();
        m_volumeKey.clear();
        m_programKey.reset();
    }
    uint32_t Allowed(const DropTargetFacts& target, DragDataKind kind, const std::vector<std::wstring>& dragged,
                     uint32_t requested, bool hasOnlineDropContext);
    bool SameVolume(const std::vector<std::wstring>& dragged, const std::wstring& targetPath);
    // IsProgramTarget of the target, asked once per target of the drag (a launcher's trust is a
    // question to GIO).
    bool IsProgram(const std::wstring& path);

private:
    const std::vector<DraggedPath>& FactsOf(const std::vector<std::wstring>& dragged);
    std::vector<DraggedPath> m_facts;
    bool m_haveFacts = false;
    std::wstring m_allowedKey, m_volumeKey;
    std::optional<std::wstring> m_programKey;
    uint32_t m_allowed = 0;
    bool m_sameVolume = false;
    bool m_isProgram = false;
};

// Whether `item` is `folder` or one of its ancestors, the test of a paste or drop into itself:
// the paths compared by components once links are resolved, and the folder's ancestors by device
// and inode (a way in through a link or a bind mount counts). A missing path is no ancestor.
bool IsAtOrAboveFolder(const std::wstring& item, const std::wstring& folder);
// The same test for many items against one folder, whose ancestry is read once.
class FolderAncestry {
public:
    explicit FolderAncestry(const std::wstring& folder);
    bool IsAtOrAbove(const std::wstring& item) const;

private:
    std::wstring m_realFolder;  // empty when the folder does not exist
    std::vector<std::pair<uint64_t, uint64_t>> m_ancestors;  // device and inode, the folder first
};

// Whether every dragged path lies on the file system (st_dev) of `targetPath`; false for none.
bool AllOnSameVolume(const std::vector<std::wstring>& dragged, const std::wstring& targetPath);

// The base choice (copy, or move where both are allowed and every path is on the target's file
// system; else move, else link), then the keys, each only when its effect is allowed: Ctrl and
// Shift link, Ctrl copy, Shift move, Alt link.
uint32_t ChooseDropEffect(uint32_t allowed, uint32_t keyState, bool sameVolume);

// A program that dropped files are handed to: a regular file that the user may execute and that
// is an ELF image, or a ".desktop" launcher that may run (IsRunnableLauncher). Anything else,
// an untrusted launcher too, is a plain file.
bool IsProgramTarget(const std::wstring& path);

// Whether a launcher's `metadata::trusted` allows it: GIO offers the attribute only where a
// metadata store runs (GVfs).
enum class LauncherTrust { kNotOffered, kTrusted, kUntrusted };

// What the rules ask of a ".desktop" file, read through one descriptor (links followed).
struct LauncherFacts {
    bool application = false;     // its [Desktop Entry] group says Type=Application
    bool executable = false;      // the owner's execute bit
    bool ownedByUser = false;     // owned by the user the program runs as
    bool safeFolder = false;      // its folder is the user's or root's and neither group nor others may write it
    LauncherTrust trust = LauncherTrust::kNotOffered;
    bool takesManyFiles = false;  // its Exec line has %F or %U, so one start takes every path
    std::string text;             // the file as it was read: a start runs this, not the file again
};
LauncherFacts ReadLauncher(const std::wstring& path);
// Whether the path names a launcher (a ".desktop" file, in any letter case).
bool IsLauncherTarget(const std::wstring& path);

// A launcher runs only as desktop file managers let one run: an application with the execute
// bit, owned by the user, in a folder no one else may write, and trusted where GIO offers the
// mark. A launcher dropped into a shared folder or mailed along is a plain file.
bool IsRunnableLauncher(const LauncherFacts& facts);

// Whether an Exec line takes a list of files (%F or %U; "%%" is a plain percent sign). Without
// one, GIO starts the program once per file.
bool ExecTakesManyFiles(const std::string& exec);

// What a drop of `pathCount` paths onto a program does. A program starts at most once per drop,
// with every path, after one question; a launcher that takes one file at a time takes a drop of
// one path only, and a target that is no program (any more) is not started.
enum class ProgramDrop { kAskAndStartOnce, kOneFileOnly, kNotAProgram };
ProgramDrop PlanProgramDrop(bool program, bool launcher, bool takesManyFiles, size_t pathCount);

// The right-button drop menu (menu 408): the commands kept, in the menu's order, and the default.
enum DropMenuCommand : int {
    kDropCmdOpenWithProgram = 2125,
    kDropCmdRemoved = 2126,
    kDropCmdMove = 2127,
    kDropCmdCopy = 2128,
    kDropCmdLink = 2129,
    kDropCmdCancel = 2130,
};
struct DropMenuChoice {
    std::vector<int> commands;
    int defaultCommand = kDropCmdCancel;
};
DropMenuChoice BuildDropMenu(uint32_t allowed, uint32_t defaultEffect, bool programTarget);
// 2125 and 2128 copy, 2127 move, 2129 link; anything else none.
uint32_t EffectOfDropCommand(int command);

// Auto-scroll: a point within 16 pixels of an edge of the client area starts the timer (first
// after 300 ms); each step scrolls by a line toward the nearer edge zone (33 pixels) and comes
// again sooner the closer the cursor is: 3 x (50 - speed) ms, never below 15 ms.
inline constexpr int kAutoScrollEdge = 16;
inline constexpr int kAutoScrollZone = 33;
inline constexpr int kAutoScrollFirstPeriod = 300;
inline constexpr int kAutoScrollMinPeriod = 15;
bool IsInAutoScrollEdge(int x, int y, int width, int height);
struct AutoScrollStep {
    int dx = 0;  // the distance: negative scrolls left or up, positive right or down
    int dy = 0;
    int period = 0;  // the next step's period in ms; 0 when no axis scrolls
};
AutoScrollStep ComputeAutoScroll(int x, int y, int width, int height);

// A custom-sort token of this process: unique in it and carrying its process id, so that a drag
// from another running instance is never taken for one of ours.
uint32_t MakeCustomSortToken();
bool IsOwnCustomSortToken(uint32_t token);
