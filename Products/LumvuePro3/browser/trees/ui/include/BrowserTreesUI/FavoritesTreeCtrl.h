// The favourites tree: only the favourites folder stands at the top, and what lies below it. A
// favourite is a shortcut; selecting one lists what it points to, and files, folders or programs
// dropped on the folder (or on empty space) become new favourites.
#pragma once

#include "BrowserTrees/FolderDropRules.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"

class CFavoritesTreeCtrl : public CFolderTreeCtrl {
public:
    enum : int { kFavoritesMenuID = 399 };

    CFavoritesTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindowID id = 1);

    // The favourites folder's row (the only top row); none before the model has announced it.
    TreeItem FindFavoritesFolderItem() const;
    // The favourites folder itself stays: only the favourites inside it are deleted.
    bool CanDelete() const override;
    // The command target's node is a file-system node.
    bool CanPaste() const;

protected:
    CFavoritesTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, int styleFlags, int menuID,
                       wxWindowID id);
    uint32_t DragOverEffect(const TreeItem& item, uint32_t baseEffect, uint32_t keyState,
                            IDropDataSource* data) override;
    // A favourite leads to its target; empty space to the favourites folder.
    DirEntryRefCountPtr DropTargetAt(const TreeItem& item) const override;
    // A favourite is listed as what it points to.
    void Browse(bool keyboard) override;
    // What a drop onto the row under the cursor asks of it (a favourite answers for its target).
    FavoriteRowFacts RowFacts(const TreeItem& item) const;
    // The selection as the frame lists it: favourites replaced by their targets.
    CDirRefTable BrowseTable() const;
};
