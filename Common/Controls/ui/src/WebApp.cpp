/*
 * Hosts a web view inside a plain window and decides what becomes of the navigations it asks for.
 * Creation builds a container, puts the view and its options into it and connects the event sink,
 * which reports back to the On methods. Navigation by the program is announced first through
 * BeginProgramNavigation, so that OnBeforeNavigate2 can tell it from a link in the page. Teardown
 * disconnects the sink before it closes the container.
 */
#include "ControlsUI/WebApp.h"

#include "ControlsUI/Label.h"
#include "FoundationUI/DesktopOpener.h"
#include "Win/TextCodec.h"

#include <glib.h>
#include <wx/log.h>

CWebApp::CWebApp(int options, CMagicURL* linkHandler)
    : m_sink(std::make_unique<CEventSink>(this)), m_options(options), m_linkHandler(linkHandler) {}

CWebApp::~CWebApp() {
    if (m_window) {
        // Closing by hand comes first; the destroy event that follows may call OnDestroy again,
        // which then finds nothing left to close.
        OnDestroy();
        m_window->Destroy();
    }
}

bool CWebApp::Create(wxWindow* parent, bool show) {
    if (m_window)
        return false;
    m_window = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(450, 450));
    m_window->Show(show);
    m_window->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Resize(event.GetSize().x, event.GetSize().y);
        event.Skip();
    });
    m_window->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        // Destroy events of child windows, the web view among them, propagate up to this handler
        // too and must not end the hosting.
        if (event.GetEventObject() == m_window)
            OnDestroy();
        event.Skip();
    });
    OnCreate();
    return true;
}

void CWebApp::OnCreate() {
    m_container = std::make_unique<CContainer>();
    // Host and location have to be set before CreateControl, which makes no view without a host
    // and creates it at the stored position.
    m_container->SetHostWindow(m_window);
    m_container->SetLocation(wxRect(m_window->GetClientSize()));
    m_container->CreateControl(L"Shell.Explorer");
    m_container->SetVisible(true);
    m_container->SetFocus(true);
    // The masked options are passed as flag bits, not as 0 or 1; the container compares them with
    // 0 when it applies them.
    m_container->SetAllowContextMenu(m_options & kAllowContextMenu);
    m_container->SetAllowScrollBars(m_options & kAllowScrollBars);
    m_container->SetAllowTextSelection(m_options & kAllowTextSelection);
    m_container->SetAllowDropTarget(m_options & kAllowDropTarget);
    m_container->SetNoBorder(m_options & kNoBorder);
    m_sink->Advise(m_container->GetControlUnknown());
}

void CWebApp::OnDestroy() {
    // The sink goes first, so that no event from the closing view arrives here. Repeating either
    // step does no harm, which matters because both the destructor and the destroy event come this
    // way.
    m_sink->Unadvise();
    if (m_container)
        m_container->Close();
    m_container.reset();
}

void CWebApp::OnStatusTextChange(const std::wstring& text) {
    if (m_container)
        m_container->SetStatusText(text);
}

void CWebApp::OnTitleChange(const std::wstring& title) {
    if (m_window)
        m_window->SetLabel(WindowTitleFromPage(title));
}

void CWebApp::OnCommandStateChange(long command, bool enable) {
    if (command == kNavigateForward)
        m_canGoForward = enable;
    else if (command == kNavigateBack)
        m_canGoBack = enable;
}

// Leaves cancel untouched for a page that loads inside; the other outcomes end with it set to
// true, so the view drops the navigation. Without a link handler, Decide receives an empty
// function.
void CWebApp::OnBeforeNavigate2(wxWebView*, const std::wstring& url, bool mainFrame, const std::wstring&, bool& cancel) {
    CWebLinkState::MagicHandler handler;
    if (m_linkHandler)
        handler = [this](const std::wstring& rest, std::wstring& redirect) { return m_linkHandler->Handle(rest, redirect); };
    WebNavigationDecision decision = m_links.Decide(url, mainFrame, handler);
    switch (decision.action) {
    case WebNavigation::LoadInside:
        return;
    case WebNavigation::Handled:
        // Not from inside the view's own decision: the redirect starts once it is over.
        if (!decision.redirect.empty() && m_window)
            m_window->CallAfter([this, redirect = std::move(decision.redirect)] { Navigate(redirect); });
        break;
    case WebNavigation::OpenOutside:
        if (!OpenPageLink(win::WideToUtf8(url)))
            wxLogInfo("No program could open the link %s", wxString(url));
        break;
    case WebNavigation::Refuse:
        wxLogInfo("A link the page may not open was refused: %s", wxString(url));
        break;
    }
    cancel = true;
}

void CWebApp::Navigate(const std::wstring& url) {
    wxWebView* browser = GetBrowser();
    if (!browser)
        return;
    BeginProgramNavigation();
    browser->LoadURL(url);
}

// Must come right before the load it announces. The sink's mark makes the next navigation count as
// one of the main frame and is used up by it, so each load needs its own call.
void CWebApp::BeginProgramNavigation() {
    m_links.ProgramNavigation();
    m_sink->ExpectProgramNavigation();
}

void CWebApp::NavigateToIdList(LPCITEMIDLIST list) {
    const std::wstring url = FileUrlOfItemIdList(list);
    if (!url.empty())
        Navigate(url);
}

// Going through the history or reloading is the program's own navigation, never a link to open outside.
void CWebApp::GoBack() {
    // The history is checked before the announcement: a mark set for a move that never starts
    // would be spent on the next navigation, perhaps a link the user clicks.
    if (wxWebView* browser = GetBrowser(); browser && browser->CanGoBack()) {
        BeginProgramNavigation();
        browser->GoBack();
    }
}

void CWebApp::GoForward() {
    if (wxWebView* browser = GetBrowser(); browser && browser->CanGoForward()) {
        BeginProgramNavigation();
        browser->GoForward();
    }
}

void CWebApp::Stop() {
    if (wxWebView* browser = GetBrowser())
        browser->Stop();
}

void CWebApp::Refresh() {
    if (wxWebView* browser = GetBrowser()) {
        BeginProgramNavigation();
        browser->Reload();
    }
}

void CWebApp::Resize(int cx, int cy) {
    if (m_container)
        m_container->SetLocation(wxRect(0, 0, cx, cy));
}

// Returns 1 once the container exists, even if it holds no view to take the focus.
int CWebApp::SetFocus() {
    if (!m_container)
        return 0;
    m_container->SetFocus(true);
    return 1;
}

// Gives an empty string for a list without an absolute path or when the conversion fails, and
// NavigateToIdList then does nothing. GLib escapes the path, so a space becomes %20.
std::wstring FileUrlOfItemIdList(LPCITEMIDLIST list) {
    const std::wstring path = GetPathFromItemIdList(list);
    if (path.empty() || path.front() != L'/')
        return {};
    gchar* uri = g_filename_to_uri(win::WideToUtf8(path).c_str(), nullptr, nullptr);
    if (!uri)
        return {};
    std::wstring url = win::Utf8ToWide(uri);
    // The string from g_filename_to_uri belongs to the caller and is released after it has been
    // copied.
    g_free(uri);
    return url;
}
