#include "BrowserNavigationUI/LabelEdit.h"

#include <gtk/gtk.h>

#include <algorithm>

#include <wx/settings.h>
#include <wx/toplevel.h>

#include "BrowserNavigation/LabelEditFit.h"
#include "BrowserNavigationUI/NavigationMessages.h"
#include "ControlsUI/ControlEvents.h"

namespace {

RECT ToRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

CLabelEdit::~CLabelEdit() {
    if (m_topLevel) m_topLevel->Unbind(wxEVT_CLOSE_WINDOW, &CLabelEdit::OnWindowClose, this);
}

bool CLabelEdit::Create(wxWindow* parent, wxWindowID id, const wxRect& rect) {
    long style = wxBORDER_SIMPLE;
    if (m_multiLine) style |= wxTE_MULTILINE | wxTE_WORDWRAP | wxTE_NO_VSCROLL;
    if (!wxTextCtrl::Create(parent, id, wxString(), rect.GetPosition(), rect.GetSize(), style)) return false;
    SetMargins(0, 0);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_lineHeight = GetCharHeight();
    m_lines = 1;
    m_padding = GetSizeFromTextSize(0).x;
    Bind(wxEVT_CHAR_HOOK, &CLabelEdit::OnCharHook, this);
    Bind(wxEVT_TEXT, &CLabelEdit::OnText, this);
    Bind(wxEVT_KILL_FOCUS, &CLabelEdit::OnKillFocus, this);
    // A window closing under the editor ends the edit as losing the focus would.
    m_topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent));
    if (m_topLevel) m_topLevel->Bind(wxEVT_CLOSE_WINDOW, &CLabelEdit::OnWindowClose, this);
    return true;
}

void CLabelEdit::SetTextAndSelect(const wxString& text) {
    m_accepted = text;
    m_undo = text;
    SetValue(text);  // a change like any other: the owner marks the text unchanged afterwards
    SelectAll();
    ShowPosition(GetLastPosition());
    FitToText();
}

void CLabelEdit::EndEdit() {
    if (m_ended) return;
    m_ended = true;
    m_text = GetValue();
    CControlEvent event(kLabelEditEndedMessage, this);
    event.WithInts(m_item, m_unchanged ? 1 : 0);
    NotifyOwner(event);
}

void CLabelEdit::LeaveToParent() {
    if (wxWindow* parent = GetParent()) parent->SetFocus();
    // The focus may not move (no window manager, a parent that takes none): the edit ends anyway.
    EndEdit();
}

void CLabelEdit::OnCharHook(wxKeyEvent& event) {
    // Handled here, before the frame's accelerators can take them.
    const int modifiers = event.GetModifiers();
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        LeaveToParent();
        return;
    case WXK_ESCAPE:
        m_unchanged = true;
        LeaveToParent();
        return;
    case WXK_BACK:
        if (modifiers == wxMOD_NONE) return DeleteAt(true);
        break;
    case WXK_DELETE:
        if (modifiers == wxMOD_NONE) return DeleteAt(false);
        break;
    default:
        if (modifiers == wxMOD_CONTROL) {
            switch (event.GetKeyCode()) {
            case 'C': Copy(); return;
            case 'V': Paste(); return;
            case 'X': Cut(); return;
            case 'Z': UndoTyping(); return;
            default: break;
            }
        }
        break;
    }
    event.Skip();
}

void CLabelEdit::DeleteAt(bool before) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    if (from == to) {
        const long caret = GetInsertionPoint();
        if (before) {
            if (caret <= 0) return;
            from = caret - 1, to = caret;
        } else {
            if (caret >= GetLastPosition()) return;
            from = caret, to = caret + 1;
        }
    }
    Remove(from, to);
}

void CLabelEdit::UndoTyping() {
    // One step, as the platform's edit boxes have it: back to the text before typing, and a
    // second Ctrl+Z brings the typed text back. Nothing typed, nothing to undo.
    const wxString current = GetValue();
    if (current == m_undo) return;
    const wxString previous = m_undo;
    m_undo = current;
    SetValue(previous);
    SetInsertionPointEnd();
}

void CLabelEdit::OnText(wxCommandEvent& event) {
    if (m_reverting) return;
    const wxString value = GetValue();
    if (!LabelEditAllowed(m_accepted.ToStdWstring(), value.ToStdWstring(), kLabelEditMaxChars, m_maxBytes)) {
        // Refused as the platform's limit refuses: the text stays as it was, the caret where the
        // change began.
        const long caret = GetInsertionPoint() - (long(value.length()) - long(m_accepted.length()));
        m_reverting = true;
        ChangeValue(m_accepted);
        SetInsertionPoint(std::clamp(caret, 0L, GetLastPosition()));
        m_reverting = false;
        wxBell();
        return;
    }
    m_accepted = value;
    m_unchanged = false;
    FitToText();
    event.Skip();
}

void CLabelEdit::OnKillFocus(wxFocusEvent& event) {
    EndEdit();
    event.Skip();
}

void CLabelEdit::OnWindowClose(wxCloseEvent& event) {
    EndEdit();
    event.Skip();
}

int CLabelEdit::DisplayLineCount() const {
    // Wrapped lines as the text view shows them (a paragraph's lines are laid out on demand).
    GtkWidget* widget = GTK_WIDGET(GetHandle());
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!GTK_IS_TEXT_VIEW(widget)) return GetNumberOfLines();
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &iter);
    int lines = 1;
    while (gtk_text_view_forward_display_line(view, &iter)) ++lines;
    return lines;
}

void CLabelEdit::FitToText() {
    wxWindow* parent = GetParent();
    if (!parent) return;
    const RECT current = ToRect(GetRect());
    const RECT room = ToRect(wxRect(parent->GetClientSize()));
    if (m_multiLine) {
        const int lines = DisplayLineCount();
        if (const auto fitted = FitMultiLineEdit(current, m_lines, lines, m_lineHeight, room)) {
            SetSize(ToWx(*fitted));
            m_lines = lines;
        }
        return;
    }
    const LONG width = GetTextExtent(GetValue()).x + m_padding;
    if (const auto fitted = FitSingleLineEdit(current, width, room)) SetSize(ToWx(*fitted));
}
