/*
 * Passes links to the desktop through a replaceable launcher. Each opening function first
 * classifies its URL; a handler of None returns false before any launcher is fetched.
 */
#include "FoundationUI/DesktopOpener.h"

#include <mutex>

#include <gio/gio.h>
#include <wx/utils.h>

namespace {

// GIO picks the handler of the link's scheme, or of the file's type for a file link; the web
// browser is the handler of https links.
bool LaunchWithGio(LinkHandler handler, const std::string& url) {
    GError* error = nullptr;
    bool launched = false;
    if (handler == LinkHandler::WebBrowser) {
        if (GAppInfo* browser = g_app_info_get_default_for_uri_scheme("https")) {
            // A one-element list on the stack serves for the call, so there is no list to free.
            // With no https handler installed, launched simply stays false.
            GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
            launched = g_app_info_launch_uris(browser, &uris, nullptr, &error);
            g_object_unref(browser);
        }
    } else {
        launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    }
    if (error)
        g_error_free(error);
    return launched;
}

std::mutex g_launcherLock;

// Both users of this reference hold g_launcherLock while they read or replace the launcher.
LinkLauncher& Launcher() {
    static LinkLauncher launcher = LaunchWithGio;
    return launcher;
}

}  // namespace

void SetLinkLauncher(LinkLauncher launcher) {
    std::lock_guard lock(g_launcherLock);
    Launcher() = launcher ? std::move(launcher) : LinkLauncher(LaunchWithGio);
}

std::string LinkForTarget(const std::string& target) {
    if (target.empty() || target.front() != '/')
        return target;
    char* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
    if (!uri)
        return {};
    std::string link(uri);
    g_free(uri);
    return link;
}

namespace {

bool Launch(LinkHandler handler, const std::string& url) {
    if (handler == LinkHandler::None)
        return false;
    // The launcher is copied under the lock and called outside it, so a slow launch blocks no
    // other thread and a launcher may itself call SetLinkLauncher without deadlock.
    LinkLauncher launch;
    {
        std::lock_guard lock(g_launcherLock);
        launch = Launcher();
    }
    return launch(handler, url);
}

}  // namespace

bool ShellOpen(const std::string& url) { return Launch(HandlerForLink(url), url); }

bool OpenPageLink(const std::string& url) { return Launch(HandlerForPageLink(url), url); }

bool ShellOpenWithWaitCursor(const std::string& url) {
    wxBusyCursor busy;
    return ShellOpen(url);
}
