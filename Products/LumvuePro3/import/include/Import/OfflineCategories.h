// The categories the offline property pane gives the files being imported, without windows: the
// count of each category over the records, the check state a category then shows, what a click
// on a check box does to every record, and the categories an organise preset keeps.
//
// Categories are told apart by their 64-bit catalog ID (CCategory::GetID) everywhere here, except
// in a preset, which stores the low 32 bits only (its entries are 4-byte numbers).
// User-interface thread only, as the records are edited there.
#pragma once

#include <cstdint>
#include <vector>

#include "Properties/MultiValueOwner.h"

class CImportFileMetadata;
class ImportOrganizePreset;

class OfflineCategories {
public:
    using Files = std::vector<CImportFileMetadata*>;

    // The check states: the state image of a category's row.
    enum State : int { kUnassigned = 1, kAssignedToAll = 2, kAssignedToSome = 3 };
    // What a click hands the tab as the new state.
    static constexpr uint32_t kClickedOff = 0x1000, kClickedOn = 0x2000;

    // One entry per category the records carry, in the order they first name them, with the
    // records that carry it (a record naming it twice counts once) and partial when that is
    // fewer than all of them.
    static AssignedMultiValues Count(const Files& files);
    // The state of the category among the counted ones.
    static State StateOf(const AssignedMultiValues& counted, int64_t categoryId);
    // A click clears a category held by every or some records, and gives one held by none to all.
    static uint32_t ClickedValue(int state) { return state == kAssignedToAll || state == kAssignedToSome ? kClickedOff : kClickedOn; }
    static State StateOfClick(uint32_t value) { return value == kClickedOn ? kAssignedToAll : kUnassigned; }
    // Each record loses the category's first entry and, for kClickedOn, takes it at the end.
    static void ApplyClick(const Files& files, int64_t categoryId, uint32_t value);

    // A type-1 entry for field 23 with the low 32 bits of each ID, in order; none for no ID.
    static void SaveToPreset(const std::vector<int64_t>& checked, ImportOrganizePreset& preset);
    // The numbers of the preset's first entry for field 23 as IDs (0 as the high half); none
    // without such an entry.
    static std::vector<int64_t> FromPreset(const ImportOrganizePreset& preset);
    // The IDs as states: each held by every record.
    static AssignedMultiValues AsAssigned(const std::vector<int64_t>& ids);
    // Every record's categories become `ids`.
    static void SetAll(const Files& files, const std::vector<int64_t>& ids);
};
