#include "Browser/DropRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "Browser/DropFormats.h"
#include "Shell/FileOperations.h"

namespace fs = std::filesystem;

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// The rule that decides one dragged path against one folder; nullopt when none fits.
std::optional<uint32_t> PathRule(const DropTargetFacts& target, const std::wstring& folder, const std::wstring& path) {
    for (const std::wstring& root : target.fixedRoots)
        if (!root.empty() && SamePath(path, root)) return kDropEffectNone;
    if (SamePath(path, folder)) return kDropEffectNone;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && shell::SameFile(parent, folder)) return kDropEffectNone;
    if (shell::IsSameOrInside(folder, path)) return kDropEffectLink;
    return std::nullopt;
}

}  // namespace

DragDataKind ComputeDragDataKind(int64_t categoryID, int32_t rating, bool hasOnlineItems) {
    if (rating >= 0 && rating <= 5) return kDragRating;
    if (categoryID > 0) return kDragCategory;
    if (hasOnlineItems) return kDragOnlineItems;
    return kDragFiles;
}

uint32_t ComputeTargetEffects(const DropTargetFacts& target, DragDataKind kind,
                              const std::vector<std::wstring>& dragged, uint32_t requested,
                              bool hasOnlineDropContext) {
    if (kind == kDragCategory || kind == kDragRating)
        return target.allowsChanges ? (requested & kDropEffectMove) : kDropEffectNone;
    if (kind == kDragOnlineItems)
        return target.isFolder && hasOnlineDropContext ? (requested & kDropEffectCopy) : kDropEffectNone;
    if (dragged.empty()) return kDropEffectNone;
    if (!target.isFolder) return target.isProgram ? (requested & kDropEffectCopy) : kDropEffectNone;
    for (const std::wstring& folder : target.folders)
        for (const std::wstring& path : dragged)
            if (const auto effect = PathRule(target, folder, path)) return *effect & requested;
    return requested;
}

bool AllOnSameVolume(const std::vector<std::wstring>& dragged, const std::wstring& targetPath) {
    struct stat target;
    if (dragged.empty() || ::stat(fs::path(targetPath).c_str(), &target) != 0) return false;
    return std::all_of(dragged.begin(), dragged.end(), [&](const std::wstring& path) {
        struct stat st;
        return ::lstat(fs::path(path).c_str(), &st) == 0 && st.st_dev == target.st_dev;
    });
}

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

bool IsProgramTarget(const std::wstring& path) {
    const fs::path file(path);
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".desktop") {
        std::ifstream in(file);
        std::string line;
        bool inEntry = false;
        for (int lines = 0; lines < 1000 && std::getline(in, line); ++lines) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
            else if (inEntry && line == "Type=Application") return true;
        }
        return false;
    }
    if (::access(file.c_str(), X_OK) != 0 || !(st.st_mode & S_IXUSR)) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    const bool elf = ::read(fd, magic, 4) == 4 && std::string_view(magic, 4) == "\x7f" "ELF";
    ::close(fd);
    return elf;
}

DropMenuChoice BuildDropMenu(uint32_t allowed, uint32_t defaultEffect, bool programTarget) {
    DropMenuChoice menu;
    // The menu's order: move, copy or open with the program, link, cancel (2126 is never shown).
    if (allowed & kDropEffectMove) menu.commands.push_back(kDropCmdMove);
    if ((allowed & kDropEffectCopy) && !programTarget) menu.commands.push_back(kDropCmdCopy);
    if (programTarget) menu.commands.push_back(kDropCmdOpenWithProgram);
    if (allowed & kDropEffectLink) menu.commands.push_back(kDropCmdLink);
    menu.commands.push_back(kDropCmdCancel);
    switch (defaultEffect) {
        case kDropEffectCopy: menu.defaultCommand = programTarget ? kDropCmdOpenWithProgram : kDropCmdCopy; break;
        case kDropEffectMove: menu.defaultCommand = kDropCmdMove; break;
        case kDropEffectLink: menu.defaultCommand = kDropCmdLink; break;
        default: menu.defaultCommand = kDropCmdCancel; break;
    }
    return menu;
}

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
    const auto distance = [](int v, int extent) {
        if (v > extent - kAutoScrollZone) return v - (extent - kAutoScrollZone);
        if (v < kAutoScrollZone) return v - kAutoScrollZone;
        return 0;
    };
    AutoScrollStep step;
    step.dx = distance(x, width);
    step.dy = distance(y, height);
    if (step.dx == 0 && step.dy == 0) return step;
    const int speed = std::abs(step.dx != 0 ? step.dx : step.dy);
    // Far outside the window the formula would give no period: the fastest step stands.
    step.period = std::max(3 * (50 - speed), kAutoScrollMinPeriod);
    return step;
}

uint32_t MakeCustomSortToken() {
    static std::atomic<uint32_t> counter{0};
    const uint32_t serial = (counter.fetch_add(1) % 0xFF) + 1;  // never 0, which means "no token"
    return (uint32_t(::getpid()) << 8) | serial;
}

bool IsOwnCustomSortToken(uint32_t token) {
    return token != 0 && (token >> 8) == (uint32_t(::getpid()) & 0xFFFFFF);
}
