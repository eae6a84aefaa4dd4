/*
 * Gives a text box one step of undo for a replacement made by the program. The undo object is
 * attached to the box as its client object; Replace records the text before and after, and Ctrl+Z
 * restores the earlier one.
 */
#include "SlideShowRunUI/TextEditUndo.h"

#include <wx/textctrl.h>

namespace {

CTextEditUndo* UndoOf(wxTextCtrl* box) { return box ? dynamic_cast<CTextEditUndo*>(box->GetClientObject()) : nullptr; }

}  // namespace

CTextEditUndo::CTextEditUndo(wxTextCtrl* box) : m_box(box) {
    box->SetClientObject(this);
    box->Bind(wxEVT_KEY_DOWN, &CTextEditUndo::OnKeyDown, this);
}

void CTextEditUndo::Replace(wxTextCtrl* box, long from, long to, const std::wstring& text) {
    CTextEditUndo* undo = UndoOf(box);
    const std::wstring before = box->GetValue().ToStdWstring();
    box->Replace(from, to, text);
    box->SetInsertionPoint(from + long(text.size()));
    // A box without an undo object still gets the new text.
    if (!undo) return;
    undo->m_before = before;
    undo->m_after = box->GetValue().ToStdWstring();
    undo->m_from = from;
    undo->m_to = to;
    undo->m_have = true;
}

bool CTextEditUndo::Undo(wxTextCtrl* box) {
    CTextEditUndo* undo = UndoOf(box);
    if (!undo || !undo->m_have) return false;
    // Cleared first, so each recorded edit gets one attempt.
    undo->m_have = false;
    // Typing since the edit owns the text now: nothing to take back.
    if (box->GetValue().ToStdWstring() != undo->m_after) return false;
    box->SetValue(undo->m_before);
    box->SetSelection(undo->m_from, undo->m_to);
    return true;
}

void CTextEditUndo::OnKeyDown(wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'Z' && Undo(m_box)) return;
    // Other keys, and Ctrl+Z with nothing to restore, go on to the box.
    event.Skip();
}
