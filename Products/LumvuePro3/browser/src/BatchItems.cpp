/*
 * Picks the items a batch can work on and splits added items into folder groups. Both filters pass
 * over null entries and items that are not pictures, then replace a shortcut by its target.
 * FilterBatchItems also wants an encoder the mode bits admit, unless takeDirectly accepts the
 * item. One accepted item whose path cannot be read fails the whole list with nullopt, while an
 * empty table means that nothing qualified.
 */
#include "Browser/BatchItems.h"

#include "Browser/IsEncodableMap.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "PlugIns/PlugIn.h"
#include "Win/WidePath.h"

namespace {

bool IsPicture(CDirEntry& item) {
    const std::shared_ptr<CAsset> asset = item.GetAsset();
    return !item.IsFolder(true, true) && asset && asset->IsReadableImage() && !asset->HasFormatFlag8();
}

const PlugIn* EncoderOf(CDirEntry& item, IEncoderLookup& encoders) {
    int64_t type = 0;
    // A known, non-zero image type decides alone: when no encoder is found for it, the extension
    // is not tried.
    if (const std::shared_ptr<CAsset> asset = item.GetAsset(); asset && asset->GetImageType(type, 3) && type != 0)
        return encoders.FindEncoderByFormat(int32_t(type));
    const std::wstring extension = win::WideOfPath(win::PathOfWide(item.GetPath(true)).extension());
    // The extension comes with its dot, so ".jpg" is looked up as "jpg"; no extension, or a bare
    // dot, gives null.
    return extension.size() > 1 ? encoders.FindEncoderByExtension(extension.substr(1)) : nullptr;
}

// The item itself, or the target of a shortcut; null when its path cannot be read.
DirEntryRefCountPtr Readable(const DirEntryRefCountPtr& item) {
    DirEntryRefCountPtr taken = item->IsShortcut() ? item->ResolveShortcut() : item;
    if (!taken || taken->GetPath().empty()) return {};
    return taken;
}

}  // namespace

std::optional<CDirRefTable> FilterBatchItems(const CDirRefTable& items, int mode, IEncoderLookup& encoders,
                                             const std::function<bool(const DirEntryRefCountPtr&)>& takeDirectly) {
    CDirRefTable kept;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        if (!(takeDirectly && takeDirectly(item))) {
            if (!IsPicture(*item.operator->())) continue;
            const PlugIn* encoder = EncoderOf(*item.operator->(), encoders);
            if (!encoder || (!(mode & kBatchAllowDng) && IsDngEncoderPlugIn(encoder)) ||
                (!(mode & kBatchAllowRaw) && IsRawDecoderPlugIn(encoder)))
                continue;
        }
        const DirEntryRefCountPtr taken = Readable(item);
        if (!taken) return std::nullopt;
        kept.Add(taken);
    }
    return kept;
}

bool IsBatchStillImage(const DirEntryRefCountPtr& item) { return item && IsPicture(*item.operator->()); }

std::optional<CDirRefTable> BatchWizardItems(const CDirRefTable& items) {
    CDirRefTable kept;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item || !IsPicture(*item.operator->())) continue;
        const DirEntryRefCountPtr taken = Readable(item);
        if (!taken) return std::nullopt;
        kept.Add(taken);
    }
    return kept;
}

std::vector<AddedItemsGroup> GroupAddedItemsByFolder(const CDirRefTable& added) {
    std::vector<AddedItemsGroup> groups;
    for (int i = 0; i < added.GetCount(); ++i) {
        const DirEntryRefCountPtr item = added.GetAt(i);
        if (!item) continue;
        const std::wstring folder = win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path());
        // Only the last group is compared, so the order of adding is kept and a folder can come
        // back: items from A, A, B, A give three groups, A with two items, B with one and A with
        // one.
        if (groups.empty() || groups.back().folder != folder) groups.push_back({folder, {}});
        groups.back().items.Add(item);
    }
    return groups;
}
