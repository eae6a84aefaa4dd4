// Develop settings given to many files at once: each suitable file stores them and gets its
// developed proxy again, at once where the program writes the file's format itself and through
// the background engine for the others (RAW files), whose queue stays paused until the batch
// lets it go. Files that are passed over are remembered so that they are not exported; read-only
// ones are logged. The files are reached through a seam (the catalog's items; fakes in tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BatchOperations/BatchOutputOption.h"
#include "BatchRaw/RawSourceSize.h"
#include "Data/DirRefTable.h"
#include "Viewer/DevelopPresets.h"

// Texts of the read-only entry and of the status line.
inline constexpr uint32_t kTextReadOnlyNote = 22021, kTextReadOnlyDetail = 22022, kTextSettingsNotApplied = 22023;

// What the batch asks of and does to one file item.
class IRawSettingsItems {
public:
    virtual ~IRawSettingsItems() = default;
    // A picture the program decodes, and not of a media format.
    virtual bool IsDevelopable(const DirEntryRefCountPtr& item) = 0;
    virtual bool IsReadOnly(const DirEntryRefCountPtr& item) = 0;
    // Develop settings stored with the item or with its kept original.
    virtual bool HasSettings(const DirEntryRefCountPtr& item) = 0;
    virtual bool StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& settings) = 0;
    // Not RAW, and an encoder writes its format.
    virtual bool IsWritableFormat(const DirEntryRefCountPtr& item) = 0;
    virtual void RebuildProxy(const DirEntryRefCountPtr& item) = 0;
    // Queues the proxy on the background engine, whose queue stays paused; false without one.
    virtual bool QueueProxy(const DirEntryRefCountPtr& item) = 0;
    // The undeveloped size the output options start from; 0 × 0 for a file that is no picture.
    virtual RawSourceSize SourceSize(const DirEntryRefCountPtr& item) = 0;
};

struct RawSettingsOutcome {
    std::vector<CBatchOutputOption::_LogItem> log;
    std::vector<int> passedOver;  // indexes of the items not processed, ascending
    int rebuilt = 0, queued = 0;
    int restored = 0;  // items given empty settings: their developed version went, none was made
};

// The settings a batch can give: every global develop preset whose settings read, in the
// registry's order, then the develop mode's remembered settings named by text 27408.
std::vector<DevelopPreset> ReadBatchDevelopSettings();

// Whether any item already carries develop settings (the user is asked before they are replaced).
bool AnyItemHasSettings(const CDirRefTable& items, IRawSettingsItems& seam);

// Stores `settings` with every suitable item of `items`; `processed` (may be null) receives the
// items whose settings were stored. `progress` hears the index of each item before it is looked at.
RawSettingsOutcome ApplyRawSettings(const CDirRefTable& items, const std::wstring& settings, IRawSettingsItems& seam,
                                    CDirRefTable* processed, const std::function<void(int index)>& progress = {});

// Drops the passed-over items from `items`, the highest index first.
void RemovePassedOver(CDirRefTable& items, const std::vector<int>& passedOver);
