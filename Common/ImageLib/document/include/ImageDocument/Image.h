// The image document: one image file (or memory block, or resource) with its pages. It asks
// the decoder plug-ins which of them reads the source, keeps one record per page and decodes
// pages at once or progressively. Plain class, no lock: one thread uses a document at a time,
// except for the page snapshot (count, flags, frame delays), which another thread may read
// while a loader thread decodes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/Table.h"
#include "ImageDocument/DecodeJob.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageDocument/ImageSource.h"
#include "ImageDocument/PageHandles.h"
#include "ImageLib/DIB.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/IptcMetadata.h"
#include "Metadata/MetadataKinds.h"
#include "PlugInABI/DecoderPlugIn.h"

class CMetadataList;
class CPlugInManager;
class ID_PlugIn;
class Image;
class ResourceModule;

// Codes of the document beside the plug-in codes.
inline constexpr int kImageNothingOpen = -2;
inline constexpr int kImageNoDecoder = -6;
inline constexpr int kImageNoPage = -9;
inline constexpr int kImageNoProfileWriter = -16;
inline constexpr int kImageSourceFailed = -200;

// Page flags.
inline constexpr uint32_t kPageDecoded = 0x1;
inline constexpr uint32_t kPageOwnsMetafile = 0x2;
inline constexpr uint32_t kPageOwnsPalette = 0x4;
inline constexpr uint32_t kPageScalable = 0x10;
inline constexpr uint32_t kPageGrey = 0x20;
inline constexpr uint32_t kPageProperty2 = 0x40;
inline constexpr uint32_t kPageProperty4 = 0x80;
inline constexpr uint32_t kPageProperty8 = 0x100;
inline constexpr uint32_t kPageReleaseMask = 0x1C7;

// The plug-in manager the documents ask for decoders (set once at start-up).
void SetImagePlugInManager(CPlugInManager* manager);
CPlugInManager* GetImagePlugInManager();

// The folders a colour-profile path from develop settings or embedded data must lie in.
// Default: the XDG and system ICC folders.
void SetColorProfileFolders(std::vector<std::wstring> folders);
// The folders in force, in search order (the colour options page lists their profiles).
std::vector<std::wstring> GetColorProfileFolders();
bool IsInColorProfileFolder(const wchar_t* path);
// A colour profile that develop settings name: a bare file name is looked for in the folders in
// their order; a path counts only inside them. Empty when there is no such regular file.
std::wstring FindColorProfile(const std::wstring& nameOrPath);

// The component image interface over a document.
class IImage {
public:
    struct Page {
        Page() = default;
        ~Page();
        Page(const Page&) = delete;
        Page& operator=(const Page&) = delete;

        int32_t width = 0, height = 0, bitsPerPixel = 0;  // decoded; 0 while nothing is
        HPALETTE palette = nullptr;                        // owned with flag 0x4
        HENHMETAFILE metafile = nullptr;                   // owned with flag 0x2
        uint32_t flags = 0;
        int32_t autoRotated = 0;
        int32_t rotation = 0;
        CMetadataList* metadata = nullptr;
        ExifMetadata* exif = nullptr;
        IptcMetadata* iptc = nullptr;
        VykMetadata* vyk = nullptr;
        MediaMetadata* media = nullptr;
        IDP_PageInfo info{};
        CDIBPtr sixteenBit;
        CDIBPtr display;
    };

    virtual ~IImage() = default;
    // The document wrapped, or null.
    virtual Image* GetImage() const = 0;
    virtual int GetPageCount() = 0;
    virtual int GetWidth(int page) = 0;
    virtual int GetHeight(int page) = 0;
    virtual CDIBPtr GetPageDIB(int page) = 0;
    virtual ExifMetadata* GetExifMetadata(int page) = 0;
    virtual IptcMetadata* GetIptcMetadata(int page) = 0;
    virtual const wchar_t* GetColorProfilePath() = 0;
    virtual HPALETTE DetachPagePalette(int page) = 0;
    virtual HENHMETAFILE DetachPageMetafile(int page) = 0;
};

struct ImageSize {
    int width;
    int height;
};

// Shrinks (width, height) into the box keeping proportions; a box side of 0 is no limit.
ImageSize FitSizeInBox(int boxWidth, int boxHeight, int width, int height);
// The size of `area` pixels in the proportions of (width, height).
ImageSize AreaToSize(int area, int width, int height);
// A palette from the picture's colour table (at most 8 bits), else null.
HPALETTE CreatePaletteFromDIB(const CDIBPtr& picture, int count);

class Image {
public:
    Image();
    explicit Image(const wchar_t* path, const wchar_t* callerText = nullptr);
    Image(const wchar_t* path, uint64_t offset, uint32_t length);
    Image(const wchar_t* name, const ResourceModule* module, unsigned resourceId);
    Image(const wchar_t* name, const void* data, uint32_t size);
    Image(ImageSource* source, bool owns);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // ---- Probing and decoder handles ---------------------------------------------------
    int OpenDecoder() { return OpenDecoder(-1, false); }
    int CloseDecoder();
    int Open() { return OpenDecoder(); }
    bool CanOpen();
    uint32_t GetFormatID();
    uint32_t GetFormatIDRaw() const { return info_.formatId; }
    uint32_t GetInfoFlags();
    bool IsMultiPage() { return (GetInfoFlags() & IDP_IMAGE_MULTIPAGE) != 0; }
    bool IsAnimated() { return (GetInfoFlags() & IDP_IMAGE_ANIMATED) != 0; }
    int GetPageCount();
    // Every page's information; with `firstList` also the first page's metadata list, read in the
    // same open (GetPageMetadata then answers from it), for a caller that will copy it on.
    int ReadAllPageInfo(bool firstList = false);
    bool IsRawImage();
    bool SupportsProgressiveDecode() const;
    int GetErrorText(const ResourceModule* module, wchar_t* buffer, int size);
    void GetFormatName(wchar_t* buffer, int size);
    int GetLastError() const { return lastError_; }
    uint32_t GetDecodeTime() const { return decodeTime_; }
    const IDP_SourceDescriptorW* GetSourceDescriptor() const { return &descriptor_; }
    ImageSource* GetSource() const { return source_; }
    ID_PlugIn* GetDecoder() const { return decoder_; }
    bool IsSameSource(Image* other);
    bool IsSourceNameLess(Image* other);
    // The probe or the last decode failed.
    bool DecodeFailed();

    // ---- Pages -------------------------------------------------------------------------
    int GetCurrentPage() const { return currentPage_; }
    int SetCurrentPage(int page);
    int ReadPageInfo(int page);
    IImage::Page* GetPage(int page) const;
    int GetWidth(int page = -1);
    int GetHeight(int page = -1);
    int GetFileWidth(int page = -1);
    int GetFileHeight(int page = -1);
    int GetPageBitDepth(int page = -1);
    int GetPageBitsPerPixel(int page = -1);
    bool IsPageHighBitDepth(int page = -1);
    bool IsHighBitDepth(int page = -1) { return IsPageHighBitDepth(page); }
    bool IsPageGreyscale(int page = -1);
    bool IsPageGrayscale(int page = -1) { return IsPageGreyscale(page); }
    bool IsPageAutoRotated(int page = -1);
    int GetPageRotation() const;
    int GetPageRotationMark() const;
    uint32_t GetPageInfoFlags(int page = -1);
    bool HasPageProperty2(int page = -1) const { return PageFlag(page, kPageProperty2); }
    bool HasPageProperty4(int page = -1) const { return PageFlag(page, kPageProperty4); }
    bool HasPageProperty8(int page = -1) const { return PageFlag(page, kPageProperty8); }
    bool IsPageDecoded(int page = -1) const;
    bool IsPageDecodedFullSize(int page = -1);
    CDIBPtr GetPageDIB(int page = -1) const;
    CDIBPtr GetPage16BitDIB(int page = -1) const;
    CDIBPtr GetPageBestDIB(int page = -1) const;
    HPALETTE GetPagePalette(int page = -1) const;
    HENHMETAFILE GetPageMetafile(int page = -1) const;
    HPALETTE DetachPagePalette(int page = -1);
    HENHMETAFILE DetachPageMetafile(int page = -1);
    void ReleasePage(int page);
    void Reset(bool forget);
    int RotatePage(int degrees);
    int MakeDisplayFrom16Bit(int page = -1);
    int SetFromDIB(const CDIBPtr& picture, const int* fileSize = nullptr);
    double GetDecodeScale(int page = -1);
    double GetDecodeScaleX(int page = -1);
    double GetDecodeScaleY(int page = -1);

    // Safe from any thread while one thread decodes: the number of page records, and a page's
    // flags and frame delay (0 for a page not read yet).
    int GetPageRecordCount() const;
    uint32_t GetPageFlagsSnapshot(int page) const;
    int GetFrameDelay(int page) const;

    // ---- Decoding ----------------------------------------------------------------------
    bool Decode(const ImageLoadOptions& options);
    bool BeginDecode(const ImageLoadOptions& options);
    bool ContinueDecode(int steps, int* outCount, RECT* outRects);
    int FinishDecode(int mayBeIncomplete);
    bool IsDecoding() const { return job_ != nullptr; }
    int GetDecodeProgress() const;
    bool IsDecodeComplete() const;
    RECT GetDecodedRect() const;

    // ---- Metadata ----------------------------------------------------------------------
    CMetadataList* GetPageMetadata(int page, int count = 0, const MetadataKind* kinds = nullptr);
    ExifMetadata* GetExifMetadata(int page = -1);
    IptcMetadata* GetIptcMetadata(int page = -1);
    VykMetadata* GetVykMetadata(int page = -1);
    VykMetadata* GetOwnMetadata(int page = -1) { return GetVykMetadata(page); }
    MediaMetadata* GetMediaMetadata(int page = -1);
    ExifMetadata* CloneExifMetadata(int page = -1);
    ExifMetadata* CopyExifMetadata(int page = -1) { return CloneExifMetadata(page); }
    bool HasExif() { return HasKind(md::kExif); }
    bool HasIptc() { return HasKind(md::kIptc); }
    bool HasMedia() { return HasKind(md::kMedia); }
    bool HasEmbeddedText() { return HasKind(md::kText); }
    bool HasAudioAnnotation() { return HasKind(md::kAudio); }
    bool HasEmbeddedSound() { return HasAudioAnnotation(); }
    bool HasEmbeddedAudio() { return HasAudioAnnotation(); }
    bool HasColorProfileInfo();
    bool HasICCProfile() { return HasKind(md::kColorProfile); }
    const wchar_t* GetEmbeddedText(int page = -1);
    const wchar_t* GetPlainText() { return GetEmbeddedText(-1); }
    const wchar_t* GetEmbeddedDevelopDefaults(int page = -1);
    const uint8_t* GetBinaryBlock(int page = -1);
    // The resolution record of the page, or null.
    const md::ResolutionRecord* GetResolution(int page = -1);
    const md::ResolutionRecord* GetResolutionInfo(int page = -1) { return GetResolution(page); }
    bool SaveAudioAnnotation(const wchar_t* path);
    bool SaveEmbeddedSound(const wchar_t* path) { return SaveAudioAnnotation(path); }
    bool SaveEmbeddedAudio(const wchar_t* path) { return SaveAudioAnnotation(path); }
    bool WriteColorProfile(const wchar_t* path);
    bool SaveICCProfile(const wchar_t* path) { return WriteColorProfile(path); }

    // ---- Develop settings and colour profile ------------------------------------------
    void SetDevelopSettings(const wchar_t* xml, int length);
    const wchar_t* GetDevelopSettings() const { return developSettings_.empty() ? nullptr : developSettings_.c_str(); }
    void SetUseDevelopedSize(bool on) { useDevelopedSize_ = on; }
    bool UsesDevelopedSize() const { return HasDevelopedSize() && useDevelopedSize_; }
    bool HasDevelopedSize() const { return developedWidth_ != 0 || developedHeight_ != 0; }
    const wchar_t* GetDevelopInfo() const { return developInfo_.c_str(); }
    bool HasDevelopInfo() const { return hasDevelopInfo_; }
    int GetDevelopFactors(float out[4]) const;
    const IDP_RawInfo* GetRawInfo() const { return raw_.get(); }
    int GetDecodeMode() const { return decodeMode_; }
    void SetColorProfilePath(const wchar_t* text, bool fromSettings);
    const wchar_t* GetColorProfilePath();

    // ---- Descriptions ------------------------------------------------------------------
    static void FormatImageDescription(std::wstring& out, const wchar_t* path, uint32_t formatId, int width,
                                       int height, int bitDepth, int pageCount, bool parentheses, bool withFolder,
                                       bool withFormatName);
    void GetColorDepthText(const ResourceModule* module, std::wstring& out);
    static bool IsSupportedImageFile(const wchar_t* path);

    const wchar_t* GetCallerText() const { return callerText_; }
    void SetCallerFlag(int flag) { callerFlag_ = flag; }
    int GetCallerFlag() const { return callerFlag_; }

private:
    // The open, with the calls the caller makes next announced to the decoder: the reading of page
    // `metadataPage`'s list (none for -1), then the close when `closeNext`; or, with `decodeWhole`,
    // the whole decode of the first page at its own size with those options, its turn and the close;
    // or, with `pagesNext` and no close, after the list the second page's information (the page
    // count is not known before the open: a single-page file answers it with a failure).
    int OpenDecoder(int metadataPage, bool closeNext, const ImageLoadOptions* decodeWhole = nullptr,
                    bool pagesNext = false);
    void Init();
    void ProbeIfNeeded();
    int PageIndex(int page) const { return page < 0 ? currentPage_ : page; }
    bool PageFlag(int page, uint32_t flag) const;
    bool HasKind(const MetadataKind& kind);
    bool StartDecodePage();
    DecodeSettings BuildSettings(int page, bool progressive);
    // The settings of `options` for a page decoded to `target`.
    DecodeSettings SettingsFor(const ImageLoadOptions& options, int page, bool progressive, ImageSize target);
    void TakeDevelopResults(const DecodeSettings& settings);
    void TakeRawResults(const DecodeSettings& settings);
    void MovePictures(IImage::Page& page, bool fromOutput);
    CMetadataList* OneKind(int page, const MetadataKind& kind);
    const wchar_t* TextOfKind(int page, const MetadataKind& kind, std::wstring& buffer);
    void PublishPages();
    void FreeImageKinds();
    static void ReleasePageRecord(IImage::Page* page);

    int byteOrder_ = 1;
    ImageSource* source_ = nullptr;
    bool ownsSource_ = true;
    ID_PlugIn* decoder_ = nullptr;
    IDP_Handle handle_ = nullptr;
    IDP_ImageInfo info_{};
    IDP_SourceDescriptorW descriptor_{};
    std::unique_ptr<DecodeJob> job_;
    int pageCountComplete_ = 0;
    std::unique_ptr<ImageLoadOptions> options_;
    uint32_t decodeTime_ = 0;
    int lastError_ = 0;
    int currentPage_ = 0;
    Table<IImage::Page, IImage::Page*> pages_;
    const wchar_t* callerText_ = nullptr;
    int callerFlag_ = 0;
    std::wstring developSettings_;
    std::wstring developInfo_;
    bool hasDevelopInfo_ = false;
    bool hasFactors_ = false;
    float factors_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::wstring colorProfilePath_;
    std::unique_ptr<IDP_RawInfo> raw_;
    int decodeMode_ = -1;
    int developedWidth_ = 0, developedHeight_ = 0;
    bool useDevelopedSize_ = true;
    std::wstring textBuffer_, developTextBuffer_;

    // What another thread may read while this one decodes.
    struct PageState {
        uint32_t flags;
        int32_t frameDelay;
    };
    mutable std::mutex snapshotLock_;
    std::vector<PageState> snapshot_;
};
