// What the batch tools work on: the selection's items that an encoder can write, and the items a
// batch run added, announced folder by folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"

class IEncoderLookup;

// The item filter's modes: 1 for the image tools, 8 for the metadata tool. Bit 2 lets the DNG
// encoder write, bit 4 the RAW plug-in.
inline constexpr int kBatchImageTools = 1, kBatchMetadataTool = 8;
inline constexpr int kBatchAllowDng = 2, kBatchAllowRaw = 4;

// The items an encoder writes, a shortcut replaced by its target; an item that is no picture or
// that no encoder (or only one the mode leaves out) writes is skipped. nullopt when an item's path
// cannot be read: the command ends before anything runs. `takeDirectly` (the metadata tool)
// names the files and folders added without the filter.
std::optional<CDirRefTable> FilterBatchItems(const CDirRefTable& items, int mode, IEncoderLookup& encoders,
                                             const std::function<bool(const DirEntryRefCountPtr&)>& takeDirectly = {});

// A still picture the batch tools take: a file whose picture a decoder reads, and not one that only
// the video and audio decoder reads.
bool IsBatchStillImage(const DirEntryRefCountPtr& item);

// The working list of the batch wizard: the pictures that image commands take (an item the
// image commands leave out is skipped), a shortcut replaced by its target. nullopt when an item's
// path cannot be read: the command ends before the wizard opens.
std::optional<CDirRefTable> BatchWizardItems(const CDirRefTable& items);

// The items a batch run added, grouped by their parent folder in list order: a new group starts
// each time the parent changes (the same folder twice apart makes two groups).
struct AddedItemsGroup {
    std::wstring folder;
    CDirRefTable items;
};
std::vector<AddedItemsGroup> GroupAddedItemsByFolder(const CDirRefTable& added);
