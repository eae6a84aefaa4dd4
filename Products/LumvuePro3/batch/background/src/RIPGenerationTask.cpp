/*
 * Renders the proxy of one catalog item on a worker thread and keeps the item's asset id in the
 * registry so that the task can be rebuilt. A task gets its item from its constructor, or starts
 * with a manager alone and gets it from LoadSettings. The worker runs Work, which hands the render
 * to CImageProxyUtil; OnRenderProgress is called back from there, reports percentages and passes a
 * quit request on through its return value.
 */
#include "BatchBackground/RIPGenerationTask.h"

#include "Catalog/records/IDContainers.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageProxyUtil.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"

// The item has been moved into the base class before the members are set, so it is read back
// through GetItem(). A null item leaves the manager null and the text without a name.
CRIPGenerationTask::CRIPGenerationTask(CBackgroundEngineBase* engine, DirEntryRefCountPtr item, int32_t width,
                                       int32_t value2, int32_t value3, int32_t value4)
    : CBackgroundTask(engine, std::move(item), kProxyTaskType, 0),
      m_manager(GetItem() ? GetItem()->GetDataManager() : nullptr),
      m_width(width),
      m_value2(value2),
      m_value3(value3),
      m_value4(value4) {
    SetText(LoadResourceString(nullptr, kTextId) + (GetItem() ? GetItem()->GetDisplayName() : std::wstring()));
}

CRIPGenerationTask::CRIPGenerationTask(CBackgroundEngineBase* engine, CDataManager* manager)
    : CBackgroundTask(engine, DirEntryRefCountPtr(), kProxyTaskType, 0), m_manager(manager) {}

uint32_t CRIPGenerationTask::StartThread() { return CreateWorker(L"RIP Generation Thread"); }

std::wstring CRIPGenerationTask::GetDisplayText() const {
    const DirEntryRefCountPtr item = GetItem();
    return item ? item->GetDisplayName() : GetText();
}

bool CRIPGenerationTask::MayChange(const DirEntryRefCountPtr& item) {
    return item && !item->IsFolder() && !item->IsRestricted();
}

bool CRIPGenerationTask::SaveSettings(HKEY key) {
    const DirEntryRefCountPtr item = GetItem();
    const DWORD asset = item ? DWORD(item->GetAssetID(true)) : 0;
    return RegSetValueExW(key, kAssetIdValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&asset), sizeof asset) ==
           ERROR_SUCCESS;
}

bool CRIPGenerationTask::LoadSettings(HKEY key) {
    DWORD asset = 0, type = 0, size = sizeof asset;
    // A missing value, one of another type or one too long for a DWORD counts as 0, which
    // SaveSettings writes for a task without an item.
    if (RegQueryValueExW(key, kAssetIdValue, nullptr, &type, reinterpret_cast<BYTE*>(&asset), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        asset = 0;
    if (asset == 0 || !m_manager) return false;
    CDBIDVector ids;
    ids.Add(int64_t(asset));
    CDirRefTable items;
    GetItemsForAssetIDs(m_manager, items, ids);
    const DirEntryRefCountPtr item = items.GetAt(0);
    if (!MayChange(item) || !item->Exists(true)) return false;
    SetItem(item);
    SetText(LoadResourceString(nullptr, kTextId) + item->GetDisplayName());
    return true;
}

bool CRIPGenerationTask::Work() {
    // A program test keeps the task running while it looks at the windows that show it.
    test_events::HoldWhileAsked("proxy render",
                                [](void* task) { return static_cast<CRIPGenerationTask*>(task)->IsQuitRequested(); }, this);
    CImageProxyUtil proxy(m_manager);
    return proxy.MakeProxy(GetItem(), m_width, m_value2, m_value3, m_value4, &OnRenderProgress, this);
}

int32_t CRIPGenerationTask::OnRenderProgress(void* context, int32_t position, int32_t range) {
    auto* task = static_cast<CRIPGenerationTask*>(context);
    // One call in five reports: position 50 of 200 gives 25. The product needs 64 bits, as
    // position * 100 passes the int32_t limit from 21,474,837 on.
    if (++task->m_progressCalls % 5 == 0 && range > 0) task->ReportProgress(int(int64_t(position) * 100 / range));
    return task->IsQuitRequested() ? 0 : 1;  // 0 ends the render
}
