#include "Options/ThumbnailOptions.h"

#include <cmath>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"

namespace {

// In the order the group reads and writes them.
constexpr struct {
    CThumbnailOptions::Overlay index;
    const wchar_t* name;
    int load;
} kOverlays[] = {
    {CThumbnailOptions::Metadata, L"ShowMetadataOverlay", 0},
    {CThumbnailOptions::Category, L"ShowCategoryOverlay", 1},
    {CThumbnailOptions::Audio, L"ShowAudioOverlay", 1},
    {CThumbnailOptions::Ratings, L"ShowRatingsOverlay", 1},
    {CThumbnailOptions::Icon, L"ShowIconOverlay", 1},
    {CThumbnailOptions::Shortcut, L"ShowShortcutOverlay", 1},
    {CThumbnailOptions::Offline, L"ShowOfflineOverlay", 1},
    {CThumbnailOptions::Excluded, L"ShowExcludedOverlay", 1},
    {CThumbnailOptions::Tagged, L"ShowTaggedOverlay", 1},
    {CThumbnailOptions::UnTagged, L"ShowUnTaggedOverlay", 1},
    {CThumbnailOptions::AutoRotate, L"ShowAutoRotateOverlay", 1},
    {CThumbnailOptions::Developed, L"ShowDevelopedOverlay", 1},
    {CThumbnailOptions::Edited, L"ShowEditedOverlay", 1},
};

}  // namespace

ThumbSize CalcThumbSize(int size, float aspect, int fixed) {
    if (fixed) size = 80;
    if (aspect <= 1.0f) return {size, int(double(size) * double(aspect))};
    return {int((2.0 - double(aspect)) * double(size)), size};
}

CThumbnailOptions::CThumbnailOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CThumbnailOptions::~CThumbnailOptions() { SaveOnClose(); }

void CThumbnailOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"ThumbSpacingX", m_thumbSpacingX, 2);
    key.Read(L"ThumbSpacingY", m_thumbSpacingY, 2);
    key.Read(L"ThumbBorderSize", m_thumbBorderSize, 3);
    key.Read(L"ShowThumbStyle", m_showThumbStyle, 0);
    key.Read(L"ShowLabels", m_showLabels, 1);
    key.Read(L"ShowThumbOnFolder", m_showThumbOnFolder, 1);
    key.Read(L"ShowThumbBackground", m_showThumbBackground, 1);
    key.Read(L"ShowThumbBorder", m_showThumbBorder, 0);
    key.Read(L"ShowOuterBorder", m_showOuterBorder, 0);
    key.Read(L"ShowDropShadow", m_showDropShadow, 1);
    key.Read(L"ThumbHighQualityScaling", m_thumbHighQualityScaling, 0);
    key.Read(L"ThumbWidth", m_thumbWidth, 100);
    m_thumbAspect = float(double(DWORD(key.Int(L"ThumbAspect", 750))) / 1000.0);
    for (const auto& o : kOverlays) key.Read(o.name, m_overlays[o.index], o.load);
    key.Read(L"MaxDisplayThumbSize", m_maxDisplayThumbSize, 320);
    key.Read(L"StoreMaxThumbSize", m_storeMaxThumbSize, 1);
}

void CThumbnailOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"ThumbSpacingX", m_thumbSpacingX);
    key.Put(L"ThumbSpacingY", m_thumbSpacingY);
    key.Put(L"ThumbBorderSize", m_thumbBorderSize);
    key.Put(L"ShowLabels", m_showLabels);
    key.Put(L"ShowThumbOnFolder", m_showThumbOnFolder);
    key.Put(L"ShowThumbStyle", m_showThumbStyle);
    key.Put(L"ShowThumbBorder", m_showThumbBorder);
    key.Put(L"ShowDropShadow", m_showDropShadow);
    key.Put(L"ShowThumbBackground", m_showThumbBackground);
    key.Put(L"ShowOuterBorder", m_showOuterBorder);
    key.Put(L"ThumbWidth", m_thumbWidth);
    // Truncated, in double: 0.7f is 0.69999998..., stored as 699.
    key.Put(L"ThumbAspect", int(int64_t(std::trunc(double(m_thumbAspect) * 1000.0))));
    key.Put(L"ThumbHighQualityScaling", m_thumbHighQualityScaling);
    for (const auto& o : kOverlays) key.Put(o.name, m_overlays[o.index]);
    key.Put(L"StoreMaxThumbSize", m_storeMaxThumbSize);
}

void CThumbnailOptions::SetDefaults() {
    m_showThumbOnFolder = 1;
    m_showThumbStyle = 0;
    m_thumbSpacingX = m_thumbSpacingY = 2;
    m_thumbBorderSize = 3;
    m_thumbWidth = 100;
    m_thumbAspect = 1.0f;
    m_showLabels = 1;
    for (const auto& o : kOverlays) {
        if (o.index != Ratings) m_overlays[o.index] = o.load;
    }
    m_showDropShadow = 1;
    m_showThumbBorder = 0;
    m_showThumbBackground = 1;
    m_showOuterBorder = 0;
    m_thumbHighQualityScaling = 0;
    m_storeMaxThumbSize = 1;
}

int CThumbnailOptions::IsAnyOverlayShown() const {
    for (int v : m_overlays) {
        if (v) return 1;
    }
    return 0;
}

int CThumbnailOptions::CountIconOverlays() const {
    int n = 0;
    for (int i = Category; i <= Tagged; ++i) n += m_overlays[i] != 0;
    return n;
}

int CThumbnailOptions::CountOverlaySlots() const {
    int n = CountIconOverlays();
    if (m_overlays[Offline] && m_overlays[Excluded]) --n;
    return n;
}

int CThumbnailOptions::GetShownOverlay(int n) const {
    for (int i = 0; i < kOverlayCount; ++i) {
        if (m_overlays[i] && n-- == 0) return i;
    }
    return 0;
}
