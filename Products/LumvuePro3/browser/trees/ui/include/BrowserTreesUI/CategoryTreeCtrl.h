// The category pane's tree: every head, the head buttons, and the expansion of the five heads
// kept in "CategoryExpandedStates".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include <wx/timer.h>

#include "BrowserSearch/SavedSearch.h"
#include "BrowserTrees/CategoryAssignment.h"
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "Foundation/Observer.h"

class COptions;
class CCategoryTreeOptions;

class CCategoriesAddFolderDlg;
class CGenericProgressDlg;
class CMyDropTarget;
class CMyDropTargetHandler;
class IDropDataSource;
class CDropData;
class wxMenu;

class CCategoryTreeCtrl : public CBaseCategoryTreeCtrl, public Observer, public IPostTarget {
public:
    // The pane's style: every head, two-row heads, icons, scheme colours, buttons.
    static constexpr int kPaneStyle = 0x7DF;
    // The bits of "CategoryExpandedStates", one per head.
    enum : int { kExpandedSpecial = 1, kExpandedRatings = 2, kExpandedCategories = 4, kExpandedMetadata = 8,
                 kExpandedSavedSearches = 16 };

    // `options` (may be null) gives and keeps the heads' expansion.
    CCategoryTreeCtrl(wxWindow* parent, IBrowser* frame, std::shared_ptr<CCategoryTree> tree, COptions* options,
                      wxWindow* companion = nullptr, int style = kPaneStyle, wxWindowID id = wxID_ANY);
    ~CCategoryTreeCtrl() override;

    void BuildTree() override;
    // The expanded-state word of the heads as they stand.
    int GetExpandedStates() const;

    // What a click may select next to what is selected: the unrated row and the ratings exclude
    // each other, the image well and the uncategorised row stand alone. A click that would change
    // the selection so first asks (while the options say to); Cancel keeps the selection.
    bool AllowSelectionChange(const TreeItem& item) override;
    // The question before such a click: true for OK; `dontShowAgain` set from its check box.
    // Tests answer it; by default the don't-show-again box.
    std::function<bool(bool& dontShowAgain)> confirmSelection;
    static constexpr UINT kSelectionQuestionText = 1488, kDontShowAgainText = 853;

    // What a history step names, as the tree selects it again: categories by id, rating values
    // and the browsing type's special sets.
    struct Reselection {
        std::vector<int64_t> categoryIDs;
        std::vector<int32_t> ratings;
        int32_t browsingType = 0;
        CMetadataTreeProvider::ValueTable values;  // copies
    };
    // Selects what still exists of `what` (a deleted category is passed over) and opens the
    // branches above it; browses nothing.
    void Reselect(const Reselection& what);

    // Observer: a history step (kind 21) and the scheme's colours (kind 36). The notices may come
    // from another thread: their data are copied and the work posted to the window.
    int32_t Update(Observable* source, UpdateType* update) override;

    // ---- assignment of the frame's selected files ----
    // The state images: 1 to 3 category none, all, some; 4 to 6 rating none, all, some.
    enum : unsigned { kMarkCategoryNone = 1, kMarkCategoryAll = 2, kMarkCategorySome = 3, kMarkRatingNone = 4,
                      kMarkRatingAll = 5, kMarkRatingSome = 6 };
    static constexpr int kCreateCommand = 2083, kAssignCommand = 2084, kRemoveCommand = 2547, kEditCommand = 2032;
    static constexpr UINT kCategoryProgressText = 1499, kCategoryProgressCaption = 1498,
                          kRatingProgressText = 1501, kRatingProgressCaption = 1500, kRateFoldersText = 1068,
                          kRemoveQuestionText = 1302;
    // The marks again from the catalog: `refreshCache` 1 also forgets the first-toggle states;
    // `source` 1 takes the current folder's items before the selection.
    void RefreshAssignmentMarks(int refreshCache, int source);
    // Gives the files (null: the frame's selection) the row's category, rating or tag, or takes
    // it away when all of them carry it.
    void ToggleAssignment(const TreeItem& item, const CDirRefTable* items);
    // Takes the row's category, rating or tag away from the files (null: the selection).
    void RemoveAssignment(const TreeItem& item, const CDirRefTable* items);
    void AssignRating(const CDirRefTable& items, int rating);
    void GetItems(int kind, CDirRefTable& items, bool flag);
    // The row's mark (0 for none).
    unsigned GetMark(const TreeItem& item) const { return GetItemState(item, kTreeStateImageMask) >> 12; }
    // A new category below the row (the top for a head) and a category's new name, through their dialogs.
    void CreateCategory(const TreeItem& item);
    void EditCategory(const TreeItem& item);
    // Any thread: message 1010 reaches the window through its queue.
    void PostToWindow(int message, uintptr_t wParam, intptr_t lParam) override;

    // How the windows a job needs are run; tests answer them. Each returns the dialog's result.
    std::function<int(CCategoriesAddFolderDlg&)> runFolderDialog;
    std::function<int(CGenericProgressDlg&)> runProgressDialog;
    int GetProgressDialogsShown() const { return m_progressShown; }

    // ---- drag and drop and the clipboard of categories and ratings ----
    using Node = CCategoryTree::CCategoryTreeNode;
    static constexpr int kCutCommand = 2103, kCopyCommand = 2104, kPasteCommand = 2105;
    // A drag resting over a row this long expands it.
    static constexpr int kDragExpandTimerID = 2000, kDragExpandMs = 1000;
    static constexpr UINT kAlreadyThereText = 1487, kMergeQuestionText = 1198, kMergeFailedText = 1199;
    // Drags (`drag`) or copies to the clipboard the row's category or rating (none: the
    // highlighted, else the caret row); 1 when it went out, 0 when the row offers nothing.
    int StartDragOrCopy(bool drag, const TreeItem& item = {});
    // The category or rating to the clipboard as a cut, marked once it is there; a category that
    // cannot be edited is refused.
    bool CutToClipboard();
    // Whether the clipboard holds something the highlighted or caret row takes.
    bool CanPaste();
    bool Paste();
    // A drop or paste of `data` on `target`: files get the row's category or rating, a category
    // of this catalog moves (2), is copied (1) or goes beside a collapsed row (4).
    bool ExecuteDrop(IDropDataSource& data, const TreeItem& target, uint32_t effect);
    // Moves or copies `node` below `parent` (null: the top), merging it into a child of the same
    // name when the user agrees.
    bool MoveCategory(Node* node, Node* parent, uint32_t effect);
    // Whether a category may be dropped on the row.
    bool CanDropCategory(const Node* node, const TreeItem& target) const;
    CMyDropTargetHandler& GetDropHandler();
    TreeItem GetAutoExpandItem() const { return m_autoExpandItem; }
    bool IsDragExpandPending() const { return m_expandTimer.IsRunning(); }
    // Tests: called before each catalog change of a merge after its first.
    std::function<void()> beforeMergeStep;

    // ---- commands, the context menu and the category menus ----
    static constexpr int kDeleteCommand = 2031, kDeleteAndClearCommand = 2086, kShowCategoryCommand = 2035,
                         kAddFieldCommand = 12241, kRemoveFieldCommand = 12243, kRunSavedSearchCommand = 21473,
                         kRenameSavedSearchCommand = 21474, kDeleteSavedSearchCommand = 21475;
    static constexpr UINT kContextMenu = 402;
    static constexpr UINT kFieldAlreadyUsedText = 196;
    // The row's field joins the commonly used fields (kept in the category tree options), or
    // leaves them with its values, which leave the view filter too.
    void AddConfiguredField(const TreeItem& item);
    void RemoveConfiguredField(const TreeItem& item);
    static constexpr UINT kDeleteWithChildrenText = 1300, kDeleteAssignedText = 1301, kDeleteUnreadableText = 1303;
    // The state of one of the tree's commands on the highlighted, else the caret row; nothing
    // for another id.
    std::optional<bool> CommandState(int command);
    void RunCommand(int command);
    // Deletes the highlighted or caret category (asking as the options say) from the catalog.
    void DeleteSelected();
    // A new top category from the frame, the parent chosen in the dialog.
    void CreateCategoryFromFrame();
    // The menu of the row (menu 402 with its entries' states); null where a row has none.
    std::unique_ptr<wxMenu> BuildContextMenu(const TreeItem& item);
    // The menu of the row at `point` (client co-ordinates; wxDefaultPosition: the caret's row),
    // the row highlighted while it shows; a chosen command runs on that row.
    void ShowContextMenu(const wxPoint& point);
    // Shows a menu and returns the chosen command (0 for none); tests answer it.
    std::function<int(wxMenu&, const wxPoint&)> runMenu;
    // A popup of the categories below `node`, sorted by name without case, each leaf (and the
    // node itself unless it is the root) under its own command from `nextCommand` on. Names are
    // texts, never formats: "&" is doubled.
    static void BuildCategoryMenu(const CCategoryTree& tree, const Node* node, wxMenu& menu,
                                  std::map<int, const Node*>& commands, int& nextCommand);

    // ---- saved searches ----
    // The folder of the saved searches as the options keep it; by default the program's.
    void SetSavedSearchFolder(const std::wstring& optionPath);
    // The new name for a saved search (empty: cancelled) and the delete question; tests answer them.
    std::function<std::wstring(const std::wstring& oldName)> askSavedSearchName;
    std::function<bool(UINT question)> askSavedSearchDelete;

    // ---- the head buttons' menus ----
    static constexpr int kMatchAllCommand = 2990, kMatchAnyCommand = 2991, kIncludeSubCategoriesCommand = 2099,
                         kCategoryOptionsCommand = 2100;
    // The category options (match all or any, sub-categories, the options dialog) under button
    // 1424; the saved searches' match all or any under button 1425. A chosen entry runs at once.
    void ShowCategoryOptionsMenu();
    void ShowSavedSearchMatchMenu();
    // The menus with their marks as the options stand; `savedSearches` keeps the match entries only.
    std::unique_ptr<wxMenu> BuildOptionsMenu(bool savedSearches);
    // The match modes and the sub-category switch, kept in the options; each lists the selection again.
    void SetMatchAll(bool all);
    void SetSavedSearchesMatchAll(bool all);
    void ToggleIncludeSubCategories();

protected:
    void OnItemExpanded(const TreeItem& item, bool expanded) override;
    unsigned GetItemCheckState(const TreeItem& item) override;
    unsigned GetCheckStateMask() override { return kTreeStateImageMask; }
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    void OnMouseMove(const wxPoint& point, bool ctrl) override;
    bool IsButtonEnabled(int command) override;
    std::vector<std::wstring> ListSavedSearches() override;
    void OnButtonClicked(CCategoryTreeButton& button) override;

private:
    void ShowButtonMenu(int button, wxMenu& menu);
    void RunOptionsCommand(int command, bool savedSearches);
    void LoadMarks();
    // Runs the job as the toggle and the remove command set it up.
    void RunJob(CategoryAssignmentJob& job, bool withDialog);
    bool PrepareJob(const TreeItem& item, const CDirRefTable* items, bool remove, CategoryAssignmentJob& job,
                    bool& withDialog);
    void PlanFolders(CategoryAssignmentJob& job, bool hidden);
    void OnKey(wxKeyEvent& event);
    // Drag and drop: the category a drag or the clipboard names in this catalog, and the effect over a row.
    Node* DraggedCategory(const CDropData& reader) const;
    uint32_t DragOverEffect(IDropDataSource* data, uint32_t keyState, const wxPoint& point);
    void OnToolkitMotion(wxMouseEvent& event);
    void InitDragDrop();
    void RegisterDropTarget();
    void EndDragDrop();
    void MarkCut(const TreeItem& item);
    // The node's rows again below its parent's row, sorted there, the parent opened.
    void ShowMovedNode(Node* node);
    bool IsCategoryRow(const TreeItem& item) const { return item && !IsSpecialItem(item) && CategoryNodeOf(item); }
    class DropHandler;
    friend class DropHandler;
    std::unique_ptr<DropHandler> m_dropHandler;
    std::unique_ptr<CMyDropTarget> m_dropTarget;
    wxTimer m_expandTimer{this, kDragExpandTimerID};
    TreeItem m_autoExpandItem;
    uint32_t m_dragKeyState = 0;
    TreeItem m_pressItem, m_dragItem;
    wxPoint m_pressPoint;

    wxImageList m_marks;
    bool m_marksLoaded = false;
    std::unordered_map<const CCategoryTree::CCategoryTreeNode*, int> m_checkStates;
    std::unordered_map<const CCategoryTree::CCategoryTreeNode*, std::shared_ptr<AssignmentCacheRecord>> m_assignCache;
    int m_progressShown = 0;

    // Asks through `confirmSelection` unless the option (one of the three don't-show values)
    // is off; a ticked box turns it off.
    bool Confirm(int CCategoryTreeOptions::*option);

    static constexpr std::pair<int, UINT> kHeadBits[5] = {{kExpandedSpecial, kSpecialSetsText},
                                                          {kExpandedRatings, kRatingsText},
                                                          {kExpandedCategories, kCategoriesText},
                                                          {kExpandedMetadata, kMetadataText},
                                                          {kExpandedSavedSearches, kSavedSearchesText}};
    // Renames or deletes the saved search of the row in its folder, then tells the frame.
    void RenameSavedSearch(const std::wstring& name);
    void DeleteSavedSearch(const std::wstring& name);
    void AnnounceSavedSearch(int32_t action, const std::wstring& name, const std::wstring& newName = {});
    // Run (action 4, the row's name) and New (5) go to the search pane through the frame.
    void TellSearchPane(int32_t action, const std::wstring& name);
    // A search begun here and saved in the pane runs as its row (action 6): the row selected, as
    // by a click (names without case).
    void SelectSavedSearch(const std::wstring& name);

    COptions* m_options;
    std::unique_ptr<SavedSearchFolder> m_savedSearches;
    bool m_restoring = false;
    bool m_observing = false;
};
