// The built-in groups and entries of the filter registry as data: per type its title and entry
// count, and one row per entry that the table fills. Positions a group has but no row names stay
// default entries (the colour group's positions 4 and 5).
#pragma once

#include "Edit/FilterGroupKeys.h"
#include "Edit/FilterRegistry.h"

namespace edit_table {

struct FormatList {
    int count = 0;
    int codes[10] = {};
};

template <class... Codes>
constexpr FormatList Formats(Codes... codes) {
    return {int(sizeof...(codes)), {codes...}};
}

constexpr FormatList AllFormats() {
    FormatList list;
    for (int code : kAllFilterFormats) list.codes[list.count++] = code;
    return list;
}

inline constexpr FormatList kAll = AllFormats();
inline constexpr FormatList k24 = Formats(PF_RGB24);
inline constexpr FormatList k24And48 = Formats(PF_RGB24, PF_RGB48);
inline constexpr int kNoTitle = -1;  // the effects browser's entry: its title stays empty

struct GroupRow {
    int titleId;
    int entryCount;
};

// Indexed by type, 0 to 25.
inline constexpr GroupRow kGroups[kFilterGroupTypeCount] = {
    {26625, 7}, {26069, 1},  {26620, 4}, {26626, 3}, {26622, 3}, {26624, 1}, {26628, 2},
    {26627, 1}, {26621, 1},  {26623, 1}, {26651, 1}, {26791, 10}, {26794, 15}, {26802, 3},
    {26803, 1}, {26805, 4},  {26810, 1}, {26942, 5}, {26943, 5}, {26958, 1}, {26892, 2},
    {26976, 1}, {26978, 1},  {26986, 1}, {27255, 2}, {26976, 1},
};

struct EntryRow {
    int type;
    int position;
    int titleId;
    UINT iconId;
    FormatList formats;
    bool hasPage = true;
};

// In type order, and within a type in position order.
inline constexpr EntryRow kEntries[] = {
    {0, 0, 26635, 0, k24And48},
    {0, 1, 26634, 0, k24And48},
    {0, 2, 26636, 0, k24And48},
    {0, 3, 26637, 0, k24},
    {0, 6, 26129, 0, k24And48},
    {1, 0, 26070, 0, Formats(PF_RGB24, PF_RGB48, PF_GRAY8)},
    {2, 0, 26633, 0, Formats(PF_RGB24, PF_RGB48, PF_GRAY8)},
    {2, 1, 26632, 0, Formats(PF_RGB24, PF_RGB48, PF_GRAY8)},
    {2, 2, 26631, 0, k24And48},
    {2, 3, 26790, 0, k24And48},
    {3, 0, 26626, 0, Formats(PF_RGB24, PF_RGB48, PF_GRAY16)},
    {3, 1, 26630, 0, kAll},
    {3, 2, 26639, 0, Formats(PF_RGB24, PF_RGB48, PF_GRAY16, PF_GRAY8)},
    {4, 0, 26650, 0, kAll},
    {4, 1, 26629, 0, kAll},
    {4, 2, 27099, 0, k24},
    {5, 0, kNoTitle, 0, kAll},
    {6, 0, 26628, 0, kAll},
    {6, 1, 26647, 0, kAll},
    {7, 0, 26627, 0, kAll},
    {8, 0, 26621, 0, k24And48},
    {9, 0, 26623, 0, kAll},
    {10, 0, 26651, 0, k24And48},
    {11, 0, 26726, 26135, kAll},
    {11, 1, 26744, 26137, kAll},
    {11, 2, 26775, 26139, kAll},
    {11, 3, 26840, 26138, kAll},
    {11, 4, 26852, 26136, kAll},
    {11, 5, 26861, 26140, kAll},
    {11, 6, 26821, 26134, kAll},
    {11, 7, 26792, 27020, kAll},
    {11, 8, 26793, 27023, kAll},
    {11, 9, 26888, 27030, kAll},
    {12, 0, 26781, 26143, kAll},
    {12, 1, 26788, 26144, kAll},
    {12, 2, 26748, 26145, kAll},
    {12, 3, 26738, 26153, kAll},
    {12, 4, 26766, 26146, kAll},
    {12, 5, 26845, 26148, kAll},
    {12, 6, 26730, 26142, kAll},
    {12, 7, 26856, 26149, kAll},
    {12, 8, 26826, 26150, kAll},
    {12, 9, 26752, 26151, kAll},
    {12, 10, 26883, 27017, kAll},
    {12, 11, 26881, 27021, kAll},
    {12, 12, 26885, 27032, kAll},
    {12, 13, 26725, 27019, kAll},
    {12, 14, 26808, 26154, kAll, false},
    {13, 0, 26880, 27022, kAll},
    {13, 1, 26804, 26156, kAll, false},
    {13, 2, 26884, 27018, kAll, false},
    {14, 0, 26764, 26155, kAll},
    {15, 0, 26728, 26157, kAll},
    {15, 1, 26862, 26160, kAll},
    {15, 2, 26806, 26158, kAll, false},
    {15, 3, 26807, 26159, kAll, false},
    {16, 0, 26734, 26161, kAll},
    {17, 0, 26878, 27028, kAll},
    {17, 1, 26916, 27029, kAll},
    {17, 2, 26882, 27033, kAll},
    {17, 3, 26889, 27025, kAll},
    {17, 4, 26890, 27026, kAll},
    {18, 0, 26830, 26141, kAll},
    {18, 1, 26836, 26147, kAll},
    {18, 2, 26809, 26152, kAll, false},
    {18, 3, 26886, 27027, kAll, false},
    {18, 4, 27450, 27463, k24And48},  // inpainting (ours): after the two applied at once
    {19, 0, 26958, 0, k24And48},
    {20, 0, 26892, 0, kAll},
    {20, 1, 26870, 0, kAll},
    {21, 0, 26976, 0, k24},
    {22, 0, 26978, 0, Formats(PF_GRAY8, PF_GRAY16, PF_RGB24, PF_RGB48)},
    {23, 0, 26986, 0, k24And48},
    {24, 0, 27255, 0, kAll},
    {24, 1, 26891, 27024, kAll},
    {25, 0, 26976, 0, k24},
};

// Every row names a type with a group row and a position inside its count, in table order, and
// no position twice: Build can index the entries by position without a check.
constexpr bool RowsFitTheirGroups() {
    int previousType = 0, previousPosition = -1;
    for (const EntryRow& row : kEntries) {
        if (row.type < previousType || row.type >= kFilterGroupTypeCount) return false;
        if (row.type == previousType && row.position <= previousPosition) return false;
        if (row.position < 0 || row.position >= kGroups[row.type].entryCount) return false;
        previousType = row.type;
        previousPosition = row.position;
    }
    return true;
}
static_assert(RowsFitTheirGroups());

}  // namespace edit_table
