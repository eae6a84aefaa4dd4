/*
 * Finds the color profile file that belongs to an image and converts pixels between two profiles
 * with lcms2. GetProfilePath consults the process-wide no-profile list and index, then probes the
 * image for a named profile and an embedded one, saves embedded bytes in the cache folder under
 * their SHA-256 digest, and remembers the outcome. Both lists are guarded by g_lock, which is not
 * held while an image is probed. TransformForDisplay and ConvertImage open their profiles through
 * OpenProfileFile, which lets only RGB profiles pass, and report failure without a partly filled
 * result.
 */
#include "Data/ICMCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <lcms2.h>
#include <openssl/evp.h>

#include "ImageDocument/Image.h"
#include "ImageDocument/ImageSource.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// State of an image file when it was indexed. A difference in any field makes the entry stale;
// device and inode also catch a file replaced by another of equal size and time.
struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // ns
    bool operator==(const FileKey&) const = default;
};

struct IndexEntry {
    FileKey key;
    std::wstring cacheFile;
};

// Shared by every cache of the process.
std::mutex g_lock;
// Holds paths without a FileKey, so an entry answers until ForgetFile removes it or the list is
// cleared at kNoProfileCap.
std::unordered_set<std::wstring> g_noProfile;
std::unordered_map<std::wstring, IndexEntry> g_index;

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

bool StatKey(const std::wstring& path, FileKey& key) {
    struct stat info {};
    if (stat(Utf8(path).c_str(), &info) != 0) return false;
    // Seconds are widened before the multiplication so that it runs in 64 bits: 2 s and 5 ns give
    // 2000000005.
    key = {info.st_dev, info.st_ino, info.st_size, int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    return true;
}

bool IsRegularFile(const std::wstring& path) {
    struct stat info {};
    return !path.empty() && stat(Utf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Two lowercase digits per byte, high half first, so 0xAF becomes "af" and a SHA-256 digest gives
// 64 characters. Empty when hashing fails, which callers must check before using it as a file
// name.
std::wstring HexDigest(const std::vector<uint8_t>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr)) return {};
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

// Reads a whole regular file of at most `cap` bytes.
bool ReadSmallFile(const std::string& path, size_t cap, std::vector<uint8_t>& bytes) {
    // O_NOFOLLOW refuses a symbolic link as the last path component. The checks below use the open
    // descriptor, so they concern the very file that is read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info {};
    // The size is tested before the buffer is sized, which bounds the allocation by cap. An empty
    // file counts as a failure.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && size_t(info.st_size) <= cap;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            // A read may deliver fewer bytes than asked, hence the loop. Zero means that the file
            // became shorter than fstat reported, and the read fails.
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            ok = got > 0;
            if (ok) done += size_t(got);
        }
    }
    close(fd);
    return ok;
}

// Deletes the lcms2 transform when the scope ends, so each return after its creation releases it.
struct Transform {
    cmsHTRANSFORM handle = nullptr;
    ~Transform() {
        if (handle) cmsDeleteTransform(handle);
    }
};

// The image documents' own profile probe and writer.
class ImageProfileSource : public ICMProfileImage {
public:
    // Both arguments are kept as references, so the image and the folder string must outlive this
    // object.
    ImageProfileSource(Image& image, const std::wstring& scratchFolder) : m_image(image), m_folder(scratchFolder) {}
    // The source's own name: the decoder's descriptor is filled only once the image is opened.
    std::wstring GetFilePath() const override {
        int notAFile = 0;
        ImageSource* source = m_image.GetSource();
        const wchar_t* name = source ? source->GetName(&notAFile) : nullptr;
        // A source that is not a file gives an empty name, which keeps GetProfilePath from looking
        // up or storing anything for it.
        return name && !notAFile ? name : L"";
    }
    void Probe() override {
        if (!m_image.IsPageDecoded()) m_image.CanOpen();
    }
    std::wstring GetNamedProfile() override {
        const wchar_t* path = m_image.GetColorProfilePath();
        return path ? path : L"";
    }
    bool ReadEmbeddedProfile(std::vector<uint8_t>& bytes, size_t cap) override {
        if (!m_image.HasICCProfile() || m_folder.empty()) return false;
        // The decoder writes profiles only into files: a private scratch file, removed again.
        std::string scratch = Utf8(m_folder) + ".profile-XXXXXX";
        // mkstemp replaces the X's inside scratch and creates the file, so scratch holds the real
        // name from here on. The descriptor is closed because the decoder writes by name.
        const int fd = mkstemp(scratch.data());
        if (fd < 0) return false;
        close(fd);
        const bool read =
            m_image.SaveICCProfile(win::Utf8ToWide(scratch).c_str()) && ReadSmallFile(scratch, cap, bytes);
        unlink(scratch.c_str());
        return read;
    }

private:
    Image& m_image;
    const std::wstring& m_folder;
};

// An image with the source's header (resolution and all) over new zeroed pixels.
CDIBPtr FreshLike(CDIBManager& manager, const CDIB& source) {
    // 40 bytes of header plus 4 per palette entry: 40 without a palette, 1064 with 256 colors.
    const size_t headerSize = 40 + size_t(std::max(0, source.GetNumColors())) * 4;
    auto* header = static_cast<BITMAPINFO*>(std::malloc(headerSize));
    auto* bits = static_cast<uint8_t*>(std::calloc(1, size_t(source.GetImageSize())));
    if (!header || !bits) {
        std::free(header);
        std::free(bits);
        return {};
    }
    std::memcpy(header, source.GetBitmapInfo(), headerSize);
    CDIBPtr image = manager.CreateDIBFromBitmapInfo(header, bits);
    if (image.IsNull()) {  // refused before it took the blocks over
        std::free(header);
        std::free(bits);
    }
    return image;
}

}  // namespace

ICMProfile& ICMProfile::operator=(ICMProfile&& other) noexcept {
    // Without this test a self-assignment would close the handle it is about to keep. Clearing the
    // other side's handle leaves one owner, so the profile is closed once.
    if (this != &other) {
        if (m_handle) cmsCloseProfile(m_handle);
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

ICMProfile::~ICMProfile() {
    if (m_handle) cmsCloseProfile(m_handle);
}

namespace {
ICMProfile OnlyRgb(cmsHPROFILE handle) {
    // Ownership is taken at once, so a profile of another color space is closed on the early
    // return. A null handle yields an empty ICMProfile.
    ICMProfile profile(handle);
    if (profile && cmsGetColorSpace(handle) != cmsSigRgbData) return {};
    return profile;
}
}  // namespace

ICMProfile OpenProfileFile(const std::wstring& path) {
    if (!IsRegularFile(path)) return {};  // never a FIFO or a device
    return OnlyRgb(cmsOpenProfileFromFile(Utf8(path).c_str(), "r"));
}

ICMProfile OpenProfileMemory(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 128 || size > kMaxProfileBytes) return {};  // 128: the profile header
    // The header's own size (big-endian) must fit the bytes: lcms2 reads tags only when used.
    win::ByteCursor header(bytes, size, win::ByteOrder::Big);
    const auto declared = header.u32();
    // For 3000 bytes, a declared size of 2990 passes and 3100 is refused.
    if (!declared || *declared < 128 || *declared > size) return {};
    return OnlyRgb(cmsOpenProfileFromMem(bytes, cmsUInt32Number(size)));
}

CICMCache::CICMCache() { InitCacheFolder(); }

CICMCache::~CICMCache() = default;

uint32_t CICMCache::HashText(const std::wstring& text) {
    uint32_t hash = 0;
    // Polynomial hash modulo 2^32 over UTF-16 units: "ab" gives 97 * 131 + 98 = 12805. A character
    // beyond the basic plane counts as two units, even where wchar_t has 32 bits.
    for (char16_t unit : win::Utf8ToUtf16(Utf8(text))) hash = hash * 131 + unit;
    return hash;
}

void CICMCache::ComputeSettingsKey() {
    if (!m_enabled || !m_useEmbedded || m_source.empty() || m_destination.empty()) {
        // Zero means that there are no settings to convert with.
        m_key = 0;
        return;
    }
    // Clearing the low three bits of the destination hash makes room for the intent: a hash of
    // 12805 becomes 12800, and intent 1 adds 3. Intents 0 to 3 give 2 to 5 in those bits, so such
    // a key is never 0.
    m_key = (HashText(m_source) << 16) + (HashText(m_destination) & ~7u) + uint32_t(m_intent) + 2;
}

void CICMCache::SetProfiles(const std::wstring& source, const std::wstring& destination, int32_t intent,
                            bool enabled, bool useEmbedded) {
    m_source = source;
    m_destination = destination;
    m_intent = intent;
    m_enabled = enabled;
    m_useEmbedded = useEmbedded;
    ComputeSettingsKey();
}

bool CICMCache::InitCacheFolder() {
    namespace fs = std::filesystem;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base;
    // A variable that is set but empty counts as missing.
    if (cache && *cache)
        base = cache;
    else if (home && *home)
        base = fs::path(home) / ".cache";
    else
        return false;
    const fs::path folder = base / "lumvue" / "ICMCache";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        fs::permissions(folder, fs::perms::owner_all, error);
    }
    // Looks again instead of trusting the error code, so a folder created meanwhile by another
    // process is accepted too.
    if (!fs::is_directory(folder, error)) return false;
    // The trailing slash matters, since file names are appended to m_folder directly. On failure
    // m_folder stays empty, and GetCacheFolder tries again at its next call.
    m_folder = win::Utf8ToWide(folder.string()) + L"/";
    return true;
}

const std::wstring& CICMCache::GetCacheFolder() {
    if (m_folder.empty()) InitCacheFolder();
    return m_folder;
}

std::wstring CICMCache::GetSrgbProfilePath() {
    const std::wstring& folder = GetCacheFolder();
    if (folder.empty()) return {};
    const std::wstring file = folder + L"sRGB.icc";
    if (IsRegularFile(file)) return file;
    std::string bytes;
    if (cmsHPROFILE srgb = cmsCreate_sRGBProfile()) {
        cmsUInt32Number size = 0;
        // Without a buffer this call only reports the size needed; the second call fills the
        // bytes.
        if (cmsSaveProfileToMem(srgb, nullptr, &size) && size) {
            bytes.resize(size);
            if (!cmsSaveProfileToMem(srgb, bytes.data(), &size)) bytes.clear();
        }
        cmsCloseProfile(srgb);
    }
    std::error_code error;
    return !bytes.empty() && WriteFileAtomically(Utf8(file), bytes, error) ? file : std::wstring();
}

// Only looks in the index: no name is made, and neither the image nor the cached file is checked.
// An image that is not indexed gives an empty string.
std::wstring CICMCache::MakeProfileFileName(const std::wstring& imagePath) const {
    std::lock_guard lock(g_lock);
    auto it = g_index.find(imagePath);
    return it == g_index.end() ? std::wstring() : it->second.cacheFile;
}

size_t CICMCache::GetNoProfileCount() {
    std::lock_guard lock(g_lock);
    return g_noProfile.size();
}

std::wstring CICMCache::GetProfilePath(Image& image) {
    ImageProfileSource source(image, GetCacheFolder());
    return GetProfilePath(source);
}

std::wstring CICMCache::GetProfilePath(ICMProfileImage& image) {
    const std::wstring path = image.GetFilePath();
    FileKey key;
    bool known = false;
    if (!path.empty()) {
        // The no-profile list first: it answers without a system call.
        std::lock_guard lock(g_lock);
        if (g_noProfile.count(path)) return {};
        auto it = g_index.find(path);
        if (it != g_index.end()) {
            known = StatKey(path, key);
            // The entry serves only if the image is unchanged and the cached file still exists;
            // otherwise the image is probed again and a successful result overwrites the entry.
            if (known && it->second.key == key && IsRegularFile(it->second.cacheFile)) return it->second.cacheFile;
        }
    }
    // The key is taken before the probe. If the image changes while it is being read, the stored
    // key no longer matches and the next call probes again.
    if (!known) known = StatKey(path, key);

    // Probing and writing run outside the lock; two threads write the same bytes at worst.
    image.Probe();
    const std::wstring named = image.GetNamedProfile();
    // A named profile counts only inside the color profile folder. It is not indexed, so the image
    // is probed for it on each call.
    if (IsRegularFile(named) && IsInColorProfileFolder(named.c_str())) return named;

    std::vector<uint8_t> bytes;
    const std::wstring& folder = GetCacheFolder();
    if (!folder.empty() && image.ReadEmbeddedProfile(bytes, kMaxProfileBytes) &&
        OpenProfileMemory(bytes.data(), bytes.size())) {
        const std::wstring digest = HexDigest(bytes);
        // Named by content, so images with the same embedded profile share one file and an
        // existing file is not written again.
        const std::wstring file = folder + digest + L".icm";
        std::error_code error;
        if (!digest.empty() &&
            (IsRegularFile(file) ||
             WriteFileAtomically(Utf8(file), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 error))) {
            std::lock_guard lock(g_lock);
            // Without a key a later change of the image could not be noticed, so nothing is
            // indexed.
            if (known) g_index[path] = {key, file};
            return file;
        }
    }

    // An image without a file name is never listed: it would answer for every other one.
    if (path.empty()) return {};
    std::lock_guard lock(g_lock);
    // Dropping the whole list bounds its memory; the dropped images are merely probed again.
    if (g_noProfile.size() >= kNoProfileCap) g_noProfile.clear();
    g_noProfile.insert(path);
    return {};
}

// Removes the path from both lists either way, but the result depends on deleteFile: without it,
// whether the path was on the no-profile list; with it, whether the cached file was deleted. Other
// images may share that file; GetProfilePath notices the loss and probes them again.
bool CICMCache::ForgetFile(const std::wstring& imagePath, bool deleteFile) {
    std::wstring file;
    bool listed = false;
    {
        std::lock_guard lock(g_lock);
        listed = g_noProfile.erase(imagePath) != 0;
        if (auto it = g_index.find(imagePath); it != g_index.end()) {
            file = it->second.cacheFile;
            g_index.erase(it);
        }
    }
    if (!deleteFile) return listed;
    return !file.empty() && unlink(Utf8(file).c_str()) == 0;
}

// Leaves the no-profile list as it is.
void CICMCache::ForgetIndex() {
    std::lock_guard lock(g_lock);
    g_index.clear();
}

bool CICMCache::TransformForDisplay(const CDIBPtr& source, const CDIBPtr& destination, const wchar_t* sourceProfile) {
    if (source.IsNull() || destination.IsNull() || source->GetPixelFormat() != PF_RGB24 ||
        destination->GetPixelFormat() != PF_RGB24 || source->GetWidth() != destination->GetWidth() ||
        source->GetHeight() != destination->GetHeight() || m_intent < 0 || m_intent > 3)
        return false;
    // A null sourceProfile selects the configured source, while an empty string does not and fails
    // to open.
    const ICMProfile input = OpenProfileFile(sourceProfile ? sourceProfile : m_source);
    const ICMProfile output = OpenProfileFile(m_destination);
    if (!input || !output) return false;
    Transform transform{cmsCreateTransform(input.Get(), TYPE_BGR_8, output.Get(), TYPE_BGR_8, cmsUInt32Number(m_intent),
                                           cmsFLAGS_NOCACHE)};
    if (!transform.handle) return false;
    // Each image passes its own line length because DIB rows are padded to 4 bytes: 5 pixels of 3
    // bytes take 16 bytes, not 15.
    cmsDoTransformLineStride(transform.handle, source->GetBits(), destination->GetBits(), source->GetWidth(),
                             source->GetHeight(), source->GetBytesPerLine(), destination->GetBytesPerLine(), 0, 0);
    return true;
}

int32_t CICMCache::ConvertImage(const CDIBPtr& image, const std::wstring& sourceProfile,
                                const std::wstring& destinationProfile, CDIBPtr& output) {
    // Released first, so every failure code comes with an empty output.
    output.Release();
    if (image.IsNull() || image->GetWidth() <= 0 || image->GetHeight() <= 0 || !image->GetBits() ||
        sourceProfile.empty() || destinationProfile.empty() || !IsRegularFile(sourceProfile) ||
        !IsRegularFile(destinationProfile))
        return kICMBadInput;

    cmsUInt32Number format = 0, flags = cmsFLAGS_NOCACHE;
    const int pixelFormat = image->GetPixelFormat();
    switch (pixelFormat) {
    case PF_RGB24: format = TYPE_BGR_8; break;
    case PF_RGB48:  // red, green, blue and alpha words, unlike the 24-bit pixel's blue first
        format = TYPE_RGBA_16;
        // lcms2 does not write the alpha channel without this flag, and the zeroed pixels of
        // FreshLike would then keep an alpha of 0.
        flags |= cmsFLAGS_COPY_ALPHA;
        break;
    case PF_INDEXED8: format = TYPE_BGRA_8; break;  // the palette's RGBQUAD entries
    default: return kICMFormatUnsupported;
    }

    const ICMProfile destination = OpenProfileFile(destinationProfile);
    if (!destination || m_intent < 0 || m_intent > 3) return kICMBadInput;
    const ICMProfile source = OpenProfileFile(sourceProfile);
    if (!source) return kICMBadInput;
    Transform transform{
        cmsCreateTransform(source.Get(), format, destination.Get(), format, cmsUInt32Number(m_intent), flags)};
    if (!transform.handle) return kICMBadInput;

    // Every pixel of a direct-colour picture is written by the transform: a fresh image of the
    // same layout serves, without copying the source first. An indexed one keeps its indexes.
    const CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr copy;
    if (manager && pixelFormat == PF_INDEXED8)
        copy = manager->CopyDIB(image);
    else if (manager)
        copy = FreshLike(*manager, *image);
    // Reached with a null copy when there is no manager or when the image could not be created.
    if (copy.IsNull() || !copy->GetBits()) return kICMNoOutput;
    if (pixelFormat == PF_INDEXED8) {
        RGBQUAD* palette = copy->GetPalette();
        const int colors = copy->GetNumColors();
        if (!palette || colors <= 0) return kICMBadInput;
        // Converting the palette in place recolors the picture at the cost of a few entries, such
        // as 256, however many pixels refer to them.
        cmsDoTransform(transform.handle, palette, palette, cmsUInt32Number(colors));
    } else {
        cmsDoTransformLineStride(transform.handle, image->GetBits(), copy->GetBits(), image->GetWidth(),
                                 image->GetHeight(), image->GetBytesPerLine(), copy->GetBytesPerLine(), 0, 0);
    }
    output = std::move(copy);
    return kICMConverted;
}
