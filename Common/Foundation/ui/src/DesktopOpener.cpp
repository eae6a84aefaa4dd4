#include "FoundationUI/DesktopOpener.h"

#include <mutex>

#include <gio/gio.h>
#include <wx/utils.h>

namespace {

// GIO picks the handler of the link's scheme, or of the file's type for a file link.
bool LaunchWithGio(LinkHandler, const std::string& url) {
    GError* error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    if (error)
        g_error_free(error);
    return launched;
}

std::mutex g_launcherLock;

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

bool ShellOpen(const std::string& url) {
    const LinkHandler handler = HandlerForLink(url);
    if (handler == LinkHandler::None)
        return false;
    LinkLauncher launch;
    {
        std::lock_guard lock(g_launcherLock);
        launch = Launcher();
    }
    return launch(handler, url);
}

bool ShellOpenWithWaitCursor(const std::string& url) {
    wxBusyCursor busy;
    return ShellOpen(url);
}
