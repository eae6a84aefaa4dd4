// The category pane as drag source, clipboard source and target and drop target: categories and
// ratings go out; files (assigned to the row) and categories (moved, copied or merged) come in.
#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/utils.h>

#include "Browser/DropData.h"
#include "Browser/DropFormats.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserTrees/CategoryAssignment.h"
#include "BrowserTrees/CategoryDrop.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "CategoryTreeDropHandler.h"
#include "DataUI/DropTarget.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

using Node = CCategoryTree::CCategoryTreeNode;
using K = CCategoryTreeBaseItem;
using Blocks = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// A category or a rating with its effect (and, for a category, its catalog) as a data object.
class CategoryDataObject : public wxDataObject {
public:
    // Takes the blocks as (format name, bytes) pairs. At least one is needed, because the
    // preferred format is that of block 0; callers turn away an empty list beforehand.
    explicit CategoryDataObject(Blocks blocks) : m_blocks(std::move(blocks)) {}
    ~CategoryDataObject() override {
        // The clipboard deletes its object when other content replaces it. Resetting the pointer
        // here keeps ClipboardData from reading a deleted object, and the comparison keeps a
        // drag's temporary object from clearing the entry of another one.
        if (s_onClipboard == this) s_onClipboard = nullptr;
    }
    // The object of ours the clipboard holds, until the clipboard lets it go.
    static inline CategoryDataObject* s_onClipboard = nullptr;

    wxDataFormat GetPreferredFormat(Direction) const override { return Format(0); }
    // No formats are offered in the Set direction: the object only gives data and never receives
    // it, which is also why SetData refuses.
    size_t GetFormatCount(Direction dir) const override { return dir == Set ? 0 : m_blocks.size(); }
    void GetAllFormats(wxDataFormat* formats, Direction dir) const override {
        if (dir == Set) return;
        for (size_t i = 0; i < m_blocks.size(); ++i) formats[i] = Format(i);
    }
    size_t GetDataSize(const wxDataFormat& format) const override {
        const std::vector<uint8_t>* bytes = Find(format);
        return bytes ? bytes->size() : 0;
    }
    // The buffer comes from the caller, who must have sized it with GetDataSize for the same
    // format.
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override {
        const std::vector<uint8_t>* bytes = Find(format);
        if (!bytes) return false;
        std::copy(bytes->begin(), bytes->end(), static_cast<uint8_t*>(buffer));
        return true;
    }
    bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }

private:
    wxDataFormat Format(size_t i) const { return wxDataFormat(wxString::FromUTF8(m_blocks[i].first)); }
    const std::vector<uint8_t>* Find(const wxDataFormat& format) const {
        const std::string name = format.GetId().utf8_string();
        for (const auto& [block, bytes] : m_blocks)
            if (block == name) return &bytes;
        return nullptr;
    }
    Blocks m_blocks;
};

// The clipboard as the reader reads it; our own object where we still hold it.
std::unique_ptr<IDropDataSource> ClipboardData() {
    // Reading our own object directly avoids a round trip through the system clipboard.
    if (CategoryDataObject::s_onClipboard) return DataObjectDropSource(*CategoryDataObject::s_onClipboard);
    return ClipboardDropSource();
}

// Puts the blocks on the clipboard and remembers the object. False means the clipboard could not
// be opened or did not take the data.
bool PutOnClipboard(Blocks blocks) {
    wxClipboardLocker locker;
    if (!locker) return false;
    auto* data = new CategoryDataObject(std::move(blocks));
    if (!wxTheClipboard->SetData(data)) return false;
    // Recorded only after SetData succeeded; otherwise ClipboardData would read an object that the
    // clipboard does not hold.
    CategoryDataObject::s_onClipboard = data;
    return true;
}

void EmptyClipboard() {
    wxClipboardLocker locker;
    if (!!locker) wxTheClipboard->Clear();
    // Forgotten even if the clipboard could not be opened, so that a later paste does not find the
    // moved category through this pointer.
    CategoryDataObject::s_onClipboard = nullptr;
}

// A text of the bundle with the name in place of its "%s": the name is a text, never a format.
std::wstring WithName(UINT id, const std::wstring& name) {
    // Only the first "%s" is replaced, and a name that itself contains "%s" is inserted as it is.
    // A text without the mark comes back unchanged.
    std::wstring text = LoadResourceString(nullptr, id);
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, name);
    return text;
}

// Returns -1 for null and for rows that are not ratings. Rating 0 is a real value, so callers test
// for >= 0 and not for a nonzero result.
int RatingOf(const CCategoryTreeBaseItem* special) {
    return special && special->GetKind() == K::kRating ? static_cast<const CCategoryTreeRatingItem*>(special)->GetRating()
                                                       : -1;
}

}  // namespace

void CCategoryTreeCtrl::InitDragDrop() {
    // Has to run before RegisterDropTarget and GetDropHandler, which both use the handler made
    // here. Without a frame the handler gets no data manager.
    m_dropHandler = std::make_unique<DropHandler>(*this, GetFrame() ? GetFrame()->GetDataManager() : nullptr);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // Fires when a drag has rested on one row long enough; the row is the one DragOverEffect
        // stored last.
        m_expandTimer.Stop();
        if (m_autoExpandItem) Expand(m_autoExpandItem, ExpandCode::Expand);
    }, kDragExpandTimerID);
    // Mouse events do not travel up to the parent window, so the inner main window needs a binding
    // of its own if it is a different one.
    Bind(wxEVT_MOTION, &CCategoryTreeCtrl::OnToolkitMotion, this);
    if (wxWindow* main = GetMainWindow(); main && main != this)
        main->Bind(wxEVT_MOTION, &CCategoryTreeCtrl::OnToolkitMotion, this);
}

void CCategoryTreeCtrl::RegisterDropTarget() {
    if (m_dropTarget) return;
    m_dropTarget = std::make_unique<CMyDropTarget>();
    // A failed registration drops the target again, so a later call can retry instead of stopping
    // at the test above.
    if (!m_dropTarget->Register(this, m_dropHandler.get())) m_dropTarget.reset();
}

void CCategoryTreeCtrl::EndDragDrop() {
    // A timer still running could otherwise expand a row after drag and drop has ended.
    m_expandTimer.Stop();
    m_dropTarget.reset();
}

CMyDropTargetHandler& CCategoryTreeCtrl::GetDropHandler() { return *m_dropHandler; }

// ---- out: drag, copy, cut ----

namespace {

// The blocks of a row: a rating, or a category of this catalog; none for anything else.
Blocks BlocksOf(const CCategoryTreeCtrl& tree, const TreeItem& item, uint32_t effect) {
    // The order counts: the first block becomes the preferred format of the data object. A row
    // rated 3 gives the rating block holding 3 and then the effect; a category gives its id, the
    // catalog identity if one is known, and the effect.
    Blocks blocks;
    if (const CCategoryTreeBaseItem* special = tree.SpecialOf(item)) {
        const int rating = RatingOf(special);
        if (rating < 0) return {};
        blocks.emplace_back(dropformat::kRatingDrop, WriteDropValue32(uint32_t(rating)));
    } else if (const Node* node = tree.CategoryNodeOf(item)) {
        blocks.emplace_back(dropformat::kCategoryDrop, WriteCategoryDrop(node->GetCategory()->GetID()));
        if (tree.GetCategoryTree())
            if (auto identity = category_drop::IdentityOfTreeCatalog(*tree.GetCategoryTree()))
                blocks.emplace_back(dropformat::kCatalogIdentity, WriteCatalogIdentity(*identity));
    } else {
        return {};
    }
    blocks.emplace_back(dropformat::kPreferredDropEffect, WriteDropValue32(effect));
    return blocks;
}

}  // namespace

// Sends out the given row or, without one, the selected or caret row, either as a drag or to the
// clipboard. The result 1 says that the row had something to send, not that a drop took place.
int CCategoryTreeCtrl::StartDragOrCopy(bool drag, const TreeItem& given) {
    const TreeItem item = given ? given : GetSelectedOrCaretItem(nullptr);
    Blocks blocks = item && GetItemData(item) ? BlocksOf(*this, item, kDropEffectCopy) : Blocks();
    if (blocks.empty()) {
        SelectDropTarget({});
        return 0;
    }
    // Reached only when there is something to send, so a failed attempt leaves the marks of an
    // earlier cut alone.
    ClearCutMarks();
    const wxBusyCursor busy;
    if (drag) {
        // A drag leaves the clipboard alone: the desktop's clipboard is the user's.
        CategoryDataObject data(std::move(blocks));
        // The data object lives on this stack frame and must stay in use no longer than this call.
        // Copy is written into the data as the preferred effect, but the target may also choose to
        // move.
        CreateDropSource(data, this)->DoDragDrop(kDropEffectCopy | kDropEffectMove);
    } else {
        PutOnClipboard(std::move(blocks));
    }
    SelectDropTarget({});
    return 1;
}

// Puts the row on the clipboard with move as its effect and dims it. Nothing is removed here: the
// category moves when Paste hands that effect to ExecuteDrop.
bool CCategoryTreeCtrl::CutToClipboard() {
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    const Node* node = IsCategoryRow(item) ? CategoryNodeOf(item) : nullptr;
    Blocks blocks = item ? BlocksOf(*this, item, kDropEffectMove) : Blocks();
    // Categories that cannot be edited may not be cut. A rating has no node and passes this test.
    if (blocks.empty() || (node && !CCategoryTree::IsEditable(node))) {
        SelectDropTarget({});
        return false;
    }
    ClearCutMarks();
    const bool put = PutOnClipboard(std::move(blocks));
    // Marked only once the clipboard holds it.
    if (put) SetItemState(item, kTreeStateCut, kTreeStateCut);
    SelectDropTarget({});
    return put;
}

// ---- in: the categories a drag or the clipboard names ----

CCategoryTreeCtrl::Node* CCategoryTreeCtrl::DraggedCategory(const CDropData& reader) const {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    // An id of 0 means the data names no category.
    const int64_t id = reader.GetCategoryID();
    // An id means a category only in the catalog it came from.
    if (!tree || id == 0 || !category_drop::IsOwnCatalog(*tree, reader.GetCatalogIdentity())) return nullptr;
    // Null if the category has been deleted since it was copied, so callers must test the result.
    return tree->FindByID(tree->GetRoot(), id, true);
}

// Tells whether the node may go under the target row. The row is first turned into a category
// node, and the rules on the tree itself are left to category_drop.
bool CCategoryTreeCtrl::CanDropCategory(const Node* node, const TreeItem& target) const {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    if (!tree || !node || !target) return false;
    const Node* under = target == GetHeadItem(kCategoriesText) ? tree->GetRoot() : CategoryNodeOf(target);
    // Among the special rows only the categories head is accepted, because it stands for the root;
    // the others have no category to drop onto.
    if (!under || (IsSpecialItem(target) && under != tree->GetRoot())) return false;
    return category_drop::CanDropCategory(*tree, node, under);
}

// Runs repeatedly while a drag is over the tree and returns the effect to show, highlighting the
// row or clearing the highlight on refusal. It changes no data, but it may open or close rows.
uint32_t CCategoryTreeCtrl::DragOverEffect(IDropDataSource*, uint32_t keyState, const wxPoint& point) {
    const TreeItem item = HitTest(point);
    const auto refuse = [this] {
        SelectDropTarget({});
        return uint32_t(kDropEffectNone);
    };
    if (!item) return refuse();
    // Both buttons pressed: the row opens or closes at once.
    const uint32_t both = kKeyLeftButton | kKeyRightButton;
    // Acts only at the moment both buttons become pressed, by comparing with the key state of the
    // previous call. Without that the row would flip open and closed on each further call while
    // they are held.
    if ((keyState & both) == both && (m_dragKeyState & both) != both) {
        Expand(item, ExpandCode::Toggle);
        // Storing the row and stopping the timer prevents the delayed expand from reopening a row
        // that was just closed.
        m_autoExpandItem = item;
        m_expandTimer.Stop();
    }
    m_dragKeyState = keyState;
    // The timer starts once per row entered; small movements within the same row do not restart
    // it.
    if (item != m_autoExpandItem) {
        m_autoExpandItem = item;
        m_expandTimer.StartOnce(kDragExpandMs);
    }
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    const bool rating = RatingOf(special) >= 0, head = item == GetHeadItem(kCategoriesText);
    if (special && !rating && !head) return refuse();
    const CDropData& reader = m_dropHandler->Reader();
    // Category data takes precedence over files. Ratings are not a place for a category, so the
    // node is null there and the drop is refused.
    if (reader.GetCategoryID() != 0) {
        const Node* node = rating ? nullptr : DraggedCategory(reader);
        if (!node || !CanDropCategory(node, item)) return refuse();
        SelectDropTarget(item);
        // A category moves unless the control key is held, which makes it a copy.
        return (keyState & kKeyControl) ? kDropEffectCopy : kDropEffectMove;
    }
    CDataManager* manager = GetFrame() ? GetFrame()->GetDataManager() : nullptr;
    if (!manager || reader.GetFileList().empty()) return refuse();
    // One item that takes no categories refuses the whole drop.
    for (const std::wstring& path : reader.GetFileList())
        if (CategoryAssignment::TakesNoCategories(manager->GetDirEntry(path))) return refuse();
    SelectDropTarget(item);
    // Files are neither moved nor copied, they only get the row's category or rating, hence the
    // link effect.
    return kDropEffectLink;
}

// Carries out a drop or a paste on the target row. It repeats the checks of DragOverEffect because
// Paste arrives here without any drag before it, and reads the data with a reader of its own for
// the same reason.
bool CCategoryTreeCtrl::ExecuteDrop(IDropDataSource& data, const TreeItem& target, uint32_t effect) {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    const auto refuse = [this] {
        SelectDropTarget({});
        return false;
    };
    if (!tree || !target || !GetItemData(target)) return refuse();
    const CCategoryTreeBaseItem* special = SpecialOf(target);
    const bool rating = RatingOf(special) >= 0, head = target == GetHeadItem(kCategoriesText);
    if (special && !rating && !head) return refuse();
    CDropData reader;
    reader.Read(data);
    reader.ExtractFileList(false, true);
    // A rating row always takes this branch. If a category is dropped on one, the file list
    // decides, and an empty list refuses it.
    if (rating || reader.GetCategoryID() == 0) {
        CDataManager* manager = GetFrame() ? GetFrame()->GetDataManager() : nullptr;
        if (!manager || reader.GetFileList().empty()) return refuse();
        // The items are collected and tested first and assigned together afterwards, so a refusal
        // halfway leaves no file changed.
        CDirRefTable items;
        for (const std::wstring& path : reader.GetFileList()) {
            DirEntryRefCountPtr item = manager->GetDirEntry(path);
            if (CategoryAssignment::TakesNoCategories(item)) return refuse();
            items.Add(item);
        }
        // The categories head takes the drag but gives the files nothing.
        if (!head) ToggleAssignment(target, &items);
        SelectDropTarget({});
        return true;
    }
    Node* node = DraggedCategory(reader);
    if (!node) return refuse();
    // The head stands for the root of the tree. The row's node is the new parent unless the link
    // rule below moves the target up one level.
    Node* parent = head ? tree->GetRoot() : CategoryNodeOf(target);
    // A link onto a closed row puts the category beside it.
    if (!head && effect == kDropEffectLink && (!IsItemExpanded(target) || !GetChildItem(target)))
        parent = CCategoryTree::GetParent(parent);
    // The parent may be null here after stepping up a level; MoveCategory then uses the root.
    const bool done = MoveCategory(node, parent, effect);
    if (done) {
        // A cut pasted is gone from the clipboard; a copy stays for the next paste.
        if (effect == kDropEffectMove) EmptyClipboard();
        if (GetFrame()) GetFrame()->NotifyKind44();
    }
    SelectDropTarget({});
    return done;
}

// Tells whether Paste would have something to do on the current row. It is lighter than the paste
// itself: for files it asks only whether there are any, and the test of each one waits for
// ExecuteDrop.
bool CCategoryTreeCtrl::CanPaste() {
    if (!(GetStyle() & kClickSelects)) return false;
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    if (!item) return false;
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    const bool rating = RatingOf(special) >= 0;
    if (special && !rating && item != GetHeadItem(kCategoriesText)) return false;
    const std::unique_ptr<IDropDataSource> clipboard = ClipboardData();
    CDropData reader;
    reader.Read(*clipboard);
    reader.ExtractFileList(false, true);
    // As in a drag, a category takes precedence over files and cannot go onto a rating.
    if (reader.GetCategoryID() != 0) return !rating && CanDropCategory(DraggedCategory(reader), item);
    return !reader.GetFileList().empty();
}

bool CCategoryTreeCtrl::Paste() {
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    bool done = false;
    if (item) {
        const std::unique_ptr<IDropDataSource> clipboard = ClipboardData();
        CDropData reader;
        reader.Read(*clipboard);
        // Copy is the starting value, so data that states no preference does not take the category
        // away from its old place.
        uint32_t effect = kDropEffectCopy;
        reader.GetPreferredDropEffect(effect);
        // The row highlighted as the target is passed together with the effect the source wrote: a
        // cut arrives as move, a copy as copy.
        done = ExecuteDrop(*clipboard, item, effect);
        if (done) ClearCutMarks();
    }
    SelectDropTarget({});
    return done;
}

// ---- moves, copies and merges ----

void CCategoryTreeCtrl::ShowMovedNode(Node* node) {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    if (!tree || !node) return;
    Node* parent = CCategoryTree::GetParent(node);
    const bool top = parent == tree->GetRoot();
    // The row is removed and its whole subtree inserted again from the tree's nodes, so the node
    // must already be in its new place when this is called. For a top category a null parent
    // stands for the root.
    DeleteNodeItem(node);
    InsertCategorySubtree(node, top ? nullptr : parent);
    const TreeItem above = top ? GetHeadItem(kCategoriesText) : FindCategoryItem(parent);
    if (above) {
        // Sorted after the insertion so that the new row takes its proper place among its
        // siblings, and then opened so that it can be seen.
        SortChildren(above);
        if (!IsItemExpanded(above)) Expand(above);
    }
}

// Moves or copies a category under a new parent, or merges it with a child of the same name there
// once the user agrees. A null parent means the root. Returns true only if the whole change was
// made; the user is told when the category is already there or a merge stays incomplete.
bool CCategoryTreeCtrl::MoveCategory(Node* node, Node* parent, uint32_t effect) {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    if (!tree || !node || node == tree->GetRoot()) return false;
    if (!parent) parent = tree->GetRoot();
    // Applies to copies too: a category cannot be copied beside itself under its own parent.
    if (node == parent || CCategoryTree::GetParent(node) == parent) {
        ShowMessageBox(this, LoadResourceString(nullptr, kAlreadyThereText), LoadResourceString(nullptr, 100),
                       MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (!category_drop::CanDropCategory(*tree, node, parent)) return false;
    // Any other effect counts as a move, including the link effect that ExecuteDrop passes on.
    const bool copy = effect == kDropEffectCopy;
    const bool top = parent == tree->GetRoot();
    if (Node* same = category_drop::SameNamedChild(*tree, parent, node)) {
        const std::wstring name = CCategoryTree::GetNodeName(node);
        if (ShowMessageBox(this, WithName(kMergeQuestionText, name), LoadResourceString(nullptr, 100),
                           MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return false;
        // Copied by value because the merge may remove the node, while its id and the category are
        // still needed below.
        const CCategory merged = *node->GetCategory();
        // The rows go first: a merged category leaves the tree.
        DeleteNodeItem(node);
        const category_drop::MergeResult result = category_drop::MergeCategoryInto(*tree, node, same, copy, beforeMergeStep);
        // The target's subtree is rebuilt because the merge can bring it new children.
        ShowMovedNode(same);
        // The source is still in the tree after a copy or an unfinished merge, and its row was
        // deleted above, so it has to be shown again.
        if (Node* kept = tree->FindByID(tree->GetRoot(), merged.GetID(), true)) ShowMovedNode(kept);
        RefreshAssignmentMarks(1, 0);
        if (GetFrame()) GetFrame()->RefreshCategories(0);
        // Checked only after the rows, marks and frame have been refreshed: an incomplete merge
        // may already have changed part of the tree, and the view has to match that.
        if (!result.complete) {
            ShowMessageBox(this, WithName(kMergeFailedText, name), LoadResourceString(nullptr, 100),
                           MB_OK | MB_ICONERROR);
            return false;
        }
        // After a move the merged category no longer exists as such, so the filter must stop
        // asking for it. After a copy it remains valid.
        if (!copy && GetFrame())
            if (CViewFilter* filter = GetFrame()->GetViewFilter()) filter->RemoveCategories({merged}, {});
        return true;
    }
    if (copy) {
        Node* made = nullptr;
        if (!tree->CopyCategory(top ? nullptr : parent, node, made)) return false;
        // A copy to the top comes back as the root's newest child.
        if (!made) made = CCategoryTree::GetLastChild(tree->GetRoot());
        ShowMovedNode(made);
    } else {
        if (!tree->MoveCategory(top ? nullptr : parent, node)) return false;
        ShowMovedNode(node);
    }
    // Rows that were inserted again need their assignment marks, and the frame has to learn of the
    // changed categories.
    RefreshAssignmentMarks(1, 0);
    if (GetFrame()) GetFrame()->RefreshCategories(0);
    return true;
}

// ---- the drag out ----

void CCategoryTreeCtrl::OnMouseMove(const wxPoint& point, bool ctrl) {
    // The base class handles the movement first; what follows only decides whether a press on a
    // row has become a drag.
    CBaseCategoryTreeCtrl::OnMouseMove(point, ctrl);
    if (!m_pressItem) return;
    // The button may have been released where the tree did not see it, so the real mouse state is
    // asked and the stale press forgotten.
    if (!wxGetMouseState().LeftIsDown()) {
        m_pressItem = {};
        return;
    }
    // Small movements during a click stay below the desktop's drag threshold and do not start a
    // drag.
    if (!gtk_drag_check_threshold(static_cast<GtkWidget*>(GetHandle()), m_pressPoint.x, m_pressPoint.y, point.x,
                                  point.y))
        return;
    // The toolkit begins a drag only from inside one of its own mouse events: the next motion.
    m_dragItem = m_pressItem;
    // The row passes from pressed to ready for dragging, so the threshold is crossed once per
    // press and OnToolkitMotion does the rest.
    m_pressItem = {};
}

void CCategoryTreeCtrl::OnToolkitMotion(wxMouseEvent& event) {
    // Skipped at once so that the toolkit's own motion handling still runs, whether or not a drag
    // starts.
    event.Skip();
    if (!m_dragItem) return;
    const TreeItem item = m_dragItem;
    // Cleared before the drag begins, so that a motion event arriving while it runs cannot start a
    // second one.
    m_dragItem = {};
    // If the button was released between the two events, the drag is dropped without a trace.
    if (event.LeftIsDown()) StartDragOrCopy(true, item);
}
