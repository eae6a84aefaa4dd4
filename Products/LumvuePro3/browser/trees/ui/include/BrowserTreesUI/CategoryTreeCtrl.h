// The category pane's tree: every head, the head buttons, and the expansion of the five heads
// kept in "CategoryExpandedStates".
#pragma once

#include <functional>

#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "Foundation/Observer.h"

class COptions;
class CCategoryTreeOptions;

class CCategoryTreeCtrl : public CBaseCategoryTreeCtrl, public Observer {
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

protected:
    void OnItemExpanded(const TreeItem& item, bool expanded) override;

private:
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
