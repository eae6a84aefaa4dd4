// The HTML window's link policy, apart from the browser: which navigations load inside the
// window, which leave it for the user's own programs and which are taken by the program's
// "ovalink:" handler.
#pragma once

#include <functional>
#include <string>

enum class WebNavigation {
    LoadInside,   // the view loads it
    OpenOutside,  // cancelled here and handed to the link opener
    Refuse,       // cancelled: no program of ours may open it
    Handled,      // cancelled: the "ovalink:" handler took it (and may have named a redirect)
};

struct WebNavigationDecision {
    WebNavigation action = WebNavigation::LoadInside;
    // Handled only: the address the handler wants loaded inside instead, or empty.
    std::wstring redirect;
};

class CWebLinkState {
public:
    // `rest` is the link after "ovalink:"; true when handled, with an address to load in `redirect`.
    using MagicHandler = std::function<bool(const std::wstring& rest, std::wstring& redirect)>;

    // -1: every navigation stays inside; 0: the next main-frame navigation stays inside, then 1;
    // 1: links open outside. A new view starts at 0.
    int State() const { return m_state; }

    // False keeps everything inside; true starts the "first page inside" rule only from -1.
    void SetOpenLinksOutside(bool outside);
    // The program itself asks for a page: it loads inside even in state 1.
    void ProgramNavigation();

    // The verdict on a navigation the view is about to make. Only main-frame navigations move the
    // state: a sub-frame's load or a redirect of the page in progress stays inside as it is.
    WebNavigationDecision Decide(const std::wstring& url, bool mainFrame, const MagicHandler& handler = {});

private:
    int m_state = 0;
};

// The "ovalink:" scheme, compared without regard to case; the rest of the link in `rest`.
bool IsMagicLink(const std::wstring& url, std::wstring& rest);

// The window text for a page title: at most 259 characters.
std::wstring WindowTitleFromPage(const std::wstring& title);
// The status text the host window gets: UTF-8 of at most 259 bytes, cut on a character boundary.
std::string StatusTextForHost(const std::wstring& text);
