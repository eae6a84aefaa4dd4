/*
 * Checks the RTF written for lists of names in three ways: against the exact expected string, by
 * reading it with ReadRtfRuns, and by passing it through a PHP reader whose HTML is turned back
 * into styled runs. The case tables hold the input, the RTF and the runs, so both readers are held
 * to one expectation. The first two tests share a table for BuildRtfList; the third has its own
 * for MarkPartialValues and goes through all three checks in one loop. A failed expectation
 * doesn't stop the loop, so the remaining cases still report.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Controls/richtext/RtfRuns.h"
#include "Properties/MultiValueEditCtrl.h"
#include "Properties/PropsRtf.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace PropsRtfTest_cpp {
namespace {
namespace {

// The flag beside each name decides whether it is wrapped in \i and \i0. The separator stays
// outside the marks and joins the plain text next to it: a partial "a" before "b" gives an italic
// "a" and then one plain run ", b", not two.
struct RtfCase {
    const char* name;
    std::vector<RtfListName> names;
    std::wstring rtf;
    std::vector<RtfRun> runs;
    // RtfHtmlPhp writes each UTF-16 unit of a pair as a character of its own, so it cannot
    // check those.
    bool outside = true;
};

const std::vector<RtfCase>& Cases() {
    static const std::vector<RtfCase> cases{
        {"empty list", {}, L"{\\rtf1 }", {}},
        {"partial first name",
         {{L"a", true}, {L"b", false}},
         L"{\\rtf1 \\i a\\i0 , b}",
         {{L"a", false, true}, {L", b", false, false}}},
        {"accented name", {{L"caf\u00e9", false}}, L"{\\rtf1 caf\\u233?}", {{L"caf\u00e9", false, false}}},
        {"escaped backslash and braces",
         {{L"x\\y", false}, {L"{z}", true}},
         L"{\\rtf1 x\\\\y, \\i \\{z\\}\\i0 }",
         {{L"x\\y, ", false, false}, {L"{z}", false, true}}},
        {"units above the first plane",
         {{L"\u65e5\U0001F600", false}},
         L"{\\rtf1 \\u26085?\\u55357?\\u56832?}",
         {{L"\u65e5\U0001F600", false, false}},
         false},
        {"names that look like control words",
         {{L"<&>", true}, {L"\\b bold", false}},
         L"{\\rtf1 \\i <&>\\i0 , \\\\b bold}",
         {{L"<&>", false, true}, {L", \\b bold", false, false}}},
    };
    return cases;
}

// Runs as the outside reader's HTML shows them: one span per style.
std::vector<RtfRun> HtmlRuns(const std::string& html) {
    std::vector<RtfRun> runs;
    for (size_t at = 0; (at = html.find("<span", at)) != std::string::npos;) {
        const size_t open = html.find('>', at);
        const size_t close = html.find("</span>", open);
        if (open == std::string::npos || close == std::string::npos) break;
        // Only the opening tag is searched for the style, since a name may itself contain the word
        // "bold", as the last shared case does.
        const std::string style = html.substr(at, open - at);
        std::string text = html.substr(open + 1, close - open - 1);
        at = close;
        // The ampersand has to come last: "&amp;lt;" stands for the text "&lt;", and decoding
        // "&amp;" first would turn it into "<".
        for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
            for (size_t e; (e = text.find(entity)) != std::string::npos;) text.replace(e, strlen(entity), c);
        RtfRun run{win::Utf8ToWide(text), style.find("bold") != std::string::npos,
                   style.find("italic") != std::string::npos};
        // Neighbouring spans of one style are joined and empty ones add nothing, so the result
        // doesn't depend on how the reader splits its spans: plain ", " and plain "b" compare
        // equal to ", b".
        if (!runs.empty() && runs.back().bold == run.bold && runs.back().italic == run.italic) runs.back().text += run.text;
        else if (!run.text.empty()) runs.push_back(run);
    }
    return runs;
}

}  // namespace

TEST(PropsRtf, ListsAreWrittenAndReadBack) {
    for (const RtfCase& c : Cases()) {
        EXPECT_EQ(BuildRtfList(c.names), c.rtf) << c.name;
        // Reads the expected literal, not the built text, so a writer failure doesn't also fail
        // the reader here.
        EXPECT_EQ(ReadRtfRuns(c.rtf), c.runs) << c.name;
    }
}

// RtfHtmlPhp (php-roundcube-rtf-html-php) reads the same runs from our bytes.
TEST(PropsRtf, AnOutsideReaderSeesTheSameRuns) {
    ScratchFolder folder;
    for (const RtfCase& c : Cases()) {
        if (!c.outside) continue;
        const auto path = folder.Write("list.rtf", win::WideToUtf8(BuildRtfList(c.names)));
        const std::string html = ToolOutput("php " + PROPS_RTF_READER + " " + path.string());
        EXPECT_EQ(HtmlRuns(html), c.runs) << c.name << ": " << html;
    }
}

// A list as the user typed it into the keyword box: names only some items hold in italics, every
// name escaped, the separators as typed.
TEST(PropsRtf, TypedListsAreMarkedAndEscaped) {
    struct Case {
        const char* name;
        std::wstring typed;
        std::vector<std::wstring> partial;
        std::wstring rtf;
        std::vector<RtfRun> runs;
    };
    const std::vector<Case> cases{
        {"first of two partial", L"a, b", {L"a"}, L"{\\rtf1 \\i a\\i0 , b}", {{L"a", false, true}, {L", b", false, false}}},
        {"second partial, spaces outside the marks", L"x;  b ", {L"b"}, L"{\\rtf1 x;  \\i b\\i0  }",
         {{L"x;  ", false, false}, {L"b", false, true}, {L" ", false, false}}},
        {"case differs: not partial", L"A", {L"a"}, L"{\\rtf1 A}", {{L"A", false, false}}},
        {"accented", L"caf\u00e9", {}, L"{\\rtf1 caf\\u233?}", {{L"caf\u00e9", false, false}}},
        {"braces and a backslash stay text", L"a}{\\b x", {L"a}{\\b x"}, L"{\\rtf1 \\i a\\}\\{\\\\b x\\i0 }",
         {{L"a}{\\b x", false, true}}},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        const std::wstring rtf = MarkPartialValues(L",;", c.typed, c.partial);
        EXPECT_EQ(rtf, c.rtf) << c.name;
        EXPECT_EQ(ReadRtfRuns(rtf), c.runs) << c.name;
        const auto path = folder.Write("typed.rtf", win::WideToUtf8(rtf));
        const std::string html = ToolOutput("php " + PROPS_RTF_READER + " " + path.string());
        EXPECT_EQ(HtmlRuns(html), c.runs) << c.name << ": " << html;
    }
}

}  // namespace
}  // namespace PropsRtfTest_cpp
