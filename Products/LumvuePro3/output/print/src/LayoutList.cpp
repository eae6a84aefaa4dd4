/*
 * Fills the layout list from a fixed table and tracks which entry is selected. CreateLayouts
 * builds the layouts and one entry per table row; Fill then keeps the entries that suit the page
 * and units, in table order, and selects a layout by id. The items are pointers to the created
 * entries, so CreateLayouts has to run before Fill. The selection is an index into the filtered
 * items, not a layout id, and is -1 when there is none.
 */
#include "Print/LayoutList.h"

#include <algorithm>
#include <string>

#include "Foundation/ResourceModule.h"

namespace {

void DeleteEntry(CLayoutList::LayoutParam* entry) { delete entry; }

// The minimums are compared with the page's shorter and longer side, whichever way it is turned.
// An entry with metricOnly 1 is listed only in metric units.
struct EntrySource {
    int32_t layoutId, minWidth, minHeight;
    UINT name, metricName, description;  // 0: none
    int32_t imageIndex, metricOnly;
};

// Headings carry layout 0. Image indices follow kLayoutPictureIds.
const EntrySource kEntries[] = {
    {0, 0, 0, 13405, 13405, 0, -1, 0},
    {1, 0, 0, 13406, 13406, 13408, 0, 0},
    {2, 0, 0, 13407, 13407, 13409, 1, 0},
    {0, 2000, 2500, 13411, 13411, 0, -1, 0},
    {3, 2000, 2500, 13412, 13412, 13410, 2, 0},
    {0, 2000, 2500, 13418, 13419, 0, -1, 0},
    {4, 2000, 2500, 13420, 13421, 13409, 3, 0},
    {0, 2000, 2500, 13413, 13414, 0, -1, 0},
    {5, 2000, 2500, 13415, 13416, 13409, 4, 0},
    {0, 2000, 2500, 13422, 13423, 0, -1, 0},
    {6, 2000, 2500, 13424, 13425, 13409, 5, 0},
    {7, 2000, 2500, 13426, 13427, 13417, 6, 0},
    {0, 2000, 2500, 13445, 13445, 0, -1, 1},
    {10, 2000, 2500, 13446, 13446, 13409, 6, 1},
    {0, 2000, 2500, 13428, 13429, 0, -1, 0},
    {8, 2000, 2500, 13430, 13431, 13409, 7, 0},
    {0, 2000, 2500, 13432, 13433, 0, -1, 0},
    {9, 2000, 2500, 13434, 13435, 13409, 8, 0},
};

// The string cut to the field, 55 characters and the terminator.
void CopyText(wchar_t (&field)[CLayoutList::kTextLength], UINT id) {
    // Id 0 gives an empty field without asking for a resource.
    const std::wstring text = id ? LoadResourceString(nullptr, id) : std::wstring();
    const size_t units = std::min<size_t>(text.size(), CLayoutList::kTextLength - 1);
    std::copy_n(text.begin(), units, field);
    field[units] = 0;
}

}  // namespace

CLayoutList::CLayoutList() : m_entries(DeleteEntry) { m_entries.m_owner = 1; }

CLayoutList::~CLayoutList() = default;

void CLayoutList::CreateLayouts() {
    m_layouts = std::make_unique<CLayoutTable>();
    AddBuiltInLayouts(*m_layouts);
    m_entries.RemoveAll();
    for (const EntrySource& source : kEntries) {
        auto* entry = new LayoutParam;
        entry->layoutId = source.layoutId;
        entry->minWidth = source.minWidth;
        entry->minHeight = source.minHeight;
        entry->imageIndex = source.imageIndex;
        entry->metricOnly = source.metricOnly;
        CopyText(entry->name, source.name);
        CopyText(entry->metricName, source.metricName);
        CopyText(entry->description, source.description);
        m_entries.Add(entry);
    }
    SetCurSel(1);
}

bool CLayoutList::Passes(const LayoutParam& entry, int32_t shorter, int32_t longer) const {
    // A page of 2794 x 2159 gives 2159 and 2794 and meets 2000 and 2500; one of 1016 x 1524 keeps
    // only the three entries without a minimum.
    return shorter >= entry.minWidth && longer >= entry.minHeight && (m_metric || entry.metricOnly != 1);
}

int CLayoutList::Fill(int32_t pageWidth, int32_t pageHeight, bool metric, int32_t layoutId) {
    // Set before the loop because Passes reads it.
    m_metric = metric ? 1 : 0;
    ResetContent();
    const int32_t shorter = std::min(pageWidth, pageHeight), longer = std::max(pageWidth, pageHeight);
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (const LayoutParam* entry = m_entries.GetAt(i); Passes(*entry, shorter, longer)) m_items.push_back(entry);
    return SelectLayout(layoutId);
}

int CLayoutList::Refill(int32_t pageWidth, int32_t pageHeight, bool metric) {
    // Read before the items are cleared, which also drops the selection. A heading or no selection
    // falls back to layout 1.
    const LayoutParam* selected = GetItem(m_selection);
    const int32_t id = selected && selected->layoutId > 0 ? selected->layoutId : 1;
    ResetContent();
    return Fill(pageWidth, pageHeight, metric, id);
}

// Selects the item with this layout id, else the first one that is no heading. With items for
// layouts 1 and 2 only, id 5 selects layout 1 but still returns 5, so ask GetSelectedLayout for
// what was really chosen.
int CLayoutList::SelectLayout(int32_t id) {
    if (GetCount() < 3) return -1;
    int fallback = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const int32_t itemId = m_items[size_t(i)]->layoutId;
        if (itemId <= 0) continue;
        if (fallback < 0) {
            fallback = i;
            // An id of 0 or less matches no layout, so the first one found settles it.
            if (id <= 0) break;
        }
        if (itemId == id) {
            SetCurSel(i);
            return id;
        }
    }
    SetCurSel(fallback);
    return id;
}

CLayout* CLayoutList::GetSelectedLayout() const {
    const LayoutParam* entry = GetItem(m_selection);
    // A heading can be the current item but has no layout behind it. The layout returned belongs
    // to m_layouts, so the caller must not delete it.
    if (!entry || entry->layoutId <= 0 || !m_layouts) return nullptr;
    return m_layouts->FindLayout(entry->layoutId);
}

const CLayoutList::LayoutParam* CLayoutList::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_items[size_t(index)] : nullptr;
}

// An index outside the filtered items clears the selection instead of being clamped.
void CLayoutList::SetCurSel(int index) { m_selection = index >= 0 && index < GetCount() ? index : -1; }

void CLayoutList::ResetContent() {
    m_items.clear();
    m_selection = -1;
}

int CLayoutList::MeasureItem(int index) const {
    const LayoutParam* entry = GetItem(index);
    if (entry && entry->layoutId > 0) return 70;
    return index == 0 ? 30 : 40;
}
