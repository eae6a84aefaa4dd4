/*
 * Feeds the rename's name functions tables of inputs and expected results: a template and counter
 * become a new name, a search and replace runs over it, and a check turns names the file system
 * cannot hold into error codes. The reverse step, from an existing name to a template and start
 * number, has its own table. The tests share no state, so rows can be added or moved freely.
 */
#include <gtest/gtest.h>

#include <limits.h>

#include "BatchRename/RenameNames.h"
#include "Win/TextCodec.h"

namespace RenameNamesTest_cpp {
namespace {
namespace {

std::string U8(const std::wstring& text) { return win::WideToUtf8(text); }

// A run of '#' takes the counter, '*' the old base name, and a backslash makes the next character
// literal. The old extension is added unless the template brings one; a dot at the template's end
// brings an empty one, so "name." gives no extension. As letters, 27 = 1 × 26 + 1 is BB, and a
// third '#' pads it in front with A, the letter for 0.
TEST(RenameNames, BuildNewNameFollowsTheTemplate) {
    struct Case {
        const wchar_t* oldName;
        const wchar_t* templ;
        int32_t counter;
        bool digits;
        int32_t caseMode;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"photo.jpg", L"########", 17, true, 0, L"00000017.jpg"},
        {L"photo.jpg", L"Trip_##", 27, false, 0, L"Trip_BB.jpg"},
        {L"photo.jpg", L"*_#", 5, true, 0, L"photo_5.jpg"},
        {L"photo.jpg", L"name.", 1, true, 0, L"name"},
        {L"photo.jpg", L"\\#*", 1, true, 0, L"#photo.jpg"},
        {L"a.jpg", L"x", 1, true, kRenameCaseUpperExtension, L"x.JPG"},
        {L"A.JPG", L"x", 1, true, kRenameCaseLowerExtension, L"x.jpg"},
        {L"50%.jpg", L"*", 1, true, 0, L"50%.jpg"},
        {L"noext", L"a.b*", 1, true, 0, L"a.bnoext"},
        {L"noext", L"*", 1, true, 0, L"noext"},
        {L"photo.jpg", L"#", 123, true, 0, L"123.jpg"},             // a longer value in full
        {L"photo.jpg", L"new.png", 1, true, 0, L"new.png"},          // the template's extension wins
        {L"photo.jpg", L"a:b", 1, true, 0, L"a-b.jpg"},              // kept out for other media
        {L"photo.jpg", L"Trip_###", 0, false, 0, L"Trip_AAA.jpg"},
        {L"photo.jpg", L"Trip_###", 27, false, 0, L"Trip_ABB.jpg"},
        {L"Photo.Jpg", L"*", 1, true, kRenameCaseLowerAll, L"photo.jpg"},
        {L"photo.jpg", L"*", 1, true, kRenameCaseUpperBase, L"PHOTO.jpg"},
        {L"IMG.2.jpg", L"*", 1, true, 0, L"IMG.2.jpg"},
        {L"photo.jpg", L"x\\", 1, true, 0, L"x.jpg"},  // a lone backslash at the end gives nothing
    };
    for (const Case& c : cases) {
        RenameRule rule;
        rule.templ = c.templ;
        rule.digits = c.digits;
        rule.caseMode = c.caseMode;
        EXPECT_EQ(U8(BuildNewName(c.oldName, rule, c.counter)), U8(c.expected)) << U8(c.templ) << " on " << U8(c.oldName);
    }
}

TEST(RenameNames, MetadataTokensAreExpandedAndCleaned) {
    RenameRule rule;
    rule.templ = L"<File:Date>_#";
    // The token must be in the text handed over, since replace throws when find gives npos; 11 is
    // the token's length.
    const RenameTokenExpander expand = [](const std::wstring& text) {
        std::wstring out = text;
        // The literal is split because a hex escape takes in the hex digits that follow it:
        // joined, it would read as the single escape \x0101.
        out.replace(out.find(L"<File:Date>"), 11, L"2024/05\x01" L"01");
        return out;
    };
    // A separator or control character from a value is a '-' like any other.
    EXPECT_EQ(U8(BuildNewName(L"a.jpg", rule, 3, expand)), "2024-05-01_3.jpg");
}

TEST(RenameNames, SearchAndReplaceComesAfterTheTemplate) {
    struct Case {
        const wchar_t* templ;
        bool caseSensitive;
        const wchar_t* search;
        const wchar_t* replacement;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"*", false, L"img", L"Trip", L"Trip_0001.JPG"},
        {L"*", true, L"img", L"Trip", L"IMG_0001.JPG"},
        {L"*", true, L"IMG", L"x", L"x_0001.JPG"},
        {L"*", false, L"_", L"__", L"IMG__0001.JPG"},  // goes on after each replacement
        {L"*", false, L"0", L"?", L"IMG_???1.JPG"},    // the run refuses this name
        {L"*", false, L"", L"x", L"IMG_0001.JPG"},
    };
    for (const Case& c : cases) {
        RenameRule rule;
        rule.templ = c.templ;
        rule.searchAndReplace = true;
        rule.caseSensitive = c.caseSensitive;
        rule.searchFor = c.search;
        rule.replaceWith = c.replacement;
        // Replaced text is not cleaned as the template's ':' was above, so a '?' from the
        // replacement stays in the name. The search must go on behind the new text, or "_" to "__"
        // would find its own output without end.
        EXPECT_EQ(U8(BuildNewName(L"IMG_0001.JPG", rule, 1)), U8(c.expected)) << U8(c.search);
    }
    // Folding per character keeps the positions of the original text.
    EXPECT_EQ(U8(ReplaceNoCase(L"ÄbcäBC", L"äbc", L"x")), "xx");
    // The only match starts at the last of the 600 a's, so 599 stay in front of the c.
    EXPECT_EQ(U8(ReplaceNoCase(std::wstring(600, L'a') + L"b", L"AB", L"c")), std::string(599, 'a') + "c");
}

// Digits at the end of the base name become one '#' apiece and their value is returned; other
// digits stay as text. With none at the end, ### is appended and the number is 0. A dot in first
// place starts no extension, so .hidden7 is all base name.
TEST(RenameNames, DeriveTemplateFromName) {
    struct Case {
        const wchar_t* name;
        const wchar_t* templ;
        int32_t number;
    };
    const Case cases[] = {
        {L"IMG_1234.JPG", L"IMG_####", 1234}, {L"holiday.jpg", L"holiday###", 0},
        {L"12.jpg", L"##", 12},               {L"a1b22.c3.jpg", L"a1b22.c#", 3},
        {L".hidden7", L".hidden#", 7},        {L"7", L"#", 7},
        {L"", L"###", 0},
    };
    for (const Case& c : cases) {
        std::wstring templ;
        EXPECT_EQ(DeriveTemplateFromName(c.name, templ), c.number) << U8(c.name);
        EXPECT_EQ(U8(templ), U8(c.templ)) << U8(c.name);
    }
}

TEST(RenameNames, CaseModes) {
    struct Case {
        const wchar_t* name;
        int32_t mode;
        const wchar_t* expected;
    };
    // Modes 1 to 3 lower the base name, the extension or both, and 4 to 6 raise them in the same
    // order. A bare dot at the end is dropped even in mode 0.
    const Case cases[] = {
        {L"Ab.Cd", 0, L"Ab.Cd"}, {L"Ab.Cd", 1, L"ab.Cd"}, {L"Ab.Cd", 2, L"Ab.cd"}, {L"Ab.Cd", 3, L"ab.cd"},
        {L"Ab.Cd", 4, L"AB.Cd"}, {L"Ab.Cd", 5, L"Ab.CD"}, {L"Ab.Cd", 6, L"AB.CD"}, {L"Ab", 2, L"Ab"},
        {L"Ab", 5, L"Ab"},       {L"Ab.", 0, L"Ab"},      {L"Ab.", 6, L"AB"},
    };
    for (const Case& c : cases) EXPECT_EQ(U8(ApplyFileNameCase(c.name, c.mode)), U8(c.expected)) << U8(c.name) << c.mode;
}

// The suffix goes in before the last dot, or at the end of a name without one. The second argument
// is the width, filled with zeros.
TEST(RenameNames, SuffixesAndExtensions) {
    EXPECT_EQ(U8(InsertSuffix(1, 1, L"name.jpg")), "name_1.jpg");
    EXPECT_EQ(U8(InsertSuffix(3, 2, L"name.jpg")), "name_03.jpg");
    EXPECT_EQ(U8(InsertSuffix(12, 2, L"a.b.c")), "a.b_12.c");
    EXPECT_EQ(U8(InsertNumberSuffix(L"noext", 7)), "noext_7");
    struct Case {
        const wchar_t* from;
        const wchar_t* to;
        bool changed;
    };
    const Case cases[] = {
        {L"a.jpg", L"b.JPG", false}, {L"a.jpg", L"b.png", true}, {L"a.jpg", L"b", true},
        {L"a", L"b", false},         {L"a", L"b.jpg", true},     {L"a.", L"b.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionChanged(c.from, c.to), c.changed) << U8(c.from) << " " << U8(c.to);
}

// Letters are digits in base 26 with A as 0: 675 = 25 × 26 + 25 is ZZ, and 676 = 26 × 26 needs a
// third letter, BAA. LetterCount leaves out the padding, so 0 counts no letters.
TEST(RenameNames, LetterCounter) {
    struct Case {
        int width;
        int32_t value;
        const wchar_t* letters;
        int count;
    };
    const Case cases[] = {
        {3, 0, L"AAA", 0}, {3, 27, L"ABB", 2}, {1, 25, L"Z", 1}, {1, 26, L"BA", 2},
        {2, 675, L"ZZ", 2}, {1, 676, L"BAA", 3}, {0, 0, L"", 0}, {2, -5, L"AA", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(NumberToLetters(c.width, c.value)), U8(c.letters)) << c.value;
        EXPECT_EQ(LetterCount(c.value), c.count) << c.value;
        // A negative value is written as 0 would be, so -5 could not be read back.
        if (c.value > 0) {
            EXPECT_EQ(LettersToNumber(c.letters), c.value);
        }
    }
    EXPECT_EQ(LettersToNumber(L""), 0);
}

TEST(RenameNames, NamesTheFileSystemCannotHoldAreRefused) {
    struct Case {
        std::wstring name;
        int32_t error;
    };
    const Case cases[] = {
        {L"ok.jpg", 0},   {L"", 3},      {L".", 3},          {L"..", 3},
        {L"a?b.jpg", 3},  {L"a|b", 3},   {L"a\x7f", 3},      {std::wstring(255, L'a'), 0},
        {std::wstring(256, L'a'), 3},    {std::wstring(128, L'\u00e9'), 3},  // 256 bytes of UTF-8
    };
    // The limit of 255 counts UTF-8 bytes, not characters: 128 letters of two bytes are already
    // one byte too many.
    for (const Case& c : cases) EXPECT_EQ(CheckNewName(L"/tmp", c.name), c.error) << U8(c.name);
    // The folder has PATH_MAX - 9 characters with its slash; a separator and the name's 13 bring
    // the path to PATH_MAX + 5. The name alone would pass, so 6 speaks of the whole path.
    const std::wstring deep = L"/" + std::wstring(PATH_MAX - 10, L'd');
    EXPECT_EQ(CheckNewName(deep, L"long-name.jpg"), 6);
}

}  // namespace
}  // namespace
}  // namespace RenameNamesTest_cpp
