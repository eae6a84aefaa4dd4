// The layout list of the print dialog without its window: the entries under their headings, the
// filter by paper size and unit, the items the list box shows, its selection and the choice of a
// layout. The list box (PrintUI/LayoutListBox.h) draws these items and mirrors the selection.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Foundation/Table.h"
#include "Print/Layout.h"
#include "Win/WinTypes.h"

// The pictures of the entries, by image index (each one 48 x 64, magenta transparent).
inline constexpr UINT kLayoutPictureIds[] = {13443, 13444, 13442, 13441, 13440, 13439, 13438, 13436, 13437};
inline constexpr int kLayoutPictureWidth = 48;
inline constexpr int kLayoutPictureHeight = 64;

class CLayoutList {
public:
    static constexpr int kTextLength = 56;  // with the terminator

    struct LayoutParam {
        int32_t minWidth = 0;   // the smaller paper side it needs
        int32_t minHeight = 0;  // the larger one
        int32_t layoutId = 0;   // 0 for a heading
        int32_t imageIndex = -1;
        wchar_t name[kTextLength] = {};  // in inch mode
        wchar_t metricName[kTextLength] = {};
        wchar_t description[kTextLength] = {};  // empty for headings
        int32_t metricOnly = 0;
    };

    CLayoutList();
    ~CLayoutList();
    CLayoutList(const CLayoutList&) = delete;
    CLayoutList& operator=(const CLayoutList&) = delete;

    // The layouts and entries, once; then index 1 is asked to be selected.
    void CreateLayouts();
    // Lists the entries that fit the paper (tenths of a millimetre) in that unit, then
    // SelectLayout(layoutId); its answer.
    int Fill(int32_t pageWidth, int32_t pageHeight, bool metric, int32_t layoutId);
    // Fill again, keeping the selected layout (1 when none or a heading is selected).
    int Refill(int32_t pageWidth, int32_t pageHeight, bool metric);
    // Selects the first item of layout `id` (the first layout for 0 or less, the first listed
    // when `id` is not listed) and answers `id` as given; -1 with fewer than three items.
    int SelectLayout(int32_t id);
    // The selected item's layout; null for none or a heading.
    CLayout* GetSelectedLayout() const;

    // The list box's items.
    int GetCount() const { return int(m_items.size()); }
    const LayoutParam* GetItem(int index) const;
    int GetCurSel() const { return m_selection; }
    // An index outside the items selects nothing.
    void SetCurSel(int index);
    void ResetContent();
    // 70 pixels for a layout, 30 for the first item, 40 for another heading.
    int MeasureItem(int index) const;
    bool IsMetric() const { return m_metric != 0; }
    // The text an item shows in the current unit.
    const wchar_t* ItemName(const LayoutParam& entry) const { return m_metric ? entry.metricName : entry.name; }

    const CLayoutTable* Layouts() const { return m_layouts.get(); }
    const Table<LayoutParam, LayoutParam*>& Entries() const { return m_entries; }

private:
    bool Passes(const LayoutParam& entry, int32_t shorter, int32_t longer) const;

    std::unique_ptr<CLayoutTable> m_layouts;
    Table<LayoutParam, LayoutParam*> m_entries;
    int32_t m_metric = 0;
    std::vector<const LayoutParam*> m_items;
    int m_selection = -1;
};
