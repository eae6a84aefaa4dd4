// Kind 21: the view filter made a history item (or the state restored at start-up) current.
// Below both the navigation and the tree models, like kind 18, so that the folder tree model
// selects the item's folders without knowing the filter.
#pragma once

#include <cstdint>

#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"

class CHistoryItem;

// `item` and `folders` (the item's folders) are valid only during the notification (the item
// may be deleted right after); `restore` is 1 for the state restored at start-up, 0 for a step
// through the history.
class HistoryInvokedUT : public UpdateType {
public:
    HistoryInvokedUT(const CHistoryItem* item, const CDirRefTable* folders, int32_t restore)
        : UpdateType(kUpdateHistoryInvoked), item(item), folders(folders ? folders : &kNoFolders), restore(restore) {}
    const CHistoryItem* item;
    const CDirRefTable* folders;  // never null
    int32_t restore;

private:
    static inline const CDirRefTable kNoFolders;
};
