// The category pane's tree: every head, the head buttons, and the expansion of the five heads
// kept in "CategoryExpandedStates".
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "BrowserTrees/CategoryAssignment.h"
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "Foundation/Observer.h"

class COptions;
class CCategoryTreeOptions;

class CCategoriesAddFolderDlg;
class CGenericProgressDlg;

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

protected:
    void OnItemExpanded(const TreeItem& item, bool expanded) override;
    unsigned GetItemCheckState(const TreeItem& item) override;
    unsigned GetCheckStateMask() override { return kTreeStateImageMask; }
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;

private:
    void LoadMarks();
    // Runs the job as the toggle and the remove command set it up.
    void RunJob(CategoryAssignmentJob& job, bool withDialog);
    bool PrepareJob(const TreeItem& item, const CDirRefTable* items, bool remove, CategoryAssignmentJob& job,
                    bool& withDialog);
    void PlanFolders(CategoryAssignmentJob& job, bool hidden);
    void OnKey(wxKeyEvent& event);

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
    COptions* m_options;
    bool m_restoring = false;
    bool m_observing = false;
};
