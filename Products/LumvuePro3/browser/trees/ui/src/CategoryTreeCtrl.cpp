#include "BrowserTreesUI/CategoryTreeCtrl.h"

#include "Options/Options.h"
#include "Options/TreeOptions.h"

CCategoryTreeCtrl::CCategoryTreeCtrl(wxWindow* parent, IBrowser* frame, std::shared_ptr<CCategoryTree> tree,
                                     COptions* options, wxWindow* companion, int style, wxWindowID id)
    : CBaseCategoryTreeCtrl(parent, frame, std::move(tree), companion, style, id), m_options(options) {}

void CCategoryTreeCtrl::BuildTree() {
    CBaseCategoryTreeCtrl::BuildTree();
    // The heads remember their expansion only in a tree that has all of them.
    if ((GetStyle() & 0x09F) != 0x09F) return;
    int states = 31;
    if (m_options)
        if (auto group = m_options->GetCategoryTreeOptions(); !!group) states = group.Lock()->m_expandedStates;
    m_restoring = true;
    for (const auto& [bit, text] : kHeadBits)
        if (const TreeItem head = GetHeadItem(text))
            Expand(head, states & bit ? ExpandCode::Expand : ExpandCode::Collapse);
    m_restoring = false;
}

int CCategoryTreeCtrl::GetExpandedStates() const {
    int states = 0;
    for (const auto& [bit, text] : kHeadBits)
        if (const TreeItem head = GetHeadItem(text); head && IsItemExpanded(head)) states |= bit;
    return states;
}

void CCategoryTreeCtrl::OnItemExpanded(const TreeItem& item, bool expanded) {
    CBaseCategoryTreeCtrl::OnItemExpanded(item, expanded);
    if (m_restoring || !m_options || !IsFullRowItem(item) || (GetStyle() & 0x09F) != 0x09F) return;
    if (auto group = m_options->GetCategoryTreeOptions(); !!group) group.Lock()->m_expandedStates = GetExpandedStates();
}
