// The private folder tree: only the private folder's root stands at the top. Nothing below it is
// listed, browsed or dropped into before the user has opened it with its password; files dropped
// from a fixed disk move in, from removable or optical media they are copied.
#pragma once

#include "BrowserTreesUI/FavoritesTreeCtrl.h"

class CPrivateFolderRoot;

class CPrivateFolderTreeCtrl : public CFavoritesTreeCtrl {
public:
    enum : int {
        kPrivateMenuID = 21255,
        kOpenCommand = 21256,
        kCloseCommand = 21257,
        kChangePasswordCommand = 21258,
    };
    // The root's delete question (yes/no).
    static constexpr unsigned kDeleteRootText = 2018, kDeleteRootCaption = 2019;

    CPrivateFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindowID id = 1);

    // The catalog's private folder root entry and its folder object (null without a catalog).
    DirEntryRefCountPtr GetRootEntry() const;
    std::shared_ptr<CPrivateFolderRoot> GetRoot() const;
    bool IsOpen() const;
    // Asks for the password while closed; true when open now.
    bool Open();
    // The rows below the root follow its state: listed while open, gone while closed.
    void ReloadTree();

    // The root: after a warning, the private folder is emptied and closed in every frame. Any
    // other item is deleted for good by the private folder itself (it never reaches the trash).
    bool DeleteFolder() override;
    bool CanDelete() const override;
    std::unique_ptr<wxMenu> BuildContextMenu() override;

protected:
    uint32_t DragOverEffect(const TreeItem& item, uint32_t baseEffect, uint32_t keyState,
                            IDropDataSource* data) override;
    DirEntryRefCountPtr DropTargetAt(const TreeItem& item) const override;
    bool PrepareDrop(IDropDataSource* data, uint32_t& effect) override;
    void Browse(bool keyboard) override;
};
