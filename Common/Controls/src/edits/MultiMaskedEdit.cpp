/*
 * Chooses one of four behaviors for an edit according to its mask and routes the edit to it
 * through m_current. A mask without '#' only limits the length, an exact match in the table
 * selects date and time, a number pattern selects the numeric behavior, and anything else is a
 * position mask.
 */
#include "Controls/edits/MultiMaskedEdit.h"

namespace {

// Characters that file names and the system's own fields refuse.
const wchar_t kForbidden[] = L"%'*\"+?><:\\";

struct DateTimeMask {
    const wchar_t* mask;
    UINT flags;
};

// Rows are matched by exact equality, so their order does not matter.
const DateTimeMask kDateTimeMasks[] = {
    {L"##/##/#### ##:##:##", CAMSEdit::TimeBehavior::WithSeconds},
    {L"##/##/#### ##:##", 0},
    {L"##/##/####", CAMSEdit::DateTimeBehavior::DateOnly},
    {L"##:##:##", UINT(CAMSEdit::DateTimeBehavior::TimeOnly) | UINT(CAMSEdit::TimeBehavior::WithSeconds)},
    {L"##:##", CAMSEdit::DateTimeBehavior::TimeOnly},
};

}  // namespace

CAMSMultiMaskedEdit::CAMSMultiMaskedEdit()
    : m_alphanumeric(this, 0, kForbidden, TRUE), m_numeric(this, 9, 4), m_masked(this), m_dateTime(this),
      m_current(&m_alphanumeric) {}

CAMSEdit::Behavior& CAMSMultiMaskedEdit::GetCurrentBehavior() { return *m_current; }

void CAMSMultiMaskedEdit::SetMask(const std::wstring& mask) {
    m_masked.Store(mask);
    const size_t firstDigit = mask.find(L'#');
    if (firstDigit == std::wstring::npos) {
        m_current = &m_alphanumeric;
        m_alphanumeric.SetMaxChars(int(mask.size()));
        return;
    }
    for (const DateTimeMask& row : kDateTimeMasks) {
        if (mask == row.mask) {
            m_current = &m_dateTime;
            m_dateTime.ChangeFlags(row.flags, 0);
            return;
        }
    }
    // Taken from the numeric behavior and not from the locale, because an earlier mask may have
    // changed them.
    wchar_t decimalPoint = 0, groupSeparator = 0;
    m_numeric.GetSeparators(&decimalPoint, &groupSeparator);
    // Only what follows the first '#' is tested; what precedes it becomes the numeric prefix.
    // "$#,###.##" is a number, while "###-##-####" fails at the '-' and becomes a position mask.
    bool numeric = mask.back() == L'#';
    for (size_t i = firstDigit + 1; i < mask.size() && numeric; ++i)
        numeric = mask[i] == L'#' || mask[i] == decimalPoint || mask[i] == groupSeparator;
    if (numeric) {
        m_current = &m_numeric;
        m_numeric.SetMask(mask);
        m_numeric.AllowNegative(TRUE);
    } else {
        // Emptied first, so that setting it always refreshes.
        m_current = &m_masked;
        m_masked.Store({});
        m_masked.SetMask(mask);
    }
}
