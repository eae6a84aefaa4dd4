// The rational and time-range value dialogs.
#include "BrowserSearchUI/SearchValueDialogs.h"

#include <cerrno>
#include <cwchar>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/valnum.h>

#include "Win/WinTime.h"

namespace {

// A whole number typed into an edit; false for anything else (an empty edit included).
bool ParseWhole(const wxString& text, int64_t& value) {
    // The value is written on success alone, so a refused text leaves the caller's variable as it
    // was. Leading blanks pass, as wcstoll skips them; a trailing one is refused.
    const std::wstring wide = text.ToStdWstring();
    // Without this check an empty text would leave end on the terminator and pass as 0.
    if (wide.empty()) return false;
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long parsed = std::wcstoll(wide.c_str(), &end, 10);
    if (errno == ERANGE || *end != L'\0') return false;
    value = parsed;
    return true;
}

// SYSTEMTIME counts months from 1 and wxDateTime from 0, so month 2 becomes index 1, February. A
// zeroed time names no date, so the present moment is used.
wxDateTime ToDateTime(const SYSTEMTIME& t) {
    if (t.wYear == 0 || t.wMonth == 0) return wxDateTime::Now();
    return wxDateTime(t.wDay, wxDateTime::Month(t.wMonth - 1), t.wYear, t.wHour, t.wMinute, t.wSecond);
}

// Joins the day of one picker with the clock time of the other; both must be valid. Month index 1
// goes back to 2, weekdays count from Sunday as 0 on both sides, and milliseconds stay 0.
SYSTEMTIME FromDateTime(const wxDateTime& date, const wxDateTime& time) {
    SYSTEMTIME t{};
    t.wYear = WORD(date.GetYear());
    t.wMonth = WORD(date.GetMonth() + 1);
    t.wDay = WORD(date.GetDay());
    t.wDayOfWeek = WORD(date.GetWeekDay());
    t.wHour = WORD(time.GetHour());
    t.wMinute = WORD(time.GetMinute());
    t.wSecond = WORD(time.GetSecond());
    return t;
}

}  // namespace

// The controls are filled from the model rather than the arguments, so they show the value as the
// model took it. The closing Update needs the preview and the OK button to exist.
CSearchRationalDlg::CSearchRationalDlg(wxWindow* parent, int32_t numerator, int32_t denominator, bool negative)
    : wxDialog(parent, wxID_ANY, _("Rational value")), m_model(numerator, denominator, negative) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_negative = new wxCheckBox(this, kNegative, _("Negative"));
    m_numerator = new wxTextCtrl(this, kNumerator, wxString::Format("%d", m_model.Numerator()));
    m_denominator = new wxTextCtrl(this, kDenominator, wxString::Format("%d", m_model.Denominator()));
    row->Add(m_negative, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_numerator, 1, wxRIGHT, 4);
    row->Add(new wxStaticText(this, wxID_ANY, "/"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(m_denominator, 1);
    sizer->Add(row, 0, wxEXPAND | wxALL, 10);
    m_preview = new wxStaticText(this, kPreview, wxString());
    sizer->Add(m_preview, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    m_negative->SetValue(m_model.IsNegative());
    m_numerator->Bind(wxEVT_TEXT, &CSearchRationalDlg::OnNumerator, this);
    m_denominator->Bind(wxEVT_TEXT, &CSearchRationalDlg::OnDenominator, this);
    m_negative->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_model.SetNegative(m_negative->GetValue());
        Update();
    });
    Update();
}

// Setting a wxCheckBox from code sends no event, so this does not come back through the box's
// handler.
void CSearchRationalDlg::Update() {
    m_negative->SetValue(m_model.IsNegative());
    m_preview->SetLabel(m_model.Preview());
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(m_model.CanConfirm());
}

// The edit is rewritten with ChangeValue because SetValue would send wxEVT_TEXT and enter this
// handler again. For "-7" the lone minus is let through, then -7 goes to the model and the edit is
// refilled from it.
void CSearchRationalDlg::OnNumerator(wxCommandEvent&) {
    int64_t value = 0;
    if (m_numerator->GetValue().empty() || m_numerator->GetValue() == "-") return;  // still typing
    // A value past the limits (the smallest int included) is taken back at once.
    if (!ParseWhole(m_numerator->GetValue(), value) || !m_model.TypeNumerator(value))
        m_numerator->ChangeValue(wxString::Format("%d", m_model.Numerator()));
    else if (value < 0)
        m_numerator->ChangeValue(wxString::Format("%d", m_model.Numerator()));
    Update();
}

void CSearchRationalDlg::OnDenominator(wxCommandEvent&) {
    int64_t value = 0;
    if (m_denominator->GetValue().empty() || m_denominator->GetValue() == "-") {
        // Update is skipped because it would set OK from the model, which still holds the last
        // accepted denominator. The next number typed runs Update and settles OK again.
        if (wxWindow* ok = FindWindow(wxID_OK)) ok->Disable();
        return;
    }
    // A 0 puts the last accepted denominator back; a negative one moves its sign to the box.
    if (!ParseWhole(m_denominator->GetValue(), value) || !m_model.TypeDenominator(value) || value <= 0)
        m_denominator->ChangeValue(wxString::Format("%d", m_model.Denominator()));
    Update();
}

// The three pointers must not be null and must stay valid until OK: they are read here and written
// back in OnOk. Without a clock, presets count from the local time.
CSelectTimeRangeDlg::CSelectTimeRangeDlg(int32_t* kind, SYSTEMTIME* from, SYSTEMTIME* to, wxWindow* parent,
                                         Clock clock)
    : wxDialog(parent, wxID_ANY, _("Date range")), m_callerKind(kind), m_callerFrom(from), m_callerTo(to),
      m_kind(*kind), m_clock(clock ? std::move(clock) : Clock([] {
          SYSTEMTIME now{};
          GetLocalTime(&now);
          return now;
      })) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // This order must match the labels below and the array in Choose, since all of them share the
    // index into m_radios.
    const int ids[5] = {kToday, kLastWeek, kLastMonth, kLastYear, kCustom};
    const wxString labels[5] = {_("Today"), _("Last seven days"), _("Last month"), _("Last year"), _("Custom")};
    for (int i = 0; i < 5; ++i) {
        m_radios[i] = new wxRadioButton(this, ids[i], labels[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        m_radios[i]->Bind(wxEVT_RADIOBUTTON, [this, id = ids[i]](wxCommandEvent&) { Choose(id); });
        sizer->Add(m_radios[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    }
    auto* ends = new wxFlexGridSizer(3, 6, 8);
    SetSizer(sizer);
    MakeEnd(m_from, kFromOn, kFrom, _("From"), *from);
    MakeEnd(m_to, kToOn, kTo, _("To"), *to);
    for (End* end : {&m_from, &m_to}) {
        ends->Add(end->on, 0, wxALIGN_CENTER_VERTICAL);
        ends->Add(end->date);
        ends->Add(end->time);
    }
    sizer->Add(ends, 0, wxALL, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    Fit();
    Bind(wxEVT_BUTTON, &CSelectTimeRangeDlg::OnOk, this, wxID_OK);
    // Comes last, as it touches the radios, both ends and the OK button. It ticks the ends by the
    // caller's kind and leaves their dates alone.
    Choose(kCustom);
}

void CSelectTimeRangeDlg::MakeEnd(End& end, int checkId, int dateId, const wxString& label, const SYSTEMTIME& value) {
    end.on = new wxCheckBox(this, checkId, label);
    end.date = new wxDatePickerCtrl(this, dateId, ToDateTime(value), wxDefaultPosition, wxDefaultSize, wxDP_DROPDOWN);
    end.time = new wxTimePickerCtrl(this, wxID_ANY, ToDateTime(value));
    // The handler keeps a reference to the end, so MakeEnd must be given m_from or m_to and not a
    // local; the address tells which of the two was clicked.
    end.on->Bind(wxEVT_CHECKBOX, [this, &end](wxCommandEvent&) { SetEndOn(&end == &m_from, end.on->GetValue()); });
    end.date->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { RunKindRule(); });
    end.time->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent&) { RunKindRule(); });
}

// Setting the pickers from code sends no change event, so the kind rule does not run here; Choose
// runs it afterwards through SetEndOn.
void CSelectTimeRangeDlg::SetEnd(End& end, const SYSTEMTIME& value) {
    end.date->SetValue(ToDateTime(value));
    end.time->SetValue(ToDateTime(value));
}

SYSTEMTIME CSelectTimeRangeDlg::GetEnd(const End& end) const {
    return FromDateTime(end.date->GetValue(), end.time->GetValue());
}

// An end switched off is not asked for its date, so a bad value in it cannot hold back OK.
TimeRangeEnd CSelectTimeRangeDlg::StateOf(const End& end) const {
    if (!end.on->GetValue()) return TimeRangeEnd::Off;
    return end.date->GetValue().IsValid() && end.time->GetValue().IsValid() ? TimeRangeEnd::Valid : TimeRangeEnd::Error;
}

void CSelectTimeRangeDlg::SetEndOn(bool from, bool on) {
    End& end = from ? m_from : m_to;
    end.on->SetValue(on);
    end.date->Enable(on);
    end.time->Enable(on);
    RunKindRule();
}

// Turns the states of the two ends into a kind: both on give 7, from alone 6, to alone 4. With no
// kind, as when both are off, m_kind keeps its last value and OK is disabled.
bool CSelectTimeRangeDlg::RunKindRule() {
    const auto kind = TimeRangeKind(StateOf(m_from), StateOf(m_to));
    if (kind) m_kind = *kind;
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(kind.has_value());
    return kind.has_value();
}

void CSelectTimeRangeDlg::Choose(int radioId) {
    const int ids[5] = {kToday, kLastWeek, kLastMonth, kLastYear, kCustom};
    for (int i = 0; i < 5; ++i) m_radios[i]->SetValue(ids[i] == radioId);
    if (radioId == kCustom) {
        // Both switches follow the kind as it was before either of them runs the kind rule.
        const int32_t kind = m_kind;
        // Opened with kind 7, the first call finds the to end still off and sets m_kind to 6.
        // Reading m_kind again for the second call would then leave the to end off.
        SetEndOn(true, kind != kTimeRangeUpTo);
        SetEndOn(false, kind != kTimeRangeFrom);
        return;
    }
    const TimeRangePreset preset = radioId == kToday      ? TimeRangePreset::Today
                                   : radioId == kLastWeek ? TimeRangePreset::LastSevenDays
                                   : radioId == kLastMonth ? TimeRangePreset::LastMonth
                                                           : TimeRangePreset::LastYear;
    // The dates go in before the switches, so the last run of the kind rule judges the new values
    // with both ends on.
    const TimeRangeBounds range = PresetRange(preset, m_clock());
    SetEnd(m_from, range.from);
    SetEnd(m_to, range.to);
    SetEndOn(true, true);
    SetEndOn(false, true);
}

void CSelectTimeRangeDlg::OnOk(wxCommandEvent&) {
    if (!RunKindRule()) return;
    *m_callerKind = m_kind;
    // An end left out of the kind is not written: with kind 4 the caller's from keeps what it
    // held.
    if (m_kind != kTimeRangeUpTo) *m_callerFrom = GetEnd(m_from);
    if (m_kind != kTimeRangeFrom) *m_callerTo = GetEnd(m_to);
    EndModal(wxID_OK);
}
