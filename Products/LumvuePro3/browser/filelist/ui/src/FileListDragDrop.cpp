// The manage-mode list in drag and drop: its selection dragged out, files, ratings and categories
// dropped on it, and the in-list reorder of a listing shown in its own order.
#include "FileListUI/FileListController.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/utils.h>
#include <wx/window.h>

#include "Browser/DropFormats.h"
#include "Browser/DropRules.h"
#include "ControlsUI/grouping/GroupingListCtrl.h"
#include "Browser/IBrowser.h"
#include "Browser/ImageBasketStore.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"
#include "BrowserTrees/CategoryTree.h"
#include "BrowserTreesUI/CategoryDialogs.h"
#include "BrowserTreesUI/GenericProgressDlg.h"
#include "FileList/CategoryAssignJob.h"
#include "AppInterface/ILumvueApp.h"

namespace {

// How far a reorder drag must go from its start before it aims anywhere: the details layout's
// rows are short, the cells of the others tall.
constexpr int kDetailsSlop = 15, kCellSlop = 25;
constexpr int kLayoutDetails = 1, kLayoutThumbsPlus = 4;
// The category record's bit of a category with its own order.
constexpr int32_t kCategoryCustomOrder = 0x8;

bool WithinSlop(int layout, wxPoint start, wxPoint point) {
    const int slop = layout == kLayoutDetails ? kDetailsSlop : kCellSlop;
    return std::abs(point.x - start.x) <= slop && std::abs(point.y - start.y) <= slop;
}

// Rows stacked in lines (details, thumbnails with details) split at the vertical middle, cells
// side by side at the horizontal one.
bool PastMiddle(int layout, const RECT& r, wxPoint point) {
    if (layout == kLayoutDetails || layout == kLayoutThumbsPlus) return point.y > (r.top + r.bottom) / 2;
    return point.x > (r.left + r.right) / 2;
}

}  // namespace

bool CFileListController::IsCustomSortOrder() { return m_pFrame && m_pFrame->IsCustomOrderActive(); }

wxPoint CFileListController::PointerInList() {
    return m_window ? m_window->ScreenToClient(wxGetMousePosition()) : wxPoint();
}

uint32_t CFileListController::RunDragLoop(DirEntriesDataObject& data) {
    std::unique_ptr<CDropSource> source = CreateDropSource(data, m_window);
    if (!source) return 0;
#ifdef __WXGTK__
    // The pointer carries the dragged row and the count of the selection.
    if (auto* grid = dynamic_cast<CGroupingListCtrl*>(m_window)) {
        wxIcon icon;
        icon.CopyFromBitmap(grid->BuildDragImage());
        for (wxDragResult effect : {wxDragCopy, wxDragMove}) source->SetIcon(effect, icon);
    }
#endif
    return source->DoDragDrop(data.GetAllowedEffects());
}

void CFileListController::BeginDrag() {
    if (m_ownDrag) return;
    m_ownDrag = true;
    m_insertionMark = m_drawnMark = -1;
    m_insertionAfter = m_drawnAfter = 0;
    m_dragStart = PointerInList();
    // The table outlives the data object that borrows it.
    CDirRefTable selection;
    if (GetSelection(selection) == 0) {
        m_ownDrag = false;
        return;
    }
    if (m_pFrame) m_pFrame->NotifyKinds46And45();
    {
        DirEntriesDataObject data;
        data.SetEntries(selection);
        // The token names this process: a drag from another running copy is a plain file drag.
        if (m_filter && m_filter->IsCustomOrderAllowed()) data.SetCustomSortValue(m_window ? MakeCustomSortToken() : 0);
        m_inDragLoop = true;
        RunDragLoop(data);
        m_inDragLoop = false;
    }
    if (m_insertionMark >= 0 && m_list && m_pFrame && m_pFrame->IsCustomOrderActive())
        MoveSelectionTo(std::min(m_list->GetItemCount(), m_insertionMark + (m_insertionAfter > 0 ? 1 : 0)));
    m_insertionMark = m_drawnMark = -1;
    m_insertionAfter = m_drawnAfter = 0;
    m_ownDrag = false;
}

uint32_t CFileListController::OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) {
    uint32_t effect = CMyDropTargetHandler::OnDragOver(window, data, keyState, point);
    const bool custom = m_pFrame && m_pFrame->IsCustomOrderActive();
    if (m_ownDrag && effect == kDropEffectNone && custom && m_list) {
        const int layout = m_list->GetView();
        if (WithinSlop(layout, m_dragStart, point)) return kDropEffectNone;
        m_insertionAfter = 0;
        int part = 0;
        const int row = RowAtPoint(POINT{point.x, point.y}, &part);
        if (row < 0 || !GetItemOfRow(row)) {
            const int nearest = m_list->FindNearestItem(POINT{point.x, point.y});
            m_insertionMark = nearest;
            if (nearest >= 0) m_insertionAfter = 1;
        } else {
            m_insertionMark = row;
            RECT r{};
            if (m_list->GetItemRect(row, &r)) m_insertionAfter = PastMiddle(layout, r, point) ? 1 : 0;
        }
        effect = kDropEffectMove;
    } else {
        m_insertionMark = -1;
    }
    if (custom && (m_insertionMark != m_drawnMark || m_insertionAfter != m_drawnAfter)) {
        // One mark at a time: the list's paint draws it where it now is (or nowhere).
        RedrawInsertionMark(m_insertionMark, false);
        m_drawnMark = m_insertionMark;
        m_drawnAfter = m_insertionAfter;
    }
    return effect;
}

void CFileListController::OnDragLeave(wxWindow* window) {
    CMyDropTargetHandler::OnDragLeave(window);
    if (m_drawnMark >= 0 && m_list) m_list->RedrawInsertionMark(-1, false);
    m_insertionMark = m_drawnMark = -1;
    m_insertionAfter = m_drawnAfter = 0;
}

int32_t CFileListController::OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect,
                                      uint32_t effects, wxPoint point) {
    if (m_insertionMark < 0) return CMyDropTargetHandler::OnDropEx(window, data, defaultEffect, effects, point);
    return OnDrop(window, data, defaultEffect, point) ? int32_t(defaultEffect) : int32_t(kDropEffectNone);
}

bool CFileListController::HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint* point, int32_t highlight,
                                            DragDataKind kind) {
    target = DirEntryRefCountPtr();
    if (!m_list) return false;
    if (!point) {
        m_list->SetDropHighlightRow(-1);
        return false;
    }
    int part = 0;
    const int row = RowAtPoint(POINT{point->x, point->y}, &part);
    const DirEntryRefCountPtr item = GetItemOfRow(row);
    if (kind == kDragCategory || kind == kDragRating) {
        // Only an item takes a rating or a category; a category id only from this list's catalog
        // (in another it names an unrelated category).
        CAssetStore* store = m_pDataManager ? m_pDataManager->GetAssetStore() : nullptr;
        if (!item || (kind == kDragCategory &&
                      !IsCatalogInFolder(GetReader().GetCatalogIdentity(), store ? store->GetCatalogPath() : L""))) {
            m_list->SetDropHighlightRow(-1);
            return false;
        }
        target = item;
    } else if (item && item->IsFolder(true, true)) {
        target = item;
    } else {
        // Files land in the folder the frame shows; no row stands for it.
        if (m_pFrame) m_pFrame->GetCurrentFolder(target);
        m_list->SetDropHighlightRow(-1);
        return !target.IsNull();
    }
    if (highlight != -1) m_list->SetDropHighlightRow(row);
    return true;
}

bool CFileListController::OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) {
    if (m_drawnMark >= 0 && m_list) m_list->RedrawInsertionMark(-1, false);
    m_drawnMark = -1;
    m_drawnAfter = 0;
    if (m_ownDrag && m_insertionMark >= 0) {
        // The reorder follows the end of the drag loop (BeginDrag); the mark stays for it.
        CMyDropTargetHandler::OnDragLeave(window);
        return true;
    }
    // What the drag carries, read at its entry: the generic drop forgets it on its way out.
    const DragDataKind kind = KindOfData();
    const int32_t rating = GetReader().GetRating();
    const int64_t category = GetReader().GetCategoryID();
    DirEntryRefCountPtr target;
    HitTestDropTarget(target, &point, -1, kind);
    if (m_pFrame) m_pFrame->BeginFileOperation();
    const bool done = CMyDropTargetHandler::OnDrop(window, data, effect, point);
    if (m_pFrame) m_pFrame->EndFileOperation();
    if (done && kind != kDragOnlineItems && target) {
        if (kind == kDragFiles) {
            if (effect == kDropEffectMove || effect == kDropEffectCopy) AnnounceFileDrop(target, effect);
            if (m_pFrame) m_pFrame->OnAfterDrop();
        } else {
            // The whole selection when the drop landed on one of its items, else the item alone.
            CDirRefTable items;
            bool inSelection = false;
            std::vector<int32_t> rows;
            if (GetRowsOfItem(target->GetUniqueID(), rows))
                for (int32_t r : rows) inSelection = inSelection || (m_list && m_list->IsRowSelected(r));
            if (inSelection) GetSelection(items);
            else items.Add(target);
            if (kind == kDragRating) ApplyRating(rating, items);
            else AssignCategoryToItems(category, items);
        }
    }
    ClearDropResults();
    return done;
}

void CFileListController::AssignCategoryToItems(int64_t category, const CDirRefTable& items) {
    CCategoryModelAssignCatalog catalog(m_pDataManager);
    CategoryAssignJob job;
    job.quit = CThreadStore::QuitPtr(new CThreadStore::CQuitThread);
    job.categoryID = category;
    job.catalog = &catalog;
    const bool hasFolders = CollectDroppedItems(items, job.items);
    if (hasFolders) {
        int choice = 0;
        if (AskFolderChoice(choice)) job.folderChoice = choice;
        if (job.folderChoice != 0) ReadDroppedCategory(job);
    }
    if (m_pFrame) m_pFrame->SetConsumerValue(1);
    RunCategoryJob(job, items.GetCount() > kCategoryDirectItems || hasFolders);
    if (!m_pFrame) return;
    m_pFrame->SetConsumerValue(0);
    if (hasFolders && (job.folderChoice == 1 || job.folderChoice == 2)) m_pFrame->RefreshCategories(0);
    m_pFrame->OnDirEntriesChanged(job.items);
    m_pFrame->NotifyKind44();
}

// The category tree is the user-interface thread's: what the worker needs of it is copied here.
void CFileListController::ReadDroppedCategory(CategoryAssignJob& job) {
    ILumvueApp* app = GetLumvueApp();
    const std::shared_ptr<CCategoryTree> tree = app ? app->GetCategoryTree(m_pDataManager, true) : nullptr;
    const CTree::Node* node = tree ? tree->FindByID(tree->GetRoot(), job.categoryID, true) : nullptr;
    job.categoryInTree = node != nullptr;
    for (const CTree::Node* child = node ? CCategoryTree::GetFirstChild(node) : nullptr; child;
         child = CCategoryTree::GetNextSibling(child))
        job.childNames.push_back(CCategoryTree::GetNodeName(child));
}

bool CFileListController::AskFolderChoice(int& choice) {
    CCategoriesAddFolderDlg dialog(m_window);
    if (dialog.ShowModal() != wxID_OK) return false;
    choice = dialog.GetChoice();
    return true;
}

void CFileListController::RunCategoryJob(CategoryAssignJob& job, bool withProgress) {
    if (!withProgress) {
        AssignCategoryWorker(job);
        return;
    }
    RunUnderProgressDialog(kCategoryProgressText, kCategoryProgressCaption, job.quit, [&job](IPostTarget* dialog) {
        job.done = [dialog] {
            if (dialog) dialog->PostToWindow(kProgressDoneMessage);
        };
        AssignCategoryWorker(job);
    });
}

void CFileListController::MoveSelectionTo(int target) {
    if (!m_list || m_list->GetSelectedCount() == 0) return;
    SaveSelection(nullptr);
    // The listing is one group: the selected rows' places in it, in list order.
    const int group = 0;
    const int count = m_groups.GetItemCount(group, true);
    std::vector<int> selected;
    for (int row = m_list->GetNextSelected(-1); row >= 0; row = m_list->GetNextSelected(row)) {
        int g = -1, position = -1;
        if (m_list->GetItemAtRow(row, &g, &position) && g == group) selected.push_back(position);
    }
    if (selected.empty()) return;
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // The target row as a place in the group (the end past the last row).
    int place = count;
    if (int g = -1, position = -1; m_list->GetItemAtRow(target, &g, &position) && g == group) place = position;
    std::vector<DirEntryRefCountPtr> order;
    order.reserve(size_t(count));
    for (int i = 0; i < count; ++i) order.push_back(m_groups.GetItem(group, i));
    image_basket::MoveToIndex(order, selected, place);
    if (m_groups.IsGrouped()) {
        for (int i = 0; i < count; ++i) m_groups.InsertItem(group, i, order[size_t(i)]);
        for (int i = 2 * count - 1; i >= count; --i) m_groups.RemoveItem(group, i);
    } else {
        CDirRefTable block;
        block.Reserve(count);
        for (const DirEntryRefCountPtr& item : order) block.Add(item);
        m_groups.RemoveAll();
        m_groups.AddItemsAsBlock(block);
    }
    if (!order.empty()) {
        const int64_t categoryID = m_filter ? m_filter->GetShownCategoryID() : 0;
        const int64_t container = categoryID != 0 ? categoryID : CAsset::kFolderOrder;
        {
            // Every item of the group gets its place: one batch of the catalog, not a write of
            // its own for each (a folder may hold ten thousand). The places it holds are skipped.
            CCatalogWriteBatch batch(m_pDataManager ? m_pDataManager->GetAssetStore() : nullptr,
                                     categoryID != 0 ? kBatchCategoryTables : kBatchAssetTables);
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i])
                    if (const std::shared_ptr<CAsset> asset = order[i]->GetAsset())
                        asset->SetCustomSortPosition(int32_t(i + 1), container, true);
        }
        if (categoryID != 0 && m_pDataManager) {
            CCategoryModel model(m_pDataManager);
            CDBCategoryRec record;
            if (model.GetCategoryInfo(categoryID, record) == 1 && !(record.Attributes & kCategoryCustomOrder)) {
                record.Attributes |= kCategoryCustomOrder;
                model.EditCategory(record);
            }
        } else if (order.front()) {
            if (const std::shared_ptr<CVirtualFolder> folder = order.front()->GetParentFolder())
                if (!folder->HasCustomSort()) folder->SetCustomSort(true);
        }
    }
    RebuildItemMap();
    BuildListRows();
    if (m_currentSelection.valid) {
        ApplySelectionMemory(m_currentSelection, m_currentSelection.focus, false);
        m_currentSelection.Clear();
    }
    if (m_pFrame) m_pFrame->ApplyCustomOrder();
}
