#include "FoundationUI/SettledKeys.h"

#include <glib.h>

#include <wx/weakref.h>
#include <wx/window.h>

namespace {

struct PendingCall {
    wxWeakRef<wxWindow> window;
    std::function<void()> call;
};

}  // namespace

void CallWhenKeysSettled(wxWindow& window, std::function<void()> call) {
    // GTK's key-table refresh runs just above the resize priority; the default idle priority is
    // below it, so this runs after a refresh that is already pending.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<PendingCall*>(data);
            if (pending->window) pending->call();
            return G_SOURCE_REMOVE;
        },
        new PendingCall{&window, std::move(call)}, [](gpointer data) { delete static_cast<PendingCall*>(data); });
}
