// What the sequence-number options dialog holds without its window: the start value, whether the
// numbers count in decimal digits or in letters ("A" is 0, "BA" 26), and the text of its edit.
// The dialog's radio buttons, spin and edit call these, so every rule of the dialog is here.
#pragma once

#include <cstdint>
#include <string>

class CSequenceNumberEntry {
public:
    // The edit's longest text: nine digits, five letters.
    static constexpr int kMaxDigits = 9, kMaxLetters = 5;

    CSequenceNumberEntry(int32_t start, bool numbers);

    bool IsNumbers() const { return m_numbers; }
    int MaxLength() const { return m_numbers ? kMaxDigits : kMaxLetters; }
    const std::wstring& GetText() const { return m_text; }
    // The start value the edit holds now: its digits, or its letters read back (OK returns it).
    int32_t GetValue() const;

    // Numbers: the value is shown in digits.
    void ShowNumbers();
    // Letters: the edit shows the letter form of the value less one (of 0 at 0) and the value is
    // one above what it shows, so switching straight back shows the number it had (3, "C", 3).
    void ShowLetters();
    // The spin's step: the value moves by `delta`, never below 0.
    void Spin(int delta);
    // The user's edit: `text` with the caret at `caret`. In letter mode lower-case letters are
    // raised and other characters dropped, the caret kept on the characters before it; in
    // number mode only digits stay. Either mode keeps at most MaxLength characters. The caret
    // where it ends up.
    long Edit(const std::wstring& text, long caret);

private:
    void Show(int32_t value);

    bool m_numbers;
    int32_t m_value;
    std::wstring m_text;
};
