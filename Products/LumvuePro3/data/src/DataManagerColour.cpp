// The data manager's colour management of decoded pictures.
#include <mutex>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"

void CDataManager::SetColorManagement(const std::wstring& source, const std::wstring& destination, uint32_t intent,
                                      bool enabled, bool useEmbedded) {
    // Scans read the settings while the options change them: a new cache is made outside the
    // lock and swapped in under it, so no reader ever sees half of a change.
    std::shared_ptr<CICMCache> cache;
    try {
        cache = std::make_shared<CICMCache>();
    } catch (const std::exception&) {
        return;  // the settings in force stay
    }
    cache->SetProfiles(source, destination, int32_t(intent), enabled, useEmbedded);
    {
        std::lock_guard lock(m_creationLock);
        m_colorCache.swap(cache);
    }
    // The settings replaced go here, outside the lock: their cache takes locks of its own.
}

std::shared_ptr<CICMCache> CDataManager::ColorCache() const {
    std::lock_guard lock(m_creationLock);
    return m_colorCache;
}

uint32_t CDataManager::GetColorManagementKey() const {
    const std::shared_ptr<CICMCache> cache = ColorCache();
    return cache ? cache->GetSettingsKey() : 0;
}

void CDataManager::ApplyColorManagement(CDIBPtr& image, const DirEntryRefCountPtr& item, bool useEmbedded) {
    const std::shared_ptr<CICMCache> cache = ColorCache();
    if (!cache || cache->GetSettingsKey() == 0 || (useEmbedded && !cache->GetUseEmbeddedProfiles())) return;
    if (image.IsNull() || image->GetPixelFormat() != PF_RGB24) return;
    // The file's own profile, when it names or embeds one, stands in for the settings' source.
    std::wstring profile;
    if (cache->GetUseEmbeddedProfiles() && item) {
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        const std::shared_ptr<Image> picture = asset ? asset->GetImage(true) : nullptr;
        if (picture) profile = cache->GetProfilePath(*picture);
    }
    const CDIBManagerPtr manager = GetDIBManager();
    const CDIBPtr copy = manager ? manager->CopyDIB(image) : CDIBPtr();
    if (!copy.IsNull() && cache->TransformForDisplay(image, copy, profile.empty() ? nullptr : profile.c_str()))
        image = copy;
}
