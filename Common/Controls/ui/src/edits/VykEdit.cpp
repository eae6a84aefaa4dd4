/*
 * Provides a text entry with a one-pixel frame made by CSS, and on top of it an entry whose input
 * is decided by a separate rules object. Typed characters, Delete, the up and down arrows, paste,
 * cut, loss of focus and programmatic value changes go to m_rules. The window in turn offers plain
 * operations on text, selection, clipboard, warnings and focus. Because a value set from outside
 * is routed through the rules, a flag marks the inner write that really reaches the control.
 */
#include "ControlsUI/edits/VykEdit.h"

#include "Foundation/BitmapHelpers.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/WidgetCss.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

COLORREF ToColorRef(const wxColour& c) { return COLORREF(c.Red() | (c.Green() << 8) | (c.Blue() << 16)); }
wxColour FromColorRef(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Two invalid fields that each take the focus back would pass it between them forever: at most
// one refocus waits at a time in the program, and requests while one waits are dropped.
wxWindow* g_refocusing = nullptr;

}  // namespace

CVykEdit::CVykEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                   long style) {
    Create(parent, id, value, pos, size, style);
}

bool CVykEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                      const wxSize& size, long style) {
    if (!wxTextCtrl::Create(parent, id, value, pos, size, style))
        return false;
    UpdateFrame();
    // Destroy events also travel up from child windows, so the provider is released only when the
    // event is about this very window.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == this)
            ReleaseWidgetCss(&m_cssProvider);
        event.Skip();
    });
    return true;
}

void CVykEdit::SetSpinBuddy(bool buddy) {
    m_spinBuddy = buddy;
    UpdateFrame();
}

wxColour CVykEdit::FrameColour() const {
    const wxWindow* parent = GetParent();
    const wxColour text = parent ? parent->GetForegroundColour() : GetForegroundColour();
    const wxColour background = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
    return FromColorRef(BlendColors(ToColorRef(text), ToColorRef(background), 0.75));
}

// Rebuilds the whole style each time. A disabled frame or a borderless window passes an empty
// string, and a spin buddy loses its right edge so that the border does not run between the field
// and its buttons.
void CVykEdit::UpdateFrame() {
    std::string css;
    if (m_frameEnabled && !HasFlag(wxBORDER_NONE)) {
        const wxColour c = FrameColour();
        css = "entry { border: 1px solid rgb(" + std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," +
              std::to_string(c.Blue()) + "); border-radius: 0; box-shadow: none; outline-width: 0;" +
              (m_spinBuddy ? " border-right-width: 0;" : "") + " }";
    }
    SetWidgetCss(GetHandle(), &m_cssProvider, css);
}

CAMSEditWindow::CAMSEditWindow(CAMSEdit& rules) : m_rules(rules) {}

// The queued calls of a destroyed window never run, so nothing else would clear the pointer, and
// every later TakeFocusBack in the program would be dropped.
CAMSEditWindow::~CAMSEditWindow() {
    if (g_refocusing == this)
        g_refocusing = nullptr;
}

bool CAMSEditWindow::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                            const wxSize& size, long style) {
    // Created empty: the initial value goes in afterwards through ChangeValue, so that it passes
    // DoSetValue and the rules, and raises no text event.
    if (!CVykEdit::Create(parent, id, {}, pos, size, style))
        return false;
    Bind(wxEVT_CHAR, &CAMSEditWindow::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &CAMSEditWindow::OnKeyDown, this);
    Bind(wxEVT_KILL_FOCUS, &CAMSEditWindow::OnKillFocus, this);
    Bind(wxEVT_TEXT_PASTE, &CAMSEditWindow::OnPaste, this);
    Bind(wxEVT_TEXT_CUT, &CAMSEditWindow::OnCut, this);
    if (!value.empty())
        ChangeValue(value);
    return true;
}

void CAMSEditWindow::SetBackgroundColor(COLORREF colour) {
    SetBackgroundColour(FromColorRef(colour));
    Refresh();
}

COLORREF CAMSEditWindow::GetBackgroundColor() const { return ToColorRef(GetBackgroundColour()); }

void CAMSEditWindow::SetTextColor(COLORREF colour) {
    m_textColourSet = true;
    // Black is never set: the edit keeps the colour the theme gives it.
    if (colour != 0)
        SetForegroundColour(FromColorRef(colour));
    Refresh();
}

COLORREF CAMSEditWindow::GetTextColor() const { return ToColorRef(GetForegroundColour()); }

std::wstring CAMSEditWindow::Text() const { return GetValue().ToStdWstring(); }

void CAMSEditWindow::GetSel(int* start, int* end) const {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    *start = int(from);
    *end = int(to);
}

void CAMSEditWindow::SetSel(int start, int end) {
    const int length = int(GetLastPosition());
    // Both ends are clamped and then put in order. In a text of 5 characters, SetSel(9, 2) becomes
    // 5 and 2, and characters 2 to 5 are selected.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    SetSelection(std::min(start, end), std::max(start, end));
}

// GTK's entry keeps no undo history, so the undo wish has nothing to act on.
void CAMSEditWindow::ReplaceSel(const std::wstring& text, bool) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    Replace(from, to, text);
    SetInsertionPoint(from + long(text.size()));
}

// The write that bypasses the rules. It uses the flags DoSetValue stored, so a ChangeValue stays
// silent all the way down; outside such a call the flags are 0.
void CAMSEditWindow::SetText(const std::wstring& text) {
    m_rawSet = true;
    wxTextCtrl::DoSetValue(text, m_setFlags);
    m_rawSet = false;
}

void CAMSEditWindow::DoSetValue(const wxString& value, int flags) {
    // With m_rawSet up, the call comes from SetText and goes straight to the control. Without that
    // test, a SetText made by the rules while they handle a new value would come back here and
    // start them again without end.
    if (m_rawSet) {
        wxTextCtrl::DoSetValue(value, flags);
        return;
    }
    m_setFlags = flags;
    m_rules.SetText(value.ToStdWstring());
    m_setFlags = 0;
}

void CAMSEditWindow::Beep() { wxBell(); }

void CAMSEditWindow::ShowWarning(const std::wstring& text) {
    ShowMessageBox(wxGetTopLevelParent(this), text, wxTheApp ? wxTheApp->GetAppDisplayName().ToStdWstring() : L"",
                   MB_ICONWARNING);
}

void CAMSEditWindow::TakeFocusBack() {
    if (g_refocusing)
        return;
    g_refocusing = this;
    // Setting the focus is put off until the current focus change is over. The second queued call
    // clears the marker only after the leave rules that this SetFocus sets off have had their
    // turn.
    CallAfter([this] {
        SetFocus();
        // The field that lost the focus runs its leave rules after this; its request is dropped.
        CallAfter([this] {
            if (g_refocusing == this)
                g_refocusing = nullptr;
        });
    });
}

void CAMSEditWindow::CopyToClipboard(const std::wstring& text) {
    wxClipboardLocker locker;
    if (!!locker)
        wxTheClipboard->SetData(new wxTextDataObject(text));
}

std::wstring CAMSEditWindow::ClipboardText() {
    wxClipboardLocker locker;
    wxTextDataObject data;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
        return {};
    return data.GetText().ToStdWstring();
}

void CAMSEditWindow::OnChar(wxKeyEvent& event) {
    const wxChar ch = event.GetUnicodeKey();
    // Shortcuts, navigation and keys without a character keep the entry's own handling.
    if (event.HasAnyModifiers() && !event.ShiftDown()) {
        event.Skip();
        return;
    }
    // Backspace is tested before the filter below, which would hand it to the entry as a control
    // character and bypass the rules.
    if (event.GetKeyCode() == WXK_BACK) {
        m_rules.OnChar(wchar_t(EditKeyBack));
        return;
    }
    if (ch == WXK_NONE || ch == WXK_TAB || ch == WXK_RETURN || ch == WXK_ESCAPE || ch < 0x20) {
        event.Skip();
        return;
    }
    m_rules.OnChar(wchar_t(ch));
}

void CAMSEditWindow::OnKeyDown(wxKeyEvent& event) {
    if (event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    // These keys are not skipped, so the entry does not act on them as well and the rules alone
    // decide what happens.
    case WXK_DELETE: case WXK_NUMPAD_DELETE: m_rules.OnKeyDown(EditKeyDelete); return;
    case WXK_UP: case WXK_NUMPAD_UP: m_rules.OnKeyDown(EditKeyUp); return;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: m_rules.OnKeyDown(EditKeyDown); return;
    default: event.Skip();
    }
}

void CAMSEditWindow::OnKillFocus(wxFocusEvent& event) {
    event.Skip();
    // A warning shown inside GTK's focus-out handler would re-enter focus handling.
    CallAfter([this] { m_rules.OnKillFocus(); });
}

// Without Skip the entry's own paste does not take place; the same holds for cut below.
void CAMSEditWindow::OnPaste(wxClipboardTextEvent&) { m_rules.OnPaste(); }

void CAMSEditWindow::OnCut(wxClipboardTextEvent&) { m_rules.Cut(); }
