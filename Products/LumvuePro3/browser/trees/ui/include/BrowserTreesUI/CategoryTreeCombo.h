// A drop-down list of every category of a tree, drawn by the control: the open list indents each
// entry by its depth and shows its top category's icon; the closed box shows the chosen entry
// without indentation.
#pragma once

#include <wx/odcombo.h>

#include <unordered_map>
#include <vector>

#include "BrowserTrees/CategoryTree.h"

class CCategoryTreeCombo : public wxOwnerDrawnComboBox {
public:
    static constexpr int kItemHeight = 18;
    static constexpr int kIndent = 18;      // per depth level in the open list
    static constexpr int kIconAdvance = 18; // the text's move right of an icon
    static constexpr int kIconSize = 16;

    CCategoryTreeCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0);
    ~CCategoryTreeCombo() override;

    // Every category of `tree` in listing order (each level by name), each with its entry.
    void Fill(const CCategoryTree& tree);
    // One entry; its index.
    int AddEntry(const CategoryComboItem& item);
    void DeleteEntry(unsigned index);
    void ClearEntries();
    const CategoryComboItem* GetEntry(unsigned index) const;
    // The icon id of the chosen entry; -1 when none is chosen.
    int GetSelectedIconID() const;
    // The icons of the eleven category icon ids, 16 x 16, from the resource bundle.
    void LoadIcons();
    void ClearIcons() { m_icons.clear(); }
    bool HasIcon(int id) const { return m_icons.count(id) > 0; }
    // The open list as wide as its widest entry: text, icon and indentation.
    void FitDropWidth();
    int GetDropWidth() const { return m_dropWidth; }
    // The text's left edge in an entry's rectangle, as drawn (`open`: an entry of the open list).
    int TextOffset(unsigned index, bool open) const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override { return kItemHeight; }
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    int EntryWidth(unsigned index) const;

    std::vector<CategoryComboItem> m_entries;
    std::unordered_map<int, wxBitmap> m_icons;
    int m_dropWidth = -1;
};
