// The desktop opener's policy, seen at the launch: which links reach which handler, and that a
// refused one never reaches the desktop.
#include "FoundationUI/DesktopOpener.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <optional>
#include <string>

#include "FoundationUI/WindowHelpers.h"

namespace DesktopOpenerTest_cpp {
namespace {

// A recording launcher stands in for the desktop, so no case starts a program. The handler it sees
// must match the table, and the return value must be true exactly when a launch is expected.
TEST(DesktopOpener, SchemesReachTheirHandlerOrNothing) {
    struct Case {
        const char* link;
        std::optional<LinkHandler> launched;  // empty: refused before any launch
    };
    // Schemes match whatever their case, while text without a usable scheme (a bare path, an empty
    // string, a leading colon, a space inside the scheme) is refused like an unlisted scheme.
    const Case cases[] = {
        {"http://example.org/", LinkHandler::DefaultApplication},
        {"https://example.org/a?b=c;d", LinkHandler::DefaultApplication},
        {"HTTPS://EXAMPLE.ORG/", LinkHandler::DefaultApplication},
        // A file goes to the application of its type, as a double click in the file manager would.
        {"file:///tmp/script.sh", LinkHandler::DefaultApplication},
        {"mailto:a@example.org", LinkHandler::Mail},
        {"MailTo:a@example.org?subject=x", LinkHandler::Mail},
        {"javascript:alert(1)", std::nullopt},
        {"data:text/html,<b>x</b>", std::nullopt},
        {"ftp://example.org/a", std::nullopt},
        {"smb://host/share", std::nullopt},
        {"vbscript:x", std::nullopt},
        {"ovalink:open", std::nullopt},
        {"/usr/bin/xterm", std::nullopt},
        {"xterm -e sh", std::nullopt},
        {"", std::nullopt},
        {":x", std::nullopt},
        {"ht tp://example.org", std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh for each case: a refused link has to leave it empty, which a value kept from the
        // case before would hide.
        std::optional<LinkHandler> seen;
        std::string given;
        SetLinkLauncher([&](LinkHandler handler, const std::string& url) {
            seen = handler;
            given = url;
            // Checked inside the launcher because the wait cursor has to be up during the launch
            // itself.
            EXPECT_TRUE(wxIsBusy());
            return true;
        });
        EXPECT_EQ(ShellOpenWithWaitCursor(c.link), c.launched.has_value()) << c.link;
        EXPECT_EQ(seen, c.launched) << c.link;
        if (seen) {
            EXPECT_EQ(given, c.link) << "the link reaches the desktop unchanged";
        }
    }
    // The launcher outlives the loop but captures its locals by reference, so it must be dropped
    // before anything else opens a link.
    SetLinkLauncher(nullptr);
}

// A link that leaves a web page never starts the application of a file's type.
TEST(DesktopOpener, PageLinksGoToTheWebBrowserOrTheMailHandler) {
    // The same file link that goes to the default application in the test above must go to the web
    // browser here; mail links keep their handler, and a bare path is refused.
    const std::pair<const char*, std::optional<LinkHandler>> cases[] = {
        {"https://example.org/", LinkHandler::WebBrowser},
        {"file:///tmp/script.sh", LinkHandler::WebBrowser},
        {"mailto:a@example.org", LinkHandler::Mail},
        {"javascript:alert(1)", std::nullopt},
        {"/tmp/script.sh", std::nullopt},
    };
    for (const auto& [link, launched] : cases) {
        std::optional<LinkHandler> seen;
        SetLinkLauncher([&](LinkHandler handler, const std::string&) {
            seen = handler;
            return true;
        });
        EXPECT_EQ(OpenPageLink(link), launched.has_value()) << link;
        EXPECT_EQ(seen, launched) << link;
    }
    SetLinkLauncher(nullptr);
}

TEST(DesktopOpener, AFileIsOpenedThroughItsFileLink) {
    // A space becomes %20 and a semicolon %3B, while slashes, dots, hyphens and the tilde stay as
    // they are. Only the absolute paths gain a file scheme; a target that is already a link is not
    // encoded again.
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/a b.jpg", "file:///tmp/a%20b.jpg"},
        {"/tmp/x;rm -rf ~.png", "file:///tmp/x%3Brm%20-rf%20~.png"},
        {"https://example.org/", "https://example.org/"},
        {"relative/name.jpg", "relative/name.jpg"},  // no scheme: the policy refuses it
    };
    for (const auto& [target, link] : cases)
        EXPECT_EQ(LinkForTarget(target), link) << target;

    std::string given;
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        given = url;
        return true;
    });
    // The overload for targets converts first and then applies the policy, so an absolute path
    // arrives at the launcher as an encoded file link.
    EXPECT_TRUE(ShellOpenWithWaitCursor(nullptr, L"/tmp/photo 1.jpg"));
    EXPECT_EQ(given, "file:///tmp/photo%201.jpg");
    // Emptied so that the last check proves neither refused target reached the launcher; otherwise
    // the photo's link would still be there.
    given.clear();
    EXPECT_FALSE(ShellOpenWithWaitCursor(nullptr, L"photo.jpg"));
    EXPECT_FALSE(ShellOpenWithWaitCursor(nullptr, L"javascript:alert(1)"));
    EXPECT_TRUE(given.empty());
    SetLinkLauncher(nullptr);
}

}  // namespace
}  // namespace DesktopOpenerTest_cpp
