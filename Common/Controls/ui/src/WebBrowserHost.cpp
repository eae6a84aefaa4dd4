#include "ControlsUI/WebBrowserHost.h"

#include "Controls/WebLinkState.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/WebApp.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

// The styles that stand in for the dialog behaviour of the page (no scroll bars, no selection).
constexpr char kNoScrollBars[] = "html{overflow:hidden !important}";
constexpr char kNoSelection[] =
    "*{-webkit-user-select:none !important;user-select:none !important}html{cursor:default}";
// Dropped files would make the page navigate to them.
constexpr char kNoDrops[] =
    "window.addEventListener('dragover',function(e){e.preventDefault();e.dataTransfer.dropEffect='none';},true);"
    "window.addEventListener('drop',function(e){e.preventDefault();e.stopPropagation();},true);";

// Whether the navigation being decided is the user's own (a link, a form, the history) and not a
// redirect; -1 when not known. Scripts count as the page's own even in a click's handler (WebKit
// takes the program's own scripts for gestures too, and frames a script adds stay inside). The
// toolkit's event does not carry it, so an emission hook, run before the toolkit's handler,
// keeps it here.
int g_userNavigation = -1;

gboolean RecordNavigation(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    g_userNavigation = -1;
    if (count < 3 || g_value_get_enum(&params[2]) != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return TRUE;
    auto* decision = WEBKIT_NAVIGATION_POLICY_DECISION(g_value_get_object(&params[1]));
    WebKitNavigationAction* action = decision ? webkit_navigation_policy_decision_get_navigation_action(decision) : nullptr;
    if (action)
        g_userNavigation = !webkit_navigation_action_is_redirect(action) &&
                           webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER;
    return TRUE;
}

void InstallNavigationHook() {
    static const bool installed = [] {
        g_signal_add_emission_hook(g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW), 0, RecordNavigation, nullptr, nullptr);
        return true;
    }();
    (void)installed;
}

std::wstring Wide(const wxString& text) { return text.ToStdWstring(); }

}  // namespace

void EnableWebSandbox() {
    static const bool enabled = [] {
        webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
        return true;
    }();
    (void)enabled;
}

void CContainer::CreateControl(const std::wstring& progId) {
    if (progId != L"Shell.Explorer" || !m_host || m_view)
        return;
    EnableWebSandbox();
    m_view = wxWebView::New(m_host, wxID_ANY, wxString(), m_position.GetPosition(), m_position.GetSize());
    if (m_view)
        ApplyOptions();
}

void CContainer::Close() {
    if (m_view)
        m_view->Destroy();
    m_view = nullptr;
}

void CContainer::SetLocation(const wxRect& position) {
    m_position = position;
    if (m_view)
        m_view->SetSize(position);
}

void CContainer::SetVisible(bool visible) {
    if (m_view)
        m_view->Show(visible);
}

void CContainer::SetFocus(bool focus) {
    if (m_view && focus)
        m_view->SetFocus();
}

void CContainer::SetAllowContextMenu(int allow) {
    m_allowContextMenu = allow;
    ApplyOptions();
}

void CContainer::SetAllowScrollBars(int allow) {
    m_allowScrollBars = allow;
    ApplyOptions();
}

void CContainer::SetAllowTextSelection(int allow) {
    m_allowTextSelection = allow;
    ApplyOptions();
}

void CContainer::SetAllowDropTarget(int allow) {
    m_allowDropTarget = allow;
    ApplyOptions();
}

void CContainer::ApplyOptions() {
    if (!m_view)
        return;
    m_view->EnableContextMenu(m_allowContextMenu != 0);
    m_view->RemoveAllUserScripts();
    std::string css;
    if (!m_allowScrollBars)
        css += kNoScrollBars;
    if (!m_allowTextSelection)
        css += kNoSelection;
    if (!css.empty())
        m_view->AddUserScript("(function(){var s=document.createElement('style');s.textContent='" + css +
                                  "';(document.head||document.documentElement).appendChild(s);})();",
                              wxWEBVIEW_INJECT_AT_DOCUMENT_END);
    if (!m_allowDropTarget) {
        m_view->AddUserScript(kNoDrops, wxWEBVIEW_INJECT_AT_DOCUMENT_START);
        // Nor does the view take drops of its own: nothing dropped reaches the page.
        if (auto* widget = static_cast<GtkWidget*>(m_view->GetNativeBackend()))
            gtk_drag_dest_unset(widget);
    }
}

void CContainer::SetStatusText(const std::wstring& text) const {
    if (!m_host)
        return;
    CControlEvent event(kWebStatusTextMessage, m_host);
    event.WithText(wxString::FromUTF8(StatusTextForHost(text)));
    NotifyOwner(event, m_host);
}

void CEventSink::Advise(wxWebView* view) {
    Unadvise();
    m_view = view;
    if (!view)
        return;
    view->Bind(wxEVT_WEBVIEW_NAVIGATING, &CEventSink::OnNavigating, this);
    view->Bind(wxEVT_WEBVIEW_NAVIGATED, &CEventSink::OnNavigated, this);
    view->Bind(wxEVT_WEBVIEW_LOADED, &CEventSink::OnLoaded, this);
    view->Bind(wxEVT_WEBVIEW_ERROR, &CEventSink::OnError, this);
    view->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &CEventSink::OnTitleChanged, this);
    view->Bind(wxEVT_WEBVIEW_NEWWINDOW, &CEventSink::OnNewWindow, this);
    if (auto* backend = static_cast<GObject*>(view->GetNativeBackend())) {
        InstallNavigationHook();
        m_hoverHandler = g_signal_connect(backend, "mouse-target-changed", G_CALLBACK(&CEventSink::OnMouseTargetChanged), this);
    }
}

void CEventSink::Unadvise() {
    if (!m_view)
        return;
    m_view->Unbind(wxEVT_WEBVIEW_NAVIGATING, &CEventSink::OnNavigating, this);
    m_view->Unbind(wxEVT_WEBVIEW_NAVIGATED, &CEventSink::OnNavigated, this);
    m_view->Unbind(wxEVT_WEBVIEW_LOADED, &CEventSink::OnLoaded, this);
    m_view->Unbind(wxEVT_WEBVIEW_ERROR, &CEventSink::OnError, this);
    m_view->Unbind(wxEVT_WEBVIEW_TITLE_CHANGED, &CEventSink::OnTitleChanged, this);
    m_view->Unbind(wxEVT_WEBVIEW_NEWWINDOW, &CEventSink::OnNewWindow, this);
    if (m_hoverHandler)
        if (auto* backend = static_cast<GObject*>(m_view->GetNativeBackend()))
            g_signal_handler_disconnect(backend, m_hoverHandler);
    m_hoverHandler = 0;
    m_view = nullptr;
}

// BeforeNavigate2 (250) and DownloadBegin (106).
void CEventSink::OnNavigating(wxWebViewEvent& event) {
    // WebKit asks for sub-frames and redirects too, and does not say which frame navigates. The
    // main frame's navigations that count are the program's and the user's own (a link, a form,
    // the history); what a page or frame loads by itself stays inside and leaves the state alone.
    // Without the navigation's type, everything but the loads of a page in progress counts.
    const bool mainFrame = m_programNavigation || (g_userNavigation >= 0 ? g_userNavigation == 1 : !m_loading);
    g_userNavigation = -1;
    m_programNavigation = false;
    bool cancel = false;
    m_owner->OnBeforeNavigate2(m_view, Wide(event.GetURL()), mainFrame, Wide(event.GetTarget()), cancel);
    if (cancel) {
        event.Veto();
        return;
    }
    if (mainFrame)
        m_loading = true;
    m_owner->OnDownloadBegin();
}

// NavigateComplete2 (252) and CommandStateChange (105).
void CEventSink::OnNavigated(wxWebViewEvent& event) {
    m_owner->OnNavigateComplete2(m_view, Wide(event.GetURL()));
    ReportCommandStates();
}

// DownloadComplete (104).
void CEventSink::OnLoaded(wxWebViewEvent&) {
    m_loading = false;
    m_owner->OnDownloadComplete();
    ReportCommandStates();
}

// NavigateError (271).
void CEventSink::OnError(wxWebViewEvent& event) {
    m_loading = false;
    bool cancel = false;
    m_owner->OnNavigateError(m_view, Wide(event.GetURL()), Wide(event.GetTarget()), event.GetInt(), cancel);
}

// TitleChange (113).
void CEventSink::OnTitleChanged(wxWebViewEvent& event) { m_owner->OnTitleChange(Wide(event.GetString())); }

// A page asks for a new window: there is none, so the link takes the way of any other.
void CEventSink::OnNewWindow(wxWebViewEvent& event) {
    bool cancel = false;
    const std::wstring url = Wide(event.GetURL());
    m_owner->OnBeforeNavigate2(m_view, url, true, Wide(event.GetTarget()), cancel);
    if (!cancel)
        m_owner->Navigate(url);
}

void CEventSink::ReportCommandStates() {
    if (!m_view)
        return;
    m_owner->OnCommandStateChange(CWebApp::kNavigateForward, m_view->CanGoForward());
    m_owner->OnCommandStateChange(CWebApp::kNavigateBack, m_view->CanGoBack());
}

// StatusTextChange (102): the link under the mouse, empty when it leaves.
void CEventSink::OnMouseTargetChanged(void*, void* hitTest, unsigned, void* data) {
    auto* sink = static_cast<CEventSink*>(data);
    const gchar* uri = hitTest ? webkit_hit_test_result_get_link_uri(WEBKIT_HIT_TEST_RESULT(hitTest)) : nullptr;
    const std::wstring link = uri ? wxString::FromUTF8(uri).ToStdWstring() : std::wstring();
    if (link == sink->m_hoveredLink)
        return;
    sink->m_hoveredLink = link;
    sink->m_owner->OnStatusTextChange(link);
}
