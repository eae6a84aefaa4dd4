// The command-list document as every settings page uses it: order, replacement, typed lookup,
// arrays with counts from outside, the string buffer.
#include "Develop/CommandListDocument.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace CommandListDocumentTest_cpp {
namespace {
namespace {

// Returns the whole document as text, so a test can compare order, escaping and number formats in
// one go.
std::wstring Xml(const CEITCCXMLParser& doc) {
    std::wstring text;
    doc.GetXML(text);
    return text;
}

TEST(CommandListDocument, KeepsTheFirstSetOrderAndReplacesText) {
    CEITCCXMLParser doc;
    ASSERT_TRUE(doc.CreateCommand(L"Blur"));
    doc.SetInt(L"Radius", 3);
    doc.SetFloat(L"Amount", 0.25);
    // The temporary list lives until the end of this statement, so the pointer is valid during the
    // call but must not be kept after it.
    doc.SetIntArray(L"Kernel", std::initializer_list<int>{1, -2}.begin(), 2);
    // Setting an id again changes the text in place: Radius keeps its first position, before
    // Amount, instead of moving to the end.
    doc.SetInt(L"Radius", 12);
    doc.SetString(L"Name", L"x & y");
    // An array is written as its count followed by the values, each with a space after it, so {1,
    // -2} becomes "2 1 -2 ". Floats have six decimals and the ampersand is escaped.
    EXPECT_EQ(Xml(doc), L"<?xml version=\"1.0\"?><command><name>Blur</name><parameters><int id=\"Radius\">12</int>"
                        L"<float id=\"Amount\">0.250000</float><int-array id=\"Kernel\">2 1 -2 </int-array>"
                        L"<string id=\"Name\">x &amp; y</string></parameters></command>");
    // A second command starts the document anew; none of the parameters set before survive.
    EXPECT_TRUE(doc.CreateCommand(L"Other"));
    EXPECT_EQ(Xml(doc), L"<?xml version=\"1.0\"?><command><name>Other</name><parameters /></command>");
}

TEST(CommandListDocument, LooksUpByTypeAndExactId) {
    CEITCCXMLParser doc;
    ASSERT_TRUE(doc.Parse(L"<?xml version=\"1.0\"?><command><name>N</name><parameters><int id=\"A\">7</int>"
                          L"<float id=\"B\">2.5</float><int id=\"C\"></int><int id=\"D\"> -12xyz</int>"
                          L"<int id=\"E\">99999999999</int></parameters></command>"));
    // A missing id, another case or another type answers false and leaves the value at -1. Text
    // that is present is always found, even when it is a poor number: empty reads as 0, " -12xyz"
    // stops after -12, and a number too large for an int ends at the largest one.
    struct {
        const wchar_t* id;
        bool found;
        int value;
    } const ints[] = {{L"A", true, 7}, {L"a", false, -1}, {L"B", false, -1}, {L"C", true, 0},
                      {L"D", true, -12}, {L"E", true, 2147483647}, {L"Z", false, -1}};
    for (const auto& c : ints) {
        int value = -1;
        EXPECT_EQ(doc.GetInt(c.id, value), c.found) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
    double real = -1;
    // The type is part of the lookup in both directions, so an int is not converted when a float
    // is asked for.
    EXPECT_FALSE(doc.GetFloat(L"A", real));
    EXPECT_TRUE(doc.GetFloat(L"B", real));
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(doc.FindParameter(L"Q", CEITCCXMLParser::kInt, false), nullptr);
    // The last argument asks for the parameter to be created when it is absent, which is why the
    // same lookup succeeds afterwards without it.
    EXPECT_NE(doc.FindParameter(L"Q", CEITCCXMLParser::kInt, true), nullptr);
    EXPECT_NE(doc.FindParameter(L"Q", CEITCCXMLParser::kInt, false), nullptr);
}

TEST(CommandListDocument, ArraysCheckTheirCounts) {
    CEITCCXMLParser doc;
    ASSERT_TRUE(doc.Parse(L"<command><parameters><float-array id=\"F\">3 0.5 1e-05 2 </float-array>"
                          L"<float-array id=\"Short\">3 1 2 </float-array><int-array id=\"Big\">5 1 2 3 4 5 </int-array>"
                          L"<int-array id=\"Neg\">-1 </int-array></parameters></command>"));
    // The fill value 9 shows which elements were written: three are read and the fourth must keep
    // its 9.
    double values[4] = {9, 9, 9, 9};
    int count = -7;
    EXPECT_TRUE(doc.GetFloatArray(L"F", values, count, 4));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(values[1], 0.00001);
    EXPECT_EQ(values[3], 9);
    EXPECT_FALSE(doc.GetFloatArray(L"Short", values, count, 4));
    EXPECT_EQ(count, 3) << "the count and the values before the gap are stored";
    EXPECT_EQ(values[1], 2);
    int ints[4] = {8, 8, 8, 8};
    // Reset so that an untouched count can be told from the 3 stored just above.
    count = -7;
    // The text announces 5 values for room of 4. The count is checked before anything is stored,
    // so neither the count nor the array changes; a negative count is treated the same way.
    EXPECT_FALSE(doc.GetIntArray(L"Big", ints, count, 4));
    EXPECT_FALSE(doc.GetIntArray(L"Neg", ints, count, 4));
    EXPECT_EQ(count, -7);
    EXPECT_EQ(ints[0], 8);
}

// The C runtime's printf is the reference for "%f" and "%g": random bit patterns, ties of both
// formats give or take a unit in the last place, and the fractions curves are made of.
TEST(CommandListDocument, WritesNumbersAsTheCRuntimeDoes) {
    // snprintf follows the locale, and one with a decimal comma would make the reference itself
    // differ.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::mt19937_64 rng(5);
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-5, 1e-4, 123456.0, 999999.5, 9999995.0, 0.0000005,
                                  1e9, 1e-300, 5e-324, 1e300, 0.1234565, 2.5e-7, 999999999.9999995};
    // i / 255 and its square, since 65025 is 255 * 255.
    for (int i = 0; i < 256; ++i) values.push_back(i / 255.0), values.push_back(i * i / 65025.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_int_distribution<int64_t> mantissa(0, 9999999);
    for (int i = 0; i < 50000; ++i) {
        uint64_t bits = rng();
        double random;
        std::memcpy(&random, &bits, sizeof random);
        // Random bits can also form infinities and NaNs, which are left out of the comparison.
        if (std::isfinite(random)) values.push_back(random);
        // A tie of "%g" or "%f", then the doubles either side of it.
        const double tie = (double(mantissa(rng)) + 0.5) * std::pow(10.0, exponent(rng));
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
        // Halfway between two sixth decimals, and negative: 1234567 gives -1.2345675, which tests
        // the rounding of "%f" away from the sign.
        values.push_back(-(double(mantissa(rng)) / 1e6 + 5e-7));
    }
    CEITCCXMLParser doc;
    doc.CreateCommand(L"N");
    int mismatches = 0;
    // The longest "%f" text has a sign, 309 digits, a point and 6 decimals, 317 characters, so it
    // fits.
    char expected[512];
    for (double v : values) {
        doc.SetFloat(L"F", v);
        std::snprintf(expected, sizeof expected, "%f", v);
        const CXMLNode* f = doc.FindParameter(L"F", CEITCCXMLParser::kFloat, false);
        // The counter goes up only on a difference. The first four are reported one by one and the
        // rest are just counted, so a broken formatter does not flood the log.
        if (std::wstring(f->GetText()) != std::wstring(expected, expected + std::strlen(expected)) && ++mismatches < 5)
            ADD_FAILURE() << "%f of " << v << ": " << expected;
        doc.SetFloatArray(L"G", &v, 1);
        // The leading 1 is the count of the one-element array, and the space after the number
        // belongs to the format.
        std::snprintf(expected, sizeof expected, "1 %g ", v);
        const CXMLNode* g = doc.FindParameter(L"G", CEITCCXMLParser::kFloatArray, false);
        if (std::wstring(g->GetText()) != std::wstring(expected, expected + std::strlen(expected)) && ++mismatches < 5)
            ADD_FAILURE() << "%g of " << v << ": " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CommandListDocument, StringsFitTheirBuffer) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"S");
    doc.SetString(L"T", L"abcdef");
    doc.SetString(L"Empty", L"");
    wchar_t buffer[4] = L"zzz";
    // The size counts the terminating zero, so three characters of "abcdef" fit. A shortened
    // string is still reported as found.
    EXPECT_TRUE(doc.GetString(L"T", buffer, 4));
    EXPECT_EQ(std::wstring(buffer), L"abc");
    // An empty string is a value like others: the call answers true and clears the "abc" left in
    // the buffer, while a missing id answers false.
    EXPECT_TRUE(doc.GetString(L"Empty", buffer, 4));
    EXPECT_EQ(std::wstring(buffer), L"");
    EXPECT_FALSE(doc.GetString(L"Missing", buffer, 4));
}

TEST(CommandListDocument, WithoutParametersNothingIsFoundOrWritten) {
    CEITCCXMLParser doc;
    // Parsing succeeds, as the text is well-formed, but the root is not a command, so its
    // parameters are not reached.
    ASSERT_TRUE(doc.Parse(L"<?xml version=\"1.0\"?><other><parameters><int id=\"A\">1</int></parameters></other>"));
    int value = 0;
    EXPECT_FALSE(doc.GetInt(L"A", value));
    EXPECT_FALSE(doc.SetInt(L"A", 2));
    // Even with creation asked for there is no parameter list to add to, so the result is null and
    // callers have to check it.
    EXPECT_EQ(doc.FindParameter(L"A", CEITCCXMLParser::kInt, true), nullptr);
}

}  // namespace
}  // namespace
}  // namespace CommandListDocumentTest_cpp
