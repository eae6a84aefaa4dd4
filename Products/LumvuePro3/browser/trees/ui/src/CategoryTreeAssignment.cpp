// The category pane's marks and the assignment of the frame's selected files from them.
#include <wx/app.h>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/CategoryDialogs.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserTreesUI/GenericProgressDlg.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Data/CategoryModel.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

using Node = CCategoryTree::CCategoryTreeNode;
using K = CCategoryTreeBaseItem;

// A position in this array is the image index in m_marks, so the order has to agree with the kMark
// values that are shifted into a row's state.
constexpr UINT kMarkIcons[7] = {338, 338, 314, 337, 21977, 21978, 21979};
constexpr unsigned kMarkShift = 12;

// The frame's batch update for as long as a job runs, ended however the job ends.
class BatchUpdate {
public:
    explicit BatchUpdate(IBrowser* frame) : m_frame(frame) {
        if (m_frame) m_frame->SetBatchUpdating(1);
    }
    ~BatchUpdate() {
        if (m_frame) m_frame->SetBatchUpdating(0);
    }
    // A copy would end the frame's batch a second time when it is destroyed.
    BatchUpdate(const BatchUpdate&) = delete;
    BatchUpdate& operator=(const BatchUpdate&) = delete;

private:
    IBrowser* m_frame;
};

// The image index sits in the state bits from bit 12 up, so mark 3 becomes 0x3000.
unsigned MarkBits(unsigned mark) { return mark << kMarkShift; }

}  // namespace

// The images are loaded when a row's mark is first asked for; later calls return at once.
void CCategoryTreeCtrl::LoadMarks() {
    if (m_marksLoaded) return;
    m_marksLoaded = true;
    m_marks.Create(16, 16, false, 7);
    for (UINT icon : kMarkIcons) m_marks.Add(LoadSmallIcon(icon));
    SetStateImageList(&m_marks);
}

// Gives a row its starting mark, not its real assignment, which RefreshAssignmentMarks sets later.
// Special rows other than ratings get 0, and a row with mark 0 does not react to a click on its
// icon or to the space key.
unsigned CCategoryTreeCtrl::GetItemCheckState(const TreeItem& item) {
    LoadMarks();
    if (const CCategoryTreeBaseItem* special = SpecialOf(item))
        return special->GetKind() == K::kRating ? MarkBits(kMarkRatingNone) : 0;
    return MarkBits(kMarkCategoryNone);
}

void CCategoryTreeCtrl::PostToWindow(int message, uintptr_t wParam, intptr_t lParam) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, message);
    event->SetExtraLong(long(wParam));
    event->SetInt(int(lParam));
    // The queue takes ownership of the event, so it is not deleted here. wxQueueEvent may be
    // called from another thread; the handler runs later in the event loop.
    wxQueueEvent(this, event);
}

void CCategoryTreeCtrl::GetItems(int kind, CDirRefTable& items, bool flag) {
    // Emptied first, so without a frame the caller gets an empty table and not its old contents.
    items = CDirRefTable();
    if (GetFrame()) GetFrame()->GetItems(kind, items, flag);
}

// ---- marks ----

void CCategoryTreeCtrl::RefreshAssignmentMarks(int refreshCache, int source) {
    // Works in two passes: every mark set earlier goes back to "none", then the present items are
    // read and the marks they need are set. With no items, the tree is left with all marks at
    // "none".
    if (!(GetStyle() & kCheckStates)) return;
    for (const auto& [node, state] : m_checkStates)
        if (const TreeItem row = FindCategoryItem(node)) SetItemState(row, MarkBits(kMarkCategoryNone), kTreeStateImageMask);
    // Cleared only after the loop above, which needs the nodes to find the rows to reset.
    m_checkStates.clear();
    const TreeItem ratings = GetHeadItem(kRatingsText);
    for (TreeItem row = ratings ? GetChildItem(ratings) : TreeItem(); row; row = GetNextSiblingItem(row))
        SetItemState(row, MarkBits(kMarkRatingNone), kTreeStateImageMask);
    // Only the value 1 drops the records that PrepareJob keeps for each category; RunJob passes it
    // after a category job.
    if (refreshCache == 1) m_assignCache.clear();

    CDirRefTable listed;
    if (source == 1) GetItems(kSourceCurrentFolder, listed, true);
    // Source 1 tries the current folder first and comes here only if that gave nothing. Any other
    // source starts here.
    if (listed.GetCount() == 0) GetItems(kSourceFocusedPane, listed, true);
    bool hasFolders = false;
    const CDirRefTable items = CategoryAssignment::JobItems(listed, hasFolders);
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    if (items.GetCount() > 0 && tree && tree->GetDataManager()) {
        std::vector<CategoryStatusEntry> entries;
        CCategoryModel(tree->GetDataManager()).GetItemsCategoryStatus(items, entries);
        for (const CategoryStatusEntry& entry : entries) {
            Node* node = tree->FindByID(tree->GetRoot(), entry.category, true);
            const TreeItem row = node ? FindCategoryItem(node) : TreeItem();
            if (!row) continue;
            // Status 2 means all items have the category, any other positive value means some, and
            // zero or less means none.
            const int state = entry.status == 2 ? kAssignedAll : entry.status > 0 ? kAssignedSome : kAssignedNone;
            // Only categories with a row in the tree get this far, so PrepareJob takes a category
            // missing from the map as not assigned.
            m_checkStates[node] = state;
            SetItemState(row, MarkBits(state == kAssignedAll ? kMarkCategoryAll
                                       : state == kAssignedSome ? kMarkCategorySome : kMarkCategoryNone),
                         kTreeStateImageMask);
        }
        const std::array<int, 6> states = CategoryAssignment::RatingStates(items);
        for (TreeItem row = ratings ? GetChildItem(ratings) : TreeItem(); row; row = GetNextSiblingItem(row)) {
            const auto* special = static_cast<const CCategoryTreeRatingItem*>(SpecialOf(row));
            const int value = special ? special->GetRating() : -1;
            // The states array has six slots, for ratings 0 to 5, so a value outside that range
            // must not reach the index below.
            if (value < 0 || value > 5) continue;
            const int state = states[size_t(value)];
            SetItemState(row, MarkBits(state == kAssignedAll ? kMarkRatingAll
                                       : state == kAssignedSome ? kMarkRatingSome : kMarkRatingNone),
                         kTreeStateImageMask);
        }
    }
    Refresh(false);
    RedrawCompanion();
}

// ---- toggles ----

bool CCategoryTreeCtrl::PrepareJob(const TreeItem& item, const CDirRefTable* given, bool remove,
                                   CategoryAssignmentJob& job, bool& withDialog) {
    // Fills the job from the row and the items and decides whether a progress dialog is needed.
    // False means there is nothing to run: the row takes no assignment, there are no items, or the
    // user cancelled a question. Categories for folders are made as the very last step, so a
    // cancelled question leaves none behind.
    if (!CanSelectItem(item)) return false;
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    Node* node = special ? nullptr : CategoryNodeOf(item);
    if (special) {
        switch (special->GetKind()) {
            case K::kRating:
                job.operation = AssignOperation::kRating;
                // Removing is assigning rating 0, limited by the row's own rating. On the row for
                // 3, a removal gives newRating 0 and requiredRating 3; an assignment gives
                // newRating 3 and requiredRating -1.
                job.newRating = remove ? 0 : static_cast<const CCategoryTreeRatingItem*>(special)->GetRating();
                job.requiredRating = remove ? static_cast<const CCategoryTreeRatingItem*>(special)->GetRating() : -1;
                break;
            case K::kUncategorized: job.operation = AssignOperation::kUncategorized; break;
            case K::kTagged:
                job.operation = AssignOperation::kTagged;
                job.tagValue = !remove;
                break;
            default: return false;
        }
    } else if (node) {
        job.operation = AssignOperation::kCategory;
    } else {
        return false;
    }
    CDirRefTable selection;
    if (!given) GetItems(kSourceFocusedPane, selection, true);
    const CDirRefTable& items = given ? *given : selection;
    if (items.GetCount() == 0) return false;
    job.items = CategoryAssignment::JobItems(items, job.hasFolders);
    // Tested again because the conversion to job items can leave fewer entries than were listed.
    if (job.items.GetCount() == 0) return false;
    // Exactly kDirectLimit items without folders still run directly; one more item, or a single
    // folder, brings up the progress dialog.
    withDialog = job.items.GetCount() > CategoryAssignment::kDirectLimit || job.hasFolders;
    job.frame = GetFrame();
    // The job only borrows the tree, the target node and this window, so all of them must outlive
    // it.
    job.tree = GetCategoryTree().get();
    job.target = node;
    job.treeWindow = this;
    job.progress.quit.Reset(new CThreadStore::CQuitThread);

    if (job.operation == AssignOperation::kRating && job.hasFolders) {
        const int answer = ShowMessageBox(this, LoadResourceString(nullptr, kRateFoldersText),
                                          LoadResourceString(nullptr, 100), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        // Yes includes the contents of the folders, No leaves them out; Cancel has already ended
        // the call.
        job.includeFolderContents = answer == IDYES;
    }
    if (job.operation == AssignOperation::kCategory) {
        if (remove) {
            // A removal starts from "all assigned" whatever the marks show, and uses a record of
            // its own that does not enter m_assignCache.
            job.startState = kAssignedAll;
            job.cache = std::make_shared<AssignmentCacheRecord>();
            job.cache->state = kAssignedAll;
        } else {
            const auto known = m_checkStates.find(node);
            // The marks describe the frame's items, not a table handed in by the caller, so given
            // items start as not assigned.
            job.startState = given || known == m_checkStates.end() ? kAssignedNone : known->second;
            // A reference into the map, so the record made below is stored there as well. The job
            // shares ownership, which keeps its record alive when the map is cleared.
            auto& cached = m_assignCache[node];
            job.cacheIsNew = !cached;
            if (!cached) {
                cached = std::make_shared<AssignmentCacheRecord>();
                cached->state = job.startState;
            }
            job.cache = cached;
            // The question comes up only when the category starts as not assigned. From "some" or
            // "all" the job goes ahead without it.
            if (job.startState == kAssignedNone && job.hasFolders) {
                CCategoriesAddFolderDlg dialog(this);
                const int answer = runFolderDialog ? runFolderDialog(dialog) : dialog.ShowModal();
                if (answer != wxID_OK) return false;
                job.folderMode = dialog.GetChoice();
                if (job.folderMode == 1 || job.folderMode == 2) PlanFolders(job, job.folderMode == 1);
            }
        }
    }
    return true;
}

void CCategoryTreeCtrl::PlanFolders(CategoryAssignmentJob& job, bool hidden) {
    // The categories are made here, on the tree's thread; the job only fills them.
    CCategoryTree* tree = job.tree;
    if (!tree) return;
    // Held in a std::function so that it can call itself for subfolders. Each call makes one
    // category, collects the folder's files and then goes down.
    std::function<void(Node*, const DirEntryRefCountPtr&)> plan = [&](Node* parent, const DirEntryRefCountPtr& folder) {
        std::wstring name = folder->GetName();
        tree->MakeUniqueName(parent ? parent : tree->GetRoot(), name);
        Node* made = tree->AddCategory(parent, name, parent ? 0 : CCategoryTree::kDefaultIcon);
        // If the category cannot be made, the folder's files and everything below it are left out
        // of the plan.
        if (!made) return;
        FolderCategoryPlan step;
        step.node = made;
        CDirRefTable children;
        folder->EnumerateItems(children, hidden);
        std::vector<DirEntryRefCountPtr> subfolders;
        for (int i = 0; i < children.GetCount(); ++i) {
            const DirEntryRefCountPtr child = CategoryAssignment::JobItem(children.GetAt(i));
            if (!child) continue;
            if (child->IsFolder(true, true)) subfolders.push_back(child);
            else step.files.Add(child);
        }
        // Added before the subfolders are visited, so a parent's step always comes ahead of its
        // children's. The step is moved from and must not be used afterwards.
        job.folderPlan.push_back(std::move(step));
        for (const DirEntryRefCountPtr& sub : subfolders) plan(made, sub);
    };
    // A target that is the root is turned into null, the form used for the top level when rows are
    // inserted.
    Node* target = job.target == tree->GetRoot() ? nullptr : job.target;
    for (int i = 0; i < job.items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = job.items.GetAt(i); item->IsFolder(true, true)) {
            // Marks where this folder's steps begin. With an empty plan, folder A holding
            // subfolder B gives A at 0 and B at 1, and the subtree is then inserted once, from A.
            // If nothing was made the size is unchanged and there is no step to read.
            const size_t first = job.folderPlan.size();
            plan(target, item);
            if (job.folderPlan.size() > first) InsertCategorySubtree(job.folderPlan[first].node, target);
        }
}

void CCategoryTreeCtrl::RunJob(CategoryAssignmentJob& job, bool withDialog) {
    {
        // The inner block ends the batch before the frame is told about the changes below.
        BatchUpdate batch(GetFrame());
        if (withDialog) {
            const bool rating = job.operation == AssignOperation::kRating;
            // The dialog gets a pointer to the caller's local job, which stays valid because the
            // modal call returns before the job goes out of scope.
            CGenericProgressDlg dialog(this, rating ? kRatingProgressText : kCategoryProgressText,
                                       rating ? kRatingProgressCaption : kCategoryProgressCaption,
                                       &CategoryAssignment::Run, &job, 0);
            ++m_progressShown;
            if (runProgressDialog) runProgressDialog(dialog);
            else dialog.ShowModal();
        } else {
            CategoryAssignment::Run(&job);
        }
    }
    // Only folder modes 1 and 2 can have added categories through PlanFolders.
    if (job.hasFolders && (job.folderMode == 1 || job.folderMode == 2) && GetFrame()) GetFrame()->RefreshCategories(0);
    if (GetFrame()) {
        GetFrame()->OnDirEntriesChanged(job.items);
        GetFrame()->NotifyKind44();
    }
    // The marks follow what the catalog now holds, also after a cancelled job.
    RefreshAssignmentMarks(job.operation == AssignOperation::kCategory ? 1 : 0, 0);
}

// With null items the job takes those of the focused pane.
void CCategoryTreeCtrl::ToggleAssignment(const TreeItem& item, const CDirRefTable* items) {
    CategoryAssignmentJob job;
    bool withDialog = false;
    if (!PrepareJob(item, items, false, job, withDialog)) return;
    RunJob(job, withDialog);
}

void CCategoryTreeCtrl::RemoveAssignment(const TreeItem& item, const CDirRefTable* items) {
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    // Taking files out of the tagged row is done without a question.
    if (!special || special->GetKind() != K::kTagged) {
        // Starts at 1, so the question is asked when the options cannot be reached.
        int confirm = 1;
        if (m_options)
            if (auto group = m_options->GetCategoryTreeOptions(); !!group) confirm = group.Lock()->m_confirmFileRemoval;
        if (confirm) {
            COkCancelNoShowMessageBox box(kRemoveQuestionText, kDontShowAgainText, 2, IDI_QUESTION_ID, FALSE, this,
                                          FALSE, FALSE);
            const bool ok = box.DoModal() == IDOK;
            if (box.GetDontShowAgain() && m_options)
                if (auto group = m_options->GetCategoryTreeOptions(); !!group) group.Lock()->m_confirmFileRemoval = 0;
            if (!ok) return;
        }
    }
    CategoryAssignmentJob job;
    bool withDialog = false;
    if (!PrepareJob(item, items, true, job, withDialog)) return;
    RunJob(job, withDialog);
}

// Goes through the row that stands for the rating, so the assignment takes the same path as a
// click on its mark but with the given items. If no row has that rating, nothing happens.
void CCategoryTreeCtrl::AssignRating(const CDirRefTable& items, int rating) {
    const TreeItem ratings = GetHeadItem(kRatingsText);
    for (TreeItem row = ratings ? GetChildItem(ratings) : TreeItem(); row; row = GetNextSiblingItem(row))
        if (const auto* special = SpecialOf(row);
            special && static_cast<const CCategoryTreeRatingItem*>(special)->GetRating() == rating) {
            ToggleAssignment(row, &items);
            return;
        }
}

// ---- clicks, keys and commands ----

bool CCategoryTreeCtrl::OnLeftPress(const wxPoint& point, const wxMouseEvent& event) {
    // Any press on the tree gives it the keys (Insert, space), a head's too.
    SetFocus();
    // A press on a category or a rating may become its drag.
    m_pressItem = {};
    if (const TreeItem pressed = HitTest(point); pressed && (IsCategoryRow(pressed) ||
        (SpecialOf(pressed) && SpecialOf(pressed)->GetKind() == K::kRating))) {
        m_pressItem = pressed;
        m_pressPoint = point;
    }
    if (GetStyle() & kCheckStates) {
        unsigned flags = 0;
        const TreeItem item = HitTest(point, &flags);
        // The press has to hit the mark itself. It is then used up here, and the base class does
        // not handle it.
        if (item && (flags & kTreeHitOnStateIcon) && GetMark(item) != 0) {
            ToggleAssignment(item, nullptr);
            return true;
        }
    }
    return CBaseCategoryTreeCtrl::OnLeftPress(point, event);
}

void CCategoryTreeCtrl::OnKey(wxKeyEvent& event) {
    const TreeItem caret = GetSelectedOrCaretItem(nullptr);
    // With Ctrl, Shift or Alt held, none of these keys is handled here and the event passes on.
    // The same goes for space on a row without a mark and F2 on a row that is no category.
    if (event.GetModifiers() == wxMOD_NONE) {
        switch (event.GetKeyCode()) {
            case WXK_SPACE:
                if ((GetStyle() & kCheckStates) && caret && GetMark(caret) != 0) {
                    ToggleAssignment(caret, nullptr);
                    return;
                }
                break;
            case WXK_INSERT:
            case WXK_NUMPAD_INSERT:
                CreateCategory(caret);
                return;
            case WXK_F2:
                if (CategoryNodeOf(caret)) {
                    EditCategory(caret);
                    return;
                }
                break;
            default: break;
        }
    }
    event.Skip();
}

void CCategoryTreeCtrl::CreateCategory(const TreeItem& item) {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    if (!tree || !item) return;
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    // A special row makes a top category; only the categories head opens for it.
    const bool head = special && item == GetHeadItem(kCategoriesText);
    Node* parent = special ? nullptr : CategoryNodeOf(item);
    if (!special && !parent) return;
    if ((!special || head) && !IsItemExpanded(item)) Expand(item);
    const unsigned nameID = !parent || tree->IsBesideDefaultCategory(parent) ? 1247 : 1250;
    CCategoryCreateDlg dialog(this, tree.get(), parent, nameID);
    if (dialog.ShowModal() == wxID_OK && dialog.GetCreatedNode()) {
        Node* made = dialog.GetCreatedNode();
        // Read from the new node and not from the clicked row, because the user may have chosen
        // another place in the dialog.
        Node* under = CCategoryTree::GetParent(made);
        InsertCategoryItem(made, under == tree->GetRoot() ? nullptr : under);
        const TreeItem row = FindCategoryItem(made);
        if (const TreeItem above = row ? GetParentItem(row) : TreeItem()) {
            // The new row is sorted in among its siblings, and its parent is opened so that it can
            // be seen.
            SortChildren(above);
            if (!IsItemExpanded(above)) Expand(above);
        }
        RefreshAssignmentMarks(0, 0);
    }
    if (GetFrame()) GetFrame()->RefreshCategories(0);
    SetFocus();
}

void CCategoryTreeCtrl::EditCategory(const TreeItem& item) {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    Node* node = CategoryNodeOf(item);
    if (!tree || !node || !CCategoryTree::IsEditable(node)) return;
    CCategoryEditDlg dialog(this, tree.get(), node);
    if (dialog.ShowModal() == wxID_OK) {
        // The dialog has already renamed the category in the tree; what remains is to put the row
        // where its new name belongs.
        if (const TreeItem above = GetParentItem(item)) SortChildren(above);
        Refresh(false);
        if (GetFrame()) GetFrame()->RefreshCategories(1);
    }
    SetFocus();
}
