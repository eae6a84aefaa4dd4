/*
 * Reports mounts that are removed or about to be unmounted, and lists those that have a local
 * folder. Start connects two GIO signals, whose handlers turn the mount into its root path and
 * pass it to Report, which calls the callback unless the path is empty. The handlers hold a bare
 * pointer to the object, so Stop must disconnect them before it goes away.
 */
#include "Shell/VolumeMonitor.h"

#include <gio/gio.h>

namespace shell {

namespace {

std::string RootOf(GMount* mount) {
    std::string path;
    if (GFile* root = g_mount_get_root(mount)) {
        if (char* local = g_file_get_path(root)) {
            path = local;
            g_free(local);
        }
        g_object_unref(root);
    }
    return path;
}

void OnRemoved(GVolumeMonitor*, GMount* mount, gpointer self) {
    static_cast<VolumeMonitor*>(self)->Report(VolumeMonitor::kDriveRemoved, RootOf(mount));
}

void OnPreUnmount(GVolumeMonitor*, GMount* mount, gpointer self) {
    static_cast<VolumeMonitor*>(self)->Report(VolumeMonitor::kMediaRemoved, RootOf(mount));
}

}  // namespace

bool VolumeMonitor::Start(Callback callback) {
    // A second Start replaces the first; without this the old handlers would stay connected and
    // each event would be reported twice.
    Stop();
    GVolumeMonitor* monitor = g_volume_monitor_get();
    if (!monitor) return false;
    monitor_ = monitor;
    callback_ = std::move(callback);
    removed_ = g_signal_connect(monitor, "mount-removed", G_CALLBACK(OnRemoved), this);
    preUnmount_ = g_signal_connect(monitor, "mount-pre-unmount", G_CALLBACK(OnPreUnmount), this);
    return true;
}

void VolumeMonitor::Stop() {
    if (!monitor_) return;
    auto* monitor = static_cast<GVolumeMonitor*>(monitor_);
    if (removed_) g_signal_handler_disconnect(monitor, removed_);
    if (preUnmount_) g_signal_handler_disconnect(monitor, preUnmount_);
    removed_ = preUnmount_ = 0;
    // Gives back the reference Start took. The handlers go first because the monitor is shared and
    // may live on.
    g_object_unref(monitor);
    monitor_ = nullptr;
    callback_ = nullptr;
}

std::vector<VolumeMonitor::Mount> VolumeMonitor::ListMounts() {
    std::vector<Mount> mounts;
    GVolumeMonitor* monitor = g_volume_monitor_get();
    if (!monitor) return mounts;
    GList* list = g_volume_monitor_get_mounts(monitor);
    for (GList* at = list; at; at = at->next) {
        auto* mount = static_cast<GMount*>(at->data);
        // A mount without a local folder (GVfs without its FUSE daemon) cannot be listed as files.
        if (std::string root = RootOf(mount); !root.empty()) {
            char* name = g_mount_get_name(mount);
            // Braces evaluate left to right, so a nameless mount copies root as its name before
            // root is moved away.
            mounts.push_back({name ? name : root, std::move(root)});
            g_free(name);
        }
    }
    g_list_free_full(list, g_object_unref);
    g_object_unref(monitor);
    return mounts;
}

void VolumeMonitor::Report(int event, const std::string& root) const {
    if (callback_ && !root.empty()) callback_(event, root);
}

}  // namespace shell
