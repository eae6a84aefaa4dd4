/*
 * Watches GIO for added mounts and turns one that belongs to an import device into a call of the
 * request callback with that device's id. The constructor connects the signal and the destructor
 * disconnects it. In between, OnMountAdded takes the mount's URI, refreshes the device controller
 * and looks for the listed id that fits the URI. IsEnabled reads the user's setting and gates both
 * this path and OffersDrive.
 */
#include "ImportUI/ImportDeviceMonitor.h"

#include <gio/gio.h>

#include <vector>

#include "Data/WiaController.h"
#include "Data/WiaEntry.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"
#include "Import/ImportSource.h"
#include "Win/TextCodec.h"

namespace {

void MountAdded(GVolumeMonitor*, GMount* mount, gpointer monitor) {
    static_cast<CImportDeviceMonitor*>(monitor)->OnMountAdded(mount);
}

// Takes over the caller's reference to the file and drops it, so the result of a GIO getter that
// returns a new reference can be passed straight in. Null gives an empty string.
std::wstring UriOf(GFile* file) {
    if (!file) return {};
    char* uri = g_file_get_uri(file);
    std::wstring out = uri ? win::Utf8ToWide(uri) : std::wstring();
    g_free(uri);
    g_object_unref(file);
    return out;
}

}  // namespace

CImportDeviceMonitor::CImportDeviceMonitor(std::wstring acquireKey, Request request, CWIAController* devices,
                                           GVolumeMonitor* monitor)
    : m_acquireKey(std::move(acquireKey)), m_request(std::move(request)), m_devices(devices),
      m_monitor(monitor ? G_VOLUME_MONITOR(g_object_ref(monitor)) : g_volume_monitor_get()) {
    // The signal carries a bare pointer to this object, so the destructor has to disconnect it:
    // the monitor can be shared and live on.
    m_handler = g_signal_connect(m_monitor, "mount-added", G_CALLBACK(MountAdded), this);
}

CImportDeviceMonitor::~CImportDeviceMonitor() {
    if (m_handler) g_signal_handler_disconnect(m_monitor, m_handler);
    g_object_unref(m_monitor);
}

bool CImportDeviceMonitor::IsEnabled() const {
    DWORD on = 1;
    RegistryKey key;
    // Only a stored 0 turns the monitor off: a key that cannot be opened leaves the initial 1, and
    // a failed query puts it back to 1.
    if (key.OpenReadKey(HKEY_CURRENT_USER, m_acquireKey.c_str()) == ERROR_SUCCESS &&
        key.QueryDWORDValue(kSettingName, on) != ERROR_SUCCESS)
        on = 1;
    return on != 0;
}

bool CImportDeviceMonitor::OffersDrive(const MountEntry& mount) const {
    // The desktop's answers are for the user-interface thread: here /sys and the card decide.
    return IsEnabled() && IsImportDriveArrival(CImportDrives({mount}, {}, {}), mount);
}

void CImportDeviceMonitor::OnMountAdded(GMount* mount) {
    if (!mount || !m_request || !IsEnabled()) return;
    // The device's root, or where its volume is activated from when the mount shows a folder.
    std::wstring uri = UriOf(g_mount_get_root(mount));
    if (!IsImportDeviceUri(uri))
        if (GVolume* volume = g_mount_get_volume(mount)) {
            uri = UriOf(g_volume_get_activation_root(volume));
            g_object_unref(volume);
        }
    if (!IsImportDeviceUri(uri)) return;
    CWIAController* devices = m_devices ? m_devices : CWIAController::GetInstance(nullptr);
    // Refreshed first, so that the ids compared below are current.
    devices->Refresh();
    std::vector<std::wstring> ids;
    for (const DirEntryRefCountPtr& device : devices->GetDevices())
        if (const auto* entry = dynamic_cast<const CWIAEntry*>(device.GetPointer())) ids.push_back(entry->GetDeviceID());
    const std::wstring id = FindDeviceOfUri(uri, ids);
    test_events::Event("import device arrived").Add("uri", win::WideToUtf8(uri)).Add("found", id.empty() ? 0 : 1);
    if (!id.empty()) m_request(kDeviceRequest, id);
}
