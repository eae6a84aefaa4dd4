// A volume table that a test changes while a run reads it on another thread (a medium taken out).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Catalog/tables/VolumeQuery.h"

class ChangingVolumes : public CVolumeQuery {
public:
    void Set(std::vector<VolumeInfo> volumes) {
        std::lock_guard lock(m_lock);
        m_volumes = std::move(volumes);
    }
    void Unplug(const std::wstring& root) {
        std::lock_guard lock(m_lock);
        std::erase_if(m_volumes, [&](const VolumeInfo& v) { return v.root == root; });
    }
    bool FindVolume(const std::wstring& path, VolumeInfo& out) const override {
        std::lock_guard lock(m_lock);
        return CFixedVolumeQuery(m_volumes).FindVolume(path, out);
    }
    std::vector<VolumeInfo> Volumes() const override {
        std::lock_guard lock(m_lock);
        return m_volumes;
    }

private:
    mutable std::mutex m_lock;
    std::vector<VolumeInfo> m_volumes;
};
