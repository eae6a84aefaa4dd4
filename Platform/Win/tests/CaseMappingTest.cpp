#include "Win/CaseMapping.h"

#include <gtest/gtest.h>

namespace CaseMappingTest_cpp {
namespace {
namespace {

TEST(CaseMapping, SimpleUpperTable) {
    struct Case {
        char32_t in, out;
    };
    const Case cases[] = {
        {U'a', U'A'},         {U'z', U'Z'},           {U'A', U'A'},          {U'1', U'1'},
        {U'\u00E9', U'\u00C9'}, {U'\u00FF', U'\u0178'}, {U'\u00DF', U'\u00DF'},  // sharp s: no simple upper
        {U'\u00B5', U'\u039C'}, {U'\u0101', U'\u0100'}, {U'\u0100', U'\u0100'},  // Latin Extended-A pairs
        {U'\u017F', U'S'},     {U'\u0180', U'\u0243'}, {U'\u01C6', U'\u01C4'},  // long s; Extended-B
        {U'\u0131', U'I'},     {U'i', U'I'},                                      // no Turkish locale rule
        {U'\u03B1', U'\u0391'}, {U'\u03C2', U'\u03A3'}, {U'\u03AC', U'\u0386'},  // Greek, final sigma
        {U'\u1F00', U'\u1F08'}, {U'\u1F80', U'\u1F88'}, {U'\u1FB3', U'\u1FBC'},  // Greek Extended
        {U'\u0430', U'\u0410'}, {U'\u0451', U'\u0401'}, {U'\u0461', U'\u0460'},  // Cyrillic
        {U'\u0561', U'\u0531'}, {U'\u0587', U'\u0587'},                          // Armenian
        {U'\u1E01', U'\u1E00'}, {U'\u1E9B', U'\u1E60'},                          // Latin Extended Additional
        {U'\uFF41', U'\uFF21'}, {U'\uFF5A', U'\uFF3A'}, {U'\uFF21', U'\uFF21'},  // full-width
        {U'\u4E00', U'\u4E00'}, {U'\U0001F600', U'\U0001F600'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(win::SimpleUpper(c.in)), static_cast<uint32_t>(c.out))
            << std::hex << static_cast<uint32_t>(c.in);
    }
}

TEST(CaseMapping, StringFormsAgreeAndKeepBadBytes) {
    EXPECT_EQ(win::SimpleUpperUtf8("caf\xC3\xA9 \xD0\xB0\xCE\xB1"), "CAF\xC3\x89 \xD0\x90\xCE\x91");
    // Invalid UTF-8 (a lone continuation byte, a truncated sequence) passes through.
    EXPECT_EQ(win::SimpleUpperUtf8("a\x80" "b\xC3"), "A\x80" "B\xC3");
    // U+0131 dotless i upper-cases to ASCII I: the byte length shrinks.
    EXPECT_EQ(win::SimpleUpperUtf8("\xC4\xB1"), "I");
    EXPECT_EQ(win::SimpleUpperWide(L"stra\u00DFe \u0101\uFF41"), L"STRA\u00DFE \u0100\uFF21");
}

}  // namespace
}  // namespace
}  // namespace CaseMappingTest_cpp
