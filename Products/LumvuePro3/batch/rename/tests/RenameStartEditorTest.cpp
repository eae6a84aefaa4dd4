// The template tab's start logic without its windows: a rename over no catalog stands for the
// wizard's operation; each case is a walk of the user's steps and the state it leaves.
#include <gtest/gtest.h>

#include <functional>

#include "BatchRename/BatchRename.h"
#include "BatchRename/RenameStartEditor.h"
#include "Win/TextCodec.h"

namespace RenameStartEditorTest_cpp {
namespace {
namespace {

std::string U8(const std::wstring& text) { return win::WideToUtf8(text); }

// CheckLetterStart rewrites the text in place. Raising lower case and dropping characters such as
// '1' and '-' counts as corrected; a letter outside A to Z, or a value past INT32_MAX, empties the
// text and is refused.
TEST(RenameStartEditor, LetterStartsAreCheckedAndCorrected) {
    struct Case {
        const wchar_t* typed;
        LetterStartCheck check;
        const wchar_t* left;
    };
    const Case cases[] = {
        {L"BA", LetterStartCheck::kept, L"BA"},
        {L"ba", LetterStartCheck::corrected, L"BA"},
        {L"B1-A", LetterStartCheck::corrected, L"BA"},
        {L"", LetterStartCheck::kept, L""},
        // The largest start the counter holds, and the first ones past it.
        {L"GYTISYX", LetterStartCheck::kept, L"GYTISYX"},
        {L"GYTISYY", LetterStartCheck::refused, L""},
        {L"ZZZZZZZZZ", LetterStartCheck::refused, L""},
        {L"zzzzzzzzz", LetterStartCheck::refused, L""},
        {L"A\u00e9", LetterStartCheck::refused, L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.typed;
        EXPECT_EQ(CheckLetterStart(text), c.check) << U8(c.typed);
        EXPECT_EQ(U8(text), U8(c.left)) << U8(c.typed);
    }
    // With A as 0, GYTISYX is 6 × 26^6 + 24 × 26^5 + 19 × 26^4 + 8 × 26^3 + 18 × 26^2 + 24 × 26 +
    // 23 = 2147483647, so GYTISYY would overflow the counter.
    EXPECT_EQ(LetterStartValue(L"GYTISYX"), INT32_MAX);
    EXPECT_EQ(LetterStartValue(L"A"), 0);
    EXPECT_EQ(LetterStartValue(L"BA"), 26);
    EXPECT_EQ(U8(NumberToLetters(1, 0)), "A");
    EXPECT_EQ(U8(NumberToLetters(1, 26)), "BA");
}

TEST(RenameStartEditor, StepsOfTheTemplateTab) {
    struct State {
        // The first two are switches: letters is 1 when the counter is written as letters, startAt
        // is 1 when the start comes from the name. fixedValue is the fixed start, kept even while
        // unused, and effectiveStart is the number the rename counts from.
        int32_t letters, startAt, fixedValue, effectiveStart;
        const wchar_t* fixedText;
        bool fromNameEnabled;
    };
    struct Case {
        const char* name;
        std::function<int32_t(CRenameStartEditor&)> steps;  // the last step's message
        State expected;
        // Rows that leave this out expect 0, which means no message.
        int32_t message = 0;
    };
    const Case cases[] = {
        {"opens on the fixed digit start", [](CRenameStartEditor&) { return 0; }, {0, 0, 7, 7, L"7", false}},
        {"letters start at A, then the typed letters count",
         [](CRenameStartEditor& e) {
             e.ChooseLetters();
             // Setting the text and then calling FixedTextChanged plays the user's typing. Here ba
             // is corrected to BA, and 1 × 26 + 0 = 26 becomes both the fixed and the effective
             // start.
             e.fixedText = L"ba";
             return e.FixedTextChanged();
         },
         {1, 0, 26, 26, L"BA", false}},
        {"back to digits shows the digit start remembered",
         [](CRenameStartEditor& e) {
             e.ChooseLetters();
             e.fixedText = L"C";
             e.FixedTextChanged();
             // Digits and letters keep separate starts, so the C typed above, which is 2, does not
             // replace the 7.
             e.ChooseDigits();
             return 0;
         },
         {0, 0, 7, 7, L"7", false}},
        {"and letters again the letter start remembered",
         [](CRenameStartEditor& e) {
             e.ChooseLetters();
             e.fixedText = L"C";
             e.FixedTextChanged();
             e.ChooseDigits();
             e.ChooseLetters();
             return 0;
         },
         {1, 0, 2, 2, L"C", false}},
        {"a letter start past the counter's range is refused and emptied",
         [](CRenameStartEditor& e) {
             e.ChooseLetters();
             e.fixedText = L"ZZZZZZZZZ";
             return e.FixedTextChanged();
         },
         {1, 0, 0, 0, L"", false},
         kTextRenameLetterStartRefused},
        {"the start from the name counts from the derived number",
         [](CRenameStartEditor& e) {
             // The fixed start stays at 7 while the rename counts from 42.
             e.ChooseFromName();
             return 0;
         },
         {0, 1, 7, 42, L"7", true}},
        {"the start from the name steps its remembered value",
         [](CRenameStartEditor& e) {
             e.ChooseFromName();
             e.StepFromName(+1);
             return 0;
         },
         {0, 1, 7, 43, L"7", true}},
        {"letters leave the start from the name for the fixed start",
         [](CRenameStartEditor& e) {
             e.ChooseFromName();
             // Choosing letters puts startAt back to 0. No letter start was typed in this walk, so
             // it is 0, shown as A.
             e.ChooseLetters();
             e.ChooseFromName();  // refused in letter style
             return 0;
         },
         {1, 0, 0, 0, L"A", false}},
        {"the fixed start does not step below 0",
         [](CRenameStartEditor& e) {
             e.ChooseLetters();
             e.StepFixed(-1);
             return 0;
         },
         {1, 0, 0, 0, L"A", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBatchRename rename(nullptr, nullptr);
        // 7 and 42 differ so that the effective start tells which source is in use. Both are set
        // before Open, after which the editor is expected to show the fixed one as text.
        rename.fixedStartValue = 7;
        rename.startNumber = rename.firstStartNumber = 42;  // as IMG_0042.jpg derives it
        CRenameStartEditor editor(rename);
        editor.Open();
        EXPECT_EQ(c.steps(editor), c.message);
        EXPECT_EQ(rename.counterAsLetters, c.expected.letters);
        EXPECT_EQ(rename.startValueSetting, c.expected.startAt);
        EXPECT_EQ(rename.fixedStartValue, c.expected.fixedValue);
        EXPECT_EQ(rename.startNumber, c.expected.effectiveStart);
        EXPECT_EQ(U8(editor.fixedText), U8(c.expected.fixedText));
        EXPECT_EQ(editor.FromNameEnabled(), c.expected.fromNameEnabled);
        // Allowed follows the counter style alone, whereas enabled also needs the start from the
        // name to be chosen: the opening row is allowed but not enabled.
        EXPECT_EQ(editor.FromNameAllowed(), c.expected.letters == 0);
    }
}

TEST(RenameStartEditor, NextRefusesAnEmptyTemplate) {
    struct Case {
        int32_t useTemplate;
        const wchar_t* templ;
        int32_t message;
        const wchar_t* left;
    };
    const Case cases[] = {
        {1, L"", kTextRenameEmptyTemplate, L""},
        {1, L"trip_##", 0, L"trip_##"},
        {0, L"", 0, L"*"},
    };
    for (const Case& c : cases) {
        CBatchRename rename(nullptr, nullptr);
        rename.useTemplate = c.useTemplate;
        rename.templ = c.templ;
        // Only a rename that uses its template needs one. With useTemplate 0 an empty template is
        // turned into *, which stands for the old name, so the template is compared after the call
        // as well as the message.
        EXPECT_EQ(CheckTemplateAtNext(rename), c.message) << U8(c.templ);
        EXPECT_EQ(U8(rename.templ), U8(c.left));
    }
}

}  // namespace
}  // namespace
}  // namespace RenameStartEditorTest_cpp
