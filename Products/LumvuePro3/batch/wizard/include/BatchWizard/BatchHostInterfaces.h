// The interfaces that the batch main page offers its operation tabs beside the filter host: the
// batch host (the image size as it reaches a tab's operation, the operation records, the file on
// preview, the frame's browser options), the layered preview of the resize tab, and the preview's
// view change. The comment of each operation gives its position.
#pragma once

#include "Data/DirEntry.h"
#include "Win/WinTypes.h"

class CBatchProOperation;
class CBrowserOptions;

class IBatchProcessHostCB {
public:
    virtual ~IBatchProcessHostCB() = default;
    // The preview file's size carried through the enabled operations before the current one.
    /* 0 */ virtual void GetInputSize(SIZE& size) = 0;
    // The record of operation type 0 to 12 in the operation set; null for any other type.
    /* 1 */ virtual CBatchProOperation* GetOperation(int type) = 0;
    /* 2 */ virtual void GetPreviewItem(DirEntryRefCountPtr& item) = 0;
    /* 3 */ virtual CBrowserOptions* GetBrowserOptions() = 0;
};

class IBatchProcessLayering {
public:
    virtual ~IBatchProcessLayering() = default;
    /* 0 */ virtual void BeginLayering() = 0;
    /* 1 */ virtual void EndLayering() = 0;
};

class IBatchProcessingCB {
public:
    virtual ~IBatchProcessingCB() = default;
    /* 0 */ virtual void ViewChanged() = 0;
};
