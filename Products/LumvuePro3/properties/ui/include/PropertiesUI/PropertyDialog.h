// The page interface of the properties pane and the scrolling host that stacks the pages of the
// current tab. Pages are child panels of the host; the pane owns them, the host only lists them.
#pragma once

#include <functional>
#include <vector>

#include <wx/panel.h>
#include <wx/window.h>

#include "Data/DirRefTable.h"
#include "Properties/PageStack.h"

class CPropertyBar2;

// A page of the pane. Pages reach the frame only through the pane.
class CPropertyDialog : public wxPanel {
public:
    CPropertyDialog(CPropertyBar2* pane, wxWindow* host);
    ~CPropertyDialog() override;

    // Reloads the page from the pane's selection.
    virtual void Refresh() = 0;
    // Whether the page has something to show for `selection`.
    virtual bool IsApplicable(const CDirRefTable& selection) = 0;
    // Ends an open edit, writing what was typed (Enter never closes a page; this is how a page's
    // pending input is kept when the pane moves on).
    virtual void Commit() {}
    // The height the page wants in the host (kFillHeight: the host's client height minus 5).
    // The base measures the window once, the first time it is asked.
    virtual int GetPageHeight();

    CPropertyBar2* GetPane() const { return m_pane; }
    // The pane's colours on the page and its children: the page background (entry 93) and text
    // (entry 94), edit fields with entries 105 and 107. Runs at creation and on a scheme change.
    void ApplyPageColours();

    // The toolkit's repaint, called with its arguments; Refresh() without them is this class's own.
    void Refresh(bool eraseBackground, const wxRect* rect = nullptr) override { wxPanel::Refresh(eraseBackground, rect); }

protected:
    int m_height = 0;
    bool m_measured = false;

private:
    CPropertyBar2* m_pane;
};

// A vertically scrolling container whose children move with the scroll bar: lines of 12 pixels,
// a page of the client height, 35 pixels per wheel message.
class CScrollingWnd : public wxWindow {
public:
    CScrollingWnd(wxWindow* parent, wxWindowID id, const wxString& name);

    // Range 0..content height, page the client height; answers the position before the change.
    // The size events a scroll bar causes by appearing or vanishing are ignored meanwhile.
    virtual int UpdateScrollRange();
    int GetContentHeight() const { return m_contentHeight; }
    bool IsUpdatingScroll() const { return m_updating; }
    int GetScrollPosition() const { return GetScrollPos(wxVERTICAL); }
    ScrollState GetScrollState() const;
    // Moves to `position` (clamped) and moves the children with it.
    void ScrollToPosition(int position);
    // One wheel message: 35 pixels whatever its rotation; true (handled).
    bool OnMouseWheel(int rotation);

protected:
    // Moves every child by `dy` pixels.
    void ScrollChildren(int dy);
    virtual void OnSize(wxSizeEvent& event);
    void SetScroll(int position);

    int m_contentHeight = 0;
    bool m_updating = false;

private:
    void OnScroll(wxScrollWinEvent& event);
    void OnPaint(wxPaintEvent& event);
};

// The host of the pane's pages.
class CPropsScrollingWnd : public CScrollingWnd {
public:
    CPropsScrollingWnd(CPropertyBar2* pane, wxWindow* parent);

    // Appends `page` unless it is listed already.
    void AddPage(CPropertyDialog* page);
    // Back to the top; hides and forgets every listed page.
    void RemoveAllPages();
    int GetTotalHeight(const CDirRefTable& selection) const;
    // Stacks the applicable pages; with a changed content height starts from the top, then
    // moves to `position` (clamped) when one is given.
    void LayoutPages(int position);
    const std::vector<CPropertyDialog*>& GetPages() const { return m_pages; }

protected:
    void OnSize(wxSizeEvent& event) override;

private:
    std::vector<CPropertyDialog*> m_pages;
    CPropertyBar2* m_pane;
};
