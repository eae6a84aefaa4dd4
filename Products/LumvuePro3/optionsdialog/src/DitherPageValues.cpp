#include "OptionsDialog/DitherPageValues.h"

#include "Options/Options.h"

namespace {

// The display group's member of each list at each of the two depths that dither.
int CDisplayOptions::* const kModes8[kDitherListCount] = {&CDisplayOptions::m_dither8, &CDisplayOptions::m_dither8PV,
                                                           &CDisplayOptions::m_dither8TN};
int CDisplayOptions::* const kModes16[kDitherListCount] = {&CDisplayOptions::m_dither16, &CDisplayOptions::m_dither16PV,
                                                            &CDisplayOptions::m_dither16TN};

int CDisplayOptions::* ModeOf(int depth, int list) {
    if (depth == 8) return kModes8[list];
    if (depth == 16) return kModes16[list];
    return nullptr;
}

}  // namespace

std::vector<UINT> DitherListEntries(int depth, int list) {
    if (depth == 8) return list == kDitherThumbnails ? std::vector<UINT>{1018, 1020} : std::vector<UINT>{1018, 1020, 1019};
    if (depth == 16) return {1017, 1018};
    return {1017};
}

int DitherValueOfEntry(int depth, int index) {
    if (depth == 8) return index >= 0 ? index + 1 : -1;
    if (depth == 16) return index != 0 ? 1 : 0;  // no selection too counts as "not the first"
    return -1;
}

int DitherEntryOfValue(int depth, int list, int value) {
    if (depth == 8) {
        const int entries = int(DitherListEntries(depth, list).size());
        return value >= 1 && value <= entries ? value - 1 : -1;
    }
    if (depth == 16) return value == 1 ? 1 : 0;
    return -1;
}

int DitherDefaultEntry(int depth) { return depth == 8 ? 0 : depth == 16 ? 1 : -1; }

CDitherPageValues::Entries CDitherPageValues::Load(COptions& options, int depth) {
    m_depth = depth;
    Entries entries{-1, -1, -1};
    for (int list = 0; list < kDitherListCount; ++list) {
        int CDisplayOptions::*mode = ModeOf(depth, list);
        if (!mode) continue;
        OptionsPtr<CDisplayOptions> group = options.GetDisplayOptions();
        auto lock = group.Lock();
        if (!lock.Get()) continue;
        m_loaded[size_t(list)] = lock.Get()->*mode;
        entries[size_t(list)] = DitherEntryOfValue(depth, list, m_loaded[size_t(list)]);
    }
    return entries;
}

bool CDitherPageValues::Save(COptions& options, int depth, const Entries& entries) {
    const bool depthChanged = depth != m_depth;
    bool modified = depthChanged;
    for (int list = 0; list < kDitherListCount; ++list) {
        int CDisplayOptions::*mode = ModeOf(depth, list);
        const int value = DitherValueOfEntry(depth, entries[size_t(list)]);
        if (!mode || value < 0) continue;
        if (!depthChanged && value == m_loaded[size_t(list)]) continue;
        OptionsPtr<CDisplayOptions> group = options.GetDisplayOptions();
        auto lock = group.Lock();
        if (!lock.Get()) continue;
        lock.Get()->*mode = value;
        modified = true;
    }
    return modified;
}
