#include <gtest/gtest.h>

#include "Controls/richtext/RtfRuns.h"

namespace RtfRunsTest_cpp {
namespace {

TEST(RtfRuns, ReadsTheSubsetAndDropsEverythingElse) {
    struct Case {
        const wchar_t* rtf;
        std::vector<RtfRun> runs;
    };
    const std::vector<Case> cases{
        {L"{\\rtf1 plain}", {{L"plain", false, false}}},
        {L"{\\rtf1 \\b bold\\b0  \\i it\\i0 }", {{L"bold", true, false}, {L" ", false, false}, {L"it", false, true}}},
        {L"{\\rtf1 {\\i in}out}", {{L"in", false, true}, {L"out", false, false}}},
        {L"{\\rtf1 \\ul under\\ulnone\\fs40 big\\par x}", {{L"underbigx", false, false}}},  // unknown words drop
        {L"{\\rtf1 \\ibold}", {}},           // a longer word is no italic switch
        {L"{\\rtf1 \\i1 a\\i0 b}", {{L"a", false, true}, {L"b", false, false}}},
        {L"{\\rtf1 \\u-4064?x}", {{L"\uf020x", false, false}}},  // negative units count from 65536
        {L"{\\rtf1 \\u56832?x}", {{L"x", false, false}}},        // a lone low surrogate is dropped
        {L"{\\rtf1 \\u99999999999?x}", {{L"x", false, false}}},  // out of range
        {L"{\\rtf1 \\'e9\\~\\-x}", {{L"e9x", false, false}}},   // other symbols drop, the hex is text
        {L"\\", {}},
        {L"{\\rtf1 a}}}}b{{", {{L"ab", false, false}}},  // unbalanced braces
        {L"{\\rtf1 a\r\nb}", {{L"ab", false, false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadRtfRuns(c.rtf), c.runs) << c.rtf;
}

TEST(RtfRuns, DeepNestingKeepsTheStyleWithoutGrowing) {
    std::wstring rtf = L"{\\rtf1 \\b ";
    for (int i = 0; i < 100000; ++i) rtf += L"{";
    rtf += L"\\i deep";
    for (int i = 0; i < 100000; ++i) rtf += L"}";
    rtf += L"top}";
    EXPECT_EQ(ReadRtfRuns(rtf), (std::vector<RtfRun>{{L"deep", true, true}, {L"top", true, false}}));
    EXPECT_EQ(RtfPlainText(ReadRtfRuns(rtf)), L"deeptop");
}

}  // namespace
}  // namespace RtfRunsTest_cpp
