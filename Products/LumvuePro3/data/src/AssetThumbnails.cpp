// Thumbnails of the asset store: encoded through the image plug-ins' JPEG encoder (its own
// option block), decoded by content from memory.
#include <cstring>

#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/ImageSaver.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/GlobalMemory.h"
#include "Win/TextCodec.h"

#include "AssetStoreSupport.h"

namespace {

// Thumbnail kinds as stored in ThumbDefnID. Other methods here use the literals 1 and 2 for the
// same kinds, so the values must change together.
constexpr int32_t kSmall = 1, kLarge = 2;
constexpr int kFitResampling = 5;
// 67,108,864 bytes: the cap on the pixel data of a packed DIB, on plug-in output and on decoder
// input.
constexpr size_t kMaxThumbnailBytes = 64u << 20;

// The JPEG option block: size, flags, quality, subsampling (2 is 4:2:0), progressive.
enum JpegWord { kQualityWord = 2, kSubsamplingWord = 3 };

// Finds the encoder by extension, takes its default options, adjusts them and encodes into memory.
// Each missing piece, from the manager to the format, ends in false.
bool EncodeWithPlugIn(const CDIBPtr& image, const wchar_t* extension, int32_t quality, std::vector<uint8_t>& bytes) {
    CPlugInManager* manager = GetImagePlugInManager();
    int index = -1;
    IE_PlugIn* encoder = manager ? manager->FindEncoderByExtension(extension, &index) : nullptr;
    if (!encoder) return false;
    const int formatIndex = encoder->FindExtension(win::WideToUtf8(extension));
    if (formatIndex < 0) return false;
    const uint32_t format = encoder->GetFormats()[size_t(formatIndex)].formatId;
    uint32_t size = 0;
    encoder->GetDefaultEncodeParams(format, &size, nullptr);  // asks for the block's size
    // The block is handled as 32-bit words, so its size must be a multiple of 4, and at least two
    // words: 20 bytes, for example, gives a block of five.
    if (size < 8 || size > 4096 || size % 4) return false;
    std::vector<uint32_t> block(size / 4);
    // The first word tells the plug-in how large the block is, so it is set before the call that
    // fills the rest.
    block[0] = size;
    if (encoder->GetDefaultEncodeParams(format, &size, block.data()) != 0) return false;
    // The quality and subsampling words exist only in a block of at least four words. The PNG case
    // passes quality -1 and so keeps the plug-in's defaults.
    if (quality > 0 && block.size() > kSubsamplingWord) {
        block[kQualityWord] = uint32_t(quality);
        block[kSubsamplingWord] = 2;
    }
    return EncodeDIBToMemory(image, format, block.data(), kMaxThumbnailBytes, bytes) == 0;
}

}  // namespace

using namespace assetstore;

// Quality selects the format: 0 gives a packed DIB, -1 a PNG, other values a JPEG. The same value
// has to be stored with the bytes, because DecodeThumbnail uses it to tell a raw DIB from an
// encoded picture.
bool CAssetThumbnails::EncodeThumbnail(const CDIBPtr& image, int32_t quality, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (image.IsNull() || !image->GetBits() || !image->GetBitmapInfo()) return false;
    if (quality == 0) {  // a packed DIB: header, colour table, rows
        // The colour table directly follows the 40-byte header at four bytes a colour: 256 colours
        // make 40 + 1024 = 1064 bytes, and without a table it is 40.
        const size_t header = 40 + size_t(image->GetNumColors()) * 4;
        // The height can be negative, hence the absolute value. The product is formed in 64 bits
        // so that the size check sees the true figure: 120 rows of 480 bytes are 57,600.
        const uint64_t pixels = uint64_t(std::abs(image->GetHeight())) * image->GetBytesPerLine();
        if (pixels > kMaxThumbnailBytes) return false;
        bytes.resize(header + size_t(pixels));
        std::memcpy(bytes.data(), image->GetBitmapInfo(), header);
        std::memcpy(bytes.data() + header, image->GetBits(), size_t(pixels));
        return true;
    }
    return EncodeWithPlugIn(image, quality == -1 ? L"PNG" : L"JPG", quality, bytes);
}

// Only quality 0 is special; for other values the format is recognised from the bytes. A null
// image is the answer to empty, oversized or undecodable input.
CDIBPtr CAssetThumbnails::DecodeThumbnail(const uint8_t* bytes, size_t size, int32_t quality) {
    if (!bytes || size == 0 || size > kMaxThumbnailBytes) return {};
    if (quality == 0) {
        // CreateDIBFromGlobal takes a global memory handle, so the bytes are first copied into a
        // movable block.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!block) return {};
        if (void* target = GlobalLock(block)) {
            std::memcpy(target, bytes, size);
            GlobalUnlock(block);
        }
        const CDIBManagerPtr manager = GetDIBManager();
        CDIBPtr image = manager ? manager->CreateDIBFromGlobal(block) : CDIBPtr();
        if (image.IsNull()) GlobalFree(block);  // refused: the block stayed ours
        return image;
    }
    CDIBPtr picture;
    if (PlugIn::OpenFromMemory(bytes, uint32_t(size), nullptr, nullptr, picture) != 0) return {};
    return picture;
}

// Encodes both pictures before the catalog is called, so an encoding failure stores neither. A
// large picture is required as well as the small one.
bool CAssetThumbnails::StoreThumbnails(int64_t assetID, const CDIBPtr& small, int32_t embedded, const CDIBPtr& large) {
    if (assetID == 0 || small.IsNull()) return false;
    std::vector<uint8_t> smallBytes, largeBytes;
    if (!EncodeThumbnail(small, kThumbnailQuality, smallBytes)) return false;
    CDBThumbnailRec smallRecord, largeRecord;
    const auto fill = [&](CDBThumbnailRec& record, const CDIBPtr& image, int32_t kind, const std::vector<uint8_t>& bytes) {
        record.ThumbDefnID = kind;
        record.AssetID = assetID;
        record.Width = image->GetWidth();
        record.Height = image->GetHeight();
        record.Quality = kThumbnailQuality;
        record.CRC = 0;
        record.IsEmbedded = embedded ? kDBYes : kDBNo;
        record.SetData(bytes.data(), uint32_t(bytes.size()));
    };
    fill(smallRecord, small, kSmall, smallBytes);
    // A picture already at the cell size is both: its one encode serves the two records (each
    // encode is a call into a plug-in worker).
    if (large.IsNull()) return false;
    if (large == small)
        largeBytes = smallBytes;
    else if (!EncodeThumbnail(large, kThumbnailQuality, largeBytes))
        return false;
    fill(largeRecord, large, kLarge, largeBytes);
    // Only the large record is given the store's colour transform; StoreThumbnailImage likewise
    // passes 0 for a small one.
    largeRecord.ColorTransform = m_link.colorTransform;
    // The large record comes first in this call, the reverse of this method's own parameter order.
    return m_link.catalog.SetThumbnailPair(largeRecord, smallRecord) == kCatalogCreated;
}

bool CAssetThumbnails::StoreLargeThumbnail(int64_t assetID, const CDIBPtr& image, int32_t embedded) {
    return StoreOneThumbnail(assetID, image, kLarge, embedded, m_link.colorTransform);
}

// Writes the small kind, although the name does not say so; StoreLargeThumbnail is its
// counterpart.
bool CAssetThumbnails::StoreThumbnailImage(int64_t assetID, const CDIBPtr& image, int32_t embedded) {
    return StoreOneThumbnail(assetID, image, kSmall, embedded, 0);
}

// Stores a single record and does not touch the asset's other kind.
bool CAssetThumbnails::StoreOneThumbnail(int64_t assetID, const CDIBPtr& image, int32_t kind, int32_t embedded,
                                    int32_t colorTransform) {
    std::vector<uint8_t> bytes;
    if (assetID == 0 || image.IsNull() || !EncodeThumbnail(image, kThumbnailQuality, bytes)) return false;
    CDBThumbnailRec record;
    record.ThumbDefnID = kind;
    record.AssetID = assetID;
    record.Width = image->GetWidth();
    record.Height = image->GetHeight();
    record.Quality = kThumbnailQuality;
    record.ColorTransform = colorTransform;
    record.IsEmbedded = embedded ? kDBYes : kDBNo;
    record.SetData(bytes.data(), uint32_t(bytes.size()));
    return m_link.catalog.SetThumbnailInfo(record) == kCatalogCreated;
}

bool CAssetThumbnails::LoadThumbnail(int64_t assetID, CDIBPtr& image, bool large) {
    CDBThumbnailRec record;
    if (!GetThumbnailRecord(assetID, large, record)) return false;
    // The quality stored in the record decides how the bytes are decoded. If decoding fails, image
    // is left null, while a missing record leaves it unchanged.
    image = DecodeThumbnail(record.GetData(), record.GetDataSize(), record.Quality);
    return !image.IsNull();
}

bool CAssetThumbnails::LoadThumbnailByKey(int64_t assetID, int64_t key, CDIBPtr& image) {
    CDBThumbnailRec record;
    if (!LoadThumbnailRecordByKey(assetID, key, record)) return false;
    image = DecodeThumbnail(record.GetData(), record.GetDataSize(), record.Quality);
    return !image.IsNull();
}

// Works from the small thumbnail only. A null result covers excluded assets, a zero id, a missing
// thumbnail and a failed resample alike.
CDIBPtr CAssetThumbnails::LoadFittedThumbnail(int64_t assetID, bool excluded, int32_t boxWidth, int32_t boxHeight) {
    CDIBPtr image;
    if (excluded || assetID == 0 || !LoadThumbnail(assetID, image, false)) return {};
    int32_t width = 0, height = 0;
    FitThumbnailSize(image->GetWidth(), image->GetHeight(), boxWidth, boxHeight, width, height);
    // A picture that already fits comes back as loaded, without a resampling pass.
    if (width == image->GetWidth() && height == image->GetHeight()) return image;
    CDIBPtr fitted;
    if (ResampleDIBEx(image, fitted, width, height, kFitResampling) != RESAMPLE_DONE) return {};
    return fitted;
}

// Asks about the small kind only and returns the raw status. For a zero id the catalog is not
// asked and the result is 0, which OK does not accept as success.
int32_t CAssetThumbnails::DoesThumbnailExist(int64_t assetID, bool& exists) {
    exists = false;
    if (assetID == 0) return 0;
    return m_link.catalog.DoesThumbnailExist(assetID, 1, exists);
}

// Deletes the large record, then the small one. An asset with no thumbnails succeeds; a failed
// delete stops at once, so the small one can remain after the large one has gone.
bool CAssetThumbnails::DeleteThumbnails(int64_t assetID) {
    if (assetID == 0) return false;
    for (int32_t kind : {2, 1}) {
        CDBThumbnailRec record;
        if (!OK(m_link.catalog.GetThumbnailInfo(assetID, kind, record)) || record.ID == 0) continue;  // none of this kind
        if (!OK(m_link.catalog.DeleteThumbnail(record.ID))) return false;
    }
    return true;
}

bool CAssetThumbnails::DoAnyThumbnailsExistInFolder(int64_t folderID, bool& any) {
    return OK(m_link.catalog.DoAnyThumbnailsExistInFolder(folderID, any));
}
bool CAssetThumbnails::DeleteThumbnailsInFolder(int64_t folderID) { return OK(m_link.catalog.DeleteThumbnailsInFolder(folderID)); }
bool CAssetThumbnails::GetThumbnailCount(int64_t& count) { return OK(m_link.catalog.GetThumbnailCount(count)); }
bool CAssetThumbnails::GetTotalThumbnailSize(double& bytes) { return OK(m_link.catalog.GetTotalThumbnailSize(bytes)); }
bool CAssetThumbnails::GetThumbnailSizes(std::vector<ThumbnailSizeItem>& items) {
    return OK(m_link.catalog.GetThumbnailSizes(items));
}

bool CAssetThumbnails::GetThumbnailRecord(int64_t assetID, bool large, CDBThumbnailRec& record) {
    return assetID != 0 && OK(m_link.catalog.GetThumbnailInfo(assetID, large ? 2 : 1, record));
}

bool CAssetThumbnails::LoadThumbnailRecordByKey(int64_t assetID, int64_t key, CDBThumbnailRec& record) {
    return assetID != 0 && key != 0 && OK(m_link.catalog.GetThumbnailInfoByKey(assetID, key, record));
}

// Scales to fit the box, keeps the proportions and does not enlarge. 4000 x 3000 in a box of 160 x
// 160 has factors 0.04 and 0.053; the smaller gives 160 x 120.
void CAssetThumbnails::FitThumbnailSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight,
                                   int32_t& outWidth, int32_t& outHeight) {
    outWidth = width;
    outHeight = height;
    // A size that is not positive is handed back unchanged, which also avoids dividing by zero
    // below.
    if (width <= 0 || height <= 0) return;
    const double scale = std::min(double(boxWidth) / width, double(boxHeight) / height);
    if (scale > 1) return;
    outWidth = std::max(1, int32_t(width * scale + 0.5));
    // Adding 0.5 rounds to nearest, and the floor of 1 keeps thin pictures alive: 4000 x 10 at
    // 0.04 has height 0.4, which would round to 0.
    outHeight = std::max(1, int32_t(height * scale + 0.5));
}
