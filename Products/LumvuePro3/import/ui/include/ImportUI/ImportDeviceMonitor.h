// What offers an import when a card or camera arrives. Drives: the frame's mount watch asks it of
// each added mount (a card with a DCIM folder, a removable drive or a disc). Devices: the
// desktop's volume monitor reports a gphoto2:// or mtp:// mount on the user-interface thread, and
// the camera is found again in the device layer by its port. Both are requests the owner hands to
// the frame. The setting "ImportOnDeviceArrival" (a DWORD under the acquire options' key,
// default 1; ours, not one the import dialogs of other systems know) switches both off.
#pragma once

#include <functional>
#include <string>

#include "Data/Mounts.h"

typedef struct _GMount GMount;
typedef struct _GVolumeMonitor GVolumeMonitor;
class CWIAController;

class CImportDeviceMonitor {
public:
    static constexpr const wchar_t* kSettingName = L"ImportOnDeviceArrival";
    // The request kinds: 0 a drive (its root), 1 a device (its device-layer id).
    enum : int { kDriveRequest = 0, kDeviceRequest = 1 };
    using Request = std::function<void(int kind, const std::wstring& path)>;

    // `acquireKey`: the acquire options' key under HKEY_CURRENT_USER. `monitor`: the desktop's
    // own when null; `devices`: the process's device layer when null.
    CImportDeviceMonitor(std::wstring acquireKey, Request request, CWIAController* devices = nullptr,
                         GVolumeMonitor* monitor = nullptr);
    ~CImportDeviceMonitor();
    CImportDeviceMonitor(const CImportDeviceMonitor&) = delete;
    CImportDeviceMonitor& operator=(const CImportDeviceMonitor&) = delete;

    bool IsEnabled() const;
    // For the frame's mount watch (on its thread): whether an added mount is a drive request.
    bool OffersDrive(const MountEntry& mount) const;
    // The volume monitor's report (user-interface thread).
    void OnMountAdded(GMount* mount);

private:
    std::wstring m_acquireKey;
    Request m_request;
    CWIAController* m_devices;
    GVolumeMonitor* m_monitor = nullptr;
    unsigned long m_handler = 0;
};
