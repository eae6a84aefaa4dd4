// The proxy-rendering task (type 1, kind 0): renders an item's developed proxy and thumbnail
// again through CImageProxyUtil on its worker ("RIP Generation Thread"). Persistent: its subkey
// holds the item's catalog asset id.
#pragma once

#include "BatchBackground/BackgroundTask.h"

class CDataManager;

class CRIPGenerationTask : public CBackgroundTask {
public:
    static constexpr int kTextId = 4041;  // before the item's name
    static constexpr const wchar_t* kAssetIdValue = L"assetid";

    // A new job: the item and the four render values CImageProxyUtil::MakeProxy takes.
    CRIPGenerationTask(CBackgroundEngineBase* engine, DirEntryRefCountPtr item, int32_t width, int32_t value2,
                       int32_t value3, int32_t value4);
    // A task to be restored by LoadSettings.
    CRIPGenerationTask(CBackgroundEngineBase* engine, CDataManager* manager);

    uint32_t StartThread() override;
    std::wstring GetDetailText() const override { return GetText(); }
    std::wstring GetDisplayText() const override;
    bool IsPersistent() const override { return true; }
    bool SaveSettings(HKEY key) override;
    // Refuses an asset id of 0, an asset the catalog does not know, an item that is gone or may
    // not be changed.
    bool LoadSettings(HKEY key) override;

    // Whether an item may get a proxy task: it exists and may be changed.
    static bool MayChange(const DirEntryRefCountPtr& item);

protected:
    bool Work() override;

private:
    static int32_t OnRenderProgress(void* context, int32_t position, int32_t range);

    CDataManager* m_manager;
    int32_t m_width = 0;
    int32_t m_value2 = 0;
    int32_t m_value3 = 0;
    int32_t m_value4 = 0;
    int m_progressCalls = 0;
};
