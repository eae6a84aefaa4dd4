/*
 * Keeps an edit's text in the form prefix, optional sign, grouped whole digits, decimal point and
 * decimals. HandleChar decides what a key may do at the caret; most accepted edits then go through
 * ReapplySeparators, which filters the text again and moves the caret by the change in group
 * separators. Calculations use ExtractNumber to strip the text to a plain number with '.' and '-',
 * which the two standard-number functions convert without regard to the locale. On leaving the
 * edit, the number is trimmed and padded according to flags and then checked against the range.
 * The plain and the currency edit at the end build on this behavior.
 */
#include "Controls/edits/NumericBehavior.h"

#include "Controls/edits/EditLocale.h"
#include "Foundation/ResourceModule.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cwctype>

namespace {

// ASCII digits only, which are the ones that ParseStandardNumber can read.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A bound at the largest finite double counts as no bound.
bool IsBound(double value) { return std::fabs(value) != DBL_MAX; }

// Replaces the first "%s" only, so successive calls fill the placeholders from left to right. Text
// without one is returned unchanged.
std::wstring ReplaceArgument(std::wstring text, const std::wstring& value) {
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, value);
    return text;
}

}  // namespace

// Expects '.' as the decimal point whatever the locale. Reading stops at the first character that
// does not belong, so "12abc" gives 12; empty, unreadable or overflowing text gives 0.
double ParseStandardNumber(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) {
        if (c > 0x7F)
            break;
        narrow += char(c);
    }
    const char* first = narrow.c_str();
    // from_chars takes no '+'; strtod would.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, narrow.c_str() + narrow.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

std::wstring FormatStandardNumber(double value, int decimals) {
    // The largest double has 309 whole digits.
    char buffer[400];
    // Sign, 309 digits and point take 311 characters, which leaves room for 89 decimals even for
    // the largest value. Beyond that the conversion fails and "0" is returned.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return L"0";
    return std::wstring(buffer, result.ptr);
}

CAMSEdit::NumericBehavior::NumericBehavior(CAMSEdit* edit, int maxWholeDigits, int maxDecimalPlaces)
    : Behavior(edit), m_maxWholeDigits(std::abs(maxWholeDigits)), m_maxDecimalPlaces(std::max(maxDecimalPlaces, 0)) {
    // A negative digit count means that many digits and no sign: -5 allows five digits and forbids
    // negative numbers.
    if (maxWholeDigits < 0)
        m_flags |= NoNegative;
    const EditLocale& locale = UserEditLocale();
    m_negativeSign = SingleChar(locale.negativeSign, L'-');
    m_decimalPoint = SingleChar(locale.decimalPoint, L'.');
    m_groupSeparator = SingleChar(locale.groupSeparator, L',');
    // The two must differ, or a separator could not be told from the point. If the locale has a
    // decimal comma and a group separator that SingleChar rejects, both start as ',' and the group
    // separator becomes '.'.
    if (m_groupSeparator == m_decimalPoint)
        m_groupSeparator = m_decimalPoint == L',' ? L'.' : L',';
}

void CAMSEdit::NumericBehavior::SetMaxWholeDigits(int count) {
    // The sign of count sets the flag both ways: a positive count allows negative numbers again.
    const UINT flags = count < 0 ? (m_flags | NoNegative) : (m_flags & ~UINT(NoNegative));
    count = std::abs(count);
    if (count == m_maxWholeDigits && flags == m_flags)
        return;
    m_maxWholeDigits = count;
    m_flags = flags;
    Refresh();
}

void CAMSEdit::NumericBehavior::SetMaxDecimalPlaces(int count) {
    count = std::max(count, 0);
    if (count == m_maxDecimalPlaces)
        return;
    m_maxDecimalPlaces = count;
    Refresh();
}

void CAMSEdit::NumericBehavior::AllowNegative(BOOL allow) {
    if (allow)
        ChangeFlags(0, NoNegative);
    else
        ChangeFlags(NoNegative, 0);
}

// Zero turns grouping off.
void CAMSEdit::NumericBehavior::SetDigitsInGroup(int count) {
    count = std::max(count, 0);
    if (count == m_digitsInGroup)
        return;
    m_digitsInGroup = count;
    Refresh();
}

void CAMSEdit::NumericBehavior::SetSeparators(wchar_t decimalPoint, wchar_t groupSeparator) {
    if (decimalPoint == m_decimalPoint && groupSeparator == m_groupSeparator)
        return;
    m_decimalPoint = decimalPoint;
    m_groupSeparator = groupSeparator;
    if (m_groupSeparator == m_decimalPoint)
        m_groupSeparator = m_decimalPoint == L',' ? L'.' : L',';
    Refresh();
}

void CAMSEdit::NumericBehavior::GetSeparators(wchar_t* decimalPoint, wchar_t* groupSeparator) const {
    if (decimalPoint)
        *decimalPoint = m_decimalPoint;
    if (groupSeparator)
        *groupSeparator = m_groupSeparator;
}

void CAMSEdit::NumericBehavior::SetPrefix(const std::wstring& prefix) {
    if (prefix == m_prefix)
        return;
    m_prefix = prefix;
    Refresh();
}

void CAMSEdit::NumericBehavior::SetRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    Refresh();
}

void CAMSEdit::NumericBehavior::GetRange(double* minimum, double* maximum) const {
    if (minimum)
        *minimum = m_minimum;
    if (maximum)
        *maximum = m_maximum;
}

// Reduces displayed text to sign, digits and the first decimal point. A sign found anywhere after
// the prefix is moved to the front. With prefix "$", "$-1,234.50" gives "-1234.50"; the standard
// form uses '.' and '-' in place of the configured characters.
std::wstring CAMSEdit::NumericBehavior::ExtractNumber(const std::wstring& text, BOOL standardForm) const {
    // The prefix is not part of the number, even when it holds digits or a point.
    size_t i = !m_prefix.empty() && text.starts_with(m_prefix) ? m_prefix.size() : 0;
    std::wstring number;
    bool point = false, negative = false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsDigit(c)) {
            number += c;
        } else if (c == m_decimalPoint && !point) {
            number += standardForm ? L'.' : m_decimalPoint;
            point = true;
        } else if (c == m_negativeSign) {
            negative = true;
        }
    }
    if (negative)
        number.insert(number.begin(), standardForm ? L'-' : m_negativeSign);
    return number;
}

// Comparing the count before and after an edit tells ReapplySeparators how far the caret has to
// move.
int CAMSEdit::NumericBehavior::CountSeparators(const std::wstring& text) const {
    return int(std::count(text.begin(), text.end(), m_groupSeparator));
}

std::wstring CAMSEdit::NumericBehavior::AddSeparators(const std::wstring& number) const {
    // Extracting again lets the caller pass text that is already grouped or prefixed.
    const std::wstring n = ExtractNumber(number, FALSE);
    const size_t point = n.find(m_decimalPoint);
    std::wstring whole = n.substr(0, point);
    const std::wstring rest = point == std::wstring::npos ? std::wstring() : n.substr(point);
    if (m_digitsInGroup > 0) {
        const size_t first = !whole.empty() && whole[0] == m_negativeSign ? 1 : 0;
        // Working from the right keeps the positions still to come valid. For "-1234567" in groups
        // of 3, separators go in at 5 and then at 2, giving "-1,234,567". Counting from first
        // keeps "-123" from becoming "-,123".
        for (size_t at = whole.size(); at > first + size_t(m_digitsInGroup);) {
            at -= size_t(m_digitsInGroup);
            whole.insert(at, 1, m_groupSeparator);
        }
    }
    // No number gives no text at all, not a lone prefix, so the field can be blank.
    if (whole.empty() && point == std::wstring::npos)
        return {};
    return m_prefix + whole + rest;
}

// Rebuilds the text from what is allowed. Extra whole digits are skipped but extra decimals end
// the scan: with 3 whole and 2 decimal places, "12345.678" becomes "123.67".
std::wstring CAMSEdit::NumericBehavior::FilterText() {
    const std::wstring text = Text();
    const size_t from = !m_prefix.empty() && text.starts_with(m_prefix) ? m_prefix.size() : 0;
    std::wstring number;
    bool point = false, negative = false;
    int whole = 0, decimals = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == m_negativeSign && !(m_flags & NoNegative)) {
            negative = true;
        } else if (IsDigit(c) && point) {
            if (decimals >= m_maxDecimalPlaces)
                break;
            number += c;
            ++decimals;
        } else if (IsDigit(c)) {
            if (whole < m_maxWholeDigits) {
                number += c;
                ++whole;
            }
        } else if (c == m_decimalPoint && !point) {
            // The text is cut at the point when no decimals are allowed, so "12.7" becomes "12"
            // and not "127".
            if (m_maxDecimalPlaces == 0)
                break;
            number += c;
            point = true;
        }
    }
    // An empty number is not padded. PadDecimalsUnlessTyping is held back while ReapplySeparators
    // runs, as zeros appearing behind each typed digit would get in the user's way.
    if (m_maxDecimalPlaces > 0 && !number.empty() &&
        ((m_flags & PadDecimalsAlways) || ((m_flags & PadDecimalsUnlessTyping) && !m_adjusting))) {
        if (!point)
            number += m_decimalPoint;
        // The scan stops at m_maxDecimalPlaces, so the difference cannot be negative.
        number.append(size_t(m_maxDecimalPlaces - decimals), L'0');
    }
    if (negative)
        number.insert(number.begin(), m_negativeSign);
    return AddSeparators(number);
}

// Takes the number of separators from before the edit. Typing 4 after "123" leaves "1234" with the
// caret at 4; filtering gives "1,234", the count rises by one and the caret goes to 5. Callers
// must have made sure that there is a host.
void CAMSEdit::NumericBehavior::ReapplySeparators(int previousCount) {
    IEditHost* host = Host();
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    // Set before both the filter and SetText, so that a filter run by SetText also leaves out the
    // padding.
    m_adjusting = true;
    // The qualified call runs this class's filter even if a derived class overrides it.
    const std::wstring filtered = NumericBehavior::FilterText();
    if (filtered != host->Text())
        host->SetText(filtered);
    const int shift = CountSeparators(host->Text()) - previousCount;
    // A caret inside the prefix or right behind it stays put, because separators are added further
    // right.
    if (shift != 0 && start > int(m_prefix.size())) {
        start = std::max(start + shift, 0);
        end = std::max(end + shift, 0);
    }
    m_adjusting = false;
    host->SetSel(start, end);
}

// The caller must have checked that there is a host.
void CAMSEdit::NumericBehavior::TypeNormally(wchar_t ch) {
    if (CanEnterChar(ch))
        Host()->DefaultChar(ch);
}

// The cases are tried in a fixed order: caret in the prefix, sign, decimal point, digit in the
// whole part, digit in the decimals, then everything else. Each one returns, so later cases can
// rely on the earlier ones not applying.
void CAMSEdit::NumericBehavior::HandleChar(wchar_t ch) {
    IEditHost* host = Host();
    if (!host || host->IsReadOnly())
        return;
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    const std::wstring text = host->Text();
    const std::wstring number = ExtractNumber(text, FALSE);
    const int length = int(text.size());
    const int prefixLength = int(m_prefix.size());
    // The search starts behind the prefix, which may itself contain the point character.
    const size_t textPointAt = text.find(m_decimalPoint, std::min(size_t(prefixLength), text.size()));
    const int textPoint = textPointAt == std::wstring::npos ? -1 : int(textPointAt);
    const size_t numberPointAt = number.find(m_decimalPoint);
    const int separators = CountSeparators(text);
    const bool printable = std::iswprint(wint_t(ch)) != 0;
    // Inside the text this replaces as many characters as it puts in, so the length stays the
    // same. If the selection reaches the end, everything from at onwards is replaced. The max
    // covers a position moved past the selection's end.
    const auto overwrite = [&](int at, const std::wstring& with) {
        host->SetSel(at, end != length ? at + int(with.size()) : std::max(end, at));
        host->ReplaceSel(with, true);
    };

    // Typing the prefix character at the caret steps through the prefix. A digit, sign or point
    // completes the prefix and is then handled again: with prefix "$" and an empty field, 5 first
    // gives "$" and then "$5". Other printable characters are dropped.
    if (start < prefixLength && printable) {
        if (ch == m_prefix[size_t(start)]) {
            if (!CanEnterChar(ch))
                return;
            if (end < length)
                overwrite(start, std::wstring(1, ch));
            else
                host->DefaultChar(ch);
        } else if ((IsDigit(ch) || ch == m_negativeSign || ch == m_decimalPoint) && CanEnterChar(ch)) {
            host->SetSel(start, end == length ? end : prefixLength);
            host->ReplaceSel(m_prefix.substr(size_t(start)), true);
            HandleChar(ch);
        }
        return;
    }

    if (ch == m_negativeSign && !(m_flags & NoNegative)) {
        const bool negative = !number.empty() && number[0] == m_negativeSign;
        if (start == prefixLength) {
            // Typed over a selection the sign can replace a point or digits: filter the rest.
            if (!negative) {
                TypeNormally(ch);
                ReapplySeparators(separators);
            } else if (CanEnterChar(ch)) {
                overwrite(start, std::wstring(1, ch));
            }
        } else if (CanEnterChar(ch)) {
            // Away from the start of the number the sign key toggles the sign, and the selection
            // moves with the text: "12" with the caret at 2 becomes "-12" with the caret at 3.
            SelectionKeeper keeper(host);
            host->SetSel(prefixLength, negative ? prefixLength + 1 : prefixLength);
            host->ReplaceSel(negative ? std::wstring() : std::wstring(1, m_negativeSign), true);
            keeper.Shift(negative ? -1 : 1);
        }
        return;
    }

    if (ch == m_decimalPoint && m_maxDecimalPlaces > 0) {
        // A point is typed if there is none yet or if the selection will replace the present one.
        // Otherwise the caret jumps behind the existing point: in "12.50" it goes to 3.
        if (textPoint < 0 || (textPoint >= start && textPoint < end)) {
            TypeNormally(ch);
            ReapplySeparators(separators);
        } else {
            host->SetSel(textPoint + 1, textPoint + 1);
        }
        return;
    }

    if (IsDigit(ch) && (textPoint < 0 || textPoint >= start)) {
        const int sign = !number.empty() && number[0] == m_negativeSign ? 1 : 0;
        const int wholeDigits = int(numberPointAt == std::wstring::npos ? number.size() : numberPointAt) - sign;
        // True when the caret is right behind a full whole part. With prefix "$", four whole
        // digits and "$1,234" the sum is 0 + 1 + 1 + 4 = 6. AutoDecimalPoint then turns a typed 5
        // into "$1,234.5"; without it the digit is dropped.
        if (start == sign + separators + prefixLength + m_maxWholeDigits) {
            if ((m_flags & AutoDecimalPoint) && m_maxDecimalPlaces > 0 && CanEnterChar(ch))
                overwrite(start, std::wstring{m_decimalPoint, ch});
        } else if (wholeDigits < m_maxWholeDigits) {
            TypeNormally(ch);
            ReapplySeparators(separators);
        } else if (CanEnterChar(ch)) {
            // The whole part is full, so the digit under the caret is overwritten. A group
            // separator at the caret is skipped, or it would be replaced in place of a digit: in
            // "1,234" with the caret at 1, the 2 is overwritten.
            const int at = start < length && text[size_t(start)] == m_groupSeparator ? start + 1 : start;
            overwrite(at, std::wstring(1, ch));
            ReapplySeparators(separators);
        }
        return;
    }

    if (IsDigit(ch)) {
        // Decimals are inserted while there is room and overwritten after that; behind the last
        // allowed place the digit is dropped.
        int decimals = 0;
        for (int i = textPoint + 1; i < length; ++i)
            decimals += IsDigit(text[size_t(i)]) ? 1 : 0;
        if (decimals < m_maxDecimalPlaces)
            TypeNormally(ch);
        else if (start < textPoint + 1 + m_maxDecimalPlaces && CanEnterChar(ch))
            overwrite(start, std::wstring(1, ch));
        return;
    }

    // Also refuses a sign when negatives are forbidden and a point when no decimals are allowed,
    // since both fall through the cases above.
    if (printable)
        return;
    // What is left are control characters such as backspace, which can remove digits and so change
    // the grouping.
    TypeNormally(ch);
    ReapplySeparators(separators);
}

// Computed numbers from the arrow keys, from leaving the edit, from SetValue and from ClampToRange
// are all written through here.
void CAMSEdit::NumericBehavior::SetNumberText(const std::wstring& text) { m_edit->SetText(text); }

void CAMSEdit::NumericBehavior::HandleKeyDown(UINT key) {
    IEditHost* host = Host();
    if (!host)
        return;
    if (key == EditKeyUp || key == EditKeyDown) {
        // An empty or unreadable text counts as 0, so stepping starts from there.
        double value = ParseStandardNumber(ExtractNumber(host->Text(), TRUE));
        value += key == EditKeyUp ? m_step : -m_step;
        // std::clamp requires a lower bound no greater than the upper one. Taking the smaller of
        // the two as lower bound keeps that true if the range was set in reverse.
        value = std::clamp(value, std::min(m_minimum, m_maximum), m_maximum);
        std::wstring text = FormatStandardNumber(value, 6);
        std::replace(text.begin(), text.end(), L'.', m_decimalPoint);
        std::replace(text.begin(), text.end(), L'-', m_negativeSign);
        SetNumberText(text);
        return;
    }
    if (key != EditKeyDelete) {
        host->DefaultKeyDown(key);
        return;
    }
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    const std::wstring text = host->Text();
    const int length = int(text.size());
    const int prefixLength = int(m_prefix.size());
    // Delete inside the prefix is ignored unless the selection runs to the end of the text, as it
    // would leave a broken prefix in front of a number.
    if (start < prefixLength && length > prefixLength) {
        if (end == length)
            host->DefaultKeyDown(key);
        return;
    }
    const int separators = CountSeparators(text);
    // In front of a group separator two deletions are needed. With one, regrouping would put the
    // separator back and the key would seem dead; with two, "1,234" with the caret before the
    // comma becomes "134".
    if (start == end && start < length && text[size_t(start)] == m_groupSeparator)
        host->DefaultKeyDown(key);
    host->DefaultKeyDown(key);
    ReapplySeparators(separators);
    // After a deletion that reached the end, the caret goes back to where the selection began,
    // whatever shift the regrouping made.
    if (end == length)
        host->SetSel(start, start);
}

void CAMSEdit::NumericBehavior::HandleKillFocus() {
    IEditHost* host = Host();
    if (!host)
        return;
    // The flags work on the plain number, without prefix and separators.
    const std::wstring number = ExtractNumber(host->Text(), FALSE);
    std::wstring t = number;
    // Trimming comes before padding, so zeros added below are not removed again. "-007.50" becomes
    // "-7.50", "000" becomes "0" and ".5" becomes "0.5". If none of the low twelve flag bits is
    // set, leaving ends in the other branch without a range check.
    if ((m_flags & LeaveTrimLeadingZeros) && !t.empty()) {
        const bool negative = t[0] == m_negativeSign;
        if (negative)
            t.erase(0, 1);
        t.erase(0, std::min(t.find_first_not_of(L'0'), t.size()));
        if (t.empty() || t[0] == m_decimalPoint)
            t.insert(t.begin(), L'0');
        if (negative)
            t.insert(t.begin(), m_negativeSign);
    } else if (!(m_flags & 0x0FFF) || (t.empty() && (m_flags & LeaveNoPadIfEmpty))) {
        return;
    }
    // With two places "12" becomes "12.00". An empty number or a lone sign is first made "0".
    if ((m_flags & LeavePadDecimalZeros) && m_maxDecimalPlaces > 0) {
        size_t point = t.find(m_decimalPoint);
        if (point == std::wstring::npos) {
            if (t.empty() || t == std::wstring(1, m_negativeSign))
                t = L"0";
            point = t.size();
            t += m_decimalPoint;
        }
        const size_t decimals = t.size() - point - 1;
        if (decimals < size_t(m_maxDecimalPlaces))
            t.append(size_t(m_maxDecimalPlaces) - decimals, L'0');
    }
    // With five whole digits "-42.5" has its point at 3 and its sign at 0, which makes two digits,
    // so three zeros go in behind the sign: "-00042.5".
    if ((m_flags & LeavePadWholeZeros) && m_maxWholeDigits > 0) {
        const size_t sign = !t.empty() && t[0] == m_negativeSign ? 1 : 0;
        const size_t point = std::min(t.find(m_decimalPoint), t.size());
        if (point - sign < size_t(m_maxWholeDigits))
            t.insert(sign, size_t(m_maxWholeDigits) - (point - sign), L'0');
    }
    // Text that did not change is not written again.
    if (t != number) {
        SelectionKeeper keeper(host);
        SetNumberText(t);
    }

    // Judged after padding, which may have turned an empty field into "0.00". A number within the
    // range needs nothing more; an empty or out-of-range one goes to the leave rules.
    const bool empty = t.empty();
    if (!empty && CheckValue())
        return;
    ApplyLeaveRules(empty);
}

double CAMSEdit::NumericBehavior::GetValue() const {
    // Read in the standard form: the C library would stop at a locale's decimal comma.
    return ParseStandardNumber(ExtractNumber(Text(), TRUE));
}

int CAMSEdit::NumericBehavior::GetIntValue() const {
    const double value = std::trunc(GetValue());
    // Clamped before the cast, because converting a double outside int's range is undefined. 1e12
    // gives INT_MAX, and -2.7 was already cut to -2.
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

std::wstring CAMSEdit::NumericBehavior::FormatValue(double value, BOOL trimZeros) const {
    std::wstring text = FormatStandardNumber(value, 6);
    std::replace(text.begin(), text.end(), L'.', m_decimalPoint);
    std::replace(text.begin(), text.end(), L'-', m_negativeSign);
    if (trimZeros) {
        // The six decimals guarantee a point that stops the loop, so zeros of the whole part
        // survive: "100.000000" becomes "100" and "12.500000" becomes "12.5".
        while (!text.empty() && text.back() == L'0')
            text.pop_back();
        if (!text.empty() && text.back() == m_decimalPoint)
            text.pop_back();
    }
    return text;
}

void CAMSEdit::NumericBehavior::SetValue(double value, BOOL trimZeros) { SetNumberText(FormatValue(value, trimZeros)); }

void CAMSEdit::NumericBehavior::SetValue(int value) {
    std::wstring text = std::to_wstring(value);
    std::replace(text.begin(), text.end(), L'-', m_negativeSign);
    SetNumberText(text);
}

BOOL CAMSEdit::NumericBehavior::CheckValue() {
    const double value = GetValue();
    // Both bounds are inclusive, and empty text is checked as 0.
    return value >= m_minimum && value <= m_maximum;
}

void CAMSEdit::NumericBehavior::ClampToRange() {
    // The text is filtered first, so the value compared with the bounds is the one that the edit
    // really shows.
    if (Text().empty())
        SetNumberText(L"0");
    else
        Refresh();
    const double value = GetValue();
    if (value < m_minimum)
        SetValue(m_minimum, TRUE);
    else if (value > m_maximum)
        SetValue(m_maximum, TRUE);
}

void CAMSEdit::NumericBehavior::ShowRangeWarning() {
    IEditHost* host = Host();
    if (!host)
        return;
    const bool hasMinimum = IsBound(m_minimum), hasMaximum = IsBound(m_maximum);
    // A bound at plus or minus DBL_MAX is not mentioned in the message.
    const UINT id = hasMinimum ? (hasMaximum ? IdsRange : IdsMinimum) : (hasMaximum ? IdsMaximum : IdsNoRange);
    std::wstring text = LoadResourceString(nullptr, id);
    if (text.empty()) {
        // Indexed by distance from IdsNoRange, so the ids have to stay consecutive in this order:
        // no range, range, minimum, maximum.
        static const wchar_t* const fallbacks[] = {L"Please enter a valid number.",
                                                   L"Please enter a number between %s and %s.",
                                                   L"Please enter a number greater than or equal to %s.",
                                                   L"Please enter a number less than or equal to %s."};
        text = fallbacks[id - IdsNoRange];
    }
    // The bounds go in as text, never as a format: the resource text is not trusted to match.
    if (hasMinimum)
        text = ReplaceArgument(text, FormatValue(m_minimum, TRUE));
    // The minimum has already used the first "%s" if there is one, so the maximum lands in the
    // second, or in the only one when there is no minimum.
    if (hasMaximum)
        text = ReplaceArgument(text, FormatValue(m_maximum, TRUE));
    host->ShowWarning(text);
}

// Reads the mask from right to left. "$#,###.##" gives two decimals, then the point at index 6,
// three digits, a comma at 2 for groups of 6 - 2 - 1 = 3, a fourth digit and the prefix "$". The
// separators found in the mask replace the current ones.
void CAMSEdit::NumericBehavior::SetMask(const std::wstring& mask) {
    m_flags &= ~UINT(NoNegative);
    int whole = 0, decimals = 0;
    m_digitsInGroup = 0;
    m_prefix.clear();
    bool pointSeen = false, groupSeen = false;
    int pointIndex = int(mask.size());
    for (int i = int(mask.size()) - 1; i >= 0; --i) {
        const wchar_t c = mask[size_t(i)];
        if (c == L'#') {
            ++(pointSeen ? whole : decimals);
        } else if ((c == L'.' || c == m_decimalPoint) && !pointSeen) {
            pointSeen = true;
            pointIndex = i;
            m_decimalPoint = c;
        } else if (c == L',' || c == m_groupSeparator) {
            // The group size comes from the rightmost separator; those further left are passed
            // over.
            if (!groupSeen) {
                groupSeen = true;
                m_digitsInGroup = pointIndex - i - 1;
                m_groupSeparator = c;
            }
        } else {
            // The first other character ends the scan, and everything up to it is the prefix.
            m_prefix = mask.substr(0, size_t(i) + 1);
            break;
        }
    }
    // Without a point all digits were counted as decimals, though they are whole digits.
    if (!pointSeen) {
        whole = decimals;
        decimals = 0;
    }
    m_maxWholeDigits = whole;
    m_maxDecimalPlaces = decimals;
    Refresh();
}

std::wstring CAMSEdit::NumericBehavior::GetMask() const {
    // Zeros stand in for '#' because AddSeparators keeps only digits; they are turned into '#'
    // once grouping and prefix are in place.
    std::wstring number(size_t(m_maxWholeDigits), L'0');
    if (m_maxDecimalPlaces > 0)
        number += m_decimalPoint + std::wstring(size_t(m_maxDecimalPlaces), L'0');
    std::wstring mask = AddSeparators(number);
    std::replace(mask.begin(), mask.end(), L'0', L'#');
    return mask;
}

std::wstring CAMSNumericEdit::GetTextValue() const {
    std::wstring text = Text();
    std::replace(text.begin(), text.end(), L',', L'.');
    return text;
}

void CAMSNumericEdit::SetTextValue(const std::wstring& text) {
    std::wstring standard = text;
    // Either ',' or '.' is accepted as the decimal point, so "3,5" and "3.5" both give 3.5.
    std::replace(standard.begin(), standard.end(), L',', L'.');
    SetValue(ParseStandardNumber(standard), FALSE);
}

CAMSCurrencyEdit::CAMSCurrencyEdit() {
    // These defaults are set first and stay wherever the locale gives nothing usable.
    m_digitsInGroup = 3;
    m_maxDecimalPlaces = 2;
    m_prefix = L"$";
    // With these flags an empty field stays empty on leaving, while "007" loses its zeros and gets
    // its decimals.
    m_flags |= PadDecimalsUnlessTyping | LeaveTrimLeadingZeros | LeaveNoPadIfEmpty | LeavePadDecimalZeros;
    const EditLocale& locale = UserEditLocale();
    // A symbol too long for the system's nine characters keeps the default.
    if (!locale.currencySymbol.empty() && locale.currencySymbol.size() <= 9)
        m_prefix = locale.currencySymbol;
    // The first byte is the size of the group next to the point. Zero, negative values and 127 do
    // not give a size, so groups of three remain.
    if (!locale.monGrouping.empty() && locale.monGrouping[0] > 0 && locale.monGrouping[0] < 127)
        m_digitsInGroup = locale.monGrouping[0];
    m_maxDecimalPlaces = locale.currencyDigits;
    switch (locale.CurrencyPlacement()) {
    case 0: break;
    case 2: m_prefix += L' '; break;
    default: m_prefix.clear(); break;  // a symbol after the number is not shown
    }
    // The fallbacks are the separators that the base constructor took from the locale's number
    // settings.
    m_decimalPoint = SingleChar(locale.monDecimalPoint, m_decimalPoint);
    m_groupSeparator = SingleChar(locale.monGroupSeparator, m_groupSeparator);
}
