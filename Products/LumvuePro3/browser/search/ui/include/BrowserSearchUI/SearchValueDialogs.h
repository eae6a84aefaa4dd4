// The two small value dialogs of the criteria list: a signed fraction, and a date-time range with
// either end switchable off plus four preset ranges.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/dialog.h>

#include "BrowserSearch/SearchValueModels.h"
#include "Win/WinTypes.h"

class wxCheckBox;
class wxDatePickerCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CSearchRationalDlg : public wxDialog {
public:
    enum { kTemplate = 208, kNumerator = 3696, kDenominator = 3540, kNegative = 3697, kPreview = 3695 };

    CSearchRationalDlg(wxWindow* parent, int32_t numerator, int32_t denominator, bool negative);

    int32_t GetNumerator() const { return m_model.Numerator(); }
    int32_t GetDenominator() const { return m_model.Denominator(); }
    bool IsNegative() const { return m_model.IsNegative(); }

private:
    void Update();
    void OnNumerator(wxCommandEvent& event);
    void OnDenominator(wxCommandEvent& event);

    RationalValueModel m_model;
    wxTextCtrl* m_numerator = nullptr;
    wxTextCtrl* m_denominator = nullptr;
    wxCheckBox* m_negative = nullptr;
    wxStaticText* m_preview = nullptr;
};

class CSelectTimeRangeDlg : public wxDialog {
public:
    enum {
        kTemplate = 216, kFrom = 3809, kTo = 3810, kToday = 3610, kLastWeek = 3812, kLastMonth = 3813,
        kLastYear = 3815, kCustom = 3811, kFromOn = 3909, kToOn = 3910
    };
    using Clock = std::function<SYSTEMTIME()>;

    // `kind`, `from` and `to` are read now and written on OK only (the bounds the kind uses).
    CSelectTimeRangeDlg(int32_t* kind, SYSTEMTIME* from, SYSTEMTIME* to, wxWindow* parent, Clock clock = {});

    // Applies a radio button's range (also what a click does).
    void Choose(int radioId);
    // Switches an end on or off as its check box does.
    void SetEndOn(bool from, bool on);
    int32_t GetCurrentKind() const { return m_kind; }

private:
    struct End {
        wxCheckBox* on = nullptr;
        wxDatePickerCtrl* date = nullptr;
        wxTimePickerCtrl* time = nullptr;
    };
    void MakeEnd(End& end, int checkId, int dateId, const wxString& label, const SYSTEMTIME& value);
    void SetEnd(End& end, const SYSTEMTIME& value);
    SYSTEMTIME GetEnd(const End& end) const;
    TimeRangeEnd StateOf(const End& end) const;
    bool RunKindRule();
    void OnOk(wxCommandEvent& event);

    int32_t* m_callerKind;
    SYSTEMTIME* m_callerFrom;
    SYSTEMTIME* m_callerTo;
    int32_t m_kind;
    Clock m_clock;
    End m_from, m_to;
    wxRadioButton* m_radios[5] = {};
};
