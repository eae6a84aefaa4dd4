#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Data/Volumes.h"
#include "Win/TextCodec.h"

// A fake /dev and /sys: device files with their by-uuid and by-label links, and what statfs
// answers for mount points (nothing for one not listed).
struct DeviceTree {
    DeviceTree() {
        char templ[] = "/tmp/lumvue-vol-XXXXXX";
        root = mkdtemp(templ);
        std::filesystem::create_directories(root / "dev/disk/by-uuid");
        std::filesystem::create_directories(root / "dev/disk/by-label");
        std::filesystem::create_directories(root / "sys/dev/block/8:17");
        std::ofstream(root / "sys/dev/block/8:17/removable") << "1\n";
    }
    ~DeviceTree() { std::filesystem::remove_all(root); }
    std::wstring Device(const std::string& name, const std::string& uuid, const std::string& label = {}) {
        std::ofstream(root / "dev" / name) << "";
        std::filesystem::create_symlink("../../" + name, root / "dev/disk/by-uuid" / uuid);
        if (!label.empty()) std::filesystem::create_symlink("../../" + name, root / "dev/disk/by-label" / label);
        return win::Utf8ToWide((root / "dev" / name).string());
    }
    // A device file without links, as a container's /dev has it.
    std::wstring BareDevice(const std::string& name) {
        std::ofstream(root / "dev" / name) << "";
        return win::Utf8ToWide((root / "dev" / name).string());
    }
    std::wstring Dir(const std::string& name) {
        std::filesystem::create_directories(root / name);
        return win::Utf8ToWide((root / name).string());
    }
    VolumeSources Sources() const {
        VolumeSources sources;
        sources.sysRoot = (root / "sys").string();
        sources.devRoot = (root / "dev").string();
        sources.statFileSystem = [answers = fileSystems](const std::string& path, FileSystemID& out) {
            const auto it = answers.find(path);
            return it != answers.end() && (out = it->second, true);
        };
        return sources;
    }
    std::filesystem::path root;
    std::map<std::string, FileSystemID> fileSystems;
};

inline MountEntry Mount(std::wstring point, std::wstring type, std::wstring source, uint32_t minor = 1) {
    MountEntry m;
    m.mountPoint = std::move(point), m.fileSystem = std::move(type), m.source = std::move(source);
    m.major = 8, m.minor = minor;
    return m;
}


// The test folders' volume with an identity of its own: a container's /dev may have no by-uuid
// links, nor its root file system an id of its own (overlay, XFS), and a volume without
// identity is never catalogued.
struct IdentifiedVolume {
    explicit IdentifiedVolume(CDataManager& manager) {
        mounts = {Mount(L"/", L"ext4", dev.Device("vda1", "5d1e0c2a-7b3f-4a9e-8c6d-2f4b1a0e9d83"), 1)};
        manager.GetFolderFactory().SetMountSource([this] { return mounts; }, dev.Sources());
    }
    DeviceTree dev;
    std::vector<MountEntry> mounts;
};
