// The host of the web view inside the HTML window (CContainer) and the bridge from the view's
// events to the window's event operations (CEventSink). The view is wxWebView on WebKitGTK, made
// by the web view's module, which is loaded when the first view opens (ControlsUI/WebViewModule.h);
// it handles its own keys, menus and painting, so the container keeps only what the window asks
// of it.
#pragma once

#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include "ControlsUI/WebViewModule.h"

#include <string>

class CWebApp;

// The notification of a new status text (a hovered link, or empty) to the host window; its
// text is at most 259 bytes of UTF-8.
inline constexpr int kWebStatusTextMessage = 1035;  // WM_USER + 11

// Pages come from servers too: the web processes run in WebKit's sandbox. It can only be switched
// on before the first web process starts, so code that makes a web view of its own calls this
// first (the container does). It loads the web view's module; false when that cannot be loaded.
bool EnableWebSandbox();

class CContainer {
public:
    CContainer() = default;
    CContainer(const CContainer&) = delete;
    CContainer& operator=(const CContainer&) = delete;

    void SetHostWindow(wxWindow* host) { m_host = host; }
    // "Shell.Explorer" makes the web view; any other name (or a failed start) leaves none. A
    // module that cannot be loaded is told to the user once, and leaves none either.
    void CreateControl(const std::wstring& progId);
    // Destroys the view.
    void Close();
    void SetLocation(const wxRect& position);
    void SetVisible(bool visible);
    void SetFocus(bool focus);
    // The view handles its own keys: nothing is ever translated here.
    int TranslateAccelerator(const wxKeyEvent*) const { return 0; }
    wxWebView* GetControlUnknown() const { return m_view; }
    wxWebView* GetControlDispatch() const { return m_view; }

    // The view's options, each applied at once to the pages loaded from then on.
    void SetAllowContextMenu(int allow);
    void SetAllowScrollBars(int allow);
    void SetAllowTextSelection(int allow);
    void SetAllowDropTarget(int allow);
    // There is no border to take away: kept for callers, without effect.
    void SetNoBorder(int noBorder) { m_noBorder = noBorder; }
    bool AllowsDropTarget() const { return m_allowDropTarget != 0; }

    // Sends kWebStatusTextMessage with the text to the host window (its parent sees it when the
    // host does not handle it).
    void SetStatusText(const std::wstring& text) const;

private:
    void ApplyOptions();

    wxWeakRef<wxWindow> m_host;
    wxWeakRef<wxWebView> m_view;
    wxRect m_position;
    int m_allowContextMenu = 0;
    int m_allowScrollBars = 0;
    int m_allowTextSelection = 0;
    int m_allowDropTarget = 0;
    int m_noBorder = 0;
};

// Hands the view's events to the owner's event operations, in the order the owner expects them:
// a navigation is asked for (and may be cancelled), begins, commits, loads or fails; titles,
// hovered links and the back and forward states follow.
class CEventSink final : private WebViewEvents {
public:
    explicit CEventSink(CWebApp* owner) : m_owner(owner) {}
    ~CEventSink() { Unadvise(); }
    CEventSink(const CEventSink&) = delete;
    CEventSink& operator=(const CEventSink&) = delete;

    void Advise(wxWebView* view);
    void Unadvise();
    // The next navigation is the program's own (a Navigate call), not a sub-frame's load.
    void ExpectProgramNavigation() { m_programNavigation = true; }

private:
    void Navigating(const wxString& url, const wxString& target, int userNavigation, bool& veto) override;
    void Navigated(const wxString& url) override;
    void Loaded() override;
    void Failed(const wxString& url, const wxString& target, int code) override;
    void TitleChanged(const wxString& title) override;
    void NewWindow(const wxString& url, const wxString& target) override;
    void Hovered(const wxString& link) override;
    void ReportCommandStates();

    CWebApp* m_owner;
    wxWeakRef<wxWebView> m_view;
    // The module's connection of the view's events to this sink.
    void* m_connection = nullptr;
    std::wstring m_hoveredLink;
    // A main-frame page is loading: between an allowed main-frame navigation and its end.
    bool m_loading = false;
    bool m_programNavigation = false;
};
