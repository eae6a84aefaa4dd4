// Thumbnail display: cell size and shape, spacing, frame and overlay icons.
#pragma once

#include "Options/OptionsTemplate.h"

// Holds the thumbnail settings and works out the cell size from them. The size is not stored:
// GetThumbSize passes the current width and aspect to CalcThumbSize on each call, so a changed
// setting shows at the next call. Overlay settings share one array whose indexes are the Overlay
// enumerators.
struct ThumbSize {
    int cx = 0;
    int cy = 0;
};
// The cell of a thumbnail of base `size` (80 when fixed) and shape `aspect`: below
// 1 landscape, 1 square, between 1 and 2 portrait of the mirrored ratio.
ThumbSize CalcThumbSize(int size, float aspect, int fixed);

class CThumbnailOptions : public COptionsTemplate {
public:
    // Must equal the number of enumerators below, which run from Metadata at 0 to Edited at 12.
    // The array takes its length from this constant, so a new overlay needs both changed.
    static constexpr int kOverlayCount = 13;
    enum Overlay { Metadata, Category, Audio, Ratings, Icon, Offline, Excluded, Shortcut, Tagged, UnTagged,
                   AutoRotate, Developed, Edited };

    explicit CThumbnailOptions(std::wstring keyPath);
    ~CThumbnailOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // A fixed cell replaces the stored width with 80 but still follows the stored aspect.
    ThumbSize GetThumbSize(int fixed) const { return CalcThumbSize(m_thumbWidth, m_thumbAspect, fixed); }
    // The index is not checked here or in SetOverlay, so callers must stay within 0 to 12.
    int GetOverlay(int index) const { return m_overlays[index]; }
    void SetOverlay(int index, int value) { m_overlays[index] = value; }
    int IsAnyOverlayShown() const;
    int CountIconOverlays() const;
    int CountOverlaySlots() const;
    int GetShownOverlay(int n) const;

    int GetShowDropShadow() const { return m_showDropShadow; }
    void SetShowDropShadow(int v) { m_showDropShadow = v; }
    int GetShowThumbBorder() const { return m_showThumbBorder; }
    void SetShowThumbBorder(int v) { m_showThumbBorder = v; }
    int GetShowThumbBackground() const { return m_showThumbBackground; }
    void SetShowThumbBackground(int v) { m_showThumbBackground = v; }
    int GetShowOuterBorder() const { return m_showOuterBorder; }
    void SetShowOuterBorder(int v) { m_showOuterBorder = v; }
    int GetThumbHighQualityScaling() const { return m_thumbHighQualityScaling; }

    int m_showThumbOnFolder = 1;
    int m_showThumbStyle = 0;
    int m_thumbSpacingX = 2;
    int m_thumbSpacingY = 2;
    int m_thumbBorderSize = 3;
    int m_thumbWidth = 100;
    float m_thumbAspect = 0.75f;
    int m_showLabels = 1;
    int m_overlays[kOverlayCount] = {};
    int m_showDropShadow = 1;
    int m_showThumbBorder = 0;
    int m_showThumbBackground = 1;
    int m_showOuterBorder = 0;
    int m_thumbHighQualityScaling = 0;
    int m_maxDisplayThumbSize = 320;
    int m_storeMaxThumbSize = 1;
};
