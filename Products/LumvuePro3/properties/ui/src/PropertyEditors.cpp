#include "PropertiesUI/PropertyEditors.h"

#include <wx/combo.h>
#include <wx/dateevt.h>

#include "Properties/MultiValueOwner.h"

wxDEFINE_EVENT(EVT_PROPERTY_EDIT_DONE, wxCommandEvent);

namespace {

bool IsInside(const wxWindow* window, const wxWindow* self) {
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == self) return true;
    return false;
}

// Every window below `root` reports its focus loss to `handler`: the date editor's pickers are
// windows of their own.
template <class Handler>
void BindKillFocusBelow(wxWindow* root, Handler handler) {
    for (wxWindow* child : root->GetChildren()) {
        child->Bind(wxEVT_KILL_FOCUS, handler);
        BindKillFocusBelow(child, handler);
    }
}

}  // namespace

void CPropertyEditorClose::Finish(bool cancel, bool focusParent) {
    if (m_closing || !m_self->IsShown()) return;
    m_closing = true;
    const bool commit = !(cancel || m_cancelled);
    m_cancelled = false;
    m_self->Hide();
    wxWindow* parent = m_self->GetParent();
    if (parent) {
        if (focusParent) parent->SetFocus();
        wxCommandEvent done(EVT_PROPERTY_EDIT_DONE, kEditDoneMessage);
        done.SetInt(commit ? 1 : 0);
        done.SetEventObject(m_self);
        parent->GetEventHandler()->ProcessEvent(done);
    }
    m_closing = false;
}

void CPropertyEditorClose::FocusLeft(wxWindow* to) {
    if (m_closing || !m_self->IsShown() || HoldsFocusElsewhere()) return;
    if (to) {
        if (!IsInside(to, m_self)) Finish(false, false);
        return;
    }
    // The toolkit does not always say where the focus went: look once it has landed. A focus
    // that went to no window of ours (a drop-down's own list) keeps the editor open.
    m_self->CallAfter([this] {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus && !IsInside(focus, m_self) && !HoldsFocusElsewhere()) Finish(false, false);
    });
}

bool CPropertyEdit::Create(wxWindow* parent, wxWindowID id) {
    if (!wxTextCtrl::Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_NO_VSCROLL | wxBORDER_SIMPLE))
        return false;
    Hide();
    Bind(wxEVT_CHAR_HOOK, &CPropertyEdit::OnKey, this);
    Bind(wxEVT_CHAR, &CPropertyEdit::OnChar, this);
    Bind(wxEVT_TEXT, &CPropertyEdit::OnText, this);
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        FocusLeft(event.GetWindow());
    });
    return true;
}

void CPropertyEdit::Open(const wxString& text, const wxRect& place) {
    ChangeValue(text);
    Cleared();
    Show();
    SetSize(place);
    SetFocus();
    SetSelection(-1, -1);
    ShowPosition(GetLastPosition());
}

void CPropertyEdit::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: CloseEditor(false); return;
    case WXK_ESCAPE: CloseEditor(true); return;
    default: event.Skip();
    }
}

void CPropertyEdit::OnChar(wxKeyEvent& event) {
    const wxChar c = event.GetUnicodeKey();
    if (!m_numeric || c == WXK_NONE || c < 32 || c == 127 || (c >= '0' && c <= '9') || c == '-' || c == '+') {
        event.Skip();
        return;
    }
    wxBell();
}

void CPropertyEdit::OnText(wxCommandEvent& event) {
    event.Skip();
    if (m_limit > 0 && int(GetValue().length()) > m_limit) {
        ChangeValue(GetValue().Left(size_t(m_limit)));
        SetInsertionPointEnd();
    }
    if (auto* multi = dynamic_cast<CPropertyMultiValueEditCtrl*>(this)) multi->OnTextChanged();
}

bool CPropertyMultiValueEditCtrl::Create(wxWindow* parent, wxWindowID id) { return CPropertyEdit::Create(parent, id); }

void CPropertyMultiValueEditCtrl::OnKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_DELETE || key == WXK_BACK || key == WXK_NUMPAD_DELETE) {
        SetAutoComplete(false);
    } else {
        SetAutoComplete(true);
        long from = 0, to = 0;
        GetSelection(&from, &to);
        if (from < to) SkipNextChange();
    }
    CPropertyEdit::OnKey(event);
}

bool CPropertyComboBox::Create(wxWindow* parent, wxWindowID id) {
    if (!wxChoice::Create(parent, id)) return false;
    Hide();
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: CloseEditor(false); return;
        case WXK_ESCAPE: CloseEditor(true); return;
        default: event.Skip();
        }
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        FocusLeft(event.GetWindow());
    });
    return true;
}

void CPropertyComboBox::Open(const wxRect& place) {
    Cleared();
    Show();
    // The toolkit's drop-down shows every entry in its own list; the control keeps its height.
    SetSize(place.x, place.y, place.width, std::max(place.height, GetBestSize().y));
    SetFocus();
}

CPropertyDateTime::CPropertyDateTime(wxWindow* parent, wxWindowID id) : CDBDateTimeCtrl(parent, id), CPropertyEditorClose(this) {
    Hide();
    Engage(true);
    Bind(wxEVT_CHAR_HOOK, &CPropertyDateTime::OnKey, this);
    BindKillFocusBelow(this, [this](wxFocusEvent& event) {
        event.Skip();
        FocusLeft(event.GetWindow());
    });
    // The date picker's drop-down calendar: opening it moves the focus into it and keeps the
    // edit; a day picked in it (the calendar then closes) commits.
    for (wxWindow* w : GetDatePicker()->GetChildren())
        if (!m_combo) m_combo = dynamic_cast<wxComboCtrl*>(w);
    if (m_combo) {
        m_combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
            event.Skip();
            m_calendarOpen = true;
        });
        m_combo->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
            event.Skip();
            CalendarClosed();
        });
    }
    GetDatePicker()->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) {
        event.Skip();
        if (IsCalendarOpen()) CalendarClosed();
    });
}

bool CPropertyDateTime::IsCalendarOpen() const { return m_calendarOpen || (m_combo && m_combo->IsPopupShown()); }

void CPropertyDateTime::CalendarClosed() {
    m_calendarOpen = false;
    // The picker takes the picked day once its calendar's event is over.
    CallAfter([this] {
        if (m_combo && m_combo->IsPopupShown()) m_combo->HidePopup();
        CloseEditor(false);
    });
}

void CPropertyDateTime::Open(const SYSTEMTIME& time, const wxRect& place) {
    SetValue(time);
    Cleared();
    m_calendarOpen = false;
    Show();
    SetSize(place);
    Layout();
    GetDatePicker()->SetFocus();
}

void CPropertyDateTime::OnKey(wxKeyEvent& event) {
    if (IsCalendarOpen()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: CloseEditor(false); return;
    case WXK_ESCAPE: CloseEditor(true); return;
    default: event.Skip();
    }
}
