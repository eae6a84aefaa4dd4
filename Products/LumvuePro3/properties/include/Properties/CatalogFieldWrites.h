// The catalog page's edits without its windows: when a text field asks before overwriting
// differing values and whether leaving it writes, and the writers of caption, author, notes and
// the catalog date to a selection.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "Data/DirRefTable.h"
#include "Win/WinTypes.h"

class CDataManager;

// The page's text fields by control id.
inline constexpr int kCaptionEditId = 3315, kAuthorEditId = 3318, kNotesEditId = 3320;
// The catalog field a text control edits; -1 for any other id.
int32_t TextFieldOfControl(int control);

// One text field of the page, from the worker's result to the write on leaving it.
class TextFieldState {
public:
    enum class Leave { Nothing, Write, RestoreMultiple };

    // A new result: what the field shows and whether the items differ. Forgets any edit.
    void Load(const std::wstring& shown, bool multi);
    // Entering the field: true when the user must confirm overwriting differing values first.
    bool AsksOnEntry() const { return m_multi && !m_confirmed; }
    // Yes to the question: the field empties and its text is written only if it then changes.
    void Confirm();
    void Changed() { m_edited = true; }
    // Leaving the field with `text` in it. A write makes `text` the shown, single value.
    Leave OnLeave(const std::wstring& text);

    bool IsMulti() const { return m_multi; }
    bool IsEdited() const { return m_edited; }
    const std::wstring& Shown() const { return m_shown; }

private:
    std::wstring m_shown;
    bool m_multi = false;
    bool m_confirmed = false;
    bool m_edited = false;
};

// A text written to every item of a selection; `quit` (may be null) stops it after the current item.
struct TextFieldWriteJob {
    CDirRefTable items;
    int control = 0;
    std::wstring text;
    const std::atomic<bool>* quit = nullptr;
    CDataManager* manager = nullptr;  // the field's definition; null: each item's own
};
struct FieldWriteResult {
    int32_t written = 0;
    int32_t failed = 0;
};
// Long texts to many items are written under a progress dialog.
inline constexpr int64_t kWriteProgressThreshold = 10000;
inline bool WritesUnderProgress(size_t length, int32_t items) {
    return int64_t(length) * items > kWriteProgressThreshold;
}
// Writes the job's text item by item; `step` (may be empty) runs after each item. Calls only the
// item writers, so it may run off the user-interface thread.
FieldWriteResult WriteTextFieldJob(const TextFieldWriteJob& job, const std::function<void()>& step = {});
// Writes a rating (0-5) to every item, or the tag (0 or 1) to every item that can hold catalog
// data: a volume's root keeps no tag.
inline constexpr int32_t kCatalogRatingField = 21, kCatalogTagField = 24;
FieldWriteResult WriteCatalogNumber(const CDirRefTable& items, int32_t field, int32_t value, CDataManager* manager);
// Writes the catalog date (a FILETIME value, 0 clears it) to every item.
FieldWriteResult WriteCatalogDate(const CDirRefTable& items, uint64_t fileTime, CDataManager* manager);
// A date pasted into a catalog date control comes from any program: every field must be in
// range (month 1-12, a day of that month, hour, minute, second and millisecond).
bool IsWholeDateTime(const SYSTEMTIME& time);
