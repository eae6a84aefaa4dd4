// Process-wide settings of the documents and the small helpers that go with them.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ImageDocument/DevelopProcessing.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugIn.h"
#include "Win/MulDiv.h"
#include "Win/TextCodec.h"

namespace {

// Holds the settings that the whole process shares, namely the plug-in manager, the develop
// function and the colour profile folders, beside helpers for sizes, palettes and raw defaults.
// The two pointers are atomics, while the folder list sits behind a mutex and is handed out as a
// copy, so callers walk it without the lock. Installing a manager also installs the hook that
// decodes a picture from memory, which runs a temporary Image over the caller's bytes. Profile
// lookups go through the folder list and turn down files outside it.
std::atomic<CPlugInManager*> g_manager{nullptr};
std::atomic<DevelopProcessingFn> g_develop{nullptr};
std::mutex g_foldersLock;
std::vector<std::wstring> g_folders;
// Tells a list never set from one set to empty: after an empty list is set, the defaults are not
// filled in.
bool g_foldersSet = false;

// The user's folders come before the system's, and FindColorProfile takes the first match, so a
// user's profile wins over a system one of the same name. An empty variable counts as unset.
std::vector<std::wstring> DefaultProfileFolders() {
    std::vector<std::wstring> folders;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data) folders.push_back(win::Utf8ToWide(std::string(data) + "/icc"));
    else if (home && *home) folders.push_back(win::Utf8ToWide(std::string(home) + "/.local/share/icc"));
    if (home && *home) folders.push_back(win::Utf8ToWide(std::string(home) + "/.color/icc"));
    for (const wchar_t* f : {L"/usr/share/color/icc", L"/usr/local/share/color/icc", L"/var/lib/color/icc"})
        folders.emplace_back(f);
    return folders;
}

int32_t OpenFromMemoryImpl(const void* data, uint32_t size, PlugIn::SizeCallback sizeCallback, void* context,
                           CDIBPtr& picture);

}  // namespace

// A null manager clears the hook too, since OpenFromMemoryImpl reaches its decoder through the
// manager stored here.
void SetImagePlugInManager(CPlugInManager* manager) {
    g_manager = manager;
    PlugIn::SetOpenFromMemory(manager ? &OpenFromMemoryImpl : nullptr);
}

CPlugInManager* GetImagePlugInManager() { return g_manager; }

void SetColorProfileFolders(std::vector<std::wstring> folders) {
    std::lock_guard<std::mutex> lock(g_foldersLock);
    g_folders = std::move(folders);
    g_foldersSet = true;
}

std::vector<std::wstring> GetColorProfileFolders() {
    std::lock_guard<std::mutex> lock(g_foldersLock);
    // The defaults are worked out once, under the lock; later changes to the environment have no
    // effect.
    if (!g_foldersSet) {
        g_folders = DefaultProfileFolders();
        g_foldersSet = true;
    }
    return g_folders;
}

bool IsInColorProfileFolder(const wchar_t* path) {
    namespace fs = std::filesystem;
    if (!path || !*path) return false;
    std::error_code error;
    // Links and ".." are resolved before the comparison, so a path is judged by where it leads.
    // The file itself need not exist.
    const fs::path file = fs::weakly_canonical(fs::path(win::WideToUtf8(path)), error);
    if (error) return false;
    for (const std::wstring& folder : GetColorProfileFolders()) {
        const fs::path base = fs::weakly_canonical(fs::path(win::WideToUtf8(folder)), error);
        if (error) continue;
        // Component by component, so "/icc-evil" is not inside "/icc".
        auto f = file.begin();
        bool inside = true;
        for (auto b = base.begin(); b != base.end(); ++b, ++f) {
            if (b->empty()) continue;
            if (f == file.end() || *f != *b) {
                inside = false;
                break;
            }
        }
        // Something must be left after the folder's own components: "/icc/a.icc" is inside "/icc",
        // but "/icc" is not.
        if (inside && f != file.end()) return true;
    }
    return false;
}

std::wstring FindColorProfile(const std::wstring& nameOrPath) {
    namespace fs = std::filesystem;
    // With the error argument, a missing or unreadable path gives false instead of an exception.
    auto regular = [](const std::wstring& path) {
        std::error_code error;
        return fs::is_regular_file(fs::path(win::WideToUtf8(path)), error);
    };
    if (nameOrPath.empty()) return {};
    if (nameOrPath.find(L'/') != std::wstring::npos)
        return IsInColorProfileFolder(nameOrPath.c_str()) && regular(nameOrPath) ? nameOrPath : std::wstring();
    // A bare name that walks out of the folders is no name of a file in them.
    if (nameOrPath == L"." || nameOrPath == L"..") return {};
    for (const std::wstring& folder : GetColorProfileFolders()) {
        const std::wstring candidate = folder + (folder.empty() || folder.back() == L'/' ? L"" : L"/") + nameOrPath;
        // The folder check comes on top of the file check because a link in the folder may lead
        // out of it; such a candidate is passed over.
        if (regular(candidate) && IsInColorProfileFolder(candidate.c_str())) return candidate;
    }
    return {};
}

// Only shrinks, keeping the proportions; a box side of 0 sets no limit. For 4000 x 3000 in 800 x
// 800, 3000 * 800 is less than 4000 * 800, so the width decides and the result is 800 x 600. The
// products are 64-bit so that large sides do not overflow.
ImageSize FitSizeInBox(int boxWidth, int boxHeight, int width, int height) {
    if (boxWidth == 0) boxWidth = width;
    if (boxHeight == 0) boxHeight = height;
    if (width != 0 && height != 0) {
        if (int64_t(height) * boxWidth < int64_t(width) * boxHeight && boxWidth < width) {
            height = MulDiv(height, boxWidth, width);
            width = boxWidth;
        } else if (boxHeight < height) {
            width = MulDiv(width, boxHeight, height);
            height = boxHeight;
        }
        // Rounding can bring a thin side to 0: 10000 x 1 at width 100 gives height 0, which
        // becomes 1.
        if (width <= 0) width = 1;
        if (height <= 0) height = 1;
    }
    return {width, height};
}

// Unlike FitSizeInBox this can enlarge as well. An area of 30000 for 400 x 300 gives s = 0.5 and
// so 200 x 150; fractions are cut off.
ImageSize AreaToSize(int area, int width, int height) {
    if (width <= 0 || height <= 0 || area <= 0) return {0, 0};
    const double s = std::sqrt(double(area) / (double(width) * double(height)));
    return {int(s * width), int(s * height)};
}

// The caller owns the result and frees it with DeletePalette.
HPALETTE CreatePaletteFromColors(const RGBQUAD* colors, int count) {
    if (!colors || count <= 0 || count > 256) return nullptr;
    auto* palette = new LogicalPalette;
    palette->entries.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        palette->entries[size_t(i)] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    return palette;
}

void DeletePalette(HPALETTE palette) { delete palette; }

HPALETTE CreatePaletteFromDIB(const CDIBPtr& picture, int count) {
    if (picture.IsNull() || picture->GetBitCount() > 8) return nullptr;
    // The smaller count wins: asking for 256 colours of a picture that reports 16 copies 16.
    return CreatePaletteFromColors(picture->GetPalette(), std::min(count, picture->GetNumColors()));
}

// Everything not listed here becomes zero. TakeDevelopResults later replaces these values with the
// decoder's.
void InitRawInfo(IDP_RawInfo& raw) {
    raw = {};
    const int32_t start[7] = {1, 0, 3, 4095, 0, 1, 1};
    std::copy(start, start + 7, raw.values);
}

void SetDevelopProcessing(DevelopProcessingFn fn) { g_develop = fn; }

void ApplyDevelopProcessing(CDIBPtr& result, const CDIBPtr& picture, int isRaw, const float factors[4],
                            const IDP_RawInfo* raw, const wchar_t* decoderDevelopText, const wchar_t* developSettings,
                            PI_ProgressCallback progress, void* context) {
    // The pointer is read once, so a change from another thread cannot fall between the test and
    // the call.
    if (DevelopProcessingFn fn = g_develop) {
        fn(result, picture, isRaw, factors, raw, decoderDevelopText, developSettings, progress, context);
        return;
    }
    // Until the develop pipeline is installed, a picture with settings stays as decoded.
    result = picture;
}

namespace {

// A memory block whose bytes a caller's callback may still be delivering.
class CallbackMemorySource : public MemoryImageSource {
public:
    CallbackMemorySource(const void* data, uint32_t size, PlugIn::SizeCallback callback, void* context)
        : MemoryImageSource(L"", data, size), callback_(callback), context_(context) {
        // With a callback, no byte counts as available until the callback has reported it.
        if (callback_) availableSize_ = 0;
    }
    int EnsureAvailable(uint32_t size) override {
        if (!callback_) return MemoryImageSource::EnsureAvailable(size);
        uint32_t available = 0;
        const int ok = callback_(context_, size, &available);
        // The reported amount is capped at the block's size: with 1000 bytes in all and 1500
        // reported, 1000 are available, and a request for 1200 fails even if the callback returned
        // success.
        availableSize_ = std::min(available, totalSize_);
        return ok && availableSize_ >= size ? 1 : 0;
    }

private:
    PlugIn::SizeCallback callback_;
    void* context_;
};

int32_t OpenFromMemoryImpl(const void* data, uint32_t size, PlugIn::SizeCallback sizeCallback, void* context,
                           CDIBPtr& picture) {
    // Emptied first, so each failure below leaves the caller with a null picture.
    picture.Release();
    if (!data || size == 0) return PI_E_BAD_ARGUMENT;
    // The image owns the source and deletes it when this function returns.
    Image image(new CallbackMemorySource(data, size, sizeCallback, context), true);
    ImageLoadOptions options;
    // The caller sees a negative code for a failed decode even where the image's own code is not
    // negative.
    if (!image.Decode(options)) return image.GetLastError() < 0 ? image.GetLastError() : -1;
    picture = image.GetPageBestDIB(0);
    return picture.IsNull() ? -1 : 0;
}

}  // namespace
