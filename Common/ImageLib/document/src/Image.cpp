// The document: sources, probing, the page table and one-shot decoding.
#include "ImageDocument/Image.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Foundation/DevelopSettingsText.h"
#include "Effects/RotateDIBSection.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInManager.h"
#include "Win/CaseFold.h"
#include "Win/WinTime.h"
#include "WholeDecodeCalls.h"

namespace {

// Opens an image source through the plug-in manager, keeps a table of its pages and decodes them
// into pictures. Many getters first call ProbeIfNeeded, which opens the decoder, reads the image's
// and the first page's information and closes it again; the answers then stay in info_ and pages_.
// ReadPageInfo adds page records in order while a decoder is open, and Reset(true) empties the
// table. Decode opens the decoder, runs a DecodeJob on its handle, moves the results into the page
// records and closes everything. PublishPages copies page flags and frame delays under a lock, for
// the getters that read the snapshot instead of the records.
bool ContainsNoCase(const std::string& text, const char* part) {
    std::string a = text, b = part;
    for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

// A kind list from a decoder holds as many identifiers as it claims only when its block is
// that large.
bool KindListFits(const PI_GUID* kinds, int32_t count) {
    // A null list passes only with a count of 0.
    if (count < 0 || (count > 0 && !kinds)) return false;
    // The usable size may exceed what was asked for, so this bounds what may be read and does not
    // prove the count exact. The list must be a malloc block, as its release with free also
    // requires. The product is 64-bit so that a huge count cannot wrap around to a small size.
    return count == 0 || uint64_t(count) * sizeof(PI_GUID) <= malloc_usable_size(const_cast<PI_GUID*>(kinds));
}

}  // namespace

// The flags and not the pointers decide what is freed: after DetachPagePalette or
// DetachPageMetafile the pointer is still there but belongs to someone else. The metadata list is
// reference counted, so the page only gives up its own reference.
IImage::Page::~Page() {
    if ((flags & kPageOwnsPalette) && palette) DeletePalette(palette);
    if ((flags & kPageOwnsMetafile) && metafile) DeleteEnhMetaFile(metafile);
    if (metadata) metadata->Release();
    delete exif;
    delete iptc;
    delete vyk;
    delete media;
    if (info.flags & IDP_PAGE_KINDS) std::free(info.kinds);
}

void Image::ReleasePageRecord(IImage::Page* page) { delete page; }

// ---- Construction ------------------------------------------------------------------------

Image::Image() : pages_(ReleasePageRecord) { Init(); }

Image::Image(const wchar_t* path, const wchar_t* callerText) : Image() {
    source_ = new FileImageSource(path);
    callerText_ = callerText;
}

Image::Image(const wchar_t* path, uint64_t offset, uint32_t length) : Image() {
    source_ = new FileImageSource(path, offset, length);
}

Image::Image(const wchar_t* name, const ResourceModule* module, unsigned resourceId) : Image() {
    source_ = new ResourceImageSource(name, module, resourceId);
}

Image::Image(const wchar_t* name, const void* data, uint32_t size) : Image() {
    source_ = new MemoryImageSource(name, data, size);
}

// With owns false the caller keeps the source and must let it outlive the image, because the
// destructor still closes it through CloseDecoder.
Image::Image(ImageSource* source, bool owns) : Image() {
    source_ = source;
    ownsSource_ = owns;
}

Image::~Image() {
    FreeImageKinds();
    // Comes before the source is deleted: the decoder reads through descriptor_, which points at
    // the source, and CloseDecoder calls the source's Close.
    CloseDecoder();
    for (int i = 0; i < pages_.GetCount(); ++i) ReleasePage(i);
    job_.reset();
    if (ownsSource_) delete source_;
    // The table's owner flag destroys the page records.
}

// The other constructors delegate to the default one, so this runs before they set source_. It
// overwrites the pointers without freeing anything and therefore suits only a new object.
void Image::Init() {
    pages_.m_owner = 1;
    decoder_ = nullptr;
    handle_ = nullptr;
    source_ = nullptr;
    job_.reset();
    options_.reset();
    info_ = {};
    // Means not probed yet. OpenDecoder changes it to 0 before it tries, so 0 stands for a source
    // that was tried without finding a format.
    info_.formatId = PI_FORMAT_UNKNOWN;
    descriptor_ = {};
    ownsSource_ = true;
    pageCountComplete_ = 0;
    currentPage_ = 0;
    decodeTime_ = 0;
    lastError_ = 0;
    callerText_ = nullptr;
    callerFlag_ = 0;
    developSettings_.clear();
    developInfo_.clear();
    hasDevelopInfo_ = false;
    raw_ = std::make_unique<IDP_RawInfo>();
    InitRawInfo(*raw_);
    std::fill(factors_, factors_ + 4, 1.0f);
    hasFactors_ = false;
    decodeMode_ = -1;
    developedWidth_ = developedHeight_ = 0;
    useDevelopedSize_ = true;
}

// The flag stays set, but the pointer becomes null, so a second call frees null, which does
// nothing.
void Image::FreeImageKinds() {
    if (info_.flags & IDP_IMAGE_KINDS) std::free(info_.kinds);
    info_.kinds = nullptr;
    info_.kindCount = 0;
}

// ---- Probing -----------------------------------------------------------------------------

int Image::OpenDecoder(int metadataPage, bool closeNext, const ImageLoadOptions* decodeWhole, bool pagesNext) {
    if (handle_ || !source_) return kImageNothingOpen;
    // Set before anything can fail, so that ProbeIfNeeded does not open a failed source again for
    // each getter.
    info_.formatId = 0;
    if (!source_->Open()) return kImageSourceFailed;
    byteOrder_ = source_->IsLittleEndian();
    int notAFile = 0;
    const wchar_t* name = source_->GetName(&notAFile);
    // The descriptor is a member and not a local because the decoder is given its address and the
    // image stays open after this method returns.
    descriptor_.flags = notAFile ? IDP_SOURCE_NOT_A_FILE : 0;
    descriptor_.name = name;
    descriptor_.data = source_->GetData();
    descriptor_.totalSize = source_->GetTotalSize();
    descriptor_.read = &ImageSource::ReadCallback;
    descriptor_.source = source_;

    CPlugInManager* manager = GetImagePlugInManager();
    IDP_Handle handle = nullptr;
    // The image's information is asked next, and the first page's when no page is known yet: a
    // decoder in a worker answers them with the open.
    const ID_PlugIn::InfoNext next =
        pages_.GetCount() == 0 ? ID_PlugIn::InfoNext::ImageAndFirstPage : ID_PlugIn::InfoNext::Image;
    // A list is read right after the open only when its page is known by then (or is the first);
    // otherwise other pages' information comes between, and nothing is announced.
    using Next = ID_PlugIn::NextCall;
    // Two places are enough: page information is added only without closeNext, so the list is
    // followed by at most one more call.
    Next then[2];
    size_t announced = 0;
    if (metadataPage < 0 || metadataPage == 0 || metadataPage < pages_.GetCount()) {
        if (metadataPage >= 0) then[announced++] = {Next::Kind::Metadata, metadataPage};
        if (closeNext) then[announced++] = {Next::Kind::Close};
    }
    // Reading every page's information goes on with the second page right after the first: one
    // round trip fewer for the common single-page file in a worker. No close is announced, since
    // a file with more pages goes on reading them.
    if (pagesNext && !closeNext && !decodeWhole && next == ID_PlugIn::InfoNext::ImageAndFirstPage)
        then[announced++] = {Next::Kind::PageInfo, 1};
    // The decode's request is the one BuildSettings gives once the first page's size is known (a
    // box of 0 × 0 is that size).
    ID_PlugIn::AnnouncedDecode decode;
    const DecodeSettings decodeSettings =
        decodeWhole ? SettingsFor(*decodeWhole, 0, false, ImageSize{0, 0}) : DecodeSettings();
    const WholeDecodeCalls afterDecode(DecodeJob::AfterWhole::AutoRotationAndClose, 0);
    // Filled by the announced decode, so that its fault can be told from finding no decoder at
    // all.
    int32_t decodeFault = 0;
    if (decodeWhole) {
        decode.request = DecodeJob::RequestFor(decodeSettings);
        decode.targetFromPage = true;
        decode.then = afterDecode.Calls();
        decode.fault = &decodeFault;
    }
    // CloseDecoder leaves decoder_ set, so on a second open the decoder found before is passed
    // along.
    decoder_ = manager ? manager->FindAndOpenDecoder(&descriptor_, decoder_, &handle, name && *name, next,
                                                     std::span<const Next>(then, announced),
                                                     decodeWhole ? &decode : nullptr)
                       : nullptr;
    if (!decoder_ || !handle) {
        decoder_ = nullptr;
        source_->Close();
        // A decoder that faulted in the decode made with its open failed the decode, as it does
        // when it faults in the decode apart.
        return decodeFault < 0 ? decodeFault : kImageNoDecoder;
    }
    handle_ = handle;

    FreeImageKinds();
    // Pages found by ReadPageInfo can outnumber those the decoder reports. If it reports 1 and 5
    // were read earlier, the count stays 5 after a reopen.
    const int oldCount = info_.pageCount;
    IDP_ImageInfo info{};
    // Sent in set; where the decoder clears it, the list pointer is ignored and not freed.
    info.flags = IDP_IMAGE_KINDS;
    const int rc = decoder_->GetImageInfo(handle_, &info);
    if (!(info.flags & IDP_IMAGE_KINDS)) info.kinds = nullptr;
    // Counts from outside are checked before anything relies on them.
    if (rc < 0 || !KindListFits(info.kinds, info.kindCount)) {
        // A list that fails the check is still a block handed over to us, so it is freed before
        // the pointer is dropped.
        if (info.flags & IDP_IMAGE_KINDS) std::free(info.kinds);
        info.kinds = nullptr;
        info.kindCount = 0;
        info.flags &= ~uint32_t(IDP_IMAGE_KINDS);
    }
    if (info.pageCount < 0) info.pageCount = 0;
    if (info.width < 0 || info.height < 0) info.width = info.height = 0;
    info_ = info;
    info_.pageCount = std::max(oldCount, info.pageCount);
    // The handle is still open here, so callers run CloseDecoder after a failure just as after a
    // success.
    if (rc < 0) return rc;
    // The result is not passed on: an image whose first page cannot be read still counts as
    // opened, and with no record its size getters return 0.
    ReadPageInfo(0);
    return 0;
}

int Image::CloseDecoder() {
    if (job_) decodeTime_ = 0;
    // The job works on the decoder's handle, so it goes before the handle is closed. decoder_
    // itself is kept, which lets IsRawImage and SupportsProgressiveDecode answer after the close.
    job_.reset();
    options_.reset();
    if (decoder_ && handle_) decoder_->CloseImage(handle_);
    handle_ = nullptr;
    if (source_) source_->Close();
    return 1;
}

// Unlike ProbeIfNeeded, this tries the source again on every call while nothing is open, and it
// replaces lastError_.
bool Image::CanOpen() {
    if (handle_) return true;
    // Open and closed again at once: a decoder in a worker closes it with the open.
    lastError_ = OpenDecoder(-1, true);
    CloseDecoder();
    return lastError_ == 0;
}

void Image::ProbeIfNeeded() {
    // An open handle means that OpenDecoder has already filled info_, and closing it here would
    // end a decode under way.
    if (info_.formatId != PI_FORMAT_UNKNOWN || handle_) return;
    lastError_ = OpenDecoder(-1, true);
    CloseDecoder();
}

uint32_t Image::GetFormatID() {
    ProbeIfNeeded();
    return info_.formatId;
}

uint32_t Image::GetInfoFlags() {
    ProbeIfNeeded();
    return info_.flags;
}

int Image::GetPageCount() {
    ProbeIfNeeded();
    return info_.pageCount;
}

// lastError_ is shared by opening and decoding, so this is also true after a recognised image
// failed to decode.
bool Image::DecodeFailed() {
    ProbeIfNeeded();
    return lastError_ < 0 || info_.formatId == 0;
}

int Image::ReadAllPageInfo(bool firstList) {
    // A handle that was already open is used and left open; one opened here is closed here.
    const bool opened = !handle_;
    if (opened) {
        const int rc = OpenDecoder(firstList ? 0 : -1, false, nullptr, true);
        if (rc < 0) {
            CloseDecoder();
            return rc;
        }
    }
    // In the order the open announced it: the list, then the further pages.
    if (firstList)
        if (CMetadataList* list = GetPageMetadata(0)) list->Release();
    // The number of pages is learned by asking until one is refused. Each success adds one record,
    // so i stays equal to the table's count. Any refusal ends the loop, and the method still
    // returns 0.
    for (int i = pages_.GetCount(); ReadPageInfo(i) == 0; ++i) {
    }
    if (opened) CloseDecoder();
    pageCountComplete_ = 1;
    return 0;
}

bool Image::IsRawImage() {
    if (!decoder_ && !handle_) {
        ProbeIfNeeded();
        return false;
    }
    return decoder_ && ContainsNoCase(decoder_->GetName(), "RAW Plug-in");
}

// Does not probe, so the answer is false until some other call has found the decoder.
bool Image::SupportsProgressiveDecode() const { return decoder_ && decoder_->HasPageDecodeStart(); }

int Image::GetErrorText(const ResourceModule* module, wchar_t* buffer, int size) {
    CPlugInManager* manager = GetImagePlugInManager();
    if (!manager) return -1;
    return manager->GetErrorText(module, decoder_, lastError_, buffer, size);
}

void Image::GetFormatName(wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return;
    CPlugInManager* manager = GetImagePlugInManager();
    if (!manager || !manager->GetFormatName(buffer, size, GetFormatID(), 1)) {
        buffer[0] = 0;
        // wcsncat ends the text with a zero whatever its length, which is why the buffer is
        // emptied first and one place is held back: a size of 4 gives "Unk".
        std::wcsncat(buffer, L"Unknown", size_t(size - 1));
    }
}

// Only the names are compared, without regard to letter case; the bytes are not looked at. A
// source without a name matches nothing.
bool Image::IsSameSource(Image* other) {
    if (!other || !source_ || !other->source_) return false;
    int a = 0, b = 0;
    const wchar_t* mine = source_->GetName(&a);
    const wchar_t* theirs = other->source_->GetName(&b);
    return mine && theirs && win::EqualsNoCase(mine, theirs);
}

bool Image::IsSourceNameLess(Image* other) {
    int a = 0, b = 0;
    const wchar_t* mine = source_ ? source_->GetName(&a) : nullptr;
    if (!mine) return true;
    const wchar_t* theirs = other && other->source_ ? other->source_->GetName(&b) : nullptr;
    if (!theirs) return false;
    return win::FoldCase(mine) < win::FoldCase(theirs);
}

// ---- Pages -------------------------------------------------------------------------------

int Image::ReadPageInfo(int page) {
    // An open decoder is needed even for a page already in the table, since this test comes before
    // the lookup.
    if (!decoder_ || !handle_) return kImageNothingOpen;
    if (page < 0) return kImageNoPage;
    if (pages_.GetCount() > page) return 0;
    // A record's index is its page number, so missing pages are read in order. With 2 records and
    // page 5 wanted, pages 2 to 5 are read; if page 4 fails, 2 and 3 stay and its code is
    // returned.
    for (int i = pages_.GetCount(); i <= page; ++i) {
        IDP_PageInfo info{};
        info.flags = IDP_PAGE_KINDS;
        const int rc = decoder_->GetPageInfo(handle_, i, &info);
        if (!(info.flags & IDP_PAGE_KINDS)) info.kinds = nullptr;
        if (rc < 0) {
            // A failed call may still have handed over a list, so it is freed before leaving.
            if (info.flags & IDP_PAGE_KINDS) std::free(info.kinds);
            return rc;
        }
        // A bad list costs only the list; the page itself is kept.
        if (!KindListFits(info.kinds, info.kindCount)) {
            if (info.flags & IDP_PAGE_KINDS) std::free(info.kinds);
            info.kinds = nullptr;
            info.kindCount = 0;
            info.flags &= ~uint32_t(IDP_PAGE_KINDS);
        }
        if (info.width < 0 || info.height < 0) info.width = info.height = 0;
        if (info.frameDelay < 0) info.frameDelay = 0;
        // The developed size replaces the decoder's here, so the file size getters and the fitting
        // in BuildSettings work from it too.
        if (UsesDevelopedSize()) {
            info.width = developedWidth_;
            info.height = developedHeight_;
        }
        auto* record = new IImage::Page;
        record->info = info;
        if (info.flags & IDP_PAGE_SCALABLE) record->flags |= kPageScalable;
        if (info.flags & IDP_PAGE_GREY) record->flags |= kPageGrey;
        pages_.Add(record);
        // Keeps the count from falling below the table when a decoder reported too few pages.
        info_.pageCount = std::max(info_.pageCount, pages_.GetCount());
        // Published record by record, so the snapshot grows along with the table during a long
        // read.
        PublishPages();
    }
    return 0;
}

// Ends any decode under way, even when the page turns out not to exist. currentPage_ changes only
// on success.
int Image::SetCurrentPage(int page) {
    CloseDecoder();
    if (page < 0) return kImageNoPage;
    if (page >= pages_.GetCount()) {
        int rc = OpenDecoder();
        if (rc == 0) rc = ReadPageInfo(page);
        CloseDecoder();
        // The table decides and not rc: a page that did not get a record does not exist for the
        // caller.
        if (page >= pages_.GetCount()) return kImageNoPage;
    }
    currentPage_ = page;
    return 0;
}

// The result is null for a page without a record, so the getters below test it. Callers here pass
// -1 for the current page.
IImage::Page* Image::GetPage(int page) const { return pages_.GetAt(PageIndex(page)); }

bool Image::PageFlag(int page, uint32_t flag) const {
    const IImage::Page* p = GetPage(page);
    return p && (p->flags & flag);
}

// The decoded size once there is one, otherwise the size from the page's information. After a 4000
// pixel wide page was decoded into a box of 800, this gives 800 while GetFileWidth still gives
// 4000.
int Image::GetWidth(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p ? (p->width ? p->width : p->info.width) : 0;
}

int Image::GetHeight(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p ? (p->height ? p->height : p->info.height) : 0;
}

int Image::GetFileWidth(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p ? p->info.width : 0;
}

int Image::GetFileHeight(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p ? p->info.height : 0;
}

// Describes the stored page, for example 16 bits in 3 samples as 48. GetPageBitsPerPixel describes
// the decoded picture, which may be shallower.
int Image::GetPageBitDepth(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p ? p->info.bitsPerSample * p->info.samplesPerPixel : 0;
}

int Image::GetPageBitsPerPixel(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p ? p->bitsPerPixel : 0;
}

bool Image::IsPageHighBitDepth(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p && p->info.bitsPerSample > 8;
}

bool Image::IsPageGreyscale(int page) {
    ProbeIfNeeded();
    return PageFlag(page, kPageGrey);
}

bool Image::IsPageAutoRotated(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p && p->autoRotated;
}

// Reports a turn only while there is a display picture; GetPageRotationMark gives the recorded
// turn even after the picture was released.
int Image::GetPageRotation() const {
    const IImage::Page* p = GetPage(-1);
    return p && !p->display.IsNull() ? p->rotation : 0;
}

int Image::GetPageRotationMark() const {
    const IImage::Page* p = GetPage(-1);
    return p ? p->rotation : 0;
}

uint32_t Image::GetPageInfoFlags(int page) {
    ProbeIfNeeded();
    const IImage::Page* p = GetPage(page);
    return p ? p->info.flags : 0;
}

bool Image::IsPageDecoded(int page) const {
    const int index = PageIndex(page);
    const IImage::Page* p = pages_.GetAt(index);
    // The decoded flag is asked of the current page only; for another page a record in the table
    // is enough.
    return p && (index != currentPage_ || (p->flags & kPageDecoded));
}

bool Image::IsPageDecodedFullSize(int page) {
    const int index = PageIndex(page);
    const IImage::Page* p = pages_.GetAt(index);
    if (!p) return false;
    // A page without a decoded size falls back to its stored size and so passes the comparison;
    // for the current page the decoded flag then settles it.
    const int w = p->width ? p->width : p->info.width;
    const int h = p->height ? p->height : p->info.height;
    return w == GetFileWidth(index) && h == GetFileHeight(index) &&
           (index != currentPage_ || (p->flags & kPageDecoded));
}

CDIBPtr Image::GetPageDIB(int page) const {
    const IImage::Page* p = GetPage(page);
    return p ? p->display : CDIBPtr();
}

CDIBPtr Image::GetPage16BitDIB(int page) const {
    const IImage::Page* p = GetPage(page);
    return p ? p->sixteenBit : CDIBPtr();
}

// Decode keeps a 16-bit picture without making a display one, so the 16-bit picture is looked at
// first. The display picture may be null as well.
CDIBPtr Image::GetPageBestDIB(int page) const {
    const IImage::Page* p = GetPage(page);
    if (!p) return CDIBPtr();
    return p->sixteenBit.IsNull() ? p->display : p->sixteenBit;
}

HPALETTE Image::GetPagePalette(int page) const {
    const IImage::Page* p = GetPage(page);
    return p ? p->palette : nullptr;
}

HENHMETAFILE Image::GetPageMetafile(int page) const {
    const IImage::Page* p = GetPage(page);
    return p ? p->metafile : nullptr;
}

// Hands ownership over once; a second call returns null because the flag is gone. The page keeps
// the pointer, and RotatePage still reads through it, so the new owner must keep the palette alive
// as long as the page uses it.
HPALETTE Image::DetachPagePalette(int page) {
    IImage::Page* p = GetPage(page);
    if (!p || !(p->flags & kPageOwnsPalette)) return nullptr;
    p->flags &= ~kPageOwnsPalette;
    PublishPages();
    return p->palette;
}

// Same rule as for the palette: the flag passes to the caller, the pointer stays in the page.
HENHMETAFILE Image::DetachPageMetafile(int page) {
    IImage::Page* p = GetPage(page);
    if (!p || !(p->flags & kPageOwnsMetafile)) return nullptr;
    p->flags &= ~kPageOwnsMetafile;
    PublishPages();
    return p->metafile;
}

// Drops the pictures and what hangs on them, but keeps the record with its information and
// metadata, so the page can be decoded again without a new probe.
void Image::ReleasePage(int page) {
    IImage::Page* p = pages_.GetAt(page == -1 ? currentPage_ : page);
    if (!p) return;
    p->sixteenBit.Release();
    p->display.Release();
    if ((p->flags & kPageOwnsPalette) && p->palette) DeletePalette(p->palette);
    if ((p->flags & kPageOwnsMetafile) && p->metafile) DeleteEnhMetaFile(p->metafile);
    p->palette = nullptr;
    p->metafile = nullptr;
    // Clearing the owner flags along with the pointers keeps ~Page from freeing the same handles
    // again.
    p->flags &= ~kPageReleaseMask;
    PublishPages();
}

// Without forget only the pictures go. With it the page table and format are cleared as well, so
// the next getter that probes opens the source afresh.
void Image::Reset(bool forget) {
    CloseDecoder();
    for (int i = 0; i < pages_.GetCount(); ++i) ReleasePage(i);
    if (!forget) return;
    pages_.RemoveAll();
    info_.formatId = PI_FORMAT_UNKNOWN;
    info_.width = info_.height = info_.bitsPerSample = info_.samplesPerPixel = info_.pageCount = 0;
    decoder_ = nullptr;
    pageCountComplete_ = 0;
    PublishPages();
}

int Image::RotatePage(int degrees) {
    IImage::Page* p = GetPage(-1);
    if (!p || p->display.IsNull()) return 0;
    const CDIB& picture = *p->display;
    HBITMAP section = picture.CreateHBitmap();
    if (!section) return 0;
    const PALETTEENTRY* palette = p->palette && !p->palette->entries.empty() ? p->palette->entries.data() : nullptr;
    const int count = palette ? int(p->palette->entries.size()) : 0;
    HBITMAP turned = RotateDIBSection(section, palette, count, degrees);
    // The unturned section is finished with whether or not the turn worked, so it is deleted
    // before the result is tested.
    DeleteObject(section);
    if (!turned) return 0;
    CDIBPtr result = GetDIBManager()->CreateDIBFromHBitmap(turned);
    DeleteObject(turned);
    if (result.IsNull()) return 0;
    // Replaced only after every step has succeeded, so a failure leaves the page as it was.
    p->display = result;
    if (degrees != 180 && degrees != -180) std::swap(p->width, p->height);
    // The remainder of a negative number is negative in C++, hence the added 360: from 0 a turn by
    // -90 gives 270, and from 270 a turn by 180 gives 90.
    p->rotation = ((p->rotation + degrees) % 360 + 360) % 360;
    return 1;
}

int Image::MakeDisplayFrom16Bit(int page) {
    IImage::Page* p = GetPage(page);
    if (!p) return 0;
    // An existing display picture is kept and not rebuilt. The 16-bit picture stays beside the new
    // one, so GetPageBestDIB still returns the deeper of the two.
    if (p->display.IsNull() && !p->sixteenBit.IsNull()) {
        p->display = p->sixteenBit->GetBitmapInfo()->bmiHeader.biCompression == BI_GRAY16
                         ? ConvertGray16To24(p->sixteenBit)
                         : ConvertImage48To24(p->sixteenBit);
    }
    return p->display.IsNull() ? 0 : 1;
}

// Makes the given picture page 0 without any decoder. fileSize, when given, points to two values,
// the stored width and height, for a picture that is smaller than its file; the decode scales are
// worked out from them.
int Image::SetFromDIB(const CDIBPtr& picture, const int* fileSize) {
    if (picture.IsNull()) return 0;
    if (pages_.GetCount() == 0) pages_.Add(new IImage::Page);
    currentPage_ = 0;
    IImage::Page* p = pages_.GetAt(0);
    const BITMAPINFOHEADER& h = picture->GetBitmapInfo()->bmiHeader;
    p->info.width = fileSize ? fileSize[0] : picture->GetWidth();
    p->info.height = fileSize ? fileSize[1] : picture->GetHeight();
    // Up to 8 bits the pixel is one sample of that depth, above that three samples of 8: a 4-bit
    // picture gives 4 and 1, a 24-bit one 8 and 3.
    p->info.bitsPerSample = h.biBitCount < 9 ? h.biBitCount : 8;
    p->info.samplesPerPixel = h.biBitCount < 9 ? 1 : 3;
    p->width = picture->GetWidth();
    p->height = picture->GetHeight();
    p->bitsPerPixel = h.biBitCount;
    if ((p->flags & kPageOwnsPalette) && p->palette) DeletePalette(p->palette);
    if ((p->flags & kPageOwnsMetafile) && p->metafile) DeleteEnhMetaFile(p->metafile);
    p->flags = 0;
    p->palette = nullptr;
    p->metafile = nullptr;
    p->display.Release();
    p->sixteenBit.Release();
    info_.width = p->info.width;
    info_.height = p->info.height;
    info_.bitsPerSample = p->info.bitsPerSample;
    info_.samplesPerPixel = p->info.samplesPerPixel;
    info_.flags = 0;
    // With a format set, ProbeIfNeeded no longer opens the source, which would overwrite these
    // values.
    info_.formatId = 2;
    info_.pageCount = 1;
    pageCountComplete_ = 1;
    if (picture->Is16BitPerChannel() || h.biCompression == BI_GRAY16) {
        p->sixteenBit = picture;
        p->display = h.biBitCount == 64 ? ConvertImage48To24(picture) : ConvertGray16To24(picture);
    } else {
        p->display = picture;
    }
    if (h.biBitCount <= 8) {
        // A colour count of 0 in the header stands for the full table, so 4 bits give 1 << 4 = 16
        // colours.
        const int count = h.biClrUsed ? int(h.biClrUsed) : 1 << h.biBitCount;
        p->palette = CreatePaletteFromDIB(picture, count);
        if (p->palette) p->flags |= kPageOwnsPalette;
    }
    p->flags |= kPageDecoded;
    PublishPages();
    return 1;
}

namespace {

// Decoded size over stored size, across and down (a turned page swaps its decoded sides); 1 where
// a size is unknown.
std::pair<double, double> DecodeScales(const IImage::Page* p, const IImage::Page* current) {
    // The current page serves only as a condition: while its stored size is unknown, every page
    // gets a scale of 1.
    if (!p || !current || current->info.width == 0 || current->info.height == 0) return {1.0, 1.0};
    if (p->info.width == 0 || p->info.height == 0) return {1.0, 1.0};
    double w = p->width ? p->width : p->info.width;
    double h = p->height ? p->height : p->info.height;
    // The turn is undone first, so that like sides are compared. A 4000 x 3000 page decoded to 800
    // x 600 and turned by 90 is recorded as 600 x 800; swapped back it gives 0.2 both ways.
    if (p->rotation == 90 || p->rotation == 270) std::swap(w, h);
    return {w / p->info.width, h / p->info.height};
}

}  // namespace

double Image::GetDecodeScaleX(int page) { return DecodeScales(GetPage(page), GetPage(-1)).first; }

double Image::GetDecodeScaleY(int page) { return DecodeScales(GetPage(page), GetPage(-1)).second; }

// The mean of both directions, since rounding each side to whole pixels can make them differ
// slightly. This one probes first; the two single scales do not.
double Image::GetDecodeScale(int page) {
    ProbeIfNeeded();
    return (GetDecodeScaleX(page) + GetDecodeScaleY(page)) / 2.0;
}

// ---- The page snapshot -------------------------------------------------------------------

void Image::PublishPages() {
    // Must run after each change to the page count, the flags or a frame delay, or the snapshot
    // getters go on returning old values. They take the same lock and never touch the records,
    // which have no lock of their own.
    std::lock_guard<std::mutex> lock(snapshotLock_);
    // Shrinks as well as grows, so after Reset(true) the snapshot is empty too.
    snapshot_.resize(size_t(pages_.GetCount()));
    for (int i = 0; i < pages_.GetCount(); ++i) {
        const IImage::Page* p = pages_.GetAt(i);
        snapshot_[size_t(i)] = {p->flags, p->info.frameDelay};
    }
}

int Image::GetPageRecordCount() const {
    std::lock_guard<std::mutex> lock(snapshotLock_);
    return int(snapshot_.size());
}

uint32_t Image::GetPageFlagsSnapshot(int page) const {
    std::lock_guard<std::mutex> lock(snapshotLock_);
    // A page outside the snapshot has no flags; the caller cannot tell it from a page whose flags
    // are all clear.
    return page >= 0 && size_t(page) < snapshot_.size() ? snapshot_[size_t(page)].flags : 0;
}

int Image::GetFrameDelay(int page) const {
    std::lock_guard<std::mutex> lock(snapshotLock_);
    return page >= 0 && size_t(page) < snapshot_.size() ? snapshot_[size_t(page)].frameDelay : 0;
}

// ---- One-shot decoding -------------------------------------------------------------------

DecodeSettings Image::BuildSettings(int page, bool progressive) {
    // Needs options_ set and a record for the page, since both are used without a test. Decode
    // sees to that by storing the options first and calling ReadPageInfo before this.
    const ImageLoadOptions& o = *options_;
    const IImage::Page* p = pages_.GetAt(page);
    ImageSize target = FitSizeInBox(o.width, o.height, p->info.width, p->info.height);
    // For a scalable page a wanted pixel area takes the place of the box; other pages ignore it.
    if (o.pixelArea && (p->flags & kPageScalable)) target = AreaToSize(o.pixelArea, p->info.width, p->info.height);
    DecodeSettings s = SettingsFor(o, page, progressive, target);
    // Set here and not in SettingsFor, because it depends on the decoder, which is not yet known
    // when OpenDecoder announces a decode.
    s.isRaw = IsRawImage();
    return s;
}

// Takes the target size from the caller and touches no page record, so OpenDecoder can use it
// before any page is known.
DecodeSettings Image::SettingsFor(const ImageLoadOptions& o, int page, bool progressive, ImageSize target) {
    DecodeSettings s;
    s.page = page;
    s.width = target.width;
    s.height = target.height;
    s.bitsPerPixel = o.bitsPerPixel;
    s.paletteMode = o.paletteMode;
    s.gamma = o.gamma;
    s.decodeMode = o.decodeMode;
    s.progress = o.progress;
    s.progressContext = o.progressContext;
    s.decoderOption8 = o.decoderOption8;
    s.developInfoRequest = o.developInfoRequest;
    // A request for the decoder's own develop information goes without the stored settings.
    if (!o.developInfoRequest) s.developSettings = developSettings_;
    if (o.topDown) s.flags |= kSettingsTopDown;
    // The fixed palette has a meaning only for 8-bit output, so at other depths the option is
    // dropped.
    if (o.fixedPalette && o.bitsPerPixel == 8) s.flags |= kSettingsFixedPalette;
    if (o.fastScaling) s.flags |= kSettingsFastScaling;
    if (o.metafileOversize) s.flags |= kSettingsMetafileOversize;
    // A progressive decode leaves these at the defaults of DecodeSettings, whatever the caller's
    // options say.
    if (!progressive) {
        s.keepAspect = o.keepAspect;
        s.highBitDepth = o.highBitDepth;
        if (o.renderMetafiles) s.flags |= kSettingsRenderMetafiles;
        if (o.decoderOption4) s.flags |= kSettingsOption4;
    }
    return s;
}

void Image::TakeDevelopResults(const DecodeSettings& s) {
    // Without a request, the results of an earlier decode stay as they are.
    if (!s.developInfoRequest) return;
    developInfo_ = s.decoderDevelopText;
    hasDevelopInfo_ = true;
    std::copy(s.factors, s.factors + 4, factors_);
    hasFactors_ = true;
    // The row count comes from the decoder, so it is limited to the 4 rows copied at most: 3
    // copies three rows, 7 copies four. Rows beyond the count keep their old contents.
    const int rows = std::clamp(s.raw.values[2], 0, 4);
    for (int r = 0; r < rows; ++r) std::copy(s.raw.matrix[r], s.raw.matrix[r] + 3, raw_->matrix[r]);
    std::memcpy(raw_->runs, s.raw.runs, sizeof raw_->runs);
    std::memcpy(raw_->values, s.raw.values, sizeof raw_->values);
    // Two fields are joined into one: the 2 levels go to more[0] and more[1], the 5 further values
    // to more[2] up to more[6].
    std::copy(s.raw.levels, s.raw.levels + 2, raw_->more);
    std::copy(s.raw.more, s.raw.more + 5, raw_->more + 2);
}

void Image::TakeRawResults(const DecodeSettings& s) {
    // In other modes the texts and camera values of an earlier decode stay.
    if (s.decodeMode != 5) return;
    std::memcpy(raw_->texts, s.raw.texts, sizeof raw_->texts);
    raw_->cameraValues[0] = s.raw.cameraValues[0];
    raw_->cameraValues[1] = s.raw.cameraValues[1];
    // Index 2 is not taken over and keeps its former value.
    raw_->cameraValues[3] = s.raw.cameraValues[3];
    raw_->cameraValues[4] = s.raw.cameraValues[4];
    raw_->cameraValue = s.raw.cameraValue;
    for (int i = 0; i < 4; ++i) raw_->doubles[i] = s.factors[i];
}

namespace {

// A whole decode's progress, passed on to the caller's callback, tells the source how far the
// decoder has read: about that share of the bytes for the formats read front to back. A large
// mapped file then does not stay resident beside the picture (its pages come back from the page
// cache for a decoder that reads out of order).
struct PassedBytes {
    ImageSource* source;
    PI_ProgressCallback next;
    void* context;
    static int32_t Report(void* self, int32_t position, int32_t range) {
        const auto* p = static_cast<const PassedBytes*>(self);
        // The range test also prevents a division by zero. The position is capped at the range, so
        // the result never exceeds the file: 25 of 100 on a file of 3,000,000,000 bytes gives
        // 750,000,000. The product needs 64 bits, as it would not fit in 32.
        if (range > 0 && position > 0)
            p->source->Passed(uint32_t(uint64_t(p->source->GetTotalSize()) * uint64_t(std::min(position, range)) /
                                       uint64_t(range)));
        return p->next ? p->next(p->context, position, range) : 1;
    }
};

// Files below this size are not worth the callback.
constexpr uint32_t kPassedFilesFrom = 8u << 20;

}  // namespace

// Refused while a job exists, so a decode under way has to be ended with CloseDecoder first. The
// old pictures are released before the source is opened, which keeps two sets out of memory but
// leaves the pages without pictures if the open fails.
bool Image::Decode(const ImageLoadOptions& options) {
    if (job_) return false;
    if (options.allPages) {
        for (int i = 0; i < pages_.GetCount(); ++i) ReleasePage(i);
    } else {
        ReleasePage(-1);
    }
    lastError_ = 0;
    decodeTime_ = 0;
    const uint64_t start = ::GetTickCount64();
    // One page at its own size (no box), without progress, of an image whose pages are not known
    // yet: the decode below is announced with the open, so that a decoder in a worker makes it
    // with the open of a small file, and after it the image is closed.
    const bool announce = !options.allPages && currentPage_ == 0 && pages_.GetCount() == 0 && options.width == 0 &&
                          options.height == 0 && !options.pixelArea && !options.progress && !UsesDevelopedSize();
    lastError_ = OpenDecoder(-1, false, announce ? &options : nullptr);
    if (lastError_ < 0) {
        CloseDecoder();
        return false;
    }
    // Stored before the loop because BuildSettings reads the options from here.
    options_ = std::make_unique<ImageLoadOptions>(options);
    job_ = std::make_unique<DecodeJob>(decoder_, handle_);
    decodeMode_ = options.decodeMode;

    const int first = options.allPages ? 0 : currentPage_;
    // The job keeps the settings' callback while it lives.
    PassedBytes passed{};
    for (int i = first;; ++i) {
        const int rc = ReadPageInfo(i);
        if (rc < 0) {
            // With all pages wanted, a page refused after the first is taken as the end of the
            // image and not as an error; the first page's failure is reported.
            lastError_ = (options.allPages && i > first) ? 0 : (rc == kImageNothingOpen ? kImageNoPage : rc);
            break;
        }
        DecodeSettings settings = BuildSettings(i, false);
        // A decoder in a worker has its own copy of the bytes from the open: the program's are
        // given back at once; one in the program gives them back as it reads.
        passed = {source_, settings.progress, settings.progressContext};
        // Left out when all pages are decoded, since later pages still need the bytes.
        if (source_ && source_->GetTotalSize() >= kPassedFilesFrom && !options.allPages) {
            if (decoder_->WorkerPidOf(handle_) != 0) {
                source_->Passed(source_->GetTotalSize());
            } else {
                // The caller's own callback was stored in passed above, so Report can still call
                // it after this replacement.
                settings.progress = &PassedBytes::Report;
                settings.progressContext = &passed;
            }
        }
        // After this page the turn is asked, and unless more pages follow the image is closed.
        const bool last = !options.allPages || !(info_.flags & (IDP_IMAGE_MULTIPAGE | IDP_IMAGE_ANIMATED));
        // The close goes with the last page only; otherwise the next round's ReadPageInfo would
        // have no open image to ask.
        lastError_ = job_->DecodeWhole(settings, last ? DecodeJob::AfterWhole::AutoRotationAndClose
                                                      : DecodeJob::AfterWhole::AutoRotation);
        // There is a record here because ReadPageInfo(i) has just succeeded.
        IImage::Page* p = pages_.GetAt(i);
        // Set even when DecodeWhole failed; lastError_ carries the failure.
        p->flags |= kPageDecoded;
        const uint32_t rf = job_->ResultFlags();
        if (rf & IDP_RES_PROP2) p->flags |= kPageProperty2;
        if (rf & IDP_RES_PROP4) p->flags |= kPageProperty4;
        if (rf & IDP_RES_PROP8) p->flags |= kPageProperty8;
        TakeRawResults(job_->Settings());
        TakeDevelopResults(job_->Settings());
        p->autoRotated = job_->IsAutoRotated();
        // A page takes one of the two pictures. When it is the 16-bit one, display stays null
        // until MakeDisplayFrom16Bit is called.
        CDIBPtr sixteen = job_->TakeSixteenBit();
        if (!sixteen.IsNull()) {
            p->sixteenBit = sixteen;
        } else {
            p->display = job_->TakeDisplay();
        }
        if (HPALETTE palette = job_->TakePalette(true)) {
            p->palette = palette;
            // From here on the page frees the palette, in ReleasePage or ~Page, unless it is
            // detached.
            p->flags |= kPageOwnsPalette;
        }
        if (HENHMETAFILE metafile = job_->TakeMetafile(true)) {
            p->metafile = metafile;
            // A metafile can be drawn at any size, so the page is marked scalable and
            // BuildSettings will follow a wanted pixel area for it.
            p->flags |= kPageOwnsMetafile | kPageScalable;
        }
        if (!p->display.IsNull()) {
            p->width = p->display->GetWidth();
            p->height = p->display->GetHeight();
            p->bitsPerPixel = p->display->GetBitCount();
        } else {
            // Without a display picture the requested size is recorded, and 24 bits stand in when
            // there is no 16-bit picture either.
            p->width = settings.width;
            p->height = settings.height;
            p->bitsPerPixel = sixteen.IsNull() ? 24 : sixteen->GetBitCount();
        }
        PublishPages();
        // An image flagged as neither multi-page nor animated ends after its first page even if
        // all were asked for.
        if (lastError_ < 0 || !options.allPages || !(info_.flags & (IDP_IMAGE_MULTIPAGE | IDP_IMAGE_ANIMATED))) break;
    }
    // Gone before the handle is closed, and its absence is what allows the next Decode.
    job_.reset();
    CloseDecoder();
    if (options.allPages && lastError_ == kImageNoPage) lastError_ = 0;
    // Covers the open and all pages, not only the decoding. It is set last because CloseDecoder
    // resets it when a job is still there.
    decodeTime_ = uint32_t(::GetTickCount64() - start);
    return lastError_ == 0;
}
