// The asset's classification, image properties, display texts, the two catalog values without
// a column, and the record operations that merge or reset its catalog identity.
#include <sys/stat.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "Data/ArchiveFolder.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/ExtensionTable.h"
#include "Data/MetadataValue.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/PathStrings.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

constexpr int32_t kKilobytesTextID = 17232, kLandscapeTextID = 17092, kUprightTextID = 17093;
// ReadImageProperties fills these five columns together and sets their mask bits in one step.
// ImageType is not among them because DetectImageType stores it separately.
constexpr uint32_t kImageColumns = AssetMask1::Width | AssetMask1::Height | AssetMask1::BitsPerPixel |
                                   AssetMask1::PageCount | AssetMask1::Attributes;

// The extension of a file name behind its last dot, or empty.
std::wstring ExtensionOf(const std::wstring& name) {
    // "a.tar.gz" gives "gz" and ".web" gives "web". A name ending in a dot gives the same empty
    // text as a name without one.
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

// Rounds up to whole kilobytes: 0 bytes give 0, 1 and 1024 give 1, 1025 gives 2.
std::wstring KilobytesText(uint64_t bytes) {
    return FormatNumber64(int64_t((bytes + 1023) / 1024)) + L" " + LoadResourceString(nullptr, kKilobytesTextID);
}

}  // namespace

// The cached answer has three states: 0 not asked yet, 1 a folder, -1 not a folder. Relaxed order
// is enough because no other data is published with the value; two threads asking at once merely
// repeat the stat. As stat follows links, a link to a folder counts as a folder.
bool CAsset::IsFolder() const {
    int8_t known = m_isFolder.load(std::memory_order_relaxed);
    if (known == 0) {
        struct stat st;
        known = stat(win::WideToUtf8(GetPath()).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : -1;
        m_isFolder.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

bool CAsset::IsShortcut() const {
    const std::wstring name = GetName();
    return HasExtension(name.c_str(), L"lnk") || HasExtension(name.c_str(), L"url");
}

// The folder test comes second, so the disk is asked only for paths that already pass as archives.
// It keeps a folder with an archive-like path from being taken for one.
bool CAsset::IsArchive() const { return CArchiveFolder::IsArchivePath(GetPath()) && !IsFolder(); }

bool CAsset::IsWebFile() const { return HasExtension(GetName().c_str(), L"web") && !IsFolder(); }

std::wstring CAsset::GetTypeName() const { return CExtensionTable::Get().GetTypeName(GetName(), IsFolder()); }

// A parent folder answers first; otherwise the path is cut at its last slash. "/a/b.jpg" gives
// "/a", "/b.jpg" gives "/" rather than an empty text, and a path without a slash gives empty.
std::wstring CAsset::GetFolderPath() const {
    if (const std::shared_ptr<CVirtualFolder> parent = Parent()) return parent->GetPath();
    const std::wstring path = GetPath();
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : slash == 0 ? L"/" : path.substr(0, slash);
}

bool CAsset::IsRawFile() const { return m_manager.UsesRawSidecarRule(GetPath()); }

// A known image type decides, with 0 and 1 both meaning no readable image. Until that column is
// known, the file name alone decides. The lock is released before the manager is asked.
bool CAsset::IsReadableImage() {
    {
        std::lock_guard lock(m_lock);
        if (Known({0, AssetMask1::ImageType})) return m_record.ImageType != 0 && m_record.ImageType != 1;
    }
    return m_manager.IsImageFile(GetName());
}

// Without a parent the path is taken as it stands. With one, the folder supplies the local path
// and its result is passed on, so callers must check it before using the path.
bool CAsset::GetLocalFilePath(std::wstring& path) {
    const std::shared_ptr<CVirtualFolder> parent = Parent();
    if (!parent) {
        path = GetPath();
        return true;
    }
    return parent->GetLocalFilePath(GetPath(), path);  // the folder takes its own locks
}

bool CAsset::HasColourProfile() {
    std::wstring local;
    if (!GetLocalFilePath(local)) return false;
    Image image(local.c_str());
    if (image.GetFormatID() == 0) return false;
    if (image.HasColorProfileInfo()) return true;
    // Decoders that list no kinds in their image information still give the block itself.
    CMetadataList* profile = image.GetPageMetadata(0, 1, &md::kColorProfile);
    // A block that is returned but has no entries does not count as a profile. The list is
    // released after the count has been read, whatever the outcome.
    const bool found = profile && profile->GetCount() > 0;
    if (profile) profile->Release();
    return found;
}

// The return value says whether the question could be answered, and present holds the answer. One
// opening of the file finds all three kinds and caches them together, so later calls for another
// kind need no file access. Mode 3 answers only from that cache. If kind combines several bits,
// one match is enough.
bool CAsset::HasMetadataKind(int8_t kind, bool& present, int mode) {
    present = false;
    int8_t kinds = m_metadataKinds.load(std::memory_order_acquire);
    if (kinds == kKindsUnknown) {
        if (mode == 3 || IsFolder()) return false;
        // Through the folder, so that archive members answer too.
        const std::shared_ptr<Image> image = GetImage(true);
        if (!image || image->GetFormatID() == 0) return false;
        // A document of several pages lists its kinds per page: the first one answers.
        if (image->GetPageCount() != 1 && (image->OpenDecoder() != 0 || image->ReadPageInfo(0) != 0)) {
            image->CloseDecoder();
            return false;
        }
        kinds = int8_t((image->HasExif() ? kKindExif : 0) | (image->HasIptc() ? kKindIptc : 0) |
                       (image->HasEmbeddedText() ? kKindText : 0));
        image->CloseDecoder();
        m_metadataKinds.store(kinds, std::memory_order_release);
    }
    present = kinds & kind;
    return true;
}

// The cached colour is -2 while not asked, -1 when there is none, and otherwise the colour itself.
// What is cached is the unblended colour, so a changed window colour takes effect on the next
// call.
int32_t CAsset::GetTypeColour(uint32_t windowColour) {
    int64_t colour = m_formatColour.load(std::memory_order_acquire);
    if (colour == -2) {
        CPlugInManager* plugIns = m_manager.GetPlugInManager();
        // Without a plug-in manager the format stays unknown, and the next line then never reaches
        // the null pointer.
        const uint32_t format = plugIns && IsReadableImage() ? plugIns->GetFormatByPath(GetPath().c_str()) : PI_FORMAT_UNKNOWN;
        colour = format == PI_FORMAT_UNKNOWN ? -1 : plugIns->GetFormatColour(format);
        // A format without a colour of its own shows yellow.
        if (format != PI_FORMAT_UNKNOWN && colour == -1) colour = 0xFFFF;
        m_formatColour.store(colour, std::memory_order_release);
    }
    if (colour < 0) return -1;
    uint32_t blended = 0;
    // Each of the three colour bytes is averaged with the window's, rounding down. 0xFFFF on a
    // white window 0xFFFFFF gives 0x7FFFFF. The top byte stays 0, so a blended colour can't be
    // confused with the -1 for none.
    for (int shift = 0; shift < 24; shift += 8)
        blended |= ((((uint32_t(colour) >> shift) & 0xFF) + ((windowColour >> shift) & 0xFF)) >> 1) << shift;
    return int32_t(blended);
}

// A negative cached value means not asked yet. Finding no format or no decoder is cached as 0, so
// the plug-ins are searched once until SetPath resets the value for a new extension.
uint32_t CAsset::ProbeDecoder() {
    int32_t flags = m_formatFlags.load(std::memory_order_acquire);
    if (flags < 0) {
        flags = 0;
        int index = -1;
        CPlugInManager* plugIns = m_manager.GetPlugInManager();
        const uint32_t format = plugIns ? plugIns->GetFormatByPath(GetPath().c_str()) : PI_FORMAT_UNKNOWN;
        // The search also sets index to the format's place in the decoder's own list, from which
        // the next line reads the flags.
        if (ID_PlugIn* decoder = format == PI_FORMAT_UNKNOWN ? nullptr : plugIns->FindDecoderByFormat(format, &index))
            flags = int32_t(decoder->GetFormats()[size_t(index)].flags & 12);
        m_formatFlags.store(flags, std::memory_order_release);
    }
    return uint32_t(flags);
}

// Keeps the format only if the metadata handler has an entry for it. Everything else is stored as
// 0, which is a known answer: IsReadableImage then says no without going back to the name.
void CAsset::DetectImageType(Image& image) {
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    const uint32_t format = image.GetFormatID();
    CDBLookupListItemRec item;
    std::lock_guard lock(m_lock);
    m_record.ImageType = format != 0 && handler && handler->FindImageTypeItem(int32_t(format), &item) ? format : 0;
    Store({0, AssetMask1::ImageType});
}

// The lock is held while DetectImageType takes it again, so m_lock has to be a mutex that one
// thread can lock repeatedly. SetPath and GetAssetID also call in here with it held.
void CAsset::DetectFileImageType() {
    std::lock_guard lock(m_lock);
    m_record.PresentMask[0] &= ~AssetMask1::ImageType;  // the name decides whether the file is opened
    Image image(IsReadableImage() ? GetPath().c_str() : L"");
    DetectImageType(image);
}

std::wstring CAsset::GetBasePath() const { return m_manager.GetFolderFactory().GetRootPath(GetPath()); }

// With the root "/mnt/x", "/mnt/x/a/b.jpg" gives "a/b.jpg"; with the root "/", "/a" gives "a". The
// root itself, and a path that does not begin with it, give an empty text.
std::wstring CAsset::GetRelativePath() const {
    const std::wstring path = GetPath(), base = m_manager.GetFolderFactory().GetRootPath(path);
    if (path == base || path.compare(0, base.size(), base) != 0) return {};
    // The root "/" ends in its separator; a mount point below it does not.
    return path.substr(base.size() + (base.back() == L'/' ? 0 : 1));
}

// Moves the asset to a new path and parent, then drops or derives again what depended on the old
// ones. The catalog write comes last so that it sees the finished record. An unchanged place
// returns early and leaves all caches alone.
void CAsset::SetPath(const std::wstring& path, std::shared_ptr<CVirtualFolder> parent) {
    const bool base = m_manager.GetFolderFactory().GetRootPath(path) == path;  // asked outside the lock
    std::lock_guard lock(m_lock);
    // Read before the place is exchanged, because the extension test further down compares the old
    // name with the new one.
    const std::wstring oldName = GetName();
    bool sameFolder = false;
    Place before;  // let go of outside the place lock
    {
        std::lock_guard placeLock(m_placeLock);
        if (m_place.path == path && m_place.parent == parent) return;
        sameFolder = m_place.parent == parent;
        // Path and parent change in one step under the place lock, so no reader holding that lock
        // sees the new path with the old parent.
        before = std::exchange(m_place, Place{path, std::move(parent)});
    }
    m_record.FullPath = path;
    m_record.PresentMask[0] |= AssetMask1::FullPath;
    // Existence, metadata kinds and the sidecar answer were all found for the old path and must be
    // asked again.
    m_exists.store(0, std::memory_order_release);
    m_metadataKinds.store(kKindsUnknown, std::memory_order_release);
    m_sidecarExists.reset();
    // A root has no name or folder columns to update, so it stops before anything is written.
    if (base) return;
    m_record.Name = GetName();
    Store({0, AssetMask1::Name});
    // The catalog folder of the old place must not be written for the new one.
    if (!sameFolder) {
        // Clearing the changed bit as well keeps the 0 from being written as a folder.
        m_record.FolderID = 0;
        m_record.PresentMask[0] &= ~AssetMask1::FolderID;
        m_record.ChangedMask[0] &= ~AssetMask1::FolderID;
    }
    m_record.PresentMask[0] &= ~AssetMask1::HasAudio;  // the companion follows the name
    // Case is ignored: going from "a.JPG" to "b.jpg" keeps the image, the decoder flags and the
    // colour, while going from "a.jpg" to "a.png" drops them and detects the type again.
    if (wcscasecmp(ExtensionOf(oldName).c_str(), ExtensionOf(m_record.Name).c_str()) != 0) {
        m_image.reset();
        m_formatFlags.store(-1, std::memory_order_release);
        m_formatColour.store(-2, std::memory_order_release);
        DetectFileImageType();
        // GetFileTypeID derives the type only while the field is 0, so it is cleared before the
        // call.
        m_record.FileTypeID = 0;
        m_record.PresentMask[0] &= ~AssetMask1::FileTypeID;
        GetFileTypeID();
    }
    Write(false);
}

// With newInstance the caller gets an image of its own that is never stored in the asset.
// Otherwise the shared one is returned or created. Creation runs without m_lock, so two callers
// may both build an image, and the later one's is discarded.
std::shared_ptr<Image> CAsset::GetImage(bool newInstance) {
    if (GetPath().empty()) return nullptr;
    if (!newInstance) {
        std::lock_guard lock(m_lock);
        if (m_image) return m_image;
    }
    // The folder takes its own locks.
    const std::shared_ptr<CVirtualFolder> parent = Parent();
    std::shared_ptr<Image> image =
        parent ? std::shared_ptr<Image>(parent->CreateImage(GetPath())) : std::make_shared<Image>(GetPath().c_str());
    if (!image) return nullptr;
    // The settings are attached before the image is stored in m_image, so other callers never
    // receive it without them.
    if (!IsEditable()) {
        std::wstring settings;
        if (GetDevelopSettings(settings, 0) && !settings.empty())
            image->SetDevelopSettings(settings.c_str(), int(settings.size()));
    }
    if (newInstance) return image;
    std::lock_guard lock(m_lock);
    if (!m_image) m_image = std::move(image);  // a second caller meanwhile keeps the first
    return m_image;
}

bool CAsset::Exists(bool refresh) {
    int8_t known = m_exists.load(std::memory_order_acquire);
    if (known == 0 || refresh) {
        bool exists = false;
        if (const std::shared_ptr<CVirtualFolder> parent = Parent()) {
            exists = parent->Exists(GetPath());  // the folder takes its own locks
        } else {
            struct stat st;
            // lstat looks at the link itself, so a link whose target is gone still exists here,
            // while IsFolder follows it.
            exists = lstat(win::WideToUtf8(GetPath()).c_str(), &st) == 0;
        }
        known = exists ? 1 : -1;
        m_exists.store(known, std::memory_order_release);
    }
    return known == 1;
}

// Mode 0 returns only an ID that is already known. Other modes look it up, and only mode 2 goes on
// to write a record when the lookup gives 0. Shortcuts and excluded assets are never written from
// here, so callers must still expect 0.
int64_t CAsset::GetAssetID(int mode) {
    if (mode == 0) return GetKnownAssetID();
    const int64_t id = GetAssetID();
    if (id != 0 || mode != 2 || IsShortcut() || IsExcluded()) return id;
    std::lock_guard lock(m_lock);
    // Runs before the write so that the record already carries its file type and image type.
    // GetFileTypeID fills the first as a side effect.
    if (GetFileTypeID() != 0 && !Known({0, AssetMask1::ImageType})) DetectFileImageType();
    Write(true);
    return m_record.AssetID;
}

// The position has two homes: the asset's own record for the folder order, and the store's
// container for any other order. The value in memory is updated in both cases, even when nothing
// is saved.
bool CAsset::SetCustomSortPosition(int32_t position, int64_t containerID, bool save) {
    if (IsExcluded()) return false;
    bool held = false;  // this asset wrote the position to the container last
    {
        std::lock_guard lock(m_lock);
        held = m_savedSortContainer == containerID && m_savedSortPosition == position;
        m_sortPosition.store(position, std::memory_order_relaxed);
    }
    if (containerID == kFolderOrder) {
        // The folder's order lives in the asset's own record; a place it already has is not
        // written again (a reorder numbers the whole folder).
        {
            std::lock_guard lock(m_lock);
            const bool known = (m_record.PresentMask[0] & AssetMask1::SortOrder) != 0;
            // An equal position still marked as changed has not reached the catalog yet, so it
            // must not take this shortcut.
            if (known && m_record.SortOrder == position && !(m_record.ChangedMask[0] & AssetMask1::SortOrder))
                return true;
            m_record.SortOrder = position;
            Store({0, AssetMask1::SortOrder});
        }
        return !save || Write(false);
    }
    if (!save || held) return true;
    CAssetStore* store = m_manager.GetAssetStore();
    const int64_t id = GetAssetID();
    const bool written = store && id != 0 && store->SetSortOrder(containerID, id, position);
    std::lock_guard lock(m_lock);
    // After a failed write the container is set to -1, so that a repeat of the same call is not
    // taken for already held and tries the store again.
    m_savedSortContainer = written ? containerID : -1;
    m_savedSortPosition = position;
    return written;
}

// For a position that was read from the container: it is noted as already saved there, so
// SetCustomSortPosition skips the write when given the same container and position.
void CAsset::TakeStoredSortPosition(int32_t position, int64_t containerID) {
    if (IsExcluded()) return;
    std::lock_guard lock(m_lock);
    m_sortPosition.store(position, std::memory_order_relaxed);
    m_savedSortContainer = containerID;
    m_savedSortPosition = position;
}

// Folders get 1 and names without an extension get 2. Other extensions are looked up in upper
// case, "jpg" as "JPG". A result of 0 is not stored, so a missing cache or an unknown extension is
// tried again on the next call.
int64_t CAsset::GetFileTypeID() {
    std::lock_guard lock(m_lock);
    if (m_record.FileTypeID == 0) {
        const std::wstring extension = ExtensionOf(GetName());
        if (IsFolder()) {
            m_record.FileTypeID = 1;
        } else if (extension.empty()) {
            m_record.FileTypeID = 2;
        } else if (CFileTypeCache* types = m_manager.GetFileTypeCache()) {
            std::wstring upper = extension;
            for (wchar_t& c : upper) c = wchar_t(towupper(c));
            m_record.FileTypeID = types->GetFileTypeID(upper);
        }
        if (m_record.FileTypeID != 0) Store({0, AssetMask1::FileTypeID});
    }
    return m_record.FileTypeID;
}

// All failure exits come before the first change to the record, so an unreadable file leaves the
// earlier values in place.
bool CAsset::ReadImageProperties() {
    if (!m_manager.IsImageFile(GetName())) return false;
    Image image(GetPath().c_str());
    if (image.GetFormatID() == 0 || image.OpenDecoder() != 0) return false;
    const bool read = image.ReadPageInfo(0) == 0;
    if (!read) {
        image.CloseDecoder();
        return false;
    }
    DetectImageType(image);
    std::lock_guard lock(m_lock);
    m_record.Width = image.GetFileWidth(0);
    m_record.Height = image.GetFileHeight(0);
    m_record.BitsPerPixel = image.GetPageBitDepth(0);  // the file's depth, not a decoded picture's
    // A decoder that does not count its pages has at least the one just read.
    m_record.PageCount = std::max(1, image.GetPageCount());
    m_record.Attributes = int32_t(image.GetInfoFlags());
    // The bits are set directly, present so that readers trust the values and changed so that a
    // later write includes them.
    m_record.PresentMask[0] |= kImageColumns;
    m_record.ChangedMask[0] |= kImageColumns;
    image.CloseDecoder();
    return true;
}

std::wstring CAsset::GetSizeText(int mode) {
    double size = 0;
    // A negative size must be rejected before the cast, since converting a negative double to an
    // unsigned integer is undefined.
    if (!GetFileSize(size, mode) || size < 0) return {};
    return KilobytesText(uint64_t(size));
}

// Three pages of 640 by 480 at 8 bits give "3@640x480x256"; a single page at 24 bits gives
// "640x480x24b". The text is empty as soon as one of the values is missing or not positive.
std::wstring CAsset::GetDimensionsText(int mode) {
    int32_t width = 0, height = 0, bpp = 0, pages = 0;
    if (!GetWidth(width, mode) || !GetHeight(height, mode) || !GetBitsPerPixel(bpp, mode) || !GetPageCount(pages, mode))
        return {};
    if (width <= 0 || height <= 0 || bpp <= 0 || pages <= 0) return {};
    std::wstring text = pages != 1 ? std::to_wstring(pages) + L"@" : std::wstring();
    text += std::to_wstring(width) + L"x" + std::to_wstring(height) + L"x";
    // Colours are counted up to 8 bits; deeper pictures show their depth.
    text += bpp > 8 ? std::to_wstring(bpp) + L"b" : std::to_wstring(1 << bpp);
    return text;
}

std::wstring CAsset::GetPixelSizeText(int mode) {
    int32_t width = 0, height = 0;
    if (!GetWidth(width, mode) || !GetHeight(height, mode) || width <= 0 || height <= 0) return {};
    return std::to_wstring(width) + L"x" + std::to_wstring(height);
}

std::wstring CAsset::GetOrientationText(int mode) {
    int32_t width = 0, height = 0;
    if (!GetWidth(width, mode) || !GetHeight(height, mode) || width <= 0 || height <= 0) return {};
    // A square picture counts as upright.
    return LoadResourceString(nullptr, height >= width ? kUprightTextID : kLandscapeTextID);
}

std::wstring CAsset::GetUncompressedSizeText(int mode) {
    int32_t width = 0, height = 0, bpp = 0, pages = 0;
    if (!GetWidth(width, mode) || !GetHeight(height, mode) || !GetBitsPerPixel(bpp, mode) || !GetPageCount(pages, mode))
        return {};
    if (width <= 0 || height <= 0 || bpp <= 0 || pages <= 0) return {};
    // Each factor is widened first, because 20000 by 10000 at 24 bits is already 4.8 billion bits,
    // more than 32 bits hold. 4000 by 3000 at 24 bits is 36000000 bytes, shown as 35157.
    return KilobytesText(uint64_t(width) * uint64_t(height) * uint64_t(bpp) * uint64_t(pages) / 8);
}

// The two summary fields each have an ordered list of source fields, and the first one with a
// non-empty text wins. Only an entry already in the manager's cache is used, so an empty result
// may just mean that it is not cached.
std::wstring CAsset::GetSummaryText(int32_t fieldID) {
    static constexpr int32_t kFirst[] = {195, 208, 224, 247, 262, 318}, kSecond[] = {196, 237, 291};
    const std::span<const int32_t> fields = fieldID == 350   ? std::span<const int32_t>(kFirst)
                                            : fieldID == 351 ? std::span<const int32_t>(kSecond)
                                                             : std::span<const int32_t>();
    if (fields.empty() || !IsReadableImage()) return {};
    const DirEntryRefCountPtr item = m_manager.FindCachedDirEntry(GetPath());
    if (item.IsNull()) return {};
    for (const int32_t field : fields) {
        MetadataValue value;
        std::wstring text;
        if (item->GetMetadataValue(field, value, 3, false) && value.GetText(text) && !text.empty()) return text;
    }
    return {};
}

void CAsset::SetCatalogValueA(int32_t value) {
    std::lock_guard lock(m_lock);
    if (IsExcluded()) return;
    m_record.IsCategorised = value;
    // Only the present bit is set, not the changed one, so setting this value does not mark the
    // record for writing.
    m_record.PresentMask[0] |= AssetMask1::IsCategorised;
}

int32_t CAsset::GetCatalogValueA(bool cachedOnly, bool reload) {
    std::lock_guard lock(m_lock);
    const Column column{0, AssetMask1::IsCategorised};
    if (reload || (!cachedOnly && !Known(column))) {
        // A failed load counts as 0 and is marked present, so it is not repeated until a caller
        // passes reload, which also overrides cachedOnly.
        if (IsFolder() || IsExcluded() || !Load(column)) m_record.IsCategorised = 0;
        m_record.PresentMask[0] |= AssetMask1::IsCategorised;
    }
    return m_record.IsCategorised;
}

int32_t CAsset::GetCatalogValueB(bool cachedOnly) {
    std::lock_guard lock(m_lock);
    // The load also asks for the scan time, which GetLastScanTime reports but never loads itself.
    const Column column{0, AssetMask1::HasMetadata | AssetMask1::LastScanComplete};
    if (!cachedOnly && !IsExcluded() && !Known({0, AssetMask1::HasMetadata})) Load(column);
    return m_record.HasMetadata;
}

// Fills gaps only: a value already present here wins over the other record's. Name, path, folder
// and file type are left out, as they follow from this asset's own place.
void CAsset::MergeFrom(const CDBAssetRec& other) {
    std::lock_guard lock(m_lock);
    if (m_record.AssetID == 0) m_record.AssetID = other.AssetID;
    // Copies one column if it is absent here and present there. The changed bit stays untouched,
    // so a merged value does not count as an edit.
    const auto take = [&](int word, uint32_t bit, auto CDBAssetRec::*member) {
        if (!(m_record.PresentMask[word] & bit) && (other.PresentMask[word] & bit)) {
            m_record.*member = other.*member;
            m_record.PresentMask[word] |= bit;
        }
    };
    using namespace AssetMask1;
    take(0, CRC, &CDBAssetRec::CRC);
    take(0, SortOrder, &CDBAssetRec::SortOrder);
    // A class member with the same name would hide a constant brought in by the using directive,
    // so such constants are written with their namespace.
    take(0, AssetMask1::IsReadOnly, &CDBAssetRec::IsReadOnly);
    take(0, AssetMask1::IsHidden, &CDBAssetRec::IsHidden);
    take(0, HasAudio, &CDBAssetRec::HasAudio);
    take(0, HasEmbeddedProfile, &CDBAssetRec::HasEmbeddedProfile);
    take(0, AssetMask1::Attributes, &CDBAssetRec::Attributes);
    take(0, FileModified, &CDBAssetRec::FileModified);
    take(0, FileCreated, &CDBAssetRec::FileCreated);
    take(0, FileAccessed, &CDBAssetRec::FileAccessed);
    take(0, CatalogDate, &CDBAssetRec::CatalogDate);
    take(0, ExifDate, &CDBAssetRec::ExifDate);
    take(0, LastScanComplete, &CDBAssetRec::LastScanComplete);
    take(0, RecordCreated, &CDBAssetRec::RecordCreated);
    take(0, FileSize, &CDBAssetRec::FileSize);
    take(0, AssetMask1::Width, &CDBAssetRec::Width);
    take(0, AssetMask1::Height, &CDBAssetRec::Height);
    take(0, AssetMask1::BitsPerPixel, &CDBAssetRec::BitsPerPixel);
    take(0, AssetMask1::PageCount, &CDBAssetRec::PageCount);
    take(0, ImageType, &CDBAssetRec::ImageType);
    take(0, Caption, &CDBAssetRec::Caption);
    take(0, Author, &CDBAssetRec::Author);
    take(0, Notes, &CDBAssetRec::Notes);
    take(0, Rating, &CDBAssetRec::Rating);
    take(0, AssetMask1::HasExifScan, &CDBAssetRec::HasExifScan);
    take(0, AssetMask1::IsCategorised, &CDBAssetRec::IsCategorised);
    take(0, AssetMask1::HasMetadata, &CDBAssetRec::HasMetadata);
    using namespace AssetMask2;
    take(1, Tagged, &CDBAssetRec::Tagged);
    take(1, RawDate, &CDBAssetRec::RawDate);
    take(1, DevelopSettings, &CDBAssetRec::DevelopSettings);
    take(1, AssetMask2::DevelopSettingsUsed, &CDBAssetRec::DevelopSettingsUsed);
    take(1, AssetMask2::ThumbnailRotated, &CDBAssetRec::ThumbnailRotated);
    take(1, AssetMask2::DatabaseUpdateOff, &CDBAssetRec::DatabaseUpdateOff);
    take(1, AssetMask2::HasDatabaseScan, &CDBAssetRec::HasDatabaseScan);
    take(1, AssetMask2::ImageEdited, &CDBAssetRec::ImageEdited);
    take(1, AssetMask2::Developed, &CDBAssetRec::Developed);
    // Field values the asset lacks, copied by their kind.
    if (other.FieldValues) {
        if (!m_record.FieldValues) m_record.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        for (const CDBFieldValueBase* value : other.FieldValues->Values()) {
            if (m_record.FieldValues->Find(value->GetKey())) continue;
            // The concrete class is known only through GetType, so the value is copied by packing
            // it and unpacking it into a fresh one of that type. A value that fails at one of
            // these steps is left out and the others still follow.
            std::unique_ptr<CDBFieldValueBase> copy = CreateFieldValue(value->GetType(), value->GetKey());
            std::vector<uint8_t> packed(value->GetPackedSize());
            if (copy && value->Pack(packed.data(), uint32_t(packed.size())) &&
                copy->Unpack(packed.data(), uint32_t(packed.size())))
                m_record.FieldValues->Add(std::move(copy));
        }
    }
}

// Prepares the record to be written as a new row: the ID and the values tied to the old entry are
// emptied, while file facts such as size and dimensions stay.
void CAsset::ForgetCatalogIdentity() {
    std::lock_guard lock(m_lock);
    m_record.AssetID = 0;
    m_record.CatalogDate = CDBTimestamp();
    m_record.PresentMask[0] &= ~AssetMask1::CatalogDate;
    m_record.Caption.clear();
    m_record.Author.clear();
    m_record.Notes.clear();
    m_record.Rating = 0;
    m_record.SortOrder = 0;
    m_record.IsCategorised = 0;
    m_record.HasMetadata = 0;
    m_record.Tagged = kDBNo;
    // Everything is marked first and the exceptions are removed below; the other way round, this
    // line would set them again.
    m_record.ChangedMask[0] = m_record.ChangedMask[1] = ~uint32_t(0);
    // Field values are kept, but must be marked modified to be written again for the new row.
    if (m_record.FieldValues)
        for (CDBFieldValueBase* value : m_record.FieldValues->Values()) value->SetModified();
    // What a new row cannot take from an empty value, and the values that are no columns.
    if (m_record.FileTypeID == 0) m_record.ChangedMask[0] &= ~AssetMask1::FileTypeID;
    if (m_record.FolderID == 0) m_record.ChangedMask[0] &= ~AssetMask1::FolderID;
    if (m_record.Name.empty()) m_record.ChangedMask[0] &= ~AssetMask1::Name;
    m_record.ChangedMask[0] &= ~(AssetMask1::IsCategorised | AssetMask1::HasMetadata | 0x20000000u |
                                 AssetMask1::FullPath);
}

bool CAsset::GetLastScanTime(CDBTimestamp& time) {
    std::lock_guard lock(m_lock);
    // The time is handed out even when the column is not known, so only the return value tells
    // whether it means anything.
    time = m_record.LastScanComplete;
    return Known({0, AssetMask1::LastScanComplete});
}

void CAsset::MarkScanComplete() {
    std::lock_guard lock(m_lock);
    // Takes the file's modification time rather than the clock, so the mark names the state of the
    // file that was scanned. FileModified must therefore be filled in beforehand.
    m_record.LastScanComplete = m_record.FileModified;
    Store({0, AssetMask1::LastScanComplete});
}
