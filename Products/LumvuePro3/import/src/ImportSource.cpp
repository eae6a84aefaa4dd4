#include "Import/ImportSource.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>

#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/FolderFactory.h"
#include "Data/WiaController.h"
#include "Data/WiaEntry.h"
#include "Win/TextCodec.h"

namespace {

std::wstring FromUtf8(char* text) {
    std::wstring out = text ? win::Utf8ToWide(text) : std::wstring();
    g_free(text);
    return out;
}

std::wstring WithoutTrailingSlash(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

std::wstring RootOf(const MountEntry& mount) {
    return mount.mountPoint.ends_with(L'/') ? mount.mountPoint : mount.mountPoint + L"/";
}

std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == L'/');
}

// File systems that hold no one's pictures: the kernel's views, memory, the layers of containers
// and snaps, and gvfs's FUSE view of the desktop's own mounts (which are offered by themselves).
bool IsPseudoFileSystem(const std::wstring& type) {
    static const wchar_t* const kPseudo[] = {
        L"proc",     L"sysfs",     L"tmpfs",    L"devtmpfs",   L"devpts",          L"overlay",  L"squashfs",
        L"cgroup",   L"cgroup2",   L"debugfs",  L"tracefs",    L"securityfs",      L"pstore",   L"bpf",
        L"mqueue",   L"hugetlbfs", L"autofs",   L"configfs",   L"fusectl",         L"binfmt_misc",
        L"efivarfs", L"ramfs",     L"nsfs",     L"rpc_pipefs", L"fuse.gvfsd-fuse", L"fuse.portal"};
    return std::ranges::any_of(kPseudo, [&](const wchar_t* p) { return type == p; });
}

// A fixed mount is a source only where users keep files; the system's own mounts (/boot, /var,
// /srv, ...) are not offered.
bool IsUserPlace(const std::wstring& point) {
    if (point == L"/") return true;
    for (const wchar_t* place : {L"/home", L"/media", L"/mnt", L"/run/media"})
        if (IsAtOrBelow(point, place)) return true;
    return false;
}

}  // namespace

DesktopMounts ReadDesktopMounts() {
    DesktopMounts out;
    GVolumeMonitor* monitor = g_volume_monitor_get();
    GList* mounts = g_volume_monitor_get_mounts(monitor);
    for (GList* it = mounts; it; it = it->next) {
        GMount* mount = G_MOUNT(it->data);
        GFile* root = g_mount_get_root(mount);
        const std::wstring path = FromUtf8(g_file_get_path(root));
        g_object_unref(root);
        if (path.empty()) continue;
        MountDesktopInfo info;
        info.name = FromUtf8(g_mount_get_name(mount));
        if (GDrive* drive = g_mount_get_drive(mount)) {
            info.driveName = FromUtf8(g_drive_get_name(drive));
            info.removable = g_drive_is_removable(drive);
            g_object_unref(drive);
        }
        out[WithoutTrailingSlash(path)] = std::move(info);
    }
    g_list_free_full(mounts, g_object_unref);
    g_object_unref(monitor);
    return out;
}

CImportDrives::CImportDrives(std::vector<MountEntry> mounts, VolumeSources volumes, DesktopMounts desktop)
    : m_mounts(std::move(mounts)), m_volumes(std::move(volumes)), m_desktop(std::move(desktop)) {
    // Mount-point order; of a point mounted twice the later one, which hides the earlier.
    std::ranges::stable_sort(m_mounts, {}, &MountEntry::mountPoint);
    for (size_t i = 0; i + 1 < m_mounts.size();)
        if (m_mounts[i].mountPoint == m_mounts[i + 1].mountPoint) m_mounts.erase(m_mounts.begin() + long(i));
        else ++i;
    // Each drive's type once (it reads /sys): every later look-up takes it from here.
    m_types.reserve(m_mounts.size());
    for (const MountEntry& mount : m_mounts) m_types.push_back(ImportDriveType(mount));
}

CImportDrives CImportDrives::FromManager(CDataManager* manager) {
    if (!manager) return FromSystem();
    CFolderFactory& factory = manager->GetFolderFactory();
    return CImportDrives(factory.GetMounts(), factory.GetVolumeSources(), ReadDesktopMounts());
}

CImportDrives CImportDrives::FromSystem() { return CImportDrives(ReadMountEntries(), {}, ReadDesktopMounts()); }

const MountDesktopInfo* CImportDrives::Desktop(const MountEntry& mount) const {
    const auto it = m_desktop.find(WithoutTrailingSlash(mount.mountPoint));
    return it == m_desktop.end() ? nullptr : &it->second;
}

int CImportDrives::GetImportDriveType(const MountEntry& mount) const {
    if (!m_mounts.empty() && &mount >= m_mounts.data() && &mount < m_mounts.data() + m_mounts.size())
        return m_types[size_t(&mount - m_mounts.data())];
    return ImportDriveType(mount);
}

int CImportDrives::ImportDriveType(const MountEntry& mount) const {
    if (IsPseudoFileSystem(mount.fileSystem)) return kDriveUnknown;
    int type = GetMountDriveType(mount, m_volumes.sysRoot);
    if (type == kDriveFixed)
        if (const MountDesktopInfo* desktop = Desktop(mount); desktop && desktop->removable) type = kDriveRemovable;
    if (type == kDriveFixed && !IsUserPlace(mount.mountPoint)) return kDriveUnknown;
    return type;
}

std::vector<TDevice> CImportDrives::EnumImportDrives(int kind) const {
    std::vector<TDevice> out;
    for (const MountEntry& mount : m_mounts)
        if (GetImportDriveType(mount) == kind && !IsFloppyDrive(mount)) out.push_back({RootOf(mount), kind, 0, {}});
    return out;
}

const MountEntry* CImportDrives::FindRoot(const std::wstring& path) const {
    const std::wstring point = WithoutTrailingSlash(path);
    for (const MountEntry& mount : m_mounts)
        if (WithoutTrailingSlash(mount.mountPoint) == point) return &mount;
    return nullptr;
}

int CImportDrives::GetDriveDeviceName(const std::wstring& root, std::wstring& out) const {
    const MountEntry* mount = FindRoot(root);
    const MountDesktopInfo* desktop = mount ? Desktop(*mount) : nullptr;
    const std::wstring name = desktop ? Trimmed(desktop->driveName) : std::wstring();
    if (name.empty()) return 0;
    out = name;
    return 1;
}

std::wstring CImportDrives::GetImportSourceLabel(const std::wstring& path, int kind) const {
    if (kind == kImportCameraSource) return path;
    const MountEntry* root = FindRoot(path);
    if (kind == kImportFolderKind && !root) {
        const std::wstring folder = WithoutTrailingSlash(path);
        const std::wstring name = folder.substr(folder.rfind(L'/') + 1);
        std::wstring location;
        if (const MountEntry* mount = FindMount(m_mounts, folder)) {
            location = GetNetworkRoot(*mount);
            if (location.starts_with(L"//")) location.erase(0, 2);
            else location = GetVolumeLabel(*mount, m_volumes.devRoot);
        }
        if (name.empty()) return location;
        return location.empty() ? name : name + L" (" + location + L")";
    }
    std::wstring name;
    if (root) {
        // The desktop's name is the drive's own only when it is not just the file system's type.
        if (const MountDesktopInfo* desktop = Desktop(*root); desktop && desktop->name != root->fileSystem)
            name = desktop->name;
        // Only a device has a volume label; a network share or a pseudo mount is not asked.
        if (name.empty() && root->source.starts_with(L"/") && m_types[size_t(root - m_mounts.data())] != kDriveRemote)
            name = GetVolumeLabel(*root, m_volumes.devRoot);
        if (name.empty()) GetDriveDeviceName(root->mountPoint, name);
    }
    const std::wstring point = root ? RootOf(*root) : WithoutTrailingSlash(path) + L"/";
    return (name.empty() ? std::wstring() : name + L" ") + L"(" + point + L")";
}

bool IsFloppyDrive(const MountEntry& mount) { return mount.source.starts_with(L"/dev/fd"); }

std::vector<TDevice> EnumImportDrives(int kind) { return CImportDrives::FromSystem().EnumImportDrives(kind); }

std::wstring GetImportSourceLabel(const std::wstring& path, int kind) {
    // A camera's label is its name: no mount table is read for it.
    if (kind == kImportCameraSource) return path;
    return CImportDrives::FromSystem().GetImportSourceLabel(path, kind);
}

int GetDriveDeviceName(const std::wstring& root, std::wstring& out) {
    return CImportDrives::FromSystem().GetDriveDeviceName(root, out);
}

ImportSourceSearch FindImportSources(int kind, CDataManager* manager, const CImportDrives& drives,
                                     CWIAController* devices) {
    ImportSourceSearch search;
    for (TDevice& drive : drives.EnumImportDrives(kind)) {
        // The same listing as the import's file list: a drive that fails to list is empty.
        CDirRefTable items;
        CBrowseParam options;
        options.imagesOnly = 1;
        CBrowseAndScanManager::BrowsePath(manager, drive.path, &items, {}, options, true, {L".mov", L".qt"});
        if (items.GetCount() > 0) search.candidates.push_back(std::move(drive));
    }
    if (!devices) return search;
    devices->Refresh();
    // Any device counts, a scanner too: without a source with files the caller may hand the
    // request to the acquire wizard.
    search.devicesKnown = !devices->GetDevices().empty();
    for (const DirEntryRefCountPtr& device : devices->GetDevices()) {
        const auto* camera = dynamic_cast<const CWIAEntry*>(device.GetPointer());
        if (!camera) continue;
        CDirRefTable files;
        CWIAController::CollectFiles(device, &files);
        if (files.GetCount() > 0)
            search.candidates.push_back({camera->GetDeviceDescription(), kImportCameraSource, 0, camera->GetDeviceID()});
    }
    return search;
}

bool IsImportDriveArrival(const CImportDrives& drives, const MountEntry& mount) {
    if (IsPseudoFileSystem(mount.fileSystem) || IsFloppyDrive(mount)) return false;
    const int type = drives.GetImportDriveType(mount);
    if (type == kDriveRemovable || type == kDriveCdRom) return true;
    // A camera's card is known by its DCIM folder wherever it is mounted.
    struct stat info{};
    const std::string dcim = win::WideToUtf8(RootOf(mount)) + "DCIM";
    return ::stat(dcim.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsImportDeviceUri(const std::wstring& uri) { return uri.starts_with(L"gphoto2://") || uri.starts_with(L"mtp://"); }

std::wstring FindDeviceOfUri(const std::wstring& uri, const std::vector<std::wstring>& deviceIDs) {
    if (!IsImportDeviceUri(uri)) return {};
    const size_t start = uri.find(L"://") + 3;
    std::wstring host = uri.substr(start, uri.find(L'/', start) - start);
    if (host.size() > 2 && host.front() == L'[' && host.back() == L']') {
        // gvfs names a device by its port: "[usb:001,005]"; our ids end with "@port".
        const std::wstring port = L"@" + host.substr(1, host.size() - 2);
        for (const std::wstring& id : deviceIDs)
            if (id.ends_with(port)) return id;
        return {};
    }
    // Newer gvfs names it by its model with "_" for blanks, sometimes with a serial after it.
    for (const std::wstring& id : deviceIDs) {
        std::wstring model = id.substr(0, id.rfind(L'@'));
        std::ranges::replace(model, L' ', L'_');
        if (!model.empty() && (host == model || host.starts_with(model + L"_"))) return id;
    }
    return {};
}
