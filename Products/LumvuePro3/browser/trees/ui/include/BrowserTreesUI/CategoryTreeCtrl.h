// The category pane's tree: every head, the head buttons, and the expansion of the five heads
// kept in "CategoryExpandedStates".
#pragma once

#include <functional>

#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"

class COptions;
class CCategoryTreeOptions;

class CCategoryTreeCtrl : public CBaseCategoryTreeCtrl {
public:
    // The pane's style: every head, two-row heads, icons, scheme colours, buttons.
    static constexpr int kPaneStyle = 0x7DF;
    // The bits of "CategoryExpandedStates", one per head.
    enum : int { kExpandedSpecial = 1, kExpandedRatings = 2, kExpandedCategories = 4, kExpandedMetadata = 8,
                 kExpandedSavedSearches = 16 };

    // `options` (may be null) gives and keeps the heads' expansion.
    CCategoryTreeCtrl(wxWindow* parent, IBrowser* frame, std::shared_ptr<CCategoryTree> tree, COptions* options,
                      wxWindow* companion = nullptr, int style = kPaneStyle, wxWindowID id = wxID_ANY);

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
};
