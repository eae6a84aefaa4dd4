// What a file-list controller needs of the frame it belongs to. The browser frame's interface
// answers these questions; a dialog or pane that hosts a list answers them itself.
#pragma once

#include <cstdint>

#include "Win/WinTypes.h"

class CDataManager;
class CDBNotificationHandlers;
class CImageCache;
class COptions;

class IFileListFrame {
public:
    virtual ~IFileListFrame() = default;
    virtual COptions* GetOptions() = 0;
    virtual CDataManager* GetDataManager() = 0;
    virtual CImageCache* GetImageCache() = 0;
    virtual CDBNotificationHandlers* GetNotificationHandlers() { return nullptr; }
    // The frame's view filter sorts by the field; false when the frame has no view filter.
    virtual bool SortViewFilter(int32_t /*tag*/, BOOL /*reverse*/) { return false; }
    // The file-list options' run-time flag while the view filter shows one folder.
    virtual BOOL GetFolderRunFlag() { return 0; }
    // The listing is shown in its own order, not sorted by a column.
    virtual bool IsCustomOrderActive() { return false; }
};
