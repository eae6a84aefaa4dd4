/*
 * Pins down what CXMLParser accepts, what tree it builds and what text it writes back. Most tests
 * parse a short literal and look at the tree through the helpers Xml, Text and Attr; others build
 * a tree from nodes and write it. Several feed the written text to a second parser and compare, so
 * reading and writing must change together. Nesting is tested from both sides: parsed text has a
 * depth limit, while a tree built in code must work on a small stack.
 */
#include "Foundation/XMLParser.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

namespace XMLParserTest_cpp {
namespace {
namespace {

// Without a node the whole tree is written, with one just that element and what it holds.
std::wstring Xml(CXMLParser& p, CXMLNode* node = nullptr) {
    std::wstring out;
    p.GetXML(out, node);
    return out;
}

std::wstring Text(const CXMLNode* n) { return n && n->GetText() ? n->GetText() : L"(null)"; }

std::wstring Attr(const CXMLNode* n, const wchar_t* name) {
    const CXMLAttribute* a = n ? n->FindAttribute(name) : nullptr;
    return a ? a->GetValue() : L"(none)";
}

TEST(XMLParser, ParsesElementsTextAndEmptyElements) {
    CXMLParser p;
    ASSERT_EQ(p.Parse(L"  \r\n<a>\r\n  x  \n</a>\n"), 1);
    EXPECT_STREQ(p.GetRoot()->GetName(), L"a");
    EXPECT_EQ(Text(p.GetRoot()), L"x");

    CXMLParser empty;
    ASSERT_EQ(empty.Parse(L"  <a />  "), 1);
    EXPECT_STREQ(empty.GetRoot()->GetName(), L"a");
    EXPECT_EQ(empty.GetRoot()->GetText(), nullptr);
    EXPECT_FALSE(empty.GetRoot()->HasText());

    CXMLParser tabs;
    // Tabs at the ends of a text stay, unlike the spaces and line breaks cut in the first case.
    ASSERT_EQ(tabs.Parse(L"<a>\tx\t</a>"), 1);
    EXPECT_EQ(Text(tabs.GetRoot()), L"\tx\t");
}

TEST(XMLParser, DeclarationHoldsTheDocumentAsItsChild) {
    CXMLParser p;
    ASSERT_EQ(p.Parse(L"<?xml version=\"1.0\"?>\n<r>\n  <i id=\"1\"/>\n</r>"), 1);
    CXMLNode* root = p.GetRoot();
    EXPECT_STREQ(root->GetName(), L"xml");
    EXPECT_TRUE(root->IsDeclaration());
    EXPECT_EQ(Attr(root, L"version"), L"1.0");
    CXMLNode* r = root->FindChild(L"r");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->IsDeclaration());
    CXMLNode* i = r->FindChild(L"i");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Attr(i, L"id"), L"1");
}

TEST(XMLParser, DecodesThreeEntitiesInTextOnePassOnly) {
    struct Case {
        const wchar_t* xml;
        const wchar_t* text;
    } cases[] = {
        {L"<a>&amp;&lt;&gt;</a>", L"&<>"},
        {L"<a>&quot;&#65;&apos;</a>", L"&quot;&#65;&apos;"},
        {L"<a>&amp;lt;</a>", L"&lt;"},
        {L"<a>a & b</a>", L"a & b"},
    };
    // The third case shows the single pass: `&amp;lt;` becomes `&lt;`, and that result is not
    // decoded again to `<`.
    for (const auto& c : cases) {
        CXMLParser p;
        ASSERT_EQ(p.Parse(c.xml), 1) << c.xml;
        EXPECT_EQ(Text(p.GetRoot()), c.text) << c.xml;
    }
}

TEST(XMLParser, MalformedTextFailsAndKeepsTheEarlierTree) {
    const wchar_t* bad[] = {L"text<a/>", L"</a>", L"<a", L"<>", L"<a>x</a></b>", L"< x/>",
                            // names that would be written back as tag markup
                            L"<a/ x=\"1\">", L"<?/x? />", L"<?x? y=\"1\"?>"};
    for (const wchar_t* xml : bad) {
        CXMLParser p;
        // The earlier tree makes a partial replacement visible: `<a>x</a></b>` fails only after a
        // complete element has been read, so the new tree may take over only once the whole text
        // has passed.
        ASSERT_EQ(p.Parse(L"<keep/>"), 1);
        EXPECT_EQ(p.Parse(xml), 0) << xml;
        ASSERT_NE(p.GetRoot(), nullptr);
        EXPECT_STREQ(p.GetRoot()->GetName(), L"keep") << xml;
    }
}

TEST(XMLParser, LenientCases) {
    CXMLParser lone;
    EXPECT_EQ(lone.Parse(L"<a>"), 1);
    EXPECT_STREQ(lone.GetRoot()->GetName(), L"a");

    CXMLParser mismatch;
    // A closing tag closes the innermost open element whatever its name, so `d` becomes a sibling
    // of `b` and `a` has two children.
    ASSERT_EQ(mismatch.Parse(L"<a><b></c><d/></a>"), 1);
    EXPECT_EQ(mismatch.GetRoot()->GetChildCount(), 2u);  // </c> closed b

    CXMLParser two;
    ASSERT_EQ(two.Parse(L"<a/><b><c/></b>"), 1);
    EXPECT_STREQ(two.GetRoot()->GetName(), L"a");
    EXPECT_EQ(two.GetRoot()->GetChildCount(), 0u);

    CXMLParser none;
    // Blank input counts as success but leaves no root, so a result of 1 does not promise that
    // GetRoot() is non-null.
    EXPECT_EQ(none.Parse(L"   "), 1);
    EXPECT_EQ(none.GetRoot(), nullptr);
    EXPECT_EQ(Xml(none), L"");

    CXMLParser later;
    ASSERT_EQ(later.Parse(L"<a>one<b/>two</a>"), 1);
    EXPECT_EQ(Text(later.GetRoot()), L"two");  // a later text replaces an earlier one

    CXMLParser trailing;  // text after the last tag: kept by an open element, else ignored
    ASSERT_EQ(trailing.Parse(L"<a><b/>tail \n"), 1);
    EXPECT_EQ(Text(trailing.GetRoot()), L"tail");
    ASSERT_EQ(trailing.Parse(L"<a/>junk"), 1);
    EXPECT_EQ(trailing.GetRoot()->GetText(), nullptr);
}

// A declaration has no closing tag: one inside an element must not take in its
// siblings when read back.
TEST(XMLParser, DeclarationInsideAnElementHoldsNothing) {
    CXMLParser p;
    // The text `t` belongs to the inner `j`, and an element's text is written before its children,
    // hence the changed order in the output. Had the declaration stayed open, the first `</j>`
    // would have closed it and `k` would have landed in the inner `j`.
    ASSERT_EQ(p.Parse(L"<j><j><?x?>t</j><k/></j>"), 1);
    const std::wstring first = Xml(p);
    EXPECT_EQ(first, L"<j><j>t<?x? /></j><k /></j>");
    CXMLParser back;
    ASSERT_EQ(back.Parse(first.c_str()), 1);
    EXPECT_EQ(Xml(back), first);
}

// A declaration has no closing tag, so its text is written last; it must survive reading back.
TEST(XMLParser, DeclarationTextSurvivesARoundTrip) {
    CXMLParser p;
    p.CreateDeclaration(0);
    p.GetRoot()->SetText(L"t");
    const std::wstring first = Xml(p);
    EXPECT_EQ(first, L"<?xml version=\"1.0\"?>t");
    CXMLParser back;
    // At the top level the declaration is still open when the input ends, so the trailing `t`
    // becomes its text.
    ASSERT_EQ(back.Parse(first.c_str()), 1);
    EXPECT_EQ(Text(back.GetRoot()), L"t");
    EXPECT_EQ(Xml(back), first);
}

TEST(XMLParser, AttributeCuttingRules) {
    struct Case {
        const wchar_t* xml;
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {L"<a x = \"v\"/>", L"x", L""},              // blanks around '=': empty value
        {L"<a x=\"one two\"/>", L"x", L"one two"},   // a quoted value keeps its blanks
        {L"<a x=plain y=2/>", L"y", L"2"},
        {L"<a x='q'/>", L"x", L"'q'"},               // single quotes stay
        {L"<a x=\"&quot;&lt;&amp;\"/>", L"x", L"\"<&"},
        {L"<a x=\"unterminated/>", L"x", L"unterminated"},
    };
    for (const auto& c : cases) {
        CXMLParser p;
        // In attribute values `&quot;` is decoded too, although element text keeps it as it
        // stands.
        ASSERT_EQ(p.Parse(c.xml), 1) << c.xml;
        EXPECT_EQ(Attr(p.GetRoot(), c.name), c.value) << c.xml;
    }
}

TEST(XMLParser, WritesCompactlyAndEscapes) {
    CXMLParser p;
    p.CreateDeclaration(1);
    auto* r = new CXMLNode(L"r");
    r->SetText(L"a<b");
    // The tree takes over the node, so nothing here deletes it; `r` stays usable for the later
    // GetXML call while `p` holds it.
    p.GetRoot()->AddChild(r);
    EXPECT_EQ(Xml(p), L"<?xml version=\"1.0\" encoding=\"utf-8\"?><r>a&lt;b</r>");

    CXMLParser bare;
    bare.CreateDeclaration(0);
    // A declaration with neither text nor children is written in the form of an empty element, and
    // the parser has to read that form back as a declaration.
    EXPECT_EQ(Xml(bare), L"<?xml version=\"1.0\"? />");
    CXMLParser bareBack;
    ASSERT_EQ(bareBack.Parse(Xml(bare).c_str()), 1);
    EXPECT_STREQ(bareBack.GetRoot()->GetName(), L"xml");
    EXPECT_TRUE(bareBack.GetRoot()->IsDeclaration());
    EXPECT_EQ(Attr(bareBack.GetRoot(), L"version"), L"1.0");

    CXMLNode* empty = new CXMLNode(L"e");
    bare.SetRoot(empty);
    EXPECT_EQ(Xml(bare), L"<e />");
    CXMLParser again;
    ASSERT_EQ(again.Parse(Xml(bare).c_str()), 1);
    EXPECT_STREQ(again.GetRoot()->GetName(), L"e");
    EXPECT_FALSE(again.GetRoot()->HasText());

    // The size counts the terminating zero: six places hold the five characters `<?xml` and the
    // zero, and the rest is cut off.
    wchar_t small[6];
    p.GetXML(small, 6);
    EXPECT_STREQ(small, L"<?xml");
    EXPECT_EQ(Xml(p, r), L"<r>a&lt;b</r>");
}

TEST(XMLParser, RoundTripsAttributeValuesAndTextWithSpecialCharacters) {
    // Each value holds something that could be taken for markup or lost: quotes, angle brackets,
    // an entity that must stay literal, an equals sign, a slash, or nothing at all.
    const std::vector<std::wstring> values = {
        L"/photos/\"best\" <2024> & more.jpg", L"a b\tc", L"&amp; stays", L"x=y", L"", L"/"};
    CXMLParser p;
    p.CreateDeclaration(1);
    auto* list = new CXMLNode(L"files");
    p.GetRoot()->AddChild(list);
    for (const auto& v : values) {
        auto* f = new CXMLNode(L"file");
        f->AddAttribute(new CXMLAttribute(L"path", v.c_str()));
        // A second attribute after the path shows that no character in the path ends its value
        // early or swallows what follows.
        f->AddAttribute(new CXMLAttribute(L"n", L"1"));
        // The joined string is gone after this statement, so SetText has to copy it. An empty
        // value stands for a file without text.
        f->SetText(v.empty() ? nullptr : (L"t " + v).c_str());
        list->AddChild(f);
    }
    const std::wstring xml = Xml(p);
    CXMLParser back;
    ASSERT_EQ(back.Parse(xml.c_str()), 1) << xml;
    CXMLNodeList& files = back.GetRoot()->FindChild(L"files")->FindChildren(L"file");
    // Must hold before the loop, which uses `i` as an index into `values`.
    ASSERT_EQ(files.GetCount(), values.size());
    size_t i = 0;
    for (CXMLNode* f = files.First(); f; f = files.Next(), ++i) {
        EXPECT_EQ(Attr(f, L"path"), values[i]);
        EXPECT_EQ(Attr(f, L"n"), L"1");
        if (!values[i].empty()) {
            EXPECT_EQ(Text(f), L"t " + values[i]);
        }
    }
    EXPECT_EQ(Xml(back), xml);
}

TEST(XMLParser, ListsAreReplacedByEachQuery) {
    CXMLParser p;
    ASSERT_EQ(p.Parse(L"<r><x n=\"1\"/><y/><x n=\"3\"/></r>"), 1);
    CXMLNode* r = p.GetRoot();
    // The list belongs to `r` and is refilled by its next query, so finish walking it before
    // asking the same node again.
    CXMLNodeList& xs = r->FindChildren(L"x");
    std::vector<std::wstring> seen;
    for (CXMLNode* n = xs.First(); n; n = xs.Next()) seen.push_back(Attr(n, L"n"));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"1", L"3"}));
    EXPECT_EQ(xs.Next(), nullptr);
    r->GetChildren();
    EXPECT_EQ(xs.GetCount(), 3u);  // same list, new content
    EXPECT_EQ(r->FindChildren(L"z").First(), nullptr);
    EXPECT_EQ(r->FindChild(L"X"), nullptr);  // names are case-sensitive
}

TEST(XMLParser, CloneIsDeepAndOwnedByTheCaller) {
    CXMLParser p;
    ASSERT_EQ(p.Parse(L"<?xml version=\"1.0\"?><r a=\"1\" b=\"2\"><c>t</c></r>"), 1);
    CXMLNode* copy = p.GetRoot()->Clone();
    CXMLParser other;
    // SetRoot hands the copy to `other`, which is why the test does not delete it.
    other.SetRoot(copy);
    EXPECT_EQ(Xml(other), Xml(p));
    copy->FindChild(L"r")->FindChild(L"c")->SetText(L"changed");
    EXPECT_EQ(Text(p.GetRoot()->FindChild(L"r")->FindChild(L"c")), L"t");
}

// Depth 2 gives `<e n="0"><e n="1">deepest</e></e>` after the prefix. This is exactly the writer's
// compact form, so a successful parse can be compared with the input as text.
std::wstring Nested(size_t depth, const std::wstring& prefix = L"") {
    std::wstring text = prefix;
    for (size_t i = 0; i < depth; ++i) text += L"<e n=\"" + std::to_wstring(i) + L"\">";
    text += L"deepest";
    for (size_t i = 0; i < depth; ++i) text += L"</e>";
    return text;
}

TEST(XMLParser, NestingDeeperThanTheLimitIsMalformed) {
    struct Case {
        size_t depth;
        bool declaration;
        int result;
    };
    // A declaration uses up one level, as the document is its child: kMaxXmlDepth - 1 elements
    // still fit below it, kMaxXmlDepth do not.
    const Case cases[] = {
        {kMaxXmlDepth, false, 1},     {kMaxXmlDepth + 1, false, 0}, {kMaxXmlDepth - 1, true, 1},
        {kMaxXmlDepth, true, 0},      {100000, false, 0},
    };
    for (const Case& c : cases) {
        CXMLParser p;
        ASSERT_EQ(p.Parse(L"<kept/>"), 1);
        const std::wstring text = Nested(c.depth, c.declaration ? L"<?xml version=\"1.0\"?>" : L"");
        EXPECT_EQ(p.Parse(text.c_str()), c.result) << c.depth << (c.declaration ? " with a declaration" : "");
        if (c.result == 0) EXPECT_STREQ(p.GetRoot()->GetName(), L"kept");
        else EXPECT_EQ(Xml(p), text);
    }
}

// Runs `work` on a thread with a small stack, as a worker thread or a fuzzer has, and reports
// whether it came back.
bool RunOnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes,
    // so the work travels through the argument.
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    // Joining before the return keeps `work`, held by reference, alive while the thread uses it.
    // False means that the thread could not be started or joined; a stack overflow would end the
    // whole process instead.
    return started && pthread_join(thread, nullptr) == 0;
}

// A tree built in code has no depth limit: it is copied, written and freed without recursion.
TEST(XMLParser, DeepTreesAreCopiedWrittenAndFreedWithoutRecursion) {
    constexpr size_t kDepth = 100000;
    // These outlive the thread's work, while both parsers are destroyed inside it, so that freeing
    // the trees also runs on the small stack.
    std::wstring written, copied;
    ASSERT_TRUE(RunOnSmallStack([&] {
        CXMLParser p;
        p.SetRoot(new CXMLNode(L"e"));
        CXMLNode* leaf = p.GetRoot();
        // Starts at 1 because the root is the first of the kDepth elements.
        for (size_t i = 1; i < kDepth; ++i) {
            auto* child = new CXMLNode(L"e");
            leaf->AddChild(child);
            leaf = child;
        }
        leaf->SetText(L"deepest");
        p.GetXML(written);
        CXMLParser copy;
        copy.SetRoot(p.GetRoot()->Clone());
        copy.GetXML(copied);
    }));
    // Each level adds `<e>` and `</e>`, 3 + 4 = 7 characters, and `deepest` adds 7 more: 700007 in
    // all.
    EXPECT_EQ(written.size(), kDepth * 7 + 7);
    EXPECT_EQ(written.substr(0, 6), L"<e><e>");
    EXPECT_EQ(copied, written);
}

class UpperCaseParser : public CXMLParser {
public:
    bool TranslateText(const wchar_t* text, std::wstring& out) override {
        out = text;
        for (auto& c : out) c = towupper(c);
        return true;
    }
};

TEST(XMLParser, TranslateTextHookReplacesElementText) {
    UpperCaseParser p;
    ASSERT_EQ(p.Parse(L"<a>x&amp;y</a>"), 1);
    // The hook works on decoded text: upper-casing the raw `x&amp;y` would have given `X&AMP;Y`.
    EXPECT_EQ(Text(p.GetRoot()), L"X&Y");
}

}  // namespace
}  // namespace
}  // namespace XMLParserTest_cpp
