// The in-place editor that renames an item or edits its caption over the item's label (file
// lists, the online browser's list, the calendar's event list). A one-line editor grows to the
// right as the user types, a multi-line one by a line per wrap, neither past its parent. When
// the edit ends (Enter, Escape, focus loss, its window closing) the parent hears it once:
// kLabelEditEndedMessage with the item and 1 when the text is to be discarded. The parent then
// reads GetText() and removes the editor with Destroy(), never delete.
//
// An owner opens it in this order: SetMultiLine when wanted, Create over the item,
// SetTextAndSelect with the current text, SetItem, then SetUnchanged(true), because setting the
// text counts as a change.
#pragma once

#include <cstddef>

#include <wx/textctrl.h>

class wxTopLevelWindow;

class CLabelEdit : public wxTextCtrl {
public:
    CLabelEdit() = default;
    ~CLabelEdit() override;

    // Before Create.
    void SetMultiLine(bool multiLine) { m_multiLine = multiLine; }
    // The most bytes of UTF-8 the text may take, 0 for no such limit; a parent that edits a file
    // name passes the name limit of the file system (NAME_MAX). Captions keep only the character limit.
    void SetByteLimit(size_t maxBytes) { m_maxBytes = maxBytes; }

    // The editor over `rect` of the parent's client area.
    bool Create(wxWindow* parent, wxWindowID id, const wxRect& rect);

    // Sets the text with all of it selected and fits the editor to it.
    void SetTextAndSelect(const wxString& text);
    void SetItem(int item) { m_item = item; }
    int GetItem() const { return m_item; }
    void SetUnchanged(bool unchanged) { m_unchanged = unchanged; }
    bool IsUnchanged() const { return m_unchanged; }
    // The text as it stood when the edit ended.
    const wxString& GetText() const { return m_text; }
    bool HasEnded() const { return m_ended; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetLineCount() const { return m_lines; }

    // Ends the edit now (what Enter, Escape and focus loss do); nothing the second time.
    void EndEdit();

private:
    void OnCharHook(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnWindowClose(wxCloseEvent& event);
    // The parent gets the focus, which ends the edit.
    void LeaveToParent();
    void DeleteAt(bool before);
    void UndoTyping();
    void FitToText();
    int DisplayLineCount() const;

    int m_item = -1;
    wxString m_text;
    int m_lineHeight = 0;
    int m_lines = 1;
    bool m_unchanged = true;
    bool m_multiLine = false;
    size_t m_maxBytes = 0;
    int m_padding = 0;     // the entry's own frame and padding around its text, in pixels
    wxString m_accepted;   // the text before the change being checked
    wxString m_undo;       // what Ctrl+Z brings back (the entry itself keeps no undo)
    bool m_ended = false;
    bool m_reverting = false;
    wxTopLevelWindow* m_topLevel = nullptr;
};
