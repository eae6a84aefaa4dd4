/*
 * Opens links in the desktop's default application through GIO. The policy's verdict on a link
 * picks the scheme whose handler is launched, and a link it gives no handler is answered with
 * false.
 */
#include "ControlsUI/LinkOpener.h"

#include "Controls/LinkPolicy.h"

#include <gio/gio.h>
#include <wx/utils.h>

namespace {

bool LaunchWithGio(const std::string& handlerScheme, const std::string& url) {
    GAppInfo* app = g_app_info_get_default_for_uri_scheme(handlerScheme.c_str());
    if (!app)
        return false;
    // A one-element list on the stack: GIO only reads it during the call, so there is no list to
    // free.
    GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    const bool launched = g_app_info_launch_uris(app, &uris, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(app);
    return launched;
}

LinkLauncher& Launcher() {
    static LinkLauncher launcher = LaunchWithGio;
    return launcher;
}

}  // namespace

// An empty launcher brings back the GIO one, so the stored function can be called without a check.
void SetLinkLauncher(LinkLauncher launcher) { Launcher() = launcher ? std::move(launcher) : LinkLauncher(LaunchWithGio); }

bool ShellOpen(const std::string& url) {
    switch (HandlerForLink(url)) {
    case LinkHandler::WebBrowser:
        // The browser's scheme handler, whatever the link's own scheme: a file is shown, not run.
        return Launcher()("https", url);
    case LinkHandler::Mail:
        return Launcher()("mailto", url);
    case LinkHandler::None:
        break;
    }
    return false;
}

bool ShellOpenWithWaitCursor(const std::string& url) {
    wxBusyCursor busy;
    return ShellOpen(url);
}
