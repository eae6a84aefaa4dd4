// A date, a space and a time in one edit ("mm/dd/yyyy hh:mm AM"), or either part alone. The date
// and time parts share one behaviour base, so flags and text are one; the range checks and the
// warning here replace those of both parts.
#pragma once

#include "Controls/edits/DateBehavior.h"
#include "Controls/edits/TimeBehavior.h"

class CAMSEdit::DateTimeBehavior : public CAMSEdit::DateBehavior, public CAMSEdit::TimeBehavior {
public:
    enum : UINT { DateOnly = 0x0100, TimeOnly = 0x0200 };

    explicit DateTimeBehavior(CAMSEdit* edit);

    void SetDateTime(int year, int month, int day, int hour, int minute, int second);
    void SetDateTime(const CTime& value);
    void SetDateTime(const COleDateTime& value);
    void SetDateTimeToNow();
    COleDateTime GetDateTime() const;
    CTime GetDateTimeAsCTime() const;

    // The whole bounds limit the date; their times of day limit the time.
    void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
    void SetRange(const CTime& minimum, const CTime& maximum);
    void GetRange(COleDateTime* minimum, COleDateTime* maximum) const;
    void GetRange(CTime* minimum, CTime* maximum) const;

    void SetSeparator(wchar_t separator, BOOL date);
    wchar_t GetSeparator(BOOL date) const;

    BOOL CheckValue() override;
    BOOL IsWithinRange(const COleDateTime& value, BOOL dateOnly) override;
    void ShowRangeWarning() override;

    std::wstring FilterText() override;
    void HandleChar(wchar_t ch) override;
    void HandleKeyDown(UINT key) override;
    void HandleKillFocus() override;

protected:
    void FlagsChanged() override;
    // Date-and-time edits leave by the date's rules.
    void FixOnLeave(bool empty) override { DateBehavior::FixOnLeave(empty); }
    bool IsDateOnly() const { return (m_flags & DateOnly) != 0; }
    bool IsTimeOnly() const { return (m_flags & TimeOnly) != 0; }
};

using CAMSDateTimeEdit = CAMSBehaviorEdit<CAMSEdit::DateTimeBehavior>;
