// One undoable replacement of a text box's selection. The toolkit's single-line boxes keep no
// undo on GTK, so a text inserted by a command would be lost to Ctrl+Z; the box remembers the
// last such edit and Ctrl+Z takes it back while the text is still what the edit left.
#pragma once

#include <string>

#include <wx/clntdata.h>

class wxKeyEvent;
class wxTextCtrl;

class CTextEditUndo : public wxClientData {
public:
    // Attaches to `box`, which owns the object from then on.
    explicit CTextEditUndo(wxTextCtrl* box);

    // Replaces characters `from` to `to` of the box (a selection, or the caret when equal) with
    // `text` as one edit, and leaves the caret after it.
    static void Replace(wxTextCtrl* box, long from, long to, const std::wstring& text);
    // Takes the last edit back; false when there is none or the text changed since.
    static bool Undo(wxTextCtrl* box);

private:
    void OnKeyDown(wxKeyEvent& event);

    wxTextCtrl* m_box;
    std::wstring m_before, m_after;
    long m_from = 0, m_to = 0;
    bool m_have = false;
};
