// The web view's module: wxWebView on WebKitGTK, and what the toolkit's view does not pass on
// (the sandbox, the kind of a navigation, the hovered link). Loaded by the program when the first
// web view opens (ControlsUI/WebViewModule.h).
#include "ControlsUI/WebViewModule.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <array>
#include <string>
#include <utility>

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

void EnableSandbox() {
    static const bool enabled = [] {
        webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
        return true;
    }();
    (void)enabled;
}

wxWebView* Create(wxWindow* host, const wxRect& position) {
    EnableSandbox();
    return wxWebView::New(host, wxID_ANY, wxString(), position.GetPosition(), position.GetSize());
}

void ApplyOptions(wxWebView* view, const WebViewOptions& options) {
    view->EnableContextMenu(options.contextMenu);
    view->RemoveAllUserScripts();
    std::string css;
    if (!options.scrollBars)
        css += kNoScrollBars;
    if (!options.textSelection)
        css += kNoSelection;
    if (!css.empty())
        view->AddUserScript("(function(){var s=document.createElement('style');s.textContent='" + css +
                                "';(document.head||document.documentElement).appendChild(s);})();",
                            wxWEBVIEW_INJECT_AT_DOCUMENT_END);
    if (!options.dropTarget) {
        view->AddUserScript(kNoDrops, wxWEBVIEW_INJECT_AT_DOCUMENT_START);
        // Nor does the view take drops of its own: nothing dropped reaches the page.
        if (auto* widget = static_cast<GtkWidget*>(view->GetNativeBackend()))
            gtk_drag_dest_unset(widget);
    }
}

// The view's events bound to one receiver, until disconnected.
class Connection {
public:
    Connection(wxWebView* view, WebViewEvents* events) : m_view(view), m_events(events) {
        for (const auto& [type, handler] : Handlers()) view->Bind(type, handler, this);
        if (auto* backend = static_cast<GObject*>(view->GetNativeBackend())) {
            InstallNavigationHook();
            m_hoverHandler = g_signal_connect(backend, "mouse-target-changed", G_CALLBACK(&Connection::OnMouseTargetChanged), this);
        }
    }
    ~Connection() {
        if (!m_view)
            return;
        for (const auto& [type, handler] : Handlers()) m_view->Unbind(type, handler, this);
        if (m_hoverHandler)
            if (auto* backend = static_cast<GObject*>(m_view->GetNativeBackend()))
                g_signal_handler_disconnect(backend, m_hoverHandler);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    using Handler = void (Connection::*)(wxWebViewEvent&);
    // The toolkit's events of the view and their handlers, bound and unbound together.
    static const std::array<std::pair<wxEventTypeTag<wxWebViewEvent>, Handler>, 6>& Handlers() {
        static const std::array<std::pair<wxEventTypeTag<wxWebViewEvent>, Handler>, 6> handlers{{
            {wxEVT_WEBVIEW_NAVIGATING, &Connection::OnNavigating},
            {wxEVT_WEBVIEW_NAVIGATED, &Connection::OnNavigated},
            {wxEVT_WEBVIEW_LOADED, &Connection::OnLoaded},
            {wxEVT_WEBVIEW_ERROR, &Connection::OnError},
            {wxEVT_WEBVIEW_TITLE_CHANGED, &Connection::OnTitleChanged},
            {wxEVT_WEBVIEW_NEWWINDOW, &Connection::OnNewWindow},
        }};
        return handlers;
    }
    void OnNavigating(wxWebViewEvent& event) {
        const int user = g_userNavigation;
        g_userNavigation = -1;
        bool veto = false;
        m_events->Navigating(event.GetURL(), event.GetTarget(), user, veto);
        if (veto)
            event.Veto();
    }
    void OnNavigated(wxWebViewEvent& event) { m_events->Navigated(event.GetURL()); }
    void OnLoaded(wxWebViewEvent&) { m_events->Loaded(); }
    void OnError(wxWebViewEvent& event) { m_events->Failed(event.GetURL(), event.GetTarget(), event.GetInt()); }
    void OnTitleChanged(wxWebViewEvent& event) { m_events->TitleChanged(event.GetString()); }
    void OnNewWindow(wxWebViewEvent& event) { m_events->NewWindow(event.GetURL(), event.GetTarget()); }
    static void OnMouseTargetChanged(void*, void* hitTest, unsigned, void* data) {
        const gchar* uri = hitTest ? webkit_hit_test_result_get_link_uri(WEBKIT_HIT_TEST_RESULT(hitTest)) : nullptr;
        static_cast<Connection*>(data)->m_events->Hovered(uri ? wxString::FromUTF8(uri) : wxString());
    }

    wxWeakRef<wxWebView> m_view;
    WebViewEvents* m_events;
    unsigned long m_hoverHandler = 0;
};

void* Connect(wxWebView* view, WebViewEvents* events) { return new Connection(view, events); }
void Disconnect(void* connection) { delete static_cast<Connection*>(connection); }

constexpr WebViewModule kModule{sizeof(WebViewModule), EnableSandbox, Create, ApplyOptions, Connect, Disconnect};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WebViewModule* LumvueWebViewModule() { return &kModule; }
