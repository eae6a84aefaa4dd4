#include "BatchRaw/RawSettingsBatch.h"

#include <algorithm>

#include "BatchClassic/BatchOperation.h"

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
        if (seam.IsWritableFormat(item)) {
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
