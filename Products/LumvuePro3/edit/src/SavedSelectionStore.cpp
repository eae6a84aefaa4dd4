/*
 * Keeps selection masks as 8-bit grey BMP files in one folder, each named after its selection plus
 * .bmp. A name becomes a path only through PathOf, which has CheckName refuse bad names first, so
 * saving, loading and deleting agree on what a name means. ReadGreyBmpSize judges a file by its
 * header and length without decoding it: List uses it to offer only masks of the wanted size, and
 * Load repeats it before decoding. List and Exists go to the disk on every call.
 */
#include "Edit/SavedSelectionStore.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "Shell/Folders.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBMP = PI_FORMAT_ID('B', 'M', 'P', 0);
constexpr const wchar_t* kExtension = L".bmp";

// File header, the largest info header (BITMAPV5HEADER) and a full 8-bit colour table: one read
// covers everything a listing checks.
constexpr size_t kHeaderBytes = 14 + 124 + 256 * 4;

// The size of the 8-bit grey BMP whose first bytes are `bytes` (`fileSize` bytes long); false
// for anything else, a file too short for its pixels included.
bool ReadGreyBmpSize(const uint8_t* bytes, size_t count, uint64_t fileSize, int& width, int& height) {
    win::ByteCursor in(bytes, count);
    const auto b = in.u8(), m = in.u8();
    if (!b || !m || *b != 'B' || *m != 'M') return false;
    in.skip(8);
    const auto dataOffset = in.u32(), infoSize = in.u32();
    const auto w = in.i32(), h = in.i32();
    const auto planes = in.u16(), bitCount = in.u16();
    const auto compression = in.u32();
    in.skip(12);
    const auto colourCount = in.u32();
    // The header values are optionals, so ok() must be tested before any of them is dereferenced.
    if (!in.ok() || (*infoSize != 40 && *infoSize != 108 && *infoSize != 124)) return false;
    // A negative height means rows stored top down and is accepted. INT32_MIN is refused because
    // its positive counterpart does not fit the int handed back.
    if (*planes != 1 || *bitCount != 8 || *compression != 0 || *w <= 0 || *h == 0 || *h == INT32_MIN) return false;
    // A colour count of 0 means the full table of an 8-bit BMP, 256 entries.
    const uint32_t entries = *colourCount == 0 ? 256 : *colourCount;
    if (entries > 256 || !in.seek(14 + uint64_t(*infoSize))) return false;
    for (uint32_t i = 0; i < entries; ++i) {
        const auto blue = in.u8(), green = in.u8(), red = in.u8();
        // The skip over the fourth byte is tested first, so a table cut short ends here before the
        // three colour values are dereferenced.
        if (!in.skip(1) || *blue != *green || *green != *red) return false;
    }
    const uint64_t rows = uint64_t(*h < 0 ? -int64_t(*h) : *h);
    const uint64_t stride = (uint64_t(*w) + 3) & ~uint64_t(3);
    // Pixels may not overlap the colour table, and all rows must be in the file. A 5 x 3 mask has
    // a stride of 8, so with a 40-byte info header and 256 colours the pixels start at 1078 or
    // later and the file needs at least 1102 bytes. In 64 bits the product cannot wrap.
    if (*dataOffset < in.position() || *dataOffset + stride * rows > fileSize) return false;
    width = *w;
    height = int(rows);
    return true;
}

bool ReadGreyBmpSize(const fs::path& path, int& width, int& height) {
    // O_NOFOLLOW makes the open fail on a symbolic link, so a link in the folder is neither listed
    // nor loaded.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info {};
    uint8_t bytes[kHeaderBytes];
    ssize_t got = -1;
    // Size and bytes come from the same descriptor, so they describe one file even if the path is
    // replaced meanwhile. Anything but a regular file leaves `got` at -1.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    return got > 0 && ReadGreyBmpSize(bytes, size_t(got), uint64_t(info.st_size), width, height);
}

}  // namespace

fs::path SavedSelectionStore::DefaultFolder() {
    return fs::path(shell::DataHome()) / "Vyk Systems" / "Saved Selections";
}

SavedSelectionStore::SavedSelectionStore(fs::path folder) : folder_(std::move(folder)) {}

SavedSelectionResult SavedSelectionStore::CheckName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return SavedSelectionResult::BadName;
    // The separators and control characters would leave the folder or fail; the rest are the
    // characters no saved selection name has ever held, so a name stays portable.
    for (wchar_t c : name)
        if (c < 0x20 || c == 0x7F || std::wcschr(L"/\\<>:\"|?*", c)) return SavedSelectionResult::BadName;
    // The limit counts UTF-8 bytes, extension included. With a NAME_MAX of 255, 125 two-byte
    // letters fit (254) and 126 do not (256).
    if (win::WideToUtf8(name + kExtension).size() > NAME_MAX) return SavedSelectionResult::NameTooLong;
    return SavedSelectionResult::Done;
}

// Returns an empty path for a refused name; callers must test for that before touching the disk.
fs::path SavedSelectionStore::PathOf(const std::wstring& name) const {
    if (CheckName(name) != SavedSelectionResult::Done) return {};
    return folder_ / fs::path(win::WideToUtf8(name + kExtension));
}

std::vector<std::wstring> SavedSelectionStore::List(int width, int height) const {
    std::vector<std::wstring> names;
    std::error_code error;
    // A folder that does not exist yet sets `error` and gives an empty list.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        // The match is case-sensitive, as PathOf appends a lower-case .bmp. A failed type query
        // skips just this entry, since increment() sets `error` afresh before the loop tests it.
        if (path.extension() != ".bmp" || !it->is_regular_file(error)) continue;
        int fileWidth = 0, fileHeight = 0;
        if (ReadGreyBmpSize(path, fileWidth, fileHeight) && fileWidth == width && fileHeight == height)
            names.push_back(win::Utf8ToWide(path.stem().string()));
    }
    // Directory order is unspecified. This sorts by character code, so "Z" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

// Looks only for the file, not at its contents, so Save also asks before replacing a file that
// List leaves out.
bool SavedSelectionStore::Exists(const std::wstring& name) const {
    const fs::path path = PathOf(name);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

SavedSelectionResult SavedSelectionStore::Save(const std::wstring& name, const CDIBPtr& mask,
                                               const std::function<bool()>& confirmReplace) const {
    if (const auto check = CheckName(name); check != SavedSelectionResult::Done) return check;
    if (mask.IsNull() || mask->GetBitCount() != 8) return SavedSelectionResult::NotAMask;
    // Without a callback an existing file is replaced unasked. Nothing has been written when the
    // answer is no.
    if (Exists(name) && confirmReplace && !confirmReplace()) return SavedSelectionResult::Cancelled;
    std::error_code error;
    fs::create_directories(folder_, error);
    const std::wstring path = win::Utf8ToWide(PathOf(name).string());
    return EncodeDIB(mask, kBMP, nullptr, path.c_str(), nullptr, nullptr) == 0 ? SavedSelectionResult::Done
                                                                              : SavedSelectionResult::WriteFailed;
}

// `mask` is assigned only on success; every other result leaves the caller's mask as it was.
SavedSelectionResult SavedSelectionStore::Load(const std::wstring& name, int width, int height, CDIBPtr& mask) const {
    // Names come from the listing, which only holds names of files in the folder.
    const fs::path path = PathOf(name);
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) return SavedSelectionResult::NotFound;
    // The listing's rule first: a file cut short would otherwise decode into a partial mask.
    int fileWidth = 0, fileHeight = 0;
    if (!ReadGreyBmpSize(path, fileWidth, fileHeight)) return SavedSelectionResult::NotAMask;
    if (fileWidth != width || fileHeight != height) return SavedSelectionResult::WrongSize;
    Image document(win::Utf8ToWide(path.string()).c_str());
    ImageLoadOptions options;
    options.bitsPerPixel = 8;
    if (!document.Decode(options)) return SavedSelectionResult::NotAMask;
    CDIBPtr picture = document.GetPageDIB();
    document.Reset(false);
    // Checked again on the decoded picture, because the header was read in a separate opening of
    // the file.
    if (picture.IsNull() || picture->GetBitCount() != 8 || !picture->IsGrayscale()) return SavedSelectionResult::NotAMask;
    if (picture->GetWidth() != width || picture->GetHeight() != height) return SavedSelectionResult::WrongSize;
    // The selection reads the bytes as grey levels; another program's file may order its grey
    // palette otherwise, so each index becomes the level it stands for.
    CDIBPtr grey = GetDIBManager()->CreateGrayDIB(width, height);
    if (grey.IsNull()) return SavedSelectionResult::NotAMask;
    const RGBQUAD* palette = picture->GetPalette();
    const int colours = picture->GetNumColors();
    for (int y = 0; y < height; ++y) {
        // Each image maps y to its own stored row, so the two need not share a row order.
        const uint8_t* from = picture->GetScanLine(picture->MemoryRowOf(y));
        uint8_t* to = grey->GetScanLine(grey->MemoryRowOf(y));
        for (int x = 0; x < width; ++x) {
            if (from[x] >= colours) return SavedSelectionResult::NotAMask;  // an index past the palette
            // Red alone is enough for a grey entry. With a reversed palette, index 0 holds 255 and
            // becomes 255.
            to[x] = palette[from[x]].rgbRed;
        }
    }
    mask = grey;
    return SavedSelectionResult::Done;
}

SavedSelectionResult SavedSelectionStore::Delete(const std::wstring& name) const {
    const fs::path path = PathOf(name);
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) return SavedSelectionResult::NotFound;
    // A file that vanished after the check makes remove() return false, which is reported as
    // DeleteFailed.
    return fs::remove(path, error) ? SavedSelectionResult::Done : SavedSelectionResult::DeleteFailed;
}
