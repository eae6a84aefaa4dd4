#include "ControlsUI/WebBrowserHost.h"

#include <dlfcn.h>

#include <filesystem>
#include <wx/log.h>

#include "Controls/WebLinkState.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/WebApp.h"

namespace {

std::wstring Wide(const wxString& text) { return text.ToStdWstring(); }

// The module, or null once the user has been told it cannot be loaded.
const WebViewModule* ModuleOrTell() {
    std::string why;
    const WebViewModule* module = LoadWebViewModule(&why);
    static bool told = false;
    if (!module && !told) {
        told = true;
        wxLogError("Web pages cannot be shown: the web view's module could not be loaded (%s).", wxString::FromUTF8(why));
    }
    return module;
}

}  // namespace

const WebViewModule* LoadWebViewModule(std::string* why) {
    static std::string failure;
    static const WebViewModule* const module = []() -> const WebViewModule* {
        // Beside the program, in the build tree as where it is installed.
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        const std::string path = (ec ? std::filesystem::path(kWebViewModuleFile) : self.parent_path() / kWebViewModuleFile).string();
        // Never unloaded: WebKit registers types and threads that outlive any view.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* error = ::dlerror();
            failure = error ? error : path;
            return nullptr;
        }
        auto* entry = reinterpret_cast<WebViewModuleEntry*>(::dlsym(handle, kWebViewModuleEntry));
        const WebViewModule* loaded = entry ? entry() : nullptr;
        if (!loaded || loaded->size != sizeof(WebViewModule)) {
            failure = path + " is not the web view module of this program";
            return nullptr;
        }
        return loaded;
    }();
    if (!module && why)
        *why = failure;
    return module;
}

bool EnableWebSandbox() {
    const WebViewModule* module = ModuleOrTell();
    if (module)
        module->enableSandbox();
    return module != nullptr;
}

void CContainer::CreateControl(const std::wstring& progId) {
    if (progId != L"Shell.Explorer" || !m_host || m_view)
        return;
    const WebViewModule* module = ModuleOrTell();
    if (!module)
        return;
    m_view = module->create(m_host, m_position);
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
    // A view exists only once the module is loaded.
    if (!m_view)
        return;
    WebViewOptions options;
    options.contextMenu = m_allowContextMenu != 0;
    options.scrollBars = m_allowScrollBars != 0;
    options.textSelection = m_allowTextSelection != 0;
    options.dropTarget = m_allowDropTarget != 0;
    LoadWebViewModule()->applyOptions(m_view, options);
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
    if (!view)
        return;
    m_view = view;
    // The view was made by the module, so it is loaded.
    m_connection = LoadWebViewModule()->connect(view, this);
}

void CEventSink::Unadvise() {
    if (m_connection)
        LoadWebViewModule()->disconnect(m_connection);
    m_connection = nullptr;
    m_view = nullptr;
}

// BeforeNavigate2 (250) and DownloadBegin (106).
void CEventSink::Navigating(const wxString& url, const wxString& target, int userNavigation, bool& veto) {
    // WebKit asks for sub-frames and redirects too, and does not say which frame navigates. The
    // main frame's navigations that count are the program's and the user's own (a link, a form,
    // the history); what a page or frame loads by itself stays inside and leaves the state alone.
    // Without the navigation's type, everything but the loads of a page in progress counts.
    const bool mainFrame = m_programNavigation || (userNavigation >= 0 ? userNavigation == 1 : !m_loading);
    m_programNavigation = false;
    bool cancel = false;
    m_owner->OnBeforeNavigate2(m_view, Wide(url), mainFrame, Wide(target), cancel);
    if (cancel) {
        veto = true;
        return;
    }
    if (mainFrame)
        m_loading = true;
    m_owner->OnDownloadBegin();
}

// NavigateComplete2 (252) and CommandStateChange (105).
void CEventSink::Navigated(const wxString& url) {
    m_owner->OnNavigateComplete2(m_view, Wide(url));
    ReportCommandStates();
}

// DownloadComplete (104).
void CEventSink::Loaded() {
    m_loading = false;
    m_owner->OnDownloadComplete();
    ReportCommandStates();
}

// NavigateError (271).
void CEventSink::Failed(const wxString& url, const wxString& target, int code) {
    m_loading = false;
    bool cancel = false;
    m_owner->OnNavigateError(m_view, Wide(url), Wide(target), code, cancel);
}

// TitleChange (113).
void CEventSink::TitleChanged(const wxString& title) { m_owner->OnTitleChange(Wide(title)); }

// A page asks for a new window: there is none, so the link takes the way of any other.
void CEventSink::NewWindow(const wxString& address, const wxString& target) {
    bool cancel = false;
    const std::wstring url = Wide(address);
    m_owner->OnBeforeNavigate2(m_view, url, true, Wide(target), cancel);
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
void CEventSink::Hovered(const wxString& hovered) {
    const std::wstring link = Wide(hovered);
    if (link == m_hoveredLink)
        return;
    m_hoveredLink = link;
    m_owner->OnStatusTextChange(link);
}
