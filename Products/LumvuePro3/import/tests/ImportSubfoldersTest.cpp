// The import dialog's subfolder box without its window: the filter of typed text with its caret,
// the check before an import (texts that would leave the destination included), the normal form
// and the date preview.
#include <gtest/gtest.h>

#include <string>

#include "Import/ImportSubfolders.h"
#include "Win/TextCodec.h"

namespace ImportSubfoldersTest_cpp {
namespace {

using namespace importsub;

TEST(ImportSubfolderFilter, TypedTextAndCaretByMode) {
    // The caret moves back by one for each character dropped before it, and not for those after
    // it. In "a<>b" with the caret at 2 only "<" lies before it, so it ends at 1. Letters put into
    // the right case, as in YYYY-mm-DD, leave it where it was. Separators are dropped by name but
    // kept in kManyByDate, and kSourceFolders text passes unchanged.
    const struct {
        int mode;
        const wchar_t* typed;
        long caret;
        FilteredText expected;
    } cases[] = {
        {kByName, L"Trip*", 5, {L"Trip", 4}},
        {kByName, L"Tr*ip", 3, {L"Trip", 2}},
        {kByName, L"a/b\\c:d", 7, {L"abcd", 4}},
        {kByName, L"a<>b", 2, {L"ab", 1}},
        {kByName, L"2009 Trip.", 10, {L"2009 Trip.", 10}},
        {kOneByDate, L"yyyy-MMx-dd", 8, {L"yyyy-MM-dd", 7}},
        {kOneByDate, L"xyyyy", 1, {L"yyyy", 0}},
        {kManyByDate, L"yyyy\\MM/dd", 10, {L"yyyy\\MM/dd", 10}},
        {kManyByDate, L"YYYY-mm-DD", 4, {L"yyyy-MM-dd", 4}},
        {kManyByFileDate, L"yyyy mm", 7, {L"yyyy MM", 7}},
        {kOneByDate, L"d, M. y", 3, {L"d, M. y", 3}},
        {kOneByDate, L"'yyyy'", 6, {L"yyyy", 4}},
        {kSourceFolders, L"any*thing", 4, {L"any*thing", 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterSubfolderText(c.mode, c.typed, c.caret), c.expected)
            << win::WideToUtf8(c.typed) << " in mode " << c.mode;
}

// The mend: a part "." or ".." once the separators are applied is refused, in every mode, as an
// empty text is.
TEST(ImportSubfolderCheck, ValidOrTheMessage) {
    // 0 means valid; otherwise the value depends on the mode, kNameRefused or kDateRefused.
    // Separators are accepted by name here, though the typing filter removes them. Only a whole
    // part of one or two dots is refused, so "..." and "Trip.2009" pass. Spaces around separators
    // do not hide such a part: "a / .. / b" is refused.
    const struct {
        int mode;
        const wchar_t* text;
        unsigned expected;
    } cases[] = {
        {kByName, L"Trip", 0},
        {kByName, L"2009/Trip", 0},
        {kByName, L"2009\\Trip", 0},
        {kByName, L"Trip.2009", 0},
        {kByName, L"...", 0},
        {kByName, L"", kNameRefused},
        {kByName, L"a*b", kNameRefused},
        {kByName, L"a?b", kNameRefused},
        {kByName, L"a\tb", kNameRefused},
        {kByName, L"..", kNameRefused},
        {kByName, L".", kNameRefused},
        {kByName, L"a/../b", kNameRefused},
        {kByName, L"a/./b", kNameRefused},
        {kByName, L"a\\..", kNameRefused},
        {kByName, L"a / .. / b", kNameRefused},
        {kOneByDate, L"yyyy-MM-dd", 0},
        {kOneByDate, L"", kDateRefused},
        {kOneByDate, L"..", kDateRefused},
        {kManyByDate, L"yyyy\\MM", 0},
        {kManyByDate, L"2024/..", kDateRefused},
        {kManyByDate, L"yyyy/./MM", kDateRefused},
        {kManyByFileDate, L"..\\yyyy", kDateRefused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateSubfolder(c.mode, c.text), c.expected) << win::WideToUtf8(c.text) << " in mode " << c.mode;
}

TEST(ImportSubfolderNormalForm, SeparatorsAndSpaces) {
    // Slashes become backslashes, spaces at the ends and beside separators go, and so does a
    // trailing separator; the space inside "Summer Trip" stays.
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"a / b /", L"a\\b"},
        {L" a / b ", L"a\\b"},
        {L"2009/Trip", L"2009\\Trip"},
        {L"yyyy\\MM", L"yyyy\\MM"},
        {L"Summer Trip", L"Summer Trip"},
        {L"a//b", L"a\\\\b"},
        {L"a \\\\ b", L"a\\b"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseSubfolder(c.text), c.expected) << win::WideToUtf8(c.text);
}

TEST(ImportSubfolderDate, ThePreviewReadsEveryMAsTheMonth) {
    // The zeroed time makes the first check telling: read as minutes, "mm" would give 00, not 03.
    SYSTEMTIME day{};
    day.wYear = 2027, day.wMonth = 3, day.wDay = 9;
    EXPECT_EQ(FormatSubfolderDate(L"yyyy-mm-dd", day), L"2027-03-09");
    EXPECT_EQ(FormatSubfolderDate(L"yyyy\\MM", day), L"2027\\03");
    // The pattern is formatted first and only then turned into a path with forward slashes.
    EXPECT_EQ(SubfolderPath(FormatSubfolderDate(L"yyyy\\MM\\dd", day)), L"2027/03/09");
}

TEST(ImportSubfolderModes, ACameraHasNoSourceFolders) {
    // Kind 17 gets all five modes, while the camera's list ends before 4.
    EXPECT_EQ(OrganiseModesFor(17), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(OrganiseModesFor(kCameraSourceKind), (std::vector<int>{0, 1, 2, 3}));
    // Both date modes that make many folders share one history, so a pattern used in one is
    // available to the other; kSourceFolders has none.
    EXPECT_EQ(SubfolderHistoryValue(kManyByDate), SubfolderHistoryValue(kManyByFileDate));
    EXPECT_TRUE(SubfolderHistoryValue(kSourceFolders).empty());
    // Patterns are separated by semicolons and empty pieces are skipped, so the doubled and the
    // final semicolon add nothing.
    EXPECT_EQ(SplitPatterns(L"yyyy-MM-dd;;yyyy\\MM;"), (std::vector<std::wstring>{L"yyyy-MM-dd", L"yyyy\\MM"}));
}

}  // namespace
}  // namespace ImportSubfoldersTest_cpp
