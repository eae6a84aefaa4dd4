// What the tiles picker edits, without its windows: the tree of metadata fields not yet chosen
// (built from the field registry's groups) and the list of chosen ones in display order with
// their line counts, for one of the three tables of the file-list options (thumbnail lines,
// tile lines, info-tip lines). The tree, the rows and their moves are the property pickers'.
#pragma once

#include <cstdint>
#include <string>

#include "Options/FileListOptions.h"
#include "Properties/PropertyPickerModel.h"

class CMetadataHandler;

class TilesPickerModel : public CFieldListPicker {
public:
    // The modes: which table, and which field flag add-all takes.
    enum Mode { kThumbnails = 0, kTiles = 1, kInfoTips = 2 };
    static constexpr uint32_t kModeFlags[3] = {16, 8, 32};

    // The tree from group 0; the fields found in `table` become the rows, in its order, with
    // its counts. A stored entry the tree never offers is dropped.
    TilesPickerModel(const CMetadataHandler& handler, int mode, const CTilesInfoTable& table);

    int GetMode() const { return m_mode; }
    bool HasCountColumn() const { return m_mode != kInfoTips; }
    // Every field with the mode's flag to the list, the others back to the tree; counts reset to
    // 1; sorted by display order.
    void AddAll();
    // A typed line count: kept when it is 1 to 9; false when ignored (and in the info-tip mode,
    // which has no count column).
    bool SetLineCount(int row, const std::wstring& text);
    // The rows as the options store them, appended to `out` (new entries).
    void Result(CTilesInfoTable& out) const;
    // OK: the rows become the mode's table of `options`.
    void Store(CFileListOptions& options) const;

private:
    int m_mode;
};
