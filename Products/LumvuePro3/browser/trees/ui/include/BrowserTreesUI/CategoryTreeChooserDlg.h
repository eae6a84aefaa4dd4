// The modal one-category picker: the catalog's categories under their head, all open; OK only
// with a category selected (never the head).
#pragma once

#include <wx/dialog.h>

#include <memory>

class CBaseCategoryTreeCtrl;
class CCategory;
class CCategoryTree;
class IBrowser;

class CCategoryTreeChooserDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 227;
    static constexpr int kTreeID = 1691;
    static constexpr int kPromptTextID = 3778;

    // `tree` is the tree to pick from; none: the tree the application keeps for the frame's
    // catalog.
    CCategoryTreeChooserDlg(IBrowser* frame, wxWindow* parent, std::shared_ptr<CCategoryTree> tree = nullptr);
    ~CCategoryTreeChooserDlg() override;

    // The category taken with OK (owned by the tree, which the dialog holds); null after Cancel.
    CCategory* GetChosenCategory() const { return m_chosen; }
    CBaseCategoryTreeCtrl* GetTree() const { return m_tree; }

private:
    bool CanTake() const;

    IBrowser* m_frame;
    CBaseCategoryTreeCtrl* m_tree = nullptr;
    std::shared_ptr<CCategoryTree> m_categories;
    CCategory* m_chosen = nullptr;
};
