// The messages of the browse-and-scan manager's tasks to a window (wxThreadEvent ids, WM_APP + n),
// shared by the browser frame and the windows that run a walk of their own. A table or item
// travels as the event's payload and belongs to the receiver. kItemUpdatedByIDMessage (an item's
// unique ID as the int) comes with the file-list base.
#pragma once

#include <memory>

#include "Data/DirEntryRefCountPtr.h"

class CDirRefTable;

inline constexpr int kBrowseFinishedMessage = 32770;    // payload: the task id (const void*)
inline constexpr int kScanResultsMessage = 32773;       // payload: BrowseTablePayload (may be null)
inline constexpr int kScanProgressMessage = 32774;      // int: done, extra long: total
inline constexpr int kPartialTableMessage = 32776;      // payload: BrowseTablePayload
inline constexpr int kFilteredTableMessage = 32777;     // payload: BrowseTablePayload
inline constexpr int kItemUpdatedMessage = 32778;       // payload: BrowseItemPayload
inline constexpr int kPlainFinishedMessage = 32784;
inline constexpr int kThumbnailCountMessage = 32785;    // int: the number of items
using BrowseTablePayload = std::shared_ptr<CDirRefTable>;
using BrowseItemPayload = std::shared_ptr<DirEntryRefCountPtr>;
