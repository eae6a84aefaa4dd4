/*
 * Runs the category pane: it builds the tree, decides which rows may be selected together, answers
 * the row commands and follows notices from the frame it observes. The constructor wires the
 * events, and BuildTree fills the rows, registers the observer and restores which heads stood
 * open. Update does little on the spot: it copies what it needs from the notice and posts the real
 * work, such as Reselect or a catalog reload, to run after the notice has returned. A restoring
 * flag keeps expansion done by the code itself from being saved as the user's choice.
 */
#include "BrowserTreesUI/CategoryTreeCtrl.h"

#include "CategoryTreeDropHandler.h"

#include <algorithm>

#include "Browser/BrowserUpdates.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserSearch/SavedSearchList.h"
#include "AppInterface/ILumvueApp.h"
#include "Notify/HistoryInvoked.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "ControlsUI/NoShowMessageBox.h"

CCategoryTreeCtrl::CCategoryTreeCtrl(wxWindow* parent, IBrowser* frame, std::shared_ptr<CCategoryTree> tree,
                                     COptions* options, wxWindow* companion, int style, wxWindowID id)
    : CBaseCategoryTreeCtrl(parent, frame, std::move(tree), companion, style, id), m_options(options) {
    // Assignment marks exist only in a tree with the check style; Update tests the same style bit
    // before it posts a refresh of them.
    if (style & kCheckStates) LoadMarks();
    // Without an application object or its global options m_savedSearches stays null, so code that
    // uses it has to test it first.
    if (ILumvueApp* app = GetLumvueApp(); app && app->GetGlobalOptions())
        m_savedSearches = std::make_unique<SavedSearchFolder>(*app->GetGlobalOptions());
    Bind(wxEVT_CHAR_HOOK, &CCategoryTreeCtrl::OnKey, this);
    // The two arguments of RefreshAssignmentMarks travel in the event, the first as the extra long
    // and the second as the int.
    Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
        RefreshAssignmentMarks(int(event.GetExtraLong()), event.GetInt());
    }, kRefreshAssignmentMarksMessage);
    // The commands on the highlighted row (the caret when none is).
    for (int command : {kCreateCommand, kEditCommand, kAssignCommand, kRemoveCommand, kCutCommand, kCopyCommand,
                        kPasteCommand, kDeleteCommand, kDeleteAndClearCommand, kShowCategoryCommand,
                        kRenameSavedSearchCommand, kDeleteSavedSearchCommand}) {
        // The handlers take the id from the event rather than capturing the loop variable, so one
        // body serves the whole list. A command for which CommandState gives no value is shown
        // disabled.
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId()); }, command);
        // The tree answers its own commands' states: the frame's rules read another pane.
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CommandState(event.GetId()).value_or(false)); },
             command);
    }
    // The head buttons' menus.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowCategoryOptionsMenu(); }, kCategoryOptionsMenuCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowSavedSearchMatchMenu(); }, kSavedSearchMatchMenuCommand);
    // The menu key gives the window's event; a right click on the rows the toolkit's own.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu opened from the keyboard has no mouse position and arrives as wxDefaultPosition.
        // That marker is passed on unchanged, since converting it to client coordinates would turn
        // it into an ordinary point.
        const wxPoint at = event.GetPosition();
        ShowContextMenu(at == wxDefaultPosition ? at : ScreenToClient(at));
    });
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        const wxPoint at = ScreenToClient(wxGetMousePosition());
        // A right click highlights a row the tree may select and updates what the frame reads.
        ShowContextMenu(at);
    });
    // The order matters: RegisterDropTarget hands over the raw pointer of the drop handler that
    // InitDragDrop creates.
    InitDragDrop();
    RegisterDropTarget();
}

CCategoryTreeCtrl::~CCategoryTreeCtrl() {
    // The drop target goes first, while the handler it points to is still alive.
    EndDragDrop();
    if (m_observing && GetFrame()) GetFrame()->RemoveObserver(this);
}

void CCategoryTreeCtrl::BuildTree() {
    // The heads' kept expansion is read before the rows are made: heads that open while the rows
    // are filled (the commonly used fields open theirs) change nothing kept.
    int states = 31;
    // The default 31 sets the five lowest bits, so with no stored options the heads that own those
    // bits start open.
    if (m_options)
        if (auto group = m_options->GetCategoryTreeOptions(); !!group) states = group.Lock()->m_expandedStates;
    // While this flag is set OnItemExpanded saves nothing. Without it, the first head opened
    // during the fill would overwrite the stored mask with a half-built state.
    m_restoring = true;
    CBaseCategoryTreeCtrl::BuildTree();
    m_restoring = false;
    // Registered once even if the tree is built again; m_observing also tells the destructor
    // whether there is anything to remove.
    if (GetFrame() && !m_observing) m_observing = GetFrame()->AddObserver(this) != 0;
    // The heads remember their expansion only in a tree that has all of them.
    if ((GetStyle() & 0x09F) != 0x09F) return;
    m_restoring = true;
    // Each head is set one way or the other, not just opened. With states 5, a head whose bit is 4
    // is expanded and one whose bit is 2 is collapsed; a head that is not in the tree is passed
    // over.
    for (const auto& [bit, text] : kHeadBits)
        if (const TreeItem head = GetHeadItem(text))
            Expand(head, states & bit ? ExpandCode::Expand : ExpandCode::Collapse);
    m_restoring = false;
}

// Builds the mask from the rows as they stand now. A missing head looks the same as a collapsed
// one, which is why callers save the result only when the style includes all the heads.
int CCategoryTreeCtrl::GetExpandedStates() const {
    int states = 0;
    for (const auto& [bit, text] : kHeadBits)
        if (const TreeItem head = GetHeadItem(text); head && IsItemExpanded(head)) states |= bit;
    return states;
}

void CCategoryTreeCtrl::OnItemExpanded(const TreeItem& item, bool expanded) {
    CBaseCategoryTreeCtrl::OnItemExpanded(item, expanded);
    // Saving from a tree that lacks some heads would clear their bits and so lose the state kept
    // by the full tree. The mask is computed afresh from all heads instead of flipping the bit of
    // the one that changed.
    if (m_restoring || !m_options || !IsFullRowItem(item) || (GetStyle() & 0x09F) != 0x09F) return;
    if (auto group = m_options->GetCategoryTreeOptions(); !!group) group.Lock()->m_expandedStates = GetExpandedStates();
}

// Asks whether a selection that replaces others should go ahead. An option value of 0 means the
// user no longer wants the question, and the answer is then yes without a box. The member pointer
// lets one method serve the three separate options.
bool CCategoryTreeCtrl::Confirm(int CCategoryTreeOptions::*option) {
    if (m_options)
        if (auto group = m_options->GetCategoryTreeOptions(); !!group && group.Lock().Get()->*option == 0) return true;
    bool dontShow = false;
    bool ok = true;
    // When set, this callback answers in place of the message box and reports the "don't show
    // again" choice through its argument.
    if (confirmSelection) {
        ok = confirmSelection(dontShow);
    } else {
        COkCancelNoShowMessageBox box(kSelectionQuestionText, kDontShowAgainText, 100, IDI_QUESTION_ID, FALSE, this,
                                      FALSE, FALSE);
        ok = box.DoModal() == 1;  // IDOK
        dontShow = box.GetDontShowAgain() != 0;
    }
    if (dontShow && m_options)
        if (auto group = m_options->GetCategoryTreeOptions(); !!group) group.Lock().Get()->*option = 0;
    return ok;
}

// Called with the row about to be selected; returns whether that may happen and, on the way,
// removes selected rows that cannot stand beside it. Ratings above 0 may be combined with each
// other, rating 0 excludes them, and the image well and uncategorized rows stand alone. A tree
// without the click-select style has no such rules.
bool CCategoryTreeCtrl::AllowSelectionChange(const TreeItem& item) {
    if (!(GetStyle() & kClickSelects)) return true;
    using K = CCategoryTreeBaseItem;
    const CCategoryTreeBaseItem* clicked = SpecialOf(item);
    // Rows with no special item, such as plain categories, get kind -1 and are handled by the case
    // of that value below.
    const int kind = clicked ? clicked->GetKind() : -1;
    // Drops from the selection every other row that `leaves` names.
    const auto drop = [&](const std::function<bool(const CCategoryTreeBaseItem&)>& leaves) {
        for (const TreeItem& other : GetSelectedItems()) {
            if (other == item) continue;
            if (const CCategoryTreeBaseItem* special = SpecialOf(other); special && leaves(*special))
                RemoveFromSelection(other);
        }
    };
    const auto alone = [](const CCategoryTreeBaseItem& s) {
        return s.GetKind() == K::kImageWell || s.GetKind() == K::kUncategorized;
    };
    // Gives -1 for rows that are not ratings, so the tests for 0 and for above 0 both leave them
    // out.
    const auto rating = [](const CCategoryTreeBaseItem& s) {
        return s.GetKind() == K::kRating ? static_cast<const CCategoryTreeRatingItem&>(s).GetRating() : -1;
    };
    bool allowed = true;
    switch (kind) {
        case K::kRating:
            // Selecting rating 0 while 3 and 4 are selected asks first and then drops both;
            // selecting 3 while 0 is selected drops the 0 without a question.
            if (rating(*clicked) == 0) {
                allowed = Confirm(&CCategoryTreeOptions::m_showUnratedDlg);
                if (allowed) drop([&](const CCategoryTreeBaseItem& s) { return rating(s) > 0 || alone(s); });
            } else {
                drop([&](const CCategoryTreeBaseItem& s) { return rating(s) == 0 || alone(s); });
            }
            break;
        case K::kImageWell:
        case K::kUncategorized:
            // Already selected, so nothing would be replaced: the question is skipped and the
            // selection left as it is.
            if (IsItemSelected(item)) return true;
            allowed = Confirm(kind == K::kImageWell ? &CCategoryTreeOptions::m_showImageWellDlg
                                                    : &CCategoryTreeOptions::m_showUncategorizedDlg);
            if (allowed) ClearSelection();
            break;
        // These rows may be combined with one another and with ratings; only the rows that stand
        // alone have to give way.
        case -1:
        case K::kEmbedPending:
        case K::kTagged:
        case K::kMetadataValue:
            drop(alone);
            break;
        default:
            break;
    }
    // After a refusal the caret goes back to the anchor row, if there is one, so it does not stay
    // on the row that was turned down.
    if (!allowed)
        if (const TreeItem anchor = GetAnchor()) SelectCaret(anchor);
    return allowed;
}

// Receives the frame's notices. Work that changes rows is deferred with CallAfter or a posted
// message, because the sender is still in the middle of its notification.
int32_t CCategoryTreeCtrl::Update(Observable*, UpdateType* update) {
    if (!update) return 0;
    switch (update->kind) {
        case kUpdateCurrentItemChanged:
        case kUpdateFolderChanged:
        case kUpdateBrowseFinished:
        case kUpdateRefresh:
            // The selection or the listing changed: the marks follow once the notice is done.
            if (GetStyle() & kCheckStates) PostToWindow(kRefreshAssignmentMarksMessage, 0, 0);
            return 0;
        default: break;
    }
    if (update->kind == kUpdateHistoryInvoked) {
        const CHistoryItem* item = static_cast<HistoryInvokedUT*>(update)->item;
        if (!item) return 0;
        // The item may be gone once the notice returns: its ids go with the posted work.
        Reselection what{item->categoryIDs, item->ratings, item->browsingType, item->values};
        CallAfter([this, what = std::move(what)] { Reselect(what); });
        return 0;
    }
    if (update->kind == kUpdateDatabaseAsset || update->kind == kUpdateCategoriesRefresh) {
        // A catalog change from elsewhere: a redraw, or the categories read again once the
        // notice is done (not while the frame runs a batch of its own changes).
        const bool asset = update->kind == kUpdateDatabaseAsset;
        const int32_t value = asset ? static_cast<DatabaseAssetUpdatedUT*>(update)->value
                                    : static_cast<CategoriesRefreshUT*>(update)->value;
        const bool batch = GetFrame() && GetFrame()->IsBatchUpdating();
        // The two kinds read their value differently. For an asset notice bit 0x20 asks for a
        // redraw and 0x10 for a reload, and 0x30 gives the redraw alone because it is tested
        // first; during a batch neither happens. For a refresh notice 0 means reload and anything
        // else redraw.
        if (asset ? (value & 0x20) && !batch : value != 0) {
            CallAfter([this] { Refresh(false); });
        } else if (asset ? (value & 0x10) && !batch : value == 0) {
            // The frame's category keys name categories too: its refresh timer rebuilds them (a
            // refresh notice starts it at the frame itself). Both on this window's thread.
            CallAfter([this, asset] {
                ReloadFromCatalog();
                if (asset && GetFrame()) GetFrame()->SetTimer();
            });
        }
        return 1;
    }
    if (update->kind == kUpdateSavedSearch) {
        // Saved searches were saved, renamed or deleted elsewhere (the tree's own changes show at
        // once): their rows again once the notice is done.
        const auto* saved = dynamic_cast<SavedSearchUT*>(update);
        if (saved && saved->action >= 1 && saved->action <= 3 && !saved->fromTree)
            CallAfter([this] { RefreshSavedSearches(); });
        // Unlike actions 1 to 3, this one is followed even if the tree itself sent it, and the
        // named search is selected after its row has been rebuilt. The name is copied into the
        // closure because the notice will be gone by then.
        if (saved && saved->action == 6)
            CallAfter([this, name = saved->name] {
                RefreshSavedSearches();
                SelectSavedSearch(name);
            });
        return 0;
    }
    if (update->kind == kUpdateOptions) {
        if (!(static_cast<OptionsUpdatedUT*>(update)->changedFlags & kOptionsChangedUiColours) ||
            !(GetStyle() & kSchemeColours))
            return 0;
        CallAfter([this] { ApplySchemeColors(); });
        return 1;
    }
    return 0;
}

// Restores the selection of a history entry: categories by id, then ratings, special sets and
// metadata values. Whatever no longer has a row is left out silently.
void CCategoryTreeCtrl::Reselect(const Reselection& what) {
    ClearSelection();
    const auto showAndSelect = [this](const TreeItem& row) {
        if (!row) return;
        // Opens the closed ancestors so that the selected row can be seen.
        for (TreeItem up = GetParentItem(row); up; up = GetParentItem(up))
            if (!IsItemExpanded(up)) Expand(up);
        AddToSelection(row);
    };
    if (const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree())
        for (int64_t id : what.categoryIDs)
            if (CCategoryTree::CCategoryTreeNode* node = tree->FindByID(tree->GetRoot(), id, true))
                showAndSelect(FindCategoryItem(node));
    const auto eachSpecial = [this](UINT head, const std::function<void(const TreeItem&, const CCategoryTreeBaseItem&)>& visit) {
        for (TreeItem row = GetChildItem(GetHeadItem(head)); row; row = GetNextSiblingItem(row))
            if (const CCategoryTreeBaseItem* special = SpecialOf(row)) visit(row, *special);
    };
    if (GetHeadItem(kRatingsText))
        eachSpecial(kRatingsText, [&](const TreeItem& row, const CCategoryTreeBaseItem& special) {
            // The cast relies on the ratings head having nothing but rating rows beneath it.
            const int32_t value = static_cast<const CCategoryTreeRatingItem&>(special).GetRating();
            if (std::find(what.ratings.begin(), what.ratings.end(), value) != what.ratings.end()) showAndSelect(row);
        });
    if (GetHeadItem(kSpecialSetsText))
        eachSpecial(kSpecialSetsText, [&](const TreeItem& row, const CCategoryTreeBaseItem& special) {
            using K = CCategoryTreeBaseItem;
            const int kind = special.GetKind();
            // Image well and embed pending are bits that may be set together with others, while
            // uncategorized has to match the whole browsing type.
            if ((kind == K::kImageWell && (what.browsingType & kPickedImageWell)) ||
                (kind == K::kEmbedPending && (what.browsingType & kPickedEmbedPending)) ||
                (kind == K::kUncategorized && what.browsingType == kPickedUncategorized))
                showAndSelect(row);
        });
    // A value whose field has not listed its values yet is selected once they come.
    std::vector<int32_t> loading;
    for (const CMetadataTreeProvider::ValueNodePtr& value : what.values) {
        if (!value) continue;
        const std::vector<TreeItem> rows = FindValueItems(*value);
        for (const TreeItem& row : rows) showAndSelect(row);
        // The field is looked up only when the value has no row yet; an empty item here means
        // there is nothing left to load.
        const TreeItem field = rows.empty() ? FindFieldItem(value->GetSetFlag(), value->GetFieldIndex()) : TreeItem();
        if (!field) continue;
        const bool fromCatalog = FieldNodeOf(field)->GetLoadKind() == CMetadataFieldNode::kCatalogValues;
        // The value is noted as pending before the request goes out, so it is already known when
        // the field's values arrive. A copy is stored, independent of the history entry.
        if (fromCatalog) AddPendingValue(std::make_shared<CMetadataValueNode>(*value));
        for (TreeItem up = GetParentItem(field); up; up = GetParentItem(up))
            if (!IsItemExpanded(up)) Expand(up);
        // Combines field index and set flag into one number: field 7 gives 14 without the flag and
        // 15 with it. Several values of one field thus cause one load, though each catalog value
        // has already been noted as pending above.
        const int32_t key = value->GetFieldIndex() * 2 + (value->GetSetFlag() ? 1 : 0);
        if (std::find(loading.begin(), loading.end(), key) != loading.end()) continue;
        loading.push_back(key);
        if (fromCatalog) {
            // Catalog values come later and are selected then; other fields can be filled at once,
            // so their rows are searched again straight away.
            RequestValues(field);
        } else if (InsertValueItems(field)) {
            for (const TreeItem& row : FindValueItems(*value)) showAndSelect(row);
        }
    }
    Refresh(false);
    RedrawCompanion();
}
