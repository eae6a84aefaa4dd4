// The batch's file items as the catalog keeps them: develop settings through the item's asset,
// proxies through the catalog's developed-versions store or the application's background engine.
// The engine is paused by the first queued proxy and resumed when this goes, whichever way the
// batch ended, so that the RAW proxies start only once their settings are all stored.
#pragma once

#include <cstdint>

#include "BatchRaw/RawSettingsBatch.h"
#include "PlugInABI/PlugInCommon.h"

class CBackgroundEngine;
class CDataManager;

// The thumbnail values handed on to the proxy generation as they came from the frame.
struct RawProxyValues {
    int32_t width = 0, value2 = 0, value3 = 0, value4 = 0;
};

class CCatalogRawSettingsItems : public IRawSettingsItems {
public:
    // `engine` null: the application's, when it runs.
    CCatalogRawSettingsItems(CDataManager* manager, RawProxyValues values, CBackgroundEngine* engine = nullptr);
    ~CCatalogRawSettingsItems() override;
    CCatalogRawSettingsItems(const CCatalogRawSettingsItems&) = delete;
    CCatalogRawSettingsItems& operator=(const CCatalogRawSettingsItems&) = delete;

    // Where the proxies built at once report their progress.
    void SetProgress(PI_ProgressCallback callback, void* context) { m_callback = callback, m_context = context; }
    bool PausedEngine() const { return m_paused; }

    bool IsDevelopable(const DirEntryRefCountPtr& item) override;
    bool IsReadOnly(const DirEntryRefCountPtr& item) override;
    bool HasSettings(const DirEntryRefCountPtr& item) override;
    bool StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& settings) override;
    bool IsWritableFormat(const DirEntryRefCountPtr& item) override;
    void RebuildProxy(const DirEntryRefCountPtr& item) override;
    bool QueueProxy(const DirEntryRefCountPtr& item) override;
    RawSourceSize SourceSize(const DirEntryRefCountPtr& item) override;

private:
    CDataManager* m_manager;
    RawProxyValues m_values;
    CBackgroundEngine* m_engine;
    bool m_paused = false;
    PI_ProgressCallback m_callback = nullptr;
    void* m_context = nullptr;
};
