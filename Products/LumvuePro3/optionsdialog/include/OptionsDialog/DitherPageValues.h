// What the dither page of the options dialog decides without a window: which entries its three
// lists offer at a screen depth, how an entry maps to the stored dither mode, and which of the
// six modes (three for 8-bit screens, three for 16-bit ones) it writes back.
#pragma once

#include <array>
#include <vector>

#include "Win/WinTypes.h"

class COptions;

// The lists of the viewer, the preview and the thumbnails.
enum DitherList : int { kDitherViewer, kDitherPreview, kDitherThumbnails, kDitherListCount };
inline constexpr std::array<int, kDitherListCount> kDitherListControls = {3146, 3147, 3148};

// The string of each entry of `list` at `depth`: one entry (1017, shown disabled) at depths
// other than 8 and 16.
std::vector<UINT> DitherListEntries(int depth, int list);
// Whether the lists can be changed at `depth`.
inline bool DitherListsEnabled(int depth) { return depth == 8 || depth == 16; }
// The stored mode of entry `index`; -1 when nothing is stored (no selection at depth 8, any
// depth but 8 and 16).
int DitherValueOfEntry(int depth, int index);
// The entry that shows a stored mode; -1 for none.
int DitherEntryOfValue(int depth, int list, int value);
// The entry that stores 1 (restore-defaults selects it); -1 at other depths.
int DitherDefaultEntry(int depth);

class CDitherPageValues {
public:
    using Entries = std::array<int, kDitherListCount>;

    // Records `depth` and reads that depth's three modes; the entries to select (-1: none).
    Entries Load(COptions& options, int depth);
    // Writes the modes of `entries` at `depth`: those that changed when the depth is the one
    // loaded, all three of the new depth's set when it changed since. Whether the page is
    // modified (a write, or the depth change itself).
    bool Save(COptions& options, int depth, const Entries& entries);
    int LoadedDepth() const { return m_depth; }

private:
    int m_depth = 0;
    Entries m_loaded{};
};
