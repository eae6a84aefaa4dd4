// A decimal number: an optional prefix, an optional sign, whole digits with optional group
// separators and decimal places, kept within a range and stepped with the arrow keys.
#pragma once

#include "Controls/edits/AMSEdit.h"

#include <cfloat>

class CAMSEdit::NumericBehavior : public CAMSEdit::Behavior {
public:
    enum : UINT {
        LeavePadWholeZeros = 0x0100,
        LeavePadDecimalZeros = 0x0200,
        LeaveNoPadIfEmpty = 0x0400,
        LeaveTrimLeadingZeros = 0x0800,
        NoNegative = 0x1000,
        AutoDecimalPoint = 0x2000,
        PadDecimalsAlways = 0x4000,
        PadDecimalsUnlessTyping = 0x8000,
    };
    // Ids of the range warnings in the language resources.
    enum : UINT { IdsNoRange = 7018, IdsRange = 7019, IdsMinimum = 7020, IdsMaximum = 7021 };

    // A negative count of whole digits forbids negative numbers. Separators and sign come from
    // the user's locale.
    NumericBehavior(CAMSEdit* edit, int maxWholeDigits = 9, int maxDecimalPlaces = 4);

    void SetMaxWholeDigits(int count);
    int GetMaxWholeDigits() const { return m_maxWholeDigits; }
    void SetMaxDecimalPlaces(int count);
    int GetMaxDecimalPlaces() const { return m_maxDecimalPlaces; }
    void AllowNegative(BOOL allow = TRUE);
    BOOL IsNegativeAllowed() const { return (m_flags & NoNegative) == 0; }
    void SetDigitsInGroup(int count);
    int GetDigitsInGroup() const { return m_digitsInGroup; }
    void SetSeparators(wchar_t decimalPoint, wchar_t groupSeparator);
    void GetSeparators(wchar_t* decimalPoint, wchar_t* groupSeparator) const;
    void SetPrefix(const std::wstring& prefix);
    const std::wstring& GetPrefix() const { return m_prefix; }
    void SetRange(double minimum, double maximum);
    void GetRange(double* minimum, double* maximum) const;
    void SetStep(double step) { m_step = step; }
    double GetStep() const { return m_step; }
    // A mask such as "$#,###.##" sets prefix, grouping, whole digits and decimal places.
    void SetMask(const std::wstring& mask);
    std::wstring GetMask() const;

    double GetValue() const;
    int GetIntValue() const;
    void SetValue(double value, BOOL trimZeros = TRUE);
    void SetValue(int value);
    std::wstring FormatValue(double value, BOOL trimZeros = TRUE) const;
    void ClampToRange();
    BOOL CheckValue() override;
    void ShowRangeWarning() override;

    std::wstring FilterText() override;
    void HandleChar(wchar_t ch) override;
    void HandleKeyDown(UINT key) override;
    void HandleKillFocus() override;

    // The digits of a text, its first decimal point and, when the sign occurs anywhere, a leading
    // sign; in the standard form with '.' and '-', else with this behaviour's characters.
    std::wstring ExtractNumber(const std::wstring& text, BOOL standardForm) const;
    int CountSeparators(const std::wstring& text) const;
    std::wstring AddSeparators(const std::wstring& number) const;

protected:
    void FixOnLeave(bool) override { ClampToRange(); }
    void ReapplySeparators(int previousCount);
    // Puts a number into the text: the set-text rules filter it.
    void SetNumberText(const std::wstring& text);
    void TypeNormally(wchar_t ch);

    int m_maxWholeDigits;
    int m_maxDecimalPlaces;
    wchar_t m_negativeSign = L'-';
    wchar_t m_decimalPoint = L'.';
    wchar_t m_groupSeparator = L',';
    int m_digitsInGroup = 0;
    std::wstring m_prefix;
    double m_minimum = -DBL_MAX;
    double m_maximum = DBL_MAX;
    double m_step = 1.0;
    bool m_adjusting = false;
};

class CAMSNumericEdit : public CAMSBehaviorEdit<CAMSEdit::NumericBehavior> {
public:
    CAMSNumericEdit(int maxWholeDigits = 9, int maxDecimalPlaces = 4)
        : CAMSBehaviorEdit(maxWholeDigits, maxDecimalPlaces) {}
    // Dialogs keep their numbers as texts with '.' whatever the locale.
    std::wstring GetTextValue() const;
    void SetTextValue(const std::wstring& text);
};

class CAMSIntegerEdit : public CAMSNumericEdit {
public:
    explicit CAMSIntegerEdit(int maxWholeDigits = 9) : CAMSNumericEdit(maxWholeDigits, 0) {}
};

// Prefix, grouping and decimal places from the locale's currency format.
class CAMSCurrencyEdit : public CAMSNumericEdit {
public:
    CAMSCurrencyEdit();
};

// Numbers in the C library's standard form, whatever the process locale: parsing stops at the
// first character that does not belong (empty or unreadable gives 0), and formatting is
// "%f"-like with the given decimals.
double ParseStandardNumber(const std::wstring& text);
std::wstring FormatStandardNumber(double value, int decimals);
