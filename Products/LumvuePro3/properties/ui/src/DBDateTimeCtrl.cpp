#include "PropertiesUI/DBDateTimeCtrl.h"

#include <wx/dateevt.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "FoundationUI/NameAliases.h"
#include "Properties/CatalogFieldWrites.h"

namespace {

wxDateTime ToDateTime(const SYSTEMTIME& t) {
    return wxDateTime(wxDateTime::wxDateTime_t(t.wDay), wxDateTime::Month(t.wMonth - 1), int(t.wYear),
                      wxDateTime::wxDateTime_t(t.wHour), wxDateTime::wxDateTime_t(t.wMinute),
                      wxDateTime::wxDateTime_t(t.wSecond));
}

}  // namespace

CDBDateTimeCtrl::CDBDateTimeCtrl(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_date = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                         wxDP_DROPDOWN | wxDP_ALLOWNONE | wxDP_SHOWCENTURY);
    m_time = new wxTimePickerCtrl(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_date, 1, wxEXPAND);
    sizer->Add(m_time, 0, wxEXPAND | wxLEFT, 4);
    SetSizer(sizer);
    SetMinSize(wxSize(60, sizer->GetMinSize().y));
    Bind(wxEVT_PAINT, &CDBDateTimeCtrl::OnPaint, this);
    // A click on the flat text enters the control; the page decides whether it may (it asks
    // before a multi-valued date is overwritten).
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        wxCommandEvent enter(wxEVT_BUTTON, GetId());
        enter.SetEventObject(this);
        ProcessWindowEvent(enter);
    });
    // The pickers' own keys reach the control on their way up.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'C') CopyDate();
        else if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'V') PasteDate();
        else event.Skip();
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        SYSTEMTIME time;
        wxMenu menu;
        menu.Append(kCopyCommand, "&Copy");
        menu.Append(kPasteCommand, "&Paste");
        menu.Enable(kCopyCommand, GetValue(time));
        const int command = GetPopupMenuSelectionFromUser(menu);
        if (command == kCopyCommand) CopyDate();
        else if (command == kPasteCommand) PasteDate();
    });
    Engage(false);
}

bool CDBDateTimeCtrl::CopyDate() const {
    SYSTEMTIME time;
    return GetValue(time) && CopyDateToClipboard(const_cast<CDBDateTimeCtrl*>(this), time) != 0;
}

bool CDBDateTimeCtrl::PasteDate() {
    SYSTEMTIME time;
    if (!PasteDateFromClipboard(this, time) || !IsWholeDateTime(time)) return false;
    SetValue(time);
    wxDateEvent changed(m_date, ToDateTime(time), wxEVT_DATE_CHANGED);
    ProcessWindowEvent(changed);
    return true;
}

void CDBDateTimeCtrl::SetNone(const wxString& text) {
    m_noneText = text;
    m_date->SetValue(wxDefaultDateTime);
    UpdateText();
}

void CDBDateTimeCtrl::SetValue(const SYSTEMTIME& time) {
    const wxDateTime value = ToDateTime(time);
    m_noneText.clear();
    m_date->SetValue(value);
    m_time->SetValue(value);
    UpdateText();
}

bool CDBDateTimeCtrl::GetValue(SYSTEMTIME& time) const {
    const wxDateTime date = m_date->GetValue();
    if (!date.IsValid()) return false;
    const wxDateTime clock = m_time->GetValue();
    time = {};
    time.wYear = WORD(date.GetYear());
    time.wMonth = WORD(date.GetMonth() + 1);
    time.wDay = WORD(date.GetDay());
    time.wDayOfWeek = WORD(date.GetWeekDay());
    if (clock.IsValid()) {
        time.wHour = WORD(clock.GetHour());
        time.wMinute = WORD(clock.GetMinute());
        time.wSecond = WORD(clock.GetSecond());
    }
    return true;
}

void CDBDateTimeCtrl::Engage(bool engaged) {
    m_engaged = engaged;
    m_date->Show(engaged);
    m_time->Show(engaged);
    Layout();
    Refresh();
    if (engaged) m_date->SetFocus();
}

void CDBDateTimeCtrl::UpdateText() {
    SYSTEMTIME time;
    if (GetValue(time)) m_text = ToDateTime(time).Format("%x %X");
    else m_text = m_noneText;
    Refresh();
}

void CDBDateTimeCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_engaged) return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const wxSize size = GetClientSize();
    dc.DrawText(m_text, kTextIndent, (size.y - dc.GetCharHeight()) / 2);
}
