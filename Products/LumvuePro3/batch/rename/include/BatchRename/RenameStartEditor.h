// What the rename wizard's template tab does with the counter's start, without its windows: the
// two edits (the fixed start and the start taken from the first file's name) as texts, the
// digit and letter styles with the start each remembers, and the check of a letter start. The
// tab copies its edits in, calls one of these, and shows the texts and enabled states again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CBatchRename;

// Texts of the tab's messages.
constexpr int32_t kTextRenameLetterStartRefused = 4043;
constexpr int32_t kTextRenameEmptyTemplate = 4074;

// The value of a letter start ('A' is 0, "BA" 26); none for a text that holds anything but
// capital letters or whose value does not fit the signed 32-bit counter.
std::optional<int32_t> LetterStartValue(const std::wstring& text);

// A letter start as typed: capitals kept, small letters made capitals, anything else dropped.
// Refused (the edit is to be emptied, with message 4043) for a character above code 128 or a
// value past the counter's range.
enum class LetterStartCheck { kept, corrected, refused };
LetterStartCheck CheckLetterStart(std::wstring& text);

class CRenameStartEditor {
public:
    static constexpr int kFixedLimit = 9;             // characters of either edit in digit style
    static constexpr int kFromNameLetterLimit = 5;    // of the from-name edit in letter style
    static constexpr int32_t kSpinMaximum = 999999999;

    explicit CRenameStartEditor(CBatchRename& rename) : m_rename(rename) {}

    // The tab's edits and what they accept; the tab copies them to and from its controls.
    std::wstring fixedText;      // 4704
    std::wstring fromNameText;   // 4528
    bool fixedDigitsOnly = true;
    int fromNameLimit = kFixedLimit;

    // Shown when the tab opens: the remembered from-name start, the style and its start.
    void Open();
    // The counter styles (radios 4551 and 4550) and start sources (4702 and 4701, the latter
    // in digit style only). Each reads the edits into the operation afterwards.
    void ChooseDigits();
    void ChooseLetters();
    void ChooseFixed();
    void ChooseFromName();
    // The fixed start's edit changed: in letter style it is checked (and perhaps corrected or
    // emptied) first. 0, or the text of the warning to show.
    int32_t FixedTextChanged();
    // The spin buttons: one step of the remembered from-name start or of the fixed start; a
    // negative result changes nothing. True when the value changed.
    bool StepFromName(int delta);
    bool StepFixed(int delta);

    // The edits into the operation's fields (the counter's effective start too), and back.
    void Read();
    void Write();

    bool FromNameEnabled() const;  // 4528, 4556 and 4701 (radio 4701 only needs digit style)
    bool FromNameAllowed() const;
    bool FixedEnabled() const;     // 4704 and 4703

    int32_t rememberedFromNameStart = 0;
    int32_t rememberedLetterStart = 0;
    int32_t rememberedDigitStart = 1;

private:
    bool Letters() const;
    static int32_t Number(const std::wstring& text);

    CBatchRename& m_rename;
};

// The check at Next of the main page: the template "*" when it is off; 4074 for an empty one,
// else 0.
int32_t CheckTemplateAtNext(CBatchRename& rename);
