/*
 * Holds a strip of tabs and one current index, where -1 means that none is selected, and finds the
 * tab under a point. Each button tests points against its own trapezoid, but only once Place has
 * been called; the model turns those tests into a click target. Finding a target or a neighbour
 * selects nothing: that takes SetCurTabIndex or SelectTabById.
 */
#include "Properties/PropertyTabModel.h"

void CPropertyTabCtrlBtn::Place(int left, int top, int right, int bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_placed = true;
}

// The wide edge is on top and both sides lean in by half the tab height: left 10, right 110, top 0
// and height 20 give (10,0), (20,20), (100,20), (110,0).
std::array<TabPoint, 4> CPropertyTabCtrlBtn::Shape() const {
    const int h = m_tabHeight, half = m_tabHeight / 2;
    return {{{m_left, m_top}, {m_left + half, m_top + h}, {m_right - half, m_top + h}, {m_right, m_top}}};
}

bool CPropertyTabCtrlBtn::HitTest(TabPoint p) const {
    if (!m_placed || m_tabHeight <= 0) return false;
    const int h = m_tabHeight, half = m_tabHeight / 2;
    const int dy = p.y - m_top;
    if (dy < 0 || dy >= h) return false;
    // The slanted edges move inwards by half a tab height over the tab's height; a pixel belongs
    // to the tab when its left edge is inside, as a polygon region counts it.
    const int inset = dy * half / h;
    return p.x >= m_left + inset && p.x < m_right - inset;
}

int PropertyTabModel::AddTab(const std::wstring& label, int id) {
    m_tabs.emplace_back(label, id, m_tabHeight);
    // This is the new count, not the index of the tab: the first tab gives 1.
    return int(m_tabs.size());
}

void PropertyTabModel::RemoveAllTabs() {
    m_tabs.clear();
    m_current = -1;
}

int PropertyTabModel::IndexOf(int id) const {
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].GetId() == id) return int(i);
    return -1;
}

// An unknown id clears the selection, whereas SetCurTabIndex leaves it as it was on a bad index.
bool PropertyTabModel::SelectTabById(int id) {
    m_current = IndexOf(id);
    return m_current >= 0;
}

bool PropertyTabModel::SetCurTabIndex(int index) {
    if (index < 0 || index >= int(m_tabs.size())) return false;
    m_current = index;
    return true;
}

std::wstring PropertyTabModel::GetCurTabLabel() const {
    return m_current >= 0 ? m_tabs[size_t(m_current)].GetLabel() : std::wstring();
}

int PropertyTabModel::PreviousIndex() const {
    if (m_tabs.empty()) return -1;
    return m_current <= 0 ? int(m_tabs.size()) - 1 : m_current - 1;
}

int PropertyTabModel::NextIndex() const {
    if (m_tabs.empty()) return -1;
    return m_current < 0 || m_current + 1 >= int(m_tabs.size()) ? 0 : m_current + 1;
}

bool PropertyTabModel::CurrentCovers(TabPoint p) const {
    return m_current >= 0 && m_tabs[size_t(m_current)].HitTest(p);
}

// -1 means either no tab at the point or the current tab, which is asked first so that it wins
// where tabs overlap.
int PropertyTabModel::ClickTarget(TabPoint p) const {
    if (CurrentCovers(p)) return -1;
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].HitTest(p)) return int(i);
    return -1;
}
