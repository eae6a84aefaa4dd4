/*
 * Keeps the mark of a strip entry in its flags, with callbacks deciding what happens to a modified
 * entry before the mark goes. It also holds the shared set of working copies, where only a
 * registered path can be deleted, and places the four selection buttons. Paths are normalised both
 * when registered and when looked up, so different spellings of one path meet in the same key.
 */
#include "CompareStrip/ItemMarks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Win/WidePath.h"

// 0 is unmarked, 1 marked, 2 marked and modified; ThumbListLayout::StateIcons picks its icon by
// these values.
int EntryMarkState(const AddFileEntry& entry) {
    if (!IsEntryMarked(entry)) return 0;
    return IsEntryModified(entry) ? 2 : 1;
}

RECT StripMarkBox(RECT icon, int border) {
    const LONG right = icon.right - border, bottom = icon.bottom - border;
    return RECT{right - kStripMarkBoxSize, bottom - kStripMarkBoxSize, right, bottom};
}

// Returns 1 when the entry ends up as asked and 0 when the mark was kept.
int SetEntryMark(AddFileEntry& entry, bool set, const MarkActions& actions) {
    if (set) {
        entry.flags |= kEntryMarked;
        return 1;
    }
    if (IsEntryModified(entry)) {
        // Without an ask callback the answer counts as cancel, so changes are not dropped unasked.
        switch (actions.ask ? actions.ask() : kMarkAnswerCancel) {
            case kMarkAnswerYes:
                // A missing or failing save keeps the mark.
                if (!actions.save || !actions.save()) return 0;
                break;
            case kMarkAnswerNo:
                if (actions.discard) actions.discard();
                break;
            default: return 0;
        }
    }
    entry.flags &= uint16_t(~kEntryMarked);
    return 1;
}

namespace {

// The path as the set keeps it: absolute and without "." or ".." steps, so that a path cannot
// leave the folder by its spelling.
std::filesystem::path Normal(const std::wstring& path) {
    std::error_code error;
    std::filesystem::path p = std::filesystem::absolute(win::PathOfWide(path), error);
    return (error ? win::PathOfWide(path) : p).lexically_normal();
}

}  // namespace

WorkingCopySet& WorkingCopySet::Get() {
    static WorkingCopySet set;
    return set;
}

std::wstring WorkingCopySet::Folder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
    folder /= "lumvue-working-copies";
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, error);
    return win::WideOfPath(folder.lexically_normal());
}

bool WorkingCopySet::Register(const std::wstring& path) {
    const std::filesystem::path file = Normal(path);
    const std::filesystem::path folder = win::PathOfWide(Folder());
    // Only files directly in the folder are taken: "sub/a.jpg" below it has another parent, and
    // the folder with a trailing slash has no file name.
    if (file.parent_path() != folder || file.filename().empty()) return false;
    std::lock_guard lock(m_lock);
    m_paths.insert(win::WideOfPath(file));
    return true;
}

bool WorkingCopySet::Owns(const std::wstring& path) const {
    if (path.empty()) return false;
    const std::wstring key = win::WideOfPath(Normal(path));
    std::lock_guard lock(m_lock);
    return m_paths.count(key) != 0;
}

bool WorkingCopySet::Delete(const std::wstring& path) {
    // Owns takes the lock itself, so it runs before this function locks.
    if (!Owns(path)) return false;
    std::error_code error;
    const std::filesystem::path file = Normal(path);
    std::filesystem::remove(file, error);
    // After a failed removal the path stays registered and can be tried again; a file already gone
    // is no error and is dropped from the set.
    if (error) return false;
    std::lock_guard lock(m_lock);
    m_paths.erase(win::WideOfPath(file));
    return true;
}

SelectionBarLayout LayOutSelectionBar(int width, int height, int textWidth1, int textWidth2) {
    const int top = (height - kSelectionButtonHeight) / 2, bottom = top + kSelectionButtonHeight;
    const int w1 = std::max(textWidth1, 16), w2 = std::max(textWidth2, 16);
    SelectionBarLayout layout;
    layout.buttons[0] = RECT{0, top, w1, bottom};
    // Text widths of 40 and 10 give buttons from 0 to 40 and from 42 to 58.
    layout.buttons[1] = RECT{w1 + 2, top, w1 + 2 + w2, bottom};
    // The last two keep their distance from the right edge: at a width of 500 they start at 323
    // and 405.
    layout.buttons[2] = RECT{width - 177, top, width - 177 + kSelectionFixedButtonWidth, bottom};
    layout.buttons[3] = RECT{width - 95, top, width - 95 + kSelectionFixedButtonWidth, bottom};
    return layout;
}
