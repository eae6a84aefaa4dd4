// The in-place editors of property rows: text, drop-down, date and multi-value. Each is a hidden
// child of its list (or of any window that makes one), shown over the row's value cell while
// editing. Enter and losing the focus close it with a commit, Escape with a cancel; the parent
// hears of the close through EVT_PROPERTY_EDIT_DONE (id kEditDoneMessage, int 1 commit, 0 cancel),
// sent synchronously so that it runs before the focus lands elsewhere.
#pragma once

#include <wx/choice.h>
#include <wx/event.h>
#include <wx/textctrl.h>

#include "Properties/MultiValueEditCtrl.h"
#include "PropertiesUI/DBDateTimeCtrl.h"

class CMultiValueOwner;

inline constexpr int kEditDoneMessage = 1025;
inline constexpr int kPropertyEditId = 100, kPropertyDateId = 101, kPropertyComboId = 102, kPropertyMultiValueId = 104;
wxDECLARE_EVENT(EVT_PROPERTY_EDIT_DONE, wxCommandEvent);

// The close of one editor: hides it and tells the parent, once.
class CPropertyEditorClose {
public:
    virtual ~CPropertyEditorClose() = default;
    // Escape sets it; showing the editor clears it.
    bool IsCancelled() const { return m_cancelled; }
    // Ends the edit and gives the parent the focus (Enter, Escape, the list's own end of an
    // edit); nothing when the editor is not shown.
    void CloseEditor(bool cancel) { Finish(cancel, true); }

protected:
    explicit CPropertyEditorClose(wxWindow* self) : m_self(self) {}
    void Cleared() { m_cancelled = false; }
    // Focus left the editor for `to` (may be null): it closes unless `to` belongs to it.
    void FocusLeft(wxWindow* to);
    // True while a part of the editor outside its window (a drop-down calendar) has the focus.
    virtual bool HoldsFocusElsewhere() const { return false; }

private:
    // A focus that went elsewhere stays there: only the keys' close gives it to the parent.
    void Finish(bool cancel, bool focusParent);

    wxWindow* m_self;
    bool m_cancelled = false;
    bool m_closing = false;
};

class CPropertyEdit : public wxTextCtrl, public CPropertyEditorClose {
public:
    CPropertyEdit() : CPropertyEditorClose(this) {}
    bool Create(wxWindow* parent, wxWindowID id = kPropertyEditId);
    // Shows the editor with `text`, all of it selected.
    void Open(const wxString& text, const wxRect& place);
    // Numeric rows take digits and a sign only; pasted text is checked when it is committed.
    void SetNumeric(bool numeric) { m_numeric = numeric; }
    bool IsNumeric() const { return m_numeric; }
    // 0: no limit beyond the control's own.
    void SetTextLimit(int limit) { m_limit = limit; }

protected:
    virtual void OnKey(wxKeyEvent& event);

private:
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    bool m_numeric = false;
    int m_limit = 0;
};

// Completes the name being typed from the row's values; Delete and Backspace switch completion
// off until the next other key.
class CPropertyMultiValueEditCtrl : public CPropertyEdit, public CMultiValueEditCtrl {
public:
    bool Create(wxWindow* parent, wxWindowID id = kPropertyMultiValueId);
    void SetText(const std::wstring& text) override { ChangeValue(text); }

protected:
    void OnKey(wxKeyEvent& event) override;
    std::wstring GetText() const override { return GetValue().ToStdWstring(); }
    void GetSel(long& start, long& end) const override { GetSelection(&start, &end); }
    void SetSel(long start, long end) override { SetSelection(start, end); }
};

class CPropertyComboBox : public wxChoice, public CPropertyEditorClose {
public:
    CPropertyComboBox() : CPropertyEditorClose(this) {}
    bool Create(wxWindow* parent, wxWindowID id = kPropertyComboId);
    void Open(const wxRect& place);
};

// Picking a day in the calendar commits at once; opening the calendar does not.
class CPropertyDateTime : public CDBDateTimeCtrl, public CPropertyEditorClose {
public:
    explicit CPropertyDateTime(wxWindow* parent, wxWindowID id = kPropertyDateId);
    void Open(const SYSTEMTIME& time, const wxRect& place);
    bool IsCalendarOpen() const;

protected:
    bool HoldsFocusElsewhere() const override { return IsCalendarOpen(); }

private:
    void OnKey(wxKeyEvent& event);
    void CalendarClosed();
    class wxComboCtrl* m_combo = nullptr;
    bool m_calendarOpen = false;
};
