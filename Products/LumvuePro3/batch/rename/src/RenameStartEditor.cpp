/*
 * Keeps the start-number texts of a rename dialog in step with the settings in m_rename. A start
 * is either fixed, written in digits or letters, or taken from the file name, in digits only. Read
 * parses the active text into the settings, and Write formats the active setting back into its
 * text. The Choose methods first set the mode and the texts and end in Read, so startNumber
 * follows the active choice. The remembered values let a user switch between digits and letters
 * and find the earlier start again.
 */
#include "BatchRename/RenameStartEditor.h"

#include <climits>
#include <cwchar>

#include "BatchRename/BatchRename.h"

// An empty text gives 0, the same as "A". Anything but capitals gives no value, so callers must
// raise lower case first.
std::optional<int32_t> LetterStartValue(const std::wstring& text) {
    // Nine letters already pass INT32_MAX; wider arithmetic sees it before it wraps.
    int64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'A' || c > L'Z') return std::nullopt;
        value = value * 26 + (c - L'A');
        // Checked after each letter, so the value stays small enough for the next multiplication
        // by 26 to fit in 64 bits.
        if (value > INT32_MAX) return std::nullopt;
    }
    return int32_t(value);
}

// Cleans the text in place: "ab1" becomes "AB" and is reported as corrected. A character above
// 128, or letters whose value passes INT32_MAX, empties the text and refuses it. An empty text is
// kept.
LetterStartCheck CheckLetterStart(std::wstring& text) {
    std::wstring letters;
    for (wchar_t c : text) {
        if (uint32_t(c) > 128) {
            text.clear();
            return LetterStartCheck::refused;
        }
        if (c >= L'A' && c <= L'Z') letters += c;
        else if (c >= L'a' && c <= L'z') letters += wchar_t(c - 32);
    }
    if (!LetterStartValue(letters)) {
        text.clear();
        return LetterStartCheck::refused;
    }
    if (letters == text) return LetterStartCheck::kept;
    text = letters;
    return LetterStartCheck::corrected;
}

bool CRenameStartEditor::Letters() const { return m_rename.counterAsLetters != 0; }

// Reads the leading number and clamps it to 32 bits, so "12abc" gives 12 and a text without a
// number gives 0.
int32_t CRenameStartEditor::Number(const std::wstring& text) {
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

bool CRenameStartEditor::FromNameAllowed() const { return !Letters(); }
bool CRenameStartEditor::FromNameEnabled() const { return !Letters() && m_rename.startValueSetting == 1; }
bool CRenameStartEditor::FixedEnabled() const { return m_rename.startValueSetting != 1; }

// Only the active start is parsed, and the stored value of the other one stays as it was. Letters
// that give no value count as 0.
void CRenameStartEditor::Read() {
    if (m_rename.startValueSetting != 1) {
        m_rename.fixedStartValue = Letters() ? LetterStartValue(fixedText).value_or(0) : Number(fixedText);
        m_rename.startNumber = m_rename.fixedStartValue;
    } else {
        m_rename.firstStartNumber = Number(fromNameText);
        m_rename.startNumber = m_rename.firstStartNumber;
    }
}

void CRenameStartEditor::Write() {
    if (m_rename.startValueSetting != 1)
        fixedText = Letters() ? NumberToLetters(1, m_rename.fixedStartValue) : std::to_wstring(m_rename.fixedStartValue);
    else
        fromNameText = std::to_wstring(m_rename.firstStartNumber);
}

void CRenameStartEditor::Open() {
    // Taken before the Choose calls below, because their Read overwrites startNumber and
    // ChooseFromName needs this value.
    rememberedFromNameStart = m_rename.startNumber;
    if (Letters()) {
        fixedDigitsOnly = false;
        fromNameLimit = kFromNameLetterLimit;
        m_rename.startValueSetting = 0;
        // The text must be written before ChooseFixed, whose Read would otherwise parse the old
        // text over the stored start.
        Write();
        ChooseFixed();
        return;
    }
    fixedText = std::to_wstring(m_rename.fixedStartValue);
    fromNameText = std::to_wstring(m_rename.firstStartNumber);
    if (m_rename.startValueSetting == 1) ChooseFromName();
    else ChooseFixed();
}

// The letter start has to be saved while Letters() still holds, before counterAsLetters is cleared
// and the text is overwritten with digits.
void CRenameStartEditor::ChooseDigits() {
    // Only a letter text is a letter start to remember.
    if (Letters()) rememberedLetterStart = LetterStartValue(fixedText).value_or(0);
    m_rename.counterAsLetters = 0;
    fromNameLimit = kFixedLimit;
    fixedText = std::to_wstring(rememberedDigitStart);
    if (fromNameText.empty()) fromNameText = std::to_wstring(rememberedFromNameStart);
    fixedDigitsOnly = true;
    if (m_rename.startValueSetting == 1) ChooseFromName();
    else ChooseFixed();
}

void CRenameStartEditor::ChooseLetters() {
    // Skipped when letters are already active, since Number would read a letter text as 0 and lose
    // the remembered digit start.
    if (!Letters()) {
        rememberedFromNameStart = Number(fromNameText);
        const int32_t digits = Number(fixedText);
        // A digit start of 0 comes back as 1 when the user returns to digits.
        rememberedDigitStart = digits == 0 ? 1 : digits;
    }
    m_rename.counterAsLetters = 1;
    fromNameLimit = kFromNameLetterLimit;
    fixedText = NumberToLetters(1, rememberedLetterStart);
    fixedDigitsOnly = false;
    // A start from the name is a digit start only.
    ChooseFixed();
}

void CRenameStartEditor::ChooseFixed() {
    m_rename.startValueSetting = 0;
    Read();
}

void CRenameStartEditor::ChooseFromName() {
    if (Letters()) return;
    m_rename.startValueSetting = 1;
    // Puts back the remembered start, replacing what the text held, before Read takes it over.
    fromNameText = std::to_wstring(rememberedFromNameStart);
    Read();
}

// Returns a message id, or 0 for none. A refused letter text has been emptied by then, so Read
// sets the start to 0.
int32_t CRenameStartEditor::FixedTextChanged() {
    int32_t message = 0;
    if (Letters() && CheckLetterStart(fixedText) == LetterStartCheck::refused) message = kTextRenameLetterStartRefused;
    Read();
    return message;
}

// Only the sign of delta counts, and each call moves by one. False means that the other start is
// active or the step would leave 0 to kSpinMaximum.
bool CRenameStartEditor::StepFromName(int delta) {
    if (m_rename.startValueSetting != 1) return false;
    Read();
    const int64_t value = int64_t(rememberedFromNameStart) + (delta > 0 ? 1 : -1);
    if (value < 0 || value > kSpinMaximum) return false;
    // The remembered value moves along, so that choosing the start from the name again does not
    // undo the steps.
    rememberedFromNameStart = m_rename.firstStartNumber = m_rename.startNumber = int32_t(value);
    Write();
    return true;
}

bool CRenameStartEditor::StepFixed(int delta) {
    if (m_rename.startValueSetting == 1) return false;
    // 64-bit arithmetic keeps a step up from INT32_MAX from overflowing before the range check.
    const int64_t value = int64_t(m_rename.fixedStartValue) + (delta > 0 ? 1 : -1);
    if (value < 0 || value > kSpinMaximum) return false;
    m_rename.fixedStartValue = m_rename.startNumber = int32_t(value);
    Write();
    return true;
}

// With the template switched off, "*" stands in for it and keeps each old base name. Returns the
// message for an empty template, or 0.
int32_t CheckTemplateAtNext(CBatchRename& rename) {
    if (!rename.useTemplate) rename.templ = L"*";
    return rename.templ.empty() ? kTextRenameEmptyTemplate : 0;
}
