// The tab strip of the properties pane without its window: the tabs in display order, the current
// tab, the trapezoid each tab is drawn as, and which tab a point hits.
#pragma once

#include <array>
#include <string>
#include <vector>

struct TabPoint {
    int x = 0, y = 0;
};

// One tab: its label, the owner's id, and where it was last drawn.
class CPropertyTabCtrlBtn {
public:
    CPropertyTabCtrlBtn(std::wstring label, int id, int tabHeight)
        : m_label(std::move(label)), m_id(id), m_tabHeight(tabHeight) {}

    int GetId() const { return m_id; }
    const std::wstring& GetLabel() const { return m_label; }
    int GetTabHeight() const { return m_tabHeight; }
    bool IsMeasured() const { return m_textWidth != -1; }
    void SetTextWidth(int width) { m_textWidth = width; }
    int GetTextWidthPlusMargin() const { return m_textWidth + 4; }
    // Places the tab in (left, top, right, bottom); its shape hangs from the top edge.
    void Place(int left, int top, int right, int bottom);
    bool HasShape() const { return m_placed; }
    // The trapezoid: top-left, bottom-left, bottom-right, top-right.
    std::array<TabPoint, 4> Shape() const;
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_right; }
    // Whether the point lies in the tab's trapezoid; false before the tab was placed.
    bool HitTest(TabPoint p) const;

private:
    std::wstring m_label;
    int m_id;
    bool m_placed = false;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_textWidth = -1;
    int m_tabHeight;
};

class PropertyTabModel {
public:
    // A font of text height `fontHeight` gives an odd tab height.
    static int TabHeightFor(int fontHeight) { return fontHeight % 2 == 0 ? fontHeight + 3 : fontHeight + 4; }

    void SetTabHeight(int height) { m_tabHeight = height; }
    int GetTabHeight() const { return m_tabHeight; }
    int GetPreferredHeight() const { return m_tabHeight + 3; }

    int AddTab(const std::wstring& label, int id);
    void RemoveAllTabs();
    int GetTabCount() const { return int(m_tabs.size()); }
    CPropertyTabCtrlBtn& Tab(int index) { return m_tabs[size_t(index)]; }
    const CPropertyTabCtrlBtn& Tab(int index) const { return m_tabs[size_t(index)]; }

    // Makes the first tab with `id` current; with no such tab none is current and it answers false.
    bool SelectTabById(int id);
    bool SetCurTabIndex(int index);
    int GetCurTabIndex() const { return m_current; }
    int GetCurTabId() const { return m_current >= 0 ? m_tabs[size_t(m_current)].GetId() : 0; }
    std::wstring GetCurTabLabel() const;
    // The first tab with `id`, or -1.
    int IndexOf(int id) const;
    // The tab before (from the first or from none: the last) or after (from the last: the first) the
    // current one; -1 without tabs.
    int PreviousIndex() const;
    int NextIndex() const;

    // Lays the tabs out from x = 0 in a client area from `top` to `bottom`; `measure` gives the
    // label width of a tab not measured yet. Neighbours overlap by half a tab height.
    template <typename Measure>
    void Layout(int top, int bottom, Measure measure) {
        int x = 0;
        for (CPropertyTabCtrlBtn& tab : m_tabs) {
            if (!tab.IsMeasured()) tab.SetTextWidth(measure(tab.GetLabel()));
            const int width = tab.GetTextWidthPlusMargin() - 4;
            tab.Place(x, top, x + width + m_tabHeight + 4, bottom);
            x += m_tabHeight / 2 + width + 4;
        }
    }
    // The tab a click at `p` makes current: -1 when the current tab covers the point (it is drawn
    // on top) or when no tab is hit; else the first hit tab in display order.
    int ClickTarget(TabPoint p) const;
    // Whether the current tab covers `p`.
    bool CurrentCovers(TabPoint p) const;

private:
    std::vector<CPropertyTabCtrlBtn> m_tabs;
    int m_current = -1;
    int m_tabHeight = 0;
};
