// The catalog date of the properties pane's catalog page: a date picker that allows no date and a
// time picker in one flat control. While the user is not in it, it shows only its text (the
// multiple-values text, or the date in the page's format) 18 pixels from the left. Ctrl+C and
// Ctrl+V (or its menu) copy and paste the date as the program's date record beside its text.
#pragma once

#include <wx/datectrl.h>
#include <wx/panel.h>
#include <wx/timectrl.h>

#include "Win/WinTypes.h"


class CDBDateTimeCtrl : public wxPanel {
public:
    static constexpr int kTextIndent = 18;
    static constexpr int kCopyCommand = 2487, kPasteCommand = 2488;

    CDBDateTimeCtrl(wxWindow* parent, wxWindowID id);

    // No date; `text` (may be empty) is what the flat control shows meanwhile.
    void SetNone(const wxString& text);
    void SetValue(const SYSTEMTIME& time);
    // False when the control holds no date.
    bool GetValue(SYSTEMTIME& time) const;
    // Shows the pickers (the user entered the control) or only the text.
    void Engage(bool engaged);
    bool IsEngaged() const { return m_engaged; }
    const wxString& GetDisplayText() const { return m_text; }
    wxDatePickerCtrl* GetDatePicker() const { return m_date; }
    wxTimePickerCtrl* GetTimePicker() const { return m_time; }
    // Nothing goes to the clipboard without a date.
    bool CopyDate() const;
    // A whole date from the clipboard (a text as the user's locale reads it) becomes the value and
    // is reported as a change of the date; anything else changes nothing.
    bool PasteDate();

private:
    void OnPaint(wxPaintEvent& event);
    void UpdateText();

    wxDatePickerCtrl* m_date;
    wxTimePickerCtrl* m_time;
    wxString m_text;
    wxString m_noneText;
    bool m_engaged = false;
};
