// The masked edits' rules, apart from any window: `CAMSEdit` joins an edit host (the window, or a
// test's own host) to the cut, paste, clear and set-text rules, and its behaviours decide what each
// typed character, key and pasted text does. Every text change goes through the host.
#pragma once

#include "Win/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Keys as the behaviours see them (the virtual-key numbers they are stored as).
enum EditKey : UINT {
    EditKeyBack = 0x08,
    EditKeyEnd = 0x23,
    EditKeyHome = 0x24,
    EditKeyLeft = 0x25,
    EditKeyUp = 0x26,
    EditKeyRight = 0x27,
    EditKeyDown = 0x28,
    EditKeyDelete = 0x2E,
};

// What the rules need of the edit window they serve. Positions count characters.
class IEditHost {
public:
    virtual ~IEditHost() = default;
    virtual std::wstring Text() const = 0;
    virtual void GetSel(int* start, int* end) const = 0;
    // Positions past the text select up to its end.
    virtual void SetSel(int start, int end) = 0;
    // Replaces the selection and puts the caret after the new text. The undo flag is a wish: an
    // edit without an undo history ignores it.
    virtual void ReplaceSel(const std::wstring& text, bool undoable) = 0;
    // The whole text, unfiltered.
    virtual void SetText(const std::wstring& text) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Beep() = 0;
    virtual void ShowWarning(const std::wstring& text) = 0;
    virtual void TakeFocusBack() = 0;
    virtual void CopyToClipboard(const std::wstring& text) = 0;
    virtual std::wstring ClipboardText() = 0;
    // The edit's own handling of a character or key that the rules let through.
    virtual void DefaultChar(wchar_t ch) = 0;
    virtual void DefaultKeyDown(UINT key) = 0;
};

// A plain single-line edit's own handling of a character and of the caret and Delete keys, for
// hosts that apply it themselves so that the rules can look at the result at once.
void PlainEditChar(IEditHost& host, wchar_t ch);
void PlainEditKeyDown(IEditHost& host, UINT key);

class CAMSEdit {
public:
    class Behavior;
    class AlphanumericBehavior;
    class MaskedBehavior;
    class NumericBehavior;
    class DateBehavior;
    class TimeBehavior;
    class DateTimeBehavior;

    explicit CAMSEdit(IEditHost* host = nullptr) : m_host(host) {}
    virtual ~CAMSEdit() = default;
    CAMSEdit(const CAMSEdit&) = delete;
    CAMSEdit& operator=(const CAMSEdit&) = delete;

    // The window joins once it exists; before that the rules change nothing.
    void Attach(IEditHost* host) { m_host = host; }
    IEditHost* Host() const { return m_host; }

    // Re-filters the current text.
    virtual void Refresh();
    // The text the rules allow for the current text.
    virtual std::wstring FilterText() { return m_host ? m_host->Text() : std::wstring(); }
    virtual bool CanEnterChar(wchar_t) { return true; }

    // Messages in the order the window routes them: the concrete edits send them to the behaviour.
    virtual void OnChar(wchar_t ch) { if (m_host) m_host->DefaultChar(ch); }
    virtual void OnKeyDown(UINT key) { if (m_host) m_host->DefaultKeyDown(key); }
    virtual void OnKillFocus() {}
    virtual void OnPaste() { Paste(); }

    // Text set by code is corrected to what the rules allow.
    void SetText(const std::wstring& text);
    // Pastes the clipboard text; when the rules reject part of it, the earlier selection is restored.
    void Paste();
    // Copies and deletes a non-empty selection without asking the rules.
    void Cut();
    // Deletes a non-empty selection as the Delete key would.
    void Clear();

private:
    IEditHost* m_host;
};

// The rules of one kind of edit. Flag bits 0x0001 to 0x00FF mean the same in every behaviour.
class CAMSEdit::Behavior {
public:
    enum : UINT {
        LeaveBeepIfInvalid = 0x0001,
        LeaveBeepIfEmpty = 0x0002,
        LeaveFixIfInvalid = 0x0004,
        LeaveFixIfEmpty = 0x0008,
        LeaveRefocusIfInvalid = 0x0010,
        LeaveRefocusIfEmpty = 0x0020,
        LeaveWarnIfInvalid = 0x0040,
        LeaveWarnIfEmpty = 0x0080,
    };

    explicit Behavior(CAMSEdit* edit) : m_edit(edit) {}
    virtual ~Behavior() = default;

    // Returns nonzero (and refreshes) only when the flag word changes.
    UINT ChangeFlags(UINT add, UINT remove);
    UINT GetFlags() const { return m_flags; }

    virtual std::wstring FilterText() = 0;
    virtual void HandleChar(wchar_t ch) = 0;
    virtual void HandleKeyDown(UINT key) { if (Host()) Host()->DefaultKeyDown(key); }
    virtual void HandleKillFocus() {}
    virtual void HandlePaste() { m_edit->Paste(); }
    virtual void Refresh() { m_edit->Refresh(); }
    virtual bool CanEnterChar(wchar_t ch) { return m_edit->CanEnterChar(ch); }

    // Behaviours that check a whole value (numbers, dates, times) answer these.
    virtual BOOL CheckValue() { return TRUE; }
    virtual void ShowRangeWarning() {}
    // TRUE when the edit is disabled or its value checks; otherwise, when asked, the range
    // warning and the focus back.
    BOOL Validate(BOOL showWarning = TRUE);

protected:
    // For behaviours that share one base with another (the date and time parts of a date-and-time
    // edit): they set the edit themselves.
    Behavior() = default;
    // Called by ChangeFlags between the change and the refresh.
    virtual void FlagsChanged() {}
    // What the leave rules' fix does to an empty or an invalid value.
    virtual void FixOnLeave(bool empty) {}
    // The leave rules: beep, fix, warn and take the focus back, as the flag bits for an empty or
    // an invalid text say.
    void ApplyLeaveRules(bool empty);
    // The leave rules of edits that check a whole value: a text that checks is left alone.
    void LeaveCheckedValue();
    // The fix of a date or time edit: one blank for an empty text, else the text filtered.
    void BlankOrRefresh(bool empty);
    // Backspace and other control characters in a text of fixed positions: inside the text
    // backspace only moves left, so that no field shifts.
    void HandleFixedControlChar(wchar_t ch, int start, int length);
    // Delete removes only a tail of a text of fixed positions, Up and Down `step` (when given);
    // other keys do their default.
    void HandleFixedKeyDown(UINT key, const std::function<void()>& step = {});

    IEditHost* Host() const { return m_edit->Host(); }
    std::wstring Text() const { return Host() ? Host()->Text() : std::wstring(); }
    // Writes over the characters at a position (inserting past the end), as typing in overwrite
    // mode does; the caret ends after them.
    void Overwrite(int position, const std::wstring& with);
    // Replaces characters in place and gives the selection back afterwards.
    void ReplaceField(int position, int length, const std::wstring& with);

    CAMSEdit* m_edit = nullptr;
    UINT m_flags = 0;
};

// The number at the start of a text as the C library's atoi reads it: leading blanks, a sign and
// digits; 0 when there are none.
int LeadingInt(std::wstring_view text);

// Keeps a selection while a behaviour rewrites part of the text, and puts it back at the end.
class SelectionKeeper {
public:
    explicit SelectionKeeper(IEditHost* host);
    ~SelectionKeeper();
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;

    void Set(int start, int end) { m_start = start; m_end = end; }
    void Shift(int by) { Shift(by, by); }
    void Shift(int startBy, int endBy) { m_start += startBy; m_end += endBy; }
    int Start() const { return m_start; }
    int End() const { return m_end; }
    void Update();
    void Detach() { m_host = nullptr; }

private:
    IEditHost* m_host;
    int m_start = 0;
    int m_end = 0;
};

// A concrete edit: the edit's messages go to its behaviour.
template <class TBehavior>
class CAMSBehaviorEdit : public CAMSEdit, public TBehavior {
public:
    template <class... Args>
    explicit CAMSBehaviorEdit(Args&&... args) : TBehavior(this, std::forward<Args>(args)...) {}

    std::wstring FilterText() override { return TBehavior::FilterText(); }
    void Refresh() override { CAMSEdit::Refresh(); }
    bool CanEnterChar(wchar_t ch) override { return CAMSEdit::CanEnterChar(ch); }
    void OnChar(wchar_t ch) override { TBehavior::HandleChar(ch); }
    void OnKeyDown(UINT key) override { TBehavior::HandleKeyDown(key); }
    void OnKillFocus() override { TBehavior::HandleKillFocus(); }
    void OnPaste() override { TBehavior::HandlePaste(); }
};
