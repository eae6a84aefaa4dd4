// Which mounted volume a POSIX path lies on, and the folder root the catalog keeps for
// it. The default asks the system's mount table; tests hand in their own volumes.
#pragma once

#include <string>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Foundation/FilesAndFolders.h"

class CVolumeQuery {
public:
    virtual ~CVolumeQuery() = default;
    virtual bool FindVolume(const std::wstring& path, VolumeInfo& out) const { return ::FindVolume(path, out); }
    // The device-backed volumes mounted now (network mounts left out).
    virtual std::vector<VolumeInfo> Volumes() const { return ::ListVolumes(); }
};

// A fixed list of volumes: the one with the longest mount point that holds the path.
class CFixedVolumeQuery : public CVolumeQuery {
public:
    explicit CFixedVolumeQuery(std::vector<VolumeInfo> volumes) : m_volumes(std::move(volumes)) {}
    bool FindVolume(const std::wstring& path, VolumeInfo& out) const override;
    std::vector<VolumeInfo> Volumes() const override;

private:
    std::vector<VolumeInfo> m_volumes;
};

// The root of a volume: a network mount is "Remote", named by its source as
// "\\host\export"; any other is named by its mount point, with the serial as "%08X" for
// its identity, so that a medium mounted elsewhere keeps its root.
CDBFolderRootRec RootForVolume(const VolumeInfo& volume);
