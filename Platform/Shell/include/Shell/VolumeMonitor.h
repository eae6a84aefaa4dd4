// Removed drives and mounts, from GIO's volume monitor: a mount that went ("mount-removed", the
// drive-removed event) or is about to go ("mount-pre-unmount", the media-removed event), with the
// mount's root folder; and the mounts there are now. The reports come on the thread whose GLib main context was current at
// Start (the toolkit's loop in a program), so a receiver only posts them on.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace shell {

class VolumeMonitor {
public:
    static constexpr int kMediaRemoved = 64;
    static constexpr int kDriveRemoved = 128;
    // The event and the mount's root folder (UTF-8; empty when the mount has no local path).
    using Callback = std::function<void(int event, const std::string& root)>;
    // A mount as the file manager names it, with its local root folder (UTF-8).
    struct Mount {
        std::string name, root;
    };

    // The current mounts that have a local root (GVfs MTP and camera mounts through its FUSE
    // folder, removable drives), in the monitor's order; none without GIO's monitor.
    static std::vector<Mount> ListMounts();

    VolumeMonitor() = default;
    ~VolumeMonitor() { Stop(); }
    VolumeMonitor(const VolumeMonitor&) = delete;
    VolumeMonitor& operator=(const VolumeMonitor&) = delete;

    // False when GIO has no volume monitor; a running monitor is stopped first.
    bool Start(Callback callback);
    void Stop();
    bool IsRunning() const { return monitor_ != nullptr; }
    // What a mount's signal reports (the signal handlers' own step, for tests without mounts).
    void Report(int event, const std::string& root) const;

private:
    void* monitor_ = nullptr;  // GVolumeMonitor
    unsigned long removed_ = 0, preUnmount_ = 0;
    Callback callback_;
};

}  // namespace shell
