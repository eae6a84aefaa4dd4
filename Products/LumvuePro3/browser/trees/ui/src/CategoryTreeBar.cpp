#include "BrowserTreesUI/CategoryTreeBar.h"

#include <wx/sizer.h>

#include "Browser/IBrowser.h"
#include "ControlsUI/ControlEvents.h"

CCategoryTreeBar::CCategoryTreeBar(wxWindow* parent, IBrowser* frame, TreeSource source)
    : CLumvueDockingControlBar(parent, "CategoryTree"), m_frame(frame), m_source(std::move(source)) {
    // The pane may be shown before the frame's catalog is open: its tree comes once there is one.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (!m_tree || m_tree->GetCategoryTree() || !m_source) return;
        if (std::shared_ptr<CCategoryTree> tree = m_source()) m_tree->SetCategoryTree(std::move(tree));
    });
}

void CCategoryTreeBar::CreateContent() {
    m_tree = new CCategoryTreeCtrl(this, m_frame, m_source ? m_source() : nullptr,
                                   m_frame ? m_frame->GetOptions() : nullptr);
    m_tree->BuildTree();
    // The tree's selection is what the file list shows: a click lists it at once, a keyboard
    // move once the keys rest.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != kTreeSelChangedMessage || event.Sender() != m_tree) {
            event.Skip();
            return;
        }
        if (event.First() == kTreeSelByKeyboard) {
            m_browseTimer.StartOnce(kKeyboardRestMs);
        } else {
            m_browseTimer.Stop();
            CallAfter([this] { m_tree->BrowseSelection(); });
        }
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_tree->BrowseSelection(); }, kBrowseTimer);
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
