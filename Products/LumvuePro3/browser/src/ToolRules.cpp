#include "Browser/ToolRules.h"

#include "Browser/SelectionProperties.h"

bool CanCompareSelection(const CSelectionProperties* s) {
    return s && s->GetItemCount() > 1 && s->GetAllImages() && s->GetAllExist() && !s->HasMediaFiles() &&
           !s->HasHiddenFiles() && !s->GetInPrivateFolder();
}

bool CanCreateWebAlbum(PaneKind focused, const CSelectionProperties* s) {
    if (focused != kPaneFileList && focused != kPaneImageBasket) return false;
    return s && s->GetItemCount() > 0 && s->GetAllImages() && s->GetAllExist();
}
