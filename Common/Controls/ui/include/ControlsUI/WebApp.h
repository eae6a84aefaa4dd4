// The HTML window: a child window holding the web view, with the link policy of
// Controls/WebLinkState.h. Derived windows take the view's events through the virtual
// operations below.
#pragma once

#include "Controls/WebLinkState.h"
#include "ControlsUI/WebBrowserHost.h"
#include "Foundation/ItemIdList.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <string>

class CMagicURL;
class ResourceModule;

class CWebApp {
public:
    // Option bits of the constructor.
    static constexpr int kAllowContextMenu = 0x1;
    static constexpr int kAllowScrollBars = 0x2;
    static constexpr int kAllowTextSelection = 0x4;
    static constexpr int kAllowDropTarget = 0x8;
    static constexpr int kNoBorder = 0x10;
    // The command states reported through OnCommandStateChange.
    static constexpr long kNavigateForward = 1;
    static constexpr long kNavigateBack = 2;

    CWebApp(int options, CMagicURL* linkHandler);
    virtual ~CWebApp();
    CWebApp(const CWebApp&) = delete;
    CWebApp& operator=(const CWebApp&) = delete;

    // Event operations, called by the sink.
    virtual void OnStatusTextChange(const std::wstring& text);
    virtual void OnTitleChange(const std::wstring& title);
    virtual void OnDownloadBegin() {}
    virtual void OnDownloadComplete() {}
    virtual void OnPropertyChange(const std::wstring& name) { (void)name; }
    virtual void OnCommandStateChange(long command, bool enable);
    // The link policy; `mainFrame` is false for a sub-frame's load or a redirect in progress.
    virtual void OnBeforeNavigate2(wxWebView* browser, const std::wstring& url, bool mainFrame,
                                   const std::wstring& targetFrame, bool& cancel);
    virtual void OnNavigateComplete2(wxWebView* browser, const std::wstring& url) {
        (void)browser;
        (void)url;
    }
    virtual void OnNavigateError(wxWebView* browser, const std::wstring& url, const std::wstring& targetFrame,
                                 int statusCode, bool& cancel) {
        (void)browser, (void)url, (void)targetFrame, (void)statusCode, (void)cancel;
    }

    // Remembers the module the window belongs to; there is no window class to register.
    void RegisterWindowClass(const ResourceModule* instance) { m_instance = instance; }
    // A child window of 450 x 450 holding the view, shown when `show` is set.
    bool Create(wxWindow* parent, bool show);
    wxWindow* GetWindow() const { return m_window; }
    wxWebView* GetBrowser() const { return m_container ? m_container->GetControlUnknown() : nullptr; }

    void SetOpenLinksOutside(bool outside) { m_links.SetOpenLinksOutside(outside); }
    int GetLinkState() const { return m_links.State(); }
    // Loads `url` inside, whatever the link state.
    void Navigate(const std::wstring& url);
    // The file URL of the list's path; nothing for a list without one.
    void NavigateToIdList(LPCITEMIDLIST list);
    void GoBack();
    void GoForward();
    // No home or search page here.
    void GoHome() {}
    void GoSearch() {}
    void Stop();
    void Refresh();
    void Resize(int cx, int cy);
    int TranslateAccelerator(const wxKeyEvent* key) const { return m_container ? m_container->TranslateAccelerator(key) : 0; }
    int TranslateKey(int message, long wParam, long lParam) const {
        (void)message, (void)wParam, (void)lParam;
        return 0;
    }
    int SetFocus();

    bool CanGoBack() const { return m_canGoBack; }
    bool CanGoForward() const { return m_canGoForward; }

protected:
    CContainer* Container() const { return m_container.get(); }

private:
    void OnCreate();
    void OnDestroy();
    // What the program asks the view to load stays inside whatever the link state.
    void BeginProgramNavigation();

    const ResourceModule* m_instance = nullptr;
    wxWeakRef<wxWindow> m_window;
    std::unique_ptr<CContainer> m_container;
    std::unique_ptr<CEventSink> m_sink;
    bool m_canGoForward = false;
    bool m_canGoBack = false;
    CWebLinkState m_links;
    int m_options;
    CMagicURL* m_linkHandler;
};

// The file URL of the list's path (percent-encoded), or empty when the list names no path.
std::wstring FileUrlOfItemIdList(LPCITEMIDLIST list);
