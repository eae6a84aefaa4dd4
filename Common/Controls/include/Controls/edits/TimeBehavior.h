// A time of day, "hh:mm", "hh:mm:ss" and on the 12-hour clock with an AM or PM designator after
// it, kept within a range of times while it is typed. In a date-and-time edit the time starts at
// position 11, after the date and a space.
#pragma once

#include "Controls/edits/AMSEdit.h"
#include "Win/OleDateTime.h"

class CAMSEdit::TimeBehavior : public virtual CAMSEdit::Behavior {
public:
    enum : UINT { Clock24 = 0x2000, WithSeconds = 0x4000 };

    // Separator, clock and designators from the user's locale.
    explicit TimeBehavior(CAMSEdit* edit);

    // Fields read from the text: -1 when the text does not hold them as two digits.
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // The designator and whatever follows it; empty when neither designator is there.
    std::wstring GetAmPm() const;

    void SetTime(int hour, int minute, int second);
    void SetTime(const CTime& time);
    void SetTime(const COleDateTime& time);
    void SetTimeToNow();
    // On 30 Dec 1899.
    COleDateTime GetTime() const;
    // On 1 Jan 1970.
    CTime GetTimeAsCTime() const;

    void SetHour(int hour);
    void SetMinute(int minute);
    void SetSecond(int second);
    void SetAmPm(BOOL am);

    void SetAmPmSymbols(const std::wstring& am, const std::wstring& pm);
    void GetAmPmSymbols(std::wstring& am, std::wstring& pm) const;
    void Show24HourFormat(BOOL show = TRUE);
    BOOL Is24HourFormat() const { return (m_flags & Clock24) != 0; }
    void ShowSeconds(BOOL show = TRUE);
    BOOL IsShowingSeconds() const { return (m_flags & WithSeconds) != 0; }
    void SetSeparator(wchar_t separator);
    wchar_t GetSeparator() const { return m_separator; }

    // Only the times of day of the bounds count.
    void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
    void SetRange(const CTime& minimum, const CTime& maximum);
    // Each output keeps its own date and takes the time of day of its bound.
    void GetRange(COleDateTime* minimum, COleDateTime* maximum) const;
    void GetRange(CTime* minimum, CTime* maximum) const;

    // The text for a time: a designator other than AM and PM means the hour counts 0-23.
    std::wstring FormatTime(int hour, int minute, int second, const std::wstring& designator) const;

    BOOL CheckValue() override;
    virtual BOOL IsWithinRange(const COleDateTime& value, BOOL dateOnly);
    void ShowRangeWarning() override;

    std::wstring FilterText() override;
    void HandleChar(wchar_t ch) override;
    void HandleKeyDown(UINT key) override;
    void HandleKillFocus() override;

protected:
    bool Clock12() const { return (m_flags & Clock24) == 0; }
    int LowestHour() const { return Clock12() ? 1 : 0; }
    int HighestHour() const { return Clock12() ? 12 : 23; }
    // Where the time's digits end and the designator's space begins.
    int TimeEnd() const { return m_timeStart + ((m_flags & WithSeconds) ? 8 : 5); }
    std::pair<wchar_t, wchar_t> HourDigitBounds(int digit, wchar_t first) const;
    int TwoDigitsAt(int offset) const;
    // The text's time, when it is well formed (and within the range when asked).
    bool ReadTime(bool withinRange, COleDateTime* value);
    // Puts " AM" after a finished time that has no designator (12-hour clock).
    void CompleteDesignator();
    // Letters that choose or step through the designator.
    void HandleDesignatorChar(wchar_t ch);
    // Up and Down on the field under the caret; false when the caret is before the time.
    bool StepTime(UINT key);
    // One blank becomes the current time through the filtering, an invalid time is filtered; then
    // the range's nearer bound holds it.
    void FixOnLeave(bool empty) override;
    std::wstring FormatBound(const COleDateTime& bound) const;

    COleDateTime m_minimum{1899, 12, 30, 0, 0, 0};
    COleDateTime m_maximum{1899, 12, 30, 23, 59, 59};
    wchar_t m_separator = L':';
    std::wstring m_am = L"AM";
    std::wstring m_pm = L"PM";
    int m_timeStart = 0;
};

using CAMSTimeEdit = CAMSBehaviorEdit<CAMSEdit::TimeBehavior>;
