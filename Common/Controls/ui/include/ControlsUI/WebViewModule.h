// The web view and WebKit live in a module of their own (lumvue-webview.so beside the program),
// loaded when the first view opens: WebKit and the libraries it brings take about 25 MB that a
// start without a web view does not pay. The program and the module share the toolkit's
// libraries; what passes between them is the table below and the events interface, plain C and
// virtual calls, so that the program needs none of the module's symbols.
#pragma once

#include <cstdint>
#include <string>

class wxRect;
class wxString;
class wxWebView;
class wxWindow;

// The view's events as the module hands them on, on the toolkit's thread.
class WebViewEvents {
public:
    // `userNavigation`: 1 the user's own (a link, a form, the history), 0 a redirect or the page's
    // own load, -1 not known.
    virtual void Navigating(const wxString& url, const wxString& target, int userNavigation, bool& veto) = 0;
    virtual void Navigated(const wxString& url) = 0;
    virtual void Loaded() = 0;
    virtual void Failed(const wxString& url, const wxString& target, int code) = 0;
    virtual void TitleChanged(const wxString& title) = 0;
    virtual void NewWindow(const wxString& url, const wxString& target) = 0;
    // The link under the pointer, empty when it leaves one (told again for the same link too).
    virtual void Hovered(const wxString& link) = 0;

protected:
    ~WebViewEvents() = default;
};

struct WebViewOptions {
    bool contextMenu = false;
    bool scrollBars = false;
    bool textSelection = false;
    bool dropTarget = false;
};

struct WebViewModule {
    // sizeof(WebViewModule) of the build that made the module: another build's is refused.
    uint32_t size;
    // Pages come from servers too: the web processes run in WebKit's sandbox, which can only be
    // switched on before the first web process starts.
    void (*enableSandbox)();
    // A view in `host` at `position`; null when the toolkit has no web view.
    wxWebView* (*create)(wxWindow* host, const wxRect& position);
    void (*applyOptions)(wxWebView* view, const WebViewOptions& options);
    // Hands the view's events to `events` until `disconnect` is called with the answer.
    void* (*connect)(wxWebView* view, WebViewEvents* events);
    void (*disconnect)(void* connection);
};

// The module's one export.
using WebViewModuleEntry = const WebViewModule*();
inline constexpr char kWebViewModuleEntry[] = "LumvueWebViewModule";
inline constexpr char kWebViewModuleFile[] = "lumvue-webview.so";

// The module beside the running program, loaded on the first call; null when it cannot be
// loaded, and then `why` (when given) says why.
const WebViewModule* LoadWebViewModule(std::string* why = nullptr);
