#include "Foundation/LinkPolicy.h"

#include <algorithm>
#include <cctype>

LinkHandler HandlerForLink(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return LinkHandler::None;
    std::string scheme = url.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return LinkHandler::None;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme == "http" || scheme == "https" || scheme == "file")
        return LinkHandler::DefaultApplication;
    if (scheme == "mailto")
        return LinkHandler::Mail;
    return LinkHandler::None;
}
