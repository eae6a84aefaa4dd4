// The pop-up choice list under a choice cell: a list box with its own scroll bar that follows the
// pointer (an 80 ms timer) and the keys, and tells the owning list of Return, Escape, keys and
// clicks. Closing it from outside (a click elsewhere, the toolkit's Escape) cancels the edit.
#pragma once

#include <wx/listbox.h>
#include <wx/popupwin.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>

class CXListCtrl;

class CXComboList : public wxPopupTransientWindow {
public:
    CXComboList(CXListCtrl* owner, const wxFont& font);
    ~CXComboList() override;

    wxListBox* GetListBox() const { return m_list; }
    wxScrollBar* GetScrollBarCtrl() const { return m_bar; }
    // Gives the list box the focus; the first time sizes the window to whole lines and lays out.
    void ShowList(int scrollBarWidth);
    // The selected text, or null when nothing is selected.
    const std::wstring* Selection();

private:
    void OnKey(wxKeyEvent& event);
    void OnDismiss() override;
    void Track();
    int ItemHeight() const;

    CXListCtrl* m_owner;
    wxListBox* m_list;
    wxScrollBar* m_bar;
    wxTimer m_hover;
    bool m_first = true;
    int m_page = 1;
    std::wstring m_selection;
};
