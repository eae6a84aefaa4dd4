// Kind 18: the view filter lists other folders. Below both the navigation and the tree models,
// so that the folder tree model takes it without knowing the filter.
#pragma once

#include <cstdint>

#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"

// The two ints the caller of the filter's folder browse passed, and a copy of the new selection.
class FoldersUpdatedUT : public UpdateType {
public:
    FoldersUpdatedUT(const CDirRefTable& folders, int32_t first, int32_t second)
        : UpdateType(kUpdateFoldersUpdated), first(first), second(second), folders(folders) {}
    int32_t first;
    int32_t second;
    CDirRefTable folders;
};
