#include "Controls/WebLinkState.h"

#include "Foundation/LinkPolicy.h"
#include "Win/TextCodec.h"

#include <cwctype>

namespace {

constexpr std::wstring_view kMagicScheme = L"ovalink:";
// The window text and the status buffer of the host held 260 characters with the terminator.
constexpr size_t kTextLimit = 259;

}  // namespace

void CWebLinkState::SetOpenLinksOutside(bool outside) {
    if (!outside)
        m_state = -1;
    else if (m_state == -1)
        m_state = 0;
}

void CWebLinkState::ProgramNavigation() {
    if (m_state == 1)
        m_state = 0;
}

WebNavigationDecision CWebLinkState::Decide(const std::wstring& url, bool mainFrame, const MagicHandler& handler) {
    std::wstring rest;
    if (handler && IsMagicLink(url, rest)) {
        WebNavigationDecision handled{WebNavigation::Handled, {}};
        if (handler(rest, handled.redirect))
            return handled;
    }
    if (!mainFrame || m_state == -1)
        return {};
    if (m_state == 0) {
        m_state = 1;
        return {};
    }
    // Only the user's own web browser or mail program may take a link that leaves the page.
    if (HandlerForPageLink(win::WideToUtf8(url)) == LinkHandler::None)
        return {WebNavigation::Refuse, {}};
    return {WebNavigation::OpenOutside, {}};
}

bool IsMagicLink(const std::wstring& url, std::wstring& rest) {
    if (url.size() < kMagicScheme.size())
        return false;
    for (size_t i = 0; i < kMagicScheme.size(); ++i)
        if (wchar_t(std::towlower(url[i])) != kMagicScheme[i])
            return false;
    rest = url.substr(kMagicScheme.size());
    return true;
}

std::wstring WindowTitleFromPage(const std::wstring& title) { return title.substr(0, kTextLimit); }

std::string StatusTextForHost(const std::wstring& text) { return win::TruncateUtf8(win::WideToUtf8(text), kTextLimit); }
