#include "BatchRaw/CatalogRawSettingsItems.h"

#include "BatchBackground/BackgroundEngine.h"
#include "Data/Asset.h"
#include "Data/DataManagerHooks.h"
#include "Data/ImageProxyUtil.h"
#include "Data/ItemQueries.h"
#include "Data/Originals.h"
#include "ImageDocument/Image.h"

namespace {

CBackgroundEngine* ApplicationEngine() {
    const auto hook = GetDataManagerHooks().GetBackgroundEngine;
    return hook ? static_cast<CBackgroundEngine*>(hook()) : nullptr;
}

}  // namespace

CCatalogRawSettingsItems::CCatalogRawSettingsItems(CDataManager* manager, RawProxyValues values,
                                                   CBackgroundEngine* engine)
    : m_manager(manager), m_values(values), m_engine(engine ? engine : ApplicationEngine()) {}

CCatalogRawSettingsItems::~CCatalogRawSettingsItems() {
    // Only a pause of ours is lifted: the develop mode may have paused the engine for itself.
    if (m_paused && m_engine) m_engine->Resume();
}

bool CCatalogRawSettingsItems::IsDevelopable(const DirEntryRefCountPtr& item) {
    return !itemquery::IsMediaFile(*item.GetPointer()) && Image::IsSupportedImageFile(item->GetPath().c_str());
}

bool CCatalogRawSettingsItems::IsReadOnly(const DirEntryRefCountPtr& item) { return item->IsReadOnly(); }

bool CCatalogRawSettingsItems::HasSettings(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset) return false;
    std::wstring settings;
    if (asset->GetDevelopSettings(settings, 1) && !settings.empty()) return true;
    settings.clear();
    return asset->GetOriginalDevelopSettings(settings) && !settings.empty();
}

bool CCatalogRawSettingsItems::StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& settings) {
    // A savable file keeps its original first, so that the settings read back from beside it.
    return StoreItemDevelopSettings(m_manager, nullptr, item, settings);
}

bool CCatalogRawSettingsItems::IsWritableFormat(const DirEntryRefCountPtr& item) {
    return itemquery::IsSavableFormat(*item.GetPointer());
}

void CCatalogRawSettingsItems::RebuildProxy(const DirEntryRefCountPtr& item) {
    CImageProxyUtil(m_manager).MakeProxy(item, m_values.width, m_values.value2, m_values.value3, m_values.value4,
                                         m_callback, m_context);
}

bool CCatalogRawSettingsItems::QueueProxy(const DirEntryRefCountPtr& item) {
    if (!m_engine) return false;
    // Paused before the first task goes in, so that not even that one starts before its turn.
    if (!m_paused) {
        m_engine->Pause();
        m_paused = true;
    }
    return m_engine->QueueRipGeneration(item, m_values.width, m_values.value2, m_values.value3, m_values.value4);
}

RawSourceSize CCatalogRawSettingsItems::SourceSize(const DirEntryRefCountPtr& item) {
    // An edited picture is developed from its kept original, whose size the outputs start from.
    const std::wstring original = COriginalsController::GetOriginalPath(item->GetPath());
    return ReadRawSourceSize(COriginalsController::HasOriginal(item->GetPath()) ? original : item->GetPath());
}
