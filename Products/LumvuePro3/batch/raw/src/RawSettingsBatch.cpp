#include "BatchRaw/RawSettingsBatch.h"

#include <algorithm>

#include "BatchClassic/BatchOperation.h"
#include "Foundation/RegistryKey.h"

std::vector<DevelopPreset> ReadBatchDevelopSettings() {
    std::vector<DevelopPreset> list;
    for (const std::wstring& name : GlobalDevelopPresetNames()) {
        RegistryKey preset;
        std::wstring settings;
        const std::wstring path = std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name;
        if (preset.OpenReadKey(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS &&
            preset.QueryStringValue(L"", settings) == ERROR_SUCCESS)
            list.push_back({settings, name});
    }
    RegistryKey develop;
    std::wstring remembered;
    const std::wstring name = LastDevelopSettingsValueName();
    if (develop.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == ERROR_SUCCESS &&
        develop.QueryStringValue(name.c_str(), remembered) == ERROR_SUCCESS)
        list.push_back({remembered, name});
    return list;
}

bool AnyItemHasSettings(const CDirRefTable& items, IRawSettingsItems& seam) {
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (item && seam.HasSettings(item)) return true;
    }
    return false;
}

RawSettingsOutcome ApplyRawSettings(const CDirRefTable& items, const std::wstring& settings, IRawSettingsItems& seam,
                                    CDirRefTable* processed, const std::function<void(int index)>& progress) {
    RawSettingsOutcome outcome;
    for (int i = 0; i < items.GetCount(); ++i) {
        if (progress) progress(i);
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item || !seam.IsDevelopable(item)) {
            outcome.passedOver.push_back(i);
            continue;
        }
        if (seam.IsReadOnly(item)) {
            outcome.log.push_back(MakeLogItem(BatchText(3137, L"Error"), item->GetPath(),
                                              BatchText(kTextReadOnlyNote, L"The picture is read-only."),
                                              BatchText(kTextReadOnlyDetail)));
            outcome.passedOver.push_back(i);
            continue;
        }
        if (!seam.StoreSettings(item, settings)) {
            // A file whose settings could not be written keeps its old look: saying nothing would
            // let the user believe it was developed, and exporting it would export the old one.
            outcome.log.push_back(MakeLogItem(BatchText(3137, L"Error"), item->GetPath(),
                                              L"The develop settings could not be stored.", L""));
            outcome.passedOver.push_back(i);
            continue;
        }
        // Empty settings give the file back its own look: storing them let the developed version
        // go, and no proxy is rendered of the file as it is (the queued ones ended failed).
        if (settings.empty()) {
            ++outcome.restored;
        } else if (seam.IsWritableFormat(item)) {
            seam.RebuildProxy(item);
            ++outcome.rebuilt;
        } else if (seam.QueueProxy(item)) {
            ++outcome.queued;
        }
        if (processed) processed->Add(item);
    }
    return outcome;
}

void RemovePassedOver(CDirRefTable& items, const std::vector<int>& passedOver) {
    std::vector<int> indexes = passedOver;
    std::sort(indexes.rbegin(), indexes.rend());
    for (const int index : indexes) items.RemoveAt(index);
}
