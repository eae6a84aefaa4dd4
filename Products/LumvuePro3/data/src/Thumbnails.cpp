#include "Data/Thumbnails.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "Data/Asset.h"
#include "Data/BrowseScanTask.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/ItemQueries.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataValue.h"
#include "Data/ItemNames.h"
#include "Data/Originals.h"
#include "Data/VirtualFolder.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/DIBManager.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

// Folder pictures: a vertical gradient (COLORREF values) and the grid of four images.
constexpr COLORREF kFolderTop = 0x9EFBFF;
constexpr COLORREF kFolderBottom = 0x66D0FA;
constexpr int32_t kFolderInsetX = 6;
constexpr int32_t kFolderInsetY = 13;
constexpr int32_t kGridGap = 4;

int32_t StopWhenCancelled(void* context, int32_t, int32_t) {
    return static_cast<CBrowseScanTask*>(context)->IsCancelled() ? 0 : 1;
}

bool IsImageItem(const DirEntryRefCountPtr& item) {
    CDataManager* manager = item->GetCatalogManager();
    return !item->IsFolder() && manager && manager->IsImageFile(item->GetName());
}

BYTE Mix(int32_t from, int32_t to, int32_t step, int32_t steps) { return BYTE(from + (to - from) * step / steps); }

// Writes one pixel of a 24-bit picture (blue, green, red in memory).
void PutPixel(const CDIBPtr& picture, int32_t x, int32_t y, BYTE r, BYTE g, BYTE b) {
    uint8_t* p = picture->GetScanLine(picture->MemoryRowOf(y)) + 3 * size_t(x);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// The gradient runs from 5 rows above the picture to its bottom edge.
void FillGradient(const CDIBPtr& picture, COLORREF top, COLORREF bottom) {
    const int32_t width = picture->GetWidth(), height = picture->GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        const int32_t step = y + 5, steps = std::max(1, height + 5);
        const BYTE r = Mix(GetRValue(top), GetRValue(bottom), step, steps);
        const BYTE g = Mix(GetGValue(top), GetGValue(bottom), step, steps);
        const BYTE b = Mix(GetBValue(top), GetBValue(bottom), step, steps);
        for (int32_t x = 0; x < width; ++x) PutPixel(picture, x, y, r, g, b);
    }
}

// Copies `image` centred into the cell at (left, top).
void DrawCentred(const CDIBPtr& picture, const CDIBPtr& image, int32_t left, int32_t top, int32_t cellWidth,
                 int32_t cellHeight) {
    const int32_t w = std::min(image->GetWidth(), cellWidth), h = std::min(image->GetHeight(), cellHeight);
    const int32_t x0 = left + (cellWidth - w) / 2, y0 = top + (cellHeight - h) / 2;
    uint8_t bgr[3];
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            image->GetPixelRGB(x, y, bgr);
            PutPixel(picture, x0 + x, y0 + y, bgr[2], bgr[1], bgr[0]);
        }
    }
}

constexpr int kWorkOutOnly = 5;  // worked out from the file, not written

// The capture date the import gave the item (EXIF DateTimeOriginal).
bool CaptureDate(const DirEntryRefCountPtr& item, CDBTimestamp& date) {
    const uint64_t ticks = itemquery::CaptureTime(*item.GetPointer());
    if (ticks == 0) return false;
    date = CDBTimestamp(U64ToFileTime(ticks));
    return true;
}

// The item's image. Items a folder lists from the catalog (a catalogued disc's) have no file under
// their own path: their folder opens them, never asking for the disc. Null when none opens.
std::unique_ptr<Image> OpenItemImage(const DirEntryRefCountPtr& item) {
    const std::wstring path = item->GetPath();
    const std::shared_ptr<CVirtualFolder> parent = item->GetDataManager() ? nullptr : item->GetParentFolder();
    return parent ? parent->CreateImage(path) : std::make_unique<Image>(path.c_str());
}

int32_t LargestSide(const CScanThreadParam& param) { return std::max(1, param.maxDisplayThumbSize); }

// The box a thumbnail is decoded into: an unavailable item's is a square of the largest display
// size, so that the catalog keeps a picture for every view of it.
void DecodeBox(const CScanThreadParam& param, bool unavailable, int32_t& width, int32_t& height) {
    width = unavailable ? LargestSide(param) : std::max(1, param.thumbWidth);
    height = unavailable ? LargestSide(param) : std::max(1, param.thumbHeight);
}

// The cell a thumbnail is shown in: a folder's picture is 6 pixels narrower and 13 lower.
void CellSize(const CScanThreadParam& param, bool folder, int32_t& width, int32_t& height) {
    width = std::max(1, param.thumbWidth - (folder ? kFolderInsetX : 0));
    height = std::max(1, param.thumbHeight - (folder ? kFolderInsetY : 0));
}

// The views get a picture only from a task that delivers to them; the catalog keeps it either
// way. Only a visible item's picture pushes older ones out of a full cache.
bool Delivers(const CScanThreadParam& param) { return param.task && param.task->GetDeliver(); }

// Whether a delivered picture goes into the cache. A cell outside the visible window keeps its
// picture in the catalog alone where the catalog keeps the item, so that a first scan of a large
// folder does not hold a decoded picture of every file no one looks at: a list cell painted
// without its picture has the list's fetcher read it from there (the window counts the scan's
// order, which need not be the list's). An older picture the cache holds of such an item goes, so
// that its cell shows the new one.
bool CachesPicture(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) {
    if (!Delivers(param)) return false;
    if (visible || !CImageCache::KeptByCatalog(item)) return true;
    param.imageCache->Remove(item);
    return false;
}

// A catalogued item's picture goes into the catalog as well. An unavailable item's goes in
// scaled (and into the catalog at both sizes): its file cannot be read again for a later view. A
// folder's picture at the folder cell size.
void StorePicture(CScanThreadParam& param, const DirEntryRefCountPtr& item, const CDIBPtr& picture, bool visible,
                  int32_t embedded = 0, bool replace = true) {
    if (!param.imageCache || picture.IsNull()) return;
    const bool store = CachesPicture(param, item, visible);
    if (!item->IsUnavailable()) {
        param.imageCache->StoreImage(item, picture, store, embedded, replace, visible);
        return;
    }
    int32_t width = 0, height = 0;
    CellSize(param, item->IsFolder(), width, height);
    param.imageCache->StoreScaledImage(item, width, height, LargestSide(param), picture, store, embedded, true,
                                       visible);
}

// StorePicture with a decoded image's page and its embedded-thumbnail mark.
void StoreDecoded(CScanThreadParam& param, const DirEntryRefCountPtr& item, Image& image, bool visible,
                  bool replace = true) {
    if (image.IsPageDecoded())
        StorePicture(param, item, image.GetPageDIB(), visible, image.HasPageProperty2() ? 1 : 0, replace);
}

}  // namespace


bool RefreshFileData(const DirEntryRefCountPtr& item, FindData& out) {
    const std::string path = win::WideToUtf8(item->GetPath());
    FindData data;
    if (path.empty() || ReadFindData(AT_FDCWD, path.c_str(), data) != 0) return false;
    data.name = item->GetName();
    if (!data.name.empty() && data.name.front() == L'.') data.attributes |= kAttrHidden;
    out = std::move(data);
    return true;
}

bool DecodeThumbnail(Image& image, const CScanThreadParam& param, int32_t width, int32_t height, int32_t mode) {
    CBrowseScanTask* task = param.task.get();
    ImageLoadOptions options;
    options.width = width;
    options.height = height;
    options.decodeMode = mode;
    options.progress = task ? &StopWhenCancelled : nullptr;
    options.progressContext = task;
    if (image.GetFormatID() != kTiffFormatID) return image.Decode(options) && !(task && task->IsCancelled());
    // TIFF files decode in steps of rows, with the cancel tested after each.
    if (!image.BeginDecode(options)) return false;
    const int32_t steps = std::max(1, (image.GetFileHeight() + kTiffStepRows - 1) / kTiffStepRows);
    bool cancelled = false;
    for (int32_t i = 0; i < steps && image.IsDecoding() && !image.IsDecodeComplete(); ++i) {
        if (!image.ContinueDecode(kTiffStepRows, nullptr, nullptr)) break;
        if (task && task->IsCancelled()) {
            cancelled = true;
            break;
        }
    }
    if (image.IsDecoding()) image.FinishDecode(cancelled ? 1 : 0);
    return !cancelled && image.IsPageDecoded() && !image.GetPageDIB().IsNull();
}

bool AssignCatalogDate(const CScanThreadParam& param, const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    if (!asset) return false;
    CDBTimestamp date;
    if (asset->GetDatabaseDate(date, 1) && !date.IsEmpty()) return false;  // a catalogued date stays
    switch (param.catalogDateMode) {
    case kCatalogDateExif:
        if (!CaptureDate(item, date) && !asset->GetModifiedTime(date, 0)) return false;
        break;
    case kCatalogDateModified:
        if (!asset->GetModifiedTime(date, 0)) return false;
        break;
    case kCatalogDateSpecific:
        date = CDBTimestamp(U64ToFileTime(uint64_t(param.specificDate)));
        break;
    default:
        return false;
    }
    return !date.IsEmpty() && asset->SetDatabaseDate(date, 2, true);
}

bool RefinesThumbnails(const CScanThreadParam& param) {
    return param.task && param.task->GetReportMode() == CBrowseScanTask::kReportByID && param.dataManager &&
           param.dataManager->GetHighQualityThumbnails();
}

namespace {

// A file at most this many times the box each way decodes in full at little cost: a JPEG at its
// smallest DCT scale that covers the box makes at most four times the pixels the box holds.
constexpr int32_t kCheapFullDecode = 8;

// The embedded thumbnail is not worth a decode of its own where the later pass would decode the
// file in full anyway and that decode costs little, or where no one sees the embedded one before
// the refinement (an item past the scan's read-ahead, whose first picture goes to the catalog
// alone): the picture shown at the end is the same, and the file is opened, sent to a worker and
// decoded once instead of twice.
bool DecodeOnceInFull(Image& image, const CScanThreadParam& param, int32_t width, int32_t height, bool visible) {
    if (!RefinesThumbnails(param)) return false;
    if (!visible) return true;
    const int32_t fileWidth = image.GetFileWidth(), fileHeight = image.GetFileHeight();
    return fileWidth > 0 && fileHeight > 0 && int64_t(fileWidth) <= int64_t(width) * kCheapFullDecode &&
           int64_t(fileHeight) <= int64_t(height) * kCheapFullDecode;
}

// The thumbnail step's decode: the whole picture for a developed refresh, else at the cell size in
// the fast mode when allowed. Sets bit 0 of `flag` when the later pass should refine the result.
bool DecodeFirstThumbnail(Image& image, const CScanThreadParam& param, const ThumbnailSwitches& switches,
                          bool unavailable, uint32_t& flag) {
    if (switches.developedRefresh) return DecodeThumbnail(image, param, 0, 0, kDecodeFull);
    int32_t width = 0, height = 0;
    DecodeBox(param, unavailable, width, height);
    const bool fast = param.useEmbeddedThumbnails && !switches.fullDecode && !DecodeOnceInFull(image, param, width, height, switches.visible);
    if (!DecodeThumbnail(image, param, width, height, fast ? kDecodeFast : kDecodeFull)) return false;
    // A fast result smaller than the cell both ways is decoded again in full; a result the
    // decoder made from a reduced source (the embedded thumbnail) is refined later.
    if (fast && image.GetWidth() < width && image.GetHeight() < height) {
        image.Reset(false);
        return DecodeThumbnail(image, param, width, height, kDecodeFull);
    }
    if (image.HasPageProperty2()) flag |= 1;
    return true;
}

// The item keeps what the decode read of the file, and works out its edited and developed state
// with it, so that the record written next carries them all; `decoded` adds whether the decoder
// turned the picture upright.
void KeepImageProperties(const DirEntryRefCountPtr& item, Image& image, bool decoded) {
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    const std::optional<bool> rotated = decoded ? std::optional<bool>(image.IsPageAutoRotated()) : std::nullopt;
    if (!asset || !asset->SetDecodedImageProperties(image, rotated)) return;
    bool answer = false;
    asset->IsImageEdited(answer, kWorkOutOnly);
    asset->IsDeveloped(answer, kWorkOutOnly);
}

// The file's metadata into the item when the scan asks for it. A file that is no image has no
// decoder to read it: its sidecar alone speaks for it, and the values it had are forgotten.
void ImportFileMetadata(CScanThreadParam& param, const DirEntryRefCountPtr& item, Image* image) {
    CDataManager* manager = item->GetCatalogManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (handler && (param.importExifMetadata || param.embeddedData))
        ScanFileMetadata(image, item, -1, handler, 5, 2, param.embeddedData != 0);
}

}  // namespace

namespace {

// The developed version of a decoded page, fitted into the thumbnail size (an unavailable item's:
// a square of the largest display size). The developed-versions store gives no developed page
// yet, so the page itself stands for it, as the store's "none" answer would.
CDIBPtr DevelopedPageThumbnail(const CScanThreadParam& param, const CDIBPtr& page, bool unavailable) {
    CDIBPtr fitted;
    if (!FitImageInBox(page, std::max(1, param.thumbWidth), std::max(1, param.thumbHeight), LargestSide(param),
                       unavailable, fitted))
        return {};
    return fitted;
}

}  // namespace

bool MakeThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, const ThumbnailSwitches& switches,
                   uint32_t& flag) {
    if (!item) return false;
    // A failed decode still completes the item's scan and writes its record; it stores no picture.
    // A failed import or a decode that threw (the error mark) stores nothing either, so that a
    // picture of a half-read file never reaches the views.
    CDIBPtr picture;
    bool made = true;
    bool error = false;
    int32_t embedded = 0;
    const bool unavailable = item->IsUnavailable();
    if (item->IsFolder()) {
        if (param.thumbnailsForFolders && param.thumbnailsShown) picture = MakeFolderPicture(param, item);
    } else if (!IsImageItem(item)) {
        try {
            ImportFileMetadata(param, item, nullptr);
        } catch (const std::exception&) {
            error = true;
        }
        AssignCatalogDate(param, item);
    } else if (const std::unique_ptr<Image> opened = OpenItemImage(item); !opened) {
        AssignCatalogDate(param, item);
        made = false;
    } else {
        Image& image = *opened;
        // The file's metadata into the item first, so that the catalog date can be its capture date.
        CDataManager* manager = item->GetCatalogManager();
        try {
            ImportFileMetadata(param, item, &image);
        } catch (const std::exception&) {
            error = true;
        }
        AssignCatalogDate(param, item);
        try {
            if (!error && param.thumbnailsShown && !switches.refresh) {
                made = DecodeFirstThumbnail(image, param, switches, unavailable, flag);
                if (made) picture = image.GetPageDIB();
                embedded = image.HasPageProperty2() ? 1 : 0;
            }
            if (!error && made) KeepImageProperties(item, image, !picture.IsNull() && !item->IsExcluded());
            // A developed refresh shows the developed version of the whole page, at the cell size.
            if (!error && switches.developedRefresh && !picture.IsNull())
                picture = DevelopedPageThumbnail(param, picture, unavailable);
            // The refresh answer: the developed file stands for the file.
            if (!error && switches.refresh && param.thumbnailsShown) {
                const std::unique_ptr<Image> developed =
                    CDevelopedController(manager).OpenDevelopedImage(item, switches.write);
                ThumbnailSwitches decode = switches;
                decode.developedRefresh = false;
                made = developed && DecodeFirstThumbnail(*developed, param, decode, unavailable, flag);
                if (made) {
                    picture = developed->GetPageDIB();
                    embedded = developed->HasPageProperty2() ? 1 : 0;
                }
            }
        } catch (const std::exception&) {
            error = true;
        }
    }
    if (param.task && param.task->IsCancelled()) return false;
    if (const std::shared_ptr<CAsset> asset = item->GetAsset()) {
        asset->MarkScanComplete();
        asset->WriteRecord(switches.write, true);
    }
    if (error) return false;
    StorePicture(param, item, picture, switches.visible, embedded);
    return made;
}

bool MakeHighQualityThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) {
    if (!item || item->IsFolder() || !IsImageItem(item)) return true;
    const std::unique_ptr<Image> image = OpenItemImage(item);
    int32_t width = 0, height = 0;
    DecodeBox(param, item->IsUnavailable(), width, height);
    if (!image || !DecodeThumbnail(*image, param, width, height, kDecodeFull)) return false;
    StoreDecoded(param, item, *image, visible);
    return true;
}

CDIBPtr MakeFolderPicture(CScanThreadParam& param, const DirEntryRefCountPtr& folder) {
    if (!folder || folder->GetPath() == L"/") return {};
    const std::shared_ptr<CVirtualFolder> listing = folder->GetFolder();
    if (!listing) return {};
    CDirRefTable children;
    const std::atomic<bool>* cancel = param.task ? param.task->GetCancelFlag() : nullptr;
    if (!listing->ListItems(children, false, true, cancel)) return {};

    // Cells narrower than the insets would give no picture at all: one pixel is the least.
    const int32_t outerWidth = folder->IsUnavailable() ? LargestSide(param) : std::max(1, param.thumbWidth);
    const int32_t width = std::max(1, outerWidth - kFolderInsetX);
    const int32_t height = std::max(1, outerWidth * 3 / 4 - kFolderInsetY);
    const CDIBManagerPtr pictures = GetDIBManager();
    CDIBPtr picture = pictures ? pictures->CreateDIB(width, height, 24) : CDIBPtr();
    if (picture.IsNull()) return {};
    FillGradient(picture, kFolderTop, kFolderBottom);

    const int32_t cellWidth = (width - kGridGap) / 2, cellHeight = (height - kGridGap) / 2;
    if (cellWidth < 2 || cellHeight < 2) return picture;
    for (int32_t i = 0; i < std::min(children.GetCount(), 4); ++i) {
        if (param.task && param.task->IsCancelled()) return {};
        const DirEntryRefCountPtr child = children.GetAt(i);
        if (!child || child->IsFolder()) continue;
        // The catalog's thumbnail where it has one; the file only without.
        CDIBPtr decoded;
        if (!child->GetCatalogThumbnail(decoded, cellWidth - 1, cellHeight - 1)) {
            const std::unique_ptr<Image> image = OpenItemImage(child);
            const int32_t mode = param.useEmbeddedThumbnails ? kDecodeFast : kDecodeFull;
            if (!image || !DecodeThumbnail(*image, param, cellWidth - 1, cellHeight - 1, mode)) continue;
            decoded = image->GetPageDIB();
        }
        if (decoded.IsNull()) continue;
        DrawCentred(picture, decoded, (i % 2) * (cellWidth + kGridGap), (i / 2) * (cellHeight + kGridGap), cellWidth,
                    cellHeight);
    }
    return picture;
}

namespace {

// The last-write time of the item's developed file; false without one.
bool DevelopedFileTime(const DirEntryRefCountPtr& item, CDBTimestamp& time) {
    std::wstring path;
    struct stat st;
    if (!CDevelopedController(item->GetCatalogManager()).GetDevelopedPath(item, path) ||
        ::stat(win::WideToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    time = CDBTimestamp(U64ToFileTime(kFileTimeUnixEpoch + uint64_t(st.st_mtim.tv_sec) * kFileTimeTicksPerSecond +
                                      uint64_t(st.st_mtim.tv_nsec) / 100));
    return true;
}

}  // namespace

namespace {

// The kind of the item's folder object (FolderKindInvalid without one).
int32_t ParentKind(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
    return parent ? parent->GetKind() : FolderKindInvalid;
}

// The file changed since its last complete scan; a file without a modified time has not.
bool ChangedSinceScan(CAsset& asset) {
    CDBTimestamp modified, scanned;
    if (!asset.GetModifiedTime(modified, 0) || modified.IsEmpty()) return false;
    return !asset.GetLastScanTime(scanned) || !(scanned == modified);
}

// The catalog columns of the fields the view shows (the display info's tags), loaded with the
// record: a catalogued item shows them, the date taken among them, without its file being read.
void AddShownColumns(const CScanThreadParam& param, const DirEntryRefCountPtr& item, ScanInfoRequest& request) {
    CDataManager* manager = item->GetCatalogManager();
    const CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) return;
    std::vector<int32_t> kept;
    for (const int32_t tag : param.displayInfo.metadataTags)
        if (const MetadataField* field = handler->GetField(tag)) {
            request.word1 |= uint32_t(field->GetReadMask());
            request.word2 |= uint32_t(field->GetReadMask() >> 32);
            // The EXIF, IPTC and maker-note values are field rows of the record, not columns.
            if (field->GetReadMask() == 0 && field->GetDBID() != 0) kept.push_back(tag);
        }
    if (!kept.empty())
        if (const std::shared_ptr<CAsset> asset = item->GetAsset()) asset->LoadFieldValues(kept);
}

}  // namespace

bool IsDevelopedRaw(const CScanThreadParam& param, const DirEntryRefCountPtr& item) {
    if (!param.catalogOption || !item->GetCatalogManager() || !item->UsesRawSidecarRule()) return false;
    const int32_t kind = ParentKind(item);
    return kind == FolderKindArchive || kind == FolderKindFile;
}

namespace {

// The catalog's answer that CatalogStep leaves with the item's asset lasts until the step that
// asked has made the item (or passed it over).
class ScanCheckScope {
public:
    explicit ScanCheckScope(const DirEntryRefCountPtr& item) : asset_(item ? item->GetAsset() : nullptr) {}
    ~ScanCheckScope() {
        if (asset_) asset_->EndScanCheck();
    }
    ScanCheckScope(const ScanCheckScope&) = delete;
    ScanCheckScope& operator=(const ScanCheckScope&) = delete;

private:
    std::shared_ptr<CAsset> asset_;
};

}  // namespace

CatalogAnswers CatalogStep(CScanThreadParam& param, const DirEntryRefCountPtr& item, int32_t mode, uint32_t& flag) {
    CatalogAnswers answers;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    const bool developedRaw = IsDevelopedRaw(param, item);
    ScanInfoRequest request;
    bool offline = false;
    if (mode != kCatalogStepUnavailable) {
        // The catalog keeps no record of an excluded item: it is made again only once its file changed.
        if (asset && asset->IsExcluded()) {
            answers.makeNow = ChangedSinceScan(*asset);
            return answers;
        }
        request.word1 = kOrderedScanMask1;
        request.word2 = kOrderedScanMask2 | (developedRaw ? kDevelopedRawMask2 : 0u);
        AddShownColumns(param, item, request);
        request.word1 &= ~(mode == kCatalogStepCheck ? 0x400u | 0x800u | 0x1000u
                                                     : 0x20u | 0x40u | 0x400u | 0x800u | 0x1000u | 0x10000u);
    } else if (asset) {
        // A file of a disk folder that changed since its scan is made now, before the catalog is asked.
        const int32_t parentKind = ParentKind(item);
        FindData data;
        if (parentKind == FolderKindFile && RefreshFileData(item, data) && ChangedSinceScan(*asset)) {
            answers.makeNow = true;
            return answers;
        }
        CDBTimestamp developed;
        if (developedRaw && !DevelopedFileTime(item, developed)) {
            answers.stored = true;
            return answers;
        }
        if (asset->IsExcluded()) return answers;
        offline = parentKind == FolderKindOffline;
    }
    const bool unavailable = item->IsUnavailable();
    request.thumbnailsShown = param.thumbnailsShown != 0;
    request.embeddedThumbnail = param.useEmbeddedThumbnails != 0 && unavailable;
    // An offline folder's files cannot be read for their metadata.
    request.importExif = param.importExifMetadata != 0 && !offline;
    request.embeddedData = param.embeddedData != 0 && !offline;
    request.thumbnailWidth = uint32_t(std::max(0, param.thumbWidth));
    request.thumbnailHeight = uint32_t(std::max(0, param.thumbHeight));
    request.autoRotate = param.autoRotate != 0;
    // Thumbnails made under other colour settings are made again.
    if (CDataManager* manager = item->GetCatalogManager()) request.colourKey = int32_t(manager->GetColorManagementKey());
    uint16_t state = 0;
    // An item the catalog keeps no record of, or a catalog that does not answer: made now.
    if (!asset || !asset->RequestScanInfo(request, state)) {
        answers.makeNow = true;
        return answers;
    }
    const uint16_t refreshBits = mode == kCatalogStepUnavailable ? kStateMake : kStateMake | kStateWrite;
    // A developed RAW file shows its developed version: made first from the file when it has none
    // yet, taken from the developed file when the catalog asks for a new one or that file changed.
    if (developedRaw && param.thumbnailsShown) {
        CDBTimestamp developed, stored;
        if ((state & refreshBits) || !DevelopedFileTime(item, developed)) {
            answers.firstRefresh = true;
        } else if ((state & kStateFullDecode) || !asset->GetRawDate(stored, 1) || !(stored == developed)) {
            answers.developed = true;
        }
    }
    answers.makeNow = (state & refreshBits) != 0 || (!developedRaw && (state & kStateFullDecode));
    answers.fullDecode = (state & kStateFullDecode) != 0;
    answers.write = mode != kCatalogStepUnavailable && (state & kStateWrite) != 0;
    answers.stored = (state & kStateStored) != 0;
    if (!answers.makeNow && ((state & kStateRefine) || (unavailable && (state & kStateRefineUnavailable)))) flag |= 1;
    return answers;
}

bool StoredThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, const ThumbnailSwitches& switches,
                     uint32_t& flag) {
    // An unavailable item's file is not read: the catalog's thumbnail is shown as it is, and only
    // an item the catalog has no picture for is made (from the whole file, where it can be read).
    if (item->IsUnavailable()) {
        int32_t width = 0, height = 0;
        CellSize(param, item->IsFolder(), width, height);
        CDIBPtr stored;
        if (item->GetCatalogThumbnail(stored, width, height)) {
            if (param.imageCache && CachesPicture(param, item, switches.visible))
                param.imageCache->Store(item, stored, true, switches.visible);
            return true;
        }
        ThumbnailSwitches full;
        full.write = switches.write;
        full.visible = switches.visible;
        full.create = switches.create;
        full.fullDecode = true;
        return MakeThumbnail(param, item, full, flag);
    }
    if (item->IsFolder()) {
        if (param.thumbnailsForFolders) StorePicture(param, item, MakeFolderPicture(param, item), switches.visible);
        return !(param.task && param.task->IsCancelled());
    }
    if (!IsImageItem(item)) return true;
    const std::unique_ptr<Image> image = OpenItemImage(item);
    const int32_t mode = param.useEmbeddedThumbnails ? kDecodeEmbeddedAllowed : kDecodeFull;
    if (!image ||
        !DecodeThumbnail(*image, param, std::max(1, param.thumbWidth), std::max(1, param.thumbHeight), mode))
        return false;
    if (image->HasPageProperty2()) flag |= 1;
    // The file is as the catalog knows it: a picture the list made at a larger cell stays shown.
    const bool replace = !(param.imageCache && image->IsPageDecoded() &&
                           param.imageCache->HoldsLarger(item, image->GetPageDIB()));
    StoreDecoded(param, item, *image, switches.visible, replace);
    return true;
}

bool FirstRefreshThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) {
    if (!IsImageItem(item) || !param.thumbnailsShown || item->IsExcluded()) return true;
    const std::unique_ptr<Image> image = OpenItemImage(item);
    if (!image || !DecodeThumbnail(*image, param, 0, 0, kDecodeDeveloped)) return false;
    const CDIBPtr fitted = DevelopedPageThumbnail(param, image->GetPageDIB(), item->IsUnavailable());
    if (fitted.IsNull()) return false;
    StorePicture(param, item, fitted, visible);
    return true;
}

bool DevelopedThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) {
    CDevelopedController developed(item->GetCatalogManager());
    const std::unique_ptr<Image> image = developed.OpenDevelopedImage(item, true);
    if (!image) return false;
    if (!DecodeThumbnail(*image, param, LargestSide(param), LargestSide(param), kDecodeFull)) return false;
    CDBTimestamp time;
    if (const std::shared_ptr<CAsset> asset = item->GetAsset(); asset && DevelopedFileTime(item, time))
        asset->SetRawDate(time, 2);
    StoreDecoded(param, item, *image, visible);
    return true;
}

namespace {

// The record takes the file's data as it is now: the write and the scan's completion carry it.
// False, and the record as it was, for a file that went away.
bool RefreshRecord(const DirEntryRefCountPtr& item) {
    FindData data;
    if (!RefreshFileData(item, data)) return false;
    if (const std::shared_ptr<CAsset> asset = item->GetAsset()) asset->RefreshFromFileSystem();
    return true;
}

// The ".xmp" sidecar beside a file; empty for a sidecar itself and for a file without one.
DirEntryRefCountPtr SidecarOf(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item->IsFolder() ? nullptr : item->GetAsset();
    if (!asset || asset->IsXmpFile() || !asset->XmpSidecarExists(false)) return {};
    return asset->GetXmpSidecarItem();
}

// The sidecar keeps a catalog record of its own: its step adds or updates it, and shows nothing.
void ScanSidecar(CScanThreadParam& param, const DirEntryRefCountPtr& sidecar) {
    uint32_t flag = 0;  // a sidecar is never refined
    MakeThumbnail(param, sidecar, ThumbnailSwitches{.write = true, .visible = false, .create = false}, flag);
}

// The ordered scan's sidecar check for an item the catalog does not make now: the sidecar asks the
// catalog about itself (with no thumbnail), and when it changed it is scanned and the item is made
// now with it, so that what the sidecar holds reaches the item.
bool SidecarChanged(CScanThreadParam& param, const DirEntryRefCountPtr& item) {
    const DirEntryRefCountPtr sidecar = SidecarOf(item);
    if (!sidecar) return false;
    RefreshRecord(sidecar);
    CScanThreadParam sidecarParam = param;
    sidecarParam.thumbnailsShown = 0;
    uint32_t unused = 0;
    const ScanCheckScope check(sidecar);
    if (!CatalogStep(sidecarParam, sidecar, kCatalogStepFull, unused).makeNow) return false;
    ScanSidecar(param, sidecar);
    return true;
}

}  // namespace

bool UsesDevelopedImage(const DirEntryRefCountPtr& item, bool ignoreState) {
    CDataManager* manager = item->GetCatalogManager();
    if (!manager || item->IsFolder()) return false;
    const std::wstring path = item->GetPath();
    if (!CDevelopedController(manager).HasDevelopedVersion(item, ignoreState)) return false;
    const bool editable = manager->IsEditableFile(path);
    if (editable) return COriginalsController::HasOriginal(path);
    if (!item->IsExcluded()) return true;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    return item->UsesRawSidecarRule() || (asset && asset->XmpSidecarExists(false));
}

int32_t FirstThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) {
    const bool refreshed = RefreshRecord(item);  // a file that went away keeps what its listing read
    ThumbnailSwitches switches;
    switches.visible = visible;
    uint32_t flag = 0;
    // The item scan makes every thumbnail now; the ordered scans ask the catalog first.
    const int32_t kind = param.task ? param.task->GetScanKind() : 0;
    if (kind == 0) {
        // A file with a current developed version shows it, and its record is written with it.
        // The developed file counts as the developed-image route opens it: whatever the recorded state.
        switches.refresh = switches.write = UsesDevelopedImage(item, true);
        MakeThumbnail(param, item, switches, flag);
        if (const DirEntryRefCountPtr sidecar = SidecarOf(item); sidecar && !(param.task && param.task->IsCancelled())) {
            RefreshRecord(sidecar);
            ScanSidecar(param, sidecar);
        }
        return int32_t(flag & 1);
    }
    // Files of an unavailable folder are not opened through their own path, and their catalog step
    // reads the catalog only.
    const bool inUnavailable = item->IsInUnavailableFolder();
    switches.create = param.task && param.task->GetDeliver() && !inUnavailable;
    const int32_t mode = inUnavailable ? kCatalogStepUnavailable : kind;
    if (mode == kCatalogStepCheck && !refreshed) return 0;
    const ScanCheckScope check(item);
    CatalogAnswers answers = CatalogStep(param, item, mode, flag);
    if (!answers.makeNow && !(param.task && param.task->IsCancelled()) && SidecarChanged(param, item))
        answers.makeNow = true;
    if (answers.makeNow) {
        switches.write = answers.write;
        switches.fullDecode = answers.fullDecode;
        switches.developedRefresh = answers.firstRefresh;
        // A record the catalog found changed no longer vouches for the develop state it holds.
        switches.refresh = UsesDevelopedImage(item, answers.write);
        MakeThumbnail(param, item, switches, flag);
    } else if (answers.firstRefresh) {
        FirstRefreshThumbnail(param, item, visible);
    } else if (answers.developed) {
        DevelopedThumbnail(param, item, visible);
    } else if (answers.stored) {
        switches.write = answers.write;
        StoredThumbnail(param, item, switches, flag);
    }
    return int32_t(flag & 1);
}

void HighQualityThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) {
    MakeHighQualityThumbnail(param, item, visible);
}
