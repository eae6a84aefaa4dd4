// A list box that scrolls sideways and keeps its horizontal extent equal to its widest
// item, measured with its own font: adding a wider item widens it, deleting an item
// measures again, emptying the list sets it to 0.
#pragma once

#include <wx/listbox.h>

class CHScrollListBox : public wxListBox {
public:
    CHScrollListBox() = default;
    CHScrollListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    int GetHorizontalExtent() const { return m_extent; }
    // The width an item's text needs: its extent in the list's font plus a margin.
    int MeasureItem(const wxString& text) const;

protected:
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                      wxClientDataType type) override;
    void DoDeleteOneItem(unsigned int n) override;
    void DoClear() override;

private:
    void Recompute();

    int m_extent = 0;
};
