// The category pane's tree: every head, the head buttons, and the expansion of the five heads
// kept in "CategoryExpandedStates".
#pragma once

#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"

class COptions;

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

protected:
    void OnItemExpanded(const TreeItem& item, bool expanded) override;

private:
    static constexpr std::pair<int, UINT> kHeadBits[5] = {{kExpandedSpecial, kSpecialSetsText},
                                                          {kExpandedRatings, kRatingsText},
                                                          {kExpandedCategories, kCategoriesText},
                                                          {kExpandedMetadata, kMetadataText},
                                                          {kExpandedSavedSearches, kSavedSearchesText}};
    COptions* m_options;
    bool m_restoring = false;
};
