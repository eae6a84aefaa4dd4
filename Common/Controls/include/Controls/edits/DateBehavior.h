// A date in a fixed 10-character layout, "mm/dd/yyyy" or "dd/mm/yyyy" with the locale's separator,
// kept within a range while it is typed: each digit is checked against the bounds the range and
// the calendar leave for it, separators are put in as the user types, and Up and Down step the
// field under the caret.
#pragma once

#include "Controls/edits/AMSEdit.h"
#include "Win/OleDateTime.h"

class CAMSEdit::DateBehavior : public virtual CAMSEdit::Behavior {
public:
    enum : UINT { DayFirst = 0x1000 };

    // Separator and field order from the user's locale.
    explicit DateBehavior(CAMSEdit* edit);

    // Fields read from the text: 0 when the text does not hold them.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;

    void SetDate(int year, int month, int day);
    void SetDate(const CTime& date);
    void SetDate(const COleDateTime& date);
    void SetDateToToday();
    COleDateTime GetDate() const;
    // Not valid for fields a CTime cannot hold (before 1900).
    CTime GetDateAsCTime() const;

    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);

    void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
    void SetRange(const CTime& minimum, const CTime& maximum);
    void GetRange(COleDateTime* minimum, COleDateTime* maximum) const;
    void GetRange(CTime* minimum, CTime* maximum) const;

    void SetSeparator(wchar_t separator);
    wchar_t GetSeparator() const { return m_separator; }
    void ShowDayBeforeMonth(BOOL dayFirst = TRUE);
    BOOL IsDayShownBeforeMonth() const { return (m_flags & DayFirst) != 0; }

    BOOL CheckValue() override;
    // The value's day lies within the range's days.
    virtual BOOL IsWithinRange(const COleDateTime& value, BOOL dateOnly);
    void ShowRangeWarning() override;

    std::wstring FilterText() override;
    void HandleChar(wchar_t ch) override;
    void HandleKeyDown(UINT key) override;
    void HandleKillFocus() override;

protected:
    struct Ymd {
        int year, month, day;
    };

    int MonthPosition() const { return (m_flags & DayFirst) ? 3 : 0; }
    int DayPosition() const { return (m_flags & DayFirst) ? 0 : 3; }
    // The date as the text lays it out.
    std::wstring FormatDate(int year, int month, int day) const;
    std::wstring FormatDate(const COleDateTime& date) const;

    // The limits typing works within, for a year, month and day as the text gives them.
    int ValidYear(int textYear) const;
    int MinMonth(int year) const;
    int MaxMonth(int year) const;
    int MonthInUse(int year, int month) const;
    int MinDay(int year, int month) const;
    int MaxDay(int year, int month) const;
    bool IsValidMonth(const Ymd& text, int month);
    bool IsValidDay(const Ymd& text, int day);
    Ymd ReadDate() const { return {GetYear(), GetMonth(), GetDay()}; }
    // The allowed digits at one position of a field, as a closed range.
    std::pair<wchar_t, wchar_t> MonthDigitBounds(const Ymd& text, int digit, wchar_t first) const;
    std::pair<wchar_t, wchar_t> DayDigitBounds(const Ymd& text, int digit, wchar_t first) const;
    std::pair<wchar_t, wchar_t> YearDigitBounds(const std::wstring& text, int digit) const;
    // Whether a digit typed at the start of a field (at the end of the text when atEnd) is taken.
    bool FieldAcceptsFirst(const Ymd& text, bool month, wchar_t ch, bool atEnd) const;

    // Up and Down on the field under the caret; false when the caret is in no date field.
    bool StepDate(UINT key);
    // One blank becomes today's date (the nearest allowed) through the filtering; an invalid date
    // is filtered back into the range.
    void FixOnLeave(bool empty) override;
    // A range warning with the bounds written as the text would show them.
    void ShowDateWarning(const std::wstring& what, const std::wstring& minimum, const std::wstring& maximum);

    COleDateTime m_minimum{1900, 1, 1, 0, 0, 0};
    COleDateTime m_maximum{9998, 12, 31, 23, 59, 59};
    wchar_t m_separator = L'/';
};

using CAMSDateEdit = CAMSBehaviorEdit<CAMSEdit::DateBehavior>;
