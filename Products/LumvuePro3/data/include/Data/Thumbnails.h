// Thumbnail making on the scanner thread: the first thumbnail of an item, its high-quality
// refinement in the later pass, and the picture of a folder made from its first images.
// Results go into the scan's image cache.
#pragma once

#include <cstdint>

#include "Data/BrowseParams.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/FindData.h"
#include "ImageLib/DIB.h"

class Image;

// Sub-sampling modes of a decode request.
enum : int32_t { kDecodeEmbeddedAllowed = 0, kDecodeFull = 1, kDecodeDeveloped = 2, kDecodeFast = 3 };
// The format identifier of TIFF files, which are decoded in steps.
inline constexpr uint32_t kTiffFormatID = 0x46464954;
// Rows of one decode step of a TIFF file: a cancel takes effect within one step.
inline constexpr int32_t kTiffStepRows = 100;

// The switches a thumbnail step's callers fill.
struct ThumbnailSwitches {
    bool write = false;             // write the record back
    bool visible = true;            // the item is in or near the visible range
    bool fullDecode = false;        // sub-sampling mode 1 instead of the fast mode
    bool create = true;             // the item's own path opens the file
    bool developedRefresh = false;  // decode whole and make the developed version
    bool refresh = false;           // use the developed image instead of the file
};

// The file's size, times and attributes as the disk has them now; false (and `out` as it
// was) when the file is gone.
bool RefreshFileData(const DirEntryRefCountPtr& item, FindData& out);

// Decodes `image` at (width, height) with a sub-sampling mode, testing `param`'s task for a
// cancel: TIFF files in steps of 100 rows. False when cancelled or the decode failed.
bool DecodeThumbnail(Image& image, const CScanThreadParam& param, int32_t width, int32_t height, int32_t mode);

// Catalog date modes of a scan: the date a newly catalogued file gets.
enum : int32_t { kCatalogDateExif = 1, kCatalogDateModified = 2, kCatalogDateSpecific = 3 };

// Gives an item without a catalog date the date its scan's mode names (1: the capture date,
// else the file's modified time; 2: the modified time; 3: the scan's specific date, a FILETIME
// value). True when a date was set; a date the item has stays.
bool AssignCatalogDate(const CScanThreadParam& param, const DirEntryRefCountPtr& item);

// The scan refines the thumbnails that came embedded: the later pass decodes them again in full.
bool RefinesThumbnails(const CScanThreadParam& param);

// One item's thumbnail step. Sets bit 0 of `flag` when the later pass should make a
// high-quality thumbnail. False when cancelled or a decode failed.
bool MakeThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, const ThumbnailSwitches& switches,
                   uint32_t& flag);
// The later pass: a full decode at the thumbnail size. False when cancelled or failed.
bool MakeHighQualityThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible);
// The picture of a folder: up to four of its images in a 2 x 2 grid over a gradient, of the
// scan's thumbnail width W by 0.75 W, less 6 and 13 pixels. Empty for a folder that cannot be
// listed and when cancelled.
CDIBPtr MakeFolderPicture(CScanThreadParam& param, const DirEntryRefCountPtr& folder);

// Catalog-step modes: the ordered scan's kind, 2 also for items whose folder is unavailable.
enum : int32_t { kCatalogStepFull = 1, kCatalogStepUnavailable = 2, kCatalogStepCheck = 3 };
// The columns the ordered scan loads beside those of the view.
inline constexpr uint32_t kOrderedScanMask1 = 0x200000, kOrderedScanMask2 = 0x1;
// The further columns of a developed RAW file.
inline constexpr uint32_t kDevelopedRawMask2 = 0xA;
// Bits of the state word the catalog's scan-info request answers, by what the catalog found.
// 0x4 (the record names no folder or no name) is not acted on.
enum : uint16_t {
    kStateMake = 0x1,   // changed since its scan, a flag the request wants is unset, or no thumbnail: make it now
    kStateWrite = 0x2,  // the catalog has no asset of this folder and name: make it now and write the record
    kStateStored = 0x10,      // the stored second thumbnail does not serve the box: the stored-thumbnail route
    kStateFullDecode = 0x20,  // the stored first thumbnail is too small: make it now from the whole picture
    kStateRefineUnavailable = 0x40,  // the first thumbnail came embedded: an unavailable item's is refined later
    kStateRefine = 0x80,             // the second thumbnail came embedded: refine it later
};

// The catalog step's answers: how an item's first thumbnail is got.
struct CatalogAnswers {
    bool makeNow = false;
    bool fullDecode = false;
    bool write = false;
    bool stored = false;
    bool firstRefresh = false;  // a developed RAW file without a developed version: make one from the file
    bool developed = false;     // take the developed version
};

// A RAW file in an archive or file-system folder, with the scan's catalog option: its thumbnail
// shows its developed version.
bool IsDevelopedRaw(const CScanThreadParam& param, const DirEntryRefCountPtr& item);

// Sends the item's scan-info request (mode: a catalog-step mode) and reads the state word; bit 0
// of `flag` when the later pass is to refine the thumbnail. An item without a catalog record,
// and any item when the catalog does not answer, is made now.
CatalogAnswers CatalogStep(CScanThreadParam& param, const DirEntryRefCountPtr& item, int32_t mode, uint32_t& flag);
// The stored-thumbnail route. An unavailable item shows the catalog's thumbnail, or without one is
// made now from the whole file (`switches`: the write, visible and creation switches). An
// available one: a folder's picture, or the file decoded at the thumbnail size (embedded
// thumbnails allowed when the scan allows them). False when cancelled or the decode failed.
bool StoredThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, const ThumbnailSwitches& switches,
                     uint32_t& flag);

// The first-refresh route: the file decoded whole in the developed mode, fitted into the thumbnail
// size (an unavailable item's: a square of the largest display size; never enlarged). False when the decode failed or was cancelled.
bool FirstRefreshThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible);
// The developed-image route: the item's developed version decoded into a square of the largest
// display size; the developed file's time becomes the item's RAW date. False without one.
bool DevelopedThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible);

// The refresh answer: the item's developed version stands for its file. Only with a developed
// version (current by the item's recorded develop state unless `ignoreState`); then for a file the
// program does not write, unless its folder is excluded (where only a RAW file or one with an
// ".xmp" sidecar counts); for one it writes, when its original was kept.
bool UsesDevelopedImage(const DirEntryRefCountPtr& item, bool ignoreState);

// The first thumbnail as the scan's routine table calls it: the file data refreshed, then for the
// item scan (kind 0) the thumbnail step, for the ordered scans the route the catalog step chose.
// A file's ".xmp" sidecar is scanned with it: after it in the item scan; in the ordered scans when
// the catalog finds the sidecar changed, which makes the file now too. Answers the item's flag
// (bit 0: refine it later).
int32_t FirstThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible);
void HighQualityThumbnail(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible);
