// The hardened parse: depth and size limits, errors counted, text converted.
#include "XmlDom/XmlDom.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

namespace XmlDomTest_cpp {
namespace {
namespace {

// With levels 2 and inner "x" this gives two `a` elements, one inside the other, around the x.
std::string Nested(int levels, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<a>";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "</a>";
    return text;
}

// The cases sit on both sides of the limit: three levels pass a limit of 3 and four do not. In the
// cases with siblings the outer `r` adds a level, so Nested(4) reaches 5 against a limit of 4, and
// the walk must have returned to the right depth after the shallow sibling.
TEST(XmlDom, DepthIsCountedInElementsWithoutRecursion) {
    const struct {
        std::string text;
        int limit;
        bool parsed;
    } cases[] = {
        {Nested(3), 3, true},
        {Nested(4), 3, false},
        {Nested(3, "text<!--note--><?pi x?>"), 3, true},  // other nodes below the deepest element do not count
        {"<r>" + Nested(2) + Nested(3) + "<b/></r>", 4, true},
        {"<r>" + Nested(2) + Nested(4) + "<b/></r>", 4, false},  // a deep sibling after a shallow one
        {Nested(100000), xmldom::kMaxElementDepth, false},
    };
    for (const auto& c : cases) {
        xmldom::UntrustedOptions options;
        options.maxDepth = c.limit;
        const auto parsed = xmldom::ParseUntrusted(c.text, "depth", nullptr, options);
        // The text is cut to 80 characters because the deepest case is 700,000 characters long.
        EXPECT_EQ(bool(parsed.document), c.parsed) << c.text.substr(0, 80);
        EXPECT_EQ(parsed.refused, !c.parsed) << c.text.substr(0, 80);
    }
    EXPECT_TRUE(xmldom::DepthWithin(nullptr, 0));
}

// The first text has 7 bytes and fits the limit of 8; the second has 9. Both are well formed and
// shallow, so only the size can cause the refusal.
TEST(XmlDom, SizesOverTheLimitAreNeverParsed) {
    xmldom::UntrustedOptions options;
    options.maxBytes = 8;
    EXPECT_TRUE(xmldom::ParseUntrusted("<a></a>", "s", nullptr, options).document);
    const auto over = xmldom::ParseUntrusted("<a> </a> ", "s", nullptr, options);
    EXPECT_FALSE(over.document);
    EXPECT_TRUE(over.refused);
    EXPECT_EQ(over.errors, 0);
}

// Fatal errors count in both columns. The external entity must end in a fatal error rather than in
// the file's content, while two uses of an internal entity stay far below the expansion limit.
TEST(XmlDom, ErrorsAreCountedAndFatalOnesMarked) {
    const struct {
        const char* text;
        int errors, fatal;
    } cases[] = {
        {"<a b=\"1\"/>", 0, 0},
        {"<a><b></a>", 1, 1},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/hostname\">]><a>&e;</a>", 1, 1},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;&e;</a>", 0, 0},
    };
    for (const auto& c : cases) {
        const auto parsed = xmldom::ParseUntrusted(c.text, "e", nullptr);
        EXPECT_EQ(parsed.errors, c.errors) << c.text;
        EXPECT_EQ(parsed.fatalErrors, c.fatal) << c.text;
    }
    const auto parsed = xmldom::ParseUntrusted("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;&e;</a>", "e", nullptr);
    ASSERT_TRUE(parsed.document);
    // Both references must have become text in the tree, which makes "xx".
    EXPECT_EQ(xmldom::ToWide(parsed.document->getDocumentElement()->getTextContent()), L"xx");
    EXPECT_EQ(xmldom::ToWide(nullptr), L"");
    EXPECT_EQ(xmldom::ToWide(u"\u00e9\U0001F600"), L"\u00e9\U0001F600");
}

}  // namespace
}  // namespace
}  // namespace XmlDomTest_cpp
