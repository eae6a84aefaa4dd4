/*
 * Checks the value texts, the UTF-16 output and the reader, each through the public functions
 * alone. The reader tests compare names, raw start tags and decoded text of small documents, given
 * as UTF-8 through ReadText or as UTF-16 built with Utf16Output. Malformed input must give the
 * expected error.
 */
#include "XmlBind/XmlBind.h"

#include <gtest/gtest.h>

#include <clocale>

namespace XmlBindTest_cpp {
namespace {
namespace {

// A wrong result is recorded but does not end the test, and a failed read returns null, so callers
// check the pointer before using it.
std::unique_ptr<XmlBind::Element> ReadText(const std::string& text, XmlBind::ReadError expected = XmlBind::ReadError::None) {
    std::unique_ptr<XmlBind::Element> root;
    std::wstring message;
    EXPECT_EQ(XmlBind::Read(reinterpret_cast<const uint8_t*>(text.data()), text.size(), root, message), expected)
        << text;
    return root;
}

TEST(XmlBind, EscapeAndValues) {
    EXPECT_EQ(XmlBind::Escape(L"a&b<c>d'e\"f\r"), L"a&amp;b&lt;c&gt;d&apos;e&quot;f&#13;");
    EXPECT_EQ(XmlBind::DoubleText(1), L"1.0");
    EXPECT_EQ(XmlBind::DoubleText(2.5), L"2.5");
    bool flag = false;
    EXPECT_TRUE(XmlBind::ParseBool(L"TRUE", flag) && flag);
    EXPECT_TRUE(XmlBind::ParseBool(L"FALSE", flag) && !flag);
    EXPECT_FALSE(XmlBind::ParseBool(L"true", flag));
    double value = 0;
    for (const wchar_t* good : {L"1", L"1.0", L"-3e2", L"+0.5"}) EXPECT_TRUE(XmlBind::ParseDouble(good, value)) << good;
    for (const wchar_t* bad : {L"", L"1,0", L" 1", L"x", L"1x"}) EXPECT_FALSE(XmlBind::ParseDouble(bad, value)) << bad;
}

TEST(XmlBind, NumbersIgnoreTheProcessLocale) {
    // German writes a decimal comma, which locale-bound conversions would follow. setlocale
    // returns null if that locale is not installed; the checks then run in the current one.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    double value = 0;
    EXPECT_TRUE(XmlBind::ParseDouble(L"1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(XmlBind::DoubleText(1.5), L"1.5");
    if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(XmlBind, Utf16OutputWritesTwoBytesPerUnit) {
    XmlBind::Utf16Output out;
    out.Bom();
    out << L"A\U0001F600";
    // U+1F600 lies beyond 16 bits and becomes the surrogates D83D and DE00, each written low byte
    // first.
    EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{0xFF, 0xFE, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE}));
}

TEST(XmlBind, ReadsTextCdataAndRawTags) {
    auto root = ReadText("<?xml version='1.0'?><!-- c --><R  a = '1'><!--x--><T>&lt;a&amp; <![CDATA[<b>]]> </T>\n<?pi?></R>junk<");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, L"R");
    EXPECT_EQ(root->startTag, L"<R  a = '1'>");
    ASSERT_EQ(root->attributes.size(), 1u);
    EXPECT_EQ(root->attributes[0].second, L"1");
    ASSERT_EQ(root->children.size(), 1u);
    // Three runs joined: "<a& " from the entities, "<b>" taken literally from CDATA, and the blank
    // before the end tag.
    EXPECT_EQ(root->children[0]->text, L"<a& <b> ");
    EXPECT_TRUE(root->TextIsSpace());
}

TEST(XmlBind, ReadsUtf16WithBom) {
    XmlBind::Utf16Output out;
    out.Bom();
    out << L"<R x=\"1\"><T>\U0001F600&amp;</T></R>";
    std::unique_ptr<XmlBind::Element> root;
    std::wstring message;
    ASSERT_EQ(XmlBind::Read(out.Bytes().data(), out.Bytes().size(), root, message), XmlBind::ReadError::None) << message;
    EXPECT_EQ(root->startTag, L"<R x=\"1\">");
    EXPECT_EQ(root->children[0]->text, L"\U0001F600&");

    // An escaped CR reads back as a CR; a raw one would read back as a line feed.
    XmlBind::Utf16Output cr;
    cr << L"<R>" << XmlBind::Escape(L"a\rb") << L"\r</R>";
    ASSERT_EQ(XmlBind::Read(cr.Bytes().data(), cr.Bytes().size(), root, message), XmlBind::ReadError::None);
    EXPECT_EQ(root->text, L"a\rb\n");
}

TEST(XmlBind, Failures) {
    // Expat itself rejects input that ends without an element, so this is Syntax and not NoRoot.
    ReadText("", XmlBind::ReadError::Syntax);
    ReadText("<R><T></R>", XmlBind::ReadError::Syntax);
    ReadText("<R>&undefined;</R>", XmlBind::ReadError::Syntax);
    // A billion laughs stays bounded: expat refuses the amplification.
    std::string bomb = "<!DOCTYPE r [<!ENTITY a0 'xxxxxxxxxx'>";
    // Each level repeats the one before ten times: a0 has 10 characters, a1 100, and a9 would
    // reach 10^10.
    for (int i = 1; i < 10; ++i)
        bomb += "<!ENTITY a" + std::to_string(i) + " '" + [&] { std::string s; for (int k = 0; k < 10; ++k) s += "&a" + std::to_string(i - 1) + ";"; return s; }() + "'>";
    bomb += "]><r>&a9;</r>";
    ReadText(bomb, XmlBind::ReadError::Syntax);
}

}  // namespace
}  // namespace
}  // namespace XmlBindTest_cpp
