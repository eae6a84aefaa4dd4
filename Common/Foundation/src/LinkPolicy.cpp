/*
 * Chooses what opens a link from its scheme alone; a scheme that is not listed, or a link without
 * one, gets LinkHandler::None.
 */
#include "Foundation/LinkPolicy.h"

#include <algorithm>
#include <cctype>

namespace {

// The link's scheme in lower case; empty when it has none.
std::string SchemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    // "docs/a:b" has a colon but no scheme: the slash fails this test and the result is empty.
    if (!std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme;
}

}  // namespace

LinkHandler HandlerForPageLink(const std::string& url) {
    const LinkHandler handler = HandlerForLink(url);
    // Mail and None pass through unchanged, so a page link can never reach the default
    // application.
    return handler == LinkHandler::DefaultApplication ? LinkHandler::WebBrowser : handler;
}

LinkHandler HandlerForLink(const std::string& url) {
    const std::string scheme = SchemeOf(url);
    if (scheme == "http" || scheme == "https" || scheme == "file")
        return LinkHandler::DefaultApplication;
    if (scheme == "mailto")
        return LinkHandler::Mail;
    return LinkHandler::None;
}
