// The escaped text form of batch profiles, both ways, with the decoder's odd inputs.
#include "Options/EqualsUtf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace EqualsUtf8Test_cpp {
namespace {
namespace {

TEST(EqualsUtf8, EncodesAndDecodesTheStoredForms) {
    const struct {
        std::wstring text, encoded;
    } cases[] = {
        {L"", L""},
        {L"plain text 1/2", L"plain text 1/2"},
        {L"=", L"=3D"},
        {L"a=b==", L"a=3Db=3D=3D"},
        {L"\u00e9", L"=C3=A9"},
        {L"caf\u00e9 \u00df", L"caf=C3=A9 =C3=9F"},
        {L"\u007f", L"\u007f"},                 // below U+0080: copied
        // Control characters, which an XML attribute cannot carry as they are.
        {L"a\tb\nc\rd\x1d\x01", L"a=09b=0Ac=0Dd=1D=01"},
        {L"\u0080", L"=C2=80"},                 // the first two-byte character
        {L"\u07ff", L"=DF=BF"},                 // the last one
        {L"\u0800", L"=E0=A0=80"},              // the first three-byte character
        {L"\u20ac 5", L"=E2=82=AC 5"},          // the euro sign
        {L"\uffff", L"=EF=BF=BF"},
        // Beyond U+FFFF: each of the two UTF-16 units on its own, three bytes each.
        {L"\U0001F600", L"=ED=A0=BD=ED=B8=80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeEqualsUtf8(c.text), c.encoded) << testing::PrintToString(c.text);
        EXPECT_EQ(DecodeEqualsUtf8(c.encoded), c.text) << testing::PrintToString(c.encoded);
    }
}

TEST(EqualsUtf8, DecodesWhatNoEncoderWrites) {
    const struct {
        std::wstring encoded, text;
    } cases[] = {
        {L"=41=62c", L"Abc"},                    // any byte up to 126 by itself
        {L"=c3=a9", L"\u00e9"},                  // lower-case digits
        {L"x=C3", L"x"},                         // a lead byte whose sequence is cut off: the rest dropped
        {L"x=C3=A", L"x"},
        {L"ab=E2=82", L"ab"},
        {L"ab=", L"ab"},                         // an equals sign too near the end
        {L"ab=4", L"ab"},
        // Four- to six-byte lead bytes take their whole sequence and keep the low 16 bits of the
        // value of the last three bytes.
        {L"=F0=9F=98=80!", L"\uf600!"},
        {L"=F8=88=80=80=80!", std::wstring(1, wchar_t(0)) + L"!"},
        {L"=F8=88=81=82=83!", L"\u1083!"},
        {L"=FC=84=80=80=80=81!", L"\u0001!"},
        {L"=F0=9F=98", L""},                     // four-byte sequence cut off
        // Bytes that begin no sequence stand for themselves.
        {L"=7F=A9=FF", L"\u007f\u00a9\u00ff"},
        // An equals sign without its escapes is kept with everything after it.
        {L"1=2 and =ZZ", L"1=2 and =ZZ"},
        {L"=C3xyz", L"=C3xyz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeEqualsUtf8(c.encoded), c.text) << testing::PrintToString(c.encoded);
}

TEST(EqualsUtf8, EveryEncodedTextDecodesBack) {
    std::mt19937 random(244);
    // Mostly ASCII and equals signs, with characters of every UTF-8 length between them.
    const wchar_t pool[] = {L'a', L'=', L' ', L'3', L'D', L'\u00e9', L'\u07ff', L'\u0800', L'\u4e2d',
                            L'\uffef', L'\U0001F600', L'\U0010FFFF', L'\t'};
    for (int round = 0; round < 2000; ++round) {
        std::wstring text;
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i) text += pool[random() % (sizeof pool / sizeof pool[0])];
        const std::wstring encoded = EncodeEqualsUtf8(text);
        for (wchar_t c : encoded) ASSERT_LT(unsigned(c), 0x80u) << testing::PrintToString(text);
        ASSERT_EQ(DecodeEqualsUtf8(encoded), text) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace
}  // namespace EqualsUtf8Test_cpp
