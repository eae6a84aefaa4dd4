/*
 * Holds the rows of a field picker whose chosen fields each carry a line count. The constructor
 * moves the fields named in a stored table out of the tree into the list, AddAll refills the list
 * with the fields the mode permits, and Store writes it back to the option that belongs to the
 * mode.
 */
#include "FileList/TilesPickerModel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"

TilesPickerModel::TilesPickerModel(const CMetadataHandler& handler, int mode, const CTilesInfoTable& table)
    : CFieldListPicker(handler, true, L""), m_mode(std::clamp(mode, 0, 2)) {
    // A field matches only if both group and tag agree; null table entries are skipped.
    auto stands = [&](const PickerNode& f) {
        for (int i = 0; i < table.GetCount(); ++i)
            if (const CTilesInfo* stored = table.GetAt(i); stored && stored->group == f.group && stored->tag == f.field->GetID())
                return true;
        return false;
    };
    std::vector<std::unique_ptr<PickerNode>> presets;
    FillTree([&](std::unique_ptr<PickerNode>& f) {
        if (!stands(*f)) return false;
        // The label is taken while the node still has its parent; the next line detaches it.
        f->rowText = CPickerTree::Label(f.get());
        f->parent = nullptr;
        presets.push_back(std::move(f));
        return true;
    });
    // The rows in the table's order, each with its stored count.
    for (int i = 0; i < table.GetCount(); ++i) {
        const CTilesInfo* stored = table.GetAt(i);
        if (!stored) continue;
        auto it = std::find_if(presets.begin(), presets.end(), [&](const auto& p) {
            return p && p->group == stored->group && p->field->GetID() == stored->tag;
        });
        if (it == presets.end()) continue;
        (*it)->lineCount = std::clamp(int(stored->count), 1, 9);
        m_rows.push_back(std::move(*it));
        // The moved-out pointer is null now; erasing it keeps a repeated table entry from claiming
        // the same node twice.
        presets.erase(it);
    }
}

void TilesPickerModel::AddAll() {
    const uint32_t flag = kModeFlags[m_mode];
    auto allowed = [flag](const PickerNode& n) { return n.field && (n.field->GetPresentationFlags() & flag) != 0; };
    for (PickerNode* item : FieldItems(allowed)) MoveIntoList(item, -1);
    // After a removal r stays, because the next row has moved up to that index. A row that can't
    // be removed is kept and gets the count 1 like the rest.
    for (int r = 0; r < GetRowCount();) {
        if (!allowed(*m_rows[size_t(r)]) && RemoveItem(r)) continue;
        m_rows[size_t(r)]->lineCount = 1;
        ++r;
    }
    // Stable, so fields of equal display order keep their sequence.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto& a, const auto& b) {
        return a->field->GetDisplayOrder() < b->field->GetDisplayOrder();
    });
    // Row numbers from before the sort no longer fit, so no row stays selected.
    SelectOnly(-1);
}

bool TilesPickerModel::SetLineCount(int row, const std::wstring& text) {
    if (!HasCountColumn() || row < 0 || row >= GetRowCount()) return false;
    // One digit only, 1 to 9; anything else leaves the count as it was.
    if (text.size() != 1 || text[0] < L'1' || text[0] > L'9') return false;
    m_rows[size_t(row)]->lineCount = text[0] - L'0';
    return true;
}

// Appends in row order; out isn't emptied first.
void TilesPickerModel::Result(CTilesInfoTable& out) const {
    for (const auto& row : m_rows) out.Add(new CTilesInfo{row->field->GetID(), row->group, row->lineCount});
}

void TilesPickerModel::Store(CFileListOptions& options) const {
    CTilesInfoTable table;
    Result(table);
    switch (m_mode) {
        case kThumbnails: options.SetThumbs(table); break;
        case kTiles: options.SetTiles(table); break;
        // The constructor clamps the mode to 0 to 2, so only the info tips are left here.
        default: options.SetInfoTips(table); break;
    }
}
