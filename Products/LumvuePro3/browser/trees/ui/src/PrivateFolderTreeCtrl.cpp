#include "BrowserTreesUI/PrivateFolderTreeCtrl.h"

#include <filesystem>

#include "AppInterface/ILumvueApp.h"
#include "Browser/DropFormats.h"
#include "Browser/DropRules.h"
#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderDropRules.h"
#include "BrowserTrees/FolderTree.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/FolderFactory.h"
#include "Data/PrivateFolderRoot.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/WidePath.h"

CPrivateFolderTreeCtrl::CPrivateFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindowID id)
    : CFavoritesTreeCtrl(parent, frame, model, kTopPrivateRoot | kUseScheme, kPrivateMenuID, id) {}

DirEntryRefCountPtr CPrivateFolderTreeCtrl::GetRootEntry() const {
    CDataManager* manager = Frame() ? Frame()->GetDataManager() : nullptr;
    return manager ? manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry)
                   : DirEntryRefCountPtr();
}

std::shared_ptr<CPrivateFolderRoot> CPrivateFolderTreeCtrl::GetRoot() const {
    const DirEntryRefCountPtr entry = GetRootEntry();
    return entry ? std::dynamic_pointer_cast<CPrivateFolderRoot>(entry->GetFolder()) : nullptr;
}

bool CPrivateFolderTreeCtrl::IsOpen() const {
    const std::shared_ptr<CPrivateFolderRoot> root = GetRoot();
    return root && root->IsUnlocked();
}

bool CPrivateFolderTreeCtrl::Open() {
    const std::shared_ptr<CPrivateFolderRoot> root = GetRoot();
    if (!root) return false;
    if (!root->IsUnlocked()) {
        wxWindow* owner = Frame() && Frame()->GetFrameWnd() ? Frame()->GetFrameWnd() : wxGetTopLevelParent(this);
        root->Unlock(owner);
    }
    return root->IsUnlocked();
}

void CPrivateFolderTreeCtrl::ReloadTree() {
    auto* folders = dynamic_cast<CFolderTree*>(GetModel());
    CDataManager* manager = Frame() ? Frame()->GetDataManager() : nullptr;
    if (!folders || !manager) return;
    if (!IsOpen()) {
        folders->ForgetPrivateFolderChildren(*manager);
        return;
    }
    folders->PopulatePrivateFolder(*manager);
    for (TreeItem top = GetRootItem(); top; top = GetNextSiblingItem(top)) Expand(top, ExpandCode::Expand);
}

void CPrivateFolderTreeCtrl::Browse(bool) {
    IBrowser* frame = Frame();
    if (!frame) return;
    // The dialog runs once the click that asked for it has ended.
    CallAfter([this] {
        IBrowser* frame = Frame();
        const bool open = Open();
        CDirRefTable selected;
        CollectSelectedEntries(selected);
        frame->BrowseItems(open ? BrowseTable() : CDirRefTable(), open && selected.GetCount() > 1 ? 1 : 0, 0);
        ReloadTree();
    });
}

uint32_t CPrivateFolderTreeCtrl::DragOverEffect(const TreeItem& item, uint32_t baseEffect, uint32_t keyState,
                                                IDropDataSource*) {
    // Moving in is the private folder's default.
    const uint32_t effect = baseEffect == kDropEffectCopy ? uint32_t(kDropEffectMove) : baseEffect;
    uint32_t result = kDropEffectNone;
    if (item && NodeOf(item)) {
        FavoriteRowFacts row = RowFacts(item);
        // Every row here, the root's among them, is a place inside the private folder.
        row.favorite = true;
        if (!row.folder && item == GetRootItem()) row.folder = true;
        result = FavoritesDropEffect(row, effect, keyState, false);
    } else if (item) {
        result = keyState & (kKeyShift | kKeyControl) ? effect : uint32_t(kDropEffectLink);
    }
    SelectDropTarget(result ? item : TreeItem());
    return result;
}

DirEntryRefCountPtr CPrivateFolderTreeCtrl::DropTargetAt(const TreeItem& item) const {
    return item ? CFavoritesTreeCtrl::DropTargetAt(item) : DirEntryRefCountPtr();
}

bool CPrivateFolderTreeCtrl::PrepareDrop(IDropDataSource* data, uint32_t& effect) {
    if (!GetRoot() || !Open()) return false;
    if (effect != kDropEffectMove) return true;
    CDirRefTable items;
    if (!DraggedItems(data, items)) return false;
    CDataManager* manager = Frame()->GetDataManager();
    std::vector<int> types;
    for (int i = 0; i < items.GetCount(); ++i)
        types.push_back(manager->GetFolderFactory().GetDriveType(
            win::WideOfPath(win::PathOfWide(items.GetAt(i)->GetPath()).parent_path())));
    effect = PrivateFolderDropEffect(effect, types);
    return true;
}

bool CPrivateFolderTreeCtrl::CanDelete() const {
    if (!IsOpen()) return false;
    // The root itself stands for the private folder's whole contents.
    const DirEntryRefCountPtr entry = GetCommandEntry();
    if (!entry.IsNull() && entry->GetItemKind() == CDirEntry::kItemPrivateFolderRoot) return true;
    return CFavoritesTreeCtrl::CanDelete();
}

bool CPrivateFolderTreeCtrl::DeleteFolder() {
    const DirEntryRefCountPtr entry = GetCommandEntry();
    if (entry.IsNull() || !CanDelete()) {
        SelectDropTarget({});
        return false;
    }
    if (entry->GetItemKind() != CDirEntry::kItemPrivateFolderRoot) return CFolderTreeCtrl::DeleteFolder();
    SelectDropTarget({});
    if (MessageBoxIDs(nullptr, this, kDeleteRootText, kDeleteRootCaption, MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    const std::shared_ptr<CPrivateFolderRoot> root = GetRoot();
    const bool emptied = root && root->Store().DeleteAll();
    // Closed here and in every other frame.
    if (ILumvueApp* app = GetLumvueApp()) app->ClosePrivateFolderInFrames();
    if (root) root->Lock();
    ReloadTree();
    return emptied;
}

std::unique_ptr<wxMenu> CPrivateFolderTreeCtrl::BuildContextMenu() {
    std::unique_ptr<wxMenu> menu = CFavoritesTreeCtrl::BuildContextMenu();
    const bool open = IsOpen();
    const std::vector<int> gone =
        open ? std::vector<int>{kOpenCommand, kChangePasswordCommand} : std::vector<int>{kCloseCommand};
    for (int command : gone)
        if (menu->FindItem(command)) menu->Destroy(command);
    // What works only inside the opened folder waits for it.
    for (int command : {kNewFolderCommand, kRenameCommand, kCutCommand, kCopyCommand, kPasteCommand})
        if (menu->FindItem(command)) menu->Enable(command, open && menu->IsEnabled(command));
    return menu;
}
