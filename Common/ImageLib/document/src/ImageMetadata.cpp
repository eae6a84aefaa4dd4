// Metadata, colour profiles, develop settings and descriptions of a document.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "Foundation/DevelopSettingsText.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInManager.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace {

// Only a regular file counts: an empty path, a folder or a path that stat cannot reach gives
// false.
bool FileExists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(win::WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// 8-bit text of a block: UTF-8, or Windows-1252 when it is not valid UTF-8.
std::wstring NarrowText(const uint8_t* bytes, uint32_t length) {
    // The text ends at the first zero byte, or at the block's end if there is none, so a
    // terminator or padding in the block is dropped. The bytes 43 61 66 E9 are not valid UTF-8, so
    // they are read as Windows-1252 and give "Café".
    const auto* text = reinterpret_cast<const char*>(bytes);
    std::string_view view(text, std::find(text, text + length, '\0') - text);
    return win::Utf8ToWide(win::IsValidUtf8(view) ? std::string(view) : win::Cp1252ToUtf8(view));
}

// False covers both a null path and a failed write; the error code itself is not passed on.
bool WriteBytes(const wchar_t* path, const uint8_t* bytes, uint32_t length) {
    std::error_code error;
    return path && WriteFileAtomically(win::WideToUtf8(path), std::string_view(reinterpret_cast<const char*>(bytes), length),
                                            error);
}

// The profile a develop-settings text names, when it is switched on.
std::wstring ProfileFromSettings(const std::wstring& text) {
    const size_t use = text.find(L"<int id=\"UseColorSpace\">");
    if (use == std::wstring::npos) return {};
    const size_t end = text.find(L"</int>", use);
    // The opening tag is 24 characters long, so the search for the digit starts right behind it. A
    // 1 found beyond the closing tag belongs to some other setting and counts as switched off.
    const size_t one = text.find(L'1', use + 24);
    if (end == std::wstring::npos || one == std::wstring::npos || one > end) return {};
    const std::wstring open = L"<string id=\"ColorSpace\">";
    const size_t at = text.find(open);
    if (at == std::wstring::npos) return {};
    const size_t close = text.find(L"</string>", at + open.size());
    if (close == std::wstring::npos || close == at + open.size()) return {};
    std::wstring path = text.substr(at + open.size(), close - at - open.size());
    // A path from settings text is opened only inside the colour-profile folders.
    return FileExists(path) && IsInColorProfileFolder(path.c_str()) ? path : std::wstring();
}

}  // namespace

// The caller owns one reference to the returned list and must release it. Without kinds it is the
// page's own cached list; with kinds it is a new list holding just the items found, which may be
// empty. Null means that no page record could be obtained, not that the page lacks metadata.
CMetadataList* Image::GetPageMetadata(int page, int count, const MetadataKind* kinds) {
    const int index = PageIndex(page);
    // One open serves the page's record and its list: each open of a decoder in a worker is a
    // round trip, and so is each close.
    const IImage::Page* known = pages_.GetAt(index);
    // The decoder is opened here only if no handle is open and the page's list is not cached yet.
    // A handle that was already open, such as that of a running decode, is borrowed and must stay
    // open on return, so each close below depends on this flag.
    const bool opened = !handle_ && (!known || !known->metadata);
    // Opened for the list alone: its reading and the close come with the open.
    if (opened) lastError_ = OpenDecoder(index, true);
    if (!known) ReadPageInfo(index);
    IImage::Page* p = pages_.GetAt(index);
    if (!p) {
        if (opened) CloseDecoder();
        return nullptr;
    }
    if (!p->metadata) {
        auto* list = new CMetadataList;
        // With a borrowed handle, lastError_ may still hold the result of earlier work and would
        // block the read below. After an open made here it holds that open's result, which must be
        // kept so that a failed open skips the read.
        if (!opened) lastError_ = 0;
        if (lastError_ == 0 && decoder_) lastError_ = decoder_->GetMetadataList(handle_, index, list);
        p->metadata = list;
    }
    if (opened) CloseDecoder();
    if (count > 0 && kinds) {
        auto* subset = new CMetadataList;
        for (int i = 0; i < count; ++i) {
            // The search hands out its own reference, which is dropped once the subset has the
            // item. A kind that the page lacks is passed over.
            if (MD_MetadataItem* item = FindItemOfType(p->metadata, kinds[i])) {
                subset->AddItem(item);
                item->Release();
            }
        }
        return subset;
    }
    p->metadata->AddRef();
    return p->metadata;
}

CMetadataList* Image::OneKind(int page, const MetadataKind& kind) { return GetPageMetadata(page, 1, &kind); }

// Shared body of the typed getters: slot selects the page member that caches the table, find picks
// the raw block out of a list. The table is built on first use and stays with the page, so callers
// get a borrowed pointer and must not free it. If the block is absent the slot stays null, and the
// next call searches again.
template <class Table, class Raw>
static Table* BuildTable(Image& image, int page, Table* IImage::Page::*slot, const MetadataKind& kind,
                         const Raw* (*find)(const MD_MetadataList*)) {
    IImage::Page* p = image.GetPage(page);
    if (!p) {
        // The record is read by the metadata call.
        if (CMetadataList* list = image.GetPageMetadata(page, 0, nullptr)) list->Release();
        p = image.GetPage(page);
        if (!p) return nullptr;
    }
    if (!(p->*slot)) {
        CMetadataList* list = image.GetPageMetadata(page, 1, &kind);
        if (!list) return nullptr;
        // The table is built before the list is released, since raw was found in that list.
        if (const Raw* raw = find(list)) p->*slot = new Table(raw);
        list->Release();
    }
    return p->*slot;
}

ExifMetadata* Image::GetExifMetadata(int page) {
    return BuildTable(*this, page, &IImage::Page::exif, md::kExif, &FindExifMetadata);
}
IptcMetadata* Image::GetIptcMetadata(int page) {
    return BuildTable(*this, page, &IImage::Page::iptc, md::kIptc, &FindIptcMetadata);
}
VykMetadata* Image::GetVykMetadata(int page) {
    return BuildTable(*this, page, &IImage::Page::vyk, md::kVyk, &FindVykMetadata);
}
MediaMetadata* Image::GetMediaMetadata(int page) {
    return BuildTable(*this, page, &IImage::Page::media, md::kMedia, &FindMediaMetadata);
}

ExifMetadata* Image::CloneExifMetadata(int page) {
    ExifMetadata* exif = GetExifMetadata(page);
    return exif ? exif->Clone() : nullptr;
}

// Answers from the kinds the decoder announced, without reading a metadata list. A one-page
// document uses the document's record, others the record of page -1. If the flag saying that the
// kinds are filled in is not set, the answer is false.
bool Image::HasKind(const MetadataKind& kind) {
    ProbeIfNeeded();
    const PI_GUID* kinds = nullptr;
    int count = 0;
    if (info_.pageCount == 1) {
        if (!(info_.flags & IDP_IMAGE_KINDS)) return false;
        kinds = info_.kinds;
        count = info_.kindCount;
    } else {
        const IImage::Page* p = GetPage(-1);
        if (!p || !(p->info.flags & IDP_PAGE_KINDS)) return false;
        kinds = p->info.kinds;
        count = p->info.kindCount;
    }
    return kinds && std::find(kinds, kinds + count, kind) != kinds + count;
}

// The profile path is checked first, so a usable profile file answers without the probe in
// HasKind.
bool Image::HasColorProfileInfo() { return GetColorProfilePath() != nullptr || HasKind(md::kColorProfile); }

// The text is copied into the caller's buffer before the list is released, so the result lives as
// long as that buffer is unchanged. The two callers pass different buffers; thus fetching the
// develop defaults does not overwrite the embedded text. Null means no such block, while an empty
// block gives an empty string.
const wchar_t* Image::TextOfKind(int page, const MetadataKind& kind, std::wstring& buffer) {
    CMetadataList* list = OneKind(page, kind);
    if (!list) return nullptr;
    uint32_t length = 0;
    const uint8_t* bytes = FindBlobOfType(list, kind, &length);
    const wchar_t* result = nullptr;
    if (bytes) {
        buffer = NarrowText(bytes, length);
        result = buffer.c_str();
    }
    list->Release();
    return result;
}

const wchar_t* Image::GetEmbeddedText(int page) { return TextOfKind(page, md::kText, textBuffer_); }

const wchar_t* Image::GetEmbeddedDevelopDefaults(int page) {
    return TextOfKind(page, md::kDevelopSettings, developTextBuffer_);
}

// The block stays valid while the page keeps its list.
const uint8_t* Image::GetBinaryBlock(int page) {
    CMetadataList* list = GetPageMetadata(page);
    if (!list) return nullptr;
    uint32_t length = 0;
    // The pointer outlives the release because this is the page's own list, not a subset: the page
    // still holds its reference. A block of 11 bytes or fewer is treated as absent.
    const uint8_t* bytes = FindBlobOfType(list, md::kResolution, &length);
    list->Release();
    return bytes && length > 11 ? bytes : nullptr;
}

const md::ResolutionRecord* Image::GetResolution(int page) {
    CMetadataList* list = GetPageMetadata(page);
    if (!list) return nullptr;
    const md::ResolutionRecord* record = FindImageResolution(list);
    list->Release();
    return record;
}

// A page without a recording is no error: nothing is written and the result is still true if the
// metadata was read without error.
bool Image::SaveAudioAnnotation(const wchar_t* path) {
    CMetadataList* list = OneKind(-1, md::kAudio);
    if (!list) return lastError_ == 0;
    uint32_t blockLength = 0;
    const uint8_t* block = FindAudioBlob(list, &blockLength);
    if (block && blockLength != 0) {
        // The recording's own length comes first; it must lie inside the block.
        uint32_t length = 0;
        if (blockLength >= 4) std::memcpy(&length, block, 4);
        // The size test comes first, because blockLength - 4 is unsigned and would wrap for a
        // shorter block. In a block of 104 bytes a stated length of 100 is accepted and 101 is
        // refused. A stated length of 0 passes here but ends as an error below, with no file
        // written.
        if (blockLength < 4 || length > blockLength - 4) {
            lastError_ = -1;
        } else {
            lastError_ = length && WriteBytes(path, block + 4, length) ? 0 : -1;
        }
    }
    list->Release();
    return lastError_ == 0;
}

// Tries the decoder's own profile export first and falls back to the metadata block only if that
// is not supported; other errors are returned as they are.
bool Image::WriteColorProfile(const wchar_t* path) {
    const bool opened = !handle_;
    if (opened) lastError_ = OpenDecoder();
    if (handle_ && decoder_) {
        const IDP_ColorProfileRequestW request{0, path, 0};
        lastError_ = decoder_->GetColorProfileW(handle_, &request);
        if (lastError_ == PI_E_NOT_SUPPORTED) lastError_ = kImageNoProfileWriter;
    }
    // Closed before the fallback, which goes through GetPageMetadata and opens the decoder again
    // itself if the page's list is not cached.
    if (opened) CloseDecoder();
    // A decoder that cannot write profiles still delivers them as the colour-profile block.
    if (lastError_ == kImageNoProfileWriter) {
        if (CMetadataList* list = OneKind(-1, md::kColorProfile)) {
            uint32_t length = 0;
            const uint8_t* bytes = FindColorProfileBlob(list, &length);
            if (bytes && length) lastError_ = WriteBytes(path, bytes, length) ? 0 : -1;
            else lastError_ = kImageNoProfileWriter;
            list->Release();
        }
    }
    return lastError_ == 0;
}

// ---- Develop settings and colour profile -------------------------------------------------

void Image::SetDevelopSettings(const wchar_t* xml, int length) {
    if (!xml || length <= 0) {
        developSettings_.clear();
        developedWidth_ = developedHeight_ = 0;
        return;
    }
    developSettings_.assign(xml, size_t(length));
    CDevelopSettingsText text(developSettings_.c_str());
    int w = 0, h = 0;
    text.GetCroppedRotatedSize(w, h);
    if (w != 0 && h != 0) {
        developedWidth_ = w;
        developedHeight_ = h;
    } else {
        developedWidth_ = developedHeight_ = 0;
    }
}

int Image::GetDevelopFactors(float out[4]) const {
    if (!hasFactors_) return 0;
    std::copy(factors_, factors_ + 4, out);
    return 1;
}

// A path given directly is stored unchecked, while one taken from settings text must pass the
// checks in ProfileFromSettings. Null just clears the stored path.
void Image::SetColorProfilePath(const wchar_t* text, bool fromSettings) {
    colorProfilePath_.clear();
    if (!text) return;
    colorProfilePath_ = fromSettings ? ProfileFromSettings(text) : std::wstring(text);
}

// A stored path wins as long as its file exists, which is tested again on each call. Once the file
// is gone, the path is replaced by the one the develop settings name, if that is usable. The
// returned pointer refers to the member string and ends with its next change.
const wchar_t* Image::GetColorProfilePath() {
    if (!colorProfilePath_.empty() && FileExists(colorProfilePath_)) return colorProfilePath_.c_str();
    colorProfilePath_.clear();
    if (!developSettings_.empty()) colorProfilePath_ = ProfileFromSettings(developSettings_);
    return colorProfilePath_.empty() ? nullptr : colorProfilePath_.c_str();
}

// ---- Descriptions ------------------------------------------------------------------------

void Image::FormatImageDescription(std::wstring& out, const wchar_t* path, uint32_t formatId, int width, int height,
                                   int bitDepth, int pageCount, bool parentheses, bool withFolder,
                                   bool withFormatName) {
    out.clear();
    if (path && *path) {
        const std::wstring p(path);
        const size_t slash = p.find_last_of(L'/');
        if (withFolder && slash != std::wstring::npos) out = p.substr(0, slash + 1);
        // The 256-character limit applies to the file name alone; the folder is added in full.
        out += (slash == std::wstring::npos ? p : p.substr(slash + 1)).substr(0, 256);
        out += L' ';
    }
    CPlugInManager* manager = GetImagePlugInManager();
    bool skipSize = false;
    if (withFormatName && manager && width == 32 && height == 32) {
        const ID_PlugIn* decoder = manager->FindDecoderByFormat(formatId);
        skipSize = decoder && FileNameEquals(decoder->GetFileName(), L"ID_Plendor.apl");
    }
    // With an unknown size the description ends here, holding at most the name and its trailing
    // space.
    if (!skipSize && (width == 0 || height == 0)) return;
    if (parentheses) out += L'(';
    if (!skipSize) {
        if (pageCount > 1) out += std::to_wstring(pageCount) + L'@';
        out += std::to_wstring(width) + L'x' + std::to_wstring(height);
        // Up to 8 bits the suffix gives the number of colours, so 8 becomes x256; above that it
        // gives the bits, so 24 becomes x24b. A depth not in the table adds no suffix.
        static const struct {
            int depth;
            const wchar_t* suffix;
        } kSuffixes[] = {{1, L"x2"},    {2, L"x4"},    {3, L"x8"},    {4, L"x16"},   {5, L"x32"},
                         {6, L"x64"},   {7, L"x128"},  {8, L"x256"},  {12, L"x12b"}, {15, L"x15b"},
                         {16, L"x16b"}, {18, L"x18b"}, {24, L"x24b"}, {32, L"x32b"}, {48, L"x48b"}};
        for (const auto& s : kSuffixes)
            if (s.depth == bitDepth) out += s.suffix;
        out += L' ';
    }
    if (withFormatName && manager) {
        wchar_t name[64] = {};
        if (manager->GetFormatName(name, 64, formatId, 0)) out += name;
    }
    if (parentheses) out += L')';
    for (wchar_t& c : out) c = wchar_t(std::towlower(wint_t(c)));
}

void Image::GetColorDepthText(const ResourceModule* module, std::wstring& out) {
    // This text remains the answer if there is no page record, or if a page that is not grey has a
    // depth outside the groups below.
    out = LoadResourceString(module, 3212).substr(0, 80);
    const IImage::Page* p = GetPage(-1);
    if (!p) return;
    // The depth is that of a whole pixel: 3 samples of 8 bits give 24 and fall under kTrue, 1
    // sample of 8 bits gives kCount with 256 colours.
    const int d = p->info.bitsPerSample * p->info.samplesPerPixel;
    enum { kUnknown, kCount, kHigh, kTrue } kind = kUnknown;
    if (d >= 1 && d <= 8) kind = kCount;
    else if (d == 15 || d == 16) kind = kHigh;
    else if (d == 24 || d == 32) kind = kTrue;
    const int colours = kind == kCount ? 1 << d : 0;
    if (!(p->flags & kPageGrey)) {
        if (kind == kHigh) out = LoadResourceString(module, 3214);
        else if (kind == kTrue) out = LoadResourceString(module, 3216);
        else if (kind == kCount) out = std::to_wstring(colours);
        return;
    }
    if (kind == kUnknown) out = LoadResourceString(module, 3219);
    else if (kind == kHigh) out = LoadResourceString(module, 3221);
    else if (kind == kTrue) out = LoadResourceString(module, 3223);
    else {
        out = LoadResourceString(module, 3225);
        // The number goes where the loaded text has its placeholder; a text without one is used
        // unchanged.
        const size_t at = out.find(L"%1");
        if (at != std::wstring::npos) out.replace(at, 2, std::to_wstring(colours));
    }
}

bool Image::IsSupportedImageFile(const wchar_t* path) {
    CPlugInManager* manager = GetImagePlugInManager();
    // The file itself is not opened here. Without a plug-in manager or a path the answer is false.
    return manager && path && manager->IsDecodableExtension(path);
}
