/*
 * Carries the thumbnail label and overlay switches between the thumbnail options and the page, as
 * one array indexed by table row. Row 0 is the label switch and row n is overlay n - 1; Load, Save
 * and the defaults table all depend on that order. Load takes a snapshot that Save compares
 * against, writing the rows that changed.
 */
#include "OptionsDialog/ThumbnailDisplayValues.h"

#include "Options/Options.h"

namespace {

// The last number is the value restored as default; the metadata overlay is the one row that goes
// to 0.
const std::array<ThumbnailDisplayRow, kThumbnailDisplayValueCount> kRows = {{
    {"ShowLabels", 3229, 1},
    {"ShowMetadataOverlay", 3235, 0},
    {"ShowCategoryOverlay", 3246, 1},
    {"ShowAudioOverlay", 3233, 1},
    {"ShowRatingsOverlay", 3234, 1},
    {"ShowIconOverlay", 3236, 1},
    {"ShowOfflineOverlay", 3239, 1},
    {"ShowExcludedOverlay", 3240, 1},
    {"ShowShortcutOverlay", 3237, 1},
    {"ShowTaggedOverlay", 3242, 1},
    {"ShowUnTaggedOverlay", 3243, 1},
    {"ShowAutoRotateOverlay", 10540, 1},
    {"ShowDevelopedOverlay", 22021, 1},
    {"ShowEditedOverlay", 22022, 1},
}};

}  // namespace

const std::array<ThumbnailDisplayRow, kThumbnailDisplayValueCount>& ThumbnailDisplayRows() { return kRows; }

void CThumbnailDisplayValues::Load(COptions& options) {
    OptionsPtr<CThumbnailOptions> group = options.GetThumbnailOptions();
    auto lock = group.Lock();
    CThumbnailOptions* thumbs = lock.Get();
    // Without a group both arrays keep their earlier contents, so they aren't reset to zero.
    if (!thumbs) return;
    m_current[0] = thumbs->m_showLabels;
    for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) m_current[1 + i] = thumbs->GetOverlay(i);
    m_loaded = m_current;
}

bool CThumbnailDisplayValues::Save(COptions& options) {
    OptionsPtr<CThumbnailOptions> group = options.GetThumbnailOptions();
    bool written = false;
    for (int row = 0; row < kThumbnailDisplayValueCount; ++row) {
        if (m_current[row] == m_loaded[row]) continue;
        auto lock = group.Lock();
        CThumbnailOptions* thumbs = lock.Get();
        if (!thumbs) return written;
        if (row == 0)
            thumbs->m_showLabels = m_current[row];
        else
            thumbs->SetOverlay(row - 1, m_current[row]);
        written = true;
    }
    return written;
}

// Changes the page's values only; the options follow at the next Save.
void CThumbnailDisplayValues::RestoreDefaults() {
    for (int row = 0; row < kThumbnailDisplayValueCount; ++row) m_current[row] = kRows[row].restoreValue;
}
