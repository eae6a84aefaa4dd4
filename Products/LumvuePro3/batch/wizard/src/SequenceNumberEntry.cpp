/*
 * Holds a sequence number as text, in digits or in letters, together with its value. Show writes
 * text and value at once, while Edit filters typed text first and derives the value from it.
 */
#include "BatchWizard/SequenceNumberEntry.h"

#include <algorithm>
#include <limits>

#include "BatchOperations/BatchProFileRename.h"

namespace {

// The cap is tested after each digit, so the 64-bit sum cannot overflow. Empty text gives 0.
int32_t DigitsValue(const std::wstring& text) {
    int64_t value = 0;
    for (const wchar_t c : text) {
        value = value * 10 + (c - L'0');
        if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return int32_t(value);
}

}  // namespace

CSequenceNumberEntry::CSequenceNumberEntry(int32_t start, bool numbers) : m_numbers(numbers), m_value(start) {
    Show(std::max(start, 0));
}

int32_t CSequenceNumberEntry::GetValue() const {
    return m_numbers ? DigitsValue(m_text) : CBatchProFileRename::NumberFromLetters(m_text);
}

void CSequenceNumberEntry::Show(int32_t value) {
    m_text = m_numbers ? std::to_wstring(value) : CBatchProFileRename::LettersFromNumber(1, value);
    m_value = value;
}

void CSequenceNumberEntry::ShowNumbers() {
    m_numbers = true;
    Show(m_value);
}

// Value 1 is shown as letter number 0. Show overwrites m_value, so it is set back to 1 afterwards.
void CSequenceNumberEntry::ShowLetters() {
    m_numbers = false;
    const int32_t shown = std::max(m_value - 1, 0);
    Show(shown);
    m_value = shown + 1;
}

// Stops at 0 and at 999999999, or at 11881375 for letters.
void CSequenceNumberEntry::Spin(int delta) {
    const int64_t moved = int64_t(GetValue()) + delta;
    Show(int32_t(std::clamp<int64_t>(moved, 0, m_numbers ? 999999999 : 26LL * 26 * 26 * 26 * 26 - 1)));
}

// Gives the new caret: "a1b" with caret 2 becomes "AB" with caret 1.
long CSequenceNumberEntry::Edit(const std::wstring& text, long caret) {
    std::wstring clean;
    long kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (!m_numbers && c >= L'a' && c <= L'z') c = wchar_t(c - 32);
        const bool allowed = m_numbers ? (c >= L'0' && c <= L'9') : (c >= L'A' && c <= L'Z');
        if (!allowed || int(clean.size()) >= MaxLength()) continue;
        clean += c;
        if (long(i) < caret) ++kept;
    }
    m_text = clean;
    m_value = GetValue();
    return kept;
}
