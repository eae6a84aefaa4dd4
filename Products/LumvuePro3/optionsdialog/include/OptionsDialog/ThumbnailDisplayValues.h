// What the thumbnail display page decides without a window: the label switch and the thirteen
// overlay switches of the thumbnail group, loaded under one lock and written one per lock.
#pragma once

#include <array>

class COptions;

// Row 0 is "ShowLabels"; row 1 + i is overlay i.
inline constexpr int kThumbnailDisplayValueCount = 14;

struct ThumbnailDisplayRow {
    const char* name;
    int control;
    int restoreValue;
};
const std::array<ThumbnailDisplayRow, kThumbnailDisplayValueCount>& ThumbnailDisplayRows();

// The rows of the tagged and the untagged overlay (the second is enabled only with the first).
inline constexpr int kTaggedOverlayRow = 1 + 8;
inline constexpr int kUnTaggedOverlayRow = 1 + 9;

class CThumbnailDisplayValues {
public:
    using Values = std::array<int, kThumbnailDisplayValueCount>;

    // Both copies, from one hold of the group's lock.
    void Load(COptions& options);
    // Each current value that differs from its loaded copy, one lock per write; whether any was.
    bool Save(COptions& options);
    void RestoreDefaults();

    int& operator[](int row) { return m_current[row]; }

private:
    Values m_current{};
    Values m_loaded{};
};
