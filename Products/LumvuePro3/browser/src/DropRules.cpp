/*
 * Works out what a drag may do over a target and what the drop then offers. Dragged paths are read
 * into per-item facts, weighed against the target into a mask of allowed effects, and from that
 * mask one effect is picked by the keys held or a menu is built. A cache object keeps the last
 * answers, so repeated questions during one drag do not go back to the disk. Other parts judge
 * whether a target counts as a program, from its launcher text or its ELF header, and compute
 * auto-scroll steps and per-process sort tokens.
 */
#include "Browser/DropRules.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "Browser/DropFormats.h"
#include "Data/RootCaches.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Device and inode name a file however its path is spelled, so two routes to one folder compare
// equal. The inode alone would not do, as it is unique just within its device.
struct FileID {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileID&) const = default;
};

// Follows links, so a link yields the identity of what it points to. A path that cannot be reached
// gives nullopt, which the callers take as no match.
std::optional<FileID> IdentityOf(const std::wstring& path) {
    struct stat st;
    if (::stat(win::PathOfWide(path).c_str(), &st) != 0) return std::nullopt;
    return FileID{st.st_dev, st.st_ino};
}

// The identities of a folder and of each of its ancestors, links resolved: a dragged path with
// one of them is the folder or holds it.
std::vector<FileID> AncestorsOf(const std::wstring& folder) {
    std::vector<FileID> ids;
    std::error_code ec;
    fs::path at = fs::canonical(win::PathOfWide(folder), ec);
    if (ec) return ids;
    for (;;) {
        // An ancestor that cannot be examined is left out and the climb goes on above it.
        if (auto id = IdentityOf(win::WideOfPath(at))) ids.push_back(*id);
        // The root is recorded before the loop ends: /a/b yields /a/b, /a and /. The root is its
        // own parent, so without this test the climb would not stop.
        if (at == at.root_path() || at.empty()) break;
        at = at.parent_path();
    }
    return ids;
}

// "/a/b/" gives "/a", "/a" gives "/", and a name without a slash gives an empty view. The result
// points into the argument's characters and must not outlive them.
std::wstring_view ParentOf(std::wstring_view path) {
    while (path.size() > 1 && path.back() == L'/') path.remove_suffix(1);
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos) return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::wstring_view WithoutTrailingSlash(std::wstring_view path) {
    while (path.size() > 1 && path.back() == L'/') path.remove_suffix(1);
    return path;
}

}  // namespace

// The order of the tests is the priority: rating 3 with category 7 is a rating drag. Zero counts
// as a rating, so a caller without one must pass a value outside 0 to 5, such as -1.
DragDataKind ComputeDragDataKind(int64_t categoryID, int32_t rating, bool hasOnlineItems) {
    if (rating >= 0 && rating <= 5) return kDragRating;
    if (categoryID > 0) return kDragCategory;
    if (hasOnlineItems) return kDragOnlineItems;
    return kDragFiles;
}

// The result has one entry per path at the same index, because ComputeTargetEffects pairs the two
// lists by position. A path that cannot be read keeps its default entry.
std::vector<DraggedPath> ReadDraggedPaths(const std::vector<std::wstring>& dragged) {
    std::vector<DraggedPath> facts(dragged.size());
    for (size_t i = 0; i < dragged.size(); ++i) {
        const fs::path path = win::PathOfWide(dragged[i]);
        struct stat st;
        // lstat describes the entry itself, so `device` is where a link lies and not where it
        // points; AllOnSameVolume compares that one.
        if (::lstat(path.c_str(), &st) != 0) continue;
        DraggedPath& f = facts[i];
        f.exists = true;
        f.device = uint64_t(st.st_dev);
        if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) continue;  // a link to nothing
        // For a link, st now holds its target; for anything else it still holds the entry itself,
        // so the target fields repeat the entry's own device.
        f.isFolder = S_ISDIR(st.st_mode);
        f.targetDevice = uint64_t(st.st_dev);
        f.targetInode = uint64_t(st.st_ino);
    }
    return facts;
}

uint32_t ComputeTargetEffects(const DropTargetFacts& target, DragDataKind kind,
                              const std::vector<std::wstring>& dragged, uint32_t requested,
                              bool hasOnlineDropContext) {
    return ComputeTargetEffects(target, kind, dragged, ReadDraggedPaths(dragged), requested, hasOnlineDropContext);
}

// The answer is `requested`, or a part of it, or nothing. For files, the first item that meets a
// rule settles it for the whole drag.
uint32_t ComputeTargetEffects(const DropTargetFacts& target, DragDataKind kind, const std::vector<std::wstring>& dragged,
                              const std::vector<DraggedPath>& facts, uint32_t requested, bool hasOnlineDropContext) {
    // Paths play no part for these two kinds, so an empty list is fine here, while a file drag
    // needs at least one path.
    if (kind == kDragCategory || kind == kDragRating)
        return target.allowsChanges ? (requested & kDropEffectMove) : kDropEffectNone;
    if (kind == kDragOnlineItems)
        return target.isFolder && hasOnlineDropContext ? (requested & kDropEffectCopy) : kDropEffectNone;
    if (dragged.empty()) return kDropEffectNone;
    if (!target.isFolder) return target.isProgram ? (requested & kDropEffectCopy) : kDropEffectNone;
    // The paths were read once for the drag; here only each distinct parent folder is asked, so
    // a drag of thousands of items stays quick over a new target.
    for (const std::wstring& folder : target.folders) {
        const std::wstring_view folderKey = WithoutTrailingSlash(folder);
        const std::optional<FileID> folderID = IdentityOf(folder);
        const std::vector<FileID> ancestors = AncestorsOf(folder);
        std::unordered_map<std::wstring, bool> parentIsFolder;
        for (size_t i = 0; i < dragged.size(); ++i) {
            const std::wstring_view key = WithoutTrailingSlash(dragged[i]);
            // Roots are compared by their text, trailing slashes aside; one dragged root refuses
            // the whole drag.
            for (const std::wstring& root : target.fixedRoots)
                if (!root.empty() && key == WithoutTrailingSlash(root)) return kDropEffectNone;
            if (key == folderKey) return kDropEffectNone;
            const std::wstring parent(ParentOf(key));
            auto known = parentIsFolder.find(parent);
            if (known == parentIsFolder.end()) {
                // Comparing identities also recognises the folder when the item's parent was
                // reached through a link. Dragging /a/x.jpg onto /a finds parent and target equal
                // and allows nothing.
                const auto id = parent.empty() ? std::nullopt : IdentityOf(parent);
                known = parentIsFolder.emplace(parent, id && folderID && *id == *folderID).first;
            }
            if (known->second) return kDropEffectNone;  // it lies in the folder already
            // A fact list shorter than the path list is not read past its end; the default entry
            // stands in.
            const DraggedPath& f = i < facts.size() ? facts[i] : DraggedPath();
            // Dragging /a onto /a/b finds /a among the ancestors of /a/b, so a link is all that
            // can remain. The target's identity is used, so a dragged link to /a counts as well.
            if (f.isFolder && std::find(ancestors.begin(), ancestors.end(),
                                        FileID{dev_t(f.targetDevice), ino_t(f.targetInode)}) != ancestors.end())
                return kDropEffectLink & requested;  // the folder is the dragged one or lies below it
        }
    }
    return requested;
}

// If the folder cannot be resolved, m_realFolder stays empty and IsAtOrAbove answers false for
// every item. The climb is done once here, so many items can be tested against one folder.
FolderAncestry::FolderAncestry(const std::wstring& folder) {
    std::error_code ec;
    const fs::path real = fs::canonical(win::PathOfWide(folder), ec);
    if (ec) return;
    m_realFolder = win::WideOfPath(real);
    for (const FileID& id : AncestorsOf(m_realFolder)) m_ancestors.emplace_back(uint64_t(id.dev), uint64_t(id.ino));
}

bool FolderAncestry::IsAtOrAbove(const std::wstring& item) const {
    if (m_realFolder.empty()) return false;
    std::error_code ec;
    const fs::path realItem = fs::canonical(win::PathOfWide(item), ec);
    if (ec) return false;
    if (IsPathAtOrBelow(m_realFolder, win::WideOfPath(realItem))) return true;
    // Resolving links does not unify a folder that is mounted at two places, so device and inode
    // are compared after the paths.
    const std::optional<FileID> id = IdentityOf(win::WideOfPath(realItem));
    return id && std::find(m_ancestors.begin(), m_ancestors.end(),
                           std::pair<uint64_t, uint64_t>(uint64_t(id->dev), uint64_t(id->ino))) != m_ancestors.end();
}

bool IsAtOrAboveFolder(const std::wstring& item, const std::wstring& folder) {
    return FolderAncestry(folder).IsAtOrAbove(item);
}

bool AllOnSameVolume(const std::vector<std::wstring>& dragged, const std::wstring& targetPath) {
    return AllOnSameVolume(ReadDraggedPaths(dragged), targetPath);
}

// An empty list gives false, where all_of alone would give true. One unreadable item also gives
// false, and ChooseDropEffect then prefers a copy to a move.
bool AllOnSameVolume(const std::vector<DraggedPath>& facts, const std::wstring& targetPath) {
    struct stat target;
    if (facts.empty() || ::stat(win::PathOfWide(targetPath).c_str(), &target) != 0) return false;
    return std::all_of(facts.begin(), facts.end(),
                       [&](const DraggedPath& f) { return f.exists && f.device == uint64_t(target.st_dev); });
}

// The first call reads the disk; while m_haveFacts is set, later calls return the same facts
// whatever list they pass. Allowed and SameVolume share this one reading.
const std::vector<DraggedPath>& DragOverDecisions::FactsOf(const std::vector<std::wstring>& dragged) {
    if (!m_haveFacts) {
        m_facts = ReadDraggedPaths(dragged);
        m_haveFacts = true;
    }
    return m_facts;
}

uint32_t DragOverDecisions::Allowed(const DropTargetFacts& target, DragDataKind kind,
                                    const std::vector<std::wstring>& dragged, uint32_t requested,
                                    bool hasOnlineDropContext) {
    // The key holds each input of the answer except the dragged list, which is taken to stay the
    // same. A new input to ComputeTargetEffects must be added here, or a stale answer would be
    // returned.
    std::wstring key = std::to_wstring(kind) + L'|' + std::to_wstring(requested) + L'|' +
                       std::to_wstring(hasOnlineDropContext) + L'|' + std::to_wstring(target.isFolder) +
                       std::to_wstring(target.allowsChanges) + std::to_wstring(target.isProgram);
    for (const std::wstring& folder : target.folders) key += L'|' + folder;
    for (const std::wstring& root : target.fixedRoots) key += L'*' + root;
    if (key != m_allowedKey) {
        m_allowed = ComputeTargetEffects(target, kind, dragged, FactsOf(dragged), requested, hasOnlineDropContext);
        m_allowedKey = std::move(key);
    }
    return m_allowed;
}

bool DragOverDecisions::SameVolume(const std::vector<std::wstring>& dragged, const std::wstring& targetPath) {
    // The leading bar makes the key differ from an empty m_volumeKey even when the target path is
    // empty.
    const std::wstring key = L"|" + targetPath;
    if (key != m_volumeKey) {
        m_sameVolume = AllOnSameVolume(FactsOf(dragged), targetPath);
        m_volumeKey = key;
    }
    return m_sameVolume;
}

bool DragOverDecisions::IsProgram(const std::wstring& path) {
    if (m_programKey != path) {
        m_isProgram = IsProgramTarget(path);
        m_programKey = path;
    }
    return m_isProgram;
}

// Without keys a copy is preferred, or a move if both are allowed on one volume. A key's wish
// counts just where allowed: with copy and move allowed on one volume, Ctrl gives a copy, while
// Ctrl+Shift wants a link and falls back to the move.
uint32_t ChooseDropEffect(uint32_t allowed, uint32_t keyState, bool sameVolume) {
    uint32_t effect = kDropEffectNone;
    if (allowed & kDropEffectCopy)
        effect = (allowed & kDropEffectMove) && sameVolume ? kDropEffectMove : kDropEffectCopy;
    else if (allowed & kDropEffectMove)
        effect = kDropEffectMove;
    else if (allowed & kDropEffectLink)
        effect = kDropEffectLink;
    const bool ctrl = keyState & kKeyControl, shift = keyState & kKeyShift, alt = keyState & kKeyAlt;
    uint32_t wanted = kDropEffectNone;
    if (ctrl && shift) wanted = kDropEffectLink;
    else if (ctrl) wanted = kDropEffectCopy;
    else if (shift) wanted = kDropEffectMove;
    else if (alt) wanted = kDropEffectLink;
    if (wanted && (allowed & wanted)) effect = wanted;
    return effect;
}

namespace {

// A launcher is a small text file; a larger one is read as none.
constexpr off_t kMaxLauncherBytes = 1 << 20;

// Letter case is ignored. A file named just ".desktop" has no extension in std::filesystem's terms
// and does not count.
bool IsLauncherPath(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return extension == ".desktop";
}

// The "[Desktop Entry]" group's value of `key`, as the key file has it (no locale variants).
std::optional<std::string> EntryValue(std::string_view text, std::string_view key) {
    bool inEntry = false;
    size_t lines = 0;
    // A last line without a newline is still read: `end` is npos, the line takes the rest and the
    // emptied text ends the loop.
    while (!text.empty() && lines++ < 1000) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.substr(0, key.size()) != key) continue;
        std::string_view rest = line.substr(key.size());
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        // The prefix test above also lets longer names through; the equals sign rules them out.
        // For the key "Exec", "Exec = view %F" gives "view %F", while "Exec[de]=..." is passed
        // over.
        if (rest.empty() || rest.front() != '=') continue;
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        return std::string(rest);
    }
    return std::nullopt;
}

// GIO's `metadata::trusted` of the file, where a metadata store offers the namespace.
LauncherTrust TrustOf(const fs::path& file) {
    GFile* handle = g_file_new_for_path(file.c_str());
    // Three outcomes: no "metadata" namespace leaves kNotOffered; with one, the result starts at
    // kUntrusted and a value of "true" or "yes" in any case raises it.
    LauncherTrust trust = LauncherTrust::kNotOffered;
    if (GFileAttributeInfoList* spaces = g_file_query_writable_namespaces(handle, nullptr, nullptr)) {
        if (g_file_attribute_info_list_lookup(spaces, "metadata")) {
            trust = LauncherTrust::kUntrusted;
            if (GFileInfo* info = g_file_query_info(handle, "metadata::trusted", G_FILE_QUERY_INFO_NONE, nullptr, nullptr)) {
                if (char* text = g_file_info_get_attribute_as_string(info, "metadata::trusted")) {
                    if (g_ascii_strcasecmp(text, "true") == 0 || g_ascii_strcasecmp(text, "yes") == 0)
                        trust = LauncherTrust::kTrusted;
                    g_free(text);
                }
                g_object_unref(info);
            }
        }
        g_file_attribute_info_list_unref(spaces);
    }
    g_object_unref(handle);
    return trust;
}

}  // namespace

// "view %F" is true. "view %%F" is false, because the pair "%%" is skipped whole and the F then
// follows no sign.
bool ExecTakesManyFiles(const std::string& exec) {
    for (size_t i = 0; i + 1 < exec.size(); ++i) {
        if (exec[i] != '%') continue;
        if (exec[i + 1] == 'F' || exec[i + 1] == 'U') return true;
        ++i;  // the code's letter, or the second sign of "%%"
    }
    return false;
}

// Any failure before the text is read returns default facts with empty text.
LauncherFacts ReadLauncher(const std::wstring& path) {
    LauncherFacts facts;
    std::error_code ec;
    // Links are resolved first, so the folder judged below is the one that holds the real file.
    const fs::path file = fs::canonical(win::PathOfWide(path), ec);
    if (ec) return facts;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer. The kind and size are
    // then asked of the descriptor, so they belong to the file that was opened.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return facts;
    struct stat st;
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxLauncherBytes) {
        text.resize(size_t(st.st_size));
        size_t got = 0;
        // A read may deliver less than asked, so it repeats until the text is full, the file ends
        // or an error comes; the text is then cut to what arrived.
        for (ssize_t n; got < text.size() && (n = ::read(fd, text.data() + got, text.size() - got)) > 0;) got += size_t(n);
        text.resize(got);
    }
    ::close(fd);
    // This return also covers a failed fstat, so st is filled in wherever it is used below.
    if (text.empty()) return facts;
    facts.application = EntryValue(text, "Type") == std::optional<std::string>("Application");
    facts.executable = st.st_mode & S_IXUSR;
    facts.ownedByUser = st.st_uid == ::geteuid();
    struct stat folder;
    // The folder must belong to the user or root and be writable by its owner alone: mode 0755
    // passes, 0775 does not.
    facts.safeFolder = ::stat(file.parent_path().c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
                       (folder.st_uid == ::geteuid() || folder.st_uid == 0) && !(folder.st_mode & (S_IWGRP | S_IWOTH));
    facts.trust = TrustOf(file);
    facts.takesManyFiles = ExecTakesManyFiles(EntryValue(text, "Exec").value_or(std::string()));
    facts.text = std::move(text);
    return facts;
}

// kNotOffered passes, so without a metadata store the other four conditions decide.
bool IsRunnableLauncher(const LauncherFacts& facts) {
    return facts.application && facts.executable && facts.ownedByUser && facts.safeFolder &&
           facts.trust != LauncherTrust::kUntrusted;
}

bool IsProgramTarget(const std::wstring& path) {
    const fs::path file = win::PathOfWide(path);
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Launchers branch off before the ELF test, which their text could not pass.
    if (IsLauncherPath(file)) return IsRunnableLauncher(ReadLauncher(path));
    if (::access(file.c_str(), X_OK) != 0 || !(st.st_mode & S_IXUSR)) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    // The literal is split because "\x7fE" would read the E as a further hex digit. A script with
    // a "#!" line does not pass.
    const bool elf = ::read(fd, magic, 4) == 4 && std::string_view(magic, 4) == "\x7f" "ELF";
    ::close(fd);
    return elf;
}

bool IsLauncherTarget(const std::wstring& path) { return IsLauncherPath(win::PathOfWide(path)); }

// Three paths on a launcher that takes one file give kOneFileOnly; a program that is no launcher
// takes any number.
ProgramDrop PlanProgramDrop(bool program, bool launcher, bool takesManyFiles, size_t pathCount) {
    if (!program || pathCount == 0) return ProgramDrop::kNotAProgram;
    if (launcher && !takesManyFiles && pathCount > 1) return ProgramDrop::kOneFileOnly;
    return ProgramDrop::kAskAndStartOnce;
}

DropMenuChoice BuildDropMenu(uint32_t allowed, uint32_t defaultEffect, bool programTarget) {
    DropMenuChoice menu;
    // The menu's order: move, copy or open with the program, link, cancel (2126 is never shown).
    if (allowed & kDropEffectMove) menu.commands.push_back(kDropCmdMove);
    if ((allowed & kDropEffectCopy) && !programTarget) menu.commands.push_back(kDropCmdCopy);
    if (programTarget) menu.commands.push_back(kDropCmdOpenWithProgram);
    if (allowed & kDropEffectLink) menu.commands.push_back(kDropCmdLink);
    menu.commands.push_back(kDropCmdCancel);
    // The default comes from defaultEffect alone, so it is among the listed commands as long as
    // that effect is one of the allowed bits.
    switch (defaultEffect) {
        case kDropEffectCopy: menu.defaultCommand = programTarget ? kDropCmdOpenWithProgram : kDropCmdCopy; break;
        case kDropEffectMove: menu.defaultCommand = kDropCmdMove; break;
        case kDropEffectLink: menu.defaultCommand = kDropCmdLink; break;
        default: menu.defaultCommand = kDropCmdCancel; break;
    }
    return menu;
}

// Opening with a program maps to copy, the effect ComputeTargetEffects grants a program target.
uint32_t EffectOfDropCommand(int command) {
    switch (command) {
        case kDropCmdOpenWithProgram:
        case kDropCmdCopy: return kDropEffectCopy;
        case kDropCmdMove: return kDropEffectMove;
        case kDropCmdLink: return kDropEffectLink;
        default: return kDropEffectNone;
    }
}

bool IsInAutoScrollEdge(int x, int y, int width, int height) {
    return x < kAutoScrollEdge || y < kAutoScrollEdge || x >= width - kAutoScrollEdge || y >= height - kAutoScrollEdge;
}

AutoScrollStep ComputeAutoScroll(int x, int y, int width, int height) {
    // Signed depth into the edge zone: negative near the start, positive near the end, 0 between.
    // The far end is tested first and wins where the two zones overlap.
    const auto distance = [](int v, int extent) {
        if (v > extent - kAutoScrollZone) return v - (extent - kAutoScrollZone);
        if (v < kAutoScrollZone) return v - kAutoScrollZone;
        return 0;
    };
    AutoScrollStep step;
    step.dx = distance(x, width);
    step.dy = distance(y, height);
    if (step.dx == 0 && step.dy == 0) return step;
    // The horizontal depth sets the speed if there is one. A speed of 10 gives 3 * 40 = 120, while
    // 60 would give -30 and is raised to the minimum.
    const int speed = std::abs(step.dx != 0 ? step.dx : step.dy);
    // Far outside the window the formula would give no period: the fastest step stands.
    step.period = std::max(3 * (50 - speed), kAutoScrollMinPeriod);
    return step;
}

uint32_t MakeCustomSortToken() {
    static std::atomic<uint32_t> counter{0};
    // Serials run from 1 to 255 and then start again at 1. Process 1234 with serial 1 gives 1234 *
    // 256 + 1 = 315905.
    const uint32_t serial = (counter.fetch_add(1) % 0xFF) + 1;  // never 0, which means "no token"
    return (uint32_t(::getpid()) << 8) | serial;
}

bool IsOwnCustomSortToken(uint32_t token) {
    // The shift in MakeCustomSortToken keeps just the low 24 bits of the process id, so the id is
    // masked alike before comparing.
    return token != 0 && (token >> 8) == (uint32_t(::getpid()) & 0xFFFFFF);
}
