#include "BrowserTreesUI/CategoryTreeBar.h"

#include <wx/sizer.h>

#include "Browser/IBrowser.h"

CCategoryTreeBar::CCategoryTreeBar(wxWindow* parent, IBrowser* frame, TreeSource source)
    : CLumvueDockingControlBar(parent, "CategoryTree"), m_frame(frame), m_source(std::move(source)) {}

void CCategoryTreeBar::CreateContent() {
    m_tree = new CCategoryTreeCtrl(this, m_frame, m_source ? m_source() : nullptr,
                                   m_frame ? m_frame->GetOptions() : nullptr);
    m_tree->BuildTree();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
}

CCategoryTreeCtrl* CCategoryTreeBar::GetTree() {
    EnsureContent();
    return m_tree;
}

void CCategoryTreeBar::Rebuild() {
    if (!IsContentCreated()) return;
    m_tree->SetCategoryTree(m_source ? m_source() : nullptr);
}
