// The marks and working copies of the strip's items without windows: when an item counts as
// modified, the mark state its thumbnail shows, where its mark box lies, the rule of setting and
// clearing a mark (clearing a modified item asks whether to save it first), the working copies
// the program made itself (the only files the strip ever deletes), and the selection bar's layout.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "CompareStrip/AddFileRules.h"
#include "Win/WinTypes.h"

// Modified: the item shows another file than the one it was added as (compared exactly).
inline bool IsEntryModified(const AddFileEntry& entry) { return entry.workingPath != entry.basePath; }
inline bool IsEntryMarked(const AddFileEntry& entry) { return (entry.flags & kEntryMarked) != 0; }
// What the thumbnail shows: 0 unmarked, 1 marked, 2 marked and modified.
int EntryMarkState(const AddFileEntry& entry);

// The 16 x 16 mark box whose bottom right is the icon rectangle's, moved in by the border.
inline constexpr int kStripMarkBoxSize = 16;
RECT StripMarkBox(RECT icon, int border);

// The question's answers, as the message box gives them.
inline constexpr int kMarkAnswerCancel = 2, kMarkAnswerYes = 6, kMarkAnswerNo = 7;
// What clearing the mark of a modified item does: the question (one of the answers above), the
// save over the base file (false when it failed) and the discard of the working copy.
struct MarkActions {
    std::function<int()> ask;
    std::function<bool()> save;
    std::function<void()> discard;
};
// Sets or clears the entry's mark. Clearing a modified entry asks first: Yes saves (a failed save
// keeps the mark), No discards, Cancel changes nothing. 1 when the mark is as asked, else 0.
int SetEntryMark(AddFileEntry& entry, bool set, const MarkActions& actions);

// The working copies the program made itself, in its working-copy folder. Only these are ever
// deleted by the strip: a working path that names any other file (a user's file the item was
// reloaded onto) stays on disk, and so does every base file. Shared by every strip of the process.
class WorkingCopySet {
public:
    static WorkingCopySet& Get();
    // The folder the program's working copies live in (made on first use).
    std::wstring Folder();
    // Takes a copy made by the program; false (nothing taken) outside the folder.
    bool Register(const std::wstring& path);
    bool Owns(const std::wstring& path) const;
    // Deletes the file when it is one of the program's copies and forgets it; false otherwise or
    // when it cannot be deleted (it then stays on disk).
    bool Delete(const std::wstring& path);

private:
    mutable std::mutex m_lock;
    std::set<std::wstring> m_paths;
};

// The selection bar: mark all and unmark all at the left by their text widths (at least 16),
// OK and Cancel 80 wide at w - 177 and w - 95, every button 22 high and centred. A narrow bar
// overlaps them rather than hiding any.
inline constexpr int kSelectionButtonHeight = 22, kSelectionFixedButtonWidth = 80, kSelectionBarHeight = 24;
struct SelectionBarLayout {
    RECT buttons[4]{};
};
SelectionBarLayout LayOutSelectionBar(int width, int height, int textWidth1, int textWidth2);
