/*
 * Fills an asset's record from the catalog's scan answer and from a decoded image. RequestScanInfo
 * lends the record to the store and notes whether the catalog lacks the asset; EndScanCheck clears
 * that note. The methods change the shared record and the note under m_lock.
 */
#include <algorithm>

#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/Thumbnails.h"
#include "ImageDocument/Image.h"

bool CAsset::RequestScanInfo(const ScanInfoRequest& request, uint16_t& state) {
    state = 0;
    if (IsExcluded()) return false;
    CAssetStore* store = m_manager.GetAssetStore();
    if (!store) return false;
    std::lock_guard lock(m_lock);
    // The catalog finds the record by folder and name.
    KnowCatalogFolder();
    // Cleared first, so the state read back below belongs to this request and not to an earlier
    // one.
    m_record.UpdateStatus = 0;
    m_catalogLacksAsset = false;
    if (!store->GetScanInfo({&m_record}, request)) return false;
    state = m_record.UpdateStatus;
    // Needs both signs: the write bit in the state and a record that still has no asset id.
    m_catalogLacksAsset = (state & kStateWrite) != 0 && m_record.AssetID == 0;
    return true;
}

void CAsset::EndScanCheck() {
    std::lock_guard lock(m_lock);
    m_catalogLacksAsset = false;
}

bool CAsset::SetDecodedImageProperties(Image& image, std::optional<bool> thumbnailRotated) {
    if (image.GetFormatID() == 0) return false;
    DetectImageType(image);
    // The image is read before the lock is taken, which keeps decoder calls outside it.
    const int32_t width = image.GetFileWidth(), height = image.GetFileHeight();
    const int32_t depth = image.GetPageBitDepth();
    // A decoder that does not count its pages has at least the one decoded.
    const int32_t pages = std::max(1, image.GetPageCount());
    const auto attributes = int32_t(image.GetInfoFlags());
    std::lock_guard lock(m_lock);
    m_record.Width = width;
    m_record.Height = height;
    m_record.BitsPerPixel = depth;
    m_record.PageCount = pages;
    m_record.Attributes = attributes;
    for (const uint32_t bit : {AssetMask1::Width, AssetMask1::Height, AssetMask1::BitsPerPixel,
                               AssetMask1::PageCount, AssetMask1::Attributes})
        Store({0, bit});
    // Without a value, the rotation field and its mark stay untouched.
    if (thumbnailRotated) {
        m_record.ThumbnailRotated = *thumbnailRotated ? kDBYes : kDBNo;
        Store({1, AssetMask2::ThumbnailRotated});
    }
    return true;
}
