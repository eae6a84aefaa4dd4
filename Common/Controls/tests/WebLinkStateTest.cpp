// The HTML window's link policy: the first-page rule, program navigations, "ovalink:" links,
// sub-frames and the schemes that may leave the page.
#include "Controls/WebLinkState.h"

#include <gtest/gtest.h>

#include <vector>

namespace WebLinkStateTest_cpp {
namespace {
namespace {

constexpr auto Inside = WebNavigation::LoadInside;
constexpr auto Outside = WebNavigation::OpenOutside;
constexpr auto Refuse = WebNavigation::Refuse;
constexpr auto Handled = WebNavigation::Handled;

}  // namespace

TEST(WebLinkState, TheFirstMainFrameNavigationLoadsInsideAndTheNextLeaves) {
    // The state decides what a main-frame navigation may do. At 0 the next one loads inside and
    // moves the state to 1, at 1 links leave the page, and at -1 they all load inside.
    CWebLinkState links;
    EXPECT_EQ(links.State(), 0);
    EXPECT_EQ(links.Decide(L"file:///pages/a.html", true).action, Inside);
    EXPECT_EQ(links.State(), 1);
    EXPECT_EQ(links.Decide(L"https://example.org/b", true).action, Outside);
    EXPECT_EQ(links.Decide(L"mailto:someone@example.org", true).action, Outside);
    // Opening a link outside doesn't count as a page, so the state stays at 1 and later links
    // leave as well.
    EXPECT_EQ(links.State(), 1);
}

TEST(WebLinkState, SetOpenLinksOutsideAndProgramNavigations) {
    struct Case {
        int from;
        bool outside;
        int expected;
    };
    // Reaching each starting state: -1 by FALSE, 1 by one main-frame navigation.
    auto at = [](int state) {
        CWebLinkState links;
        if (state == -1)
            links.SetOpenLinksOutside(false);
        if (state == 1)
            links.Decide(L"file:///a.html", true);
        EXPECT_EQ(links.State(), state);
        return links;
    };
    // Asking for outside links matters only from -1, where it starts again at 0. At 1 a page is
    // already shown, and going back to 0 would let the next link load inside by mistake. Turning
    // it off leads to -1 from each state.
    for (const Case& c : std::vector<Case>{{-1, true, 0}, {0, true, 0}, {1, true, 1}, {-1, false, -1}, {0, false, -1}, {1, false, -1}}) {
        CWebLinkState links = at(c.from);
        links.SetOpenLinksOutside(c.outside);
        EXPECT_EQ(links.State(), c.expected) << c.from << " " << c.outside;
    }
    for (int from : {-1, 0, 1}) {
        CWebLinkState links = at(from);
        // Announces that the program itself is about to navigate, so the next page loads inside
        // even at 1, where a clicked link would leave. Afterwards the state is 1 again, or still
        // -1 if links stay inside anyway.
        links.ProgramNavigation();
        EXPECT_EQ(links.Decide(L"file:///b.html", true).action, Inside) << from;
        EXPECT_EQ(links.State(), from == -1 ? -1 : 1) << from;
    }
    CWebLinkState inside = at(-1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(inside.Decide(L"https://example.org/" + std::to_wstring(i), true).action, Inside);
}

TEST(WebLinkState, MagicLinksGoToTheHandlerWhateverTheState) {
    std::vector<std::wstring> seen;
    bool handles = true;
    // The handler captures by reference, so changing handles further down changes its answer
    // without building a new one. It gets the text after the scheme and may fill in a page to load
    // instead.
    CWebLinkState::MagicHandler handler = [&](const std::wstring& rest, std::wstring& redirect) {
        seen.push_back(rest);
        if (rest == L"go")
            redirect = L"file:///c.html";
        return handles;
    };
    for (int state : {-1, 0, 1}) {
        CWebLinkState links;
        if (state == -1)
            links.SetOpenLinksOutside(false);
        if (state == 1)
            links.Decide(L"file:///a.html", true);
        // The scheme is matched without regard to case, and the rest is passed on as written.
        for (const wchar_t* url : {L"ovalink:go", L"OvaLink:go", L"OVALINK:go"}) {
            const WebNavigationDecision d = links.Decide(url, true, handler);
            EXPECT_EQ(d.action, Handled) << url << " " << state;
            EXPECT_EQ(d.redirect, L"file:///c.html");
            EXPECT_EQ(links.State(), state) << "a handled link leaves the state alone";
        }
        // A handled link without a redirect leaves the text empty, so there is nothing to load.
        EXPECT_EQ(links.Decide(L"ovalink:quiet", true, handler).redirect, L"");
    }
    EXPECT_EQ(seen.front(), L"go");

    // Unhandled: the state rule, and a scheme no program of ours opens is refused.
    handles = false;
    CWebLinkState links;
    // In the initial state an unhandled link counts as the first page and loads inside, before its
    // scheme is looked at. The same link is refused the second time because the state is then 1.
    EXPECT_EQ(links.Decide(L"ovalink:unknown", true, handler).action, Inside);
    EXPECT_EQ(links.Decide(L"ovalink:unknown", true, handler).action, Refuse);
    // Without a handler the scheme is just another one.
    EXPECT_EQ(links.Decide(L"ovalink:go", true).action, Refuse);
    std::wstring rest;
    // Text shorter than the prefix must not match, and neither must the prefix further inside a
    // link. The prefix alone does match and leaves an empty rest.
    EXPECT_FALSE(IsMagicLink(L"ovalin", rest));
    EXPECT_FALSE(IsMagicLink(L"xovalink:a", rest));
    EXPECT_TRUE(IsMagicLink(L"ovaLINK:", rest));
    EXPECT_EQ(rest, L"");
}

TEST(WebLinkState, SubFramesNeverMoveTheState) {
    CWebLinkState links;
    EXPECT_EQ(links.Decide(L"https://ads.example.org/frame", false).action, Inside);
    // If a frame used up the first navigation, the real page that follows would be sent outside.
    EXPECT_EQ(links.State(), 0);
    EXPECT_EQ(links.Decide(L"file:///a.html", true).action, Inside);
    EXPECT_EQ(links.Decide(L"about:blank", false).action, Inside);
    EXPECT_EQ(links.Decide(L"https://example.org/frame", false).action, Inside);
    EXPECT_EQ(links.State(), 1);
    EXPECT_EQ(links.Decide(L"https://example.org/", true).action, Outside);
}

TEST(WebLinkState, OnlyBrowserAndMailSchemesLeaveThePage) {
    CWebLinkState links;
    // This first page moves the state to 1. Without it the first case in the list would load
    // inside whatever its scheme.
    links.Decide(L"file:///a.html", true);
    // The decision rests on the scheme: a file link leaves, while the same path without a scheme
    // is refused, as are an empty link and one with a blank in its scheme.
    const std::vector<std::pair<std::wstring, WebNavigation>> cases = {
        {L"http://example.org/", Outside},     {L"HTTPS://example.org/", Outside},
        {L"file:///usr/bin/xterm", Outside},   {L"mailto:a@example.org", Outside},
        {L"javascript:alert(1)", Refuse},      {L"lumvue-custom:run", Refuse},
        {L"smb://server/share", Refuse},       {L"/usr/bin/xterm", Refuse},
        {L"", Refuse},                         {L"ht tp://example.org", Refuse},
    };
    for (const auto& [url, action] : cases)
        EXPECT_EQ(links.Decide(url, true).action, action) << std::string(url.begin(), url.end());
}

TEST(WebLinkState, TitlesAndStatusTextsAreCut) {
    // Longer titles are cut to 259 characters, and shorter ones pass unchanged.
    EXPECT_EQ(WindowTitleFromPage(std::wstring(300, L'T')), std::wstring(259, L'T'));
    EXPECT_EQ(WindowTitleFromPage(L"Quick start"), L"Quick start");
    // The status text is limited in bytes of UTF-8, not in characters. The two limits agree only
    // for plain ASCII such as this.
    EXPECT_EQ(StatusTextForHost(std::wstring(300, L'a')).size(), 259u);
    // 129 two-byte characters take 258 bytes; the 130th would split at 259.
    const std::string cut = StatusTextForHost(std::wstring(200, L'\u00e9'));
    EXPECT_EQ(cut.size(), 258u);
    // The euro sign becomes three bytes, and a text under the limit is converted whole.
    EXPECT_EQ(StatusTextForHost(L"https://example.org/\u20ac"), "https://example.org/\xe2\x82\xac");
}

}  // namespace
}  // namespace WebLinkStateTest_cpp
