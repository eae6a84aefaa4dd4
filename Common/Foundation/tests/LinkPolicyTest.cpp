/*
 * Checks that HandlerForLink chooses by the scheme of a link and refuses those it doesn't accept.
 */
#include "Foundation/LinkPolicy.h"

#include <gtest/gtest.h>

#include <utility>

namespace LinkPolicyTest_cpp {
namespace {

TEST(LinkPolicy, OnlyWebFileAndMailLinksOpen) {
    // "HTTP" shows that case doesn't matter, and a blank after the scheme is allowed. A blank
    // inside the scheme, an empty scheme, and a bare path without one all give None.
    const std::pair<const char*, LinkHandler> cases[] = {
        {"https://example.org/a b", LinkHandler::DefaultApplication}, {"HTTP://x", LinkHandler::DefaultApplication},
        {"file:///tmp/run.sh", LinkHandler::DefaultApplication},      {"mailto:someone@example.org", LinkHandler::Mail},
        {"javascript:alert(1)", LinkHandler::None},                   {"/tmp/run.sh", LinkHandler::None},
        {"", LinkHandler::None},                                      {":x", LinkHandler::None},
        {"smb://host/share", LinkHandler::None},                      {"ht tp://x", LinkHandler::None},
    };
    for (const auto& [url, handler] : cases)
        EXPECT_EQ(HandlerForLink(url), handler) << url;
}

}  // namespace
}  // namespace LinkPolicyTest_cpp
